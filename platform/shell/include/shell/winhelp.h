// WinHelp, recorded: nothing is shown.  Tests read what was asked (a
// program a display test drives also writes it to the file named by
// ZELT_WINHELP_LOG).
#pragma once

#include <string>
#include <vector>

#include "win/base.h"
#include "win/handles.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_KEY 0x0101
#define HELP_FINDER 0x000B
// A topic as a pop-up window: the data is its context id.
#define HELP_CONTEXTPOPUP 0x0008
// "What's This?" help of a control: the owner is the control, the data a
// table of (control id, context id) pairs ending with 0.
#define HELP_WM_HELP 0x000C
// Where the next pop-up shows: the data is MAKELONG(x, y) in screen
// coordinates.
#define HELP_SETPOPUP_POS 0x000D

// TRUE, as the viewer would open, for every command.  For HELP_KEY the
// data is the keyword text.
BOOL WinHelpA(HWND owner, LPCSTR file, UINT command, ULONG_PTR data);
inline BOOL WinHelp(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
  return WinHelpA(owner, file, command, data);
}

namespace zsh {

struct WinHelpCall {
  HWND owner;
  std::string file;  // as given, with any ">window" part
  UINT command = 0;
  std::string keyword;  // HELP_KEY's text, "" otherwise
  ULONG_PTR data = 0;
};
std::vector<WinHelpCall> WinHelpLog();
void ClearWinHelpLog();

}  // namespace zsh
