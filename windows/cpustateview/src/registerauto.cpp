// The script object "Register" (IRegister): windows, texts and register
// values for Cue scripts, with the script host's messages.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "addin.h"
#include "dbgwin/output.h"
#include "dbgwin/scriptargs.h"
#include "oleaut/bstr.h"
#include "pilothub/results.h"
#include "view.h"

namespace cpustateview {
namespace {

// Carries out a script's calls on register windows and register values. Window members pass their
// call to Addin().service, while put_Value and get_Value go past the windows to
// Addin().registerCommand; either pointer may be null and is tested before use. Banks and values
// arrive as VARIANTs, and BankArgument and IntegerBits turn them into plain numbers before a
// register is read or written. Refusals end in Message, which shows the script text and returns
// E_FAIL, so a member can leave with a single return.
enum : std::uint32_t {
  kMsgUnknownRegister = 0x410EA001,
  kMsgBankRefused = 0x410EA002,
  kMsgNeedsRunningAccess = 0x410EA003,
  kMsgSaveFailed = 0x410EA081,
  kMsgFileRefused = 0x4100A001,
  kServerMessageBase = 0x410E0000,
};
// Only these two answers make put_Value and get_Value try the second register group; other
// failures are reported at once.
constexpr HRESULT kUnknownWrite = pilothub::kRegisterNotWritten;
constexpr HRESULT kUnknownRead = pilothub::kNoSuchRegister;

HRESULT Message(std::uint32_t code, const std::string& text = std::string()) {
  dbgwin::ScriptMessage(Addin().cueService, CLSID_RegisterAuto, "Register", code, text);
  return E_FAIL;
}

HRESULT Message(std::uint32_t code, UINT textId) { return Message(code, zaddin::LoadAddinString(textId)); }

// Keeps the low 16 bits of hr on the server message base, so 0x80040005 is shown as 0x410E0005.
// String 11363 stands in when the script host has no text for the error.
HRESULT ServerMessage(HRESULT hr) {
  std::string text = dbgwin::ScriptErrorText(Addin().cueService, hr);
  if (text.empty()) text = zaddin::LoadAddinString(11363);
  return Message(kServerMessageBase | (static_cast<std::uint32_t>(hr) & 0xFFFFu), text);
}

// An omitted optional argument reaches a script object as VT_ERROR and an unset variable as
// VT_EMPTY; both count as not given.
bool Missing(const VARIANT& v) { return dbgwin::Referred(v).vt == VT_ERROR || dbgwin::Referred(v).vt == VT_EMPTY; }

// A script's bank: missing -1; -1 and 0 .. count-1 are accepted.
bool BankArgument(const VARIANT& arg, SHORT& bank) {
  // Set before the checks, so the caller holds -1 for a missing or a refused argument too.
  bank = -1;
  if (Missing(arg)) return true;
  VARIANT copy;
  VariantInit(&copy);
  // The conversion also accepts number texts such as "2"; a text that is no number fails here and
  // the bank is refused. The copy ends as a plain VT_I4 and needs no VariantClear.
  if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&dbgwin::Referred(arg)), 0, VT_I4))) return false;
  if (copy.lVal == -1) return true;
  // With four banks, 0 to 3 pass and 4 is refused.
  if (copy.lVal < 0 || copy.lVal >= BankCount(0)) return false;
  bank = static_cast<SHORT>(copy.lVal);
  return true;
}

// A value for an integer register: integers (unsigned ones keep their
// bits), whole reals and number texts (C notation); fractions are refused.
bool IntegerBits(const VARIANT& value, std::uint32_t& bits) {
  // Callers resolve references first: a by-reference variant type matches none of the direct cases
  // here.
  switch (value.vt) {
    case VT_R4:
    case VT_R8: {
      const double d = value.vt == VT_R4 ? value.fltVal : value.dblVal;
      // The range joins the signed and the unsigned 32-bit ranges, so -1.0 and 4294967295.0 are
      // both accepted and give the same bits, 0xFFFFFFFF. 1.5, NaN and the infinities are refused.
      if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0) return false;
      // Converting a negative double straight to an unsigned type is undefined, hence the step
      // through int32_t: -2.0 becomes 0xFFFFFFFE.
      bits = d < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(d)) : static_cast<std::uint32_t>(d);
      return true;
    }
    // Taken directly, because the VT_I4 conversion in the default case would overflow above
    // 0x7FFFFFFF.
    case VT_UI4:
    case VT_UINT:
      bits = value.ulVal;
      return true;
    case VT_BSTR: {
      const std::string text = zo::AnsiFromBstr(value.bstrVal);
      // strtoll would stop at the terminator of an empty text and let it pass as 0.
      if (text.empty()) return false;
      char* end = nullptr;
      // Base 0 reads "0x1F" as 31 and "010" as 8. The 64-bit result lets the range check see a
      // number too large for 32 bits instead of a wrapped one. Characters left after the number,
      // blanks included, refuse the text.
      const long long n = std::strtoll(text.c_str(), &end, 0);
      if (!end || *end != '\0' || n < -2147483648LL || n > 4294967295LL) return false;
      bits = static_cast<std::uint32_t>(n);
      return true;
    }
    // Booleans and short integers come this way; a script's True converts to -1 and so sets all 32
    // bits.
    default: {
      VARIANT copy;
      VariantInit(&copy);
      if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&value), 0, VT_I4))) return false;
      bits = static_cast<std::uint32_t>(copy.lVal);
      return true;
    }
  }
}

// Only S_OK means a float register; S_FALSE, a failure or a missing register command all count as
// not float.
bool IsFloat(const std::string& name) {
  CComBSTR n(name.c_str());
  return Addin().registerCommand && Addin().registerCommand->IsFloatRegister(n) == S_OK;
}

// "name , bank" as a script text saved by the window names its bank.
void SplitBankSuffix(std::string& name, SHORT& bank) {
  // "R8 , 2" becomes name "R8" and bank 2. If the part after the last comma is no valid bank, both
  // arguments stay as they were and the whole text is used as the name.
  const std::size_t comma = name.rfind(',');
  if (comma == std::string::npos) return;
  std::string tail = name.substr(comma + 1);
  char* end = nullptr;
  const long n = std::strtol(tail.c_str(), &end, 10);
  // No digits after the comma; without this test strtol's 0 would pass as bank 0.
  if (!end || end == tail.c_str()) return;
  while (*end == ' ') ++end;
  if (*end != '\0' || n < 0 || n >= BankCount(0)) return;
  std::string head = name.substr(0, comma);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  name = head;
  bank = static_cast<SHORT>(n);
}

// The register a script names and its bank: an omitted bank may come as
// the name's suffix; a refused bank answers its script message.
HRESULT RegisterArgument(BSTR nameText, const VARIANT& bankArg, std::string& name, SHORT& bank) {
  // A bank given as its own argument wins: the name is then not split, and a suffix stays part of
  // it.
  if (!BankArgument(bankArg, bank)) return Message(kMsgBankRefused, 11418);
  name = zo::AnsiFromBstr(nameText);
  if (Missing(bankArg)) SplitBankSuffix(name, bank);
  return S_OK;
}

// member names the script host function that turns file into a full path; tableForm is 1 for
// SaveText and 0 for SaveScript. A failed save shows a message but returns the service's own code,
// not the E_FAIL from Message. A missing service is treated as a failed save.
HRESULT SaveThrough(const char* member, BSTR file, const VARIANT& index, SHORT tableForm) {
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, member, zo::AnsiFromBstr(file), path))
    return Message(kMsgFileRefused);
  CComBSTR full(path.c_str());
  const HRESULT hr = Addin().service ? Addin().service->SaveToFile(WindowIndex(index), tableForm, full) : E_FAIL;
  if (FAILED(hr)) Message(kMsgSaveFailed, 11362);
  return hr;
}

IService* Service() { return Addin().service; }

}  // namespace

HRESULT CRegisterAuto::Open(VARIANT bank, VARIANT index) {
  SHORT b = -1;
  if (!BankArgument(bank, b)) return Message(kMsgBankRefused, 11418);
  return Service() ? Service()->OpenWindow(WindowIndex(index), b) : E_FAIL;
}

HRESULT CRegisterAuto::Close(VARIANT index) { return Service() ? Service()->CloseWindow(WindowIndex(index)) : S_OK; }

HRESULT CRegisterAuto::Move(LONG x, LONG y, LONG width, LONG height, VARIANT index) {
  return Service() ? Service()->MoveWindow(WindowIndex(index), static_cast<SHORT>(x), static_cast<SHORT>(y),
                                           static_cast<SHORT>(width), static_cast<SHORT>(height))
                   : S_OK;
}

// While the link is suspended the call does nothing and the script still sees success.
HRESULT CRegisterAuto::Refresh(VARIANT index) {
  if (Addin().linkSuspended || !Service()) return S_OK;
  return Service()->RedrawWindow(WindowIndex(index));
}

HRESULT CRegisterAuto::SaveText(BSTR file, VARIANT index) { return SaveThrough("GetOutputFilePath", file, index, 1); }

HRESULT CRegisterAuto::SaveScript(BSTR file, VARIANT index) { return SaveThrough("GetCueFilePath", file, index, 0); }

// The tool bridge selects the window before it reads; every member names
// its window by its own index, so there is nothing to keep.
HRESULT CRegisterAuto::SelectWindow(VARIANT) { return S_OK; }

// Prints a register text to the script output line by line, without line ends.
HRESULT CRegisterAuto::Dump(VARIANT bank, VARIANT index) {
  SHORT b = -1;
  if (!BankArgument(bank, b)) return Message(kMsgBankRefused, 11418);
  if (!Service()) return E_FAIL;
  BSTR text = nullptr;
  HRESULT hr = Service()->GetText(WindowIndex(index), b, &text);
  // When the named window gives no text, the request is repeated once with window index -1. The
  // first text is freed before its pointer is reused; SysFreeString accepts null.
  if (FAILED(hr)) {
    SysFreeString(text);
    text = nullptr;
    hr = Service()->GetText(-1, b, &text);
  }
  if (FAILED(hr)) {
    SysFreeString(text);
    return hr;
  }
  std::string all = zo::AnsiFromBstr(text);
  SysFreeString(text);
  // The added newline closes the last line, so the loop, which only handles parts ending in '\n',
  // prints it too.
  all += "\n";
  std::size_t from = 0;
  for (std::size_t at = all.find('\n'); at != std::string::npos; at = all.find('\n', from)) {
    std::string part = all.substr(from, at - from);
    if (!part.empty() && part.back() == '\r') part.pop_back();
    from = at + 1;
    // A text that already ended in a newline now has one empty part too many at its end, which is
    // dropped here. For "A\n" only "A" is printed, while empty lines in the middle are kept.
    if (from >= all.size() && part.empty()) break;
    dbgwin::ScriptOutput(Addin().cueService, part);
  }
  return S_OK;
}

// These members resolve the index to a window number here; the two macro groups below hand the
// script's VARIANT on as it came.
#define ZELT_CPUSTATE_FORWARD(member, type, serviceMember)                         \
  HRESULT CRegisterAuto::member(VARIANT index, type value) {                       \
    return Service() ? Service()->serviceMember(WindowIndex(index), value) : S_OK; \
  }
ZELT_CPUSTATE_FORWARD(put_Docking, VARIANT_BOOL, put_Docking)
ZELT_CPUSTATE_FORWARD(get_Docking, VARIANT_BOOL*, get_Docking)
ZELT_CPUSTATE_FORWARD(put_ToolBar, VARIANT_BOOL, put_ToolBar)
ZELT_CPUSTATE_FORWARD(get_ToolBar, VARIANT_BOOL*, get_ToolBar)
ZELT_CPUSTATE_FORWARD(put_Zoomed, VARIANT_BOOL, put_Zoomed)
ZELT_CPUSTATE_FORWARD(get_Zoomed, VARIANT_BOOL*, get_Zoomed)
ZELT_CPUSTATE_FORWARD(put_Iconic, VARIANT_BOOL, put_Iconic)
ZELT_CPUSTATE_FORWARD(get_Iconic, VARIANT_BOOL*, get_Iconic)
#undef ZELT_CPUSTATE_FORWARD

#define ZELT_CPUSTATE_FORWARD_V(member, type)                  \
  HRESULT CRegisterAuto::member(VARIANT index, type value) {   \
    return Service() ? Service()->member(index, value) : S_OK; \
  }
ZELT_CPUSTATE_FORWARD_V(put_Format, SHORT)
ZELT_CPUSTATE_FORWARD_V(get_Format, SHORT*)
ZELT_CPUSTATE_FORWARD_V(put_ShowExtension, VARIANT_BOOL)
ZELT_CPUSTATE_FORWARD_V(get_ShowExtension, VARIANT_BOOL*)
ZELT_CPUSTATE_FORWARD_V(get_ShowRegisters, VARIANT_BOOL*)
#undef ZELT_CPUSTATE_FORWARD_V

#define ZELT_CPUSTATE_RUNNING_ACCESS(member, type)                       \
  HRESULT CRegisterAuto::member(VARIANT index, type value) {             \
    if (!RunningAccess()) return Message(kMsgNeedsRunningAccess, 11419); \
    return Service() ? Service()->member(index, value) : S_OK;           \
  }
ZELT_CPUSTATE_RUNNING_ACCESS(put_AutoRefresh, VARIANT_BOOL)
ZELT_CPUSTATE_RUNNING_ACCESS(get_AutoRefresh, VARIANT_BOOL*)
ZELT_CPUSTATE_RUNNING_ACCESS(put_RefreshCycle, FLOAT)
ZELT_CPUSTATE_RUNNING_ACCESS(get_RefreshCycle, FLOAT*)
#undef ZELT_CPUSTATE_RUNNING_ACCESS

HRESULT CRegisterAuto::put_ShowRegisters(VARIANT index, VARIANT_BOOL on) {
  // Only the return code of HasExtendedSet counts. S_FALSE, also assumed when there is no command,
  // turns the call into a successful no-op. The answer is cleared because a VARIANT can own
  // memory.
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  VARIANT answer;
  VariantInit(&answer);
  const HRESULT banks = command ? command->HasExtendedSet(&answer) : S_FALSE;
  VariantClear(&answer);
  if (banks == S_FALSE || !Service()) return S_OK;
  return Service()->put_ShowRegisters(index, on);
}

HRESULT CRegisterAuto::put_Value(BSTR nameText, VARIANT bankArg, VARIANT valueArg) {
  // A write during a suspended link is dropped, and the script sees success.
  if (Addin().linkSuspended) return S_OK;
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command) return E_FAIL;
  SHORT bank = -1;
  std::string name;
  if (const HRESULT refused = RegisterArgument(nameText, bankArg, name, bank); refused != S_OK) return refused;
  const VARIANT& value = dbgwin::Referred(valueArg);
  std::uint32_t bits = 0;
  // A real value goes to a float register as its IEEE bit pattern, 1.0 as 0x3F800000. An integer
  // takes the other branch even for a float register, so a script can set the raw bits: 1 is sent
  // as 0x00000001.
  if (IsFloat(name) && (value.vt == VT_R4 || value.vt == VT_R8)) {
    const float f = value.vt == VT_R4 ? value.fltVal : static_cast<float>(value.dblVal);
    std::memcpy(&bits, &f, sizeof bits);
  } else if (!IntegerBits(value, bits)) {
    // A value that gives no 32-bit number is reported like a refused write, before anything is
    // sent.
    return ServerMessage(kUnknownWrite);
  }
  CComBSTR n(name.c_str());
  // Group 0 is tried first and group 1 only when the name is unknown there, so a name known to
  // both is written in group 0. The cast to LONG keeps the bits.
  HRESULT hr = command->SetRegisterValue(0, bank, n, static_cast<LONG>(bits));
  if (hr == kUnknownWrite) {
    hr = command->SetRegisterValue(1, bank, n, static_cast<LONG>(bits));
    if (hr == kUnknownWrite) return Message(kMsgUnknownRegister, 11417);
  }
  if (FAILED(hr)) return ServerMessage(hr);
  return S_OK;
}

HRESULT CRegisterAuto::get_Value(BSTR nameText, VARIANT bankArg, VARIANT* result) {
  if (!result) return E_POINTER;
  // From here on, a failed read leaves the script an empty value.
  VariantInit(result);
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command) return E_FAIL;
  SHORT bank = -1;
  std::string name;
  if (const HRESULT refused = RegisterArgument(nameText, bankArg, name, bank); refused != S_OK) return refused;
  // On a running target the bank is loaded first if running access allows it. The result is
  // ignored, so the read below goes ahead even when the load fails.
  if (TargetRunning() && RunningAccess()) command->LoadRegisters(bank, bank);
  CComBSTR n(name.c_str());
  LONG value = 0;
  HRESULT hr = command->GetRegisterValue(0, bank, n, &value);
  if (hr == kUnknownRead) {
    hr = command->GetRegisterValue(1, bank, n, &value);
    if (hr == kUnknownRead) return Message(kMsgUnknownRegister, 11417);
  }
  if (FAILED(hr)) return ServerMessage(hr);
  // Stays false without a service, so a float register then comes back as an integer.
  VARIANT_BOOL floatDisplay = VARIANT_FALSE;
  if (Service()) Service()->get_FloatDisplay(&floatDisplay);
  // The bits are copied, not converted: 0x3F800000 is returned as 1.0 with float display on and as
  // 1065353216 with it off.
  if (IsFloat(name) && floatDisplay) {
    result->vt = VT_R4;
    std::memcpy(&result->fltVal, &value, sizeof value);
  } else {
    result->vt = VT_I4;
    result->lVal = value;
  }
  return S_OK;
}

}  // namespace cpustateview
