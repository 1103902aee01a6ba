// The add-in library CalibView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(calibview::kCalibViewServer)
