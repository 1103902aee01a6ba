// The add-in library GrepPane.so: its entry points over the class table.
#include "grepshell.h"

ZELT_ADDIN_MODULE(greppane::kGrepPaneServer)
