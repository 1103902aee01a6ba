// The add-in library OsmoView.so: its entry points over the class table.
#include "addin.h"

ZELT_ADDIN_MODULE(osmo::kOsmoViewServer)
