// The seven functions the readers bind by name.
#include <cstdint>

#include "symbols/omf.h"
#include "symstore/services.h"
#include "symstore/valueformat.h"

#define SYMSTORE_EXPORT extern "C" __attribute__((visibility("default")))

SYMSTORE_EXPORT int __CmGetRegisterNameToIndex(LPCSTR name) { return symstore::GetRegisterIndexByName(name, -1); }

SYMSTORE_EXPORT int __CmWriteMemory(DWORD address, int length, const BYTE* bytes, int width) {
  return symstore::TargetWrite(address, length, bytes, width) == 0 ? 1 : 0;
}

SYMSTORE_EXPORT int __CmFillMemory(DWORD address, int patternLength, int repeat, const BYTE* pattern) {
  return symstore::TargetFill(address, patternLength, repeat, pattern) == 0 ? 1 : 0;
}

SYMSTORE_EXPORT int __CmLoadInteger(DWORD address, int size, std::int32_t* value) {
  if (!value) return 0;
  return symstore::TargetReadInteger(address, size, value) == 0 ? 1 : 0;
}

SYMSTORE_EXPORT int __CmLoadFloat(DWORD address, int size, double* value) {
  if (!value) return 0;
  return symstore::TargetReadFloat(address, size, value) == 0 ? 1 : 0;
}

SYMSTORE_EXPORT int __SIformatInteger(std::int32_t value, OTyp* type, void* owner, int format, CString* text) {
  return symstore::FormatIntegerValue(value, type, owner, format, text);
}

SYMSTORE_EXPORT int __SIformatFloat(double value, OTyp* type, void* owner, int format, CString* text) {
  return symstore::FormatFloatValue(value, type, owner, format, text);
}

#undef SYMSTORE_EXPORT
