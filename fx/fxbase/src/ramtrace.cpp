// The RAM trace kinds: every reserved byte has its own entry in the
// target's trace list (kind 0 and the area part of monitor kind 3), or is
// read byte by byte through the debug unit (trace kind 2).
#include <algorithm>
#include <map>

#include "fxmodule.h"
#include "ramtraceinfo.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherRamTrace.h"
#include "valuehelpers.h"

namespace fxbase {

namespace {

constexpr HRESULT kTraceFailed = static_cast<HRESULT>(0x8004FF00);
// Bit 16 lies just above the 16-bit addresses under which word starts are kept, so it can be ORed
// into such an address without altering it.
constexpr ULONG kPairMark = 0x10000;

CTetherRamTrace* TraceService() { return GetTargetInterface<CTetherRamTrace>(kTetherRamTrace); }

// Bits are numbered from the lowest bit of byte 0: entry 10 is bit 2 of byte 1. Entries beyond the
// delivered bytes read as not set.
bool TraceBit(const CByteArray& map, LONG i) {
  const INT_PTR byte = i / 8;
  return byte < map.GetSize() && ((map[byte] >> (i % 8)) & 1) != 0;
}

// Counts whole words only: sizes 2 and 3 give 1, sizes 4 and 5 give 2.
LONG WordCount(LONG size) { return size <= 1 ? 0 : (size - 2) / 2 + 1; }

}  // namespace

// A negative blockCount means that the target's trace size decides: 1024 with blocks of 4 makes
// 256 blocks. Without a service or with a block size of 0 the table has no blocks.
CRamtraceInfo0::CRamtraceInfo0(LONG blockSize, LONG traceKind, LONG wordMode, LONG blockCount)
    : accessStatus_(traceKind), wordMode_(wordMode) {
  LONG count = blockCount;
  if (count < 0) {
    count = 0;
    if (CTetherRamTrace* trace = TraceService())
      if (blockSize > 0) count = trace->GetRamTraceSize() / blockSize;
  }
  SetRamAlignUnit(static_cast<ULONG>(blockSize > 0 ? blockSize : 0));
  MakeTable(count, blockSize);
}

// Here refCount counts registered bytes, not areas as in CRamMoniterInfo2, so it drops with each
// released byte. The last one frees the block for another address.
LONG CRamtraceInfo0::ReleaseCell(ULONG address) {
  CRamtraceBlockInfo* block = FindBlock(address);
  if (CRamtraceInfo::ReleaseCell(address) == 0) return 0;
  // Each byte's registration also counts in its block.
  if (--block->refCount <= 0) {
    for (RamtraceCell& c : block->cells) c = RamtraceCell();
    block->refCount = 0;
    block->start = 0xFFFFFFFF;
    block->inUse = false;
  }
  return 1;
}

// Keeps a count per word start, keyed by the low 16 bits of the address. A start directly beside a
// counted one is skipped, so that overlapping words are not both counted: after a word at 0x100,
// one at 0x101 is left out. Removed starts stay in the map with count 0, which is why the count is
// tested as well as the key.
void CRamtraceInfo0::MarkWords(ULONG address, LONG size, bool mark) {
  if (wordMode_ == 0) return;
  const LONG words = WordCount(size);
  for (LONG w = 0; w < words; ++w) {
    const USHORT a = static_cast<USHORT>(address + 2 * static_cast<ULONG>(w));
    auto counted = [&](USHORT key) {
      auto it = wordStarts_.find(key);
      return it != wordStarts_.end() && it->second != 0;
    };
    if (mark) {
      if (!counted(static_cast<USHORT>(a - 1)) && !counted(static_cast<USHORT>(a + 1))) ++wordStarts_[a];
    } else {
      auto it = wordStarts_.find(a);
      if (it != wordStarts_.end() && it->second > 0) --it->second;
    }
  }
}

bool CRamtraceInfo0::HoldsWordStart(const CRamtraceBlockInfo& block) const {
  // The inUse test matters because a free block's start, 0xFFFFFFFF, would be cut to 0xFFFF and
  // could match a real word start.
  if (wordMode_ == 0 || !block.inUse) return false;
  auto it = wordStarts_.find(static_cast<USHORT>(block.start));
  return it != wordStarts_.end() && it->second != 0;
}

// Sorts the table so that a block with a word start sits at an even index and the block starting
// one byte higher follows it. For a word at 0x100 in one-byte blocks, 0x100 goes to index 0 and
// 0x101 to index 1. Both searches begin behind the current even index, so finished pairs are not
// moved again. Block and cell pointers taken before the call may refer to other contents
// afterwards.
void CRamtraceInfo0::PairBlocks() {
  if (wordMode_ == 0) return;
  for (LONG a = 0; a < blockCount_ - 1; a += 2) {
    const LONG b = a + 1;
    auto& table = table_;
    if (!HoldsWordStart(table[static_cast<std::size_t>(a)])) {
      LONG found = -1;
      for (LONG i = b; i < blockCount_; ++i)
        if (HoldsWordStart(table[static_cast<std::size_t>(i)])) {
          found = i;
          break;
        }
      if (found < 0) return;
      std::swap(table[static_cast<std::size_t>(a)], table[static_cast<std::size_t>(found)]);
    }
    const ULONG partner = table[static_cast<std::size_t>(a)].start + 1;
    for (LONG i = b; i < blockCount_; ++i) {
      if (table[static_cast<std::size_t>(i)].start == partner) {
        std::swap(table[static_cast<std::size_t>(b)], table[static_cast<std::size_t>(i)]);
        break;
      }
    }
  }
}

HRESULT CRamtraceInfo0::AddArea(ULONG address, LONG size) {
  for (LONG i = 0; i < size; ++i) {
    if (ReserveByte(address + static_cast<ULONG>(i))) continue;
    // Takes back the bytes reserved so far, so a table that is too full leaves no part of the area
    // registered.
    for (LONG j = i - 1; j >= 0; --j) ReleaseCell(address + static_cast<ULONG>(j));
    return kTraceFailed;
  }
  MarkWords(address, size, true);
  // Has to run before the numbering, because the pair marks below depend on even and odd table
  // positions.
  PairBlocks();
  CWordArray numbers;
  CPtrArray addresses;
  WORD counter = 1;
  // The whole list is rebuilt, not just the new area: counted cells are numbered from 1 in table
  // order, and ReadAll later asks for them by these numbers.
  for (std::size_t i = 0; i < table_.size(); ++i) {
    CRamtraceBlockInfo& block = table_[i];
    for (std::size_t j = 0; j < block.cells.size(); ++j) {
      RamtraceCell& cell = block.cells[j];
      if (cell.count <= 0) continue;
      cell.traceNumber = counter;
      auto* entry = new CTetherAddress();
      entry->value = block.start + static_cast<ULONG>(j);
      if (wordMode_ == 2 && j == 0) {
        // Both halves of a pair are marked; the odd block asks its left neighbour, which holds the
        // word start. A pair at 0x100 is sent as 0x10100 and 0x10101.
        const bool marked = (i % 2 == 0) ? HoldsWordStart(block) : HoldsWordStart(table_[i - 1]);
        if (marked) entry->value |= kPairMark;
      }
      numbers.Add(counter);
      addresses.Add(entry);
      ++counter;
    }
  }
  int r = 0;
  if (CTetherRamTrace* trace = TraceService()) r = trace->SetRamTrace(numbers, addresses, wordMode_ == 2 ? 1 : 0);
  // CPtrArray does not own what it points to, so the entries are deleted here whether or not the
  // target accepted the list.
  for (INT_PTR i = 0; i < addresses.GetSize(); ++i) delete static_cast<CTetherAddress*>(addresses[i]);
  if (r < 0) {
    for (LONG i = 0; i < size; ++i) ReleaseCell(address + static_cast<ULONG>(i));
    return TargetFailure(r, kTraceFailed);
  }
  return S_OK;
}

// Nothing is sent to the target. Remaining cells keep their trace numbers, and the next AddArea
// sends a fresh list.
HRESULT CRamtraceInfo0::RemoveArea(ULONG address, LONG size) {
  for (LONG i = 0; i < size; ++i) {
    const ULONG a = address + static_cast<ULONG>(i);
    if (!FindBlock(a) || ReleaseCell(a) != 1) return kTraceFailed;
  }
  MarkWords(address, size, false);
  return S_OK;
}

// Tries the reservation for real and then releases every byte it got, so the counts end as they
// began.
LONG CRamtraceInfo0::CanAddArea(ULONG address, LONG size) {
  if (size <= 0) return 1;
  LONG reserved = 0;
  while (reserved < size && ReserveByte(address + static_cast<ULONG>(reserved))) ++reserved;
  for (LONG j = reserved - 1; j >= 0; --j) ReleaseCell(address + static_cast<ULONG>(j));
  return reserved == size ? 1 : 0;
}

LONG CRamtraceInfo0::GetTotalSize() { return blockLength_ * blockCount_; }

// Space is counted in whole blocks: with 4 blocks of 4 bytes, a single registered byte leaves 12
// free.
LONG CRamtraceInfo0::GetFreeSize() {
  LONG used = 0;
  for (const CRamtraceBlockInfo& block : table_)
    if (std::any_of(block.cells.begin(), block.cells.end(), [](const RamtraceCell& c) { return c.count > 0; })) ++used;
  return GetTotalSize() - blockLength_ * used;
}

HRESULT CRamtraceInfo0::ReadAll() {
  CWordArray numbers;
  std::map<LONG, RamtraceCell*> byNumber;
  for (CRamtraceBlockInfo& block : table_) {
    for (RamtraceCell& cell : block.cells) {
      if (cell.count <= 0) continue;
      numbers.Add(static_cast<WORD>(cell.traceNumber));
      byNumber.emplace(cell.traceNumber, &cell);
      // Cleared before the target is asked, so these two flags describe the latest read only.
      // kCellRead and the data stay from earlier reads.
      cell.status &= static_cast<BYTE>(~(kCellAccess | kCellChanged));
    }
  }
  if (numbers.GetSize() == 0) return S_OK;
  CTetherRamTrace* trace = TraceService();
  if (!trace) return S_OK;
  CByteArray arrays[4];
  const int r = trace->ReadRamTrace(numbers, arrays);
  if (r < 0) return TargetFailure(r, kTraceFailed);
  // All answer arrays follow the order of numbers: data bytes first, then bit maps for delivered,
  // accessed and changed. Without access status, a delivered byte itself counts as changed.
  for (LONG i = 0; i < static_cast<LONG>(numbers.GetSize()); ++i) {
    RamtraceCell* cell = byNumber[numbers[i]];
    if (!cell) continue;
    if (TraceBit(arrays[1], i)) {
      cell->status |= kCellRead;
      cell->data = i < arrays[0].GetSize() ? arrays[0][i] : 0xFF;
      if (!accessStatus_) cell->status |= kCellChanged;
    }
    if (accessStatus_) {
      if (TraceBit(arrays[2], i)) cell->status |= kCellAccess;
      if (TraceBit(arrays[3], i)) cell->status |= kCellChanged;
    }
  }
  return S_OK;
}

// Makes one target call per registered byte and stops at the first failure, leaving earlier cells
// updated. With `changes`, each value is compared with the previous one, which it then replaces.
HRESULT CRamtraceInfo0::ReadEachByte(bool changes) {
  auto* unit = GetTargetInterface<CTetherKavelC1BrixCommand>(kTetherKavelC1BrixCommand);
  if (!unit) return kTraceFailed;
  for (CRamtraceBlockInfo& block : table_) {
    for (std::size_t j = 0; j < block.cells.size(); ++j) {
      RamtraceCell& cell = block.cells[j];
      if (cell.count <= 0) continue;
      // The call gets a pointer to a local copy, so it cannot alter the block's start.
      ULONG address = block.start + static_cast<ULONG>(j);
      unsigned char value = 0;
      const int r = unit->ReadFlashMemory(&address, &value);
      if (r < 0) return TargetFailure(r, kTraceFailed);
      cell.status |= kCellRead;
      cell.data = value;
      if (changes) {
        if (value != cell.previous)
          cell.status |= kCellChanged;
        else
          cell.status &= static_cast<BYTE>(~kCellChanged);
        cell.previous = value;
      }
    }
  }
  return S_OK;
}

HRESULT CRamtraceInfo0::ReadDirect() { return ReadEachByte(false); }

HRESULT CRamtraceInfo0::ControlRamtrace(LONG mode) {
  LONG flag = mode;
  if (CTetherRamTrace* trace = TraceService()) trace->SetRamTraceStop(mode == 2 ? 0 : 1, &flag);
  return S_OK;
}

// --- trace kind 2 ---

CRamtraceInfo2::CRamtraceInfo2(LONG blockSize, LONG blockNumber) : CRamtraceInfo0(blockSize, 0, 0, blockNumber) {}

// Handles single bytes only and sends no trace list. The base is built with word mode 0, so
// pairing plays no part here.
HRESULT CRamtraceInfo2::AddArea(ULONG address, LONG size) {
  return size == 1 && ReserveByte(address) ? S_OK : kTraceFailed;
}

HRESULT CRamtraceInfo2::RemoveArea(ULONG address, LONG size) {
  return size == 1 && ReleaseCell(address) == 1 ? S_OK : kTraceFailed;
}

// The byte is reserved as a trial and released at once.
LONG CRamtraceInfo2::CanAddArea(ULONG address, LONG size) {
  if (size != 1 || !ReserveByte(address)) return 0;
  ReleaseCell(address);
  return 1;
}

HRESULT CRamtraceInfo2::ReadDirect() { return kTraceFailed; }
HRESULT CRamtraceInfo2::ControlRamtrace(LONG) { return kTraceFailed; }

}  // namespace fxbase
