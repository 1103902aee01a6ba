// Text search of the buffer (plain, whole word, regular expression) and the
// bracket scanners.
#include "engine/search.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/regex.h"
#include "engine/secedit.h"
#include "linestore.h"
#include "search_regex.h"
#include "win/text.h"

namespace {

// Plain ASCII ranges, independent of the locale; bytes from 0x80 up are not word bytes here.
bool IsAsciiWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

size_t CharLen(std::string_view text, size_t at) {
  // ASCII bytes are answered without the code page lookup. The position must lie inside the text,
  // and the result is at least 1, so that walks by character always advance.
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  const size_t n = zw::CharLengthAt(text, at);
  return n == 0 ? 1 : n;
}

bool FirstCharIsMultiByte(std::string_view text) { return !text.empty() && CharLen(text, 0) > 1; }

// Walks from the front, because a trail byte can't be told from a single-byte character by looking
// at the last byte alone.
bool LastCharIsMultiByte(std::string_view text) {
  size_t last = 0;
  for (size_t i = 0; i < text.size(); i += CharLen(text, i)) last = i;
  return !text.empty() && CharLen(text, last) > 1;
}

// Plain search of one line.  Occurrences start on character boundaries of
// the line; the whole-word test looks at the line's own bytes around them.
class PlainSearch {
 public:
  // Keeps a view, not a copy, so the pattern's storage must outlive this object. The widths of its
  // outer characters are worked out once for the whole search.
  PlainSearch(std::string_view pattern, bool wholeWord)
      : pattern_(pattern),
        wholeWord_(wholeWord),
        patternStartsWide_(FirstCharIsMultiByte(pattern)),
        patternEndsWide_(LastCharIsMultiByte(pattern)) {}

  // The first (or last) occurrence inside searched[from, to) of the line,
  // starting before startLimit; searched is the line's text, folded when
  // the search ignores case.  -1 when there is none.
  int Find(std::string_view line, std::string_view searched, size_t from, size_t to, size_t startLimit,
           bool last) const {
    const size_t n = pattern_.size();
    // Also keeps the unsigned subtraction to - n below from wrapping.
    if (n == 0 || to < from + n) return -1;
    int found = -1;
    size_t boundary = 0;  // character boundary cursor, walking the line
    size_t previous = 0;  // start of the character that ends at boundary
    for (size_t at = from; at + n <= to && at < startLimit;) {
      // Looks only at starts that leave room for the pattern: with at 0, to 10 and n 3 it scans 8
      // bytes, the starts 0 to 7.
      const void* hit = std::memchr(searched.data() + at, pattern_[0], to - n + 1 - at);
      if (hit == nullptr) break;
      const size_t candidate = static_cast<size_t>(static_cast<const char*>(hit) - searched.data());
      if (candidate >= startLimit) break;
      if (std::memcmp(searched.data() + candidate, pattern_.data(), n) == 0) {
        // Candidates only increase, so the cursor never goes back and the line is walked at most
        // once. If it ends up past the candidate, the hit began inside a multi-byte character and
        // is dropped.
        while (boundary < candidate) {
          previous = boundary;
          boundary += CharLen(line, boundary);
        }
        if (boundary == candidate && (!wholeWord_ || IsWholeWord(line, previous, candidate, candidate + n))) {
          if (!last) return static_cast<int>(candidate);
          found = static_cast<int>(candidate);
        }
      }
      // One byte further, not past the occurrence, so overlapping ones are seen and the last "aa"
      // in "aaa" is 1.
      at = candidate + 1;
    }
    return found;
  }

 private:
  // previous: start of the character before start (when start > 0).
  bool IsWholeWord(std::string_view line, size_t previous, size_t start, size_t end) const {
    // A multi-byte character next to the occurrence is a boundary, even when
    // one of its bytes looks like a letter.
    const bool left = start == 0 || patternStartsWide_ || CharLen(line, previous) > 1 ||
                      !IsAsciiWordByte(static_cast<unsigned char>(line[start - 1]));
    // The end of the line counts as a boundary. "cat" is whole in "cat." but not in "cat_1", since
    // the underscore is a word byte.
    const bool right = end >= line.size() || patternEndsWide_ || CharLen(line, end) > 1 ||
                       !IsAsciiWordByte(static_cast<unsigned char>(line[end]));
    return left && right;
  }

  std::string_view pattern_;
  bool wholeWord_;
  bool patternStartsWide_;
  bool patternEndsWide_;
};

}  // namespace

// ------------------------------------------------------------------ helpers

int GetMBCharType(const char* text, int index) {
  // The index of the terminator is still accepted. The -1 for bad arguments is also the value
  // _mbsbtype uses for an illegal byte.
  if (text == nullptr || index < 0 || static_cast<size_t>(index) > std::strlen(text)) return -1;
  return _mbsbtype(text, static_cast<size_t>(index));
}

// Stops at the terminator, so a text with fewer characters gives its full byte length. Two
// characters of a double-byte one followed by "a" make 3.
int CharsToBytes(const char* text, int chars) {
  if (text == nullptr) return -1;
  const char* p = text;
  for (int i = 0; i < chars && *p != '\0'; ++i) p += zw::CharLength(p);
  return static_cast<int>(p - text);
}

// A yes or no answer, not the size of the break: "\r\n" also gives 1. Texts under two bytes give
// 0, even a lone break.
int EndsWithLineBreak(const char* text, int length) {
  if (text == nullptr || length < 2) return 0;
  const char last = text[length - 1];
  return last == '\r' || last == '\n' ? 1 : 0;
}

int HasRegexSpecials(const char* text) {
  if (text == nullptr) return 0;
  // Parentheses, braces and | are not in the set, so a text with only those counts as having no
  // specials.
  return std::strpbrk(text, "$*+.?[\\]^") != nullptr ? 1 : 0;
}

const char* RegexFirstMatch(SEC_FIND_SPEC& spec, const char* text) {
  if (spec.pattern == nullptr || text == nullptr) return nullptr;
  LineRegex regex;
  if (!regex.Compile(spec.pattern)) return nullptr;
  const std::string_view view(text);
  WideLine wide(view);
  int start = 0;
  int length = 0;
  if (!regex.Search(wide, 0, wide.Chars(), false, false, start, length)) return nullptr;
  // The search counts in characters, and both results are turned into bytes here. An empty match
  // is reported as one character long.
  spec.matchLength = wide.Bytes(start, std::max(length, 1));
  return text + wide.Offset(start);
}

// -------------------------------------------------------------- FindText

int SECEdit::FindText(TextPos& start, const TextPos& end, SEC_FIND_SPEC& spec) {
  // Returns 1 with start moved to the hit and spec.matchLength set, or 0. start.offset may be
  // clamped to its line even when nothing is found.
  if (start.line == nullptr || spec.pattern == nullptr) return 0;
  const size_t patternLength = std::strlen(spec.pattern);
  if (patternLength > static_cast<size_t>(kMaxFindPattern)) return 0;
  const bool forward = (spec.flags & SEC_FIND_FORWARD) != 0;
  const bool isRegex = (spec.flags & SEC_FIND_REGEX) != 0;
  const bool wholeWord = (spec.flags & SEC_FIND_WHOLEWORD) != 0;
  const bool fold = !(spec.flags & SEC_FIND_MATCHCASE) && !isRegex;

  std::string pattern(spec.pattern, patternLength);
  // The pattern is lowered once here and each line when it is reached; the two must be folded by
  // the same function to compare equal.
  if (fold) CharLowerBuffA(pattern.data(), static_cast<DWORD>(pattern.size()));
  if (start.offset > start.line->m_length) start.offset = start.line->m_length;
  if (start.offset < 0) start.offset = 0;

  LineRegex regex;
  if (isRegex) {
    // The pattern has to compile in both engines; the first object serves only as a check, and the
    // search uses the second.
    OERegExp check;
    if (check.Compile(spec.pattern) == nullptr) return 0;
    if (!regex.Compile(spec.pattern)) return 0;
  } else if (pattern.empty()) {
    return 0;
  }
  // Refers to the local pattern string, which must not change from here on.
  const PlainSearch plain(pattern, wholeWord);
  std::string folded;
  // A forward search of the bytes as they are passes the lines that were
  // never looked at and cannot hold them without making their records.
  const bool passUnread = forward && !isRegex && !fold;

  for (EditLine *line = start.line, *next = nullptr; line != nullptr; line = next) {
    next = forward ? line->m_pNext : line->m_pPrev;
    const bool first = line == start.line;
    const bool isEnd = line == end.line;
    const size_t length = line->m_pText != nullptr ? static_cast<size_t>(line->m_length) : 0;
    const auto clamp = [length](LONG v) { return v < 0 ? size_t{0} : std::min(static_cast<size_t>(v), length); };
    // Matches lie in [from, to) and, on the end line, start before its bound.
    size_t from = 0;
    size_t to = isEnd ? clamp(end.offset) : length;
    // No limit on the start of a match except on the end line.
    size_t startLimit = isEnd ? clamp(end.offset) : std::string_view::npos;
    if (first && forward) {
      from = static_cast<size_t>(start.offset);
      // On the starting line only the start of a match is bound by end.offset: with an end at 5, a
      // three-byte hit at 4 is still accepted.
      to = length;
      if ((isEnd ? startLimit : length) <= from) return 0;
    } else if (first) {
      // A backward search covers the bytes before the start position and asks for the last
      // occurrence in them.
      to = isEnd ? clamp(end.offset) : static_cast<size_t>(start.offset);
    }
    // Caps how much of one line is searched, counted from from.
    to = std::min(to, from + static_cast<size_t>(kMaxLineColumns));

    const std::string_view text(line->m_pText != nullptr ? line->m_pText : "", length);
    int hit = -1;
    LONG hitLength = 0;
    if (isRegex) {
      const RegexHit r = regex.SearchLine(text, from, to, startLimit, !forward);
      if (r.found) {
        hit = static_cast<int>(r.offset);
        hitLength = static_cast<LONG>(r.length);
      }
    } else {
      std::string_view searched = text;
      if (fold) {
        // Lowering in place keeps the length, so offsets in the folded copy hold for the line
        // itself. The string is declared outside the loop to reuse its storage.
        folded.assign(text.data(), text.size());
        CharLowerBuffA(folded.data(), static_cast<DWORD>(folded.size()));
        searched = folded;
      }
      hit = plain.Find(text, searched, from, to, startLimit, !forward);
      hitLength = static_cast<LONG>(pattern.size());
    }

    if (hit >= 0) {
      // The hit replaces the start position. A forward search called again with it finds the same
      // occurrence, so the caller must step on first.
      start.line = line;
      start.offset = hit;
      spec.matchLength = hitLength;
      // A pattern that is just one anchor names a place, not text, so its length is 0 and its
      // offset is set from the line.
      if (isRegex && std::strcmp(spec.pattern, "^") == 0) {
        start.offset = 0;
        spec.matchLength = 0;
      } else if (isRegex && std::strcmp(spec.pattern, "$") == 0) {
        start.offset = EndsWithLineBreak(text.data(), static_cast<int>(length)) ? static_cast<LONG>(length) - 1
                                                                                : static_cast<LONG>(length);
        spec.matchLength = 0;
      }
      return 1;
    }
    if (forward && isEnd) break;
    if (passUnread) next = scribe_lines::PassUntouchedWithout(line, next, pattern, end.line);
  }
  return 0;
}

// ------------------------------------------------------- bracket scanners

int SECEdit::FindBraceForward(char up, char down, const TextPos& from, TextPos& found) {
  // from should be on the up bracket: in "(a(b)c)" from 0 the depth goes 1, 2, 1, 0 and offset 6
  // is found. From 1, the inner pair would balance first, at 4.
  int depth = 0;
  for (EditLine* line = from.line; line != nullptr; line = line->m_pNext) {
    const char* text = line->m_pText;
    const int length = text != nullptr ? line->m_length : 0;
    int i = line == from.line ? std::max(0, static_cast<int>(from.offset)) : 0;
    const std::string_view view(text != nullptr ? text : "", static_cast<size_t>(length));
    for (; i < length; ++i) {
      const size_t width = CharLen(view, static_cast<size_t>(i));
      if (width > 1) {
        // Skips the trail bytes, which may have the value of a bracket; the loop's own increment
        // takes the last step.
        i += static_cast<int>(width) - 1;
        continue;
      }
      const char c = text[i];
      if (c == up) {
        ++depth;
      } else if (c == down) {
        if (--depth <= 0) {
          found.line = line;
          found.offset = i;
          return 1;
        }
      }
    }
  }
  // The result is the same as for a hit, but found is left untouched, so only found can tell the
  // two apart.
  return 1;
}

// Going backward, up is the closing bracket and down the opening one. In "(a(b)c" from 5,
// stopDepth 0 stops at the inner bracket at 2, while -1 passes that pair and finds the enclosing
// one at 0.
int SECEdit::FindBraceBackward(char up, char down, const TextPos& from, TextPos& found, int stopDepth) {
  int depth = 0;
  for (EditLine* line = from.line; line != nullptr; line = line->m_pPrev) {
    const char* text = line->m_pText;
    const int length = text != nullptr ? line->m_length : 0;
    int i = line == from.line ? std::min(static_cast<int>(from.offset), length - 1) : length - 1;
    // Passes over empty lines and lines without text before a view is made of the text pointer.
    if (i < 0) continue;
    // Character starts of the line, so that the bytes of a multi-byte
    // character are never taken for brackets.
    std::string starts(static_cast<size_t>(length), '\0');
    const std::string_view view(text, static_cast<size_t>(length));
    // Character starts can only be found walking forward, so they are marked first and the
    // backward loop reads the marks.
    for (size_t k = 0; k < view.size(); k += CharLen(view, k)) starts[k] = 1;
    for (; i >= 0; --i) {
      if (!starts[static_cast<size_t>(i)] || CharLen(view, static_cast<size_t>(i)) > 1) continue;
      const char c = text[i];
      if (c == up) {
        ++depth;
      } else if (c == down) {
        if (--depth <= stopDepth) {
          found.line = line;
          found.offset = i;
          return 1;
        }
      }
    }
  }
  return 1;
}
