// The add-in library IssSettings.so: its entry points over the class table.
#include "../src/internal.h"

ZELT_ADDIN_MODULE(issoptions::kIssSettingsServer)
