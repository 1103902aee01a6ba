#include "textdesk/breakpointauto.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/scriptargs.h"
#include "dbgcall.h"
#include "internal.h"
#include "dbgwin/output.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/vartypes.h"
#include "tagcalls.h"
#include "textdesk/dbglink.h"
#include "textdesk/documentauto.h"
#include "textdesk/profile.h"
#include "textdesk/shell.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceprofile.h"
#include "textdesk/sourceservice.h"
#include "win/textfile.h"
#include "win/text.h"

namespace textdesk {

using dbgcall::Call;
using dbgcall::Long;
using dbgcall::Ref;
using tagcalls::Handle;

namespace {

constexpr DWORD kNoFile = 0x410FA031, kNoCode = 0x410FA032, kBadAddress = 0x410FA033, kBadIndex = 0x410FA034,
                kNotABreakPoint = 0x410FA035, kMapWord2 = 0x410FA036, kMapWord1 = 0x410FA037, kRunning = 0x410FA008,
                kCannotWrite = 0x410FA081;

UINT StringOfCode(DWORD code) {
  switch (code) {
    case kNoFile:
      return 11422;
    case kNoCode:
      return 11423;
    case kBadAddress:
      return 11424;
    case kBadIndex:
      return 11425;
    case kNotABreakPoint:
      return 11426;
    case kMapWord2:
      return 11427;
    case kMapWord1:
      return 11428;
    case kRunning:
      return 17679;
    case kCannotWrite:
      return 11362;
    default:
      return 0;  // the script host's own text
  }
}

// Reports a numbered message with the class's identity; answers E_FAIL.
HRESULT Fail(const CLSID& source, const char* name, DWORD code) {
  const UINT id = StringOfCode(code);
  dbgwin::ScriptMessage(Partners().cueHost.Get(), source, name, code,
                        id ? std::string(static_cast<const char*>(TextDeskString(id))) : std::string());
  return E_FAIL;
}
HRESULT FailCollection(DWORD code) { return Fail(CLSID_BreakPoints, "BreakPoints", code); }

// A failed debugger call (negative result) reported with its text;
// answers whether it failed.
bool ServerFailed(HRESULT hr, const CLSID& source, const char* name) {
  if (hr >= 0) return false;
  dbgwin::ScriptServerFailure(Partners().cueHost.Get(), source, name, 0x410F0000, hr,
                              std::string(static_cast<const char*>(TextDeskString(11363))));
  return true;
}

using zaddin::Deref;
bool Missing(const VARIANT& v) { return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND); }

// A text argument: missing gives ""; false when it is not text.
bool TextArgument(const VARIANT& value, std::string& text) {
  const VARIANT& v = Deref(value);
  text.clear();
  if (Missing(v)) return true;
  if (v.vt == VT_BSTR) {
    text = zo::AnsiFromBstr(v.bstrVal);
    return true;
  }
  if (v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal) {
    text = zo::AnsiFromBstr(*v.pbstrVal);
    return true;
  }
  return false;
}

// The debugger's event kind of a script kind argument; -1 (the debugger's
// default) when it is missing or not a number.
LONG EventKindOf(const VARIANT& value) {
  const VARIANT& v = Deref(value);
  const VARTYPE base = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
  if (base != VT_BOOL && !zo::IsInt32Type(base)) return -1;
  CComVariant number;
  if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&v), 0, VT_I2))) return -1;
  switch (number.iVal) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 3;
    default:
      return -1;
  }
}

LONG ScriptKindOf(LONG eventKind) { return eventKind == 0 ? 1 : eventKind == 1 ? 2 : eventKind == 3 ? 3 : 0; }

IDispatch* Events() { return Partners().eventCommand.Get(); }

std::vector<DWORD> BreakList() {
  std::vector<DWORD> list;
  if (CSourceService* service = ServiceState().service) service->GetBreakEventList(list, FALSE);
  return list;
}

std::string EventText(DWORD event) {
  BSTR text = nullptr;
  Call(Events(), "GetEventText", {Handle(event), Ref(&text)});
  return zo::TakeText(text);
}

bool Disabled(DWORD event) { return Call(Events(), "IsItemSet", {Handle(event)}) != S_OK; }

enum class Place { kLine, kAddress, kNone };

Place PlaceOf(DWORD event) {
  SHORT type = -1;
  const HRESULT hr = Call(Events(), "GetEventAddressType", {Handle(event), Ref(&type)});
  if (hr == S_OK) return type == 2 ? Place::kLine : Place::kAddress;
  return type == 0 || type == 1 ? Place::kNone : Place::kAddress;
}

bool EventAddress(DWORD event, LONG& address) {
  LONG end = 0;
  return SUCCEEDED(Call(Events(), "GetEventAddressRange", {Handle(event), Ref(&address), Ref(&end)}));
}

LONG EventLine(DWORD event) {
  LONG start = 0, end = 0;
  Call(Events(), "GetEventSourceLines", {Handle(event), Ref(&start), Ref(&end)});
  return start;
}

std::string EventFile(DWORD event) {
  BSTR file = nullptr;
  Call(Events(), "GetEventSourceFile", {Handle(event), Ref(&file)});
  return zo::TakeText(file);
}

// The event's kind from a copy of its information object; 0 when unknown.
LONG EventKind(DWORD event) {
  IUnknown* copy = nullptr;
  if (FAILED(Call(Events(), "CopyItem", {Handle(event), Ref(&copy)})) || !copy) return 0;
  zc::ComPtr<IUnknown> held;
  held.Attach(copy);
  zc::ComPtr<IDispatch> info;
  if (FAILED(held->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(info.GetAddressOf())))) return 0;
  CComVariant kind;
  if (FAILED(zo::Invoke(info.Get(), "Kind", DISPATCH_PROPERTYGET, {}, &kind)) ||
      FAILED(VariantChangeType(&kind, &kind, 0, VT_I4)))
    return 0;
  return kind.lVal;
}

std::string KindWord(DWORD event) {
  if (Call(Events(), "IsSoftBreak", {Handle(event)}) == S_OK) return "break";
  if (IsUnassignedEvent(static_cast<LONG>(event))) return "break";
  if (Call(Events(), "IsRSoftBreak", {Handle(event)}) == S_OK) return "R-soft break";
  if (Call(Events(), "IsHardBreak", {Handle(event)}) == S_OK) return "hard break";
  return std::string();
}

// The text between the first "(" and the first ")" when it is a number.
bool NumberText(const std::string& text, std::string& number) {
  const std::size_t open = text.find('('), close = text.find(')');
  if (open == std::string::npos || close == std::string::npos || close < 2 || close < open) return false;
  number = text.substr(open + 1, close - open - 1);
  return true;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[1024];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < static_cast<int>(sizeof buffer)) return std::string(buffer, static_cast<std::size_t>(std::max(n, 0)));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

std::string ObjectName(const CLSID& clsid, const IID& iid, LONG address) {
  zc::ComPtr<IDispatch> object;
  if (FAILED(CreateOmfObject(clsid, iid, reinterpret_cast<void**>(object.GetAddressOf()))) || !object ||
      Call(object.Get(), "AttachByAddress", {Long(address)}) != S_OK)
    return std::string();
  BSTR name = nullptr;
  if (FAILED(Call(object.Get(), clsid == kClsidOmfSource ? "GetPath" : "GetName", {Ref(&name)}))) {
    SysFreeString(name);
    return std::string();
  }
  return zo::TakeText(name);
}

std::string ListingText() {
  std::string out;
  const std::vector<DWORD> list = BreakList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DWORD event = list[i];
    const Place place = PlaceOf(event);
    if (place == Place::kNone) continue;
    const LONG number = BreakNumberOfText(EventText(event), static_cast<LONG>(i));
    const std::string kind = KindWord(event);
    std::string line;
    if (place == Place::kLine) {
      line = Format("(%ld) %s at line %ld in \"%s\".", static_cast<long>(number), kind.c_str(),
                    static_cast<long>(EventLine(event)), EventFile(event).c_str());
    } else {
      LONG address = 0;
      if (!EventAddress(event, address)) continue;
      line = Format("(%ld) %s on address %s", static_cast<long>(number), kind.c_str(),
                    static_cast<const char*>(FormatTargetAddress(static_cast<DWORD>(address))));
      const std::string module = ObjectName(kClsidOmfModule, kIidOmfModule, address);
      const std::string function = ObjectName(kClsidOmfFunction, kIidOmfFunction, address);
      const std::string path =
          module.empty() || function.empty() ? ObjectName(kClsidOmfSource, kIidOmfSource, address) : std::string();
      if (!module.empty() && !function.empty())
        line += Format(" (%s:%s).", module.c_str(), function.c_str());
      else if (!path.empty())
        line += Format(" in \"%s\".", path.c_str());
      else
        line += ".";
    }
    out += line + (Disabled(event) ? " [disable now]\n" : "\n");
  }
  return out;
}

std::string ScriptOf(DWORD event, std::size_t index) {
  const Place place = PlaceOf(event);
  if (place == Place::kNone) return std::string();
  const int i = static_cast<int>(index);
  const long kind = static_cast<long>(ScriptKindOf(EventKind(event)));
  std::string out;
  if (place == Place::kLine) {
    CString file(EventFile(event).c_str());
    StripDirectory(file);
    out = Format("Dim Break%d\nset Break%d = BreakPoints.AddAtLine(%ld,\"%s\",%ld)\n", i, i,
                 static_cast<long>(EventLine(event)), ScriptQuoted(static_cast<const char*>(file)).c_str(), kind);
  } else {
    LONG address = 0;
    if (!EventAddress(event, address)) return std::string();
    if (IsDualIsaDevice()) {
      const CString text = FormatTargetAddress(static_cast<DWORD>(address) & ~1u);
      out = Format("Dim Break%d\nset Break%d = BreakPoints.AddAtAddress(\"%s\",%ld,\"%s\")\n", i, i,
                   ScriptQuoted(static_cast<const char*>(text)).c_str(), kind, (address & 1) ? "ISA16" : "ISA32");
    } else {
      const CString text = FormatTargetAddress(static_cast<DWORD>(address));
      out = Format("Dim Break%d\nset Break%d = BreakPoints.AddAtAddress(\"%s\",%ld)\n", i, i,
                   ScriptQuoted(static_cast<const char*>(text)).c_str(), kind);
    }
  }
  if (Disabled(event)) out += Format("Break%d.Enable = false\n", i);
  return out;
}

// The script host's full path of a file name (by the member given).
bool HostPath(const char* member, BSTR file, std::string& path) {
  return dbgwin::ScriptFilePath(Partners().cueHost.Get(), member, zo::AnsiFromBstr(file), path);
}

HRESULT WriteText(const std::string& path, const std::string& text) {
  CWaitCursor wait;
  return zw::WriteTextFile(path, text, true) ? S_OK : FailCollection(kCannotWrite);
}

HRESULT NewItem(DWORD handle, IDispatch** breakpoint) {
  if (!breakpoint) return E_POINTER;
  *breakpoint = nullptr;
  auto item = zc::MakeObject<CBreakPointItemAuto>();
  item->put_EventHandle(static_cast<LONG>(handle));
  return item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(breakpoint));
}

// The handle of a breakpoint being added: the one an event-changed
// notification names during the call, else the one the list gained.
template <class Add>
HRESULT AddAndMakeItem(Add add, IDispatch** breakpoint) {
  CSourceService* service = ServiceState().service;
  if (service) service->m_dwLastChangedEvent = 0;
  const std::vector<DWORD> before = BreakList();
  const HRESULT hr = add();
  if (ServerFailed(hr, CLSID_BreakPoints, "BreakPoints")) return E_FAIL;
  DWORD handle = service ? service->m_dwLastChangedEvent : 0;
  if (handle == 0)
    for (DWORD event : BreakList())
      if (std::find(before.begin(), before.end(), event) == before.end()) handle = event;
  return NewItem(handle, breakpoint);
}

}  // namespace

LONG BreakNumberOfText(const std::string& text, LONG fallback) {
  std::string number;
  if (!NumberText(text, number)) return fallback;
  return static_cast<LONG>(std::strtoul(number.c_str(), nullptr, 0));
}

// --- the item ---

HRESULT CBreakPointItemAuto::put_Enable(VARIANT_BOOL enable) {
  CComVariant on(static_cast<LONG>(enable == VARIANT_TRUE ? 1 : 0));
  const HRESULT hr = Call(Events(), "SetEventsEnabled", {Handle(handle_), on});
  return ServerFailed(hr, CLSID_BreakPointItem, "BreakPoint") ? E_FAIL : S_OK;
}

HRESULT CBreakPointItemAuto::get_Enable(VARIANT_BOOL* enable) {
  if (!enable) return E_POINTER;
  *enable = Call(Events(), "IsItemSet", {Handle(handle_)}) == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CBreakPointItemAuto::get_Number(BSTR* number) {
  if (!number) return E_POINTER;
  std::string text;
  *number = NumberText(EventText(handle_), text) ? zo::BstrFromAnsi(text) : nullptr;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(IBreakPoint*) {
  using I = IBreakPoint;
  static const zo::DispatchTable table("IBreakPoint", IID_IBreakPoint,
                                       {
                                           zo::PropPut<&I::put_Enable, VT_BOOL>("Enable"),
                                           zo::PropGet<&I::get_Enable, VT_BOOL | VT_BYREF>("Enable"),
                                           zo::PropGet<&I::get_Number, VT_BSTR | VT_BYREF>("Number"),
                                           zo::PropPut<&I::put_EventHandle, VT_I4>("EventHandle"),
                                           zo::PropGet<&I::get_EventHandle, VT_I4 | VT_BYREF>("EventHandle"),
                                       });
  return table;
}

// --- the collection ---

HRESULT CBreakPointAuto::AddAtLine(LONG line, VARIANT file, VARIANT kind, IDispatch** breakpoint) {
  if (breakpoint) *breakpoint = nullptr;
  std::string path;
  if (!TextArgument(file, path)) return FailCollection(kNoFile);
  const LONG eventKind = EventKindOf(kind);
  if (path.empty()) {
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    if (auto* doc = child ? dynamic_cast<CSourceDocument*>(child->GetActiveDocument()) : nullptr)
      path = static_cast<const char*>(doc->m_strFilePath);
  }
  if (path.empty()) return FailCollection(kNoFile);
  zc::ComPtr<IDispatch> source;
  if (FAILED(CreateOmfObject(kClsidOmfSource, kIidOmfSource, reinterpret_cast<void**>(source.GetAddressOf()))) ||
      !source)
    return E_FAIL;
  CComVariant name(path.c_str());
  if (Call(source.Get(), "AttachByName", {name}) != S_OK) {
    CString found;
    if (!TheSourceProFile().FindCounterpart(CString(path.c_str()), found)) return FailCollection(kNoFile);
  } else {
    LONG start = -1;
    if (Call(source.Get(), "GetLineAddress", {Long(line), Long(0), Ref(&start)}) != S_OK)
      return FailCollection(kNoCode);
  }
  CString resolved(path.c_str());
  if (ResolveReadablePath(resolved)) {
    path = static_cast<const char*>(resolved);
    std::vector<std::string> lines;
    if (!zw::ReadTextLines(path, lines)) return FailCollection(kNoFile);
    if (line > static_cast<LONG>(lines.size())) return FailCollection(kNoCode);
  }
  CComVariant fileArg(path.c_str());
  CComVariant resolve;
  resolve.vt = VT_I2;
  resolve.iVal = 0;
  return AddAndMakeItem(
      [&] {
        return Call(Events(), "AddEventAtLine", {fileArg, Long(line), Long(eventKind), resolve});
      },
      breakpoint);
}

HRESULT CBreakPointAuto::AddAtAddress(VARIANT address, VARIANT kind, VARIANT instructionSet, IDispatch** breakpoint) {
  if (breakpoint) *breakpoint = nullptr;
  const LONG eventKind = EventKindOf(kind);
  std::string isa;
  if (!TextArgument(instructionSet, isa)) return FailCollection(kHostArgument);
  LONG value = 0;
  IDispatch* cue = Partners().cueHost.Get();
  // The script host's value conversion: numbers as they are, texts evaluated.
  if (!cue || Call(cue, "PutScriptValue", {Deref(address), Ref(&value)}) != S_OK) return FailCollection(kBadAddress);
  if (IsDualIsaDevice()) {
    if (isa.empty() || zw::EqualNoCase(isa, "ISA32"))
      value &= ~1;
    else if (zw::EqualNoCase(isa, "ISA16"))
      value |= 1;
    else
      return FailCollection(kHostArgument);
  }
  return AddAndMakeItem(
      [&] {
        return Call(Events(), "AddBreakAtAddress", {Long(value), Long(eventKind)});
      },
      breakpoint);
}

HRESULT CBreakPointAuto::Item(VARIANT index, IDispatch** breakpoint) {
  if (breakpoint) *breakpoint = nullptr;
  CComVariant number;
  if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&Deref(index)), 0, VT_I2)))
    return FailCollection(kBadIndex);
  LONG handle = 0;
  if (Call(Events(), "GetEventAt", {Long(number.iVal), Ref(&handle)}) != S_OK) return FailCollection(kBadIndex);
  return NewItem(static_cast<DWORD>(handle), breakpoint);
}

namespace {

HRESULT AllBreaks(bool skipWhileBusy, const char* member, std::initializer_list<VARIANT> args) {
  if (skipWhileBusy && ServiceState().debuggerBusy) return S_OK;
  if (IsTargetRunning()) return FailCollection(kRunning);
  return ServerFailed(Call(Events(), member, args), CLSID_BreakPoints, "BreakPoints") ? E_FAIL : S_OK;
}

}  // namespace

HRESULT CBreakPointAuto::EnableAll() { return AllBreaks(true, "SetBreakItemsEnabled", {Long(1)}); }
HRESULT CBreakPointAuto::DisableAll() { return AllBreaks(false, "SetBreakItemsEnabled", {Long(0)}); }
HRESULT CBreakPointAuto::DeleteAll() { return AllBreaks(false, "RemoveAllItems", {}); }

HRESULT CBreakPointAuto::Delete(VARIANT breakpoint) {
  const VARIANT& v = Deref(breakpoint);
  zc::ComPtr<IDispatch> object;
  if (v.vt == VT_DISPATCH && v.pdispVal) {
    object = v.pdispVal;
  } else if (v.vt == (VT_DISPATCH | VT_BYREF) && v.ppdispVal && *v.ppdispVal) {
    object = *v.ppdispVal;
  } else if (FAILED(Item(breakpoint, object.GetAddressOf()))) {
    return E_FAIL;
  }
  zc::ComPtr<IBreakPoint> item;
  if (!object || FAILED(object->QueryInterface(IID_IBreakPoint, reinterpret_cast<void**>(item.GetAddressOf()))))
    return FailCollection(kNotABreakPoint);
  LONG handle = 0;
  item->get_EventHandle(&handle);
  const HRESULT hr = Call(Events(), "RemoveEventItems", {Handle(static_cast<DWORD>(handle))});
  return ServerFailed(hr, CLSID_BreakPoints, "BreakPoints") ? E_FAIL : S_OK;
}

HRESULT CBreakPointAuto::SaveData(BSTR file) {
  std::string path;
  if (!HostPath("GetOutputFilePath", file, path)) return FailCollection(kHostArgument);
  return WriteText(path, ListingText());
}

HRESULT CBreakPointAuto::Show() {
  dbgwin::ScriptLog(Partners().cueHost.Get(), ListingText());
  return S_OK;
}

HRESULT CBreakPointAuto::get_BreakMap(IDispatch** map) {
  if (!map) return E_POINTER;
  *map = nullptr;
  if (IsTargetNotConnected()) return FailCollection(kNotConnected);
  const LONG w = GetTargetInfoWord0() & 0xFFFF;
  if (w == 1) return FailCollection(kMapWord1);
  if (w == 2) return FailCollection(kMapWord2);
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return E_FAIL;
  BSTR name = zo::BstrFromAnsi("StopView.BreakMap");
  zc::ComPtr<IDispatch> object;
  const HRESULT hr = app->get_Object(name, object.GetAddressOf());
  SysFreeString(name);
  if (FAILED(hr) || !object) return E_FAIL;
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(map));
}

HRESULT CBreakPointAuto::get_Count(LONG* count) {
  if (count) *count = static_cast<LONG>(BreakList().size());
  return S_OK;
}

HRESULT CBreakPointAuto::SaveScript(BSTR file) {
  std::string path;
  if (!HostPath("GetCueFilePath", file, path)) return FailCollection(kHostArgument);
  std::string text = "BreakPoints.DeleteAll\n";
  const std::vector<DWORD> list = BreakList();
  for (bool disabledPass : {true, false})
    for (std::size_t i = 0; i < list.size(); ++i)
      if (Disabled(list[i]) == disabledPass) text += ScriptOf(list[i], i);
  return WriteText(path, text);
}

const zo::DispatchTable& DispatchTableOf(CBreakPointAuto*) {
  using C = CBreakPointAuto;
  static const zo::DispatchTable table(
      "IBreakPoints", IID_IDispatch,
      {
          zo::Method<&C::AddAtLine, VT_I4, VT_VARIANT | zo::kOptional, VT_VARIANT | zo::kOptional,
                     VT_DISPATCH | VT_BYREF | zo::kRetval>("AddAtLine", {"line", "file", "kind", "breakpoint"}),
          zo::Method<&C::AddAtAddress, VT_VARIANT, VT_VARIANT | zo::kOptional, VT_VARIANT | zo::kOptional,
                     VT_DISPATCH | VT_BYREF | zo::kRetval>("AddAtAddress",
                                                           {"address", "kind", "instructionSet", "breakpoint"}),
          zo::Method<&C::Item, VT_VARIANT, VT_DISPATCH | VT_BYREF | zo::kRetval>("Item", {"index", "breakpoint"}),
          zo::Method<&C::EnableAll>("EnableAll"),
          zo::Method<&C::DisableAll>("DisableAll"),
          zo::Method<&C::DeleteAll>("DeleteAll"),
          zo::Method<&C::Delete, VT_VARIANT>("Delete", {"breakpoint"}),
          zo::Method<&C::SaveData, VT_BSTR>("SaveData", {"file"}),
          zo::Method<&C::Show>("Show"),
          zo::PropGet<&C::get_BreakMap, VT_DISPATCH | VT_BYREF>("BreakMap"),
          zo::PropGet<&C::get_Count, VT_I4 | VT_BYREF>("Count"),
          zo::Method<&C::SaveScript, VT_BSTR>("SaveScript", {"file"}),
      });
  return table;
}

}  // namespace textdesk
