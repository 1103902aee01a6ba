// FxBase's function objects other than the memory object, as the module's
// frame reaches them.
#pragma once

#include "ramtracefunction.h"
#include "registerfunction.h"
#include "timerfunction.h"

namespace fxbase {

CRegisterFunctionCommon& RegisterObject();
CTimerFunctionCommon& TimerObject();
CRamtraceFunctionCommon& RamtraceObject();

}  // namespace fxbase
