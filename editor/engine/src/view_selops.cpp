// Selection operations of the edit window: lines, words, everything and
// ranges; the select modes of F8 and Ctrl+F8; selection reports.
#include <algorithm>
#include <cstdlib>

#include "engine/editview.h"
#include "engine/strings.h"
#include "mfc/resids.h"
#include "mfc/splitter.h"
#include "view_util.h"

namespace {

void MarkSelStart(EditLine* line, int column) {
  if (line == nullptr) return;
  line->m_flags |= LINE_SELSTART;
  line->m_selStartCol = static_cast<WORD>(column);
}

void MarkSelEnd(EditLine* line, int column) {
  if (line == nullptr) return;
  line->m_flags |= LINE_SELEND;
  line->m_selEndCol = static_cast<WORD>(column);
}

}  // namespace

int SECEditCoreImpl::ExtendBoxSelectionToCaret(BOOL redraw) {
  // The box runs from the anchor corner to the caret corner; the painter
  // shows the new rectangle.
  m_pSelStartLine = m_pAnchorLine;
  m_nSelStartCol = m_nAnchorCol;
  m_pSelEndLine = m_pCaretLine;
  m_nSelEndCol = m_nCaretCol;
  if (redraw && EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(FALSE);
  return 0;
}

int SECEditCoreImpl::SelectLine(BOOL redraw) {
  if (m_pCaretLine == nullptr) return 0;
  ClearSelection(redraw);
  CaretToLineStart(redraw);
  BeginSelection(1);
  MarkSelStart(m_pCaretLine, m_nCaretCol);
  if (CaretDown(redraw) == IDS_SEC_END_OF_FILE)
    CaretEnd(redraw);
  else
    m_nCaretCol = 0;
  MarkSelEnd(m_pCaretLine, m_nCaretCol);
  ExtendSelectionToCaret(redraw);
  return 0;
}

int SECEditCoreImpl::SelectWord(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return 0;
  if (m_bSelection) ClearSelection(redraw);
  EditLine* line = m_pCaretLine;
  if (line->m_pText == nullptr) return 0;
  const int e = edit->VisibleLength(line);
  int i = CaretOffset();
  const auto* t = reinterpret_cast<const unsigned char*>(line->m_pText);
  auto isWord = [&](unsigned char c) { return c == '_' || edit->IsWordChar(c); };
  if (e == 0 || i + 1 > e || !isWord(t[i])) return 0;
  while (i > 0 && !edit->m_terminatorChars[t[i - 1]] && isWord(t[i - 1])) --i;
  m_nCaretCol = edit->OffsetToColumn(line, i);
  BeginSelection(1);
  MarkSelStart(line, m_nCaretCol);
  while (i < e && !edit->m_startChars[t[i]] && isWord(t[i])) ++i;
  m_nCaretCol = edit->OffsetToColumn(line, i);
  if (redraw) EnsureCaretVisible();
  MarkSelEnd(line, m_nCaretCol);
  ExtendSelectionToCaret(redraw);
  return 0;
}

int SECEditCoreImpl::SelectAll(BOOL redraw) {
  if (m_pCaretLine == nullptr) return 0;
  if (m_bSelection) ClearSelection(redraw);
  GoToTop(FALSE);
  BeginSelection(1);
  GoToBottom(FALSE);
  ExtendSelectionToCaret(redraw);
  if (redraw) RepaintNow(FALSE);
  CollapseIfEmpty();
  return 0;
}

int SECEditCoreImpl::SelectRange(TextPos* position, int length, BOOL redraw, BOOL lineEndAware) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || position == nullptr || position->line == nullptr) return 0;
  if (m_bSelection && redraw) ClearSelection(TRUE);
  if (position->line != m_pCaretLine) {
    m_pCaretLine = position->line;
    m_nCaretLine = edit->GetLineNumber(m_pCaretLine);
  }
  const char* t = m_pCaretLine->m_pText;
  if (lineEndAware && t != nullptr && position->offset > 1 &&
      (t[position->offset - 1] == '\r' || t[position->offset - 1] == '\n'))
    --position->offset;
  m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, position->offset);
  BeginSelection(1);
  MarkSelStart(m_pCaretLine, m_nCaretCol);
  const int endOffset = position->offset + length;
  m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, endOffset);
  CWnd* wnd = EditWnd();
  if (wnd->GetSafeHwnd() && m_nCharWidth > 0) {
    RECT client{};
    wnd->GetClientRect(&client);
    const int width = (client.right - std::max<LONG>(0, edit->m_lineNumberShift) - m_nGutterWidth) / m_nCharWidth;
    if (m_nCaretCol + 3 < width) {
      m_nLeftCol = 0;
    } else {
      const int s = m_nCaretCol - length;
      if (s < m_nLeftCol)
        m_nLeftCol = std::max(s - 10, 0);
      else if (m_nCaretCol >= m_nLeftCol + width)
        m_nLeftCol = std::max(m_nCaretCol - width + 10, 0);
    }
    wnd->Invalidate(TRUE);
  }
  if (lineEndAware && length > 0 && t != nullptr && endOffset > 0 && endOffset <= m_pCaretLine->m_length &&
      (t[endOffset - 1] == '\r' || t[endOffset - 1] == '\n') && m_pCaretLine->m_pNext != nullptr) {
    m_pCaretLine = m_pCaretLine->m_pNext;
    ++m_nCaretLine;
    m_nCaretCol = 0;
  }
  MarkSelEnd(m_pCaretLine, m_nCaretCol);
  ExtendSelectionToCaret(redraw);
  UpdateBraceMatch();
  if (redraw) EnsureCaretVisible();
  return 0;
}

BOOL SECEditCoreImpl::GetWordAtCaret(TextPos* start, TextPos* end) {
  SECEdit* edit = GetEdit();
  EditLine* line = m_pCaretLine;
  if (edit == nullptr || line == nullptr || line->m_pText == nullptr) return FALSE;
  const int e = edit->VisibleLength(line);
  if (e == 0) return FALSE;
  const int i = CaretOffset();
  const char* t = line->m_pText;
  auto lead = [&](int k) { return scribe_view::IsLeadAt(line, k); };
  auto blank = [&](int k) { return t[k] == ' ' || t[k] == '\t'; };
  int s = i;
  int f = i;
  if (i < e && lead(i)) {
    while (s >= 2 && lead(s - 2)) s -= 2;
    while (f < e && lead(f)) f += 2;
    f = std::min(f, e);
  } else if (i < e && IsIdentChar(t[i])) {
    while (s > 0 && IsIdentChar(t[s - 1]) && !(s >= 2 && lead(s - 2))) --s;
    while (f < e && !lead(f) && IsIdentChar(t[f])) ++f;
  } else if (i < e && blank(i)) {
    while (s > 0 && blank(s - 1)) --s;
    while (f < e && blank(f)) ++f;
  } else {
    if (i >= e) return FALSE;
    f = i + 1;
  }
  *start = TextPos{line, s};
  *end = TextPos{line, f};
  return TRUE;
}

BOOL SECEditCoreImpl::IsPointInSelection(int x, int y) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || !m_bSelection || m_nCharWidth <= 0 || m_nLineHeight <= 0) return FALSE;
  const int numbers = std::max<LONG>(0, edit->m_lineNumberShift);
  const int c = (x + m_nCharWidth / 2 - numbers - m_nGutterWidth) / m_nCharWidth;
  const int r = y / m_nLineHeight;
  if (r < 0 || (r + 1) * m_nLineHeight > m_rcText.bottom) return FALSE;
  EditLine* line = m_pTopLine;
  for (int k = 0; k < r && line != nullptr; ++k) line = line->m_pNext;
  if (line == nullptr) return FALSE;
  SECSelSpan span{0, 0};
  if (!GetSelSpanInLine(line, TextEndCol(line), &span)) return FALSE;
  const int column = c + m_nLeftCol;
  const int first = span.first;
  const int last = span.first + span.count;
  if (m_nSelMode == 2) return first <= column && column <= last;
  const bool isStart = line == m_pSelStartLine;
  const bool isEnd = line == m_pSelEndLine;
  if (isStart && isEnd) return first <= column && column <= last;
  if (isStart) return column >= first;
  if (isEnd) return column < last;
  return TRUE;
}

BOOL SECEditCoreImpl::GetSelectionInfo(int* startColumn, int* startLine, int* endColumn, int* endLine, CString& text) {
  *startColumn = *endColumn = m_nCaretCol;
  *startLine = *endLine = m_nCaretLine;
  text.Empty();
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pSelStartLine == nullptr || m_pSelEndLine == nullptr) return FALSE;
  if (m_pSelStartLine == m_pSelEndLine && m_nSelStartCol == m_nSelEndCol) return FALSE;
  if (m_nSelMode == 2) NormalizeColumnSelection();
  const TextPos a{m_pSelStartLine, edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
  const TextPos b{m_pSelEndLine, edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
  *startLine = edit->GetLineNumber(a.line);
  *endLine = edit->GetLineNumber(b.line);
  *startColumn = edit->OffsetToColumn(a.line, a.offset);
  *endColumn = edit->OffsetToColumn(b.line, b.offset);
  char* copy = m_nSelMode == 2 ? edit->GetColumnText(a, b) : edit->GetStreamText(a, b);
  if (copy != nullptr) {
    text = copy;
    std::free(copy);
  }
  return TRUE;
}

void SECEditCoreImpl::OnChangeSelectMode() {
  switch (m_nStickySelect) {
    case 0:
      m_nStickySelect = 1;
      if (!m_bSelection) BeginSelection(m_nSelMode);
      break;
    case 1:
      m_nStickySelect = 0;
      ClearSelection(TRUE);
      break;
    default: {
      SECEdit* edit = GetEdit();
      if (edit != nullptr && m_pAnchorLine != nullptr && m_pCaretLine != nullptr) {
        const TextPos from{m_pAnchorLine, edit->ColumnToOffset(m_pAnchorLine, m_nAnchorCol)};
        const TextPos to{m_pCaretLine, CaretOffset()};
        SelectPositions(from, to, FALSE);
      }
      m_nStickySelect = 1;
      break;
    }
  }
}

void SECEditCoreImpl::OnChangeSelectLineMode() {
  switch (m_nStickySelect) {
    case 0:
      m_nStickySelect = 2;
      BeginSelection(m_nSelMode);
      ExtendLineSelection();
      break;
    case 2:
      m_nStickySelect = 0;
      ClearSelection(TRUE);
      break;
    default:
      m_nStickySelect = 2;
      ExtendLineSelection();
      break;
  }
}

void SECEditCoreImpl::OnSelectWord() {
  if (m_bSelection) ClearSelection(TRUE);
  TextPos start{nullptr, 0};
  TextPos end{nullptr, 0};
  if (!GetWordAtCaret(&start, &end)) return;
  SelectPositions(start, end, FALSE);
}

void SECEditCoreImpl::OnEditSelectAll() { SelectAll(m_bRedraw); }

BOOL SECEditCoreImpl::OnNextPane(UINT id) {
  if (m_pSplitter == nullptr) return TRUE;
  m_pSplitter->ActivateNext(id == ID_PREV_PANE);
  CWnd* pane = m_pSplitter->GetActivePane();
  auto* core = dynamic_cast<SECEditCoreImpl*>(pane);
  if (core != nullptr) core->GoToLine(core->m_nCaretLine, core->m_nCaretCol, TRUE);
  return TRUE;
}
