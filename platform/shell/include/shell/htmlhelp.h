// HTML Help, recorded, and shown in the desktop's browser when one is set
// (zsh::OpenInBrowser).  A help file "Name.chm" is read in its unpacked
// form: the folder "Name" beside it holds its pages, its topics are paths
// in that folder, and "index.htm" there is its contents page (also for a
// topic it lacks).  A topic may name another help file ("file::topic").
// The contents or index shown right after a call that showed that same
// page is not shown again.  Tests read what was asked.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"
#include "win/handles.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_DISPLAY_TEXT_POPUP 0x000E
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

// Answers a help window token (HH_CLOSE_ALL: NULL), as a window would be
// opened for the other commands.  For HH_DISPLAY_TOPIC, HH_DISPLAY_TOC and
// HH_DISPLAY_INDEX a non-zero data is a topic or keyword text.
HWND HtmlHelpA(HWND owner, LPCSTR file, UINT command, DWORD_PTR data);
inline HWND HtmlHelp(HWND owner, LPCSTR file, UINT command, DWORD_PTR data) {
  return HtmlHelpA(owner, file, command, data);
}

// The text popup (HH_DISPLAY_TEXT_POPUP): a string of a module, or a text.
struct HH_POPUP {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  LPCSTR pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  LPCSTR pszFont;
};

namespace zsh {

struct HtmlHelpCall {
  HWND owner;
  std::string file;  // as given ("C:\Zelt\Help\Zelt.chm::/topic.htm" keeps its "::" part)
  UINT command = 0;
  std::string topic;   // the text data, "" for none
  DWORD_PTR data = 0;  // the number (HH_HELP_CONTEXT)
  HH_POPUP popup{};    // a copy of the popup (HH_DISPLAY_TEXT_POPUP)
};
std::vector<HtmlHelpCall> HtmlHelpLog();
void ClearHtmlHelpLog();

}  // namespace zsh
