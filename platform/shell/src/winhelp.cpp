// WinHelp recorder.
#include "shell/winhelp.h"

#include <mutex>

namespace {

std::mutex g_winHelpMu;
std::vector<zsh::WinHelpCall> g_winHelpLog;

}  // namespace

BOOL WinHelpA(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
  zsh::WinHelpCall call;
  call.owner = owner;
  call.file = file ? file : "";
  call.command = command;
  call.data = data;
  if (command == HELP_KEY && data) call.keyword = reinterpret_cast<const char*>(data);
  std::lock_guard<std::mutex> lk(g_winHelpMu);
  g_winHelpLog.push_back(call);
  return TRUE;
}

namespace zsh {

std::vector<WinHelpCall> WinHelpLog() {
  std::lock_guard<std::mutex> lk(g_winHelpMu);
  return g_winHelpLog;
}

void ClearWinHelpLog() {
  std::lock_guard<std::mutex> lk(g_winHelpMu);
  g_winHelpLog.clear();
}

}  // namespace zsh
