/*
 * Tracks watched target memory byte by byte in a fixed table of blocks and refreshes it from the
 * target's trace interface. FindBlock leads from an address to its claimed block and FindFreeBlock
 * to an unused one; the base class builds its reservations, records and status clearing on them.
 * CRamMoniterInfo1 also gives each claimed block a map number and announces it to the target. Its
 * areas are listed in active_ and refreshed by ReadAll, while its pages stay out of that list and
 * are handled by ReadPage and RemovePage through their key.
 */
#include "ramtraceinfo.h"

#include <algorithm>

#include "fxmodule.h"
#include "tetherif/CTetherRamTrace.h"
#include "valuehelpers.h"

namespace fxbase {

namespace {

constexpr HRESULT kRamFailed = static_cast<HRESULT>(0x8004FF00);

// Shared by the whole module; building a CRamMoniterInfo1 overwrites it with the target's block
// length, or 0 if there is none.
ULONG g_alignUnit = 0;

// Looked up anew at each use and may be null; callers then keep their tables up to date without
// talking to the target.
CTetherRamTrace* RamTrace() { return GetTargetInterface<CTetherRamTrace>(kTetherRamTrace); }

// Bit i of a bit map (least significant first); 0 past its end.
bool BitAt(const CByteArray& map, LONG i) {
  // Bit 10, for example, is bit 2 of byte 1.
  const INT_PTR byte = i / 8;
  return byte < map.GetSize() && ((map[byte] >> (i % 8)) & 1) != 0;
}

// A short answer from the target reads as 0xFF, the same value that newly claimed cells hold.
BYTE ByteAt(const CByteArray& bytes, LONG i) { return i < bytes.GetSize() ? bytes[i] : 0xFF; }

}  // namespace

ULONG RamAlignUnit() { return g_alignUnit; }
void SetRamAlignUnit(ULONG unit) { g_alignUnit = unit; }

// Rounds the start down to a multiple of unit: 0x1234 with a unit of 0x100 starts at 0x1200. A
// unit of 0 keeps the address as it is.
void CRamtraceBlockInfo::Claim(ULONG address, ULONG unit) {
  inUse = true;
  start = unit ? unit * (address / unit) : address;
}

void CRamtraceBlockInfo::Reset(BYTE data) {
  for (RamtraceCell& cell : cells) {
    cell = RamtraceCell();
    cell.data = data;
  }
  refCount = 0;
  // FindBlock compares starts without looking at inUse, so a released block needs a start that no
  // rounded address equals; with an even block length this one cannot match. The map number is
  // left alone, and FreeMapNumber can still use it after a reset.
  start = 0xFFFFFFFF;
  inUse = false;
}

// --- the base ---

LONG CRamtraceInfo::ReleaseCell(ULONG address) {
  CRamtraceBlockInfo* block = FindBlock(address);
  if (!block) return 0;
  RamtraceCell& cell = block->cells[address - block->start];
  if (cell.count == 0) return 0;
  --cell.count;
  return 1;
}

// Defaults for kinds that have no direct read or control of their own.
HRESULT CRamtraceInfo::ReadDirect() { return kRamFailed; }
HRESULT CRamtraceInfo::ControlRamtrace(LONG) { return kRamFailed; }

// All or nothing: the first byte must lie in a block in use and all n cells must be found. The
// range may cross blocks since each address is looked up by itself; if one of 4 bytes has no cell,
// 3 are collected and the result is empty.
std::optional<RamtraceDataRecord> CRamtraceInfo::DataRecord(ULONG start, LONG n) {
  if (n <= 0) return std::nullopt;
  CRamtraceBlockInfo* block = FindBlock(start);
  if (!block || !block->inUse) return std::nullopt;
  RamtraceDataRecord record;
  for (LONG i = 0; i < n; ++i) {
    if (RamtraceCell* cell = GetCell(start + static_cast<ULONG>(i))) {
      record.data.push_back(cell->data);
      record.status.push_back(cell->status);
    }
  }
  if (static_cast<LONG>(record.data.size()) < n) return std::nullopt;
  return record;
}

void CRamtraceInfo::ClearStatus(ULONG start, LONG n) {
  for (LONG i = 0; i < n; ++i) {
    const ULONG address = start + static_cast<ULONG>(i);
    CRamtraceBlockInfo* block = FindBlock(address);
    if (!block || address - block->start >= block->cells.size()) continue;
    // Drops only the access and changed marks. kCellRead stays, since the data read earlier is
    // still held.
    block->cells[address - block->start].status &= static_cast<BYTE>(~(kCellAccess | kCellChanged));
  }
}

// Claims a block on first use and then counts the byte. Here refCount grows once per byte, whereas
// CRamMoniterInfo1::AddArea raises it once per area.
bool CRamtraceInfo::ReserveByte(ULONG address) {
  CRamtraceBlockInfo* block = FindBlock(address);
  if (!block) {
    block = FindFreeBlock();
    if (!block) return false;
    block->Claim(address, ClaimUnit());
    // The claim unit may differ from the block length, so the byte can fall beyond the cells; the
    // claim is then undone.
    if (address - block->start >= block->cells.size()) {
      block->Reset(0);
      return false;
    }
    RamtraceCell& cell = block->cells[address - block->start];
    cell.data = 0xFF;
    cell.status = 0;
  }
  ++block->cells[address - block->start].count;
  ++block->refCount;
  return true;
}

// --- the table kinds ---

void CRamtraceTableInfo::MakeTable(LONG count, LONG length) {
  blockCount_ = count > 0 ? count : 0;
  blockLength_ = length > 0 ? length : 0;
  table_.assign(static_cast<std::size_t>(blockCount_), CRamtraceBlockInfo());
  for (CRamtraceBlockInfo& block : table_) block.SetCellCount(blockLength_);
}

// With a block length of 0x40, address 0x1234 is rounded to 0x1200 and the block with that start
// is returned. The offset from start is therefore always within the length.
CRamtraceBlockInfo* CRamtraceTableInfo::FindBlock(ULONG address) {
  if (blockCount_ <= 0 || blockLength_ <= 0) return nullptr;
  const ULONG start = static_cast<ULONG>(blockLength_) * (address / static_cast<ULONG>(blockLength_));
  for (CRamtraceBlockInfo& block : table_)
    if (block.start == start) return &block;
  return nullptr;
}

CRamtraceBlockInfo* CRamtraceTableInfo::FindFreeBlock() {
  for (CRamtraceBlockInfo& block : table_)
    if (!block.inUse && block.refCount == 0) return &block;
  return nullptr;
}

// A byte with a count of 0 has no cell for the caller, even inside a claimed block; DataRecord
// relies on this to detect gaps.
RamtraceCell* CRamtraceTableInfo::GetCell(ULONG address) {
  CRamtraceBlockInfo* block = FindBlock(address);
  if (!block || address - block->start >= block->cells.size()) return nullptr;
  RamtraceCell& cell = block->cells[address - block->start];
  return cell.count != 0 ? &cell : nullptr;
}

// --- monitor kind 1 ---

CRamMoniterInfo1::CRamMoniterInfo1() {
  LONG count = 0, length = 0;
  if (CTetherRamTrace* trace = RamTrace()) {
    length = trace->GetRamTraceRatio();
    // A trace size of 4096 with a length of 64 gives 64 blocks. Without a target or a positive
    // length the table stays empty and later claims fail.
    if (length > 0) count = trace->GetRamTraceSize() / length;
  }
  mapNumbers_.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
  SetRamAlignUnit(static_cast<ULONG>(length > 0 ? length : 0));
  MakeTable(count, length);
}

// Hands out the lowest free number. Numbers start at 1, as 0 marks both a free slot and a block
// without a number.
LONG CRamMoniterInfo1::TakeMapNumber(CRamtraceBlockInfo& block) {
  for (std::size_t j = 0; j < mapNumbers_.size(); ++j) {
    if (mapNumbers_[j] == 0) {
      mapNumbers_[j] = static_cast<SHORT>(j + 1);
      block.mapNumber = static_cast<LONG>(j + 1);
      return block.mapNumber;
    }
  }
  block.mapNumber = 0;
  return 0;
}

// Clears the block's number as well, so a second call changes nothing.
void CRamMoniterInfo1::FreeMapNumber(CRamtraceBlockInfo& block) {
  if (block.mapNumber > 0 && static_cast<std::size_t>(block.mapNumber) <= mapNumbers_.size())
    mapNumbers_[static_cast<std::size_t>(block.mapNumber - 1)] = 0;
  block.mapNumber = 0;
}

// Whole blocks only: 64 blocks over 4 pages give 16 each. AddPage and ReadPage fail when this is
// 0.
LONG CRamMoniterInfo1::BlocksPerPage() const { return pageCount > 0 ? blockCount_ / pageCount : 0; }

// Works in two passes: the first claims blocks and counts bytes, the second announces new blocks
// to the target. A full table is therefore noticed before the target has been told anything.
HRESULT CRamMoniterInfo1::AddArea(ULONG address, LONG size) {
  std::vector<CRamtraceBlockInfo*> touched, created;
  std::vector<ULONG> handled;
  for (LONG i = 0; i < size; ++i) {
    const ULONG a = address + static_cast<ULONG>(i);
    CRamtraceBlockInfo* block = FindBlock(a);
    if (!block) {
      block = FindFreeBlock();
      if (!block) {
        // Takes back the counts given so far, which matters for blocks that other areas share;
        // blocks claimed in this call are reset whole.
        for (ULONG done : handled)
          if (CRamtraceBlockInfo* b = FindBlock(done)) --b->cells[done - b->start].count;
        for (CRamtraceBlockInfo* b : created) b->Reset(0xFF);
        return kRamFailed;
      }
      block->Claim(a, ClaimUnit());
      for (RamtraceCell& cell : block->cells) {
        cell.data = 0xFF;
        cell.status = 0;
        // Each cell of a new block starts at 1 and the requested bytes go to 2 below. ReadAll uses
        // the difference: with 8 cells and an area at offsets 2 to 4 the counts are 1 1 2 2 2 1 1
        // 1, and only those three bytes are read.
        cell.count = 1;
      }
      created.push_back(block);
    } else {
      RamtraceCell& cell = block->cells[a - block->start];
      cell.data = 0xFF;
      cell.status = 0;
    }
    ++block->cells[a - block->start].count;
    handled.push_back(a);
    if (std::find(touched.begin(), touched.end(), block) == touched.end()) touched.push_back(block);
  }
  for (CRamtraceBlockInfo* block : created) {
    active_.push_back(block);
    TakeMapNumber(*block);
    if (CTetherRamTrace* trace = RamTrace()) {
      CTetherRamMonitorMap map;
      map.area = block->mapNumber;
      map.start = block->start;
      map.size = block->CellCount();
      const int r = trace->SetRamMonitorMap(&map);
      if (r < 0) {
        FreeMapNumber(*block);
        block->Reset(0xFF);
        active_.erase(std::find(active_.begin(), active_.end(), block));
        return TargetFailure(r, kRamFailed);
      }
    }
  }
  // One reference per area and block, however many bytes are in it. Two areas in one block make 2,
  // and RemoveArea frees the block with the second removal.
  for (CRamtraceBlockInfo* block : touched) ++block->refCount;
  return S_OK;
}

HRESULT CRamMoniterInfo1::RemoveArea(ULONG address, LONG size) {
  HRESULT result = S_OK;
  std::vector<CRamtraceBlockInfo*> noted;
  for (LONG i = 0; i < size; ++i) {
    const ULONG a = address + static_cast<ULONG>(i);
    CRamtraceBlockInfo* block = FindBlock(a);
    if (!block) {
      result = kRamFailed;
      break;
    }
    // Collects each block once, because its reference is lowered once per area and not per byte.
    if (std::find(noted.begin(), noted.end(), block) == noted.end()) noted.push_back(block);
    if (ReleaseCell(a) == 0) {
      result = kRamFailed;
      break;
    }
  }
  for (CRamtraceBlockInfo* block : noted) {
    if (--block->refCount > 0) continue;
    block->Reset(0xFF);
    // Must find the number still in the block, which holds because Reset does not touch it.
    FreeMapNumber(*block);
    auto it = std::find(active_.begin(), active_.end(), block);
    if (it == active_.end())
      result = kRamFailed;
    else
      active_.erase(it);
  }
  return result;
}

// One free block is enough for a 1, whatever the size; with a full table each byte must already
// lie in a claimed block.
LONG CRamMoniterInfo1::CanAddArea(ULONG address, LONG size) {
  if (FindFreeBlock()) return 1;
  for (LONG i = 0; i < size; ++i)
    if (!FindBlock(address + static_cast<ULONG>(i))) return 0;
  return 1;
}

HRESULT CRamMoniterInfo1::ReadAll() {
  CTetherRamTrace* trace = RamTrace();
  for (CRamtraceBlockInfo* block : active_) {
    // These start values make n zero or less when no cell has a count above 1, which the test
    // below turns into a failure.
    LONG first = block->CellCount(), last = 0;
    for (LONG j = 0; j < block->CellCount(); ++j) {
      if (block->cells[static_cast<std::size_t>(j)].count > 1) {
        first = std::min(first, j);
        last = j;
      }
    }
    const LONG n = last - first + 1;
    if (n <= 0) return kRamFailed;
    LONG counted = 0;
    for (LONG j = first; j < first + n; ++j) {
      RamtraceCell& cell = block->cells[static_cast<std::size_t>(j)];
      if (cell.count <= 0) continue;
      // Cleared before the read so that both marks describe the latest read only; kCellRead is
      // kept.
      cell.status &= static_cast<BYTE>(~(kCellAccess | kCellChanged));
      ++counted;
    }
    if (counted == 0) return kRamFailed;
    if (!trace) continue;
    ULONG start = block->start + static_cast<ULONG>(first);
    CByteArray arrays[4];
    const int r = trace->ReadRamMonitor(&start, n, arrays);
    if (r < 0) return TargetFailure(r, kRamFailed);
    for (LONG j = 0; j < n; ++j) {
      RamtraceCell& cell = block->cells[static_cast<std::size_t>(first + j)];
      // Array 0 holds data bytes and arrays 1 to 3 are bit maps for read, accessed and changed,
      // all counted from first and not from the block start. A byte without its read bit keeps its
      // old data.
      if (BitAt(arrays[1], j)) {
        cell.status |= kCellRead;
        cell.data = ByteAt(arrays[0], j);
      }
      if (BitAt(arrays[2], j)) cell.status |= kCellAccess;
      if (BitAt(arrays[3], j)) cell.status |= kCellChanged;
    }
  }
  return S_OK;
}

// Claims a run of free blocks for one page, each starting where the last one ended. With a claim
// unit and length of 64 and two blocks per page, 0x1010 gives blocks at 0x1000 and 0x1040, and
// *address becomes 0x1000.
HRESULT CRamMoniterInfo1::AddPage(LONG* address, LONG key) {
  const LONG blocks = BlocksPerPage();
  if (!address || blocks <= 0) return kRamFailed;
  ULONG next = static_cast<ULONG>(*address);
  ULONG first = 0;
  for (LONG i = 0; i < blocks; ++i) {
    CRamtraceBlockInfo* block = FindFreeBlock();
    if (!block) return kRamFailed;
    block->Claim(next, ClaimUnit());
    block->key = key;
    for (RamtraceCell& cell : block->cells) ++cell.count;
    ++block->refCount;
    TakeMapNumber(*block);
    if (CTetherRamTrace* trace = RamTrace()) {
      CTetherRamMonitorMap map;
      map.area = block->mapNumber;
      map.start = block->start;
      map.size = blockLength_;
      const int r = trace->SetRamMonitorMap(&map);
      if (r < 0) {
        for (RamtraceCell& cell : block->cells) --cell.count;
        if (--block->refCount <= 0) {
          block->refCount = 0;
          block->start = 0xFFFFFFFF;
          block->inUse = false;
        }
        FreeMapNumber(*block);
        return TargetFailure(r, kRamFailed);
      }
    }
    // The block is not added to active_, so ReadAll passes it by and ReadPage has to refresh it.
    ++pageBlocks_;
    if (i == 0) first = block->start;
    next = block->start + static_cast<ULONG>(blockLength_);
  }
  *address = static_cast<LONG>(first);
  return S_OK;
}

HRESULT CRamMoniterInfo1::ReadPage(ULONG address, LONG key) {
  const LONG blocks = BlocksPerPage();
  if (blocks <= 0) return kRamFailed;
  CTetherRamTrace* trace = RamTrace();
  ULONG at = address;
  for (LONG i = 0; i < blocks; ++i, at += static_cast<ULONG>(blockLength_)) {
    CRamtraceBlockInfo* block = FindBlock(at);
    if (!block) return kRamFailed;
    // A block of another page is skipped with its marks untouched.
    if (block->key != key) continue;
    LONG counted = 0;
    for (RamtraceCell& cell : block->cells) {
      if (cell.count <= 0) continue;
      cell.status &= static_cast<BYTE>(~(kCellAccess | kCellChanged));
      ++counted;
    }
    if (counted == 0) return kRamFailed;
    if (!trace) continue;
    ULONG start = block->start;
    CByteArray arrays[4];
    const int r = trace->ReadRamMonitor(&start, blockLength_, arrays);
    if (r < 0) return TargetFailure(r, kRamFailed);
    for (LONG j = 0; j < block->CellCount(); ++j) {
      RamtraceCell& cell = block->cells[static_cast<std::size_t>(j)];
      // Unlike ReadAll, takes the data whether or not the read bit is set, and 0xFF where the
      // target sent too few bytes.
      cell.data = ByteAt(arrays[0], j);
      if (BitAt(arrays[1], j)) cell.status |= kCellRead;
      if (BitAt(arrays[2], j)) cell.status |= kCellAccess;
      if (BitAt(arrays[3], j)) cell.status |= kCellChanged;
    }
  }
  return S_OK;
}

// Finds the page by its key and ignores the address. A block with any cell at count 0 is counted
// but not released.
HRESULT CRamMoniterInfo1::RemovePage(ULONG, LONG key) {
  const LONG blocks = BlocksPerPage();
  LONG counted = 0;
  for (CRamtraceBlockInfo& block : table_) {
    if (!block.inUse || block.key != key) continue;
    ++counted;
    if (std::any_of(block.cells.begin(), block.cells.end(), [](const RamtraceCell& c) { return c.count == 0; }))
      continue;
    for (RamtraceCell& cell : block.cells) cell.count = 0;
    block.refCount = 0;
    block.start = 0xFFFFFFFF;
    block.inUse = false;
    --pageBlocks_;
    FreeMapNumber(block);
  }
  // The number of blocks with this key must match a full page: with 16 per page, 15 gives a
  // failure even though the blocks found were released.
  return blocks > 0 && counted == blocks ? S_OK : kRamFailed;
}

// Covers one block length from address, under DataRecord's rule that each byte must have a cell;
// the key plays no part.
std::optional<RamtraceDataRecord> CRamMoniterInfo1::GetPageData(ULONG address, LONG) {
  return DataRecord(address, blockLength_);
}

}  // namespace fxbase
