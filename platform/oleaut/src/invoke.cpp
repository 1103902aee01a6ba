// Late-binding calls through IDispatch.
#include "oleaut/invoke.h"

#include <algorithm>
#include <vector>

#include "oleaut/bstr.h"

namespace zo {

HRESULT GetDispId(IDispatch* object, const OLECHAR* name, DISPID* id) {
  if (!object || !name || !id) return E_INVALIDARG;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT GetDispId(IDispatch* object, const char* name, DISPID* id) {
  if (!object || !name || !id) return E_INVALIDARG;
  CComBSTR wide(name);
  if (!wide) return E_OUTOFMEMORY;
  return GetDispId(object, wide.m_str, id);
}

void ClearExcepInfo(EXCEPINFO* excep) {
  if (!excep) return;
  SysFreeString(excep->bstrSource);
  SysFreeString(excep->bstrDescription);
  SysFreeString(excep->bstrHelpFile);
  *excep = EXCEPINFO{};
}

HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, const VARIANT* args, size_t count, VARIANT* result,
               EXCEPINFO* excep, UINT* argErr) {
  if (!object || (count && !args)) return E_INVALIDARG;
  // rgvarg holds the arguments last first.
  std::vector<VARIANT> reversed(args, args + count);
  std::reverse(reversed.begin(), reversed.end());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(count), 0};
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = count ? 1 : 0;
  }
  if (result) {
    HRESULT hr = VariantClear(result);
    if (FAILED(hr)) return hr;
  }
  if (excep) *excep = EXCEPINFO{};
  UINT err = 0;
  HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excep, &err);
  if (hr == DISP_E_EXCEPTION && excep && excep->pfnDeferredFillIn) {
    excep->pfnDeferredFillIn(excep);
    excep->pfnDeferredFillIn = nullptr;
  }
  if (argErr) *argErr = err;
  return hr;
}

HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result,
               EXCEPINFO* excep, UINT* argErr) {
  return Invoke(object, id, flags, args.begin(), args.size(), result, excep, argErr);
}

namespace {
// Invokes the member of that name (8-bit or wide).
template <class Char>
HRESULT invokeNamed(IDispatch* object, const Char* name, WORD flags, std::initializer_list<VARIANT> args,
                    VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  DISPID id;
  HRESULT hr = GetDispId(object, name, &id);
  if (FAILED(hr)) return hr;
  return Invoke(object, id, flags, args.begin(), args.size(), result, excep, argErr);
}
}  // namespace

HRESULT Invoke(IDispatch* object, const char* name, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result,
               EXCEPINFO* excep, UINT* argErr) {
  return invokeNamed(object, name, flags, args, result, excep, argErr);
}

HRESULT Invoke(IDispatch* object, const OLECHAR* name, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result,
               EXCEPINFO* excep, UINT* argErr) {
  return invokeNamed(object, name, flags, args, result, excep, argErr);
}

}  // namespace zo
