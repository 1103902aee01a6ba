/*
 * Runs an application's frame window from creation to close, and docks, floats and stores its
 * control bars. Creation builds a view from the create context and then lays out the client area;
 * commands later go through the active view, the frame and the application. Menu opening and idle
 * time refresh item states and the title. The active view pointer decides the document used for
 * title, accelerators and closing, while the control bar list drives docking, idle updates and bar
 * state. Nearly every change to a bar ends in RecalcLayout, which gives the pane the space the
 * bars leave.
 */
#include "mfc/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mfc/app.h"
#include "mfc/ctlbar.h"
#include "mfc/dockcontext.h"
#include "mfc/doc.h"
#include "mfc/globals.h"
#include "mfc_internal.h"
#include "ui/commctrl.h"
#include "ui/dde.h"
#include "win/globalmem.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Shows a menu prompt in pane 0 of the status bar and puts the earlier text back when end is set.
// A frame without a status bar hands the call to its top-level frame; the test against this keeps
// a top-level frame from calling itself without end.
void CFrameWnd::ShowPrompt(const CString& prompt, bool end) {
  auto* bar = dynamic_cast<CStatusBar*>(GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE));
  if (!bar || !bar->GetSafeHwnd()) {
    CFrameWnd* top = GetTopLevelFrame();
    if (top && top != this) top->ShowPrompt(prompt, end);
    return;
  }
  if (end) {
    // The saved text goes back only if a prompt was shown, so an end without a start leaves the
    // pane alone.
    if (m_bMenuPrompt) bar->CStatusBar::SetPaneText(0, m_strBeforeMenu);
    m_bMenuPrompt = false;
    return;
  }
  // The pane is saved on the first prompt of a series only. With "Ready" in the pane, prompts A
  // and B save "Ready" once, and the end brings back "Ready", not A.
  if (!m_bMenuPrompt) m_strBeforeMenu = bar->GetPaneText(0);
  m_bMenuPrompt = true;
  // The qualified call runs CStatusBar's own code even if the bar's class overrides the method.
  bar->CStatusBar::SetPaneText(0, prompt);
}

// Gives the whole resource string of a command, or an empty one if it doesn't load, so callers
// test for empty instead of a return value.
void CFrameWnd::GetCommandString(UINT nID, CString& rText) const {
  rText.Empty();
  if (!rText.LoadString(nID)) rText.Empty();
}

// Keeps the part before the first newline: "Open a file\nOpen" gives "Open a file". A string
// without a newline is used whole.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  GetCommandString(nID, rMessage);
  const int end = rMessage.Find('\n');
  if (end >= 0) rMessage = rMessage.Left(end);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  // With TTF_IDISHWND set, idFrom holds a window handle instead of a command id, so no string can
  // be looked up by it.
  if (info && info->hdr.code == static_cast<UINT>(TTN_NEEDTEXTA) && !(info->uFlags & TTF_IDISHWND)) {
    CString text;
    GetCommandString(static_cast<UINT>(info->hdr.idFrom), text);
    if (!text.IsEmpty()) {
      // The tip is the part after the last newline: "Open a file\nOpen" gives "Open". Without a
      // newline ReverseFind returns -1, so Mid starts at 0 and takes the whole string. snprintf
      // cuts a long tip to fit szText.
      std::snprintf(info->szText, sizeof info->szText, "%s", text.Mid(text.ReverseFind('\n') + 1).GetString());
      info->lpszText = info->szText;
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  // Flags of 0xFFFF together with a null menu mean that the menu has closed.
  if (nFlags == 0xFFFF && !hSysMenu) {
    ShowPrompt(CString(), true);
    return;
  }
  CString prompt;
  // Pop-ups and separators have no message of their own. They still reach ShowPrompt with an empty
  // string, which clears the text of the item selected before.
  if (nItemID != 0 && !(nFlags & (MF_POPUP | MF_SEPARATOR))) GetMessageString(nItemID, prompt);
  ShowPrompt(prompt);
}

// A nonzero wParam is a string id and wins over lParam, which is otherwise a pointer to the text.
// With both zero the prompt is empty, but the earlier pane text is still saved for
// OnPopMessageString.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  CString prompt;
  if (wParam)
    GetMessageString(static_cast<UINT>(wParam), prompt);
  else if (lParam)
    prompt = reinterpret_cast<LPCSTR>(lParam);
  ShowPrompt(prompt);
  return 0;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM, LPARAM) {
  ShowPrompt(CString(), true);
  return 0;
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace zmfc {

// Offers the message to the target window and then to its parents, up to and including hWndStop,
// until one takes it. Windows without a permanent CWnd are passed over. If hWndStop isn't on the
// path, the walk ends at the topmost window.
BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(h);
    if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

}  // namespace zmfc

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // OnDestroy clears this handle when the menu goes with the window; IsMenu covers a menu that was
  // destroyed some other way.
  if (m_hMenuDefault && ::IsMenu(m_hMenuDefault)) ::DestroyMenu(m_hMenuDefault);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu;
  if (lpszMenuName) {
    CMenu menu;
    // Detach takes the handle out of the local CMenu, whose destructor would otherwise destroy the
    // menu before the window gets it.
    if (menu.LoadMenu(lpszMenuName)) hMenu = menu.Detach();
  }
  m_strTitle = lpszWindowName;
  // rectDefault is matched as a whole because its width can't be computed: right minus left would
  // be 0 - CW_USEDEFAULT, which overflows an int.
  bool byDefault = CRect(rect) == rectDefault;
  int x = byDefault ? CW_USEDEFAULT : rect.left;
  int y = byDefault ? CW_USEDEFAULT : rect.top;
  int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
  int cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                pParentWnd ? pParentWnd->GetSafeHwnd() : HWND(), hMenu, pContext)) {
    if (hMenu) ::DestroyMenu(hMenu);
    return FALSE;
  }
  return TRUE;
}

// Builds the frame from resources that share one id: title string, menu and accelerators. The help
// id is set to the same value.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString full;
  // The title is the first newline-separated part of the string: "Demo\nDoc" gives "Demo". If the
  // string is missing, m_strTitle stays as it was.
  if (full.LoadString(nIDResource)) AfxExtractSubString(m_strTitle, full, 0);
  AfxEnsureWndClasses();
  // Create assigns its window name to m_strTitle, so it gets a copy instead of a pointer into the
  // string being assigned.
  CString title = m_strTitle;
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCEA(nIDResource), 0, pContext))
    return FALSE;
  // Remembered so that OnDestroy can put this menu back if another one is in the window by then.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
  // Without a context the initial update is sent here. With one it is left to the caller, for
  // example through InitialUpdateFrame, which sends the same message.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName) {
  if (m_hAccelTable) return FALSE;  // already loaded
  // The loader is fetched through a function and may be null; then the frame has no table of its
  // own and GetDefaultAccelerator falls back to the document's.
  zmfc::AccelLoader loader = zmfc::GetAccelLoader();
  if (!loader) return FALSE;
  m_hAccelTable = loader(AfxGetResourceHandle(), lpszResourceName);
  return m_hAccelTable ? TRUE : FALSE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    AfxEnsureWndClasses();
    cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
  }
  // Adding the document to the title implies putting it first, so UpdateFrameTitleForDocument
  // builds "Doc - App" for these frames.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

void CFrameWnd::PostNcDestroy() { zmfc::DeleteWindowObject(this); }

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // lpCreateParams is the context that Create handed to CreateEx; it may be null.
  return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

// Returning -1 makes the window creation fail. The client is created before the layout, so that
// RecalcLayout finds the view and can size it.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

// A missing context or view class counts as success: the frame then simply starts without a view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) {
    if (!CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
  }
  return TRUE;
}

// Creates the view with an empty rectangle; the RecalcLayout that follows in OnCreateHelper gives
// it its size. The context must not be null, which OnCreateClient checks first.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CWnd* pView = zmfc::CreateObjectOf<CWnd>(pContext->m_pNewViewClass, RUNTIME_CLASS(CWnd));
  if (!pView) return nullptr;
  // A view that fails deletes itself (PostNcDestroy).
  if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return pView;
}

void CFrameWnd::OnDestroy() {
  // The default menu goes back into the window first, so that it is destroyed with the window. The
  // handle is then cleared, or the destructor would be left with a menu it no longer owns.
  if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
  // The window's menu goes with the window.
  if (::GetMenu(m_hWnd) == m_hMenuDefault) m_hMenuDefault = HMENU();
  CWnd::OnDestroy();
}

void CFrameWnd::OnClose() {
  CDocument* pDocument = GetActiveDocument();
  // The document can refuse, and the frame then stays open with nothing changed.
  if (pDocument && !pDocument->CanCloseFrame(this)) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp && pApp->m_pMainWnd == this) {
    // A main frame with a document has already asked it above; without one, the application asks
    // about its modified documents instead.
    if (!pDocument && !pApp->SaveAllModified()) return;
    pApp->HideApplication();
    // Closing the documents can take the frame along, and this object with it.
    const HWND hWnd = m_hWnd;
    pApp->CloseAllDocuments(FALSE);
    // The test uses the copied handle because reading m_hWnd would touch an object that may be
    // deleted by now.
    if (!::IsWindow(hWnd)) return;
  }
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimized window has no useful client area, so the last layout is kept until it is restored.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// The frame hands the focus on to its active view, so keys reach the view after the frame is
// activated.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  if (CView* view = GetActiveView()) {
    view->SetFocus();
  } else {
    CWnd::OnSetFocus(pOldWnd);
  }
}

// Works in two passes: the query reports the rectangle left over by the bars without moving
// anything, and it is stored; the second call really moves the bars and the pane.
void CFrameWnd::RecalcLayout(BOOL) {
  ++m_nRecalcLayoutCount;
  CRect rest;
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rest);
  m_rectClientLayout = rest;
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

// Nothing is put off here: the layout runs at once.
void CFrameWnd::DelayRecalcLayout(BOOL bNotify) { RecalcLayout(bNotify); }

CView* CFrameWnd::GetActiveView() const {
  // A view leaves its frame when it is destroyed, but one that moved to
  // another frame (a docking bar floated or docked again) or a frame that
  // was not its parent keeps the pointer: it is taken only while the view
  // has its window, so no command or update reaches a destroyed view.
  return m_pViewActive && zmfc::IsLiveWindowObject(m_pViewActive) ? m_pViewActive : nullptr;
}

// Tells the old view first and the new one after it. bNotify holds back only the new view's
// notice; the old view gets its own in either case.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = GetActiveView();
  if (pViewNew == pViewOld) return;
  // Cleared before the old view is told, so that a nonnull pointer afterwards can only come from a
  // nested SetActiveView made during that call. That nested choice stands, and pViewNew is
  // dropped.
  m_pViewActive = nullptr;
  if (pViewOld) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  if (m_pViewActive) return;  // the old view chose another one
  m_pViewActive = pViewNew;
  if (pViewNew && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* pView = GetActiveView();
  return pView ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// Searches this window's direct children first and goes deeper only if none matches, so a near
// window wins over a deeper one with the same id. With bOnlyPerm, a matching handle without a
// permanent object is passed over and the search goes on.
CWnd* CFrameWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == nID) {
      CWnd* w = bOnlyPerm ? FromHandlePermanent(child) : FromHandle(child);
      if (w) return w;
    }
  }
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::GetTopWindow(child)) continue;
    // A temporary frame borrows the child's handle just to make the recursive call. The handle
    // must be cleared before tmp is destroyed, because the window belongs to someone else.
    CFrameWnd tmp;
    tmp.m_hWnd = child;
    CWnd* w = tmp.GetDescendantWindow(nID, bOnlyPerm);
    tmp.m_hWnd = HWND();
    if (w) return w;
  }
  return nullptr;
}

// Finishes a new frame once its document is ready. If the frame already has an active view, pView
// stays null and the activation notices below are left out.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = nullptr;
  if (!GetActiveView()) {
    CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
      pView = static_cast<CView*>(pWnd);
      // The notice is held back here and sent at the end, when the view has had its initial update
      // and the frame is shown.
      SetActiveView(pView, FALSE);
    }
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (pView) pView->OnActivateFrame(WA_INACTIVE, this);
    ActivateFrame(-1);
    if (pView) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

// -1 lets the frame choose: hidden becomes shown, minimized becomes restored. A frame that is
// already visible and not minimized keeps -1, so ShowWindow isn't called and a maximized frame
// stays maximized.
void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    if (!IsWindowVisible())
      nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  // Only a frame that isn't a child window is raised and activated.
  if (!(GetStyle() & WS_CHILD)) {
    BringWindowToTop();
    SetActiveWindow();
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pDocument) {
    UpdateFrameTitleForDocument(pDocument->GetTitle());
  } else {
    UpdateFrameTitleForDocument(nullptr);
  }
}

// Joins document name, window number and frame title. For "Doc1", number 2 and title "App" the
// prefix style gives "Doc1:2 - App", the other "App - Doc1:2". A number of 0 or less is left out,
// and a null name gives just "App".
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName) {
  CString text;
  if (GetStyle() & FWS_PREFIXTITLE) {
    if (lpszDocName) {
      text = lpszDocName;
      if (m_nWindow > 0) {
        CString n;
        n.Format(":%d", m_nWindow);
        text += n;
      }
      text += " - ";
    }
    text += m_strTitle;
  } else {
    text = m_strTitle;
    if (lpszDocName) {
      text += " - ";
      text += lpszDocName;
      if (m_nWindow > 0) {
        CString n;
        n.Format(":%d", m_nWindow);
        text += n;
      }
    }
  }
  CString current;
  GetWindowText(current);
  // The idle handler comes through here again and again; setting the text only when it differs
  // avoids needless repainting of the caption.
  if (current != text) SetWindowText(text);
}

// The frame's own table wins, even over a document that has one; without either the result is
// null.
HACCEL CFrameWnd::GetDefaultAccelerator() {
  HACCEL h = m_hAccelTable;
  if (!h) {
    CDocument* pDoc = GetActiveDocument();
    if (pDoc) h = pDoc->GetDefaultAccelerator();
  }
  return h;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view first (it passes on to its document), then the frame,
  // then the application.
  const zmfc::UpdateRouteHold hold(this, nCode);
  CView* pView = GetActiveView();
  if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  if (pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

// The base class sees the message first. Accelerators are tried for keyboard messages only, with
// the table looked up at each key, so a change of active document takes effect at once.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    HACCEL hAccel = GetDefaultAccelerator();
    return hAccel && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
  }
  return FALSE;
}

void CFrameWnd::UpdateMenuItems(CMenu* pMenu) { UpdateMenuItems(pMenu, this, m_bAutoMenuEnable); }

// Runs one update through target for each command item of the menu. autoEnable lets DoUpdate
// disable items that have no handler, except those with ids of 0xF000 and above.
void CFrameWnd::UpdateMenuItems(CMenu* pMenu, CCmdTarget* target, BOOL autoEnable) {
  CCmdUI state;
  state.m_pMenu = pMenu;
  state.m_nIndexMax = pMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A pop-up: its first item stands for it, and it is never disabled
      // for want of a handler.
      state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (!state.m_pSubMenu) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      // A pop-up that is empty, or that starts with a separator or another pop-up, has no command
      // to stand for it and is left as it is.
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      state.DoUpdate(target, FALSE);
    } else {
      state.m_pSubMenu = nullptr;
      state.DoUpdate(target, autoEnable && state.m_nID < 0xF000);
    }
    // Handlers may have added or removed items: go on after them.
    UINT count = pMenu->GetMenuItemCount();
    if (count < state.m_nIndexMax) {
      // If ten items shrink to eight while the index is 4, the index goes back to 2. It then steps
      // over items that still carry the id just updated, so they aren't updated twice. If the menu
      // grows, only the upper limit moves, and items added further down get their turn.
      state.m_nIndex -= (state.m_nIndexMax - count);
      while (state.m_nIndex < count && pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        state.m_nIndex++;
    }
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu) {
  CWnd::OnInitMenuPopup(pMenu, nIndex, bSysMenu);
  // The system menu is left out: its items aren't commands of the frame.
  if (bSysMenu || !pMenu) return;
  UpdateMenuItems(pMenu);
}

LRESULT CFrameWnd::OnDDEInitiate(WPARAM wParam, LPARAM lParam) {
  CWinApp* app = AfxGetApp();
  const ATOM appAtom = LOWORD(lParam), topic = HIWORD(lParam);
  // Both atoms must match exactly, and an application that hasn't registered its atom stays
  // silent. A zero application atom, which DDE uses as a wildcard, gets no answer either.
  if (!app || !app->m_atomApp || appAtom != app->m_atomApp || topic != app->m_atomSystemTopic) return 0;
  // The answer carries references of its own: the client deletes them.
  char name[256];
  // Adding an atom by its name returns the same atom with its reference count raised by one.
  if (::GlobalGetAtomNameA(appAtom, name, sizeof name)) ::GlobalAddAtomA(name);
  if (::GlobalGetAtomNameA(topic, name, sizeof name)) ::GlobalAddAtomA(name);
  ::SendMessageA(HWND(static_cast<std::uint32_t>(wParam)), WM_DDE_ACK,
                 static_cast<WPARAM>(static_cast<std::uint32_t>(m_hWnd)), MAKELPARAM(appAtom, topic));
  return 0;
}

// Copies the command out of the shared memory, runs it and posts the acknowledgement, which passes
// the same memory handle back to the client.
LRESULT CFrameWnd::OnDDEExecute(WPARAM wParam, LPARAM lParam) {
  UINT_PTR unused = 0, data = 0;
  UnpackDDElParam(WM_DDE_EXECUTE, lParam, &unused, &data);
  const HGLOBAL mem = HGLOBAL(static_cast<std::uint32_t>(data));
  std::string command;
  if (const auto* text = static_cast<const char*>(::GlobalLock(mem))) {
    // The length is bounded by the block's size, so text without a closing zero isn't read past
    // its end. If the lock fails, the command stays empty and the answer is negative.
    command.assign(text, strnlen(text, ::GlobalSize(mem)));
    ::GlobalUnlock(mem);
  }
  // The command runs first, so that the acknowledgement tells whether it
  // worked; a disabled window (a modal dialog up) runs nothing.
  BOOL ok = FALSE;
  CWinApp* app = AfxGetApp();
  if (app && !command.empty() && ::IsWindowEnabled(m_hWnd)) ok = app->OnDDECommand(command.data());
  ::PostMessageA(HWND(static_cast<std::uint32_t>(wParam)), WM_DDE_ACK,
                 static_cast<WPARAM>(static_cast<std::uint32_t>(m_hWnd)),
                 ReuseDDElParam(lParam, WM_DDE_EXECUTE, WM_DDE_ACK, ok ? 0x8000 : 0, data));
  return 0;
}

// Answers a terminate with a terminate, which is how the two sides of a DDE conversation agree
// that it is over.
LRESULT CFrameWnd::OnDDETerminate(WPARAM wParam, LPARAM lParam) {
  ::PostMessageA(HWND(static_cast<std::uint32_t>(wParam)), WM_DDE_TERMINATE,
                 static_cast<WPARAM>(static_cast<std::uint32_t>(m_hWnd)), lParam);
  return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (m_bTitlePending || (GetStyle() & FWS_ADDTOTITLE)) {
    // The flag is cleared before the update, so a request made while the title is being built
    // survives for the next idle pass.
    m_bTitlePending = FALSE;
    OnUpdateFrameTitle(TRUE);
  }
  // Floating bars live in frames of their own, outside this window's
  // descendants: they are updated from here.
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (pBar->m_hWnd && pBar->IsFloating() && pBar->m_pDockSite == this)
      pBar->SendMessage(WM_IDLEUPDATECMDUI, wParam, 0);
  }
  return 0;
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  if (CControlBar* pBar = GetControlBar(nID)) {
    // The style bit tells the bar's own state, even while a parent is hidden; the bar is set to
    // the opposite.
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
  }
  HWND bar = ::GetDlgItem(m_hWnd, static_cast<int>(nID));
  // FALSE tells the command map that the command wasn't handled here, so routing goes on.
  if (!bar) return FALSE;
  ::ShowWindow(bar, (::GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE) ? SW_HIDE : SW_SHOW);
  RecalcLayout();
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  HWND bar;
  if (CControlBar* pBar = GetControlBar(pCmdUI->m_nID))
    bar = pBar->m_hWnd;
  else
    bar = ::GetDlgItem(m_hWnd, static_cast<int>(pCmdUI->m_nID));
  if (!bar) {
    // With no such bar in this frame, another handler on the route may still set the item.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck((::GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE) ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Docking

namespace {

// The two arrays run in parallel: index i names the same side in both. Their order is also the
// order in which DockControlBar tries the sides.
const UINT kDockBarIDs[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
const DWORD kDockBarAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// Returns 0 for an id that isn't one of the four sides, which CanDock takes as a refusal.
DWORD AlignOfDockBar(UINT nID) {
  for (int i = 0; i < 4; ++i)
    if (kDockBarIDs[i] == nID) return kDockBarAligns[i];
  return 0;
}

}  // namespace

// May be called more than once: styles add up, and a side that already has its dock bar is passed
// over.
void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY;
  for (int i = 0; i < 4; ++i) {
    if (!(dwDockStyle & kDockBarAligns[i]) || GetDockBar(kDockBarIDs[i])) continue;
    CDockBar* pDock = new CDockBar(FALSE);
    pDock->m_bAutoDelete = TRUE;
    pDock->m_dwStyle = kDockBarAligns[i];
    if (!pDock->CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kDockBarIDs[i])) {
      delete pDock;
      continue;
    }
    pDock->m_pDockSite = this;
    AddControlBar(pDock);
  }
}

CDockBar* CFrameWnd::GetDockBar(UINT nDockBarID) const {
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (pBar->IsDockBar() && pBar->m_hWnd && static_cast<UINT>(pBar->GetDlgCtrlID()) == nDockBarID)
      return static_cast<CDockBar*>(pBar);
  }
  return nullptr;
}

// Three things must hold: the id is one of the four sides, the bar's style allows that side, and
// EnableDocking has created a dock bar there.
BOOL CFrameWnd::CanDock(DWORD dwBarDockStyle, UINT nDockBarID) const {
  DWORD align = AlignOfDockBar(nDockBarID);
  return align && (dwBarDockStyle & align) && GetDockBar(nDockBarID);
}

// With an id of 0 the frame picks the side: the bar's current alignment if allowed, else the first
// allowed one in array order. A bar aligned left that may dock anywhere goes left; if the left has
// no dock bar, it goes to the top when that one exists. A nonzero id isn't checked against the
// bar's docking style, so callers such as LoadBarState ask CanDock first.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  // A dock bar never goes into another (nor into itself).
  if (!pBar || !pBar->m_hWnd || pBar->IsDockBar()) return;
  if (nDockBarID == 0) {
    DWORD own = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    for (int i = 0; i < 4 && !nDockBarID; ++i)
      if ((own & kDockBarAligns[i]) && CanDock(pBar->m_dwDockStyle, kDockBarIDs[i])) nDockBarID = kDockBarIDs[i];
    for (int i = 0; i < 4 && !nDockBarID; ++i)
      if (CanDock(pBar->m_dwDockStyle, kDockBarIDs[i])) nDockBarID = kDockBarIDs[i];
  }
  CDockBar* pDock = GetDockBar(nDockBarID);
  if (!pDock) return;
  // The place is remembered before anything is changed, while the bar still sits where it was.
  if (pBar->m_pDockContext) pBar->m_pDockContext->RememberPlace();
  pBar->OnLeavePlace();
  CDockBar* pOld = pBar->m_pDockBar;
  if (pOld && pOld != pDock) pOld->RemoveControlBar(pBar);
  pDock->DockControlBar(pBar, lpRect);
  pBar->m_pDockBar = pDock;
  pBar->m_pDockSite = this;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | AlignOfDockBar(nDockBarID);
  if (::GetParent(pBar->m_hWnd) != pDock->m_hWnd) ::SetParent(pBar->m_hWnd, pDock->m_hWnd);
  // A floating frame left without bars goes.
  if (pOld && pOld != pDock && pOld->m_bFloating && pOld->GetDockedCount() == 0) {
    // This comes after SetParent: destroying the floating frame destroys its child windows, and
    // the bar must no longer be one of them.
    CWnd* mini = pOld->GetParent();
    if (mini) mini->DestroyWindow();
  }
  RecalcLayout();
}

// Moves a bar that already floats, keeping its size; otherwise creates a floating frame and puts
// the bar in it. The frame is created before the bar is taken from its old place, so a failure
// leaves the bar docked.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd || pBar->IsDockBar()) return;
  if (pBar->IsFloating()) {
    CWnd* mini = pBar->m_pDockBar->GetParent();
    if (mini) mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (pBar->m_pDockContext) pBar->m_pDockContext->RememberPlace();
  CRuntimeClass* pClass = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
  auto* pMini = zmfc::CreateObjectOf<CMiniDockFrameWnd>(pClass, RUNTIME_CLASS(CMiniDockFrameWnd));
  if (!pMini) return;
  if (!pMini->Create(this, dwStyle)) {
    return;  // the frame deleted itself
  }
  pBar->OnLeavePlace();
  // The old dock bar can't be that of a floating frame, since floating bars returned above; so
  // there is no emptied frame to destroy here.
  CDockBar* pOld = pBar->m_pDockBar;
  if (pOld) pOld->RemoveControlBar(pBar);
  ::SetParent(pBar->m_hWnd, pMini->m_wndDockBar.m_hWnd);
  pMini->m_wndDockBar.DockControlBar(pBar);
  pBar->m_pDockBar = &pMini->m_wndDockBar;
  pBar->m_pDockSite = this;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY) | CBRS_FLOATING;
  // The frame around the bar's floating size.
  const CSize sz = pBar->GetFloatingSize();
  // Each side is held in its range before the borders are added: a 10 x 10 bar gets a 40 x 20
  // client area, and a width of 3000 becomes 1280.
  CRect outer(0, 0, std::clamp(static_cast<int>(sz.cx), 40, 1280), std::clamp(static_cast<int>(sz.cy), 20, 1024));
  ::AdjustWindowRectEx(&outer, pMini->GetStyle(), FALSE, pMini->GetExStyle());
  CString title;
  pBar->GetWindowText(title);
  pMini->SetWindowText(title);
  pMini->SetWindowPos(nullptr, point.x, point.y, outer.Width(), outer.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  pMini->RecalcLayout();
  // The frame stays hidden while its bar is hidden; ShowControlBar shows it later.
  if (pBar->GetStyle() & WS_VISIBLE) pMini->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar || !pBar->m_hWnd) return;
  if (bDelay)
    pBar->DelayShow(bShow);
  else
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  // A bar living in a child frame of its own takes that frame along.
  HWND parent = ::GetParent(pBar->m_hWnd);
  if (!pBar->m_pDockBar && parent && parent != m_hWnd) {
    CWnd* pParent = CWnd::FromHandlePermanent(parent);
    if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) pParent->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  }
  if (pBar->IsFloating()) {
    CWnd* mini = pBar->m_pDockBar->GetParent();
    if (mini) {
      // Several bars can share one floating frame, so it is hidden only when none of them is
      // visible.
      int visible = pBar->m_pDockBar->GetDockedVisibleCount();
      mini->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
      if (mini->IsKindOf(RUNTIME_CLASS(CFrameWnd))) static_cast<CFrameWnd*>(mini)->RecalcLayout();
    }
  }
  RecalcLayout();
}

namespace {
// The frame's bars that have an id, dock bars left out.
std::vector<CControlBar*> SavedBars(const CPtrList& bars) {
  std::vector<CControlBar*> out;
  POSITION pos = bars.GetHeadPosition();
  while (pos) {
    auto* pBar = static_cast<CControlBar*>(bars.GetNext(pos));
    if (!pBar->IsDockBar() && pBar->m_hWnd && pBar->GetDlgCtrlID() != 0) out.push_back(pBar);
  }
  return out;
}
}  // namespace

namespace {
BOOL HorzSide(UINT nDockBarID) { return nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM; }
}  // namespace

// Writes two profile entries for each bar. A visible floating bar with id 100 gets "Bar100" = "1
// 0", where 0 in place of a dock bar id means floating, and "BarPlace100" with row, column, depth
// and the four edges of its floating frame.
void CFrameWnd::SaveBarState(LPCSTR lpszProfileName) const {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  for (CControlBar* pBar : SavedBars(m_listControlBars)) {
    char key[24], value[32];
    std::snprintf(key, sizeof key, "Bar%u", static_cast<unsigned>(pBar->GetDlgCtrlID()));
    std::snprintf(value, sizeof value, "%d %u", (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0,
                  pBar->IsFloating() ? 0u : pBar->GetDockBarID());
    app->WriteProfileString(lpszProfileName, key, value);
    // Its place: row and position in the dock bar, its depth there, and
    // the floating frame (where it floats now, or floated last).
    int row = -1, col = -1, depth = 0;
    const UINT dock = pBar->GetDockBarID();
    if (pBar->m_pDockBar && !pBar->IsFloating()) {
      pBar->m_pDockBar->FindBar(pBar, &row, &col);
      depth = pBar->GetDepthFor(HorzSide(dock));
    }
    // Stays empty when the bar has no floating place to report, and LoadBarState doesn't use an
    // empty rectangle for a docked bar.
    CRect floating;
    if (pBar->IsFloating()) {
      if (CWnd* mini = pBar->m_pDockBar->GetParent()) mini->GetWindowRect(&floating);
    } else if (pBar->m_pDockContext) {
      floating = pBar->m_pDockContext->m_mruFloat.floatRect;
    }
    char place[96];
    std::snprintf(place, sizeof place, "%d %d %d %d %d %d %d", row, col, depth, static_cast<int>(floating.left),
                  static_cast<int>(floating.top), static_cast<int>(floating.right), static_cast<int>(floating.bottom));
    std::snprintf(key, sizeof key, "BarPlace%u", static_cast<unsigned>(pBar->GetDlgCtrlID()));
    app->WriteProfileString(lpszProfileName, key, place);
  }
}

// Reads what SaveBarState wrote and applies it in passes: parse, sort, take docked bars out of
// their rows, then place and show each bar. A bar without a valid "Bar" entry is left as it is.
void CFrameWnd::LoadBarState(LPCSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  struct Saved {
    CControlBar* bar;
    int shown;
    unsigned dock;
    bool placed;  // a place that parses
    int row, col, depth;
    CRect floating;
  };
  std::vector<Saved> saved;
  for (CControlBar* pBar : SavedBars(m_listControlBars)) {
    char key[24];
    std::snprintf(key, sizeof key, "Bar%u", static_cast<unsigned>(pBar->GetDlgCtrlID()));
    const CString value = app->GetProfileString(lpszProfileName, key, "");
    Saved s{pBar, 0, 0, false, -1, -1, 0, CRect()};
    char rest = 0;
    // The extra %c catches trailing text: "1 0" yields two fields and passes, "1 0 x" yields three
    // and is refused, as is "2 0" by its first value. A missing entry reads as empty and fails
    // too.
    if (std::sscanf(value, "%d %u %c", &s.shown, &s.dock, &rest) != 2 || (s.shown != 0 && s.shown != 1)) continue;
    std::snprintf(key, sizeof key, "BarPlace%u", static_cast<unsigned>(pBar->GetDlgCtrlID()));
    const CString place = app->GetProfileString(lpszProfileName, key, "");
    int l = 0, t = 0, r = 0, b = 0;
    s.placed = std::sscanf(place, "%d %d %d %d %d %d %d %c", &s.row, &s.col, &s.depth, &l, &t, &r, &b, &rest) == 7;
    if (s.placed) s.floating = CRect(l, t, r, b);
    // A partial parse may have filled row and column before it failed, so they are set back.
    if (!s.placed) s.row = s.col = -1;
    saved.push_back(s);
  }
  // Docked bars back into their rows in row order: first out of the rows
  // they hold now, so that the saved indices count the rows as they were.
  std::stable_sort(saved.begin(), saved.end(),
                   [](const Saved& a, const Saved& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  for (const Saved& s : saved)
    if (s.placed && s.dock && s.row >= 0 && s.bar->m_pDockBar && !s.bar->IsFloating() &&
        CanDock(s.bar->m_dwDockStyle, s.dock))
      s.bar->m_pDockBar->RemoveControlBar(s.bar);
  for (const Saved& s : saved) {
    CControlBar* pBar = s.bar;
    if (s.dock && pBar->m_pDockBar && CanDock(pBar->m_dwDockStyle, s.dock)) {
      const BOOL horz = HorzSide(s.dock);
      if (s.placed) pBar->SetDepthFor(horz, zmfc::UsableDepth(this, s.dock, s.depth, pBar->GetDepthFor(horz)));
      // A placed bar is docked again even if the side hasn't changed, because the pass above may
      // have taken it out of its row.
      if (s.dock != pBar->GetDockBarID() || pBar->IsFloating() || s.placed) DockControlBar(pBar, s.dock);
      if (s.placed && s.row >= 0)
        if (CDockBar* pDock = GetDockBar(s.dock)) pDock->InsertControlBar(pBar, s.row, s.col, FALSE);
      if (s.placed && pBar->m_pDockContext && !s.floating.IsRectEmpty())
        pBar->m_pDockContext->m_mruFloat.floatRect = zmfc::UsableFloatRect(s.floating, zmfc::FloatFrameSize(pBar));
    } else if (!s.dock && s.placed && pBar->m_pDockBar && (pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) {
      // Floating: its frame at the saved place, kept on the screen.
      const CRect rect = zmfc::UsableFloatRect(s.floating, zmfc::FloatFrameSize(pBar));
      if (!rect.IsRectEmpty()) {
        FloatControlBar(pBar, rect.TopLeft());
        if (CWnd* mini = pBar->IsFloating() ? pBar->m_pDockBar->GetParent() : nullptr)
          mini->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    // Visibility comes last, since the floating frame's own visibility follows from the bars that
    // are in it by then.
    ShowControlBar(pBar, s.shown, FALSE);
  }
  RecalcLayout();
}

// An id of 0 means a bar without an id and finds nothing. Dock bars are in the same list, so their
// ids are found as well.
CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  if (nID == 0) return nullptr;
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (pBar->m_hWnd && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
  }
  return nullptr;
}

// A bar already in the list isn't added twice, so one RemoveControlBar is enough to take it out.
// The list holds plain pointers, and a bar must be removed before it is deleted.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (!m_listControlBars.Find(pBar)) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  POSITION pos = m_listControlBars.Find(pBar);
  if (pos) m_listControlBars.RemoveAt(pos);
}
