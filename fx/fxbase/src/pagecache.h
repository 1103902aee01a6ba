// The memory page cache: per page of target memory the copy read at the
// current stop and the copy of the previous stop, in two buffers whose
// parities follow the run count.  Reads fetch whole pages of cacheable
// areas, skip read-protected ranges, retry I/O areas unit by unit after a
// bus error and report such errors to the user.
#pragma once

#include <vector>

#include "pilothub/results.h"
#include "win/base.h"

namespace fxbase {

class CMemoryFunctionCommon;

// Results of the cached reads.
inline constexpr HRESULT kReadSkipped = pilothub::kNotReadable;
inline constexpr HRESULT kReadPartlyFailed = pilothub::kPartlyUnreadable;
inline constexpr HRESULT kReadUnmapped = static_cast<HRESULT>(0x80046100);
inline constexpr HRESULT kReadFailed = static_cast<HRESULT>(0x80046200);
inline constexpr ULONG kReadErrorMessage = 0x41026230;
inline constexpr LONG kNotifyMemoryReadError = 0x2025;
inline constexpr int kBusError = -34;
inline constexpr HRESULT kWriteSkipped = pilothub::kNotWritable;
inline constexpr HRESULT kWriteFailed = pilothub::kWriteFailed;
inline constexpr int kDestinationRefused = -35;
inline constexpr int kNotFullyMapped = -36;
// Transfer flags.
inline constexpr int kSourceSkipped = 1;
inline constexpr int kDestinationSkipped = 2;

// One page of the cache.
struct CCacheInfo {
  CCacheInfo() { Reset(); }
  void Reset() {
    valid = 0;
    stamp[0] = stamp[1] = -1;
    page = 0xFFFFFFFFu;
    slot = -1;
  }
  LONG valid;
  LONG stamp[2];
  ULONG page;
  LONG slot;
};

class CMemoryPageCache {
 public:
  static constexpr ULONG kDefaultCacheSize = 16384;
  static constexpr ULONG kDefaultPageSize = 64;
  static constexpr ULONG kMaxCacheSize = 16u << 20;

  // Reads "CacheSize" and "PageSize" from the user's registry and allocates.
  CMemoryPageCache();

  // Takes the sizes (a page size under 16 becomes 64; the cache size is
  // capped at 16 MB) and allocates both buffers and the entries anew.
  void Allocate(LONG cacheSize, LONG pageSize);
  void SetPageSize(SHORT pageSize) { Allocate(static_cast<LONG>(cacheSize_), pageSize); }
  ULONG CacheSize() const { return cacheSize_; }
  ULONG PageSize() const { return pageSize_; }
  std::size_t SlotCount() const { return entries_.size(); }
  const std::vector<CCacheInfo>& Entries() const { return entries_; }

  void SetOwner(CMemoryFunctionCommon* owner) { owner_ = owner; }
  CMemoryFunctionCommon* Owner() const { return owner_; }
  void SetStamp(LONG generation) { generation_ = generation; }
  LONG Stamp() const { return generation_; }
  // The generation from the debugger server's run count.
  void FollowRunCount();
  // 1 big-endian, 0 little-endian; a change drops every current copy.
  void SetByteOrder(int bigEndian);
  int ByteOrder() const { return bigEndian_; }
  void SetReadMemoryIO(LONG setting) { readMemoryIO_ = setting; }
  SHORT KeptVerify() const { return keptVerify_; }
  void SetKeptVerify(SHORT value) { keptVerify_ = value; }

  void InvalidateAll();
  void InvalidateRange(ULONG start, ULONG size);
  void DropAll();

  // Bytes in memory order.  `fresh` bypasses the cached copies.
  HRESULT ReadBytes(ULONG address, USHORT count, BYTE* out, int fresh);
  // Units decoded in the cache's byte order; a failed unit is all ones.
  HRESULT ReadWords(ULONG address, USHORT count, USHORT* out, int fresh);
  HRESULT ReadLongs(ULONG address, USHORT count, ULONG* out, int fresh);
  HRESULT ReadWordRun(ULONG address, USHORT count, USHORT* out, int fresh);
  HRESULT ReadLongRun(ULONG address, USHORT count, ULONG* out, int fresh);
  // One checked target read: protected parts skipped (`partial` set), the
  // I/O retry after a bus error.  Answers the first target error (bus
  // errors are reported and answer 0).
  int ReadTarget(ULONG start, ULONG size, BYTE* buffer, int type, int* partial);

  HRESULT ReadPreviousByte(ULONG address, BYTE* value);
  HRESULT ReadPreviousWord(ULONG address, USHORT* value);
  HRESULT ReadPreviousLong(ULONG address, ULONG* value);

  void Defragment();

  // --- writes ---
  // Turns the target's write verification off for a write that starts in
  // an I/O or reserved area; RestoreVerifyMode gives the kept value back.
  void PrepareWrite(ULONG address);
  void RestoreVerifyMode();
  // The current copies of the written range become stale (not while the
  // target runs without cache use).
  void MarkWritten(ULONG start, ULONG size);
  // Writes the accessible parts of a range in whole units; `flags` tells
  // what was skipped.  Answers the first target error.
  int WriteTarget(ULONG start, ULONG size, const BYTE* bytes, int type, int* flags);
  // The part loop of WriteTarget: each part is trimmed against the write
  // protection or, with `secondList`, against the map's second area list.
  int WriteParts(ULONG start, ULONG size, const BYTE* bytes, int type, int* flags, bool secondList);
  // Units most-significant byte first; 0, 0x80042800 or a write failure.
  HRESULT WriteBytes(ULONG address, USHORT count, const BYTE* values);
  HRESULT WriteWords(ULONG address, USHORT count, const USHORT* values);
  HRESULT WriteLongs(ULONG address, USHORT count, const ULONG* values);
  // Fills `total` bytes with pattern units laid out in the cache's byte order.
  HRESULT FillBytes(ULONG address, ULONG total, USHORT units, const BYTE* pattern);
  HRESULT FillWords(ULONG address, ULONG total, USHORT units, const USHORT* pattern);
  HRESULT FillLongs(ULONG address, ULONG total, USHORT units, const ULONG* pattern);
  int FillTarget(ULONG address, ULONG total, ULONG patternBytes, const BYTE* pattern, int* flags);
  int CopyTarget(ULONG source, ULONG size, ULONG destination, int* flags);
  HRESULT CopyBlock(ULONG source, LONG size, ULONG destination);

  // The page of an address (a multiple of the page size).
  ULONG PageOf(ULONG address) const { return address - address % pageSize_; }
  // The slot's bytes in buffer 0 or 1.
  const BYTE* SlotBytes(int buffer, LONG slot) const { return buffers_[buffer & 1].data() + slot * pageSize_; }

  // Spellings the map and protection operations use.
  void MarkAllStale() { InvalidateAll(); }
  void ResetAll() { DropAll(); }
  void MarkRangeStale(ULONG start, ULONG size) { InvalidateRange(start, size); }
  void RefreshRange(ULONG start, ULONG size) { MarkRangeStale(start, size); }

 private:
  // Reads [address, address + size - 1] in units of `width` bytes into
  // memory-order bytes; `failed` marks the bytes that could not be read.
  HRESULT ReadRange(ULONG address, ULONG size, int width, BYTE* out, std::vector<char>& failed, int fresh);
  template <class Unit>
  HRESULT ReadUnitRun(ULONG address, USHORT count, Unit* out, int fresh);
  template <class Unit>
  HRESULT ReadAnyUnits(ULONG address, USHORT count, Unit* out, int fresh);
  template <class Unit>
  HRESULT ReadPrevious(ULONG address, Unit* value);
  ULONG DecodeUnit(const BYTE* bytes, int width) const;
  HRESULT WriteUnits(ULONG address, const std::vector<BYTE>& bytes, int width);
  template <class Unit>
  HRESULT FillUnits(ULONG address, ULONG total, USHORT units, const Unit* pattern);

  CCacheInfo* FindPage(ULONG address, bool runningTest);
  CCacheInfo* FindFreeEntry();
  CCacheInfo* FindSlot(LONG slot);
  LONG FindFreeSlots(LONG count) const;
  bool CurrentUsable(const CCacheInfo& entry) const;
  bool PreviousUsable(const CCacheInfo& entry) const;
  bool IsCacheablePage(ULONG page);
  bool IsIoAddress(ULONG address, int width);
  // Reads the units of a chunk that lies outside the cache area by area;
  // answers the failed byte count through `failed`.
  void ReadDirect(ULONG start, ULONG length, int width, BYTE* out, char* failed, int& lastError, bool& partial);
  void CompactSlots();
  void MoveSlot(LONG from, LONG to);
  void ExchangeSlots(LONG a, LONG b);
  void ReportReadError(ULONG start, ULONG end);

  ULONG cacheSize_ = kDefaultCacheSize;
  ULONG pageSize_ = kDefaultPageSize;
  LONG generation_ = -1;
  std::vector<BYTE> buffers_[2];
  std::vector<CCacheInfo> entries_;
  int bigEndian_ = 0;
  SHORT keptVerify_ = 1;
  LONG readMemoryIO_ = 1;
  CMemoryFunctionCommon* owner_ = nullptr;
};

}  // namespace fxbase
