// The add-in library RunCtl.so: its entry points over the class table.
#include "runctl/addin.h"

ZELT_ADDIN_MODULE(runctl::kRunCtlServer)
