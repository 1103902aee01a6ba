// Between the module reader and the icon loader.
#pragma once

#include "ui/types.h"

namespace zres {

// The icon resource a lookup chooses (its identity: modules are never
// freed while the process runs) and its size; null when missing.
const void* FindIcon(HINSTANCE module, LPCSTR name, SIZE& size);
// The same for a cursor resource.
const void* FindCursor(HINSTANCE module, LPCSTR name, SIZE& size);

}  // namespace zres
