// The line list: records, linking, walking and numbering, line ends, and
// the conversion of a text into line records within the line limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/secedit.h"
#include "eolscan.h"
#include "linestore.h"
#include "win/text.h"

namespace {

bool IsEol(char c) { return c == '\r' || c == '\n'; }

// Line-end bytes and lengths by type 0..3.
constexpr const char* kEolBytes[4] = {"\r\n", "\n\r", "\n", "\r"};
constexpr int kEolLength[4] = {2, 2, 1, 1};

}  // namespace

// ---- records

// A line's first text buffer is allocated with its record, just behind it:
// one allocation per line.  A text that outgrows it moves to a buffer of
// its own (EnsureCapacity); only such a buffer is freed apart.  In front
// of each record sits a word: 0 for a record of its own allocation, its
// store for a line of a file as read (linestore.h), whose text lies in
// the store's block.
namespace {

constexpr size_t kHeader = sizeof(std::uintptr_t);

EditLine* NewRecord(size_t bytes) {
  void* room = std::calloc(1, kHeader + bytes);
  return room ? reinterpret_cast<EditLine*>(static_cast<char*>(room) + kHeader) : nullptr;
}

char* InlineText(EditLine* line) { return reinterpret_cast<char*>(line + 1); }

void FreeText(EditLine* line) {
  if (scribe_lines::LineStore* store = scribe_lines::StoreOf(line)) {
    if (!scribe_lines::HoldsText(store, line->m_pText)) std::free(line->m_pText);
  } else if (line->m_pText != InlineText(line)) {
    std::free(line->m_pText);
  }
}

// Frees what a record holds apart from itself.
void FreeParts(EditLine* line) {
  FreeText(line);
  if (line->m_attrTable) std::free(line->m_attrTable);
  if (line->m_marks) std::free(line->m_marks);
  if (line->m_reserved) std::free(line->m_reserved);
}

}  // namespace

EditLine* SECEdit::NewLine(int capacity) {
  if (capacity <= 0) return NewRecord(sizeof(EditLine));
  EditLine* line = NewRecord(sizeof(EditLine) + static_cast<size_t>(capacity) + 1);
  if (!line) return nullptr;
  line->m_pText = InlineText(line);
  line->m_capacity = capacity + 1;
  line->m_lineNumber = 1;
  line->m_underlineStyle = 1;
  line->m_colorPairId = -1;
  return line;
}

int SECEdit::FreeLine(EditLine* line) {
  if (!line) return -1;
  ListChanged();
  FreeParts(line);
  if (scribe_lines::LineStore* store = scribe_lines::StoreOf(line))
    scribe_lines::Release(store, 1);
  else
    std::free(reinterpret_cast<char*>(line) - kHeader);
  return 0;
}

BOOL SECEdit::EnsureCapacity(EditLine* line, int needed) {
  if (!line) return FALSE;
  if (line->m_capacity > needed) return TRUE;
  size_t size = (static_cast<size_t>(needed) + 31) & ~static_cast<size_t>(15);
  char* text = static_cast<char*>(std::malloc(size));
  if (!text) return FALSE;
  size_t keep = 0;
  if (line->m_pText) {
    keep = static_cast<size_t>(line->m_length);
    std::memcpy(text, line->m_pText, keep);
  }
  std::memset(text + keep, 0, size - keep);
  if (line->m_pText) FreeText(line);
  line->m_pText = text;
  line->m_capacity = static_cast<LONG>(size);
  return TRUE;
}

// ---- linking

int SECEdit::LinkBefore(EditLine* rec, EditLine* line) {
  if (!rec || !line) return -1;
  ListChanged();
  rec->m_pPrev = line->m_pPrev;
  rec->m_pNext = line;
  if (line->m_pPrev) line->m_pPrev->m_pNext = rec;
  line->m_pPrev = rec;
  return 0;
}

int SECEdit::LinkAfter(EditLine* rec, EditLine* line) {
  if (!rec || !line) return -1;
  ListChanged();
  rec->m_pNext = line->m_pNext;
  rec->m_pPrev = line;
  if (line->m_pNext) line->m_pNext->m_pPrev = rec;
  line->m_pNext = rec;
  return 0;
}

int SECEdit::Unlink(EditLine* line) {
  if (!line) return -1;
  ListChanged();
  if (line->m_pPrev) line->m_pPrev->m_pNext = line->m_pNext;
  if (line->m_pNext) line->m_pNext->m_pPrev = line->m_pPrev;
  // The buffer's handle on the list must stay on a line of the list.
  if (m_pFirstLine == line) m_pFirstLine = line->m_pPrev ? line->m_pPrev : line->m_pNext;
  return 0;
}

int SECEdit::FreeLineList(EditLine* anyLine) {
  if (!anyLine) return -1;
  ListChanged();
  EditLine* line = GetFirstLine(anyLine);
  bool ours = false;
  // Lines of one store that follow one another are given back together;
  // those never looked at are passed without being made.
  scribe_lines::LineStore* run = nullptr;
  size_t runLines = 0;
  while (line) {
    EditLine* next = line->m_pNext;
    if (line == m_pFirstLine) ours = true;
    FreeParts(line);
    scribe_lines::LineStore* store = scribe_lines::StoreOf(line);
    if (!store) {
      std::free(reinterpret_cast<char*>(line) - kHeader);
    } else {
      if (store != run) {
        if (run) scribe_lines::Release(run, runLines);
        run = store;
        runLines = 0;
      }
      runLines += 1 + scribe_lines::PassUntouched(store, next, m_pFirstLine, ours);
    }
    line = next;
  }
  if (run) scribe_lines::Release(run, runLines);
  if (ours) m_pFirstLine = nullptr;
  return 0;
}

int SECEdit::FreeLineListAll(EditLine* anyLine) {
  if (!anyLine) return 0;
  return FreeLineList(anyLine);
}

// ---- walking and numbering

EditLine* SECEdit::GetFirstLine(EditLine* line, int* position) {
  if (!line) return nullptr;
  int pos = 1;
  while (line->m_pPrev) {
    line = line->m_pPrev;
    ++pos;
  }
  if (position) *position = pos;
  return line;
}

EditLine* SECEdit::GetLastLine(EditLine* line) {
  if (!line) return nullptr;
  while (line->m_pNext) line = line->m_pNext;
  return line;
}

int SECEdit::GetLineNumber(EditLine* line) { return line ? line->m_lineNumber : -1; }

EditLine* SECEdit::GetLine(int n) {
  EditLine* head = GetFirstLine(m_pFirstLine);
  if (!head || n < 2) return head;
  // Start from the line found last time when it lies on the way.
  EditLine* line = head;
  int pos = 1;
  const bool known = m_walkGeneration == m_listGeneration && m_walkLine && m_walkHead == head;
  if (known && m_walkPos <= n && m_walkPos > 1) {
    line = m_walkLine;
    pos = m_walkPos;
  } else if (known && m_walkPos > n && m_walkPos - n < n - 1) {
    line = m_walkLine;
    pos = m_walkPos;
    while (pos > n) {
      line = line->m_pPrev;
      --pos;
    }
  }
  while (line && pos < n) {
    line = line->m_pNext;
    ++pos;
  }
  if (!line) return nullptr;
  m_walkHead = head;
  m_walkLine = line;
  m_walkPos = pos;
  m_walkGeneration = m_listGeneration;
  return line;
}

EditLine* SECEdit::GetLineOrLast(int n) {
  EditLine* line = n < 1 ? nullptr : GetLine(n);
  return line ? line : GetLastLine(m_pFirstLine);
}

EditLine* SECEdit::GetLineByLogicalNumber(int n) {
  EditLine* line = GetFirstLine(m_pFirstLine);
  EditLine* last = line;
  for (; line; line = line->m_pNext) {
    if (line->m_logicalNumber == n) return line;
    last = line;
  }
  return last;
}

int SECEdit::RenumberLines(EditLine* anyLine) {
  EditLine* line = GetFirstLine(anyLine);
  int number = 0;
  int logical = 0;
  for (; line; line = line->m_pNext) {
    line->m_lineNumber = ++number;
    if (!(line->m_flags & LINE_CONTINUATION)) line->m_logicalNumber = ++logical;
  }
  return number;
}

// ---- line ends and widths

void SECEdit::SetLineEndType(int type) {
  m_lineEndType = type;
  if (type < 0 || type > 3) return;
  m_lineEndLength = kEolLength[type];
  std::memset(m_lineEnd, 0, sizeof m_lineEnd);
  std::memcpy(m_lineEnd, kEolBytes[type], static_cast<size_t>(kEolLength[type]));
}

int SECEdit::DetectLineEnd(char* text, int length) {
  if (!text || length <= 0) return -1;
  const char* eol = scribe_eol::FirstLineEnd(text, static_cast<size_t>(length));
  const int i = eol ? static_cast<int>(eol - text) : length;
  if (std::memchr(text, '\0', static_cast<size_t>(i))) return -1;  // the scanned range ends at a NUL
  if (!eol) return -1;
  const char c = text[i];
  const char next = i + 1 < length ? text[i + 1] : '\0';
  if (c == '\r') return next == '\n' ? 0 : 3;
  return next == '\r' ? 1 : 2;
}

int SECEdit::ConvertLineEnds(char** text, int length, int type) {
  if (!text || !*text || length <= 0) return length;
  int source = DetectLineEnd(*text, length);
  if (source < 0 || type < 0 || type > 3) return length;
  const bool pairs = kEolLength[source] == 2;
  const char* target = kEolBytes[type];
  const int targetLength = kEolLength[type];
  // Every CR and LF may become a whole line end.
  int breaks = 0;
  for (int i = 0; i < length; ++i)
    if (IsEol((*text)[i])) ++breaks;
  char* work = static_cast<char*>(std::calloc(static_cast<size_t>(breaks) * targetLength + length + 1, 1));
  if (!work) return length;
  const char* src = *text;
  int out = 0;
  for (int i = 0; i < length; ++i) {
    char c = src[i];
    if (!IsEol(c)) {
      work[out++] = c;
      continue;
    }
    std::memcpy(work + out, target, static_cast<size_t>(targetLength));
    out += targetLength;
    char other = c == '\r' ? '\n' : '\r';
    if (pairs && i + 1 < length && src[i + 1] == other) ++i;
  }
  size_t size = ((static_cast<size_t>(out) + 15) & ~static_cast<size_t>(15)) + 32;
  char* grown = static_cast<char*>(std::realloc(*text, size));
  if (!grown) {
    std::free(work);
    return length;
  }
  std::memcpy(grown, work, static_cast<size_t>(out));
  grown[out] = '\0';
  *text = grown;
  std::free(work);
  return out;
}

int SECEdit::DisplayWidth(const char* text, int n) {
  if (!text) return n;
  const int tab = m_tabSize > 0 ? m_tabSize : 1;
  int column = 0;
  for (int i = 0; i < n; ++i) column += text[i] == '\t' ? tab - column % tab : 1;
  return column;
}

int SECEdit::FitToLineLimit(const char* text) {
  if (!text) return 0;
  const int limit = kMaxLineColumns - m_lineEndLength;
  const int tab = m_tabSize > 0 ? m_tabSize : 1;
  int column = 0;
  int n = 0;
  while (text[n]) {
    int width = text[n] == '\t' ? tab - column % tab : 1;
    if (column + width > limit) break;
    column += width;
    ++n;
  }
  // Never cut a character: a character that would straddle the cut goes
  // whole into the next piece.
  if (text[n] && n > 0) {
    int cut = n;
    while (cut > 0 && _mbsbtype(text, static_cast<size_t>(cut)) == _MBC_TRAIL) --cut;
    if (cut > 0) n = cut;
  }
  return n;
}

int SECEdit::VisibleLength(const EditLine* line) const {
  if (!line) return 0;
  return EndsWithLineEnd(line) ? line->m_length - m_lineEndLength : line->m_length;
}

BOOL SECEdit::EndsWithLineEnd(const EditLine* line) const {
  if (!line || !line->m_pText || m_lineEndLength <= 0 || line->m_length < m_lineEndLength) return FALSE;
  return line->m_pText[line->m_length - m_lineEndLength] == m_lineEnd[0];
}

// ---- text to records

EditLine* SECEdit::TextToLines(const char* text) {
  if (!text || !*text) return nullptr;
  const int eolLength = m_lineEndLength;
  const char* rest = text;
  int remaining = static_cast<int>(std::strlen(text));
  EditLine* first = nullptr;
  EditLine* last = nullptr;
  while (remaining > 0) {
    const char* found = scribe_eol::FirstLineEnd(rest, static_cast<size_t>(remaining));
    int segment = found ? static_cast<int>(found - rest) : remaining;
    bool lineEnd = found != nullptr;
    if (found && eolLength == 2 && found == rest + remaining - 1) {
      segment = remaining;
      lineEnd = false;
    }
    if (static_cast<long long>(m_tabSize) * segment > kMaxLineColumns &&
        DisplayWidth(rest, segment) > kMaxLineColumns - eolLength) {
      segment = FitToLineLimit(rest);
      lineEnd = false;
    }
    EditLine* line = NewLine(eolLength + segment);
    if (!line) break;
    std::memcpy(line->m_pText, rest, static_cast<size_t>(segment));
    line->m_length = segment;
    if (lineEnd) {
      std::memcpy(line->m_pText + segment, m_lineEnd, static_cast<size_t>(eolLength));
      line->m_length += eolLength;
    }
    line->m_pText[line->m_length] = '\0';
    rest += segment;
    remaining -= segment;
    if (lineEnd) {
      ++rest;
      --remaining;
      if (eolLength == 2 && remaining > 0 && IsEol(*rest)) {
        ++rest;
        --remaining;
      }
    }
    if (last) {
      last->m_pNext = line;
      line->m_pPrev = last;
    } else {
      first = line;
    }
    last = line;
  }
  return first;
}
