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

// A new in-process object of the manager's by class (a module, function,
// section, type or source record); null when it cannot be made.
zc::ComPtr<IDispatch> NewOmfObject(REFCLSID clsid);

// Appends the texts of a member's VT_ARRAY | VT_BSTR answer; false when
// the call fails or answers anything else.
bool NameList(IDispatch* object, const char* member, std::vector<std::string>& names);

}  // namespace fxc
