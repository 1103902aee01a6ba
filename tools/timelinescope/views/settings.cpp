#include "timeline/settings.h"

#include <algorithm>
#include <cstdio>

namespace timeline {

namespace {
constexpr const char* kStPrint = "PrintSettings";
constexpr const char* kStView = "ViewSettings";
constexpr const char* kStLines = "ViewSettings\\LineStyles";
}  // namespace

const char* LineCategoryName(int category, int rtosKind) {
  static const char* const names[kLineCategories] = {"System Call",   "Handler begin/end", "Scheduling",
                                                     "Task(Running)", "Task(Interrupted)", "Task(NotRunning)",
                                                     "Unknown",       "Handler(Running)",  "Handler(Interrupted)"};
  if (category < 0 || category >= kLineCategories) return "";
  if (category == kLineSystemCall && rtosKind == kRtosQuorI4) return "Service Call";
  return names[category];
}

bool ParseLineStyle(const char* text, LineStyle* out) {
  unsigned style = 0, color = 0;
  if (!text || std::sscanf(text, "%x %x", &style, &color) != 2) return false;
  out->style = static_cast<int>(style);
  out->color = static_cast<COLORREF>(color);
  return true;
}

CString FormatLineStyle(const LineStyle& line) {
  CString text;
  text.Format("%x %x", static_cast<unsigned>(line.style), static_cast<unsigned>(line.color));
  return text;
}

PrintOptions ReadPrintSettings(CWinApp& app) {
  PrintOptions o;
  o.printObjAll = static_cast<int>(app.GetProfileInt(kStPrint, "PrintObjAll", 0));
  o.printScaleAll = static_cast<int>(app.GetProfileInt(kStPrint, "PrintScaleAll", 0));
  o.alignPageBreak = static_cast<int>(app.GetProfileInt(kStPrint, "AlignPageBreak", 0));
  return o;
}

void WritePrintSettings(CWinApp& app, const PrintOptions& o) {
  app.WriteProfileInt(kStPrint, "PrintObjAll", o.printObjAll);
  app.WriteProfileInt(kStPrint, "PrintScaleAll", o.printScaleAll);
  app.WriteProfileInt(kStPrint, "AlignPageBreak", o.alignPageBreak);
}

ViewOptions ReadViewSettings(CWinApp& app) {
  ViewOptions o = ViewOptions::Defaults();
  o.showGrid = app.GetProfileInt(kStView, "ShowGrid", 1) ? TRUE : FALSE;
  o.gridX = std::max(1, static_cast<int>(app.GetProfileInt(kStView, "GridSize.x", 10)));
  o.gridY = std::max(1, static_cast<int>(app.GetProfileInt(kStView, "GridSize.y", 10)));
  for (int i = 0; i < kLineCategories; ++i) {
    const CString text = app.GetProfileString(kStLines, LineCategoryName(i), "");
    LineStyle line;
    o.lines[i] = ParseLineStyle(text, &line) ? line : ViewOptions::DefaultLine(i);
  }
  return o;
}

void WriteViewSettings(CWinApp& app, const ViewOptions& o) {
  app.WriteProfileInt(kStView, "ShowGrid", o.showGrid ? 1 : 0);
  app.WriteProfileInt(kStView, "GridSize.x", o.gridX);
  app.WriteProfileInt(kStView, "GridSize.y", o.gridY);
  for (int i = 0; i < kLineCategories; ++i)
    app.WriteProfileString(kStLines, LineCategoryName(i), FormatLineStyle(o.lines[i]));
}

}  // namespace timeline
