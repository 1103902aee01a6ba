// Numeric and character literals, floating pairs and their conversion to
// IEEE single, double and extended encodings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrtrans {

class Assembler;

constexpr int kTokenInteger = 300;
constexpr int kTokenFloating = 301;

struct NumLiteral {
  std::string text;  // starts with the sign '+'
  int token = kTokenInteger;
  int radix = 10;          // 2, 8, 10, 16; for floating literals the precision 32, 64 or 80
  bool malformed = false;  // a character constant without its closing quote
  // An integer short enough that it cannot overflow, with its value as
  // the lexer read it.
  bool valueKnown = false;
  std::uint32_t value = 0;
};

// A literal as a token holds it, its text in the source line or in the
// lexer's store.
struct LiteralRef {
  std::string_view text;  // as NumLiteral's, or an integer's digits alone (the sign '+' implied)
  std::uint32_t value = 0;
  std::int16_t token = kTokenInteger;
  std::uint8_t radix = 10;
  bool malformed = false;
  bool valueKnown = false;
  LiteralRef() = default;
  // Views lit's text.
  LiteralRef(const NumLiteral& lit)
      : text(lit.text),
        value(lit.value),
        token(static_cast<std::int16_t>(lit.token)),
        radix(static_cast<std::uint8_t>(lit.radix)),
        malformed(lit.malformed),
        valueKnown(lit.valueKnown) {}
};

// A floating value: mantissa x 10^exponent.
struct FloatPair {
  double mantissa = 0;
  std::int32_t exponent = 0;
};

// Characters of a source line with one character of push-back; -1 at the end.
class CharCursor {
 public:
  explicit CharCursor(std::string_view text) : text_(text) {}
  int get() { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : (++past_, -1); }
  void unget() {
    if (past_ > 0)
      --past_;
    else if (pos_ > 0)
      --pos_;
  }
  std::size_t position() const { return pos_; }
  void setPosition(std::size_t pos) {
    pos_ = pos;
    past_ = 0;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int past_ = 0;
};

// Reads the escape after a backslash: the character, or -1 (invalid; error
// 202 is reported).
int readEscape(Assembler& a, CharCursor& in);

// Scans a literal starting with `first` (a digit or a quote).
NumLiteral scanNumber(Assembler& a, CharCursor& in, int first, int floatPrecisionContext = 0);

// value = value x radix + digit; false when a character is not a digit of
// the radix.  overflow is set when the number has more digits than 32 bits
// hold.
bool convertRadix(std::string_view text, int radix, std::uint32_t& value, bool* overflow = nullptr);
// The integer value of a literal (floating ones: the digits before '.' or 'E').
std::uint32_t literalValue(Assembler& a, const LiteralRef& lit);

// 0 success, 1 the text is exactly "0", -1 out of the precision's range
// (precision 32, 64, 80, or -1 for the extended range).
int normalizeDecimal(Assembler& a, std::string_view written, FloatPair& out, int precision, bool rangeCheck = true);
// op: '+', '-', '*', '/'.
FloatPair floatArith(Assembler& a, FloatPair left, FloatPair right, char op);
std::int32_t floatToIntTrunc(FloatPair pair);
std::int32_t floatToInteger(Assembler& a, FloatPair pair);
// The pair of an integer (printed and normalised).
FloatPair integerPair(Assembler& a, std::int32_t value);
std::string formatFloat(Assembler& a, FloatPair pair, int precision);
// 4, 8 or 10 bytes, most significant first.
std::vector<std::uint8_t> decimalToBinary(Assembler& a, const std::string& text, int precision);

// The FIM operators.
enum class FimCode { S, DH, DL, XH, XM, XL };
std::uint32_t fimValue(Assembler& a, FloatPair pair, FimCode code);

}  // namespace qrtrans
