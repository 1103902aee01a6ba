#include "browseapp.h"

#include "browsedoc.h"
#include "browseviews.h"
#include "timeline/ddeexec.h"
#include "ui/input.h"
#include "win/filesys.h"

namespace timelinebrowse {

CTimelineBrowseApp::CTimelineBrowseApp() : CWinApp("TimelineBrowse") {}

BOOL CTimelineBrowseApp::InitInstance() {
  if (!m_commandLine.empty()) m_lpCmdLine = m_commandLine.data();
  SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
  CCommandLineInfo info;
  ParseCommandLine(info);
  auto* docTemplate = new CSingleDocTemplate(128, RUNTIME_CLASS(CTimelineBrowseDoc), RUNTIME_CLASS(CBrowseFrame),
                                             RUNTIME_CLASS(CDriveView));
  docTemplate->SetDocStrings("TimelineBrowse\n\n\n\n\n\n");
  AddDocTemplate(docTemplate);
  EnableShellOpen();
  if (m_bShare) {
    // A running instance takes the path (or only comes forward without one).
    CString full = info.m_strFileName;
    char buffer[1024] = {};
    if (!full.IsEmpty() && ::GetFullPathNameA(full, sizeof buffer, buffer, nullptr) > 0) full = buffer;
    CString command;
    command.Format("[open(\"%s\")]", static_cast<LPCSTR>(full));
    timeline::CDdeExecClient client;
    if (client.Initiate(m_atomApp, m_atomSystemTopic) && client.Execute(command)) {
      client.Terminate();
      return FALSE;
    }
  }
  if (info.m_nShellCommand == CCommandLineInfo::FileNew) {
    // Without a path: the current folder.
    char current[1024] = {};
    ::GetCurrentDirectoryA(sizeof current, current);
    info.m_strFileName = current;
    info.m_nShellCommand = CCommandLineInfo::FileOpen;
  }
  m_bShare = FALSE;  // the first open is this instance's own
  const BOOL opened = ProcessShellCommand(info);
  m_bShare = TRUE;
  if (!opened || !m_pMainWnd) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

CDocument* CTimelineBrowseApp::OpenDocumentFile(LPCSTR lpszFileName) {
  if (m_bShare && (!lpszFileName || !*lpszFileName)) {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    return frame ? frame->GetActiveDocument() : nullptr;
  }
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (CDocument* doc = frame ? frame->GetActiveDocument() : nullptr) {
    // One document: a new path moves it.
    doc->OnOpenDocument(lpszFileName);
    doc->UpdateAllViews(nullptr, kHintLocation, nullptr);
    return doc;
  }
  return CWinApp::OpenDocumentFile(lpszFileName);
}

}  // namespace timelinebrowse
