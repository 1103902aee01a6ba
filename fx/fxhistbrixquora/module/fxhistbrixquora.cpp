// FxHistBrixQuorA's module entry: the five exports over the one trace
// function object.

#include "tracefunctiona.h"

ZELT_FX_MODULE(fxhistah::ThePartners(), "TraceFunction", fxhista::TheTraceFunctionA())
