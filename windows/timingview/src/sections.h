// The performance window's model: the sections of the performance command
// object named by handles, their nine result texts, the two timer rows,
// the distribution result of one section and its chart rows, the Cue
// script export, the list texts and the stored column widths.  Nothing is
// copied: every text is asked of the module when it is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/performanceinfo.h"
#include "pilothub/manager.h"

namespace timingview {

inline constexpr DWORD kErrorBase = 0xE10D0000;
inline constexpr int kColumnCount = 9;
inline constexpr const char* kColumnKeys[kColumnCount] = {
    "No", "FunctionArea", "Count", "SamplingTotal", "ExecutionTotal", "Ratio", "Average", "Max", "Min"};

using Handles = std::vector<std::uint32_t>;
using Row = std::vector<std::string>;

// The handles in the module's order; false when there are none.  The
// module's answer goes to *answer when asked (a failure: the target
// measures no section).
bool ListSections(pilothub::IPerformanceCommand* command, Handles& out, HRESULT* answer = nullptr);
// The first section whose Id is number.
bool FindSection(pilothub::IPerformanceCommand* command, SHORT number, std::uint32_t& handle);
// "(n)" and the eight result texts.
Row SectionRow(pilothub::IPerformanceCommand* command, std::uint32_t handle);
// The timer rows (timer may be null: the lap ratio stays empty).
Row CpuRunTimeRow(pilothub::IPerformanceCommand* command);
Row EventLapTimeRow(pilothub::IPerformanceCommand* command, pilothub::ITimerCommand* timer);
// lap / run x 100 as "%.0Lf%%" (0 when run is 0).
std::string LapRatioText(double run, double lap);
// A failed result: the manager's message for a facility-4 code with an
// error number above 1, the system's text otherwise.
void ShowPerformanceError(pilothub::IManager* manager, HRESULT hr);
// A copy of a section's description (null when it cannot be had).
zc::ComPtr<pilothub::IPerformanceInfo> SectionCopy(pilothub::IPerformanceCommand* command, std::uint32_t handle);
// A new, cleared "PilotHub.PerformanceInfo" (null with hr when it cannot be made).
zc::ComPtr<pilothub::IPerformanceInfo> NewDescription(HRESULT* hr = nullptr);
// Column 1 without anything from its last "*" on, trimmed.
std::string AreaTitle(const std::string& areaText);
// The number at the start of a text ("12.5us" 12.5); 0 without one.
double LeadingNumber(const std::string& text);
// A pass count made of its halves, limited to 0x7FFFFFFF.
LONG PassCount(LONG high, LONG low);

// The distribution result as the charts show it.
struct Distribution {
  std::string title;
  std::string sampling;  // Count as "%lu"
  std::uint32_t total = 0;
  std::uint32_t classCount[8] = {};
  bool withOutOfRange = false;
  std::uint32_t belowCount = 0, aboveCount = 0;
  std::uint32_t lower = 0, upper = 0;
  std::uint32_t minValue = 0, maxValue = 0;
  bool in100ns = false;
};
// Filled from the description; false when it has no class counts.
bool ReadDistribution(pilothub::IPerformanceInfo* info, bool setupOk, const std::string& title, Distribution& out);
struct ChartRow {
  std::string from, separator, to;
  std::uint32_t count = 0;
};
std::vector<ChartRow> ChartRows(const Distribution& d);
// (count x 100 + total / 2) / total in 64 bits; 0 for total 0.
std::uint32_t Percentage(std::uint32_t count, std::uint32_t total);
// The smallest or largest value: "%.1Lf us" of v / 10 in 100 ns, else "%lu us".
std::string MeasuredText(std::uint32_t value, bool in100ns);

// The Cue script that recreates the sections ("" without sections).
std::string CueScript(pilothub::IPerformanceCommand* command);
// The text between double quotes with every embedded quote doubled.
std::string Quoted(const std::string& text);
enum class WriteResult { Written, Empty, Refused, Failed };
// The script to a ".zis" path (no case); no file for an empty text.
WriteResult WriteCueScript(pilothub::IPerformanceCommand* command, const std::string& path);

// The list texts: separated by sep (each row ended by "\n"), or aligned
// (column 1 left, the others right, each followed by two blanks).
std::string SeparatedText(const std::vector<Row>& rows, const std::string& separator);
std::string AlignedText(const std::vector<Row>& rows);
// The separator of a file's extension: "," csv, " " prn, tab otherwise.
std::string SeparatorOf(const std::string& path);
// "txt", "csv" or "prn" in any case.
bool ListExtension(const std::string& path);

// Stored column widths "No:40,FunctionArea:200".
struct ColumnWidth {
  std::string key;
  SHORT width = 0;
};
std::vector<ColumnWidth> ParseColumnWidths(const std::string& text);
std::string FormatColumnWidths(const std::vector<ColumnWidth>& widths);
// The stored width of a key (no case); false when not stored.
bool StoredWidth(const std::vector<ColumnWidth>& widths, const char* key, int& width);

}  // namespace timingview
