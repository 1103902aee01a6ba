/*
 * Checks the parsing of bit and header descriptions, the reading and writing of bit ranges, and
 * the lookups by name. Parse answers nothing for a malformed text, so each result is tested before
 * it is used.
 */
#include "fxtrace/fields.h"

#include <gtest/gtest.h>

namespace fxtrace {
namespace {

TEST(TraceFields, DescriptionsParseOrGiveNone) {
  auto bit = CTraceBitData::Parse(" PCST1 :0x10:5");
  ASSERT_TRUE(bit);
  EXPECT_EQ(bit->name, "PCST1");
  EXPECT_EQ(bit->position, 16u);
  EXPECT_EQ(bit->width, 5u);
  EXPECT_FALSE(CTraceBitData::Parse("PCST1:16"));

  // The order is name, value width, column width, then label:shift pairs, of which at least one is
  // needed.
  auto head = CTraceHeadData::Parse("PCST,5,6,PCST:0");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->name, "PCST");
  EXPECT_EQ(head->valueWidth, 5u);
  EXPECT_EQ(head->columnWidth, 6u);
  ASSERT_EQ(head->labels.size(), 1u);
  EXPECT_EQ(head->labels[0], "PCST");
  EXPECT_EQ(head->shifts[0], 0u);
  auto two = CTraceHeadData::Parse("Data, 32, 8, PD : 0x2, X:1");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->labels, (std::vector<std::string>{"PD", "X"}));
  EXPECT_EQ(two->shifts[0], 2u);
  // In turn: no pair, a pair without a shift, an empty last pair, and a good pair followed by a
  // bad one. One bad pair rejects the whole text.
  for (const char* bad : {"PCST,5,6", "PCST,5,6,PCST", "PCST,5,6,PCST:0,", "PCST,5,6,A:1,B"})
    EXPECT_FALSE(CTraceHeadData::Parse(bad)) << bad;
}

TEST(TraceFields, BitsOfAFrameAndNamesAndFormats) {
  std::uint8_t frame[kFrameBytes] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  // Each group of four bytes is a word with its high byte first, so bit 0 is the low bit of byte
  // 3, not of byte 0.
  EXPECT_EQ(ExtractBits(frame, 0, 8), 0x78u);
  EXPECT_EQ(ExtractBits(frame, 28, 4), 0x1u);
  // Bit 32 starts the second word, 0x9ABCDEF0, whose low half is 0xDEF0.
  EXPECT_EQ(ExtractBits(frame, 32, 16), 0xDEF0u);
  EXPECT_EQ(ExtractBits(frame, 0, 32), 0x12345678u);
  // Never outside the frame: a position past bit 127 or no frame reads 0.
  EXPECT_EQ(ExtractBits(frame, 128, 8), 0u);
  EXPECT_EQ(ExtractBits(frame, 4000, 32), 0u);
  EXPECT_EQ(ExtractBits(nullptr, 0, 8), 0u);
  // The arguments are value, width, position and old word. Bits 4 to 6 are cleared and 5 << 4 =
  // 0x50 is put in, which turns the low byte 0xFF into 0xDF.
  EXPECT_EQ(InsertBits(0x5, 3, 4, 0xFFFFFFFF), 0xFFFFFFDFu);
  EXPECT_EQ(InsertBits(0x1, 2, 2, 0), 0x4u);
  EXPECT_EQ(FieldIndexOf("DataOV"), kFieldDataOV);
  EXPECT_EQ(FieldIndexOf("dataov"), -1);
  EXPECT_STREQ(FieldName(kFieldDMA), "DMA");
  EXPECT_STREQ(ValueFormat(8), "%02lx");
  // Nine bits need a second byte and so four digits.
  EXPECT_STREQ(ValueFormat(9), "%04lx");
  EXPECT_STREQ(ValueFormat(24), "%06lx");
  EXPECT_STREQ(ValueFormat(32), "%08lx");
  const NamedId table[] = {{"get_TriggerPosition", 3}, {"SetBlockPC", 7}};
  int id = 0;
  // The return value tells success, and the id comes back through the pointer.
  EXPECT_EQ(LookUpExactName(table, 2, "SetBlockPC", &id), 0u);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(LookUpExactName(table, 2, "setblockpc", &id), kUnknownName);
}

}  // namespace
}  // namespace fxtrace
