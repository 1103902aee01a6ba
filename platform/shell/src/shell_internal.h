// Helpers shared by the shell layer's sources.
#pragma once

#include <vector>

#include "shell/oledd.h"

namespace zsh {

HGLOBAL CopyGlobal(HGLOBAL src);
// Sets what CommDlgExtendedError answers on this thread.
void SetCommonDialogError(DWORD error);

}  // namespace zsh
