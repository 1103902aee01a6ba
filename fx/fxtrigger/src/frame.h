// The frame of the event debug-function module: the partners it keeps
// (host application, debugger manager, target object), the way a function
// object reaches a target service, and the table of extended functions.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "tetherif/CTetherObject.h"

class CDbgFunction;

namespace fxtrigger {

// Kept by OnConnect (one reference each) and OnTargetConnect (no reference).
extern IDispatch* g_pApplication;
extern IDispatch* g_pManager;
extern CTetherObject* g_pTarget;

// The service of that kind of the connected target, or null without a
// target or when the target does not offer it.
template <class Service>
Service* TargetInterface(int kind) {
  if (!g_pTarget) return nullptr;
  CTetherCommand* service = g_pTarget->GetInterface(kind);
  return service ? static_cast<Service*>(service) : nullptr;
}

// One row of an object's table of extended functions.
struct ExtendedFunctionEntry {
  char name[40];
  LONG id;
};

// The row whose name equals the text without case: 0 and its id; else
// kNotHandled and the id untouched.
HRESULT LookUpExtendedFunction(const ExtendedFunctionEntry* rows, LONG count, BSTR name, LONG* id);

// What the exports do, callable in-process.
LONG KeepPartners(IDispatch* application, IDispatch* manager);
LONG DropPartners();
LONG KeepTarget(CTetherObject* target);
LONG ForgetTarget();
CDbgFunction* FunctionObjectOfKind(const char* kind);

}  // namespace fxtrigger

// The module's five exports.
extern "C" {
CDbgFunction* GetDbgFunctionObject(const char* kind);
LONG OnConnect(IDispatch* application, IDispatch* manager);
LONG OnDisconnect();
LONG OnTargetConnect(CTetherObject* target);
LONG OnTargetDisconnect();
}
