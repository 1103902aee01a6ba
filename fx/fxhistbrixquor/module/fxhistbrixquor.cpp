// FxHistBrixQuor's module entry: the five exports over the one trace
// function object.
#include <strings.h>

#include "tracefunctionquor.h"

namespace fxhistq {
namespace {

CDbgFunction* TraceObjectOfKindQuor(const char* kind) {
  return kind && strcasecmp(kind, "TraceFunction") == 0 ? &TheTraceFunctionQuor() : nullptr;
}

}  // namespace
}  // namespace fxhistq

ZELT_FX_MODULE_EXPORTS(fxhistah::ThePartners(), fxhistq::TraceObjectOfKindQuor)
