#include "debuggerfakes/fakeeventinfo.h"

namespace dbgfake {

HRESULT FakeEventInfo::SetDefault() {
  calls.push_back("SetDefault");
  return S_OK;
}
HRESULT FakeEventInfo::Register() { return E_NOTIMPL; }
HRESULT FakeEventInfo::Unregister() { return E_NOTIMPL; }
HRESULT FakeEventInfo::ResolveAddress(LONG flag) {
  calls.push_back("ResolveAddress " + std::to_string(flag));
  return S_OK;
}
HRESULT FakeEventInfo::ClearTrigger() { return E_NOTIMPL; }
HRESULT FakeEventInfo::CopyFrom(IUnknown* source) {
  calls.push_back("CopyFrom");
  zc::ComPtr<pilothub::IEventInfo> other;
  if (!source || FAILED(source->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(other.GetAddressOf()))))
    return E_INVALIDARG;
  // Only another double can be copied property by property.
  if (auto* same = dynamic_cast<FakeEventInfo*>(other.Get())) {
    texts = same->texts;
    numbers = same->numbers;
  }
  return S_OK;
}
HRESULT FakeEventInfo::Serialize(BSTR*) { return E_NOTIMPL; }
HRESULT FakeEventInfo::Deserialize(BSTR) { return E_NOTIMPL; }
HRESULT FakeEventInfo::IsSameSetting(IUnknown*, SHORT, LONG*) { return E_NOTIMPL; }
HRESULT FakeEventInfo::SetStatusByCode(LONG) { return E_NOTIMPL; }
HRESULT FakeEventInfo::Reserved96(LONG, LONG) { return E_NOTIMPL; }
HRESULT FakeEventInfo::Reserved97(LONG, LONG, LONG, LONG, LONG) { return E_NOTIMPL; }
HRESULT FakeEventInfo::GetDisplayAddress(BSTR*, LONG*) { return E_NOTIMPL; }
HRESULT FakeEventInfo::ReleaseResource(LONG) { return E_NOTIMPL; }

class FakeEventInfoClass::Factory : public zc::ComClass<Factory, IClassFactory> {
 public:
  FakeEventInfoClass* owner = nullptr;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!owner || owner->refuseCreation) return E_FAIL;
    auto info = zc::MakeObject<FakeEventInfo>();
    owner->made.push_back(info);
    return info->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

FakeEventInfoClass::FakeEventInfoClass() {
  CoInitialize(nullptr);
  auto factory = zc::MakeObject<Factory>();
  factory->owner = this;
  factory_ = factory;
  CoRegisterClassObject(pilothub::CLSID_EventInfo, factory_.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

FakeEventInfoClass::~FakeEventInfoClass() {
  CoRevokeClassObject(cookie_);
  static_cast<Factory*>(factory_.Get())->owner = nullptr;
  CoUninitialize();
}

}  // namespace dbgfake
