// The add-in library ChartBridge.so: its entry points over the class table.
#include "zipcshell.h"

ZELT_ADDIN_MODULE(chartbridge::kChartBridgeServer)
