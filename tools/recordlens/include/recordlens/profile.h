// ProfileTable: how many execution records fall into chosen functions and
// sections (function profile), and how each call of one function splits
// into its own records and those of the functions it calls (call profile).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordlens/omfwrapper.h"
#include "recordlens/progress.h"

namespace recordlens {

class CDBServer;

inline constexpr int kProfileKindFunction = 3;
inline constexpr int kProfileKindSection = 5;

// Summary rows of a call profile (their value).
inline constexpr int kProfileMax = -1;
inline constexpr int kProfileMin = -2;
inline constexpr int kProfileAverage = -3;
inline constexpr int kProfileTotal = -4;

struct ProfileRow {
  std::int32_t index = 0;
  std::int32_t value = 0;
  std::int32_t startRecord = 0, endRecord = 0;
  std::int32_t total = 0, self = 0, sub = 0;
};

// The rows belong to the table and live until its next build.
struct ProfileRowList {
  std::int32_t count = 0;
  std::vector<const ProfileRow*> rows;
  std::int32_t shown = 0;
};

// One chosen function (kind 3) or section (kind 5) with its symbol record;
// an entry without one gets no row.
struct ProfileEntry {
  std::string name;
  int kind = 0;
  std::shared_ptr<OmfFunctionInfo> function;
  std::shared_ptr<OmfSectionInfo> section;
};

class ProfileTable {
 public:
  explicit ProfileTable(CDBServer& db) : db_(db) {}

  // Sorted by value, largest first, then a last row holding the log's time
  // span ("Total").  Cancel: "MESSAGE, Canceled by user" and no rows.
  std::unique_ptr<ProfileRowList> BuildFunctionProfile(const std::vector<ProfileEntry>& selection,
                                                       Progress* progress = nullptr);
  // One row per call of the function, then the maximum, minimum, average
  // and total rows when there are two calls or more; one zero row when
  // the function was never entered.
  std::unique_ptr<ProfileRowList> BuildCallProfile(const char* source, const char* function);

  // The selection's name of a function-profile row; "Total" for the last.
  std::string RowName(const ProfileRow& row) const;
  // Execution records whose program counter lies in [start, start + size).
  int CountInRange(DWORD start, DWORD size) const;

  static int GetValue(const ProfileRow& row) { return row.value; }
  static int GetStartRecord(const ProfileRow& row) { return row.startRecord; }
  static int GetTotal(const ProfileRow& row) { return row.total; }
  static int GetSelf(const ProfileRow& row) { return row.self; }
  static int GetSub(const ProfileRow& row) { return row.sub; }
  DWORD timeSpan() const { return timeSpan_; }

  // The detail profiler's function.
  std::string sourceName, functionName;

 private:
  ProfileRow& Append(int index);

  CDBServer& db_;
  std::vector<std::unique_ptr<ProfileRow>> rows_;
  std::vector<std::string> selectionNames_;
  const ProfileRow* totalRow_ = nullptr;
  DWORD timeSpan_ = 0;
};

}  // namespace recordlens
