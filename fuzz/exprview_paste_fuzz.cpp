// The watch pages' pasted data on arbitrary bytes: the "Zelt Debugger -
// Watch" records (read only to the end of their block; what was read
// writes and reads back the same) and the CF_TEXT block (refused without
// its zero byte).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/clipdata.h"

namespace {

bool Same(const exprview::WatchRecord& a, const exprview::WatchRecord& b) {
  if (a.name != b.name || a.radix != b.radix || a.expanded != b.expanded || a.children.size() != b.children.size())
    return false;
  for (std::size_t i = 0; i < a.children.size(); ++i)
    if (!Same(a.children[i], b.children[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  exprview::WatchRecordSet set;
  exprview::ReadWatchRecords(bytes, set);
  if (set.rows.size() != set.monitored.size()) std::abort();
  exprview::WatchRecordSet again;
  if (!exprview::ReadWatchRecords(exprview::WriteWatchRecords(set), again)) std::abort();
  if (again.rows.size() != set.rows.size() || again.monitored != set.monitored) std::abort();
  for (std::size_t i = 0; i < set.rows.size(); ++i)
    if (!Same(set.rows[i], again.rows[i])) std::abort();

  std::vector<std::string> lines;
  if (exprview::PastedLines(bytes.data(), bytes.size(), lines))
    for (const std::string& line : lines)
      if (line.empty() || line.find_first_of("\r\n") != std::string::npos) std::abort();
  return 0;
}
