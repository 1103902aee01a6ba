// Printing the time chart: the job's pages follow the layout, each titled
// with its page label, with the marks but without the cursor; a job with
// the raster back end writes a PDF of the same pages.
#include <gtest/gtest.h>

#include <algorithm>

#include "chartfixture.h"
#include "gdi/print.h"
#include "gdi/raster.h"
#include "testkit/pdf.h"
#include "win/syscolor.h"

namespace timeline::test {
namespace {

class ChartPrint : public Chart {
 protected:
  void SetUp() override {
    Chart::SetUp();
    zgdi::ClearPrintJobs();
  }
  void Open(int count) {
    fake = std::make_unique<FakeDoc>();
    TrackObject* a = fake->Object(0, 1, "A");
    fake->Event(a, 10, kEvTaskStatus, {1, 1});
    fake->Event(nullptr, count - 1, kEvOther, {5});
    fake->Ref(fake->Group(fake->All(), "Tasks", TRUE), 0, 1);
    fake->Relate();
    ASSERT_NE(MakeFrame(fake.get()), nullptr);
    ShowAll();
  }
  zgdi::PrintJob PrintDirect() {
    chart->SendMessage(WM_COMMAND, kCmdPrintDirect);
    auto jobs = zgdi::PrintJobs();
    return jobs.empty() ? zgdi::PrintJob{} : jobs.back();
  }
  static bool HasLineOfColor(const std::vector<zgdi::DrawOp>& ops, COLORREF color) {
    return std::any_of(ops.begin(), ops.end(),
                       [&](const zgdi::DrawOp& op) { return op.kind == zgdi::DrawOp::Line && op.penColor == color; });
  }
  static std::string Title(const std::vector<zgdi::DrawOp>& ops) {
    for (const std::string& t : zgdi::TextsDrawn(ops))
      if (t.size() >= 6 && t[t.size() - 1] == ')' && t.find(" (") != std::string::npos) return t;
    return "";
  }
};

TEST_F(ChartPrint, PagesAreLabelledAcrossThenDownWithMarksAndNoCursor) {
  Open(800);
  chart->SetMark(0, 35);
  chart->MoveCursor(12);
  const zgdi::PrintJob job = PrintDirect();
  ASSERT_TRUE(job.finished);
  ASSERT_GE(job.pages.size(), 2u);
  const COLORREF cursor = ::GetSysColor(COLOR_HIGHLIGHT) ^ ::GetSysColor(COLOR_WINDOW);
  for (std::size_t i = 0; i < job.pages.size(); ++i) {
    const std::string title = Title(job.pages[i]);
    const std::string label = " (A-" + std::to_string(i + 1) + ")";
    ASSERT_GE(title.size(), label.size()) << i;
    EXPECT_EQ(title.substr(title.size() - label.size()), label) << i;
    EXPECT_FALSE(HasLineOfColor(job.pages[i], cursor)) << i;
  }
  // The mark's dotted line is on the first page, black: paper has nothing
  // for a white exclusive-or to invert.
  bool mark = false;
  for (const auto& op : job.pages[0])
    if (op.kind == zgdi::DrawOp::Line && op.pt.x == chart->X(35) && op.pt2.x == chart->X(35) &&
        op.pt2.y - op.pt.y > 100 && op.penColor == RGB(0, 0, 0))
      mark = true;
  EXPECT_TRUE(mark);
  // Repeating the object column on every page needs more pages for the same chart.
  chart->m_printOptions.printObjAll = 1;
  zgdi::ClearPrintJobs();
  const zgdi::PrintJob repeated = PrintDirect();
  EXPECT_GE(repeated.pages.size(), job.pages.size());
}

TEST_F(ChartPrint, ARasterJobWritesAPdfOfItsPages) {
  Open(800);
  zgdi::SetRasterEnabled(true);
  const zgdi::PrintJob job = PrintDirect();
  zgdi::SetRasterEnabled(false);
  ASSERT_TRUE(job.finished);
  ASSERT_FALSE(job.pdf.empty());
  EXPECT_EQ(zt::PdfPageCount(job.pdf), static_cast<int>(job.pages.size()));
  EXPECT_NE(zt::PdfPageText(job.pdf, 1).find("(A-1)"), std::string::npos);
}

}  // namespace
}  // namespace timeline::test
