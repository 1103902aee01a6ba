#include "rangefields.h"

#include <cstdlib>

#include "context.h"

namespace dumpview {

std::optional<std::uint64_t> EvaluatedRangeNumber(const CString& text, bool& bad) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return std::nullopt;
  DWORD value = 0;
  if (!EvaluateAddress(t, value)) {
    bad = true;
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> PlainRangeNumber(const CString& text, bool& bad) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(t, &end, 0);
  if (!end || *end != '\0' || t[0] == '-' || value > 0x100000000ull) {
    bad = true;
    return std::nullopt;
  }
  return value;
}

bool RangeFits(std::uint64_t address, std::uint64_t length) {
  if (address > 0xFFFFFFFFull) return false;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  return !memory || memory->IsAddressInRange(static_cast<LONG>(address), static_cast<LONG>(length)) != S_FALSE;
}

bool HasRangeText(const CString& text) {
  CString t = text;
  t.Trim();
  return !t.IsEmpty();
}

CString FormatRangeSize(std::uint64_t size) {
  LONG maxLong = -1;
  if (zc::ComPtr<pilothub::IManager> manager = Manager()) manager->GetMaxAddress(&maxLong);
  const DWORD max = static_cast<DWORD>(maxLong);
  int digits = 1;
  for (DWORD m = max; m > 0xF; m >>= 4) ++digits;
  if (size > max) ++digits;
  CString out;
  out.Format("0x%0*llx", digits, static_cast<unsigned long long>(size));
  return out;
}

BOOL CheckRangeFields(RangeFields& f, int which, RangeNumberReader read, BOOL pastTop) {
  f.first = 0xFFFFFFFF;
  bool bad = false;
  const bool hasFirst = HasRangeText(f.start);
  const bool hasLast = HasRangeText(f.end);
  const bool hasSize = HasRangeText(f.size);
  auto sizeFits = [](std::uint64_t s) { return s > 0xFFFFFFFFull || RangeFits(0, s); };
  if (!((hasFirst || (hasLast && hasSize)) && (hasLast || hasSize))) {
    // Not enough for a range: check the first text given.
    if (hasFirst || hasLast) {
      const auto a = read(hasFirst ? f.start : f.end, bad);
      return !bad && RangeFits(*a, 1);
    }
    if (hasSize) {
      const auto s = read(f.size, bad);
      return !bad && sizeFits(*s);
    }
    return TRUE;
  }
  auto first = read(f.start, bad);
  auto last = read(f.end, bad);
  auto size = read(f.size, bad);
  if (bad) return FALSE;
  if ((first && !RangeFits(*first, 1)) || (last && !RangeFits(*last, 1)) || (size && !sizeFits(*size))) return FALSE;
  if (first && last && *last < *first) {
    if (which == 2)
      first.reset();
    else
      last.reset();
  }
  if (size && *size == 0) size.reset();
  if (!first) {
    if (!last || !size || *size > *last + 1 || !RangeFits(*last - *size + 1, *size)) return FALSE;
  } else if (!last) {
    if (!size) return FALSE;
  } else if (!RangeFits(*first, *last - *first + 1)) {
    return FALSE;
  }
  if (which == 1) {
    if (!size)
      size = *last - *first + 1;
    else if (!first)
      first = *last - *size + 1;
    else
      last = *first + *size - 1;
  } else if (first) {
    if (!last)
      last = *first + *size - 1;
    else
      size = *last - *first + 1;
  } else {
    first = *last - *size + 1;
  }
  if (*first > *last || *last > 0xFFFFFFFFull || !RangeFits(*last, 1)) return pastTop;
  f.first = static_cast<DWORD>(*first);
  f.last = static_cast<DWORD>(*last);
  f.length = *last - *first + 1;
  f.start = FormatAddressText(f.first);
  f.end = FormatAddressText(f.last);
  f.size = FormatRangeSize(f.length);
  return TRUE;
}

}  // namespace dumpview
