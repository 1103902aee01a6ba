// Device names served by other parts of the layer (named pipes, serial
// ports).  CreateFileA hands a "\\.\<name>" path, and a bare "COM<n>" or
// "LPT<n>" name as "<name>", to the opener registered for the longest
// prefix of <name> (compared without case), e.g. "pipe\" or "COM".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "win/base.h"

namespace zw {

// Answers the new handle, or INVALID_HANDLE_VALUE with the last error set.
using DeviceOpener = std::function<HANDLE(std::string_view name, DWORD access, DWORD shareMode, DWORD disposition,
                                          DWORD flagsAndAttributes, bool inherit)>;

// Registers an opener; an empty opener removes the prefix.
void RegisterDeviceOpener(const std::string& prefix, DeviceOpener opener);

}  // namespace zw
