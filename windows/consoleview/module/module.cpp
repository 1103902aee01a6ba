// The add-in library ConsoleView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(consoleview::kConsoleViewServer)
