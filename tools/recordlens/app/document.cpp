// The log document, its template, and the views' common frame.

#include "mfc/menu.h"
#include "mfc/waitcursor.h"
#include "rlapp.h"
#include "win/file.h"
#include "win/profile.h"

namespace recordlens {

// Opens a log into one document that is kept and reused, builds the row lists its views read, and
// supplies the child frame those views sit in. OpenDocumentFile drives an open: it checks the log,
// closes the old views, picks the settings file and then calls OnOpenDocument, which loads through
// the application's CDBServer and rebuilds the lists. The application object holds the state they
// share: the current document, the log path and the online flags. Settings are read before an
// offline load, and the saved views are restored only after the load has succeeded.
IMPLEMENT_DYNCREATE(CComDoc, CDocument)
IMPLEMENT_DYNCREATE(CComListDoc, CDocument)
IMPLEMENT_DYNCREATE(CComListFrame, CMDIChildWnd)

CComDoc::CComDoc() = default;
CComDoc::~CComDoc() {
  // Cleared only when it still names this document, so destroying another instance leaves the
  // current one registered.
  if (AfxGetApp() && App().document == this) App().document = nullptr;
}

// The numbers are the template ids of ViewKinds, not its small type numbers: the list of type 3 is
// asked for as 154. The pointer is borrowed and dies with the next DeleteContents or
// BuildBaseLists; other ids, such as 155, give null.
const ItemList* CComDoc::baseList(int viewType) const {
  switch (viewType) {
    case 154:
      return dataRows.get();
    case 150:
      return execRows.get();
    case 152:
      return functionRows.get();
    case 153:
      return transitionRows.get();
    case 156:
      return messageRows.get();
    default:
      return nullptr;
  }
}

void CComDoc::BuildBaseLists() {
  CDBServer& db = App().db;
  dataRows = db.makeList(154, nullptr, nullptr);
  execRows = db.makeList(150, nullptr, nullptr);
  functionRows = db.makeList(152, nullptr, nullptr);
  transitionRows = db.makeList(153, nullptr, nullptr);
  messageRows = db.makeList(156, nullptr, nullptr);
}

void CComDoc::DeleteContents() {
  dataRows.reset();
  execRows.reset();
  functionRows.reset();
  transitionRows.reset();
  messageRows.reset();
  statementRows.reset();
  coverageTableRows.reset();
}

// The argument counts only while no log path is known, so titles set by the framework, as in
// SetPathName, also end up as the full path.
void CComDoc::SetTitle(LPCSTR lpszTitle) {
  const std::string& path = App().docPath;
  CDocument::SetTitle(path.empty() ? lpszTitle : path.c_str());
}

BOOL CComDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  SetTitle("");
  BuildBaseLists();
  return TRUE;
}

BOOL CComDoc::OnOpenDocument(LPCSTR lpszPathName) {
  CRecordLensApp& app = App();
  CWaitCursor wait;
  CDBServer& db = app.db;
  db.releaseLog();
  int result = 0;
  if (app.online) {
    // The header names the object file; the log itself reports what fails.
    db.readOnlineHeader();
    app.requestAllVariables();
    {
      // The lock covers only the rebinding; the scope ends before readOnlineLog starts.
      std::lock_guard<std::mutex> hold(db.mutex());
      db.rebindVariables();
    }
    result = db.readOnlineLog();
    app.onlinePath = db.onlineObjectFolder();
    app.docPath = app.onlinePath + "\\quorsim.lvf";
  } else {
    app.docPath = lpszPathName ? lpszPathName : "";
    result = db.readLogFile(app.docPath.c_str());
  }
  if (result != kLoadOk) {
    // A failed read leaves nothing half loaded: log and object file are released and the lists are
    // made again on the emptied database. With loaded false, OnCloseDocument saves no view list.
    DeleteContents();
    loaded = false;
    db.releaseLog();
    db.releaseObjectFile();
    BuildBaseLists();
    return FALSE;
  }
  app.versionText = db.versionText();
  loaded = true;
  // This also drops statementRows and coverageTableRows, which BuildBaseLists does not rebuild, so
  // rows of the previous log cannot linger.
  DeleteContents();
  BuildBaseLists();
  CMainFrame* frame = app.mainFrame();
  if (frame) {
    if (!app.docPath.empty()) frame->SetWindowText(("Log Viewer - " + app.docPath).c_str());
    CMenu full;
    if (full.LoadMenu(128)) {
      frame->SetMenu(&full);
      // Detach hands the handle to the frame; otherwise the local CMenu would destroy the menu in
      // use when it goes out of scope.
      frame->m_hMenuDefault = full.Detach();
    }
    frame->client.opened = true;
    if (app.settings.opeMessage) frame->ShowBar(frame->opeMsg, true);
    if (app.settings.viewList) frame->ShowBar(frame->viewList, true);
    frame->RecalcLayout();
  }
  if (!app.document) app.document = this;
  if (firstOpen)
    firstOpen = false;
  else
    UpdateAllViews(nullptr);
  return TRUE;
}

void CComDoc::OnCloseDocument() {
  CRecordLensApp& app = App();
  // The view list is saved before the base class runs, because that closes the document's frames.
  if (loaded) {
    if (!app.docPath.empty()) app.setSettingsFile(CRecordLensApp::SettingsFileBeside(app.docPath));
    app.saveViewList();
  }
  CDocument::OnCloseDocument();
}

// ------------------------------------------------------------ template

CMultiDocTemplateEx::CMultiDocTemplateEx(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                         CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CDocument* CMultiDocTemplateEx::OpenDocumentFile(LPCSTR lpszPathName, BOOL) {
  CRecordLensApp& app = App();
  // A log that cannot be loaded is told before anything goes: the log open now stays, with its views,
  // settings and caption.
  if (!app.startedOnline && lpszPathName) {
    // Its program is looked for where the log's own settings will look: their object folders and the
    // folder of its last program.
    const std::string beside = CRecordLensApp::SettingsFileBeside(lpszPathName);
    // One buffer serves both reads, so the first value is split before the second overwrites it.
    // Object folders A and B with last program folder P give the order P, A, B; a missing
    // OfflinePath puts an empty entry first.
    char text[4096] = {};
    GetPrivateProfileStringA("Settings", "AbsFilePath", "", text, sizeof text, beside.c_str());
    std::vector<std::string> folders = SplitPaths(text);
    GetPrivateProfileStringA("Settings", "OfflinePath", "", text, sizeof text, beside.c_str());
    folders.insert(folders.begin(), text);
    if (app.db.checkLogFile(lpszPathName, folders) != kLoadOk) {
      if (CMainFrame* frame = app.mainFrame()) frame->client.opened = true;
      return nullptr;
    }
  }
  if (!app.startedOnline) app.closeAllViews();
  app.online = app.startedOnline;
  CComDoc* doc = app.document;
  if (!doc) {
    doc = static_cast<CComDoc*>(CreateNewDocument());
    if (!doc) {
      AfxMessageBox(61700);
      return nullptr;
    }
    // The base class would otherwise delete the document when its last view closes, while
    // app.document still pointed to it.
    doc->m_bAutoDelete = FALSE;
    app.document = doc;
  }
  doc->SetModifiedFlag(FALSE);
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    doc->OnNewDocument();
    return doc;
  }
  const std::string path = lpszPathName;
  const std::string settings = CRecordLensApp::SettingsFileBeside(app.online ? app.onlinePath + "\\x" : path);
  // On a first online open the folder is not known yet, so this block is skipped and the settings
  // are read after the load instead.
  if (!app.online || !app.onlinePath.empty()) {
    app.setSettingsFile(settings);
    app.readSettings();
    if (GetFileAttributesA(settings.c_str()) != INVALID_FILE_ATTRIBUTES) app.restoreWindowPlacement();
  }
  CWaitCursor wait;
  if (doc->OnOpenDocument(lpszPathName)) {
    if (!app.online)
      doc->SetPathName(lpszPathName, TRUE);
    else if (!app.onlinePath.empty())
      doc->SetPathName(app.docPath.c_str(), FALSE);
    // Online, the settings beside the object file once its folder is known.
    if (app.online && !app.onlinePath.empty()) {
      app.setSettingsFile(CRecordLensApp::SettingsFileBeside(app.docPath));
      app.readSettings();
    }
    // Offline the views were closed above and must come back; online they stayed open, so they are
    // restored only when there are none.
    if (!app.online || doc->GetFirstViewPosition() == nullptr) app.restoreViewList();
    if (CMainFrame* frame = app.mainFrame()) {
      frame->ShowBar(frame->viewList, app.settings.viewList);
      frame->ShowBar(frame->opeMsg, app.settings.opeMessage);
      frame->RecalcLayout();
    }
    return doc;
  }
  if (CMainFrame* frame = app.mainFrame()) {
    // No log is loaded any more: the caption names none.
    frame->SetWindowText("Log Viewer");
    CMenu reduced;
    if (reduced.LoadMenu(164)) {
      frame->SetMenu(&reduced);
      frame->m_hMenuDefault = reduced.Detach();
    }
    frame->client.opened = true;
  }
  return nullptr;
}

// ------------------------------------------------------------ view frame

BEGIN_MESSAGE_MAP(CComListFrame, CMDIChildWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CComListFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // Without this style the framework does not add the document title to the caption, which
  // OpenView sets itself.
  cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CComListFrame::SplitClient(CSplitterWnd& splitter, CRuntimeClass* left, int leftWidth, CRuntimeClass* right,
                                int rightWidth, CCreateContext* context, int active) {
  if (!splitter.CreateStatic(this, 1, 2) || !splitter.CreateView(0, 0, left, CSize(leftWidth, 100), context) ||
      !splitter.CreateView(0, 1, right, CSize(rightWidth, 100), context))
    return FALSE;
  // A pane that is not a CView leaves the active view as it was.
  if (auto* view = dynamic_cast<CView*>(splitter.GetPane(0, active))) SetActiveView(view);
  return TRUE;
}

void CComListFrame::OnClose() {
  CMDIFrameWnd* main = GetMDIFrame();
  if (main && main->MDIGetActive() == this) main->MDINext();
  // Forget must come before DestroyWindow, which ends in the deletion of this frame. After that
  // call no member may be touched, so the rest goes through App().
  if (CMainFrame* frame = App().mainFrame()) frame->viewList.tree.Forget(this);
  DestroyWindow();
  CRecordLensApp& app = App();
  if (app.document && !app.document->GetFirstViewPosition() && app.m_pMainWnd && !app.m_pMainWnd->IsWindowVisible() &&
      app.keywordDialog) {
    app.keywordDialog->DestroyWindow();
    app.keywordDialog = nullptr;
  }
}

}  // namespace recordlens
