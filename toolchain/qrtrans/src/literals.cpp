/*
 * Turns the spelling of numeric constants into values and binary encodings. Source characters are
 * scanned into a NumLiteral that holds a signed text and a radix; from there integers go through a
 * 32-bit radix conversion, and floating constants become a FloatPair, a decimal mantissa with a
 * power of ten. Arithmetic works on such pairs, which are later cut to an integer or printed as
 * decimal text and encoded as 4, 8 or 10 bytes. The functions share no state of their own, but the
 * error and warning flags of the current line in the Assembler decide whether a further message is
 * reported.
 */
#include "literals.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assembler.h"
#include "toolchain/names.h"

namespace qrtrans {

namespace {

// Takes the int a cursor returns, so a negative end-of-input value fails each range test and
// counts as no digit.
bool isHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDecDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDecDigit(c); }

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Higher than the radixes 2, 8, 10 and 16, so convertRadix rejects a non-digit with the same
  // test that rejects a digit too large for the radix.
  return 99;
}

// Once the line's error flag is up, further errors found on the same line stay silent; callers
// still have to return a usable result.
void errorUnlessLineFailed(Assembler& a, int n) {
  if (!a.lineErrorFlag) a.reportError(n);
}

void warnOncePerLine(Assembler& a, int n) {
  if (!a.lineWarningFlag) a.reportWarning(n);
}

// "%+.*e" at precision 15.
std::string printE(long double v) {
  // Gives 16 significant digits, one of them before the point, so roundTo16 leaves a mantissa
  // printed here as it is.
  char buf[80];
  std::snprintf(buf, sizeof buf, "%+.*Le", 15, v);
  return buf;
}

// Splits a printout "+d.ddde+xx" into its mantissa text and exponent.
void splitE(const std::string& text, std::string& mantissa, long& exponent) {
  // "+1.5e+03" gives "+1.5" and 3. Without an 'e' the whole text is the mantissa and the exponent
  // is 0.
  std::size_t e = text.find_first_of("eE");
  mantissa = text.substr(0, e);
  exponent = e == std::string::npos ? 0 : std::strtol(text.c_str() + e + 1, nullptr, 10);
}

long double applyExponent(long double m, long e) {
  // Beyond these every value is infinite or zero in the extended format.
  if (e > 6000) e = 6000;
  if (e < -6000) e = -6000;
  // Scales one decimal step at a time, and each step rounds in long double. Another way of
  // computing the power could change the last printed digits.
  for (; e > 0; --e) m *= 10;
  for (; e < 0; ++e) m /= 10;
  return m;
}

// Rounds the digits of text to 16 significant ones; a carry out of the
// first digit increments exponent.
void roundTo16(std::string& text, long& exponent) {
  // Only the first 17 digits matter: 16 are kept and the next decides the rounding. Leading zeros
  // count as digits too, while sign and point are skipped over.
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < text.size() && at.size() < 17; ++i)
    if (isDecDigit(text[i])) at.push_back(i);
  // With 16 digits or fewer there is nothing to round.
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
  // Sixteen nines followed by a 5 arrive here as sixteen zeros. The first becomes 1 and the
  // exponent takes the extra power of ten, so 9.99... turns into 1.00... with exponent + 1.
  if (carry) {
    text[at[0]] = '1';
    for (int i = 1; i < 16; ++i) text[at[i]] = '0';
    ++exponent;
  }
  text.resize(at[15] + 1);
}

// The two texts are mantissas with one digit before the point. They apply only when the decimal
// exponent equals the bound, and are compared as strings, which orders them correctly as long as
// the other text also has one digit there.
struct RangeLimits {
  long bound;
  const char* smallest;
  const char* largest;
};

// A precision other than 32 or 64 gets the limits of the extended format.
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
  // For a floating literal the radix field holds the precision, not a number base.
  RangeLimits lim = limitsOf(lit.radix);
  std::string bound = std::to_string(lim.bound);
  bool out = false;
  // Without leading zeros a longer digit string is the larger number, and strings of equal length
  // compare like numbers. At precision 32, "+1e+39" has "39" above "38" and is rewritten as
  // "+1e+38".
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

// Expects the backslash to be consumed already. Returns the character's value, or -1 when the
// escape is unusable.
int readEscape(Assembler& a, CharCursor& in) {
  int c = in.get();
  if (const int control = tc::control_escape(c); control >= 0) return control;
  switch (c) {
    case '"':
    case '\'':
    case '?':
    case '\\':
      return c;
    case '0':
      return 0;
    default:
      break;
  }
  // Up to three octal digits in total. "\777" gives 511, which draws the warning and is cut to
  // 255.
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
    // -1 marks that no digit has been seen, which keeps "\x" without digits apart from "\x0".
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
  // The line end goes back to the cursor so that the caller sees it and can end its own scan.
  if (c == '\n' || c < 0) in.unget();
  errorUnlessLineFailed(a, 202);
  return -1;
}

// The caller has already read the first character and passes it in; the cursor stands behind it.
// The text always starts with '+', and radix has two uses: the number base of an integer, or the
// precision 32, 64 or 80 that a floating literal gets from its suffix or by default.
NumLiteral scanNumber(Assembler& a, CharCursor& in, int first, int floatPrecisionContext) {
  NumLiteral lit;
  lit.text = "+";
  bool floating = false;
  auto collect = [&](auto pred) {
    int c;
    while ((c = in.get()) >= 0 && pred(c)) lit.text += static_cast<char>(c);
    // The character that ended the run was read as well and belongs to whatever follows.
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
        // The sign is written out when the source has none, so 1e5 and 1e+5 give the same text.
        lit.text += '+';
        in.unget();
      }
      // Only looks ahead: a missing digit is reported, and the digit goes back for collect to
      // read.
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
        // An unclosed quote ends at the line end, which stays unread; characters gathered so far
        // still form the value.
        lit.malformed = true;
        break;
      }
      if (c == '\'') break;
      if (c == '\\' && !a.settings.noEscapes) {
        c = readEscape(a, in);
        // A bad escape adds no character, and scanning continues to the closing quote.
        if (c < 0) continue;
      }
      // Only four bytes fit in 32 bits, so a fifth character pushes out the oldest and the last
      // four remain.
      if (chars.size() == 4) {
        if (!warned) warnOncePerLine(a, 500);
        warned = true;
        chars.erase(chars.begin());
      }
      chars.push_back(c);
    }
    static const char kHex[] = "0123456789ABCDEF";
    // Each character becomes two hex digits: 'AB' gives "+4142" with radix 16.
    for (int c : chars) {
      lit.text += kHex[(c >> 4) & 15];
      lit.text += kHex[c & 15];
    }
    if (chars.empty()) lit.text += '0';
    lit.radix = 16;
  } else if (a.settings.suffixNumbers && isDecDigit(first)) {
    // The base is known only from the suffix, and B and D are hex digits themselves. So the hex
    // reading is tried first and undone if no H follows: 101B is first swallowed whole, then
    // reread from here as the digits 101 with suffix B.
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
      // The digits are not checked against the suffix here. 102B passes as radix 2, and
      // convertRadix refuses the 2 later.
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
    // -2 records that no second character was read, so nothing must be given back further down.
    int c = first == '0' ? in.get() : -2;
    if (first == '0' && isDecDigit(c)) {
      in.unget();
      // The leading 0 is a prefix and stays out of the text: 017 gives "+17" with radix 8.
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
    // strchr also finds the terminating NUL of its string, so the test c > 0 keeps a zero byte
    // from passing as a suffix letter.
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
  // The length includes the leading '+', which leaves room for 98 characters of the number itself.
  if (lit.text.size() >= 100) throw Fatal{110, lit.text};
  if (!a.lineErrorFlag && !a.lineWarningFlag && floatPrecisionContext != 0 && lit.text != "+0" &&
      lit.radix != floatPrecisionContext)
    a.reportWarning(518);
  if (floating && !checkLiteralRange(lit)) warnOncePerLine(a, 518);
  return lit;
}

// Expects text without a sign, since a sign counts as an invalid digit. Returns false at the first
// bad digit and then leaves *overflow unset; on overflow it returns true with the value modulo
// 2^32. Empty text gives 0.
bool convertRadix(std::string_view text, int radix, std::uint32_t& value, bool* overflow) {
  value = 0;
  int significant = 0;
  bool over = false;
  for (char ch : text) {
    int d = hexValue(static_cast<unsigned char>(ch));
    if (d >= radix) return false;
    if (significant > 0 || d != 0) ++significant;
    // At the tenth digit, value still holds the first nine. 429496729 followed by 5 is 4294967295,
    // the largest that fits; a 6 there overflows.
    if (radix == 10 && significant == 10 && (value > 429496729u || (value == 0x19999999u && d > 5))) over = true;
    value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(d);
  }
  int maxDigits = radix == 2 ? 32 : radix == 8 ? 11 : radix == 10 ? 10 : 8;
  if (significant > maxDigits) over = true;
  if (overflow) *overflow = over;
  return true;
}

// A sign in the text is dropped and does not affect the result.
std::uint32_t literalValue(Assembler& a, const LiteralRef& lit) {
  if (lit.valueKnown) return lit.value;
  std::string_view text(lit.text);
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  int radix = lit.radix;
  if (lit.token == kTokenFloating) {
    // Only the digits before the point or exponent count: 12.9e3 gives 12.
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
    // An integer keeps its wrapped value, so 4294967301 gives 5, while a floating literal gives 0.
    // The warning is held back after the first pass, but the result is the same in each pass.
    if (a.passNumber <= 1) warnOncePerLine(a, 501);
    if (lit.token == kTokenFloating) return 0;
  }
  return v;
}

// Returns 1 for a plain zero, -1 when the range check fails, and 0 otherwise. In the first two
// cases out is the default pair.
int normalizeDecimal(Assembler& a, std::string_view written, FloatPair& out, int precision, bool rangeCheck) {
  const std::string text(written);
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
    // Moves the point behind the first digit so that the limits can be compared: 12.5e10 becomes
    // "1.25" with test exponent 10 + 2 - 1 = 11.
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
  // The carry goes into the mantissa, not the exponent: rounded-up nines give mantissa 10 with the
  // exponent as written, which is the same value.
  if (carry) out.mantissa *= 10;
  out.exponent = static_cast<std::int32_t>(exponent);
  return 0;
}

// The same pair as normalising the printout of the value: an int32 has at
// most 10 digits and 10^9 is exact in a double, so the one correctly
// rounded division equals reading the exact 16-digit mantissa text back.
FloatPair integerPair(Assembler& a, std::int32_t value) {
  (void)a;
  FloatPair p;
  if (value == 0) return p;
  // Widened before negating, because the magnitude of the smallest int32 does not fit in an int32.
  std::int64_t magnitude = value < 0 ? -std::int64_t(value) : std::int64_t(value);
  double scale = 1;
  // -1250 takes three steps: scale 1000, exponent 3, mantissa -1.25.
  for (std::int64_t m = magnitude; m >= 10; m /= 10) {
    scale *= 10;
    ++p.exponent;
  }
  p.mantissa = static_cast<double>(value) / scale;
  return p;
}

// The result need not have one digit before the point: 5 * 4 gives mantissa 20 with exponent 0.
// floatToInteger and formatFloat cope with that by printing the value anew.
FloatPair floatArith(Assembler& a, FloatPair l, FloatPair r, char op) {
  FloatPair out;
  switch (op) {
    case '+':
    case '-': {
      // Past 40 digits of difference the smaller operand no longer counts.
      if (l.exponent < r.exponent - 40) l = FloatPair{0, r.exponent};
      if (r.exponent < l.exponent - 40) r = FloatPair{0, l.exponent};
      // After the cut above, the exponents differ by at most 40, which bounds both loops. For
      // 1.5e3 + 2e1 the right side becomes 0.02e3 and the sum 1.52e3.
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
      // A quotient with exponent 0 is brought back to one digit before the point: 1 / 4 gives
      // 0.25, then 2.5 with exponent -1. Without the range check the precision is not looked at,
      // so -1 only fills the place.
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

// Truncates towards zero and keeps the low 32 bits: 4294967301 gives 5.
std::int32_t floatToIntTrunc(FloatPair pair) {
  if (pair.mantissa == 0) return 0;
  long double v = applyExponent(pair.mantissa, pair.exponent);
  // Must come before the cast, which is undefined for values outside int64. Written as a negated
  // "less than", it also catches a NaN.
  if (!(std::fabs(v) < 9.2e18L)) return v < 0 ? 0 : -1;  // beyond 64 bits: low 32 bits of the saturated value
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)));
}

// Takes the integer from the 16 printed digits instead of casting, so that a value just below a
// whole number through rounding can still reach it.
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
  // The magnitude is below 1, and such a value gives 0 however close to 1 it is.
  if (exponent < 0) return 0;
  bool negative = !mant.empty() && mant[0] == '-';
  std::string digits;
  for (char c : mant)
    if (isDecDigit(c)) digits += c;
  std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  // Guarantees a digit for each place before the point; 1e20 needs 21. The compare after the loop
  // also relies on it, since it would throw if whole lay past the end of the string.
  if (digits.size() < whole) digits.append(whole - digits.size(), '0');
  std::uint32_t v = 0;
  bool warned = false;
  for (std::size_t i = 0; i < whole; ++i) {
    // Tested before the next digit goes in, so the warning starts at 2147483650. The loop then
    // continues modulo 2^32.
    if (v > 214748364u && !warned) {
      warnOncePerLine(a, 501);
      warned = true;
    }
    v = v * 10 + static_cast<std::uint32_t>(digits[i] - '0');
  }
  // Five nines right after the point count as the next whole number: 2.999995 gives 3, but 2.9999
  // gives 2.
  if (digits.compare(whole, 5, "99999") == 0) ++v;
  return negative ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
}

std::string formatFloat(Assembler& a, FloatPair pair, int precision) {
  if (pair.mantissa == 0) return "0";
  long double m = pair.mantissa;
  long rest = pair.exponent;
  // For single and double the power is multiplied in before printing; otherwise only the mantissa
  // is printed and the pair's exponent is added to the printed one. Mantissa 12.5 with exponent 2
  // gives "+1.250000000000000e+3".
  if ((precision == 32 || precision == 64) && pair.exponent < 308) {
    m = applyExponent(m, pair.exponent);
    rest = 0;
  }
  std::string mant;
  long exponent = 0;
  splitE(printE(m), mant, exponent);
  exponent += rest;
  long bound = limitsOf(precision).bound;
  // Only warns; the text is still returned with its exponent unchanged.
  if (exponent > bound || exponent < -bound) warnOncePerLine(a, 518);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+ld", exponent);
  return mant + "e" + buf;
}

namespace {

using U128 = unsigned __int128;

// A power of ten as (mantissa / 2^128) x 2^exponent, the mantissa cut to
// 128 bits (eight 16-bit words, most significant first, top bit set).
struct PowerOfTen {
  std::int32_t exponent;
  std::uint16_t words[8];
};

// 10^-1024, 10^-512, ..., 10^-1.
constexpr PowerOfTen kNegativePowers[11] = {
    {-3401, {0xA2A6, 0x82A5, 0xDA57, 0xC0BD, 0x87A6, 0x0158, 0x6BD3, 0xF698}},
    {-1700, {0x9049, 0xEE32, 0xDB23, 0xD21C, 0x7132, 0xD332, 0xE3F2, 0x04D4}},
    {-850, {0xC031, 0x4325, 0x637A, 0x1939, 0xFA91, 0x1155, 0xFEFB, 0x5308}},
    {-425, {0xDDD0, 0x467C, 0x64BC, 0xE4A0, 0xAC7C, 0xB3F6, 0xD05D, 0xDBDE}},
    {-212, {0xA87F, 0xEA27, 0xA539, 0xE9A5, 0x3F23, 0x98D7, 0x47B3, 0x6224}},
    {-106, {0xCFB1, 0x1EAD, 0x4539, 0x94BA, 0x67DE, 0x18ED, 0xA581, 0x4AF2}},
    {-53, {0xE695, 0x94BE, 0xC44D, 0xE15B, 0x4C2E, 0xBE68, 0x7989, 0xA9B3}},
    {-26, {0xABCC, 0x7711, 0x8461, 0xCEFC, 0xFDC2, 0x0D2B, 0x36BA, 0x7C3D}},
    {-13, {0xD1B7, 0x1758, 0xE219, 0x652B, 0xD3C3, 0x6113, 0x404E, 0xA4A8}},
    {-6, {0xA3D7, 0x0A3D, 0x70A3, 0xD70A, 0x3D70, 0xA3D7, 0x0A3D, 0x70A3}},
    {-3, {0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC}},
};

// 10^1024, 10^512, ..., 10^1.
constexpr PowerOfTen kPositivePowers[11] = {
    {3402, {0xC976, 0x7586, 0x8175, 0x0C17, 0x650D, 0x3D28, 0xF18B, 0x50CE}},
    {1701, {0xE319, 0xA0AE, 0xA60E, 0x91C6, 0xCC65, 0x5C54, 0xBC50, 0x58F8}},
    {851, {0xAA7E, 0xEBFB, 0x9DF9, 0xDE8D, 0xDDBB, 0x901B, 0x98FE, 0xEAB7}},
    {426, {0x93BA, 0x47C9, 0x80E9, 0x8CDF, 0xC66F, 0x336C, 0x36B1, 0x0137}},
    {213, {0xC278, 0x1F49, 0xFFCF, 0xA6D5, 0x3CBF, 0x6B71, 0xC76B, 0x25FB}},
    {107, {0x9DC5, 0xADA8, 0x2B70, 0xB59D, 0xF020, 0x0000, 0x0000, 0x0000}},
    {54, {0x8E1B, 0xC9BF, 0x0400, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
    {27, {0xBEBC, 0x2000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
    {14, {0x9C40, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
    {7, {0xC800, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
    {4, {0xA000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
};

U128 mantissaOf(const PowerOfTen& p) {
  U128 v = 0;
  for (std::uint16_t w : p.words) v = (v << 16) | w;
  return v;
}

// The top 128 bits of the 256-bit product of two mantissas with their top
// bits set, renormalised; exponent loses one when the product needed it.
U128 multiplyHigh(U128 a, U128 b, long& exponent) {
  const std::uint64_t ah = std::uint64_t(a >> 64), al = std::uint64_t(a), bh = std::uint64_t(b >> 64),
                      bl = std::uint64_t(b);
  // Schoolbook multiplication on 64-bit halves. The middle sum adds three terms below 2^64, so it
  // cannot overflow 128 bits, and its upper half is the carry into the top.
  const U128 low = U128(al) * bl, cross1 = U128(al) * bh, cross2 = U128(ah) * bl, high = U128(ah) * bh;
  const U128 middle = (low >> 64) + std::uint64_t(cross1) + std::uint64_t(cross2);
  const U128 top = high + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
  // Two factors of at least 2^127 give a product of at least 2^254, so one shift at most restores
  // the top bit. The bit shifted in is the highest one of the discarded lower half.
  if (top >> 127) return top;
  --exponent;
  return (top << 1) | (std::uint64_t(middle) >> 63);
}

}  // namespace

// Returns the encoding with the most significant byte first; "1" at precision 32 gives 3F 80 00
// 00. A zero gives all zero bytes, even with a minus sign.
std::vector<std::uint8_t> decimalToBinary(Assembler& a, const std::string& text, int precision) {
  const int size = precision == 32 ? 4 : precision == 64 ? 8 : 10;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);

  // The digits into a 128-bit integer while its top four bits are clear;
  // decimal counts the digits dropped before the point and those kept
  // after it.
  U128 value = 0;
  long decimal = 0, exponentDigits = 0;
  bool negative = false, signSeen = false, fraction = false;
  bool inExponent = false, exponentSignSeen = false, exponentNegative = false, exponentFull = false;
  for (char c : text) {
    if (inExponent) {
      if ((c == '+' || c == '-') && !exponentSignSeen) {
        exponentSignSeen = true;
        exponentNegative = c == '-';
      } else if (isDecDigit(c) && !exponentFull) {
        long next = exponentDigits * 10 + (c - '0');
        long effective = decimal + (exponentNegative ? -next : next);
        if (effective < -4931 || effective > 4932)
          exponentFull = true;
        else
          exponentDigits = next;
      }
    } else if (c == 'e' || c == 'E') {
      inExponent = true;
    } else if (c == '+' || c == '-') {
      if (!signSeen) negative = c == '-';
      signSeen = true;
    } else if (c == '.') {
      fraction = true;
    } else if (isDecDigit(c)) {
      // Below 2^124, ten times the value plus a digit still fits in 128 bits. "12.5" leaves value
      // 125 and decimal -1.
      if ((value >> 124) == 0) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (fraction) --decimal;
      } else if (!fraction) {
        ++decimal;
      }
    }
  }
  if (value == 0) return bytes;
  long rest = decimal + (exponentNegative ? -exponentDigits : exponentDigits);

  // value = (mantissa / 2^128) x 2^binary with the mantissa's top bit set.
  long binary = 128;
  // Ends only because zero has returned already. For 1 it shifts 127 times and leaves binary at 1,
  // meaning 0.5 x 2^1.
  while ((value >> 127) == 0) {
    value <<= 1;
    --binary;
  }
  const PowerOfTen* powers = rest < 0 ? kNegativePowers : kPositivePowers;
  if (rest < 0) rest = -rest;
  // Splits the exponent into powers of two, with power and i moving together down the table: 300
  // uses 256, 32, 8 and 4. An entry is used again while rest still reaches it, so 4932 takes 1024
  // four times.
  for (long power = 1024, i = 0; rest > 0 && i < 11;) {
    if (rest >= power) {
      value = multiplyHigh(value, mantissaOf(powers[i]), binary);
      binary += powers[i].exponent;
      rest -= power;
    } else {
      power /= 2;
      ++i;
    }
  }

  // Round half up at the first bit below the significand.
  const int bits = precision == 32 ? 24 : precision == 64 ? 53 : 64;
  U128 significand = value >> (128 - bits);
  if ((value >> (127 - bits)) & 1) {
    ++significand;
    // Rounding up a significand of all ones gives 2^bits, one bit too wide; halving it and raising
    // the exponent keeps the value.
    if (significand >> bits) {
      significand >>= 1;
      ++binary;
    }
  }
  const long bias = precision == 32 ? 127 : precision == 64 ? 1023 : 16383;
  const long allOnes = 2 * bias + 1;
  // The mantissa lies in [0.5, 1), while the encoding counts from [1, 2), hence the 1 taken off.
  long biased = binary - 1 + bias;
  // No denormal is produced: a value below the normal range becomes zero with a warning.
  if (biased <= 0) {
    warnOncePerLine(a, 501);
    return bytes;
  }
  if (biased >= allOnes) {
    biased = allOnes;
    significand = 0;
  }
  // Single and double drop the leading bit; extended keeps it.
  const int fieldBits = precision == 80 ? 64 : bits - 1;
  significand &= (U128(1) << fieldBits) - 1;
  U128 word = (U128(negative) << (8 * size - 1)) | (U128(biased) << fieldBits) | significand;
  for (int i = size - 1; i >= 0; --i, word >>= 8) bytes[static_cast<std::size_t>(i)] = std::uint8_t(word);
  return bytes;
}

// Each call encodes the whole number and returns one piece of it, so a constant spread over
// several words needs one call per piece. 1.0 gives 0x3FF00000 for DH and 0 for DL. A line that
// has already failed gives 0.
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
    case FimCode::S:
    case FimCode::DH:
      return take(0, 4);
    case FimCode::DL:
      return take(4, 4);
    // The ten extended bytes split into 2, 4 and 4; this first piece holds the sign and exponent.
    case FimCode::XH:
      return take(0, 2);
    case FimCode::XM:
      return take(2, 4);
    case FimCode::XL:
      return take(6, 4);
  }
  return 0;
}

}  // namespace qrtrans
