/*
 * Turns entered expressions, value texts, member texts and selections into the strings, indices
 * and lists the watch model works with. The functions keep no state between calls and need no
 * order; outside knowledge, such as the lead-byte test or the existence test, comes in as a
 * callback. Input that cannot be read is skipped, answered unchanged or read as 0, not reported.
 * RangeText and ParseRangeText are counterparts: the runs the first one writes are the runs the
 * second one reads.
 */
#include "texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace exprview {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

std::string Trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!IsBlank(c)) out += c;
  return out;
}

bool IsBinary(const std::string& text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'y' || text[1] == 'Y');
}

// The position just after the ")" that closes the "(" at 0, or npos.
std::size_t ClosingOfFirst(const std::string& text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

// A signed decimal number as the C library's "%ld" reads it.
bool ReadNumber(const char*& p, long& value) {
  // strtol skips leading white space and takes a sign, but stops at the first character that does
  // not fit. Callers therefore compare p with the end of the piece to reject trailing text. On
  // failure p stays where it was.
  char* end = nullptr;
  value = std::strtol(p, &end, 10);
  if (end == p) return false;
  p = end;
  return true;
}

}  // namespace

std::string DisplayName(const std::string& entered) {
  std::string text = entered, suffix;
  // The suffix is set aside first, so that colons and parentheses in it are left alone: "m:(x)#2"
  // becomes "(x)" and then "x", and ends as "x#2".
  if (const std::size_t hash = text.find('#'); hash != std::string::npos) {
    suffix = text.substr(hash);
    text.erase(hash);
  }
  std::size_t from = 0, colon;
  while ((colon = text.find(':', from)) != std::string::npos) {
    // A colon right after a quote follows a quoted part, not a qualifier name, so the search goes
    // on behind it.
    if (colon > 0 && (text[colon - 1] == '\'' || text[colon - 1] == '"')) {
      from = colon + 1;
      continue;
    }
    std::size_t start = colon;
    while (start > 0 && IsNameChar(text[start - 1])) --start;
    // The name before the colon goes together with the colon. "a::b" takes two rounds: "a:" is
    // erased, leaving ":b", then the lone colon, leaving "b".
    text.erase(start, colon - start + 1);
    from = start;
  }
  // Only a pair that encloses the whole text is removed. "((a))" shrinks to "a", while "(a)+(b)"
  // stays, because its first parenthesis closes at 3 and not at 7.
  while (text.size() >= 2 && text.front() == '(' && ClosingOfFirst(text) == text.size())
    text = text.substr(1, text.size() - 2);
  return text + suffix;
}

std::string PlainValueText(const std::string& text) {
  std::string out = text;
  // For example 65 'A' gives 65. A text that starts with a quote gives an empty string.
  if (const std::size_t q = out.find('"'); q != std::string::npos) out.erase(q);
  if (const std::size_t q = out.find('\''); q != std::string::npos) out.erase(q);
  return Trimmed(out);
}

std::string WriteText(const std::string& typed) {
  std::string text = typed;
  // A quote at position 0 is the typed value itself: 'A' is sent as it stands, while 65 'A' is
  // sent as 65.
  if (const std::size_t q = text.find('\''); q != std::string::npos && q != 0) {
    text.erase(q);
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
  }
  // The test looks at the typed text, so a blank before "0y" makes it an ordinary value whose
  // blanks are kept.
  if (IsBinary(typed)) text = WithoutBlanks(text);
  return text;
}

std::string FormatBitfieldText(const std::string& text, int width) {
  if (!IsBinary(text)) return text;
  std::string bare = WithoutBlanks(text);
  if (const std::size_t q = bare.find('\''); q != std::string::npos && q != 0) bare.erase(q);
  // This also keeps a negative width from becoming a huge size in the cast below.
  if (width <= 0) return "0y";
  std::string digits;
  for (std::size_t i = 2; i < bare.size(); ++i) digits += bare[i] == '1' ? '1' : '0';
  const std::size_t w = static_cast<std::size_t>(width);
  // Surplus digits are dropped at the most significant end: "0y00000101" with width 3 keeps "101".
  if (digits.size() > w)
    digits.erase(0, digits.size() - w);
  else
    digits.insert(0, w - digits.size(), '0');
  std::string out = "0y";
  for (std::size_t i = 0; i < w; ++i) {
    out += digits[i];
    // Bit 0 is a multiple of 8 too, so the result ends with a blank: "0y101" with width 10 gives
    // "0y00 00000101 ". PlainValueText trims it where the text is to be edited.
    if ((w - 1 - i) % 8 == 0) out += ' ';
  }
  return out;
}

long ArrayMemberIndex(const std::string& text) {
  // The last pair of brackets counts, so "a[2][5]" gives 5. Only decimal digits are read here:
  // "[0x10]" gives 0, where ArrayItemIndex gives 16.
  const std::size_t open = text.rfind('['), close = text.rfind(']');
  if (open != std::string::npos && close != std::string::npos && close > open + 1)
    return std::strtol(text.substr(open + 1, close - open - 1).c_str(), nullptr, 10);
  return static_cast<long>(std::strtoul(text.c_str(), nullptr, 0));
}

unsigned long ArrayItemIndex(const std::string& text) {
  const std::size_t open = text.rfind('['), close = text.rfind(']');
  // A missing bracket widens the piece to that end of the text, so a bare "7" gives 7.
  const std::size_t first = open == std::string::npos ? 0 : open + 1;
  const std::size_t last = close == std::string::npos || close < first ? text.size() : close;
  return std::strtoul(text.substr(first, last - first).c_str(), nullptr, 0);
}

std::string StructMemberName(const std::string& text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(dot + 1);
}

std::string RangeText(const std::vector<std::uint32_t>& ascending) {
  std::string out;
  // Two 64-bit numbers with signs and the hyphen take 41 characters, so a piece is never cut.
  char piece[48];
  for (std::size_t i = 0; i < ascending.size();) {
    std::size_t j = i;
    while (j + 1 < ascending.size() && ascending[j + 1] == ascending[j] + 1) ++j;
    if (j == i)
      std::snprintf(piece, sizeof piece, "%ld", static_cast<long>(ascending[i]));
    else
      std::snprintf(piece, sizeof piece, "%ld-%ld", static_cast<long>(ascending[i]), static_cast<long>(ascending[j]));
    if (!out.empty()) out += ',';
    out += piece;
    i = j + 1;
  }
  return out;
}

std::vector<std::uint32_t> ParseRangeText(const std::string& text, std::uint32_t count) {
  // The set sorts the indices and merges overlapping pieces: "5,1-3,2" gives 1 2 3 5.
  std::set<std::uint32_t> chosen;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(start, comma - start);
    start = comma + 1;
    if (piece.empty()) continue;
    const char* const begin = piece.c_str();
    const char* const end = begin + piece.size();
    long lower = 0, upper = 0;
    bool matched = false;
    // The empty piece is already skipped, so begin + 1 is at most the terminating null. A leading
    // hyphen is tried first as "from 0": "-5" selects 0 to 5 and is not read as minus five.
    const char* p = begin + 1;
    // "-%ld": from 0.
    if (piece[0] == '-' && ReadNumber(p, upper) && p == end) {
      lower = 0;
      matched = true;
    }
    if (!matched) {
      p = begin;
      if (ReadNumber(p, lower) && p < end && *p == '-') {
        const char* q = p + 1;
        if (ReadNumber(q, upper) && q == end) {
          matched = true;  // "%ld-%ld"
        } else if (p + 1 == end) {
          // With 10 members "7-" selects 7 to 9.
          upper = static_cast<long>(count) - 1;  // "%ld-": to the last member
          matched = true;
        }
      } else if (p == end && p != begin) {
        p = begin;
        matched = ReadNumber(p, lower) && p == end;  // "%ld"
        upper = lower;
      }
    }
    if (!matched) continue;
    upper = std::min(upper, static_cast<long>(count));
    // Reversed pieces such as "5-2" select nothing.
    if (lower < 0 || lower > upper) continue;
    for (long i = lower; i <= upper; ++i) chosen.insert(static_cast<std::uint32_t>(i));
  }
  return std::vector<std::uint32_t>(chosen.begin(), chosen.end());
}

std::string ReplaceMarker(std::string text, const std::string& marker, const std::string& part) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), part);
  return text;
}

std::vector<std::int16_t> ParseNoticeList(const std::string& text) {
  std::vector<std::int16_t> numbers;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::size_t first = start, last = end;
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    // strtoull would accept a sign and wrap "-1" to a huge number, so signed pieces are dropped
    // beforehand.
    if (first < last && text[first] != '+' && text[first] != '-') {
      const std::string piece = text.substr(first, last - first);
      char* stop = nullptr;
      const unsigned long long value = std::strtoull(piece.c_str(), &stop, 0);
      // The number is kept as a signed 16-bit value: 0xFFFF is stored as -1.
      if (stop == piece.c_str() + piece.size()) numbers.push_back(static_cast<std::int16_t>(value));
    }
    start = end + 1;
  }
  return numbers;
}

std::vector<std::string> ScanIdentifiers(const std::string& text, bool (*isLead)(unsigned char)) {
  std::vector<std::string> names;
  // The limit of 0x80 keeps the locale from turning high bytes into letters.
  auto word = [](unsigned char c) { return c < 0x80 && (std::isalnum(c) || c == '_'); };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (word(c)) {
      std::size_t end = i;
      while (end < text.size() && word(static_cast<unsigned char>(text[end]))) ++end;
      if (!std::isdigit(c)) {
        std::string name = text.substr(i, end - i);
        // Erasing the earlier entry moves a repeated name to the end: "a b a" gives b, a.
        std::erase(names, name);
        names.push_back(std::move(name));
      }
      i = end;
    } else if (isLead && isLead(c)) {
      // The second byte of such a character can look like an ASCII letter, so it must be skipped
      // with the first. Running past the end only ends the loop.
      i += 2;
    } else {
      ++i;
    }
  }
  return names;
}

std::pair<long, long> AutoVariableLines(long line) { return {line - 4 > 1 ? line - 4 : 1, line}; }

std::vector<std::string> AutoVariableCandidates(bool inFunction, std::vector<std::string> candidates,
                                                const std::vector<std::string>& identifiers,
                                                const std::function<bool(const std::string&)>& exists) {
  static const std::string mark = " ";
  if (candidates.empty()) candidates.push_back(mark);
  if (!inFunction) return candidates;
  auto mentioned = [&identifiers](const std::string& name) {
    return std::find(identifiers.begin(), identifiers.end(), name) != identifiers.end();
  };
  for (std::string& name : candidates)
    if (!mentioned(name)) name = mark;
  // The callback is asked last, only for names that are not in the list yet.
  for (const std::string& name : identifiers)
    if (std::find(candidates.begin(), candidates.end(), name) == candidates.end() && exists && exists(name))
      candidates.push_back(name);
  return candidates;
}

}  // namespace exprview
