// The rows of the data view: the row starts of every mapped area for a
// number of bytes per row, aligned on a base address, with each gap
// between areas collapsed to one "-" row.  Computed per area, never one
// candidate row at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace reachview {

struct DataArea {
  std::uint32_t start = 0;
  std::uint32_t size = 0;
};

struct DataRow {
  std::uint32_t address = 0;  // a gap row: the first candidate of the gap
  bool gap = false;
};

struct DataRowSet {
  std::vector<DataRow> rows;
  std::uint64_t candidates = 0;  // how many candidate rows the space holds
};

// Candidates: 0, then base + k * perRow above 0 in ascending order up to
// and including the first that is not below maxAddress (never past
// 0xFFFFFFFF).  A candidate is listed when its perRow addresses meet an
// area; a run that meets none is listed once as a gap row when it starts
// at or below maxAddress.  Areas need not be sorted.
DataRowSet BuildDataRows(std::vector<DataArea> areas, std::uint32_t base, std::uint32_t perRow,
                         std::uint32_t maxAddress);

// The row that shows an address: the row starting there, else the gap row
// whose run holds it; -1 when none.
int RowOfAddress(const DataRowSet& set, std::uint32_t address, std::uint32_t perRow);

}  // namespace reachview
