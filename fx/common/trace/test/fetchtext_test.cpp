/*
 * Checks how the code bytes of an instruction are gathered from recorded bus cycles, and how its
 * text line is laid out. A vector of hand-made cycles stands behind the FetchFrames interface. The
 * collectors look for the fetch of the given address near a record number, then walk forward and
 * append the bytes that follow. The last test builds lines and takes them apart again.
 */
#include "fxtrace/fetchtext.h"

#include <gtest/gtest.h>

namespace fxtrace {
namespace {

// A default cycle is no fetch and executes nothing, so {} serves as a gap.
struct Cycle {
  bool fetch = false;
  std::uint32_t address = 0, data = 0;
  bool dbus0 = false, dbus1 = false, executed = false;
  std::uint32_t pc = 0;
};

struct Frames : FetchFrames {
  std::vector<Cycle> cycles;
  long First() const override { return 0; }
  // One past the final cycle. The accessors index without a check, so a collector must stay below
  // this.
  long Last() const override { return long(cycles.size()); }
  bool IsValidFetch(long n) const override { return cycles[std::size_t(n)].fetch; }
  std::uint32_t Address(long n) const override { return cycles[std::size_t(n)].address; }
  std::uint32_t Data(long n) const override { return cycles[std::size_t(n)].data; }
  bool Dbus0(long n) const override { return cycles[std::size_t(n)].dbus0; }
  bool Dbus1(long n) const override { return cycles[std::size_t(n)].dbus1; }
  bool IsExecuted(long n) const override { return cycles[std::size_t(n)].executed; }
  std::uint32_t PcValue(long n) const override { return cycles[std::size_t(n)].pc; }
};

using Bytes = std::vector<std::uint8_t>;

TEST(FetchText, SixteenBitFetchesFromAnOddAddressTakeTheHighByteFirst) {
  Frames f;
  // With dbus0 set a fetch carries two bytes, low byte first; without it, one. Cycle 1 is no fetch
  // and is passed over.
  f.cycles = {{true, 0x100, 0xBBAA, true}, {}, {true, 0x102, 0xDDCC, true}, {true, 0x104, 0x00EE, false}};
  // Record 1 is the gap, so the fetch of 0x100 is found by stepping back. The odd address leaves
  // out its low byte 0xAA.
  CodeBytes odd = CollectFetch16(f, 0x101, 1);
  ASSERT_FALSE(odd.failed);
  EXPECT_EQ(odd.bytes, (Bytes{0xBB, 0xCC, 0xDD, 0xEE}));
  CodeBytes even = CollectFetch16(f, 0x100, 0);
  EXPECT_EQ(even.bytes, (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xEE}));
  // No fetch of the address before the record, or a record outside: failed.
  EXPECT_TRUE(CollectFetch16(f, 0x200, 3).failed);
  EXPECT_TRUE(CollectFetch16(f, 0x100, 4).failed);
}

TEST(FetchText, ThirtyTwoBitFetchesByBusWidthAndOffset) {
  Frames f;
  f.cycles = {{true, 0x200, 0x44332211, false, true}, {true, 0x204, 0x88776655, false, true}};
  // dbus1 marks a four-byte fetch. Starting at 0x201 drops 0x11, which leaves 3 + 4 = 7 bytes.
  EXPECT_EQ(CollectFetch32(f, 0x201, 0).bytes, (Bytes{0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
  EXPECT_EQ(CollectFetch32(f, 0x200, 0).bytes.size(), 7u);  // never more than seven
  // 16-bit fetches of the upper half and single bytes.
  Frames h;
  // Address 0x302 lies in the upper half of its 32-bit word, so its two bytes are taken from bits
  // 16 to 31.
  h.cycles = {{true, 0x302, 0x44330000, true}, {true, 0x304, 0x00000099}};
  EXPECT_EQ(CollectFetch32(h, 0x302, 0).bytes, (Bytes{0x33, 0x44, 0x99}));
  // A fetch found ahead of the record after eight steps back.
  Frames ahead;
  ahead.cycles.resize(20);
  ahead.cycles[11] = {true, 0x400, 0x000000AA};
  // Cycle 11 comes after record 10, and no cycle before it is a fetch.
  EXPECT_FALSE(CollectFetch32(ahead, 0x400, 10).failed);
}

TEST(FetchText, TheForwardScanEndsAtAnotherInstructionAfterAHundredFrames) {
  Frames f;
  f.cycles.resize(205);
  f.cycles[0] = {true, 0x100, 0x11, false};
  // The fillers execute at 0x500, outside the instruction at 0x100. They do not stop the scan
  // during its first hundred frames, so the fetch in cycle 50 still counts.
  for (std::size_t i = 1; i < 205; ++i) f.cycles[i] = {false, 0, 0x500, false, false, true, 0x500};
  f.cycles[150] = {true, 0x101, 0x22, false};  // past the limit: not reached
  f.cycles[50] = {true, 0x101, 0x33, false};
  EXPECT_EQ(CollectFetch16(f, 0x100, 0).bytes, (Bytes{0x11, 0x33}));
}

TEST(FetchText, InstructionLinesWithAndWithoutCodeBytes) {
  const std::string mov = "MOV\tA,#1";
  const std::string full = InstructionLine("0080", {0x12, 0x34, 0x56}, 3, true, &mov);
  // The tab inside the instruction text becomes a blank. Without the leading tab the text starts
  // at column 30: 4 for the address, 2 blanks, 8 for the bytes, 16 blanks.
  EXPECT_EQ(full, "\t0080  12 34 56" + std::string(16, ' ') + "MOV A,#1");
  EXPECT_EQ(InstructionLine("0080", {0x12}, 1, false, &mov), "\t0080    MOV A,#1");
  EXPECT_EQ(InstructionLine("0080", {0x12, 0x34, 0x56}, 0, true, nullptr), "\t0080" + std::string(26, ' ') + "???");
  EXPECT_EQ(WithoutCodeBytes(full), "\t0080  MOV A,#1");
  EXPECT_EQ(LeadingAddress(full), 0x80u);
}

}  // namespace
}  // namespace fxtrace
