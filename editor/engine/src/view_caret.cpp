// Caret placement, hit testing and caret movement of the edit window.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/editview.h"
#include "engine/search.h"
#include "engine/strings.h"
#include "ui/input.h"
#include "view_util.h"

namespace {

using scribe_view::IsLeadAt;

bool CaretIsWordChar(unsigned char c) { return SECEditCoreImpl::IsIdentChar(static_cast<char>(c)) != FALSE; }
bool CaretIsBlank(unsigned char c) { return SECEditCoreImpl::IsAsciiSpace(c) != FALSE; }

// A move by lines that met the first or last line: the caret goes to that
// line at its column, the views hear of it and the column aimed at stays.
int StopAtEdge(SECEditCoreImpl& view, int line, int answer) {
  const int desired = view.m_nDesiredCol;
  view.GoToLine(line, view.m_nCaretCol, FALSE);
  view.OnEditUpdate(&view, kSecHintCaretMoved, nullptr);
  view.m_nDesiredCol = desired;
  return answer;
}

// After a jump to the top or the bottom: with redraw the whole window is
// painted again and the caret kept in sight.
int RedrawAfterJump(SECEditCoreImpl& view, BOOL redraw) {
  if (redraw) {
    if (view.EditWnd()->GetSafeHwnd()) view.EditWnd()->Invalidate(TRUE);
    view.EnsureCaretVisible();
  }
  return 0;
}

// The end of a move by lines: the caret's column as near the one aimed at
// as the line allows; with redraw, repaint runs and the caret is kept in
// sight; the views hear of it.
template <class Repaint>
int EndLineMove(SECEditCoreImpl& view, int desired, BOOL redraw, Repaint repaint) {
  view.m_nCaretCol = view.SnapCaretCol(desired);
  if (redraw) {
    repaint();
    view.EnsureCaretVisible();
  }
  view.OnEditUpdate(&view, kSecHintCaretMoved, nullptr);
  view.m_nDesiredCol = desired;
  return 0;
}

}  // namespace

BOOL SECEditCoreImpl::IsAsciiSpace(unsigned char c) { return c < 0x80 && std::isspace(c) ? TRUE : FALSE; }

BOOL SECEditCoreImpl::IsIdentChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x80) return FALSE;
  return b == '_' || std::isalnum(b) ? TRUE : FALSE;
}

int SECEditCoreImpl::CaretOffset() {
  SECEdit* edit = GetEdit();
  return edit != nullptr ? edit->ColumnToOffset(m_pCaretLine, m_nCaretCol) : 0;
}

int SECEditCoreImpl::TextEndCol(EditLine* line) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || line == nullptr || line->m_pText == nullptr) return 0;
  return edit->OffsetToColumn(line, edit->VisibleLength(line));
}

// ------------------------------------------------------------ snapping

int SECEditCoreImpl::SnapCaretCol(int col) {
  SECEdit* edit = GetEdit();
  EditLine* line = m_pCaretLine;
  if (edit == nullptr || line == nullptr) return col;
  const int off = edit->ColumnToOffset(line, col);
  const int tab = edit->m_tabSize > 0 ? edit->m_tabSize : 1;
  int result;
  if (line->m_pText != nullptr && off < line->m_length) {
    if (line->m_pText[off] == '\t' && col % tab != 0)
      result = edit->OffsetToColumn(line, off);
    else if (off > 0 && IsLeadAt(line, off - 1))
      result = edit->OffsetToColumn(line, off + 1);
    else
      result = edit->OffsetToColumn(line, off);
  } else {
    result = col;
  }
  if (!m_bVirtualSpace && !(m_bSelection && m_nSelMode == 2)) {
    int n = line->m_pText != nullptr ? static_cast<int>(std::strlen(line->m_pText)) : 0;
    while (n > 0 && (line->m_pText[n - 1] == '\r' || line->m_pText[n - 1] == '\n')) --n;
    result = std::min(result, edit->OffsetToColumn(line, n));
  }
  return result;
}

int SECEditCoreImpl::ColumnLeftOf(int col) {
  SECEdit* edit = GetEdit();
  EditLine* line = m_pCaretLine;
  if (edit == nullptr || line == nullptr) return std::max(0, col - 1);
  const int c = col - 1;
  int off = edit->ColumnToOffset(line, c);
  if (line->m_pText == nullptr || off >= line->m_length) return SnapCaretCol(c);
  const int tab = edit->m_tabSize > 0 ? edit->m_tabSize : 1;
  if (line->m_pText[off] == '\t' && c % tab != 0) return edit->OffsetToColumn(line, off);
  if (off > 0 && IsLeadAt(line, off - 1)) --off;
  return edit->OffsetToColumn(line, off);
}

int SECEditCoreImpl::ColumnRightOf(int col) {
  SECEdit* edit = GetEdit();
  EditLine* line = m_pCaretLine;
  if (edit == nullptr || line == nullptr) return col + 1;
  const int off = edit->ColumnToOffset(line, col);
  if (line->m_pText != nullptr && off < line->m_length) {
    const int tab = edit->m_tabSize > 0 ? edit->m_tabSize : 1;
    if (line->m_pText[off] == '\t') {
      const int t = edit->OffsetToColumn(line, off);
      return SnapCaretCol((t / tab + 1) * tab);
    }
    if (IsLeadAt(line, off)) return SnapCaretCol(edit->OffsetToColumn(line, off) + 2);
  }
  return SnapCaretCol(col + 1);
}

int SECEditCoreImpl::CaretToLineStart(BOOL redraw) {
  m_nCaretCol = 0;
  if (redraw) EnsureCaretVisible();
  return 0;
}

int SECEditCoreImpl::CaretEnd(BOOL redraw) {
  m_nCaretCol = TextEndCol(m_pCaretLine);
  if (redraw) EnsureCaretVisible();
  return 0;
}

int SECEditCoreImpl::PointToCaret(int x, int y) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr || m_nLineHeight == 0 || m_nCharWidth == 0) return IDS_SEC_NO_TEXT;
  m_pCaretLine = m_pTopLine;
  m_nCaretLine = m_nTopLine;
  m_nCaretCol = m_nLeftCol;
  const int left = std::max<LONG>(0, edit->m_lineNumberShift) + m_nGutterWidth;
  if (x < left) {
    x = left;
    if (m_nLeftCol != 0) {
      --m_nLeftCol;
      EditWnd()->Invalidate(FALSE);
    }
  }
  int row = y / m_nLineHeight;
  if ((row + 1) * m_nLineHeight > m_rcText.bottom) --row;
  for (int i = 0; i < row && m_pCaretLine->m_pNext != nullptr; ++i) {
    m_pCaretLine = m_pCaretLine->m_pNext;
    ++m_nCaretLine;
  }
  int col = m_nLeftCol + (x - left + m_nCharWidth / 2) / m_nCharWidth;
  if (col > kMaxLineColumns) col = kMaxLineColumns;
  m_nCaretCol = SnapCaretCol(col);
  EnsureCaretVisible();
  return 0;
}

int SECEditCoreImpl::StripIndent(EditLine* line, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || line == nullptr || line->m_pText == nullptr) return 0;
  int width = 0;
  while (line->m_length > 0 && (line->m_pText[0] == ' ' || line->m_pText[0] == '\t')) {
    width += line->m_pText[0] == '\t' ? edit->m_tabSize : 1;
    TextPos pos{line, 0};
    if (edit->DeleteChar(pos, undo) != 0) break;
  }
  return width;
}

BOOL SECEditCoreImpl::FirstNonBlank(EditLine* line, int* offset) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || line == nullptr || line->m_pText == nullptr) return FALSE;
  const int n = edit->VisibleLength(line);
  if (n == 0) return FALSE;
  int i = 0;
  while (i < n && CaretIsBlank(static_cast<unsigned char>(line->m_pText[i]))) ++i;
  *offset = i;
  return TRUE;
}

int SECEditCoreImpl::LineLengthNoEol(EditLine* line) {
  SECEdit* edit = GetEdit();
  if (line == nullptr || line->m_pText == nullptr || line->m_length == 0) return line ? line->m_length : 0;
  const char last = line->m_pText[line->m_length - 1];
  return last == '\r' || last == '\n' ? line->m_length - (edit ? edit->m_lineEndLength : 0) : line->m_length;
}

void SECEditCoreImpl::OnTopOfWindow() {
  if (m_pTopLine == nullptr) return;
  m_pCaretLine = m_pTopLine;
  m_nCaretLine = m_nTopLine;
  m_nCaretCol = 0;
  EnsureCaretVisible();
  OnEditUpdate(this, kSecHintCaretMoved, nullptr);
}

void SECEditCoreImpl::OnBottomOfWindow() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr || m_nLineHeight == 0) return;
  const int rows = (m_rcText.bottom - m_rcText.top) / m_nLineHeight;
  EditLine* line = m_pTopLine;
  for (int i = 0; i < rows - 1 && line->m_pNext != nullptr; ++i) line = line->m_pNext;
  m_pCaretLine = line;
  m_nCaretLine = edit->GetLineNumber(line);
  m_nCaretCol = 0;
  EnsureCaretVisible();
  OnEditUpdate(this, kSecHintCaretMoved, nullptr);
}

// ------------------------------------------------------ view positioning

void SECEditCoreImpl::EnsureCaretVisible() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_nCharWidth == 0 || m_nLineHeight == 0 || m_pCaretLine == nullptr) return;
  if (m_nCaretCol < 0) m_nCaretCol = 0;
  m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, edit->ColumnToOffset(m_pCaretLine, m_nCaretCol));
  m_nDesiredCol = m_nCaretCol;
  CWnd* wnd = EditWnd();
  const int columns = std::max(0, static_cast<int>(m_rcText.right) / m_nCharWidth);
  const int rows = GetVisibleLines();
  if (columns == 0 || rows == 0) return;
  const int tab = edit->m_tabSize > 0 ? edit->m_tabSize : 1;
  while (m_nLeftCol > m_nCaretCol) m_nLeftCol = std::max(0, m_nLeftCol - tab);
  const int numberCols = std::max<LONG>(0, edit->m_lineNumberShift) / m_nCharWidth;
  while (numberCols - m_nLeftCol + m_nCaretCol >= columns - 1 && m_nLeftCol < kMaxLineColumns) m_nLeftCol += tab;
  if (m_nCaretLine < m_nTopLine || m_nCaretLine - m_nTopLine >= rows) {
    m_pTopLine = m_pCaretLine;
    m_nTopLine = m_nCaretLine;
  }
  if (m_rcAvoid.right > m_rcAvoid.left && m_rcAvoid.bottom > m_rcAvoid.top) {
    CRect avoid(m_rcAvoid);
    if (wnd->GetSafeHwnd()) wnd->ScreenToClient(&avoid);
    int y = (m_nCaretLine - m_nTopLine) * m_nLineHeight;
    if (y > avoid.top && y + m_nLineHeight < avoid.bottom) {
      const int above = avoid.top / m_nLineHeight;
      const int below = (m_rcText.bottom - avoid.bottom) / m_nLineHeight;
      if (above > below) {
        m_pTopLine = m_pCaretLine;
        m_nTopLine = m_nCaretLine;
      } else {
        while (y < avoid.bottom && m_pTopLine->m_pPrev != nullptr) {
          m_pTopLine = m_pTopLine->m_pPrev;
          --m_nTopLine;
          y += m_nLineHeight;
        }
      }
    }
    m_rcAvoid = RECT{0, 0, 0, 0};
  }
  UpdateBraceMatch();
  if (m_bRedraw && wnd->GetSafeHwnd()) {
    wnd->Invalidate(FALSE);
    int lo = 0;
    int hi = 0;
    GetScrollRangeEx(SB_VERT, &lo, &hi);
    if (lo != 0 || hi != (edit->m_lineCount - 1) / std::max(1, m_nVScrollScale) * std::max(1, m_nVScrollScale))
      SetScrollRangeEx(SB_VERT, 0, edit->m_lineCount - 1, TRUE);
    if (GetScrollPosEx(SB_HORZ) != m_nLeftCol) SetScrollPosEx(SB_HORZ, m_nLeftCol, TRUE);
    SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
    UpdateCaretPos();
    OnViewPositioned();
  }
}

void SECEditCoreImpl::UpdateCaretPos() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  const int scale = edit->m_marginScale;
  edit->m_marginWidth = scale < 1 ? 0 : scale * (m_nLineHeight < 16 ? 8 : 16);
  m_nGutterWidth = edit->m_showMargin ? edit->m_marginWidth : 0;
  if (edit->m_lineNumberShift < 0) edit->m_lineNumberShift = edit->m_blankNumberText.GetLength() * m_nCharWidth;
  const int numbers = edit->m_lineNumberShift;
  int x = (m_nCaretCol - m_nLeftCol) * m_nCharWidth + m_nGutterWidth + numbers;
  if (x < m_nGutterWidth + numbers) x = -10;
  const int y = (m_nCaretLine - m_nTopLine) * m_nLineHeight;
  SetCaretPos(x, y);
  UpdateImeWindow();
}

void SECEditCoreImpl::GoToLine(int line, int column, BOOL logical) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->m_pFirstLine == nullptr) return;
  m_nCaretLine = line;
  const int rows = GetVisibleLines();
  bool scrolled = false;
  if (line < m_nTopLine) {
    SetTopLine(line, FALSE, logical);
    scrolled = true;
  } else if (line > m_nTopLine + rows - 1) {
    SetTopLine(line - rows + 1, FALSE, logical);
    scrolled = true;
  }
  m_pCaretLine = edit->GetLineOrLast(line);
  m_nCaretLine = m_pCaretLine != nullptr ? edit->GetLineNumber(m_pCaretLine) : 1;
  m_nCaretCol = column;
  EnsureCaretVisible();
  if (scrolled && EditWnd()->GetSafeHwnd()) {
    RepaintNow(TRUE);
  }
}

int SECEditCoreImpl::GoToLineNumber(int line, BOOL logical) {
  GoToLine(line, 0, logical);
  return 0;
}

int SECEditCoreImpl::CaretUp(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_pCaretLine->m_pPrev == nullptr) return StopAtEdge(*this, 1, IDS_SEC_TOP_OF_FILE);
  const int desired = m_nDesiredCol;
  const bool onFirstRow = m_pCaretLine == m_pTopLine;
  m_pCaretLine = m_pCaretLine->m_pPrev;
  if (onFirstRow && m_pTopLine->m_pPrev != nullptr) {
    m_pTopLine = m_pTopLine->m_pPrev;
    --m_nTopLine;
    if (redraw && EditWnd()->GetSafeHwnd()) scribe_view::ShowLineScrolled(*this, false, 0, false);
  }
  --m_nCaretLine;
  return EndLineMove(*this, desired, redraw, [] {});
}

int SECEditCoreImpl::CaretDown(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_pCaretLine->m_pNext == nullptr) {
    int n = 0;
    for (EditLine* l = m_pCaretLine; l != nullptr; l = l->m_pPrev) ++n;
    return StopAtEdge(*this, n, IDS_SEC_END_OF_FILE);
  }
  const int desired = m_nDesiredCol;
  const int rows = GetVisibleLines();
  const bool onLastRow = m_nCaretLine == m_nTopLine + rows - 1;
  m_pCaretLine = m_pCaretLine->m_pNext;
  if (onLastRow && m_pTopLine->m_pNext != nullptr) {
    m_pTopLine = m_pTopLine->m_pNext;
    ++m_nTopLine;
    if (redraw && EditWnd()->GetSafeHwnd()) scribe_view::ShowLineScrolled(*this, true, rows, false);
  }
  ++m_nCaretLine;
  return EndLineMove(*this, desired, redraw, [] {});
}

int SECEditCoreImpl::PageUp(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_pCaretLine->m_pPrev == nullptr) return StopAtEdge(*this, 1, IDS_SEC_TOP_OF_FILE);
  const int desired = m_nDesiredCol;
  const int rows = GetVisibleLines();
  const EditLine* oldTop = m_pTopLine;
  for (int i = 0; i < rows; ++i) {
    if (m_pTopLine->m_pPrev != nullptr) {
      m_pTopLine = m_pTopLine->m_pPrev;
      --m_nTopLine;
      if (m_pCaretLine->m_pPrev != nullptr) {
        m_pCaretLine = m_pCaretLine->m_pPrev;
        --m_nCaretLine;
      }
    } else if (m_pCaretLine->m_pPrev != nullptr) {
      m_pCaretLine = m_pCaretLine->m_pPrev;
      --m_nCaretLine;
    }
  }
  return EndLineMove(*this, desired, redraw, [&] {
    if (m_pTopLine != oldTop && EditWnd()->GetSafeHwnd()) RepaintNow(FALSE);
  });
}

int SECEditCoreImpl::PageDown(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_pCaretLine->m_pNext == nullptr) return StopAtEdge(*this, edit->m_lineCount, IDS_SEC_END_OF_FILE);
  const int desired = m_nDesiredCol;
  const int rows = GetVisibleLines();
  for (int i = 0; i < rows; ++i) {
    if (m_pCaretLine->m_pNext == nullptr) break;
    m_pCaretLine = m_pCaretLine->m_pNext;
    ++m_nCaretLine;
    if (m_pTopLine->m_pNext != nullptr) {
      m_pTopLine = m_pTopLine->m_pNext;
      ++m_nTopLine;
    }
  }
  return EndLineMove(*this, desired, redraw, [this] { RepaintNow(FALSE); });
}

int SECEditCoreImpl::GoToTop(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_pCaretLine->m_pPrev == nullptr && m_nCaretCol == 0) return IDS_SEC_TOP_OF_FILE;
  RenumberView();
  m_pTopLine = m_pCaretLine = edit->GetFirstLine(m_pCaretLine);
  m_nCaretCol = 0;
  m_nTopLine = m_nCaretLine = 1;
  m_nLeftCol = 0;
  return RedrawAfterJump(*this, redraw);
}

int SECEditCoreImpl::GoToBottom(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return 0;
  RenumberView();
  m_pTopLine = m_pCaretLine = edit->GetLastLine(m_pCaretLine);
  m_nTopLine = m_nCaretLine = edit->m_lineCount;
  const int rows = GetVisibleLines();
  for (int i = 0; i < rows - 1 && m_pTopLine->m_pPrev != nullptr; ++i) {
    m_pTopLine = m_pTopLine->m_pPrev;
    --m_nTopLine;
  }
  m_nCaretCol = 0;
  m_nLeftCol = 0;
  CaretEnd(FALSE);
  return RedrawAfterJump(*this, redraw);
}

int SECEditCoreImpl::WordRight(BOOL redraw) {
  SECEdit* edit = GetEdit();
  EditLine* line = m_pCaretLine;
  if (edit == nullptr || line == nullptr) return 0;
  const char* t = line->m_pText;
  int e = 0;
  if (t != nullptr) {
    e = line->m_length;
    if (e > 1 && e >= edit->m_lineEndLength && t[e - edit->m_lineEndLength] == edit->m_lineEnd[0])
      e -= edit->m_lineEndLength;
  }
  const int endCol = edit->OffsetToColumn(line, e);
  if (m_nCaretCol >= endCol) {
    if (line->m_pNext != nullptr) {
      CaretDown(redraw);
      CaretToLineStart(redraw);
    } else {
      CaretEnd(redraw);
    }
    return 0;
  }
  int i = edit->ColumnToOffset(line, m_nCaretCol);
  auto byte = [&](int k) { return static_cast<unsigned char>(t[k]); };
  if (i < e && CaretIsWordChar(byte(i))) {
    while (i < e && CaretIsWordChar(byte(i)) && !CaretIsBlank(byte(i))) ++i;
  } else if (i < e && IsLeadAt(line, i)) {
    i = std::min(e, i + 2);
  } else if (i < e && !CaretIsBlank(byte(i))) {
    while (i < e && !CaretIsWordChar(byte(i)) && !CaretIsBlank(byte(i))) ++i;
  }
  while (i < e && CaretIsBlank(byte(i))) ++i;
  if (e == 0 || i <= e) {
    m_nCaretCol = edit->OffsetToColumn(line, i);
    if (redraw) EnsureCaretVisible();
  }
  return 0;
}

// ------------------------------------------------------------ caret steps

int SECEditCoreImpl::CaretLeft(BOOL redraw) {
  if (m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_nCaretCol != 0) {
    m_nCaretCol = ColumnLeftOf(m_nCaretCol);
    if (redraw) EnsureCaretVisible();
    OnEditUpdate(this, kSecHintCaretMoved, nullptr);
    return 0;
  }
  if (CaretUp(redraw) != 0) return IDS_SEC_TOP_OF_FILE;
  CaretEnd(redraw);
  OnEditUpdate(this, 0, nullptr);
  return 0;
}

int SECEditCoreImpl::CaretRight(BOOL redraw) {
  if (m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_nCaretCol > kMaxLineColumns - 1) return IDS_SEC_LINE_TOO_LONG;
  const int col = ColumnRightOf(m_nCaretCol);
  if (col == m_nCaretCol) {
    if (m_pCaretLine->m_pNext != nullptr && m_pCaretLine->m_pNext->m_length != 0) {
      if (CaretDown(TRUE) != IDS_SEC_END_OF_FILE) CaretToLineStart(redraw);
    }
  } else {
    m_nCaretCol = col;
  }
  if (redraw) EnsureCaretVisible();
  OnEditUpdate(this, kSecHintCaretMoved, nullptr);
  return 0;
}

int SECEditCoreImpl::WordLeft(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_nCaretCol == 0) {
    if (m_pCaretLine->m_pPrev == nullptr) return IDS_SEC_TOP_OF_FILE;
    CaretLeft(redraw);
  }
  EditLine* line = m_pCaretLine;
  if (line->m_pText == nullptr) return IDS_SEC_NO_TEXT;
  const int n = edit->VisibleLength(line);
  if (n == 0) {
    m_nCaretCol = 0;
    EnsureCaretVisible();
    return 0;
  }
  const char* t = line->m_pText;
  auto byte = [&](int k) { return static_cast<unsigned char>(t[k]); };
  const int m = std::min(n, edit->ColumnToOffset(line, m_nCaretCol));
  int i = m > 0 ? m - 1 : 0;
  int offset = 0;
  if (m == 0) {
    offset = 0;
  } else if (i > 0 && IsLeadAt(line, i - 1)) {
    offset = i - 1;
  } else {
    while (CaretIsBlank(byte(i)) && i != 0) --i;
    if (i >= 2 && IsLeadAt(line, i - 1)) {
      offset = i - 1;
    } else {
      if (CaretIsWordChar(byte(i))) {
        while (i > 0 && CaretIsWordChar(byte(i - 1)) && !CaretIsBlank(byte(i - 1))) --i;
      } else {
        while (i > 0 && !CaretIsWordChar(byte(i - 1)) && !CaretIsBlank(byte(i - 1))) --i;
      }
      offset = i;
    }
  }
  m_nCaretCol = edit->OffsetToColumn(line, offset);
  if (m_nLeftCol > m_nCaretCol) {
    m_nLeftCol = m_nCaretCol;
    if (redraw && EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
  }
  if (redraw) EnsureCaretVisible();
  return 0;
}

// ------------------------------------------------------ keyboard selection

int SECEditCoreImpl::SelectMove(int kind, BOOL redraw, int (SECEditCoreImpl::*move)(BOOL), bool toBottom) {
  if (m_pCaretLine == nullptr) return 0;
  if (!toBottom) m_nCaretCol = SnapCaretCol(m_nCaretCol);
  if (!m_bSelection) BeginSelection(kind);
  // The caret's line marked as where the selection starts or ends.
  auto mark = [this](bool start) {
    m_pCaretLine->m_flags |= start ? LINE_SELSTART : LINE_SELEND;
    (start ? m_pCaretLine->m_selStartCol : m_pCaretLine->m_selEndCol) = static_cast<WORD>(m_nCaretCol);
  };
  mark(toBottom);
  (this->*move)(redraw);
  mark(!toBottom);
  if (m_bSelection && m_nStickySelect == 2)
    ExtendLineSelection();
  else
    ExtendSelectionToCaret(redraw);
  if (m_pSelStartLine == m_pSelEndLine && m_nSelStartCol == m_nSelEndCol) m_bSelection = FALSE;
  return 0;
}

int SECEditCoreImpl::SelectUp(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::CaretUp, false);
}
int SECEditCoreImpl::SelectDown(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::CaretDown, false);
}
int SECEditCoreImpl::SelectLeft(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::CaretLeft, false);
}
int SECEditCoreImpl::SelectRight(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::CaretRight, false);
}
int SECEditCoreImpl::SelectLineStart(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::CaretToLineStart, false);
}
int SECEditCoreImpl::SelectLineEnd(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::CaretEnd, false);
}
int SECEditCoreImpl::SelectWordLeft(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::WordLeft, false);
}
int SECEditCoreImpl::SelectWordRight(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::WordRight, false);
}
int SECEditCoreImpl::SelectPageUp(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::PageUp, false);
}
int SECEditCoreImpl::SelectPageDown(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::PageDown, false);
}
int SECEditCoreImpl::SelectToTop(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::GoToTop, false);
}
int SECEditCoreImpl::SelectToBottom(int kind, BOOL redraw) {
  return SelectMove(kind, redraw, &SECEditCoreImpl::GoToBottom, true);
}

int SECEditCoreImpl::ExtendLineSelection() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pAnchorLine == nullptr || m_pCaretLine == nullptr) return 0;
  const int line = m_nCaretLine;
  const int col = m_nCaretCol;
  const int anchorNumber = edit->GetLineNumber(m_pAnchorLine);
  TextPos from;
  TextPos to;
  if (anchorNumber > m_nCaretLine) {
    from = TextPos{m_pAnchorLine, edit->VisibleLength(m_pAnchorLine)};
    to = TextPos{m_pCaretLine, 0};
  } else {
    from = TextPos{m_pAnchorLine, 0};
    to = TextPos{m_pCaretLine, edit->VisibleLength(m_pCaretLine)};
  }
  EditLine* anchor = m_pAnchorLine;
  const int anchorCol = m_nAnchorCol;
  SelectPositions(from, to, FALSE);
  m_pAnchorLine = anchor;
  m_nAnchorCol = anchorCol;
  GoToLine(line, col, FALSE);
  m_nStickySelect = 2;
  return 0;
}

int SECEditCoreImpl::SelectPositions(TextPos from, TextPos to, BOOL box) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || from.line == nullptr || to.line == nullptr) return 0;
  ClearSelection(FALSE);
  GoToLine(edit->GetLineNumber(from.line), edit->OffsetToColumn(from.line, from.offset), FALSE);
  BeginSelection(box ? 2 : 1);
  GoToLine(edit->GetLineNumber(to.line), edit->OffsetToColumn(to.line, to.offset), FALSE);
  ExtendSelectionToCaret(FALSE);
  RepaintNow(FALSE);
  EnsureCaretVisible();
  OnEditUpdate(this, 0, nullptr);
  return 0;
}
