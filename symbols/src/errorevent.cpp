#include "symbols/errorevent.h"

#include "win/kernel.h"

CString SymStoreErrorEventName() {
  CString name;
  name.Format("SymStore_ERROR_SYNCEVENT_%lu", GetCurrentProcessId());
  return name;
}
