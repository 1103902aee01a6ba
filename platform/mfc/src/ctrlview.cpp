// Views over list-view and tree-view controls.

#include "mfc/ctrlview.h"

IMPLEMENT_DYNCREATE(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView() = default;
CCtrlView::CCtrlView(LPCSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle) {}
CCtrlView::~CCtrlView() = default;

// An empty class name leaves the class in cs as it is; the default style is added to the caller's
// bits.
BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!m_strClass.IsEmpty()) cs.lpszClass = m_strClass;
  cs.style |= m_dwDefaultStyle;
  return CView::PreCreateWindow(cs);
}

void CCtrlView::OnDraw(CDC*) {}

// The control's own painting, not the view's.
void CCtrlView::OnPaint() { Default(); }

IMPLEMENT_DYNCREATE(CListView, CCtrlView)

BEGIN_MESSAGE_MAP(CListView, CCtrlView)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CListView::CListView() : CCtrlView(WC_LISTVIEWA, AFX_WS_DEFAULT_VIEW) {}

// The wrapper borrows the view's handle, renewed on each call so that it follows the window; it is
// not attached.
CListCtrl& CListView::GetListCtrl() const {
  m_listCtrl.m_hWnd = m_hWnd;
  return m_listCtrl;
}

void CListView::DrawItem(LPDRAWITEMSTRUCT) {}

// WM_DRAWITEM ends here with TRUE even if DrawItem is not overridden; other messages go to the
// view's reflected handlers.
BOOL CListView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
}

void CListView::RemoveImageList(int nImageList) {
  if (m_hWnd) SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageList), 0);
}

// A list view without LVS_SHAREIMAGELISTS destroys its image lists along with itself. Taking them
// out before the base handling leaves them to their owners.
void CListView::OnNcDestroy() {
  RemoveImageList(LVSIL_NORMAL);
  RemoveImageList(LVSIL_SMALL);
  RemoveImageList(LVSIL_STATE);
  CCtrlView::OnNcDestroy();
}

IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)

CTreeView::CTreeView() : CCtrlView(WC_TREEVIEWA, AFX_WS_DEFAULT_VIEW) {}

CTreeCtrl& CTreeView::GetTreeCtrl() const {
  m_treeCtrl.m_hWnd = m_hWnd;
  return m_treeCtrl;
}

BOOL CTreeView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
}
