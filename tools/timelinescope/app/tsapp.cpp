#include "tsapp.h"

#include <cstring>

#include "mfc/frame.h"
#include "timeline/ddeexec.h"
#include "timeline/mainframe.h"
#include "timeline/settings.h"
#include "timeline/trackdoc.h"
#include "timeline/trackview.h"
#include "ui/input.h"
#include "win/filesys.h"
#include "win/module.h"
#include "zelt/lazydocmgr.h"

namespace timeline {

namespace {
constexpr const char* kTsDocStrings =
    "TimelineScope\n\n\nZXK Files (*.zxk)\n.ZXK\nZediVazid.Zxkfile\nVantori Track Data";
}  // namespace

void CMyCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag && std::strcmp(pszParam, "noshare") == 0) {
    m_bNoShare = TRUE;
  } else if (bFlag && std::strcmp(pszParam, "reg") == 0) {
    m_bReg = TRUE;
  } else {
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    return;
  }
  if (bLast) ParseLast(bLast);
}

BEGIN_MESSAGE_MAP(CTimelineScopeApp, CWinApp)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

CTimelineScopeApp::CTimelineScopeApp() : CWinApp("TimelineScope") {}

CString CTimelineScopeApp::OpenCommand(LPCSTR path) {
  CString full = path ? path : "";
  if (!full.IsEmpty()) {
    char buffer[1024] = {};
    if (::GetFullPathNameA(path, sizeof buffer, buffer, nullptr) > 0) full = buffer;
  }
  CString command;
  command.Format("[open(\"%s\")]", static_cast<LPCSTR>(full));
  return command;
}

void CTimelineScopeApp::InstallHooks() {
  ViewHooks().viewOptions = [this]() -> const ViewOptions& { return m_viewOptions; };
  ViewHooks().isShared = [this] { return m_bShare != FALSE; };
  ViewHooks().printOptions = [this] { return m_printOptions; };
  ViewHooks().pendingHelpKeyword = [this] { return m_strHelpTopic; };
  ViewHooks().clearHelpKeyword = [this] { m_strHelpTopic.Empty(); };
  DocHooks().isShared = [this] { return m_bShare != FALSE; };
  DocHooks().setHelpTopic = [this](const char* topic) { m_strHelpTopic = topic ? topic : ""; };
  DocHooks().closeFindDialog = [this] {
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->CloseFindDialog();
  };
}

BOOL CTimelineScopeApp::InitInstance() {
  if (!m_commandLine.empty()) m_lpCmdLine = m_commandLine.data();
  SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
  LoadStdProfileSettings(4);
  m_printOptions = ReadPrintSettings(*this);
  m_viewOptions = ReadViewSettings(*this);
  InstallHooks();

  CMyCommandLineInfo info;
  ParseCommandLine(info);
  m_bUnregister = info.m_nShellCommand == CCommandLineInfo::AppUnregister;

  auto* manager = new zelt::CLazyDocManager;
  manager->m_bOpen = info.m_bReg;
  manager->m_bDefaultIcon = info.m_bReg;
  m_pDocManager = manager;
  auto* docTemplate =
      new CSingleDocTemplate(128, RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTrackView));
  docTemplate->SetDocStrings(kTsDocStrings);
  AddDocTemplate(docTemplate);
  EnableShellOpen();
  RegisterShellFileTypes(TRUE);

  // Shift held turns the share flag round.
  m_bShare = (::GetKeyState(VK_SHIFT) < 0) ? info.m_bNoShare : !info.m_bNoShare;
  if (m_bShare) {
    CDdeExecClient client;
    if (client.Initiate(m_atomApp, m_atomSystemTopic) && client.Execute(OpenCommand(info.m_strFileName))) {
      client.Terminate();
      return FALSE;  // the running instance took the file
    }
  } else {
    // This instance answers nobody.
    if (m_atomApp) ::GlobalDeleteAtom(m_atomApp);
    if (m_atomSystemTopic) ::GlobalDeleteAtom(m_atomSystemTopic);
    m_atomApp = m_atomSystemTopic = 0;
  }

  if (!ProcessShellCommand(info)) return FALSE;
  if (!m_pMainWnd) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  m_pMainWnd->DragAcceptFiles();
  return TRUE;
}

int CTimelineScopeApp::ExitInstance() {
  if (!m_bUnregister) {
    WritePrintSettings(*this, m_printOptions);
    WriteViewSettings(*this, m_viewOptions);
  }
  ViewHooks() = TimelineViewHooks{};
  DocHooks() = TrackDocHooks{};
  return CWinApp::ExitInstance();
}

CDocument* CTimelineScopeApp::OpenDocumentFile(LPCSTR lpszFileName) {
  if (m_bShare && (!lpszFileName || !*lpszFileName)) {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    return frame ? frame->GetActiveDocument() : nullptr;
  }
  CDocument* doc = CWinApp::OpenDocumentFile(lpszFileName);
  if (doc) {
    doc->UpdateAllViews(nullptr, 9, nullptr);
    doc->UpdateAllViews(nullptr, 8, nullptr);
  }
  return doc;
}

}  // namespace timeline
