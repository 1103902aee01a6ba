// The add-in library TreeDesk.so: its entry points over the class table.
#include "shell.h"

ZELT_ADDIN_MODULE(treedesk::kTreeDeskServer)
