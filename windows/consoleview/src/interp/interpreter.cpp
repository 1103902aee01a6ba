#include "interpreter.h"

#include <cstring>

#include "addin/addin.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "pilothub/manager.h"
#include "symstore/evalobjects.h"
#include "win/filesys.h"

namespace consoleview {

namespace {

constexpr std::size_t kMaxWord = 63;
constexpr std::size_t kMaxArguments = 511;
constexpr std::size_t kMaxItem = 64;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Resource text of each error code (codes 4, 5, 6 and 18 take a text).
unsigned ErrorResource(int code) {
  if (code >= 1 && code <= 17) return 13771 + static_cast<unsigned>(code);
  switch (code) {
    case 19:
      return 13789;
    case 20:
      return 13790;
    case 22:
      return 13791;
    case 23:
      return 13793;
    default:
      return kGenericErrorText;
  }
}

}  // namespace

// Searched in this order; words are case-sensitive.
const ConsoleInterpreter::Row ConsoleInterpreter::kCommandTable[35] = {
    {"cls", &ConsoleInterpreter::Cls},         {"copy", &ConsoleInterpreter::Copy},
    {"dump", &ConsoleInterpreter::Dump},       {"dump8", &ConsoleInterpreter::Dump},
    {"dump16", &ConsoleInterpreter::Dump},     {"dump32", &ConsoleInterpreter::Dump},
    {"fill", &ConsoleInterpreter::Fill},       {"finish", &ConsoleInterpreter::Finish},
    {"go", &ConsoleInterpreter::Go},           {"modify", &ConsoleInterpreter::Modify},
    {"modify8", &ConsoleInterpreter::Modify},  {"modify16", &ConsoleInterpreter::Modify},
    {"modify32", &ConsoleInterpreter::Modify}, {"next", &ConsoleInterpreter::Next},
    {"nexti", &ConsoleInterpreter::Nexti},     {"print", &ConsoleInterpreter::Print},
    {"printb", &ConsoleInterpreter::Print},    {"printo", &ConsoleInterpreter::Print},
    {"printd", &ConsoleInterpreter::Print},    {"printx", &ConsoleInterpreter::Print},
    {"reg", &ConsoleInterpreter::Reg},         {"reset", &ConsoleInterpreter::Reset},
    {"resetgo", &ConsoleInterpreter::ResetGo}, {"set", &ConsoleInterpreter::Set},
    {"skip", &ConsoleInterpreter::Skip},       {"skipi", &ConsoleInterpreter::Skipi},
    {"step", &ConsoleInterpreter::Step},       {"stepi", &ConsoleInterpreter::Stepi},
    {"stop", &ConsoleInterpreter::Stop},       {"_script", &ConsoleInterpreter::Script},
    {"_pwd", &ConsoleInterpreter::Pwd},        {"_cd", &ConsoleInterpreter::Cd},
    {"_ls", &ConsoleInterpreter::Ls},          {"_load", &ConsoleInterpreter::Load},
    {"help", &ConsoleInterpreter::Help},
};

// The commands and what each does, one to a line; it needs no target.
BOOL ConsoleInterpreter::Help(const std::string&, const std::string& args) {
  if (!args.empty()) {
    SetConsoleError(3);
    return FALSE;
  }
  return Append(zaddin::LoadAddinString(kHelpText)) ? TRUE : FALSE;
}

ConsoleInterpreter::ConsoleInterpreter(zaddin::IApplication* app, ConsoleSink* sink) : app_(app), sink_(sink) {
  if (app_) app_->AddRef();
}

ConsoleInterpreter::~ConsoleInterpreter() {
  if (app_) app_->Release();
}

bool ConsoleInterpreter::Append(const std::string& text) { return sink_ && sink_->AppendConsoleText(text); }

BOOL ConsoleInterpreter::ExecuteConsoleCommand(const std::string& line) {
  std::size_t pos = 0;
  const std::size_t n = line.size();
  while (pos < n && IsSpace(line[pos])) ++pos;
  const std::size_t wordStart = pos;
  while (pos < n && line[pos] != ' ' && line[pos] != '\t') ++pos;
  if (pos - wordStart > kMaxWord) {
    SetConsoleError(1);
    return FALSE;
  }
  const std::string word = line.substr(wordStart, pos - wordStart);
  while (pos < n && IsSpace(line[pos])) ++pos;
  if (n - pos > kMaxArguments) {
    SetConsoleError(1);
    return FALSE;
  }
  const std::string args = line.substr(pos);
  for (const Row& row : kCommandTable)
    if (word == row.word) return (this->*row.handler)(word, args);
  // A word that is no command and no assignment is named as unknown.
  if (!word.empty() && line.find('=') == std::string::npos) {
    std::string text = zaddin::LoadAddinString(kUnknownCommandText);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, word);
    SetConsoleError(18, text);
    return FALSE;
  }
  // Anything else is read as an assignment, from the line's first character.
  return Set(std::string(), line);
}

void ConsoleInterpreter::SetConsoleError(int code, const std::string& text) {
  if (code == 18) {
    error_ = text;
    return;
  }
  error_ = zaddin::LoadAddinString(ErrorResource(code));
  if (code == 4 || code == 5 || code == 6) error_ += text;
}

std::string ConsoleInterpreter::GetConsoleError() const {
  return error_.empty() ? zaddin::LoadAddinString(kGenericErrorText) : error_;
}

void ConsoleInterpreter::SetConsoleErrorText(const char* text) {
  // An evaluator without a text of its own leaves the generic message.
  if (text && *text) SetConsoleError(18, std::string(text) + "\n");
}

bool ConsoleInterpreter::SplitArgumentList(const std::string& text, ArgumentList& items) {
  items.clear();
  const std::size_t n = text.size();
  if (n == 0) return true;
  std::size_t pos = 0;
  bool first = true;
  for (;;) {
    while (pos < n && IsSpace(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < n && text[pos] != ',') ++pos;
    if (pos - start > kMaxItem) {
      items.clear();
      SetConsoleError(1);
      return false;
    }
    std::string item = text.substr(start, pos - start);
    // Trailing blanks go when nothing else follows the item's first blank.
    const std::size_t blank = item.find_first_of(" \t");
    if (blank != std::string::npos && item.find_first_not_of(" \t", blank) == std::string::npos) item.resize(blank);
    // Empty is absent first and after an absent item, else an empty text.
    if (item.empty() && (first || !items.back()))
      items.emplace_back(std::nullopt);
    else
      items.emplace_back(std::move(item));
    if (pos >= n) break;
    ++pos;  // the comma
    if (pos >= n) break;
    first = false;
  }
  return true;
}

bool ConsoleInterpreter::Evaluate(const std::optional<std::string>& text, bool address, std::uint32_t& value) {
  if (!text) {
    SetConsoleError(3);
    return false;
  }
  zc::ComPtr<symstore::IEvalResult> result;
  if (FAILED(CoCreateInstance(symstore::CLSID_EvalResult, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IEvalResult,
                              reinterpret_cast<void**>(result.GetAddressOf()))) ||
      !result) {
    SetConsoleError(22);
    return false;
  }
  CComBSTR expression(*text);
  if (result->EvaluateValue(expression) != S_OK) {
    CComBSTR reason;
    result->GetErrorText(&reason.m_str);
    if (reason.m_str) {
      const std::string why = reason.ToAnsi();
      SetConsoleErrorText(why.c_str());
    }
    return false;
  }
  LONG kind = 0;
  if (FAILED(result->GetKind(&kind))) {
    SetConsoleError(22);
    return false;
  }
  LONG v = 0;
  if (kind == 1) {
    if (FAILED(result->GetInteger(&v))) {
      SetConsoleError(22);
      return false;
    }
  } else if (address && (kind == 5 || kind == 6)) {
    if (FAILED(result->GetAddress(&v))) {
      SetConsoleError(22);
      return false;
    }
  } else if (address && SUCCEEDED(result->GetLocation(&v)) && v != -1) {
    // An object that is no single number (an array, a record) stands for
    // where it lies.
  } else {
    SetConsoleError(3);
    return false;
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

bool ConsoleInterpreter::EvaluateValue(const std::optional<std::string>& text, std::uint32_t& value) {
  return Evaluate(text, false, value);
}

bool ConsoleInterpreter::EvaluateAddress(const std::optional<std::string>& text, std::uint32_t& address) {
  return Evaluate(text, true, address);
}

bool ConsoleInterpreter::ManagerObject(REFIID iid, void** out) {
  *out = nullptr;
  zc::ComPtr<IDispatch> object;
  CComBSTR name("PilotHubLib.Manager");
  if (!app_ || FAILED(app_->get_Object(name, object.GetAddressOf())) || !object ||
      FAILED(object->QueryInterface(iid, out)) || !*out) {
    *out = nullptr;
    SetConsoleError(22);
    return false;
  }
  return true;
}

bool ConsoleInterpreter::CheckTargetStopped() {
  zc::ComPtr<IDispatch> object;
  CComBSTR name("PilotHubLib.Manager");
  if (!app_ || FAILED(app_->get_Object(name, object.GetAddressOf())) || !object) {
    SetConsoleError(22);
    return false;
  }
  zc::ComPtr<pilothub::IManager> manager;
  if (FAILED(object->QueryInterface(pilothub::IID_IManager, reinterpret_cast<void**>(manager.GetAddressOf()))) ||
      !manager)
    return false;
  // A positive answer (S_FALSE) means stopped.
  if (manager->IsStopped() > 0) return true;
  SetConsoleError(2);
  return false;
}

void ConsoleInterpreter::ResetConsoleState() {
  state_.dumpNext = 0;
  state_.dumpLength = 64;
  state_.modifyNext = 0;
  state_.fillNext = 0;
  state_.copyNext = 0;
  state_.copyLength = 0;
  state_.interrupt = false;
  state_.suspend = false;
  state_.goPending = false;
}

void ConsoleInterpreter::InitConsoleDirectory() {
  std::string buffer(260, '\0');
  for (;;) {
    const DWORD got = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (got == 0) {
      state_.directory.clear();
      return;
    }
    if (got < buffer.size()) {
      buffer.resize(got);
      state_.directory = buffer;
      return;
    }
    buffer.assign(got + 1, '\0');
  }
}

std::string ConsoleInterpreter::ResolveName(const std::string& name) const {
  const bool drive = name.size() >= 2 && name[1] == ':';
  return drive ? name : state_.directory + "\\" + name;
}

}  // namespace consoleview
