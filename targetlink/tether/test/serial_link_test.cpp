#include <gtest/gtest.h>

#include <cstring>

#include "serial_link.h"
#include "tether/postcard.h"

using tether::ParseSerialSettings;

TEST(TetherSerialSettings, Texts) {
  struct Case {
    const char* text;
    bool plain;
    int bits, parity, stop, flow, xon, xoff;
  } cases[] = {
      {"-8:0:0:0", true, 8, 0, 0, 0, 0, 0},
      {"8:2:0:1", false, 8, 2, 0, 1, 0, 0},
      {"8:0:0:2:11:13", false, 8, 0, 0, 2, 0x11, 0x13},
      {"8:0:0:1:11:13", false, 8, 0, 0, 1, 0, 0},  // x and y only with XON/XOFF
      {"", true, 8, 0, 0, 0, 0, 0},
      {"7::1", false, 7, 1, 0, 0, 0, 0},     // consecutive separators count as one
      {"8:1:x:2", false, 8, 1, 0, 0, 0, 0},  // stops at the first missing field
      {"8:0:0:9", false, 8, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto s = ParseSerialSettings(c.text);
    EXPECT_EQ(s.plain, c.plain) << c.text;
    EXPECT_EQ(s.dataBits, c.bits) << c.text;
    EXPECT_EQ(s.parity, c.parity) << c.text;
    EXPECT_EQ(s.stopBits, c.stop) << c.text;
    EXPECT_EQ(s.flow, c.flow) << c.text;
    EXPECT_EQ(s.xon, c.xon) << c.text;
    EXPECT_EQ(s.xoff, c.xoff) << c.text;
  }
}

TEST(TetherSecurity, KeyAndScrambler) {
  EXPECT_EQ(tether::SecurityKey(0x12345678, nullptr, 0), 5);
  EXPECT_EQ(tether::SecurityKey(0x12345678, "ABCD", 4), 3);
  EXPECT_EQ(tether::Scramble(0x12, 5), 0x24);
  for (int key : {1, 3, 5, 7})
    for (int b = 0; b < 256; ++b)
      ASSERT_EQ(tether::Descramble(tether::Scramble(static_cast<unsigned char>(b), key), key), b) << key << " " << b;
  for (std::uint32_t code : {0u, 1u, 0xFFFFFFFFu, 0x80808080u, 0x12345678u}) {
    int k = tether::SecurityKey(code, "AB", 2);
    EXPECT_EQ(k & 1, 1);
    EXPECT_LE(k, 7);
  }
}

TEST(TetherSerialSettings, RequestForm) {
  Recycler pool;
  pool.increase(1);
  Postcard* c = pool.get(0x41, 8, 0, nullptr);
  const unsigned char data[] = {1, 2, 3};
  c->data2buf_send(data, 3);
  ASSERT_EQ(tether::PackSerialRequest(c), 8);
  EXPECT_EQ(0, std::memcmp(c->sendbuf(), "\x00\x08\x00\x41\x01\x02\x03\x4F", 8));
  pool.release(c);
  // No room for the checksum: refused.
  c = pool.get(0x41, 7, 0, nullptr);
  c->data2buf_send(data, 3);
  EXPECT_EQ(tether::PackSerialRequest(c), -1);
  pool.release(c);
}
