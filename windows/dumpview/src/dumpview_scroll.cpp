// The memory view's scroll model, hit testing, caret, mouse handling with
// the drag highlight, the tool-hit test and the scroll tip.
#include "context.h"
#include "dumpview.h"
#include "memorybar.h"
#include "ui/commctrl.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"

using namespace dumpview;

namespace {

// Significant bits of a value (32 when the top bit is set).
int SignificantBits(DWORD value) {
  int bits = 0;
  while (value) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

}  // namespace

int ScrollShiftFor(DWORD addressMax) {
  const int shift = SignificantBits(addressMax) - 8;
  return shift < 0 ? 0 : shift;
}

DWORD CDumpView::AlignToLine(DWORD address) const {
  const DWORD base = m_bRamMonitor ? m_nRangeStart : 0;
  const DWORD lineBytes = static_cast<DWORD>(m_nUnitsPerLine > 0 ? m_nUnitsPerLine : 1) * m_nUnitBytes;
  if (address <= base) return base;
  return base + ((address - base) / lineBytes) * lineBytes;
}

DWORD CDumpView::GetLastTopAddress() const {
  const DWORD base = m_bRamMonitor ? m_nRangeStart : 0;
  const DWORD limit = Limit();
  return base > limit ? AlignToLine(base) : AlignToLine(limit);
}

DWORD CDumpView::ScrollDownAddress(DWORD n) const {
  const std::uint64_t next = static_cast<std::uint64_t>(m_nScrollAddress) + n;
  const DWORD last = GetLastTopAddress();
  return next > last ? last : static_cast<DWORD>(next);
}

DWORD CDumpView::ScrollUpAddress(DWORD n) const {
  const DWORD base = m_bRamMonitor ? m_nRangeStart : 0;
  if (static_cast<std::uint64_t>(base) + n > m_nScrollAddress) return base;
  return m_nScrollAddress - n;
}

void CDumpView::SetScrollAddress(DWORD address) {
  const DWORD base = m_bRamMonitor ? m_nRangeStart : 0;
  DWORD a = AlignToLine(address);
  if (a < base) a = base;
  const DWORD last = GetLastTopAddress();
  if (a > last) a = last;
  m_nScrollAddress = a;
}

DWORD CDumpView::ScrollPosToAddress(int pos) const {
  if (m_bRamMonitor) return AlignToLine(m_nRangeStart + static_cast<DWORD>(pos));
  const DWORD scrollMax = static_cast<DWORD>(m_nScrollMax > 0 ? m_nScrollMax : 1);
  const DWORD size = m_nAddressMax + 1;
  DWORD address;
  if (size == 0) {
    address = (0x80000000u / scrollMax) * static_cast<DWORD>(pos) * 2;
  } else {
    // A space smaller than the scroll range moves one address a step.
    DWORD step = size / scrollMax;
    if (step < 1) step = 1;
    address = step * static_cast<DWORD>(pos);
    if (address > m_nAddressMax) address = m_nAddressMax;
  }
  return AlignToLine(address);
}

int CDumpView::AddressToScrollPos() const {
  if (m_bRamMonitor) return static_cast<int>(m_nScrollAddress - m_nRangeStart);
  const DWORD scrollMax = static_cast<DWORD>(m_nScrollMax > 0 ? m_nScrollMax : 1);
  DWORD d = m_nAddressMax + 1;
  if (d == 0) d = m_nAddressMax;
  if (d < scrollMax) {
    // One address a step (see ScrollPosToAddress).
    return static_cast<int>(m_nTopAddress < scrollMax ? m_nTopAddress : scrollMax);
  }
  const int shift = m_nScrollShift < 0 ? 0 : m_nScrollShift;
  DWORD divisor = d >> shift;
  if (divisor < 1) divisor = 1;
  return static_cast<int>(((m_nTopAddress >> shift) * scrollMax) / divisor);
}

void CDumpView::SetVertScrollFromAddress() {
  if (m_hWnd) SetScrollPos(SB_VERT, AddressToScrollPos(), TRUE);
}

BOOL CDumpView::PointToAddress(int x, int y, DWORD& address) const {
  if (!m_bReady || !m_hWnd) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  if (x < 0 || y < 0 || x >= rc.right || y >= rc.bottom || m_nCharWidth <= 0 || m_nLineHeight <= 0) return FALSE;
  const int cw = m_nCharWidth;
  const int hpos = GetScrollPos(SB_HORZ);
  const int dataX = (m_nAddressChars + 1) * cw - hpos * cw;
  std::int64_t offset = -1;
  if (x >= dataX) {
    const int rel = x - dataX;
    const int k = rel / ((m_nCellChars + 1) * cw);
    const int within = rel % ((m_nCellChars + 1) * cw);
    if (k < m_nUnitsPerLine && within < m_nCellChars * cw) offset = static_cast<std::int64_t>(k) * m_nUnitBytes;
  }
  if (offset < 0 && m_bShowAscii) {
    const int asciiX = dataX + m_nUnitsPerLine * (m_nCellChars + 1) * cw;
    if (x >= asciiX) {
      const int j = (x - asciiX) / cw;
      if (j < m_nUnitsPerLine * m_nUnitBytes) offset = j;
    }
  }
  if (offset < 0) return FALSE;
  const std::uint64_t a = static_cast<std::uint64_t>(m_nTopAddress) +
                          static_cast<std::uint64_t>(y / m_nLineHeight) * m_nUnitsPerLine * m_nUnitBytes +
                          static_cast<std::uint64_t>(offset);
  if (a < m_nTopAddress || a > Limit()) return FALSE;
  address = static_cast<DWORD>(a);
  return TRUE;
}

BOOL CDumpView::IsInAsciiColumn(int x, int y) const {
  if (!m_bReady || !m_bShowAscii || m_nCharWidth <= 0 || m_nLineHeight <= 0) return FALSE;
  const int cw = m_nCharWidth;
  const int first = (m_nAddressChars + 1) * cw - GetScrollPos(SB_HORZ) * cw + m_nUnitsPerLine * (m_nCellChars + 1) * cw;
  const int end = first + m_nUnitsPerLine * m_nUnitBytes * cw;
  return x >= first && x < end && y >= 0 && y < m_nLinesOnScreen * m_nLineHeight;
}

CPoint CDumpView::AddressToPoint(DWORD address, BOOL bAscii) const {
  const CPoint none(-1, -1);
  if (!m_bReady || m_nUnitsOnScreen == 0 || m_nUnitsPerLine <= 0 || address < m_nTopAddress) return none;
  const std::uint64_t rel = address - m_nTopAddress;
  if (rel >= static_cast<std::uint64_t>(m_nUnitsOnScreen) * m_nUnitBytes) return none;
  const std::uint64_t lineBytes = static_cast<std::uint64_t>(m_nUnitsPerLine) * m_nUnitBytes;
  const int line = static_cast<int>(rel / lineBytes);
  const int inLine = static_cast<int>(rel % lineBytes);
  const int cw = m_nCharWidth;
  int column;
  if (bAscii)
    column = m_nAddressChars + 1 + m_nUnitsPerLine * (m_nCellChars + 1) + inLine;
  else
    column = m_nAddressChars + 1 + (inLine / m_nUnitBytes) * (m_nCellChars + 1);
  return CPoint(column * cw - GetScrollPos(SB_HORZ) * cw, line * m_nLineHeight);
}

void CDumpView::EnsureVisibleHorz(DWORD address, BOOL bAscii) {
  const CPoint pt = AddressToPoint(address, bAscii);
  if (pt.x == -1 && pt.y == -1) return;
  CRect rc;
  GetClientRect(&rc);
  const int cw = m_nCharWidth;
  const int hpos = GetScrollPos(SB_HORZ);
  int newPos = hpos;
  const int width = bAscii ? cw : (m_nCellChars + 1) * cw;
  if (!bAscii && pt.x + hpos * cw + width <= rc.right) {
    if (hpos == 0) return;
    newPos = 0;
  } else if (pt.x < 0) {
    newPos = hpos + pt.x / cw;
  } else {
    const int e = pt.x + width - rc.right;
    if (e <= 0) return;
    newPos = hpos + (e + cw) / cw;
  }
  SetScrollPos(SB_HORZ, newPos, TRUE);
  SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, newPos), 0);
  SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void CDumpView::GetCaretRect(int x, int y, CRect& rect) const {
  const int width = IsInAsciiColumn(x, y) ? m_nCharWidth : m_nCellChars * m_nCharWidth;
  rect.SetRect(x, y, x + width, y + m_nLineHeight);
}

void CDumpView::DestroyViewCaret() {
  if (!m_bCaretShown) return;
  ::DestroyCaret();
  m_bCaretShown = FALSE;
}

void CDumpView::SetCaret(DWORD address, BOOL bAscii) {
  if (!m_bReady || !m_bCaretEnabled || !m_hWnd) return;
  if (address < m_nTopAddress ||
      static_cast<std::uint64_t>(address) >=
          static_cast<std::uint64_t>(m_nTopAddress) + static_cast<std::uint64_t>(m_nUnitsOnScreen) * m_nUnitBytes)
    return;
  const CPoint pt = AddressToPoint(address, bAscii);
  if (pt.x == -1 && pt.y == -1) return;
  if (m_pBar && m_pBar->IsInactiveMDIChild()) return;
  if (!m_bCaretShown) {
    if (::GetFocus() != m_hWnd) SetFocus();
    CreateSolidCaret(0, m_nLineHeight);
    m_bCaretShown = TRUE;
  }
  SetCaretPos(pt);
  m_nCaretAddress = bAscii ? address : (address - m_nTopAddress) / m_nUnitBytes * m_nUnitBytes + m_nTopAddress;
  m_bCaretInAscii = bAscii;
  ShowCaret();
}

BOOL CDumpView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_bReady && zDelta != 0) {
    const int n = zDelta / 120;
    const int count = n < 0 ? -n : n;
    for (int i = 0; i < count; ++i) SendMessage(WM_VSCROLL, MAKEWPARAM(n > 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  }
  return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CDumpView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  if (!m_bReady || nSBCode == SB_ENDSCROLL) return;
  DestroyViewCaret();
  HideVisibleEdit();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(SB_HORZ, &si);
  int pos = si.nPos;
  switch (nSBCode) {
    case SB_LINELEFT:
      pos -= 1;
      break;
    case SB_LINERIGHT:
      pos += 1;
      break;
    case SB_PAGELEFT:
      pos -= static_cast<int>(si.nPage);
      break;
    case SB_PAGERIGHT:
      pos += static_cast<int>(si.nPage);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      pos = static_cast<int>(nPos);
      break;
    case SB_LEFT:
      pos = si.nMin;
      break;
    case SB_RIGHT:
      pos = si.nMax;
      break;
    default:
      break;
  }
  SetScrollPos(SB_HORZ, pos, TRUE);
  Invalidate(TRUE);
  UpdateWindow();
}

void CDumpView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_bSelecting) EraseHighlight(point);
  HideVisibleEdit();
  DWORD address = 0;
  if (PointToAddress(point.x, point.y, address)) {
    DestroyViewCaret();
    m_bCaretEnabled = TRUE;
    SetCaret(address, IsInAsciiColumn(point.x, point.y));
  }
  (void)nFlags;
}

void CDumpView::OnRButtonDown(UINT nFlags, CPoint point) {
  EraseHighlight(point);
  CWnd::OnRButtonDown(nFlags, point);
}

void CDumpView::EraseHighlight(CPoint point) {
  if (m_rcHighlight.right == 0 || m_rcHighlight.PtInRect(point)) return;
  if (m_hWnd) {
    CClientDC dc(this);
    dc.InvertRect(&m_rcHighlight);
  }
  m_rcHighlight.SetRect(0, 0, 0, 0);
  m_bSelecting = FALSE;
}

void CDumpView::OnMouseMove(UINT nFlags, CPoint point) {
  if (nFlags != MK_LBUTTON) {
    m_bSelecting = FALSE;
    if (nFlags != 0 && m_rcHighlight.right != 0) {
      CClientDC dc(this);
      dc.InvertRect(&m_rcHighlight);
      m_rcHighlight.right = m_rcHighlight.bottom = 0;
    }
    return;
  }
  OnLButtonDown(nFlags, point);
  UpdateHighlightFromMouse(point);
}

void CDumpView::UpdateHighlightFromMouse(CPoint point) {
  const int x0 = (m_nAddressChars + 1) * m_nCharWidth;
  const int line = m_nLineHeight > 0 ? point.y / m_nLineHeight : 0;
  CClientDC dc(this);
  CRect current;
  if (point.x >= x0) {
    const CPoint caret = AddressToPoint(m_nCaretAddress, m_bCaretInAscii);
    GetCaretRect(caret.x, caret.y, current);
  } else {
    current.SetRect(0, line * m_nLineHeight, x0, (line + 1) * m_nLineHeight);
  }
  if (!m_bSelecting) {
    if (m_rcHighlight.right != 0) dc.InvertRect(&m_rcHighlight);
    if (point.x >= x0) {
      m_rcAnchorCell = current;
      m_nSelAnchorAddress = m_nCaretAddress;
      m_bSelAnchorInAscii = m_bCaretInAscii;
    } else {
      m_rcAnchorCell.SetRect(0, line * m_nLineHeight, 0, (line + 1) * m_nLineHeight);
      m_nSelAnchorAddress = 0xFFFFFFFF;
      m_bSelAnchorInAscii = FALSE;
    }
    m_ptAnchor = m_rcAnchorCell.TopLeft();
    m_rcHighlight.SetRect(m_rcAnchorCell.left, m_rcAnchorCell.top, 0, 0);
    m_bSelecting = TRUE;
    return;
  }
  if (point.x >= x0) {
    m_nSelEndAddress = m_nCaretAddress;
    m_bSelEndInAscii = m_bCaretInAscii;
  } else {
    m_nSelEndAddress = 0xFFFFFFFF;
    m_bSelEndInAscii = FALSE;
  }
  CRect next;
  if (point.x > m_ptAnchor.x) {
    next.left = m_rcAnchorCell.left;
    next.right = current.right;
  } else {
    next.left = current.left;
    next.right = m_rcAnchorCell.right;
  }
  if (point.y > m_ptAnchor.y) {
    next.top = m_rcAnchorCell.top;
    next.bottom = current.bottom;
  } else {
    next.top = current.top;
    next.bottom = m_rcAnchorCell.bottom;
  }
  if (m_rcHighlight.right != 0) dc.InvertRect(&m_rcHighlight);
  dc.InvertRect(&next);
  m_rcHighlight = next;
}

INT_PTR CDumpView::OnToolHitTest(CPoint point, TOOLINFO* pTI) {
  DWORD address = 0;
  const BOOL hit = PointToAddress(point.x, point.y, address);
  const DWORD previous = m_nToolTipAddress;
  if (hit) m_nToolTipAddress = address;
  if (hit && address == previous && pTI) {
    pTI->hwnd = m_hWnd;
    pTI->uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(m_hWnd));
    pTI->lpszText = LPSTR_TEXTCALLBACKA;
    pTI->uFlags |= TTF_IDISHWND | TTF_NOTBUTTON;
    return 1;
  }
  AfxCancelToolTips();
  return -1;
}

void CDumpView::ShowScrollTip(DWORD address) {
  if (!m_wndScrollTip.m_hWnd) return;
  m_wndScrollTip.SetWindowText(FormatAddressText(address));
  CRect rc;
  GetClientRect(&rc);
  const int x = rc.Width() - m_sizeScrollTip.cx - 4;
  const int scrollMax = m_nScrollMax > 0 ? m_nScrollMax : 1;
  const int y = static_cast<int>(static_cast<std::int64_t>(rc.Height() - 2 * ::GetSystemMetrics(SM_CYHSCROLL)) *
                                 GetScrollPos(SB_VERT) / scrollMax);
  m_wndScrollTip.MoveWindow(x, y, m_sizeScrollTip.cx + 4, m_sizeScrollTip.cy + 4, TRUE);
  m_wndScrollTip.ShowWindow(SW_SHOWNA);
}

void CDumpView::HideScrollTip() {
  if (m_wndScrollTip.m_hWnd && m_wndScrollTip.IsWindowVisible()) m_wndScrollTip.ShowWindow(SW_HIDE);
}
