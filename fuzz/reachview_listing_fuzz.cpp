// The coverage window's listing and summary text on arbitrary input: the
// first byte gives the display form (bit 0) and the number of line-table
// entries (bits 1-7); each entry is a 16-bit line number and a flag byte
// (bit 0 code, bit 1 executed); the rest is the source file's text.  The
// listing is made in the four text forms, quoted and plain, and the
// entries also make summary rows.  Every produced line ends with a
// line-feed; a listing has one line per entry or none.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const short displayForm = data[0] & 1;
  const std::size_t count = data[0] >> 1;
  std::size_t at = 1;
  std::vector<reachview::ListingEntry> entries;
  for (std::size_t i = 0; i < count && at + 3 <= size; ++i, at += 3) {
    reachview::ListingEntry e;
    e.line = static_cast<long>(data[at] | (data[at + 1] << 8));
    e.hasCode = (data[at + 2] & 1) != 0;
    e.executed = (data[at + 2] & 2) != 0;
    entries.push_back(e);
  }
  const std::string text(reinterpret_cast<const char*>(data) + at, size - at);
  const std::vector<std::string> lines = reachview::SplitSourceText(text);
  std::vector<std::string> rows;
  int total = 0, executed = 0;
  for (const reachview::ListingEntry& e : entries) {
    total += e.hasCode;
    executed += e.executed;
    const std::string name = e.line >= 1 && static_cast<std::size_t>(e.line) <= lines.size()
                                 ? lines[static_cast<std::size_t>(e.line - 1)]
                                 : std::string("-");
    rows.push_back(reachview::SummaryRow(name, "-", total, executed, reachview::CoverageRate(executed, total)));
  }
  for (int form = -1; form <= 4; ++form)
    for (bool quoted : {true, false}) {
      const std::vector<std::string> listing = reachview::FormatListing(lines, entries, displayForm, form, quoted);
      if (!listing.empty() && !reachview::IsTextForm(form)) std::abort();
      for (const std::string& line : listing)
        if (line.empty() || line.back() != '\n') std::abort();
      std::size_t numbered = 0;
      for (const reachview::ListingEntry& e : entries) numbered += e.line >= 1;
      if (!listing.empty() && listing.size() != numbered) std::abort();
      const std::vector<std::string> summary = reachview::FormatSummary(rows, form);
      if (reachview::IsTextForm(form) && summary.size() != rows.size()) std::abort();
    }
  return 0;
}
