// VariantChangeType: conversions between the VARIANT types.
//
// Numbers go through one representation (an integer, a floating value or a
// currency amount) so that every pair of numeric types follows the same
// rules.  Text is written and read without the C locale (a program may set
// the user's locale; automation text uses "." and English words).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "internal.h"
#include "oleaut/dispatch.h"
#include "oleaut/safearray.h"
#include "oleaut/vartypes.h"

using namespace zo::detail;

namespace {

using Int = __int128;

enum class Kind { Integer, Real, Currency };

struct Number {
  Kind kind = Kind::Integer;
  Int i = 0;     // Integer; Currency: the amount times 10000
  double d = 0;  // Real
  bool fromBool = false;
  bool fromHex = false;  // "&H"/"&O" text: may stand for a negative value's bits
};

bool IsIntegerType(VARTYPE vt) { return zo::IsInt32Type(vt) || vt == VT_I8 || vt == VT_UI8; }

bool IsNumericType(VARTYPE vt) {
  return IsIntegerType(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_DATE || vt == VT_BOOL;
}

bool IsUnsigned(VARTYPE vt) { return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UINT || vt == VT_UI8; }

void Limits(VARTYPE vt, Int& lo, Int& hi) {
  switch (vt) {
    case VT_I1:
      lo = INT8_MIN;
      hi = INT8_MAX;
      break;
    case VT_UI1:
      lo = 0;
      hi = UINT8_MAX;
      break;
    case VT_I2:
      lo = INT16_MIN;
      hi = INT16_MAX;
      break;
    case VT_UI2:
      lo = 0;
      hi = UINT16_MAX;
      break;
    case VT_I4:
    case VT_INT:
      lo = INT32_MIN;
      hi = INT32_MAX;
      break;
    case VT_UI4:
    case VT_UINT:
      lo = 0;
      hi = UINT32_MAX;
      break;
    case VT_I8:
      lo = INT64_MIN;
      hi = INT64_MAX;
      break;
    default:
      lo = 0;
      hi = UINT64_MAX;
      break;  // VT_UI8
  }
}

// Bits of an integer type (for "&H" text and booleans in unsigned types).
Int UnsignedMax(VARTYPE vt) {
  switch (ValueSize(vt)) {
    case 1:
      return UINT8_MAX;
    case 2:
      return UINT16_MAX;
    case 4:
      return UINT32_MAX;
    default:
      return UINT64_MAX;
  }
}

// Rounds half to even; x is finite.
double RoundEven(double x) {
  double r = std::floor(x);
  double diff = x - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return r;
}

// A currency amount (times 10000) rounded half to even to a whole number.
Int CurrencyToInteger(Int scaled) {
  Int q = scaled / 10000, rem = scaled % 10000;
  Int absRem = rem < 0 ? -rem : rem;
  if (absRem > 5000 || (absRem == 5000 && (q % 2) != 0)) q += scaled < 0 ? -1 : 1;
  return q;
}

bool NumberFromValue(const VARIANT& v, Number& n) {
  n = Number();
  switch (v.vt) {
    case VT_EMPTY:
      n.i = 0;
      return true;
    case VT_BOOL:
      n.i = v.boolVal ? -1 : 0;
      n.fromBool = true;
      return true;
    case VT_I1:
      n.i = static_cast<signed char>(v.cVal);
      return true;
    case VT_UI1:
      n.i = v.bVal;
      return true;
    case VT_I2:
      n.i = v.iVal;
      return true;
    case VT_UI2:
      n.i = v.uiVal;
      return true;
    case VT_I4:
      n.i = v.lVal;
      return true;
    case VT_UI4:
      n.i = v.ulVal;
      return true;
    case VT_INT:
      n.i = v.intVal;
      return true;
    case VT_UINT:
      n.i = v.uintVal;
      return true;
    case VT_I8:
      n.i = v.llVal;
      return true;
    case VT_UI8:
      n.i = v.ullVal;
      return true;
    case VT_R4:
      n.kind = Kind::Real;
      n.d = v.fltVal;
      return true;
    case VT_R8:
    case VT_DATE:
      n.kind = Kind::Real;
      n.d = v.dblVal;
      return true;
    case VT_CY:
      n.kind = Kind::Currency;
      n.i = v.cyVal.int64;
      return true;
    default:
      return false;
  }
}

bool IsZero(const Number& n) { return n.kind == Kind::Real ? n.d == 0 : n.i == 0; }

double ToDouble(const Number& n) {
  switch (n.kind) {
    case Kind::Integer:
      return static_cast<double>(n.i);
    case Kind::Real:
      return n.d;
    default:
      return static_cast<double>(n.i) / 10000.0;
  }
}

constexpr double kMinDate = -657434.0;  // 100-01-01
constexpr double kMaxDate = 2958466.0;  // 10000-01-01

HRESULT NumberToValue(const Number& n, VARTYPE vt, VARIANT* out) {
  VariantInit(out);
  if (IsIntegerType(vt)) {
    Int v;
    if (n.kind == Kind::Integer) {
      v = n.i;
      if (n.fromBool && IsUnsigned(vt) && v == -1) v = UnsignedMax(vt);
      if (n.fromHex && !IsUnsigned(vt) && v > 0 && v <= UnsignedMax(vt)) {
        Int half = UnsignedMax(vt) / 2;
        if (v > half) v -= UnsignedMax(vt) + 1;
      }
    } else if (n.kind == Kind::Real) {
      if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
      double r = RoundEven(n.d);
      if (r < -1e19 || r > 2e19) return DISP_E_OVERFLOW;
      v = static_cast<Int>(r);
    } else {
      v = CurrencyToInteger(n.i);
    }
    Int lo, hi;
    Limits(vt, lo, hi);
    if (v < lo || v > hi) return DISP_E_OVERFLOW;
    out->vt = vt;
    switch (vt) {
      case VT_I1:
        out->cVal = static_cast<CHAR>(static_cast<signed char>(v));
        break;
      case VT_UI1:
        out->bVal = static_cast<BYTE>(v);
        break;
      case VT_I2:
        out->iVal = static_cast<SHORT>(v);
        break;
      case VT_UI2:
        out->uiVal = static_cast<USHORT>(v);
        break;
      case VT_I4:
        out->lVal = static_cast<LONG>(v);
        break;
      case VT_UI4:
        out->ulVal = static_cast<ULONG>(v);
        break;
      case VT_INT:
        out->intVal = static_cast<INT>(v);
        break;
      case VT_UINT:
        out->uintVal = static_cast<UINT>(v);
        break;
      case VT_I8:
        out->llVal = static_cast<LONGLONG>(v);
        break;
      default:
        out->ullVal = static_cast<ULONGLONG>(v);
        break;
    }
    return S_OK;
  }
  switch (vt) {
    case VT_BOOL:
      out->vt = VT_BOOL;
      out->boolVal = IsZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
      return S_OK;
    case VT_R4: {
      double d = ToDouble(n);
      if (std::isfinite(d) && std::fabs(d) > 3.402823466e38) return DISP_E_OVERFLOW;
      out->vt = VT_R4;
      out->fltVal = static_cast<float>(d);
      return S_OK;
    }
    case VT_R8:
      out->vt = VT_R8;
      out->dblVal = ToDouble(n);
      return S_OK;
    case VT_DATE: {
      double d = ToDouble(n);
      if (!(d >= kMinDate && d < kMaxDate)) return DISP_E_OVERFLOW;
      out->vt = VT_DATE;
      out->date = d;
      return S_OK;
    }
    case VT_CY: {
      Int scaled;
      if (n.kind == Kind::Currency) {
        scaled = n.i;
      } else if (n.kind == Kind::Integer) {
        scaled = n.i * 10000;
      } else {
        if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
        double r = RoundEven(n.d * 10000.0);
        if (r < -9.3e18 || r > 9.3e18) return DISP_E_OVERFLOW;
        scaled = static_cast<Int>(r);
      }
      if (scaled < INT64_MIN || scaled > INT64_MAX) return DISP_E_OVERFLOW;
      out->vt = VT_CY;
      out->cyVal.int64 = static_cast<LONGLONG>(scaled);
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// --- text ------------------------------------------------------------------

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::u16string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = a[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    char d = b[i];
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d + 32);
    if (c != static_cast<unsigned char>(d)) return false;
  }
  return true;
}

int DigitValue(char16_t c, int base) {
  int v = c >= u'0' && c <= u'9'   ? c - u'0'
          : c >= u'a' && c <= u'f' ? c - u'a' + 10
          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                   : 99;
  return v < base ? v : -1;
}

// Text to a number: blanks, a sign, digits with a fraction and an exponent,
// or "&H" hexadecimal / "&O" octal.
HRESULT ParseNumber(std::u16string_view text, Number& n) {
  n = Number();
  std::u16string_view s = Trim(text);
  if (s.empty()) return DISP_E_TYPEMISMATCH;
  if (s[0] == u'&') {
    if (s.size() < 3) return DISP_E_TYPEMISMATCH;
    int base = (s[1] == u'H' || s[1] == u'h') ? 16 : (s[1] == u'O' || s[1] == u'o') ? 8 : 0;
    if (!base) return DISP_E_TYPEMISMATCH;
    Int v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      int d = DigitValue(s[i], base);
      if (d < 0) return DISP_E_TYPEMISMATCH;
      v = v * base + d;
      if (v > Int(UINT64_MAX)) return DISP_E_OVERFLOW;
    }
    n.i = v;
    n.fromHex = true;
    return S_OK;
  }
  std::string ascii;
  size_t i = 0;
  if (s[i] == u'+' || s[i] == u'-') ascii += static_cast<char>(s[i++]);
  size_t digits = 0;
  bool integer = true;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ascii += static_cast<char>(s[i++]), ++digits;
  if (i < s.size() && s[i] == u'.') {
    integer = false;
    ascii += '.';
    ++i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ascii += static_cast<char>(s[i++]), ++digits;
  }
  if (!digits) return DISP_E_TYPEMISMATCH;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    integer = false;
    ascii += 'e';
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += static_cast<char>(s[i++]);
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ascii += static_cast<char>(s[i++]), ++expDigits;
    if (!expDigits) return DISP_E_TYPEMISMATCH;
  }
  if (i != s.size()) return DISP_E_TYPEMISMATCH;
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  const char* last = ascii.data() + ascii.size();
  if (integer && digits <= 30) {
    Int v = 0;
    bool negative = *first == '-';
    for (const char* p = first + (negative ? 1 : 0); p < last; ++p) v = v * 10 + (*p - '0');
    n.i = negative ? -v : v;
    return S_OK;
  }
  double d = 0;
  auto [end, ec] = std::from_chars(first, last, d);
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (ec != std::errc() || end != last) return DISP_E_TYPEMISMATCH;
  n.kind = Kind::Real;
  n.d = d;
  return S_OK;
}

std::string IntegerText(Int v) {
  if (v == 0) return "0";
  bool negative = v < 0;
  std::string s;
  while (v != 0) {
    int digit = static_cast<int>(v % 10);
    s.insert(s.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
    v /= 10;
  }
  if (negative) s.insert(s.begin(), '-');
  return s;
}

// As printf("%.*G"): shortest of fixed and scientific, trailing zeros
// dropped, "E+20" style exponents.
std::string RealText(double d, int precision) {
  if (d == 0) return "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, precision);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string CurrencyText(Int scaled) {
  bool negative = scaled < 0;
  Int a = negative ? -scaled : scaled;
  std::string s = IntegerText(a / 10000);
  int frac = static_cast<int>(a % 10000);
  if (frac) {
    char f[8];
    std::snprintf(f, sizeof f, "%04d", frac);
    std::string fs(f);
    while (!fs.empty() && fs.back() == '0') fs.pop_back();
    s += "." + fs;
  }
  return negative ? "-" + s : s;
}

// --- dates -------------------------------------------------------------------

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

constexpr long long kDateEpoch = -25569;  // 1899-12-30 in days from 1970-01-01

// "M/D/YYYY", "h:mm:ss AM" or both, as the English system locale writes.
std::string DateText(double date) {
  double dayPart = std::trunc(date);
  long long day = static_cast<long long>(dayPart);
  long long seconds = std::llround(std::fabs(date - dayPart) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    day += date < 0 ? -1 : 1;
  }
  long long y;
  unsigned m, d;
  CivilFromDays(day + kDateEpoch, y, m, d);
  char buf[64];
  std::string out;
  if (day != 0 || seconds == 0) {
    std::snprintf(buf, sizeof buf, "%u/%u/%lld", m, d, y);
    out = buf;
  }
  if (seconds != 0) {
    int h = static_cast<int>(seconds / 3600), mi = static_cast<int>(seconds / 60 % 60),
        s = static_cast<int>(seconds % 60);
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, mi, s, h < 12 ? "AM" : "PM");
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

bool ReadUnsigned(std::u16string_view s, size_t& i, unsigned& value, size_t& digits) {
  value = 0;
  digits = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && digits < 9) value = value * 10 + (s[i++] - u'0'), ++digits;
  return digits > 0;
}

// Dates as DateText writes them ("M/D/YYYY", also "YYYY-MM-DD" or
// "YYYY/MM/DD"), an optional time "h:mm[:ss]" with "AM"/"PM", or a time
// alone.
HRESULT ParseDate(std::u16string_view text, double& out) {
  std::u16string_view s = Trim(text);
  size_t i = 0;
  long long serial = 0;
  unsigned a, b, c;
  size_t da, db, dc;
  if (!ReadUnsigned(s, i, a, da)) return DISP_E_TYPEMISMATCH;
  if (i < s.size() && (s[i] == u'/' || s[i] == u'-')) {
    char16_t sep = s[i++];
    if (!ReadUnsigned(s, i, b, db) || i >= s.size() || s[i] != sep) return DISP_E_TYPEMISMATCH;
    ++i;
    if (!ReadUnsigned(s, i, c, dc)) return DISP_E_TYPEMISMATCH;
    long long y;
    unsigned m, d;
    if (da == 4) {
      y = a, m = b, d = c;
    } else {
      m = a, d = b, y = c;
      if (dc <= 2) y += y < 30 ? 2000 : 1900;
    }
    static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1] || (m == 2 && d == 29 && !leap) || y < 100 || y > 9999)
      return DISP_E_TYPEMISMATCH;
    serial = DaysFromCivil(y, m, d) - kDateEpoch;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i == s.size()) {
      out = static_cast<double>(serial);
      return S_OK;
    }
    if (!ReadUnsigned(s, i, a, da)) return DISP_E_TYPEMISMATCH;
  }
  // a time: a was its hour
  unsigned hour = a, minute = 0, second = 0;
  size_t dm = 0, ds = 0;
  if (i >= s.size() || s[i] != u':') return DISP_E_TYPEMISMATCH;
  ++i;
  if (!ReadUnsigned(s, i, minute, dm)) return DISP_E_TYPEMISMATCH;
  if (i < s.size() && s[i] == u':') {
    ++i;
    if (!ReadUnsigned(s, i, second, ds)) return DISP_E_TYPEMISMATCH;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  std::u16string_view rest = s.substr(i);
  if (!rest.empty()) {
    bool pm = EqualNoCase(rest, "PM");
    if (!pm && !EqualNoCase(rest, "AM")) return DISP_E_TYPEMISMATCH;
    if (hour < 1 || hour > 12) return DISP_E_TYPEMISMATCH;
    hour = hour % 12 + (pm ? 12 : 0);
  }
  if (hour > 23 || minute > 59 || second > 59) return DISP_E_TYPEMISMATCH;
  double t = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  out = serial < 0 ? static_cast<double>(serial) - t : static_cast<double>(serial) + t;
  return S_OK;
}

// --- the conversion ----------------------------------------------------------

HRESULT MakeText(const std::string& ascii, VARIANT* out) {
  VariantInit(out);
  BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(ascii.size()));
  if (!b) return E_OUTOFMEMORY;
  for (size_t i = 0; i < ascii.size(); ++i) b[i] = static_cast<unsigned char>(ascii[i]);
  out->vt = VT_BSTR;
  out->bstrVal = b;
  return S_OK;
}

HRESULT ToText(const VARIANT& v, USHORT flags, VARIANT* out) {
  switch (v.vt) {
    case VT_EMPTY:
      return MakeText("", out);
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) return MakeText(v.boolVal ? "True" : "False", out);
      return MakeText(v.boolVal ? "-1" : "0", out);
    case VT_R4:
      return MakeText(RealText(v.fltVal, 7), out);
    case VT_R8:
      return MakeText(RealText(v.dblVal, 15), out);
    case VT_CY:
      return MakeText(CurrencyText(v.cyVal.int64), out);
    case VT_DATE:
      if (!(v.date >= kMinDate && v.date < kMaxDate)) return DISP_E_OVERFLOW;
      return MakeText(DateText(v.date), out);
    default: {
      Number n;
      if (!NumberFromValue(v, n)) return DISP_E_TYPEMISMATCH;
      return MakeText(IntegerText(n.i), out);
    }
  }
}

HRESULT FromText(BSTR text, VARTYPE vt, VARIANT* out) {
  std::u16string_view s(text ? text : u"", SysStringLen(text));
  if (vt == VT_BOOL) {
    std::u16string_view t = Trim(s);
    if (EqualNoCase(t, "true") || EqualNoCase(t, "false")) {
      VariantInit(out);
      out->vt = VT_BOOL;
      out->boolVal = EqualNoCase(t, "true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  if (vt == VT_DATE) {
    double d;
    HRESULT hr = ParseDate(s, d);
    if (FAILED(hr)) return hr;
    VariantInit(out);
    out->vt = VT_DATE;
    out->date = d;
    return S_OK;
  }
  Number n;
  HRESULT hr = ParseNumber(s, n);
  if (FAILED(hr)) return hr;
  return NumberToValue(n, vt, out);
}

bool IsTargetType(VARTYPE vt) {
  if (vt & (VT_BYREF | VT_VECTOR | VT_RESERVED)) return false;
  if (vt & VT_ARRAY) return IsArrayElementType(vt & VT_TYPEMASK);
  return vt != VT_VARIANT && IsValueType(vt);
}

// v owns nothing; out is uninitialised and receives a value it owns.
HRESULT Convert(const VARIANT& v, USHORT flags, LCID lcid, VARTYPE vt, VARIANT* out, int depth) {
  VariantInit(out);
  if (v.vt == vt) return VariantCopy(out, &v);
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_NULL) {
    if (v.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out->vt = VT_NULL;
    return S_OK;
  }
  if ((v.vt & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  if (v.vt == VT_NULL || v.vt == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;

  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    out->vt = vt;
    if (!v.punkVal) return S_OK;
    void* p = nullptr;
    HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
    if (FAILED(hr)) {
      VariantInit(out);
      return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
    }
    out->punkVal = static_cast<IUnknown*>(p);
    return S_OK;
  }
  if (v.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  if (v.vt == VT_DISPATCH) {
    // The object's value: its default property.
    if ((flags & VARIANT_NOVALUEPROP) || !v.pdispVal || depth > 4) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    UINT argErr = 0;
    HRESULT hr =
        v.pdispVal->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, nullptr, &argErr);
    if (FAILED(hr)) return hr == DISP_E_MEMBERNOTFOUND ? DISP_E_TYPEMISMATCH : hr;
    hr = Convert(value, flags, lcid, vt, out, depth + 1);
    VariantClear(&value);
    return hr;
  }
  if (vt == VT_BSTR) return ToText(v, flags, out);
  if (v.vt == VT_BSTR) return FromText(v.bstrVal, vt, out);
  if (!IsNumericType(vt)) return DISP_E_TYPEMISMATCH;
  Number n;
  if (!NumberFromValue(v, n)) return DISP_E_TYPEMISMATCH;
  return NumberToValue(n, vt, out);
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsTargetType(vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  HRESULT hr = Dereference(src, &value);
  if (FAILED(hr)) return hr;
  VARIANT out;
  hr = Convert(value, flags, lcid, vt, &out, 0);
  if (FAILED(hr)) return hr;
  return ReplaceValue(dest, out);
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}

bool zo::IsInt32Type(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}
