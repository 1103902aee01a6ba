// The memory map through the debugger server's memory command object.
#pragma once

#include <functional>
#include <string>

#include "fxcommon/partners.h"

namespace fxc {

// Calls visit(entry) for each entry of the array of ULONG that fill writes
// into the by-reference VARIANT it is given, until visit answers false;
// false when the list cannot be had or an entry cannot be read.
bool VisitEntryList(const std::function<HRESULT(VARIANT)>& fill, const std::function<bool(ULONG)>& visit);

// Calls visit(memory command, entry) for each map entry in map order until
// it answers false; false when the map cannot be read.
bool VisitMapEntries(const Partners& partners, const std::function<bool(IDispatch*, ULONG)>& visit);
// One of an entry's texts by member ("GetMapAreaStart", "GetMapAreaSize",
// "GetMapAreaAttribute"); false when the call fails.
bool MapAreaText(IDispatch* memory, const char* member, ULONG entry, std::string& text);

}  // namespace fxc
