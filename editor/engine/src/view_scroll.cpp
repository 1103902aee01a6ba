// Rows, columns and scrolling of the edit window; the vertical bar keeps
// within 16-bit positions by scaling lines per unit.
#include <algorithm>

#include "engine/editview.h"
#include "engine/strings.h"
#include "mfc/ctrl.h"
#include "ui/input.h"
#include "view_util.h"

int SECEditCoreImpl::GetVisibleLines() const { return m_nLineHeight ? m_rcText.bottom / m_nLineHeight : 0; }
int SECEditCoreImpl::GetLastVisibleLine() const { return GetVisibleLines() + m_nTopLine - 1; }
BOOL SECEditCoreImpl::IsLineVisible(int n) const { return n < m_nTopLine ? FALSE : n <= GetLastVisibleLine(); }
int SECEditCoreImpl::GetVisibleCols() const { return m_nCharWidth ? m_rcText.right / m_nCharWidth : 0; }
int SECEditCoreImpl::GetLastVisibleCol() const { return GetVisibleCols() + m_nFirstVisibleCol - 1; }
BOOL SECEditCoreImpl::IsColumnVisible(int c) const { return c < m_nFirstVisibleCol ? FALSE : c <= GetLastVisibleCol(); }

void SECEditCoreImpl::OnSize(UINT, int width, int height) {
  m_rcText = RECT{0, 0, width, height};
  SECEdit* edit = GetEdit();
  if (edit != nullptr) {
    SetScrollRangeEx(SB_VERT, 0, edit->m_lineCount - 1, TRUE);
    if (m_nTopLine != 0) SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
  }
  EditWnd()->Default();
}

void SECEditCoreImpl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  m_bScrolling = TRUE;
  const int old = m_nLeftCol;
  int page = 32;
  CRect client;
  EditWnd()->GetClientRect(&client);
  SECEdit* edit = GetEdit();
  if (m_nCharWidth != 0 && client.Width() != 0) {
    const int shift = edit != nullptr ? std::max<LONG>(0, edit->m_lineNumberShift) : 0;
    const int w = client.Width() - shift - (edit != nullptr ? edit->m_marginWidth : 0);
    if (w >= 0) {
      const int columns = w / m_nCharWidth;
      page = columns > 10 ? columns - 10 : columns;
    }
  }
  switch (code) {
    case SB_LINELEFT:
      if (m_nLeftCol != 0) --m_nLeftCol;
      break;
    case SB_LINERIGHT:
      if (m_nLeftCol != kMaxLineColumns) ++m_nLeftCol;
      break;
    case SB_PAGELEFT:
      m_nLeftCol = std::max(0, m_nLeftCol - page);
      break;
    case SB_PAGERIGHT:
      m_nLeftCol = std::min(kMaxLineColumns, m_nLeftCol + page);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      m_nLeftCol = static_cast<int>(pos);
      break;
    case SB_ENDSCROLL:
      SetScrollPosEx(SB_HORZ, m_nLeftCol, m_bRedraw);
      break;
    default:
      break;
  }
  if (m_nLeftCol != old) {
    SetScrollPosEx(SB_HORZ, m_nLeftCol, m_bRedraw);
    EditWnd()->Invalidate(TRUE);
    UpdateCaretPos();
  }
  m_bScrolling = FALSE;
}

void SECEditCoreImpl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  m_bScrolling = TRUE;
  switch (code) {
    case SB_LINEUP:
      ScrollLineUp(m_bRedraw);
      break;
    case SB_LINEDOWN:
      ScrollLineDown(m_bRedraw);
      break;
    case SB_PAGEUP:
      ScrollPageUp(m_bRedraw);
      SetScrollPosEx(SB_VERT, m_nTopLine - 1, m_bRedraw);
      break;
    case SB_PAGEDOWN:
      ScrollPageDown(m_bRedraw);
      SetScrollPosEx(SB_VERT, m_nTopLine - 1, m_bRedraw);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetTopLine(static_cast<int>(pos) * m_nVScrollScale + 1, m_bRedraw, FALSE);
      SetScrollPosEx(SB_VERT, m_nTopLine - 1, m_bRedraw);
      break;
    default:
      break;
  }
  m_bScrolling = FALSE;
}

void scribe_view::ShowLineScrolled(SECEditCoreImpl& core, bool down, int rows, bool scrollBar) {
  const RECT& text = core.m_rcText;
  const int height = core.m_nLineHeight;
  CWnd* wnd = core.EditWnd();
  ::ScrollWindow(wnd->GetSafeHwnd(), 0, down ? -height : height, nullptr, nullptr);
  RECT strip = down ? RECT{text.left, (rows - 1) * height, text.right, text.bottom}
                    : RECT{text.left, text.top, text.right, text.top + height};
  wnd->InvalidateRect(&strip, FALSE);
  wnd->UpdateWindow();
  if (scrollBar) core.SetScrollPosEx(SB_VERT, core.m_nTopLine - 1, TRUE);
}

int SECEditCoreImpl::ScrollLineUp(BOOL redraw) {
  if (m_pTopLine == nullptr || m_pTopLine->m_pPrev == nullptr) return IDS_SEC_TOP_OF_FILE;
  m_pTopLine = m_pTopLine->m_pPrev;
  --m_nTopLine;
  if (redraw) scribe_view::ShowLineScrolled(*this, false, 0, true);
  return 0;
}

int SECEditCoreImpl::ScrollLineDown(BOOL redraw) {
  if (m_pTopLine == nullptr || m_pTopLine->m_pNext == nullptr) return IDS_SEC_END_OF_FILE;
  m_pTopLine = m_pTopLine->m_pNext;
  ++m_nTopLine;
  if (redraw) scribe_view::ShowLineScrolled(*this, true, m_nLineHeight ? m_rcText.bottom / m_nLineHeight : 0, true);
  return 0;
}

int SECEditCoreImpl::ScrollPageUp(BOOL redraw) {
  if (m_pTopLine == nullptr || m_pTopLine->m_pPrev == nullptr) return IDS_SEC_TOP_OF_FILE;
  const int rows = GetVisibleLines();
  for (int i = 0; i < rows && m_pTopLine->m_pPrev != nullptr; ++i) {
    m_pTopLine = m_pTopLine->m_pPrev;
    --m_nTopLine;
  }
  if (redraw) {
    RepaintNow(FALSE);
  }
  OnEditUpdate(this, kSecHintCaretMoved, nullptr);
  UpdateCaretPos();
  return 0;
}

int SECEditCoreImpl::ScrollPageDown(BOOL redraw) {
  if (m_pTopLine == nullptr || m_pTopLine->m_pNext == nullptr) return IDS_SEC_END_OF_FILE;
  const int rows = GetVisibleLines();
  for (int i = 0; i < rows && m_pTopLine->m_pNext != nullptr; ++i) {
    m_pTopLine = m_pTopLine->m_pNext;
    ++m_nTopLine;
  }
  if (redraw) {
    RepaintNow(FALSE);
  }
  UpdateCaretPos();
  return 0;
}

int SECEditCoreImpl::SetTopLine(int n, BOOL redraw, BOOL logical) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->m_pFirstLine == nullptr) return 0;
  EditLine* line = edit->GetFirstLine(edit->m_pFirstLine);
  if (!logical) {
    int number = 1;
    while (number < n && line->m_pNext != nullptr) {
      line = line->m_pNext;
      ++number;
    }
    m_pTopLine = line;
    m_nTopLine = number;
  } else {
    int number = 1;
    EditLine* found = nullptr;
    int foundNumber = 0;
    for (EditLine* l = line; l != nullptr; l = l->m_pNext, ++number) {
      if (!(l->m_flags & LINE_CONTINUATION) && l->m_logicalNumber >= n) {
        found = l;
        foundNumber = number;
        break;
      }
    }
    if (found == nullptr) {
      found = edit->GetLastLine(line);
      foundNumber = number - 1;
    }
    m_pTopLine = found;
    m_nTopLine = foundNumber;
  }
  if (redraw) {
    RepaintNow(FALSE);
  }
  UpdateCaretPos();
  return 0;
}

// ------------------------------------------------------------ scroll bars

namespace {

// The bar's control, or null when the window's own bar stands for it.
CScrollBar* BarControl(CWnd* wnd, int bar) { return wnd->GetSafeHwnd() ? wnd->GetScrollBarCtrl(bar) : nullptr; }

}  // namespace

void SECEditCoreImpl::SetScrollRangeEx(int bar, int minPos, int maxPos, BOOL redraw) {
  SECEdit* edit = GetEdit();
  const int lines = edit != nullptr ? edit->m_lineCount : 1;
  m_nVScrollScale = (lines - 1) / 65535 + 1;
  if (m_nVScrollScale < 1) m_nVScrollScale = 1;
  if (m_nLineHeight == 0) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  int page;
  int scale = 1;
  if (bar == SB_VERT) {
    scale = m_nVScrollScale;
    if (maxPos == 0) maxPos = 1;
    page = m_rcText.bottom / m_nLineHeight;
    if (page == 0) {
      page = 1;
      maxPos = 2;
    }
    if (page >= lines && m_nTopLine > 1 && m_pTopLine != nullptr) {
      m_pTopLine = edit->GetFirstLine(m_pTopLine);
      m_nTopLine = 1;
      EditWnd()->Invalidate(TRUE);
      UpdateCaretPos();
    }
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  } else {
    page = 32;
    si.fMask = SIF_RANGE | SIF_PAGE;
  }
  si.nMin = minPos;
  si.nMax = maxPos / scale;
  si.nPage = static_cast<UINT>(page / scale);
  CWnd* wnd = EditWnd();
  if (CScrollBar* control = BarControl(wnd, bar)) {
    control->SetScrollInfo(&si, redraw);
  } else if (wnd->GetSafeHwnd()) {
    wnd->SetScrollInfo(bar, &si, redraw);
    // A bar of the window's own that came or went changed the text area.
    CRect client;
    wnd->GetClientRect(&client);
    m_rcText = RECT{0, 0, client.right, client.bottom};
  }
}

void SECEditCoreImpl::SetScrollPosEx(int bar, int pos, BOOL redraw) {
  const int scale = bar == SB_VERT ? std::max(1, m_nVScrollScale) : 1;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  si.nPos = pos / scale;
  CWnd* wnd = EditWnd();
  if (CScrollBar* control = BarControl(wnd, bar))
    control->SetScrollInfo(&si, redraw);
  else if (wnd->GetSafeHwnd())
    wnd->SetScrollInfo(bar, &si, redraw);
}

int SECEditCoreImpl::GetScrollPosEx(int bar) {
  const int scale = bar == SB_VERT ? std::max(1, m_nVScrollScale) : 1;
  CWnd* wnd = EditWnd();
  if (!wnd->GetSafeHwnd()) return 0;
  if (CScrollBar* control = BarControl(wnd, bar)) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    control->GetScrollInfo(&si, SIF_ALL);
    return si.nPos * scale;
  }
  return wnd->GetScrollPos(bar) * scale;
}

void SECEditCoreImpl::GetScrollRangeEx(int bar, int* minPos, int* maxPos) {
  const int scale = bar == SB_VERT ? std::max(1, m_nVScrollScale) : 1;
  int lo = 0;
  int hi = 0;
  CWnd* wnd = EditWnd();
  if (wnd->GetSafeHwnd()) {
    if (CScrollBar* control = BarControl(wnd, bar)) {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      control->GetScrollInfo(&si, SIF_ALL);
      lo = si.nMin;
      hi = si.nMax;
    } else {
      wnd->GetScrollRange(bar, &lo, &hi);
    }
  }
  if (minPos != nullptr) *minPos = lo;
  if (maxPos != nullptr) *maxPos = hi * scale;
}

// ------------------------------------------------------------ repairs

void SECEditCoreImpl::OnEditUpdate(void*, LPARAM hint, CObject* hintObject) {
  if (hint == kSecHintDeleteLine && hintObject != nullptr && hintObject->IsKindOf(RUNTIME_CLASS(SECEditHint)))
    RepairTopLine(static_cast<SECEditHint*>(hintObject)->m_pLine);
  if (m_bRedraw && EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(FALSE);
}

void SECEditCoreImpl::RepairTopLine(EditLine* line) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  if (line != nullptr) {
    bool caretFound = false;
    for (EditLine* l = edit->GetFirstLine(line); l != nullptr; l = l->m_pNext)
      if (l == m_pCaretLine) {
        caretFound = true;
        break;
      }
    if (caretFound) {
      for (EditLine* l = m_pCaretLine; l != nullptr; l = l->m_pPrev)
        if (l == m_pTopLine) return;
      m_pTopLine = m_pCaretLine;
      m_nTopLine = m_nCaretLine;
      return;
    }
  }
  m_pCaretLine = edit->GetLineOrLast(m_nCaretLine);
  m_pTopLine = m_pCaretLine;
  const int number = m_pCaretLine != nullptr ? edit->GetLineNumber(m_pCaretLine) : 1;
  m_nCaretLine = m_nTopLine = number;
}

void SECEditCoreImpl::GoToLineRecord(EditLine* line) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || line == nullptr) return;
  m_pCaretLine = line;
  m_nCaretLine = edit->GetLineNumber(line);
  const int rows = GetVisibleLines();
  if (m_nTopLine <= m_nCaretLine && m_nCaretLine - m_nTopLine < rows) {
    EnsureCaretVisible();
    return;
  }
  m_pTopLine = m_pCaretLine;
  m_nTopLine = m_nCaretLine;
  while (m_pTopLine->m_pPrev != nullptr && m_nCaretLine - m_nTopLine < rows / 2) {
    m_pTopLine = m_pTopLine->m_pPrev;
    --m_nTopLine;
  }
  EditWnd()->Invalidate(TRUE);
  EnsureCaretVisible();
}

int SECEditCoreImpl::RenumberView() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) return 0;
  const int count = edit->RenumberLines(m_pTopLine);
  if (count != edit->m_lineCount) {
    edit->m_lineCount = count;
    SetScrollRangeEx(SB_VERT, 0, count - 1, m_bRedraw);
  }
  m_nLineCount = count;
  return count;
}

void SECEditCoreImpl::SaveWindowRect(CWnd* w) {
  if (w != nullptr) w->GetWindowRect(&m_rcAvoid);
}

void SECEditCoreImpl::Refresh() {
  RepaintNow(FALSE);
  EnsureCaretVisible();
  OnEditUpdate(this, 0, nullptr);
}

void SECEditCoreImpl::UpdateImeWindow() {
  if (m_hIMC == nullptr) return;
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  GetCaretPos(&form.ptCurrentPos);
  ImmSetCompositionWindow(m_hIMC, &form);
}

// -------------------------------------------------- line scroll commands

void SECEditCoreImpl::OnLineScrollDown() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) return;
  const int desired = m_nDesiredCol;
  const int rows = GetVisibleLines();
  const int last = m_nTopLine + rows - 1;
  if (m_nCaretLine > last) {
    for (int n = m_nCaretLine - last; n > 0; --n) ScrollLineDown(FALSE);
  } else {
    ScrollLineDown(TRUE);
    if (m_nCaretLine < m_nTopLine) {
      m_pCaretLine = m_pTopLine;
      m_nCaretLine = m_nTopLine;
    }
  }
  m_nCaretCol = SnapCaretCol(desired);
  RepaintNow(FALSE);
  SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
  UpdateCaretPos();
  EnsureCaretVisible();
  OnEditUpdate(this, kSecHintCaretMoved, nullptr);
  m_nDesiredCol = desired;
}

void SECEditCoreImpl::OnLineScrollUp() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) return;
  const int desired = m_nDesiredCol;
  const int rows = GetVisibleLines();
  bool repaint = false;
  if (m_nCaretLine < m_nTopLine) {
    m_pTopLine = m_pCaretLine;
    m_nTopLine = m_nCaretLine;
    repaint = true;
  } else if (m_nCaretLine < m_nTopLine + rows - 1) {
    ScrollLineUp(TRUE);
    m_nDesiredCol = desired;
    return;
  } else {
    if (m_pCaretLine->m_pPrev != nullptr) {
      m_pCaretLine = m_pCaretLine->m_pPrev;
      --m_nCaretLine;
    }
    m_nCaretCol = SnapCaretCol(desired);
    const int top = std::max(1, m_nCaretLine - rows + 1);
    if (m_nTopLine > 1 && m_nCaretLine - rows + 1 != m_nTopLine) {
      SetTopLine(top, FALSE, FALSE);
      repaint = true;
    }
  }
  if (repaint) {
    RepaintNow(FALSE);
    SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
  }
  UpdateCaretPos();
  OnEditUpdate(this, kSecHintCaretMoved, nullptr);
  m_nDesiredCol = desired;
}
