// The decoder's structured result: row, form and operand values, no text.
#include <gtest/gtest.h>

#include <cstdint>

#include "quorcode/quor.h"

namespace quorcode_decode_test {

TEST(QuorDecode, YieldsRowAndOperandValues) {
  const struct {
    bool quorA;
    int mode;
    std::uint8_t bytes[4];
    int row;
    bool extended;
    int length;
    std::uint32_t code0;
    std::int32_t value0;
    std::int32_t value1;
    int base1;
  } cases[] = {
      {true, 1, {0x64, 0xE4, 0, 0}, 89, false, 2, 0x1086, 6, 32, 0},
      {true, 1, {0xF7, 0x7F, 0x4A, 0x1F}, 95, true, 4, 0x1001, 2, -129, 0},
      {true, 0x81, {0x02, 0x92, 0, 0}, 6, false, 2, 0x1001, 2, 8, 130},
      {true, 0x80, {0x10, 0x00, 0xA4, 0x8F}, 5, false, 4, 0x1002, 4, 16, 29},
      {false, 1, {0xB2, 0x02, 0, 0}, 8, false, 2, 0x1001, 2, 8, 133},
      {false, 0, {0x00, 0x00, 0x00, 0x0E}, 95, false, 4, 0x12006, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const quor::TableSet& set = c.quorA ? quor::QuorASet() : quor::QuorSet();
    quor::Instruction ins;
    int length = 0;
    ASSERT_EQ(0, quor::Decode(set, c.mode, 0, c.bytes, ins, &length)) << c.row;
    EXPECT_EQ(c.row, ins.row);
    EXPECT_EQ(c.extended, ins.extended) << c.row;
    EXPECT_EQ(c.length, length) << c.row;
    EXPECT_EQ(c.code0, ins.ops[0].code) << c.row;
    EXPECT_EQ(c.value0, ins.ops[0].value) << c.row;
    if (ins.count > 1) {
      EXPECT_EQ(c.value1, ins.ops[1].value) << c.row;
      EXPECT_EQ(c.base1, ins.ops[1].base) << c.row;
    }
  }
}

TEST(QuorDecode, LengthOfCompressedInstructions) {
  const std::uint8_t extend[2] = {0xF0, 0x00}, jal[2] = {0x18, 0x00}, plain[2] = {0xE8, 0x20};
  EXPECT_EQ(4, quor::InstructionLength(1, extend));
  EXPECT_EQ(4, quor::InstructionLength(1, jal));
  EXPECT_EQ(2, quor::InstructionLength(1, plain));
  EXPECT_EQ(2, quor::InstructionLength(0x81, extend));  // 0x00F0 in little-endian
  EXPECT_EQ(4, quor::InstructionLength(0x80, plain));
}

}  // namespace quorcode_decode_test
