// FxLinkKavelC's module entry: the five exports over the target-settings and
// tuning function objects of the Kavel/C family.
#include <strings.h>

#include "targetkavel.h"
#include "tuningkavel.h"

namespace fxlinkkavelc {
namespace {

CTargetFunctionKavelc g_targetKavel;
CTuningFunctionKavelc g_tuningKavel;

CDbgFunction* KavelObjectOfKind(const char* kind) {
  if (!kind) return nullptr;
  if (strcasecmp(kind, "TargetFunctionKavel") == 0) return &g_targetKavel;
  if (strcasecmp(kind, "TuningFunction") == 0) return &g_tuningKavel;
  return nullptr;
}

}  // namespace
}  // namespace fxlinkkavelc

ZELT_FX_MODULE_EXPORTS(fxlinkkavelc::ThePartners(), fxlinkkavelc::KavelObjectOfKind)
