// FxLinkKavelC's module entry: the five exports over the target-settings and
// tuning function objects of the Kavel/C family.

#include "targetkavel.h"
#include "tuningkavel.h"

namespace fxlinkkavelc {
namespace {

CTargetFunctionKavelc g_targetKavel;
CTuningFunctionKavelc g_tuningKavel;

}  // namespace
}  // namespace fxlinkkavelc

ZELT_FX_MODULE2(fxlinkkavelc::ThePartners(), "TargetFunctionKavel", fxlinkkavelc::g_targetKavel, "TuningFunction",
                fxlinkkavelc::g_tuningKavel)
