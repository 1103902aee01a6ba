// Tokens of the data objects, the shared text helpers and the class list.
#include "pilothub/dataobjects.h"

#include <map>
#include <mutex>
#include <vector>

#include "dataobject.h"
#include "dbgfunc/eventinfo.h"
#include "dbgfunc/performanceinfo.h"
#include "dbgfunc/tuninginfo.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/session.h"
#include "win/handles.h"
#include "win/text.h"

namespace pilothub {

namespace {
std::mutex g_tokensMutex;
// Never destroyed: objects held by other modules' statics are released
// after this module's statics are gone, at exit too.
std::map<IUnknown*, ULONG>& Tokens() {
  static auto* tokens = new std::map<IUnknown*, ULONG>;
  return *tokens;
}

std::mutex g_sessionMutex;
CTetherObject* g_sessionTarget = nullptr;
}  // namespace

ULONG RegisterDataObject(IUnknown* identity) {
  std::lock_guard<std::mutex> hold(g_tokensMutex);
  ULONG token = zw::TokenFromPointer(identity);
  Tokens()[identity] = token;
  return token;
}

void WithdrawDataObject(IUnknown* identity) {
  std::lock_guard<std::mutex> hold(g_tokensMutex);
  auto it = Tokens().find(identity);
  if (it == Tokens().end()) return;
  zw::ReleasePointerToken(it->second);
  Tokens().erase(it);
}

ULONG TokenOfDataObject(IUnknown* object) {
  if (!object) return 0;
  // Any interface of the object: find the registered identity through the
  // interfaces the data objects have.
  std::lock_guard<std::mutex> hold(g_tokensMutex);
  auto it = Tokens().find(object);
  if (it != Tokens().end()) return it->second;
  for (const DataClass& c : kDataClasses) {
    IUnknown* main = nullptr;
    if (SUCCEEDED(object->QueryInterface(*c.iid, reinterpret_cast<void**>(&main)))) {
      auto found = Tokens().find(main);
      main->Release();
      if (found != Tokens().end()) return found->second;
    }
  }
  return 0;
}

bool IsLiveDataObject(const IUnknown* pointer) {
  std::lock_guard<std::mutex> hold(g_tokensMutex);
  return Tokens().count(const_cast<IUnknown*>(pointer)) != 0;
}

HRESULT DataObjectFromToken(ULONG token, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  std::lock_guard<std::mutex> hold(g_tokensMutex);
  auto* object = static_cast<IUnknown*>(zw::PointerFromToken(token));
  if (!object) return E_INVALIDARG;
  auto it = Tokens().find(object);
  if (it == Tokens().end() || it->second != token) return E_INVALIDARG;
  return object->QueryInterface(riid, ppv);
}

HRESULT InvokeWithOut(IDispatch* object, const char* name, const VARIANT* in, size_t count, VARIANT* out) {
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(object, name, &id);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> args(in, in + count);
  VARIANT held;
  VariantInit(&held);
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &held;
  args.push_back(ref);
  hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size());
  if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL) {
    VariantClear(&held);
    return zo::Invoke(object, id, DISPATCH_METHOD, in, count, out);
  }
  VariantClear(out);
  *out = held;
  return hr;
}

HRESULT CopyOut(BSTR text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!text) return S_OK;
  *out = SysAllocStringLen(text, SysStringLen(text));
  return *out ? S_OK : E_OUTOFMEMORY;
}

SAFEARRAY* VectorOf(const VARIANT& value, VARTYPE element, LONG& low, LONG& high) {
  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  SAFEARRAY* array = nullptr;
  if (v->vt == (VT_ARRAY | element))
    array = v->parray;
  else if (v->vt == (VT_ARRAY | element | VT_BYREF) && v->pparray)
    array = *v->pparray;
  if (!array || SafeArrayGetDim(array) != 1) return nullptr;
  low = 0;
  high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  return array;
}

HRESULT Replace(BSTR& held, BSTR text) {
  BSTR copy = nullptr;
  if (text) {
    copy = SysAllocStringLen(text, SysStringLen(text));
    if (!copy) return E_OUTOFMEMORY;
  }
  SysFreeString(held);
  held = copy;
  return S_OK;
}

HRESULT SetAnsi(BSTR& held, const std::string& text) {
  BSTR value = zo::BstrFromAnsi(text);
  if (!value) return E_OUTOFMEMORY;
  SysFreeString(held);
  held = value;
  return S_OK;
}

void FreeTexts(std::initializer_list<BSTR*> texts) {
  for (BSTR* t : texts) {
    SysFreeString(*t);
    *t = nullptr;
  }
}

CTetherObject* SessionTarget() {
  std::lock_guard<std::mutex> hold(g_sessionMutex);
  return g_sessionTarget;
}

void SetSessionTarget(CTetherObject* target) {
  std::lock_guard<std::mutex> hold(g_sessionMutex);
  g_sessionTarget = target;
}

const DataClass* FindDataClass(const char* name) {
  if (!name) return nullptr;
  for (const DataClass& c : kDataClasses)
    if (zw::EqualNoCase(c.name, name)) return &c;
  return nullptr;
}

}  // namespace pilothub

namespace pilothub {
const DataClass kDataClasses[12] = {
    {"MemoryProtectInfo", &CLSID_MemoryProtectInfo, &IID_IMemoryProtectInfo, "IMemoryProtectInfo",
     &CreateMemoryProtectInfo},
    {"MappingInfo", &CLSID_MappingInfo, &IID_IMappingInfo, "IMappingInfo", &CreateMappingInfo},
    {"CallStackInfo", &CLSID_CallStackInfo, &IID_ICallStackInfo, "ICallStackInfo", &CreateCallStackInfo},
    {"RamtraceResult", &CLSID_RamtraceResult, &IID_IRamtraceResult, "IRamtraceResult", &CreateRamtraceResult},
    {"FlashBlockInfo", &CLSID_FlashBlockInfo, &IID_IFlashBlockInfo, "IFlashBlockInfo", &CreateFlashBlockInfo},
    {"ExternalFlashInfo", &CLSID_ExternalFlashInfo, &IID_IExternalFlashInfo, "IExternalFlashInfo",
     &CreateExternalFlashInfo},
    {"EventInfo", &CLSID_EventInfo, &IID_IEventInfo, "IEventInfo", &CreateEventInfo},
    {"EventConnectInfo", &CLSID_EventConnectInfo, &IID_IEventConnectInfo, "IEventConnectInfo", &CreateEventConnectInfo},
    {"SeqClearInfo", &CLSID_SeqClearInfo, &IID_ISeqClearInfo, "ISeqClearInfo", &CreateSeqClearInfo},
    {"PerformanceInfo", &CLSID_PerformanceInfo, &IID_IPerformanceInfo, "IPerformanceInfo", &CreatePerformanceInfo},
    {"TuningInfo", &CLSID_TuningInfo, &IID_ITuningInfo, "ITuningInfo", &CreateTuningInfo},
    {"Variable", &CLSID_Variable, &IID_IVariable, "IVariable", &CreateVariable},
};
}  // namespace pilothub
