// Byte arrays in VARIANTs (VT_ARRAY | VT_UI1), as code bytes and memory
// travel between the modules and the debugger server.
#pragma once

#include <cstdint>
#include <vector>

#include "oleaut/variant.h"

namespace fxc {

// The bytes of a VT_ARRAY VARIANT (also through VT_BYREF | VT_VARIANT);
// none for anything else.
std::vector<std::uint8_t> BytesOfVariant(const VARIANT& value);
// A new VT_ARRAY | VT_UI1 of the bytes, lower bound 0, into out (cleared
// first).
void PutByteArray(const std::vector<std::uint8_t>& bytes, VARIANT* out);

}  // namespace fxc
