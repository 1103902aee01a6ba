// The add-in library ReachView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(reachview::kReachViewServer)
