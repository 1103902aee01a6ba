// Literals, floating pairs and IEEE encodings.
#include "fixture.h"
#include "literals.h"

#include <cstring>

namespace {

using qrtrans_test::Parts;

struct Scanned {
  std::uint32_t value = 0;
  int token = 0;
  int radix = 0;
  std::string err;
  std::size_t used = 0;
};

Scanned Scan(const std::string& text, bool suffix = false, bool noEscapes = false) {
  Parts p;
  p.a.files = {{"t.asm", 0}};
  p.a.passNumber = 1;
  p.a.files[0].line = 1;
  p.a.settings.suffixNumbers = suffix;
  p.a.settings.noEscapes = noEscapes;
  qrtrans::CharCursor in(text);
  int first = in.get();
  qrtrans::NumLiteral lit = qrtrans::scanNumber(p.a, in, first);
  Scanned s;
  s.value = qrtrans::literalValue(p.a, lit);
  s.token = lit.token;
  s.radix = lit.radix;
  s.used = in.position();
  p.a.flushAllMessages();
  s.err = p.err();
  return s;
}

TEST(QrtransLiterals, IntegerForms) {
  struct Row {
    const char* text;
    bool suffix;
    std::uint32_t value;
    const char* err;  // message number shown, "" for none
  };
  const Row rows[] = {
      {"0x1F", false, 31, ""},
      {"017", false, 15, ""},
      {"018", false, 1, "202"},
      {"0y101", false, 5, ""},
      {"12H", false, 12, "202"},
      {"0FFH", true, 255, ""},
      {"101B", true, 5, ""},
      {"17Q", true, 15, ""},
      {"99D", true, 99, ""},
      {"0", false, 0, ""},
      {"4294967295", false, 0xFFFFFFFFu, ""},
      {"4294967296", false, 0, "501"},
      {"0x", false, 0, "202"},
      {"12", true, 12, ""},
      {"'ABCDE'", false, 0x42434445u, "500"},
      {"'AB'", false, 0x4142, ""},
      {"'\\x41\\n'", false, 0x410A, ""},
      {"'\\q'", false, 0, "202"},
      {"'\\x41'", true, 0x41, ""},
      {"'\\\\'", false, 0x5C, ""},
  };
  for (const auto& row : rows) {
    Scanned s = Scan(row.text, row.suffix);
    EXPECT_EQ(s.value, row.value) << row.text;
    EXPECT_EQ(s.token, qrtrans::kTokenInteger) << row.text;
    if (*row.err)
      EXPECT_NE(s.err.find(std::string("-") + row.err + " :"), std::string::npos) << row.text << ": " << s.err;
    else
      EXPECT_EQ(s.err, "") << row.text;
  }
  // Five characters give one warning.
  Scanned five = Scan("'ABCDEF'");
  EXPECT_EQ(std::count(five.err.begin(), five.err.end(), '\n'), 1);
  // -XE: the backslash is an ordinary character.
  EXPECT_EQ(Scan("'\\n'", false, true).value, 0x5C6Eu);
}

TEST(QrtransLiterals, FloatingForms) {
  struct Row {
    const char* text;
    bool suffix;
    int precision;
  };
  const Row rows[] = {{"1.5", false, 64}, {"1.5F", false, 32}, {"1.5L", false, 80}, {"2e3", false, 64},
                      {"1.5F", true, 32}, {"1.5", true, 64},   {"3F", false, 32}};
  for (const auto& row : rows) {
    Scanned s = Scan(row.text, row.suffix);
    EXPECT_EQ(s.token, qrtrans::kTokenFloating) << row.text;
    EXPECT_EQ(s.radix, row.precision) << row.text;
    EXPECT_EQ(s.err, "") << row.text;
  }
  EXPECT_NE(Scan("1e+").err.find("-202 :"), std::string::npos);
  EXPECT_NE(Scan("5.0e39F").err.find("-518 :"), std::string::npos);
}

TEST(QrtransLiterals, FloatValues) {
  Parts p;
  auto& a = p.a;
  qrtrans::FloatPair one{1.0, 0};
  EXPECT_EQ(qrtrans::fimValue(a, one, qrtrans::FimCode::S), 0x3F800000u);
  EXPECT_EQ(qrtrans::fimValue(a, one, qrtrans::FimCode::XH), 0x3FFFu);
  EXPECT_EQ(qrtrans::fimValue(a, one, qrtrans::FimCode::XM), 0x80000000u);
  EXPECT_EQ(qrtrans::fimValue(a, one, qrtrans::FimCode::DH), 0x3FF00000u);
  EXPECT_EQ(qrtrans::fimValue(a, one, qrtrans::FimCode::DL), 0u);
  EXPECT_EQ(qrtrans::fimValue(a, qrtrans::FloatPair{-2.5, 0}, qrtrans::FimCode::S), 0xC0200000u);
  EXPECT_EQ(qrtrans::decimalToBinary(a, "-0.0", 32), std::vector<std::uint8_t>(4, 0));
  // Beyond single: infinity; below its smallest normal: zero and 501.
  EXPECT_EQ(qrtrans::decimalToBinary(a, "+1e+39", 32), (std::vector<std::uint8_t>{0x7F, 0x80, 0, 0}));
  EXPECT_EQ(qrtrans::decimalToBinary(a, "+1e-40", 32), std::vector<std::uint8_t>(4, 0));
  using Bytes = std::vector<std::uint8_t>;
  // Half way rounds up, and a carry out of the top renormalises.
  EXPECT_EQ(qrtrans::decimalToBinary(a, "+18446744073709551617", 80), (Bytes{0x40, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(qrtrans::decimalToBinary(a, "+33554431", 32), (Bytes{0x4C, 0, 0, 0}));
  // Digits past what 128 bits hold count as powers of ten.
  EXPECT_EQ(qrtrans::decimalToBinary(a, "+1" + std::string(40, '0') + ".0", 64),
            (Bytes{0x48, 0x3D, 0x63, 0x29, 0xF1, 0xC3, 0x5C, 0xA5}));
  EXPECT_EQ(qrtrans::decimalToBinary(a, "-2e+4932", 80), (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));

  struct Row {
    double mantissa;
    int exponent;
    std::int32_t value;
  };
  const Row rows[] = {{2.9999, 0, 2}, {2.99999, 0, 3}, {0.99999, 0, 0}, {-1.5, 1, -15}, {1.25, 2, 125}, {0, 5, 0}};
  for (const auto& row : rows)
    EXPECT_EQ(qrtrans::floatToInteger(a, {row.mantissa, row.exponent}), row.value) << row.mantissa;
  EXPECT_EQ(qrtrans::floatToIntTrunc({2.9, 0}), 2);
  EXPECT_EQ(qrtrans::floatToIntTrunc({-1.5, 1}), -15);

  qrtrans::FloatPair pair;
  EXPECT_EQ(qrtrans::normalizeDecimal(a, "+0", pair, 64), 1);
  EXPECT_EQ(qrtrans::normalizeDecimal(a, "+1.5e+2", pair, 64), 0);
  EXPECT_DOUBLE_EQ(pair.mantissa, 1.5);
  EXPECT_EQ(pair.exponent, 2);
  EXPECT_EQ(qrtrans::normalizeDecimal(a, "+3.5e+38", pair, 32), -1);
  EXPECT_EQ(qrtrans::normalizeDecimal(a, "+3.4e+38", pair, 32), 0);
  EXPECT_EQ(qrtrans::normalizeDecimal(a, "+1.0e-39", pair, 32), -1);
  qrtrans::FloatPair sum = qrtrans::floatArith(a, {1.5, 1}, {2.5, 0}, '+');
  EXPECT_DOUBLE_EQ(sum.mantissa * 10, 17.5 * 1.0 * 1.0 + 0.0 + 0.0);  // 1.75e1
  EXPECT_EQ(sum.exponent, 1);
  qrtrans::FloatPair q = qrtrans::floatArith(a, {1.0, 0}, {4.0, 0}, '/');
  EXPECT_DOUBLE_EQ(q.mantissa, 2.5);
  EXPECT_EQ(q.exponent, -1);
  EXPECT_EQ(qrtrans::formatFloat(a, {1.0, 0}, 32), "+1.000000000000000e+0");
}

}  // namespace

namespace {

TEST(QrtransLiterals, HugeExponentsStayCheap) {
  Parts p;
  EXPECT_EQ(qrtrans::floatToIntTrunc({1.5, 2000000000}), -1);
  EXPECT_EQ(qrtrans::floatToIntTrunc({1.5, -2000000000}), 0);
  qrtrans::FloatPair sum = qrtrans::floatArith(p.a, {1.5, 2000000000}, {2.5, -2000000000}, '+');
  EXPECT_DOUBLE_EQ(sum.mantissa, 1.5);
  EXPECT_EQ(sum.exponent, 2000000000);
}

}  // namespace

namespace {

// An integer's pair is the normalised printout "%+.15Le" of the value, bit
// for bit: the powers of ten, their neighbours, digits that do not divide
// evenly and both ends of the range.
TEST(QrtransLiterals, IntegerPairsEqualTheirPrintout) {
  Parts p;
  std::vector<std::int32_t> values = {1, -1, 3, 7, 123456789, -987654321, 2147483647, -2147483647 - 1, 1999999999};
  for (std::int64_t ten = 1; ten <= 1000000000; ten *= 10)
    for (std::int64_t v : {ten - 1, ten, ten + 1, 3 * ten, 7 * ten + 1})
      if (v > 0 && v <= 2147483647) values.insert(values.end(), {std::int32_t(v), std::int32_t(-v)});
  for (std::uint32_t x = 12345, n = 0; n < 2000; ++n) {  // scattered over the range
    x = x * 1103515245u + 12345u;
    values.push_back(static_cast<std::int32_t>(x) >> (n % 31));
  }
  for (std::int32_t v : values) {
    if (v == 0) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%+.15Le", static_cast<long double>(v));
    qrtrans::FloatPair printed;
    ASSERT_EQ(qrtrans::normalizeDecimal(p.a, text, printed, -1, false), 0) << text;
    qrtrans::FloatPair pair = qrtrans::integerPair(p.a, v);
    EXPECT_EQ(pair.exponent, printed.exponent) << v;
    EXPECT_EQ(std::memcmp(&pair.mantissa, &printed.mantissa, sizeof(double)), 0)
        << v << ": " << pair.mantissa << " against " << printed.mantissa;
  }
  qrtrans::FloatPair zero = qrtrans::integerPair(p.a, 0);
  EXPECT_EQ(zero.mantissa, 0);
  EXPECT_EQ(zero.exponent, 0);
}

}  // namespace
