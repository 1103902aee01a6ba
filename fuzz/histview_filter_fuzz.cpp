// The trace filter's files on arbitrary input: the text read as filter
// lines, each line split by every template and converted, the list
// converted and parsed as the document does, and the text read as the
// stored column widths ("TraceHeader"), which must read back the same
// after writing.  The first byte gives the count of event numbers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "filterline.h"
#include "find.h"
#include "headerwidths.h"

namespace {

std::string FilterFuzzText(UINT id) {
  switch (id) {
    case 17329:
      return "[%1] %4 %2-%3";
    case 17330:
    case 17331:
    case 17332:
      return "[%1] %4 %2";
    case 17333:
      return "AND ";
    case 17334:
      return "OR ";
    case 17335:
      return "==";
    case 17336:
      return "!=";
    case 17302:
      return "PC";
    case 17305:
      return "Data";
    case 17306:
      return "Status";
    case 17307:
      return "Event out";
    case 17309:
      return "Bus Size";
    case 17778:
      return "Trigger Status";
    case 39494:
      return "%pc%";
    case 39497:
      return "%data%";
    case 39498:
      return "%status%";
    case 39499:
      return "%ev_out%";
    case 39501:
      return "%bus%";
    case 39586:
      return "%trigger_st%";
    default:
      return "";
  }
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
