// FxMirraVorn's module entry: the five exports over the coverage and the
// performance function objects.

#include "coveragevorn.h"
#include "perfvorn.h"

ZELT_FX_MODULE2(fxmirra::ThePartners(), "CoverageFunction", fxmirra::TheCoverageFunction(), "PerformanceFunction",
                fxmirra::ThePerformanceFunction())
