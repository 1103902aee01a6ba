// TimelineScope's application-wide settings: the print options under
// "PrintSettings" and the view options under "ViewSettings" (line styles
// as "%x %x" texts under "ViewSettings\LineStyles").
#pragma once

#include "mfc/app.h"
#include "timeline/printlayout.h"
#include "timeline/model.h"
#include "timeline/viewoptions.h"

namespace timeline {

// The category's name; the Quor I4 edition (2) names the first "Service Call".
const char* LineCategoryName(int category, int rtosKind = -1);
// "style colour" in hexadecimal; false unless both numbers are there.
bool ParseLineStyle(const char* text, LineStyle* out);
CString FormatLineStyle(const LineStyle& line);

PrintOptions ReadPrintSettings(CWinApp& app);
void WritePrintSettings(CWinApp& app, const PrintOptions& options);
// Missing or unreadable values take the defaults; grid sizes below 1 read 1.
ViewOptions ReadViewSettings(CWinApp& app);
void WriteViewSettings(CWinApp& app, const ViewOptions& options);

}  // namespace timeline
