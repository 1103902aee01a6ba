// Cutting a chart into printed pages: pages across and down with and
// without the repeated object column and scale, the switch-off of a band
// that does not fit, aligned page sizes, page placement and labels.
#include "timeline/printlayout.h"

#include <gtest/gtest.h>

namespace timeline {
namespace {

// A page of 1000 x 700 units inside a border of 1 and a header of 20.
PrintLayoutInput TlPage(int width = 1000, int height = 700) {
  PrintLayoutInput in;
  in.printableWidth = width + 2;
  in.printableHeight = height + 20 + 2;
  in.headerHeight = 20;
  in.border = 1;
  in.columnWidth = 8;
  in.rowHeight = 18;
  in.treeWidth = 199;  // an object column of 200
  in.chartWidth = 4000;
  in.chartHeight = 300;
  in.scaleStripHeight = 39;  // a scale band of 40
  return in;
}

TEST(PrintLayout, PagesAcrossWithAndWithoutTheRepeatedObjectColumn) {
  const PrintLayoutInput in = TlPage();
  TrackPrintState all = LayOutPrintJob(in, {1, 0, 0});
  EXPECT_EQ(all.pageWidth, 1000);
  EXPECT_EQ(all.objColumnWidth, 200);
  EXPECT_EQ(all.pagesAcross, 5);  // (4000 - 1) / 800 + 1
  EXPECT_EQ(all.options.printObjAll, 1);
  TrackPrintState first = LayOutPrintJob(in, {0, 0, 0});
  EXPECT_EQ(first.pagesAcross, 5);  // 1 + (4000 + 200 - 1000 - 1) / 1000 + 1
  EXPECT_EQ(first.pagesDown, 1);
  EXPECT_EQ(first.PageCount(), 5);
  // Only the first page column shows the column when it does not repeat.
  EXPECT_EQ(PlacePrintPage(first, 2), CPoint(800, -40));
  EXPECT_EQ(first.objColumnX, -200);
  EXPECT_EQ(PlacePrintPage(all, 2), CPoint(600, -40));
  EXPECT_EQ(all.objColumnX, 600);
  // A chart that fits beside the column takes one page.
  PrintLayoutInput small = in;
  small.chartWidth = 800;
  EXPECT_EQ(LayOutPrintJob(small, {1, 0, 0}).pagesAcross, 1);
  EXPECT_EQ(LayOutPrintJob(small, {0, 0, 0}).pagesAcross, 1);
  small.chartWidth = 801;
  EXPECT_EQ(LayOutPrintJob(small, {0, 0, 0}).pagesAcross, 2);
}

TEST(PrintLayout, ABandThatDoesNotFitIsSwitchedOffForTheJobOnly) {
  const PrintOptions options{1, 1, 0};
  TrackPrintState narrow = LayOutPrintJob(TlPage(150, 700), options);
  EXPECT_EQ(narrow.options.printObjAll, 0);
  EXPECT_EQ(narrow.options.printScaleAll, 1);
  EXPECT_EQ(options.printObjAll, 1);
  EXPECT_GT(narrow.pagesAcross, 1);
  TrackPrintState low = LayOutPrintJob(TlPage(1000, 41), options);
  EXPECT_EQ(low.options.printScaleAll, 0);
  EXPECT_EQ(low.options.printObjAll, 1);
  // A page too small for anything still gives pages.
  TrackPrintState none = LayOutPrintJob(TlPage(0, 0), options);
  EXPECT_GE(none.pagesAcross, 1);
  EXPECT_GE(none.pagesDown, 1);
}

TEST(PrintLayout, AlignedPageBreaksFallBetweenColumnsAndRows) {
  PrintLayoutInput in = TlPage(1003, 707);
  TrackPrintState s = LayOutPrintJob(in, {1, 1, 1});
  EXPECT_EQ(s.pageWidth, 1000);
  EXPECT_EQ(s.pageHeight, 702);
  EXPECT_EQ(s.pageWidth % 8, 0);
  EXPECT_EQ(s.pageHeight % 18, 0);
  EXPECT_EQ(s.objColumnWidth, 200);  // (199 / 8 + 1) x 8
  EXPECT_EQ(s.scaleBandHeight, 54);  // (39 / 18 + 1) x 18
  // Every page's chart part starts on a column and a row.
  for (int page = 1; page <= s.PageCount(); ++page) {
    const CPoint origin = PlacePrintPage(s, page);
    EXPECT_EQ((origin.x + s.objColumnWidth) % 8, 0) << page;
    EXPECT_EQ((origin.y + s.scaleBandHeight) % 18, 0) << page;
  }
  // Without aligning the steps are 1.
  TrackPrintState plain = LayOutPrintJob(in, {1, 1, 0});
  EXPECT_EQ(plain.pageWidth, 1003);
  EXPECT_EQ(plain.pageHeight, 707);
}

TEST(PrintLayout, PagesGoAcrossThenDownWithTheirLabels) {
  PrintLayoutInput in = TlPage();
  in.chartWidth = 2400;
  in.chartHeight = 1000;
  TrackPrintState s = LayOutPrintJob(in, {1, 1, 0});
  ASSERT_EQ(s.pagesAcross, 3);
  ASSERT_EQ(s.pagesDown, 2);
  const struct {
    int page;
    const char* label;
  } cases[] = {{1, " (A-1)"}, {3, " (A-3)"}, {4, " (B-1)"}, {6, " (B-3)"}};
  for (const auto& c : cases) {
    PlacePrintPage(s, c.page);
    EXPECT_EQ(PrintPageLabel(s.pageRow, s.pageColumn), c.label) << c.page;
  }
  PlacePrintPage(s, 4);
  EXPECT_EQ(s.scaleY, 620);  // y0 = (700 - 40) x 1 - 40, plus the band, less the strip and border
  EXPECT_EQ(PrintPageLabel(25, 0), " (Z-1)");
  EXPECT_EQ(PrintPageLabel(26, 1), " (A-2)");
}

}  // namespace
}  // namespace timeline
