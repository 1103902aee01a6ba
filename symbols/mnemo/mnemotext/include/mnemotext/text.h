// Text helpers the line assemblers share: digits of a number, operand
// tokens, a bounded text buffer, and masked byte patterns.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mnemo {

// Reads p as digits of base (at most maxDigits of them); false on any other
// character, on none, or on a value beyond 32 bits.
bool ParseDigits(const char* p, int base, int maxDigits, std::uint32_t* value);

// Reads the characters of a quoted constant, p just after its opening
// quote: at most maxChars of them, a doubled quote standing for one, the
// first in the highest byte.  False when the closing quote is missing or
// followed by more text, on no character, or on too many.
bool ParseCharConstant(const char* p, int maxChars, std::uint32_t* value);

constexpr int kMaxTokens = 12;
constexpr int kTokenSize = 96;
using Token = char[kTokenSize];

// Splits s into trimmed tokens: each character of delimiters is a token of
// its own, the text between is trimmed of blanks.  With quote non-zero, a
// part between two quote characters stays one token.  -1 when there are
// too many tokens or one is too long.
int Tokenize(const char* s, const char* delimiters, char quote, Token* tokens);

// A text buffer written by printf formats, never beyond its capacity.
class TextBuffer {
 public:
  TextBuffer(char* out, std::size_t cap) : out_(out), cap_(cap) { out_[0] = 0; }
  void Put(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  std::size_t Length() const { return len_; }

 private:
  char* out_;
  std::size_t cap_;
  std::size_t len_ = 0;
};

// A row of the call/jump/return lists: the first N code bytes, ANDed with
// mask, equal pattern.
template <int N>
struct BytePattern {
  std::uint8_t pattern[N];
  std::uint8_t mask[N];
};

template <int N, int M>
bool MatchesAny(const std::uint8_t* code, const BytePattern<N> (&list)[M]) {
  for (const BytePattern<N>& p : list) {
    bool ok = true;
    for (int i = 0; i < N && ok; ++i) ok = (code[i] & p.mask[i]) == p.pattern[i];
    if (ok) return true;
  }
  return false;
}

}  // namespace mnemo
