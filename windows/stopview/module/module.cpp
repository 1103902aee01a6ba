// The add-in library StopView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(stopview::kStopViewServer)
