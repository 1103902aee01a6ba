// The map entry that IMemoryCommand::FindMappingInfo finds travels as the
// entry's 32-bit token in the pointer-sized out-value (the token that
// IsAddressMapped, GetMapAreaName and the other entry members take): it is
// no interface, so nothing is released.
#pragma once

#include <cstdint>

#include "com/base.h"

namespace pilothub {

inline ULONG MapEntryToken(IUnknown* found) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(found)); }
inline IUnknown* MapEntryOut(ULONG token) { return reinterpret_cast<IUnknown*>(static_cast<std::uintptr_t>(token)); }

}  // namespace pilothub
