// The memory ranges of a linker command file: its "memory" block read as
// ranges (name, start, length), replaced by new ranges, and the list form
// "<name>;0x<start>;0x<length>;;" per range.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

// Comments removed; "data.s/m/l" read as RAM, "code.s/m/l" as ROM; a range
// starting inside an earlier one of the same name widens it.  FALSE when
// the file cannot be read or has no block.
BOOL ReadLcfMemoryRanges(const std::string& path, StringArray& names, std::vector<DWORD>& starts,
                         std::vector<DWORD>& lengths);
// Replaces only the block; the file stays as it was (FALSE) without a
// block or with an unclosed comment.
BOOL WriteLcfMemoryRanges(const std::string& path, const StringArray& names, const std::vector<DWORD>& starts,
                          const std::vector<DWORD>& lengths, BOOL quorFamily);
// The list form of the file's ranges ("" when none).
std::string GetLcfMemoryList(const std::string& path);
// Parses the list form; FALSE at the first entry that is not three items
// with hexadecimal numbers.
BOOL ParseLcfMemoryList(const std::string& text, StringArray& names, std::vector<DWORD>& starts,
                        std::vector<DWORD>& lengths);

}  // namespace projhub
