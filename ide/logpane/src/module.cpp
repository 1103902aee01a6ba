// The add-in library LogPane.so: its entry points over the class table.
#include "shell.h"

ZELT_ADDIN_MODULE(logpane::kLogPaneServer)
