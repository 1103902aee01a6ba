#include "mfc/app.h"
#include "mfc/doc.h"
#include "mfc/frame.h"
#include "mfc_internal.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_DESTROY()
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

// ---------------------------------------------------------- CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    AfxEnsureWndClasses();
    cs.lpszClass = AFX_WNDMDIFRAME_CLASS;
  }
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  m_hMenuDefault = ::GetMenu(m_hWnd);
  return TRUE;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (!hMenuBar) return HMENU();
  int n = ::GetMenuItemCount(hMenuBar);
  if (n < 2) return HMENU();
  return ::GetSubMenu(hMenuBar, n - 2);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  CMenu* pMenu = nullptr;
  if (HMENU bar = ::GetMenu(m_hWnd)) {
    HMENU popup = GetWindowMenuPopup(bar);
    if (popup) pMenu = CMenu::FromHandle(popup);
  }
  return CreateClient(lpcs, pMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) {
  CLIENTCREATESTRUCT ccs{};
  ccs.hWindowMenu = HANDLE(pWindowMenu ? pWindowMenu->GetSafeHmenu().v : 0u);
  ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
  DWORD style = WS_VISIBLE | WS_CHILD | WS_BORDER | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL | MDIS_ALLCHILDSTYLES;
  (void)lpCreateStruct;
  CRect client;
  GetClientRect(&client);
  m_hWndMDIClient =
      ::CreateWindowExA(0, "MDIClient", nullptr, style, 0, 0, client.Width(), client.Height(), m_hWnd,
                        HMENU(static_cast<std::uint32_t>(AFX_IDW_PANE_FIRST)), AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient ? TRUE : FALSE;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
  ++m_nRecalcLayoutCount;
  CRect client;
  GetClientRect(&client);
  m_rectClientLayout = client;
  if (m_hWndMDIClient) ::MoveWindow(m_hWndMDIClient, client.left, client.top, client.Width(), client.Height(), TRUE);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (!m_hWndMDIClient) {
    if (pbMaximized) *pbMaximized = FALSE;
    return nullptr;
  }
  BOOL maximized = FALSE;
  HWND h = HWND(static_cast<std::uint32_t>(
      ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))));
  if (pbMaximized) *pbMaximized = maximized;
  CWnd* pWnd = FromHandlePermanent(h);
  if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) return nullptr;
  return static_cast<CMDIChildWnd*>(pWnd);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (pWndActivate) ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, pWndActivate->m_hWnd.v, 0);
}
void CMDIFrameWnd::MDIIconArrange() {
  m_nLastArrange = ID_WINDOW_ARRANGE;
  ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (pWnd) ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, pWnd->m_hWnd.v, 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (pWnd) ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, pWnd->m_hWnd.v, 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDICascade() { MDICascade(0); }
void CMDIFrameWnd::MDICascade(int nType) {
  m_nLastArrange = ID_WINDOW_CASCADE;
  ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, static_cast<WPARAM>(nType), 0);
}
void CMDIFrameWnd::MDITile() { MDITile(MDITILE_HORIZONTAL); }
void CMDIFrameWnd::MDITile(int nType) {
  m_nLastArrange = (nType & MDITILE_HORIZONTAL) ? ID_WINDOW_TILE_HORZ : ID_WINDOW_TILE_VERT;
  ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
}
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
  HMENU old = HMENU(
      static_cast<std::uint32_t>(::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, pFrameMenu ? pFrameMenu->m_hMenu.v : 0u,
                                                static_cast<LPARAM>(pWindowMenu ? pWindowMenu->m_hMenu.v : 0u))));
  return old ? CMenu::FromHandle(old) : nullptr;
}

CMDIChildWnd* CMDIFrameWnd::CreateNewChild(CRuntimeClass* pClass, UINT nResource, HMENU hMenu, HACCEL hAccel) {
  auto* child = zmfc::CreateObjectOf<CMDIChildWnd>(pClass, RUNTIME_CLASS(CMDIChildWnd));
  if (!child) return nullptr;
  if (!child->LoadFrame(nResource, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, this)) return nullptr;
  child->m_hMenuShared = hMenu;
  child->m_hAccelTable = hAccel;
  return child;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child first (its view, its document, itself), then the
  // frame and the application.
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The active child sees the command through its window procedure first.
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild && AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMAND, wParam, lParam) != 0) return TRUE;
  if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  if (lParam == 0 && (LOWORD(wParam) & 0xF000) == 0xF000) {
    // The window menu's child items and system commands.
    DefWindowProc(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild && pActiveChild->PreTranslateMessage(pMsg)) return TRUE;
    if (m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
    if (!GetActiveView() && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)) {
      if (::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
    }
  }
  return FALSE;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  BOOL maximized = FALSE;
  CMDIChildWnd* pActiveChild = MDIGetActive(&maximized);
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pActiveChild && !(pActiveChild->GetStyle() & WS_MAXIMIZE) &&
      (pDocument || (pDocument = pActiveChild->GetActiveDocument()) != nullptr)) {
    UpdateFrameTitleForDocument(pDocument->GetTitle());
  } else {
    CString childTitle;
    if (pActiveChild && !(pActiveChild->GetStyle() & WS_MAXIMIZE)) childTitle = pActiveChild->GetTitle();
    UpdateFrameTitleForDocument(childTitle.IsEmpty() ? nullptr : childTitle.GetString());
  }
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE:
      MDIIconArrange();
      break;
    case ID_WINDOW_CASCADE:
      MDICascade();
      break;
    case ID_WINDOW_TILE_HORZ:
      MDITile(MDITILE_HORIZONTAL);
      break;
    case ID_WINDOW_TILE_VERT:
      MDITile(MDITILE_VERTICAL);
      break;
    default:
      return FALSE;
  }
  return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* pActiveChild = MDIGetActive();
  CDocument* pDocument = pActiveChild ? pActiveChild->GetActiveDocument() : nullptr;
  if (!pDocument) return;
  CDocTemplate* pTemplate = pDocument->GetDocTemplate();
  if (!pTemplate) return;
  CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
  if (!pFrame) return;
  pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

void CMDIFrameWnd::OnDestroy() { CFrameWnd::OnDestroy(); }

// ---------------------------------------------------------- CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~static_cast<LONG>(FWS_PREFIXTITLE);  // a child shows the document alone
  if (!cs.lpszClass) {
    AfxEnsureWndClasses();
    cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
  }
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND client = ::GetParent(m_hWnd);
  HWND frame = client ? ::GetParent(client) : HWND();
  CWnd* pWnd = FromHandlePermanent(frame);
  if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return static_cast<CMDIFrameWnd*>(pWnd);
  return nullptr;
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) {
    CWnd* main = AfxGetMainWnd();
    if (main && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) pParentWnd = static_cast<CMDIFrameWnd*>(main);
  }
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) {
    PostNcDestroy();
    return FALSE;
  }
  const bool byDefault = CRect(rect) == rectDefault;
  CREATESTRUCT cs = zmfc::MakeCreateStruct(
      WS_EX_MDICHILD, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, byDefault ? CW_USEDEFAULT : rect.left,
      byDefault ? CW_USEDEFAULT : rect.top, byDefault ? CW_USEDEFAULT : rect.right - rect.left,
      byDefault ? CW_USEDEFAULT : rect.bottom - rect.top, pParentWnd->m_hWnd, HMENU(), pContext);
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  m_strTitle = cs.lpszName;
  MDICREATESTRUCTA mcs{};
  mcs.szClass = cs.lpszClass;
  mcs.szTitle = cs.lpszName;
  mcs.hOwner = HANDLE(cs.hInstance.v);
  mcs.x = cs.x;
  mcs.y = cs.y;
  mcs.cx = cs.cx;
  mcs.cy = cs.cy;
  DWORD style = static_cast<DWORD>(cs.style);
  mcs.style = style & ~(WS_MAXIMIZE | WS_VISIBLE);
  mcs.lParam = reinterpret_cast<LPARAM>(pContext);

  zmfc::HookWindowCreate(this);
  HWND hWnd = HWND(static_cast<std::uint32_t>(
      ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
  if (!zmfc::UnhookWindowCreate()) PostNcDestroy();
  if (!hWnd) return FALSE;
  if (style & WS_VISIBLE) {
    ::BringWindowToTop(hWnd);
    if (style & WS_MINIMIZE)
      ShowWindow(SW_SHOWMINIMIZED);
    else if (style & WS_MAXIMIZE)
      ShowWindow(SW_SHOWMAXIMIZED);
    else
      ShowWindow(SW_SHOWNORMAL);
    pParentWnd->MDIActivate(this);
    ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString full;
  if (full.LoadString(nIDResource)) AfxExtractSubString(m_strTitle, full, 0);
  CMDIFrameWnd* frame = nullptr;
  if (pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) frame = static_cast<CMDIFrameWnd*>(pParentWnd);
  CString title = m_strTitle;
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, frame, pContext)) return FALSE;
  LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
  auto* mcs = static_cast<MDICREATESTRUCTA*>(lpcs->lpCreateParams);
  CCreateContext* pContext = mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr;
  return OnCreateHelper(lpcs, pContext);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::MDIDestroy() {
  HWND client = ::GetParent(m_hWnd);
  ::SendMessageA(client, WM_MDIDESTROY, m_hWnd.v, 0);
}
void CMDIChildWnd::MDIActivate() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, m_hWnd.v, 0); }
void CMDIChildWnd::MDIMaximize() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, m_hWnd.v, 0); }
void CMDIChildWnd::MDIRestore() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, m_hWnd.v, 0); }

BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  CMDIFrameWnd* frame = GetMDIFrame();
  HWND client = ::GetParent(m_hWnd);
  if (!client || !frame) return CFrameWnd::DestroyWindow();
  MDIDestroy();  // `this` is gone now
  if (CWnd* f = FromHandlePermanent(frame->m_hWnd)) static_cast<CMDIFrameWnd*>(f)->OnUpdateFrameTitle(TRUE);
  return TRUE;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // A child's keys are translated for its MDI frame.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (frame && ::TranslateAcceleratorA(frame->m_hWnd, m_hAccelTable, pMsg)) return TRUE;
  }
  return FALSE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  BOOL visible = IsWindowVisible();
  CMDIFrameWnd* frame = GetMDIFrame();
  BOOL maximized = FALSE;
  CMDIChildWnd* active = frame ? frame->MDIGetActive(&maximized) : nullptr;
  if (nCmdShow == -1) {
    if (!visible)
      nCmdShow = (maximized && active != this) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  if (frame) frame->MDIActivate(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame) frame->OnUpdateFrameTitle(bAddToTitle);
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* pDocument = GetActiveDocument();
  CString text;
  if (bAddToTitle && pDocument) {
    text = pDocument->GetTitle();
    if (m_nWindow > 0) {
      CString n;
      n.Format(":%d", m_nWindow);
      text += n;
    }
  } else {
    text = m_strTitle;
  }
  CString current;
  GetWindowText(current);
  if (current != text) SetWindowText(text);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd*, HMENU hMenuAlt) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  HMENU menu = hMenuAlt;
  if (!menu && bActivate) menu = m_hMenuShared;
  if (!menu && bActivate) {
    CDocument* pDoc = GetActiveDocument();
    if (pDoc) menu = pDoc->GetDefaultMenu();
  }
  if (!bActivate) menu = frame->m_hMenuDefault;
  if (!menu) return;
  HMENU window = frame->GetWindowMenuPopup(menu);
  ::SendMessageA(frame->m_hWndMDIClient, WM_MDISETMENU, menu.v, static_cast<LPARAM>(window.v));
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CFrameWnd::Default();
  CView* pActiveView = GetActiveView();
  if (!bActivate && pActiveView) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
  if (bActivate || !pActivateWnd) OnUpdateFrameMenu(bActivate, pActivateWnd, HMENU());
  if (bActivate && pActiveView) pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
  (void)pDeactivateWnd;
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  CFrameWnd::OnWindowPosChanged(lpwndpos);
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}
