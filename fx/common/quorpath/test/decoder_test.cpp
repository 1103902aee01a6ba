#include "quorpath/decoder.h"

#include <gtest/gtest.h>

#include "world.h"

namespace quorpath {
namespace {

using test::AsmMemory;

std::vector<std::uint8_t> Word(std::uint32_t w) {
  return {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)};
}

TEST(QuorDecoder, ConditionsTargetsAndDelaySlots) {
  // BEQ with equal registers is always taken.
  EXPECT_FALSE(IsConditionalBranch(0, Word(0x10210004).data()));
  EXPECT_TRUE(IsConditionalBranch(0, Word(0x10220004).data()));
  EXPECT_TRUE(IsConditionalBranch(0, Word(0x04010004).data()));   // BGEZ
  EXPECT_FALSE(IsConditionalBranch(0, Word(0x08000040).data()));  // J

  std::uint32_t target = 0;
  // An extended 16-bit B with immediate 0xFFFE at 0x1000.
  const std::uint8_t extB[4] = {0xF7, 0xFF, 0x10, 0x1E};
  ASSERT_TRUE(GetDirectTarget(kModeIsa16, extB, 0x1000, &target));
  EXPECT_EQ(target, 0x1001u);
  // JALX at 0x80001000 with index 0x40.
  ASSERT_TRUE(GetCallTarget(0, 0x80001000, Word(0x74000040).data(), &target));
  EXPECT_EQ(target, 0x80000101u);
  ASSERT_TRUE(GetDirectTarget(0, Word(0x10220004).data(), 0x2000, &target));
  EXPECT_EQ(target, 0x2014u);
  ASSERT_TRUE(GetDirectTarget(0, Word(0x08000040).data(), 0x80001000, &target));
  EXPECT_EQ(target, 0x80000100u);
  // A 16-bit long jump-and-link (bits 15-11 = 3) has no direct target; as a
  // call, JAL keeps the 16-bit set and JALX leaves it.
  const std::uint8_t jal16[4] = {0x18, 0x00, 0x04, 0x00};
  const std::uint8_t jalx16[4] = {0x1C, 0x00, 0x04, 0x00};
  EXPECT_FALSE(GetDirectTarget(kModeIsa16, jal16, 0, &target));
  ASSERT_TRUE(GetCallTarget(kModeIsa16, 0, jal16, &target));
  EXPECT_EQ(target, 0x1001u);
  ASSERT_TRUE(GetCallTarget(kModeIsa16, 0, jalx16, &target));
  EXPECT_EQ(target, 0x1000u);
  // A little-endian target reads the same word from swapped bytes.
  const std::uint8_t jal16le[4] = {0x00, 0x18, 0x00, 0x04};
  ASSERT_TRUE(GetCallTarget(kModeIsa16 | kModeLittleEndian, 0, jal16le, &target));
  EXPECT_EQ(target, 0x1001u);
  // The register jumps give none.
  EXPECT_FALSE(GetDirectTarget(0, Word(0x03E00008).data(), 0, &target));  // JR r31

  AsmMemory memory;
  int likely = 0;
  EXPECT_TRUE(HasDelaySlot(memory, 0, 0, Word(0x50220004).data(), &likely));  // BEQL
  EXPECT_EQ(likely, 1);
  EXPECT_TRUE(HasDelaySlot(memory, 0, 0, Word(0x0C000040).data(), &likely));  // JAL
  EXPECT_EQ(likely, 0);
  EXPECT_FALSE(HasDelaySlot(memory, 0, 0, Word(0x00641021).data(), &likely));  // ADDU
  EXPECT_TRUE(HasDelaySlot(memory, kModeIsa16, 0, jal16, &likely));
  const std::uint8_t jrc[4] = {0xE9, 0x80, 0, 0};  // JRC r17
  EXPECT_FALSE(HasDelaySlot(memory, kModeIsa16, 0, jrc, &likely));
  EXPECT_TRUE(IsTransferWithoutDelaySlot(memory, kModeIsa16, 0, jrc, &likely));
}

TEST(QuorDecoder, DelaySlotsAreJudgedByTheInstructionBefore) {
  AsmMemory memory;
  memory.Put(0x100, 0, "JAL 0x400");
  memory.Put(0x104, 0, "ADDU r2,r3,r4");
  memory.Put(0x108, 0, "ADDU r2,r3,r4");
  EXPECT_TRUE(IsOutsideDelaySlot(memory, 0, 0x100, 0));  // nothing readable before
  EXPECT_FALSE(IsOutsideDelaySlot(memory, 0, 0x104, 0));
  EXPECT_TRUE(IsOutsideDelaySlot(memory, 0, 0x108, 0));
  // 16-bit: a long JAL before, or a plain halfword.
  memory.bytes.clear();
  std::uint32_t a = memory.Put(0x200, kModeIsa16, "JAL 0x1000");
  a = memory.Put(a, kModeIsa16, "MOVE r20,r3");
  memory.Put(a, kModeIsa16, "MOVE r20,r3");
  EXPECT_FALSE(IsOutsideDelaySlot(memory, 0, 0x204, 1));
  EXPECT_TRUE(IsOutsideDelaySlot(memory, 0, 0x206, 1));
  EXPECT_TRUE(IsOutsideDelaySlot(memory, 0, 0x200, 1));
}

// The decoder's rows against the line disassembler's classification: every
// row the decoder takes for a branch or jump is a jump there, every call row
// a call.  Rows that disagree are listed.
TEST(QuorDecoder, RowsAgreeWithTheLineDisassembler) {
  struct Sample {
    int mode;
    const char* line;
    bool call;
  } samples[] = {
      {0, "BEQ r1,r2,0x10", false},  {0, "BNE r1,r2,0x10", false},  {0, "BGEZ r1,0x10", false},
      {0, "BLTZ r1,0x10", false},    {0, "BGTZ r1,0x10", false},    {0, "BLEZ r1,0x10", false},
      {0, "BEQL r1,r2,0x10", false}, {0, "BNEL r1,r2,0x10", false}, {0, "J 0x400", false},
      {0, "JR r9", false},           {0, "JAL 0x400", true},        {0, "JALR r9", true},
      {0, "BGEZAL r1,0x10", true},   {0, "BLTZAL r1,0x10", true},   {1, "B 0x10", false},
      {1, "BEQZ r2,0x10", false},    {1, "BNEZ r2,0x10", false},    {1, "JAL 0x1000", true},
      {1, "JALR ra,r17", true},
  };
  std::vector<std::string> disagree;
  AsmMemory memory;
  for (const Sample& s : samples) {
    memory.bytes.clear();
    memory.Put(0, s.mode, s.line);
    memory.Fill(memory.bytes.size(), 8);
    std::uint8_t b[4];
    ASSERT_EQ(memory.ReadCodeBytes(0, 4, b), 0) << s.line;
    std::uint32_t target = 0;
    const bool fixed = GetDirectTarget(s.mode, b, 0, &target) || GetCallTarget(s.mode, 0, b, &target);
    const bool isCall = memory.QueryIsCall(s.mode, 0, b), isJump = memory.QueryIsJump(s.mode, 0, b);
    if (s.call ? !isCall : !(isJump || isCall)) disagree.push_back(s.line);
    if (std::string(s.line).find(" r9") == std::string::npos && std::string(s.line).find("JALR") == std::string::npos &&
        !fixed)
      disagree.push_back(std::string(s.line) + " (no target)");
  }
  EXPECT_TRUE(disagree.empty()) << ::testing::PrintToString(disagree);
}

}  // namespace
}  // namespace quorpath
