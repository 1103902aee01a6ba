#include "fxcommon/omf.h"

#include "addin/interfaces.h"
#include "com/objbase.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"

namespace fxc {

namespace {
constexpr IID kIidOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
}  // namespace

zc::ComPtr<IDispatch> ObjectFileManager(const Partners& partners) {
  zc::ComPtr<IDispatch> omf;
  zaddin::IApplication* application = partners.Application();
  if (!application) return omf;
  IDispatch* object = nullptr;
  BSTR name = NewBstr("SymStore.Omf");
  application->get_Object(name, &object);
  SysFreeString(name);
  if (object) {
    void* raw = nullptr;
    if (SUCCEEDED(object->QueryInterface(kIidOmf, &raw)) && raw) omf.Attach(static_cast<IDispatch*>(raw));
    object->Release();
  }
  return omf;
}

zc::ComPtr<IDispatch> NewOmfObject(REFCLSID clsid) {
  zc::ComPtr<IDispatch> object;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                   reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

bool NameList(IDispatch* object, const char* member, std::vector<std::string>& names) {
  VARIANT list;
  VariantInit(&list);
  const HRESULT hr = zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&list)});
  const bool ok = SUCCEEDED(hr) && list.vt == (VT_ARRAY | VT_BSTR) && list.parray;
  if (ok) {
    const std::vector<std::string> texts = zo::BstrArrayTexts(list.parray);
    names.insert(names.end(), texts.begin(), texts.end());
  }
  VariantClear(&list);
  return ok;
}

}  // namespace fxc
