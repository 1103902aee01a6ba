// WinHelp recorder.
#include "shell/winhelp.h"

#include "win/calllog.h"

namespace {

zw::CallLog<zsh::WinHelpCall> g_winHelpLog;

}  // namespace

BOOL WinHelpA(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
  zsh::WinHelpCall call;
  call.owner = owner;
  call.file = file ? file : "";
  call.command = command;
  call.data = data;
  if (command == HELP_KEY && data) call.keyword = reinterpret_cast<const char*>(data);
  g_winHelpLog.Add(call);
  return TRUE;
}

namespace zsh {

std::vector<WinHelpCall> WinHelpLog() { return g_winHelpLog.Calls(); }

void ClearWinHelpLog() { g_winHelpLog.Clear(); }

}  // namespace zsh
