// FxRunKavelC's module entry: the five exports over the one execution object.
#include <strings.h>

#include "executionkavelc.h"

namespace {

fxc::Partners g_kavelPartners;
fxrunkavelc::CExecutionFunctionKavelC g_kavelExecution(g_kavelPartners);

}  // namespace

ZELT_FX_EXECUTION_MODULE_EXPORTS(g_kavelPartners, g_kavelExecution)
