// SpatialCounters: per address bucket or per section, how often the log
// executed instructions there (kind 178) or how often the simulator's
// memory-access counters counted reads and writes there (kind 180).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "recordlens/dbserver.h"

namespace recordlens {

inline constexpr int kViewInstructionLocality = 178;
inline constexpr int kViewDataLocality = 180;

struct Bucket {
  std::uint32_t address = 0;
  std::uint32_t reads = 0, writes = 0, readsWrites = 0, executions = 0;
  const std::string* name = nullptr;  // shared between buckets
};

class SpatialCounters {
 public:
  explicit SpatialCounters(CDBServer& db) : db_(db) {}

  // Recounts for bucket size B over [S, E] (B 0: per section) and lists
  // the slots to show.
  std::unique_ptr<ItemList> BuildBuckets(int viewKind, DWORD bucketSize, DWORD rangeStart, DWORD rangeEnd);
  DWORD GetBucketAddress(int slot) const;
  DWORD GetReadCount(int slot) const;
  DWORD GetWriteCount(int slot) const;
  DWORD GetReadWriteCount(int slot) const;
  DWORD GetExecCount(int slot) const;
  std::string GetBucketName(int slot) const;
  void ClearBuckets();
  // One past the last slot that holds a bucket (0 when none does).
  int slotCount() const { return slots_.empty() ? 0 : static_cast<int>(slots_.rbegin()->first + 1); }

 private:
  Bucket* Slot(std::size_t k);
  Bucket& Make(std::size_t k, DWORD address, const char* name);
  const std::string* Name(const char* text);
  const Bucket* At(int slot) const;
  void CountInstructionSections();
  void CountInstructionBuckets(DWORD B, DWORD S, DWORD E);
  void CountDataSections();
  void CountDataBuckets(DWORD B, DWORD S, DWORD E);
  // False (and the area removed after a warning) for an unusable attribute.
  bool UsableArea(const AccessArea& area);
  // Calls `visit` with the index and record of each code section (`code`)
  // or each data section.
  void EachSection(bool code, const std::function<void(std::size_t, const OmfSectionInfo&)>& visit);
  // Calls `visit` with each access area still held when its turn comes: a
  // visit may remove an unusable one.
  void EachAccessArea(const std::function<void(const AccessArea&)>& visit);

  CDBServer& db_;
  // The buckets by slot number: only the slots that hold one take room, so a
  // few buckets far apart cost no more than a few near each other.
  std::map<std::size_t, std::unique_ptr<Bucket>> slots_;
  std::set<std::string> names_;
};

}  // namespace recordlens
