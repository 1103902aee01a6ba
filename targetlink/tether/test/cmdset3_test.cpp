// Coverage, RAM trace and monitor, Quor-family and clock rows against the
// pod emulator: bitmaps, echo checks and replies longer than asked.
#include <gtest/gtest.h>

#include "pod_fixture.h"

using namespace tethertest;

namespace cmdset3test {
class SetThreeTest : public PodRowTest {};
}  // namespace cmdset3test

using cmdset3test::SetThreeTest;

TEST_F(SetThreeTest, BitmapsFollowTheirData) {
  useWidths(2);
  unsigned long address = 0x100;
  int count = 0;
  unsigned char data[16] = {}, b1[2] = {}, b2[2] = {}, b3[2] = {};
  script(0x322, "0009 010203040506070809 ff01 aa02 5503");
  EXPECT_EQ(man_.readRammonitor(&address, 16, &count, data, b1, b2, b3), 0);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(data[8], 9);
  EXPECT_EQ(b1[1], 0x01);
  EXPECT_EQ(b3[0], 0x55);
  EXPECT_EQ(address, 0x100u);

  int length = 16, kind = 0;
  unsigned char bits[2] = {};
  script(0x47, "0010 03 000102030405060708090a0b0c0d0e0f 1234");
  EXPECT_EQ(man_.readDpmemory(0x20, length, kind, data, bits), 0);
  EXPECT_EQ(length, 16);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(bits[1], 0x34);

  long list[2] = {1, 2}, values[2] = {}, got = 0;
  unsigned char bytes[2] = {}, map[1] = {};
  script(0x112, "00000000 80");  // a count of 0 still carries one bitmap byte
  EXPECT_EQ(man_.readRamtrace(2, list, got, values, bytes, map), 0);
  EXPECT_EQ(got, 0);
  // A count beyond the entries asked about is held to them.
  script(0x112, "00000003 00000001 00000002 00000003 0a0b0c 07");
  EXPECT_EQ(man_.readRamtrace(2, list, got, values, bytes, map), 0);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(bytes[1], 0x0b);
  // A count the reply cannot hold is a short reply, whatever its size.
  got = 5;
  script(0x112, "7fffffff 00000001 0a 01");
  EXPECT_EQ(man_.readRamtraceX(2, list, got, values, bytes, map, map), -160);
  EXPECT_EQ(got, 5);
}

TEST_F(SetThreeTest, CoverageIsHeldToTheLengthAsked) {
  useWidths(2);
  unsigned long address = 0x40;
  unsigned length = 2;
  unsigned char data[4] = {9, 9, 9, 9};
  script(0xc2, "0080 0004 01020304");
  EXPECT_EQ(man_.readCoverage(address, length, data), 0);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(data[1], 2);
  EXPECT_EQ(data[2], 9);
  EXPECT_EQ(address, 0x80u);
  EXPECT_EQ(sent(), std::vector<std::string>{"00c2 00400002"});

  man_.setProduct(0x700);
  script(0xc0, "", "1 128");
  EXPECT_EQ(man_.setCoverage(1, 0x10), 0);
  man_.setProduct(0x200);
  script(0xc0, "", "1 128");
  EXPECT_EQ(man_.setCoverage(1, 0x10), -128);
}

TEST_F(SetThreeTest, MapAreasAndResults) {
  useWidths(3);
  unsigned long start = 0x1000;
  EXPECT_EQ(man_.setRamtraceMap(2, start, 0x10), 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"0320 000200100000100f"});
  long size = 5;
  script(0x321, "0003 002000 00200f");
  EXPECT_EQ(man_.getRamtraceMap(2, &start, &size), -1);
  EXPECT_EQ(start, 0x2000u);
  EXPECT_EQ(size, 5);

  int value = 0;
  unsigned long first = 0, second = 0;
  PRpfmdat result{};
  script(0x10c,
         "02 07 00000001 00000002 00000003000000040000000500000006000000070000000800000009"
         "0000000a0000000b0000000c");
  EXPECT_EQ(man_.readPall(2, value, first, second, result), 0);
  EXPECT_EQ(second, 2u);
  EXPECT_EQ(result.m[9], 12u);
  int values[2] = {0x10, 0x20};
  EXPECT_EQ(man_.setTargetClock(2, values), 0);
  EXPECT_EQ(man_.setTargetClock(-1, values), -1);
  EXPECT_EQ(sent().back(), "004c 000200100020");
}
