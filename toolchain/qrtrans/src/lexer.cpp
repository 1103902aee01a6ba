#include "lexer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assembler.h"
#include "toolchain/names.h"

namespace qrtrans {

PackedName KeywordIndex::pack(std::string_view name) {
  PackedName key;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const std::uint64_t c = static_cast<unsigned char>(tc::upper_char(name[i]));
    if (i < 8)
      key.lo |= c << (8 * i);
    else
      key.hi |= c << (8 * (i - 8));
  }
  key.hi |= static_cast<std::uint64_t>(name.size()) << 56;
  return key;
}

KeywordIndex::KeywordIndex() {
  for (const Keyword& k : kKeywordTable) {
    const PackedName key = pack(k.name);
    // The later entry of a name entered twice.
    const std::size_t slot = probe(key);
    slots_[slot].key = key;
    slots_[slot].head = static_cast<std::uint16_t>(k.token) | std::uint64_t{static_cast<std::uint16_t>(k.size)} << 16 |
                        std::uint64_t{static_cast<std::uint32_t>(k.value)} << 32;
    entries_[slot] = &k;
    tags_[slot] = tagOf(key);
  }
}

const Keyword* KeywordIndex::find(std::string_view name) const {
  return name.size() <= kMaxLength ? find(pack(name)) : nullptr;
}

namespace {

// Character classes, one table lookup a character.
constexpr std::uint8_t kNameStart = 0x01, kNameChar = 0x02, kPlainStart = 0x04, kOperator = 0x08, kRefused = 0x10,
                       kScanStop = 0x20, kBlank = 0x40, kCommonStop = 0x80;

struct CharClasses {
  std::uint8_t bits[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      bool digit = c >= '0' && c <= '9';
      std::uint8_t b = 0;
      if (letter || c == '$' || c == '.' || c == ':' || c == '_') b |= kNameStart;
      if (letter || digit || c == '\'' || c == '.' || c == '_') b |= kNameChar;
      if (letter || c == '.' || c == '_') b |= kPlainStart;
      if (c == '%' || c == '&' || c == '*' || c == '+' || c == '-' || c == '/' || c == '^' || c == '|' || c == '~')
        b |= kOperator;
      // Bytes that only -J admits.
      if (c <= 0x08 || (c >= 0x0E && c <= 0x1F) || c >= 0x80) b |= kRefused;
      if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r') b |= kBlank;
      // What the operand scan looks at.
      if (c == '\\' || c == '"' || c == '\'' || c == '(' || c == ')' || c == ',' || c == ';') b |= kScanStop;
      // What the common reader leaves to the general one, or ends the line at.
      if ((b & kRefused) || c == ';' || c == '\n' || c == '$' || c == '"' || c == '\'') b |= kCommonStop;
      bits[c] = b;
    }
  }
};
constexpr CharClasses kClasses;

inline std::uint8_t classOf(int c) { return kClasses.bits[static_cast<unsigned char>(c)]; }
bool nameStart(int c) { return c >= 0 && (classOf(c) & kNameStart); }
bool nameChar(int c) { return c >= 0 && (classOf(c) & kNameChar); }
bool plainNameStart(int c) { return c >= 0 && (classOf(c) & kPlainStart); }
bool isOperatorChar(int c) { return c >= 0 && c < 256 && (classOf(c) & kOperator); }

constexpr std::size_t kMaxName = 1024;
constexpr std::size_t kMaxString = 10050;
constexpr std::size_t kMaxIncludeName = 260;

}  // namespace

Lexer::Lexer(Assembler& a, const KeywordIndex& keywords, std::string line)
    : a_(a), keywords_(keywords), own_(std::move(line)), line_(own_.data(), own_.size()) {}

Lexer::Lexer(Assembler& a, const KeywordIndex& keywords, std::string* line)
    : a_(a), keywords_(keywords), line_(line->data(), line->size()) {}

Lexer::Lexer(Assembler& a, const KeywordIndex& keywords, std::span<char> line)
    : a_(a), keywords_(keywords), line_(line) {}

// placedMore_ is used once placed_ is full.
void Lexer::restorePlaced() {
  for (std::size_t i = 0; i < placedCount_; i += 2) {
    line_[placed_[i]] = '(';
    line_[placed_[i + 1]] = ')';
  }
  for (std::size_t i = 0; i < placedMore_.size(); i += 2) {
    line_[placedMore_[i]] = '(';
    line_[placedMore_[i + 1]] = ')';
  }
  placedCount_ = 0;
  placedMore_.clear();
}

inline bool Lexer::holds(char c) const {
  return std::memchr(line_.data() + pos_ - 1, c, line_.size() - (pos_ - 1)) != nullptr;
}

inline int Lexer::get() {
  if (pos_ >= line_.size()) {
    ++pos_;
    return -1;
  }
  int c = static_cast<unsigned char>(line_[pos_++]);
  if ((classOf(c) & kRefused) && !a_.settings.eightBit) refused_ = true;
  return c;
}

void Lexer::placeBrackets(std::size_t open, std::size_t close) {
  line_[open] = '[';
  line_[close] = ']';
  if (placedCount_ < 2 * kPlacedPairs) {
    placed_[placedCount_++] = open;
    placed_[placedCount_++] = close;
  } else {
    placedMore_.push_back(open);
    placedMore_.push_back(close);
  }
}

void Lexer::bracketOperand(std::size_t start, std::size_t end) {
  std::size_t b = start, e = end;
  while (b < e && (line_[b] == ' ' || line_[b] == '\t')) ++b;
  while (e > b && (line_[e - 1] == ' ' || line_[e - 1] == '\t')) --e;
  if (e - b < 2 || line_[b] != '(' || line_[e - 1] != ')') return;
  // The group must close at the last character.
  int d = 0;
  bool str = false, chr = false;
  for (std::size_t i = b; i < e; ++i) {
    char c = line_[i];
    if (str) {
      if (c == '"') str = false;
      continue;
    }
    if (chr) {
      if (c == '\'') chr = false;
      continue;
    }
    if (c == '"')
      str = true;
    else if (c == '\'' && !(i > b && nameChar(static_cast<unsigned char>(line_[i - 1])) && line_[i - 1] != '\''))
      chr = true;
    else if (c == '(')
      ++d;
    else if (c == ')' && --d == 0 && i != e - 1)
      return;
  }
  placeBrackets(b, e - 1);
}

bool Lexer::bracketSeen(std::size_t start) {
  if (!seenValid_ || firstStop_ < start) return false;
  if (!seenOpen_) return true;
  for (std::size_t k = 0; k < seenCount_; ++k) {
    const SeenOperand& o = seen_[k];
    // The first operand starts where this scan does.
    const std::size_t from = k == 0 ? start : o.start;
    if (o.quoted) {
      bracketOperand(from, o.end);
      continue;
    }
    std::size_t b = from, e = o.end;
    while (b < e && (line_[b] == ' ' || line_[b] == '\t')) ++b;
    while (e > b && (line_[e - 1] == ' ' || line_[e - 1] == '\t')) --e;
    // Without quotes the group closes where the first scan saw it close.
    if (e - b >= 2 && line_[b] == '(' && o.firstClose == e - 1) placeBrackets(b, e - 1);
  }
  return true;
}

void Lexer::scanOperands(bool beforeOperands) {
  if (a_.lineErrorFlag) return;
  int depth = 0;
  char quote = 0;  // the quote of the string or character constant the scan is in
  std::size_t operandStart = pos_;
  // The first scan's findings for the current operand.
  constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t firstClose = kNone;
  bool quoted = false, overflow = false;
  seenCount_ = 0;
  seenOpen_ = false;
  firstStop_ = kNone;
  // What the first scan found goes with it: a later operands' scan scans.
  if (beforeOperands) seenValid_ = false;
  auto finishOperand = [&](std::size_t end) {
    if (beforeOperands) {
      bracketOperand(operandStart, end);
      return;
    }
    if (seenCount_ == kSeenOperands) {
      overflow = true;
      return;
    }
    seen_[seenCount_++] = SeenOperand{operandStart, end, firstClose, quoted};
    firstClose = kNone;
    quoted = false;
  };
  std::size_t i = pos_;
  const std::size_t n = line_.size();
  const char* text = line_.data();
  for (; i < n; ++i) {
    while (i < n && !(classOf(text[i]) & kScanStop)) ++i;
    if (i == n) break;
    if (firstStop_ == kNone) firstStop_ = i;
    char c = text[i];
    if (quote) {
      if (c == '\\' && !a_.settings.noEscapes && i + 1 < line_.size())
        ++i;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == ';') break;
    if (c == '"') {
      quote = '"';
      quoted = true;
    } else if (c == '\'') {
      quoted = true;
      // A quote right after a name belongs to a primed register (XWA').
      bool primed = i > 0 && nameChar(static_cast<unsigned char>(line_[i - 1])) && line_[i - 1] != '\'';
      if (!primed) quote = '\'';
    } else if (c == '(') {
      ++depth;
      seenOpen_ = true;
    } else if (c == ')') {
      if (depth == 0) {
        if (!beforeOperands) a_.reportError(205);
        return;
      }
      if (--depth == 0 && firstClose == kNone) firstClose = i;
    } else if (c == ',') {
      if (depth > 0) {
        if (!beforeOperands) a_.reportError(205);
        return;
      }
      finishOperand(i);
      operandStart = i + 1;
    }
  }
  if (depth > 0) {
    if (!beforeOperands && !a_.lineErrorFlag) a_.reportError(205);
    return;
  }
  finishOperand(i);
  if (!beforeOperands) seenValid_ = !overflow;
}

Token Lexer::next() {
  Token t;
  next(t);
  return t;
}

void Lexer::next(Token& t) { read(t); }

namespace {

// tokens[count], made as by default.
inline Token& freshToken(std::vector<Token>& tokens, std::size_t count) {
  if (count == tokens.size())
    tokens.emplace_back();
  else
    tokens[count].clear();
  return tokens[count];
}

}  // namespace

std::size_t Lexer::lexLine(std::vector<Token>& tokens) {
  // The common reader, the general one from a token it does not take.
  bool common = !scanEveryLine && !afterEnd && !a_.settings.suffixNumbers;
  if (common && (parentheses_ == 0 || (parentheses_ < 0 && !holdsParenthesis(line_.data(), line_.size()))))
    noParentheses_ = true;
  for (std::size_t count = 0;; ++count) {
    freshToken(tokens, count);
    if (common) {
      common = false;
      if (readCommon(tokens, count)) return count;
    }
    Token& t = tokens[count];
    read(t);
    if (t.code == kTokLineEnd) return count;
  }
}

// Inlined into next and lexLine.
[[gnu::always_inline]] inline void Lexer::read(Token& t) {
  // Blanks are never refused bytes: they are stepped over without get.
  const char* text = line_.data();
  const std::size_t n = line_.size();
  std::size_t p = pos_;
  while (p < n && (classOf(text[p]) & kBlank)) ++p;
  pos_ = p;
  int c = get();
  if (c < 0 || c == '\n') {
    t.code = kTokLineEnd;
    return;
  }
  if (afterEnd) {
    if (c != ';' && !a_.lineWarningFlag) a_.reportWarning(507);
    pos_ = line_.size();
    t.code = kTokLineEnd;
    return;
  }
  if (c == ';') {
    pos_ = line_.size();
    t.code = kTokLineEnd;
    return;
  }
  // The scans find nothing on a line without parentheses: only they can
  // be unbalanced or start an operand to bracket.
  if (scansDone_) {
    scansDone_ = false;
  } else if (position_ == 0) {
    if (scanEveryLine || holds('(') || holds(')')) {
      unget();
      scanOperands(false);
      c = get();
    } else {
      noParentheses_ = true;
    }
  } else if (position_ == 2 && !noParentheses_ && !a_.lineErrorFlag) {
    // One scan a line: the operands' scan uses what the first one found
    // where it can.
    if (!scanEveryLine && bracketSeen(pos_ - 1)) {
      c = static_cast<unsigned char>(line_[pos_ - 1]);
    } else if (scanEveryLine || holds('(')) {
      unget();
      scanOperands(true);
      c = get();
    }
  }
  bool first = position_ == 0;
  // Only a mnemonic puts the operands' scan before the token after it.
  position_ = position_ == 1 ? 3 : position_ + 1;

  if (includeMode_) {
    includeMode_ = false;
    includeName(c, t);
  } else if (nameStart(c)) {
    identifier(c, t);
    if (t.code == kTokMnemonic)
      position_ = 2;  // first, or after a label
    else if (first && t.code >= 256 && t.code != kTokIdentifier && t.code != kTokModuleName)
      position_ = 3;
  } else if (c >= '0' && c <= '9' && plainInteger(c, t)) {
  } else if ((c >= '0' && c <= '9') || c == '\'') {
    CharCursor in(line().substr(pos_));
    NumLiteral lit = scanNumber(a_, in, c, floatPrecisionContext);
    pos_ += in.position();
    t.literal = lit;
    t.literal.text = keep(std::move(lit.text));
    t.code = t.literal.token;
  } else if (c == '"') {
    string(t);
  } else if (c == '<' && pos_ < line_.size() && line_[pos_] == '<') {
    ++pos_;
    t.code = kTokShl;
  } else if (c == '>' && pos_ < line_.size() && line_[pos_] == '>') {
    ++pos_;
    t.code = kTokShr;
  } else {
    t.code = c;
  }

  bool isOperator = (t.code < 256 && isOperatorChar(t.code)) || t.code == kTokShl || t.code == kTokShr;
  if (operatorLast_ && (t.code == '+' || t.code == '-')) ++operatorRun_;
  operatorLast_ = isOperator;
}

namespace {

inline bool isDecimal(int c) { return c >= '0' && c <= '9'; }
inline bool isHex(int c) { return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The characters of text as bits over the codes below 128.
struct CharSet {
  std::uint64_t bits[2] = {};
  constexpr explicit CharSet(std::string_view text) {
    for (char c : text) bits[c >> 6] |= std::uint64_t{1} << (c & 63);
  }
  constexpr bool holds(int c) const { return c > 0 && c < 128 && (bits[c >> 6] >> (c & 63) & 1); }
};
constexpr CharSet kContinuesDecimal(".eEBDHOQbdhoqFfLl"), kContinuesHex(".HhOoQqLl");

// What may follow the digits of a decimal or hexadecimal number and make
// it another kind, or wrong.
inline bool continuesDecimal(int c) { return kContinuesDecimal.holds(c); }
inline bool continuesHex(int c) { return kContinuesHex.holds(c); }

}  // namespace

[[gnu::always_inline]] inline bool Lexer::plainInteger(int first, Token& t) {
  if (a_.settings.suffixNumbers || floatPrecisionContext != 0) return false;
  const char* text = line_.data();
  const std::size_t n = line_.size();
  std::size_t from = pos_ - 1, end = pos_;
  if (first == '0') {
    const int second = end < n ? static_cast<unsigned char>(text[end]) : -1;
    if (second == 'x' || second == 'X') {
      from = end + 1;
      end = from;
      while (end < n && isHex(static_cast<unsigned char>(text[end]))) ++end;
      if (end == from || (end < n && continuesHex(static_cast<unsigned char>(text[end])))) return false;
      t.literal.radix = 16;
    } else {
      if (isDecimal(second) || second == 'y' || second == 'Y' || continuesDecimal(second)) return false;
      t.literal.radix = 10;
    }
  } else {
    while (end < n && isDecimal(static_cast<unsigned char>(text[end]))) ++end;
    if (end < n && continuesDecimal(static_cast<unsigned char>(text[end]))) return false;
    t.literal.radix = 10;
  }
  // Longer ones are refused through the general path.
  if (end - from >= 98) return false;
  t.literal.text = std::string_view(text + from, end - from);
  t.literal.token = kTokenInteger;
  t.literal.malformed = false;
  // Up to nine decimal or eight hexadecimal digits fit in 32 bits.
  t.literal.valueKnown = end - from <= (t.literal.radix == 16 ? 8u : 9u);
  if (t.literal.valueKnown) {
    std::uint32_t v = 0;
    const std::uint32_t radix = static_cast<std::uint32_t>(t.literal.radix);
    for (std::size_t i = from; i < end; ++i) {
      const unsigned c = static_cast<unsigned char>(text[i]);
      v = v * radix + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    t.literal.value = v;
  }
  t.code = kTokenInteger;
  pos_ = end;
  return true;
}

namespace {

// The bytes of a word upper-cased; every byte is below 0x80.
inline std::uint64_t upperWord(std::uint64_t x) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  const std::uint64_t fromA = x + ones * (0x80 - 'a');
  const std::uint64_t pastZ = x + ones * (0x80 - 'z' - 1);
  return x ^ ((fromA & ~pastZ & ones * 0x80) >> 2);
}

inline std::uint64_t lowBytes(std::uint64_t x, std::size_t count) {
  return count < 8 ? x & ((std::uint64_t{1} << (8 * count)) - 1) : x;
}

// The name of length bytes (ASCII, at most KeywordIndex::kMaxLength) at
// start in the n bytes of line as two little-endian words, zero above the
// name; whole words are read where the line holds them, before the name or
// after it.
[[gnu::always_inline]] inline void nameWords(const char* line, std::size_t start, std::size_t length, std::size_t n,
                                             std::uint64_t& lo, std::uint64_t& hi) {
  const char* p = line + start;
  hi = 0;
  if (length <= 8 && n - start >= 8) {
    std::memcpy(&lo, p, 8);
    lo = lowBytes(lo, length);
  } else if (length <= 8 && start + length >= 8) {
    std::memcpy(&lo, p + length - 8, 8);
    lo >>= 8 * (8 - length);
  } else if (length > 8) {
    std::memcpy(&lo, p, 8);
    if (n - start >= 16) {
      std::memcpy(&hi, p + 8, 8);
      hi = lowBytes(hi, length - 8);
    } else {
      std::memcpy(&hi, p + length - 8, 8);
      hi >>= 8 * (16 - length);
    }
  } else {
    // A line shorter than a word.
    lo = 0;
    for (std::size_t i = 0; i < length; ++i) lo |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
}

}  // namespace

// Inlined into next: most tokens are names.
[[gnu::always_inline]] inline void Lexer::identifier(int first, Token& t) {
  // The name is the run's first kMaxName characters.
  const std::size_t start = pos_ - 1;
  const std::size_t n = line_.size();
  const char* text = line_.data();
  std::size_t end = pos_;
  if (moduleMode_)
    while (end < n && ((classOf(text[end]) & kNameChar) || text[end] == '-')) ++end;
  else
    while (end < n && (classOf(text[end]) & kNameChar)) ++end;
  // The character that ends the name was read too.
  if (end < n && (classOf(text[end]) & kRefused) && !a_.settings.eightBit) refused_ = true;
  pos_ = end;
  const std::size_t length = std::min(end - start, kMaxName);
  const std::string_view name(text + start, length);
  if (length == 1 && first == '$') {
    t.code = kTokIdentifier;
    t.text = name;
    t.hash = nameHash(name);
    return;
  }
  if (moduleMode_ && plainNameStart(first)) {
    moduleMode_ = false;
    t.code = kTokModuleName;
    t.text = name;
    return;
  }
  // A name to the packing limit is hashed from the words packed for the
  // reserved-word index.
  const Keyword* k = nullptr;
  const bool packed = std::endian::native == std::endian::little && length <= KeywordIndex::kMaxLength;
  std::uint64_t lo = 0, hi = 0;
  if (packed) {
    nameWords(text, start, length, n, lo, hi);
    k = keywords_.find(PackedName{upperWord(lo), upperWord(hi) | static_cast<std::uint64_t>(length) << 56});
  } else if (length <= KeywordIndex::kMaxLength) {
    k = keywords_.find(KeywordIndex::pack(name));
  }
  floatPrecisionContext = 0;
  if (k && !(conditionsAsNames_ && k->token == kTokCondition)) {
    t.code = k->token;
    t.value = k->value;
    t.size = k->size;
    switch (k->token) {
      case kTokFim:
        floatPrecisionContext = k->value == 0 ? 32 : k->value <= 2 ? 64 : 80;
        break;
      case kTokFdatas:
        floatPrecisionContext = 32;
        break;
      case kTokFdatad:
        floatPrecisionContext = 64;
        break;
      case kTokFdatax:
        floatPrecisionContext = 80;
        break;
      case kTokSymbolT:
        conditionsAsNames_ = true;
        break;
      case kTokDebugString:
        noEscapeMode_ = true;
        break;
      case kTokInclude:
        includeMode_ = true;
        break;
      case kTokModule:
        moduleMode_ = true;
        break;
      default:
        break;
    }
    return;
  }
  if (plainNameStart(first)) {
    t.code = kTokIdentifier;
    t.text = name;
    t.hash = packed ? nameWordsHash(lo, hi, length) : nameHash(name);
    return;
  }
  // ':' or '$' first: that character alone, the rest read again.
  pos_ -= name.size() - 1;
  t.code = first;
}

namespace {

// A token as made by default, as a little-endian machine holds it: its
// words in pairs, the ones but the first and the seventh zero.
constexpr std::uint64_t kDefaultHead = 0xFFFF000Au;             // kTokLineEnd, size -1, value 0
constexpr std::uint64_t kDefaultLiteral = 0x000A012C00000000u;  // value 0, kTokenInteger, radix 10
static_assert(kTokLineEnd == 0x0A && kTokenInteger == 0x12C);
static_assert(offsetof(Token, literal) == 32 && offsetof(LiteralRef, value) == 16 &&
              offsetof(LiteralRef, token) == 20 && offsetof(LiteralRef, radix) == 22 &&
              offsetof(LiteralRef, malformed) == 23 && offsetof(LiteralRef, valueKnown) == 24);

#if defined(__SSE2__)
using WordPair = __m128i;
inline WordPair wordPair(std::uint64_t low) { return _mm_set_epi64x(0, static_cast<long long>(low)); }
inline void storePair(char* to, WordPair w) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), w); }
#else
struct WordPair {
  std::uint64_t w[2];
};
inline WordPair wordPair(std::uint64_t low) { return {{low, 0}}; }
inline void storePair(char* to, WordPair w) { std::memcpy(to, &w, 16); }
#endif

// Makes *t as by default: four stores of pairs of words.
[[gnu::always_inline]] inline void clearWords(Token* t, WordPair head, WordPair zero, WordPair literal) {
  char* b = reinterpret_cast<char*>(t);
  storePair(b, head);
  storePair(b + 16, zero);
  storePair(b + 32, zero);
  storePair(b + 48, literal);
}

}  // namespace

// Inlined into lexLine.
[[gnu::always_inline]] inline bool Lexer::readCommon(std::vector<Token>& tokens, std::size_t& count) {
  if (moduleMode_ || includeMode_ || conditionsAsNames_ || floatPrecisionContext != 0) return false;
  if constexpr (std::endian::native != std::endian::little) return false;
  // Bits of the reserved words' tokens from kTokDebugString that set a
  // mode for what follows, but for the debug directives' one, which this
  // reader keeps too.
  constexpr std::uint32_t kModeWords = 1u << (kTokSymbolT - kTokDebugString) | 1u << (kTokInclude - kTokDebugString) |
                                       1u << (kTokFim - kTokDebugString) | 1u << (kTokFdatas - kTokDebugString) |
                                       1u << (kTokFdatad - kTokDebugString) | 1u << (kTokFdatax - kTokDebugString) |
                                       1u << (kTokModule - kTokDebugString);
  static_assert(kTokModule - kTokDebugString < 32);
  const char* const text = line_.data();
  const std::size_t n = line_.size();
  // The state as locals: the stores into the tokens leave them be.
  std::size_t p = pos_, at = count;
  int position = position_;
  bool operatorLast = operatorLast_;
  int operatorRun = operatorRun_;
  const WordPair head = wordPair(kDefaultHead), zero = wordPair(0), literal = wordPair(kDefaultLiteral);
  Token* t = tokens.data() + at;
  Token* last = tokens.data() + tokens.size() - 1;
  bool ended = false;
  for (;;) {
    // t is as made by default.
    int c = 0;
    std::uint8_t cls = kBlank;
    for (; p < n; ++p) {
      c = static_cast<unsigned char>(text[p]);
      cls = classOf(c);
      if (!(cls & kBlank)) break;
    }
    if (p == n) {
      ++p;
      t->code = kTokLineEnd;
      ended = true;
      break;
    }
    if (cls & kCommonStop) {
      if (c == ';' || c == '\n') {
        p = c == ';' ? n : p + 1;
        t->code = kTokLineEnd;
        ended = true;
        break;
      }
      if (c != '"') break;
    }
    // The scans as the general reader makes them before the token at its
    // place: the first one before the statement, the operands' one at the
    // mnemonic or the first operand.
    if (!noParentheses_ && (position == 0 || (position == 2 && !a_.lineErrorFlag))) {
      if (position == 0) {
        pos_ = p;
        scanOperands(false);
      } else if (!bracketSeen(p) && std::memchr(text + p, '(', n - p)) {
        pos_ = p;
        scanOperands(true);
      }
      // A bracket may stand at p now.
      c = static_cast<unsigned char>(text[p]);
      cls = classOf(c);
      scansDone_ = true;
    }
    // A refused byte that ends a name or a ':' starts the next token, which
    // the general reader takes.
    const bool named = cls & kPlainStart;
    if (named) {
      std::size_t end = p + 1;
      while (end < n && (classOf(text[end]) & kNameChar)) ++end;
      const std::size_t length = end - p;
      if (length > KeywordIndex::kMaxLength) break;
      std::uint64_t lo, hi;
      nameWords(text, p, length, n, lo, hi);
      const std::uint64_t upperHi = length > 8 ? upperWord(hi) : 0;
      const std::uint64_t head = keywords_.findHead(PackedName{upperWord(lo), upperHi | std::uint64_t{length} << 56});
      if (head) {
        const int code = static_cast<std::int16_t>(head);
        const unsigned word = static_cast<unsigned>(code - kTokDebugString);
        if (word < 32 && (kModeWords >> word & 1)) break;
        if (code == kTokDebugString) noEscapeMode_ = true;
        // The code, size and value in one store.
        std::memcpy(static_cast<void*>(t), &head, sizeof head);
      } else {
        t->code = kTokIdentifier;
        t->text = std::string_view(text + p, length);
        t->hash = nameWordsHash(lo, hi, length);
      }
      p = end;
      operatorLast = false;
    } else if (c == '"') {
      // The state as the general reader leaves it when the string is too
      // long.
      pos_ = p + 1;
      position_ = position == 1 ? 3 : position + 1;
      operatorRun_ = operatorRun;
      string(*t);
      p = pos_;
      operatorLast = false;
    } else if (c >= '0' && c <= '9') {
      pos_ = p + 1;
      if (!plainInteger(c, *t)) {
        t->clear();
        break;
      }
      p = pos_;
      operatorLast = false;
    } else if (c == ':') {
      // Alone: a name after it is read by the general reader.
      if (p + 1 < n && (classOf(text[p + 1]) & kNameChar)) break;
      t->code = ':';
      ++p;
      operatorLast = false;
    } else if ((c == '<' || c == '>') && p + 1 < n && text[p + 1] == c) {
      t->code = c == '<' ? kTokShl : kTokShr;
      p += 2;
      operatorLast = true;
    } else {
      t->code = c;
      ++p;
      if (operatorLast && (c == '+' || c == '-')) ++operatorRun;
      operatorLast = cls & kOperator;
    }
    scansDone_ = false;
    // A reserved word first: the mnemonic's operands follow, or none.
    if (named && t->code == kTokMnemonic)
      position = 2;  // first, or after a label
    else if (position == 0 && named && t->code != kTokIdentifier)
      position = 3;
    else
      position = position == 1 ? 3 : position + 1;
    ++at;
    if (t != last) {
      ++t;
      clearWords(t, head, zero, literal);
    } else {
      tokens.emplace_back();
      t = tokens.data() + at;
      last = t;
    }
  }
  pos_ = p;
  position_ = position;
  operatorLast_ = operatorLast;
  operatorRun_ = operatorRun;
  count = at;
  return ended;
}

std::string& Lexer::keep(std::string text) {
  store_.push_front(std::move(text));
  return store_.front();
}

std::string_view Lexer::slice(std::size_t start, std::size_t length) {
  // restoreLine takes the brackets out of the line before the tokens are
  // parsed: a text read after some were put in is a copy.
  if (placedCount_ == 0) return {line_.data() + start, length};
  return keep(std::string(line_.data() + start, length));
}

std::string_view Lexer::readDelimited(int close, bool escapes, std::size_t max) {
  const std::size_t start = pos_;
  std::size_t length = 0;
  // Once an escape is read the text is made apart from the line.
  std::string* out = nullptr;
  for (;;) {
    int c = get();
    if (c < 0 || c == '\n' || c == 0) {
      if (c < 0) unget();
      a_.reportError(209);
      break;
    }
    if (c == close) break;
    if (c == '\\' && escapes) {
      if (!out) out = &keep(std::string(line_.data() + start, length));
      CharCursor in(line().substr(pos_));
      int e = readEscape(a_, in);
      pos_ += in.position();
      if (e < 0) continue;
      c = e;
    }
    if (out) {
      *out += static_cast<char>(c);
      if (out->size() > max) throw Fatal{158, std::string(), false};
    } else if (++length > max) {
      throw Fatal{158, std::string(), false};
    }
  }
  return out ? std::string_view(*out) : slice(start, length);
}

void Lexer::string(Token& t) {
  t.code = kTokString;
  t.text = readDelimited('"', !a_.settings.noEscapes && !noEscapeMode_, kMaxString);
}

void Lexer::includeName(int first, Token& t) {
  t.code = kTokString;
  if (first != '"' && first != '<') {
    // An unquoted name runs to the next blank.
    const std::size_t start = pos_ - 1;
    int c;
    while ((c = get()) >= 0 && c != ' ' && c != '\t' && c != ';') {
    }
    unget();
    t.text = slice(start, pos_ - start);
    return;
  }
  t.text = readDelimited(first == '"' ? '"' : '>', false, kMaxIncludeName);
  if (t.text.empty() && first == '"') a_.reportError(204);
}

}  // namespace qrtrans
