// The add-in library ProjHub.so: its entry points over the class table.
#include "shell.h"

ZELT_ADDIN_MODULE(projhub::kProjHubServer)
