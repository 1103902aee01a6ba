// The add-in library DumpView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(dumpview::kDumpViewServer)
