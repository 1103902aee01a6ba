// Work of the event object that its other operations bring: the settings
// read, the profile, the image strips, the set-run check and the RTOS
// system-down break.  Until they are built these answer as a module that
// has nothing to do: the life cycle runs, nothing is read or written.
#include "eventfunction.h"

namespace fxtrigger {

HRESULT CEventFunctionCommon::ReadProcessorSettings() { return S_OK; }

HRESULT CEventFunctionCommon::LoadEventsFromProfile(BOOL) { return S_OK; }

HRESULT CEventFunctionCommon::SaveEventsToProfile() { return S_OK; }

void CEventFunctionCommon::RecheckEvents() {}

void CEventFunctionCommon::ApplyTriggerOutTimeBeforeRun() {}

void CEventFunctionCommon::BuildImageStrips() {}

HRESULT CEventFunctionCommon::IsEnableEventSetRun(VARIANT, VARIANT*) { return dbgfunc::kNotHandled; }

HRESULT CEventFunctionCommon::SetBreakSysDownForRTOS(VARIANT, VARIANT*) { return dbgfunc::kNotHandled; }

}  // namespace fxtrigger
