// FxHistBrixQuor's module entry: the five exports over the one trace
// function object.

#include "tracefunctionquor.h"

ZELT_FX_MODULE(fxhistah::ThePartners(), "TraceFunction", fxhistq::TheTraceFunctionQuor())
