// The add-in library PilotAgent.so: its entry points over the class table.
#include "addin/addin.h"

namespace pilotagent {
extern const zc::ServerInfo kPilotAgentServer;
}

ZELT_ADDIN_MODULE(pilotagent::kPilotAgentServer)
