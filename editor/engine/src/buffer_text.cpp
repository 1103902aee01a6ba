// Text of the buffer: positions, extraction, tab and column conversion,
// prepared lines and quote queries.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/secedit.h"
#include "win/text.h"

namespace {

int CountTabs(const char* text, int length) {
  int n = 0;
  for (int i = 0; i < length; ++i)
    if (text[i] == '\t') ++n;
  return n;
}

// Converts a result block to CR LF line ends when it uses another kind.
char* ToCrLfBlock(SECEdit& edit, char* block, int length) {
  int type = edit.DetectLineEnd(block, length);
  if (type > 0) edit.ConvertLineEnds(&block, length, 0);
  return block;
}

}  // namespace

BOOL SECEdit::ComparePositions(const TextPos& a, const TextPos& b) {
  if (a.line == b.line) return a.offset <= b.offset;
  // Walk both ways from a: the nearer side decides.
  EditLine* ahead = a.line ? a.line->m_pNext : nullptr;
  EditLine* behind = a.line ? a.line->m_pPrev : nullptr;
  while (ahead || behind) {
    if (ahead == b.line) return TRUE;
    if (behind == b.line) return FALSE;
    if (ahead) ahead = ahead->m_pNext;
    if (behind) behind = behind->m_pPrev;
  }
  return FALSE;
}

char* SECEdit::ExpandTabs(const char* text, int length, int /*tabSize*/, int eolLength, int& outLength) {
  if (!text || length < 0) length = 0;
  const int tabs = text ? CountTabs(text, length) : 0;
  if (tabs == 0) {
    char* copy = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, static_cast<size_t>(length));
    outLength = length;
    return copy;
  }
  const int tab = m_tabSize > 0 ? m_tabSize : 1;
  size_t size = static_cast<size_t>(tabs + 3) * tab + length;
  char* out = static_cast<char*>(std::calloc(size, 1));
  if (!out) return nullptr;
  int column = 0;
  int n = 0;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '\t') {
      int spaces = tab - column % tab;
      std::memset(out + n, ' ', static_cast<size_t>(spaces));
      n += spaces;
      column += spaces;
    } else if (c == '\r' || c == '\n') {
      int copy = std::max(1, std::min(eolLength, length - i));
      std::memcpy(out + n, text + i, static_cast<size_t>(copy));
      n += copy;
      i += copy - 1;
      column = 0;
    } else {
      out[n++] = c;
      ++column;
    }
  }
  outLength = n;
  return out;
}

int SECEdit::ColumnToOffset(EditLine* line, int column) {
  if (!line || !line->m_pText || line->m_length == 0) return column;
  if (column < 0) return 0;
  const int tab = m_tabSize > 0 ? m_tabSize : 1;
  int end = 0;
  for (int offset = 0;; ++offset) {
    int width = offset < line->m_length && line->m_pText[offset] == '\t' ? tab - end % tab : 1;
    end += width;
    if (end > column) return offset;
  }
}

int SECEdit::OffsetToColumn(EditLine* line, int offset) {
  if (!line || !line->m_pText || line->m_length == 0) return offset;
  if (offset < 1) return 0;
  const int tab = m_tabSize > 0 ? m_tabSize : 1;
  int column = 0;
  for (int i = 0; i < offset; ++i) column += i < line->m_length && line->m_pText[i] == '\t' ? tab - column % tab : 1;
  return column;
}

char* SECEdit::GetStreamText(const TextPos& start, const TextPos& end) {
  if (!start.line || !end.line) return nullptr;
  const int startOffset = std::max<LONG>(0, start.offset);
  long long length;
  if (start.line == end.line) {
    length = end.offset - startOffset;
  } else {
    length = std::max(0, start.line->m_length - startOffset);
    for (EditLine* l = start.line->m_pNext; l && l != end.line; l = l->m_pNext) length += l->m_length;
    length += std::max<LONG>(0, end.offset);
  }
  if (length < 0) length = 0;
  char* block = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 16, 1));
  if (!block) return nullptr;
  int n = 0;
  if (start.line == end.line) {
    int stop = std::min<int>(end.offset, VisibleLength(start.line));
    if (start.line->m_pText && stop > startOffset) {
      std::memcpy(block, start.line->m_pText + startOffset, static_cast<size_t>(stop - startOffset));
      n = stop - startOffset;
    }
  } else {
    if (start.line->m_pText && start.line->m_length > startOffset) {
      std::memcpy(block, start.line->m_pText + startOffset, static_cast<size_t>(start.line->m_length - startOffset));
      n = start.line->m_length - startOffset;
    }
    for (EditLine* l = start.line->m_pNext; l && l != end.line; l = l->m_pNext) {
      if (!l->m_pText) continue;
      std::memcpy(block + n, l->m_pText, static_cast<size_t>(l->m_length));
      n += l->m_length;
    }
    // The end line's head, also on a last line without line end.
    int take = std::min<int>(end.offset, VisibleLength(end.line));
    if (end.line->m_pText && take > 0) {
      std::memcpy(block + n, end.line->m_pText, static_cast<size_t>(take));
      n += take;
    }
  }
  block[n] = '\0';
  return ToCrLfBlock(*this, block, n);
}

char* SECEdit::GetColumnText(const TextPos& a, const TextPos& b) {
  if (!a.line || !b.line) return nullptr;
  const bool aFirst = ComparePositions(a, b);
  EditLine* upper = aFirst ? a.line : b.line;
  EditLine* lower = aFirst ? b.line : a.line;
  int lo = std::min(a.offset, b.offset);
  int hi = std::max(a.offset, b.offset);
  const int startCol = OffsetToColumn(upper, lo);
  const int endCol = OffsetToColumn(upper, hi);
  const int width = endCol - startCol;
  int lines = 1;
  for (EditLine* l = upper; l && l != lower; l = l->m_pNext) ++lines;
  // Room for widening by a few bytes at both ends of a row.
  size_t size = static_cast<size_t>(lines) * (m_lineEndLength + width + 10) + 1;
  char* block = static_cast<char*>(std::calloc(size, 1));
  if (!block) return nullptr;
  int n = 0;
  for (EditLine* l = upper; l; l = l->m_pNext) {
    int expandedLength = 0;
    char* expanded = ExpandTabs(l->m_pText ? l->m_pText : "", l->m_pText ? l->m_length : 0, m_tabSize, m_lineEndLength,
                                expandedLength);
    if (!expanded) {
      std::free(block);
      return nullptr;
    }
    int visible = expandedLength;
    if (EndsWithLineEnd(l)) visible -= m_lineEndLength;
    if (visible <= startCol) {
      std::memset(block + n, ' ', static_cast<size_t>(width));
      n += width;
    } else {
      int from = startCol;
      int to = std::min(endCol, visible);
      // Keep whole characters.
      while (from > 0 && _mbsbtype(expanded, static_cast<size_t>(from)) == _MBC_TRAIL) --from;
      while (to < visible && _mbsbtype(expanded, static_cast<size_t>(to)) == _MBC_TRAIL) ++to;
      std::memcpy(block + n, expanded + from, static_cast<size_t>(to - from));
      n += to - from;
      for (int c = to; c < endCol; ++c) block[n++] = ' ';
    }
    std::free(expanded);
    if (l == lower) break;
    std::memcpy(block + n, m_lineEnd, static_cast<size_t>(m_lineEndLength));
    n += m_lineEndLength;
  }
  block[n] = '\0';
  return ToCrLfBlock(*this, block, n);
}

// ---- prepared lines

BOOL SECEdit::InsertLines(int beforeLine, const CStringArray& lines, int tag) {
  if (beforeLine == 0) return FALSE;
  EditLine* target = GetLine(beforeLine);
  EditLine* after = target ? nullptr : GetLastLine(m_pFirstLine);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    const CString& s = lines[i];
    std::string text;
    text.reserve(static_cast<size_t>(s.GetLength()) + 2);
    for (int k = 0; k < s.GetLength(); ++k)
      if (s[k] != '\r' && s[k] != '\n') text += s[k];
    // Each line takes the buffer's own line end.
    text.append(m_lineEnd, static_cast<size_t>(m_lineEndLength));
    EditLine* rec = TextToLines(text.c_str());
    while (rec) {
      EditLine* next = rec->m_pNext;
      rec->m_pNext = rec->m_pPrev = nullptr;
      if (tag != -1) {
        rec->m_flags |= LINE_CONTINUATION;
        rec->m_colorPairId = tag;
      }
      if (target) {
        LinkBefore(rec, target);
      } else if (after) {
        LinkAfter(rec, after);
        after = rec;
      }
      rec = next;
    }
  }
  m_lineCount = RenumberLines(m_pFirstLine);
  return TRUE;
}

BOOL SECEdit::InsertLinesPlain(int beforeLine, const CStringArray& lines) { return InsertLines(beforeLine, lines, -1); }

void SECEdit::SplitTextLines(const char* text, CStringArray& lines, BOOL keepEmpty) {
  std::string current;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      if (keepEmpty || !current.empty()) lines.Add(CString(current));
      current.clear();
      if (*p == '\r' && p[1] == '\n') ++p;
    } else {
      current += *p;
    }
  }
  if (!current.empty()) lines.Add(CString(current));
}

BOOL SECEdit::InsertLinesFromText(int beforeLine, const char* text) {
  if (beforeLine == 0) return FALSE;
  CStringArray lines;
  SplitTextLines(text, lines, TRUE);
  return InsertLinesPlain(beforeLine, lines);
}

// ---- string and quote queries

BOOL SECEdit::IsInString(const char* text, const char* position) {
  if (!text || !position) return FALSE;
  // While colouring is on the language's quotes stand in for the buffer's.
  const char q1 = m_chroma ? '"' : m_quote1;
  const char q2 = m_chroma ? '\'' : m_quote2;
  auto isQuote = [q1, q2](char c) { return c != '\0' && (c == q1 || c == q2); };
  int count = 0;
  for (const char* p = text; p < position && *p; ++p) {
    if (!isQuote(*p)) continue;
    if (count > 0 && p > text && p[-1] == '\\') continue;
    ++count;
  }
  if (count % 2 == 0) return FALSE;
  for (const char* p = position; *p; ++p)
    if (isQuote(*p) && !(p > text && p[-1] == '\\')) return TRUE;
  return FALSE;
}

BOOL SECEdit::IsColumnInString(int column, int line, BOOL* result) {
  if (line > m_lineCount) return FALSE;
  EditLine* l = GetLine(line);
  if (!l || column < 0 || column > l->m_length) return FALSE;
  int length = 0;
  char* expanded =
      ExpandTabs(l->m_pText ? l->m_pText : "", l->m_pText ? l->m_length : 0, m_tabSize, m_lineEndLength, length);
  if (!expanded) return FALSE;
  BOOL in = IsInString(expanded, expanded + std::min(column, length));
  if (result) *result = in;
  std::free(expanded);
  return TRUE;
}

BOOL SECEdit::FindQuotedSpan(int column, int line, int& start, int& end, int& kind) {
  int count = RenumberLines(m_pFirstLine);
  if (line > count) return FALSE;
  EditLine* l = GetLine(line);
  if (!l || !l->m_pText || l->m_length < column || column < 0) return FALSE;
  static const char kOpen[] = {'"', '\'', '<'};
  static const char kClose[] = {'"', '\'', '>'};
  kind = -1;
  for (int i = column - 1; i >= 0 && kind < 0; --i)
    for (int k = 0; k < 3; ++k)
      if (l->m_pText[i] == kOpen[k]) {
        kind = k;
        start = i + 1;
        break;
      }
  if (kind < 0) return FALSE;
  for (int i = column; i < l->m_length; ++i)
    if (l->m_pText[i] == kClose[kind]) {
      end = i;
      return TRUE;
    }
  kind = -1;
  return FALSE;
}

BOOL SECEdit::GetQuotedSpan(int column, int line, int* kind) {
  int start = 0, end = 0, k = -1;
  BOOL found = FindQuotedSpan(column, line, start, end, k);
  if (kind) *kind = k;
  return found;
}

BOOL SECEdit::GetQuotedText(int column, int line, CString* text, int* kind) {
  int start = 0, end = 0, k = -1;
  BOOL found = FindQuotedSpan(column, line, start, end, k);
  if (kind) *kind = k;
  if (found && text) {
    EditLine* l = GetLine(line);
    *text = CString(l->m_pText + start, std::max(0, end - start));
  }
  return found;
}
