// The trace filter's files on arbitrary input: the text read as filter
// lines, each line split by every template and converted, the list
// converted and parsed as the document does, and the text read as the
// stored column widths ("TraceHeader"), which must read back the same
// after writing.  The first byte gives the count of event numbers.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "filterline.h"
#include "find.h"
#include "headerwidths.h"

namespace {

// The add-in's texts that the filter lines use.
std::string FilterFuzzText(UINT id) {
  static const std::map<UINT, const char*> texts = {
      {17329, "[%1] %4 %2-%3"},
      {17330, "[%1] %4 %2"},
      {17331, "[%1] %4 %2"},
      {17332, "[%1] %4 %2"},
      {17333, "AND "},
      {17334, "OR "},
      {17335, "=="},
      {17336, "!="},
      {17302, "PC"},
      {17305, "Data"},
      {17306, "Status"},
      {17307, "Event out"},
      {17309, "Bus Size"},
      {17778, "Trigger Status"},
      {39494, "%pc%"},
      {39497, "%data%"},
      {39498, "%status%"},
      {39499, "%ev_out%"},
      {39501, "%bus%"},
      {39586, "%trigger_st%"},
  };
  const auto it = texts.find(id);
  return it == texts.end() ? std::string() : it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool set = [] {
    histview::FindEnv().columns = [] {
      return std::vector<std::string>{"PC", "Data", "Status", "Event out", "Bus size", "Trigger status"};
    };
    histview::FindEnv().text = [](UINT id) { return FilterFuzzText(id); };
    return true;
  }();
  (void)set;
  const int events = data[0] % 9;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> lines = histview::ReadFilterLines(text);
  for (const std::string& line : lines) {
    std::vector<std::string> parts;
    for (int kind = 0; kind <= 4; ++kind)
      if (histview::SplitConditionLine(kind, line, parts) && parts.size() != 5) std::abort();
    std::string term;
    histview::ConvertConditionLine(line, events, term);
    histview::FindConditionItem(line);
  }
  // Written lines read back as the non-empty ones.
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    if (!line.empty() && line.find_first_of("\r\n") == std::string::npos) kept.push_back(line);
  if (histview::ReadFilterLines(histview::WriteFilterLines(kept)) != kept) std::abort();
  std::string expression;
  if (histview::ConvertFilterList(lines, events, expression)) {
    histview::CFindStringInfo info;
    if (info.ParseCondition(expression)) info.PrepareNumbers(data[0] % 3);
  }
  const histview::HeaderWidths widths = histview::ParseHeaderWidths(text);
  bool plain = true;
  for (const auto& w : widths) plain = plain && w.first.find_first_of(",: \t") == std::string::npos && !w.first.empty();
  if (plain && histview::ParseHeaderWidths(histview::FormatHeaderWidths(widths)) != widths) std::abort();
  return 0;
}
