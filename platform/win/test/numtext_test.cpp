// Numbers read from text: digits of a base, C notation and hexadecimal.
#include "win/numtext.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(NumText, DigitsOfABaseWrapAndSayWhen) {
  std::uint64_t v = 7;
  bool wrapped = true;
  EXPECT_TRUE(zw::ReadDigits("", 16, v, &wrapped));
  EXPECT_EQ(v, 0u);
  EXPECT_FALSE(wrapped);
  EXPECT_TRUE(zw::ReadDigits("fF", 16, v));
  EXPECT_EQ(v, 255u);
  EXPECT_FALSE(zw::ReadDigits("8", 8, v)) << "a digit outside the base";
  EXPECT_FALSE(zw::ReadDigits("1g", 16, v));
  EXPECT_TRUE(zw::ReadDigits("ffffffffffffffff", 16, v, &wrapped));
  EXPECT_FALSE(wrapped);
  EXPECT_TRUE(zw::ReadDigits("10000000000000001", 16, v, &wrapped));
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(v, 1u) << "modulo 2^64";
}

TEST(NumText, NumbersInCNotationAndHexadecimal) {
  using zw::NumberNotation;
  const struct {
    const char* text;
    NumberNotation notation;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0x1F", NumberNotation::kC, 31},
      {"0X1f", NumberNotation::kC, 31},
      {"017", NumberNotation::kC, 15},
      {"0", NumberNotation::kC, 0},
      {"42", NumberNotation::kC, 42},
      {" \t42\r\n", NumberNotation::kC, 42},
      {"09", NumberNotation::kC, {}},
      {"1a", NumberNotation::kC, {}},
      {"0x", NumberNotation::kC, {}},
      {"", NumberNotation::kC, {}},
      {"-1", NumberNotation::kC, {}},
      {"4 2", NumberNotation::kC, {}},
      {"0xFFFFFFFF", NumberNotation::kC, 0xFFFFFFFFu},
      {"0x100000000", NumberNotation::kC, {}},
      {"1F", NumberNotation::kHex, 31},
      {"0x1F", NumberNotation::kHex, 31},
      {"017", NumberNotation::kHex, 0x17},
      {"0x", NumberNotation::kHex, {}},
      {"x1", NumberNotation::kHex, {}},
      {"0x 1", NumberNotation::kHex, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(zw::ReadNumber(c.text, c.notation), c.value) << '"' << c.text << '"';
  EXPECT_EQ(zw::ReadNumber("0x100000000", zw::NumberNotation::kC, UINT64_MAX), 0x100000000u) << "a larger maximum";
  EXPECT_EQ(zw::ReadNumber("99999999999999999999", zw::NumberNotation::kC, UINT64_MAX), std::nullopt);
}

}  // namespace
