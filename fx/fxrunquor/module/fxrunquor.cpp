// FxRunQuor's module entry: the five exports over the one execution object,
// which keeps the register command object while the manager is connected.
#include <strings.h>

#include "executionquor.h"

namespace {

fxc::Partners g_quorPartners;
fxrunquor::CExecutionFunctionQuor g_quorExecution(g_quorPartners);

}  // namespace

ZELT_FX_EXECUTION_MODULE_EXPORTS_FULL(g_quorPartners, g_quorExecution, g_quorExecution.KeepRegisterCommand(),
                                      g_quorExecution.DropRegisterCommand())
