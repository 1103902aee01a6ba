// FxReachKavelC1's module entry: the five exports over the one coverage function object.

#include "coveragefunction.h"

namespace fxreach {
namespace {

CCoverageFunctionKavelc1 g_coverageFunction;

}  // namespace
}  // namespace fxreach

ZELT_FX_MODULE(fxreach::ThePartners(), "CoverageFunction", fxreach::g_coverageFunction)
