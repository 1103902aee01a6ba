#include "browseapp.h"

#include "browsedlgs.h"
#include "browsedoc.h"
#include "browseviews.h"
#include "mfc/frame.h"
#include "mfc/resids.h"
#include "timeline/commandline.h"
#include "timeline/ddeexec.h"
#include "ui/input.h"
#include "win/filesys.h"
#include "win/module.h"
#include "zelt/lazydocmgr.h"

namespace timelinebrowse {

namespace {
constexpr const char* kTbDocStrings =
    "TimelineBrowse\n\n\nZXP Files (*.zxp)\n.ZXP\nPyxoQuor.ZxkProfile\nVantori Track Data Profile";
constexpr const char* kTbListDocStrings =
    "TimelineBrowse\n\n\nZXL Files (*.zxl)\n.ZXL\nPyxoQuor.Zxlfile\nVantori Track Object List";
}  // namespace

BEGIN_MESSAGE_MAP(CTimelineBrowseApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CTimelineBrowseApp::CTimelineBrowseApp() : CWinApp("TimelineBrowse") {}

BOOL CTimelineBrowseApp::InitInstance() {
  if (!m_commandLine.empty()) m_lpCmdLine = m_commandLine.data();
  if (HMODULE resources = ::LoadLibraryA("TimelineBrowseRES.DLL")) AfxSetResourceHandle(resources);
  SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
  LoadStdProfileSettings(4);
  timeline::CMyCommandLineInfo info;
  ParseCommandLine(info);

  m_pDocManager = timeline::MakeDocManager(info);
  auto* docTemplate =
      new CSingleDocTemplate(128, RUNTIME_CLASS(CTimelineBrowseDoc), RUNTIME_CLASS(CBrowseFrame), RUNTIME_CLASS(CView));
  docTemplate->SetDocStrings(kTbDocStrings);
  AddDocTemplate(docTemplate);
  auto* listTemplate = new CDummyDocTemplate;
  listTemplate->SetDocStrings(kTbListDocStrings);
  AddDocTemplate(listTemplate);
  EnableShellOpen();
  RegisterShellFileTypes(info.m_bReg);

  // A running instance takes the path (or only comes forward without one).
  m_bShare = timeline::ShareFlag(info);
  if (timeline::HandOver(*this, m_bShare, info.m_strFileName)) return FALSE;

  if (info.m_nShellCommand == CCommandLineInfo::FileNew) {
    if (!docTemplate->OpenDocumentFile(nullptr)) return FALSE;
  } else if (!ProcessShellCommand(info)) {
    return FALSE;
  }
  if (!m_pMainWnd) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  m_pMainWnd->DragAcceptFiles();
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(HMODULE(), program, sizeof program);
  m_strHelpPath = HelpFilePath(program);
  m_pszHelpFilePath = m_strHelpPath;
  return TRUE;
}

CString CTimelineBrowseApp::HelpFilePath(const CString& programPath) {
  const std::string path = static_cast<LPCSTR>(programPath);
  const std::size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  const std::size_t up = folder.find_last_of("\\/");
  const std::string above = up == std::string::npos ? std::string() : folder.substr(0, up);
  return CString((above + "\\Help\\" + name + ".hlp>gui").c_str());
}

CDocument* CTimelineBrowseApp::OpenDocumentFile(LPCSTR lpszFileName) {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
  if (m_bShare && doc && (!lpszFileName || !*lpszFileName)) return doc;
  if (doc) {
    // One document: a new path moves it.
    doc->OnOpenDocument(lpszFileName);
    doc->UpdateAllViews(nullptr, kHintLocation, nullptr);
    return doc;
  }
  return CWinApp::OpenDocumentFile(lpszFileName);
}

void CTimelineBrowseApp::OnAppAbout() {
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(HMODULE(), program, sizeof program);
  CAboutDlg about(program, m_pMainWnd);
  about.DoModal();
}

}  // namespace timelinebrowse
