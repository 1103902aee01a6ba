// The add-in library VersionVault.so: its entry points over the class table.
#include "vault.h"

ZELT_ADDIN_MODULE(versionvault::kVersionVaultServer)
