// Tokens of one source line for the statement grammar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <forward_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "keywords.h"
#include "literals.h"

namespace qrtrans {

class Assembler;

// Whether the n bytes at p hold '(' or ')', the two differing only in
// their lowest bit: sixteen bytes a step where SSE2 is, else eight.
inline bool holdsParenthesis(const char* p, std::size_t n) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if ((p[i] | 1) == ')') return true;
    return false;
  }
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1), close = _mm_set1_epi8(')');
  const auto any = [&](__m128i x) { return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, one), close)) != 0; };
  if (n < 16) {
    // The first eight bytes and the last eight, which may overlap.
    const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8)));
    return any(x);
  }
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16)
    if (any(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)))) return true;
  return i != n && any(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
#else
  constexpr std::uint64_t ones = 0x0101010101010101u;
  const auto any = [](std::uint64_t x) {
    x = (x | ones) ^ (ones * ')');
    return ((x - ones) & ~x & (ones * 0x80)) != 0;
  };
  std::uint64_t w;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&w, p + i, 8);
    if (any(w)) return true;
  }
  if (i == n) return false;
  std::memcpy(&w, p + n - 8, 8);
  return any(w);
#endif
}

// The end of the line at text[from] in the size bytes of text: the
// position of its '\n', or size.  parentheses: whether the bytes before it
// hold '(' or ')'.
inline std::size_t lineEnd(const char* text, std::size_t from, std::size_t size, bool& parentheses) {
  std::size_t i = from;
  bool seen = false;
#if defined(__SSE2__)
  // Sixteen bytes a step while the text holds them.
  const __m128i newline = _mm_set1_epi8('\n'), one = _mm_set1_epi8(1), close = _mm_set1_epi8(')');
  for (; size - i >= 16; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, newline)));
    const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, one), close)));
    if (ends != 0) {
      const unsigned before = (ends & (0u - ends)) - 1;  // the bytes before the first line end
      parentheses = seen || (marks & before) != 0;
      return i + static_cast<std::size_t>(__builtin_ctz(ends));
    }
    seen = seen || marks != 0;
  }
#endif
  const void* found = std::memchr(text + i, '\n', size - i);
  const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : size;
  parentheses = seen || holdsParenthesis(text + i, end - i);
  return end;
}

// A token of a line: 64 bytes, copied as a whole.  Its texts view the
// line, or the lexer's store where they are not slices of it: they last as
// long as the lexer and the line as it was read.
struct Token {
  std::int16_t code = kTokLineEnd;
  std::int16_t size = -1;  // mnemonics: the suffix's operation size
  int value = 0;
  std::string_view text;   // identifiers, module names, strings, include names
  std::uint64_t hash = 0;  // identifiers: nameHash of text
  LiteralRef literal;      // numbers and character constants
  // As made by default.
  void clear() { *this = Token{}; }
};
static_assert(sizeof(Token) == 64 && std::is_trivially_copyable_v<Token>);
// The lexer writes a keyword's code, size and value as one word.
static_assert(offsetof(Token, code) == 0 && offsetof(Token, size) == 2 && offsetof(Token, value) == 4);

class Lexer {
 public:
  // line: one source line without its line end.
  Lexer(Assembler& a, const KeywordIndex& keywords, std::string line);
  // The same on *line itself, which restoreLine gives back as it was.
  Lexer(Assembler& a, const KeywordIndex& keywords, std::string* line);
  Lexer(Assembler& a, const KeywordIndex& keywords, std::span<char> line);
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;
  // The lexer as made anew on line, with its settings (scanEveryLine)
  // kept.  The texts of the tokens read before do not last.
  void startLine(std::span<char> line);
  // The same on a line that holds '(' or ')' only where parentheses says so.
  void startLine(std::span<char> line, bool parentheses) {
    startLine(line);
    parentheses_ = parentheses ? 1 : 0;
  }
  Token next();
  // The same into t, a token as made by default.
  void next(Token& t);
  // The line's tokens into tokens, to the line end, reusing the tokens
  // there (each made as by default first): how many come before the end.
  std::size_t lexLine(std::vector<Token>& tokens);
  // Two operators in a row were seen (error 206 at the end of the statement).
  bool doubleOperator() const { return operatorRun_ > 0; }
  // A byte that only -J admits was read (error 200 at the end of the statement).
  bool refusedCharacter() const { return refused_; }
  // The line as the look-ahead left it (memory operands bracketed).
  std::string_view line() const { return {line_.data(), line_.size()}; }
  // Puts back the parentheses the look-ahead turned into brackets.
  void restoreLine() {
    if (placedCount_ != 0) restorePlaced();
  }
  // Set once END has been handled: later text gives warning 507.
  bool afterEnd = false;
  int floatPrecisionContext = 0;
  // Every line goes through the operand scans, also one without
  // parentheses: the general path, which tests compare with the fast one.
  bool scanEveryLine = false;

 private:
  void restorePlaced();
  void read(Token& t);
  // From tokens[count] on, the tokens the common reader takes, with the
  // state it keeps in locals; false at the first other one, tokens[count]
  // then made as by default again.
  bool readCommon(std::vector<Token>& tokens, std::size_t& count);
  void scanOperands(bool beforeOperands);
  // Brackets the operand in [start, end) when it is one group.
  void bracketOperand(std::size_t start, std::size_t end);
  void placeBrackets(std::size_t open, std::size_t close);
  // The operands' scan from the first scan's findings, where they hold.
  bool bracketSeen(std::size_t start);
  void identifier(int first, Token& t);
  // A decimal or 0x number without fraction, exponent or suffix into t;
  // false, reading nothing, for any other.
  bool plainInteger(int first, Token& t);
  void string(Token& t);
  void includeName(int first, Token& t);
  // Characters up to close; a line end inside gives 209.
  std::string_view readDelimited(int close, bool escapes, std::size_t max);
  // The length characters from start as the line holds them now, which
  // restoreLine does not change.
  std::string_view slice(std::size_t start, std::size_t length);
  // A text kept as long as the lexer.
  std::string& keep(std::string text);
  int get();
  // Whether c is at the last character read or after it.
  bool holds(char c) const;
  void unget() { --pos_; }

  Assembler& a_;
  const KeywordIndex& keywords_;
  std::string own_;
  std::span<char> line_;
  std::size_t pos_ = 0;
  int position_ = 0;  // token position in the statement
  bool moduleMode_ = false;
  bool includeMode_ = false;
  bool noEscapeMode_ = false;
  bool conditionsAsNames_ = false;
  bool operatorLast_ = false;
  int operatorRun_ = 0;
  bool refused_ = false;
  // Where brackets were put: the first pairs in place, the rest after.
  static constexpr std::size_t kPlacedPairs = 4;
  std::size_t placed_[2 * kPlacedPairs];
  std::size_t placedCount_ = 0;
  std::vector<std::size_t> placedMore_;
  // The texts that are no slices of the line.
  std::forward_list<std::string> store_;
  // What the first scan found: the operands between the commas outside
  // parentheses, each with the parenthesis closing its first group and
  // whether it holds a quote.  The operands' scan uses them when no
  // character it looks at comes before its start.
  struct SeenOperand {
    std::size_t start, end, firstClose;
    bool quoted;
  };
  static constexpr std::size_t kSeenOperands = 8;
  SeenOperand seen_[kSeenOperands];
  std::size_t seenCount_ = 0;
  std::size_t firstStop_ = 0;   // the first character the scan looked at
  bool seenValid_ = false;      // the first scan ran to the end of the statement
  bool seenOpen_ = false;       // and found a '('
  bool noParentheses_ = false;  // the line holds none from its first token
  bool scansDone_ = false;      // the scans before the next token were made
  // Whether the line holds a parenthesis: -1 where it was not said.
  std::int8_t parentheses_ = -1;
};

inline void Lexer::startLine(std::span<char> line) {
  line_ = line;
  pos_ = 0;
  position_ = 0;
  moduleMode_ = includeMode_ = noEscapeMode_ = conditionsAsNames_ = operatorLast_ = false;
  operatorRun_ = 0;
  refused_ = false;
  // Brackets left by a line that was not restored belong to it.
  placedCount_ = 0;
  placedMore_.clear();
  if (!store_.empty()) store_.clear();
  seenCount_ = 0;
  firstStop_ = 0;
  seenValid_ = seenOpen_ = noParentheses_ = scansDone_ = false;
  afterEnd = false;
  floatPrecisionContext = 0;
  parentheses_ = -1;
}

}  // namespace qrtrans
