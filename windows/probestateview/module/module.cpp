// The add-in library ProbeStateView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(probestateview::kProbeStateViewServer)
