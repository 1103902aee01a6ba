// FxHistVorn's module entry: the five exports over the one trace function
// object.

#include "tracevorn.h"

ZELT_FX_MODULE(fxhistvorn::ThePartners(), "TraceFunction", fxhistvorn::TheTraceFunction())
