// Position and text queries of the edit window: hit tests, words and
// comments at a column, caret placement by line, and prepared lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/editview.h"

int SECEditCoreImpl::GetCurrentLineNumber() { return m_pCaretLine->m_lineNumber; }

BOOL SECEditCoreImpl::HitTest(int x, int y, int* column, int* line) {
  *column = -10;
  *line = -1;
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return FALSE;
  const int margin = m_nGutterWidth;
  const int numbers = std::max<LONG>(0, edit->m_lineNumberShift);
  int code;
  if (x < margin + numbers) {
    if (edit->m_marginScale == 0 || x >= margin) {
      code = -11;
    } else {
      const int w = margin / edit->m_marginScale;
      if (w == 0) {
        code = -11;
      } else {
        const int k = x / w;
        code = k == 1 ? -2 : k == 2 ? -3 : k == 3 ? -4 : -1;
      }
    }
  } else {
    if (m_nCharWidth <= 0) return FALSE;
    code = (x - margin - numbers + m_nCharWidth / 2) / m_nCharWidth;
  }
  if (m_pTopLine == nullptr || m_nLineHeight <= 0 || y < 0) return FALSE;
  const int row = y / m_nLineHeight;
  EditLine* target = m_pTopLine;
  for (int i = 0; i < row && target != nullptr; ++i) target = target->m_pNext;
  if (target == nullptr) return FALSE;
  const int number = m_nTopLine + row;
  if (code < 0) {
    *column = code;
    *line = number;
    return TRUE;
  }
  const int c = std::min(m_nLeftCol + code, kMaxLineColumns);
  EditLine* caret = m_pCaretLine;
  m_pCaretLine = target;
  const int snapped = SnapCaretCol(c);
  m_pCaretLine = caret;
  *column = c > snapped ? -10 : snapped;
  *line = number;
  return TRUE;
}

BOOL SECEditCoreImpl::MoveCaretTo(int column, int line) {
  if (line < 1 || line > m_nLineCount) return FALSE;
  m_nCaretLine = line;
  m_nCaretCol = column;
  UpdateCaretPos();
  return TRUE;
}

BOOL SECEditCoreImpl::SetCaretLineColumn(int line, int column, BOOL redraw) {
  SECEdit* edit = GetEdit();
  // A line past the end is refused like line 0.
  if (edit == nullptr || line < 1 || line > RenumberView()) return FALSE;
  EditLine* target = edit->GetLine(line);
  if (target == nullptr) return FALSE;
  m_pCaretLine = target;
  m_nCaretLine = line;
  m_nCaretCol = std::min<int>(column, target->m_length);
  if (redraw) ShowCaretAndRefresh();
  return TRUE;
}

EditLine* SECEditCoreImpl::CaretToLineRecord(EditLine* line) {
  int count = 1;
  for (EditLine* l = m_pTopLine; l != nullptr; l = l->m_pNext, ++count) {
    if (l != line) continue;
    m_pCaretLine = line;
    m_nCaretCol = 0;
    m_nCaretLine = count;
    return line;
  }
  return nullptr;
}

char* SECEditCoreImpl::GetLineText(int line) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || line == 0) return nullptr;
  EditLine* l = edit->GetLineOrLast(line);
  if (l == nullptr) return nullptr;
  const int n = l->m_pText != nullptr ? l->m_length : 0;
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (copy == nullptr) return nullptr;
  if (n > 0) std::memcpy(copy, l->m_pText, static_cast<size_t>(n));
  copy[n] = '\0';
  return copy;
}

int SECEditCoreImpl::GetLeftOfText() { return m_nGutterWidth + std::max<LONG>(0, GetEdit()->m_lineNumberShift); }

BOOL SECEditCoreImpl::GetWordAt(int column, int line, CString& word, CString& following) {
  SECEdit* edit = GetEdit();
  // Column 0 is a point like any other: a word that begins a line is found.
  if (edit == nullptr || column < 0 || line > RenumberView()) return FALSE;
  EditLine* l = edit->GetLineOrLast(line);
  if (l == nullptr || l->m_pText == nullptr) return FALSE;
  const int len = edit->VisibleLength(l);
  const int off = edit->ColumnToOffset(l, column);
  if (len == 0 || off >= len) return FALSE;
  const auto* t = reinterpret_cast<const unsigned char*>(l->m_pText);
  auto isWord = [&](unsigned char c) { return c == '_' || edit->IsWordChar(c); };
  if (!isWord(t[off])) return FALSE;
  int s = off;
  while (s > 0 && !edit->m_terminatorChars[t[s - 1]] && isWord(t[s - 1])) --s;
  int e = s;
  while (e < len && !edit->m_startChars[t[e]] && isWord(t[e])) ++e;
  word = CString(l->m_pText + s, e - s);
  following = e < len ? CString(l->m_pText + e, 1) : CString();
  return TRUE;
}

BOOL SECEditCoreImpl::GetWordAt(int column, int line, CString& word) {
  CString following;
  return GetWordAt(column, line, word, following);
}

BOOL SECEditCoreImpl::IsInComment(int column, int line, BOOL* inComment) {
  *inComment = FALSE;
  SECEdit* edit = GetEdit();
  if (edit == nullptr || column < 0 || line > RenumberView()) return FALSE;
  EditLine* l = edit->GetLineOrLast(line);
  if (l == nullptr || l->m_pText == nullptr) return FALSE;
  int type = 0;
  if (edit->GetBlockCommentType(l, &type)) {
    *inComment = column <= TextEndCol(l) ? TRUE : FALSE;
    return TRUE;
  }
  const int start = edit->FindCommentStart(l->m_pText, l->m_length, &type);
  if (start < 0 || column < start) return TRUE;
  if (type == 1) {
    *inComment = TRUE;
  } else if (type == 2) {
    // Both sides of the test are display columns, so tabs inside the
    // comment count as wide as they are drawn.
    const int from = edit->ColumnToOffset(l, start);
    const int n = edit->FindCommentEnd(l->m_pText + from, l->m_length - from, 2);
    *inComment = n > 0 && column < edit->OffsetToColumn(l, from + n) ? TRUE : FALSE;
  }
  return TRUE;
}

// The kind is stored only when a span is found.
BOOL SECEditCoreImpl::GetQuotedSpan(int column, int line, int* kind) {
  int start = 0, end = 0, found = -1;
  if (!GetEdit()->FindQuotedSpan(column, line, start, end, found)) return FALSE;
  if (kind != nullptr) *kind = found;
  return TRUE;
}

BOOL SECEditCoreImpl::GetQuotedText(int column, int line, CString* text, int* kind) {
  return GetEdit()->GetQuotedText(column, line, text, kind);
}

BOOL SECEditCoreImpl::IsColumnInString(int column, int line, BOOL* result) {
  return GetEdit()->IsColumnInString(column, line, result);
}

BOOL SECEditCoreImpl::InsertLines(int beforeLine, const CStringArray& lines, BOOL redraw, int tag) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || beforeLine <= 0 || beforeLine > RenumberView()) return FALSE;
  EditLine* target = edit->GetLine(beforeLine);
  if (target == nullptr) return FALSE;
  edit->InsertLines(beforeLine, lines, tag);
  EditLine* first = edit->GetFirstLine(target);
  m_pTopLine = first;
  edit->m_pFirstLine = first;
  m_nTopLine = 1;
  RenumberView();
  CaretToLineRecord(target);
  if (redraw) ShowCaretAndRefresh();
  return TRUE;
}
