// The watch windows' clipboard texts and records: the "Zelt Debugger -
// Watch" records (the framework's archive form), the CF_TEXT lines, and
// the watch expression of a debug item from another window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exprview {

inline constexpr const char* kWatchFormat = "Zelt Debugger - Watch";

struct WatchRecord {
  std::string name;
  std::int16_t radix = 0;
  std::int16_t expanded = 0;
  std::vector<WatchRecord> children;
};

struct WatchRecordSet {
  std::vector<WatchRecord> rows;
  std::vector<std::int32_t> monitored;  // one per row
};

std::string WriteWatchRecords(const WatchRecordSet& set);
// The rows read whole, in order; false when the data ended early or was
// malformed (what was read before stays in set).
bool ReadWatchRecords(const std::string& bytes, WatchRecordSet& set);

// The names of rows as CF_TEXT: one name alone, several each followed by
// CR LF.
std::string RowsClipboardText(const std::vector<std::string>& names);
// The lines of a CF_TEXT block (empty lines dropped); false when the block
// holds no terminating zero byte.
bool PastedLines(const char* block, std::size_t size, std::vector<std::string>& lines);

// What a debug item of another window says of itself.
struct DebugItemFacts {
  bool isRegister = false;
  std::string registerName;
  long registerBank = -1;
  long attribute = -1;
  std::string variableName, moduleName, functionName;
};
// The watch expression; false for an item no watch expression names.
bool DebugItemExpression(const DebugItemFacts& item, const std::string& currentModule,
                         const std::string& currentFunction, std::string& expression);

}  // namespace exprview
