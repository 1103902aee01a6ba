// Whole-line operations of the edit window: bookmarks, per-line colours
// and underlines, the mark margin, and lines added at the end of the
// buffer or between its lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editview.h"
#include "engine/strings.h"
#include "win/syscolor.h"

// ------------------------------------------------------------ bookmarks

namespace {
int CountFlagged(SECEdit* edit, DWORD flag) {
  if (edit == nullptr || edit->m_pFirstLine == nullptr) return 0;
  int n = 0;
  for (EditLine* l = edit->GetFirstLine(edit->m_pFirstLine); l != nullptr; l = l->m_pNext)
    if (l->m_flags & flag) ++n;
  return n;
}

EditStyle* StyleOf(SECEdit* edit) { return edit != nullptr ? &edit->Style() : nullptr; }

// The work on each line that replaces one of its highlight's colours (the
// background, or the text) and keeps the other.
auto ReplaceHighlightColor(EditStyle* style, COLORREF color, bool background) {
  return [=](EditLine* l) {
    COLORREF text = 0, back = 0;
    style->HighlightColors(l, text, back);
    (background ? back : text) = color;
    style->SetHighlightColors(l, text, back);
  };
}
}  // namespace

int SECEditCoreImpl::CountBookmarks() { return CountFlagged(GetEdit(), LINE_BOOKMARK); }
int SECEditCoreImpl::CountMarks2() { return CountFlagged(GetEdit(), LINE_BOOKMARK2); }

void SECEditCoreImpl::OnToggleBookmark() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return;
  if (m_pCaretLine->m_flags & LINE_BOOKMARK) {
    m_pCaretLine->m_flags &= ~static_cast<DWORD>(LINE_BOOKMARK);
    --edit->m_bookmarkCount;
  } else {
    m_pCaretLine->m_flags |= LINE_BOOKMARK;
    ++edit->m_bookmarkCount;
  }
  if (EditWnd()->GetSafeHwnd()) {
    const int top = (m_nCaretLine - m_nTopLine) * m_nLineHeight;
    RECT row{m_rcText.left, top, m_rcText.right, top + m_nLineHeight};
    EditWnd()->InvalidateRect(&row, FALSE);
  }
  OnEditUpdate(this, 0, nullptr);
}

namespace {
bool IsMarked(const EditLine* l) { return (l->m_flags & (LINE_BOOKMARK | LINE_BOOKMARK2)) != 0; }
}  // namespace

EditLine* SECEditCoreImpl::FindMarkedLine(bool forward) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return nullptr;
  if (edit->m_bookmarkCount == 0 && edit->m_bookmarkCount2 == 0) return nullptr;
  auto step = [forward](EditLine* l) { return forward ? l->m_pNext : l->m_pPrev; };
  for (EditLine* l = step(m_pCaretLine); l != nullptr; l = step(l))
    if (IsMarked(l)) return l;
  // Around from the other end, the caret line included.
  for (EditLine* l = forward ? edit->GetFirstLine(m_pCaretLine) : edit->GetLastLine(m_pCaretLine); l != nullptr;
       l = step(l))
    if (IsMarked(l)) return l;
  return nullptr;
}

void SECEditCoreImpl::OnNextBookmark() {
  if (EditLine* found = FindMarkedLine(true)) {
    m_nCaretCol = 0;
    GoToLineRecord(found);
  }
}

void SECEditCoreImpl::OnPrevBookmark() {
  if (EditLine* found = FindMarkedLine(false)) {
    m_nCaretCol = 0;
    GoToLineRecord(found);
  }
}

void SECEditCoreImpl::OnClearBookmarks() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->m_pFirstLine == nullptr) return;
  for (EditLine* l = edit->GetFirstLine(edit->m_pFirstLine); l != nullptr; l = l->m_pNext)
    l->m_flags &= ~static_cast<DWORD>(LINE_BOOKMARK);
  edit->m_bookmarkCount = 0;
  if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
  OnEditUpdate(this, 0, nullptr);
}

// ------------------------------------------------------------ attributes

void SECEditCoreImpl::RefreshWindow() {
  OnEditUpdate(this, 0, nullptr);
  if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
}

template <class F>
BOOL SECEditCoreImpl::ForLineRange(int first, int last, bool zeroMeansAll, BOOL redraw, F f) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->m_pFirstLine == nullptr) return FALSE;
  if (first == 0 || last == 0) {
    if (!zeroMeansAll) return FALSE;
    for (EditLine* l = edit->GetFirstLine(edit->m_pFirstLine); l != nullptr; l = l->m_pNext) f(l);
  } else {
    const int lo = std::min(first, last);
    const int hi = std::max(first, last);
    EditLine* l = edit->GetLineOrLast(lo);
    for (int n = lo; l != nullptr && n <= hi; ++n, l = l->m_pNext) f(l);
  }
  if (redraw) RefreshWindow();
  return TRUE;
}

BOOL SECEditCoreImpl::EnableLineColors(int first, int last, BOOL on, BOOL redraw) {
  return ForLineRange(first, last, false, redraw, [on](EditLine* l) {
    l->m_flags = on ? (l->m_flags | LINE_HIGHLIGHT) : (l->m_flags & ~static_cast<DWORD>(LINE_HIGHLIGHT));
  });
}

BOOL SECEditCoreImpl::SetLineColors(int first, int last, COLORREF text, COLORREF back, BOOL redraw) {
  EditStyle* style = StyleOf(GetEdit());
  return ForLineRange(first, last, true, redraw, [=](EditLine* l) {
    l->m_flags |= LINE_HIGHLIGHT;
    style->SetHighlightColors(l, text, back);
  });
}

BOOL SECEditCoreImpl::SetLineBackColor(int first, int last, COLORREF back, BOOL redraw) {
  return ForLineRange(first, last, true, redraw, ReplaceHighlightColor(StyleOf(GetEdit()), back, true));
}

BOOL SECEditCoreImpl::SetLineTextColor(int first, int last, COLORREF text, BOOL redraw) {
  return ForLineRange(first, last, true, redraw, ReplaceHighlightColor(StyleOf(GetEdit()), text, false));
}

BOOL SECEditCoreImpl::GetLineColors(int line, COLORREF* back, COLORREF* text) {
  SECEdit* edit = GetEdit();
  if (line == 0 || edit == nullptr) {
    if (back != nullptr) *back = GetSysColor(COLOR_HIGHLIGHT);
    if (text != nullptr) *text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    return FALSE;
  }
  EditLine* l = edit->GetLineOrLast(line);
  if (l == nullptr) return FALSE;
  COLORREF fore = 0, background = 0;
  edit->Style().HighlightColors(l, fore, background);
  if (back != nullptr) *back = background;
  if (text != nullptr) *text = fore;
  return (l->m_flags & LINE_HIGHLIGHT) ? TRUE : FALSE;
}

BOOL SECEditCoreImpl::EnableLineUnderline(int first, int last, BOOL on, BOOL redraw) {
  return ForLineRange(first, last, false, redraw, [on](EditLine* l) {
    l->m_flags = on ? (l->m_flags | LINE_UNDERLINE) : (l->m_flags & ~static_cast<DWORD>(LINE_UNDERLINE));
  });
}

BOOL SECEditCoreImpl::SetLineUnderlineColor(int first, int last, COLORREF color, BOOL redraw) {
  EditStyle* style = StyleOf(GetEdit());
  return ForLineRange(first, last, true, redraw, [=](EditLine* l) { style->SetUnderlineColor(l, color); });
}

BOOL SECEditCoreImpl::SetLineUnderlineWidth(int first, int last, int width, BOOL redraw) {
  return ForLineRange(first, last, true, redraw,
                      [=](EditLine* l) { l->m_underlineStyle = (l->m_underlineStyle & ~0xFF) | (width & 0xFF); });
}

BOOL SECEditCoreImpl::SetLineUnderlineStyle(int first, int last, int style, BOOL redraw) {
  return ForLineRange(first, last, true, redraw,
                      [=](EditLine* l) { l->m_underlineStyle = (l->m_underlineStyle & 0xFF) + style * 256; });
}

BOOL SECEditCoreImpl::GetLineUnderline(int line, COLORREF* color, int* width, int* style) {
  SECEdit* edit = GetEdit();
  if (line == 0 || edit == nullptr) {
    if (color != nullptr) *color = 0;
    if (width != nullptr) *width = 1;
    if (style != nullptr) *style = 0;
    return FALSE;
  }
  EditLine* l = edit->GetLineOrLast(line);
  if (l == nullptr) return FALSE;
  if (color != nullptr) *color = edit->Style().UnderlineColor(l);
  if (width != nullptr) *width = l->m_underlineStyle & 0xFF;
  if (style != nullptr) *style = l->m_underlineStyle >> 8;
  return (l->m_flags & LINE_UNDERLINE) ? TRUE : FALSE;
}

void SECEditCoreImpl::ResetLineAttributes(BOOL redraw, BOOL resetValues) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->m_pFirstLine == nullptr) return;
  for (EditLine* l = edit->GetFirstLine(edit->m_pFirstLine); l != nullptr; l = l->m_pNext) {
    l->m_flags &= ~static_cast<DWORD>(LINE_HIGHLIGHT | LINE_UNDERLINE | LINE_CONTINUATION);
    if (resetValues) {
      l->m_highlightColors = 0;
      l->m_underlineColors = 0;
      l->m_underlineStyle = 1;
    }
  }
  if (redraw) RefreshWindow();
}

void SECEditCoreImpl::SetMarginColorEx(COLORREF color, BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  edit->Style().m_marginColor = color;
  if (redraw) RefreshWindow();
}

void SECEditCoreImpl::SetShowMarginEx(BOOL show, BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || (show != FALSE) == (edit->m_showMargin != FALSE)) return;
  edit->m_showMargin = show;
  m_nGutterWidth = show ? edit->m_marginWidth : 0;
  if (redraw) {
    EnsureCaretVisible();
    RefreshWindow();
  }
}

BOOL SECEditCoreImpl::GetMarginInfo(int* width, COLORREF* color) {
  SECEdit* edit = GetEdit();
  if (width != nullptr) *width = m_nGutterWidthFull;
  if (color != nullptr) *color = edit != nullptr ? edit->Style().m_marginColor : 0;
  return edit != nullptr ? edit->m_showMargin : FALSE;
}

// ------------------------------------------------------------ adding lines

EditLine* SECEditCoreImpl::PrepareAddedLine(const char* text) {
  SECEdit* edit = GetEdit();
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  char* copy = static_cast<char*>(std::malloc(length + 3));
  if (copy == nullptr) return nullptr;
  const size_t cut = text != nullptr ? std::strcspn(text, "\r\n") : 0;
  if (cut > 0) std::memcpy(copy, text, cut);
  std::memcpy(copy + cut, "\r\n", 3);
  EditLine* line = edit->TextToLines(copy);
  std::free(copy);
  return line;
}

EditLine* SECEditCoreImpl::LinkAddedLine(const char* text, EditLine*& last, bool& caretOnLast) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) return nullptr;
  last = edit->GetLastLine(m_pTopLine);
  caretOnLast = m_pCaretLine == last;
  EditLine* line = PrepareAddedLine(text);
  if (line != nullptr) edit->LinkBefore(line, last);
  return line;
}

BOOL SECEditCoreImpl::AppendLine(const char* text, EditLine** added) {
  EditLine* last = nullptr;
  bool caretOnLast = false;
  EditLine* line = LinkAddedLine(text, last, caretOnLast);
  if (line == nullptr) return FALSE;
  SECEdit* edit = GetEdit();
  if (last->m_lineNumber != m_nLineCount) m_nLineCount = last->m_lineNumber;
  ++m_nLineCount;
  edit->m_lineCount = m_nLineCount;
  line->m_lineNumber = m_nLineCount - 1;
  line->m_logicalNumber = line->m_lineNumber;
  ++last->m_lineNumber;
  ++last->m_logicalNumber;
  if (caretOnLast) {
    m_nCaretLine = m_nLineCount;
    const int rows = GetVisibleLines();
    if (m_nCaretLine > m_nTopLine + rows - 1 && m_nCaretLine > m_nTopLine) ++m_nTopLine;
    EditLine* top = last;
    while (top != nullptr && top->m_lineNumber > m_nTopLine) top = top->m_pPrev;
    if (top != nullptr) m_pTopLine = top;
  }
  if (added != nullptr) *added = line;
  return TRUE;
}

BOOL SECEditCoreImpl::AppendText(const char* text, int, int, int, int, BOOL redraw) {
  EditLine* last = nullptr;
  bool caretOnLast = false;
  if (LinkAddedLine(text, last, caretOnLast) == nullptr) return FALSE;
  SECEdit* edit = GetEdit();
  const int count = RenumberView();
  if (caretOnLast) {
    m_nCaretLine = count;
    const int rows = GetVisibleLines();
    if (count > m_nTopLine + rows - 1 && count > m_nTopLine) ++m_nTopLine;
    m_pCaretLine = edit->GetLine(count);
    m_pTopLine = edit->GetLine(m_nTopLine);
  }
  if (redraw) {
    OnEditUpdate(this, 0, nullptr);
    if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
    EnsureCaretVisible();
  }
  return TRUE;
}

int SECEditCoreImpl::AppendLineRecorded(const char* text, BOOL redraw, BOOL recordUndo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) return 0;
  edit->SetLineEndType(0);
  EditLine* line = PrepareAddedLine(text);
  if (line == nullptr) return 0;
  EditLine* last = edit->GetLastLine(m_pTopLine);
  if (last->m_length == 0) {
    line->m_pPrev = last->m_pPrev;
    line->m_pNext = last->m_pNext;
    if (line->m_pPrev != nullptr) line->m_pPrev->m_pNext = line;
    if (line->m_pNext != nullptr) line->m_pNext->m_pPrev = line;
    if (m_pTopLine == last) m_pTopLine = line;
    if (m_pCaretLine == last) m_pCaretLine = line;
    last->m_pPrev = last->m_pNext = nullptr;
    edit->FreeLine(last);
    edit->ListChanged();
  } else {
    edit->LinkAfter(line, last);
  }
  edit->m_pFirstLine = line;
  RenumberView();
  edit->SetModified(TRUE);
  if (redraw) {
    OnEditUpdate(this, 0, nullptr);
    if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
  }
  if (recordUndo) {
    UndoRecord r{};
    r.kind = UNDO_INSERT_LINES;
    r.startLine = r.endLine = line->m_lineNumber;
    r.startOffset = 0;
    r.endOffset = line->m_length;
    std::string copy(line->m_pText != nullptr ? line->m_pText : "", static_cast<size_t>(line->m_length));
    edit->AddUndo(r, copy.c_str());
  }
  return 0;
}

BOOL SECEditCoreImpl::InsertAnnotationLines(int line, const char* text, COLORREF color, BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (line == 0 || edit == nullptr || edit->m_pFirstLine == nullptr) return FALSE;
  EditLine* target = edit->GetLine(line);
  if (target != nullptr && text != nullptr) {
    std::string all(text);
    size_t pos = 0;
    while (pos <= all.size()) {
      const size_t stop = all.find_first_of("\r\n", pos);
      const std::string piece = all.substr(pos, stop == std::string::npos ? std::string::npos : stop - pos);
      const bool atEnd = stop == std::string::npos;
      if (!(atEnd && piece.empty())) {
        const std::string lineText = piece + "\r\n";
        EditLine* rec = edit->TextToLines(lineText.c_str());
        if (rec != nullptr) {
          rec->m_flags |= LINE_CONTINUATION;
          COLORREF fore = 0, back = 0;
          edit->Style().HighlightColors(rec, fore, back);
          edit->Style().SetHighlightColors(rec, color, back);
          edit->LinkBefore(rec, target);
        }
      }
      if (atEnd) break;
      pos = all.find_first_not_of("\r\n", stop);
      if (pos == std::string::npos) break;
    }
  }
  RenumberView();
  if (redraw) RefreshWindow();
  return TRUE;
}

BOOL SECEditCoreImpl::IsAnnotationLine(int line) {
  SECEdit* edit = GetEdit();
  if (line == 0 || edit == nullptr) return FALSE;
  EditLine* l = edit->GetLineOrLast(line);
  return l != nullptr && (l->m_flags & LINE_CONTINUATION) ? TRUE : FALSE;
}
