/*
 * Runs the application from its command line to its exit status: it loads the settings, offers the
 * file to a running instance, and opens its own window only if none took it. The application
 * object holds the print and view options, and views and documents reach them through hook
 * functions instead of through the application class. The hooks and settings have to be ready
 * before the first document opens, and the hooks are cleared again on exit. Options changed in a
 * dialog are taken over only when it ends with IDOK.
 */
#include "tsapp.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "com/objbase.h"
#include "mfc/frame.h"
#include "mfc/commdlg.h"
#include "mfc/ctlbar.h"
#include "mfc/globals.h"
#include "mfc/resids.h"
#include "res/res.h"
#include "timeline/ddeexec.h"
#include "timeline/mainframe.h"
#include "timeline/settings.h"
#include "timeline/trackdoc.h"
#include "timeline/trackview.h"
#include "timeline/tsdialogs.h"
#include "timeline/versionrecord.h"
#include "ui/input.h"
#include "win/filesys.h"
#include "win/module.h"
#include "win/version.h"
#include "zelt/lazydocmgr.h"

namespace timeline {

namespace {
constexpr UINT kTsCmdViewOption = 32792;

// MFC reads these fields by position, separated by line feeds. The two empty ones, document name
// and file-new name, must stay so that the filter name remains the fourth.
constexpr const char* kTsDocStrings =
    "TimelineScope\n\n\nZXK Files (*.zxk)\n.ZXK\nZediVazid.Zxkfile\nVantori Track Data";
}  // namespace

BEGIN_MESSAGE_MAP(CTimelineScopeApp, CWinApp)
ON_COMMAND(ID_FILE_OPEN, OnOpenTrackFile)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnPrintSetup)
ON_COMMAND(kTsCmdViewOption, OnViewOption)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(const char* programFile) : CDialog(100) {
  const CVersionRecord record(programFile);
  const VS_FIXEDFILEINFO* info = record.Fixed();
  // The version words are packed in pairs: a dwProductVersionMS of 0x00020005 shows as 2.5.
  if (info)
    m_strVersion.Format("TimelineScope Version %d.%d", HIWORD(info->dwProductVersionMS),
                        LOWORD(info->dwProductVersionMS));
  else
    m_strVersion = "TimelineScope Version Unknown";
  CString original = record.String("OriginalFilename");
  if (original.IsEmpty()) original = "Program";
  const DWORD ms = info ? info->dwFileVersionMS : 0, ls = info ? info->dwFileVersionLS : 0;
  m_strFile.Format("(%s: Version %u.%u.%u.%u)", static_cast<LPCSTR>(original), HIWORD(ms), LOWORD(ms), HIWORD(ls),
                   LOWORD(ls));
  const CString special = record.String("SpecialBuild");
  if (!special.IsEmpty()) m_strSpecial.Format("(%s)", static_cast<LPCSTR>(special));
  m_strCopyright = record.TranslationString("LegalCopyright");
}

// The texts are made in the constructor but can be set only here, once the base class has run and
// the controls exist.
BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1000, m_strVersion);
  SetDlgItemText(1055, m_strFile);
  SetDlgItemText(1054, m_strSpecial);
  SetDlgItemText(1001, m_strCopyright);
  return TRUE;
}

CTimelineScopeApp::CTimelineScopeApp() : CWinApp("TimelineScope") {}

void CTimelineScopeApp::OnOpenTrackFile() {
  CString filter;
  if (!filter.LoadString(123)) filter = "ZXK Files (*.zxk;*.trk)|*.zxk;*.trk||";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, m_pMainWnd);
  if (dialog.DoModal() == IDOK) OpenDocumentFile(dialog.GetPathName());
}

void CTimelineScopeApp::OnPrintSetup() {
  CTrackPrintDlg dialog(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        m_pMainWnd);
  // The current options go in before the dialog runs, so that it opens with them and a cancel
  // leaves them as they were.
  dialog.m_options = m_printOptions;
  if (DoPrintDialog(&dialog) == IDOK) m_printOptions = dialog.m_options;
}

void CTimelineScopeApp::OnViewOption() {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  auto* doc = frame ? dynamic_cast<CTrackDoc*>(frame->GetActiveDocument()) : nullptr;
  // With no document open the kind is -1, and the options can still be edited.
  CTrackViewOptionDlg dialog(m_viewOptions, doc ? doc->GetRtosKind() : -1, m_pMainWnd);
  if (dialog.DoModal() != IDOK) return;
  m_viewOptions = dialog.m_options;
  if (doc) doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CTimelineScopeApp::OnAppAbout() {
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(HMODULE(), program, sizeof program);
  CAboutDlg about(program);
  about.DoModal();
}

CString CTimelineScopeApp::OpenCommand(LPCSTR path) { return HandOverCommand(path); }

CString CTimelineScopeApp::HelpFilePath(LPCSTR programFile) { return ProgramHelpFile(programFile); }

// The lambdas capture this, so they must not outlive the application object; ExitInstance replaces
// them with empty hooks.
void CTimelineScopeApp::InstallHooks() {
  // The written return type makes the lambda return a reference to the member; without it the
  // lambda would return a copy, as the printOptions one does.
  ViewHooks().viewOptions = [this]() -> const ViewOptions& { return m_viewOptions; };
  ViewHooks().isShared = [this] { return m_bShare != FALSE; };
  ViewHooks().printOptions = [this] { return m_printOptions; };
  ViewHooks().pendingHelpKeyword = [this] { return m_strHelpTopic; };
  ViewHooks().clearHelpKeyword = [this] { m_strHelpTopic.Empty(); };
  ViewHooks().showObjectProperty = [](CWnd* parent, HICON icon, const CString& name, const CString& kind,
                                      const CString& id) {
    CTrackPropertySheet sheet("Track Object Property", parent);
    // The page can live on the stack because DoModal returns only after the sheet has closed.
    CTrackObjectPropertyPage page;
    page.m_hIcon = icon;
    page.m_strName = name;
    page.m_strType = kind;
    page.m_strId = id;
    sheet.AddPage(&page);
    sheet.DoModal();
  };
  DocHooks().isShared = [this] { return m_bShare != FALSE; };
  DocHooks().setHelpTopic = [this](const char* topic) { m_strHelpTopic = topic ? topic : ""; };
  DocHooks().closeFindDialog = [this] {
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->CloseFindDialog();
  };
}

BOOL CTimelineScopeApp::InitInstance() {
  // m_lpCmdLine points into m_commandLine, so that string must not be changed while the command
  // line is in use.
  if (!m_commandLine.empty()) m_lpCmdLine = m_commandLine.data();
  // The resource library comes first because the message texts below are loaded from it; if it is
  // not found, the start goes on without it.
  if (HMODULE resources = ::LoadLibraryA("TimelineScopeRES.DLL")) AfxSetResourceHandle(resources);
  if (FAILED(::OleInitialize(nullptr))) {
    CString text;
    if (!text.LoadString(100))
      text = "OLE initialization failed.  Make sure that the OLE libraries are the correct version.";
    AfxMessageBox(text);
    return FALSE;
  }
  // Remembered so that ExitInstance calls OleUninitialize only after a successful OleInitialize.
  m_bOleInitialized = TRUE;
  // The key has to be set before the recent files and settings are read, since it decides where
  // they are looked up.
  SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
  LoadStdProfileSettings(4);
  m_printOptions = ReadPrintSettings(*this);
  m_viewOptions = ReadViewSettings(*this);
  InstallHooks();

  CMyCommandLineInfo info;
  ParseCommandLine(info);
  m_bUnregister = info.m_nShellCommand == CCommandLineInfo::AppUnregister;

  m_pDocManager = MakeDocManager(info);
  auto* docTemplate =
      new CSingleDocTemplate(128, RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTrackView));
  docTemplate->SetDocStrings(kTsDocStrings);
  AddDocTemplate(docTemplate);
  EnableShellOpen();
  RegisterShellFileTypes(TRUE);

  m_bShare = ShareFlag(info);
  if (HandOver(*this, m_bShare, info.m_strFileName)) return FALSE;  // the running instance took the file

  if (!ProcessShellCommand(info)) {
    // Only a failed file open counts as an error for the exit status; other commands that end the
    // program here do not.
    m_bOpenFailed = info.m_nShellCommand == CCommandLineInfo::FileOpen;
    return FALSE;
  }
  return ShowStartedWindow(*this, m_strHelpPath);
}

int CTimelineScopeApp::ExitInstance() {
  // A run that unregisters the program must not write its settings back.
  if (!m_bUnregister) {
    WritePrintSettings(*this, m_printOptions);
    WriteViewSettings(*this, m_viewOptions);
  }
  ViewHooks() = TimelineViewHooks{};
  DocHooks() = TrackDocHooks{};
  if (m_bOleInitialized) ::OleUninitialize();
  m_bOleInitialized = FALSE;
  const int code = CWinApp::ExitInstance();
  return m_bOpenFailed ? 1 : code;
}

CDocument* CTimelineScopeApp::OpenDocumentFile(LPCSTR lpszFileName) {
  // A shared instance asked to open no file answers with the document it already has, or null
  // without a frame, and creates none.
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
