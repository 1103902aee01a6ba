// FxTrigger's module entry: the exports live with the module frame.
#include "frame.h"
