// FxLink's module entry: the five exports over the one target function object.

#include "targetfunction.h"

namespace fxlink {
namespace {

CTargetFunctionCommon g_targetFunction;

}  // namespace
}  // namespace fxlink

ZELT_FX_MODULE(fxlink::ThePartners(), "TargetFunction", fxlink::g_targetFunction)
