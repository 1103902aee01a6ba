/*
 * A scrolling text view whose positions use the full 32-bit range. The position lives in the
 * window's scroll bars, not in a member, so each method reads it from there. SetScrollSizes stores
 * the document size and steps, and UpdateBars turns them into ranges on each resize. Bar messages
 * go through OnScroll to OnScrollBy, the wheel goes to OnScrollBy directly, and OnPrepareDC shifts
 * the drawing by the position.
 */
#include "dbgwin/textscrollview32.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "mfc/gdi.h"
#include "mfc/msgmap.h"
#include "ui/window.h"

namespace {

// Sent to the parent frame to ask for the room available; a non-zero reply means that it filled in
// the rectangle.
constexpr UINT kRecalcParent = 0x0368;

// Takes a 64-bit value so that a position plus a step can't overflow before it is limited.
int Clamp64(std::int64_t v, int low, int high) {
  if (v < low) return low;
  if (v > high) return high;
  return static_cast<int>(v);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTextScrollView32, CView)

BEGIN_MESSAGE_MAP(CTextScrollView32, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
END_MESSAGE_MAP()

CTextScrollView32::CTextScrollView32() = default;

void CTextScrollView32::SetScrollSizes(int totalWidth, int totalHeight, SIZE page, SIZE line) {
  m_totalWidth = totalWidth;
  m_totalHeight = totalHeight;
  // A step of zero asks for a default: a tenth of the total for a page, and a tenth of that for a
  // line. A total of 2000 gives 200 and 20.
  m_pageWidth = page.cx ? page.cx : totalWidth / 10;
  m_pageHeight = page.cy ? page.cy : totalHeight / 10;
  m_lineWidth = line.cx ? line.cx : m_pageWidth / 10;
  m_lineHeight = line.cy ? line.cy : m_pageHeight / 10;
  // Before the window exists the sizes are only stored; the first OnSize puts them to use.
  if (m_hWnd) UpdateBars();
}

int CTextScrollView32::Position(int bar) const {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  // A window without this bar has no scroll information and so stands at 0.
  if (!::GetScrollInfo(m_hWnd, bar, &info)) return 0;
  return info.nPos;
}

CPoint CTextScrollView32::GetScrollPosition() const { return CPoint(Position(SB_HORZ), Position(SB_VERT)); }

void CTextScrollView32::ScrollToPosition(int x, int y) {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  ::GetScrollRange(m_hWnd, SB_HORZ, &minX, &maxX);
  ::GetScrollRange(m_hWnd, SB_VERT, &minY, &maxY);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  x = std::clamp(x, minX, std::max(minX, maxX));
  y = std::clamp(y, minY, std::max(minY, maxY));
  SetScrollPos(SB_HORZ, x, TRUE);
  SetScrollPos(SB_VERT, y, TRUE);
  Invalidate(TRUE);
  UpdateWindow();
}

// Gives the size the client area would have without bars: 300 wide plus a visible 17 pixel
// vertical bar is 317. False means that there is no more room than the bars themselves take.
BOOL CTextScrollView32::GetTrueClientSize(CSize& size, CSize& sizeSb) {
  CRect client;
  GetClientRect(&client);
  size = CSize(client.Width(), client.Height());
  sizeSb = CSize(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
  const DWORD style = GetStyle();
  if (style & WS_VSCROLL) size.cx += sizeSb.cx;
  if (style & WS_HSCROLL) size.cy += sizeSb.cy;
  return size.cx > sizeSb.cx && size.cy > sizeSb.cy;
}

void CTextScrollView32::GetScrollClientRect(LPRECT rect) { GetClientRect(rect); }

void CTextScrollView32::UpdateBars() {
  // Showing or hiding a bar resizes the client area, which comes back here through OnSize. The
  // flag stops that recursion, so every way out below must clear it.
  if (m_insideUpdate) return;
  m_insideUpdate = 1;
  CSize available;
  CSize sizeSb(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
  CRect parentRect;
  BOOL larger = TRUE;
  CWnd* parent = GetParentFrame();
  if (parent && parent->SendMessage(kRecalcParent, 0, reinterpret_cast<LPARAM>(&parentRect)) != 0)
    available = CSize(parentRect.Width(), parentRect.Height());
  else
    larger = GetTrueClientSize(available, sizeSb);
  // Too small even for the bars, so both are hidden and the ranges stay as they were.
  if (!larger && available.cx > 0 && available.cy > 0) {
    ShowScrollBar(SB_BOTH, FALSE);
    m_insideUpdate = 0;
    return;
  }
  // A bar is needed when the total exceeds the room; one needed bar can
  // make the other needed.
  bool needH = m_totalWidth > available.cx;
  bool needV = m_totalHeight > available.cy;
  // With 100 by 100 available, 17 pixel bars and a total of 90 by 200, the vertical bar leaves 83
  // across, so 90 now needs the horizontal bar too.
  if (needV && !needH) needH = m_totalWidth > available.cx - sizeSb.cx;
  if (needH && !needV) needV = m_totalHeight > available.cy - sizeSb.cy;
  const int clientW = std::max(0, available.cx - (needV ? static_cast<int>(sizeSb.cx) : 0));
  const int clientH = std::max(0, available.cy - (needH ? static_cast<int>(sizeSb.cy) : 0));
  // Read before the ranges change, since setting a smaller range can move the position.
  const CPoint position = GetScrollPosition();
  auto setBar = [this](int bar, bool needed, int total, int client) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // With the page set to the client size, Windows stops at total - client: a total of 500 and a
    // client of 200 give a maximum of 499 and a last position of 300. An unneeded bar gets a range
    // that one page fills.
    info.nMax = needed ? total - 1 : client - 1;
    info.nPage = static_cast<UINT>(client);
    SetScrollInfo(bar, &info, TRUE);
    ShowScrollBar(bar, needed ? TRUE : FALSE);
  };
  setBar(SB_HORZ, needH, m_totalWidth, clientW);
  setBar(SB_VERT, needV, m_totalHeight, clientH);
  // Puts the old position back, limited to the new range, and repaints.
  ScrollToPosition(position.x, position.y);
  m_insideUpdate = 0;
}

// Carries the horizontal code in the low byte and the vertical one in the high byte. With
// bDoScroll false it only tells whether the view would move.
BOOL CTextScrollView32::OnScroll(UINT nScrollCode, UINT, BOOL bDoScroll) {
  const CPoint now = GetScrollPosition();
  std::int64_t x = now.x, y = now.y;
  auto move = [this](UINT code, int bar, std::int64_t& v, int line, int page) {
    switch (code) {
      case SB_LINEUP:
        v -= line;
        break;
      case SB_LINEDOWN:
        v += line;
        break;
      case SB_PAGEUP:
        v -= page;
        break;
      case SB_PAGEDOWN:
        v += page;
        break;
      case SB_THUMBTRACK: {
        // The scroll message carries only 16 bits of the thumb position, so the full value is
        // fetched from the bar.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (::GetScrollInfo(m_hWnd, bar, &info)) v = info.nTrackPos;
        break;
      }
      case SB_TOP:
        v = 0;
        break;
      case SB_BOTTOM:
        // Deliberately too far; OnScrollBy cuts it back to the last position.
        v = INT_MAX;
        break;
      default:
        break;  // thumb position, end of scroll
    }
  };
  move(LOBYTE(nScrollCode), SB_HORZ, x, m_lineWidth, m_pageWidth);
  // Vertical codes from 8 up are skipped, including the 0xFF that OnHScroll puts there. Page down
  // from OnVScroll arrives as 0x03FF: the low byte matches no case and the high byte adds a page.
  if (nScrollCode < 0x0800) move(HIBYTE(nScrollCode), SB_VERT, y, m_lineHeight, m_pageHeight);
  const auto dx = static_cast<int>(std::clamp<std::int64_t>(x - now.x, INT_MIN, INT_MAX));
  const auto dy = static_cast<int>(std::clamp<std::int64_t>(y - now.y, INT_MIN, INT_MAX));
  const BOOL scrolled = OnScrollBy(CSize(dx, dy), bDoScroll);
  if (scrolled && bDoScroll) {
    CRect rect;
    GetScrollClientRect(&rect);
    InvalidateRect(&rect, TRUE);
    UpdateWindow();
  }
  return scrolled;
}

bool CTextScrollView32::BarUsable(int bar) const {
  // A separate scroll bar control counts when enabled; otherwise the window style tells whether
  // the bar is shown.
  if (CScrollBar* control = GetScrollBarCtrl(bar)) return control->IsWindowEnabled() != FALSE;
  return (GetStyle() & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// Moves the bars but paints nothing, so callers repaint when it returns TRUE. An axis without a
// usable bar is ignored.
BOOL CTextScrollView32::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  int dx = sizeScroll.cx, dy = sizeScroll.cy;
  if (!BarUsable(SB_VERT)) dy = 0;
  if (!BarUsable(SB_HORZ)) dx = 0;
  const CPoint now = GetScrollPosition();
  // GetScrollLimit already takes the page off, so the last page ends at the bottom of the view.
  const int x = Clamp64(static_cast<std::int64_t>(now.x) + dx, 0, std::max(0, GetScrollLimit(SB_HORZ)));
  const int y = Clamp64(static_cast<std::int64_t>(now.y) + dy, 0, std::max(0, GetScrollLimit(SB_VERT)));
  if (x == now.x && y == now.y) return FALSE;
  if (!bDoScroll) return TRUE;
  if (x != now.x) SetScrollPos(SB_HORZ, x, TRUE);
  if (y != now.y) SetScrollPos(SB_VERT, y, TRUE);
  return TRUE;
}

void CTextScrollView32::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC) return;
  pDC->SetMapMode(MM_TEXT);
  if (pDC->IsPrinting()) {
    pDC->SetViewportOrg(0, 0);
  } else {
    const CPoint p = GetScrollPosition();
    pDC->SetViewportOrg(-p.x, -p.y);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

void CTextScrollView32::CalcWindowRect(LPRECT rect, UINT adjustType) {
  if (!rect) return;
  DWORD style = GetStyle();
  // AdjustWindowRectEx doesn't count scroll bars, so their room is added by hand where the total
  // exceeds the rectangle.
  if (adjustType == 1) {
    ::AdjustWindowRectEx(rect, style & ~(WS_HSCROLL | WS_VSCROLL), FALSE, 0);
    if (m_totalHeight > rect->bottom - rect->top) rect->right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_totalWidth > rect->right - rect->left) rect->bottom += ::GetSystemMetrics(SM_CYHSCROLL);
  } else {
    ::AdjustWindowRectEx(rect, style, FALSE, GetExStyle() & ~WS_EX_CLIENTEDGE);
  }
}

// Reads the system setting once and keeps it until OnSettingChange drops it. If the read fails,
// the earlier value stays in use.
UINT CTextScrollView32::WheelScrollLines() {
  if (!m_wheelLinesRead) {
    UINT lines = 3;
    if (::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) m_wheelLines = lines;
    m_wheelLinesRead = true;
  }
  return m_wheelLines;
}

void CTextScrollView32::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CTextScrollView32::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // A scroll-bar control's messages are the control's.
  if (pScrollBar) return;
  // 0xFF in the other byte matches no scroll code, so only this axis moves.
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos, TRUE);
}

void CTextScrollView32::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar) return;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos, TRUE);
}

BOOL CTextScrollView32::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
  // Wheel turns with Shift or Ctrl are left unhandled.
  if (nFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
  // The vertical bar comes first; the wheel moves sideways only when that bar can't be used.
  const bool vertical = BarUsable(SB_VERT);
  if (!vertical && !BarUsable(SB_HORZ)) return FALSE;
  const UINT wheelLines = WheelScrollLines();
  // Turning the wheel away from the user is positive but scrolls up, hence the minus: a delta of
  // 120 at 3 lines gives -3, which is -48 pixels with 16 pixel lines.
  const std::int64_t lines = -static_cast<std::int64_t>(zDelta) * static_cast<int>(wheelLines) / WHEEL_DELTA;
  const int page = vertical ? m_pageHeight : m_pageWidth;
  const int line = vertical ? m_lineHeight : m_lineWidth;
  std::int64_t displacement;
  if (wheelLines == WHEEL_PAGESCROLL || lines == -1)
    displacement = zDelta > 0 ? -page : page;
  else
    displacement = std::min<std::int64_t>(lines * line, page);
  const auto d = static_cast<int>(std::clamp<std::int64_t>(displacement, INT_MIN, INT_MAX));
  const BOOL scrolled = OnScrollBy(vertical ? CSize(0, d) : CSize(d, 0), TRUE);
  if (scrolled) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  return scrolled;
}

LRESULT CTextScrollView32::OnSettingChange(WPARAM, LPARAM) {
  // The wheel setting may be what changed, so the next wheel turn reads it again.
  m_wheelLinesRead = false;
  return Default();
}
