// FxRom's module entry: the five exports over the one flash memory object.
#include <strings.h>

#include "flashfunction.h"

namespace fxrom {
namespace {

CDbgFunction* FlashObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "MemoryFunction") == 0 ? &TheFlashObject() : nullptr;
}

}  // namespace
}  // namespace fxrom

ZELT_FX_MODULE_EXPORTS(fxrom::ThePartners(), fxrom::FlashObjectOfKind)
