// The add-in library ExprView.so: its entry points over the class table.
#include "../src/addin.h"

ZELT_ADDIN_MODULE(exprview::kExprViewServer)
