// Target memory transfers of the script object, without a window: writes
// in chunks of at most 4096 units, copies, pattern fills cut by the
// division size, and reads of the debugger's cached values.
#pragma once

#include <cstdint>
#include <vector>

#include "com/base.h"

namespace dumpview {

inline constexpr std::uint32_t kWriteChunkUnits = 4096;

// Unit codes 0, 1, 2: 8, 16, 32 bits (anything else: 8).
HRESULT WriteUnits(DWORD start, int unitCode, DWORD count, const std::uint32_t* values);
HRESULT WriteValues(DWORD start, int unitCode, const std::vector<std::uint32_t>& values);
HRESULT CopyRangeOnTarget(DWORD source, DWORD size, DWORD destination);
// count repetitions of the pattern's low bytes; S_OK for an empty pattern.
// Each request covers at most the division size, but at least one
// repetition.  Stops once the script host reports no running script.
HRESULT FillPattern(DWORD start, DWORD count, const std::vector<std::uint32_t>& pattern);
BOOL ReadCachedValue(DWORD address, LONG& value, LONG kind);

}  // namespace dumpview
