// FxCalib's module entry: the five exports over the one tuning function object.

#include "tuningfunction.h"

namespace fxcalib {
namespace {

CTuningFunctionCmn g_tuningFunction;

}  // namespace
}  // namespace fxcalib

ZELT_FX_MODULE(fxcalib::ThePartners(), "TuningFunction", fxcalib::g_tuningFunction)
