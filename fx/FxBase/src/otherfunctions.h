// FxBase's register, timer and RAM-trace objects: their common operations.
// Their kind operations answer "not handled" until they are served here.
#pragma once

#include "dbgfunc/dbgfunction.h"

namespace fxbase {

class CRegisterFunctionCommon : public CRegisterFunction {
 public:
  HRESULT Initialize() override { return S_OK; }
  HRESULT Terminate() override { return S_OK; }
  HRESULT SaveProfile() override { return S_OK; }
  HRESULT LoadProfile() override { return S_OK; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT OnDebugEvent(LONG, VARIANT, VARIANT) override { return S_OK; }
};

class CTimerFunctionCommon : public CTimerFunction {
 public:
  HRESULT Initialize() override { return S_OK; }
  HRESULT Terminate() override { return S_OK; }
  HRESULT SaveProfile() override { return S_OK; }
  HRESULT LoadProfile() override { return S_OK; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT OnDebugEvent(LONG, VARIANT, VARIANT) override { return S_OK; }
};

class CRamtraceFunctionCommon : public CRamtraceFunction {
 public:
  HRESULT Initialize() override { return S_OK; }
  HRESULT Terminate() override { return S_OK; }
  HRESULT SaveProfile() override { return S_OK; }
  HRESULT LoadProfile() override { return S_OK; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT OnDebugEvent(LONG, VARIANT, VARIANT) override { return S_OK; }
};

CRegisterFunctionCommon& RegisterObject();
CTimerFunctionCommon& TimerObject();
CRamtraceFunctionCommon& RamtraceObject();

}  // namespace fxbase
