// Instruction length from the first bytes and the call/jump/return tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "vorncode/decode.h"

namespace vorncode_length_test {

int Length(std::initializer_list<int> bytes) {
  std::uint8_t code[7] = {0, 0, 0, 0, 0, 0, 0};
  int i = 0;
  for (int b : bytes) code[i++] = std::uint8_t(b);
  return vorn::InstructionLength(vorn::DeviceTables(0), code);
}

TEST(VornLength, FirstByteRows) {
  struct {
    std::initializer_list<int> bytes;
    int length;
  } rows[] = {
      {{0x06, 0x08}, -1},
      {{0x06, 0x07}, 2},
      {{0xF7}, 6},
      {{0x1F}, -1},
      {{0xC6}, -1},
      {{0x00}, 1},
      {{0x17, 0x03}, 2},
      {{0x0A}, 4},
      {{0x40}, 5},
      {{0x1B}, 4},
      {{0x70}, 3},
      {{0x58}, 1},
      // LDAR: the byte after the displacement decides.
      {{0xF3, 0x13, 0x10, 0x00, 0x20}, 5},
      {{0xF3, 0x13, 0x10, 0x00, 0x37}, 5},
      {{0xF3, 0x13, 0x10, 0x00, 0x28}, -1},
  };
  for (const auto& r : rows) EXPECT_EQ(Length(r.bytes), r.length) << std::hex << *r.bytes.begin();
}

// Every instruction the decoder (which the interpreter shares) accepts has
// the table's length: a -1 would make the assemble window step into it.
// Each operation byte is tried at every position an operation byte can
// take behind a first byte and up to three prefix bytes.
TEST(VornLength, AgreesWithDecoderOverEveryOperationByte) {
  const vorn::TableSet& set = vorn::DeviceTables(0);
  int decoded = 0, failures = 0;
  auto check = [&](const std::uint8_t* code) {
    vorn::Instruction ins;
    if (!vorn::Decode(set, 1, 0, code, ins)) return;
    ++decoded;
    const int len = vorn::InstructionLength(set, code);
    if (len == ins.length || ++failures > 20) return;
    char bytes[3 * vorn::kMaxInstructionLength + 1] = "";
    for (int i = 0; i < ins.length; ++i) std::snprintf(bytes + 3 * i, 4, " %02X", code[i]);
    ADD_FAILURE() << "length " << len << ", decoded " << int(ins.length) << ":" << bytes;
  };
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (std::uint8_t fill : {0x00, 0x04}) {
        std::uint8_t code[vorn::kMaxInstructionLength] = {
            std::uint8_t(a), std::uint8_t(b), fill, fill, fill, fill, fill};
        check(code);
      }
      if (a < 0x80) continue;  // no prefix: the operands follow the first byte
      // The other bytes (displacements, addresses, register codes, operands)
      // take both fills, alternating with the second byte.
      const std::uint8_t fill = (b & 1) ? 0x04 : 0x00;
      std::uint8_t code[vorn::kMaxInstructionLength] = {std::uint8_t(a), std::uint8_t(b), fill, fill, fill, fill, fill};
      for (int at = 2; at <= 4; ++at) {
        for (int op = 0; op < 256; ++op) {
          code[at] = std::uint8_t(op);
          check(code);
        }
        code[at] = fill;
      }
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(decoded, 100000);
}

TEST(VornClassify, CallsJumpsReturns) {
  struct {
    std::initializer_list<int> bytes;
    bool call, jump, ret;
  } rows[] = {
      {{0x1C}, true, false, false},
      {{0x1D}, true, false, false},
      {{0x1E}, true, false, false},  // CALR
      // Through memory only the unconditional call counts.
      {{0xB0, 0xE8}, true, false, false},
      {{0xB0, 0xE6}, false, false, false},
      {{0xB8, 0x04, 0xE8}, true, false, false},
      {{0xF1, 0x34, 0x12, 0xE8}, true, false, false},
      {{0xF1, 0x34, 0x12, 0xE6}, false, false, false},
      {{0xF3, 0x01, 0x10, 0x00, 0xE8}, true, false, false},
      {{0xF3, 0x01, 0x10, 0x00, 0xEF}, false, false, false},
      {{0xF4, 0xE0, 0xE8}, true, false, false},
      {{0xB0, 0xD6}, false, true, false},
      {{0x60}, false, true, false},
      {{0x7F}, false, true, false},
      {{0x1A}, false, true, false},
      {{0x1B}, false, true, false},
      {{0xB0, 0xD8}, false, true, false},
      {{0xCA, 0x1C}, false, false, false},  // DJNZ
      {{0x07}, false, false, true},
      {{0x0E}, false, false, true},
      {{0x0F}, false, false, true},
      {{0xB0, 0xF0}, false, false, true},
      {{0x00}, false, false, false},
  };
  for (const auto& r : rows) {
    std::uint8_t code[7] = {0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    for (int b : r.bytes) code[i++] = std::uint8_t(b);
    EXPECT_EQ(vorn::IsCall(code), r.call) << std::hex << int(code[0]) << " " << int(code[1]);
    EXPECT_EQ(vorn::IsJump(code), r.jump) << std::hex << int(code[0]) << " " << int(code[1]);
    EXPECT_EQ(vorn::IsReturn(code), r.ret) << std::hex << int(code[0]) << " " << int(code[1]);
  }
}

}  // namespace vorncode_length_test
