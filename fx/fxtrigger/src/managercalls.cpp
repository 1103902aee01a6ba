/*
 * Turns requests to the manager, its command objects and the host application into calls by member
 * name through IDispatch. Answers come back through by-reference arguments that point at the
 * caller's variables, or through a result VARIANT that is checked or converted first. The partner
 * pointers are read anew on each call, so the defaults apply again once the partners are dropped.
 * NotifyLock brackets a change by setting the manager's load-pending flag and later putting the
 * old value back.
 */
#include "managercalls.h"

#include <cstdio>

#include "com/comptr.h"

#include "dbgfunc/commands.h"
#include "frame.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"

namespace fxtrigger {

namespace {

HRESULT AskManager(const char* member, std::initializer_list<VARIANT> args, VARIANT* result = nullptr) {
  // E_POINTER counts as a failure, so callers reach their fallback without testing for the manager
  // themselves.
  if (!g_pManager) return E_POINTER;
  return zo::Invoke(g_pManager, member, DISPATCH_METHOD, args, result);
}

CComVariant Text(const char* text) { return CComVariant(CComBSTR(text)); }

// A null BSTR names the active profile.
VARIANT ActiveProfile() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = nullptr;
  return v;
}

}  // namespace

LONG ConfigInt(const char* section, const char* key, LONG fallback) {
  LONG value = fallback;
  // A failed call gives the fallback and not value, which the member may already have written.
  if (FAILED(AskManager("GetConfigInt", {Text(section), Text(key), CComVariant(fallback), zo::ByRef(&value)})))
    return fallback;
  return value;
}

std::string ConfigString(const char* section, const char* key, const char* fallback) {
  // The answer is written into the BSTR that this object owns, so it is freed on return. A null
  // fallback gives an empty string when the call fails.
  CComBSTR value;
  if (FAILED(AskManager("GetConfigString", {Text(section), Text(key), Text(fallback), zo::ByRef(&value.m_str)})))
    return fallback ? fallback : "";
  return value.ToAnsi();
}

LONG ProfileInt(const char* section, const char* key, LONG fallback) {
  LONG value = fallback;
  if (FAILED(AskManager("GetProfileInt",
                        {ActiveProfile(), Text(section), Text(key), CComVariant(fallback), zo::ByRef(&value)})))
    return fallback;
  return value;
}

std::string ProfileString(const char* section, const char* key, const char* fallback) {
  CComBSTR value;
  if (FAILED(AskManager("GetProfileString",
                        {ActiveProfile(), Text(section), Text(key), Text(fallback), zo::ByRef(&value.m_str)})))
    return fallback ? fallback : "";
  return value.ToAnsi();
}

HRESULT WriteProfileInt(const char* section, const char* key, LONG value) {
  return AskManager("WriteProfileInt", {ActiveProfile(), Text(section), Text(key), CComVariant(value)});
}

HRESULT WriteProfileString(const char* section, const char* key, const std::string& value) {
  return AskManager("WriteProfileString", {ActiveProfile(), Text(section), Text(key), Text(value.c_str())});
}

void ShowManagerError(LONG code) {
  VARIANT none;
  VariantInit(&none);
  none.vt = VT_BSTR;
  none.bstrVal = nullptr;
  AskManager("ShowErrorMessage", {CComVariant(code), none});
}

HRESULT DeleteProfileSection(const char* section) {
  return AskManager("DeleteProfileSection", {ActiveProfile(), Text(section)});
}

std::vector<std::string> ConfigKeyNames(const char* section) {
  std::vector<std::string> names;
  CComVariant answer;
  if (FAILED(AskManager("GetConfigKeyNames", {Text(section), zo::ByRef<VARIANT>(&answer)}))) return names;
  // Only an array of plain BSTRs is read; another type gives an empty list.
  if (answer.vt != (VT_ARRAY | VT_BSTR) || !answer.parray) return names;
  // These start values make the loop run zero times when neither bound can be read. The upper
  // bound is inclusive, so bounds 0 and 2 give three names.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(answer.parray, 1, &low);
  SafeArrayGetUBound(answer.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    CComBSTR name;
    // An unreadable element is skipped, so a name's index in the result can differ from its index
    // in the array.
    if (SUCCEEDED(SafeArrayGetElement(answer.parray, &i, &name.m_str))) names.push_back(name.ToAnsi());
  }
  return names;
}

LONG MaxAddress() {
  LONG value = -1;
  if (FAILED(AskManager("GetMaxAddress", {zo::ByRef(&value)}))) return -1;
  return value;
}

SHORT TargetInfoWord0() {
  SHORT value = 0;
  if (FAILED(AskManager("GetTargetInfoWord0", {zo::ByRef(&value)}))) return 0;
  return value;
}

std::string ResourceString(LONG id) {
  CComBSTR text;
  if (FAILED(AskManager("LoadResourceString", {CComVariant(id), zo::ByRef(&text.m_str)}))) return {};
  return text.ToAnsi();
}

bool LoadRefreshing() {
  if (!g_pManager) return false;
  CComVariant answer;
  if (FAILED(zo::Invoke(g_pManager, "LoadRefreshing", DISPATCH_PROPERTYGET, {}, &answer))) return false;
  // The conversion accepts booleans as well as numbers. VARIANT_TRUE becomes -1, hence the test
  // against zero and not against 1.
  if (FAILED(VariantChangeType(&answer, &answer, 0, VT_I4))) return false;
  return answer.lVal != 0;
}

HRESULT AskCommand(REFIID command, const char* member, std::initializer_list<VARIANT> args, VARIANT* result) {
  if (!g_pManager) return E_NOINTERFACE;
  zc::ComPtr<IDispatch> object;
  // The pointer is used as an IDispatch, so the interface asked for has to derive from it.
  if (FAILED(g_pManager->QueryInterface(command, reinterpret_cast<void**>(&object))) || !object) return E_NOINTERFACE;
  return zo::Invoke(object.Get(), member, DISPATCH_METHOD, args, result);
}

std::vector<ULONG> ItemsOf(SAFEARRAY* array) {
  std::vector<ULONG> items;
  if (!array) return items;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    // Unlike in ConfigKeyNames, an unreadable element stays in the list, as 0, so positions match
    // the array's. SafeArrayGetElement copies a whole element here, so elements must not be wider
    // than a ULONG.
    ULONG value = 0;
    SafeArrayGetElement(array, &i, &value);
    items.push_back(value);
  }
  return items;
}

HRESULT MemoryAreaType(LONG address, SHORT* type) {
  return AskCommand(pilothub::IID_IMemoryCommand, "GetAreaType", {CComVariant(address), zo::ByRef(type)});
}

HRESULT MemoryIsFlashArea(LONG address) {
  return AskCommand(pilothub::IID_IMemoryCommand, "IsFlashArea", {CComVariant(address)});
}

zc::ComPtr<IDispatch> HostObject(const char* name) {
  if (!g_pApplication) return nullptr;
  CComVariant answer;
  if (FAILED(zo::Invoke(g_pApplication, "Object", DISPATCH_PROPERTYGET, {Text(name)}, &answer))) return nullptr;
  if (answer.vt != VT_DISPATCH || !answer.pdispVal) return nullptr;
  return zc::ComPtr<IDispatch>(answer.pdispVal);
}

// A member that answers S_OK or S_FALSE as its result, or a number.
static bool AnswerIsZero(const char* member, bool fallback) {
  // A failed call gives the fallback. A number in the answer decides if there is one; otherwise
  // S_OK counts as zero and S_FALSE does not, so both forms of answer agree.
  CComVariant answer;
  const HRESULT hr = AskManager(member, {}, &answer);
  if (FAILED(hr)) return fallback;
  if (answer.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&answer, &answer, 0, VT_I4))) return answer.lVal == 0;
  return hr == S_OK;
}

// With this fallback, a manager that cannot be asked counts as a target that is not running, so
// EnableEvent goes on.
bool TargetRunning() { return AnswerIsZero("IsStopped", false); }

// The negation also turns the fallback round: when the call fails, the target counts as not
// connected.
bool TargetNotConnected() { return !AnswerIsZero("IsNotConnected", false); }

std::string FormatAddress(LONG address) {
  CComBSTR text;
  if (SUCCEEDED(AskManager("FormatAddress", {CComVariant(address), zo::ByRef(&text.m_str)})) && text.m_str)
    return text.ToAnsi();
  // Reached also when the call succeeds without a text. The cast through ULONG prevents sign
  // extension where unsigned long has 64 bits, so -1 prints as 0xffffffff, 10 characters that fit
  // the buffer.
  char fallback[16];
  std::snprintf(fallback, sizeof fallback, "0x%08lx", static_cast<unsigned long>(static_cast<ULONG>(address)));
  return fallback;
}

SHORT TargetInfoItem1() {
  SHORT value = 0;
  if (FAILED(AskManager("GetTargetInfoItem1", {zo::ByRef(&value)}))) return 0;
  return value;
}

bool LoadPending() {
  if (!g_pManager) return false;
  CComVariant answer;
  if (FAILED(zo::Invoke(g_pManager, "LoadPending", DISPATCH_PROPERTYGET, {}, &answer))) return false;
  if (FAILED(VariantChangeType(&answer, &answer, 0, VT_I4))) return false;
  return answer.lVal != 0;
}

void SetLoadPending(bool on) {
  if (!g_pManager) return;
  zo::Invoke(g_pManager, "LoadPending", DISPATCH_PROPERTYPUT, {CComVariant(static_cast<SHORT>(on ? -1 : 0))});
}

bool IsMaskConnect() {
  if (!g_pManager) return false;
  zc::ComPtr<IDispatch> command;
  if (FAILED(g_pManager->QueryInterface(pilothub::IID_ITargetCommand, reinterpret_cast<void**>(&command))) || !command)
    return false;
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (FAILED(command->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))) || !common)
    return false;
  // The function's id is looked up by name on each call and then called with an empty input; a
  // failure at any step answers false.
  CComBSTR name("GetMaskConnectStatus");
  LONG id = 0;
  if (FAILED(common->GetFunctionIdByName(name, &id))) return false;
  CComVariant in, out;
  if (FAILED(common->CallFunction(id, in, &out))) return false;
  if (FAILED(VariantChangeType(&out, &out, 0, VT_I4))) return false;
  return out.lVal != 0;
}

void Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  if (!g_pApplication) return;
  // The host's answer is the call's result, not a fifth argument.
  CComVariant answer;
  zo::Invoke(g_pApplication, "CallNotify", DISPATCH_METHOD,
             {CComVariant(id), CComVariant(v1), CComVariant(v2), CComVariant(LONG{0})}, &answer);
}

void NotifyEventChanged(ULONG first, ULONG second) {
  Notify(kNotifyEventChanged, CComVariant(first), CComVariant(second));
}

// The old flag is read before it is set. A nested lock finds it already set, so its Restore leaves
// it set and answers false; only a lock that found the flag clear answers true.
NotifyLock::NotifyLock() : saved_(LoadPending()) { SetLoadPending(true); }

NotifyLock::~NotifyLock() {
  // Covers the ways out that skipped Restore; after an explicit Restore the flag is not written
  // again.
  if (!restored_) Restore();
}

bool NotifyLock::Restore() {
  restored_ = true;
  SetLoadPending(saved_);
  return !saved_;
}

}  // namespace fxtrigger
