/*
 * Starts TimelineBrowse and steers paths into its one document. InitInstance reads the command
 * line, registers two templates, tries to hand the path to a running instance, and only then
 * creates a document and shows the window. OpenDocumentFile reuses the document that is already
 * open, so a later path moves the existing window.
 */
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

  // The manager must be in place before the first AddDocTemplate, because MFC creates a default
  // one when m_pDocManager is null.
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

  // NoteOpenFailure keeps its text only while this flag is set, so it must span the whole open.
  m_starting = true;
  BOOL opened;
  // FileNew goes straight to the main template; with two templates registered, MFC's usual
  // handling would ask which type to create.
  if (info.m_nShellCommand == CCommandLineInfo::FileNew)
    opened = docTemplate->OpenDocumentFile(nullptr) != nullptr;
  else
    opened = ProcessShellCommand(info);
  m_starting = false;
  if (!opened) return FALSE;
  return timeline::ShowStartedWindow(*this, m_strHelpPath);
}

CString CTimelineBrowseApp::HelpFilePath(const CString& programPath) { return timeline::ProgramHelpFile(programPath); }

// While m_bShare is set, an empty path returns the open document untouched. Without a document, as
// at the start, the base class picks the template.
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
