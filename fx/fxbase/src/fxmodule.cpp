/*
 * Holds the module's links to the host application, the manager and the target, and turns calls on
 * them into plain values. Most queries go through CallManager, which invokes a manager member by
 * name and gets the answer through a by-reference argument. If the manager is missing or the call
 * fails, the caller gets its fallback or a fixed neutral value. The application and manager
 * references are given back in DisconnectPartners, while the target is only borrowed. Text and
 * number helpers for the rest of the module follow at the end.
 */
#include "fxmodule.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <optional>

#include "addin/interfaces.h"
#include "dbglock/debuggerlock.h"
#include "fxcommon/partners.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "ui/apartment.h"
#include "win/kernel.h"
#include "win/module.h"
#include "res/res.h"

namespace fxbase {

namespace {

zaddin::IApplication* g_application = nullptr;
IDispatch* g_manager = nullptr;
// Borrowed: no reference is taken or released here, so the target must stay alive until SetTarget
// replaces it.
CTetherObject* g_target = nullptr;

HRESULT CallManager(const char* name, std::initializer_list<VARIANT> args, VARIANT* result = nullptr) {
  // E_POINTER is a failure code, so callers handle a missing manager and a failed call in the same
  // branch.
  if (!g_manager) return E_POINTER;
  return zo::Invoke(g_manager, name, DISPATCH_METHOD, args, result);
}

}  // namespace

zaddin::IApplication* Application() { return g_application; }
IDispatch* Manager() { return g_manager; }
CTetherObject* Target() { return g_target; }
void SetTarget(CTetherObject* target) { g_target = target; }

void ConnectPartners(IUnknown* application, IUnknown* manager) {
  fxc::KeepQueried(application, zaddin::IID_IApplication, g_application);
  fxc::KeepQueried(manager, pilothub::IID_IManager, g_manager);
}

// The pointers are cleared after the release, so a second call does nothing and later calls find
// no partner.
void DisconnectPartners() {
  if (g_application) g_application->Release();
  if (g_manager) g_manager->Release();
  g_application = nullptr;
  g_manager = nullptr;
}

// The service is asked for anew on each call, so a change of target takes effect at once.
CTetherCommand* TargetService(int kind) { return g_target ? g_target->GetInterface(kind) : nullptr; }

LONG ConfigInt(const char* section, const std::string& key, LONG fallback) {
  // Starting from the fallback covers a call that succeeds without writing an answer. After a
  // failure the fallback itself is returned, whatever was written.
  LONG value = fallback;
  if (FAILED(CallManager("GetConfigInt",
                         {CComVariant(section), CComVariant(key), CComVariant(fallback), zo::ByRef(&value)})))
    return fallback;
  return value;
}

std::string ConfigString(const char* section, const std::string& key, const char* fallback) {
  BSTR value = nullptr;
  // Stays an empty variant when there is no fallback, which lets the manager tell "no default"
  // from an empty default text.
  CComVariant dflt;
  if (fallback) dflt = CComVariant(fallback);
  std::string text = fallback ? fallback : "";
  if (SUCCEEDED(CallManager("GetConfigString", {CComVariant(section), CComVariant(key), dflt, zo::ByRef(&value)})))
    text = zo::AnsiFromBstr(value);
  // The returned string belongs to the caller of the manager. Freeing null is allowed, so this
  // also covers the failed call.
  SysFreeString(value);
  return text;
}

std::vector<std::string> ConfigKeyNames(const char* section) {
  std::vector<std::string> names;
  VARIANT out;
  VariantInit(&out);
  if (SUCCEEDED(CallManager("GetConfigKeyNames", {CComVariant(section), zo::ByRef(&out)})) &&
      out.vt == (VT_ARRAY | VT_BSTR) && out.parray) {
    // These bounds make an empty range, so the loop does not run if the bounds cannot be read.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(out.parray, 1, &lo);
    SafeArrayGetUBound(out.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      BSTR name = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(out.parray, &i, &name))) names.push_back(zo::AnsiFromBstr(name));
      // SafeArrayGetElement hands out a copy of the string, which has to be freed in each round.
      SysFreeString(name);
    }
  }
  // Frees the array with its strings, also when its type was not the expected one.
  VariantClear(&out);
  return names;
}

LONG ProfileInt(const char* section, const std::string& key, LONG fallback) {
  LONG value = fallback;
  if (FAILED(CallManager("GetProfileInt", {CComVariant(""), CComVariant(section), CComVariant(key),
                                           CComVariant(fallback), zo::ByRef(&value)})))
    return fallback;
  return value;
}

// Unlike ConfigString, a null fallback goes to the manager as an empty text.
std::string ProfileString(const char* section, const std::string& key, const char* fallback) {
  BSTR value = nullptr;
  std::string text = fallback ? fallback : "";
  if (SUCCEEDED(CallManager("GetProfileString", {CComVariant(""), CComVariant(section), CComVariant(key),
                                                 CComVariant(fallback ? fallback : ""), zo::ByRef(&value)})))
    text = zo::AnsiFromBstr(value);
  SysFreeString(value);
  return text;
}

// The outcome of the call is dropped, so a caller cannot see that a write failed. The same holds
// for the other writing calls below.
void WriteProfileInt(const char* section, const std::string& key, LONG value) {
  CallManager("WriteProfileInt", {CComVariant(""), CComVariant(section), CComVariant(key), CComVariant(value)});
}

void WriteProfileString(const char* section, const std::string& key, const std::string& value) {
  CallManager("WriteProfileString", {CComVariant(""), CComVariant(section), CComVariant(key), CComVariant(value)});
}

void DeleteProfileSection(const char* section) {
  CallManager("DeleteProfileSection", {CComVariant(""), CComVariant(section)});
}

void SetProfileModified(SHORT modified) { CallManager("SetProfileModified", {CComVariant(modified)}); }

ULONG MaxAddress() {
  // As an unsigned number -1 is 0xFFFFFFFF, so an answer left unwritten gives the same limit as a
  // failed call.
  LONG value = -1;
  if (FAILED(CallManager("GetMaxAddress", {zo::ByRef(&value)}))) return 0xFFFFFFFFu;
  return static_cast<ULONG>(value);
}

// A failed call or a null text falls back to plain hex: address 0x80 gives "0x00000080".
std::string FormatAddress(ULONG address) {
  BSTR value = nullptr;
  std::string text;
  if (SUCCEEDED(CallManager("FormatAddress", {CComVariant(static_cast<LONG>(address)), zo::ByRef(&value)})) && value) {
    text = zo::AnsiFromBstr(value);
  } else {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(address));
    text = buffer;
  }
  SysFreeString(value);
  return text;
}

ULONG MaskAddress(ULONG address) {
  // Goes both ways: the manager reads the address here and writes the masked one back. On failure
  // the address is returned unmasked.
  LONG value = static_cast<LONG>(address);
  if (FAILED(CallManager("MaskAddress", {zo::ByRef(&value)}))) return address;
  return static_cast<ULONG>(value);
}

LONG RunCount() {
  LONG value = 0;
  CallManager("GetRunCount", {zo::ByRef(&value)});
  return value;
}

SHORT LoadPendingValue() {
  if (!g_manager) return 0;
  CComVariant value;
  // The property may come in another variant type, so it is converted in place. A value that does
  // not fit 16 bits fails the conversion and reads as 0.
  if (FAILED(zo::Invoke(g_manager, "LoadPending", DISPATCH_PROPERTYGET, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_I2)))
    return 0;
  return value.iVal;
}

bool LoadPending() { return LoadPendingValue() != 0; }

bool Loading() {
  if (!g_manager) return false;
  CComVariant value;
  if (FAILED(zo::Invoke(g_manager, "Loading", DISPATCH_PROPERTYGET, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
    return false;
  return value.lVal != 0;
}

void SetLoadPending(SHORT flag) {
  if (!g_manager) return;
  zo::Invoke(g_manager, "LoadPending", DISPATCH_PROPERTYPUT, {CComVariant(flag)});
}

SHORT TargetInfoWord0() {
  SHORT value = 0;
  CallManager("GetTargetInfoWord0", {zo::ByRef(&value)});
  return value;
}

SHORT TargetInfoItem1() {
  SHORT value = 0;
  CallManager("GetTargetInfoItem1", {zo::ByRef(&value)});
  return value;
}

void ShowErrorMessage(ULONG code, const std::string& parameter) {
  CallManager("ShowErrorMessage", {CComVariant(static_cast<LONG>(code)), CComVariant(parameter)});
}

bool IsStopped() {
  CComVariant result;
  const HRESULT hr = CallManager("IsStopped", {}, &result);
  if (FAILED(hr)) return false;
  // S_FALSE is a success code, so FAILED lets it through. It counts as stopped without a look at
  // the result.
  if (hr == S_FALSE) return true;
  return SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4)) && result.lVal != 0;
}

namespace {

// The manager's interface of an id, held; null without the manager or the interface.
template <class I>
zc::ComPtr<I> ManagerInterface(REFIID iid) {
  zc::ComPtr<I> answer;
  if (g_manager) {
    void* raw = nullptr;
    // QueryInterface has already added a reference, and Attach takes it over without adding
    // another.
    if (SUCCEEDED(g_manager->QueryInterface(iid, &raw)) && raw) answer.Attach(static_cast<I*>(raw));
  }
  return answer;
}

}  // namespace

zc::ComPtr<IUnknown> ManagerUnknown(REFIID iid) { return ManagerInterface<IUnknown>(iid); }

// The command interfaces are dual, so the interface is its own dispatch;
// asked for IID_IDispatch, a command object the manager aggregates would
// give the manager's.
zc::ComPtr<IDispatch> ManagerDispatch(REFIID iid) { return ManagerInterface<IDispatch>(iid); }

std::string TargetProgramDefineValue(const char* key) {
  auto target = ManagerDispatch(pilothub::IID_ITargetCommand);
  if (!target) return {};
  BSTR value = nullptr;
  std::string text;
  if (SUCCEEDED(zo::Invoke(target.Get(), "GetTargetProgramDefineValue", DISPATCH_METHOD,
                           {CComVariant(key), zo::ByRef(&value)})))
    text = zo::AnsiFromBstr(value);
  SysFreeString(value);
  return text;
}

void Notify(LONG id, const VARIANT& value1, const VARIANT& value2) {
  if (!g_application) return;
  LONG answer = 0;
  // From another thread the host sends the notification to the UI thread,
  // whose handlers call the debugger: the lock goes for that wait.
  std::optional<zdbg::DebuggerLockReleased> released;
  const DWORD ui = zui::UiThreadId();
  // The lock is kept if no UI thread is known or if this is the UI thread. Otherwise released
  // lives to the end of the function, beyond the CallNotify below.
  if (ui != 0 && ui != GetCurrentThreadId()) released.emplace();
  g_application->CallNotify(id, value1, value2, 0, &answer);
}

void NotifyValues(LONG id, ULONG value1, ULONG value2) {
  // VT_UI4 keeps values from 0x80000000 up unsigned; as VT_I4 they would arrive negative.
  CComVariant first(value1, VT_UI4), second(value2, VT_UI4);
  Notify(id, first, second);
}

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  // A text of blanks alone has no first position and would make substr throw, so it is answered
  // here.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 0x7F can be in a plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Reading stops at the first character that does not fit: "12abc" gives 12, "010" gives 8, and a
// text without a number gives 0.
ULONG ParseAuto(const std::string& text) { return static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 0)); }

// When the answer is false, value keeps what it had.
bool ParseWholeNumber(const std::string& text, ULONG& value) {
  const std::string t = Trim(text);
  if (t.empty()) {
    value = 0;
    return true;
  }
  // strtoull accepts a sign and would turn "-1" into a huge positive number, so signs are refused
  // first.
  if (t[0] == '-' || t[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(t.c_str(), &end, 0);
  // The end must be the end of the text, so "12x" fails. A number above 32 bits fails too instead
  // of being cut.
  if (!end || *end != '\0' || errno == ERANGE || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<ULONG>(parsed);
  return true;
}

std::string TextOf(BSTR text) { return zo::AnsiFromBstr(text); }

BSTR MakeBstr(const std::string& text) { return zo::BstrFromAnsi(text); }

std::string ResourceText(UINT id, const std::vector<std::string>& arguments) {
  // Loaded on the first call and kept. A failed load is remembered as well, so later calls answer
  // "" without trying again.
  static HMODULE resources = LoadLibraryA("FxBaseRES.DLL");
  char buffer[512] = {};
  if (!resources || LoadStringA(resources, id, buffer, sizeof buffer) <= 0) return std::string();
  std::string text = buffer, result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // '1' gives index 0. A character below '1' wraps to a huge number, and a final '%' gets
    // arguments.size(), so both fail the range test below.
    const std::size_t n = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : arguments.size();
    if (text[i] == '%' && n < arguments.size() && n < 9) {
      // With the arguments a and b, "%2 of %1" becomes "b of a". Inserted text is not scanned
      // again, so a %1 inside an argument stays as it is.
      result += arguments[n];
      ++i;
    } else {
      // A '%' without a matching argument is copied unchanged.
      result += text[i];
    }
  }
  return result;
}

}  // namespace fxbase
