// The list: drawn cells, start addresses, saving and the write command.
#include "../src/texts.h"
#include "instrview_support.h"
#include "win/filesys.h"
#include "win/textfile.h"

namespace awtest {
namespace {

using AssembleWindowList = AssembleWindowTest;
using Lines = std::vector<std::string>;

TEST(AssembleWindowTexts, LongTextsAreCutToThirtySevenCharactersAndDots) {
  const std::string forty(40, 'a'), fortyOne(41, 'b');
  EXPECT_EQ(forty + " ", instrview::TextCell(forty));
  EXPECT_EQ(std::string(37, 'b') + "... ", instrview::TextCell(fortyOne));
  EXPECT_EQ(std::string("NOP") + std::string(38, ' '), instrview::TextCell("NOP"));
}

TEST(AssembleWindowTexts, NormalisedTextsAndCodes) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"  LD   XWA,5 ", "LD      XWA,5"},
      {"nop", "nop"},
      {"\tJP\t0x12345\n", "JP      0x12345"},
      {"LDIRW  ", "LDIRW"},
      {"", ""},
      {"PUSHW   (XIX+4)", "PUSHW   (XIX+4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.stored, instrview::NormaliseText(c.typed)) << c.typed;
  EXPECT_EQ("e8 ad 00", instrview::FormatCode({0xE8, 0xAD, 0x00}));
  EXPECT_EQ((std::vector<std::uint8_t>{0xE8, 0xAD}), instrview::ParseCode("e8 ad"));
  EXPECT_EQ(0, instrview::CodeLength(""));
  EXPECT_EQ(5, instrview::CodeLength("40 08 00 00 00"));
}

TEST(AssembleWindowTexts, SaveNamesGetTheirFormsExtension) {
  const struct {
    const char* name;
    bool script;
    const char* completed;  // null: refused
  } cases[] = {
      {"list", false, "list.txt"}, {"x.", true, "x.zis"},    {"a.zis", false, nullptr},
      {"b.TXT", false, "b.TXT"},   {"c.txt", true, nullptr}, {"dir.v1\\list", false, "dir.v1\\list.txt"},
  };
  for (const auto& c : cases) {
    std::string path = c.name;
    const bool ok = instrview::CompleteSaveName(path, c.script);
    EXPECT_EQ(c.completed != nullptr, ok) << c.name;
    if (c.completed) {
      EXPECT_EQ(c.completed, path);
    }
  }
}

TEST(AssembleWindowTexts, ScriptLinesDoubleTheirQuotes) {
  EXPECT_EQ("Assemble.Write &H1000&,\"LD      XWA,5\"", instrview::ScriptLine(true, 0x1000, "LD      XWA,5", 0));
  EXPECT_EQ("Assemble.Write ,\"DB      \"\"AB\"\"\",\"ISA16\"", instrview::ScriptLine(false, 0, "DB      \"AB\"", 1));
}

TEST(AssembleWindowTexts, TypedNumbersAndHistory) {
  std::uint32_t v = 0;
  EXPECT_TRUE(instrview::ReadCNumber(" 0x1000 ", true, v));
  EXPECT_EQ(0x1000u, v);
  EXPECT_TRUE(instrview::ReadCNumber("010", true, v));
  EXPECT_EQ(8u, v);
  EXPECT_FALSE(instrview::ReadCNumber("0x10 + 2", true, v));
  EXPECT_TRUE(instrview::ReadCNumber("0x10 + 2", false, v));
  EXPECT_FALSE(instrview::ReadCNumber("main", false, v));
  EXPECT_FALSE(instrview::ReadCNumber("0x100000000", false, v));
  std::vector<std::string> history = {"main", "0x2000", "sub"};
  instrview::PushHistory(history, "MAIN", 3);
  EXPECT_EQ((Lines{"MAIN", "0x2000", "sub"}), history);
  instrview::PushHistory(history, "0x3000", 3);
  EXPECT_EQ((Lines{"0x3000", "MAIN", "0x2000"}), history);
}

TEST_F(AssembleWindowList, TwoInstructionSetsAlignTheStartToTheirMode) {
  target_->configInts["Assemble/Devtype"] = 3;
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(0x1002u, view_->AlignToInstruction(0x1003, 1));
  EXPECT_EQ(0x1000u, view_->AlignToInstruction(0x1003, 0));
  Service()->put_DisplayAddress(0x1003);  // bit 0: the 16-bit set
  EXPECT_EQ(1, view_->m_isaMode);
  EXPECT_EQ(0x1002u, view_->m_doc.startAddress);
  target_->configInts["Assemble/Devtype"] = 0;
  EXPECT_EQ(0x1003u, view_->AlignToInstruction(0x1003, 0));
}

TEST_F(AssembleWindowList, RowsDrawTheirAddressTextAndCodeCells) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("LD XWA,5", true);
  EXPECT_EQ("0x00001000:   LD      XWA,5" + std::string(28, ' ') + std::string(30, ' '), view_->RowText(0));
  view_->m_doc.showMachineCode = 1;
  EXPECT_EQ("0x00001000:   LD      XWA,5" + std::string(28, ' ') + "e8 ad" + std::string(25, ' '), view_->RowText(0));
  // Typed but not written: differs from memory.
  EXPECT_TRUE(view_->IsRowUnwritten(0));
  view_->RunCommand(39425);
  EXPECT_FALSE(view_->IsRowUnwritten(0));
}

// The scroll ranges: rows and a border high, a page more while they do not
// fit or the first row is scrolled away; the widest row's characters wide.
TEST_F(AssembleWindowList, ScrollRangesFollowTheRowsAndTheWidestText) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  view_->EscapeEdit();
  const int lh = view_->m_lineHeight, cw = view_->m_charWidth;
  const int border = GetSystemMetrics(SM_CYBORDER);
  auto setRows = [&](int count, int top, int textLength) {
    auto& rows = view_->m_doc.rows;
    rows.clear();
    for (int i = 0; i < count; ++i) rows.push_back({0x1000u + static_cast<std::uint32_t>(i), "NOP", "00"});
    view_->m_doc.topRow = top;
    view_->m_doc.currentRow = top;
    view_->m_doc.maxTextLength = textLength;
    view_->Refresh();
  };
  auto info = [&](int bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    view_->GetScrollInfo(bar, &si);
    return si;
  };
  view_->MoveWindow(0, 0, 100 * cw, 10 * lh);
  CRect rc;
  view_->GetClientRect(&rc);
  const int width = view_->AddressWidth() + 20;
  const struct {
    int count, top;
    int max, pos;
  } cases[] = {
      {3, 0, 3 * lh + border, 0},                                  // fits
      {40, 0, 40 * lh + border + rc.Height(), 0},                  // too many rows
      {3, 1, 3 * lh + border + rc.Height(), lh},                   // the first row scrolled away
      {40, 39, 40 * lh + border + rc.Height(), 39 * lh + border},  // the last row on top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " rows from " << c.top);
    setRows(c.count, c.top, 20);
    const SCROLLINFO v = info(SB_VERT);
    EXPECT_EQ(c.max, v.nMax);
    EXPECT_EQ(c.pos, v.nPos);
    EXPECT_EQ(std::min<UINT>(rc.Height(), c.max + 1), v.nPage);  // a page is never more than the range
    const SCROLLINFO h = info(SB_HORZ);
    EXPECT_EQ(width, h.nMax);
    EXPECT_EQ(std::min<UINT>(rc.Width() / cw - 1, width + 1), h.nPage);
  }
  // Narrower than the widest row: the horizontal bar scrolls by pages up to its end.
  view_->MoveWindow(0, 0, 20 * cw, 10 * lh);
  setRows(3, 0, 60);
  view_->SendMessage(WM_HSCROLL, SB_PAGERIGHT);
  EXPECT_EQ(19, info(SB_HORZ).nPos);
  view_->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000));
  EXPECT_EQ(view_->AddressWidth() + 60 - 19 + 1, info(SB_HORZ).nPos);
  // Wide enough again: back to the first column.
  view_->MoveWindow(0, 0, 200 * cw, 10 * lh);
  view_->Refresh();
  EXPECT_EQ(0, info(SB_HORZ).nPos);
  EXPECT_EQ(0, view_->m_hScroll);
  // Rows typed past the window's height: the bar follows the rows and the row in the editor.
  view_->MoveWindow(0, 0, 100 * cw, 3 * lh);
  view_->StartListAt(0x2000);
  for (int i = 0; i < 6; ++i) Type("NOP");
  ASSERT_GT(view_->m_doc.topRow, 0);
  EXPECT_EQ(view_->m_doc.Count() * lh + border + 3 * lh, info(SB_VERT).nMax);
  EXPECT_EQ(view_->m_doc.topRow * lh, info(SB_VERT).nPos);
}

TEST_F(AssembleWindowList, SavedListingsAndScriptsHaveTheirFormsAndLineEnds) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("LD XWA,5");
  Type("NOP", true);
  const std::string folder = sandbox().root() + "/";
  ASSERT_EQ(S_OK, view_->SaveList(folder + "list", 0));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(folder + "list.txt", text));
  EXPECT_EQ("0x00001000:   LD      XWA,5\n0x00001002:   NOP\n", text);
  ASSERT_EQ(S_OK, view_->SaveList(folder + "x.", 1));
  const std::string raw = sandbox().readFile("x.zis");
  EXPECT_EQ("Assemble.Write &H1000&,\"LD      XWA,5\"\r\nAssemble.Write ,\"NOP\"\r\n", raw);
  EXPECT_EQ(static_cast<HRESULT>(0x80044100), view_->SaveList(folder + "a.zis", 0));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "a.zis").c_str()));
}

TEST_F(AssembleWindowList, AFailedSaveKeepsTheOldFile) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("NOP", true);
  const std::string path = sandbox().root() + "/old.txt";
  ASSERT_TRUE(zw::WriteTextFile(path, "old\n"));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(FAILED(view_->SaveList(path, 0)));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(path, text));
  EXPECT_EQ("old\n", text);
}

TEST_F(AssembleWindowList, WritesGoInRunsAndARefusedRunLeavesTheNextOneWhole) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  auto& rows = view_->m_doc.rows;
  rows.clear();
  for (std::uint32_t i = 0; i < 600; ++i) rows.push_back({0x1000 + i, "NOP", "00"});
  target_->refusedWrites.push_back({0x1000, 0x1000, static_cast<HRESULT>(0x80046300)});
  view_->EscapeEdit();
  view_->RunCommand(39425);
  ASSERT_EQ(2u, target_->writes.size());
  EXPECT_EQ(0x1000u, target_->writes[0].address);
  EXPECT_EQ(496u, target_->writes[0].bytes.size());
  EXPECT_TRUE(target_->writes[0].refused);
  EXPECT_EQ(0x11F0u, target_->writes[1].address);
  EXPECT_EQ(104u, target_->writes[1].bytes.size());
  EXPECT_FALSE(target_->writes[1].refused);
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0xE1056300u, target_->errors[0].code);
  EXPECT_EQ("0x00001000 - 0x000011ef", target_->errors[0].text);
  // Written again, every run goes through once more from its own rows.
  target_->refusedWrites.clear();
  target_->writes.clear();
  view_->RunCommand(39425);
  ASSERT_EQ(2u, target_->writes.size());
  EXPECT_EQ(0x11F0u, target_->writes[1].address);
}

}  // namespace
}  // namespace awtest
