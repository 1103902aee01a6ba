// FxBase's RAM-trace object: its common operations.  Its kind operations
// answer "not handled" until they are served here.
#pragma once

#include "dbgfunc/dbgfunction.h"
#include "registerfunction.h"
#include "timerfunction.h"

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

class CRamtraceFunctionCommon : public CommonOperations<CRamtraceFunction> {};

CRegisterFunctionCommon& RegisterObject();
CTimerFunctionCommon& TimerObject();
CRamtraceFunctionCommon& RamtraceObject();

}  // namespace fxbase
