// FxRunVorn's module entry: the five exports over the one execution object.
#include <strings.h>

#include "fxexecution/executionvorn.h"

namespace {

fxc::Partners g_partners;
fxexec::CExecutionFunctionVorn g_execution(g_partners);

}  // namespace

ZELT_FX_EXECUTION_MODULE_EXPORTS(g_partners, g_execution)
