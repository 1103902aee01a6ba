// SECMDIFrameWnd and the MDI child frames that host floated bars.

#include "toolkit/mdiframe.h"

#include <algorithm>

#include "mfc/app.h"
#include "toolkit/tbmgr.h"
#include "toolkit/workspace.h"

IMPLEMENT_DYNCREATE(SECMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(SECControlBarMDIChildWnd, SECMDIChildWnd)
IMPLEMENT_DYNCREATE(SECMiniDockFrameWnd, CMiniDockFrameWnd)
IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)

SECMDIChildWnd::SECMDIChildWnd() = default;

SECMiniDockFrameWnd::SECMiniDockFrameWnd() = default;

// ---------------------------------------------------------------------------
// SECControlBarMDIChildWnd

BEGIN_MESSAGE_MAP(SECControlBarMDIChildWnd, SECMDIChildWnd)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

SECControlBarMDIChildWnd::SECControlBarMDIChildWnd() = default;

SECControlBarMDIChildWnd::~SECControlBarMDIChildWnd() = default;

void SECControlBarMDIChildWnd::RecalcLayout(BOOL) {
  ++m_nRecalcLayoutCount;
  CRect client;
  GetClientRect(&client);
  m_rectClientLayout = client;
  if (m_pBar && m_pBar->m_hWnd) m_pBar->MoveWindow(&client, TRUE);
}

void SECControlBarMDIChildWnd::OnClose() {
  // Closing hides the bar with its frame; the bar is not destroyed.
  if (m_pBar && m_pBar->m_pDockSite && m_pBar->m_hWnd)
    m_pBar->m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
  else
    ShowWindow(SW_HIDE);
}

void SECControlBarMDIChildWnd::OnDestroy() {
  if (m_pBar) m_pBar->m_pMDIChild = nullptr;
  m_pBar = nullptr;
  SECMDIChildWnd::OnDestroy();
}

// ---------------------------------------------------------------------------
// SECMDIFrameWnd

BEGIN_MESSAGE_MAP(SECMDIFrameWnd, CMDIFrameWnd)
ON_WM_DESTROY()
ON_WM_CLOSE()
END_MESSAGE_MAP()

SECMDIFrameWnd::SECMDIFrameWnd() = default;

SECMDIFrameWnd::~SECMDIFrameWnd() { delete m_pWorkspaceMgr; }

void SECMDIFrameWnd::OnDestroy() { CMDIFrameWnd::OnDestroy(); }

void SECMDIFrameWnd::OnClose() {
  if (m_pControlBarManager) m_pControlBarManager->SaveState();
  CMDIFrameWnd::OnClose();
}

// The bars take their sides and the client the rest, as in any frame (not
// the MDI frame's whole-client layout).
void SECMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

BOOL SECMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pWorkspaceMgr && m_pWorkspaceMgr->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void SECMDIFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth,
                                      int nHeight) {
  if (!pBar || !pBar->m_hWnd) return;
  if (pBar->IsKindOf(RUNTIME_CLASS(SECControlBar))) {
    auto* sec = static_cast<SECControlBar*>(pBar);
    sec->m_fPctWidth = fPctWidth;
    sec->m_szDockHorz.cy = nHeight;
    sec->m_szDockVert.cx = nHeight;
  }
  DockControlBar(pBar, nDockBarID);
  // The bar came in as the last row; move it to row nRow as a new row.
  CDockBar* pDock = pBar->m_pDockBar;
  if (pDock && !pDock->m_bFloating && nRow >= 0 && static_cast<size_t>(nRow) + 1 < pDock->m_rows.size()) {
    int row = 0, col = 0;
    if (pDock->FindBar(pBar, &row, &col) && static_cast<size_t>(row) + 1 == pDock->m_rows.size() &&
        pDock->m_rows[static_cast<size_t>(row)].size() == 1) {
      pDock->m_rows.pop_back();
      pDock->m_rows.insert(pDock->m_rows.begin() + nRow, std::vector<CControlBar*>{pBar});
    }
  }
  (void)nCol;
  RecalcLayout();
}

BOOL SECMDIFrameWnd::FloatControlBarInMDIChild(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd || !pBar->IsKindOf(RUNTIME_CLASS(SECControlBar)) || !m_hWndMDIClient) return FALSE;
  auto* sec = static_cast<SECControlBar*>(pBar);
  if (sec->IsMDIChild()) return TRUE;
  CRuntimeClass* pClass = m_pFloatingMDIChildClass ? m_pFloatingMDIChildClass : RUNTIME_CLASS(SECControlBarMDIChildWnd);
  auto* pChild = zmfc::CreateObjectOf<SECControlBarMDIChildWnd>(pClass, RUNTIME_CLASS(SECControlBarMDIChildWnd));
  if (!pChild) return FALSE;
  CString title;
  pBar->GetWindowText(title);
  CSize sz = sec->m_szFloat;
  BOOL visible = (pBar->GetStyle() & WS_VISIBLE) != 0;
  if (!pChild->Create(nullptr, title, WS_CHILD | WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                      CRect(point.x, point.y, point.x + sz.cx, point.y + sz.cy), this)) {
    return FALSE;  // the frame deleted itself
  }
  CDockBar* pOld = pBar->m_pDockBar;
  if (pOld) pOld->RemoveControlBar(pBar);
  pBar->m_pDockBar = nullptr;
  ::SetParent(pBar->m_hWnd, pChild->m_hWnd);
  pChild->m_pBar = sec;
  sec->m_pMDIChild = pChild;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY);
  pChild->RecalcLayout();
  if (pOld && pOld->m_bFloating && pOld->GetDockedCount() == 0) {
    if (CWnd* mini = pOld->GetParent()) mini->DestroyWindow();
  }
  RecalcLayout();
  return TRUE;
}

void SECMDIFrameWnd::ReDockControlBar(CControlBar* pBar, UINT nDockBarID) {
  if (!pBar || !pBar->IsKindOf(RUNTIME_CLASS(SECControlBar)) || !static_cast<SECControlBar*>(pBar)->IsMDIChild())
    return;
  DockControlBar(pBar, nDockBarID);  // the bar leaves its child frame first
}

SECWorkspaceManagerEx* SECMDIFrameWnd::InitWorkspaceMgrEx(LPCSTR lpszRegBase, CRuntimeClass* pClass, BOOL bRegistryMode,
                                                          UINT) {
  if (!pClass) pClass = RUNTIME_CLASS(SECWorkspaceManagerEx);
  auto* mgr = zmfc::CreateObjectOf<SECWorkspaceManagerEx>(pClass, RUNTIME_CLASS(SECWorkspaceManagerEx));
  if (!mgr) return nullptr;
  if (!mgr->Initialize(this, lpszRegBase, bRegistryMode)) {
    delete mgr;
    return nullptr;
  }
  delete m_pWorkspaceMgr;
  m_pWorkspaceMgr = mgr;
  return mgr;
}

// ---------------------------------------------------------------------------
// SECDocTemplateUtils

CDocTemplate* SECDocTemplateUtils::FindDocTemplate(CFrameWnd* pFrame) {
  if (!pFrame) return nullptr;
  CDocument* pDoc = pFrame->GetActiveDocument();
  return pDoc ? pDoc->GetDocTemplate() : nullptr;
}

CDocTemplate* SECDocTemplateUtils::FindDocTemplateByName(LPCSTR lpszDocString) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp || !lpszDocString) return nullptr;
  POSITION pos = pApp->GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* t = pApp->GetNextDocTemplate(pos);
    CString name;
    if (t && t->GetDocString(name, CDocTemplate::regFileTypeName) && name == lpszDocString) return t;
  }
  return nullptr;
}
