// Execution, registers, expressions, assignments, loading and cls.

#include "dbgfunc/commands.h"
#include "interpreter.h"
#include "oleaut/bstr.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"
#include "com/objbase.h"
#include "win/text.h"

namespace consoleview {

namespace {

// Call runs Skipi for any value without a case of its own, so a new entry here needs a case there.
enum Op { kGo, kFinish, kReset, kResetGo, kStop, kNext, kNexti, kStep, kStepi, kSkip, kSkipi };

HRESULT Call(pilothub::IExecutionCommand* execution, int op) {
  switch (op) {
    case kGo:
      return execution->Go();
    case kFinish:
      return execution->Finish();
    case kReset:
      return execution->Reset();
    case kResetGo:
      return execution->ResetGo();
    case kStop:
      return execution->Stop();
    case kNext:
      return execution->Next();
    case kNexti:
      return execution->Nexti();
    case kStep:
      return execution->Step();
    case kStepi:
      return execution->Stepi();
    case kSkip:
      return execution->Skip();
    default:
      return execution->Skipi();
  }
}

// Trailing blanks and tabs go when nothing else follows the first of them.
void CutTrailingBlanks(std::string& text) {
  // "R0 " becomes "R0", but "a + b " stays whole, because "+" follows its first blank.
  const std::size_t blank = text.find_first_of(" \t");
  if (blank != std::string::npos && text.find_first_not_of(" \t", blank) == std::string::npos) text.resize(blank);
}

// A wider set than CutTrailingBlanks knows: Set skips line ends and feeds in front of a name or
// value, but only blanks and tabs are cut behind them.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Makes a new evaluation object for each command; an empty pointer means creation failed, which
// Print and Set report as error 22.
zc::ComPtr<symstore::IEvalResult> NewEvalResult() {
  zc::ComPtr<symstore::IEvalResult> result;
  if (FAILED(CoCreateInstance(symstore::CLSID_EvalResult, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IEvalResult,
                              reinterpret_cast<void**>(result.GetAddressOf()))))
    result.Reset();
  return result;
}

// The reason is kept by the object whose call failed, so that same object must be passed in.
std::string ErrorTextOf(symstore::IEvalResult* result) {
  CComBSTR reason;
  result->GetErrorText(&reason.m_str);
  return reason.ToAnsi();
}

}  // namespace

// Runs a command that takes no arguments. With checkStopped, a suspended interpreter returns TRUE
// before the arguments are even looked at; without it, stray arguments give error 3 even while
// suspended.
BOOL ConsoleInterpreter::Plain(const std::string& args, int op, int failCode, bool checkStopped) {
  if (!checkStopped) {
    // reset and stop: arguments first, then the suspend flag; no stopped check.
    if (!args.empty()) {
      SetConsoleError(3);
      return FALSE;
    }
    if (state_.suspend) return TRUE;
  } else {
    if (state_.suspend) return TRUE;
    if (!CheckTargetStopped()) return FALSE;
    if (!args.empty()) {
      SetConsoleError(3);
      return FALSE;
    }
  }
  zc::ComPtr<pilothub::IExecutionCommand> execution;
  if (!ManagerObject(pilothub::IID_IExecutionCommand, reinterpret_cast<void**>(execution.GetAddressOf()))) return FALSE;
  // The flag is set before the call, so it already stands while Go runs, and it is taken back if
  // Go fails.
  if (op == kGo) state_.goPending = true;
  // Only negative results are failures; a success code such as S_FALSE passes.
  if (Call(execution.Get(), op) < 0) {
    if (op == kGo) state_.goPending = false;
    SetConsoleError(failCode);
    return FALSE;
  }
  return TRUE;
}

// Runs a step command as often as its one optional argument says, once by default. A count of 0
// runs nothing and still succeeds, and more than one argument gives error 3.
BOOL ConsoleInterpreter::Stepping(const std::string& args, int op, int failCode) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  ArgumentList items;
  if (!SplitArgumentList(args, items)) return FALSE;
  std::uint32_t count = 1;
  if (items.size() == 1) {
    if (!EvaluateValue(items[0], count)) return FALSE;
    // The value is unsigned, so a negative count shows up in the top bit: -1 arrives as 0xFFFFFFFF
    // and gives error 20 instead of some four billion steps.
    if (static_cast<std::int32_t>(count) < 0) {
      SetConsoleError(20);
      return FALSE;
    }
  } else if (items.size() > 1) {
    SetConsoleError(3);
    return FALSE;
  }
  zc::ComPtr<pilothub::IExecutionCommand> execution;
  if (!ManagerObject(pilothub::IID_IExecutionCommand, reinterpret_cast<void**>(execution.GetAddressOf()))) return FALSE;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Checked before each step, so a long run can be broken off between two of them. Stopping
    // early still returns TRUE, and the interrupt flag is read but not cleared here.
    if (state_.interrupt || state_.suspend) break;
    if (Call(execution.Get(), op) < 0) {
      SetConsoleError(failCode);
      return FALSE;
    }
  }
  return TRUE;
}

// The first parameter goes unused in all of these. Reset and Stop pass false and so work without
// the target being stopped; the numbers are the error codes for a failed call and do not follow
// the order of Op.
BOOL ConsoleInterpreter::Go(const std::string&, const std::string& a) { return Plain(a, kGo, 7, true); }
BOOL ConsoleInterpreter::Finish(const std::string&, const std::string& a) { return Plain(a, kFinish, 11, true); }
BOOL ConsoleInterpreter::Reset(const std::string&, const std::string& a) { return Plain(a, kReset, 9, false); }
BOOL ConsoleInterpreter::ResetGo(const std::string&, const std::string& a) { return Plain(a, kResetGo, 10, true); }
BOOL ConsoleInterpreter::Stop(const std::string&, const std::string& a) { return Plain(a, kStop, 8, false); }
BOOL ConsoleInterpreter::Next(const std::string&, const std::string& a) { return Stepping(a, kNext, 12); }
BOOL ConsoleInterpreter::Nexti(const std::string&, const std::string& a) { return Stepping(a, kNexti, 13); }
BOOL ConsoleInterpreter::Step(const std::string&, const std::string& a) { return Stepping(a, kStep, 16); }
BOOL ConsoleInterpreter::Stepi(const std::string&, const std::string& a) { return Stepping(a, kStepi, 17); }
BOOL ConsoleInterpreter::Skip(const std::string&, const std::string& a) { return Stepping(a, kSkip, 14); }
BOOL ConsoleInterpreter::Skipi(const std::string&, const std::string& a) { return Stepping(a, kSkipi, 15); }

BOOL ConsoleInterpreter::Reg(const std::string&, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  ArgumentList items;
  if (!SplitArgumentList(args, items)) return FALSE;
  // Without an argument this value goes to the register call as -1. A typed argument must be 0 to
  // 3; a typed -1 is above 3 as an unsigned number and gives error 19.
  std::uint32_t set = 0xFFFFFFFFu;
  if (items.size() == 1) {
    if (!EvaluateValue(items[0], set)) return FALSE;
    if (set > 3) {
      SetConsoleError(19);
      return FALSE;
    }
  } else if (items.size() > 1) {
    SetConsoleError(3);
    return FALSE;
  }
  zc::ComPtr<pilothub::IRegisterCommand> registers;
  if (!ManagerObject(pilothub::IID_IRegisterCommand, reinterpret_cast<void**>(registers.GetAddressOf()))) return FALSE;
  VARIANT format;
  VariantInit(&format);
  format.vt = VT_UI4;
  format.ulVal = 2;
  CComBSTR text;
  if (registers->GetRegisterDisplayText(0, static_cast<LONG>(set), format, &text.m_str) < 0) {
    SetConsoleError(23);
    return FALSE;
  }
  std::string laid = text.ToAnsi();
  for (char& c : laid)
    if (c == '\n') c = '\t';
  // Lays the text out four fields to a line by adding a line feed after every fourth tab: five
  // fields become four on one line and the fifth on the next. The scan starts at 1, so a leading
  // tab is not counted. The insertion moves i onto the new line feed, and the loop then steps past
  // it.
  int tabs = 0;
  for (std::size_t i = 1; i < laid.size(); ++i)
    if (laid[i] == '\t' && ++tabs % 4 == 0) laid.insert(++i, 1, '\n');
  laid += "\n";
  Append(laid);
  return TRUE;
}

// The command word, in either case, picks the number format; any word not listed, plain print
// included, uses 1.
BOOL ConsoleInterpreter::Print(const std::string& word, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  LONG format = 1;
  if (zw::EqualNoCase(word, "printb"))
    format = 2;
  else if (zw::EqualNoCase(word, "printo"))
    format = 3;
  else if (zw::EqualNoCase(word, "printd"))
    format = 4;
  else if (zw::EqualNoCase(word, "printx"))
    format = 5;
  zc::ComPtr<symstore::IEvalResult> result = NewEvalResult();
  if (!result) {
    SetConsoleError(22);
    return FALSE;
  }
  CComBSTR expression(args);
  CComBSTR value;
  // Both calls must return exactly S_OK; any other code, even a success one, leads to the error
  // text.
  if (result->EvaluateValue(expression) == S_OK && result->GetValueText(format, &value.m_str) == S_OK) {
    Append(value.ToAnsi() + "\n");
    return TRUE;
  }
  SetConsoleErrorText(ErrorTextOf(result.Get()).c_str());
  return FALSE;
}

// Splits at the first "=", so a later one belongs to the value: "  x = 5 " assigns "5" to "x".
// Without "=" it returns FALSE and sets no error itself.
BOOL ConsoleInterpreter::Set(const std::string&, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  std::size_t pos = 0;
  while (pos < args.size() && IsWhite(args[pos])) ++pos;
  const std::size_t equals = args.find('=', pos);
  if (equals == std::string::npos) return FALSE;
  std::string name = args.substr(pos, equals - pos);
  // The length is taken before trailing blanks are cut, so blanks in front of the "=" count
  // towards the 63 characters.
  if (name.size() > 63) {
    SetConsoleError(1);
    return FALSE;
  }
  CutTrailingBlanks(name);
  pos = equals + 1;
  while (pos < args.size() && IsWhite(args[pos])) ++pos;
  std::string value = args.substr(pos);
  if (value.size() > 63) {
    SetConsoleError(1);
    return FALSE;
  }
  CutTrailingBlanks(value);
  zc::ComPtr<symstore::IEvalResult> result = NewEvalResult();
  if (!result) {
    SetConsoleError(22);
    return FALSE;
  }
  CComBSTR nameText(name), valueText(value);
  if (result->Assign(nameText, valueText) == S_OK) return TRUE;
  SetConsoleErrorText(ErrorTextOf(result.Get()).c_str());
  return FALSE;
}

// Takes exactly one file name and loads it through the application's "SymStore.Omf" object.
// Failures here only return FALSE, with no error number set by this method.
BOOL ConsoleInterpreter::Load(const std::string&, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  ArgumentList items;
  if (!SplitArgumentList(args, items) || items.size() != 1) return FALSE;
  const std::string path = ResolveName(items[0].value_or(std::string()));
  zc::ComPtr<IDispatch> object;
  CComBSTR name("SymStore.Omf");
  // A successful call may still hand back no object, so the pointer is tested as well.
  if (!app_ || FAILED(app_->get_Object(name, object.GetAddressOf())) || !object) return FALSE;
  zc::ComPtr<symstore::IOmf> omf;
  if (FAILED(object->QueryInterface(symstore::IID_IOmf, reinterpret_cast<void**>(omf.GetAddressOf()))) || !omf)
    return FALSE;
  CComBSTR file(path);
  return omf->Load(file) >= 0;
}

// Does not look at the suspend flag, unlike the commands above, but still needs a stopped target.
BOOL ConsoleInterpreter::Cls(const std::string&, const std::string& args) {
  if (!CheckTargetStopped()) return FALSE;
  if (!args.empty()) {
    SetConsoleError(3);
    return FALSE;
  }
  // Without a sink there is nothing to clear, and the command still succeeds.
  if (sink_) sink_->ClearConsole();
  return TRUE;
}

}  // namespace consoleview
