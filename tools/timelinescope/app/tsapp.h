// TimelineScope's application: the command line with "noshare" and "reg",
// the hand-over of a file to a running instance, the settings, the
// document template and the main window.
#pragma once

#include <string>

#include "mfc/app.h"
#include "mfc/dialog.h"
#include "timeline/commandline.h"
#include "timeline/printlayout.h"
#include "timeline/viewoptions.h"

namespace timeline {

// The about box: name and product version, original file name and file
// version, special build and copyright from the program's version record.
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(const char* programFile);
  // Controls 1000, 1055, 1054 and 1001.
  CString m_strVersion, m_strFile, m_strSpecial, m_strCopyright;

 protected:
  BOOL OnInitDialog() override;
};

class CTimelineScopeApp : public CWinApp {
 public:
  CTimelineScopeApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
  CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

  // The command sent to a running instance for a file.
  static CString OpenCommand(LPCSTR path);
  // The help file beside the program's folder: <parent>\Help\<name>.hlp,
  // shown in the help window named gui.
  static CString HelpFilePath(LPCSTR programFile);

  BOOL m_bShare = TRUE;
  BOOL m_bUnregister = FALSE;
  CString m_strHelpTopic;
  CString m_strHelpPath;
  BOOL m_bOleInitialized = FALSE;
  // The file named on the command line could not be opened (its message was
  // shown): the program ends with status 1.
  BOOL m_bOpenFailed = FALSE;
  PrintOptions m_printOptions;
  ViewOptions m_viewOptions = ViewOptions::Defaults();
  // The command line for InitInstance (tests and main set it).
  std::string m_commandLine;

 protected:
  void InstallHooks();
  // File Open on the track data files, the older ".trk" ones too.
  afx_msg void OnOpenTrackFile();
  afx_msg void OnPrintSetup();
  afx_msg void OnViewOption();
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};

}  // namespace timeline
