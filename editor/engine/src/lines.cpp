// The line list: records, linking, walking and numbering, line ends, and
// the conversion of a text into line records within the line limit.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/secedit.h"
#include "eolscan.h"
#include "linepool.h"
#include "win/syscolor.h"
#include "win/text.h"
#include "win/virtualmem.h"

namespace {

bool IsEol(char c) { return c == '\r' || c == '\n'; }

// Line-end bytes and lengths by type 0..3.
constexpr const char* kEolBytes[4] = {"\r\n", "\n\r", "\n", "\r"};
constexpr int kEolLength[4] = {2, 2, 1, 1};

}  // namespace

// ---- records

// A line's first text buffer is allocated with its record, just behind it:
// one allocation per line.  A text that outgrows it moves to a buffer of
// its own (EnsureCapacity); only such a buffer is freed apart.
//
// In front of each record sits the block it was cut from: none for a line
// of its own allocation; while a file is read (LoadScope) lines are cut
// one after another from zero-filled blocks that count their lines.
namespace {

struct LineBlock {
  // While the block is cut from, the lines it could still give count as
  // held (kUncut - cut), so that cutting a line changes no shared count.
  static constexpr size_t kUncut = (size_t{4} << 20) / 8;
  std::atomic<size_t> lines{0};  // lines not freed, plus kUncut - cut and one while the block is cut from
  size_t cut = 0;                // by the cutting thread
  size_t used = 0;
  size_t size = 0;
  bool paged = false;  // from VirtualAlloc, else from calloc
  // The bytes follow.
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
  // A line of the block is freed.
  void release() { drop(1); }
  // The cutter leaves the block.
  void retire() { drop(kUncut - cut + 1); }
  void drop(size_t n) {
    if (lines.fetch_sub(n, std::memory_order_acq_rel) == n) {
      const bool fromPages = paged;
      this->~LineBlock();
      if (fromPages)
        VirtualFree(this, 0, MEM_RELEASE);
      else
        std::free(this);
    }
  }
};

constexpr size_t kHeader = sizeof(LineBlock*);
// A block with its head: two large pages, so that a large file's lines
// cost few page faults.
constexpr size_t kBlockBytes = size_t{4} << 20;
static_assert(LineBlock::kUncut >= kBlockBytes / 8, "a block gives at most one line per 8 bytes");

// A zero-filled block of kBlockBytes: when large, in large pages where the
// system has them, else from the heap (whose untouched pages cost nothing,
// so that a small file holds little).
LineBlock* NewBlock(bool large) {
  bool paged = large;
  void* room =
      large ? VirtualAlloc(nullptr, kBlockBytes, MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES, PAGE_READWRITE) : nullptr;
  if (!room) {
    paged = false;
    room = std::calloc(1, kBlockBytes);
  }
  if (!room) return nullptr;
  auto* b = new (room) LineBlock;
  b->size = kBlockBytes - sizeof(LineBlock);
  b->paged = paged;
  b->lines.store(LineBlock::kUncut + 1, std::memory_order_relaxed);
  return b;
}

// The thread's blocks while a load lives, with the highlight colours new
// lines take (read once for the load).
struct Cutter {
  LineBlock* block = nullptr;
  scribe_lines::LoadScope* scope = nullptr;
  COLORREF highlightBack = 0;
  COLORREF highlightFore = 0;
};
thread_local Cutter t_cutter;

// `need` bytes cut from a block.
inline void* CutFrom(LineBlock* b, size_t need, LineBlock*& owner) {
  void* at = b->bytes() + b->used;
  b->used += need;
  ++b->cut;
  owner = b;
  return at;
}

// `need` bytes cut from a new block that takes the place of the full one.
[[gnu::noinline]] void* CutFromNewBlock(Cutter& cutter, size_t need, LineBlock*& owner) {
  LineBlock* b = cutter.block;
  // A load's first block is of small pages; a file that fills it is large.
  LineBlock* fresh = NewBlock(b != nullptr);
  if (!fresh) return nullptr;
  if (b) b->retire();
  cutter.block = fresh;
  return CutFrom(fresh, need, owner);
}

// Zero-filled room for a header and bytes: from the current block during a
// load (a new block when it is full), else an allocation of its own.
inline void* Allocate(Cutter& cutter, size_t bytes, LineBlock*& owner) {
  owner = nullptr;
  const size_t need = (kHeader + bytes + 7) & ~size_t{7};
  if (!cutter.scope || need > kBlockBytes / 8) return std::calloc(1, kHeader + bytes);
  LineBlock* b = cutter.block;
  if (!b || b->size - b->used < need) return CutFromNewBlock(cutter, need, owner);
  return CutFrom(b, need, owner);
}

EditLine* RecordAt(void* room, LineBlock* owner) {
  std::memcpy(room, &owner, kHeader);
  return reinterpret_cast<EditLine*>(static_cast<char*>(room) + kHeader);
}

// The block a record was cut from; null for one of its own allocation.
LineBlock* OwnerOf(EditLine* line) {
  LineBlock* owner = nullptr;
  std::memcpy(&owner, reinterpret_cast<char*>(line) - kHeader, kHeader);
  return owner;
}

void Release(EditLine* line) {
  if (LineBlock* owner = OwnerOf(line))
    owner->release();
  else
    std::free(reinterpret_cast<char*>(line) - kHeader);
}

char* InlineText(EditLine* line) { return reinterpret_cast<char*>(line + 1); }

void FreeText(EditLine* line) {
  if (line->m_pText != InlineText(line)) std::free(line->m_pText);
}

// Frees what a record holds apart from itself.
void FreeParts(EditLine* line) {
  FreeText(line);
  if (line->m_attrTable) std::free(line->m_attrTable);
  if (line->m_marks) std::free(line->m_marks);
  if (line->m_reserved) std::free(line->m_reserved);
}

// A record with room for capacity bytes of text (above 0), as NewLine
// makes it.
inline EditLine* MakeLine(Cutter& cutter, int capacity) {
  LineBlock* owner = nullptr;
  void* room = Allocate(cutter, sizeof(EditLine) + static_cast<size_t>(capacity) + 1, owner);
  if (!room) return nullptr;
  EditLine* line = RecordAt(room, owner);
  line->m_pText = InlineText(line);
  line->m_capacity = capacity + 1;
  line->m_lineNumber = 1;
  const bool loading = cutter.scope != nullptr;
  line->m_highlightBack = loading ? cutter.highlightBack : GetSysColor(COLOR_HIGHLIGHT);
  line->m_highlightFore = loading ? cutter.highlightFore : GetSysColor(COLOR_HIGHLIGHTTEXT);
  line->m_underlineStyle = 1;
  line->m_colorPairId = -1;
  return line;
}

}  // namespace

namespace scribe_lines {

LoadScope::LoadScope() : outer_(t_cutter.scope), cutter_(&t_cutter) {
  if (!outer_) {
    t_cutter.highlightBack = GetSysColor(COLOR_HIGHLIGHT);
    t_cutter.highlightFore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  t_cutter.scope = this;
}

EditLine* LoadScope::NewLine(int capacity) { return MakeLine(*static_cast<Cutter*>(cutter_), capacity); }

LoadScope::~LoadScope() {
  t_cutter.scope = outer_;
  if (!outer_ && t_cutter.block) {
    t_cutter.block->retire();
    t_cutter.block = nullptr;
  }
}

}  // namespace scribe_lines

EditLine* SECEdit::NewLine(int capacity) {
  Cutter& cutter = t_cutter;
  if (capacity <= 0) {
    LineBlock* owner = nullptr;
    void* room = Allocate(cutter, sizeof(EditLine), owner);
    return room ? RecordAt(room, owner) : nullptr;
  }
  return MakeLine(cutter, capacity);
}

int SECEdit::FreeLine(EditLine* line) {
  if (!line) return -1;
  ListChanged();
  FreeParts(line);
  Release(line);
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
  // Lines of one block that follow one another are given back together.
  LineBlock* run = nullptr;
  size_t runLines = 0;
  while (line) {
    EditLine* next = line->m_pNext;
    if (line == m_pFirstLine) ours = true;
    FreeParts(line);
    LineBlock* owner = OwnerOf(line);
    if (!owner) {
      std::free(reinterpret_cast<char*>(line) - kHeader);
    } else if (owner == run) {
      ++runLines;
    } else {
      if (run) run->drop(runLines);
      run = owner;
      runLines = 1;
    }
    line = next;
  }
  if (run) run->drop(runLines);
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
