// Relocation expressions of the modules read: postfix sequences of numbers,
// symbol and section operands and functions, read into a token list or
// skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qrbind {

class LinkRun;
struct ExternalSymbol;
struct LinkModule;
struct OutputSection;
struct PublicSymbol;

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

// Start-address kinds.
inline constexpr std::uint16_t kStartNone = 0;
inline constexpr std::uint16_t kStartValue = 1;
inline constexpr std::uint16_t kStartExpression = 2;  // the writer copies the kept expression

// What evaluation keeps besides its stack, and what the writer tells it for
// its messages.
struct EvaluationState {
  std::uint16_t notFinal = 0;               // an operand had no final value yet
  std::uint32_t addLeft = 0, addRight = 0;  // operands of the latest addition
  const char* sectionName = "";             // the output section being written
  std::uint32_t currentAddress = 0;         // the writer's address
  std::uint16_t startKind = kStartNone;
  std::uint32_t startAddress = 0;
};

// Reads one expression of the current module into run.reading.tokens; the
// byte that ended it is read next.  selection: L and R name the copy of
// their section placed in that output section.
void readExpression(LinkRun& run, OutputSection* selection = nullptr);
// Passes over one expression with the same checks, storing nothing.
void skipExpression(LinkRun& run);
// The current token list becomes the start-address expression.
void keepStartExpression(LinkRun& run);

// The value of a token list.  mode 0: R operands give their load address,
// mode 1 their execution address.  locationAddress is P's value.  An empty
// or unbalanced list is fatal 120 naming module's file (none: the file being
// read).
std::uint32_t evaluateExpression(LinkRun& run, int mode, std::uint32_t locationAddress, const ExprToken* tokens,
                                 std::size_t count, const LinkModule* module = nullptr);
// An external reference's value checked against its size class (every
// family but Quor1 and Quor2); error 232 when it does not fit.
std::uint32_t externalReferenceValue(LinkRun& run, const ExternalSymbol* external, const PublicSymbol* definition);
// The value to store in a field of bytes (1-3) MAUs opened by bracket;
// error 231 and the value unchanged when it does not fit.
std::uint32_t checkFieldRange(LinkRun& run, std::uint8_t bracket, std::uint32_t value, unsigned bytes);
// The start-address kind and value, once allocation is done.
void resolveStartAddress(LinkRun& run);
// An address in messages: "%lxh" with -H, else "0x%lx".
std::string messageAddress(const LinkRun& run, std::uint32_t address);

}  // namespace qrbind
