// HTML Help recorder.
#include "shell/htmlhelp.h"

#include <mutex>

namespace {

std::mutex g_helpMu;
std::vector<zsh::HtmlHelpCall> g_helpLog;

}  // namespace

HWND HtmlHelpA(HWND owner, LPCSTR file, UINT command, DWORD_PTR data) {
  zsh::HtmlHelpCall call;
  call.owner = owner;
  call.file = file ? file : "";
  call.command = command;
  call.data = data;
  bool textData = command == HH_DISPLAY_TOPIC || command == HH_DISPLAY_TOC || command == HH_DISPLAY_INDEX;
  if (textData && data) call.topic = reinterpret_cast<const char*>(data);
  if (command == HH_DISPLAY_TEXT_POPUP && data) call.popup = *reinterpret_cast<const HH_POPUP*>(data);
  std::lock_guard<std::mutex> lk(g_helpMu);
  g_helpLog.push_back(call);
  if (command == HH_CLOSE_ALL) return HWND();
  return HWND(0x7FFF0001u);  // the help viewer stands outside this process
}

namespace zsh {

std::vector<HtmlHelpCall> HtmlHelpLog() {
  std::lock_guard<std::mutex> lk(g_helpMu);
  return g_helpLog;
}

void ClearHtmlHelpLog() {
  std::lock_guard<std::mutex> lk(g_helpMu);
  g_helpLog.clear();
}

}  // namespace zsh
