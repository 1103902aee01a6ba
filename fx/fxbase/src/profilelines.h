// The text lines FxBase reads from debugger profiles and processor
// definitions: map and protect lines, default protections, the target
// definition's default map, the Dint option list and the code/data window.
// Pure functions of their text, so that the readers can be fuzzed.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace fxbase {

// The fields of a comma-separated text, every one kept (empty ones too).
std::vector<std::string> SplitFields(const std::string& text);

// "MemoryMap" profile line: start, size, attribute, area flag, options, name.
struct MapLine {
  std::string start, size, attribute, options, name;
  LONG areaFlag = 0;
};
bool ReadMapLine(const std::string& line, MapLine& out);

// "MemoryProtect" profile line and "DefaultMemoryProtect" "Map%d" line.
struct ProtectLine {
  std::string start, size;
  SHORT access = 0;
};
bool ReadProtectLine(const std::string& line, ProtectLine& out);
bool ReadDefaultProtectLine(const std::string& line, ProtectLine& out);

// One line of the target definition's default map ("0x%08lx, 0x%08lx," and
// the attribute); the attribute is cut at 79 characters.
struct DefaultMapLine {
  ULONG start = 0, size = 0;
  std::string attribute;
};
bool ReadDefaultMapLine(const std::string& line, DefaultMapLine& out);

// "DintOptionParameter": a count n, then n decimal values (a missing one
// reads as 0).  A damaged count cannot ask for more than kMaxDintValues.
inline constexpr LONG kMaxDintValues = 256;
std::vector<DWORD> ReadDintOption(const std::string& text);

// "iromcarea"/"iromdarea": first and last address in hexadecimal joined by
// "-"; without "-", first is 0 and the whole text is the last.
void ReadModifyRange(const std::string& text, ULONG& first, ULONG& last);

// A MaxNum read from a profile or definition as a count of lines: negative
// reads as 0, and at most 32767 lines (map numbers are 16-bit).
LONG LineCount(LONG maxNum);

}  // namespace fxbase
