// The SAFEARRAY lists the debugger server and the script host exchange
// with the windows, ids (VT_UI4) and names (VT_BSTR), and the texts they
// hand back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "oleaut/safearray.h"

namespace dbgwin {

// The event ids of a one-dimensional SAFEARRAY of VT_UI4; false (out
// empty) when an element cannot be read.
bool ReadIdArray(SAFEARRAY* array, std::vector<std::uint32_t>& out);
// The same for the bytes of a SAFEARRAY of VT_UI1.
bool ReadByteArray(SAFEARRAY* array, std::vector<std::uint8_t>& out);
// A server list member that hands back a SAFEARRAY of VT_UI4 through a
// VT_BYREF|VT_ARRAY|VT_UI4 VARIANT: read into out (emptied first) and
// destroyed.  False when the call failed, gave none or an element could
// not be read.
bool TakeIdList(const std::function<HRESULT(VARIANT)>& call, std::vector<std::uint32_t>& out);
// The texts of a one-dimensional SAFEARRAY of VT_BSTR from its lower
// bound; an element that cannot be read is left out.
std::vector<std::string> ReadNameArray(SAFEARRAY* array);
// TakeIdList for a list of names (VT_BSTR elements); an element that cannot
// be read is left out.
std::vector<std::string> TakeNameList(const std::function<HRESULT(VARIANT)>& call);
// A VT_BYREF|VT_ARRAY|VT_UI4 VARIANT through which a server member hands
// back a SAFEARRAY into array (cleared first).
VARIANT IdArrayRef(SAFEARRAY** array);
// A VT_ARRAY|VT_UI4 VARIANT of the ids (the caller clears it); VT_EMPTY
// when the array cannot be made.
VARIANT MakeIdArray(const std::vector<std::uint32_t>& ids);
// The ids as the event command takes a list of them: one id as a VT_UI4,
// several as MakeIdArray (the caller clears it).
VARIANT MakeIdList(const std::vector<std::uint32_t>& ids);
// A VT_ARRAY|VT_BSTR VARIANT of the names (the caller clears it); VT_EMPTY
// when the array cannot be made.
VARIANT MakeNameArray(const std::vector<std::string>& names);

}  // namespace dbgwin
