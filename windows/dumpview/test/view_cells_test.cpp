// The memory view's cells, layout and painting.
#include <gtest/gtest.h>

#include "dumpview_support.h"

namespace dvtest {
namespace {

TEST(DumpViewFormat, UnitTextsFollowUnitFormatAndWidth) {
  struct Case {
    DWORD value;
    int unit, format, width;
    const char* text;
  } cases[] = {
      {0x00AB, 1, 2, 4, "00ab"},         {0x00AB, 1, 0, 5, "  171"},
      {0xFFFF, 1, 1, 6, "    -1"},       {0x1FF, 0, 2, 2, "ff"},
      {0x80, 0, 1, 4, "-128"},           {0xFF, 0, 0, 3, "255"},
      {0xDEADBEEF, 2, 2, 8, "deadbeef"}, {0xFFFFFFFF, 2, 1, 11, "         -1"},
      {0x7, 2, 0, 10, "         7"},     {0x12, 0, 7, 2, "  "},
  };
  for (const Case& c : cases) {
    CString out;
    CDumpView::FormatUnit(out, c.value, c.unit, c.format, c.width);
    EXPECT_STREQ(c.text, out) << c.value << " unit " << c.unit << " format " << c.format;
  }
}

TEST(DumpViewFormat, AsciiColumnShowsPrintableBytesOnly) {
  EXPECT_EQ(' ', CDumpView::AsciiOf(9));
  EXPECT_EQ('A', CDumpView::AsciiOf('A'));
  for (int b : {0x00, 0x0A, 0x7F, 0x80, 0xC3, 0xFF}) EXPECT_EQ('.', CDumpView::AsciiOf(static_cast<BYTE>(b))) << b;
}

// A line holds as many units as fit, in a power of two: 16 bytes from 74
// columns (the last unit needs no blank) until 32 fit at 138.
TEST_F(ViewTest, BytesWithAsciiFitSixteenUnitsAtSeventySevenColumns) {
  target_->addressDigits = 10;
  MakeView(77, 4);
  view_->SetTopAddress(0, FALSE);
  EXPECT_EQ(10, view_->m_nAddressChars);
  EXPECT_EQ(16, view_->m_nUnitsPerLine);
  EXPECT_EQ(16, view_->m_nFixedBytesPerLine);
  const struct { int columns, units; } widths[] = {{70, 8}, {78, 16}, {137, 16}, {138, 32}};
  for (const auto& w : widths) {
    SizeView(w.columns, 4);
    EXPECT_EQ(w.units, view_->m_nUnitsPerLine) << w.columns;
  }
  EXPECT_EQ(4, view_->m_nLinesOnScreen);
  EXPECT_EQ(128, view_->m_nUnitsOnScreen);
}

TEST_F(ViewTest, PaintShowsAddressCellsAndAscii) {
  target_->Poke(0x100, {'H', 'i', 9, 0x7F, 0x00, 0xAB});
  target_->addressDigits = 10;
  MakeView(77, 2);
  view_->SetTopAddress(0x100, FALSE);
  const auto ops = Paint();
  const std::vector<std::string> line = LineTexts(ops, 0);
  ASSERT_GE(line.size(), 1u + 16u + 16u);
  EXPECT_EQ("0000000100:", line[0]);
  EXPECT_EQ("48 ", line[1]);
  EXPECT_EQ("69 ", line[2]);
  EXPECT_EQ("09 ", line[3]);
  EXPECT_EQ("ab ", line[6]);
  std::string ascii;
  for (std::size_t i = 17; i < 33; ++i) ascii += line[i];
  EXPECT_EQ("Hi ...", ascii.substr(0, 6));
  EXPECT_EQ("0000000110:", LineTexts(ops, 1)[0]);
}

TEST_F(ViewTest, ProtectedUnmappedMarkedAndChangedCellsDifferInTextOrColour) {
  target_->protections.push_back({0x104, 0x105, 1});
  target_->mapped = {{0x100, 0x107}, {0x10A, 0xFFFF}};
  target_->Poke(0x10C, {0x55});
  target_->cache[0x10C] = 0x11;  // the memory module saw another value
  MakeView(77, 1);
  view_->SetTopAddress(0x100, FALSE);
  service_->SetMarkRange(0x101, 0x102);
  const auto ops = Paint();
  const std::vector<std::string> line = LineTexts(ops, 0);
  ASSERT_GE(line.size(), 17u);
  EXPECT_EQ("XX ", line[5]);
  EXPECT_EQ("XX ", line[6]);
  EXPECT_EQ("-- ", line[9]);
  EXPECT_EQ("-- ", line[10]);
  EXPECT_EQ("55 ", line[13]);
  // Colours by item: the marked range's background, the changed value's text.
  const COLORREF markBack = view_->m_crBack[5], changedFore = view_->m_crFore[1];
  int marked = 0;
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.bkColor == markBack && op.text.size() == 3) ++marked;
  EXPECT_EQ(2, marked);
  const zgdi::DrawOp* changed = FindText(ops, "55 ");
  ASSERT_NE(nullptr, changed);
  EXPECT_EQ(changedFore, changed->textColor);
  const zgdi::DrawOp* plain = FindText(ops, "00 ");
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(view_->m_crFore[0], plain->textColor);
}

// The memory function answers a mapped address with the area's token, not
// an interface: the view only tests the answer.
TEST_F(ViewTest, MappedCellsPaintWhenTheAreaComesAsAToken) {
  target_->mapped = {{0x100, 0x10F}};
  target_->mappingToken = 7;
  target_->Poke(0x100, {0x12});
  MakeView(77, 1);
  view_->SetTopAddress(0x100, FALSE);
  const std::vector<std::string> line = LineTexts(Paint(), 0);
  ASSERT_GE(line.size(), 2u);
  EXPECT_EQ("12 ", line[1]);
}

TEST_F(ViewTest, NothingIsDrawnPastTheEndOfTheAddressSpace) {
  MakeView(77, 4);
  view_->SetTopAddress(0x00FFFFF0, FALSE);
  EXPECT_EQ(16, view_->m_nUnitsOnScreen);
  const auto ops = Paint();
  EXPECT_EQ("00FFFFF0:", LineTexts(ops, 0).at(0));
  EXPECT_TRUE(LineTexts(ops, 1).empty());
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx 0xFFFFF0 16"));
}

}  // namespace
}  // namespace dvtest
