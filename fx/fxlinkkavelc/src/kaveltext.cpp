/*
 * Picks status field numbers out of one display line and returns an empty list when the line has
 * no count field.
 */
#include "kaveltext.h"

#include "fxcommon/partners.h"

namespace fxlinkkavelc {

std::vector<USHORT> StatusFieldsOfLine(const std::string& line) {
  std::vector<USHORT> fields;
  const std::vector<std::string> parts = fxc::SplitText(line, ',');
  if (parts.size() < 3) return fields;
  const ULONG count = fxc::ParsePrefixed(parts[2]);
  for (std::size_t i = 3; i < parts.size() && i - 3 < count; ++i) {
    const ULONG item = fxc::ParsePrefixed(parts[i]);
    // 0x825 gives 0x25; 0x310 belongs to another group and is skipped, though it still uses up one
    // of the counted items.
    if ((item & 0xFF00u) == 0x800u) fields.push_back(static_cast<USHORT>(item & 0xFFu));
  }
  return fields;
}

}  // namespace fxlinkkavelc
