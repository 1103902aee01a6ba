// The command rows against the pod emulator's own tables: what is set is
// read back at the address width of the CPU information it answered.
#include <gtest/gtest.h>

#include "pod_fixture.h"

using namespace tethertest;

namespace podtablestest {
class PodTablesTest : public PodRowTest {};
}  // namespace podtablestest

using podtablestest::PodTablesTest;

TEST_F(PodTablesTest, TrapsAndTrapMapsRoundTripAtTheAddressWidth) {
  pod_.cmd("width 3");
  ASSERT_EQ(man_.getCpuInf(nullptr), 0);
  ASSERT_EQ(man_.cpuinf()[5], 3);
  sent();
  EXPECT_EQ(man_.setTrap(2, 0x12345), 0);
  EXPECT_EQ(man_.setTrap(3, 0xABCDEF), 0);
  unsigned long address = 0;
  EXPECT_EQ(man_.getTrap(2, address), 0);
  EXPECT_EQ(address, 0x12345u);
  EXPECT_EQ(man_.clearTrap(2), 0);
  EXPECT_EQ(man_.getTrap(2, address), -35);
  EXPECT_EQ(address, 0x12345u);
  EXPECT_EQ(man_.getTrap(3, address), 0);
  EXPECT_EQ(address, 0xABCDEFu);

  EXPECT_EQ(man_.setTrapMap(1, 0x1000, 0x100), 0);
  EXPECT_EQ(man_.setTrapMap(4, 0xFF0000, 1), 0);
  unsigned long start = 0;
  long size = 0;
  EXPECT_EQ(man_.getTrapMap(1, start, size), 0);
  EXPECT_EQ(start, 0x1000u);
  EXPECT_EQ(size, 0x100);
  EXPECT_EQ(man_.getTrapMap(4, start, size), 0);
  EXPECT_EQ(start, 0xFF0000u);
  EXPECT_EQ(size, 1);
  auto log = sent();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "0090 0002012345");
}

TEST_F(PodTablesTest, FlashBufferWrittenAndReadInChunks) {
  man_.setInfo(4, 266, 4);
  std::vector<unsigned char> data(700);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 13 + 1);
  ASSERT_EQ(man_.writeFlashBuf(0x2000, 700, data.data()), 0);
  std::vector<unsigned char> back(700);
  int done = 0;
  ASSERT_EQ(man_.readFlashBuf(0x2000, 700, done, back.data()), 0);
  EXPECT_EQ(done, 700);
  EXPECT_EQ(back, data);
}
