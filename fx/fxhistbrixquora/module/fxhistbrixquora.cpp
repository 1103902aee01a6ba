// FxHistBrixQuorA's module entry: the five exports over the one trace
// function object.
#include <strings.h>

#include "tracefunctiona.h"

namespace fxhista {
namespace {

CDbgFunction* TraceObjectOfKindA(const char* kind) {
  return kind && strcasecmp(kind, "TraceFunction") == 0 ? &TheTraceFunctionA() : nullptr;
}

}  // namespace
}  // namespace fxhista

ZELT_FX_MODULE_EXPORTS(fxhistah::ThePartners(), fxhista::TraceObjectOfKindA)
