// The trace document's export: the rows on display written as tab,
// comma, blank or column-formatted text, and the trace settings as a Cue
// script.  A column format is "%[-][width]s"; formats of any other shape
// from the debugger are not used (the measured widths serve instead).
#pragma once

#include <string>
#include <vector>

namespace histview {

class CTraceDoc;

using ColumnFormats = std::vector<std::string>;

// TRUE for "%s", "%8s", "%-12s" and nothing else.
bool IsColumnFormat(const std::string& format);
// The debugger's formats ("get_HeaderColumnSize", comma-separated) when all
// are column formats, else "%-<width + 2>s" of the widest field of every
// record row on display.
ColumnFormats BuildColumnFormats(CTraceDoc& doc);
// A record text's fields (split at tabs, the last one included) each in
// its column format, the fields beyond the formats as they are.
std::string FormatRecordText(const ColumnFormats& formats, const std::string& record);
// One field in a column format (width and alignment counted in characters).
std::string FormatField(const std::string& format, const std::string& field);

}  // namespace histview
