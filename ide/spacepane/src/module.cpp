// The add-in library SpacePane.so: its entry points over the class table.
#include "spacepane.h"

ZELT_ADDIN_MODULE(spacepane::kSpacePaneServer)
