// FxHistBrixQuorAH's module entry: the five exports over the one trace
// function object.
#include <strings.h>

#include "tracefunction.h"

namespace fxhistah {
namespace {

CDbgFunction* TraceObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "TraceFunction") == 0 ? &TheTraceFunction() : nullptr;
}

}  // namespace
}  // namespace fxhistah

ZELT_FX_MODULE_EXPORTS(fxhistah::ThePartners(), fxhistah::TraceObjectOfKind)
