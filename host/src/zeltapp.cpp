#include "zelt/zeltapp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "addin/doctemplate.h"
#include "com/objbase.h"
#include "oleaut/variant.h"
#include "res/res.h"
#include "shell/htmlhelp.h"
#include "toolkit/cmdlist.h"
#include "toolkit/splash.h"
#include "ui/apartment.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/display.h"
#include "ui/displaystart.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/module.h"
#include "win/text.h"
#include "zelt/hostutil.h"
#include "zelt/lazydocmgr.h"
#include "zelt/aboutconnect.h"
#include "zelt/mainframe.h"
#include "zelt/newdialog.h"
#include "zelt/notify.h"
#include "zelt/workspacemgr.h"
#include "zelthost/wspath.h"

namespace zelt {

namespace {

CZeltApp* g_zeltApp = nullptr;

std::string WithoutTrailingBackslash(std::string path) {
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

std::string CurrentFolder() {
  char buffer[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof buffer, buffer);
  return WithoutTrailingBackslash(buffer);
}

}  // namespace

void CZeltCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag && EqualNoCase(pszParam, "ExitAfterStart")) {
    m_bExitAfterStart = TRUE;
    ParseLast(bLast);
    return;
  }
  CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

CZeltApp* GetZeltApp() { return g_zeltApp; }

std::string HostString(UINT id) { return g_zeltApp ? g_zeltApp->LoadString(id) : std::string(); }

CServerManager* AppManager() { return g_zeltApp ? g_zeltApp->GetManager() : nullptr; }

CMainFrame* AppFrame() { return g_zeltApp ? g_zeltApp->GetMainFrame() : nullptr; }

CMyRecentFileList::CMyRecentFileList(UINT nStart, LPCSTR section, LPCSTR format, int nSize, int nMaxDispLen)
    : CRecentFileList(nStart, section, format, nSize, nMaxDispLen) {}

void CMyRecentFileList::SetSize(int nSize) {
  if (nSize < 0) nSize = 0;
  m_arrNames.resize(static_cast<size_t>(nSize));
  m_nSize = nSize;
}

void CMyRecentFileList::WriteList() {
  CRecentFileList::WriteList();
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(m_strSectionName, "List", NextSize());
}

BEGIN_MESSAGE_MAP(CZeltApp, CWinApp)
ON_UPDATE_COMMAND_UI(57616, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(57616, 57631, OnRecentFile)
ON_COMMAND(54005, OnSaveDataAs)
ON_COMMAND(57600, OnFileNew)
ON_COMMAND(57601, OnOpenFile)
ON_COMMAND(57606, OnFilePrintSetup)
ON_COMMAND(54011, OnConnections)
ON_COMMAND(57664, OnAbout)
ON_UPDATE_COMMAND_UI(54005, OnUpdateSaveDataAs)
END_MESSAGE_MAP()

void CZeltApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (!m_pRecentFileList) {
    pCmdUI->Enable(FALSE);
    return;
  }
  std::vector<std::string> entries;
  CRecentFileList& list = *m_pRecentFileList;
  for (int i = 0; i < list.GetSize(); ++i) entries.push_back(static_cast<const char*>(list[i]));
  FillRecentMenu(pCmdUI, 57616, 57631, entries, LoadString(57616));
}

BOOL CZeltApp::OnRecentFile(UINT nID) {
  // Handled here in every case: the framework's own handling would drop
  // an entry that fails to open.
  int index = static_cast<int>(nID) - 57616;
  if (!m_pRecentFileList || !doc_ || index < 0 || index >= m_pRecentFileList->GetSize()) return TRUE;
  // A copy: opening reorders the list.
  std::string path = static_cast<const char*>((*m_pRecentFileList)[index]);
  if (!path.empty()) doc_->OpenFile(path, 0);
  return TRUE;
}

void CZeltApp::OnSaveDataAs() {
  if (doc_) doc_->SaveDataAs();
}

void CZeltApp::OnUpdateSaveDataAs(CCmdUI* pCmdUI) { pCmdUI->Enable(manager_ && !manager_->BuildFilter(FALSE).empty()); }

int ShowMessageWithText(UINT id, UINT type, const std::string& text) {
  CZeltApp* app = GetZeltApp();
  std::string message = HostString(id);
  if (!text.empty()) message += "\n" + text;
  return app ? app->ShowMessage(message, type) : MessageBoxA(zui::QuestionOwner(), message.c_str(), "Zelt", type);
}

CZeltApp::CZeltApp() : CWinApp("Zelt") { g_zeltApp = this; }

CZeltApp::~CZeltApp() {
  if (g_zeltApp == this) g_zeltApp = nullptr;
}

CMainFrame* CZeltApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

std::string CZeltApp::LoadString(UINT id) const {
  std::string text;
  zres::LoadText(resources_, id, text);
  return text;
}

BOOL CZeltApp::LoadResourceLibrary() {
  resources_ = LoadLibraryA("ZeltRes.dll");
  if (!resources_) {
    MessageBoxA(zui::QuestionOwner(), "Not Found ZeltRes.dll", nullptr, MB_OK);
    return FALSE;
  }
  AfxSetResourceHandle(resources_);
  return TRUE;
}

void CZeltApp::ExtendPath(const std::string& programFile) {
  std::string upper = programFile;
  if (!upper.empty()) CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  // Drops the length of "BIN\ZELT.EXE", whatever the name really is.
  std::string folder = upper.size() > 12 ? upper.substr(0, upper.size() - 12) : std::string();
  folder += "SYSTEM\\LIB";
  std::string old;
  try {
    DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    std::string buffer(size + 1, '\0');
    DWORD got = GetEnvironmentVariableA("PATH", buffer.data(), size + 1);
    buffer.resize(got <= size ? got : 0);
    old = buffer;
  } catch (const std::bad_alloc&) {
    std::fputs("Failed to allocate memory!\n", stdout);
    std::fflush(stdout);
    std::exit(1);
  }
  std::printf("Original PATH variable is: %s\n", old.c_str());
  std::fflush(stdout);
  std::string updated = folder + ";" + old;
  SetEnvironmentVariableA("PATH", updated.c_str());
}

std::string CZeltApp::ProgramFile() const {
  char program[MAX_PATH] = {};
  GetModuleFileNameA(HMODULE(), program, sizeof program);
  return program;
}

void CZeltApp::ResolveFolders() {
  startFolder_ = CurrentFolder();
  std::string path = ProgramFile();
  size_t slash = path.find_last_of("\\/");
  programFolder_ = WithoutTrailingBackslash(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  SetCurrentDirectoryA(programFolder_.c_str());
  SetCurrentDirectoryA("..");
  rootFolder_ = CurrentFolder();
  SetCurrentDirectoryA(programFolder_.c_str());
}

BOOL CZeltApp::ConnectAddins() {
  std::string addinRoot = rootFolder_ + LoadString(13218);
  if (!manager_->ReadGlobalConnect(addinRoot + LoadString(13210))) return FALSE;
  manager_->ConnectFolder(addinRoot + "\\User");
  VARIANT empty;
  VariantInit(&empty);
  manager_->NotifyAll(NOTIFY_STARTUP_DONE, empty, empty);
  return TRUE;
}

namespace {

// The program shows its windows on $DISPLAY unless told not to (ZELT_DISPLAY=0, /ExitAfterStart).
bool DisplayWanted(BOOL allowed, BOOL exitAfterStart) { return allowed && zui::DisplayWanted(exitAfterStart != FALSE); }

}  // namespace

// The framework's document manager hands the DDE open command to OpenDocumentFile; the host's
// templates carry the file types the shell registration writes.  They come before the add-ins
// connect, so that templates an add-in adds while it connects follow them.
void CZeltApp::CreateDocumentTemplates() {
  if (m_pDocManager) return;
  auto* docManager = new CLazyDocManager;
  docManager->m_bOpen = TRUE;
  docManager->m_bDefaultIcon = TRUE;
  docManager->m_strProgram = ProgramFile();
  m_pDocManager = docManager;
  for (UINT id : {13101u, 13102u, 13103u})
    AddDocTemplate(
        new CZeltBaseDocTemplate(id, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView)));
}

BOOL CZeltApp::InitInstance() {
  // A snapshot is taken with the real fonts' metrics from the start; windows
  // shown on a display get their frames from the start.
  if (!zui::SnapshotFile().empty()) zgdi::SetRasterEnabled(true);
  {
    CZeltCommandLineInfo early;
    ParseCommandLine(early);
    if (DisplayWanted(displayAllowed_, early.m_bExitAfterStart)) zgdi::SetRasterEnabled(true);
  }
  if (!LoadResourceLibrary()) return FALSE;
  ExtendPath(ProgramFile());

  // The splash window closes by itself; the host keeps no reference.
  static SECSplashWnd splash;
  splash.Create(13107, 500);

  if (FAILED(OleInitialize(nullptr))) {
    ShowMessage(LoadString(13105), MB_OK);
    return FALSE;
  }
  uiThreadId_ = GetCurrentThreadId();
  zui::BecomeUiThread();
  SetRegistryKey("Vantori\\Dararezidiziz");

  int listSize = static_cast<int>(GetProfileInt("Recent File List", "List", 4));
  if (listSize != 0) {
    m_pRecentFileList = new CMyRecentFileList(57616, "Recent File List", "File%d", listSize, 30);
    m_pRecentFileList->ReadList();
  }
  m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
  CreateDocumentTemplates();

  application_ = zc::MakeObject<CApplication>(static_cast<HostServices&>(*this));
  if (!application_) return FALSE;
  workspace_ = zc::MakeObject<CWorkspace>();
  if (!workspace_) return FALSE;
  editJump_ = zc::MakeObject<CEditJump>();
  if (!editJump_) return FALSE;
  // The automation object in process, before the add-ins that may ask for it.
  zeltAuto_ = zc::MakeObject<CZeltAuto>();
  if (!zeltAuto_) return FALSE;
  manager_ = std::make_unique<CServerManager>(static_cast<ManagerSite&>(*this));
  ResolveFolders();

  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  if (!frame->LoadFrame(13100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    m_pMainWnd = nullptr;
    return FALSE;
  }

  statusBar_ = zc::MakeObject<CStatusBarEx>(&frame->StatusBar());
  if (!statusBar_) return FALSE;

  CZeltCommandLineInfo& cmdInfo = cmdInfo_;
  ParseCommandLine(cmdInfo);
  exitAfterStart_ = cmdInfo.m_bExitAfterStart;

  if (!ConnectAddins()) return FALSE;
  if (exitAfterStart_) {
    for (int i = 0; i < manager_->GetCount(); ++i) {
      const CServer* server = manager_->GetAt(i);
      std::printf("Connected add-in %s (cookie %d): %s\n", server->name.c_str(), server->cookie, server->path.c_str());
    }
    std::printf("%d add-in(s) connected\n", manager_->GetCount());
    std::fflush(stdout);
  }

  frame->DragAcceptFiles();
  EnableShellOpen();
  // Every template's file types, the host's first and then those the add-ins added.
  if (m_pDocManager) m_pDocManager->RegisterShellFileTypes(TRUE);
  doc_ = std::make_unique<CZeltDoc>();
  RegisterZeltAuto(ProgramFile());
  // Started as an automation server: the main window stays hidden and no
  // file is opened.
  if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) {
    if (exitAfterStart_) frame->PostMessage(WM_CLOSE, 0, 0);
    return TRUE;
  }

  cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
  if (!ProcessShellCommand(cmdInfo)) return FALSE;
  const BOOL placed = frame->RestoreWindowPlacement();
  if (!placed) {
    frame->PlaceFirstTime();
    frame->ShowWindow(m_nCmdShow);
  }
  frame->UpdateWindow();

  ReloadShortcuts();

  helpFilePath_ = rootFolder_ + "\\Help\\Zelt.chm";
  m_pszHelpFilePath = helpFilePath_.c_str();

  // On the screen before the workspace and the file open: their questions
  // (a workspace in use, a project without one) go to the person.
  if (DisplayWanted(displayAllowed_, exitAfterStart_)) {
    std::string error;
    if (!zui::StartDisplay(GetCurrentThreadId(), nullptr, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  }
  // The screen is known now: the first place takes most of its work area,
  // a saved one stays on it.
  if (placed)
    frame->KeepPlaceOnScreen();
  else
    frame->PlaceFirstTime();

  // The last workspace again, unless the command line names it: one open (and one message for a file
  // that cannot be opened).
  if (CMySECWorkspaceMgrEx* workspace = frame->WorkspaceManager())
    if (workspace->LastActive() && !(workspace->m_recentList.size() && !cmdInfo.m_strFileName.IsEmpty() &&
                                     EqualNoCase(static_cast<const char*>(workspace->m_recentList.front()),
                                                 static_cast<const char*>(cmdInfo.m_strFileName))))
      workspace->OpenMostRecentWorkspace();

  if (!cmdInfo.m_strFileName.IsEmpty()) doc_->OpenFile(static_cast<const char*>(cmdInfo.m_strFileName), 0, TRUE);

  // ZELT_SNAPSHOT=<file.png>: a picture of the main frame as start-up left it,
  // its bars updated as the first idle time does before a user sees them.
  if (const std::string shot = zui::SnapshotFile(); !shot.empty()) {
    OnIdle(0);
    if (!zui::WriteWindowPng(frame->GetSafeHwnd(), shot))
      std::fprintf(stderr, "Cannot write the snapshot %s\n", shot.c_str());
  }

  if (exitAfterStart_) frame->PostMessage(WM_CLOSE, 0, 0);
  return TRUE;
}

int CZeltApp::ExitInstance() {
  zui::StopDisplay();
  if (manager_) manager_->RemoveAllServers();
  application_ = nullptr;
  editJump_ = nullptr;
  workspace_ = nullptr;
  zeltAuto_ = nullptr;
  doc_.reset();
  statusBar_ = nullptr;
  manager_.reset();
  HtmlHelpA(HWND(), nullptr, HH_CLOSE_ALL, 0);
  OleUninitialize();
  const int status = CWinApp::ExitInstance();
  return endedUnanswered_ ? 1 : status;
}

BOOL CZeltApp::OnDDECommand(LPSTR lpszCommand) {
  if (lpszCommand && std::strncmp(lpszCommand, "[open(\"", 7) == 0) return CWinApp::OnDDECommand(lpszCommand);
  ShowMessage("This DDE command is not supported.", MB_OK);
  return FALSE;
}

CDocument* CZeltApp::OpenDocumentFile(LPCSTR lpszFileName) {
  if (!doc_ || !lpszFileName) return nullptr;
  return doc_->OpenFile(lpszFileName, 0, TRUE) ? doc_.get() : nullptr;
}

BOOL CZeltApp::OpenFile(const std::string& path, LONG typeId) { return doc_ ? doc_->OpenFile(path, typeId) : FALSE; }

void CZeltApp::SetRecentPathName(const std::string& path) {
  if (doc_) doc_->SetPathName(path.c_str(), TRUE);
}

BOOL CZeltApp::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_HOST_NOTIFY_NAMED && !pMsg->hwnd) {
    if (manager_) manager_->OnNamedNotify(pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  return CWinApp::PreTranslateMessage(pMsg);
}

IDispatch* CZeltApp::HostObject(const std::string& name) {
  const auto handOut = [](IDispatch* disp) {
    disp->AddRef();
    return disp;
  };
  if (name == "StatusBarEx" && statusBar_) return handOut(static_cast<IStatusBarEx*>(statusBar_.Get()));
  if (name == "EditJump" && editJump_) return handOut(static_cast<IEditJump*>(editJump_.Get()));
  if (name == "Workspace" && workspace_) return handOut(static_cast<IWorkspace*>(workspace_.Get()));
  if (name == "ZeltAuto" && zeltAuto_) return handOut(static_cast<IZeltAuto*>(zeltAuto_.Get()));
  return nullptr;
}

std::string CZeltApp::WorkspacePath() {
  CMainFrame* frame = GetMainFrame();
  CMySECWorkspaceMgrEx* workspace = frame ? frame->WorkspaceManager() : nullptr;
  if (!workspace || workspace->WorkspacePath().empty()) return {};
  return WithoutTrailingBackslash(zhost::FolderOf(workspace->WorkspacePath()));
}

std::string CZeltApp::ProjectPath() {
  CMainFrame* frame = GetMainFrame();
  CMySECWorkspaceMgrEx* workspace = frame ? frame->WorkspaceManager() : nullptr;
  if (!workspace || workspace->ActiveProject().empty()) return {};
  return WithoutTrailingBackslash(zhost::FolderOf(workspace->ActiveProject()));
}

std::string CZeltApp::OffsetPathName(const std::string& base, const std::string& path) {
  return zhost::MakeRelativePath(base, path);
}

HWND CZeltApp::MainWindow() { return m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : HWND(); }

HWND CZeltApp::ActiveDockWnd() {
  CMainFrame* frame = GetMainFrame();
  CWnd* dock = frame ? frame->GetActiveDockWnd() : nullptr;
  return dock ? dock->GetSafeHwnd() : HWND();
}

void CZeltApp::SetActiveDockWnd(HWND hwnd) {
  if (CMainFrame* frame = GetMainFrame()) frame->SetActiveDockWnd(hwnd ? CWnd::FromHandle(hwnd) : nullptr);
}

MenuContext CZeltApp::Menus() {
  MenuContext ctx;
  CMainFrame* frame = GetMainFrame();
  if (!frame) return ctx;
  ctx.bar = ::GetMenu(frame->GetSafeHwnd());
  BOOL maximized = FALSE;
  ctx.mdiChildActive = frame->MDIGetActive(&maximized) != nullptr;
  ctx.mdiChildMaximized = ctx.mdiChildActive && maximized;
  return ctx;
}

void CZeltApp::RedrawMenuBar() {
  if (HWND main = MainWindow()) ::DrawMenuBar(main);
}

void CZeltApp::RemoveCommandItems(LONG id) {
  MenuContext ctx = Menus();
  if (ctx.bar && zelt::RemoveCommandItems(ctx.bar, static_cast<UINT>(id))) RedrawMenuBar();
  if (CMainFrame* frame = GetMainFrame()) frame->RemoveToolButtons(static_cast<UINT>(id));
}

BOOL CZeltApp::HasButtonImage(LONG id) {
  CMainFrame* frame = GetMainFrame();
  int image = 0;
  return frame && frame->ToolBarManager() && frame->ToolBarManager()->GetButtonImage(static_cast<UINT>(id), image);
}

BOOL CZeltApp::RegisterBitmaps(LONG bitmapId, LONG bitmapId2, const LONG* ids, LONG count, LONG module) {
  CMainFrame* frame = GetMainFrame();
  SECToolBarManager* manager = frame ? frame->ToolBarManager() : nullptr;
  if (!manager || (!ids && count > 0)) return FALSE;
  // The add-in's buttons join the images after those already known.
  std::vector<UINT> images = manager->m_imageIDs;
  for (LONG i = 0; i < count; ++i) images.push_back(static_cast<UINT>(ids[i]));
  if (!manager->LoadToolBarResource(static_cast<UINT>(bitmapId), static_cast<UINT>(bitmapId2))) return FALSE;
  manager->SetButtonImages(images.data(), static_cast<int>(images.size()));
  // The pictures, where the module has them; buttons without one keep their stand-in.
  if (module && count > 0) {
    const std::vector<UINT> commands(images.end() - count, images.end());
    manager->AddButtonBitmap(HINSTANCE(static_cast<std::uint32_t>(module)), static_cast<UINT>(bitmapId),
                             commands.data(), static_cast<int>(count), static_cast<UINT>(bitmapId2));
  }
  return TRUE;
}

BOOL CZeltApp::AddToolButton(const std::string& name, LONG position, LONG style, LONG id) {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->AddToolButton(name, position, style, id) : FALSE;
}

BOOL CZeltApp::ShowToolBarByName(const std::string& name, BOOL show) {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->ShowToolBarByName(name, show) : FALSE;
}

std::vector<HWND> CZeltApp::ComboBoxes(LONG id) {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->GetComboBoxes(static_cast<UINT>(id)) : std::vector<HWND>();
}

BOOL CZeltApp::AddComboButton(LONG id, LONG style, LONG width, LONG a, LONG b) {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->AddComboButton(id, style, width, a, b) : FALSE;
}

BOOL CZeltApp::AddSystemToolButton(LONG barId, const std::string& name, LONG position, LONG id) {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->AddSystemToolButton(barId, name, position, id) : FALSE;
}

BOOL CZeltApp::CreateSystemToolButton(LONG id) {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->CreateSystemToolBar(id) : TRUE;
}

BOOL CZeltApp::DeleteSystemToolButton(LONG id) {
  if (CMainFrame* frame = GetMainFrame()) frame->DeleteSystemToolBar(id);
  return TRUE;
}

BOOL CZeltApp::LoadShortcuts(SECShortcutTable& table) {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return FALSE;
  table.SetRegistryKey("Software\\Vantori\\Dararezidiziz\\Zelt\\Settings");
  table.LoadOrDefault(frame);
  return TRUE;
}

std::string CZeltApp::ResourceLibraryPath() const {
  if (!resources_) return {};
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(resources_, path, sizeof path);
  return std::string(path, n);
}

void CZeltApp::OnConnections() { ShowConnectionSheet(); }

void CZeltApp::OnOpenFile() {
  if (doc_) doc_->OpenFile(std::string(), 0);
}

void CZeltApp::OnAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}

void CZeltApp::ReloadShortcuts() {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return;
  SECShortcutTable shortcuts;
  shortcuts.SetRegistryKey("Software\\Vantori\\Dararezidiziz\\Zelt\\Settings");
  if (shortcuts.Load()) shortcuts.Apply(frame);
}

void CZeltApp::SaveAndApplyShortcuts(SECShortcutTable& table) {
  table.Save();
  if (CMainFrame* frame = GetMainFrame()) table.Apply(frame);
}

std::string CZeltApp::AccelKeyString(LONG id) {
  CMainFrame* frame = GetMainFrame();
  if (!frame || !frame->ContextmenuAccelKey()) return {};
  return frame->KeyText(id);
}

IDispatch* CZeltApp::ApplicationDispatch() {
  return application_ ? static_cast<IDispatch*>(static_cast<zaddin::IApplication*>(application_.Get())) : nullptr;
}

int CZeltApp::ShowMessage(const std::string& text, UINT type) {
  return MessageBoxA(MainWindow(), text.c_str(), "Zelt", type);
}

void CZeltApp::ShowNewDialog(LONG pageSet, LONG activePages, LONG value, bool inProject) {
  RunNewDialog(pageSet, activePages, value, inProject);
}

void CZeltApp::OnFileNew() {
  CMainFrame* frame = GetMainFrame();
  CMySECWorkspaceMgrEx* workspace = frame ? frame->WorkspaceManager() : nullptr;
  bool projectActive = workspace && !workspace->ActiveProject().empty();
  ShowNewDialog(kNewWorkspacePage | kNewProjectPage | kNewFilePage, projectActive ? kNewFilePage : kNewProjectPage, 0,
                false);
}

}  // namespace zelt
