// The event on which a reader waits until SymStore's error-report thread has
// shown a posted report.  Named per process, so that two hosts (or tests
// running side by side) never wake each other's readers.
#pragma once

#include "mfc/cstring.h"

// "SymStore_ERROR_SYNCEVENT_<process id>".
CString SymStoreErrorEventName();
