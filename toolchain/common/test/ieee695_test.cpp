#include "toolchain/ieee695.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "toolchain/bytereader.h"

namespace {

using tc::ieee::ByteReader;
using tc::ieee::MemorySource;

using tctest::bytes;

TEST(Ieee695Encoding, NumbersTakeTheirShortestForm) {
  struct {
    std::uint32_t value;
    std::string encoded;
  } cases[] = {
      {0, bytes({0x00})},
      {0x7F, bytes({0x7F})},
      {0x80, bytes({0x81, 0x80})},
      {0xFF, bytes({0x81, 0xFF})},
      {0x100, bytes({0x82, 0x01, 0x00})},
      {0xFFFF, bytes({0x82, 0xFF, 0xFF})},
      {0x10000, bytes({0x83, 0x01, 0x00, 0x00})},
      {0xFFFFFF, bytes({0x83, 0xFF, 0xFF, 0xFF})},
      {0x1000000, bytes({0x84, 0x01, 0x00, 0x00, 0x00})},
      {0xFFFFFFFF, bytes({0x84, 0xFF, 0xFF, 0xFF, 0xFF})},
      {413, bytes({0x82, 0x01, 0x9D})},
  };
  for (const auto& c : cases) {
    std::string out;
    tc::ieee::putNumber(out, c.value);
    EXPECT_EQ(out, c.encoded) << std::hex << c.value;
    EXPECT_EQ(tc::ieee::numberSize(c.value), c.encoded.size()) << std::hex << c.value;
    // And every encoding reads back to its value.
    MemorySource src(out);
    ByteReader r(&src);
    EXPECT_EQ(r.readNumber(), c.value);
    EXPECT_EQ(r.offset(), out.size());
  }
}

TEST(Ieee695Encoding, LongFormAndPatching) {
  std::string out = "\xE2\xD7\x05";
  std::size_t at = out.size();
  tc::ieee::putLongNumber(out, 0);
  EXPECT_EQ(out.substr(at), bytes({0x84, 0, 0, 0, 0}));
  tc::ieee::patchLongNumber(out, at, 0x12345678);
  EXPECT_EQ(out.substr(at), bytes({0x84, 0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(out.size(), 8u) << "a part pointer record is always eight bytes";
  std::string shortBuf = "ab";
  EXPECT_THROW(tc::ieee::patchLongNumber(shortBuf, 0, 1), std::out_of_range);
  EXPECT_EQ(shortBuf, "ab") << "nothing written past the buffer";
}

TEST(Ieee695Encoding, NameLengths) {
  struct {
    std::size_t length;
    std::string prefix;
  } cases[] = {
      {0, bytes({0x00})},
      {1, bytes({0x01})},
      {127, bytes({0x7F})},
      {128, bytes({0xDE, 0x80})},
      {255, bytes({0xDE, 0xFF})},
      {256, bytes({0xDF, 0x01, 0x00})},
      {1285, bytes({0xDF, 0x05, 0x05})},
      {65535, bytes({0xDF, 0xFF, 0xFF})},
  };
  for (const auto& c : cases) {
    std::string name(c.length, 'n');
    std::string out;
    ASSERT_TRUE(tc::ieee::putName(out, name));
    EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(out.size(), c.prefix.size() + c.length);
    EXPECT_EQ(tc::ieee::nameLengthSize(c.length), c.prefix.size());
    MemorySource src(out);
    ByteReader r(&src);
    std::string back;
    EXPECT_EQ(r.readLongName(back), c.length != 0);
    EXPECT_EQ(back, name);
  }
  std::string out = "x";
  EXPECT_FALSE(tc::ieee::putName(out, std::string(65536, 'n')));
  EXPECT_EQ(out, "x") << "a name too long to encode writes nothing";
}

TEST(Ieee695Encoding, Letters) {
  EXPECT_EQ(tc::ieee::letter('A'), 0xC1);
  EXPECT_EQ(tc::ieee::letter('Z'), 0xDA);
  EXPECT_EQ(tc::ieee::letter('W'), 0xD7);
  EXPECT_EQ(tc::ieee::kASW, 0xD7);
  EXPECT_EQ(tc::ieee::kASG, 0xC7);
  EXPECT_EQ(tc::ieee::kATX, 0xD8);
  EXPECT_EQ(tc::ieee::letterOf(0xCD), 'M');
  EXPECT_EQ(tc::ieee::letterOf(0xC0), 0);
  EXPECT_EQ(tc::ieee::letterOf(0xDB), 0);
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(tc::ieee::letterOf(tc::ieee::letter(c)), c);
}

}  // namespace
