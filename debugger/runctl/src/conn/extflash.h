// The external flash device values as the add/modify dialog takes them:
// their checks, the block layout, and the algorithm list of "RomBurn.ini".
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace runctl::conn {

struct ExternalFlashFields {
  std::string name, size, deviceId, manufacturerId, blockLayout;
  LONG algorithm = -1;  // position in the algorithm list, -1 for none
  LONG kind = 0;        // bits 0-2: modes 1, 2 and 4
};

inline constexpr ULONG kMaxExternalFlashKilobytes = 16384;

// The part before the first separator, trimmed; the rest (trimmed at the
// left) stays in text.  Without a separator: "" and text kept whole.
std::string SplitAtSeparator(std::string& text, char separator);
// "count*size": both non-empty, neither 0 nor 0xFFFFFFFF; kilobytes is
// their product.
bool ParseBlockGroup(const std::string& group, unsigned long long& kilobytes);
// The text id of the first failed check (17644-17657), 0 when the values
// are taken.
UINT ValidateExternalFlashFields(const ExternalFlashFields& fields);
// The same five texts, algorithm and kind.
bool SameExternalFlashFields(const ExternalFlashFields& a, const ExternalFlashFields& b);

// The names of "name=number" lines, each inserted at its number's
// position; a position beyond the list's end leaves the name out.
std::vector<std::string> ParseAlgorithmList(const std::string& iniText);
// "..\Config\Addins\RomBurn\RomBurn.ini" beside the host program's folder.
std::string RomBurnIniPath(const std::string& hostFolder);

}  // namespace runctl::conn
