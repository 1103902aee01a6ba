// The add-in library TimingView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(timingview::kTimingViewServer)
