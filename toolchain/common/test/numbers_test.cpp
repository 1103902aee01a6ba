#include <gtest/gtest.h>

#include <cstdint>

#include "toolchain/numbers.h"

TEST(ToolchainNumbers, Notations) {
  struct Case {
    const char* text;
    bool suffix;
    bool ok;
    std::uint64_t value;
  } cases[] = {
      {"4096", false, true, 4096},   {"0x1000", false, true, 0x1000}, {"0X1f", false, true, 0x1F},
      {"0y101", false, true, 5},     {"010", false, true, 8},         {"0", false, true, 0},
      {"1000H", true, true, 0x1000}, {"17o", true, true, 15},         {"101b", true, true, 5},
      {"99d", true, true, 99},       {"12", true, true, 12},          {"0x10", true, false, 0},
      {"1g", false, false, 0},       {"", false, false, 0},           {"0x", false, false, 0},
      {"08", false, false, 0},       {"1000H", false, false, 0},      {"4294967296", false, false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 12345;
    EXPECT_EQ(tc::read_number(c.text, c.suffix, 0xFFFFFFFFu, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  std::uint64_t big = 0;
  EXPECT_TRUE(tc::read_number("0x100000000", false, ~std::uint64_t(0), big));
  EXPECT_EQ(big, 0x100000000u);
  EXPECT_FALSE(tc::read_number("0x10000000000000000", false, ~std::uint64_t(0), big));
}

TEST(ToolchainNumbers, Sizes) {
  std::uint64_t value = 0;
  EXPECT_TRUE(tc::read_size("4K", false, 0xFFFFFFFFu, value));
  EXPECT_EQ(value, 4096u);
  EXPECT_TRUE(tc::read_size("2m", false, 0xFFFFFFFFu, value));
  EXPECT_EQ(value, 2u * 1048576u);
  EXPECT_FALSE(tc::read_size("4096M", false, 0xFFFFFFFFu, value));
  EXPECT_FALSE(tc::read_size("0x4K", false, 0xFFFFFFFFu, value));
  EXPECT_TRUE(tc::read_size("0x100", false, 0xFFFFFFFFu, value));
  EXPECT_EQ(value, 0x100u);
}

TEST(ToolchainNumbers, DigitsTellABadDigitFromATooLargeValue) {
  struct Case {
    const char* digits;
    unsigned base;
    tc::NumberRead read;
    std::uint64_t value;
  } cases[] = {
      {"ffffffff", 16, tc::NumberRead::kOk, 0xFFFFFFFFu},
      {"100000000", 16, tc::NumberRead::kTooLarge, 0},
      {"99999999999999999999999", 10, tc::NumberRead::kTooLarge, 0},
      // A bad digit after the value is already too large still makes it malformed.
      {"1000000000000000000000g", 16, tc::NumberRead::kMalformed, 0},
      {"12", 2, tc::NumberRead::kMalformed, 0},
      {"", 10, tc::NumberRead::kMalformed, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 77;
    EXPECT_EQ(tc::read_digits(c.digits, c.base, 0xFFFFFFFFu, value), c.read) << c.digits;
    EXPECT_EQ(value, c.read == tc::NumberRead::kOk ? c.value : 77u) << c.digits << ": untouched unless read";
  }
}
