// SymStore started in a test's process as the host starts it: its resource
// module and the run tree's reader folder (SYMSTORE_SYSTEM_LIB), the module
// itself, then the host that answers its look-ups; and stopped again.
#pragma once

#include "symstore/module.h"
#include "win/module.h"

namespace symstoretest {

// FALSE when the resource module cannot be loaded or the module refuses to start.
inline bool StartSymStore(IDispatch* host) {
  static HMODULE resources = LoadLibraryA(SYMSTORE_SYSTEM_LIB "/SymStoreRES.DLL");
  if (!resources) return false;
  symstore::SetResourceModule(resources);
  symstore::SetModuleInstance(GetModuleHandleA(nullptr));
  symstore::SetReaderFolder(SYMSTORE_SYSTEM_LIB);
  if (symstore::InitModule() != 1) return false;
  symstore::SetHostApplication(host);
  return true;
}

inline void StopSymStore() {
  symstore::TermModule();
  symstore::FreeReaderLibrary();
  symstore::SetReaderFolder(nullptr);
}

}  // namespace symstoretest
