/*
 * Answers size queries for program types from a table shared by all FakeOmfType objects, and makes
 * the class creatable through COM. OmfTypeRegistration registers a factory for as long as it
 * lives, and each successful CreateInstance call builds a separate object. A client attaches to a
 * type number first and then asks for its size, while the test fills Sizes() and reads
 * LastAddress() without holding the object.
 */
#include "fxfakeomftype.h"

#include "com/objbase.h"

namespace fxfake {

namespace {

constexpr CLSID kOmfTypeClsid = zc::MakeGuid("{9B4B99DB-0917-11D4-A140-080090000179}");
constexpr IID kOmfTypeIid = zc::MakeGuid("{9B4B99DA-0917-11D4-A140-080090000179}");

class OmfTypeFactory : public zc::ComClass<OmfTypeFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto object = zc::MakeObject<FakeOmfType>();
    return object->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

std::map<LONG, LONG>& FakeOmfType::Sizes() {
  static std::map<LONG, LONG> sizes;
  return sizes;
}

LONG& FakeOmfType::LastAddress() {
  static LONG address = 0;
  return address;
}

// The address is recorded before the lookup, so a refused attach still updates LastAddress() but
// leaves index_ at its former type.
HRESULT FakeOmfType::AttachByIndex(LONG index, LONG address) {
  LastAddress() = address;
  if (!Sizes().count(index)) return E_FAIL;
  index_ = index;
  return S_OK;
}

// The size is looked up now, not at attach, so later table changes show; on E_FAIL the output is
// untouched.
HRESULT FakeOmfType::GetSize(LONG* size) {
  auto found = Sizes().find(index_);
  if (found == Sizes().end()) return E_FAIL;
  *size = found->second;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfType*) {
  using F = FakeOmfType;
  static const zo::DispatchTable table("IOmfType", kOmfTypeIid,
                                       {
                                           zo::Method<&F::AttachByIndex, VT_I4, VT_I4>("AttachByIndex"),
                                           zo::Method<&F::GetSize, VT_I4 | VT_BYREF>("GetSize"),
                                       });
  return table;
}

OmfTypeRegistration::OmfTypeRegistration() {
  auto factory = zc::MakeObject<OmfTypeFactory>();
  DWORD cookie = 0;
  CoRegisterClassObject(kOmfTypeClsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                        REGCLS_MULTIPLEUSE, &cookie);
  cookie_ = cookie;
}

OmfTypeRegistration::~OmfTypeRegistration() {
  if (cookie_) CoRevokeClassObject(cookie_);
}

}  // namespace fxfake
