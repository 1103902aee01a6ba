// The range and area options of a converter option string: notations,
// groups by file, fills, the cells of the list and the rest text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convertanalyze.h"
#include "mfc/ctrl.h"
#include "mfc/frame.h"
#include "testkit/sandbox.h"

using settings::CConvertAnalyze;

namespace {

using Row = std::vector<std::string>;

std::vector<Row> Analyse(const char* text, const char* format, std::string* rest = nullptr) {
  CConvertAnalyze analysis;
  analysis.m_format = format;
  analysis.Parse(text);
  analysis.MergeAll();
  if (rest) *rest = analysis.m_rest.str();
  std::vector<Row> rows;
  for (const settings::CRAP* row : analysis.Rows()) {
    Row cells;
    for (int column = 0; column < 6; ++column) cells.push_back(settings::RangeRowCell(*row, column, format).str());
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace

TEST(ConvertAnalyze, NotationsAndColumns) {
  const Row expected = {"0x00001000", "0x000010FF", "0x00000100", "", "", ""};
  EXPECT_EQ(Analyse("-ra 0x1000,0x100", "0x%08X"), std::vector<Row>{expected});
  EXPECT_EQ(Analyse("-ra 4096,256", "0x%08X"), std::vector<Row>{expected});
  EXPECT_EQ(Analyse("-H -ra 1000H,100H", "0x%08X"), std::vector<Row>{expected});
  EXPECT_EQ(Analyse("-ra 0x1000,4K", "0x%08X")[0][2], "0x00001000");

  EXPECT_EQ(Analyse("-ra 0x1000,0x100,+0x8000", "0x%08X")[0][3], "+0x00008000");
  EXPECT_EQ(Analyse("-ra 0x9000,0x100,-0x8000", "0x%08X")[0][3], "-0x00008000");
  EXPECT_EQ(Analyse("-ra 0x1000,0x100,0x4000", "0x%08X")[0][3], "0x00004000");

  EXPECT_EQ(Analyse("-ra 0xFF00,0x100", "0x%04X")[0][1], "0xFFFF");
  EXPECT_EQ(Analyse("-ra 0xFF00,0x200", "0x%04X")[0][1], "0x");
  const Row huge = Analyse("-ra 0,0x100000000", "0x%08X")[0];
  EXPECT_EQ(huge[1], "0xFFFFFFFF");
  EXPECT_EQ(huge[2], "0x100000000");
  const Row bare = Analyse("-Fh16 -ra", "0x%08X")[0];
  EXPECT_EQ(bare[0], "0x00000000");
  EXPECT_EQ(bare[1], "0x");
  EXPECT_EQ(bare[2], "0x");
}

TEST(ConvertAnalyze, FillsFromTheFirstTouchingArea) {
  EXPECT_EQ(Analyse("-ra 0x1000,0x100 -P 0x1000,0x100", "0x%08X")[0][4], "0x00");
  EXPECT_EQ(Analyse("-ra 0x1000,0x100 -P 0x1000,0x100,", "0x%08X")[0][4], "");
  EXPECT_EQ(Analyse("-P 0x1000,0x10,0xAA -P 0x1000,0x100,0xBB -ra 0x1000,0x100", "0x%08X")[0][4], "0xAA");
  EXPECT_EQ(Analyse("-ra 0x1000,0x100,0x8000 -P 0x1000,0x100,1", "0x%08X")[0][4], "");
  EXPECT_EQ(Analyse("-ra 0x1000,0x100,,a -P 0x1000,0x100,1,b", "0x%08X")[0][4], "");
}

TEST(ConvertAnalyze, GroupsByFileInOrder) {
  const std::vector<Row> rows = Analyse("-ra 1,1,,b -ra 2,1,,Out -ra 3,1 -ra 4,1,,out -P 0,0x10,7,\"OUT\"", "0x%02X");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][5], "b");
  EXPECT_EQ(rows[1][5], "Out");
  EXPECT_EQ(rows[1][4], "0x07");
  EXPECT_EQ(rows[2][5], "out");
  EXPECT_EQ(rows[3][0], "0x03");
  CConvertAnalyze analysis;
  analysis.Parse("-ra 2,1,,Out -P 0,1,0,out");
  ASSERT_EQ(analysis.m_groups.size(), 1u);
  EXPECT_EQ(analysis.m_groups[0]->m_file.str(), "Out");
}

TEST(ConvertAnalyze, RestText) {
  struct Case {
    const char* in;
    const char* rest;
    size_t rows;
  } cases[] = {
      {"-Fh16 -ra 0,100,,x -cfA", "-Fh16 -cfA", 1},
      {"-ra 0x1000,1g -Fh16", "-ra 0x1000,1g -Fh16", 0},
      {"-cfC:\\my-Project\\a -P 0,1", "-cfC:\\my-Project\\a ", 0},
      {"", "", 0},
      {"-P 0x100000000,1", "-P 0x100000000,1", 0},
  };
  for (const Case& c : cases) {
    std::string rest;
    EXPECT_EQ(Analyse(c.in, "0x%08X", &rest).size(), c.rows) << c.in;
    EXPECT_EQ(rest, c.rest) << c.in;
  }
  const std::string longArgument = "-ra 0," + std::string(1100, '1') + " -g";
  std::string rest;
  EXPECT_TRUE(Analyse(longArgument.c_str(), "0x%08X", &rest).empty());
  EXPECT_EQ(rest, longArgument);
}

TEST(ConvertAnalyze, SplitFieldsAndArguments) {
  std::vector<std::string> fields;
  settings::SplitFields("a,,b,", fields, ",");
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "", "b", ""}));
  settings::SplitFields("", fields, ",");
  EXPECT_EQ(fields, std::vector<std::string>{""});
  std::string argument;
  EXPECT_EQ(settings::NextArgument("  0,1,,\"a b\" -x", argument), 12);
  EXPECT_EQ(argument, "0,1,,\"a b\"");
}

class ConvertAnalyzeList : public zt::SandboxTest {};

TEST_F(ConvertAnalyzeList, FillsTheReportList) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Ranges", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  HWND hwnd = frame->m_hWnd;
  CListCtrl list;
  ASSERT_TRUE(list.Create(LVS_REPORT | WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 10));
  for (int column = 0; column < 6; ++column) list.InsertColumn(column, "c");
  list.InsertItem(0, "kept");
  CConvertAnalyze analysis;
  analysis.m_format = "0x%04X";
  analysis.Parse("-ra 0x10,0x10,+2,f -P 0,0x100,0xFF,f");
  analysis.MergeAll();
  analysis.FillList(list);
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(1, 0).str(), "0x0010");
  EXPECT_EQ(list.GetItemText(1, 1).str(), "0x001F");
  EXPECT_EQ(list.GetItemText(1, 3).str(), "+0x0002");
  EXPECT_EQ(list.GetItemText(1, 4).str(), "0xFF");
  EXPECT_EQ(list.GetItemText(1, 5).str(), "f");
  if (::IsWindow(hwnd)) frame->DestroyWindow();
}
