// Monitor kinds 2 and 3: blocks made on demand, sent to the target as one
// map list (kind 2) or map by map (kind 3).
#include <algorithm>

#include "fxmodule.h"
#include "ramtraceinfo.h"
#include "tetherif/CTetherRamTrace.h"
#include "valuehelpers.h"

namespace fxbase {

namespace {

constexpr HRESULT kMonitorFailed = static_cast<HRESULT>(0x8004FF00);

CTetherRamTrace* MonitorService() { return GetTargetInterface<CTetherRamTrace>(kTetherRamTrace); }

// Stands in for a unit of 0, which would otherwise be a divisor in the rounding below.
ULONG UnitOrOne() { return RamAlignUnit() ? RamAlignUnit() : 1; }

// The last address of an area rounded up to the end of its unit.
ULONG AreaEnd(ULONG address, LONG size) {
  // With unit 4, address 0x1003 and size 2, the last byte is 0x1004 and the result is 0x1007. Size
  // must be at least 1, since the subtraction would otherwise step below the address.
  const ULONG unit = UnitOrOne();
  return unit * ((address + static_cast<ULONG>(size) - 1) / unit + 1) - 1;
}

}  // namespace

CRamMoniterInfo2::CRamMoniterInfo2(LONG blockSize, LONG maxPage, LONG align, SHORT kind)
    : largestLength_(blockSize), largestCount_(maxPage), kind_(kind) {
  SetRamAlignUnit(static_cast<ULONG>(align > 0 ? align : 0));
}

// The blocks in active_ are owned here. Only host memory is released; no clear request goes to the
// target.
CRamMoniterInfo2::~CRamMoniterInfo2() {
  for (CRamtraceBlockInfo* block : active_) delete block;
  active_.clear();
  pageBlocks_ = 0;
}

// Blocks may overlap, since AddPage does not look for an existing one; the first match in list
// order wins. Comparing the distance from the start avoids adding start and length, which could
// wrap.
CRamtraceBlockInfo* CRamMoniterInfo2::FindBlock(ULONG address) {
  for (CRamtraceBlockInfo* block : active_)
    if (block->start <= address && address - block->start < block->cells.size()) return block;
  return nullptr;
}

// The pointer is good only until the block's cells are resized, trimmed or dropped.
RamtraceCell* CRamMoniterInfo2::GetCell(ULONG address) {
  CRamtraceBlockInfo* block = FindBlock(address);
  return block ? &block->cells[address - block->start] : nullptr;
}

// A block can grow upwards but not downwards, so an address below its start is refused. With start
// 0x1000 and unit 4, two bytes at 0x1005 end at 0x1007 after rounding and need a length of 8. A
// gap between the old cells and the new area is allowed and counts towards the limit.
bool CRamMoniterInfo2::CanCover(const CRamtraceBlockInfo& block, ULONG address, LONG size, LONG limit) const {
  if (static_cast<LONG>(address - block.start) < 0) return false;
  const ULONG end = AreaEnd(address, size);
  return static_cast<LONG>(end - block.start + 1) <= limit;
}

// Registers one area: each of its bytes gains one in its cell count, while the block's refCount
// gains one for the whole area. Cells that were added only by rounding or to bridge a gap keep a
// count of 0.
void CRamMoniterInfo2::Cover(CRamtraceBlockInfo& block, ULONG address, LONG size) {
  if (block.inUse) {
    const ULONG end = AreaEnd(address, size);
    if (end - block.start >= block.cells.size()) block.cells.resize(end - block.start + 1);
  } else {
    block.Claim(address, RamAlignUnit());
    const ULONG unit = UnitOrOne();
    // Measured from block.start after Claim, not from address, so bytes between an aligned start
    // and the area are included. If the start is 0x1000, two bytes at 0x1003 give length 5, which
    // unit 4 rounds up to 8 cells.
    const ULONG length = address + static_cast<ULONG>(size) - block.start;
    block.SetCellCount(static_cast<LONG>((length + unit - 1) / unit * unit));
  }
  for (LONG i = 0; i < size; ++i) ++block.cells[address - block.start + static_cast<ULONG>(i)].count;
  ++block.refCount;
}

// Undoes one Cover and answers 1 when the whole range lay inside the block. Unused units at the
// front are then cut off, but unused ones at the end stay. The caller has to drop the block once
// refCount is 0.
LONG CRamMoniterInfo2::RemoveRange(CRamtraceBlockInfo& block, ULONG address, LONG size) {
  const LONG first = static_cast<LONG>(address - block.start);
  if (first < 0) return 0;
  LONG i = first;
  for (; i < first + size && i < block.CellCount(); ++i) {
    RamtraceCell& cell = block.cells[static_cast<std::size_t>(i)];
    if (--cell.count <= 0) {
      cell.count = 0;
      cell.status = 0;
    }
  }
  if (i < first + size) return 0;
  LONG k = 0;
  for (LONG j = 0; j < block.CellCount(); ++j) {
    if (block.cells[static_cast<std::size_t>(j)].count != 0) {
      // Rounded down to a unit boundary so that the block stays aligned: with unit 4 and the first
      // counted cell at 6, k is 4 and two uncounted cells remain in front.
      k = static_cast<LONG>(UnitOrOne() * (static_cast<ULONG>(j) / UnitOrOne()));
      break;
    }
  }
  if (k != 0 && k != block.CellCount()) {
    block.cells.erase(block.cells.begin(), block.cells.begin() + k);
    block.Claim(block.start + static_cast<ULONG>(k), RamAlignUnit());
  }
  if (block.refCount > 0 && --block.refCount == 0) {
    for (RamtraceCell& cell : block.cells) cell = RamtraceCell();
    block.start = 0xFFFFFFFF;
    block.inUse = false;
  }
  return 1;
}

// Sends the complete set of blocks again and renumbers them by list position. Without a service or
// without blocks it answers 0, which callers take as success.
int CRamMoniterInfo2::SendMap() {
  CTetherRamTrace* trace = MonitorService();
  if (!trace || active_.empty()) return 0;
  if (kind_ == 3) {
    // A block not sent yet has no map of its own to clear.
    for (CRamtraceBlockInfo* block : active_)
      if (block->mapNumber >= 0) trace->ClearRamMonitorMap(block->mapNumber + 1);
    // The clearing loop has to finish before this one, because it needs the old numbers that are
    // overwritten here. mapNumber counts from 0 and the target's area from 1, hence the + 1 in
    // both loops.
    for (std::size_t i = 0; i < active_.size(); ++i) {
      CRamtraceBlockInfo* block = active_[i];
      block->mapNumber = static_cast<LONG>(i);
      CTetherRamMonitorMap map;
      map.area = static_cast<LONG>(i + 1);
      map.start = block->start;
      map.size = block->CellCount();
      const int r = trace->SetRamMonitorMap(&map);
      if (r != 0) return r;
    }
    return 0;
  }
  CTetherRamMonitorMap map;
  map.firstIndex = 0;
  map.count = static_cast<LONG>(active_.size());
  for (std::size_t i = 0; i < active_.size(); ++i) {
    active_[i]->mapNumber = static_cast<LONG>(i);
    map.starts.Add(active_[i]->start);
    // Lengths travel as 16-bit values, so a block in this list has to stay below 65536 cells.
    map.lengths.Add(static_cast<WORD>(active_[i]->CellCount()));
  }
  return trace->SetRamMonitorMap(&map);
}

void CRamMoniterInfo2::ClearMap(std::size_t position) {
  CTetherRamTrace* trace = MonitorService();
  if (!trace || position >= active_.size()) return;
  trace->ClearRamMonitorMap(kind_ == 3 ? active_[position]->mapNumber + 1 : static_cast<int>(position));
}

// With store, the values become the cells' data and are compared with the previous ones; without
// it they only set the baseline for later comparisons. For a baseline of 5, a stored 7 sets
// kCellChanged and a second 7 clears it. byPosition fills this block's own cells, whereas the
// lookup by address may land in an earlier overlapping block.
int CRamMoniterInfo2::ReadBlock(std::size_t position, bool store, bool byPosition) {
  CTetherRamTrace* trace = MonitorService();
  if (!trace || position >= active_.size()) return 0;
  CRamtraceBlockInfo* block = active_[position];
  ULONG first = block->start;
  CByteArray arrays[4];
  const int r = trace->ReadRamMonitor(&first, block->CellCount(), arrays);
  if (r < 0) return r;
  // The target may deliver fewer bytes than asked for; cells beyond them keep their old contents.
  const LONG n = std::min<LONG>(static_cast<LONG>(arrays[0].GetSize()), block->CellCount());
  for (LONG k = 0; k < n; ++k) {
    RamtraceCell* cell =
        byPosition ? &block->cells[static_cast<std::size_t>(k)] : GetCell(block->start + static_cast<ULONG>(k));
    if (!cell) continue;
    const BYTE value = arrays[0][k];
    if (store) {
      cell->status |= kCellRead;
      cell->data = value;
      if (value != cell->previous)
        cell->status |= kCellChanged;
      else
        cell->status &= static_cast<BYTE>(~kCellChanged);
      cell->previous = value;
    } else if (!(cell->status & kCellRead)) {
      cell->previous = value;
    }
  }
  return 0;
}

// Later blocks move down one position, but their mapNumber stays as it was until the next SendMap.
// Pointers to the block are dead afterwards.
void CRamMoniterInfo2::Drop(std::size_t position) {
  delete active_[position];
  active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(position));
}

// Takes back the registration that the target did not accept: a block made for it goes entirely, a
// shared one loses just this area. SendMap failures may have either sign, and a positive 5 is
// passed on as -5.
HRESULT CRamMoniterInfo2::Refused(int answer, std::size_t position, ULONG address, LONG size, bool created) {
  if (created) {
    Drop(position);
  } else {
    RemoveRange(*active_[position], address, size);
    if (active_[position]->refCount == 0) Drop(position);
  }
  return TargetFailure(answer < 0 ? answer : -answer, kMonitorFailed);
}

// Stops at the first failing block, so the blocks before it already hold new values.
HRESULT CRamMoniterInfo2::ReadAll() {
  for (std::size_t i = 0; i < active_.size(); ++i) {
    const int r = ReadBlock(i, true, false);
    if (r < 0) return TargetFailure(r, kMonitorFailed);
  }
  return S_OK;
}

// Prefers the first block that can grow to hold the area and makes a new one only when none can.
// The counts are raised before sending because the target gets the cell ranges from them. The
// baseline read comes last and its answer does not affect the result.
HRESULT CRamMoniterInfo2::AddArea(ULONG address, LONG size) {
  if (size <= 0) return kMonitorFailed;
  for (std::size_t i = 0; i < active_.size(); ++i) {
    if (!CanCover(*active_[i], address, size, largestLength_)) continue;
    Cover(*active_[i], address, size);
    const int r = SendMap();
    if (r != 0) return Refused(r, i, address, size, false);
    ReadBlock(i, false, false);
    return S_OK;
  }
  if (static_cast<LONG>(active_.size()) >= largestCount_) return kMonitorFailed;
  auto* block = new CRamtraceBlockInfo();
  block->mapNumber = -1;
  Cover(*block, address, size);
  active_.push_back(block);
  const int r = SendMap();
  if (r != 0) return Refused(r, active_.size() - 1, address, size, true);
  ReadBlock(active_.size() - 1, false, false);
  return S_OK;
}

HRESULT CRamMoniterInfo2::RemoveArea(ULONG address, LONG size) {
  for (std::size_t i = 0; i < active_.size(); ++i) {
    if (RemoveRange(*active_[i], address, size) != 1) continue;
    if (active_[i]->refCount == 0) Drop(i);
    SendMap();
    return S_OK;
  }
  return kMonitorFailed;
}

// Applies AddArea's choice of block without changing anything; the target is not asked, so it can
// still refuse the later AddArea.
LONG CRamMoniterInfo2::CanAddArea(ULONG address, LONG size) {
  for (CRamtraceBlockInfo* block : active_)
    if (CanCover(*block, address, size, largestLength_)) return 1;
  return static_cast<LONG>(active_.size()) < largestCount_ ? 1 : 0;
}

HRESULT CRamMoniterInfo2::AddPage(LONG* address, LONG key) {
  if (!address || pageCount <= 0 || pageSize <= 0) return kMonitorFailed;
  if (static_cast<LONG>(active_.size()) >= pageCount) return kMonitorFailed;
  auto* block = new CRamtraceBlockInfo();
  block->mapNumber = -1;
  const ULONG start = static_cast<ULONG>(*address);
  // Claim settles the start first, so that the page is counted from block->start and not from the
  // requested address. The caller gets that start back through address.
  block->Claim(start, RamAlignUnit());
  Cover(*block, block->start, pageSize);
  block->key = key;
  active_.push_back(block);
  const int r = SendMap();
  if (r != 0) return Refused(r, active_.size() - 1, block->start, pageSize, true);
  // Read by position because pages may overlap, and each needs its own baseline.
  ReadBlock(active_.size() - 1, false, true);
  *address = static_cast<LONG>(block->start);
  ++pageBlocks_;
  return S_OK;
}

// Pages are found by key alone. S_OK tells that the key exists; the answer of the read is not
// passed on.
HRESULT CRamMoniterInfo2::ReadPage(ULONG, LONG key) {
  for (std::size_t i = 0; i < active_.size(); ++i) {
    if (active_[i]->key != key) continue;
    ReadBlock(i, true, true);
    return S_OK;
  }
  return kMonitorFailed;
}

HRESULT CRamMoniterInfo2::RemovePage(ULONG, LONG key) {
  for (std::size_t i = 0; i < active_.size(); ++i) {
    if (active_[i]->key != key) continue;
    // Must come before Drop, which frees the block that holds the map number.
    ClearMap(i);
    Drop(i);
    --pageBlocks_;
    return S_OK;
  }
  return kMonitorFailed;
}

// Copies what the last reads left in the cells, without asking the target. Data and status run in
// parallel, one entry per cell from the page's start.
std::optional<RamtraceDataRecord> CRamMoniterInfo2::GetPageData(ULONG, LONG key) {
  for (CRamtraceBlockInfo* block : active_) {
    if (block->key != key) continue;
    RamtraceDataRecord record;
    for (const RamtraceCell& cell : block->cells) {
      record.data.push_back(cell.data);
      record.status.push_back(cell.status);
    }
    return record;
  }
  return std::nullopt;
}

HRESULT CRamMoniterInfo2::ControlRamtrace(LONG mode) {
  const int code = mode == 2 ? 0 : mode == 3 ? 1 : 2;
  LONG flag = mode;
  if (CTetherRamTrace* trace = MonitorService()) trace->SetRamTraceStop(code, &flag);
  // Mode 4 is a query answered through flag. The flag starts as the mode itself, so without a
  // service it is still 4 and the answer is S_OK.
  if (mode == 4) return flag != 0 ? S_OK : kMonitorFailed;
  return S_OK;
}

}  // namespace fxbase
