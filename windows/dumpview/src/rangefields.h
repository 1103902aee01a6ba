// The three fields of an address range (first, last, size) that the copy
// dialog and the protection entry dialog keep consistent: the user types
// two and the third is computed.
#pragma once

#include <cstdint>
#include <optional>

#include "mfc/cstring.h"

namespace dumpview {

// A field's number: nothing for an empty text; bad is set for a refused one.
using RangeNumberReader = std::optional<std::uint64_t> (*)(const CString& text, bool& bad);

// A number through the address evaluator (expressions and C numbers).
std::optional<std::uint64_t> EvaluatedRangeNumber(const CString& text, bool& bad);
// A complete strtoul base-0 number; "0x100000000" is the whole address space.
std::optional<std::uint64_t> PlainRangeNumber(const CString& text, bool& bad);

// A range fits unless the memory command says it lies outside the target.
bool RangeFits(std::uint64_t address, std::uint64_t length);
bool HasRangeText(const CString& text);
// The size text: "0x" and lower-case hex as wide as the target's maximum
// address, one digit more above it.
CString FormatRangeSize(std::uint64_t size);

struct RangeFields {
  CString start, end, size;
  DWORD first = 0xFFFFFFFF;  // stays all ones until a range is complete
  DWORD last = 0;
  std::uint64_t length = 0;
};

// Checks the texts (which: 0 the first field was edited, 1 the size, 2 the
// last); FALSE when a text is refused.  A complete range is stored and the
// texts rewritten.  A size above 32 bits stands for the whole space and is
// not asked of the target.  A range past the top of the address space
// answers pastTop.
BOOL CheckRangeFields(RangeFields& f, int which, RangeNumberReader read, BOOL pastTop);

}  // namespace dumpview
