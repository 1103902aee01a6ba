/*
 * Checks how a frame description is read from keyed text entries and then used to decode raw frame
 * bytes. The reading tests fill a map, let Read fetch its keys through two lookup callbacks, and
 * look at which entries survived and under which index. Small hand-made frames then show the
 * decoded values, with 0 for whatever cannot be found. The last two tests need no description and
 * call the text and bus access helpers directly.
 */
#include "fxtrace/emuframe.h"

#include <gtest/gtest.h>

#include <map>

namespace fxtrace {
namespace {

// A definition section held in a map.
struct Section {
  std::map<std::string, std::string> keys;
  // Both callbacks capture this, so the section must outlive the config. An absent key gives the
  // caller's fallback.
  EmuConfig Config() const {
    return {[this](const std::string& key, const std::string& fallback) {
              auto it = keys.find(key);
              return it == keys.end() ? fallback : it->second;
            },
            [this](const std::string& key, std::int32_t fallback) {
              auto it = keys.find(key);
              // Base 0 takes decimal and 0x notation, so "0x21" reads as 33. A present key without
              // a number reads as 0, not as the fallback.
              return it == keys.end() ? fallback : std::int32_t(std::strtol(it->second.c_str(), nullptr, 0));
            }};
  }
};

TEST(EmuFrame, FieldFamiliesSkipBadEntriesAndEndAtTheFirstGap) {
  Section s;
  // PodData1 lacks its colons and PodData3 is 65 bits wide, so both are dropped without ending the
  // family. The missing PodData4 does end it, so PodData5 is never reached. CntData counts from 0
  // on its own.
  s.keys = {{"PodData0", "Fetch:70:1"}, {"PodData1", "Write 70 1"}, {"PodData2", " A1 :0x8:8"},
            {"PodData5", "Lost:0:1"},   {"CntData0", "Cnt:100:4"},  {"PodData3", "Big:0:65"}};
  EmuFrameDescription d;
  d.Read(s.Config());
  ASSERT_EQ(d.fields.size(), 3u);
  EXPECT_EQ(d.fields[0]->name, "Fetch");
  EXPECT_EQ(d.fields[0]->position, 70u);
  EXPECT_EQ(d.fields[0]->width, 1u);
  EXPECT_EQ(d.fields[1]->name, "A1");  // key 1 skipped, key 2 still read
  EXPECT_EQ(d.fields[2]->name, "Cnt");
  // Names are matched without regard to case.
  ASSERT_NE(d.Field("fetch"), nullptr);
  // Bit 70 is bit 6 of byte 8.
  std::uint8_t frame[28] = {};
  frame[8] = 0x40;
  EXPECT_EQ(d.NamedField(frame, "Fetch"), 1u);
  // An unknown name reads like a clear field, so 0 alone does not show that the field exists.
  EXPECT_EQ(d.NamedField(frame, "Nothing"), 0u);
}

TEST(EmuFrame, HeadersAreBuiltFromFieldsAndBadOnesDropped) {
  Section s;
  // A header entry is a name, a width and then field:shift items. PodHeadData1 has no item and
  // PodHeadData2 has an item without a shift, so both are dropped.
  s.keys = {{"PodData0", "A0:0:8"},
            {"PodData1", "A1:8:8"},
            {"PodHeadData0", "Address,16,A0:0,A1:8"},
            {"PodHeadData1", "Address,16"},
            {"PodHeadData2", "Address,16,A0"},
            {"PodHeadData3", "Wide,40,A0:0,A1:32,None:4"},
            {"AddressHeader", "address"},
            {"DataHeader", "Wide"},
            {"PcHeader", "NoSuch"}};
  EmuFrameDescription d;
  d.Read(s.Config());
  ASSERT_EQ(d.heads.size(), 2u);
  EXPECT_EQ(d.heads[0]->width, 16u);
  EXPECT_EQ(d.addressHeader, 0);
  // The index counts the headers kept, not the key numbers: Wide comes from PodHeadData3 but
  // stands at 1.
  EXPECT_EQ(d.dataHeader, 1);
  // A name that matches no header gives -1.
  EXPECT_EQ(d.pcHeader, -1);
  std::uint8_t frame[28] = {0x34, 0x12};
  // A0 is 0x34 at shift 0 and A1 is 0x12 at shift 8, together 0x1234.
  EXPECT_EQ(d.HeadValue(frame, 0), 0x1234u);
  // A header accumulates in 64 bits; an item naming no field adds nothing.
  EXPECT_EQ(d.HeadValue(frame, 1), 0x1200000034ull);
  // Two headers exist, so index 7 is out of range and reads 0.
  EXPECT_EQ(d.HeadValue(frame, 7), 0u);
}

TEST(EmuFrame, NothingIsReadPastTheFrameOrFromNoFrame) {
  Section s;
  // Four bytes are 32 bits. In ends exactly at bit 32 and stays, Past would end at 36, and Zero
  // has no width.
  s.keys = {{"FrameSize", "4"}, {"PodData0", "In:24:8"}, {"PodData1", "Past:28:8"}, {"PodData2", "Zero:0:0"}};
  EmuFrameDescription d;
  d.Read(s.Config());
  ASSERT_EQ(d.fields.size(), 1u);  // fields reaching past the 4 bytes are dropped
  const std::uint8_t frame[4] = {1, 2, 3, 0xAB};
  EXPECT_EQ(d.NamedField(frame, "In"), 0xABu);
  EXPECT_EQ(d.NamedField(nullptr, "In"), 0u);
  EXPECT_EQ(EmuBits(frame, 4, 28, 8), 0xAu);  // only the bits inside
  // Of the 64 bits asked for 32 exist, and the first byte is the lowest.
  EXPECT_EQ(EmuBits(frame, 4, 0, 64), 0xAB030201ull);
}

TEST(EmuFrame, StatusEntriesAndTheNamedBits) {
  Section s;
  s.keys = {{"PodStatusData0", " Execute :X"},
            {"PodStatusData1", "nocolon"},
            {"PodStatusData2", "Read: R"},
            {"PodTrgStatusData0", "Ev0:Event 0"},
            {"TriggerBit", "0x21"}};
  EmuFrameDescription d;
  d.Read(s.Config());
  ASSERT_EQ(d.statuses.size(), 2u);  // an entry without ':' is skipped
  // The blanks round the name are trimmed, and letter() gives the first character of the text.
  EXPECT_EQ(d.Status("execute")->letter(), 'X');
  EXPECT_EQ(d.Status("Read")->letter(), ' ');  // the text is kept untrimmed
  ASSERT_EQ(d.triggerStatuses.size(), 1u);
  EXPECT_EQ(d.triggerStatuses[0]->text, "Event 0");
  EXPECT_EQ(d.triggerBit, 0x21u);
}

TEST(EmuFrame, ValueFormatsAndRadixTexts) {
  // Digits are counted by whole bytes: 12 bits round up to two bytes and so to four digits.
  EXPECT_EQ(EmuHexText(0xABC, 12), "0abc");
  EXPECT_EQ(EmuHexText(0x12345678ABull, 40), "12345678ab");
  EXPECT_EQ(EmuHexText(0x1, 64), "0000000000000001");
  EXPECT_EQ(EmuHexText(0x123, 8), "123");  // at least, never cut
  // Radix 0 is binary, 1 signed decimal, 2 unsigned decimal and 3 hex. The value is n + 1 bytes
  // wide, which places the sign bit: 0x800000 with n = 2 is negative, 0x7FFFFF is not. Decimal
  // texts are padded to twelve columns.
  struct {
    std::uint32_t value;
    int radix, n;
    const char* text;
  } cases[] = {{0x800000, 1, 2, "    -8388608"},   {0xFF, 1, 0, "          -1"}, {0x8001, 1, 1, "      -32767"},
               {0xFFFFFFFF, 2, 3, "  4294967295"}, {0x5, 0, 0, "00000101"},      {0x12, 3, 1, "0012"},
               {0x7FFFFF, 1, 2, "     8388607"}};
  for (const auto& c : cases) EXPECT_EQ(RadixText(c.value, c.radix, c.n), c.text) << c.value << " " << c.radix;
}

TEST(EmuFrame, AccessWidthsAndByteLanes) {
  EXPECT_EQ(GeneralAccess(0x4000, 0x12345678).width, 2);
  // A narrower access keeps the low end of the value: two bytes of 0x12345678 are 0x5678.
  EXPECT_EQ(GeneralAccess(0x4000, 0x12345678).value, 0x5678u);
  EXPECT_EQ(GeneralAccess(0x8000, 0x12345678).width, 4);
  EXPECT_EQ(GeneralAccess(0x8000, 0x12345678).value, 0x12345678u);
  EXPECT_EQ(GeneralAccess(0, 0x12345678).value, 0x78u);
  // 32-bit bus, access bits 01: two bytes at lane 2.
  LaneAccess a = ByteLaneAccess(0x9000, 0x102, 0x12345678);
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.lane, 2);
  // Lane 2 starts at bit 16, so the value is 0x12345678 shifted down by 16 bits.
  EXPECT_EQ(a.value, 0x1234u);
  EXPECT_EQ(a.textStart, 0);
  EXPECT_EQ(LaneText(a), "1234");
  // An 8-bit bus is one byte whatever the access bits; a 16-bit bus at most two.
  EXPECT_EQ(ByteLaneAccess(0x3000, 0x103, 0x12345678).width, 1);
  LaneAccess b = ByteLaneAccess(0x7000, 0x101, 0x12345678);
  EXPECT_EQ(b.width, 2);
  EXPECT_EQ(b.lane, 1);
  // Lanes 1 and 2 hold 0x3456. inPlace leaves them at bit 8 and clears the other lanes.
  EXPECT_EQ(b.inPlace, 0x00345600u);
  // A 64-bit bus stays inside the 32-bit value.
  LaneAccess c = ByteLaneAccess(0xF000, 0x107, 0x12345678);
  EXPECT_LE(c.lane + c.width, 4);
  EXPECT_EQ(ByteLaneAccess(0x8000, 0x103, 0x12345678, 4).lane, 3);
}

}  // namespace
}  // namespace fxtrace
