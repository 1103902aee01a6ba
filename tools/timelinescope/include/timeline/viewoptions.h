// What the views ask of the program around them: the chart's line styles
// and grid (the application's view options), the share flag, the object
// property page, the help file.  The program installs its own; the
// defaults below hold until it does.
#pragma once

#include "timeline/printlayout.h"

#include <functional>

#include "mfc/cstring.h"
#include "ui/types.h"

namespace timeline {

// A line category of the chart: a colour (0x00BBGGRR) and a style 0-6
// (0 none, 1 thin, 2 bold bar, 3 thin wave, 4 thick wave, 5 dotted, 6 arrow).
struct LineStyle {
  COLORREF color = 0;
  int style = 0;
};

enum LineCategory : int {
  kLineSystemCall = 0,
  kLineHandlerBeginEnd = 1,
  kLineScheduling = 2,
  kLineTaskRunning = 3,
  kLineTaskInterrupted = 4,
  kLineTaskNotRunning = 5,
  kLineUnknown = 6,
  kLineHandlerRunning = 7,
  kLineHandlerInterrupted = 8,
  kLineCategories = 9,
};

struct ViewOptions {
  LineStyle lines[kLineCategories];
  BOOL showGrid = TRUE;
  int gridX = 10;
  int gridY = 10;
  // The categories' default colours and styles, the grid shown 10 by 10.
  static ViewOptions Defaults();
  static LineStyle DefaultLine(int category);
};

struct TimelineViewHooks {
  std::function<const ViewOptions&()> viewOptions;  // null: the defaults
  std::function<bool()> isShared;                   // null: on
  // The object page in a sheet titled "Track Object Property".
  std::function<void(CWnd* parent, HICON icon, const CString& name, const CString& kind, const CString& id)>
      showObjectProperty;
  // The application's pending help keyword, set for a warning's Help button.
  std::function<CString()> pendingHelpKeyword;
  std::function<void()> clearHelpKeyword;
  // The application's print options, copied into each print job.
  std::function<PrintOptions()> printOptions;
};
TimelineViewHooks& ViewHooks();
const ViewOptions& CurrentViewOptions();
bool IsShared();

}  // namespace timeline
