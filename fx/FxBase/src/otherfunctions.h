// FxBase's timer and RAM-trace objects: their common operations.
// Their kind operations answer "not handled" until they are served here.
#pragma once

#include "dbgfunc/dbgfunction.h"
#include "registerfunction.h"

namespace fxbase {

// The common operations of a kind whose own state comes later.
template <class Kind>
class CommonOperations : public Kind {
 public:
  HRESULT Initialize() override { return S_OK; }
  HRESULT Terminate() override { return S_OK; }
  HRESULT SaveProfile() override { return S_OK; }
  HRESULT LoadProfile() override { return S_OK; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT OnDebugEvent(LONG, VARIANT, VARIANT) override { return S_OK; }
};

class CTimerFunctionCommon : public CommonOperations<CTimerFunction> {};
class CRamtraceFunctionCommon : public CommonOperations<CRamtraceFunction> {};

CRegisterFunctionCommon& RegisterObject();
CTimerFunctionCommon& TimerObject();
CRamtraceFunctionCommon& RamtraceObject();

}  // namespace fxbase
