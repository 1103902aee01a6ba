// WinHelp recorder.
#include "shell/winhelp.h"

#include "shell_internal.h"
#include "win/calllog.h"

namespace {

zw::CallLog<zsh::WinHelpCall> g_winHelpLog;

}  // namespace

BOOL WinHelpA(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
  auto call = zsh::HelpCallOf<zsh::WinHelpCall>(owner, file, command, data);
  if (command == HELP_KEY && data) call.keyword = reinterpret_cast<const char*>(data);
  g_winHelpLog.Add(call);
  return TRUE;
}

namespace zsh {

std::vector<WinHelpCall> WinHelpLog() { return g_winHelpLog.Calls(); }

void ClearWinHelpLog() { g_winHelpLog.Clear(); }

}  // namespace zsh
