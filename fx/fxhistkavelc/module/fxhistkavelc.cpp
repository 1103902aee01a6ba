// FxHistKavelC's module entry: the five exports over the one trace
// function object.
#include <strings.h>

#include "tracekavelc.h"

namespace fxhistkc {
namespace {

CDbgFunction* KavelTraceObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "TraceFunction") == 0 ? &TheTraceFunction() : nullptr;
}

}  // namespace
}  // namespace fxhistkc

ZELT_FX_MODULE_EXPORTS(fxhistkc::ThePartners(), fxhistkc::KavelTraceObjectOfKind)
