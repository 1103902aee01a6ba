// The scripting exports of the source-control provider stand-in
// (ScriptScc.so, and ScriptSccNoOption.so built without SccSetOption).
// Tests load the library, find these by name and set its answers.
#pragma once

#include "win/base.h"

namespace msscci {

// Forgets every scripted answer and the call record.
using ScriptSccResetFn = void (*)();
// Queues the result of the next call of a provider function (calls with
// nothing queued answer 0).
using ScriptSccQueueResultFn = void (*)(const char* function, LONG result);
// The status SccQueryInfo answers for a path (0 when none is set).
using ScriptSccSetStatusFn = void (*)(const char* path, LONG status);
// What SccGetProjPath puts into the project name and aux path.
using ScriptSccSetProjPathFn = void (*)(const char* project, const char* auxPath);
// The calls so far, one line each.
using ScriptSccCallsFn = const char* (*)();

}  // namespace msscci
