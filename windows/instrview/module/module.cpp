// The add-in library InstrView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(instrview::kInstrViewServer)
