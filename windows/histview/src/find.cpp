/*
 * Parses find conditions made of a field name in percent signs and a value, joined by & or |, and
 * tests trace lines against them. ParseCondition sorts the terms by field, PrepareNumbers reads
 * their values for one number format, and MatchLine then checks the cells, so they run in that
 * order and PrepareNumbers again for another format. Ranges compare as numbers, single values only
 * in a whole-word search, and all else goes through FindInText. Column names and field texts come
 * from the callbacks in the shared FindEnv; without them no name is known and no condition parses.
 */
#include "find.h"

#include "filterline.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "win/text.h"

namespace histview {
namespace {

// The cast is needed because the character functions are undefined for negative char values.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Ascii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Bytes of the character at i (the layer's code page), at least 1.
std::size_t CharLen(const std::string& s, std::size_t i) {
  if (i >= s.size()) return 1;
  const char* p = s.c_str() + i;
  const std::size_t n = static_cast<std::size_t>(CharNextA(p) - p);
  // At a zero byte CharNextA does not advance; the minimum of 1 keeps the callers' loops moving.
  // The upper limit keeps a cut-off lead byte from reaching past the end.
  return std::max<std::size_t>(1, std::min(n, s.size() - i));
}

// Lower case of the single-byte characters; multi-byte ones stay.
std::string Lower(const std::string& s) {
  std::string out = s;
  if (Ascii(out)) {
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  // The second byte of a multi-byte character can have the value of an ASCII letter, so only
  // characters of length 1 are changed. The length of the text stays the same, which lets
  // FindInText return offsets that hold for the original text.
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t n = CharLen(out, i);
    if (n == 1) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    i += n;
  }
  return out;
}

// Bytes from 0x80 up are no word characters, so a match next to a multi-byte character still
// counts as a whole word.
bool WordChar(unsigned char c) { return c < 0x80 && (std::isalnum(c) || c == '_'); }

bool WholeWordAt(const std::string& t, std::size_t start, std::size_t end) {
  if (start > 0 && WordChar(static_cast<unsigned char>(t[start - 1]))) return false;
  if (end < t.size() && WordChar(static_cast<unsigned char>(t[end]))) return false;
  return true;
}

// Which offsets of t start a character (and t's end); every offset of a
// single-byte text does.
class CharStarts {
 public:
  explicit CharStarts(const std::string& t) : size_(t.size()) {
    // An empty starts_ marks a pure ASCII text and spares building the table.
    if (Ascii(t)) return;
    starts_.assign(t.size() + 1, false);
    for (std::size_t i = 0; i < t.size(); i += CharLen(t, i)) starts_[i] = true;
    starts_[t.size()] = true;
  }
  bool operator()(std::size_t i) const { return i <= size_ && (starts_.empty() || starts_[i]); }
  // The next start at or after i (size + 1 when none).
  std::size_t Next(std::size_t i) const {
    while (i <= size_ && !(*this)(i)) ++i;
    return i;
  }

 private:
  std::size_t size_;
  std::vector<bool> starts_;
};

// Packs a match into one number with the end in the upper half: start 2 and end 5 give 0x00050002.
// An end above 0xFFFF does not fit and gives -1. Ends from 0x8000 up make the result negative, so
// callers must compare with -1 and not test the sign.
int Pack(std::size_t start, std::size_t end) {
  if (end > 0xFFFF) return -1;
  return static_cast<int>((end << 16) | start);
}

// One piece of a wildcard segment: any character ('?') or a literal.
struct Token {
  bool any = false;
  char c = 0;
};
using Segment = std::vector<Token>;

// Each '*' starts a new segment, so "a*b?" gives "a" and "b?", and even an empty pattern has one
// segment. A backslash makes the next character literal; as the last character it stands for
// itself.
std::vector<Segment> SplitWildcards(const std::string& p) {
  std::vector<Segment> segs(1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\\' && i + 1 < p.size()) {
      segs.back().push_back({false, p[++i]});
    } else if (c == '*') {
      segs.emplace_back();
    } else if (c == '?') {
      segs.back().push_back({true, 0});
    } else {
      segs.back().push_back({false, c});
    }
  }
  return segs;
}

// The end of seg matched at i, or npos.
std::size_t MatchSegmentAt(const Segment& seg, const std::string& t, std::size_t i) {
  std::size_t k = 0;
  while (k < seg.size()) {
    if (i >= t.size()) return std::string::npos;
    if (seg[k].any) {
      const std::size_t n = CharLen(t, i);
      if (n == 1) {
        ++k;
        i += 1;
      } else {
        // A multi-byte character only as "??".
        if (k + 1 >= seg.size() || !seg[k + 1].any) return std::string::npos;
        k += 2;
        i += n;
      }
    } else {
      if (t[i] != seg[k].c) return std::string::npos;
      ++k;
      ++i;
    }
  }
  return i;
}

// Segments k.. placed at or after `from`, each after the previous one;
// a trailing empty segment (the pattern ends with "*") reaches the end.
// failFrom[k] is the least start known to leave segments k.. unplaceable:
// every later start offers fewer places, so it fails too (without it,
// patterns of many stars took exponential time).
bool MatchRest(const std::vector<Segment>& segs, std::size_t k, const std::string& t, const CharStarts& starts,
               std::size_t from, std::size_t& end, std::vector<std::size_t>& failFrom) {
  if (k == segs.size()) {
    end = from;
    return true;
  }
  if (k + 1 == segs.size() && segs[k].empty()) {
    end = t.size();
    return true;
  }
  if (from >= failFrom[k]) return false;
  // The earliest place that works is taken, so "a*b" in "axbxb" ends at 3, not at 5. The end of
  // the text is tried as well, because an empty segment fits there.
  for (std::size_t i = starts.Next(from); i <= t.size(); i = starts.Next(i + 1)) {
    const std::size_t e = MatchSegmentAt(segs[k], t, i);
    if (e != std::string::npos && MatchRest(segs, k + 1, t, starts, e, end, failFrom)) return true;
  }
  // Only reached with a smaller from than before, so the stored limit can only fall.
  failFrom[k] = from;
  return false;
}

bool ReadDigits(const std::string& digits, int radix, bool isSigned, bool negative, std::int64_t& value) {
  if (digits.empty()) return false;
  // The library functions would skip blanks and accept a sign here, as in "0x-5" once the prefix
  // is cut. The caller handles the sign.
  if (digits[0] == '+' || digits[0] == '-' || std::isspace(static_cast<unsigned char>(digits[0]))) return false;
  // The conversion functions set errno on overflow but do not clear it, so an old value would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  if (isSigned) {
    const std::string text = (negative ? "-" : "") + digits;
    const long long v = std::strtoll(text.c_str(), &end, radix);
    // Text left over after the digits also fails, and value then keeps its old content.
    if (errno || *end) return false;
    value = v;
  } else {
    const unsigned long long v = std::strtoull(digits.c_str(), &end, radix);
    if (errno || *end) return false;
    value = static_cast<std::int64_t>(v);
  }
  return true;
}

bool OnlyOf(const std::string& s, const char* set) { return s.find_first_not_of(set) == std::string::npos; }

// The quick test of a value before the number format is known.
bool ReadsAsNumber(const std::string& v, bool allowSign) {
  // Only a sign may stand before the first hexadecimal digit.
  std::size_t p = 0;
  while (p < v.size() && (v[p] == '+' || v[p] == '-')) ++p;
  if (p >= v.size() || !IsHex(v[p])) return false;
  // allowSign is set for the fields with number flag 1. It admits a sign and, below, also the
  // binary form "0y101".
  if (p > 0 && !allowSign) return false;
  std::string rest = v.substr(p);
  // At least one digit must follow the prefix; "0x" alone fails the last test because of its 'x'.
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'y' || rest[1] == 'Y')) {
    if (!allowSign) return false;
    return OnlyOf(rest.substr(2), "01");
  }
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) rest = rest.substr(2);
  return !rest.empty() && OnlyOf(rest, "0123456789abcdefABCDEF");
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool StartsPrefix(const std::string& s, char second) {
  return s.size() >= 2 && s[0] == '0' && (s[1] == second || s[1] == static_cast<char>(std::toupper(second)));
}

// The number-reading flag of a field: 1 for the data field and the text fields.
int NumberFlag(UINT field) { return field == kDataField || !IsNumericField(field) ? 1 : 0; }

}  // namespace

const std::vector<FindField>& FindFields() {
  // The filter's items: the same fields with the same texts and kinds.
  static const std::vector<FindField> fields = [] {
    std::vector<FindField> out;
    for (const FilterItem& item : FilterItems()) out.push_back({item.keyword, item.name, item.caption, item.kind});
    return out;
  }();
  return fields;
}

// Apart from the data field, the fields listed here get number flag 0: their values are read as
// unsigned hexadecimal whatever the display format, and no sign is allowed.
bool IsNumericField(UINT id) {
  switch (id) {
    case 39493:
    case 39494:
    case 39495:
    case 39497:
    case 39500:
    case 39501:
    case 39502:
    case 39538:
      return true;
    default:
      return id >= 39528 && id <= 39533;
  }
}

// One environment for the whole module. Its callbacks may be unset, so they are tested before each
// call.
FindEnvironment& FindEnv() {
  static FindEnvironment env;
  return env;
}

// Gives field ids for flag 1 and header ids otherwise, in the order of FindFields, not of the
// columns.
void GetAvailableFields(int flag, std::vector<UINT>& ids) {
  ids.clear();
  const std::vector<std::string> columns = FindEnv().columns ? FindEnv().columns() : std::vector<std::string>();
  for (const FindField& f : FindFields())
    for (const std::string& column : columns)
      if (zw::EqualNoCase(Trim(column), f.key)) {
        const UINT id = flag == 1 ? f.fieldId : f.headerId;
        // "tag" and "ext" share their ids: one entry.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        break;
      }
}

void CFindGlobalData::Rebuild() {
  names_.clear();
  std::vector<UINT> ids;
  GetAvailableFields(1, ids);
  for (UINT id : ids) {
    const std::string name = FindEnv().text ? FindEnv().text(id) : std::string();
    if (!name.empty()) names_.emplace(name, id);
  }
}

UINT CFindGlobalData::Find(const std::string& name) const {
  auto it = names_.find(name);
  // 0 means unknown, and ParseTerm then rejects the term.
  return it == names_.end() ? 0 : it->second;
}

// A condition uses either & or |, not both; a single term counts as AND. After a failed term the
// list is empty, and MatchLine accepts every line for an empty AND list, so success has to be
// checked before matching.
bool CFindStringInfo::ParseCondition(const std::string& condition) {
  terms.clear();
  fields.clear();
  success = false;
  andMode = orMode = false;
  text = condition;
  CFindGlobalData names;
  names.Rebuild();
  std::vector<std::string> pieces;
  std::string piece;
  char mode = 0;
  for (char c : condition) {
    if (c == '&' || c == '|') {
      if (mode && mode != c) return false;
      mode = c;
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces.push_back(piece);
  andMode = mode != '|';
  orMode = mode == '|';
  for (const std::string& p : pieces)
    if (!ParseTerm(p, names)) {
      terms.clear();
      return false;
    }
  // The fields follow the table order, not the order in which they were typed. Table rows that
  // share an id give one entry.
  for (const FindField& f : FindFields())
    if (terms.count(f.fieldId) && std::find(fields.begin(), fields.end(), f.fieldId) == fields.end())
      fields.push_back(f.fieldId);
  success = true;
  return true;
}

bool CFindStringInfo::ParseTerm(const std::string& piece, const CFindGlobalData& names) {
  std::string t = piece;
  if (const std::size_t open = t.find('('); open != std::string::npos) t = t.substr(open + 1);
  if (const std::size_t close = t.rfind(')'); close != std::string::npos) t = t.substr(0, close);
  if (t.size() < 2) return false;
  CFindString term;
  if (t.find('!') != std::string::npos) {
    term.negate = true;
    // An exclamation mark anywhere in the term negates it, and several still negate it once.
    t.erase(std::remove(t.begin(), t.end(), '!'), t.end());
  }
  const std::size_t p1 = t.find('%');
  if (p1 == std::string::npos) return false;
  const std::size_t p2 = t.find('%', p1 + 1);
  if (p2 == std::string::npos || t.find('%', p2 + 1) != std::string::npos) return false;
  // The name is looked up together with its percent signs, and exactly two of those may occur.
  const UINT field = names.Find(t.substr(p1, p2 - p1 + 1));
  if (!field) return false;
  const std::string valueText = t.substr(p2 + 1);

  std::string first, second;
  bool isRange = false;
  // The first '-' is a sign if no value has begun, the next one separates the range, and one right
  // after that is the sign of the second value: "-5--3" gives "-5" and "-3". Blanks are skipped.
  for (char c : valueText) {
    if (c == ' ' || c == '\t') continue;
    if (c == '*' || c == '?') term.wildcard = true;
    if (c == '-') {
      if (!isRange && first.empty()) {
        first += c;  // the first value's sign
        continue;
      }
      if (!isRange) {
        isRange = true;
        continue;
      }
      if (!second.empty()) return false;  // only a sign directly after the separator
      second += c;
      continue;
    }
    (isRange ? second : first) += c;
  }
  // A pattern with wildcards has no numeric value that could bound a range.
  if (isRange && term.wildcard) return false;
  if (first.empty()) return false;
  const bool allowSign = NumberFlag(field) == 1;
  if (term.wildcard) {
    std::string pat = first;
    // Only the digits are searched for, so "0x1*" becomes "1*".
    if (StartsPrefix(pat, 'x') || StartsPrefix(pat, 'y'))
      pat = pat.substr(2);
    else if (pat.size() >= 2 && pat[0] == '0' && pat[1] >= '0' && pat[1] <= '8')
      pat = pat.substr(1);
    term.pattern = pat;
  } else if (isRange) {
    if (!ReadsAsNumber(first, allowSign) || !ReadsAsNumber(second, allowSign)) return false;
    term.range = true;
    term.firstText = first;
    term.secondText = second;
  } else {
    std::string pat = first;
    if (ReadsAsNumber(first, allowSign)) {
      term.single = true;
      term.firstText = first;
      // firstText keeps the prefix for ParseNumber, while the text pattern loses it together with
      // one leading zero: "0x01F" becomes "01F" and then "1F". MatchLine uses the pattern when
      // whole words are not asked for.
      if (StartsPrefix(pat, 'x')) pat = pat.substr(2);
      if (StartsPrefix(pat, 'y')) pat = pat.substr(2);
      if (pat.size() >= 3 && pat[0] == '0') pat = pat.substr(1);
    }
    term.pattern = pat;
  }
  term.mask = field == kEventOutField;
  terms[field].push_back(term);
  return true;
}

// Reads the numbers of all terms for the given format; MatchLine must get the same one. A value
// that passed ParseTerm can still fail here, such as "12" in a binary format or a number beyond 64
// bits. Such a term is marked unread and the result is false, but the other terms are still
// prepared.
bool CFindStringInfo::PrepareNumbers(int format) {
  bool all = true;
  for (auto& [field, list] : terms)
    for (CFindString& term : list) {
      if (term.wildcard) continue;
      const int flag = NumberFlag(field);
      term.isSigned = format == 1 && flag == 1;
      term.unread = false;
      if (term.range) {
        if (!ParseNumber(term.firstText, term.low, flag, format) ||
            !ParseNumber(term.secondText, term.high, flag, format)) {
          term.unread = true;
          all = false;
          continue;
        }
        const bool swap = term.isSigned ? term.low > term.high
                                        : static_cast<std::uint64_t>(term.low) > static_cast<std::uint64_t>(term.high);
        // The bounds may be typed in either order: 0x20-0x10 becomes 0x10 to 0x20.
        if (swap) std::swap(term.low, term.high);
      } else if (term.single) {
        if (!ParseNumber(term.firstText, term.low, flag, format)) {
          term.unread = true;
          all = false;
          continue;
        }
        term.high = term.low;
      }
    }
  return all;
}

// Returns 1 for a match and 0 otherwise. Only the given cells are tested: a term whose field has
// no cell neither fails an AND nor fulfils an OR.
int CFindStringInfo::MatchLine(const std::vector<CFindStringView>& cells, int format, bool wholeWord,
                               bool matchCase) const {
  for (const CFindStringView& cell : cells) {
    auto it = terms.find(cell.fieldId);
    if (it == terms.end()) continue;
    for (const CFindString& term : it->second) {
      bool result;
      if (term.range || (term.single && wholeWord)) {
        std::int64_t v = 0;
        if (term.unread || !ParseNumber(cell.cell, v, NumberFlag(cell.fieldId), format)) {
          // A number term fails when either side does not read as a number, even if it is negated.
          result = false;
        } else {
          if (term.mask)
            result = (v & term.low) != 0;
          else if (term.single)
            result = v == term.low;
          else if (term.isSigned)
            result = term.low <= v && v <= term.high;
          else
            result = static_cast<std::uint64_t>(term.low) <= static_cast<std::uint64_t>(v) &&
                     static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(term.high);
          if (term.negate) result = !result;
        }
      } else {
        // The status field is compared with case whatever the caller asks for.
        const bool cased = matchCase || cell.fieldId == kStatusField;
        const bool found = FindInText(cell.cell, term.pattern, 0, true, cased, wholeWord) != -1;
        result = term.negate ? !found : found;
      }
      if (andMode && !result) return 0;
      if (orMode && result) return 1;
    }
  }
  return andMode ? 1 : 0;
}

std::vector<CFindStringView> CFindStringInfo::MakeCellList() const {
  std::vector<CFindStringView> cells;
  for (UINT id : fields) {
    CFindStringView v;
    v.fieldId = id;
    std::string name = FindEnv().text ? FindEnv().text(id) : std::string();
    // Takes the percent signs off the names that ParseTerm needs them on.
    std::replace(name.begin(), name.end(), '%', ' ');
    v.name = Trim(name);
    cells.push_back(v);
  }
  return cells;
}

bool ParseNumber(const std::string& text, std::int64_t& value, int flag, int format) {
  if (text.empty()) return false;
  if (flag == 0) {
    std::size_t p = 0;
    while (p < text.size() && !IsHex(text[p])) ++p;
    // With flag 0, other characters before the first hexadecimal digit are skipped, but a sign
    // among them is an error.
    if (p >= text.size() || text.find_first_of("+-") < p) return false;
    return ReadDigits(text.substr(p), 16, false, false, value);
  }
  // With flag 1, reading starts at the first decimal digit, and only a sign directly before it
  // counts.
  std::size_t p = 0;
  while (p < text.size() && !IsDigit(text[p])) ++p;
  if (p >= text.size()) return false;
  const char sign = p > 0 && (text[p - 1] == '+' || text[p - 1] == '-') ? text[p - 1] : 0;
  std::string digits = text.substr(p);
  int radix;
  if (StartsPrefix(digits, 'x')) {
    radix = 16;
    digits = digits.substr(2);
  } else if (StartsPrefix(digits, 'y')) {
    radix = 2;
    digits = digits.substr(2);
  } else if (format == 0) {
    // Without a prefix, format 0 picks the smallest radix that fits: "101" is 5, "102" is 102 and
    // "1A" is 26. In formats 1 and 2 "101" is 101.
    radix = OnlyOf(digits, "01") ? 2 : OnlyOf(digits, "0123456789") ? 10 : 16;
  } else if (format == 1 || format == 2) {
    radix = OnlyOf(digits, "0123456789") ? 10 : 16;
  } else {
    radix = 2;
  }
  // Only format 1 is signed. Elsewhere a negative value reads as 0 without an error, so in format
  // 2 a range from -5 to 10 becomes 0 to 10.
  if (sign == '-' && format != 1) {
    value = 0;
    return true;
  }
  const bool isSigned = format == 1;
  return ReadDigits(digits, radix, isSigned, sign == '-', value);
}

// Finds pattern in text and returns the packed start and end, or -1. Forward, the search begins at
// position; backward, only the text before position is searched, or all of it when position is
// outside the text.
int FindInText(const std::string& text, const std::string& pattern, int position, bool forward, bool matchCase,
               bool wholeWord) {
  // Copies only where the text or pattern changes (lower case, a cut).
  std::string lowerText, lowerPattern;
  const std::string* tp = &text;
  const std::string* pp = &pattern;
  if (!matchCase) {
    lowerText = Lower(text);
    lowerPattern = Lower(pattern);
    tp = &lowerText;
    pp = &lowerPattern;
  }
  std::size_t start = 0;
  if (forward) {
    if (position == -1) position = 0;
    // This also covers empty text: a forward search finds nothing in it, not even "*". In
    // MatchLine a negated text term therefore holds for an empty cell.
    if (position < 0 || static_cast<std::size_t>(position) >= tp->size()) return -1;
    start = static_cast<std::size_t>(position);
  } else if (position >= 0 && static_cast<std::size_t>(position) < tp->size()) {
    lowerText = tp->substr(0, static_cast<std::size_t>(position));
    tp = &lowerText;
  }
  const std::string& t = *tp;
  const std::string& p = *pp;
  const CharStarts starts(t);
  // Without special characters a plain search does. A backward search runs through all matches and
  // keeps the last one.
  if (p.find_first_of("*?\\") == std::string::npos) {
    int found = -1;
    for (std::size_t i = t.find(p, start); i != std::string::npos; i = t.find(p, i + 1)) {
      if (!starts(i) || (wholeWord && !WholeWordAt(t, i, i + p.size()))) continue;
      found = Pack(i, i + p.size());
      if (forward || found == -1) return found;
    }
    return found;
  }
  const std::vector<Segment> segs = SplitWildcards(p);
  // Shared by all starting points, since what MatchRest learns depends only on the offset, not on
  // where the first segment stood.
  std::vector<std::size_t> failFrom(segs.size(), std::string::npos);
  int found = -1;
  for (std::size_t i = starts.Next(start); i <= t.size(); i = starts.Next(i + 1)) {
    if (wholeWord && i > 0 && WordChar(static_cast<unsigned char>(t[i - 1]))) continue;  // a word start
    const std::size_t e = MatchSegmentAt(segs[0], t, i);
    if (e == std::string::npos) continue;
    std::size_t end = e;
    if (!MatchRest(segs, 1, t, starts, e, end, failFrom)) continue;
    if (wholeWord && !WholeWordAt(t, i, end)) continue;
    found = Pack(i, end);
    // A backward search goes on to later matches only for patterns without '*', and it stops once
    // a match reaches the end of the text.
    if (forward || segs.size() > 1 || end == t.size() || found == -1) return found;
  }
  return found;
}

}  // namespace histview
