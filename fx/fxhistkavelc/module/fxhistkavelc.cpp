// FxHistKavelC's module entry: the five exports over the one trace
// function object.

#include "tracekavelc.h"

ZELT_FX_MODULE(fxhistkc::ThePartners(), "TraceFunction", fxhistkc::TheTraceFunction())
