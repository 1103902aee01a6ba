// The add-in library ToolBridge.so: its entry points over the class table.
#include "shell.h"

ZELT_ADDIN_MODULE(toolbridge::kToolBridgeServer)
