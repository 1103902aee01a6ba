// The profile and definition line readers, and the value helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "profilelines.h"
#include "valuehelpers.h"

namespace fxbasetest {
namespace {

// Checks the line readers and number helpers directly, with no fixture or fake world. The readers
// are given whole lines, good and damaged, and must either refuse a line or split it into exact
// fields. The value helpers are checked with fixed bytes in both byte orders. The highest target
// address is state shared between calls, so the test that lowers it also raises it again.
TEST(FxBaseLines, MapLines) {
  // The name is everything after the fifth comma, with its leading blank and any further commas
  // kept. It may be missing, but an empty field before it makes the line unreadable. The flag may
  // be written in hexadecimal.
  struct Case {
    const char* line;
    bool read;
    const char* start;
    const char* attribute;
    long flag;
    const char* options;
    const char* name;
  } cases[] = {
      {"0x1000, 0x100, eram, 1, 0", true, "0x1000", "eram", 1, "0", ""},
      {"0x1000, 0x100, eram, 0x1, 16, My Area", true, "0x1000", "eram", 1, "16", " My Area"},
      {"0x1000, 0x100, eram, 1, 0, a, b", true, "0x1000", "eram", 1, "0", " a, b"},
      {"0x1000, 0x100, eram, 1", false, "", "", 0, "", ""},
      {"0x1000, 0x100, eram, 1, , NAME", false, "", "", 0, "", ""},
      {"0x1000, , eram, 1, 0", false, "", "", 0, "", ""},
      {"", false, "", "", 0, "", ""},
      {",,,,", false, "", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    fxbase::MapLine line;
    ASSERT_EQ(fxbase::ReadMapLine(c.line, line), c.read) << c.line;
    // The fields of a refused line are not compared, so the blanks in those rows of the table have
    // no meaning.
    if (!c.read) continue;
    EXPECT_EQ(line.start, c.start);
    EXPECT_EQ(line.attribute, c.attribute);
    EXPECT_EQ(line.areaFlag, c.flag);
    EXPECT_EQ(line.options, c.options);
    EXPECT_EQ(line.name, c.name);
  }
}

TEST(FxBaseLines, ProtectLinesAndDintOptions) {
  fxbase::ProtectLine line;
  // Blanks on both sides of a field are dropped here, unlike in the default protect line below,
  // which keeps the one after "16".
  ASSERT_TRUE(fxbase::ReadProtectLine("0x100 , 16 , 0x3", line));
  EXPECT_EQ(line.start, "0x100");
  EXPECT_EQ(line.size, "16");
  EXPECT_EQ(line.access, 3);
  EXPECT_FALSE(fxbase::ReadProtectLine("0x100, 16", line));
  EXPECT_FALSE(fxbase::ReadProtectLine(", 16, 3", line));
  ASSERT_TRUE(fxbase::ReadDefaultProtectLine("0x100,  16 , 65539", line));
  EXPECT_EQ(line.size, "16 ");
  // 65539 is 65536 + 3, and 3 is what remains.
  EXPECT_EQ(line.access, 3);
  // The first number is the count. Missing values become 0, surplus ones are dropped, a negative
  // count gives none, and a huge one is cut to kMaxDintValues.
  EXPECT_EQ(fxbase::ReadDintOption("2,5"), (std::vector<DWORD>{5, 0}));
  EXPECT_EQ(fxbase::ReadDintOption("1,7,8"), (std::vector<DWORD>{7}));
  EXPECT_TRUE(fxbase::ReadDintOption("").empty());
  EXPECT_TRUE(fxbase::ReadDintOption("-3,1").empty());
  EXPECT_EQ(fxbase::ReadDintOption("999999999").size(), static_cast<std::size_t>(fxbase::kMaxDintValues));
  // Line counts are held within 0 to 32767.
  EXPECT_EQ(fxbase::LineCount(-1), 0);
  EXPECT_EQ(fxbase::LineCount(40000), 32767);
  EXPECT_EQ(fxbase::LineCount(12), 12);
}

TEST(FxBaseValues, WidthsAndByteOrders) {
  // Codes 0, 1 and 2 stand for 1, 2 and 4 bytes. An unknown code has width 0, and an unknown width
  // gives code -1.
  EXPECT_EQ(fxbase::DataTypeWidth(0), 1);
  EXPECT_EQ(fxbase::DataTypeWidth(2), 4);
  EXPECT_EQ(fxbase::DataTypeWidth(3), 0);
  EXPECT_EQ(fxbase::WidthToDataType(2), 1);
  EXPECT_EQ(fxbase::WidthToDataType(3), -1);
  // The first byte has its top bit set to show the sign. As a single byte it loads as -128 in
  // big-endian order but as 128 in little-endian order.
  const BYTE bytes[4] = {0x80, 0x01, 0x02, 0x03};
  struct Case {
    int code;
    bool big;
    LONG value;
  } cases[] = {{0, true, -128},
               {0, false, 0x80},
               {1, true, static_cast<SHORT>(0x8001)},
               {1, false, 0x0180},
               {2, true, static_cast<LONG>(0x80010203)},
               {2, false, 0x03020180}};
  for (const Case& c : cases) {
    LONG value = 0;
    fxbase::LoadTargetValue(bytes, c.code, c.big, &value);
    EXPECT_EQ(value, c.value) << c.code << c.big;
  }
  // An unknown code must leave the caller's variable as it was.
  LONG untouched = 42;
  fxbase::LoadTargetValue(bytes, 5, true, &untouched);
  EXPECT_EQ(untouched, 42);
  BYTE out[4] = {};
  fxbase::StoreTargetValue(0x11223344, out, 2, true);
  EXPECT_EQ(out[0], 0x11);
  // A two-byte store takes the low half, 0x3344, and in little-endian order writes 44 first.
  fxbase::StoreTargetValue(0x11223344, out, 1, false);
  EXPECT_EQ(out[0], 0x44);
  EXPECT_EQ(out[1], 0x33);
}

TEST(FxBaseValues, ExtendedDoublesAndRanges) {
  BYTE ext[10];
  fxbase::DoubleToExtended(1.0, ext);
  // In the ten-byte format the leading 1 of the mantissa is stored, as the top bit of byte 7;
  // bytes 8 and 9 hold the exponent, 0x3FFF for 1.0, and the sign.
  EXPECT_EQ(ext[7], 0x80);
  EXPECT_EQ(ext[8] | ext[9] << 8, 0x3FFF);
  // Negative zero must keep its sign bit although the mantissa is zero.
  fxbase::DoubleToExtended(-0.0, ext);
  EXPECT_EQ(ext[9], 0x80);
  EXPECT_EQ(ext[7], 0);
  // The highest address is itself usable: 0xFFF0 to 0xFFFF is 0x10 bytes. A start beyond it leaves
  // 0.
  fxbase::SetMaxTargetAddress(0xFFFF);
  EXPECT_EQ(fxbase::ClampSizeToMaxAddress(0xFFF0, 0x20), 0x10u);
  EXPECT_EQ(fxbase::ClampSizeToMaxAddress(0x10000, 0x20), 0u);
  EXPECT_EQ(fxbase::ClampSizeToMaxAddress(0x100, 0x20), 0x20u);
  fxbase::SetMaxTargetAddress(0xFFFFFFFF);
  // Here start plus size passes the 32-bit limit, so a plain sum would wrap to a small number.
  EXPECT_EQ(fxbase::ClampSizeToMaxAddress(0xFFFFFFF0, 0x20), 0x10u);
  EXPECT_TRUE(fxbase::ContainsIo("uio"));
  EXPECT_FALSE(fxbase::ContainsIo("urom"));
}

}  // namespace
}  // namespace fxbasetest
