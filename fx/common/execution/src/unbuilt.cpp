// Operations not carried out by this object yet: the load settings and the
// source-line steps answer "not handled" so the server asks the next module.
#include "fxexecution/executionvorn.h"

namespace fxexec {

namespace {
constexpr HRESULT kUnbuilt = dbgfunc::kNotHandled;
}  // namespace

HRESULT CExecutionFunctionVorn::DoGetReloadScript(LONG, LONG*) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoSetReloadScript(LONG, LONG) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoSaveLoadSettings() { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoGetLoadScriptFile(LONG, BSTR*) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoSetLoadScriptFile(LONG, BSTR) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoGetStartupLabel(BSTR*) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoSetStartupLabel(BSTR) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoGetSourcePath(BSTR*) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoSetSourcePath(BSTR) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoGetLoadFileSyncBuilder(LONG*) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoSetLoadFileSyncBuilder(LONG) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoGetLoadFile(BSTR*) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoSetLoadFile(BSTR) { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoStep() { return kUnbuilt; }
HRESULT CExecutionFunctionVorn::DoNext() { return kUnbuilt; }

}  // namespace fxexec
