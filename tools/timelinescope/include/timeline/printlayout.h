// How a time chart is cut into printed pages: page sizes on the column
// and row steps, the number of pages across and down, where the object
// column and the scale strip fall on a page, and the page label.
#pragma once

#include "mfc/cstring.h"
#include "mfc/geometry.h"

namespace timeline {

// The application's print options (three integers used as booleans).
struct PrintOptions {
  int printObjAll = 0;
  int printScaleAll = 0;
  int alignPageBreak = 0;
};

// What the layout is made from, in logical units (screen pixels).
struct PrintLayoutInput {
  int printableWidth = 0;  // the page's printable size
  int printableHeight = 0;
  int headerHeight = 0;  // the title line
  int border = 1;
  int columnWidth = 0;       // the chart's event width (the column step when aligning)
  int rowHeight = 0;         // the full height of a tree row (the row step when aligning)
  int treeWidth = 0;         // total width of the object tree
  int chartWidth = 0;        // the chart's total width without its margin
  int chartHeight = 0;       // the chart's total height
  int scaleStripHeight = 0;  // client height of the scale window
};

// One job's layout; options is the job's copy of the print options.
struct TrackPrintState {
  int pageWidth = 0;
  int pageHeight = 0;
  int pagesAcross = 0;
  int pagesDown = 0;
  int headerHeight = 0;
  int pageColumn = 0;
  int pageRow = 0;
  int scalePercent = 100;
  int scaleStripHeight = 0;
  int treeWidth = 0;
  int scaleBandHeight = 0;
  int objColumnWidth = 0;
  int objColumnX = 0;
  int objColumnY = 0;
  int scaleX = 0;
  int scaleY = 0;
  int border = 1;
  PrintOptions options;

  int PageCount() const { return pagesAcross * pagesDown; }
};

// Lays the job out; options that do not fit the page are switched off in
// the state's copy only.
TrackPrintState LayOutPrintJob(const PrintLayoutInput& in, const PrintOptions& options);
// Places page (1-based) of the layout: page column and row, the origin
// (x0, y0) of its chart part, the object column and the scale strip.
CPoint PlacePrintPage(TrackPrintState& state, int page);
// The chart origin of the placed page, and the page with its title and
// frame in logical units.
CPoint PrintPageOrigin(const TrackPrintState& state);
CRect PrintPageRect(const TrackPrintState& state);
// " (A-1)": the page row's letter (wrapping after Z) and the column + 1.
CString PrintPageLabel(int pageRow, int pageColumn);

}  // namespace timeline
