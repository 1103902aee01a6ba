// The scripted debugger-side objects of the tests (debuggerfakes).
#pragma once

#include "debuggerfakes/scripted.h"

namespace textdesk_test {

using dbgfake::NewScripted;
using dbgfake::Script;
using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;
using dbgfake::ScriptedServer;

}  // namespace textdesk_test
