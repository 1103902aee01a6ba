// Relocation expressions of the modules read: postfix sequences of numbers,
// symbol and section operands and functions, read into a token list or
// skipped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrbind {

class LinkRun;
struct OutputSection;

// ExprToken::code values besides the function bytes 0xA2-0xB4.
inline constexpr std::uint16_t kTokenNumber = 0;
inline constexpr std::uint16_t kTokenSplice = 3;
inline constexpr std::uint16_t kTokenInBlock = 4;
inline constexpr std::uint16_t kTokenFieldSize = 0x90;
inline constexpr std::uint16_t kTokenI = 0xC9;  // public symbol
inline constexpr std::uint16_t kTokenL = 0xCC;  // section lower bound
inline constexpr std::uint16_t kTokenN = 0xCE;  // local name
inline constexpr std::uint16_t kTokenP = 0xD0;  // section location
inline constexpr std::uint16_t kTokenR = 0xD2;  // section relocation base
inline constexpr std::uint16_t kTokenS = 0xD3;  // section size
inline constexpr std::uint16_t kTokenX = 0xD8;  // external reference

inline constexpr std::size_t kMaxExprTokens = 31;
// Values an evaluation keeps pending at once; an expression that would need
// more is refused when it is read.
inline constexpr std::size_t kExprStackSize = 13;

struct ExprToken {
  std::uint16_t code;
  std::uint32_t value;  // numbers, field sizes
  void* record;         // the operand record of I, L, N, P, R, S, X
};

struct TokenList {
  ExprToken tokens[kMaxExprTokens];
  std::uint16_t count = 0;
};

// Reads one expression of the current module into run.reading.tokens; the
// byte that ended it is read next.  selection: L and R name the copy of
// their section placed in that output section.
void readExpression(LinkRun& run, OutputSection* selection = nullptr);
// Passes over one expression with the same checks, storing nothing.
void skipExpression(LinkRun& run);
// The current token list becomes the start-address expression.
void keepStartExpression(LinkRun& run);

}  // namespace qrbind
