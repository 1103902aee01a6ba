// The emulator status window's texts from outside: the input holds, split
// at form feeds, the status items (one "name=value=key" line each), an
// explanation file and the stored column-width and filter texts.  The
// items are parsed, explained, shown by filters, exported stopped and
// running and given their pane icons; the layout texts are read, written
// and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../windows/probestateview/src/statusdata.h"
#include "win/textfile.h"

namespace {

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t next = text.find(at, from);
    parts.push_back(text.substr(from, next == std::string::npos ? std::string::npos : next - from));
    if (next == std::string::npos) break;
    from = next + 1;
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size), '\f');
  const std::string ini = "Explan.ini";
  zw::WriteTextFile(ini, parts.size() > 1 ? parts[1] : std::string(), false);
  probestateview::StatusItemSet set;
  for (const std::string& line : Split(parts[0], '\n')) {
    const std::vector<std::string> fields = Split(line, '=');
    set.names.push_back(fields[0]);
    set.values.push_back(fields.size() > 1 ? fields[1] : std::string());
    set.explanations.push_back(probestateview::ExplanationText(ini, fields.size() > 2 ? fields[2] : std::string()));
    set.whileRunning.push_back(line.size() % 2);
  }
  const std::vector<std::string> icons = probestateview::StatusBarIconNames(ini);
  std::size_t panes = 0;
  for (const std::string& value : set.values) {
    const probestateview::StatusValue v = probestateview::ParseStatusValue(value);
    if (v.level >= 0 && static_cast<std::size_t>(v.level) < icons.size()) ++panes;
  }
  bool filters[3] = {true, true, true};
  if (parts.size() > 3) probestateview::ParseFilterText(parts[3], filters);
  probestateview::ShownItems(set, filters, true);
  probestateview::ShownItems(set, filters, false);
  probestateview::ExportText(set, true);
  probestateview::ExportText(set, false);
  int name = 200, value = 200;
  if (parts.size() > 2) probestateview::ParseColumnWidthText(parts[2], name, value);
  probestateview::ParseColumnWidthText(probestateview::ColumnWidthText(name, value), name, value);
  bool again[3];
  probestateview::ParseFilterText(probestateview::FilterText(filters), again);
  (void)panes;
  return 0;
}
