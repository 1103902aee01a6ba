// The module frame: the four static function objects and the five exports
// the debugger server binds by name.
#include <strings.h>

#include "dbgfunc/dbgfunction.h"
#include "fxmodule.h"
#include "memoryfunction.h"
#include "otherfunctions.h"

namespace fxbase {

namespace {
// Constructed when the module is loaded, destroyed when it is unloaded (the
// memory object's destructor runs its Terminate).
CTimerFunctionCommon g_timerObject;
CMemoryFunctionCommon g_memoryObject;
CRegisterFunctionCommon g_registerObject;
CRamtraceFunctionCommon g_ramtraceObject;
}  // namespace

CMemoryFunctionCommon& MemoryObject() { return g_memoryObject; }
CRegisterFunctionCommon& RegisterObject() { return g_registerObject; }
CTimerFunctionCommon& TimerObject() { return g_timerObject; }
CRamtraceFunctionCommon& RamtraceObject() { return g_ramtraceObject; }

}  // namespace fxbase

#define FXBASE_EXPORT extern "C" __attribute__((visibility("default")))

FXBASE_EXPORT CDbgFunction* GetDbgFunctionObject(const char* kind) {
  if (!kind) return nullptr;
  if (strcasecmp(kind, "TimerFunction") == 0) return &fxbase::TimerObject();
  if (strcasecmp(kind, "MemoryFunction") == 0) return &fxbase::MemoryObject();
  if (strcasecmp(kind, "RegisterFunction") == 0) return &fxbase::RegisterObject();
  if (strcasecmp(kind, "RamtraceFunction") == 0) return &fxbase::RamtraceObject();
  return nullptr;
}

// A partner that does not answer its interface is not kept; nothing is
// raised to the server.
FXBASE_EXPORT LONG OnConnect(IUnknown* application, IUnknown* manager) {
  fxbase::ConnectPartners(application, manager);
  return 0;
}

FXBASE_EXPORT LONG OnDisconnect() {
  fxbase::DisconnectPartners();
  return 0;
}

FXBASE_EXPORT LONG OnTargetConnect(CTetherObject* target) {
  fxbase::SetTarget(target);
  return 0;
}

FXBASE_EXPORT LONG OnTargetDisconnect() {
  fxbase::SetTarget(nullptr);
  return 0;
}

#undef FXBASE_EXPORT
