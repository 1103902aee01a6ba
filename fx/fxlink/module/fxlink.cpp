// FxLink's module entry: the five exports over the one target function object.
#include <strings.h>

#include "targetfunction.h"

namespace fxlink {
namespace {

CTargetFunctionCommon g_targetFunction;

CDbgFunction* TargetObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "TargetFunction") == 0 ? &g_targetFunction : nullptr;
}

}  // namespace
}  // namespace fxlink

ZELT_FX_MODULE_EXPORTS(fxlink::ThePartners(), fxlink::TargetObjectOfKind)
