// The component ProfileMigrate.so: its entry points over the class table.
#include "shell.h"

ZELT_ADDIN_MODULE(profilemigrate::kProfileMigrateServer)
