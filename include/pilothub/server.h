// PilotHub as an in-process server: its class table (the command objects
// and the data objects, threading model "Both"; ProgIDs "PilotHub.<Class>"
// but none for the RAM-trace command object).
#pragma once

#include "com/server.h"

namespace pilothub {
const zc::ServerInfo& PilotHubServer();
}  // namespace pilothub
