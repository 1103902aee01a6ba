// Simulator.so: the front's exports come from simfront_core, linked whole.
#include "exports.h"

namespace simfront {
// Keeps the library's session code referenced from the module itself.
[[maybe_unused]] static int (*const kEndSession)() = &EndSession;
}  // namespace simfront
