// The add-in library NameView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(nameview::kNameViewServer)
