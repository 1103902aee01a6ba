// The add-in OsmoCfgBridge.so: its entry points over the class table.
#include "bridge.h"

ZELT_ADDIN_MODULE(osmocfg::kOsmoCfgBridgeServer)
