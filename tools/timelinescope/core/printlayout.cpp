#include "timeline/printlayout.h"

#include <cstdio>

namespace timeline {

namespace {

// Pages needed for a length with a band (object column or scale) that
// repeats on every page or only on the first.
int TlPageCount(int length, int band, int page, bool repeat) {
  if (page <= 0) return 1;
  if (repeat) return page - band > 0 ? (length - 1) / (page - band) + 1 : 1;
  const int first = band / page + 1;
  const int rest = length + band - first * page;
  return rest > 0 ? first + (rest - 1) / page + 1 : first;
}

}  // namespace

TrackPrintState LayOutPrintJob(const PrintLayoutInput& in, const PrintOptions& options) {
  TrackPrintState s;
  s.options = options;
  s.border = in.border;
  s.headerHeight = in.headerHeight;
  const bool align = options.alignPageBreak != 0;
  const int columnStep = align && in.columnWidth > 0 ? in.columnWidth : 1;
  const int rowStep = align && in.rowHeight > 0 ? in.rowHeight : 1;
  int width = in.printableWidth - 2 * in.border;
  int height = in.printableHeight - in.headerHeight - 2 * in.border;
  s.pageWidth = width > 0 ? width - width % columnStep : 0;
  s.pageHeight = height > 0 ? height - height % rowStep : 0;
  s.treeWidth = in.treeWidth;
  s.scaleStripHeight = in.scaleStripHeight;
  s.objColumnWidth = (in.treeWidth / columnStep + 1) * columnStep;
  s.scaleBandHeight = (in.scaleStripHeight / rowStep + 1) * rowStep;
  if (s.pageWidth - columnStep <= s.objColumnWidth) s.options.printObjAll = 0;
  if (s.pageHeight - rowStep <= s.scaleBandHeight) s.options.printScaleAll = 0;
  s.pagesAcross = TlPageCount(in.chartWidth, s.objColumnWidth, s.pageWidth, s.options.printObjAll != 0);
  s.pagesDown = TlPageCount(in.chartHeight, s.scaleBandHeight, s.pageHeight, s.options.printScaleAll != 0);
  return s;
}

CPoint PrintPageOrigin(const TrackPrintState& s) {
  const bool objAll = s.options.printObjAll != 0, scaleAll = s.options.printScaleAll != 0;
  return CPoint((s.pageWidth - (objAll ? s.objColumnWidth : 0)) * s.pageColumn - s.objColumnWidth,
                (s.pageHeight - (scaleAll ? s.scaleBandHeight : 0)) * s.pageRow - s.scaleBandHeight);
}

CRect PrintPageRect(const TrackPrintState& s) {
  const CPoint o = PrintPageOrigin(s);
  return CRect(o.x - s.border, o.y - s.headerHeight - s.border, o.x + s.border + s.pageWidth,
               o.y + s.border + s.pageHeight);
}

CPoint PlacePrintPage(TrackPrintState& s, int page) {
  const int across = s.pagesAcross > 0 ? s.pagesAcross : 1;
  s.pageColumn = (page - 1) % across;
  s.pageRow = (page - 1) / across;
  const bool objAll = s.options.printObjAll != 0, scaleAll = s.options.printScaleAll != 0;
  const CPoint origin = PrintPageOrigin(s);
  const int x0 = origin.x, y0 = origin.y;
  s.objColumnX = objAll ? x0 : -s.objColumnWidth;
  s.objColumnY = 0;
  s.scaleX = 0;
  s.scaleY = (scaleAll ? y0 + s.scaleBandHeight : 0) - (s.scaleStripHeight + s.border);
  return CPoint(x0, y0);
}

CString PrintPageLabel(int pageRow, int pageColumn) {
  char text[32];
  std::snprintf(text, sizeof text, " (%c-%d)", 'A' + pageRow % 26, pageColumn + 1);
  return CString(text);
}

}  // namespace timeline
