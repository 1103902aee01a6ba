// Comment and keyword scanning of single lines: the two text searches, the
// word scanner, the comment scanners and the keyword scanner.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/decor.h"
#include "engine/secedit.h"
#include "engine/startup.h"
#include "win/text.h"

namespace {

// Size of the work buffer FindMatch keeps for its folded copy, terminator included: a text of
// 16415 bytes still fits, one of 16416 goes to a temporary string.
constexpr size_t kSearchWork = 16416;
// Bytes of a word that take part in the keyword table lookup. A longer word is cut to this length
// there, while the group lookup uses it whole.
constexpr size_t kWordCopy = 259;
// GetFirstWord returns each of these as a word of its own, so "((a" gives "(" twice and they never
// join a run of other symbols.
const char kWordDelimiters[] = "%&(){}[]<>~^,";

bool IsBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// strchr also finds the terminator of the list, so without the first test a NUL would count as a
// delimiter.
bool IsDelimiter(char c) { return c != '\0' && std::strchr(kWordDelimiters, c) != nullptr; }

// First (or last) occurrence of pattern starting within the first n bytes
// of text; the rest of the pattern is compared up to the text's NUL.
const char* ScanFor(const char* pattern, const char* text, size_t n, bool last) {
  // An empty pattern would wrap this to a huge value; both callers return before that can happen.
  const size_t rest = std::strlen(pattern) - 1;
  const char* found = nullptr;
  const char* end = text + n;
  for (const char* p = text; p < end;) {
    p = static_cast<const char*>(std::memchr(p, pattern[0], static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    if (std::strncmp(p + 1, pattern + 1, rest) == 0) {
      if (!last) return p;
      found = p;
    }
    // Moving on by one byte lets occurrences overlap: the last "aa" in "aaa" is at 1.
    ++p;
  }
  return found;
}

// Cuts a caller's byte count to the real length of the text, and turns zero or a negative count
// into 0, which both searches report as no match.
size_t Bounded(const char* text, int n) {
  if (n <= 0) return 0;
  const size_t length = std::strlen(text);
  return static_cast<size_t>(n) < length ? static_cast<size_t>(n) : length;
}

}  // namespace

// Without "Case" the pattern is upper-cased in place and keeps that form;
// the text is compared through an upper-cased copy and left as it was.
char* SECEdit::FindMatch(char* pattern, char* text, int n) {
  if (pattern == nullptr || text == nullptr || *pattern == '\0') return nullptr;
  const size_t limit = Bounded(text, n);
  if (limit == 0) return nullptr;
  // Allocated on first use and kept in the member for later calls. If the allocation fails, the
  // string below takes its place.
  if (m_pSearchWork == nullptr) m_pSearchWork = static_cast<char*>(std::calloc(kSearchWork, 1));
  if (m_caseSensitive) return const_cast<char*>(ScanFor(pattern, text, limit, false));

  _mbsupr(pattern);
  const size_t length = std::strlen(text);
  std::string spill;
  char* copy;
  if (m_pSearchWork != nullptr && length < kSearchWork) {
    copy = m_pSearchWork;
  } else {
    spill.resize(length + 1);
    copy = spill.data();
  }
  // The whole text is copied, not just the first limit bytes, because an occurrence may extend
  // past the limit.
  std::memcpy(copy, text, length + 1);
  _mbsupr(copy);
  const char* hit = ScanFor(pattern, copy, limit, false);
  // Upper-casing in place keeps byte positions, so the offset in the copy is also the offset in
  // the caller's text.
  return hit != nullptr ? text + (hit - copy) : nullptr;
}

// Compares the bytes as they are, whatever m_caseSensitive says, and leaves the pattern unchanged,
// so no copy is needed.
char* SECEdit::FindLastMatch(const char* pattern, const char* text, int n) {
  if (pattern == nullptr || text == nullptr || *pattern == '\0') return nullptr;
  const size_t limit = Bounded(text, n);
  if (limit == 0) return nullptr;
  return const_cast<char*>(ScanFor(pattern, text, limit, true));
}

// Returns a pointer into text and sets *length in bytes; nothing is copied or terminated. On
// nullptr, which also covers texts shorter than two bytes, *length is not written.
char* SECEdit::GetFirstWord(char* text, int* length) {
  if (text == nullptr) return nullptr;
  int n = static_cast<int>(std::strlen(text));
  if (n < 2) return nullptr;
  // Takes the line end off so that it can't become part of a word; only its first byte is
  // compared. With a two-byte line end, "if\r\n" goes from 4 bytes to 2.
  if (m_lineEndLength > 0 && n >= m_lineEndLength && text[n - m_lineEndLength] == m_lineEnd[0]) n -= m_lineEndLength;
  int i = 0;
  while (i < n && IsBlank(text[i])) ++i;
  if (i >= n) return nullptr;

  const std::string_view view(text, static_cast<size_t>(n));
  auto charLength = [&](int at) {
    const size_t len = zw::CharLengthAt(view, static_cast<size_t>(at));
    // A width of 0 is raised to 1 so that the loops below always advance.
    return len == 0 ? 1 : static_cast<int>(len);
  };
  int j = i;
  // The first character decides the kind of word: a double-byte run, a single delimiter, or a run
  // of one class, either word characters or other symbols.
  if (charLength(i) > 1) {
    // A run of double-byte characters up to the next blank.
    while (j < n && !IsBlank(text[j])) j += charLength(j);
  } else if (IsDelimiter(text[i])) {
    j = i + 1;
  } else {
    auto isWord = [&](int at) {
      return charLength(at) == 1 && (IsWordChar(static_cast<unsigned char>(text[at])) || text[at] == '_');
    };
    // The run lasts while this class stays the same. Double-byte characters are not in the word
    // class, so they end a run of word characters but continue a run of symbols.
    const bool wordClass = isWord(i);
    j = i + 1;
    while (j < n && !IsBlank(text[j]) && !IsDelimiter(text[j]) && isWord(j) == wordClass) j += charLength(j);
  }
  // Keeps the word inside the text if the width of its last character reaches past the end.
  if (j > n) j = n;
  *length = j - i;
  return text + i;
}

// ------------------------------------------------------------ comment scans

int SECEdit::FindCommentStart(const char* text, int length, int* type) {
  // The result is a column in the tab-expanded text, not a byte offset into text, or -1. *type is
  // written only with a column: 1 or 2 for the two built-in kinds, index + 3 for an extra one.
  if (text == nullptr) return -1;
  int expandedLength = 0;
  char* expanded = ExpandTabs(text, length, m_tabSize, m_lineEndLength, expandedLength);
  if (expanded == nullptr) return -1;
  // FindMatch returns nullptr for an empty pattern, so a delimiter that is not set can't win.
  // Without case sensitivity it also leaves these members upper-cased.
  char* m1 = FindMatch(m_commentStart1, expanded, expandedLength);
  char* m2 = FindMatch(m_commentStart2, expanded, expandedLength);
  if (m1 == nullptr && m2 == nullptr && m_extraCommentTypes.IsEmpty()) {
    std::free(expanded);
    return -1;
  }
  char* best = nullptr;
  int bestType = 0;
  // The leftmost start wins, and at the same position kind 2 goes before kind 1.
  if (m1 != nullptr && (m2 == nullptr || m1 < m2)) {
    best = m1;
    bestType = 1;
  } else if (m2 != nullptr) {
    best = m2;
    bestType = 2;
  }
  char* extra = nullptr;
  int extraType = 0;
  for (INT_PTR i = 0; i < m_extraCommentTypes.GetSize(); ++i) {
    OEExtraCommentType* t = m_extraCommentTypes[i];
    if (t == nullptr) continue;
    char* m = FindMatch(const_cast<char*>(t->m_start.GetString()), expanded, expandedLength);
    // The strict comparison lets the lower index win a tie between extra kinds; below, an extra
    // kind must likewise start before the built-in one to replace it.
    if (m != nullptr && (extra == nullptr || m < extra)) {
      extra = m;
      extraType = static_cast<int>(i) + 3;
    }
  }
  if (extra != nullptr && (best == nullptr || extra < best)) {
    best = extra;
    bestType = extraType;
  }
  int column = -1;
  if (best != nullptr && !IsInString(expanded, best)) {
    if (type != nullptr) *type = bestType;
    column = static_cast<int>(best - expanded);
  }
  // The expanded buffer belongs to this function, so each path after the expansion has to free it.
  std::free(expanded);
  return column;
}

// Returns how many bytes of text belong to the comment and sets m_inComment to tell whether it
// goes on. An unknown type returns 0 and leaves that flag alone.
int SECEdit::FindCommentEnd(const char* text, int length, int type) {
  char* end = nullptr;
  if (type == 1) {
    end = m_commentEnd1;
  } else if (type == 2) {
    end = m_commentEnd2;
  } else if (type >= 3 && type - 3 < m_extraCommentTypes.GetSize() && m_extraCommentTypes[type - 3] != nullptr) {
    end = const_cast<char*>(m_extraCommentTypes[type - 3]->m_end.GetString());
  } else {
    return 0;
  }
  // A kind without an end delimiter stops with its line, so it takes the full length and nothing
  // carries over.
  if (*end == '\0') {
    m_inComment = FALSE;
    return length;
  }
  const int endLength = static_cast<int>(std::strlen(end));
  char* hit = endLength > length || text == nullptr ? nullptr : FindMatch(end, const_cast<char*>(text), length);
  if (hit != nullptr && type == 2 && IsInString(text, hit)) hit = nullptr;
  if (hit == nullptr) {
    m_inComment = TRUE;
    return length;
  }
  m_inComment = FALSE;
  return static_cast<int>(hit - text) + endLength;
}

// ------------------------------------------------------------ keyword scan

BOOL SECEdit::FindNextKeyword(char** text, int* start, int* end) {
  // On success *text moves to the start of the keyword, not past it, while *start and *end count
  // from the old *text: "  if x" gives 2 and 4. A caller that goes on must step over the word
  // itself, or it gets the same one again.
  if (text == nullptr || *text == nullptr) return FALSE;
  SECKeyWord* shared = ScribeSharedKeywords();
  char* p = *text;
  while (*p != '\0') {
    int length = 0;
    char* word = GetFirstWord(p, &length);
    if (word == nullptr) return FALSE;
    char copy[kWordCopy + 1];
    const size_t kept = static_cast<size_t>(length) < kWordCopy ? static_cast<size_t>(length) : kWordCopy;
    std::memcpy(copy, word, kept);
    copy[kept] = '\0';

    if (m_pKeywordTable != nullptr) {
      char folded[kWordCopy + 1];
      std::memcpy(folded, copy, kept + 1);
      // The hash is taken from the upper-cased form when case is ignored, so an entry is reached
      // only if it was stored under the hash of that same form.
      if (!m_caseSensitive) _mbsupr(folded);
      int slot = KeywordHash(folded);
      // Linear probing: an empty slot ends the chain, and the probe count ends the loop when the
      // table is full.
      for (int probes = 0; probes < kKeywordSlots && m_pKeywordTable[slot].m_word[0] != '\0'; ++probes) {
        const KeywordEntry& e = m_pKeywordTable[slot];
        const bool equal = m_caseSensitive ? std::strcmp(e.m_word, folded) == 0 : zw::EqualNoCase(e.m_word, folded);
        if (equal) {
          *start = static_cast<int>(word - *text);
          *end = *start + length;
          *text = word;
          // An entry with group -1 marks a table hit; a group hit below sets the entry to nullptr
          // and the group to its index.
          m_pTokenEntry = &e;
          m_tokenGroup = -1;
          m_tokenShared = FALSE;
          m_tokenAttr1 = e.m_attr1;
          m_tokenAttr2 = e.m_attr2;
          return TRUE;
        }
        // The mask wraps the last slot to 0, which holds only while kKeywordSlots is a power of
        // two.
        slot = (slot + 1) & (kKeywordSlots - 1);
      }
    }

    const std::string exact(word, static_cast<size_t>(length));
    int id = keyword_groups::Find(m_keywordGroupHashes, exact.c_str());
    BOOL inShared = FALSE;
    // The shared groups are asked only when the editor's own have no match, so its own groups take
    // priority. inShared records which array the index belongs to.
    if (id < 0 && shared != nullptr) {
      id = keyword_groups::Find(shared->m_keywordGroupHashes, exact.c_str());
      inShared = id >= 0;
    }
    if (id >= 0) {
      const KeywordGroupHash* group = inShared ? shared->m_keywordGroupHashes[id] : m_keywordGroupHashes[id];
      *start = static_cast<int>(word - *text);
      *end = *start + length;
      *text = word;
      m_pTokenEntry = nullptr;
      m_tokenGroup = id;
      m_tokenShared = inShared;
      m_tokenAttr1 = group->m_attr1;
      m_tokenAttr2 = group->m_attr2;
      return TRUE;
    }
    p = word + length;
  }
  return FALSE;
}

// ------------------------------------------------------- block comments

namespace {

// The last occurrence starting within the first n bytes that is not inside
// a quoted string.
const char* LastOutsideString(SECEdit& edit, const char* pattern, const char* text, int n) {
  // Each retry searches only the bytes before the rejected hit, so the loop ends; a hit at 0
  // leaves no bytes and gives nullptr.
  const char* hit = edit.FindLastMatch(pattern, text, n);
  while (hit != nullptr && edit.IsInString(text, hit))
    hit = edit.FindLastMatch(pattern, text, static_cast<int>(hit - text));
  return hit;
}

// The first occurrence of the end delimiter in text, folded like FindMatch
// but without changing the caller's delimiter.
const char* FirstEnd(SECEdit& edit, const char* end, const char* text, int n) {
  std::string pattern(end);
  return edit.FindMatch(pattern.data(), const_cast<char*>(text), n);
}

}  // namespace

// Walks back to the nearest earlier line with a usable opener, then looks forward from there for
// the closer. The text of line itself is not examined. An empty delimiter gives FALSE, so a kind
// that ends with its line is no block comment.
BOOL SECEdit::IsInBlockComment(EditLine* line, const char* start, const char* end, const char* other) {
  if (line == nullptr || start == nullptr || end == nullptr || *start == '\0' || *end == '\0') return FALSE;
  for (EditLine* prev = line->m_pPrev; prev != nullptr; prev = prev->m_pPrev) {
    if (prev->m_length == 0 || prev->m_pText == nullptr) return FALSE;
    const char* text = prev->m_pText;
    const int length = prev->m_length;
    const char* opener = FindLastMatch(start, text, length);
    if (opener == nullptr) continue;
    if (IsInString(text, opener)) {
      opener = LastOutsideString(*this, start, text, static_cast<int>(opener - text));
      if (opener == nullptr) continue;
    } else {
      std::vector<const char*> lineComments;
      // The parameter other counts only when there are no extra kinds; otherwise the line comment
      // delimiters are collected from all the kinds with an empty end.
      if (m_extraCommentTypes.IsEmpty()) {
        if (other != nullptr && *other != '\0') lineComments.push_back(other);
      } else {
        if (m_commentEnd1[0] == '\0' && m_commentStart1[0] != '\0') lineComments.push_back(m_commentStart1);
        if (m_commentEnd2[0] == '\0' && m_commentStart2[0] != '\0') lineComments.push_back(m_commentStart2);
        for (INT_PTR i = 0; i < m_extraCommentTypes.GetSize(); ++i) {
          const OEExtraCommentType* t = m_extraCommentTypes[i];
          if (t != nullptr && t->m_end.IsEmpty() && !t->m_start.IsEmpty())
            lineComments.push_back(t->m_start.GetString());
        }
      }
      for (const char* delimiter : lineComments) {
        const char* comment = LastOutsideString(*this, delimiter, text, static_cast<int>(opener - text) + 1);
        if (comment != nullptr) {
          opener = LastOutsideString(*this, start, text, static_cast<int>(comment - text));
          break;
        }
      }
      if (opener == nullptr) continue;
    }

    const char* closer = FirstEnd(*this, end, opener, length - static_cast<int>(opener - text));
    if (closer != nullptr && !IsInString(text, closer)) return FALSE;
    // The opener's line has no closer, so the lines between it and the asked one must have none
    // either.
    for (EditLine* between = prev->m_pNext; between != nullptr && between != line; between = between->m_pNext) {
      if (between->m_length == 0 || between->m_pText == nullptr) return FALSE;
      closer = FirstEnd(*this, end, between->m_pText, between->m_length);
      if (closer != nullptr && !IsInString(between->m_pText, closer)) return FALSE;
    }
    return TRUE;
  }
  return FALSE;
}

BOOL SECEdit::GetBlockCommentType(EditLine* line, int* type) {
  int found = 0;
  // The other kind's start is passed only if its end is empty, that is, if it is a line comment
  // that can hide an opener.
  if (IsInBlockComment(line, m_commentStart1, m_commentEnd1, m_commentEnd2[0] == '\0' ? m_commentStart2 : nullptr)) {
    found = 1;
  } else if (IsInBlockComment(line, m_commentStart2, m_commentEnd2,
                              m_commentEnd1[0] == '\0' ? m_commentStart1 : nullptr)) {
    found = 2;
  } else {
    for (INT_PTR i = 0; i < m_extraCommentTypes.GetSize() && found == 0; ++i) {
      const OEExtraCommentType* t = m_extraCommentTypes[i];
      if (t != nullptr && IsInBlockComment(line, t->m_start.GetString(), t->m_end.GetString(), nullptr))
        found = static_cast<int>(i) + 3;
    }
  }
  if (found == 0) return FALSE;
  if (type != nullptr) *type = found;
  return TRUE;
}
