/*
 * Works out which rows a memory listing shows when only some address areas hold data.
 * BuildDataRows turns the areas into ranges of row numbers, merges them and puts a single gap row
 * in place of each unlisted stretch. RowOfAddress then finds the row for an address and must be
 * given the same perRow.
 */
#include "datarows.h"

#include <algorithm>

namespace reachview {

namespace {

// Candidate j: 0 for j = 0, else first + (j - 1) * perRow.
struct Candidates {
  std::uint64_t first = 0;
  std::uint64_t perRow = 1;
  std::uint64_t last = 0;  // index of the last candidate
  std::uint64_t At(std::uint64_t j) const { return j == 0 ? 0 : first + (j - 1) * perRow; }
};

}  // namespace

DataRowSet BuildDataRows(std::vector<DataArea> areas, std::uint32_t base, std::uint32_t perRow,
                         std::uint32_t maxAddress) {
  DataRowSet set;
  Candidates c;
  c.perRow = std::max<std::uint32_t>(perRow, 1);
  const std::uint64_t r = base % c.perRow;
  // Aligns the rows to base: with base 5 and perRow 16 they start at 0, 5, 21, 37.
  c.first = r ? r : c.perRow;
  const std::uint64_t top = 0xFFFFFFFFull;
  if (maxAddress == 0) {
    c.last = 0;
  } else {
    // Rounds up, so the last candidate is the first at or past maxAddress; fit keeps it within 32
    // bits.
    const std::uint64_t reach = maxAddress <= c.first ? 1 : (maxAddress - c.first + c.perRow - 1) / c.perRow + 1;
    const std::uint64_t fit = c.first > top ? 0 : (top - c.first) / c.perRow + 1;
    c.last = std::min(reach, fit);
  }
  set.candidates = c.last + 1;

  // Merging looks only at the last interval, so the starts must ascend.
  std::sort(areas.begin(), areas.end(), [](const DataArea& a, const DataArea& b) { return a.start < b.start; });
  // Listed index intervals [lo, hi], merged.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> listed;
  for (const DataArea& area : areas) {
    if (area.size == 0) continue;
    const std::uint64_t s = area.start, e = s + area.size - 1;
    std::uint64_t lo, hi;
    if (s < c.perRow) {
      lo = 0;
    } else {
      // The first regular candidate whose row reaches s: c >= s - perRow + 1.
      const std::uint64_t from = s - c.perRow + 1;
      // With the rows above, start 40 gives from 25 and lo 3, the row at 37.
      lo = from <= c.first ? 1 : (from - c.first + c.perRow - 1) / c.perRow + 1;
    }
    hi = e < c.first ? 0 : (e - c.first) / c.perRow + 1;
    hi = std::min(hi, c.last);
    if (lo > hi) continue;
    if (!listed.empty() && lo <= listed.back().second + 1)
      listed.back().second = std::max(listed.back().second, hi);
    else
      listed.emplace_back(lo, hi);
  }
  auto gap = [&](std::uint64_t from) {
    const std::uint64_t at = c.At(from);
    if (at <= maxAddress) set.rows.push_back({static_cast<std::uint32_t>(at), true});
  };
  std::uint64_t next = 0;
  for (const auto& [lo, hi] : listed) {
    if (lo > next) gap(next);
    for (std::uint64_t j = lo; j <= hi; ++j) set.rows.push_back({static_cast<std::uint32_t>(c.At(j)), false});
    next = hi + 1;
  }
  if (next <= c.last) gap(next);
  return set;
}

// An exact data row wins at once; otherwise the last row or gap covering the address is returned,
// or -1.
int RowOfAddress(const DataRowSet& set, std::uint32_t address, std::uint32_t perRow) {
  int gapRow = -1;
  for (std::size_t i = 0; i < set.rows.size(); ++i) {
    const DataRow& row = set.rows[i];
    if (!row.gap && row.address == address) return static_cast<int>(i);
    if (row.gap && row.address <= address) {
      const bool last = i + 1 == set.rows.size();
      if (last || set.rows[i + 1].address > address) gapRow = static_cast<int>(i);
    }
    if (!row.gap && row.address <= address && address - row.address < std::max<std::uint32_t>(perRow, 1))
      gapRow = static_cast<int>(i);
  }
  return gapRow;
}

}  // namespace reachview
