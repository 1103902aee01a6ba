// The loaded debug-function modules: one record per module, and the
// ordered list the manager keeps.  The list owns its records, never the
// libraries: freeing is the manager's unload step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/module.h"

namespace pilothub {

struct CDbgFunctionLibrary {
  HMODULE module{};
  std::string name;  // as listed in the setting, without ".dll"
  int mark = 0;      // 1 while wanted by the selection being applied
};

class CDbgFunctionLibraryArray {
 public:
  std::size_t GetSize() const { return records_.size(); }
  CDbgFunctionLibrary& operator[](std::size_t i) { return *records_[i]; }
  const CDbgFunctionLibrary& operator[](std::size_t i) const { return *records_[i]; }

  void ClearMarks();
  // Clears the marks, then marks the first record of each name (no case);
  // 1 only when every name found a record (0 for an empty list).
  int MarkWanted(const std::vector<std::string>& names);
  CDbgFunctionLibrary* FindEntry(const std::string& name, int mark);
  void CopyEntriesWithMark(int mark, CDbgFunctionLibraryArray& target) const;
  void AddEntry(HMODULE module, const std::string& name);
  void AddEntry(const CDbgFunctionLibrary& other) { AddEntry(other.module, other.name); }

 private:
  std::vector<std::unique_ptr<CDbgFunctionLibrary>> records_;
};

}  // namespace pilothub
