// TimelineBrowse's application: one instance per user (a second start
// hands its path over and ends), the file-type registration, the document
// templates, the frame and the about box.
#pragma once

#include <string>

#include "mfc/app.h"

namespace timelinebrowse {

class CTimelineBrowseApp : public CWinApp {
 public:
  CTimelineBrowseApp();
  BOOL InitInstance() override;
  CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

  // The help file of a program file: the folder above the program's,
  // "\\Help\\", the program's name with ".hlp", and the window ">gui".
  static CString HelpFilePath(const CString& programPath);

  // What the start could not open (said in a box on a display): without
  // a display it goes to standard error and the program ends with status 1.
  std::string StartFailure() const { return m_startFailure; }
  // A path the document could not open, told; kept while starting.
  void NoteOpenFailure(const std::string& text) {
    if (m_starting) m_startFailure = text;
  }

  BOOL m_bShare = TRUE;
  std::string m_commandLine;
  CString m_strHelpPath;

 private:
  bool m_starting = false;
  std::string m_startFailure;

 protected:
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};

// The object list type's template: registered with its own icon, it
// never opens anything (the main template takes every path).
class CDummyDocTemplate : public CSingleDocTemplate {
 public:
  CDummyDocTemplate() : CSingleDocTemplate(102, nullptr, nullptr, nullptr) {}
  Confidence MatchDocType(LPCSTR, CDocument*&) override { return noAttempt; }
};

}  // namespace timelinebrowse
