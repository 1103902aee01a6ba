// FxRom's module entry: the five exports over the one flash memory object.

#include "flashfunction.h"

ZELT_FX_MODULE(fxrom::ThePartners(), "MemoryFunction", fxrom::TheFlashObject())
