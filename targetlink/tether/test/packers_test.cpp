#include <gtest/gtest.h>

#include <cstring>

#include "tether/packers.h"
#include "tether/postcard.h"
#include "tether/tetherman.h"

TEST(TetherPackers, SignedAndUnsignedReads) {
  const unsigned char b[] = {0xFF, 0xFE, 0x80, 0x12, 0x34, 0x56, 0x78};
  int pos = 0;
  EXPECT_EQ(word2int_recv(b, pos), -2);
  EXPECT_EQ(pos, 2);
  pos = 0;
  EXPECT_EQ(word2u_int_recv(b, pos), 65534u);
  EXPECT_EQ(byte2int_recv(b, pos), -128);
  EXPECT_EQ(dword2ulong_recv(b, pos), 0x12345678u);
  EXPECT_EQ(pos, 7);
}

TEST(TetherPackers, WidthFields) {
  unsigned char b[8] = {};
  int pos = 0;
  ulong2buf_send(0x12345678, b, pos, 3);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x56);
  EXPECT_EQ(b[2], 0x78);
  ulong2buf_send(0x99, b, pos, 0);
  EXPECT_EQ(pos, 3);
  std::uint32_t v = 7;
  int rp = 0;
  buf2ulong_recv(b, v, rp, 0);
  EXPECT_EQ(v, 0u);
  buf2ulong_recv(b, v, rp, 3);
  EXPECT_EQ(v, 0x345678u);
  pos = 0;
  ulong2buf_send(0x01020304, b, pos, 6);  // leading zero bytes
  EXPECT_EQ(0, std::memcmp(b, "\0\0\x01\x02\x03\x04", 6));
}

TEST(TetherPackers, StringGetsTerminator) {
  const unsigned char b[] = "ABCDEFGHIJ";
  char out[10];
  std::memset(out, 'x', sizeof out);
  int pos = 0;
  buf2string_recv(b, out, 8, pos);
  EXPECT_STREQ(out, "ABCDEFGH");
  EXPECT_EQ(out[9], 'x');
  EXPECT_EQ(pos, 8);
}

namespace {
struct WidthMan : TetherMan {
  WidthMan(int addr, int data, int ext) {
    cpuinf_[5] = addr;
    cpuinf_[14] = data;
    cpuinf_[2] = 2;
    emuinf_[20] = ext;
  }
};
}  // namespace

TEST(TetherEvents, RecordSizesFollowTheWidths) {
  WidthMan man(3, 2, 0);
  unsigned char b[128] = {};
  PRevent e{};
  e.v0 = 1;
  e.v2 = -3;
  e.addr[0] = 0x123456;
  e.data[2] = 0xABCD;
  int pos = 0;
  man.event2buf_send(e, b, pos);
  EXPECT_EQ(pos, 27);
  PRevent back{};
  int rp = 0;
  man.buf2event_recv(b, back, rp);
  EXPECT_EQ(rp, 27);
  EXPECT_EQ(back.v2, -3);
  EXPECT_EQ(back.addr[0], 0x123456u);
  EXPECT_EQ(back.data[2], 0xABCDu);

  PReventex ex{};
  ex.tail = 9;
  pos = 0;
  man.eventex2buf_send(ex, b, pos);
  EXPECT_EQ(pos, 6);

  PReventtx_t tx{};
  tx.m[5] = 0x22;
  pos = 0;
  man.eventtxnew2buf_send(&tx, 0x1FF, b, pos);
  // 1 + 1 + 3*3 + 1, then the extra byte.
  EXPECT_EQ(b[11], 0x22);
  EXPECT_EQ(b[12], 0xFF);
  EXPECT_EQ(pos, 13 + 3 * 2);

  // Every extra value takes its byte, -1 too; the plain record has none.
  struct {
    int extra;
    unsigned char wire;
  } extras[] = {{-1, 0xFF}, {0, 0x00}, {0x1FF, 0xFF}};
  for (const auto& c : extras) {
    unsigned char w[64] = {};
    pos = 0;
    man.eventtxnew2buf_send(&tx, c.extra, w, pos);
    EXPECT_EQ(pos, 13 + 3 * 2) << c.extra;
    EXPECT_EQ(w[12], c.wire) << c.extra;
    int extra = 0;
    PReventtx_t read{};
    rp = 0;
    man.buf2eventtxnew_recv(w, &read, &extra, rp);
    EXPECT_EQ(rp, pos) << c.extra;
    EXPECT_EQ(extra, static_cast<signed char>(c.wire)) << c.extra;
  }
  pos = 0;
  man.eventtx2buf_send(&tx, b, pos);
  EXPECT_EQ(pos, 12 + 3 * 2);
}

TEST(TetherEvents, ExtendedRecordIsReplaced) {
  WidthMan man(4, 4, 0);
  const unsigned char wire[] = {0x00, 0x02, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x05, 0x00, 0x07};
  auto* rec = new PReventex{};
  rec->count = 1;
  rec->pairs = new PReventexPair[1]{{9, 9}};
  int pos = 0;
  man.buf2eventex_recv(wire, rec, pos);
  ASSERT_EQ(rec->count, 2);
  EXPECT_EQ(rec->pairs[0].bank, 1u);
  EXPECT_EQ(rec->pairs[0].value, -1);
  EXPECT_EQ(rec->pairs[1].value, 5);
  EXPECT_EQ(rec->tail, 7);
  EXPECT_EQ(pos, 12);
  delete[] rec->pairs;
  delete rec;
}

TEST(TetherPool, SixteenCardsThenNone) {
  Recycler pool;
  EXPECT_EQ(pool.increase(16), 16);
  std::vector<Postcard*> taken;
  for (int i = 0; i < 16; ++i) {
    Postcard* c = pool.get(0x41, 12, 0x76543210, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), 0x76543210u);
    taken.push_back(c);
  }
  EXPECT_EQ(pool.get(0x41, 12, 0, nullptr), nullptr);
  EXPECT_TRUE(pool.is_empty());
  pool.release(taken.back());
  EXPECT_NE(pool.get(0x41, 12, 0, nullptr), nullptr);
}

TEST(TetherCard, PackingAndBounds) {
  Recycler pool;
  pool.increase(1);
  Postcard* c = pool.get(0x41, 8, 0, nullptr);
  ASSERT_NE(c, nullptr);
  const unsigned char data[] = {1, 2, 3};
  c->data2buf_send(data, 3);
  EXPECT_EQ(c->sendbufSize(), 7);
  c->writeSendsize2buf(c->sendbufSize());
  EXPECT_EQ(0, std::memcmp(c->sendbuf(), "\x00\x07\x00\x41\x01\x02\x03", 7));
  // The serial form: size n + 1 first, then the sum of the n bytes at n.
  c->writeSendsize2buf(8);
  EXPECT_EQ(c->writeChecksum(0, 7, 7), 0x4F);
  EXPECT_EQ(0, std::memcmp(c->sendbuf(), "\x00\x08\x00\x41\x01\x02\x03\x4F", 8));
  // Past the capacity: refused, nothing written.
  c->long2dword_send(5);
  EXPECT_TRUE(c->refused());
  EXPECT_EQ(c->sendbufSize(), 7);

  // A reply read past its data gives -160.
  auto* body = new unsigned char[12]{0x00, 0x41, 0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0};
  c->chargeRecvbuf(body, 12);
  c->setDataEnd(4);
  c->setErr(0);
  c->startReading();
  EXPECT_EQ(c->word2u_int_recv(), 0xABCDu);
  EXPECT_EQ(c->readErr(), 0);
  EXPECT_EQ(c->byte2int_recv(), 0);
  EXPECT_EQ(c->readErr(), -160);
  EXPECT_EQ(c->handoverRecvbuf(), nullptr);
  pool.release(c);
}

TEST(TetherCard, WidthsAboveFourAreRefused) {
  struct Case {
    int width;
    bool refused;
  } cases[] = {{4, false}, {5, true}, {8, true}};
  for (const Case& k : cases) {
    WidthMan man(k.width, 2, 0);
    Recycler pool;
    pool.increase(1);
    Postcard* c = pool.get(0x41, 16, 0, &man);
    ASSERT_NE(c, nullptr);
    c->addr2buf_send(0x11223344);
    EXPECT_EQ(c->refused(), k.refused) << k.width;
    EXPECT_EQ(c->sendbufSize(), k.refused ? 4 : 8) << k.width;

    auto* body = new unsigned char[20]{0x00, 0x41, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    c->chargeRecvbuf(body, 20);
    c->setDataEnd(12);
    c->setErr(0);
    c->startReading();
    std::uint32_t v = 7;
    c->buf2addr_recv(v);
    EXPECT_EQ(v, k.refused ? 0u : 0x11223344u) << k.width;
    EXPECT_EQ(c->readErr(), k.refused ? -160 : 0) << k.width;
    EXPECT_EQ(c->readPos(), k.refused ? 2 : 6) << k.width;
    // The plain reader refuses the same widths.
    c->setErr(0);
    c->startReading();
    v = 7;
    c->buf2ulong_recv(v, k.width);
    EXPECT_EQ(v, k.refused ? 0u : 0x11223344u) << k.width;
    EXPECT_EQ(c->readErr(), k.refused ? -160 : 0) << k.width;
    pool.release(c);
  }
}
