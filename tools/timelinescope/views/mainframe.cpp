/*
 * Builds the main window: tool, scale and status bars around a splitter with object views on the
 * left and charts on the right. Commands go the usual way first, and some of those left unhandled
 * by an active left pane are then offered to the other pane in its row. The find window is created
 * once, hidden rather than destroyed on Cancel, and sends its requests back here as a message that
 * becomes a find-next or find-previous command. Layout and settings are read from the profile
 * while the window is created and first activated, and written back on close.
 */
#include "timeline/mainframe.h"

#include <cstdio>

#include "mfc/app.h"
#include "mfc/doc.h"
#include "mfc/resids.h"
#include "shell/winhelp.h"
#include "timeline/finddlg.h"
#include "timeline/framehelp.h"
#include "timeline/panes.h"
#include "timeline/placement.h"
#include "timeline/trackobjview.h"
#include "timeline/trackview.h"
#include "timeline/viewoptions.h"

namespace timeline {

namespace {
const char kSettings[] = "Settings";
constexpr UINT kSeparator = 0;        // a tool bar separator, the status bar's message pane
constexpr DWORD kFlatStyle = 0x0800;  // kFlatStyle
}  // namespace

// ---- splitter ----

IMPLEMENT_DYNAMIC(CMixedSplitter, CSplitterWnd)

CMixedSplitter::CMixedSplitter() = default;
CMixedSplitter::~CMixedSplitter() = default;

BOOL CMixedSplitter::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  // A class set in the table wins over the one the framework passes; an empty entry or a position
  // outside 2 by 2 falls back to the framework's.
  CRuntimeClass* wanted = row >= 0 && row < 2 && col >= 0 && col < 2 ? m_pViewClasses[row][col] : nullptr;
  return CSplitterWnd::CreateView(row, col, wanted ? wanted : pViewClass, sizeInit, pContext);
}

// The framework takes the document for a new pane's view from the active pane when no context is
// given, so a pane holding a view is made active first. SplitColumn does the same.
BOOL CMixedSplitter::SplitRow(int cyBefore) {
  if (CFrameWnd* frame = GetParentFrame())
    if (CWnd* first = GetPane(0, 0); first && first->IsKindOf(RUNTIME_CLASS(CView)))
      frame->SetActiveView(static_cast<CView*>(first));
  return CSplitterWnd::SplitRow(cyBefore);
}

BOOL CMixedSplitter::SplitColumn(int cxBefore) {
  if (CFrameWnd* frame = GetParentFrame())
    if (CWnd* first = GetPane(0, 0); first && first->IsKindOf(RUNTIME_CLASS(CView)))
      frame->SetActiveView(static_cast<CView*>(first));
  return CSplitterWnd::SplitColumn(cxBefore);
}

// A pane that may not go keeps at least its minimum size; the one before
// it gives up what it needs.
void CMixedSplitter::KeepPane(std::vector<RowColInfo>& sizes, int index) {
  // Corrects the wanted sizes after a drag that would have removed a pane. Say the pane has
  // current 30, minimum 50 and ideal 60, and the one before has current 170 and ideal 180: the
  // most that one may take is 30 + 170 - 50 = 150, so its ideal drops to 150.
  if (index < 0 || index >= static_cast<int>(sizes.size())) return;
  RowColInfo& info = sizes[static_cast<std::size_t>(index)];
  if (info.nIdealSize < info.nMinSize) {
    info.nIdealSize = info.nMinSize;
  } else if (index > 0) {
    RowColInfo& before = sizes[static_cast<std::size_t>(index - 1)];
    const int most = info.nCurSize + before.nCurSize - info.nMinSize;
    if (most < before.nIdealSize) before.nIdealSize = most;
  }
  RecalcLayout();
}

// The splitter calls this when a drag makes a column too small. With deletion switched off, the
// column is kept and the sizes are corrected instead.
void CMixedSplitter::DeleteColumn(int colDelete) {
  if (m_bColumnDelete) {
    CSplitterWnd::DeleteColumn(colDelete);
    return;
  }
  KeepPane(m_cols, colDelete);
}

void CMixedSplitter::DeleteRow(int rowDelete) {
  if (m_bRowDelete) {
    CSplitterWnd::DeleteRow(rowDelete);
    return;
  }
  KeepPane(m_rows, rowDelete);
}

// ---- frame ----

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_HELPINFO()
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(kMagnificationCombo, OnFocusMagnification)
ON_COMMAND(kRangeCombo, OnFocusRange)
ON_COMMAND_EX(kCmdScaleBar, OnBarCheck)
ON_UPDATE_COMMAND_UI(kCmdScaleBar, OnUpdateControlBarMenu)
ON_COMMAND(kCmdFind, ShowFindDialog)
ON_UPDATE_COMMAND_UI(kCmdFind, OnUpdateFind)
ON_MESSAGE(WM_USER + 1, OnFinderRequest)
ON_COMMAND_EX(ID_HELP_FINDER, OnHelpCommand)
ON_COMMAND_EX(ID_HELP, OnHelpCommand)
ON_COMMAND_EX(ID_DEFAULT_HELP, OnHelpCommand)
ON_COMMAND_EX(ID_CONTEXT_HELP, OnHelpCommand)
ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnNextPane)
ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnUpdateNextPane)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The placement goes into the creation data, so the window appears in its saved position from
  // the start.
  if (IsShared()) ApplySavedPlacement(cs);
  return CFrameWnd::PreCreateWindow(cs);
}

// Creates the bars before their settings are applied, since those need existing windows. Returning
// -1 makes the window creation fail.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndToolBar.CreateEx(this, kFlatStyle, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
    return -1;
  // An empty tool bar counts as missing too.
  if (!m_wndToolBar.LoadToolBar(128) || m_wndToolBar.GetCount() == 0) {
    // The buttons of tool bar 128 when no resource gives them.
    static const UINT buttons[] = {ID_FILE_OPEN, kSeparator, 57635,      57634,        57637,
                                   kSeparator,   32796,      kSeparator, kCmdFind,     kCmdFindPrevious,
                                   kCmdFindNext, kSeparator, kCmdPrint,  ID_APP_ABOUT, ID_CONTEXT_HELP};
    if (!m_wndToolBar.SetButtons(buttons, static_cast<int>(std::size(buttons))) || !m_wndToolBar.LoadBitmap(128))
      return -1;
  }
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return -1;
  static const UINT indicators[] = {kSeparator, kEventNumberPane};
  m_wndStatusBar.SetIndicators(indicators, 2);  // a missing text leaves the pane empty
  if (!m_wndScaleBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, kCmdScaleBar)) return -1;
  InitScaleBar();
  m_wndScaleBar.ModifyStyle(0, kFlatStyle);
  for (CControlBar* bar : {static_cast<CControlBar*>(&m_wndToolBar), static_cast<CControlBar*>(&m_wndScaleBar)})
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  LoadBarStates();
  // A table that is already loaded is kept.
  if (!m_hAccelTable) {
    // Accelerators 128, for a program without its resource module.
    static ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'C', 57634},
                           {FVIRTKEY | FCONTROL, VK_INSERT, 57634},
                           {FVIRTKEY | FCONTROL, 'X', 57635},
                           {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
                           {FVIRTKEY | FCONTROL, 'V', 57637},
                           {FVIRTKEY | FSHIFT, VK_INSERT, 57637},
                           {FVIRTKEY, VK_DELETE, 32772},
                           {FVIRTKEY | FCONTROL, 'N', 32771},
                           {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
                           {FVIRTKEY | FCONTROL, 'P', kCmdPrint},
                           {FVIRTKEY | FCONTROL, 'F', kCmdFind},
                           {FVIRTKEY, VK_F3, kCmdFindNext},
                           {FVIRTKEY | FSHIFT, VK_F3, kCmdFindPrevious},
                           {FVIRTKEY, VK_F6, 57680},
                           {FVIRTKEY | FSHIFT, VK_F6, 57681},
                           {FVIRTKEY | FSHIFT, VK_F1, ID_CONTEXT_HELP},
                           {FVIRTKEY | FALT, VK_RETURN, 32773},
                           {FVIRTKEY | FCONTROL | FALT, 'M', kMagnificationCombo},
                           {FVIRTKEY | FCONTROL | FALT, 'R', kRangeCombo}};
    m_hAccelTable = ::CreateAcceleratorTableA(keys, static_cast<int>(std::size(keys)));
  }
  return 0;
}

// Starts with the magnification OnClose stored, or 8 if there is none. The list must be filled
// before an entry can be selected.
void CMainFrame::InitScaleBar() {
  const int m = static_cast<int>(AfxGetApp()->GetProfileInt(kSettings, "Magnification", 8));
  m_wndScaleBar.FillMagnifications(2, 64);
  m_wndScaleBar.SelectMagnification(m);
  m_wndScaleBar.SelectRangeFor(0);
}

void CMainFrame::LoadBarStates() {
  struct Bar {
    const char* name;
    CControlBar* bar;
  };
  for (const Bar& b : {Bar{"ShowToolBar", &m_wndToolBar}, Bar{"ShowScaleBar", &m_wndScaleBar},
                       Bar{"ShowStatusBar", &m_wndStatusBar}}) {
    // The default -1 means nothing was stored; the bar then stays as it was created.
    const int shown = static_cast<int>(AfxGetApp()->GetProfileInt(kSettings, b.name, -1));
    if (shown != -1) ShowControlBar(b.bar, shown != 0, TRUE);
  }
}

void CMainFrame::SaveBarStates() {
  // Reads the bar's own style bit, which does not depend on whether the frame itself is visible.
  AfxGetApp()->WriteProfileInt(kSettings, "ShowToolBar", (m_wndToolBar.GetStyle() & WS_VISIBLE) ? 1 : 0);
  AfxGetApp()->WriteProfileInt(kSettings, "ShowScaleBar", (m_wndScaleBar.GetStyle() & WS_VISIBLE) ? 1 : 0);
  AfxGetApp()->WriteProfileInt(kSettings, "ShowStatusBar", (m_wndStatusBar.GetStyle() & WS_VISIBLE) ? 1 : 0);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // Both rows get an object view on the left, so splitting by row keeps a chart and its object
  // list together.
  m_wndSplitter.m_pViewClasses[0][0] = RUNTIME_CLASS(CTrackObjView);
  m_wndSplitter.m_pViewClasses[1][0] = RUNTIME_CLASS(CTrackObjView);
  // Dragging the divider to the edge can no longer remove a column; KeepPane handles it.
  m_wndSplitter.m_bColumnDelete = FALSE;
  return m_wndSplitter.Create(this, 2, 2, CSize(1, 1), pContext,
                              WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT, kFirstPaneId);
}

// Without a saved width, or when settings are not shared, the left column takes a third: 300 of a
// 900-pixel client area.
void CMainFrame::SplitAtSavedWidth() {
  int width = IsShared() ? static_cast<int>(AfxGetApp()->GetProfileInt(kSettings, "SplitWidth", -1)) : -1;
  if (width == -1) {
    CRect client;
    m_wndSplitter.GetClientRect(&client);
    width = client.Width() / 3;
  }
  if (!m_wndSplitter.SplitColumn(width)) return;
  int current = 0, minimum = 0;
  m_wndSplitter.GetColumnInfo(0, current, minimum);
  // Keeps the width from the split but sets the minimum to 64, the limit KeepPane later holds the
  // column to.
  m_wndSplitter.SetColumnInfo(0, current, 64);
  m_wndSplitter.RecalcLayout();
}

// The split waits until activation, when the layout gives the splitter a real width to divide.
// Once there are two columns, later activations skip it.
void CMainFrame::ActivateFrame(int nCmdShow) {
  if (m_wndSplitter.m_hWnd && m_wndSplitter.GetColumnCount() == 1) {
    RecalcLayout();
    SplitAtSavedWidth();
  }
  CFrameWnd::ActivateFrame(nCmdShow);
}

// Saves while the bars and splitter still exist, because the base class may destroy the window.
// Bar states and magnification are written in either case, placement and split width only when
// settings are shared.
void CMainFrame::OnClose() {
  SaveBarStates();
  AfxGetApp()->WriteProfileInt(kSettings, "Magnification", m_wndScaleBar.m_nColumnWidth);
  if (IsShared()) SavePlacement(*this);
  if (IsShared() && m_wndSplitter.m_hWnd) {
    int current = 0, minimum = 0;
    m_wndSplitter.GetColumnInfo(0, current, minimum);
    SaveSplitWidth(current);
  }
  CFrameWnd::OnClose();
}

void CMainFrame::OnSetPreviewMode(BOOL bPreview, void* pState) {
  const int pane = m_wndStatusBar.m_hWnd ? m_wndStatusBar.CommandToIndex(kEventNumberPane) : -1;
  if (bPreview) {
    // Remembered so that leaving the preview does not bring up a scale bar the user had hidden.
    m_bScaleBarShown = (m_wndScaleBar.GetStyle() & WS_VISIBLE) != 0;
    ShowControlBar(&m_wndScaleBar, FALSE, FALSE);
    if (pane >= 0) m_wndStatusBar.SetPaneStyle(pane, SBPS_NOBORDERS | SBPS_DISABLED);
  } else {
    if (m_bScaleBarShown) ShowControlBar(&m_wndScaleBar, TRUE, FALSE);
    if (pane >= 0) m_wndStatusBar.SetPaneStyle(pane, SBPS_NORMAL);
  }
  CFrameWnd::OnSetPreviewMode(bPreview, pState);
}

// Lets chart commands work while the object list has the focus. The normal route comes first; then
// the listed commands go to the other panes in the active row. With the chart in column 1 active,
// that route has already reached it, so the search stops.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  switch (nID) {
    case kCmdFind:
    case kCmdFindNext:
    case kCmdFindPrevious:
    case kEventNumberPane:
    case kCmdPrint:
    case kCmdPrintDirect:
    case kCmdPrintPreview:
      break;
    default:
      return FALSE;
  }
  CView* active = GetActiveView();
  int row = 0, col = 0;
  if (!active || !m_wndSplitter.m_hWnd || !m_wndSplitter.IsChildPane(active, &row, &col) || col == 1) return FALSE;
  for (int c = 0; c < m_wndSplitter.GetColumnCount(); ++c) {
    CWnd* pane = m_wndSplitter.GetPane(row, c);
    if (!pane || pane == active) continue;
    if (pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return FALSE;
}

// Returns the object view to the left of a chart, or null if the view is not in column 1.
CTrackObjView* CMainFrame::GetObjViewFor(CView* chart) {
  int row = 0, col = 0;
  if (!chart || !m_wndSplitter.m_hWnd || !m_wndSplitter.IsChildPane(chart, &row, &col) || col != 1) return nullptr;
  CWnd* pane = m_wndSplitter.GetPane(row, 0);
  return pane && pane->IsKindOf(RUNTIME_CLASS(CTrackObjView)) ? static_cast<CTrackObjView*>(pane) : nullptr;
}

void CMainFrame::SyncScrollSizes(int how, CScrollView* view) { SyncPaneScrollSizes(how, view); }

ITrackFinder* CMainFrame::GetFinder() {
  // A finder set explicitly takes precedence over the find window; with neither, the result is
  // null.
  if (m_pFinder) return m_pFinder;
  return dynamic_cast<ITrackFinder*>(m_pFindDlg);
}

void CMainFrame::SetStatusMessage(LPCSTR text) {
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetPaneText(0, text ? text : "For Help, press F1");
}

// The active view may be in either column; the chart is taken from column 1 of its row.
CTrackView* CMainFrame::ActiveChart() {
  CView* active = GetActiveView();
  int row = 0, col = 0;
  if (!active || !m_wndSplitter.m_hWnd || !m_wndSplitter.IsChildPane(active, &row, &col)) return nullptr;
  CWnd* pane = m_wndSplitter.GetPane(row, 1);
  return pane && pane->IsKindOf(RUNTIME_CLASS(CTrackView)) ? static_cast<CTrackView*>(pane) : nullptr;
}

void CMainFrame::OnUpdateFind(CCmdUI* pCmdUI) {
  CTrackView* chart = ActiveChart();
  pCmdUI->Enable(chart && chart->m_nLast > 0);
}

// An existing window is shown again with the criteria it had.
void CMainFrame::ShowFindDialog() {
  if (m_pFindDlg) {
    m_pFindDlg->ShowWindow(SW_SHOW);
    m_pFindDlg->SetFocus();
    return;
  }
  auto* finder = new CTrackFindDlg;
  // Set before the window is created, so OK and Cancel can reach the frame from the start.
  finder->m_nNotifyMessage = WM_USER + 1;
  if (!finder->CreateFor(this)) {
    delete finder;
    return;
  }
  m_pFindDlg = finder;
}

// Handles what the find window sends on OK and Cancel. The search itself goes out as an ordinary
// command, so the views receive it as they would from the menu or F3.
LRESULT CMainFrame::OnFinderRequest(WPARAM, LPARAM) {
  auto* finder = dynamic_cast<CTrackFindDlg*>(m_pFindDlg);
  if (!finder) return 0;
  if (finder->m_bClosing) {
    finder->ShowWindow(SW_HIDE);
    return 0;
  }
  SendMessage(WM_COMMAND, finder->GetDirection() == 1 ? kCmdFindNext : kCmdFindPrevious);
  return 0;
}

// Cancel is sent first so that the window saves its values and hides. Destroying the window also
// deletes the object, so the pointer is cleared afterwards.
void CMainFrame::CloseFindDialog() {
  if (!m_pFindDlg) return;
  if (m_pFindDlg->m_hWnd) {
    m_pFindDlg->SendMessage(WM_COMMAND, IDCANCEL);
    if (m_pFindDlg->m_hWnd) m_pFindDlg->DestroyWindow();
  }
  m_pFindDlg = nullptr;
}

// Returns the focus to the active view, for example from a combo box in the scale bar.
void CMainFrame::OnCancel() {
  if (CView* view = GetActiveView()) view->SetFocus();
}

// A hidden bar is skipped, since the focus would go to a control nobody can see.
void CMainFrame::OnFocusMagnification() {
  if ((m_wndScaleBar.GetStyle() & WS_VISIBLE) && m_wndScaleBar.Magnifications())
    m_wndScaleBar.Magnifications()->SetFocus();
}

void CMainFrame::OnFocusRange() {
  if ((m_wndScaleBar.GetStyle() & WS_VISIBLE) && m_wndScaleBar.Ranges()) m_wndScaleBar.Ranges()->SetFocus();
}

BOOL CMainFrame::OnHelpInfo(HELPINFO* pHelpInfo) {
  TimelineViewHooks& hooks = ViewHooks();
  if (hooks.pendingHelpKeyword && hooks.pendingHelpKeyword().CompareNoCase("FAQ") == 0) {
    // Cleared before help opens, so the next help request takes the normal path.
    if (hooks.clearHelpKeyword) hooks.clearHelpKeyword();
    ::WinHelpA(m_hWnd, AfxGetApp()->m_pszHelpFilePath, HELP_KEY, reinterpret_cast<ULONG_PTR>("FAQ"));
    return TRUE;
  }
  return CFrameWnd::OnHelpInfo(pHelpInfo);
}

// ---- the framework's help commands ----

BOOL CMainFrame::OnHelpCommand(UINT id) { return FrameHelpCommand(*this, id); }

// The argument is true for the previous pane, which makes the splitter step backwards.
void CMainFrame::OnNextPane(UINT id) { m_wndSplitter.ActivateNext(id == ID_PREV_PANE); }

void CMainFrame::OnUpdateNextPane(CCmdUI* pCmdUI) {
  // Moving between panes needs at least two, counted as columns times rows.
  pCmdUI->Enable(m_wndSplitter.m_hWnd && m_wndSplitter.GetColumnCount() * m_wndSplitter.GetRowCount() > 1);
}

}  // namespace timeline
