// The add-in library IrqWatchQuor.so: the class framework's entry points
// and nothing else (no resource library).
#include "irqwatch.h"

ZC_SERVER_MODULE(irqwatch::kIrqWatchServer)
