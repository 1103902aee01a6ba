// The console's worker thread and what links it to the bar: lines go to
// the worker by thread message, output and "done" come back by messages
// posted to the bar.  The link outlives both: a worker still running after
// disconnection finishes on its own reference and posts to no bar.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "interpreter.h"
#include "win/base.h"
#include "ui/types.h"

namespace consoleview {

inline constexpr UINT kExecuteLine = 0x800;
inline constexpr UINT kEndWorker = 0x801;
inline constexpr UINT kLineDone = 0x802;
inline constexpr UINT kClearText = 0x804;
inline constexpr UINT kShowOutput = 0x805;

class ConsoleLink : public ConsoleSink {
 public:
  ConsoleLink(zaddin::IApplication* app, DWORD uiThread);
  ~ConsoleLink() override;

  ConsoleInterpreter& Interpreter() { return interpreter_; }
  DWORD UiThread() const { return uiThread_; }

  // The bar that shows the output (none: nothing is shown).
  void SetBar(HWND bar);
  HWND Bar();
  // Output shown on the bar (message 0x805): one fewer pending.
  void OutputShown();

  bool AppendConsoleText(const std::string& text) override;
  void WaitForConsoleOutput() override;
  void ClearConsole() override;
  // Posts to the bar when it is still the one given; FALSE otherwise.
  BOOL PostToBar(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Release(LONG count);
  ConsoleInterpreter interpreter_;
  DWORD uiThread_;
  std::mutex mutex_;
  HWND bar_{};
  std::atomic<LONG> pending_{0};
  HANDLE shown_ = nullptr;
};

// The add-in's link (null before connection).
std::shared_ptr<ConsoleLink>& Link();

bool StartConsoleWorker();
bool StopConsoleWorker();
// Hands a line to the worker for the bar; FALSE when it cannot be posted.
bool PostConsoleLine(HWND bar, const std::string& line);

}  // namespace consoleview
