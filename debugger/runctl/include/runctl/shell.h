// RunCtl's component shell: what it registers with the host at connection
// and removes at disconnection, the switch between build and debug mode
// in menus and status bar, the run-control commands and their enabling,
// and its reaction to the notifications before the execution service
// sees them.
#pragma once

#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "runctl/commandids.h"
#include "runctl/partners.h"
#include "ui/menu.h"

namespace runctl {

// Notification ids the shell reacts to.
enum : LONG {
  NOTIFY_STARTUP_DONE = 4108,
  NOTIFY_DEBUG_ON = 0x2000,
  NOTIFY_DEBUG_OFF = 0x2001,
  NOTIFY_ADDINS_UNLOADING = 0x2003,
  NOTIFY_PROFILES_CHANGED = 0x2008,
  NOTIFY_TOOLBARS = 0x200D,
  NOTIFY_STEP_OVER = 0x2016,
  NOTIFY_MEMORY_MAP = 0x2022,
  NOTIFY_TARGET_STATE = 0x2400,
  NOTIFY_STANDALONE = 0x2403,
  NOTIFY_STOP_REQUESTED = 0x2500,
  NOTIFY_LOAD_START = 0x2800,
  NOTIFY_LOAD_END = 0x2801,
  NOTIFY_SCRIPT_STOP = 0x2902,
};

// The flags and fields of the single component instance.
struct ShellState {
  bool targetBusy = false;
  bool cpuStopMode = false;
  LONG haltReleaseMode = 0;
  bool picPidCommandAdded = false;
  bool stepOverPending = false;
  bool scriptStopRequested = false;
  LONG memoryMapNotice = 0;
};

class Shell {
 public:
  // resources: the resource library (menus, strings, accelerators, icons).
  Shell(HINSTANCE resources, Partners& partners, RunService& service);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Steps 2-12 of the connection (S_FALSE on any failure, after undoing
  // what was registered).  app is not counted by the shell.
  HRESULT Connect(zaddin::IApplication* app, bool first, LONG cookie);
  void Disconnect();
  // The shell's part of a notification; passes it on to the service
  // unless it keeps it.
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2);
  // S_FALSE for an id RunCtl does not own.
  HRESULT Command(LONG id);
  HRESULT CommandUI(LONG id, LONG& flags, std::string& text);

  const ShellState& State() const { return state_; }
  // The script objects clear the stop request before a stepping loop.
  void ClearScriptStopRequest() { state_.scriptStopRequested = false; }
  // The reset-and-go function is available.
  bool ResetGoEnabled() { return IsResetEnabled(false); }
  // The failure display rule of every command.
  void ShowError(HRESULT hr);

 private:
  std::string Text(UINT id, const char* fallback = "") const;
  bool Add(LONG id, UINT text, LONG route);
  bool Remove(LONG id);
  bool InsertItem(const std::string& path, LONG position, LONG flags, LONG id, LONG route);
  bool InsertPopup(const std::string& path, LONG position, HMENU popup, const std::string& caption);
  bool Category(UINT name, const LONG* ids, LONG count);
  bool KeyBinding(LONG table);
  void Undo();
  void EnterDebugMode();
  void LeaveDebugMode();
  LONG AddReleaseCpuCommand();
  void AddPicPidCommand();
  HRESULT ToggleSetting(bool step);
  HRESULT ReleaseCpuMode();
  bool Running();
  bool IsResetEnabled(bool forReset);
  bool IsResetGoAllowed(bool running, bool busy);
  bool IsStopModeResetBlocked();
  void ResetUI(bool debug, bool busy, bool running, LONG& flags, std::string& text);
  std::string ToolPath() const;
  std::string OptionPath() const;

  HINSTANCE resources_;
  Partners& partners_;
  RunService& service_;
  zaddin::IApplication* app_ = nullptr;
  LONG cookie_ = -1;
  HMENU menu_ = HMENU();
  std::string resetText_, resetDisabledText_, maskResetText_;
  ShellState state_;
  // What Connect registered, for undoing a failed connection.
  std::vector<LONG> added_;
  bool popupInserted_ = false;
  bool toolBarEntered_ = false;
};

}  // namespace runctl
