// The registry: a file-backed tree for HKCU, HKLM and HKCR.
#pragma once

#include <string>

#include "win/base.h"

namespace zw {
// Uses this registry file from now on ("" : ZELT_REGISTRY, else the default
// under the user's config folder).  Open keys of the old file stay usable
// only for closing.
void SetRegistryFile(const std::string& nativePath);
}  // namespace zw
