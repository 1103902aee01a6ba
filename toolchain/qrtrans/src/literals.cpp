#include "literals.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assembler.h"

namespace qrtrans {

namespace {

bool isHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDecDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDecDigit(c); }

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

void errorUnlessLineFailed(Assembler& a, int n) {
  if (!a.lineErrorFlag) a.reportError(n);
}

void warnOncePerLine(Assembler& a, int n) {
  if (!a.lineWarningFlag) a.reportWarning(n);
}

// "%+.*e" at precision 15.
std::string printE(long double v) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%+.*Le", 15, v);
  return buf;
}

// Splits a printout "+d.ddde+xx" into its mantissa text and exponent.
void splitE(const std::string& text, std::string& mantissa, long& exponent) {
  std::size_t e = text.find_first_of("eE");
  mantissa = text.substr(0, e);
  exponent = e == std::string::npos ? 0 : std::strtol(text.c_str() + e + 1, nullptr, 10);
}

long double applyExponent(long double m, long e) {
  // Beyond these every value is infinite or zero in the extended format.
  if (e > 6000) e = 6000;
  if (e < -6000) e = -6000;
  for (; e > 0; --e) m *= 10;
  for (; e < 0; ++e) m /= 10;
  return m;
}

// Rounds the digits of text to 16 significant ones; a carry out of the
// first digit increments exponent.
void roundTo16(std::string& text, long& exponent) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < text.size() && at.size() < 17; ++i)
    if (isDecDigit(text[i])) at.push_back(i);
  if (at.size() < 17) return;
  bool carry = text[at[16]] >= '5';
  for (int i = 15; carry && i >= 0; --i) {
    if (text[at[i]] == '9') {
      text[at[i]] = '0';
    } else {
      ++text[at[i]];
      carry = false;
    }
  }
  if (carry) {
    text[at[0]] = '1';
    for (int i = 1; i < 16; ++i) text[at[i]] = '0';
    ++exponent;
  }
  text.resize(at[15] + 1);
}

struct RangeLimits {
  long bound;
  const char* smallest;
  const char* largest;
};

RangeLimits limitsOf(int precision) {
  if (precision == 32) return {38, "1.17549435", "3.40282347"};
  if (precision == 64) return {308, "2.2250738585072014", "1.7976931348623154"};
  return {4932, "3.362103143112093503", "1.189731495357231499"};
}

// A floating literal whose written exponent is beyond its precision keeps
// its mantissa with the bound as exponent; answers false then.
bool checkLiteralRange(NumLiteral& lit) {
  std::size_t e = lit.text.find_first_of("eE");
  if (e == std::string::npos) return true;
  std::string mant = lit.text.substr(0, e);
  std::string exp = lit.text.substr(e + 1);
  char sign = '+';
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
    sign = exp[0];
    exp = exp.substr(1);
  }
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  RangeLimits lim = limitsOf(lit.radix);
  std::string bound = std::to_string(lim.bound);
  bool out = false;
  if (exp.size() != bound.size() ? exp.size() > bound.size() : exp > bound) {
    out = true;
  } else if (exp == bound) {
    std::string digits = mant.substr(mant[0] == '+' || mant[0] == '-' ? 1 : 0);
    out = sign == '-' ? digits < lim.smallest : digits > lim.largest;
  }
  if (out) lit.text = mant + "e" + sign + bound;
  return !out;
}

}  // namespace

int readEscape(Assembler& a, CharCursor& in) {
  int c = in.get();
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case '"': case '\'': case '?': case '\\': return c;
    case '0': return 0;
    default: break;
  }
  if (c >= '1' && c <= '7') {
    int v = c - '0';
    for (int i = 0; i < 2; ++i) {
      int d = in.get();
      if (d < '0' || d > '7') {
        in.unget();
        break;
      }
      v = v * 8 + (d - '0');
    }
    if (v > 255) {
      warnOncePerLine(a, 516);
      v &= 0xFF;
    }
    return v;
  }
  if (c == 'x' || c == 'X') {
    int v = -1;
    for (int i = 0; i < 2; ++i) {
      int d = in.get();
      if (!isHexDigit(d)) {
        in.unget();
        break;
      }
      v = (v < 0 ? 0 : v * 16) + hexValue(d);
    }
    if (v < 0) errorUnlessLineFailed(a, 202);
    return v;
  }
  if (c == '\n' || c < 0) in.unget();
  errorUnlessLineFailed(a, 202);
  return -1;
}

NumLiteral scanNumber(Assembler& a, CharCursor& in, int first, int floatPrecisionContext) {
  NumLiteral lit;
  lit.text = "+";
  bool floating = false;
  auto collect = [&](auto pred) {
    int c;
    while ((c = in.get()) >= 0 && pred(c)) lit.text += static_cast<char>(c);
    in.unget();
  };
  // '.' digits and an exponent after decimal digits; false on a bad exponent.
  auto fraction = [&]() {
    int c = in.get();
    if (c == '.') {
      floating = true;
      lit.text += '.';
      collect(isDecDigit);
      c = in.get();
    }
    if (c == 'e' || c == 'E') {
      floating = true;
      lit.text += 'e';
      int s = in.get();
      if (s == '+' || s == '-')
        lit.text += static_cast<char>(s);
      else {
        lit.text += '+';
        in.unget();
      }
      int d = in.get();
      in.unget();
      if (!isDecDigit(d)) errorUnlessLineFailed(a, 202);
      collect(isDecDigit);
      return;
    }
    in.unget();
  };

  if (first == '\'') {
    std::vector<int> chars;
    bool warned = false;
    for (;;) {
      int c = in.get();
      if (c < 0 || c == '\n') {
        in.unget();
        lit.malformed = true;
        break;
      }
      if (c == '\'') break;
      if (c == '\\' && !a.settings.noEscapes) {
        c = readEscape(a, in);
        if (c < 0) continue;
      }
      if (chars.size() == 4) {
        if (!warned) warnOncePerLine(a, 500);
        warned = true;
        chars.erase(chars.begin());
      }
      chars.push_back(c);
    }
    static const char kHex[] = "0123456789ABCDEF";
    for (int c : chars) {
      lit.text += kHex[(c >> 4) & 15];
      lit.text += kHex[c & 15];
    }
    if (chars.empty()) lit.text += '0';
    lit.radix = 16;
  } else if (a.settings.suffixNumbers && isDecDigit(first)) {
    std::size_t start = in.position();
    lit.text += static_cast<char>(first);
    collect(isHexDigit);
    int c = in.get();
    if (c == 'H' || c == 'h') {
      lit.radix = 16;
    } else {
      in.setPosition(start);
      lit.text = "+";
      lit.text += static_cast<char>(first);
      collect(isDecDigit);
      fraction();
      c = in.get();
      if ((c == 'B' || c == 'b') && !floating)
        lit.radix = 2;
      else if (c == 'D' || c == 'd')
        lit.radix = 10;
      else if ((c == 'O' || c == 'o' || c == 'Q' || c == 'q') && !floating)
        lit.radix = 8;
      else if (c == 'F' || c == 'f')
        floating = true, lit.radix = 32;
      else if (c == 'L' || c == 'l')
        floating = true, lit.radix = 80;
      else {
        in.unget();
        if (floating) lit.radix = 64;
      }
    }
    c = in.get();
    if (isLetterOrDigit(c) || c == '.') errorUnlessLineFailed(a, 202);
    in.unget();
  } else {
    int c = first == '0' ? in.get() : -2;
    if (first == '0' && isDecDigit(c)) {
      in.unget();
      collect([](int d) { return d >= '0' && d <= '7'; });
      lit.radix = 8;
      int d = in.get();
      if (d == '8' || d == '9') errorUnlessLineFailed(a, 202);
      in.unget();
    } else if (first == '0' && (c == 'x' || c == 'X')) {
      int d = in.get();
      in.unget();
      if (!isHexDigit(d)) errorUnlessLineFailed(a, 202);
      collect(isHexDigit);
      lit.radix = 16;
    } else if (first == '0' && (c == 'y' || c == 'Y')) {
      int d = in.get();
      in.unget();
      if (d != '0' && d != '1') errorUnlessLineFailed(a, 202);
      collect([](int b) { return b == '0' || b == '1'; });
      lit.radix = 2;
      d = in.get();
      if (isDecDigit(d)) errorUnlessLineFailed(a, 202);
      in.unget();
    } else {
      if (c != -2) in.unget();
      lit.text += static_cast<char>(first);
      if (first != '0') collect(isDecDigit);
      fraction();
      if (floating) lit.radix = 64;
    }
    c = in.get();
    if (std::strchr(".BDHOQbdhoq", c) && c > 0) {
      errorUnlessLineFailed(a, 202);
    } else if (c == 'F' || c == 'f') {
      floating = true;
      lit.radix = 32;
    } else if (c == 'L' || c == 'l') {
      floating = true;
      lit.radix = 80;
    } else {
      in.unget();
    }
  }
  lit.token = floating ? kTokenFloating : kTokenInteger;
  if (lit.text.size() >= 100) throw Fatal{110, lit.text};
  if (!a.lineErrorFlag && !a.lineWarningFlag && floatPrecisionContext != 0 && lit.text != "+0" &&
      lit.radix != floatPrecisionContext)
    a.reportWarning(518);
  if (floating && !checkLiteralRange(lit)) warnOncePerLine(a, 518);
  return lit;
}

bool convertRadix(std::string_view text, int radix, std::uint32_t& value, bool* overflow) {
  value = 0;
  int significant = 0;
  bool over = false;
  for (char ch : text) {
    int d = hexValue(static_cast<unsigned char>(ch));
    if (d >= radix) return false;
    if (significant > 0 || d != 0) ++significant;
    if (radix == 10 && significant == 10 && (value > 429496729u || (value == 0x19999999u && d > 5))) over = true;
    value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(d);
  }
  int maxDigits = radix == 2 ? 32 : radix == 8 ? 11 : radix == 10 ? 10 : 8;
  if (significant > maxDigits) over = true;
  if (overflow) *overflow = over;
  return true;
}

std::uint32_t literalValue(Assembler& a, const NumLiteral& lit) {
  std::string_view text(lit.text);
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  int radix = lit.radix;
  if (lit.token == kTokenFloating) {
    text = text.substr(0, text.find_first_of(".eE"));
    radix = 10;
  }
  std::uint32_t v = 0;
  bool overflow = false;
  if (!convertRadix(text, radix, v, &overflow)) {
    errorUnlessLineFailed(a, 200);
    return 0;
  }
  if (overflow) {
    if (a.passNumber <= 1) warnOncePerLine(a, 501);
    if (lit.token == kTokenFloating) return 0;
  }
  return v;
}

int normalizeDecimal(Assembler& a, std::string text, FloatPair& out, int precision, bool rangeCheck) {
  out = FloatPair{};
  std::string bare = text.substr(!text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0);
  if (bare == "0") return 1;
  std::string mant;
  long exponent = 0;
  if (text.find_first_of("eE") != std::string::npos) {
    splitE(text, mant, exponent);
  } else {
    std::string t = text;
    long carry = 0;
    roundTo16(t, carry);
    splitE(printE(std::strtold(t.c_str(), nullptr) * (carry ? 10.0L : 1.0L)), mant, exponent);
  }
  if (rangeCheck) {
    std::string digits = mant.substr(!mant.empty() && (mant[0] == '+' || mant[0] == '-') ? 1 : 0);
    std::size_t point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
    if (whole.empty()) whole = "0";
    std::string rewritten = whole.substr(0, 1) + "." + whole.substr(1) + frac;
    long test = exponent + static_cast<long>(whole.size()) - 1;
    RangeLimits lim = limitsOf(precision);
    bool outOfRange = test > lim.bound || test < -lim.bound || (test == lim.bound && rewritten > lim.largest) ||
                      (test == -lim.bound && rewritten < lim.smallest);
    if (outOfRange) {
      warnOncePerLine(a, 501);
      return -1;
    }
  }
  long carry = 0;
  roundTo16(mant, carry);
  out.mantissa = std::strtod(mant.c_str(), nullptr);
  if (carry) out.mantissa *= 10;
  out.exponent = static_cast<std::int32_t>(exponent);
  return 0;
}

FloatPair integerPair(Assembler& a, std::int32_t value) {
  FloatPair p;
  if (value == 0) return p;
  normalizeDecimal(a, printE(value), p, -1, false);
  return p;
}

FloatPair floatArith(Assembler& a, FloatPair l, FloatPair r, char op) {
  FloatPair out;
  switch (op) {
    case '+':
    case '-': {
      // Past 40 digits of difference the smaller operand no longer counts.
      if (l.exponent < r.exponent - 40) l = FloatPair{0, r.exponent};
      if (r.exponent < l.exponent - 40) r = FloatPair{0, l.exponent};
      while (l.exponent < r.exponent) {
        l.mantissa /= 10;
        ++l.exponent;
      }
      while (r.exponent < l.exponent) {
        r.mantissa /= 10;
        ++r.exponent;
      }
      out.exponent = l.exponent;
      out.mantissa = op == '+' ? l.mantissa + r.mantissa : l.mantissa - r.mantissa;
      break;
    }
    case '*':
      out.mantissa = l.mantissa * r.mantissa;
      out.exponent = l.exponent + r.exponent;
      break;
    case '/':
      if (r.mantissa == 0) {
        errorUnlessLineFailed(a, 201);
        return FloatPair{};
      }
      out.mantissa = l.mantissa / r.mantissa;
      out.exponent = l.exponent - r.exponent;
      if (out.exponent == 0) {
        FloatPair n;
        if (normalizeDecimal(a, printE(out.mantissa), n, -1, false) < 0) return FloatPair{};
        out = n;
      }
      break;
    default:
      break;
  }
  return out;
}

std::int32_t floatToIntTrunc(FloatPair pair) {
  if (pair.mantissa == 0) return 0;
  long double v = applyExponent(pair.mantissa, pair.exponent);
  if (!(std::fabs(v) < 9.2e18L)) return v < 0 ? 0 : -1;  // beyond 64 bits: low 32 bits of the saturated value
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)));
}

std::int32_t floatToInteger(Assembler& a, FloatPair pair) {
  if (pair.mantissa == 0) return 0;
  std::string printed;
  long exponent = 0;
  std::string mant;
  if (pair.exponent < 308) {
    splitE(printE(applyExponent(pair.mantissa, pair.exponent)), mant, exponent);
  } else {
    splitE(printE(pair.mantissa), mant, exponent);
    exponent += pair.exponent;
  }
  if (exponent < 0) return 0;
  bool negative = !mant.empty() && mant[0] == '-';
  std::string digits;
  for (char c : mant)
    if (isDecDigit(c)) digits += c;
  std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() < whole) digits.append(whole - digits.size(), '0');
  std::uint32_t v = 0;
  bool warned = false;
  for (std::size_t i = 0; i < whole; ++i) {
    if (v > 214748364u && !warned) {
      warnOncePerLine(a, 501);
      warned = true;
    }
    v = v * 10 + static_cast<std::uint32_t>(digits[i] - '0');
  }
  if (digits.compare(whole, 5, "99999") == 0) ++v;
  return negative ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
}

std::string formatFloat(Assembler& a, FloatPair pair, int precision) {
  if (pair.mantissa == 0) return "0";
  long double m = pair.mantissa;
  long rest = pair.exponent;
  if ((precision == 32 || precision == 64) && pair.exponent < 308) {
    m = applyExponent(m, pair.exponent);
    rest = 0;
  }
  std::string mant;
  long exponent = 0;
  splitE(printE(m), mant, exponent);
  exponent += rest;
  long bound = limitsOf(precision).bound;
  if (exponent > bound || exponent < -bound) warnOncePerLine(a, 518);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+ld", exponent);
  return mant + "e" + buf;
}

std::vector<std::uint8_t> decimalToBinary(Assembler& a, const std::string& text, int precision) {
  std::size_t size = precision == 32 ? 4 : precision == 64 ? 8 : 10;
  std::vector<std::uint8_t> bytes(size, 0);
  // A clean text for the C library: sign, digits, point, exponent.
  std::string clean;
  bool inExponent = false, expSign = false, anyDigit = false, nonZero = false;
  for (char c : text) {
    if (c == 'e' || c == 'E') {
      if (!inExponent) clean += 'e';
      inExponent = true;
    } else if (c == '+' || c == '-') {
      if (!inExponent && clean.empty())
        clean += c;
      else if (inExponent && !expSign) {
        clean += c;
        expSign = true;
      }
    } else if (c == '.' && !inExponent) {
      if (clean.find('.') == std::string::npos) clean += c;
    } else if (isDecDigit(c)) {
      clean += c;
      if (!inExponent) {
        anyDigit = true;
        nonZero = nonZero || c != '0';
      }
    }
  }
  if (!anyDigit || !nonZero) return bytes;
  if (!clean.empty() && clean.back() == 'e') clean.pop_back();
  unsigned char raw[16] = {};
  bool tiny = false;
  if (precision == 32) {
    float f = std::strtof(clean.c_str(), nullptr);
    tiny = std::fabs(f) < FLT_MIN;
    std::memcpy(raw, &f, 4);
  } else if (precision == 64) {
    double d = std::strtod(clean.c_str(), nullptr);
    tiny = std::fabs(d) < DBL_MIN;
    std::memcpy(raw, &d, 8);
  } else {
    long double x = std::strtold(clean.c_str(), nullptr);
    tiny = std::fabs(x) < LDBL_MIN;
    static_assert(LDBL_MANT_DIG == 64, "extended values need the 80-bit format");
    std::memcpy(raw, &x, 10);
  }
  if (tiny) {
    warnOncePerLine(a, 501);
    return bytes;
  }
  for (std::size_t i = 0; i < size; ++i) bytes[i] = raw[size - 1 - i];
  return bytes;
}

std::uint32_t fimValue(Assembler& a, FloatPair pair, FimCode code) {
  if (a.lineErrorFlag) return 0;
  int precision = code == FimCode::S ? 32 : (code == FimCode::DH || code == FimCode::DL) ? 64 : 80;
  std::vector<std::uint8_t> b = decimalToBinary(a, formatFloat(a, pair, precision), precision);
  auto take = [&](std::size_t from, std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | b[from + i];
    return v;
  };
  switch (code) {
    case FimCode::S: return take(0, 4);
    case FimCode::DH: return take(0, 4);
    case FimCode::DL: return take(4, 4);
    case FimCode::XH: return take(0, 2);
    case FimCode::XM: return take(2, 4);
    case FimCode::XL: return take(6, 4);
  }
  return 0;
}

}  // namespace qrtrans
