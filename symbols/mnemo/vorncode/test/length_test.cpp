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
      {{0x06, 0x08}, -1}, {{0x06, 0x07}, 2}, {{0xF7}, 6}, {{0x1F}, -1}, {{0xC6}, -1}, {{0x00}, 1},
      {{0x17, 0x03}, 2},  {{0x0A}, 4},       {{0x40}, 5}, {{0x1B}, 4},  {{0x70}, 3},  {{0x58}, 1},
  };
  for (const auto& r : rows) EXPECT_EQ(Length(r.bytes), r.length) << std::hex << *r.bytes.begin();
}

// Wherever the length table and the decoder both accept the bytes, they
// agree on the length.
TEST(VornLength, AgreesWithDecoderOverTwoBytes) {
  const std::uint8_t tails[][5] = {
      {0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x00, 0x20, 0xE0, 0x00}, {0x10, 0x00, 0xE1, 0x24, 0x00},
      {0x20, 0x30, 0x80, 0x00, 0x00}, {0xE4, 0x01, 0x03, 0x05, 0x00}, {0x01, 0x00, 0x00, 0x00, 0x00},
  };
  const vorn::TableSet& set = vorn::DeviceTables(0);
  int both = 0;
  for (const auto& tail : tails) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        std::uint8_t code[7] = {std::uint8_t(a), std::uint8_t(b), tail[0], tail[1], tail[2], tail[3], tail[4]};
        vorn::Instruction ins;
        const int len = vorn::InstructionLength(set, code);
        if (len < 0 || !vorn::Decode(set, 1, 0, code, ins)) continue;
        ++both;
        EXPECT_EQ(len, ins.length) << std::hex << a << " " << b << " " << int(tail[0]) << " " << int(tail[1]);
      }
    }
  }
  EXPECT_GT(both, 10000);
}

TEST(VornClassify, CallsJumpsReturns) {
  struct {
    std::initializer_list<int> bytes;
    bool call, jump, ret;
  } rows[] = {
      {{0x1C}, true, false, false},
      {{0x1D}, true, false, false},
      {{0x1E}, true, false, false},  // CALR
      {{0xB0, 0xE8}, true, false, false},
      {{0xB0, 0xE6}, true, false, false},  // conditional call through memory
      {{0xF1, 0x34, 0x12, 0xE6}, true, false, false},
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
