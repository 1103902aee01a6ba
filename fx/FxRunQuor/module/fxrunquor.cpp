// FxRunQuor's module entry: the five exports over the one execution object.
#include <strings.h>

#include "executionquor.h"

namespace {

fxc::Partners g_quorPartners;
fxrunquor::CExecutionFunctionQuor g_quorExecution(g_quorPartners);

}  // namespace

ZELT_FX_EXECUTION_MODULE_EXPORTS(g_quorPartners, g_quorExecution)
