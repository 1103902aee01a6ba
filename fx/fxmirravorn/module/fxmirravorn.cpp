// FxMirraVorn's module entry: the five exports over the coverage and the
// performance function objects.
#include <strings.h>

#include "coveragevorn.h"
#include "perfvorn.h"

namespace fxmirra {
namespace {

CDbgFunction* MirraObjectOfKind(const char* kind) {
  if (!kind) return nullptr;
  if (strcasecmp(kind, "CoverageFunction") == 0) return &TheCoverageFunction();
  if (strcasecmp(kind, "PerformanceFunction") == 0) return &ThePerformanceFunction();
  return nullptr;
}

}  // namespace
}  // namespace fxmirra

ZELT_FX_MODULE_EXPORTS(fxmirra::ThePartners(), fxmirra::MirraObjectOfKind)
