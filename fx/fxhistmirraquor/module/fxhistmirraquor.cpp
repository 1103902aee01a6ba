// FxHistMirraQuor's module entry: the five exports over the one trace
// function object.
#include <strings.h>

#include "mirraquor.h"

namespace fxhistmq {
namespace {

CDbgFunction* MirraQuorObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "TraceFunction") == 0 ? &TheMirraQuorFunction() : nullptr;
}

}  // namespace
}  // namespace fxhistmq

ZELT_FX_MODULE_EXPORTS(fxhistmq::ThePartners(), fxhistmq::MirraQuorObjectOfKind)
