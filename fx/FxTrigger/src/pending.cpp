// Work of the event object that its other operations bring: the profile
// load and the RTOS system-down break.
// Until they are built these answer as a module that has nothing to do.
#include "eventfunction.h"

namespace fxtrigger {

HRESULT CEventFunctionCommon::LoadEventsFromProfile(BOOL) { return S_OK; }

HRESULT CEventFunctionCommon::SetBreakSysDownForRTOS(VARIANT, VARIANT*) { return dbgfunc::kNotHandled; }

}  // namespace fxtrigger
