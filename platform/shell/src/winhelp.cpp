// WinHelp recorder.
#include "shell/winhelp.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "shell_internal.h"
#include "win/calllog.h"

namespace {

zw::CallLog<zsh::WinHelpCall> g_winHelpLog;

// A program driven from outside (a display test) also writes each call
// as a line "command data file" to the file ZELT_WINHELP_LOG names.
void AppendToLogFile(const zsh::WinHelpCall& call) {
  const char* path = std::getenv("ZELT_WINHELP_LOG");
  if (!path || !*path) return;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "0x%04X 0x%08llX %s\n", call.command, static_cast<unsigned long long>(call.data),
                 call.file.c_str());
    std::fclose(f);
  }
}

}  // namespace

BOOL WinHelpA(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
  auto call = zsh::HelpCallOf<zsh::WinHelpCall>(owner, file, command, data);
  if (command == HELP_KEY && data) call.keyword = reinterpret_cast<const char*>(data);
  AppendToLogFile(call);
  g_winHelpLog.Add(call);
  return TRUE;
}

namespace zsh {

std::vector<WinHelpCall> WinHelpLog() { return g_winHelpLog.Calls(); }

void ClearWinHelpLog() { g_winHelpLog.Clear(); }

}  // namespace zsh
