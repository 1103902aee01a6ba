/*
 * Implements a view that scrolls over a larger logical area, and a form view that fills such a
 * view from a dialog template. The scroll position is kept in m_scrollPos and clamped between zero
 * and total size minus client size. Scroll messages pass through OnScroll, then OnScrollBy or a
 * parent splitter, to ScrollToPosition, which moves the pixels; OnPrepareDC shifts drawing by the
 * same amount. CFormView takes its scroll size from the template's client area.
 */
#include "mfc/formview.h"

#include "mfc/app.h"
#include "mfc/dialog.h"
#include "mfc/frame.h"
#include "mfc/gdi.h"
#include "mfc/splitter.h"
#include "mfc_internal.h"
#include "ui/dialog.h"
#include "ui/input.h"

const SIZE CScrollView::sizeDefault = {0, 0};

namespace zmfc {
// Asks the module that supplies resources first and then the program's own module, skipping the
// second try when both are the same. Returns null without a loader or a name.
const zui::DLGDEF* FindDialogTemplate(LPCSTR lpszTemplateName) {
  zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader();
  if (!loader || !lpszTemplateName) return nullptr;
  const zui::DLGDEF* found = loader(AfxGetResourceHandle(), lpszTemplateName);
  if (!found && AfxGetInstanceHandle() != AfxGetResourceHandle())
    found = loader(AfxGetInstanceHandle(), lpszTemplateName);
  return found;
}
}  // namespace zmfc

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CScrollView::CScrollView() = default;

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_bScaleToFit = FALSE;
  m_totalLog = CSize(std::max<LONG>(sizeTotal.cx, 0), std::max<LONG>(sizeTotal.cy, 0));
  // A page size with both parts zero, as in sizeDefault, becomes a tenth of the total, and a zero
  // line size a tenth of the page. A total of 1000 by 500 gives a page of 100 by 50 and a line of
  // 10 by 5.
  m_pageDev = sizePage.cx || sizePage.cy ? CSize(sizePage) : CSize(m_totalLog.cx / 10, m_totalLog.cy / 10);
  m_lineDev = sizeLine.cx || sizeLine.cy ? CSize(sizeLine) : CSize(m_pageDev.cx / 10, m_pageDev.cy / 10);
  if (m_hWnd) UpdateBars();
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
  m_nMapMode = MM_TEXT;
  m_totalLog = sizeTotal;
  // Set before the bars are hidden, because hiding them can resize the client area and lead back
  // to UpdateBars, which must then leave them alone.
  m_bScaleToFit = TRUE;
  m_scrollPos = CPoint(0, 0);
  if (m_hWnd) {
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    Invalidate(TRUE);
  }
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CRect outer;
  frame->GetWindowRect(&outer);
  // Adds the difference between content and client to the outer size, which keeps borders and
  // captions in the sum. With outer 800, client 760 and content 500, the frame becomes 540 wide.
  int width = outer.Width() + (m_totalLog.cx - client.Width());
  int height = outer.Height() + (m_totalLog.cy - client.Height());
  if (bShrinkOnly) {
    width = std::min(width, outer.Width());
    height = std::min(height, outer.Height());
  }
  frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Clamps first, so a caller may pass any point. With a total of 1000 and a client width of 300, x
// ends between 0 and 700. Without a window only the stored position changes.
void CScrollView::ScrollToPosition(POINT pt) {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int maxX = std::max<int>(0, m_totalLog.cx - client.Width());
  const int maxY = std::max<int>(0, m_totalLog.cy - client.Height());
  const CPoint next(std::clamp<int>(pt.x, 0, maxX), std::clamp<int>(pt.y, 0, maxY));
  if (next == m_scrollPos) return;
  // Old minus new, because content moves against the scroll direction: going from 0 to 50 shifts
  // the pixels by -50.
  const CPoint delta(m_scrollPos.x - next.x, m_scrollPos.y - next.y);
  // Stored before ScrollWindow, so that painting of the uncovered strip already uses the new
  // origin.
  m_scrollPos = next;
  if (!m_hWnd) return;
  ::SetScrollPos(m_hWnd, SB_HORZ, next.x, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, next.y, TRUE);
  ::ScrollWindow(m_hWnd, delta.x, delta.y, nullptr, nullptr);
}

void CScrollView::UpdateBars() {
  if (!m_hWnd || m_bScaleToFit) return;
  CRect client;
  GetClientRect(&client);
  const bool horizontal = m_totalLog.cx > client.Width();
  const bool vertical = m_totalLog.cy > client.Height();
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range is inclusive, hence the -1. With total 1000 and page 300, the bar's last position is
  // 999 - 300 + 1 = 700, the same limit ScrollToPosition uses.
  info.nMax = m_totalLog.cx - 1;
  info.nPage = static_cast<UINT>(client.Width());
  info.nPos = m_scrollPos.x;
  ::ShowScrollBar(m_hWnd, SB_HORZ, horizontal);
  if (horizontal) ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
  info.nMax = m_totalLog.cy - 1;
  info.nPage = static_cast<UINT>(client.Height());
  info.nPos = m_scrollPos.y;
  ::ShowScrollBar(m_hWnd, SB_VERT, vertical);
  if (vertical) ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  // Clamps the old position again, since a larger window or a smaller total may have put it out of
  // range.
  ScrollToPosition(m_scrollPos);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CView::OnPrepareDC(pDC, pInfo);
  // Moves the origin up and left by the scroll position, so at scroll y 100 a point drawn at y 120
  // appears at 20.
  if (pDC && !m_bScaleToFit) pDC->SetViewportOrg(-m_scrollPos.x, -m_scrollPos.y);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalLog;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

// The low byte of nScrollCode steers the horizontal axis and the high byte the vertical one.
// Returns FALSE when clamping leaves the position unchanged, for instance on a line up at the top.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  auto target = [this, nPos](UINT code, bool horz, int& at) {
    // A step is at least 1, so small totals, whose tenth rounds down to 0, can still be scrolled.
    const int line = std::max<int>(1, horz ? m_lineDev.cx : m_lineDev.cy);
    const int page = std::max<int>(1, horz ? m_pageDev.cx : m_pageDev.cy);
    switch (code) {
      case SB_LINEUP:
        at -= line;
        break;
      case SB_LINEDOWN:
        at += line;
        break;
      case SB_PAGEUP:
        at -= page;
        break;
      case SB_PAGEDOWN:
        at += page;
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        at = static_cast<int>(nPos);
        break;
      case SB_TOP:
        at = 0;
        break;
      case SB_BOTTOM:
        // Deliberately overshoots; the clamp below brings it back to the last valid position.
        at = horz ? m_totalLog.cx : m_totalLog.cy;
        break;
      default:
        break;
    }
  };
  int x = m_scrollPos.x, y = m_scrollPos.y;
  target(LOBYTE(nScrollCode), true, x);
  target(HIBYTE(nScrollCode), false, y);
  CPoint at(x, y);
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  at.x = std::clamp<int>(at.x, 0, std::max<int>(0, m_totalLog.cx - client.Width()));
  at.y = std::clamp<int>(at.y, 0, std::max<int>(0, m_totalLog.cy - client.Height()));
  const CSize delta(at.x - m_scrollPos.x, at.y - m_scrollPos.y);
  if (!delta.cx && !delta.cy) return FALSE;
  if (m_hWnd) {
    // Inside a splitter the movement is handed to the splitter and not applied here directly.
    CWnd* parent = GetParent();
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
      return static_cast<CSplitterWnd*>(parent)->DoScrollBy(this, delta, bDoScroll);
  }
  return OnScrollBy(delta, bDoScroll);
}

// With bDoScroll FALSE this only answers whether the position would change, and moves nothing.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int x = std::clamp<int>(m_scrollPos.x + sizeScroll.cx, 0, std::max<int>(0, m_totalLog.cx - client.Width()));
  const int y = std::clamp<int>(m_scrollPos.y + sizeScroll.cy, 0, std::max<int>(0, m_totalLog.cy - client.Height()));
  if (x == m_scrollPos.x && y == m_scrollPos.y) return FALSE;
  if (bDoScroll) ScrollToPosition(CPoint(x, y));
  return TRUE;
}

// 0xFF matches no scroll code, so the other axis falls into the default case of OnScroll and stays
// put.
void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(nSBCode, 0xFF), nPos); }
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(0xFF, nSBCode), nPos); }

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
ON_WM_CREATE()
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)) {}

CFormView::CFormView(LPCSTR lpszTemplateName) {
  if (IS_INTRESOURCE(lpszTemplateName)) {
    m_lpszTemplateName = lpszTemplateName;
  } else {
    // A text name is copied into the object because m_lpszTemplateName is used later, in Create,
    // when the caller's string may be gone. Integer ids have no storage behind them and are kept
    // as they are.
    m_strTemplateName = lpszTemplateName ? lpszTemplateName : "";
    m_lpszTemplateName = m_strTemplateName.c_str();
  }
}

int CFormView::OnCreate(LPCREATESTRUCT lpcs) {
  // The creation data of a dialog are not a creation context: the document is joined in Create.
  return CWnd::OnCreate(lpcs);
}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
  const zui::DLGDEF* found = zmfc::FindDialogTemplate(m_lpszTemplateName);
  if (!found || !pParentWnd) {
    TRACE("CFormView::Create: no dialog template\n");
    // No window was made, so no destroy message will ever lead to PostNcDestroy. It is called by
    // hand to give the object its usual end.
    PostNcDestroy();
    return FALSE;
  }
  zui::DLGDEF form = *found;
  // The low word holds the dialog's own DS_ styles and is kept. The template's window styles in
  // the high word, such as popup or caption, give way to WS_CHILD and the few allowed from
  // dwStyle.
  form.style = (form.style & 0xFFFF) | WS_CHILD | (dwStyle & (WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL));
  form.style &= ~static_cast<DWORD>(DS_MODALFRAME);
  if (!zmfc::CreateChildDialog(this, form, pParentWnd, nID)) return FALSE;
  CRect client;
  GetClientRect(&client);
  // Measured before the window is moved to rect, so the scroll area keeps the template's size and
  // bars appear when rect is smaller.
  const CSize size = client.Size();
  if (rect.right > rect.left || rect.bottom > rect.top)
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  SetScrollSizes(MM_TEXT, size);
  return TRUE;
}

void CFormView::OnInitialUpdate() { CScrollView::OnInitialUpdate(); }

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  // Tab and the arrows move between the form's controls; Enter and Escape stay with the view.
  if (pMsg && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return FALSE;
  // Reached only for keys other than Enter and Escape, which IsDialogMessageA would turn into OK
  // and Cancel commands.
  if (pMsg && m_hWnd && ::IsChild(m_hWnd, pMsg->hwnd) && ::IsDialogMessageA(m_hWnd, pMsg)) return TRUE;
  return CScrollView::PreTranslateMessage(pMsg);
}
