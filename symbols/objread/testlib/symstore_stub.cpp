// A stand-in for SymStore's exports.  Each call is counted in the module's
// own counter, which the tests read through StubCalls.
#include <cstdint>

#include "symbols/omf.h"

namespace {
int g_calls = 0;
}

extern "C" {
int StubCalls() { return g_calls; }

int __CmGetRegisterNameToIndex(LPCSTR name) {
  ++g_calls;
  return name && name[0] == 'R' ? 7 : -1;
}
int __CmWriteMemory(DWORD, int, const BYTE*, int) { return ++g_calls, 1; }
#ifndef STUB_WITHOUT_FILL
int __CmFillMemory(DWORD, int, int, const BYTE*) { return ++g_calls, 1; }
#endif
int __CmLoadInteger(DWORD address, int, std::int32_t* value) {
  ++g_calls;
  *value = static_cast<std::int32_t>(address + 1);
  return 1;
}
int __CmLoadFloat(DWORD, int, double* value) {
  ++g_calls;
  *value = 2.5;
  return 1;
}
int __SIformatInteger(std::int32_t value, OTyp*, void*, int, CString* text) {
  ++g_calls;
  text->Format("%ld", value);
  return 1;
}
int __SIformatFloat(double value, OTyp*, void*, int, CString* text) {
  ++g_calls;
  text->Format("%g", value);
  return 1;
}
}
