// Target information word 0: the kind of connection the manager reports.
// Any value other than these three is an on-chip debug connection.
#pragma once

namespace dbgfunc {
inline constexpr short kTargetDebugMonitor = 1;
inline constexpr short kTargetSimulator = 2;
inline constexpr short kTargetInCircuitEmulator = 3;
}  // namespace dbgfunc
