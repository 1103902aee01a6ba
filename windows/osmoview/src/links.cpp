#include "links.h"

#include <cctype>
#include <vector>

#include "rtospaths.h"
#include "com/comptr.h"
#include "dbgwin/profile.h"
#include "dumpview/service.h"
#include "objectlink.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "shell.h"
#include "win/text.h"

namespace osmo {
namespace {

std::vector<std::string> TextArray(const VARIANT& v) {
  std::vector<std::string> out;
  const VARIANT* held = &v;
  while (held->vt == (VT_BYREF | VT_VARIANT) && held->pvarVal) held = held->pvarVal;
  if (!(held->vt & VT_ARRAY) || !held->parray) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(held->parray, 1, &lo);
  SafeArrayGetUBound(held->parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    if ((held->vt & VT_TYPEMASK) == VT_BSTR) {
      BSTR text = nullptr;
      SafeArrayGetElement(held->parray, &i, &text);
      out.push_back(zo::AnsiFromBstr(text));
      SysFreeString(text);
    } else if ((held->vt & VT_TYPEMASK) == VT_VARIANT) {
      CComVariant element;
      SafeArrayGetElement(held->parray, &i, &element);
      out.push_back(element.vt == VT_BSTR ? zo::AnsiFromBstr(element.bstrVal) : std::string());
    }
  }
  return out;
}

// A named debug function of the event command: its id, or false.
bool EventFunction(const char* name, zc::ComPtr<pilothub::IDebugCommon>& common, LONG& id) {
  IDispatch* events = Shell().events;
  if (!events) return false;
  if (FAILED(events->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))) || !common)
    return false;
  CComBSTR text(name);
  id = 0;
  return SUCCEEDED(common->GetFunctionIdByName(text, &id));
}

BOOL OpenSourceAt(DWORD address, bool byFunction) {
  IDispatch* source = Shell().source;
  if (!source) return FALSE;
  BSTR file = ObjectLink().GetSourceFileAt(address);
  BSTR function = byFunction ? ObjectLink().GetFunctionNameAt(address) : nullptr;
  HRESULT hr;
  if (function && SysStringLen(function) != 0)
    hr = zo::Invoke(source, "OpenSource", DISPATCH_METHOD,
                    {CComVariant(SHORT{5}), CComVariant(CComBSTR(file)), CComVariant(CComBSTR(function)),
                     CComVariant(LONG{0}), CComVariant(static_cast<LONG>(address))});
  else
    hr = zo::Invoke(source, "OpenSource", DISPATCH_METHOD,
                    {CComVariant(SHORT{5}), CComVariant(CComBSTR(file)), CComVariant(CComBSTR()),
                     CComVariant(ObjectLink().GetSourceLineAt(address)), CComVariant(static_cast<LONG>(address))});
  SysFreeString(file);
  SysFreeString(function);
  return hr == S_OK;
}

}  // namespace

CSourceLink& SourceLink() {
  static CSourceLink link;
  return link;
}

CProjectLink& ProjectLink() {
  static CProjectLink link;
  return link;
}

CEventLink& EventLink() {
  static CEventLink link;
  return link;
}

BOOL CSourceLink::GetDisasmCodeFromTarget(VARIANT_BOOL* fromTarget) const {
  IDispatch* source = Shell().source;
  if (!source || !fromTarget) return FALSE;
  CComVariant answer;
  if (zo::Invoke(source, "GetDisasmCodeFromTarget", DISPATCH_PROPERTYGET, {}, &answer) != S_OK) return FALSE;
  *fromTarget = answer.vt == VT_BOOL && answer.boolVal != VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE;
  return TRUE;
}

BOOL CProjectLink::FindProjectFile(const CString& name, CString& out) const {
  out = "";
  IDispatch* project = Shell().project;
  if (!project) return TRUE;
  CComVariant files;
  zo::Invoke(project, "GetProjectFiles", DISPATCH_METHOD,
             {CComVariant(CComBSTR("")), CComVariant(CComBSTR("")), zo::ByRef<VARIANT>(&files)});
  const std::vector<std::string> paths = TextArray(files);
  const std::string wanted(static_cast<const char*>(name));
  for (const std::string& path : paths) {
    const std::size_t slash = path.find_last_of('\\');
    if (zw::EqualNoCase(slash == std::string::npos ? path : path.substr(slash + 1), wanted)) {
      out = path.c_str();
      return TRUE;
    }
  }
  if (!paths.empty()) out = paths.back().c_str();
  return TRUE;
}

BOOL CProjectLink::IsNoBuildFile(const CString& path) const {
  IDispatch* project = Shell().project;
  if (!project) return FALSE;
  LONG result = -1;
  if (FAILED(zo::Invoke(project, "IsFileBuilt", DISPATCH_METHOD,
                        {CComVariant(CComBSTR("")), CComVariant(CComBSTR("")),
                         CComVariant(CComBSTR(static_cast<const char*>(path))), zo::ByRef(&result)})))
    return FALSE;
  return result == 0;
}

BOOL CEventLink::SetSystemDownBreak(DWORD address) const {
  zc::ComPtr<pilothub::IDebugCommon> common;
  LONG id = 0;
  if (!EventFunction("SetBreakSysDownForRTOS", common, id)) return FALSE;
  CComVariant in(static_cast<LONG>(address));
  CComVariant out;
  const HRESULT hr = common->CallFunction(id, in, &out);
  if (SUCCEEDED(hr)) return TRUE;
  if (pilothub::IManager* manager = Shell().manager)
    manager->ShowErrorMessage(static_cast<LONG>(0xE1130000u | (static_cast<DWORD>(hr) & 0xFFFF)), nullptr);
  return FALSE;
}

BOOL CEventLink::ClearSystemDownBreak() const {
  zc::ComPtr<pilothub::IDebugCommon> common;
  LONG id = 0;
  if (!EventFunction("ClearBreakSysDownForRTOS", common, id)) return FALSE;
  CComVariant in, out;
  return SUCCEEDED(common->CallFunction(id, in, &out));
}

BOOL CEventLink::ReleaseEventResource() const {
  IDispatch* events = Shell().events;
  if (!events) return FALSE;
  return zo::Invoke(events, "SetExtraEvents", DISPATCH_METHOD, {CComVariant(LONG{0})}) >= 0;
}

BOOL ReadDebuggerProfileString(const char* section, const char* key, CString& out) {
  const std::string text = dbgwin::ProfileString(Shell().manager, section, key);
  if (text.empty()) return FALSE;
  out = text.c_str();
  return TRUE;
}

void WriteDebuggerProfileString(const char* section, const char* key, const char* value) {
  dbgwin::WriteProfileString(Shell().manager, section, key, value ? value : "");
}

BOOL ShowSourceOfAddress(DWORD address) { return OpenSourceAt(address, true); }
BOOL ShowSourceLineOfAddress(DWORD address) { return OpenSourceAt(address, false); }

int ShowMemoryInDumpView(DWORD address, DWORD markStart, DWORD markEnd, int windowIndex) {
  zaddin::IApplication* app = Shell().app;
  if (!app) return -1;
  zc::ComPtr<IDispatch> object;
  CComBSTR name("DumpView.Service");
  if (FAILED(app->get_Object(name, &object)) || !object) return -1;
  zc::ComPtr<IDispatch> service, service2;
  if (FAILED(object->QueryInterface(dumpview::IID_IService, reinterpret_cast<void**>(&service))) || !service ||
      FAILED(object->QueryInterface(dumpview::IID_IService2, reinterpret_cast<void**>(&service2))) || !service2)
    return -1;
  zo::Invoke(service2.Get(), "ClearMarkRange", DISPATCH_METHOD);
  if (markStart != markEnd)
    zo::Invoke(service2.Get(), "SetMarkRange", DISPATCH_METHOD,
               {CComVariant(static_cast<LONG>(markStart)), CComVariant(static_cast<LONG>(markEnd))});
  CComVariant count;
  zo::Invoke(service.Get(), "WindowCount", DISPATCH_PROPERTYGET, {}, &count);
  const SHORT windows = count.vt == VT_I2 ? count.iVal : count.vt == VT_I4 ? static_cast<SHORT>(count.lVal) : 0;
  auto isOpen = [&](SHORT index) {
    CComVariant open;
    zo::Invoke(service.Get(), "WindowOpen", DISPATCH_PROPERTYGET, {CComVariant(index)}, &open);
    return open.vt == VT_BOOL && open.boolVal != VARIANT_FALSE;
  };
  auto openAt = [&](SHORT index) {
    return zo::Invoke(service.Get(), "OpenWindow", DISPATCH_METHOD,
                      {CComVariant(static_cast<LONG>(address)), CComVariant(index)}) == S_OK;
  };
  if (windowIndex >= 0 && windowIndex < windows) {
    const SHORT index = static_cast<SHORT>(windowIndex);
    if (isOpen(index)) {
      zo::Invoke(service.Get(), "Address", DISPATCH_PROPERTYPUT,
                 {CComVariant(index), CComVariant(static_cast<LONG>(address))});
      return windowIndex;
    }
    return openAt(index) ? windowIndex : -1;
  }
  for (SHORT i = 0; i < windows; ++i)
    if (!isOpen(i)) return openAt(i) ? i : -1;
  openAt(-1);
  return -1;
}

}  // namespace osmo
