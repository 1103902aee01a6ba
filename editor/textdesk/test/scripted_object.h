// The scripted debugger-side objects of the tests (debuggerfakes).
#pragma once

#include "debuggerfakes/scripted.h"

namespace textdesk_test {

using dbgfake::NewScripted;
using dbgfake::Script;
using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;
using dbgfake::ScriptedServer;

// Gives a VARIANT out parameter (by reference or not) the value, which it
// takes over.
inline void PutVariant(VARIANT& out, VARIANT value) {
  VARIANT* target = out.vt == (VT_BYREF | VT_VARIANT) ? out.pvarVal : &out;
  VariantClear(target);
  *target = value;
}

}  // namespace textdesk_test
