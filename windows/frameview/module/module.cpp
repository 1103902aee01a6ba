// The add-in library FrameView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(frameview::kFrameViewServer)
