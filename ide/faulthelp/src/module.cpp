// The add-in library FaultHelp.so: its entry points over the class table.
#include "faulthelp.h"

ZELT_ADDIN_MODULE(faulthelp::kFaultHelpServer)
