// The trace window's find conditions on arbitrary input: a condition, a
// line's cells and a search text.  The first byte gives the number format
// and the search flags; the rest is split at newlines into the condition,
// the cells (tab-separated, in field order) and a pattern searched in the
// cells.  A match lies inside its text, a line matches or not.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "find.h"

namespace {

const char* FieldText(UINT id) {
  switch (id) {
    case 39493:
      return "%frame%";
    case 39494:
      return "%pc%";
    case 39495:
      return "%address%";
    case 39497:
      return "%data%";
    case 39498:
      return "%status%";
    case 39499:
      return "%ev_out%";
    case 39500:
      return "%tag%";
    case 39503:
      return "%extin%";
    case 39528:
      return "%I_address%";
    default:
      return "";
  }
}

std::vector<std::string> Split(const std::string& s, char c) {
  std::vector<std::string> out(1);
  for (char ch : s) {
    if (ch == c)
      out.emplace_back();
    else
      out.back() += ch;
  }
  return out;
}

void Check(const std::string& text, int found) {
  if (found == -1) return;
  const int start = found & 0xFFFF, end = (found >> 16) & 0xFFFF;
  if (start > end || static_cast<std::size_t>(end) > text.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool set = [] {
    histview::FindEnv().columns = [] {
      return std::vector<std::string>{"Frame", "PC", "Address", "Data", "Status", "Event out", "Ext", "Ei", "I-BUS"};
    };
    histview::FindEnv().text = [](UINT id) { return std::string(FieldText(id)); };
    return true;
  }();
  (void)set;
  const int format = data[0] % 4;
  const bool wholeWord = data[0] & 0x10, matchCase = data[0] & 0x20, forward = data[0] & 0x40;
  const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data + 1), size - 1), '\n');
  const std::string condition = parts[0];
  const std::vector<std::string> cells = parts.size() > 1 ? Split(parts[1], '\t') : std::vector<std::string>();
  const std::string pattern = parts.size() > 2 ? parts[2] : condition;

  histview::CFindStringInfo info;
  if (info.ParseCondition(condition)) {
    info.PrepareNumbers(format);
    std::vector<histview::CFindStringView> line = info.MakeCellList();
    for (std::size_t i = 0; i < line.size(); ++i) line[i].cell = i < cells.size() ? cells[i] : std::string();
    const int match = info.MatchLine(line, format, wholeWord, matchCase);
    if (match != 0 && match != 1) std::abort();
  }
  for (const std::string& cell : cells) {
    std::int64_t value = 0;
    histview::ParseNumber(cell, value, 1, format);
    histview::ParseNumber(cell, value, 0, format);
    const int position = cell.empty() ? -1 : static_cast<int>(data[0]) % static_cast<int>(cell.size() + 1);
    Check(cell, histview::FindInText(cell, pattern, position, forward, matchCase, wholeWord));
  }
  return 0;
}
