// What a call hands back used in place: a member of a returned struct, and
// definitions of functions that return function pointers.
#include <regex>

#include "fixture.h"

namespace qrparse_test {
namespace {

class QrparseCallResult : public QrparseTest {};

// The index of the first record matching pattern at or after from; -1 when none.
int FindRecord(const std::vector<std::string>& lines, const std::string& pattern, int from = 0) {
  const std::regex re(pattern);
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (std::regex_match(lines[i], re)) return i;
  return -1;
}

// A small struct comes back as a value: it is stored in an object of its own
// whose address reaches the member.
TEST_F(QrparseCallResult, MemberOfASmallStructResult) {
  const struct {
    const char* decl;
    const char* use;
    const char* offset;
  } cases[] = {
      {"struct p { int x, y; };\nstruct p make(int a, int b);\n", "make(20, 22).y", "#LU2"},
      {"struct p { char a, b, c; };\nstruct p make(int a, int b);\n", "make(1, 2).c", "#LU2"},
      {"struct p { long v; };\nstruct p make(int a, int b);\n", "make(1, 2).v", "#LU0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.use);
    std::vector<std::string> lines = records(std::string(c.decl) + "long f(void) { return " + c.use + "; }\n");
    EXPECT_EQ(last_.err, "");
    int call = FindRecord(lines, R"(CCALL,@_make,#4,T\d+)");
    ASSERT_GE(call, 0);
    std::smatch m;
    std::string value = lines[call].substr(lines[call].rfind(',') + 1);
    int store = FindRecord(lines, "=,T\\d+," + value + ",T\\d+", call + 1);
    ASSERT_GT(store, call);
    std::regex_search(lines[store], m, std::regex(R"(^=,(T\d+),)"));
    const std::string object = m[1];
    int addr = FindRecord(lines, "ADDR," + object + ",,T\\d+", store + 1);
    ASSERT_GT(addr, store);
    std::regex_search(lines[addr], m, std::regex(R"((T\d+)$)"));
    EXPECT_GT(FindRecord(lines, "\\+," + std::string(m[1]) + "," + c.offset + ",T\\d+", addr + 1), addr);
  }
}

TEST_F(QrparseCallResult, MembersOfTwoResultsInOneExpression) {
  records(
      "struct p { int x, y; };\nstruct p make(int a, int b);\n"
      "int f(void) { return make(1, 2).x + make(3, 4).y; }\n");
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(last_.status, 0);
}

// The function defined is the one the name's own parameter list makes; the
// list after it belongs to the returned pointer's function type.
TEST_F(QrparseCallResult, DefinitionReturningAFunctionPointer) {
  const char* sources[] = {
      "static int (*pick(int k))(int) { k = k + 1; return 0; }\n",
      "int (*pick(int k))(int);\nint (*pick(int k))(int) { k = k + 1; return 0; }\n",
      "int *(*pick(int k))(char, long) { k = k + 1; return 0; }\n",
      "int (*(*pick(int k))(int))(long) { k = k + 1; return 0; }\n",
      "int (*pick(void))(int) { return 0; }\n",
      "int (*pick(k))(int) int k; { k = k + 1; return 0; }\n",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    std::vector<std::string> lines = body(source);
    EXPECT_EQ(last_.err, "");
    EXPECT_EQ(last_.status, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "BEGIN,pick");
  }
}

// The parameter k is the function's own; the returned function's parameter
// names are not in the body's scope.
TEST_F(QrparseCallResult, OnlyTheDefinedFunctionsParametersAreInScope) {
  std::vector<std::string> own = body("int (*pick(int k))(int x) { return k ? 0 : 0; }\n");
  EXPECT_EQ(last_.err, "");
  EXPECT_GE(FindRecord(own, "\t,\"k\",6,\\d+"), 0);
  EXPECT_EQ(FindRecord(own, "\t,\"x\",.*"), -1);
  body("int (*pick(int k))(int x) { x = 1; return 0; }\n");
  EXPECT_NE(last_.status, 0);
  EXPECT_TRUE(Contains(last_.err, "'x' undefined")) << last_.err;
}

// A declaration of such a function leaves nothing behind for a later plain
// definition.
TEST_F(QrparseCallResult, DeclarationThenPlainDefinition) {
  body("int (*pick(int k))(int);\nint g(int a) { return a; }\n");
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(last_.status, 0);
}

}  // namespace
}  // namespace qrparse_test
