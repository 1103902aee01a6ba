// Helpers shared by the framework's sources.
#pragma once

#include "mfc/cstring.h"

namespace zmfc {

// The full path of a name, or the name itself when it has none.
CString FullPath(LPCSTR name);

}  // namespace zmfc
