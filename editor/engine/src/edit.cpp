// The editing primitives: the only operations that change the text.  Each
// one records itself in the undo log on request; undo and redo call them
// with recording off.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/secedit.h"
#include "engine/strings.h"
#include "win/text.h"

namespace {

UndoRecord Rec(WORD kind, const EditLine* line, LONG offset) {
  UndoRecord u{};
  u.kind = kind;
  u.startLine = line->m_lineNumber;
  u.startOffset = offset;
  u.endLine = line->m_lineNumber;
  u.endOffset = offset;
  return u;
}

// Files the undo record of text inserted into one line from..to.
void RecordInsertion(SECEdit& edit, const EditLine* line, LONG from, LONG to, const char* text) {
  UndoRecord u = Rec(UNDO_INSERT_TEXT, line, from);
  u.endOffset = to;
  edit.AddUndo(u, text);
}

// A NUL-terminated copy of length bytes of text in the document's line ends
// (length becomes the copy's); null when memory runs out.
char* CopyInLineEnds(SECEdit& edit, const char* text, int& length) {
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, static_cast<size_t>(length));
  copy[length] = '\0';
  const int type = edit.DetectLineEnd(copy, length);
  if (type >= 0 && type != edit.m_lineEndType) length = edit.ConvertLineEnds(&copy, length, edit.m_lineEndType);
  return copy;
}

// The undo record of a deletion and the text it takes, made before the text
// goes when the deletion is recorded.
struct DeletionUndo {
  DeletionUndo(SECEdit& edit, BOOL record, const TextPos& from, const TextPos& to, LONG endLine)
      : edit_(edit), on_(record) {
    if (!on_) return;
    record_ = Rec(UNDO_DELETE_TEXT, from.line, from.offset);
    record_.endLine = endLine;
    record_.endOffset = to.offset;
    removed_ = edit.GetStreamText(from, to);
    edit.SaveLineAttrs(record_, from);
  }
  // Files the record when the deletion took text, else drops it.
  void Finish(bool tookText) {
    if (!on_) return;
    if (tookText)
      edit_.AddUndo(record_, removed_);
    else
      std::free(record_.lineAttrs);
    std::free(removed_);
  }
  const char* removed() const { return removed_; }

 private:
  SECEdit& edit_;
  BOOL on_;
  UndoRecord record_{};
  char* removed_ = nullptr;
};

bool HasLineBreak(const char* text, int length) {
  return std::memchr(text, '\r', static_cast<size_t>(length)) || std::memchr(text, '\n', static_cast<size_t>(length));
}

// The second line of a split takes over the marks and attributes.
void MoveAttrsToSplit(EditLine* line, EditLine* rec) {
  const DWORD moved = LINE_HIGHLIGHT | LINE_UNDERLINE | LINE_BOOKMARK | LINE_BOOKMARK2;
  rec->m_highlightColors = line->m_highlightColors;
  rec->m_underlineColors = line->m_underlineColors;
  rec->m_underlineStyle = line->m_underlineStyle;
  rec->m_flags = (rec->m_flags & ~moved) | (line->m_flags & moved);
  line->m_flags &= ~moved;
  if (line->m_attrTable) {
    size_t bytes = kLineAttrLayers * kLineAttrColumns * sizeof(LONG);
    rec->m_attrTable = static_cast<LONG*>(std::malloc(bytes));
    if (rec->m_attrTable) std::memcpy(rec->m_attrTable, line->m_attrTable, bytes);
    for (int i = 0; i < kLineAttrLayers * kLineAttrColumns; ++i) line->m_attrTable[i] = -1;
  }
  rec->m_marks = line->m_marks;
  rec->m_markCount = line->m_markCount;
  line->m_marks = nullptr;
  line->m_markCount = 0;
  rec->m_loadNumber = line->m_loadNumber;
  line->m_loadNumber = 0;
}

// Attributes of the next line pass to the line on a join: only where the
// line has none of a kind, or all of them when the line had no text (then
// the joined line is the next line's text, so its load number goes too).
void MergeAttrsOnJoin(EditLine* line, EditLine* next, bool replace) {
  if (replace || !(line->m_flags & LINE_HIGHLIGHT)) {
    if (next->m_flags & LINE_HIGHLIGHT) {
      line->m_flags |= LINE_HIGHLIGHT;
      line->m_highlightColors = next->m_highlightColors;
    } else if (replace) {
      line->m_flags &= ~LINE_HIGHLIGHT;
    }
  }
  if (replace || !(line->m_flags & LINE_UNDERLINE)) {
    if (next->m_flags & LINE_UNDERLINE) {
      line->m_flags |= LINE_UNDERLINE;
      line->m_underlineColors = next->m_underlineColors;
      line->m_underlineStyle = next->m_underlineStyle;
    } else if (replace) {
      line->m_flags &= ~LINE_UNDERLINE;
    }
  }
  if (replace || !line->m_attrTable) {
    if (next->m_attrTable || replace) {
      std::free(line->m_attrTable);
      line->m_attrTable = next->m_attrTable;
      next->m_attrTable = nullptr;
    }
  }
  if (replace || !line->m_marks) {
    if (next->m_marks || replace) {
      std::free(line->m_marks);
      line->m_marks = next->m_marks;
      line->m_markCount = next->m_markCount;
      next->m_marks = nullptr;
      next->m_markCount = 0;
    }
  }
  for (DWORD bit : {static_cast<DWORD>(LINE_BOOKMARK), static_cast<DWORD>(LINE_BOOKMARK2)}) {
    if (replace)
      line->m_flags = (line->m_flags & ~bit) | (next->m_flags & bit);
    else
      line->m_flags |= next->m_flags & bit;
  }
  if (replace || line->m_loadNumber == 0) line->m_loadNumber = next->m_loadNumber;
}

}  // namespace

int SECEdit::PadToOffset(TextPos& pos, BOOL recordUndo) {
  EditLine* line = pos.line;
  if (!line) return IDS_SEC_NO_TEXT;
  const int visible = VisibleLength(line);
  if (line->m_pText && line->m_length > 0 && pos.offset <= visible) return 0;
  const int n = line->m_length == 0 ? pos.offset : pos.offset - visible;
  if (n <= 0) return 0;
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!EnsureCapacity(line, pos.offset + m_lineEndLength)) return IDS_SEC_NO_MEMORY;

  // The padding: spaces, or tabs then spaces while tabs are kept.
  char* pad = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (!pad) return IDS_SEC_NO_MEMORY;
  int padLength = 0;
  const int tab = m_tabSize > 0 ? m_tabSize : 1;
  int tabs = 0;
  if (m_keepTabs && !m_padWithSpaces) tabs = n / tab;
  if (tabs == 0) {
    std::memset(pad, ' ', static_cast<size_t>(n));
    padLength = n;
  } else {
    const int c = OffsetToColumn(line, visible);
    const int spaces = (c + n) - (c / tab + tabs) * tab;
    std::memset(pad, '\t', static_cast<size_t>(tabs));
    std::memset(pad + tabs, ' ', static_cast<size_t>(spaces));
    padLength = tabs + spaces;
  }
  pad[padLength] = '\0';

  char* text = line->m_pText;
  std::memmove(text + visible + padLength, text + visible, static_cast<size_t>(line->m_length - visible));
  std::memcpy(text + visible, pad, static_cast<size_t>(padLength));
  line->m_length += padLength;
  if (!EndsWithLineEnd(line)) {
    std::memcpy(text + line->m_length, m_lineEnd, static_cast<size_t>(m_lineEndLength));
    line->m_length += m_lineEndLength;
  }
  text[line->m_length] = '\0';
  if (recordUndo) RecordInsertion(*this, line, visible, visible + padLength, pad);
  std::free(pad);
  pos.offset = visible + padLength;
  return 0;
}

int SECEdit::InsertChar(TextPos& pos, char c, BOOL insert, BOOL recordUndo, BOOL noMerge) {
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!pos.line) return IDS_SEC_NO_TEXT;
  TextPos at = pos;
  if (at.offset < 0) at.offset = 0;
  if (int r = PadToOffset(at, recordUndo)) return r;
  EditLine* line = at.line;
  if (!EnsureCapacity(line, m_lineEndLength + line->m_length + 1)) return IDS_SEC_NO_MEMORY;
  const int visible = VisibleLength(line);
  const int off = std::min<int>(at.offset, visible);
  char* text = line->m_pText;
  if (recordUndo) {
    UndoRecord u =
        Rec(insert ? (noMerge ? UNDO_INSERT_CHAR_NOMERGE : UNDO_INSERT_CHAR) : UNDO_OVERWRITE_CHAR, line, off);
    u.character = c;
    // At the visible end this is the first line-end byte (or the NUL of
    // a last line), which tells undo to delete the character.
    if (!insert) u.oldCharacter = text[off];
    AddUndo(u, nullptr);
  }
  if (insert || off == visible) {
    std::memmove(text + off + 1, text + off, static_cast<size_t>(line->m_length - off));
    ++line->m_length;
  }
  text[off] = c;
  text[line->m_length] = '\0';
  if (!EndsWithLineEnd(line)) {
    std::memcpy(text + line->m_length, m_lineEnd, static_cast<size_t>(m_lineEndLength));
    line->m_length += m_lineEndLength;
    text[line->m_length] = '\0';
  }
  SetModified(TRUE);
  return 0;
}

int SECEdit::InsertString(TextPos& pos, const char* s, BOOL insert, BOOL recordUndo) {
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!pos.line) return IDS_SEC_NO_TEXT;
  if (!s) return 0;
  TextPos at = pos;
  if (at.offset < 0) at.offset = 0;
  if (int r = PadToOffset(at, recordUndo)) return r;
  const int start = at.offset;
  for (const char* p = s; *p; ++p) {
    if (int r = InsertChar(at, *p, insert, FALSE)) return r;
    ++at.offset;
  }
  if (recordUndo) RecordInsertion(*this, at.line, start, at.offset, s);
  return 0;
}

int SECEdit::SplitLine(TextPos& pos, BOOL recordUndo) {
  if (m_readOnly) return IDS_SEC_READONLY;
  EditLine* line = pos.line;
  if (!line) return IDS_SEC_NO_TEXT;
  const int offset = std::max<LONG>(0, pos.offset);
  const int visible = VisibleLength(line);
  const bool hadLineEnd = EndsWithLineEnd(line);
  int recordedOffset = offset;
  if (offset <= visible) {
    const int tail = line->m_length - offset;
    if (!EnsureCapacity(line, offset + m_lineEndLength)) return IDS_SEC_NO_MEMORY;
    EditLine* rec = NewLine(tail + m_lineEndLength);
    if (!rec) return IDS_SEC_NO_MEMORY;
    if (tail > 0) std::memcpy(rec->m_pText, line->m_pText + offset, static_cast<size_t>(tail));
    rec->m_length = tail;
    rec->m_pText[tail] = '\0';
    std::memcpy(line->m_pText + offset, m_lineEnd, static_cast<size_t>(m_lineEndLength));
    line->m_length = offset + m_lineEndLength;
    line->m_pText[line->m_length] = '\0';
    LinkAfter(rec, line);
    if (offset < visible) MoveAttrsToSplit(line, rec);
    RenumberLines(line);
  } else {
    EditLine* rec = NewLine(32);
    if (!rec) return IDS_SEC_NO_MEMORY;
    // A line without line end gets one, or the new line would run on
    // from it when the text is written.
    if (!hadLineEnd) {
      if (!EnsureCapacity(line, line->m_length + m_lineEndLength)) {
        FreeLine(rec);
        return IDS_SEC_NO_MEMORY;
      }
      std::memcpy(line->m_pText + line->m_length, m_lineEnd, static_cast<size_t>(m_lineEndLength));
      line->m_length += m_lineEndLength;
      line->m_pText[line->m_length] = '\0';
    }
    std::memcpy(rec->m_pText, m_lineEnd, static_cast<size_t>(m_lineEndLength));
    rec->m_length = m_lineEndLength;
    LinkAfter(rec, line);
    // Undo joins at the visible end, so no padding is left behind.
    recordedOffset = visible;
  }
  if (recordUndo) {
    UndoRecord u = Rec(UNDO_SPLIT_LINE, line, recordedOffset);
    u.endLine = line->m_lineNumber + 1;
    u.endOffset = 0;
    AddUndo(u, nullptr);
  }
  SetModified(TRUE);
  return 0;
}

int SECEdit::JoinLines(TextPos& pos, BOOL recordUndo) {
  if (m_readOnly) return IDS_SEC_READONLY;
  EditLine* line = pos.line;
  if (!line) return IDS_SEC_NO_TEXT;
  EditLine* next = line->m_pNext;
  if (!next) return IDS_SEC_END_OF_FILE;
  const int visibleBefore = VisibleLength(line);
  // Width of the joined line, tabs of the second part included.
  {
    const int tab = m_tabSize > 0 ? m_tabSize : 1;
    int column = OffsetToColumn(line, std::max<int>(pos.offset, visibleBefore));
    const int nextVisible = VisibleLength(next);
    for (int i = 0; i < nextVisible && column <= kMaxLineColumns; ++i)
      column += next->m_pText[i] == '\t' ? tab - column % tab : 1;
    if (column > kMaxLineColumns) return IDS_SEC_LINE_TOO_LONG;
  }
  BeginUndoGroup();
  if (int r = PadToOffset(pos, recordUndo)) {
    EndUndoGroup();
    return r;
  }
  const int visible = VisibleLength(line);
  if (!EnsureCapacity(line, line->m_length + next->m_length)) {
    EndUndoGroup();
    return IDS_SEC_NO_MEMORY;
  }
  UndoRecord u{};
  if (recordUndo) {
    // The join point is the visible end (after any padding).
    u = Rec(UNDO_JOIN_LINES, line, visible);
    u.endLine = line->m_lineNumber + 1;
    u.endOffset = 0;
    SaveLineAttrs(u, TextPos{line, pos.offset});
  }
  if (next->m_pText && next->m_length > 0)
    std::memcpy(line->m_pText + visible, next->m_pText, static_cast<size_t>(next->m_length));
  line->m_length = visible + (next->m_pText ? next->m_length : 0);
  line->m_pText[line->m_length] = '\0';
  MergeAttrsOnJoin(line, next, visibleBefore == 0);
  Unlink(next);
  FreeLine(next);
  --m_lineCount;
  if (recordUndo) AddUndo(u, nullptr);
  EndUndoGroup();
  SetModified(TRUE);
  return 0;
}

namespace {
int DeleteOne(SECEdit& edit, TextPos& pos, BOOL recordUndo, WORD kind) {
  if (edit.m_readOnly) return IDS_SEC_READONLY;
  EditLine* line = pos.line;
  if (!line || !line->m_pText) return 0;
  const int visible = edit.VisibleLength(line);
  if (pos.offset < 0 || pos.offset >= visible) return IDS_SEC_JOIN_LINE;
  char* text = line->m_pText;
  if (recordUndo) {
    UndoRecord u = Rec(kind, line, pos.offset);
    u.character = text[pos.offset];
    edit.AddUndo(u, nullptr);
  }
  std::memmove(text + pos.offset, text + pos.offset + 1, static_cast<size_t>(line->m_length - pos.offset));
  --line->m_length;
  edit.SetModified(TRUE);
  return 0;
}
}  // namespace

int SECEdit::DeleteChar(TextPos& pos, BOOL recordUndo) { return DeleteOne(*this, pos, recordUndo, UNDO_DELETE_CHAR); }

int SECEdit::DeleteCharBack(TextPos& pos, BOOL recordUndo) {
  return DeleteOne(*this, pos, recordUndo, UNDO_DELETE_CHAR_BACK);
}

int SECEdit::DeleteChars(TextPos& pos, int count, BOOL recordUndo) {
  if (count == 1) return DeleteChar(pos, recordUndo);
  if (m_readOnly) return IDS_SEC_READONLY;
  EditLine* line = pos.line;
  if (!line || !line->m_pText || count <= 0 || pos.offset < 0) return 0;
  // Only visible bytes go; the record holds exactly what went.
  const int n = std::min(count, VisibleLength(line) - static_cast<int>(pos.offset));
  if (n <= 0) return 0;
  char* text = line->m_pText;
  if (recordUndo) {
    UndoRecord u = Rec(UNDO_DELETE_TEXT, line, pos.offset);
    u.endOffset = pos.offset + n;
    SaveLineAttrs(u, pos);
    std::string removed(text + pos.offset, static_cast<size_t>(n));
    std::memmove(text + pos.offset, text + pos.offset + n, static_cast<size_t>(line->m_length - pos.offset - n + 1));
    line->m_length -= n;
    AddUndo(u, removed.c_str());
  } else {
    std::memmove(text + pos.offset, text + pos.offset + n, static_cast<size_t>(line->m_length - pos.offset - n + 1));
    line->m_length -= n;
  }
  SetModified(TRUE);
  return 0;
}

int SECEdit::DeleteRange(TextPos& start, TextPos& end, BOOL recordUndo) {
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!start.line || !end.line) return IDS_SEC_NO_SELECTION;
  if (start.line == end.line && start.offset == end.offset) return IDS_SEC_NO_SELECTION;

  if (start.line == end.line) {
    EditLine* line = start.line;
    TextPos from{line, std::max<LONG>(0, std::min(start.offset, end.offset))};
    const int to = std::min<int>(std::max(start.offset, end.offset), VisibleLength(line));
    if (to <= from.offset) return 0;
    DeletionUndo undo(*this, recordUndo, from, TextPos{line, to}, line->m_lineNumber);
    int r = DeleteChars(from, to - from.offset, FALSE);
    if (r == IDS_SEC_JOIN_LINE) r = 0;
    undo.Finish(r == 0 && undo.removed() && *undo.removed());
    if (r) return r;
    SetModified(TRUE);
    return 0;
  }

  // The end line must follow the start line.
  int lines = 1;
  EditLine* l = start.line;
  while (l && l != end.line) {
    l = l->m_pNext;
    ++lines;
  }
  if (!l) return IDS_SEC_NO_SELECTION;

  EditLine* first = start.line;
  EditLine* last = end.line;
  const int startOffset = std::max<LONG>(0, start.offset);
  const int firstVisible = VisibleLength(first);
  const int lastVisible = VisibleLength(last);
  const int endOffset = std::min<int>(std::max<LONG>(0, end.offset), lastVisible);

  // Refuse before anything changes when the joined line would be too wide.
  {
    const int tab = m_tabSize > 0 ? m_tabSize : 1;
    int column = OffsetToColumn(first, startOffset);
    for (int i = endOffset; i < lastVisible && column <= kMaxLineColumns; ++i)
      column += last->m_pText[i] == '\t' ? tab - column % tab : 1;
    if (column > kMaxLineColumns) return IDS_SEC_LINE_TOO_LONG;
  }

  DeletionUndo undo(*this, recordUndo, TextPos{first, startOffset}, TextPos{last, endOffset},
                    first->m_lineNumber + lines - 1);

  if (startOffset < firstVisible) {
    first->m_length = startOffset;
    first->m_pText[startOffset] = '\0';
  }
  TextPos head{last, 0};
  DeleteChars(head, endOffset, FALSE);
  for (EditLine* m = first->m_pNext; m && m != last;) {
    EditLine* next = m->m_pNext;
    Unlink(m);
    FreeLine(m);
    --m_lineCount;
    m = next;
  }
  TextPos join{first, startOffset};
  int r = JoinLines(join, FALSE);
  if (r == IDS_SEC_END_OF_FILE) r = 0;
  undo.Finish(r == 0);
  if (r) return r;
  SetModified(TRUE);
  return 0;
}

int SECEdit::DeleteBlock(TextPos& a, TextPos& b, BOOL recordUndo) {
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!a.line || !b.line) return IDS_SEC_NO_SELECTION;
  BeginUndoGroup();
  const bool aFirst = ComparePositions(a, b);
  const TextPos& first = aFirst ? a : b;
  const TextPos& last = aFirst ? b : a;
  const int startColumn = OffsetToColumn(first.line, first.offset);
  const int count = std::abs(static_cast<int>(b.offset - a.offset));
  int r = 0;
  for (EditLine* line = first.line; line; line = line->m_pNext) {
    int off = ColumnToOffset(line, startColumn);
    if (line->m_pText)
      while (off > 0 && off < line->m_length && _mbsbtype(line->m_pText, static_cast<size_t>(off)) == _MBC_TRAIL) --off;
    const int visible = VisibleLength(line);
    if (count > 0 && visible > off) {
      TextPos at{line, off};
      r = DeleteChars(at, std::min(count, visible - off), recordUndo);
    }
    if (line == last.line) break;
  }
  EndUndoGroup();
  return r;
}

int SECEdit::InsertStreamOneLine(TextPos& pos, const char* text, int length, BOOL recordUndo) {
  EditLine* line = pos.line;
  if (pos.offset > VisibleLength(line))
    if (int r = PadToOffset(pos, FALSE)) return r;
  const int visible = VisibleLength(line);
  const int off = std::max<int>(0, std::min<int>(pos.offset, visible));
  const int tab = m_tabSize > 0 ? m_tabSize : 1;
  int column = OffsetToColumn(line, off);
  for (int i = 0; i < length; ++i) column += text[i] == '\t' ? tab - column % tab : 1;
  for (int i = off; i < visible && column <= kMaxLineColumns; ++i)
    column += line->m_pText[i] == '\t' ? tab - column % tab : 1;
  if (column > kMaxLineColumns) return IDS_SEC_LINE_TOO_LONG;
  if (!EnsureCapacity(line, line->m_length + length)) return IDS_SEC_NO_MEMORY;
  char* t = line->m_pText;
  std::memmove(t + off + length, t + off, static_cast<size_t>(line->m_length - off));
  std::memcpy(t + off, text, static_cast<size_t>(length));
  line->m_length += length;
  t[line->m_length] = '\0';
  if (recordUndo) RecordInsertion(*this, line, off, off + length, text);
  SetModified(TRUE);
  return 0;
}

int SECEdit::InsertStream(TextPos& pos, const char* text, int length, BOOL recordUndo, int* outLength) {
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!pos.line) return IDS_SEC_NO_TEXT;
  if (outLength) *outLength = 0;
  if (!text || length <= 0) return 0;
  length = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
  if (length == 0) return 0;
  char* copy = CopyInLineEnds(*this, text, length);
  if (!copy) return IDS_SEC_NO_MEMORY;
  if (outLength) *outLength = length;

  // Text within one line goes straight into the line; the numbering
  // cannot change.
  if (!HasLineBreak(copy, length) && DisplayWidth(copy, length) <= kMaxLineColumns - m_lineEndLength) {
    int r = InsertStreamOneLine(pos, copy, length, recordUndo);
    std::free(copy);
    return r;
  }

  EditLine* records = TextToLines(copy);
  if (!records) {
    std::free(copy);
    return 0;
  }
  int count = 0;
  EditLine* lastRecord = records;
  for (EditLine* r = records; r; r = r->m_pNext) {
    ++count;
    r->m_lineNumber = count;
    lastRecord = r;
  }
  const bool lastHasLineEnd = EndsWithLineEnd(lastRecord);

  EditLine* line = pos.line;
  int r = 0;
  if (pos.offset > VisibleLength(line)) r = PadToOffset(pos, FALSE);
  if (pos.offset < 0) pos.offset = 0;
  const int visible = VisibleLength(line);
  // Check the widths of the two joins before anything changes.
  if (r == 0) {
    const int tab = m_tabSize > 0 ? m_tabSize : 1;
    auto widthFrom = [&](int column, const EditLine* rec) {
      const int n = VisibleLength(rec);
      for (int i = 0; i < n && column <= kMaxLineColumns; ++i)
        column += rec->m_pText[i] == '\t' ? tab - column % tab : 1;
      return column;
    };
    auto tailWidth = [&](int column) {
      for (int i = pos.offset; i < visible && column <= kMaxLineColumns; ++i)
        column += line->m_pText[i] == '\t' ? tab - column % tab : 1;
      return column;
    };
    int column = widthFrom(OffsetToColumn(line, pos.offset), records);
    if (count == 1 && !lastHasLineEnd) column = tailWidth(column);
    if (column > kMaxLineColumns) r = IDS_SEC_LINE_TOO_LONG;
    if (count > 1 && !lastHasLineEnd && tailWidth(widthFrom(0, lastRecord)) > kMaxLineColumns)
      r = IDS_SEC_LINE_TOO_LONG;
  }
  if (r) {
    FreeLineList(records);
    std::free(copy);
    return r;
  }

  UndoRecord u{};
  if (recordUndo) {
    u = Rec(UNDO_INSERT_TEXT, line, pos.offset);
    u.endLine = line->m_lineNumber + count - 1;
    if (lastHasLineEnd) {
      u.endLine += 1;
      u.endOffset = 0;
    } else {
      u.endOffset = count == 1 ? pos.offset + lastRecord->m_length : lastRecord->m_length;
    }
  }

  r = SplitLine(pos, FALSE);
  if (r == 0) {
    EditLine* after = line;
    for (EditLine* rec = records; rec;) {
      EditLine* next = rec->m_pNext;
      rec->m_pNext = rec->m_pPrev = nullptr;
      LinkAfter(rec, after);
      after = rec;
      rec = next;
    }
    records = nullptr;
    TextPos join{line, pos.offset};
    r = JoinLines(join, FALSE);
    if (r == 0 && !lastHasLineEnd) {
      EditLine* tailOwner = count == 1 ? line : lastRecord;
      TextPos join2{tailOwner, VisibleLength(tailOwner)};
      r = JoinLines(join2, FALSE);
      if (r == IDS_SEC_END_OF_FILE) r = 0;
    }
  }
  if (records) FreeLineList(records);
  m_lineCount = RenumberLines(m_pFirstLine);
  if (recordUndo && r == 0) AddUndo(u, copy);
  std::free(copy);
  if (r) return r;
  SetModified(TRUE);
  return 0;
}

int SECEdit::InsertBlock(TextPos& pos, const char* text, int length, BOOL recordUndo) {
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!pos.line) return IDS_SEC_NO_TEXT;
  SetModified(TRUE);
  if (!text || length <= 0) return 0;
  length = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
  char* copy = CopyInLineEnds(*this, text, length);
  if (!copy) return IDS_SEC_NO_MEMORY;
  EditLine* records = TextToLines(copy);
  std::free(copy);

  const int column = OffsetToColumn(pos.line, pos.offset);
  EditLine* line = pos.line;
  int r = 0;
  for (EditLine* rec = records; rec && line; rec = rec->m_pNext) {
    std::string piece(rec->m_pText, static_cast<size_t>(VisibleLength(rec)));
    int off = ColumnToOffset(line, column);
    if (line->m_pText)
      while (off > 0 && off < line->m_length && _mbsbtype(line->m_pText, static_cast<size_t>(off)) == _MBC_TRAIL) --off;
    TextPos at{line, off};
    r = InsertString(at, piece.c_str(), TRUE, recordUndo);
    if (r) break;
    if (!line->m_pNext) {
      TextPos end{line, VisibleLength(line)};
      r = SplitLine(end, recordUndo);
      if (r) break;
    }
    line = line->m_pNext;
  }
  if (records) FreeLineList(records);
  m_lineCount = RenumberLines(m_pFirstLine);
  return r;
}
