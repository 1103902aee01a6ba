#include "world.h"

namespace fxhistah {
namespace {

// Code bytes at 0x1000 upward: byte i is i & 0xFF; reads are counted and
// fail below 0x1000.
struct CountingMemory : quorpath::CodeMemory {
  int reads = 0;
  std::vector<int> counts;
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override {
    ++reads;
    counts.push_back(count);
    if (address < 0x1000) return -5;
    for (int i = 0; i < count; ++i) buffer[i] = std::uint8_t(address + std::uint32_t(i));
    return 0;
  }
  int QueryInstructionLength(int, const std::uint8_t*) override { return 4; }
  bool QueryIsCall(int, std::uint32_t, const std::uint8_t*) override { return false; }
  bool QueryIsJump(int, std::uint32_t, const std::uint8_t*) override { return false; }
  bool QueryIsReturn(int, std::uint32_t, const std::uint8_t*) override { return false; }
};

class Listing : public TraceFunction {
 protected:
  void SetUp() override {
    TraceFunction::SetUp();
    ASSERT_EQ(fn().Initialize(), 0);
    auto memory = std::make_unique<CountingMemory>();
    memory_ = memory.get();
    fn().SetCodeMemory(std::move(memory));
    manager().addressDigits = 8;
    manager().instructions[0x1000] = {4, "ADDU r2,r3,r4"};
    manager().instructions[0x1004] = {2, "MOVE\tr2,r3"};
    manager().instructions[0x1006] = {2, ""};
    manager().instructions[0x1008] = {4, "J 0x1000"};
    fn().stopEventAddresses.clear();
  }
  CountingMemory* memory_ = nullptr;
};

TEST_F(Listing, OneAddressGivesOneLineAndTextsAreCached) {
  std::vector<std::string> lines;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x1000, lines), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "\t00001000  00 01 02 03    ADDU r2,r3,r4");
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x100A, lines), 0);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "\t00001004  04 05          MOVE r2,r3");  // a tab in the mnemonic shows as a space
  EXPECT_EQ(lines[2], "\t00001006  06 07          ");            // an empty mnemonic stays empty
  const int reads = memory_->reads;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x100A, lines), 0);
  EXPECT_EQ(memory_->reads, reads);  // listed before: no target memory read
  // With the built-in memory the cache is emptied when the memory changes.
  VARIANT none;
  VariantInit(&none);
  fn().traceMemoryMode = 1;
  fn().OnDebugEvent(0x2020, none, none);
  fn().DisassembleRange(0x1000, 0x1000, lines);
  EXPECT_EQ(memory_->reads, reads + 1);
}

TEST_F(Listing, AFailedReadIsShownAndTriedAgain) {
  std::string text;
  EXPECT_EQ(fn().DisassembleAt(0x0FFC, text), 0);
  EXPECT_EQ(text, "\t00000FFC  ???");
  EXPECT_EQ(fn().DisassembleAt(0x0FFC, text), 0);
  EXPECT_EQ(memory_->reads, 2);
  // Without a range (from -1, or an end below the start) there are no lines.
  std::vector<std::string> lines{"old"};
  EXPECT_EQ(fn().DisassembleRange(-1, 0x1000, lines), 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(fn().DisassembleRange(0x1008, 0x1000, lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(Listing, NearTheTopOnlyTheBytesUpToTheHighestAddressAreRead) {
  manager().maxAddress = 0x1001;
  std::string text;
  fn().DisassembleAt(0x1000, text);
  ASSERT_EQ(memory_->counts.size(), 1u);
  EXPECT_EQ(memory_->counts[0], 2);
  fn().DisassembleAt(0x1002, text);  // past the highest address: nothing is read
  EXPECT_EQ(memory_->counts.size(), 1u);
  EXPECT_EQ(text, "\t00001002  ???");
}

TEST_F(Listing, AStopEventAddressEndsTheRange) {
  fn().stopEventAddresses = {0x1007};  // compared without the instruction-set bit
  std::vector<std::string> lines;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x2000, lines), 1);
  EXPECT_EQ(lines.size(), 2u);  // the stop's own instruction is not listed
  // An end below the start lists up to the stop, or gives up at the limit.
  EXPECT_EQ(fn().DisassembleRange(0x1004, 0x1000, lines), 1);
  EXPECT_EQ(lines.size(), 1u);
  fn().stopEventAddresses = {0x1};
  fn().maxListingLines = 3;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x0800, lines), 2);
  EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
}  // namespace fxhistah
