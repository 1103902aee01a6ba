// Instruction length from the first bytes, and the call/jump/return tests.
#include "mnemotext/text.h"
#include "vorncode/decode.h"

namespace vorn {
namespace {

bool OutsideBankRange(int c) { return c < 0x40 || c > 0xCF; }

bool ValidExtRegister(int size, int code) {
  return ExtRegisterName(0, size, code) != nullptr || ExtRegisterName(1, size, code) != nullptr;
}

// Bytes a memory prefix takes after itself, -1 when invalid.
int MemoryBytes(const std::uint8_t* c) {
  const std::uint8_t p = c[0];
  if (p < 0xC0) return (p & 8) ? 1 : 0;
  switch (p & 7) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    case 3: {
      const std::uint8_t x = c[1];
      if ((x & 3) == 0) return IsLongCode(x) ? 1 : -1;
      if ((x & 3) == 1) return IsLongCode(x - 1) ? 3 : -1;
      if (x == 3 || x == 7) {
        if (!IsLongCode(c[2]) || !OutsideBankRange(c[3])) return -1;
        if (x == 7 && (c[3] & 1)) return -1;
        return 3;
      }
      return -1;
    }
    case 4:
    case 5:
      return OutsideBankRange(c[1]) ? 1 : -1;
  }
  return -1;
}

int SourceRest(const std::uint8_t* c, int own, int size) {
  const std::uint8_t p = c[0], op = c[1 + own];
  const bool byteOrWord = size != kSizeLong;
  if (op >= 0x80 || (op >= 0x20 && op <= 0x27)) return 2;
  if (op >= 0x38 && op <= 0x3F) return byteOrWord ? 2 + size : -1;
  if (op == 0x19) return byteOrWord ? 4 : -1;
  if (op == 0x06 || op == 0x07) return size == kSizeByte ? 2 : -1;
  if (op >= 0x10 && op <= 0x13) return byteOrWord && ((p & 0xEF) == 0x83 || (p & 0xEF) == 0x85) ? 2 : -1;
  if (op >= 0x14 && op <= 0x17) return byteOrWord && p < 0xA0 && (p & 0x08) == 0 ? 2 : -1;
  if (op == 0x04 || (op >= 0x30 && op <= 0x37) || (op >= 0x40 && op <= 0x6F) || (op >= 0x78 && op <= 0x7F))
    return byteOrWord ? 2 : -1;
  return -1;
}

int DestRest(const std::uint8_t* c, int own) {
  const std::uint8_t p = c[0], op = c[1 + own];
  if (op == 0x00) return 3;
  if (op == 0x02 || op == 0x14 || op == 0x16) return 4;
  if (op == 0x04 || op == 0x06 || (op >= 0x20 && op <= 0x2C) || (op >= 0x30 && op <= 0x37) ||
      (op >= 0x40 && op <= 0x47) || (op >= 0x50 && op <= 0x57) || (op >= 0x60 && op <= 0x67) ||
      (op >= 0x80 && op <= 0xCF))
    return 2;
  if (op >= 0xD0 && op <= 0xEF) return (p == 0xF4 || p == 0xF5) ? -1 : 2;
  return -1;
}

int RegisterRest(const TableSet& set, std::uint8_t op, std::uint8_t next, std::uint8_t next2, int size) {
  const bool byteOrWord = size != kSizeLong;
  auto in = [op](int a, int b) { return op >= a && op <= b; };
  if (op == 0x03 || in(0xC8, 0xCF)) return 2 + size;
  if (op == 0x04 || op == 0x05 || in(0x60, 0x6F) || in(0x80, 0xB7) || in(0xC0, 0xC7) || in(0xD0, 0xD7) ||
      in(0xE0, 0xE7) || in(0xF0, 0xFF))
    return 2;
  if (op == 0x06 || op == 0x07 || in(0x28, 0x2C) || in(0x40, 0x5F) || in(0x70, 0x7F) || in(0xB8, 0xBF) ||
      in(0xD8, 0xDF))
    return byteOrWord ? 2 : -1;
  if (in(0x08, 0x0B)) return byteOrWord ? 2 + size : -1;
  if (op == 0x0C) return size == kSizeLong ? 4 : -1;
  if (op == 0x0D) return size == kSizeLong ? 2 : -1;
  if (op == 0x0E || op == 0x0F || op == 0x16 || op == 0x19) return size == kSizeWord ? 2 : -1;
  if (op == 0x10) return size == kSizeByte ? 2 : -1;
  if (in(0x12, 0x14)) return size == kSizeByte ? -1 : 2;
  if (op == 0x1C) return byteOrWord ? 3 : -1;
  if (in(0x20, 0x24) || in(0x30, 0x34)) return byteOrWord && next < 16 ? 3 : -1;
  if (in(0xE8, 0xEF)) return next < 16 ? 3 : -1;
  if (op == 0x2E || op == 0x2F) return FindControlRegister(set, size, next) ? 3 : -1;
  if (in(0x38, 0x3A) || in(0x3C, 0x3E)) {
    if (size != kSizeWord) return -1;
    const int k0 = (op & 3) + 1;
    const std::uint32_t v = (next | (std::uint32_t(next2) << 8)) + (1u << (k0 - 1));
    for (int k = k0; k <= 15; ++k)
      if (v == (1u << k)) return 4;
    return -1;
  }
  return -1;
}

template <int N>
using Pattern = mnemo::BytePattern<N>;

// The memory-operand forms with the operation byte op under the mask m:
// jumps take 0xD0 under 0xF0 (every condition), calls 0xE8 under 0xFF
// (the unconditional call only).
#define VORN_MEMORY_FORMS(op, m)                                                                 \
  {{0xB0, op, 0, 0, 0}, {0xF8, m, 0, 0, 0}}, {{0xB8, 0, op, 0, 0}, {0xF8, 0, m, 0, 0}},          \
      {{0xF0, 0, op, 0, 0}, {0xFF, 0, m, 0, 0}}, {{0xF1, 0, 0, op, 0}, {0xFF, 0, 0, m, 0}},      \
      {{0xF2, 0, 0, 0, op}, {0xFF, 0, 0, 0, m}}, {{0xF3, 0, op, 0, 0}, {0xFF, 3, m, 0, 0}},      \
      {{0xF3, 1, 0, 0, op}, {0xFF, 3, 0, 0, m}}, {{0xF3, 3, 0, 0, op}, {0xFF, 0xFB, 0, 0, m}}, { \
    {0xF4, 0, op, 0, 0}, { 0xFE, 0, m, 0, 0 }                                                    \
  }

constexpr Pattern<5> kCalls[] = {
    {{0x1C, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0}},
    {{0x1D, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0}},
    {{0x1E, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0}},
    VORN_MEMORY_FORMS(0xE8, 0xFF),
};

constexpr Pattern<5> kJumps[] = {
    {{0x1A, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0}},
    {{0x1B, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0}},
    {{0x60, 0, 0, 0, 0}, {0xF0, 0, 0, 0, 0}},
    {{0x70, 0, 0, 0, 0}, {0xF0, 0, 0, 0, 0}},
    VORN_MEMORY_FORMS(0xD0, 0xF0),
};
#undef VORN_MEMORY_FORMS

constexpr Pattern<2> kReturns[] = {
    {{0x07, 0}, {0xFF, 0}},
    {{0x0E, 0}, {0xFF, 0}},
    {{0x0F, 0}, {0xFF, 0}},
    {{0xB0, 0xF0}, {0xFF, 0xF0}},
};

}  // namespace

int InstructionLength(const TableSet& set, const std::uint8_t* c) {
  const std::uint8_t b = c[0];
  auto in = [b](int a, int z) { return b >= a && b <= z; };
  if (b == 0x1F || in(0x50, 0x57) || b == 0xC6 || b == 0xD6 || b == 0xE6 || b == 0xF6) return -1;
  if (b == 0x06 || b == 0x17) return c[1] < 8 ? 2 : -1;
  if (b == 0x09 || in(0x20, 0x27) || in(0x60, 0x6F)) return 2;
  if (b == 0x08 || b == 0x0B || b == 0x0F || b == 0x1A || b == 0x1C || b == 0x1E || in(0x30, 0x37) || in(0x70, 0x7F))
    return 3;
  if (b == 0x0A || b == 0x1B || b == 0x1D) return 4;
  if (in(0x40, 0x47)) return 5;
  if (b == 0xF7) return 6;
  if (b < 0x80) return 1;
  if (b >= 0xF8) return 1;

  // Register prefixes.
  if ((b & 0x0F) >= 7 && b >= 0xC7) {
    const int size = b < 0xD0 ? kSizeByte : b < 0xE0 ? kSizeWord : kSizeLong;
    int own = 0;
    if ((b & 0x0F) == 7) {
      if (!ValidExtRegister(size, c[1])) return -1;
      own = 1;
    }
    const int rest = RegisterRest(set, c[1 + own], c[2 + own], c[3 + own], size);
    return rest <= 0 ? -1 : own + rest;
  }
  // LDAR's 0x13 is no extended-addressing byte: it comes before the
  // memory-operand rule, which would refuse it.
  if (b == 0xF3 && c[1] == 0x13) return ((c[4] >= 0x20 && c[4] <= 0x27) || (c[4] >= 0x30 && c[4] <= 0x37)) ? 5 : -1;
  const int own = MemoryBytes(c);
  if (own < 0) return -1;
  // Destination-memory prefixes.
  if (in(0xB0, 0xBF) || in(0xF0, 0xF5)) {
    if (b == 0xB0 && c[1] >= 0xF0) return 2;
    const int rest = DestRest(c, own);
    return rest <= 0 ? -1 : own + rest;
  }
  // Source-memory prefixes.
  const int size = ((b >> 4) & 3) == 0 ? kSizeByte : ((b >> 4) & 3) == 1 ? kSizeWord : kSizeLong;
  const int rest = SourceRest(c, own, size);
  return rest <= 0 ? -1 : own + rest;
}

bool IsCall(const std::uint8_t* code) { return mnemo::MatchesAny(code, kCalls); }
bool IsJump(const std::uint8_t* code) { return mnemo::MatchesAny(code, kJumps); }
bool IsReturn(const std::uint8_t* code) { return mnemo::MatchesAny(code, kReturns); }

}  // namespace vorn
