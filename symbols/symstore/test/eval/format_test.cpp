// Value texts, and values made from bytes and from float bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "evalworld.h"
#include "oleaut/variant.h"
#include "symstore/module.h"

namespace evaltest {
namespace {

class Format : public EvalWorld {};

TEST_F(Format, Texts) {
  const struct {
    const char* text;
    int format;
    const char* shown;
  } rows[] = {
      {"uc", 1, "0x41 'A'"},
      {"uc", 4, "65 'A'"},
      {"w", 4, "-1"},
      {"w", 5, "0xffff"},
      {"w", 3, "0177777"},
      {"w", 2, "0y11111111 11111111"},
      {"w", 1, "-1"},
      {"$ADC", 5, "0xabc"},
      {"$ADC", 2, "0y1010 10111100"},
      {"$ADC", 1, "0xabc"},
      {"$R0", 4, "4660"},
      {"g", 5, "0x0005"},
      {"(char)200", 4, "-56"},
      {"1 < 2", 1, "0x0001"},
      {"fl", 1, "1.5"},
      {"1.0 / 3", 1, "0.333333333333333"},
      {"p", 1, "0x00002050 \"hi\""},
      {"&g", 1, "0x00002000"},
      {"bits", 1, "0x00002030"},
      {"*(struct B *)0x2030", 1, "{...}"},
      {"\"s\"", 1, "\"s\""},
      {"a", 1, "0x00002010"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.shown, Text(r.text, r.format)) << r.text << " in " << r.format;
}

TEST_F(Format, LongStringsArePreviewedIn20Bytes) {
  debugger->Poke(0x2050, std::vector<std::uint8_t>(30, 'x'));
  EXPECT_EQ("0x00002050 \"xxxxxxxxxxxxxxxxxxxx\"...", Text("p", 1));
  debugger->Poke(0x2050, {'a', 0x01, 0x90, 0});
  EXPECT_EQ("0x00002050 \"a..\"", Text("p", 1));
}

TEST_F(Format, FloatStyleSetting) {
  symstore::SetFloatDisplaySetting(2);
  EXPECT_EQ("1.500000", Text("fl", 1));
  symstore::SetFloatDisplaySetting(3);
  EXPECT_EQ("1.500000e+00", Text("fl", 1));
  symstore::SetFloatDisplaySetting(1);
}

TEST_F(Format, FromBytesFollowsTheByteOrder) {
  const BYTE bytes[] = {0x12, 0x34};
  symstore::OEvaluate e;
  ASSERT_EQ(1, e.SetFromBytes(bytes, 2, program->Type(22)));
  EXPECT_EQ(0x3412, e.Value().Data.i);
  debugger->bigEndian = true;
  ASSERT_EQ(1, e.SetFromBytes(bytes, 2, program->Type(22)));
  EXPECT_EQ(0x1234, e.Value().Data.i);
  const BYTE ones[] = {0xFF, 0xFF};
  ASSERT_EQ(1, e.SetFromBytes(ones, 2, program->Type(23)));
  EXPECT_EQ(65535, e.Value().Data.i);
  CString text;
  ASSERT_EQ(1, e.FormatValue(4, text));
  EXPECT_EQ(CString("-1"), text);
  EXPECT_EQ(0, e.SetFromBytes(bytes, 1, program->Type(22))) << "too few bytes";
  EXPECT_EQ(0, e.GetErrorCode());
  EXPECT_EQ(0, e.SetFromBytes(bytes, 2, nullptr));
  EXPECT_EQ(148, e.GetErrorCode());
}

// A 10-byte extended long double (the default target keeps it so) becomes a
// double; exponents the double cannot hold give infinity or zero with the sign.
TEST_F(Format, ExtendedLongDoublesOutsideTheDoubleRange) {
  program->Type(12)->m_size = 10;
  const auto decode = [&](std::uint16_t signAndExponent, std::uint64_t mantissa) {
    BYTE bytes[10];
    for (int k = 0; k < 8; ++k) bytes[k] = static_cast<BYTE>(mantissa >> (8 * k));
    bytes[8] = static_cast<BYTE>(signAndExponent);
    bytes[9] = static_cast<BYTE>(signAndExponent >> 8);
    symstore::OEvaluate e;
    EXPECT_EQ(1, e.SetFromBytes(bytes, 10, program->Type(12)));
    return e.Value().Data.d;
  };
  const std::uint64_t one = 1ull << 63;
  EXPECT_EQ(1.0, decode(0x3FFF, one));
  EXPECT_EQ(-1.5, decode(0xBFFF, one | (one >> 1)));
  EXPECT_EQ(std::ldexp(1.0, 1023), decode(0x3FFF + 1023, one)) << "largest exponent that fits";
  EXPECT_EQ(std::ldexp(1.0, -1022), decode(0x3FFF - 1022, one)) << "smallest normal";
  const struct {
    std::uint16_t exponent;
    double expected;
  } outside[] = {
      {0x3FFF + 1024, HUGE_VAL}, {0x7FFE, HUGE_VAL},   {0xFFFE, -HUGE_VAL}, {0x7FFF, HUGE_VAL},
      {0xFFFF, -HUGE_VAL},       {0x3FFF - 1023, 0.0}, {0x0001, 0.0},       {0x0000, 0.0},
  };
  for (const auto& r : outside) {
    const double d = decode(r.exponent, one);
    EXPECT_EQ(r.expected, d) << std::hex << r.exponent;
    EXPECT_EQ((r.exponent & 0x8000) != 0, std::signbit(d)) << std::hex << r.exponent;
  }
  EXPECT_TRUE(std::signbit(decode(0x8001, one))) << "a negative value too small gives -0";
  EXPECT_TRUE(std::isnan(decode(0x7FFF, one | 1ull << 40)));
}

TEST_F(Format, FromFloatBits) {
  symstore::OEvaluate e;
  VARIANT v;
  v.vt = VT_UI4;
  v.ulVal = 0x3F800000;
  ASSERT_EQ(1, e.SetFromFloatBits(v));
  CString text;
  ASSERT_EQ(1, e.FormatValue(1, text));
  EXPECT_EQ(CString("1"), text);
  v.vt = VT_I4;
  EXPECT_EQ(0, e.SetFromFloatBits(v));
}

TEST_F(Format, ExportedIntegerFormatting) {
  CString text;
  ASSERT_EQ(1, symstore::FormatInteger(-1, program->Type(16), nullptr, 5, text));
  EXPECT_EQ(CString("0xffff"), text);
}

}  // namespace
}  // namespace evaltest
