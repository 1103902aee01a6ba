// The main frame, its client's context menu, and the two docking panes.

#include <cstdio>

#include "mfc/commdlg.h"
#include "mfc/menu.h"
#include "rlapp.h"
#include "rlchart.h"
#include "rlsnapshot.h"
#include "shell/winhelp.h"
#include "ui/commctrl.h"

namespace recordlens {

// ------------------------------------------------------------ client

BEGIN_MESSAGE_MAP(CRecordLensMainFrame, CWnd)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CRecordLensMainFrame::OnRButtonDown(UINT nFlags, CPoint point) {
  // The popup wants screen coordinates, while the base class must still get the click in client
  // coordinates, so a copy is converted.
  CPoint screen = point;
  ClientToScreen(&screen);
  App().showPopupMenu(screen.x, screen.y, opened ? 165 : 135, nullptr);
  CWnd::OnRButtonDown(nFlags, point);
}

// ------------------------------------------------------------ main frame

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_COMMAND(107, OnViewList)
ON_COMMAND(109, OnOperationMessage)
ON_UPDATE_COMMAND_UI(107, OnUpdateViewList)
ON_UPDATE_COMMAND_UI(109, OnUpdateOperationMessage)
ON_COMMAND(32771, OnProperty)
ON_COMMAND(57651, OnTile)
ON_COMMAND(57650, OnCascade)
ON_COMMAND(32862, OnLoadEnv)
ON_COMMAND(32778, OnSaveEnv)
ON_COMMAND(32847, OnSaveEnvAs)
ON_COMMAND(32864, OnPath)
ON_COMMAND(32775, OnHelpContents)
ON_COMMAND(32774, OnHelpKeyword)
ON_COMMAND(32842, OnUpdate)
ON_UPDATE_COMMAND_UI(32842, OnUpdateUpdate)
ON_COMMAND(57664, OnAbout)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

namespace {

// A value other than top, left or right counts as bottom.
DWORD AlignOfDock(UINT dock) {
  switch (dock) {
    case kDockTop:
      return CBRS_TOP;
    case kDockLeft:
      return CBRS_LEFT;
    case kDockRight:
      return CBRS_RIGHT;
    default:
      return CBRS_BOTTOM;
  }
}

// The size a pane is made with: the saved length of its side (200 when
// none), half of it across.
CSize PaneSize(UINT dock, int width, int height) {
  // A pane docked at the top with no saved height gets (100, 200), and the saved width is ignored;
  // one docked left with width 300 gets (300, 150).
  if (dock == kDockTop || dock == kDockBottom) {
    const int h = height > 0 ? height : 200;
    return CSize(h / 2, h);
  }
  const int w = width > 0 ? width : 200;
  return CSize(w, w / 2);
}

}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  // Subclassing routes the MDI client's messages through the client member, which is how right
  // clicks on the empty area reach its popup menu.
  if (m_hWndMDIClient) client.SubclassWindow(m_hWndMDIClient);
  static const UINT kIndicators[] = {0, 59137, 59138, 59139};
  if (statusBar.Create(this)) statusBar.SetIndicators(kIndicators, 4);
  if (toolBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY)) {
    // Open, Update, About and the context help.
    static const UINT kButtons[] = {57601, 32842, 0, 57664, 57669};
    // The built-in button list is used only when the toolbar resource fails to load or has no
    // buttons; its 0 is a separator.
    if (!toolBar.LoadToolBar(128) || toolBar.GetCount() == 0) toolBar.SetButtons(kButtons, 5);
  }
  // This creates the dock bars that DockControlBar needs in the loop below.
  EnableDocking(CBRS_ALIGN_ANY);
  // The table below takes copies of the saved values. Creating and docking a pane can send it
  // position changes, whose handlers write these same settings, so the loop must not read them
  // again.
  RLSettings& s = App().settings;
  struct Pane {
    CSizingControlBar* bar;
    const char* title;
    UINT id, dock;
    int width, height;
  } panes[] = {{&opeMsg, "Operation Message", 108, s.opeMsgDock, s.opeMsgWidth, s.opeMsgHeight},
               {&viewList, "View List", 106, s.viewListDock, s.viewListWidth, s.viewListHeight}};
  for (Pane& p : panes) {
    const CSize size = PaneSize(p.dock, p.width, p.height);
    if (!p.bar->Create(p.title, this, size, TRUE, p.id,
                       WS_CHILD | AlignOfDock(p.dock) | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED))
      return -1;
    // Both sizes start as a square of the longer side, then the one for the docked side gets the
    // real size. A pane docked left at (300, 150) ends with m_szHorz (300, 300) and m_szVert (300,
    // 150).
    p.bar->m_szHorz = p.bar->m_szVert = CSize(std::max(size.cx, size.cy), std::max(size.cx, size.cy));
    if (p.dock == kDockTop || p.dock == kDockBottom)
      p.bar->m_szHorz = CSize(size.cx, size.cy);
    else
      p.bar->m_szVert = CSize(size.cx, size.cy);
    // The panes start hidden; opening a log shows them according to the settings.
    p.bar->ShowWindow(SW_HIDE);
    p.bar->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(p.bar, p.dock);
  }
  // The stored edges become a size: left 100 and right 900 give a width of 800. A left edge of 0
  // or less leaves the window where it was created.
  if (s.mainLeft > 0) MoveWindow(s.mainLeft, s.mainTop, s.mainRight - s.mainLeft, s.mainBottom - s.mainTop, TRUE);
  return 0;
}

// The bars along the sides, the MDI client in the rest; twice, as the
// sizes of docked bars can depend on the first pass.
void CMainFrame::RecalcLayout(BOOL) {
  for (int pass = 0; pass < 2; ++pass) {
    ++m_nRecalcLayoutCount;
    CRect rest;
    // The query moves nothing and only yields the rectangle left over by the bars; the second call
    // moves the bars and gives the rest to the window with the first pane id.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rest);
    m_rectClientLayout = rest;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
  }
}

// Left empty so that the framework does not replace the caption, which is set when a log is opened
// or fails to load.
void CMainFrame::OnUpdateFrameTitle(BOOL) {}

void CMainFrame::ShowBar(CControlBar& bar, bool show) {
  // A bar whose window does not exist yet is skipped, so this may be called before OnCreate has
  // made the panes.
  if (bar.m_hWnd) ShowControlBar(&bar, show ? TRUE : FALSE, FALSE);
}

void CMainFrame::SaveFrameLayout() {
  CRecordLensApp& app = App();
  RLSettings& s = app.settings;
  WINDOWPLACEMENT place{};
  // GetWindowPlacement requires the length to be filled in beforehand. The normal position is the
  // restored rectangle even while the window is maximized, which is why that state is stored
  // separately.
  place.length = sizeof place;
  GetWindowPlacement(&place);
  s.mainLeft = place.rcNormalPosition.left;
  s.mainTop = place.rcNormalPosition.top;
  s.mainRight = place.rcNormalPosition.right;
  s.mainBottom = place.rcNormalPosition.bottom;
  s.mainMaximized = IsZoomed() != FALSE;
  s.viewList = viewList.IsVisible() != FALSE;
  s.opeMessage = opeMsg.IsVisible() != FALSE;
  // The values go to whichever settings file is current, so callers choose the file before calling
  // this.
  app.writeSettings();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdExit) {
    // The simulator's Quit was answered already; a user's exit is told once.
    if (lParam == kExitFromSimulator) {
      // The mark must not reach the base class, which would take a nonzero lParam for the handle
      // of a control. Setting endTold_ keeps the later OnClose from telling the simulator again.
      lParam = 0;
      endTold_ = true;
    } else {
      TellEnd();
    }
  }
  return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// The wParam of these messages points to the sender's ViewOpenRequest. SendMessage returns only
// after the view has been opened, so a request on the sender's stack lives long enough.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Open requests of the views go to the view list.
  if (message >= kMsgOpenFirst && message <= kMsgOpenLast && viewList.tree.m_hWnd)
    return viewList.tree.SendMessage(message, wParam, lParam);
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::TellEnd() {
  // Without a pipe nothing is marked as told, so a later call can still send the message.
  if (endTold_ || !App().pipeWrite) return;
  // Set before the write, so a failed write is not tried again; exitsSent counts only the writes
  // that succeeded.
  endTold_ = true;
  if (App().writeCommand(rllink::kEndLink)) ++exitsSent;
}

void CMainFrame::OnClose() {
  // This covers closing by the system menu or the close box, which need not pass through
  // OnCommand. After an exit command that already told the simulator, it does nothing.
  TellEnd();
  CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  CRecordLensApp& app = App();
  // The layout belongs beside the open log, even if another settings file was chosen in the
  // meantime. It is saved before the base class runs, while the panes can still be asked whether
  // they are visible.
  if (!app.docPath.empty()) app.setSettingsFile(CRecordLensApp::SettingsFileBeside(app.docPath));
  SaveFrameLayout();
  CMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnViewList() {
  ShowBar(viewList, !viewList.IsVisible());
  RecalcLayout();
}

void CMainFrame::OnOperationMessage() {
  ShowBar(opeMsg, !opeMsg.IsVisible());
  RecalcLayout();
  CRecordLensApp& app = App();
  // With no view left on the document, the keyword dialog is closed too. The pointer is cleared at
  // once, so that nobody uses the destroyed window.
  if (app.document && !app.document->GetFirstViewPosition() && app.keywordDialog) {
    app.keywordDialog->DestroyWindow();
    app.keywordDialog = nullptr;
  }
}

void CMainFrame::OnUpdateViewList(CCmdUI* pCmdUI) { pCmdUI->SetCheck(viewList.IsVisible() ? 1 : 0); }
void CMainFrame::OnUpdateOperationMessage(CCmdUI* pCmdUI) { pCmdUI->SetCheck(opeMsg.IsVisible() ? 1 : 0); }

void CMainFrame::OnProperty() {
  CDialogProperty dialog;
  dialog.version = App().versionText.empty() ? "unKnown" : App().versionText;
  dialog.DoModal();
}

void CMainFrame::OnTile() { MDITile(MDITILE_SKIPDISABLED); }
void CMainFrame::OnCascade() { MDICascade(MDITILE_SKIPDISABLED); }

void CMainFrame::OnSaveEnv() {
  CRecordLensApp& app = App();
  // Both saves below write to the current settings file, so the one beside the log is selected
  // first.
  if (!app.docPath.empty()) app.setSettingsFile(CRecordLensApp::SettingsFileBeside(app.docPath));
  SaveFrameLayout();
  app.saveViewList();
}

// The chosen file becomes the settings file; one that is not a settings
// file (a log, ...) is refused with a message and left as it is.
bool CMainFrame::UseSettingsFile(const std::string& path) {
  if (App().setSettingsFile(path)) return true;
  AfxMessageBox(("\"" + path + "\" is not a settings file.").c_str(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CMainFrame::OnSaveEnvAs() {
  CRecordLensApp& app = App();
  CFileDialog dialog(FALSE, "*.ini", app.settingsFile.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "ini Files (*.ini)|*.ini|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  // A refused file ends the command before anything is written. An accepted one stays current
  // until a later step, such as OnSaveEnv with a log open, selects the file beside the log again.
  if (!UseSettingsFile(static_cast<const char*>(dialog.GetPathName()))) return;
  SaveFrameLayout();
  app.saveViewList();
}

void CMainFrame::OnLoadEnv() {
  CRecordLensApp& app = App();
  CFileDialog dialog(TRUE, "*.ini", app.lastLoadEnv.empty() ? nullptr : app.lastLoadEnv.c_str(), OFN_HIDEREADONLY,
                     "ini Files (*.ini)|*.ini|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  // Remembered before the file is tested, so even a refused choice is offered when the dialog is
  // next opened.
  app.lastLoadEnv = static_cast<const char*>(dialog.GetPathName());
  if (!UseSettingsFile(app.lastLoadEnv)) return;
  // The old views go first, or the restored ones would be added to them. The settings must be read
  // before the panes are shown, as ShowBar below takes its flags from them.
  app.closeAllViews();
  app.readSettings();
  app.restoreWindowPlacement();
  app.restoreViewList();
  ShowBar(viewList, app.settings.viewList);
  ShowBar(opeMsg, app.settings.opeMessage);
  RecalcLayout();
}

void CMainFrame::OnPath() {
  CRecordLensApp& app = App();
  CDialogPath dialog;
  dialog.text = JoinPaths(app.db.omf().GetSearchPaths());
  if (dialog.DoModal() != IDOK) return;
  // The new folders must be in place before the source table is built from them.
  app.db.omf().SetSearchPaths(SplitPaths(dialog.text));
  app.db.omf().BuildSourceTable();
  // Statements and coverage lines read their texts anew through the new folders.
  app.db.dropSourceCaches();
  app.db.omf().ArmPathWarnings(true);
  if (app.document) {
    // Only the rows that carry source text are dropped; the base lists stay. This comes before
    // UpdateAllViews, so the views do not refresh from the old rows.
    app.document->statementRows.reset();
    app.document->coverageTableRows.reset();
    app.document->UpdateAllViews(nullptr);
  }
}

void CMainFrame::OnHelpContents() { ::WinHelpA(m_hWnd, App().helpFile.c_str(), HELP_CONTENTS, 0); }
void CMainFrame::OnHelpKeyword() {
  ::WinHelpA(m_hWnd, App().helpFile.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>(""));
}

void CMainFrame::OnUpdate() { App().runUpdate(); }
void CMainFrame::OnUpdateUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(App().updateEnabled() ? TRUE : FALSE); }

void CMainFrame::OnAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}

// ------------------------------------------------------------ operation messages

BEGIN_MESSAGE_MAP(COpeMsg, CSizingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
ON_WM_CLOSE()
END_MESSAGE_MAP()

COpeMsg::COpeMsg() = default;

int COpeMsg::OnCreate(LPCREATESTRUCT lpcs) {
  if (CSizingControlBar::OnCreate(lpcs) == -1) return -1;
  SetWindowText("Operation Message");
  if (!list.CreateEx(WS_EX_CLIENTEDGE,
                     WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED |
                         LVS_NOSORTHEADER | LVS_SHOWSELALWAYS,
                     CRect(0, 0, 100, 100), this, 2002))
    return -1;
  list.InsertColumn(0, "No.", LVCFMT_LEFT, 50);
  list.InsertColumn(1, "Message", LVCFMT_LEFT, 600);
  // The database gets the handle of the list, not of the pane, so this has to wait until the list
  // exists.
  App().db.setMessageWindow(list.m_hWnd);
  list.Fill();
  return 0;
}

namespace {

// A pane's control at (7, top), 12 pixels narrower and 12 (15 at a side) lower.
void RlPlacePaneChild(const CSizingControlBar& pane, CWnd& child, int top, int cx, int cy) {
  // A size message can arrive while the pane is still being created, before its child exists. For
  // a pane of 200 by 150 the child becomes 188 by 138, or 188 by 135 at a side; tiny panes give 0,
  // not a negative size.
  if (!child.m_hWnd) return;
  child.MoveWindow(7, top, std::max(0, cx - 12), std::max(0, cy - (pane.IsVertDocked() ? 15 : 12)), TRUE);
}

// The size of the side a pane is docked at, and that side, for the settings.
void RlRememberPane(const CSizingControlBar& pane, int& width, int& height, UINT& dock) {
  // A pane that is not docked at the top or bottom, a floating one included, reports its vertical
  // size.
  const CSize size = pane.IsHorzDocked() ? pane.m_szHorz : pane.m_szVert;
  width = size.cx;
  height = size.cy;
  // A dock bar id of 0 keeps the side stored last, so the pane can return there.
  if (const UINT at = pane.GetDockBarID()) dock = at;
}

}  // namespace

void COpeMsg::OnSize(UINT nType, int cx, int cy) {
  CSizingControlBar::OnSize(nType, cx, cy);
  RlPlacePaneChild(*this, list, 4, cx, cy);
}

void COpeMsg::OnWindowPosChanged(WINDOWPOS* pos) {
  CSizingControlBar::OnWindowPosChanged(pos);
  // Read after the base class has handled the change. Only the settings in memory are updated;
  // SaveFrameLayout writes them to the file.
  RLSettings& s = App().settings;
  RlRememberPane(*this, s.opeMsgWidth, s.opeMsgHeight, s.opeMsgDock);
}

void COpeMsg::OnClose() {
  // Closing is turned into the menu command, so a visible pane is hidden rather than destroyed and
  // the handling of the keyword dialog in OnOperationMessage applies as well.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, 109, 0);
}

// ------------------------------------------------------------ view list

const std::vector<ViewKindInfo>& ViewKinds() {
  // The first number is the view type and also the image index of its tree item, so a click can
  // tell the view from the image. It must stay above 1, as 0 and 1 mark the root and the groups,
  // and below 32, the range OpenView accepts. Entries of one group must stay together, because
  // Build starts a new group item whenever the name changes.
  static const std::vector<ViewKindInfo> kinds = {
      {3, "Data Transition", "List", 154, 1048},
      {5, "Data Transition", "SnapShot", 155, 1049},
      {7, "Execution Flow", "List", 150, 1044},
      {8, "Execution Flow", "Function Profiler", 170, 1051},
      {9, "Execution Flow", "Function Detail Profiler", 151, 1045},
      {10, "Execution Flow", "Source Coverage", 167, 1052},
      {11, "State Transition", "List", 152, 1046},
      {12, "State Transition", "Chart", 153, 1047},
      {15, "Symbol Property", "Tree", 172, 1053},
      {16, "Locality", "Instruction Spatial", 178, 1054},
      {18, "Locality", "Instruction Temporal", 0, 0},
      {20, "Locality", "Data Spatial", 180, 1055},
      {22, "Locality", "Data Temporal", 0, 0},
      {24, "Execution Message", "List", 156, 1050},
  };
  return kinds;
}

BEGIN_MESSAGE_MAP(CViewList, CSizingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CViewList::CViewList() = default;

int CViewList::OnCreate(LPCREATESTRUCT lpcs) {
  if (CSizingControlBar::OnCreate(lpcs) == -1) return -1;
  SetWindowText("View List");
  if (!tree.CreateEx(
          WS_EX_CLIENTEDGE,
          WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_SHOWSELALWAYS | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
          CRect(0, 0, 100, 100), this, 2001))
    return -1;
  // If the images cannot be loaded the pane still works: the items keep their image numbers, and
  // those are what a click reads.
  if (images.Create(138, 16, 1, RGB(255, 255, 255))) tree.SetImageList(&images, TVSIL_NORMAL);
  tree.Build(App().sym, App().temporal);
  return 0;
}

void CViewList::OnSize(UINT nType, int cx, int cy) {
  CSizingControlBar::OnSize(nType, cx, cy);
  RlPlacePaneChild(*this, tree, 7, cx, cy);
}

void CViewList::OnWindowPosChanged(WINDOWPOS* pos) {
  CSizingControlBar::OnWindowPosChanged(pos);
  RLSettings& s = App().settings;
  RlRememberPane(*this, s.viewListWidth, s.viewListHeight, s.viewListDock);
}

BEGIN_MESSAGE_MAP(CTreeViewList, CTreeCtrl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CTreeViewList::CTreeViewList() = default;

void CTreeViewList::Build(bool sym, bool temporal) {
  // Drawing is held back until the tree is complete, to avoid flicker.
  SetRedraw(FALSE);
  DeleteAllItems();
  HTREEITEM root = InsertItem("RecordLens", 0, 0);
  std::string group;
  HTREEITEM groupItem{};
  for (const ViewKindInfo& k : ViewKinds()) {
    // Skipping comes before the group item is made, so without sym the group "Symbol Property"
    // does not appear at all, while without temporal "Locality" keeps its two spatial entries.
    if (k.type == 15 && !sym) continue;
    if ((k.type == 18 || k.type == 22) && !temporal) continue;
    if (group != k.group) {
      group = k.group;
      groupItem = InsertItem(k.group, 1, 1, root);
    }
    InsertItem(k.leaf, k.type, k.type, groupItem);
  }
  // Expanding has to wait until the children are inserted, as an item without children does not
  // expand.
  Expand(root, TVE_EXPAND);
  for (HTREEITEM g = GetChildItem(root); g; g = GetNextSiblingItem(g)) Expand(g, TVE_EXPAND);
  SetRedraw(TRUE);
}

void CTreeViewList::OnLButtonDown(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonDown(nFlags, point);
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  // A click on the expand button, the indent or the space beside the text opens nothing; only the
  // icon, the label and the state icon count.
  if (!item || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) return;
  int image = 0, selected = 0;
  GetItemImage(item, image, selected);
  // Images 0 and 1 belong to the root and the groups, which have no view.
  if (image > 1) OpenView(image, nullptr);
}

LRESULT CTreeViewList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= kMsgOpenFirst && message <= kMsgOpenLast) {
    // The message number selects the kind; wParam is passed on as the request and may be null,
    // which opens the view with a default one.
    for (const ViewKindInfo& k : ViewKinds())
      if (k.message == message) OpenView(k.type, reinterpret_cast<ViewOpenRequest*>(wParam));
    return 0;
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

CFrameWnd* CTreeViewList::OpenView(int type, ViewOpenRequest* r) {
  CRecordLensApp& app = App();
  if (r) {
    // Mode 1 keeps the time and drops the name, mode 2 keeps the name and drops the time, and mode
    // 0 drops both and is the only one whose rectangle is applied at the end. The caller's own
    // request is changed.
    if (r->mode == 1) r->name.clear();
    if (r->mode == 2) r->time = 0;
    if (r->mode == 0) r->name.clear(), r->time = 0;
    // The caller may pass app.request itself, in which case there is nothing to copy. The request
    // is in place before the new frame and its view are created.
    if (r != &app.request) app.request = *r;
  } else {
    app.request = ViewOpenRequest{};
  }
  UINT templateId = 0;
  for (const ViewKindInfo& k : ViewKinds())
    if (k.type == type) templateId = k.templateId;
  CDocTemplate* t = app.templateOf(templateId);
  // The range test protects the arrays indexed by type below. An unknown template or a missing
  // document also ends here, with null.
  if (!t || !app.document || type < 0 || type >= 32) return nullptr;
  SetRedraw(FALSE);
  CFrameWnd* frame = t->CreateNewFrame(app.document, nullptr);
  if (frame) {
    t->InitialUpdateFrame(frame, app.document, TRUE);
    CString name;
    t->GetDocString(name, CDocTemplate::docName);
    // Counts the openings of this type, and Forget does not lower it: after two openings the next
    // view is " - 3", even if the first was closed.
    const int n = ++opened[type];
    char title[160];
    if (n == 1) {
      std::snprintf(title, sizeof title, "%s", static_cast<const char*>(name));
      firstFrame[type] = frame;
      // InitialUpdateFrame has already run, so the frame has its active view by now.
      firstView[type] = frame->GetActiveView();
    } else {
      std::snprintf(title, sizeof title, "%s - %d", static_cast<const char*>(name), n);
    }
    frame->SetWindowText(title);
    // The first view gets its number only when a second one opens: "X" alone becomes "X - 1"
    // beside "X - 2". Later openings leave it as it is.
    if (n == 2 && firstView[type] && firstFrame[type]) {
      // The remembered view may have been destroyed since. Its address is therefore only compared
      // with the document's current views, and it is not used unless it is found among them.
      bool ofDocument = false;
      for (POSITION pos = app.document->GetFirstViewPosition(); pos;)
        if (app.document->GetNextView(pos) == firstView[type]) ofDocument = true;
      // The profiler's and the coverage view's frame must still be there too.
      if ((type == 8 || type == 10) && !::IsWindow(firstFrame[type]->m_hWnd)) ofDocument = false;
      if (ofDocument) {
        std::string first = std::string(name) + " - 1";
        bool synchronous = false;
        if (type == 3 || type == 7 || type == 11 || type == 24) {
          auto* list = dynamic_cast<CComListView*>(firstView[type]);
          synchronous = list && list->synchronous;
        } else if (type == 12) {
          auto* chart = dynamic_cast<CSTChartView*>(firstView[type]);
          synchronous = chart && chart->synchronous;
        } else if (type == 5) {
          auto* snapshot = dynamic_cast<CSnapShotFrm*>(firstFrame[type]);
          synchronous = snapshot && snapshot->synchronous;
        }
        // SetWindowText replaces the whole caption, so the mark of a synchronous view has to be
        // added again.
        if (synchronous) first += " [Synchronous]";
        firstFrame[type]->SetWindowText(first.c_str());
      }
    }
    if (r && r->mode == 0 && (r->right > r->left || r->bottom > r->top))
      frame->MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
  }
  SetRedraw(TRUE);
  return frame;
}

// Compares addresses only and accepts a frame or a view. CComListFrame::OnClose passes just the
// frame, so firstView can outlast its view, which is why OpenView looks it up in the document
// first.
void CTreeViewList::Forget(CWnd* dying) {
  for (int t = 0; t < 32; ++t) {
    if (firstFrame[t] == dying) firstFrame[t] = nullptr;
    if (firstView[t] == dying) firstView[t] = nullptr;
  }
}

}  // namespace recordlens
