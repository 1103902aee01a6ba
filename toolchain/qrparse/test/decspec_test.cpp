// Declaration specifiers: keyword combinations, storage classes, and the
// block nesting limit.
#include "fixture.h"

namespace qrparse_test {
namespace {

class QrparseDecSpecs : public QrparseTest {};

TEST_F(QrparseDecSpecs, TypeKeywordCombinations) {
  const struct {
    const char* decl;
    const char* message;  // empty: accepted
  } cases[] = {
      {"unsigned unsigned int x;", "QRPARSE-Error-225: Duplicate signed/unsigned keywords"},
      {"signed unsigned x;", "QRPARSE-Error-225: Duplicate signed/unsigned keywords"},
      {"long long x;", "QRPARSE-Error-235: Illegal type combination 'long'"},
      {"int float x;", "QRPARSE-Error-235: Illegal type combination 'int'"},
      {"char int x;", "QRPARSE-Error-235: Illegal type combination 'char'"},
      {"short long x;", "QRPARSE-Error-235: Illegal type combination 'short'"},
      {"void char x;", "QRPARSE-Error-235: Illegal type combination 'void'"},
      {"int double x;", "QRPARSE-Error-235: Illegal type combination 'int'"},
      {"struct S { int a; } int x;", "QRPARSE-Error-215: Syntax error in 'tag name'"},
      {"unsigned long int x;", ""},
      {"long double x;", ""},
      {"short unsigned int x;", ""},
      {"int long unsigned x;", ""},
      {"signed char x;", ""},
      {"static const volatile int x;", ""},
  };
  for (const auto& c : cases) {
    compile(std::string(c.decl) + "\n");
    if (*c.message) {
      EXPECT_EQ(last_.err, std::string("C:\\a.c 1: ") + c.message + "\n") << c.decl;
      EXPECT_NE(last_.status, 0) << c.decl;
    } else {
      EXPECT_EQ(last_.err, "") << c.decl;
    }
  }
}

TEST_F(QrparseDecSpecs, StorageClasses) {
  const struct {
    const char* decl;
    const char* message;
  } cases[] = {
      {"static extern int x;", "QRPARSE-Error-226: Duplicate storage class 'extern' specified"},
      {"typedef typedef int x;", "QRPARSE-Error-226: Duplicate storage class 'typedef' specified"},
      {"__inline static int f(void);", "QRPARSE-Error-226: Duplicate storage class 'static' specified"},
      {"extern __inline int f(void);", "QRPARSE-Error-226: Duplicate storage class '__inline' specified"},
      {"static __inline int f(void);", ""},
  };
  for (const auto& c : cases) {
    // The unit defines something, and f, so that only the specifiers can
    // give messages.
    compile(std::string(c.decl) + "\nint defined;\nstatic int f(void) { return 0; }\n");
    EXPECT_EQ(last_.err, *c.message ? std::string("C:\\a.c 1: ") + c.message + "\n" : "") << c.decl;
  }
}

TEST_F(QrparseDecSpecs, BlockNestingLimit) {
  auto nested = [](int n) {
    std::string s = "void f(void) ";
    for (int i = 0; i < n; ++i) s += "{ ";
    for (int i = 0; i < n; ++i) s += "} ";
    return s + "\n";
  };
  compile(nested(16));
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(last_.status, 0);
  compile(nested(17));
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-131: Compiler limit, too deep nesting of blocks"));
  EXPECT_NE(last_.status, 0);
  // The depth comes back down: many blocks side by side are fine.
  std::string wide = "void f(void) {";
  for (int i = 0; i < 40; ++i) wide += " { { } }";
  compile(wide + " }\n");
  EXPECT_EQ(last_.err, "");
}

}  // namespace
}  // namespace qrparse_test
