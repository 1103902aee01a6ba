/*
 * Hands out the module's one function object and holds the partner pointers in globals that the
 * manager and host calls read. The exports only forward to the namespace functions, so in-process
 * callers and the host change the same state.
 */
#include "frame.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "dbgfunc/dbgfunction.h"
#include "eventfunction.h"
#include "oleaut/bstr.h"

namespace fxtrigger {

IDispatch* g_pApplication = nullptr;
IDispatch* g_pManager = nullptr;
CTetherObject* g_pTarget = nullptr;

namespace {

// The new partner gains its reference before the old one loses its own, so passing the object
// already in the slot cannot destroy it in between. A null partner just empties the slot.
void Keep(IDispatch*& slot, IDispatch* partner) {
  if (partner) partner->AddRef();
  if (slot) slot->Release();
  slot = partner;
}

// The module's one event function object, made when the module loads.
CEventFunctionCommon g_EventFunction;

}  // namespace

HRESULT LookUpExtendedFunction(const ExtendedFunctionEntry* rows, LONG count, BSTR name, LONG* id) {
  const std::string wanted = zo::AnsiFromBstr(name);
  for (LONG i = 0; i < count; ++i) {
    const ExtendedFunctionEntry& row = rows[i];
    // A name may fill all 40 bytes without a terminating zero, so its length is bounded by the
    // field.
    const std::string rowName(row.name, strnlen(row.name, sizeof row.name));
    if (strcasecmp(rowName.c_str(), wanted.c_str()) != 0) continue;
    if (id) *id = row.id;
    return S_OK;
  }
  return dbgfunc::kNotHandled;
}

LONG KeepPartners(IDispatch* application, IDispatch* manager) {
  Keep(g_pApplication, application);
  Keep(g_pManager, manager);
  return 0;
}

LONG DropPartners() {
  Keep(g_pApplication, nullptr);
  Keep(g_pManager, nullptr);
  return 0;
}

// No reference is taken, so the target has to stay alive until ForgetTarget clears the pointer.
LONG KeepTarget(CTetherObject* target) {
  g_pTarget = target;
  return 0;
}

LONG ForgetTarget() {
  g_pTarget = nullptr;
  return 0;
}

CDbgFunction* FunctionObjectOfKind(const char* kind) {
  if (!kind || strcasecmp(kind, "EventFunction") != 0) return nullptr;
  // The strips are built at the first request; later ones return at once from BuildImageStrips.
  g_EventFunction.BuildImageStrips();
  return &g_EventFunction;
}

}  // namespace fxtrigger

extern "C" {

__attribute__((visibility("default"))) CDbgFunction* GetDbgFunctionObject(const char* kind) {
  return fxtrigger::FunctionObjectOfKind(kind);
}

__attribute__((visibility("default"))) LONG OnConnect(IDispatch* application, IDispatch* manager) {
  return fxtrigger::KeepPartners(application, manager);
}

__attribute__((visibility("default"))) LONG OnDisconnect() { return fxtrigger::DropPartners(); }

__attribute__((visibility("default"))) LONG OnTargetConnect(CTetherObject* target) {
  return fxtrigger::KeepTarget(target);
}

__attribute__((visibility("default"))) LONG OnTargetDisconnect() { return fxtrigger::ForgetTarget(); }

}  // extern "C"
