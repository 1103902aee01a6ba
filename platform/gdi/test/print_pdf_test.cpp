// Print jobs written as PDF: one PDF page per printed page with its text,
// where the file goes, and jobs that write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gdi/print.h"
#include "gdi/raster.h"
#include "testkit/pdf.h"
#include "testkit/sandbox.h"

namespace {

class PdfJobs : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    zgdi::ClearPrintJobs();
    dc_ = CreateDCA("winspool", "Zelt Printer", nullptr, nullptr);
  }
  void TearDown() override {
    DeleteDC(dc_);
    zgdi::SetRasterEnabled(false);
    SandboxTest::TearDown();
  }
  // Starts a job; output may be null.
  void Start(const char* name, const char* output) {
    DOCINFOA info{sizeof(DOCINFOA), name, output, nullptr, 0};
    ASSERT_GT(StartDocA(dc_, &info), 0);
  }
  HDC dc_{};
};

TEST_F(PdfJobs, EachPageBecomesAPdfPageHoldingItsDrawing) {
  const std::string path = sandbox().native("report.pdf");
  Start("report", path.c_str());
  ASSERT_GT(StartPage(dc_), 0);
  TextOutA(dc_, 100, 100, "first page", 10);
  // Shapes, pixels, a blit and raster operations on paper draw without
  // reading the paper back.
  Rectangle(dc_, 50, 50, 800, 400);
  MoveToEx(dc_, 50, 500, nullptr);
  LineTo(dc_, 800, 500);
  SetPixel(dc_, 10, 10, RGB(255, 0, 0));
  SetROP2(dc_, R2_XORPEN);
  Rectangle(dc_, 60, 60, 120, 120);
  SetROP2(dc_, R2_COPYPEN);
  HDC mem = CreateCompatibleDC(dc_);
  HBITMAP bmp = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(dc_, 200, 600, 16, 16, mem, 0, 0, SRCCOPY);
  BitBlt(dc_, 300, 600, 16, 16, dc_, 0, 0, SRCINVERT);  // the paper as source: nothing
  RECT inverted{0, 0, 40, 40};
  InvertRect(dc_, &inverted);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ASSERT_GT(EndPage(dc_), 0);
  ASSERT_GT(StartPage(dc_), 0);
  RECT r{100, 100, 3000, 400};
  DrawTextA(dc_, "second page", -1, &r, DT_LEFT);
  ExtTextOutA(dc_, 100, 600, ETO_OPAQUE, &r, "opaque", 6, nullptr);
  ASSERT_GT(EndDoc(dc_), 0);  // ends the open page

  const auto jobs = zgdi::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].pdf, path);
  EXPECT_EQ(jobs[0].pages.size(), 2u);  // the recording is kept as well
  ASSERT_EQ(zt::PdfPageCount(path), 2);
  const std::string one = zt::PdfPageText(path, 1), two = zt::PdfPageText(path, 2);
  EXPECT_NE(one.find("first page"), std::string::npos) << one;
  EXPECT_EQ(one.find("second page"), std::string::npos) << one;
  EXPECT_NE(two.find("second page"), std::string::npos) << two;
  EXPECT_NE(two.find("opaque"), std::string::npos) << two;
}

TEST_F(PdfJobs, WithoutAnOutputFileTheJobNamesOneInTheTemporaryFolder) {
  // Recorded only: no output file and raster mode off.
  Start("plain", nullptr);
  StartPage(dc_);
  EndDoc(dc_);
  EXPECT_EQ(zgdi::PrintJobs().back().pdf, "");

  zgdi::SetRasterEnabled(true);
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  SIZE before{}, after{};
  GetTextExtentPoint32A(screen, "Hello", 5, &before);
  Start("src/a:b.c", nullptr);
  StartPage(dc_);
  TextOutA(dc_, 0, 0, "Hello", 5);
  ASSERT_GT(EndDoc(dc_), 0);
  // Text drawn on paper leaves screen measurement as it was.
  GetTextExtentPoint32A(screen, "Hello", 5, &after);
  EXPECT_EQ(after.cx, before.cx);
  DeleteDC(screen);

  const std::string expected = sandbox().tempDir() + "/src_a_b.c.pdf";
  EXPECT_EQ(zgdi::PrintJobs().back().pdf, expected);
  EXPECT_EQ(zt::PdfPageCount(expected), 1);
  EXPECT_NE(zt::PdfPageText(expected, 1).find("Hello"), std::string::npos);
}

TEST_F(PdfJobs, APrinterMadeForAFileWritesItsJobsThere) {
  // The output of CreateDC names the file when it is no port; DOCINFO's
  // own output still wins.
  const std::string file = sandbox().native("chosen.pdf"), own = sandbox().native("own.pdf");
  HDC port = CreateDCA("winspool", "Zelt Printer", "LPT1:", nullptr);
  HDC printer = CreateDCA("winspool", "Zelt Printer", "C:\\chosen.pdf", nullptr);
  for (HDC dc : {port, printer, printer}) {
    DOCINFOA info{sizeof(DOCINFOA), "job", dc == printer && zgdi::PrintJobs().size() == 2 ? own.c_str() : nullptr,
                  nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    StartPage(dc);
    TextOutA(dc, 0, 0, "text", 4);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DeleteDC(port);
  DeleteDC(printer);
  const auto jobs = zgdi::PrintJobs();
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0].pdf, "");  // a port, raster mode off: recorded only
  EXPECT_EQ(jobs[1].pdf, file);
  EXPECT_EQ(jobs[2].pdf, own);
  EXPECT_EQ(zt::PdfPageCount(file), 1);
  EXPECT_EQ(zt::PdfPageCount(own), 1);
}

TEST_F(PdfJobs, AbortedAndUnwritableJobsLeaveNoFile) {
  const std::string aborted = sandbox().native("aborted.pdf");
  Start("aborted", aborted.c_str());
  StartPage(dc_);
  TextOutA(dc_, 0, 0, "x", 1);
  EXPECT_GT(AbortDoc(dc_), 0);
  EXPECT_FALSE(std::filesystem::exists(aborted));
  EXPECT_EQ(zgdi::PrintJobs().back().pdf, "");
  // Drawing after the job ended goes nowhere.
  TextOutA(dc_, 0, 0, "after", 5);

  // A folder that does not exist: EndDoc reports the failure.
  const std::string missing = sandbox().native("no/such/folder/x.pdf");
  Start("missing", missing.c_str());
  StartPage(dc_);
  EXPECT_EQ(EndDoc(dc_), SP_ERROR);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(zgdi::PrintJobs().back().finished);
  EXPECT_EQ(zgdi::PrintJobs().back().pdf, "");
}

}  // namespace
