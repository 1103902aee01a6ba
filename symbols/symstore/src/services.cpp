// Service lookups, host, manager, frame, script and output operations.
#include "symstore/services.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "calls.h"
#include "com/comptr.h"
#include "cuehost/service.h"
#include "dbglock/debuggerlock.h"
#include "dbgfunc/commands.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "pilothub/services.h"
#include "symstore/module.h"
#include "ui/apartment.h"
#include "win/kernel.h"

namespace symstore {

using calls::Call;
using calls::Ref;

namespace {

constexpr DISPID kDispIdProjectPath = 5;
constexpr DISPID kDispIdWorkfolderPath = 6;
constexpr DISPID kDispIdCallNotify = 10;
constexpr DISPID kDispIdObject = 39;

HRESULT Lookup(const char* name, const IID& iid, IDispatch** out) {
  *out = nullptr;
  IDispatch* host = HostApplication();
  if (!host) return E_NOINTERFACE;
  CComVariant object;
  HRESULT hr = zo::Invoke(host, kDispIdObject, DISPATCH_PROPERTYGET, {CComVariant(name)}, &object);
  if (FAILED(hr) || object.vt != VT_DISPATCH || !object.pdispVal) return E_NOINTERFACE;
  return object.pdispVal->QueryInterface(iid, reinterpret_cast<void**>(out));
}

using Service = calls::Held;

CString HostText(DISPID id) {
  IDispatch* host = HostApplication();
  if (!host) return CString();
  CComVariant text;
  if (FAILED(zo::Invoke(host, id, DISPATCH_PROPERTYGET, {}, &text)) || text.vt != VT_BSTR) return CString();
  return CString(zo::AnsiFromBstr(text.bstrVal).c_str());
}

SHORT TargetCode(bool* ok) {
  *ok = false;
  Service m(GetDebuggerManager);
  SHORT code = 0;
  if (!m || FAILED(Call(m.get(), "GetTargetInfoItem1", {Ref(&code)}))) return 0;
  *ok = true;
  return code;
}

DWORD FrameValue(const char* member) {
  Service e(GetExecutionCommand);
  if (!e) return 0xFFFFFFFFu;
  LONG value = -1;
  if (FAILED(Call(e.get(), member, {Ref(&value)}))) return 0xFFFFFFFFu;
  return static_cast<DWORD>(value);
}

}  // namespace

HRESULT GetDebuggerManager(IDispatch** out) {
  return Lookup(pilothub::kManagerObjectName, pilothub::IID_IManager, out);
}
HRESULT GetExecutionCommand(IDispatch** out) {
  return Lookup(pilothub::kManagerObjectName, pilothub::IID_IExecutionCommand, out);
}
HRESULT GetMemoryCommand(IDispatch** out) {
  return Lookup(pilothub::kManagerObjectName, pilothub::IID_IMemoryCommand, out);
}
HRESULT GetRegisterCommand(IDispatch** out) {
  return Lookup(pilothub::kManagerObjectName, pilothub::IID_IRegisterCommand, out);
}
HRESULT GetTargetCommand(IDispatch** out) {
  return Lookup(pilothub::kManagerObjectName, pilothub::IID_ITargetCommand, out);
}
HRESULT GetCueService(IDispatch** out) { return Lookup(cuehost::kServiceObjectName, cuehost::IID_IService, out); }
HRESULT GetOutputService(IDispatch** out) { return Lookup(logpane::kServiceObjectName, logpane::IID_IService, out); }

int RaiseHostNotification(long id, const VARIANT* first, const VARIANT* second, long flag) {
  IDispatch* host = HostApplication();
  if (!host) return 0;
  CComVariant a, b;
  if (first) a = *first;
  if (second) b = *second;
  CComVariant result;
  // From another thread the host sends the notification to the UI thread,
  // whose handlers call the debugger: the lock goes for that wait.
  std::optional<zdbg::DebuggerLockReleased> released;
  const DWORD ui = zui::UiThreadId();
  if (ui != 0 && ui != GetCurrentThreadId()) released.emplace();
  if (FAILED(zo::Invoke(host, kDispIdCallNotify, DISPATCH_METHOD,
                        {CComVariant(static_cast<LONG>(id)), a, b, CComVariant(static_cast<LONG>(flag))}, &result)))
    return 0;
  LONG answer = 1;
  if (result.vt == VT_I4) answer = result.lVal;
  return answer == 0 ? 1 : 0;
}

void HostProjectFolders(CString& project, CString& work) {
  project = HostText(kDispIdProjectPath);
  work = HostText(kDispIdWorkfolderPath);
}

DWORD GetTargetMaxAddress() {
  Service m(GetDebuggerManager);
  LONG address = -1;
  if (m) Call(m.get(), "GetMaxAddress", {Ref(&address)});
  return static_cast<DWORD>(address);
}

int FormatTargetAddress(DWORD address, CString& text) {
  text.Empty();
  Service m(GetDebuggerManager);
  if (!m) {
    text.Format("0x%08lx", static_cast<unsigned long>(address));
    return 1;
  }
  BSTR b = nullptr;
  if (SUCCEEDED(Call(m.get(), "FormatAddress", {CComVariant(static_cast<LONG>(address)), Ref(&b)})))
    text = zo::AnsiFromBstr(b).c_str();
  SysFreeString(b);
  return text.IsEmpty() ? 0 : 1;
}

int FormatAddressInRadix(DWORD value, int format, CString& text) {
  text.Empty();
  IDispatch* manager = nullptr;
  if (FAILED(GetDebuggerManager(&manager)) || !manager) {
    text.Format("0x%08lx", static_cast<unsigned long>(value));
    return 1;
  }
  manager->Release();
  switch (format) {
    case 2: {
      // Groups of eight bits, most significant first.
      text = "0y";
      for (int bit = 31; bit >= 0; --bit) {
        if (bit != 31 && (bit == 23 || bit == 15 || bit == 7)) text += ' ';
        text += ((value >> bit) & 1) ? '1' : '0';
      }
      break;
    }
    case 3:
      text.Format("0%lo", static_cast<unsigned long>(value));
      break;
    case 4:
      text.Format("%lu", static_cast<unsigned long>(value));
      break;
    default:
      return FormatTargetAddress(value, text);
  }
  return text.IsEmpty() ? 0 : 1;
}

int FormatAddressRange(DWORD first, DWORD second, CString& text) {
  if (second < first) std::swap(first, second);
  CString a, b;
  if (!FormatTargetAddress(first, a)) a.Format("0x%08lx", static_cast<unsigned long>(first));
  if (!FormatTargetAddress(second, b)) b.Format("0x%08lx", static_cast<unsigned long>(second));
  text.Format("%s - %s", static_cast<const char*>(a), static_cast<const char*>(b));
  return 1;
}

int IsRangeInTarget(DWORD start, DWORD length) {
  const DWORD max = GetTargetMaxAddress();
  if (start > max) return 0;
  const DWORD end = start + (length == 0 ? 0 : length - 1);
  return end >= start && end <= max ? 1 : 0;
}

int IsTargetBigEndian() {
  Service m(GetDebuggerManager);
  if (!m) return 0;
  SHORT item = 0;
  Call(m.get(), "GetTargetInfoItem8", {Ref(&item)});
  return item == 0 ? 1 : 0;
}

int IsTargetConnected() {
  Service m(GetDebuggerManager);
  return m && Call(m.get(), "IsNotConnected") == S_OK ? 1 : 0;
}

int IsTargetRunning() {
  Service m(GetDebuggerManager);
  return m && Call(m.get(), "IsStopped") == S_OK ? 1 : 0;
}

int GetProfileIntValue(const char* section, const char* key, std::int32_t& value) {
  value = 0;
  if (!section || !*section || !key || !*key) return 0;
  Service m(GetDebuggerManager);
  if (!m) return 0;
  LONG v = 0;
  if (FAILED(Call(m.get(), "GetProfileInt",
                  {CComVariant(""), CComVariant(section), CComVariant(key), CComVariant(LONG{0}), Ref(&v)})))
    return 0;
  value = v;
  return 1;
}

int WriteProfileIntValue(const char* section, const char* key, std::int32_t value) {
  if (!section || !key) return 0;
  Service m(GetDebuggerManager);
  if (!m) return 0;
  return SUCCEEDED(Call(m.get(), "WriteProfileInt",
                        {CComVariant(""), CComVariant(section), CComVariant(key), CComVariant(LONG{value})}))
             ? 1
             : 0;
}

int HasProfileString(const char* section, const char* key) {
  if (!section || !key) return 0;
  Service m(GetDebuggerManager);
  if (!m) return 0;
  BSTR b = nullptr;
  const HRESULT hr = Call(m.get(), "GetProfileString",
                          {CComVariant(""), CComVariant(section), CComVariant(key), CComVariant(""), Ref(&b)});
  const bool has = SUCCEEDED(hr) && !zo::AnsiFromBstr(b).empty();
  SysFreeString(b);
  return has ? 1 : 0;
}

int WriteConnectLogLine(const char* text) {
  if (!text) return 0;
  Service m(GetDebuggerManager);
  if (!m) return 0;
  return SUCCEEDED(Call(m.get(), "WriteConnectLog", {CComVariant(text)})) ? 1 : 0;
}

int IsTargetGroupA() {
  bool ok;
  const auto code = static_cast<USHORT>(TargetCode(&ok));
  return ok && (code == 0x200 || code == 0x280 || code == 0x2A0 || code == 0x2C0 || code == 0x700) ? 1 : 0;
}

int IsTargetGroupB() {
  bool ok;
  const auto high = static_cast<USHORT>(TargetCode(&ok)) >> 8;
  return ok && (high == 0x10 || high == 0x2C || high == 0x40) ? 1 : 0;
}

int IsTargetGroupC() {
  bool ok;
  const auto code = static_cast<USHORT>(TargetCode(&ok));
  return ok && code >= 0x600 && code <= 0x6FF ? 1 : 0;
}

DWORD GetScopePc() { return FrameValue("GetFrameCount"); }
DWORD GetFrameAddress() { return FrameValue("GetCurrentFrameAddress"); }
DWORD GetFrameBase() { return FrameValue("SetFrameOption2"); }

int IsMaskConnected() {
  Service t(GetTargetCommand);
  if (!t) return 0;
  // IDebugCommon is a plain interface: called through its table, not by name.
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (FAILED(t.get()->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))) || !common)
    return 0;
  LONG id = 0;
  CComBSTR name("GetMaskConnectStatus");
  if (common->GetFunctionIdByName(name, &id) != S_OK) return 0;
  CComVariant empty, result;
  if (common->CallFunction(id, empty, &result) != S_OK) return 0;
  return result.vt == VT_I4 && result.lVal != 0 ? 1 : 0;
}

int IsScriptRunning() {
  Service c(GetCueService);
  if (!c) return 0;
  CComVariant state;
  if (FAILED(zo::Invoke(c.get(), "ScriptState", DISPATCH_PROPERTYGET, {}, &state))) return 0;
  return state.vt == VT_I2 && state.iVal == cuehost::kScriptRunning ? 1 : 0;
}

HRESULT VariantToLong(const VARIANT& value, std::int32_t& result) {
  result = -1;
  Service c(GetCueService);
  if (!c) return c.hr();
  LONG v = -1;
  VARIANT copy;
  copy.vt = VT_BYREF | VT_VARIANT;
  copy.pvarVal = const_cast<VARIANT*>(&value);
  const HRESULT hr = Call(c.get(), "PutScriptValue", {copy, Ref(&v)});
  if (hr == S_OK) result = v;
  return hr;
}

HRESULT ScriptAddMessage(const GUID& interfaceId, const char* source, const char* text, DWORD code) {
  Service c(GetCueService);
  if (!c) return c.hr();
  GUID id = interfaceId;
  VARIANT guid;
  guid.vt = VT_BYREF | VT_UI1;
  guid.pbVal = reinterpret_cast<BYTE*>(&id);
  CComVariant textArg;
  if (text)
    textArg = CComVariant(text);
  else {
    textArg.vt = VT_BSTR;
    textArg.bstrVal = nullptr;
  }
  return Call(c.get(), "AddMessage",
              {guid, CComVariant(source ? source : ""), textArg, CComVariant(""), CComVariant(LONG{0}),
               CComVariant(static_cast<LONG>(code)), CComVariant(SHORT{-1})});
}

HRESULT ScriptOutputText(const char* text) {
  Service c(GetCueService);
  if (!c) return c.hr();
  return Call(c.get(), "OutputText", {CComVariant(text ? text : "")});
}

HRESULT WriteOutputWindow(const char* tab, long kind, DWORD code, const char* text) {
  Service o(GetOutputService);
  if (!o) return o.hr() == S_OK ? E_NOINTERFACE : o.hr();
  Call(o.get(), "OutputMessage",
       {CComVariant(tab ? tab : ""), CComVariant(static_cast<LONG>(kind)), CComVariant(static_cast<LONG>(code)),
        CComVariant(text ? text : ""), CComVariant("SymStore")});
  return S_OK;
}

}  // namespace symstore
