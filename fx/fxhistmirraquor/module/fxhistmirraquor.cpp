// FxHistMirraQuor's module entry: the five exports over the one trace
// function object.

#include "mirraquor.h"

ZELT_FX_MODULE(fxhistmq::ThePartners(), "TraceFunction", fxhistmq::TheMirraQuorFunction())
