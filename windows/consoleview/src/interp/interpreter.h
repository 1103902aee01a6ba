// The console's command interpreter: a line is split into a command word
// and an argument text, the word is looked up in the fixed command table
// and its handler runs; what the handlers share (argument lists, the
// evaluator, the stopped check, the error text and the state that lives
// from one line to the next) is here.  Everything runs on one thread at a
// time (the console's worker); only the three flags are also set by the
// user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/comptr.h"

namespace pilothub {
struct IManager;
}

namespace consoleview {

// Where the console's output goes.  AppendConsoleText may be called from
// any thread; WaitForConsoleOutput returns when everything appended so far
// is shown; ClearConsole empties the text (and waits for it).
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual bool AppendConsoleText(const std::string& text) = 0;
  virtual void WaitForConsoleOutput() = 0;
  virtual void ClearConsole() = 0;
};

struct ConsoleState {
  std::uint32_t dumpNext = 0;
  std::uint32_t dumpLength = 64;
  std::uint32_t modifyNext = 0;
  std::uint32_t fillNext = 0;
  std::uint32_t copyNext = 0;
  std::uint32_t copyLength = 0;
  // Base of relative names; the process's own folder never changes.
  std::string directory;
  std::atomic<bool> interrupt{false};
  std::atomic<bool> suspend{false};
  std::atomic<bool> goPending{false};
};

// One argument list item: absent (nullopt) or a text.
using ArgumentList = std::vector<std::optional<std::string>>;

// A byte source for command files: the next byte, or -1 at the end.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  virtual int Next() = 0;
};

inline constexpr int kMaxScriptDepth = 16;

class ConsoleInterpreter {
 public:
  // app: the host, asked for the debugger's and SymStore's objects by name
  // (counted here); sink: the console's output.
  ConsoleInterpreter(zaddin::IApplication* app, ConsoleSink* sink);
  ~ConsoleInterpreter();
  ConsoleInterpreter(const ConsoleInterpreter&) = delete;
  ConsoleInterpreter& operator=(const ConsoleInterpreter&) = delete;

  ConsoleState& State() { return state_; }
  void SetSink(ConsoleSink* sink) { sink_ = sink; }

  // 1 or 0; on 0 the error text says why.
  BOOL ExecuteConsoleCommand(const std::string& line);

  void SetConsoleError(int code, const std::string& text = std::string());
  std::string GetConsoleError() const;
  void ClearConsoleError() { error_.clear(); }
  void SetConsoleErrorText(const char* text);

  bool SplitArgumentList(const std::string& text, ArgumentList& items);
  bool EvaluateValue(const std::optional<std::string>& text, std::uint32_t& value);
  bool EvaluateAddress(const std::optional<std::string>& text, std::uint32_t& address);
  bool CheckTargetStopped();

  void ResetConsoleState();
  void InitConsoleDirectory();

  // One logical line of a command file; false at the end with nothing read.
  static bool ReadScriptLine(ScriptSource& file, std::string& line);
  static std::string NormalizeConsolePath(const std::string& path);

 private:
  using Handler = BOOL (ConsoleInterpreter::*)(const std::string& word, const std::string& args);
  struct Row {
    const char* word;
    Handler handler;
  };
  static const Row kCommandTable[35];

  bool Append(const std::string& text);
  // The manager's object queried for iid; code 22 when missing.
  bool ManagerObject(REFIID iid, void** out);
  bool Evaluate(const std::optional<std::string>& text, bool address, std::uint32_t& value);
  std::string ResolveName(const std::string& name) const;

  BOOL Cls(const std::string& word, const std::string& args);
  BOOL Copy(const std::string& word, const std::string& args);
  BOOL Dump(const std::string& word, const std::string& args);
  BOOL Fill(const std::string& word, const std::string& args);
  BOOL Finish(const std::string& word, const std::string& args);
  BOOL Go(const std::string& word, const std::string& args);
  BOOL Modify(const std::string& word, const std::string& args);
  BOOL Next(const std::string& word, const std::string& args);
  BOOL Nexti(const std::string& word, const std::string& args);
  BOOL Print(const std::string& word, const std::string& args);
  BOOL Reg(const std::string& word, const std::string& args);
  BOOL Reset(const std::string& word, const std::string& args);
  BOOL ResetGo(const std::string& word, const std::string& args);
  BOOL Set(const std::string& word, const std::string& args);
  BOOL Skip(const std::string& word, const std::string& args);
  BOOL Skipi(const std::string& word, const std::string& args);
  BOOL Step(const std::string& word, const std::string& args);
  BOOL Stepi(const std::string& word, const std::string& args);
  BOOL Stop(const std::string& word, const std::string& args);
  BOOL Script(const std::string& word, const std::string& args);
  BOOL Pwd(const std::string& word, const std::string& args);
  BOOL Cd(const std::string& word, const std::string& args);
  BOOL Ls(const std::string& word, const std::string& args);
  BOOL Load(const std::string& word, const std::string& args);
  BOOL Help(const std::string& word, const std::string& args);

  // The execution commands without arguments and the stepping loop.
  BOOL Plain(const std::string& args, int member, int failCode, bool checkStopped);
  BOOL Stepping(const std::string& args, int member, int failCode);

  zaddin::IApplication* app_;
  ConsoleSink* sink_;
  ConsoleState state_;
  std::string error_;
  int scriptDepth_ = 0;
};

// Resource ids of the console's texts.
inline constexpr unsigned kGenericErrorText = 13792;
inline constexpr unsigned kInterruptedText = 13795;
inline constexpr unsigned kScriptDepthText = 13796;
inline constexpr unsigned kHelpText = 13797;
inline constexpr unsigned kUnknownCommandText = 13798;

}  // namespace consoleview
