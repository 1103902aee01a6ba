// Helpers shared by the shell layer's sources.
#pragma once

#include <vector>

#include "shell/oledd.h"

namespace zsh {

HGLOBAL CopyGlobal(HGLOBAL src);

}  // namespace zsh
