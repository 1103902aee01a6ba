// The add-in library TriggerView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(triggerview::kTriggerViewServer)
