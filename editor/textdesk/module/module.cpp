// The add-in library TextDesk.so: its entry points over the class table.
#include "textdesk/shell.h"

ZELT_ADDIN_MODULE(textdesk::kTextDeskServer)
