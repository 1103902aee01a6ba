// FxReachKavelC1's module entry: the five exports over the one coverage function object.
#include <strings.h>

#include "coveragefunction.h"

namespace fxreach {
namespace {

CCoverageFunctionKavelc1 g_coverageFunction;

CDbgFunction* CoverageObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "CoverageFunction") == 0 ? &g_coverageFunction : nullptr;
}

}  // namespace
}  // namespace fxreach

ZELT_FX_MODULE_EXPORTS(fxreach::ThePartners(), fxreach::CoverageObjectOfKind)
