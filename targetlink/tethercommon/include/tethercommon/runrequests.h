// Execution requests the emulator and local target objects pass on alike
// to the protocol manager and its relay.
#pragma once

#include "tether/tetherman.h"

namespace tethercommon {

// A step from *address (from where the target stands without one); -1
// without a relay.
int StepFrom(const ManTab& tab, int flags, const ULONG* address);
// The manager's run state word into *status; the manager's result.
int ReadRunStatus(TetherMan& man, ULONG* status);
// Interrupts while stopped: enable 0 has the relay hold them; 0 without a
// relay.
int ControlStopInterrupt(const ManTab& tab, int enable);

}  // namespace tethercommon
