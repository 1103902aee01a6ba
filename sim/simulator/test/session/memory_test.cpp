// Memory, maps and the refusals of the memory requests.
#include "front_support.h"

extern "C" {
int FillMem(simfront::Word address, int length, int patternLength, const unsigned char* pattern,
            simfront::Status* status);
int CopyMem(simfront::Word source, int length, simfront::Word destination, simfront::Status* status);
int SetMap(int area, simfront::Word start, simfront::Word size, int attribute, int options, simfront::Status* status);
int GetMap(int area, simfront::Word* start, simfront::Word* size, int* attribute, int* options,
           simfront::Status* status);
int ClearMap(int area, simfront::Status* status);
int GetMapAll(simfront::Word* count, int* areas, simfront::Word* starts, simfront::Word* sizes, int* attributes,
              int* options, simfront::Status* status);
}

namespace fronttest {
namespace {

using Bytes8 = std::vector<unsigned char>;

TEST_F(FrontTest, AccessSizesAndWholeUnits) {
  Bytes(kRam, {0, 0, 0, 0, 0, 0, 0, 0});
  const unsigned char data[] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    int length, sizeCode, result;
  } cases[] = {{4, 3, -35}, {4, -1, -35}, {3, 1, -35}, {6, 2, -35}, {0, 2, 0}, {-4, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, SetMem(kRam, c.length, data, c.sizeCode, &status_)) << c.length << " " << c.sizeCode;
    EXPECT_EQ(Bytes8(8, 0), Read(kRam, 8));
    unsigned char out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(c.result, GetMem(kRam, c.length, out, c.sizeCode, &status_));
    EXPECT_EQ(Bytes8(8, 9), Bytes8(out, out + 8));
  }
  // Units in the host's order, read back in any unit.
  ASSERT_EQ(0, SetMem(kRam, 8, data, 2, &status_));
  unsigned char halves[8] = {};
  ASSERT_EQ(0, GetMem(kRam, 8, halves, 1, &status_));
  EXPECT_EQ(Bytes8(data, data + 8), Bytes8(halves, halves + 8));
}

TEST_F(FrontTest, UnmappedReadFails) {
  unsigned char b[4] = {};
  EXPECT_EQ(-64, GetMem(0x00FFF000u - 0x00100000u + 0x00500000u, 4, b, 0, &status_));
}

TEST_F(FrontTest, FillWritesWholePatternsOnly) {
  Bytes(kRam, {0, 0, 0, 0, 0, 0, 0, 0});
  const unsigned char pattern[] = {0xA1, 0xB2, 0xC3};
  EXPECT_EQ(0, FillMem(kRam, 2, 3, pattern, &status_));
  EXPECT_EQ(Bytes8(8, 0), Read(kRam, 8));
  EXPECT_EQ(-35, FillMem(kRam, 8, 0, pattern, &status_));
  EXPECT_EQ(-35, FillMem(kRam, 8, -2, pattern, &status_));
  EXPECT_EQ(Bytes8(8, 0), Read(kRam, 8));
  EXPECT_EQ(0, FillMem(kRam, 8, 3, pattern, &status_));
  EXPECT_EQ(Bytes8({0xA1, 0xB2, 0xC3, 0xA1, 0xB2, 0xC3, 0, 0}), Read(kRam, 8));
}

TEST_F(FrontTest, OverlappingCopyGoesUpByteByByte) {
  Bytes(kRam, {1, 2, 3, 4, 0, 0});
  ASSERT_EQ(0, CopyMem(kRam, 4, kRam + 1, &status_));
  // Each byte read after the one before was written.
  EXPECT_EQ(Bytes8({1, 1, 1, 1, 1, 0}), Read(kRam, 6));
  Bytes(kRam, {1, 2, 3, 4, 0, 0});
  ASSERT_EQ(0, CopyMem(kRam + 1, 4, kRam, &status_));
  EXPECT_EQ(Bytes8({2, 3, 4, 0, 0, 0}), Read(kRam, 6));
}

TEST_F(FrontTest, DebuggerStoresReachTheProgramArea) {
  Bytes(kCode, {0x12, 0x34});
  EXPECT_EQ(Bytes8({0x12, 0x34}), Read(kCode, 2));
}

TEST_F(FrontTest, MapsByNumber) {
  for (int bad : {0, 257, -1}) EXPECT_EQ(-35, SetMap(bad, 0x800000, 0x100, 3, 0, &status_)) << bad;
  ASSERT_EQ(0, SetMap(200, 0x800000, 0x100, 2, 0, &status_));
  simfront::Word start = 0, size = 0;
  int attribute = 0, counter = -1;
  ASSERT_EQ(0, GetMap(200, &start, &size, &attribute, &counter, &status_));
  EXPECT_EQ(0x800000u, start);
  EXPECT_EQ(0x100u, size);
  EXPECT_EQ(4, attribute);  // core attribute 1
  EXPECT_EQ(-35, GetMap(201, &start, &size, &attribute, &counter, &status_));

  simfront::Word count = 0;
  int numbers[300] = {}, attributes[300] = {}, counters[300] = {};
  simfront::Word starts[300] = {}, sizes[300] = {};
  ASSERT_EQ(0, GetMapAll(&count, numbers, starts, sizes, attributes, counters, &status_));
  ASSERT_GT(count, 0u);
  EXPECT_EQ(200, numbers[count - 1]);
  EXPECT_EQ(0x800000u, starts[count - 1]);
  ASSERT_EQ(0, ClearMap(200, &status_));
  EXPECT_EQ(-35, ClearMap(200, &status_));
  EXPECT_EQ(-35, GetMap(200, &start, &size, &attribute, &counter, &status_));
}

}  // namespace
}  // namespace fronttest
