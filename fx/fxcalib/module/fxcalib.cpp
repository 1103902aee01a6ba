// FxCalib's module entry: the five exports over the one tuning function object.
#include <strings.h>

#include "tuningfunction.h"

namespace fxcalib {
namespace {

CTuningFunctionCmn g_tuningFunction;

CDbgFunction* TuningObjectOfKind(const char* kind) {
  return kind && strcasecmp(kind, "TuningFunction") == 0 ? &g_tuningFunction : nullptr;
}

}  // namespace
}  // namespace fxcalib

ZELT_FX_MODULE_EXPORTS(fxcalib::ThePartners(), fxcalib::TuningObjectOfKind)
