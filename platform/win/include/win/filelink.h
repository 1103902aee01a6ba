// Whether a name is a symbolic link itself (not what it points to): folder
// walks use it to stay out of linked folders, which may lead back up the
// tree.
#pragma once

#include "win/base.h"

namespace zw {

// TRUE when the name exists and is a symbolic link; FALSE otherwise, with
// the last error set when the name cannot be resolved or does not exist.
BOOL IsSymbolicLinkA(LPCSTR name);

}  // namespace zw
