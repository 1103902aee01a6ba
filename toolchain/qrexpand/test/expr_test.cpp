#include <gtest/gtest.h>

#include "expr.h"

namespace {

struct Case {
  const char* text;
  std::int32_t value;
  int error;
};

void check(const Case* cases, std::size_t n, bool suffix) {
  for (std::size_t i = 0; i < n; ++i) {
    qrexpand::ExprResult r = qrexpand::Evaluate(cases[i].text, suffix);
    EXPECT_EQ(r.error, cases[i].error) << cases[i].text;
    EXPECT_EQ(r.value, cases[i].value) << cases[i].text;
  }
}

TEST(QrexpandExpr, OperatorsAndPrecedence) {
  const Case cases[] = {
      {"1+2*3", 7, 0},
      {"(1+2)*3", 9, 0},
      {"8-3-2", 3, 0},
      {"-2*3", -6, 0},
      {"~0", -1, 0},
      {"2*-3", -6, 0},
      {"- -3", 3, 0},
      {"~~5", 5, 0},
      {"7/2", 3, 0},
      {"-7/2", -3, 0},
      {"-7%2", -1, 0},
      {"1|2^3&1", 3, 0},
      {"6&3|8", 10, 0},
      {"1<<4", 16, 0},
      {"-16>>2", -4, 0},
      {"1 << 32", 1, 0},
      {"3<4", -1, 0},
      {"4<=3", 0, 0},
      {"3==3", -1, 0},
      {"3!=3", 0, 0},
      {"2>1==-1", -1, 0},
      {"1+2<<1", 6, 0},
      {"0x7fffffff+1", INT32_MIN, 0},
      {"65536*65536", 0, 0},
      {"-2147483647-1", INT32_MIN, 0},
      {"1,2", 1, 0},
      {"5 ; comment", 5, 0},
      {"\t 4 \t", 4, 0},
  };
  check(cases, std::size(cases), false);
}

TEST(QrexpandExpr, ErrorsGiveZero) {
  const Case cases[] = {
      {"7 / 0", 0, 203}, {"7 % 0", 0, 203}, {"1 << 33", 0, 203}, {"1 >> -1", 0, 203}, {"1 ~ 2", 0, 203},
      {"1 2", 0, 203},   {"(1+2", 0, 203},  {"1+2)", 0, 203},    {"", 0, 203},        {"N+1", 0, 203},
      {"1 = 2", 0, 203}, {"!1", 0, 203},    {"*3", 0, 203},      {"1+", 0, 203},      {"()", 0, 203},
      {"12H", 0, 201},   {"09", 0, 202},    {"0x1g", 0, 202},    {"0y102", 0, 202},   {"'ab", 0, 203},
  };
  check(cases, std::size(cases), false);
}

TEST(QrexpandExpr, StackLimits) {
  std::string sixteen = std::string(16, '(') + "1" + std::string(16, ')');
  EXPECT_EQ(qrexpand::Evaluate(sixteen, false).value, 1);
  EXPECT_EQ(qrexpand::Evaluate(sixteen, false).error, 0);
  std::string seventeen = std::string(17, '(') + "1" + std::string(17, ')');
  EXPECT_EQ(qrexpand::Evaluate(seventeen, false).error, 204);
  // Values in a row are stacked (and only then found to be two numbers in
  // a row): the seventeenth does not fit.
  std::string values;
  for (int i = 0; i < 17; ++i) values += "1 ";
  EXPECT_EQ(qrexpand::Evaluate(values, false).error, 204);
  EXPECT_EQ(qrexpand::Evaluate("1 2", false).error, 203);
  // Operators waiting for their right operands fill the other stack.
  std::string ops;
  for (int i = 0; i < 8; ++i) ops += "1+(";
  EXPECT_EQ(qrexpand::Evaluate(ops + "1" + std::string(8, ')'), false).error, 0);
  EXPECT_EQ(qrexpand::Evaluate(ops + "1+(1" + std::string(9, ')'), false).error, 204);
}

TEST(QrexpandExpr, NumbersInCStyle) {
  const Case cases[] = {
      {"10", 10, 0}, {"010", 8, 0},   {"0x1F", 31, 0},       {"0X1f", 31, 0},      {"0y101", 5, 0},
      {"0", 0, 0},   {"0x1B", 27, 0}, {"4294967295", -1, 0}, {"4294967296", 0, 0}, {"10d", 0, 201},
  };
  check(cases, std::size(cases), false);
}

TEST(QrexpandExpr, NumbersInSuffixStyle) {
  const Case cases[] = {
      {"10H+1", 17, 0}, {"0FFH", 255, 0}, {"101B", 5, 0},   {"17O", 15, 0},   {"17q", 15, 0},
      {"12D", 12, 0},   {"12", 12, 0},    {"0X10", 0, 202}, {"102B", 0, 202}, {"1AD", 0, 202},
  };
  check(cases, std::size(cases), true);
}

TEST(QrexpandExpr, CharacterConstants) {
  const Case cases[] = {
      {"'A'", 65, 0},
      {"'AB'", 0x4142, 0},
      {"'it''s'", 0x6974'2773, 0},
      {"'ABCDE'", 0x42434445, 0},
      {"'\\n'", 10, 0},
      {"'\\101'", 65, 0},
      {"'\\8'", 8, 0},
      {"'\\q'", 'q', 0},
      {"'\\777'", 0x3F37, 0},
      {"'A'+1", 66, 0},
      {"''''", 0x27, 0},
  };
  check(cases, std::size(cases), false);
  // No escapes in suffix style: the backslash is a character of its own.
  EXPECT_EQ(qrexpand::Evaluate("'\\n'", true).value, 0x5C6E);
}

TEST(QrexpandExpr, NumbersAreWrittenInTheNumberStyle) {
  EXPECT_EQ(qrexpand::FormatNumber(7, false), "0x7");
  EXPECT_EQ(qrexpand::FormatNumber(-1, false), "0xffffffff");
  EXPECT_EQ(qrexpand::FormatNumber(17, true), "011h");
  EXPECT_EQ(qrexpand::FormatNumber(-1, true), "0ffffffffh");
  EXPECT_EQ(qrexpand::FormatNumber(0, true), "00h");
}

}  // namespace
