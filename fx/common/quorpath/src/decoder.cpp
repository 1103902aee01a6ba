#include "quorpath/decoder.h"

namespace quorpath {

namespace {

// Operand kinds of the targets.
enum : std::uint32_t {
  kKindRegister = 0x1001,
  kKindJumpIndex = 0x2003,
  kKindBranch16 = 0x2201,  // 32-bit set: 16-bit offset; 16-bit set: 11-bit offset
  kKindBranch8 = 0x2202,
  kKindExtBranch = 0x2601,
  kKindExtBranch8 = 0x2602,
  kKindJalIndex = 0x2007,
};

struct Row32 {
  int row;
  std::uint32_t value, mask;
  int cls;
  std::uint32_t lastKind;
};

// Rows of the 32-bit set that the questions consult, by their row number.
constexpr Row32 kRows32[] = {
    {0, 0x08000000, 0xFC000000, 1, kKindJumpIndex},   {2, 0x00000008, 0xFC1FFFFF, 1, kKindRegister},
    {12, 0x10000000, 0xFC000000, 2, kKindBranch16},   {13, 0x14000000, 0xFC000000, 2, kKindBranch16},
    {15, 0x0C000000, 0xFC000000, 9, kKindJumpIndex},  {42, 0x41000000, 0xFFFF0000, 2, kKindBranch16},
    {43, 0x45000000, 0xFFFF0000, 2, kKindBranch16},   {44, 0x49000000, 0xFFFF0000, 2, kKindBranch16},
    {45, 0x4D000000, 0xFFFF0000, 2, kKindBranch16},   {46, 0x41010000, 0xFFFF0000, 2, kKindBranch16},
    {47, 0x45010000, 0xFFFF0000, 2, kKindBranch16},   {48, 0x49010000, 0xFFFF0000, 2, kKindBranch16},
    {49, 0x4D010000, 0xFFFF0000, 2, kKindBranch16},   {50, 0x50000000, 0xFC000000, 6, kKindBranch16},
    {51, 0x04010000, 0xFC1F0000, 2, kKindBranch16},   {52, 0x1C000000, 0xFC1F0000, 2, kKindBranch16},
    {53, 0x18000000, 0xFC1F0000, 2, kKindBranch16},   {54, 0x04000000, 0xFC1F0000, 2, kKindBranch16},
    {55, 0x54000000, 0xFC000000, 6, kKindBranch16},   {69, 0x00000009, 0xFC1F07FF, 9, kKindRegister},
    {70, 0x74000000, 0xFC000000, 9, kKindJumpIndex},  {107, 0x04030000, 0xFC1F0000, 6, kKindBranch16},
    {108, 0x5C000000, 0xFC1F0000, 6, kKindBranch16},  {109, 0x58000000, 0xFC1F0000, 6, kKindBranch16},
    {110, 0x04020000, 0xFC1F0000, 6, kKindBranch16},  {118, 0x41020000, 0xFFFF0000, 6, kKindBranch16},
    {119, 0x45020000, 0xFFFF0000, 6, kKindBranch16},  {120, 0x49020000, 0xFFFF0000, 6, kKindBranch16},
    {121, 0x4D020000, 0xFFFF0000, 6, kKindBranch16},  {122, 0x41030000, 0xFFFF0000, 6, kKindBranch16},
    {123, 0x45030000, 0xFFFF0000, 6, kKindBranch16},  {124, 0x49030000, 0xFFFF0000, 6, kKindBranch16},
    {125, 0x4D030000, 0xFFFF0000, 6, kKindBranch16},  {131, 0x04110000, 0xFC1F0000, 10, kKindBranch16},
    {132, 0x04100000, 0xFC1F0000, 10, kKindBranch16}, {133, 0x04130000, 0xFC1F0000, 14, kKindBranch16},
    {134, 0x04120000, 0xFC1F0000, 14, kKindBranch16},
};

struct Row16 {
  int row;
  std::uint32_t value, mask;
  std::uint32_t extValue, extMask;
  int cls;
  std::uint32_t lastKind, extLastKind;
};

constexpr Row16 kRows16[] = {
    {0, 0x1000, 0xF800, 0xF0001000, 0xF800FFE0, 2, kKindBranch16, kKindExtBranch},
    {1, 0xE800, 0xF8FF, 0, 0, 1, kKindRegister, 0},
    {2, 0xE820, 0xFFFF, 0, 0, 1, kKindRegister, 0},
    {26, 0x18000000, 0xFC000000, 0, 0, 9, kKindJalIndex, 0},
    {36, 0xFC00, 0xFF00, 0xF000FC00, 0xF800FFE0, 2, kKindBranch8, kKindExtBranch8},
    {55, 0x2800, 0xF800, 0xF0002800, 0xF800F8E0, 2, kKindBranch8, kKindExtBranch8},
    {56, 0x2000, 0xF800, 0xF0002000, 0xF800F8E0, 2, kKindBranch8, kKindExtBranch8},
    {59, 0xE840, 0xF8FF, 0, 0, 9, kKindRegister, 0},
    {60, 0x1C000000, 0xFC000000, 0, 0, 9, kKindJalIndex, 0},
    {101, 0x6000, 0xFF00, 0xF0006000, 0xF800FFE0, 2, kKindBranch8, kKindExtBranch8},
    {102, 0x6100, 0xFF00, 0xF0006100, 0xF800FFE0, 2, kKindBranch8, kKindExtBranch8},
    {111, 0xE8C0, 0xF8FF, 0, 0, 0, kKindRegister, 0},
};

const Row32* Find32(int row) {
  for (const Row32& r : kRows32)
    if (r.row == row) return &r;
  return nullptr;
}
const Row16* Find16(int row) {
  for (const Row16& r : kRows16)
    if (r.row == row) return &r;
  return nullptr;
}

// The row lists, searched in this order.
constexpr int kConditional32[] = {12,  13,  50,  55,  42,  43,  44,  45,  46,  47,  48,  49,  51,  52,  53,  54,
                                  107, 108, 109, 110, 118, 119, 120, 121, 122, 123, 124, 125, 131, 132, 133, 134};
constexpr int kConditional16[] = {55, 56, 101, 102};
constexpr int kDirect32[] = {0,  2,  12, 13,  50,  55,  42,  43,  44,  45,  46,  47,  48,  49,  51,
                             52, 53, 54, 107, 108, 109, 110, 118, 119, 120, 121, 122, 123, 124, 125};
constexpr int kDirect16[] = {0, 55, 56, 101, 102, 1};
constexpr int kCall32[] = {15, 69, 70, 131, 132, 133, 134};
constexpr int kCall16[] = {26, 60, 59, 111, 36};
constexpr int kLikely32[] = {50, 55, 107, 108, 109, 110, 118, 119, 120, 121, 122, 123, 124, 125, 133, 134};
constexpr int kDelay16[] = {26, 59, 60, 1, 2};

template <std::size_t N>
const Row32* Match32(const int (&list)[N], std::uint32_t w) {
  for (int row : list)
    if (const Row32* r = Find32(row); r && (w & r->mask) == r->value) return r;
  return nullptr;
}

template <std::size_t N>
const Row16* Match16(const int (&list)[N], std::uint32_t w) {
  for (int row : list)
    if (const Row16* r = Find16(row); r && (w & r->mask) == r->value) return r;
  return nullptr;
}

std::uint32_t Sext(std::uint32_t v, int signBit) {
  const std::uint32_t sign = 1u << signBit;
  v &= (sign << 1) - 1;
  return (v & sign) ? v | ~((sign << 1) - 1) : v;
}

std::uint32_t ExtendedImmediate(std::uint32_t w) { return ((((w >> 11) & 0xFC00) | (w & 0x1F0000)) >> 5) | (w & 0x1F); }

std::uint32_t JalIndex16(std::uint32_t w) { return ((w >> 5) & 0x1F0000) | ((w & 0x1F0000) << 5) | (w & 0xFFFF); }

std::uint32_t Half(int mode, const std::uint8_t* p) {
  return (mode & kModeLittleEndian) ? std::uint32_t(p[1]) << 8 | p[0] : std::uint32_t(p[0]) << 8 | p[1];
}

std::uint32_t FirstHalfTop(int mode, const std::uint8_t* bytes) { return Half(mode, bytes) >> 11; }

}  // namespace

std::uint32_t InstructionWord(int mode, const std::uint8_t* bytes) {
  if (mode & kModeIsa16) {
    const std::uint32_t first = Half(mode, bytes);
    const std::uint32_t top = first >> 11;
    if (top == 3 || top == 30) return first << 16 | Half(mode, bytes + 2);
    return first;
  }
  if (mode & kModeLittleEndian)
    return std::uint32_t(bytes[3]) << 24 | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[1]) << 8 | bytes[0];
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

bool IsConditionalBranch(int mode, const std::uint8_t* bytes) {
  const std::uint32_t w = InstructionWord(mode, bytes);
  if (mode & kModeIsa16) return Match16(kConditional16, w) != nullptr;
  const Row32* r = Match32(kConditional32, w);
  if (!r) return false;
  if ((r->row == 12 || r->row == 50) && ((w >> 21) & 0x1F) == ((w >> 16) & 0x1F)) return false;  // always taken
  return true;
}

bool HasDelaySlot(CodeMemory& memory, int mode, std::uint32_t address, const std::uint8_t* bytes, int* likely) {
  int ignored = 0;
  if (!likely) likely = &ignored;
  *likely = 0;
  const std::uint32_t w = InstructionWord(mode, bytes);
  if (mode & kModeIsa16) return Match16(kDelay16, w) != nullptr;
  if (Match32(kLikely32, w)) {
    *likely = 1;
    return true;
  }
  return memory.QueryIsJump(mode, address, bytes) || memory.QueryIsCall(mode, address, bytes);
}

bool IsTransferWithoutDelaySlot(CodeMemory& memory, int mode, std::uint32_t address, const std::uint8_t* bytes,
                                int* likely) {
  return memory.IsTransfer(mode, address, bytes) && !HasDelaySlot(memory, mode, address, bytes, likely);
}

bool GetDirectTarget(int mode, const std::uint8_t* bytes, std::uint32_t address, std::uint32_t* target) {
  address &= ~1u;
  const std::uint32_t w = InstructionWord(mode, bytes);
  if (mode & kModeIsa16) {
    if (FirstHalfTop(mode, bytes) == 3) return false;  // jump-and-link: a call
    const Row16* r = Match16(kDirect16, w);
    if (!r) return false;
    const std::uint32_t kind = IsExtendedWord(w) ? r->extLastKind : r->lastKind;
    std::uint32_t t;
    if (kind == kKindBranch16)
      t = address + 2 + 2 * Sext(w & 0x7FF, 10);
    else if (kind == kKindBranch8)
      t = address + 2 + 2 * Sext(w & 0xFF, 7);
    else if (kind == kKindExtBranch || kind == kKindExtBranch8)
      t = address + 4 + 2 * Sext(ExtendedImmediate(w), 15);
    else
      return false;
    *target = t | 1;
    return true;
  }
  const Row32* r = Match32(kDirect32, w);
  if (!r) return false;
  if (r->lastKind == kKindJumpIndex)
    *target = ((address + 4) & 0xF0000000u) | ((w & 0x3FFFFFF) * 4);
  else if (r->lastKind == kKindBranch16)
    *target = address + 4 + 4 * Sext(w & 0xFFFF, 15);
  else
    return false;
  return true;
}

bool GetCallTarget(int mode, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t* target) {
  address &= ~1u;
  const std::uint32_t w = InstructionWord(mode, bytes);
  if (mode & kModeIsa16) {
    const std::uint32_t top = FirstHalfTop(mode, bytes);
    for (int row : kCall16) {
      const Row16* r = Find16(row);
      const bool ext = top == 30;
      const std::uint32_t value = ext ? r->extValue : r->value;
      const std::uint32_t mask = ext ? r->extMask : r->mask;
      if (value == 0 || (w & mask) != value) continue;
      const std::uint32_t kind = ext ? r->extLastKind : r->lastKind;
      std::uint32_t t;
      if (kind == kKindJalIndex)
        t = ((address + 4) & 0xF0000000u) | (JalIndex16(w) * 4);
      else if (kind == kKindBranch8)
        t = address + 2 + 2 * Sext(w & 0xFF, 7);
      else if (kind == kKindExtBranch8)
        t = address + 4 + 2 * Sext(ExtendedImmediate(w), 15);
      else
        continue;                                // the register forms give no target
      *target = r->row == 60 ? t & ~1u : t | 1;  // JALX switches to the 32-bit set
      return true;
    }
    return false;
  }
  const Row32* r = Match32(kCall32, w);
  if (!r) return false;
  std::uint32_t t;
  if (r->lastKind == kKindJumpIndex)
    t = ((address + 4) & 0xF0000000u) | ((w & 0x3FFFFFF) * 4);
  else if (r->lastKind == kKindBranch16)
    t = address + 4 + 4 * Sext(w & 0xFFFF, 15);
  else
    return false;
  *target = r->row == 70 ? t | 1 : t;
  return true;
}

bool IsOutsideDelaySlot(CodeMemory& memory, int byteOrder, std::uint32_t address, int isaBit) {
  address &= ~1u;
  const int order = byteOrder & kModeLittleEndian;
  std::uint8_t bytes[4];
  if (!isaBit) {
    if (memory.ReadCodeBytes(address - 4, 4, bytes) < 0) return true;
    return !HasDelaySlot(memory, order, address - 4, bytes, nullptr);
  }
  const int mode = order | kModeIsa16;
  if (memory.ReadCodeBytes(address - 4, 4, bytes) < 0) {
    if (memory.ReadCodeBytes(address - 2, 4, bytes) < 0) return true;
    return !HasDelaySlot(memory, mode, address - 2, bytes, nullptr);
  }
  if (memory.QueryInstructionLength(mode, bytes) == 4) return !HasDelaySlot(memory, mode, address - 4, bytes, nullptr);
  std::uint8_t later[4] = {bytes[2], bytes[3], 0, 0};
  return !HasDelaySlot(memory, mode, address - 2, later, nullptr);
}

}  // namespace quorpath
