// The add-in library CueHost.so: its entry points over the class table.
#include "cuehostobjects.h"

ZELT_ADDIN_MODULE(cuehost::kCueHostServer)
