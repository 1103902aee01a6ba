// Notifications of the build service and the records ReadMakefiles hands
// to its caller.
#pragma once

#include "win/base.h"

namespace compilerunner {

enum : LONG {
  NOTIFY_BUILD_START = 0x3100,
  NOTIFY_BUILD_REQUESTS_DONE = 0x3101,
  NOTIFY_BUILD_CANCELLED = 0x3102,
  NOTIFY_BUILD_FAILED = 0x3103,
  NOTIFY_BUILD_DONE = 0x3104,
  NOTIFY_BUILD_STEP_RESULT = 0x3105,
};

// One listing record of ReadMakefiles.  The caller passes a VT_I4 token
// (zw::TokenFromPointer) of a CPtrArray by reference; each element added
// is a MakefileRecord made with new, its texts with malloc; the caller
// frees them (FreeMakefileRecord).
struct MakefileRecord {
  LONG code;
  char* name;
  char* value;
};

void FreeMakefileRecord(MakefileRecord* record);

}  // namespace compilerunner
