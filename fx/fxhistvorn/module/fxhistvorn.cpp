// FxHistVorn's module entry: the five exports over the one trace function
// object.
#include <strings.h>

#include "tracevorn.h"

namespace fxhistvorn {
namespace {

CDbgFunction* VornTraceObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "TraceFunction") == 0 ? &TheTraceFunction() : nullptr;
}

}  // namespace
}  // namespace fxhistvorn

ZELT_FX_MODULE_EXPORTS(fxhistvorn::ThePartners(), fxhistvorn::VornTraceObjectOfKind)
