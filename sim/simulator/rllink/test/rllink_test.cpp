// The link's messages, start line and log rings.
#include <gtest/gtest.h>

#include <cstring>

#include "rllink/rllink.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RlLinkMessages, EncodeAndDecodeEachMessage) {
  const rllink::Variable var{0x0102, "abc", "", "f.cc1"};
  const Bytes regVar = rllink::EncodeRegVar(var);
  ASSERT_EQ(19u, regVar.size());
  EXPECT_EQ(Bytes({16, 14, 0, 0, 0, 0x02, 0x01, 3, 0, 5, 0, 'a', 'b', 'c', 'f', '.', 'c', 'c', '1'}), regVar);
  const rllink::MapInfo map{7, 4, 16, 0x12345678, 0x100};
  struct Case {
    Bytes bytes;
    std::size_t length;
  } cases[] = {
      {rllink::Encode(rllink::kGo), 1},
      {rllink::Encode(rllink::kStop), 1},
      {rllink::Encode(rllink::kQuit), 1},
      {rllink::Encode(rllink::kLoad), 1},
      {rllink::Encode(rllink::kVariableEnd), 1},
      {regVar, 19},
      {rllink::EncodeSetMapInfo(map), 13},
      {rllink::EncodeClsMapInfo(9), 2},
      {rllink::EncodeEndian(1), 2},
      {rllink::EncodeDelVar(0x0304), 3},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.length, c.bytes.size()) << int(c.bytes[0]);
    rllink::Message m;
    std::size_t used = 0;
    // Every shorter prefix needs more.
    for (std::size_t n = 0; n < c.length; ++n)
      EXPECT_EQ(rllink::DecodeResult::kNeedMore, rllink::Decode(c.bytes.data(), n, m, used)) << n;
    ASSERT_EQ(rllink::DecodeResult::kMessage, rllink::Decode(c.bytes.data(), c.bytes.size(), m, used));
    EXPECT_EQ(c.length, used);
    EXPECT_EQ(c.bytes[0], m.command);
  }
  rllink::Message m;
  std::size_t used = 0;
  ASSERT_EQ(rllink::DecodeResult::kMessage, rllink::Decode(regVar.data(), regVar.size(), m, used));
  EXPECT_EQ("abc", m.variable.name);
  EXPECT_EQ("f.cc1", m.variable.file);
  EXPECT_EQ(0x0102, m.variable.id);
  Bytes mapBytes = rllink::EncodeSetMapInfo(map);
  ASSERT_EQ(rllink::DecodeResult::kMessage, rllink::Decode(mapBytes.data(), mapBytes.size(), m, used));
  EXPECT_EQ(0x12345678u, m.map.start);
  EXPECT_EQ(16, m.map.counterSize);
  // Unknown bytes and a RegVar whose length field disagrees.
  const Bytes unknown{0x33};
  EXPECT_EQ(rllink::DecodeResult::kBad, rllink::Decode(unknown.data(), 1, m, used));
  Bytes bad = regVar;
  bad[1] = 15;
  EXPECT_EQ(rllink::DecodeResult::kBad, rllink::Decode(bad.data(), bad.size(), m, used));
  bad = regVar;
  bad[10] = 0x20;  // the byte after the lengths, which re-encodes as 0
  EXPECT_EQ(rllink::DecodeResult::kBad, rllink::Decode(bad.data(), bad.size(), m, used));
}

TEST(RlLinkStartLine, FormatAndParse) {
  rllink::IpcHandles h{5, 0xFFFFFFFE, 7, 8, 0x80000000u};
  auto line = rllink::FormatCommandLine("C:\\Zelt\\bin\\Zelt-RecordLens.exe", h);
  ASSERT_TRUE(line);
  EXPECT_EQ("C:\\Zelt\\bin\\Zelt-RecordLens.exe -IPC 5 -2 7 0 8 0 -2147483648 0", *line);
  auto back = rllink::ParseCommandLine(*line);
  ASSERT_TRUE(back);
  EXPECT_EQ(5u, back->commandRead);
  EXPECT_EQ(0xFFFFFFFEu, back->replyWrite);
  EXPECT_EQ(7u, back->executionLog);
  EXPECT_EQ(8u, back->messageLog);
  EXPECT_EQ(0x80000000u, back->dataLog);
  // A path with spaces; a line past 255 characters is not formed.
  auto spaced = rllink::ParseCommandLine("C:\\Program Files\\RL.exe -IPC 1 2 3 0 4 0 5 0");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(5u, spaced->dataLog);
  EXPECT_FALSE(rllink::FormatCommandLine(std::string(230, 'x'), h));
  EXPECT_TRUE(rllink::FormatCommandLine(std::string(200, 'x'), h));
  for (const char* bad : {"", "x -IPC 1 2 3 0 4 0 5", "x -IPC 1 2 3 1 4 0 5 0", "x -IPX 1 2 3 0 4 0 5 0",
                          "x -IPC 1 2 3 0 4 0 5z 0", "x -IPC 1 2 99999999999 0 4 0 5 0"})
    EXPECT_FALSE(rllink::ParseCommandLine(bad)) << bad;
  EXPECT_EQ("quorsim007.mem", rllink::CounterMemoryName(7));
  EXPECT_EQ("quorsim256.mem", rllink::CounterMemoryName(256));
}

// A part of n-byte records: descriptor {end, start, last} and the ring.
Bytes Part(std::uint32_t end, std::uint32_t start, std::uint32_t last, std::size_t size) {
  Bytes p(size, 0);
  std::memcpy(p.data(), &end, 4);
  std::memcpy(p.data() + 4, &start, 4);
  std::memcpy(p.data() + 8, &last, 4);
  for (std::size_t i = 12; i < size; ++i) p[i] = static_cast<std::uint8_t>((i - 12) / 4);  // record k holds k
  return p;
}

std::vector<int> Walk(const Bytes& image, std::size_t part, bool fromStart, bool* ok = nullptr) {
  std::vector<int> seen;
  bool r = rllink::WalkRing(image.data(), image.size(), part, 4, fromStart,
                            [&](const std::uint8_t* rec) { seen.push_back(rec[0]); });
  if (ok) *ok = r;
  return seen;
}

TEST(RlLinkRing, WalksOldestFirstAndChecksEveryOffset) {
  // Four records of 4 bytes: offsets 12, 16, 20, 24; end 28.
  EXPECT_EQ(std::vector<int>({}), Walk(Part(28, 12, 0, 28), 0, false));
  EXPECT_EQ(std::vector<int>({0, 1, 2}), Walk(Part(28, 12, 20, 28), 0, false));
  EXPECT_EQ(std::vector<int>({2, 3, 0, 1}), Walk(Part(28, 20, 16, 28), 0, false));
  // The execution log counts its end from the image start.
  Bytes image(8, 0xEE);
  Bytes part = Part(36, 16, 12, 28);
  image.insert(image.end(), part.begin(), part.end());
  EXPECT_EQ(std::vector<int>({1, 2, 3, 0}), Walk(image, 8, true));
  struct Bad {
    std::uint32_t end, start, last;
  } bad[] = {{32, 12, 20}, {28, 13, 20}, {28, 12, 26}, {28, 8, 20}, {28, 28, 12}, {28, 12, 0xFFFFFFF0u}};
  for (const Bad& b : bad) {
    bool ok = true;
    EXPECT_TRUE(Walk(Part(b.end, b.start, b.last, 28), 0, false, &ok).empty());
    EXPECT_FALSE(ok) << b.end << " " << b.start << " " << b.last;
  }
  bool ok = true;
  Walk(Bytes(11, 0), 0, false, &ok);
  EXPECT_FALSE(ok);
  Walk(Part(4, 12, 12, 28), 0, true, &ok);  // end before the part
  EXPECT_FALSE(ok);
}

TEST(RlLinkRing, SpansOfARingInAnImage) {
  // Five 8-byte slots of an execution part at 280 (end 332 from the image
  // start): start 36, last 20 has wrapped.
  std::uint8_t d[12];
  auto Set = [&](std::uint32_t end, std::uint32_t start, std::uint32_t last) {
    std::memcpy(d, &end, 4), std::memcpy(d + 4, &start, 4), std::memcpy(d + 8, &last, 4);
  };
  Set(332, 36, 20);
  auto spans = rllink::LocateRing(d, 280, 332, 8, true);
  ASSERT_TRUE(spans);
  EXPECT_EQ(36u, spans->olderOffset);
  EXPECT_EQ(16u, spans->olderLength);
  EXPECT_EQ(12u, spans->newerOffset);
  EXPECT_EQ(16u, spans->newerLength);
  EXPECT_EQ(4u, spans->records(8));
  // One record when start = last; none when last = 0; the image must hold the ring.
  Set(332, 28, 28);
  spans = rllink::LocateRing(d, 280, 332, 8, true);
  ASSERT_TRUE(spans);
  EXPECT_EQ(1u, spans->records(8));
  EXPECT_EQ(0u, spans->newerLength);
  Set(332, 12, 0);
  spans = rllink::LocateRing(d, 280, 332, 8, true);
  ASSERT_TRUE(spans);
  EXPECT_EQ(0u, spans->records(8));
  Set(332, 36, 20);
  EXPECT_FALSE(rllink::LocateRing(d, 280, 331, 8, true));
  EXPECT_FALSE(rllink::LocateRing(d, 330, 335, 8, true));
  // A data part counts its end from the part.
  Set(12 + 3 * 24, 12 + 24, 12);
  spans = rllink::LocateRing(d, 1000, 1000 + 84, 24, false);
  ASSERT_TRUE(spans);
  EXPECT_EQ(3u, spans->records(24));
}

TEST(RlLinkLog, SymbolEntriesAndAccessAreas) {
  const Bytes entry{0x07, 0x00, 3, 4, 3, 0, 'c', 'n', 't', 'm', 'a', 'i', 'n', 'a', '.', 'c', 0xEE};
  rllink::Variable v;
  std::size_t used = 0;
  ASSERT_TRUE(rllink::ReadSymbolEntry(entry.data(), entry.size(), v, used));
  EXPECT_EQ(16u, used);
  EXPECT_EQ(7, v.id);
  EXPECT_EQ("cnt", v.name);
  EXPECT_EQ("main", v.function);
  EXPECT_EQ("a.c", v.file);
  for (std::size_t n = 0; n < 16; ++n) EXPECT_FALSE(rllink::ReadSymbolEntry(entry.data(), n, v, used)) << n;
  const Bytes area{0x05, 0x01, 4, 32, 0x00, 0x10, 0, 0, 0x40, 0, 0, 0};
  const rllink::MapInfo a = rllink::ReadAccessArea(area.data());
  EXPECT_EQ(0x105, a.area);
  EXPECT_EQ(4, a.attribute);
  EXPECT_EQ(0x1000u, a.start);
  EXPECT_EQ(0x40u, a.size);
  EXPECT_EQ(0x40u * 14, rllink::CounterBlockSize(a));
  EXPECT_EQ(0x40u * 7, rllink::CounterBlockSize({1, 0, 16, 0, 0x40}));
  EXPECT_EQ(0u, rllink::CounterBlockSize({1, 0, 8, 0, 0x40}));
}

}  // namespace
