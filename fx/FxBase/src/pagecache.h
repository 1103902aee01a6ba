// The memory page cache as far as the map and protection operations use
// it: its stamp and owner, and marking pages stale.  Reads through it come
// with the memory access operations.
#pragma once

#include "win/base.h"

namespace fxbase {

class CMemoryFunctionCommon;

class CMemoryPageCache {
 public:
  void SetStamp(LONG stamp) { stamp_ = stamp; }
  LONG Stamp() const { return stamp_; }
  void SetOwner(CMemoryFunctionCommon* owner) { owner_ = owner; }
  CMemoryFunctionCommon* Owner() const { return owner_; }

  // Every page must be read again.
  void MarkAllStale() { ++staleAll_; }
  // Every entry emptied.
  void ResetAll() { ++resets_; }
  // The pages that overlap start .. start + size - 1 must be read again.
  void MarkRangeStale(ULONG start, ULONG size) {
    (void)start, (void)size;
    ++staleRanges_;
  }
  // The pages of the range made stale and read again; failures ignored.
  void RefreshRange(ULONG start, ULONG size) { MarkRangeStale(start, size); }

  // How often each happened, for the tests.
  int StaleAllCount() const { return staleAll_; }
  int ResetCount() const { return resets_; }
  int StaleRangeCount() const { return staleRanges_; }

 private:
  LONG stamp_ = 0;
  CMemoryFunctionCommon* owner_ = nullptr;
  int staleAll_ = 0, resets_ = 0, staleRanges_ = 0;
};

}  // namespace fxbase
