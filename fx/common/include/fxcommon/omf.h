// The host's object-file manager as the debug-function modules reach it.
#pragma once

#include <string>
#include <vector>

#include "com/comptr.h"
#include "fxcommon/partners.h"

namespace fxc {

// The object-file manager ("SymStore.Omf") through its IOmf interface;
// null when the host has none.
zc::ComPtr<IDispatch> ObjectFileManager(const Partners& partners);

// Appends the texts of a member's VT_ARRAY | VT_BSTR answer; false when
// the call fails or answers anything else.
bool NameList(IDispatch* object, const char* member, std::vector<std::string>& names);

}  // namespace fxc
