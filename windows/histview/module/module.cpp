// The add-in library HistView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(histview::kHistViewServer)
