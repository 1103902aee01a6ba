// Event, trigger, break-map and performance rows against the pod emulator.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pod_fixture.h"

using namespace tethertest;

namespace cmdset2test {
class SetTwoTest : public PodRowTest {};
}  // namespace cmdset2test

using cmdset2test::SetTwoTest;

TEST_F(SetTwoTest, BreakMapAreasAndTheirEcho) {
  useWidths(3);
  EXPECT_EQ(man_.setTrapMap(1, 0x1000, 0x100), 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"0023 00010010000010ff"});
  unsigned long start = 0;
  long size = 7;
  script(0x24, "0001 001000 0010ff");
  EXPECT_EQ(man_.getTrapMap(1, start, size), 0);
  EXPECT_EQ(start, 0x1000u);
  EXPECT_EQ(size, 0x100);
  start = 0;
  size = 7;
  script(0x24, "0002 002000 0020ff");
  EXPECT_EQ(man_.getTrapMap(1, start, size), -1);
  EXPECT_EQ(start, 0x2000u);
  EXPECT_EQ(size, 7);
}

TEST_F(SetTwoTest, ListRepliesKeepTheirCounts) {
  int value1 = 0, flag = 0, n = 0, value2 = 0;
  int events[4] = {};
  script(0x7c, "0007 0001 01 02 000a 000b 0003");
  EXPECT_EQ(man_.readTrigger(1, value1, flag, n, events, value2), 0);
  EXPECT_EQ(value1, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(events[0], 10);
  EXPECT_EQ(events[1], 11);
  EXPECT_EQ(value2, 3);
  // A count the reply does not carry changes nothing.
  script(0x7c, "0007 0001 01 05 000a");
  EXPECT_EQ(man_.readTrigger(1, value1, flag, n, events, value2), -160);
  EXPECT_EQ(n, 2);

  // getEventNumber never writes more numbers than were asked about.
  int query[2] = {1, 2};
  int numbers[3] = {-1, -1, -1};
  script(0x11d, "0003 0005 0006 0007");
  EXPECT_EQ(man_.getEventNumber(2, query, numbers), 0);
  EXPECT_EQ(numbers[1], 6);
  EXPECT_EQ(numbers[2], -1);

  int* first = nullptr;
  int* second = nullptr;
  int m = 0;
  script(0x119, "0003 0001 0002 0003 01 0009");
  EXPECT_EQ(man_.getSequenceClr(1, n, &first, m, &second), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(first[2], 3);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(second[0], 9);
  std::free(first);
  std::free(second);

  // Ranges: n starts, then n ends, at the address width; a short reply
  // changes nothing.
  useWidths(2);
  long value = 0;
  unsigned long starts[2] = {}, ends[2] = {};
  script(0x102, "00000007 0002 0010 0020 001f 002f");
  EXPECT_EQ(man_.getPama(value, n, starts, ends), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(starts[1], 0x20u);
  EXPECT_EQ(ends[0], 0x1Fu);
  script(0x102, "00000009 0003 0010 0020 0030 001f");
  EXPECT_EQ(man_.getPama(value, n, starts, ends), -160);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(n, 2);
  long counts[2] = {};
  script(0x109, "00000005 0002 00000011 ffffffff");
  EXPECT_EQ(man_.readPara(value, n, counts), 0);
  EXPECT_EQ(counts[1], -1);
  sent();
  EXPECT_EQ(man_.setSequence(4, 0, events), 0);
  EXPECT_EQ(man_.setSequence(4, -1, events), -1);
  EXPECT_EQ(man_.setVoltage(1, -1), 0);
  EXPECT_EQ(sent(), (std::vector<std::string>{"0076 000400", "011c 0001ffffffff"}));
}

TEST_F(SetTwoTest, PerformanceRowsOnTheSpecialPod) {
  useWidths(2);
  man_.setProduct(0x700);
  man_.emuinf()[15] = 4;
  PRpfmset setting{{1, 2, 3, 4, 5, 6, 7}};
  EXPECT_EQ(man_.setPall(5, 0, setting), -33);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(man_.setPall(4, 0, setting), 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"010a 04000100020003000400050000000600000007"});
  unsigned long s[1] = {1}, e[1] = {2};
  script(0x101, "", "1 128");
  EXPECT_EQ(man_.setPama(0, 1, s, e), 0);
  script(0x101, "", "1 127");
  EXPECT_EQ(man_.setPama(0, 1, s, e), -127);
  man_.setProduct(0x200);
  script(0x101, "", "1 128");
  EXPECT_EQ(man_.setPama(0, 1, s, e), -128);
  EXPECT_EQ(man_.setPall(5, 0, setting), 0);  // no number check elsewhere

  int value = 0;
  PRpfmset got{};
  script(0x10b, "03 09 01 0002 0003 0004 0005 00000006 00000007");
  EXPECT_EQ(man_.getPall(2, value, got), -1);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(got.m[6], 7);
}

TEST_F(SetTwoTest, DummyModeStillChecksTheSettingNumber) {
  ManTab tab;
  man_.kill(tab);
  UPChannel ch = channel();
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 1));
  man_.setProduct(0x700);
  man_.emuinf()[15] = 4;
  PRpfmset setting{};
  EXPECT_EQ(man_.setPall(5, 0, setting), -33);
  EXPECT_EQ(man_.setPall(4, 0, setting), 0);
  EXPECT_TRUE(sent().empty());
}
