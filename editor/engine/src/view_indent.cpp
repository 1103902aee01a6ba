// Indentation of the edit window: shifting selected lines, the indent step
// of a new line, smart indentation, and the find history and comment
// services the typing commands share.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app_profile.h"
#include "engine/decor.h"
#include "engine/editview.h"
#include "engine/strings.h"
#include "view_util.h"

using scribe_view::UndoGroupScope;

namespace {

bool LeadingBlank(char c) { return c == ' ' || c == '\t'; }

int LeadingBlankBytes(const EditLine* line) {
  int n = 0;
  if (line->m_pText == nullptr) return 0;
  while (n < line->m_length && LeadingBlank(line->m_pText[n])) ++n;
  return n;
}

}  // namespace

int SECEditCoreImpl::ColumnPastText(EditLine* line, int offset) {
  SECEdit* edit = GetEdit();
  const int len = edit->VisibleLength(line);
  if (offset <= len) return edit->OffsetToColumn(line, offset);
  return edit->OffsetToColumn(line, len) + (offset - len);
}

CString SECEditCoreImpl::IndentText(int column) {
  SECEdit* edit = GetEdit();
  CString text;
  if (column <= 0) return text;
  const int tab = edit->m_tabSize > 0 ? edit->m_tabSize : 1;
  const int tabs = edit->m_keepTabs ? column / tab : 0;
  const int spaces = edit->m_keepTabs ? column % tab : column;
  std::string s(static_cast<size_t>(tabs), '\t');
  s.append(static_cast<size_t>(spaces), ' ');
  return CString(s.c_str());
}

// ---------------------------------------------------------- line shifting

int SECEditCoreImpl::ShiftLines(BOOL outdent, BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pSelStartLine == nullptr || m_pSelEndLine == nullptr) return IDS_SEC_NO_TEXT;
  UndoGroupScope group(edit);
  if (m_nSelMode == 2) return IDS_SEC_STREAM_ONLY;
  m_nSelStartCol = 0;
  if (m_nSelEndCol != 0) {
    if (m_pSelEndLine->m_pNext != nullptr) {
      m_pSelEndLine = m_pSelEndLine->m_pNext;
      m_nSelEndCol = 0;
    } else {
      m_nSelEndCol = TextEndCol(m_pSelEndLine);
    }
  }
  // With the end at column 0 its line is left alone; else the shift runs to
  // the end of the buffer.
  EditLine* stop = m_nSelEndCol == 0 ? m_pSelEndLine : nullptr;
  EditLine* caretLine = m_pCaretLine;
  m_bSelection = FALSE;
  m_nCaretCol = 0;
  const int indent = edit->m_indentSize > 0 ? edit->m_indentSize : 1;
  for (EditLine* l = m_pSelStartLine; l != nullptr && l != stop; l = l->m_pNext) {
    m_pCaretLine = l;
    const int blanks = LeadingBlankBytes(l);
    if (!outdent) {
      m_nCaretCol = edit->OffsetToColumn(l, blanks);
      InsertTab(FALSE, undo);
      continue;
    }
    if (edit->VisibleLength(l) == 0 || blanks == 0) continue;
    const int c = edit->OffsetToColumn(l, blanks);
    int s = c / indent * indent;
    if (s == c && c != 0) s -= indent;
    int end = blanks;
    int col = c;
    while (end > 0 && col > s) {
      TextPos pos{l, end - 1};
      if (edit->DeleteCharBack(pos, undo) != 0) break;
      --end;
      col = edit->OffsetToColumn(l, end);
    }
    if (col < s) {
      m_nCaretCol = col;
      InsertTab(FALSE, undo);
    }
  }
  m_bSelection = TRUE;
  if (m_nSelEndCol != 0) m_nSelEndCol = TextEndCol(m_pSelEndLine);
  m_pCaretLine = caretLine;
  m_nCaretCol = 0;
  m_nCaretLine = edit->GetLineNumber(m_pCaretLine);
  if (redraw) {
    RepaintNow(FALSE);
    OnEditUpdate(this, 0, nullptr);
    EnsureCaretVisible();
  }
  return 0;
}

// ---------------------------------------------------------- indent of lines

int SECEditCoreImpl::InsertIndent(EditLine* target, EditLine* reference, int offset, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || target == nullptr || reference == nullptr) return 0;
  const int c = ColumnPastText(reference, offset);
  int f = 0;
  if (!FirstNonBlank(target, &f) || f > c || c == 0) return 0;
  const CString text = IndentText(c);
  if (!text.IsEmpty()) {
    TextPos pos{target, 0};
    edit->InsertString(pos, text, 1, undo);
  }
  return c - f;
}

void SECEditCoreImpl::AutoIndentFromAbove(BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return;
  EditLine* above = m_pCaretLine->m_pPrev;
  // An empty line above (whatever its line end) gives no indentation.
  if (above == nullptr || edit->VisibleLength(above) == 0) return;
  EditLine* source = above;
  int f = 0;
  while (source != nullptr && !FirstNonBlank(source, &f)) source = source->m_pPrev;
  if (source == nullptr) return;
  const int c = edit->OffsetToColumn(source, f);
  int own = 0;
  if (FirstNonBlank(m_pCaretLine, &own) && own <= c && c != 0) {
    TextPos pos{m_pCaretLine, 0};
    edit->InsertString(pos, IndentText(c), 1, undo);
  }
  m_nCaretCol = c;
}

void SECEditCoreImpl::SmartIndentLine(BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return;
  const CString token = FirstTokenOf(m_pCaretLine->m_pText);
  const bool closing = token == "}" || token == ")";
  EditLine* prev = m_pCaretLine->m_pPrev;
  if (prev == nullptr) return;
  const TextPos from{prev, prev->m_length};
  TextPos brace{nullptr, 0};
  TextPos paren{nullptr, 0};
  edit->FindBraceBackward('}', '{', from, brace, -1);
  edit->FindBraceBackward(')', '(', from, paren, -1);
  TextPos ref = brace;
  if (paren.line != nullptr) {
    if (brace.line == nullptr) {
      ref = paren;
    } else {
      const int pl = edit->GetLineNumber(paren.line);
      const int bl = edit->GetLineNumber(brace.line);
      if (pl > bl || (pl == bl && paren.offset >= brace.offset)) ref = paren;
    }
  }
  if (ref.line == nullptr) return;
  int f = 0;
  if (!FirstNonBlank(ref.line, &f)) return;
  if (!closing) f += edit->m_indentSize;
  StripIndent(m_pCaretLine, undo);
  InsertIndent(m_pCaretLine, ref.line, f, undo);
  m_nCaretCol = ColumnPastText(ref.line, f);
}

void SECEditCoreImpl::ReindentCaretLine(int target, BOOL undo) {
  SECEdit* edit = GetEdit();
  m_nCaretCol -= StripIndent(m_pCaretLine, undo);
  const CString text = IndentText(target);
  if (!text.IsEmpty()) {
    TextPos pos{m_pCaretLine, 0};
    if (edit->InsertString(pos, text, 1, undo) == 0) m_nCaretCol += target;
  }
  if (m_nCaretCol < 0) m_nCaretCol = 0;
}

void SECEditCoreImpl::SmartIndentChar(char typed, BOOL undo) {
  SECEdit* edit = GetEdit();
  EditLine* line = m_pCaretLine;
  if (edit == nullptr || line == nullptr || line->m_pText == nullptr) return;
  const int at = CaretOffset() - 1;  // the typed character
  if (at < 0 || at >= line->m_length) return;
  TextPos from{line, at - 1};
  if (at == 0) {
    if (line->m_pPrev == nullptr) return;
    from = TextPos{line->m_pPrev, line->m_pPrev->m_length};
  }
  TextPos found{nullptr, 0};
  int target = -1;
  if (typed == '}' || typed == ')') {
    for (int k = 0; k < at; ++k)
      if (!LeadingBlank(line->m_pText[k])) return;
    edit->FindBraceBackward(typed, typed == '}' ? '{' : '(', from, found, -1);
    if (found.line == nullptr || found.line == line) return;
    int f = 0;
    if (!FirstNonBlank(found.line, &f)) return;
    target = ColumnPastText(found.line, f);
  } else if (typed == '{' || typed == '(') {
    edit->FindBraceBackward(typed == '{' ? '}' : ')', typed, from, found, -1);
    if (found.line == nullptr || found.line == line) return;
    int f = 0;
    if (!FirstNonBlank(found.line, &f)) return;
    target = ColumnPastText(found.line, f + edit->m_indentSize);
  } else if (typed == ':') {
    const CString token = FirstTokenOf(line->m_pText);
    if (token.Find("case") != 0 && token.Find("default") != 0) return;
    edit->FindBraceBackward('}', '{', from, found, -1);
    if (found.line == nullptr) {
      target = 0;
    } else {
      if (found.line == line) return;
      int f = 0;
      if (!FirstNonBlank(found.line, &f)) return;
      target = ColumnPastText(found.line, f);
    }
  } else {
    return;
  }
  ReindentCaretLine(target, undo);
}

// ------------------------------------------------------------ find history

void SECEditCoreImpl::AddHistory(const CString& text, UINT keyFormat) {
  if (text.IsEmpty()) return;
  const CString section = EngineStringOr(kFindSectionString, "Settings\\Find");
  const CString format = EngineStringOr(keyFormat, keyFormat == kFindKeyString ? "Find%d" : "Replace%d");
  auto key = [&](int i) {
    CString k;
    k.Format(format, i);
    return k;
  };
  CString carried = EngineProfileString(section, key(1), "");
  if (carried == text) return;
  EngineWriteProfileString(section, key(1), text);
  if (carried.IsEmpty()) return;
  for (int i = 2; i <= kHistoryEntries; ++i) {
    const CString old = EngineProfileString(section, key(i), "");
    EngineWriteProfileString(section, key(i), carried);
    if (old == text || old.IsEmpty()) return;
    carried = old;
  }
}

void SECEditCoreImpl::AddFindHistory(const CString& text) { AddHistory(text, kFindKeyString); }

void SECEditCoreImpl::AddReplaceHistory(CString& text) {
  // An empty value would end the list, so an empty replacement is kept as a
  // marker.
  if (text.IsEmpty()) text = kEmptyReplaceMarker;
  AddHistory(text, kReplaceKeyString);
}

void SECEditCoreImpl::GetSelectedTextString(CString& text, BOOL* isBlock) {
  text.Empty();
  BOOL block = FALSE;
  char* copy = m_bSelection ? GetSelectedText(&block) : nullptr;
  if (copy != nullptr) {
    text = copy;
    std::free(copy);
  }
  if (isBlock != nullptr) *isBlock = block;
}

BOOL SECEditCoreImpl::IsCommentDelimiterChar(SECEdit* edit, char c) {
  if (edit == nullptr) return FALSE;
  auto last = [](const char* s) { return s[0] != '\0' ? s[std::strlen(s) - 1] : '\0'; };
  auto pair = [&](const char* start, const char* end) {
    if (end[0] == '\0') return false;
    if (c == last(end)) return true;
    return start[0] != '\0' && c == last(start);
  };
  if (c == '\0') return FALSE;
  if (pair(edit->m_commentStart1, edit->m_commentEnd1) || pair(edit->m_commentStart2, edit->m_commentEnd2)) return TRUE;
  for (INT_PTR i = 0; i < edit->m_extraCommentTypes.GetSize(); ++i) {
    const OEExtraCommentType* t = edit->m_extraCommentTypes[i];
    if (t == nullptr || t->m_start.IsEmpty() || t->m_end.IsEmpty()) continue;
    const char* s = t->m_start.GetString();
    const char* e = t->m_end.GetString();
    if (c == s[0] || c == last(s) || c == e[0] || c == last(e)) return TRUE;
  }
  return FALSE;
}
