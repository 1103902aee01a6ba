// The start of the timeline programs: the command line (the framework's
// switches and file name, and the flags "noshare" and "reg", compared
// exactly), the document manager, the share flag and the hand-over.
#pragma once

#include "mfc/app.h"

namespace timeline {

class CMyCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
  BOOL m_bNoShare = FALSE;
  BOOL m_bReg = FALSE;
};

// The document manager: with "reg" it writes the open command and the
// default icon.
CDocManager* MakeDocManager(const CMyCommandLineInfo& info);

// Shift held at start turns "noshare" round.
BOOL ShareFlag(const CMyCommandLineInfo& info);

// Sharing: sends the file to a running instance; TRUE when one took it.
// Not sharing: the application's DDE atoms go, so this instance answers
// nobody; FALSE.
BOOL HandOver(CWinApp& app, BOOL share, LPCSTR path);

// The open command a running instance is sent: the absolute path (as given
// when it cannot be made absolute; empty stays empty).
CString HandOverCommand(LPCSTR path);

// The program's help file: "Help\<program name>.hlp>gui" in the folder
// above the program's.
CString ProgramHelpFile(LPCSTR program);

// The end of a start: the main window shown and taking dropped files, and
// the application's help file this program's (kept in helpPath).  FALSE
// without a main window.
BOOL ShowStartedWindow(CWinApp& app, CString& helpPath);

}  // namespace timeline
