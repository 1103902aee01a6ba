/*
 * Turns late-bound calls into plain C++ results. The Ask helpers look a member up by name, add one
 * by-reference slot for the answer, and then copy the answer out and free it, or hand it to an Obj
 * that releases it. Text and ListVariant build the arguments for such calls. Failure shows as an
 * empty Obj or false. HostObject depends on the application pointer in the shared add-in state,
 * while NewOmf creates its objects by class id.
 */
#include "calls.h"

#include <cstring>

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace pilotagent {

namespace {

struct OmfClass {
  const char* kind;
  CLSID clsid;
};
const OmfClass kOmfClasses[] = {
    {"OmfSource", zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}")},
    {"OmfModule", zc::MakeGuid("{1D7658B2-00BF-11D4-A138-080090000179}")},
    {"OmfFunction", zc::MakeGuid("{4E762AF5-0386-11D4-A13A-080090000179}")},
    {"OmfSymbol", zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}")},
    {"OmfSection", zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}")},
};

}  // namespace

Obj HostObject(const char* name) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return Obj();
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  const HRESULT hr = app->get_Object(text, &object);
  SysFreeString(text);
  if (FAILED(hr)) return Obj();
  return Obj(object);
}

Obj NewOmf(const char* kind) {
  for (const OmfClass& c : kOmfClasses)
    if (std::strcmp(c.kind, kind) == 0) {
      IDispatch* object = nullptr;
      if (FAILED(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&object))))
        return Obj();
      return Obj(object);
    }
  return Obj();
}

CComVariant Text(const std::string& text) {
  CComVariant v;
  v.vt = VT_BSTR;
  // The new BSTR is stored without a further copy, so the variant owns it. As a temporary in an
  // argument list it lives until the call has returned.
  v.bstrVal = zo::BstrFromAnsi(text);
  return v;
}

bool AskText(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, std::string& out) {
  if (!object) return false;
  BSTR text = nullptr;
  std::vector<VARIANT> args(in);
  // The answer slot goes last, so the member has to take its out parameter after all the inputs.
  args.push_back(zo::ByRef(&text));
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(object, member, &id);
  if (SUCCEEDED(hr)) hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size());
  // Only S_OK counts: S_FALSE leaves out as it was. The string is freed in either case, and
  // SysFreeString accepts null.
  if (hr == S_OK) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return hr == S_OK;
}

bool NameOf(IDispatch* object, std::string& out) { return AskText(object, "GetName", {}, out); }

Obj AskObject(IDispatch* object, const char* member, std::initializer_list<VARIANT> in) {
  if (!object) return Obj();
  IDispatch* answer = nullptr;
  std::vector<VARIANT> args(in);
  args.push_back(zo::ByRef(&answer));
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(object, member, &id);
  if (SUCCEEDED(hr)) hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size());
  if (hr != S_OK) {
    // A member can answer S_FALSE and still hand over an object; no Obj owns it yet, so it is
    // released here.
    if (answer) answer->Release();
    return Obj();
  }
  return Obj(answer);
}

namespace {

// The array a member fills through a VT_BYREF | VT_ARRAY | type argument,
// each element handed to take (which answers false to end the walk).
template <class Take>
bool AskArray(IDispatch* object, const char* member, VARTYPE type, Take take) {
  if (!object) return false;
  SAFEARRAY* array = nullptr;
  VARIANT arg;
  arg.vt = VT_BYREF | VT_ARRAY | type;
  arg.pparray = &array;
  const HRESULT hr = Call(object, member, {arg});
  if (FAILED(hr) || !array) {
    if (array) SafeArrayDestroy(array);
    return false;
  }
  // These start values describe an empty range, so if the bounds cannot be read no element is
  // visited.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high && take(array, i);) ++i;
  SafeArrayDestroy(array);
  return true;
}

}  // namespace

bool AskList(IDispatch* object, const char* member, std::vector<ULONG>& out) {
  out.clear();
  return AskArray(object, member, VT_UI4, [&out](SAFEARRAY* array, LONG i) {
    ULONG value = 0;
    // An element that cannot be read is skipped and the walk goes on, unlike in AskTexts, where it
    // ends the walk.
    if (SUCCEEDED(SafeArrayGetElement(array, &i, &value))) out.push_back(value);
    return true;
  });
}

bool AskTexts(IDispatch* object, const char* member, std::vector<std::string>& out) {
  out.clear();
  return AskArray(object, member, VT_BSTR, [&out](SAFEARRAY* array, LONG i) {
    BSTR text = nullptr;
    if (FAILED(SafeArrayGetElement(array, &i, &text))) return false;
    out.push_back(zo::AnsiFromBstr(text));
    SysFreeString(text);
    return true;
  });
}

CComVariant ListVariant(const std::vector<ULONG>& values) {
  CComVariant v;
  if (values.empty()) return v;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(values.size()));
  if (!array) return v;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    ULONG value = values[static_cast<size_t>(i)];
    SafeArrayPutElement(array, &i, &value);
  }
  v.vt = VT_ARRAY | VT_UI4;
  v.parray = array;
  return v;
}

}  // namespace pilotagent
