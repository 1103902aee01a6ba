// FxHistBrixQuorAH's module entry: the five exports over the one trace
// function object.

#include "tracefunction.h"

ZELT_FX_MODULE(fxhistah::ThePartners(), "TraceFunction", fxhistah::TheTraceFunction())
