// The add-in library CpuStateView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(cpustateview::kCpuStateViewServer)
