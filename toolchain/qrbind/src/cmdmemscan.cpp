// The MEMORY entry scanner: an entry of the usual one-line form is read
// straight from the block, as the token scanner would read it token by
// token; anything else is left to that scanner.
#include <array>
#include <cstring>

#include "cmdscan.h"
#include "qrbind/numbers.h"
#include "qrbind/run.h"

namespace qrbind {

namespace {

enum : unsigned char { kNameChar = 1, kNameStart = 2, kDigitChar = 4, kGapChar = 8 };

constexpr std::array<unsigned char, 256> charClasses() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    const bool start = letter || c == '$' || c == '_' || c == '.';
    t[static_cast<std::size_t>(c)] =
        static_cast<unsigned char>((start || digit ? kNameChar : 0) | (start ? kNameStart : 0) |
                                   (digit ? kDigitChar : 0) | (c == ' ' || c == '\t' ? kGapChar : 0));
  }
  return t;
}
constexpr auto kClasses = charClasses();

bool is(unsigned char c, unsigned char what) { return (kClasses[c] & what) != 0; }

// The tokens of one line of the block, from j on, up to its line feed,
// which ends every run.  The token scanner's position count would grow by
// j less what comments hold beyond their "/*".
struct EntryLine {
  const unsigned char* p;  // p[end] is a line feed
  std::size_t j = 0;
  std::size_t uncounted = 0;

  // Blanks and comments that end on the line; false for a comment that
  // does not.
  [[gnu::always_inline]] bool gap() {
    const unsigned char* const q = p;
    std::size_t at = j;
    for (;;) {
      while (is(q[at], kGapChar)) ++at;
      if (!(q[at] == '/' && q[at + 1] == '*')) break;
      std::size_t k = at + 2;
      for (;; ++k) {
        const unsigned char c = q[k];
        if (c == '*' && q[k + 1] == '/') break;
        if (c == '\n' || c == '\r' || c == 0xFF) return false;
      }
      uncounted += k - at;  // all but its "/*"
      at = k + 2;
    }
    j = at;
    return true;
  }
  // A run of name characters starting with one of the class; empty when
  // it is longer than max.
  [[gnu::always_inline]] std::string_view run(unsigned char first, std::size_t max) {
    if (!gap()) return {};
    const unsigned char* const q = p;
    const std::size_t from = j;
    if (!is(q[from], first)) return {};
    std::size_t k = from + 1;
    while (is(q[k], kNameChar)) ++k;
    if (k - from > max) return {};
    j = k;
    return std::string_view(reinterpret_cast<const char*>(q + from), k - from);
  }
  [[gnu::always_inline]] bool punct(char c) {
    if (!gap() || p[j] != c) return false;
    ++j;
    return true;
  }
  [[gnu::always_inline]] bool assign() {  // "=", not "=="
    if (!gap() || p[j] != '=' || p[j + 1] == '=') return false;
    ++j;
    return true;
  }
  // One of two keywords, given in lower case, in any case.
  [[gnu::always_inline]] bool keyword(std::string_view longer, std::string_view shorter) {
    const std::string_view w = run(kNameStart, CommandScanner::kNameMax);
    const std::string_view want = w.size() == longer.size() ? longer : shorter;
    if (w.size() != want.size()) return false;
    // Name characters: only letters change under | 0x20.
    std::size_t i = 0;
    for (; i + 4 <= w.size(); i += 4) {
      std::uint32_t have, lower;
      std::memcpy(&have, w.data() + i, 4);
      std::memcpy(&lower, want.data() + i, 4);
      if ((have | 0x20202020u) != lower) return false;
    }
    for (; i < w.size(); ++i)
      if ((static_cast<unsigned char>(w[i]) | 0x20) != static_cast<unsigned char>(want[i])) return false;
    return true;
  }
  [[gnu::always_inline]] bool number(std::string_view& text, std::uint32_t& value, bool suffixNotation) {
    text = run(kDigitChar, CommandScanner::kWordMax);
    if (text.empty()) return false;
    if (!suffixNotation && plainNumber(text, value)) return true;
    return parseLinkNumber(text, suffixNotation, value) == NumberStatus::Ok;
  }
  // Hexadecimal of up to eight digits after 0x and decimal of up to nine
  // without a leading zero: the prefix notation's value, never too large.
  [[gnu::always_inline]] static bool plainNumber(std::string_view t, std::uint32_t& value) {
    std::uint32_t v = 0;
    if (t.size() > 2 && t.size() <= 10 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
      for (std::size_t i = 2; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        unsigned d;
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
          d = (c | 0x20) - 'a' + 10;
        else
          return false;
        v = v << 4 | d;
      }
      value = v;
      return true;
    }
    if (t.size() <= 9 && t[0] != '0') {
      for (char ch : t) {
        const unsigned d = static_cast<unsigned char>(ch) - '0';
        if (d > 9) return false;
        v = v * 10 + d;
      }
      value = v;
      return true;
    }
    return false;
  }
};

}  // namespace

bool CommandScanner::memoryEntry(MemoryEntryText& e) {
  if (haveSaved_ || fillValue || kind != KindState::Expected || (wordMode && !assignment)) return false;
  if (pushed_) {
    // A blank handed back after the last token: taken as get() takes it.
    if (pushed_ != ' ' && pushed_ != '\t' && pushed_ != '\n') return false;
    const int c = pushed_;
    pushed_ = 0;
    if (c == '\n') line(+1);
  }
  if (ended_ || left_ == 0 || !fill()) return false;
  const unsigned char* p = block_.get() + at_;
  std::size_t avail = left_ < end_ - at_ ? static_cast<std::size_t>(left_) : end_ - at_;

  // Blanks, line ends and comments before the entry go as next() would
  // skip them.
  {
    std::size_t i = 0;
    std::uint32_t counted = 0;
    int lines = 0;
    while (i < avail) {
      const unsigned char c = p[i];
      if (c == ' ' || c == '\t' || c == '\n') {
        ++i;
        ++counted;
        if (c == '\n') ++lines;
        continue;
      }
      if (c == '\r' && i + 1 < avail && p[i + 1] == '\n') {
        i += 2;
        ++counted;
        ++lines;
        continue;
      }
      if (c == '/' && i + 1 < avail && p[i + 1] == '*') {
        std::size_t k = i + 2;
        int inside = 0;
        while (k + 1 < avail && p[k] != 0xFF && !(p[k] == '*' && p[k + 1] == '/')) {
          if (p[k] == '\n') ++inside;
          ++k;
        }
        if (k + 1 >= avail || p[k] == 0xFF) break;
        counted += 2;  // its "/*"; the rest of a comment is not counted
        lines += inside;
        i = k + 2;
        continue;
      }
      break;
    }
    at_ += i;
    left_ -= i;
    position_ += counted;
    if (lines) line(lines);
    p += i;
    avail -= i;
  }

  // The entry itself, on one line: its messages then show the line the
  // token scanner would show.
  if (!std::memchr(p, '\n', avail)) return false;
  EntryLine in{p};
  const std::string_view name = in.run(kNameStart, CommandScanner::kNameMax);
  if (name.empty() || name == ".") return false;
  const bool mayBeWord = mayBeKeywordOrKind(name);
  const std::uint16_t code = mayBeWord ? areaKindCode(name) : 0;
  if (!code &&
      ((name[0] != '.' && name.find('.') != std::string_view::npos) || (mayBeWord && keywordToken(name) != Tok::Name)))
    return false;
  e.hasAttributes = false;
  e.attributes = {};
  if (in.punct('(')) {
    e.hasAttributes = true;
    int names = 0;
    do {
      const std::string_view w = in.run(kNameStart, CommandScanner::kNameMax);
      if (w.empty() || w.find('.') != std::string_view::npos ||
          (mayBeKeywordOrKind(w) && (areaKindCode(w) || keywordToken(w) != Tok::Name)))
        return false;
      if (names == 1) e.joined.assign(e.attributes);
      if (names >= 1) e.joined.append(w);
      e.attributes = names >= 1 ? std::string_view(e.joined) : w;
      ++names;
    } while (!in.punct(')'));
  }
  if (!in.punct(':') || !in.keyword("origin", "org") || !in.assign()) return false;
  e.negative = in.punct('-');
  if (!in.number(e.originText, e.origin, run_.settings.suffixNumbers)) return false;
  in.punct(',');
  if (!in.keyword("length", "len") || !in.assign() || !in.number(e.lengthText, e.length, run_.settings.suffixNumbers))
    return false;

  // The character after the length stays in the block: the token scanner
  // would have read it and handed it back, so it must be one that reading
  // takes without a message.
  const unsigned char after = p[in.j];
  if (!((after >= 0x20 && after < 0x80) || after == '\t' || after == '\n' || after == 0xFF ||
        (after == '\r' && p[in.j + 1] == '\n')))
    return false;
  at_ += in.j;
  left_ -= in.j;
  position_ += static_cast<std::uint32_t>(in.j - in.uncounted);
  assignment = true;
  if (code) lastKindText.assign(name);
  e.name = name;
  e.kindCode = code;
  return true;
}

}  // namespace qrbind
