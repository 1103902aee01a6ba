// SymStore's seven exports as the reader binds them, and the forwarders
// the reader calls.  The register-name and load forwarders of an unbound
// export answer 0 and leave their output alone; the formatting forwarders
// answer 1 without text.
#pragma once

#include "symbols/omf.h"
#include "win/module.h"

namespace objread {

// Clears all seven bindings, then (for a non-null module) looks the names
// up in order; false at the first one missing (those bound so far stay).
bool BindSymStoreExports(HMODULE module);
void ClearSymStoreExports();
bool SymStoreExportsBound();

int CmGetRegisterNameToIndex(LPCSTR name);
int CmLoadInteger(DWORD address, int size, std::int32_t* value);
int CmLoadFloat(DWORD address, int size, double* value);
int SIformatInteger(std::int32_t value, OTyp* type, void* owner, int format, CString* text);
int SIformatFloat(double value, OTyp* type, void* owner, int format, CString* text);

}  // namespace objread
