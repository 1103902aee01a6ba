// The small value and range helpers that the memory, cache and timer
// operations share.  Data-type codes: 0 byte, 1 16-bit word, 2 32-bit word.
#pragma once

#include <cstdint>
#include <vector>

#include "oleaut/variant.h"

struct SAFEARRAY;

namespace fxbase {

// The highest valid target address, read at Initialize.
ULONG MaxTargetAddress();
void SetMaxTargetAddress(ULONG address);

int DataTypeWidth(int code);
int WidthToDataType(SHORT width);
inline int SameDataType(int code) { return code; }
// Any other code leaves *value untouched.
void LoadTargetValue(const BYTE* bytes, int code, bool bigEndian, LONG* value);
// Any other code writes nothing.
void StoreTargetValue(ULONG value, BYTE* bytes, int code, bool bigEndian);
// 64-bit IEEE double to the 80-bit extended form (significand, then the
// sign and exponent word), ten bytes little-endian.
void DoubleToExtended(double value, BYTE extended[10]);
// The 80-bit extended form back to a double (the mantissa cut to 52 bits).
double ExtendedToDouble(const BYTE extended[10]);
ULONG ClampSizeToMaxAddress(ULONG address, ULONG size);
int ClipChunk(ULONG& chunkStart, ULONG& chunkLength, ULONG pageBase, ULONG requestStart, ULONG requestLength);
bool ContainsIo(const std::string& kind);
// Copies elements 0 .. count-1 of a one-dimensional SAFEARRAY to bytes;
// stops at the first element that cannot be read.  Answers how many.
LONG CopySafeArrayBytes(SAFEARRAY* array, BYTE* bytes, LONG capacity);
// The elements of a one-dimensional array (VARIANT elements converted) as
// 32-bit values, from the lower bound on; a failing fetch answers its result.
HRESULT SafeArrayValues(SAFEARRAY* array, std::vector<ULONG>& values);
// The units of a fill or array-write argument of data type 0/1/2: an
// array's elements (S_FALSE for another type), or one unit of a scalar
// whose VARIANT type shares a bit with 0x11, 0x12 or 0x13 (else
// E_INVALIDARG).
HRESULT PatternUnits(const VARIANT& pattern, LONG type, std::vector<ULONG>& units);
// 1 when the target's information service reports byte order 0.
int IsTargetBigEndian();
// A target's negative answer r folded into a base code: -r | base.
inline HRESULT TargetFailure(int r, HRESULT base) {
  return static_cast<HRESULT>(static_cast<ULONG>(-r) | static_cast<ULONG>(base));
}

}  // namespace fxbase
