// Whole-text operations of the edit window: replacing the text, inserting
// prepared lines given as arrays or as one text, and removing continuation
// lines.
#include <cstring>

#include "engine/editview.h"

// m_readOnly is lowered while the old text goes and the new one comes in, and is put back before
// OnEditUpdate, so the update already meets the caller's setting. Null or empty text leaves the
// buffer as InitNew made it.
void SECEditCoreImpl::ReplaceWholeText(const char* text) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  const BOOL readOnly = edit->m_readOnly;
  edit->m_readOnly = FALSE;
  edit->DeleteContents();
  edit->InitNew();
  ResetView();
  if (text != nullptr && *text != '\0' && m_pTopLine != nullptr) {
    // ResetView has to run before this: the insert starts at offset 0 of the line m_pTopLine names
    // afterwards.
    TextPos pos{m_pTopLine, 0};
    edit->InsertStream(pos, text, static_cast<int>(std::strlen(text)), FALSE);
  }
  edit->m_readOnly = readOnly;
  RenumberView();
  OnEditUpdate(this, 0, nullptr);
}

// Passes -1 where InsertTaggedLines hands on its caller's tag, so InsertTaggedLines with tag -1
// does the same.
BOOL SECEditCoreImpl::InsertLinesPlain(int beforeLine, const CStringArray& lines, BOOL redraw) {
  return InsertLines(beforeLine, lines, redraw, -1);
}

BOOL SECEditCoreImpl::InsertTaggedLines(int tag, int beforeLine, const CStringArray& lines, BOOL redraw) {
  return InsertLines(beforeLine, lines, redraw, tag);
}

BOOL SECEditCoreImpl::InsertLinesFromText(int beforeLine, const char* text, BOOL redraw) {
  if (beforeLine == 0) return FALSE;
  CStringArray lines;
  SECEdit::SplitTextLines(text, lines, TRUE);
  InsertLinesPlain(beforeLine, lines, redraw);
  return TRUE;
}

BOOL SECEditCoreImpl::InsertTaggedLinesFromText(int tag, int beforeLine, const char* text, BOOL redraw) {
  if (beforeLine == 0) return FALSE;
  CStringArray lines;
  SECEdit::SplitTextLines(text, lines, FALSE);
  return InsertTaggedLines(tag, beforeLine, lines, redraw);
}

namespace {

bool IsContinuation(const EditLine* line) { return (line->m_flags & LINE_CONTINUATION) != 0; }

}  // namespace

BOOL SECEditCoreImpl::RemoveContinuationLines(BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) return TRUE;
  // The caret must leave a continuation line before the loop below frees it. It goes to the
  // nearest ordinary line above, else to the nearest below: in C1 C2 T with the caret on C2, the
  // walk up ends at null and the walk down finds T. With continuation lines only, it becomes null
  // for now.
  if (m_pCaretLine != nullptr && IsContinuation(m_pCaretLine)) {
    EditLine* l = m_pCaretLine->m_pPrev;
    while (l != nullptr && IsContinuation(l)) l = l->m_pPrev;
    if (l == nullptr) {
      l = m_pCaretLine->m_pNext;
      while (l != nullptr && IsContinuation(l)) l = l->m_pNext;
    }
    m_pCaretLine = l;
  }
  EditLine* first = edit->GetFirstLine(m_pTopLine);
  EditLine* survivor = nullptr;
  for (EditLine* l = first; l != nullptr;) {
    // Read before FreeLine, since l may be gone when the loop steps on.
    EditLine* next = l->m_pNext;
    if (IsContinuation(l)) {
      if (l == m_pTopLine) m_pTopLine = next;
      edit->Unlink(l);
      edit->FreeLine(l);
    } else if (survivor == nullptr) {
      survivor = l;
    }
    l = next;
  }
  // A text of continuation lines only keeps one empty line.
  if (survivor == nullptr) {
    edit->InitNew();
    survivor = edit->GetFirstLine(edit->m_pFirstLine);
  }
  m_pTopLine = survivor;
  edit->m_pFirstLine = survivor;
  m_nTopLine = 1;
  // Null here means that no ordinary line was found, so the caret takes the fresh empty line.
  if (m_pCaretLine == nullptr) m_pCaretLine = survivor;
  RenumberView();
  CaretToLineRecord(m_pCaretLine);
  if (redraw) ShowCaretAndRefresh();
  return TRUE;
}

BOOL SECEditCoreImpl::RemoveContinuationLine(int line, BOOL redraw) {
  if (line == -1) return RemoveContinuationLines(redraw);
  SECEdit* edit = GetEdit();
  // RenumberView's result serves as the highest valid line number, so the numbers GetLine searches
  // by are current.
  if (edit == nullptr || line <= 0 || line > RenumberView()) return FALSE;
  EditLine* target = edit->GetLine(line);
  if (target == nullptr || !IsContinuation(target)) return FALSE;
  EditLine* prev = target->m_pPrev;
  EditLine* next = target->m_pNext;
  if (prev == nullptr && next == nullptr) return FALSE;  // the only line stays
  // Both pointers must move off the record before it is freed. The top line prefers the following
  // line, the caret the preceding one; one neighbour exists, as checked above.
  if (target == m_pTopLine) m_pTopLine = next != nullptr ? next : prev;
  if (target == m_pCaretLine) m_pCaretLine = prev != nullptr ? prev : next;
  edit->Unlink(target);
  edit->FreeLine(target);
  if (m_pTopLine != nullptr && m_pTopLine->m_pPrev == nullptr) m_nTopLine = 1;
  RenumberView();
  // The removed line may have been the first, so the head is found again from a line that is still
  // linked.
  edit->m_pFirstLine = edit->GetFirstLine(m_pCaretLine);
  if (m_pTopLine != nullptr) m_nTopLine = m_pTopLine->m_lineNumber;
  const int number = edit->GetLineNumber(m_pCaretLine);
  m_nCaretLine = number;
  m_nCaretCol = 0;
  if (redraw) ShowCaretAndRefresh();
  return TRUE;
}
