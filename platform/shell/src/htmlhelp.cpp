// HTML Help recorder and viewer.
#include "shell/htmlhelp.h"

#include <mutex>

#include "shell/shellapi.h"
#include "shell_internal.h"
#include "win/calllog.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/filesys.h"

namespace {

std::mutex g_helpMu;
zw::CallLog<zsh::HtmlHelpCall> g_helpLog;
std::string g_lastShown;      // the page the last call showed or failed to show ("" none)
std::string g_lastTopicFile;  // the help file of the last call when it showed a topic ("" otherwise)

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ContentsPage(const std::string& file) {
  const std::size_t slash = file.find_last_of("\\/"), dot = file.rfind('.');
  const std::string folder =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file.substr(0, dot) : file;
  return !folder.empty() && IsFile(folder + "\\index.htm") ? folder + "\\index.htm" : std::string();
}

// The page of the help file's unpacked folder that a call shows; "" when
// the folder has neither the topic nor a contents page.  A help file named
// inside the topic ("ZeltVorn.chm::\html\x.htm") without a folder lies
// beside the file asked for; when it is not installed, that file's
// contents serve.
std::string HelpPage(std::string file, std::string topic, bool contents) {
  const std::string asked = file;
  for (std::string* text : {&topic, &file}) {
    const std::size_t at = text->find("::");
    if (at == std::string::npos) continue;
    std::string inner = text->substr(at + 2);
    file = text->substr(0, at);
    topic = inner;
    break;
  }
  const std::size_t askedSlash = asked.find_last_of("\\/");
  if (file != asked && file.find_first_of("\\/:") == std::string::npos && askedSlash != std::string::npos)
    file = asked.substr(0, askedSlash + 1) + file;
  while (!topic.empty() && (topic.front() == '/' || topic.front() == '\\')) topic.erase(0, 1);
  const std::size_t slash = file.find_last_of("\\/"), dot = file.rfind('.');
  const std::string folder =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file.substr(0, dot) : file;
  if (folder.empty()) return std::string();
  if (!contents && !topic.empty() && IsFile(folder + "\\" + topic)) return folder + "\\" + topic;
  const std::string page = ContentsPage(file);
  if (!page.empty() || file == asked) return page;
  // A family's help that is not installed: the topic from the help file
  // asked for when it has one, else its contents.
  const std::size_t askedDot = asked.rfind('.');
  const std::string askedFolder =
      askedDot != std::string::npos && (askedSlash == std::string::npos || askedDot > askedSlash)
          ? asked.substr(0, askedDot)
          : asked;
  if (!contents && !topic.empty() && !askedFolder.empty() && IsFile(askedFolder + "\\" + topic))
    return askedFolder + "\\" + topic;
  return ContentsPage(asked);
}

// Tells the person that help cannot be shown, and why.
void SayHelpNotShown(HWND owner, const std::string& text) {
  MessageBoxA(owner ? owner : GetActiveWindow(), text.c_str(), "Help", MB_OK | MB_ICONWARNING);
}

}  // namespace

HWND HtmlHelpA(HWND owner, LPCSTR file, UINT command, DWORD_PTR data) {
  auto call = zsh::HelpCallOf<zsh::HtmlHelpCall>(owner, file, command, data);
  bool textData = command == HH_DISPLAY_TOPIC || command == HH_DISPLAY_TOC || command == HH_DISPLAY_INDEX;
  if (textData && data) call.topic = reinterpret_cast<const char*>(data);
  if (command == HH_DISPLAY_TEXT_POPUP && data) call.popup = *reinterpret_cast<const HH_POPUP*>(data);
  std::string page;
  if (textData) page = HelpPage(call.file, call.topic, command != HH_DISPLAY_TOPIC);
  g_helpLog.Add(call);
  // A call right after the one that showed (or failed to show) the same
  // page, as the pane of the help file after its first topic, does nothing;
  // so does the contents call right after a topic of the same help file
  // (the viewer shows its contents beside the topic).
  bool again = false;
  {
    std::lock_guard<std::mutex> lk(g_helpMu);
    const std::string asked = call.file;
    again = command != HH_DISPLAY_TOPIC && !page.empty() &&
            (page == g_lastShown || (command == HH_DISPLAY_TOC && !g_lastShown.empty() && asked == g_lastTopicFile));
    g_lastShown = page;
    g_lastTopicFile = command == HH_DISPLAY_TOPIC ? asked : std::string();
  }
  if (textData && !again) {
    if (!page.empty() && !zsh::OpenInBrowser(page))
      SayHelpNotShown(owner, "The help page " + page + " cannot be shown.\n\n" + zsh::BrowserAdvice());
  }
  if (command == HH_CLOSE_ALL) return HWND();
  return HWND(0x7FFF0001u);  // the help viewer stands outside this process
}

namespace zsh {

std::vector<HtmlHelpCall> HtmlHelpLog() { return g_helpLog.Calls(); }

void ClearHtmlHelpLog() { g_helpLog.Clear(); }

}  // namespace zsh
