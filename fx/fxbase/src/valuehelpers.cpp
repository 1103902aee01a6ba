/*
 * Converts values between host and target form, keeps address ranges within the target's highest
 * address, and unpacks automation arrays and variants into plain units. The data-type codes 0, 1
 * and 2 run through the load, store and pattern functions, with DataTypeWidth answering 0 for any
 * other code so that callers can refuse it. The range functions share one module-wide maximum,
 * which has to be set before they cut anything below the full 32-bit space.
 */
#include "valuehelpers.h"

#include <cstring>
#include <string>

#include "fxmodule.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherInfo.h"

namespace fxbase {

namespace {
ULONG g_maxTargetAddress = 0xFFFFFFFFu;
}

ULONG MaxTargetAddress() { return g_maxTargetAddress; }
void SetMaxTargetAddress(ULONG address) { g_maxTargetAddress = address; }

int DataTypeWidth(int code) {
  switch (code) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

int WidthToDataType(SHORT width) {
  switch (width) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 4:
      return 2;
    default:
      return -1;
  }
}

void LoadTargetValue(const BYTE* bytes, int code, bool bigEndian, LONG* value) {
  switch (code) {
    case 0:
      *value = bigEndian ? static_cast<LONG>(static_cast<int8_t>(bytes[0])) : static_cast<LONG>(bytes[0]);
      break;
    case 1: {
      // The word is assembled unsigned and then sign-extended: big-endian bytes FF FE give 0xFFFE,
      // stored as -2.
      const uint16_t word =
          bigEndian ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
      *value = static_cast<int16_t>(word);
      break;
    }
    case 2: {
      // Each byte is widened to unsigned before its shift, since a promoted int shifted by 24
      // could run into the sign bit.
      uint32_t v = 0;
      if (bigEndian)
        v = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
      else
        v = uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
      *value = static_cast<LONG>(v);
      break;
    }
    default:
      break;
  }
}

void StoreTargetValue(ULONG value, BYTE* bytes, int code, bool bigEndian) {
  const int width = DataTypeWidth(code);
  for (int i = 0; i < width; ++i) {
    // For 0x1234 as a 16-bit word, big-endian shifts by 8 and then 0 and stores 12 34;
    // little-endian shifts by 0 and then 8 and stores 34 12.
    const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
    bytes[i] = static_cast<BYTE>(value >> shift);
  }
}

void DoubleToExtended(double value, BYTE extended[10]) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7FF;
  const unsigned sign = static_cast<unsigned>(bits >> 63);
  uint64_t significand = 0;
  uint16_t word = static_cast<uint16_t>(sign << 15);
  if (exponent != 0 || fraction != 0) {
    // The extended form stores the leading 1 that a double only implies, so it is set as bit 63
    // and the 52 fraction bits move up beneath it. Zero skips this step and keeps only its sign.
    significand = (uint64_t(1) << 63) | (fraction << 11);
    // 15360 is the difference of the two exponent biases, 16383 - 1023. For 1.0 the exponent 1023
    // becomes 0x3FFF, and the ten bytes are seven 00, then 80 FF 3F.
    word = static_cast<uint16_t>(word | ((exponent + 15360) & 0x7FFF));
  }
  for (int i = 0; i < 8; ++i) extended[i] = static_cast<BYTE>(significand >> (8 * i));
  extended[8] = static_cast<BYTE>(word);
  extended[9] = static_cast<BYTE>(word >> 8);
}

double ExtendedToDouble(const BYTE extended[10]) {
  uint64_t significand = 0;
  // Runs from the highest byte down, because the significand is stored little-endian.
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | extended[i];
  const unsigned word = unsigned(extended[8]) | unsigned(extended[9]) << 8;
  const uint64_t sign = uint64_t(word >> 15) << 63;
  const unsigned exponent = word & 0x7FFF;
  uint64_t bits = sign;
  if (exponent != 0 || significand != 0)
    bits |= (uint64_t((exponent - 15360) & 0x7FF) << 52) | ((significand >> 11) & ((uint64_t(1) << 52) - 1));
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Answers how many bytes fit from address on. With a maximum of 0xFFFF, address 0xFFF0 and size
// 0x20 end at 0x1000F, so 0x10 is left.
ULONG ClampSizeToMaxAddress(ULONG address, ULONG size) {
  const ULONG max = g_maxTargetAddress;
  if (address > max) return 0;
  // Without this test size - 1 would wrap the end to just below the address.
  if (size == 0) return 0;
  // An end past 0xFFFFFFFF is cut like any other end past the maximum.
  const uint64_t end = uint64_t(address) + size - 1;
  if (end > max) return max - address + 1;
  return size;
}

// Narrows a chunk to its overlap with the request. A chunk and page at 0x1000 of length 0x100,
// against a request for 0x20 bytes at 0x1040, first shrinks to 0xC0 bytes at 0x1040 and then to
// 0x20. The sums are 64-bit so that ends past 0xFFFFFFFF do not wrap.
int ClipChunk(ULONG& chunkStart, ULONG& chunkLength, ULONG pageBase, ULONG requestStart, ULONG requestLength) {
  int64_t length = chunkLength;
  if (chunkStart < requestStart) {
    length = int64_t(chunkLength) + pageBase - requestStart;
    chunkStart = requestStart;
  }
  const int64_t requestEnd = int64_t(requestStart) + requestLength - 1;
  if (int64_t(chunkStart) + length - 1 > requestEnd) length = requestEnd - chunkStart + 1;
  const uint64_t max = g_maxTargetAddress;
  if (uint64_t(chunkStart) + length - 1 > max && uint64_t(requestEnd) > max) length = int64_t(max) - chunkStart + 1;
  // On a 0 answer chunkLength keeps its old value, but chunkStart may already have moved to the
  // request's start.
  if (length > 0x7FFFFFFF || length < 0) return 0;
  chunkLength = static_cast<ULONG>(length);
  return 1;
}

// A case-sensitive search anywhere in the text, so "IO" does not match.
bool ContainsIo(const std::string& kind) { return kind.find("io") != std::string::npos; }

LONG CopySafeArrayBytes(SAFEARRAY* array, BYTE* bytes, LONG capacity) {
  if (!array) return 0;
  LONG lo = 0, hi = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lo)) || FAILED(SafeArrayGetUBound(array, 1, &hi))) return 0;
  const LONG count = hi - lo + 1;
  LONG copied = 0;
  for (LONG i = 0; i < count && i < capacity; ++i) {
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(array, &vt);
    if (vt == VT_VARIANT) {
      VARIANT element;
      VariantInit(&element);
      // The conversion is done in place, and a number that does not fit a byte fails it, which
      // ends the copy with the count so far.
      if (FAILED(SafeArrayGetElement(array, &i, &element)) ||
          FAILED(VariantChangeType(&element, &element, 0, VT_UI1))) {
        VariantClear(&element);
        break;
      }
      bytes[i] = element.bVal;
    } else {
      // Cleared for each element, as fetching a narrower one fills only part of it.
      ULONG raw = 0;
      if (FAILED(SafeArrayGetElement(array, &i, &raw))) break;
      bytes[i] = static_cast<BYTE>(raw);
    }
    ++copied;
  }
  return copied;
}

HRESULT SafeArrayValues(SAFEARRAY* array, std::vector<ULONG>& values) {
  values.clear();
  if (!array) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lo)) || FAILED(SafeArrayGetUBound(array, 1, &hi))) return E_INVALIDARG;
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  for (LONG i = lo; i <= hi; ++i) {
    if (vt == VT_VARIANT) {
      VARIANT element;
      VariantInit(&element);
      HRESULT hr = SafeArrayGetElement(array, &i, &element);
      if (SUCCEEDED(hr)) hr = VariantChangeType(&element, &element, 0, VT_UI4);
      const ULONG value = element.ulVal;
      VariantClear(&element);
      // Elements converted before the failure stay in values, so callers must go by the result and
      // not by the vector being empty.
      if (FAILED(hr)) return hr;
      values.push_back(value);
      continue;
    }
    // Wide enough for an 8-byte element, of which the low 32 bits are kept.
    uint64_t raw = 0;
    const HRESULT hr = SafeArrayGetElement(array, &i, &raw);
    if (FAILED(hr)) return hr;
    values.push_back(static_cast<ULONG>(raw));
  }
  return S_OK;
}

HRESULT PatternUnits(const VARIANT& pattern, LONG type, std::vector<ULONG>& units) {
  units.clear();
  const int width = DataTypeWidth(type);
  if (pattern.vt & VT_ARRAY) {
    if (!width) return S_FALSE;
    return SafeArrayValues((pattern.vt & VT_BYREF) ? (pattern.pparray ? *pattern.pparray : nullptr) : pattern.parray,
                           units);
  }
  static constexpr VARTYPE kAccepted[] = {0x11, 0x12, 0x13};
  // The width test must come first: it limits type to 0, 1 or 2 before type indexes kAccepted.
  // Sharing one bit is enough, so a VT_I4 (3) passes for bytes because 3 & 0x11 is 1, while
  // VT_EMPTY never passes.
  if (!width || !(pattern.vt & kAccepted[type])) return E_INVALIDARG;
  // Width 4 has its own mask because shifting a 32-bit 1 by 32 is undefined. A scalar 0x1234
  // filled as bytes gives the unit 0x34.
  const ULONG mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
  units.push_back(pattern.ulVal & mask);
  return S_OK;
}

int IsTargetBigEndian() {
  auto* info = GetTargetInterface<CTetherInfo>(kTetherInfo);
  if (!info) return 0;
  // Starts as 1 so that a query that leaves it unset counts as little-endian, the same answer as
  // having no information service.
  ULONG order = 1;
  info->GetCpuInfo(8, &order);
  return order == 0 ? 1 : 0;
}

}  // namespace fxbase
