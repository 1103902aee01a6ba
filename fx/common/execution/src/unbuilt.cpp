// Operations not carried out by this object yet: the source-line steps
// answer "not handled" so the server asks the next module.
#include "fxexecution/executionvorn.h"

namespace fxexec {

namespace {
constexpr HRESULT kUnbuilt = dbgfunc::kNotHandled;
}  // namespace

HRESULT CExecutionFunctionVorn::DoStep() { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoNext() { return kUnbuilt; }

}  // namespace fxexec
