// Helpers shared by the shell layer's sources.
#pragma once

#include <vector>

#include "shell/oledd.h"

namespace zsh {

HGLOBAL CopyGlobal(HGLOBAL src);
HRESULT CopyMedium(const STGMEDIUM& src, STGMEDIUM* out);
HRESULT CreateEnumFormats(std::vector<FORMATETC> formats, IEnumFORMATETC** out);

}  // namespace zsh
