// Print jobs on printer device contexts.
#include <gtest/gtest.h>

#include "gdi/print.h"

namespace {

TEST(PrintJobs, PagesKeepWhatWasDrawnBetweenStartAndEndPage) {
  zgdi::ClearPrintJobs();
  HDC dc = CreateDCA("winspool", "Zelt Printer", nullptr, nullptr);
  DOCINFOA info{sizeof(DOCINFOA), "doc", nullptr, nullptr, 0};
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no job yet
  ASSERT_GT(StartDocA(dc, &info), 0);
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);  // one job at a time
  TextOutA(dc, 0, 0, "before", 6);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  TextOutA(dc, 0, 0, "one", 3);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(StartPage(dc), 0);
  TextOutA(dc, 0, 0, "two", 3);
  EXPECT_GT(EndDoc(dc), 0);  // ends the open page too
  const auto jobs = zgdi::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].name, "doc");
  EXPECT_TRUE(jobs[0].finished);
  ASSERT_EQ(jobs[0].pages.size(), 2u);
  EXPECT_EQ(zgdi::TextsDrawn(jobs[0].pages[0]), std::vector<std::string>{"one"});
  EXPECT_EQ(zgdi::TextsDrawn(jobs[0].pages[1]), std::vector<std::string>{"two"});

  ASSERT_GT(StartDocA(dc, &info), 0);
  StartPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_TRUE(zgdi::PrintJobs().back().aborted);
  EXPECT_TRUE(zgdi::PrintJobs().back().pages.empty());
  DeleteDC(dc);

  // A screen context prints nothing.
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(StartDocA(screen, &info), SP_ERROR);
  DeleteDC(screen);
}

}  // namespace
