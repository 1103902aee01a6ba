// Bracket pairs of the edit window: the highlighted pair at the caret, the
// Find braces and Select braces commands, and the column-block helpers.
#include <algorithm>
#include <utility>

#include "engine/editview.h"
#include "view_util.h"

namespace {

struct BraceAtCaret {
  int direction = -1;
  char brace = static_cast<char>(0xFF);
  char partner = static_cast<char>(0xFF);
  int adjust = -1;
  int offset = 0;  // byte offset of the caret
};

// The bracket at the caret, else the one just before it; classify is one of
// the bracket-partner tables.
bool FindBracketNearCaret(SECEdit* edit, EditLine* line, int column, int (*classify)(char, char*), BraceAtCaret* out) {
  if (edit == nullptr || line == nullptr || line->m_pText == nullptr) return false;
  const int off = edit->ColumnToOffset(line, column);
  out->offset = off;
  char partner = 0;
  if (off < line->m_length && !scribe_view::IsLeadAt(line, off)) {
    const int direction = classify(line->m_pText[off], &partner);
    if (direction >= 0) {
      *out = BraceAtCaret{direction, line->m_pText[off], partner, 0, off};
      return true;
    }
  }
  if (off <= 0) return false;
  if (off >= 2 && scribe_view::IsLeadAt(line, off - 2)) return false;
  if (off - 1 >= line->m_length) return false;
  const int direction = classify(line->m_pText[off - 1], &partner);
  if (direction < 0) return false;
  *out = BraceAtCaret{direction, line->m_pText[off - 1], partner, -1, off};
  return true;
}

// The partner of the bracket at `from`; false when the text does not
// balance.
bool FindPartner(SECEdit* edit, const BraceAtCaret& b, const TextPos& from, TextPos* found) {
  TextPos hit{nullptr, 0};
  if (b.direction == 0)
    edit->FindBraceForward(b.brace, b.partner, from, hit);
  else
    edit->FindBraceBackward(b.brace, b.partner, from, hit, 0);
  if (hit.line == nullptr) return false;
  *found = hit;
  return true;
}

}  // namespace

BOOL SECEditCoreImpl::FindBraceAtCaret(int* direction, char* brace, char* partner, int* adjust) {
  BraceAtCaret b;
  *direction = b.direction;
  *brace = b.brace;
  *partner = b.partner;
  *adjust = b.adjust;
  if (!FindBracketNearCaret(GetEdit(), m_pCaretLine, m_nCaretCol, &BracePartnerParenCurly, &b)) return FALSE;
  *direction = b.direction;
  *brace = b.brace;
  *partner = b.partner;
  *adjust = b.adjust;
  return TRUE;
}

BOOL SECEditCoreImpl::UpdateBraceMatch() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return TRUE;
  edit->m_braceLine = edit->m_matchLine = nullptr;
  edit->m_braceOffset = edit->m_matchOffset = -1;
  if (!m_bCaretCreated || !edit->m_braceHighlight) return TRUE;
  BraceAtCaret b;
  if (FindBracketNearCaret(edit, m_pCaretLine, m_nCaretCol, &BracePartnerParenCurly, &b)) {
    const TextPos from{m_pCaretLine, b.offset + b.adjust};
    TextPos found{nullptr, 0};
    if (FindPartner(edit, b, from, &found)) {
      edit->m_braceLine = m_pCaretLine;
      edit->m_braceOffset = from.offset;
      edit->m_matchLine = found.line;
      edit->m_matchOffset = found.offset;
    }
  }
  OnEditUpdate(this, 0, nullptr);
  return TRUE;
}

BOOL SECEditCoreImpl::SetBraceColors(COLORREF text, COLORREF back, BOOL redraw) {
  GetEdit()->SetBraceColors(text, back);
  RefreshIf(redraw);
  return TRUE;
}

BOOL SECEditCoreImpl::GetBraceColors(COLORREF* text, COLORREF* back) {
  GetEdit()->GetBraceColors(*text, *back);
  return TRUE;
}

BOOL SECEditCoreImpl::NormalizeColumnSelection() {
  if (m_nSelMode != 2) return TRUE;
  SECEdit* edit = GetEdit();
  bool startAfterEnd = false;
  if (m_pSelStartLine != nullptr && m_pSelEndLine != nullptr) {
    if (m_pSelStartLine == m_pSelEndLine)
      startAfterEnd = m_nSelStartCol > m_nSelEndCol;
    else if (edit != nullptr)
      startAfterEnd = edit->GetLineNumber(m_pSelStartLine) > edit->GetLineNumber(m_pSelEndLine);
  }
  if (startAfterEnd) {
    std::swap(m_pSelStartLine, m_pSelEndLine);
    std::swap(m_nSelStartCol, m_nSelEndCol);
  }
  if (m_nSelStartCol > m_nSelEndCol) std::swap(m_nSelStartCol, m_nSelEndCol);
  return TRUE;
}

BOOL SECEditCoreImpl::InvertColumnBlock(TextPos* a, TextPos* b) {
  if (GetEdit() == nullptr || a == nullptr || b == nullptr || a->line == nullptr || b->line == nullptr) return FALSE;
  CWnd* wnd = EditWnd();
  if (!wnd->GetSafeHwnd()) return TRUE;
  CDC* dc = wnd->GetDC();
  InvertColumnBlockOn(dc, a, b);
  wnd->ReleaseDC(dc);
  return TRUE;
}

void SECEditCoreImpl::InvertColumnBlockOn(CDC* dc, TextPos* a, TextPos* b) {
  SECEdit* edit = GetEdit();
  const int lo = std::min(a->offset, b->offset);
  const int hi = std::max(a->offset, b->offset);
  const int left = m_nGutterWidth + std::max<LONG>(0, edit->m_lineNumberShift);
  for (EditLine* l = a->line; l != nullptr; l = l->m_pNext) {
    const int oLo = edit->ColumnToOffset(l, lo);
    const int oHi = edit->ColumnToOffset(l, hi);
    // A double-byte character is inverted whole or not at all.
    const int start = oLo > 0 && scribe_view::IsLeadAt(l, oLo - 1) ? lo - 1 : lo;
    const int end = oHi > 0 && scribe_view::IsLeadAt(l, oHi - 1) ? hi + 1 : hi;
    const int x = (start - m_nLeftCol) * m_nCharWidth + left;
    const int y = (l->m_lineNumber - m_nTopLine) * m_nLineHeight;
    if (end > start) dc->PatBlt(x, y, (end - start) * m_nCharWidth, m_nLineHeight, DSTINVERT);
    if (l == b->line) break;
  }
}

namespace {

// The bracket at the caret (or before it), its position and its partner's.
bool BracketPairAtCaret(SECEdit* edit, EditLine* line, int column, BraceAtCaret* b, TextPos* at, TextPos* found) {
  if (!FindBracketNearCaret(edit, line, column, &SECEditCoreImpl::BracePartner, b)) return false;
  *at = TextPos{line, b->offset + b->adjust};
  return FindPartner(edit, *b, *at, found);
}

}  // namespace

void SECEditCoreImpl::OnFindBraces() { BraceCommand(false); }

void SECEditCoreImpl::OnSelectBraces() { BraceCommand(true); }

void SECEditCoreImpl::BraceCommand(bool select) {
  SECEdit* edit = GetEdit();
  BraceAtCaret b;
  TextPos at{nullptr, 0};
  TextPos found{nullptr, 0};
  if (!BracketPairAtCaret(edit, m_pCaretLine, m_nCaretCol, &b, &at, &found)) return;
  ClearSelection(TRUE);
  if (!select) {
    GoToLine(edit->GetLineNumber(found.line), edit->OffsetToColumn(found.line, found.offset), FALSE);
  } else if (b.direction == 0) {
    const TextPos after{found.line, found.offset + 1};
    GoToLine(edit->GetLineNumber(after.line), edit->OffsetToColumn(after.line, after.offset), FALSE);
    SelectPositions(at, after, FALSE);
  } else {
    const TextPos after{at.line, at.offset + 1};
    GoToLine(edit->GetLineNumber(found.line), edit->OffsetToColumn(found.line, found.offset), FALSE);
    SelectPositions(after, found, FALSE);
  }
}
