// Initializers: static data lines, string objects, automatic copies and
// assignments.
#include "fixture.h"

namespace qrparse_test {
namespace {

using QrparseInit = QrparseTest;
using Lines_ = std::vector<std::string>;

// The data lines (tab and comma) that follow the line of the named object,
// up to the next other line.
Lines_ DataOf(const std::string& text, const std::string& name) {
  Lines_ out;
  bool in = false;
  for (const std::string& line : Lines(text)) {
    if (in) {
      if (line.rfind("\t,", 0) != 0) break;
      out.push_back(line);
    } else if (line.find(",\"" + name + "\",") != std::string::npos) {
      in = true;
    }
  }
  return out;
}

TEST_F(QrparseInit, StaticDataLines) {
  const struct {
    const char* source;
    const char* name;
    Lines_ data;
  } cases[] = {
      {"static char a[5] = \"abc\";", "a", {"\t,Z\"abc\"", "\t,r1"}},
      // The terminating zero does not fit: the piece has no end marker.
      {"static char a[3] = \"abc\";", "a", {"\t,S\"abc\""}},
      {"static char a[] = \"abc\";", "a", {"\t,Z\"abc\""}},
      {"static int v[4] = {1, 2};", "v", {"\t,s1,2", "\t,r4"}},
      {"static char c[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};", "c", {"\t,c1,2,3,4,5,6,7,8", "\t,c9"}},
      // Two 3-bit fields of one 2-byte unit: 1 and 2 from the top.
      {"struct b { int x : 3; int y : 3; } s = {1, 2};", "s", {"\t,s10240"}},
      // A word unit after a char begins at the char's next byte; a field as
      // wide as its unit, in a later unit, is a plain item.
      {"struct b { char c; int f : 15; unsigned w : 16; } s = {-1, 100, 7};", "s", {"\t,c-1", "\t,s200,7", "\t,r1"}},
      // A union of bit fields takes one initializer, for its first field.
      {"union u { unsigned a : 3; unsigned b : 5; };\nstruct o { union u u; int x; } s = {5, 9};",
       "s",
       {"\t,s-24576,9"}},
      {"long l = 70000L;", "l", {"\t,l70000"}},
      {"int g; int *p = &g;", "p", {"\t,l_g"}},
      {"int w[4]; int *p = &w[2];", "p", {"\t,l4+_w"}},
      {"char *p = 0;", "p", {"\t,l0"}},
      {"char *p = \"hi\";", "p", {"\t,lS1"}},
      {"struct pt { char c; int i; } v[] = {{1, 2}, {3, 4}};",
       "v",
       {"\t,c1", "\t,r1", "\t,s2", "\t,c3", "\t,r1", "\t,s4"}},
      // Braces may be left out inside an aggregate.
      {"int m[2][2] = {1, 2, 3};", "m", {"\t,s1,2,3", "\t,r2"}},
      {"int m[2][2] = {{1}, {3, 4}};", "m", {"\t,s1", "\t,r2", "\t,s3,4"}},
      {"double d = 1.5;", "d", {"\t,D1.5000000000000000e+00"}},
      // The largest float is kept as it is.
      {"float f = 3.40282347e38F;", "f", {"\t,F3.40282347e+38"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataOf(compile(std::string(c.source) + "\n"), c.name), c.data) << c.source;
    EXPECT_EQ(last_.err, "") << c.source;
  }
}

// Address constants: members and elements, sums with constants (also in
// integer arithmetic on a converted address), pointer casts, string
// literals, addresses in integers as wide and differences of addresses.
TEST_F(QrparseInit, AddressConstants) {
  const char* kDecls = "struct s { int a; int b[2]; } v; int w[4];\n";
  const struct {
    const char* source;
    const char* name;
    Lines_ data;
  } cases[] = {
      {"int *p = &v.b[1];", "p", {"\t,l4+_v"}},
      {"int *p = &v.a;", "p", {"\t,l_v"}},
      {"int *t[] = {&w[0], w + 1, &w[3] - 1};", "t", {"\t,l_w,2+_w,4+_w"}},
      {"int *p = (int *)((char *)w + 3);", "p", {"\t,l3+_w"}},
      {"char *p = (char *)&v + 1;", "p", {"\t,l1+_v"}},
      {"char *p = \"abc\" + 1;", "p", {"\t,lS1+1"}},
      {"const char *p = &\"abc\"[2];", "p", {"\t,lS1+2"}},
      {"long l = (long)&w[1];", "l", {"\t,l2+_w"}},
      {"long l = 3 + (long)w;", "l", {"\t,l3+_w"}},
      {"unsigned long l = (unsigned long)&w[2] - 1;", "l", {"\t,l3+_w"}},
      {"long d = (char *)&w[3] - (char *)w;", "d", {"\t,l6+_w-_w"}},
      {"long d = (char *)&v - (char *)w;", "d", {"\t,l_v-_w"}},
  };
  for (const auto& c : cases) {
    const std::string text = compile(std::string(kDecls) + c.source + "\n");
    EXPECT_EQ(DataOf(text, c.name), c.data) << c.source << "\n" << text;
    EXPECT_EQ(last_.err, "") << c.source;
  }
  // An address in a narrower integer, or arithmetic other than a constant
  // added or taken away, is no constant.
  for (const char* refused : {"long l = (long)&w * 2;", "long l = (long)(int)&w;", "long l = (long)&w & 255;"}) {
    compile(std::string(kDecls) + refused + "\n");
    EXPECT_NE(last_.err.find("QRPARSE-Error-241: Non-constant initializer"), std::string::npos) << refused;
  }
}

TEST_F(QrparseInit, CountsAndStringObjects) {
  // The count comes from the initializer; the symbol line follows it.
  Lines_ t = TableLines(compile("static char s[] = \"abc\";\n"));
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], "\t@_s,\"s\",66,5,0,3,1") << compile("static char s[] = \"abc\";\n");
  EXPECT_TRUE(Contains(compile("static char s[] = \"abc\";\n"), "\t66,a,2,1,4\n"));
  EXPECT_TRUE(Contains(compile("int v[] = {1, 2, 3};\n"), "\t@_v,\"v\",66,4,0,3,1\n\t,s1,2,3\n"));
  // A string in static data gets an object of its own after the data.
  std::string text = compile("char *p = \"hi\";\n");
  EXPECT_TRUE(Contains(text, "\t,lS1\n\t64,c,2\n")) << text;
  EXPECT_TRUE(Contains(text, "\tS1,\"\",66,5,0,3,3\n\t,Z\"hi\"\n")) << text;
}

TEST_F(QrparseInit, IdenticalStringLiteralsShareAnObjectUnderXP) {
  const std::string source =
      "char *p = \"abc\";\nchar *q = \"ab\" \"c\";\nchar *a2[] = { \"x\", \"x\", \"abc\" };\n"
      "char arr[] = \"abc\";\n"
      "void f(void) { char *r = \"abc\"; p = \"y\"; q = \"y\"; }\nvoid g(void) { p = \"y\"; }\n";
  auto objects = [](const std::string& text) {
    int n = 0;
    for (const std::string& line : Lines(text))
      if (line.rfind("\tS", 0) == 0) ++n;
    return n;
  };
  // Without -XP every literal has its object.
  EXPECT_EQ(objects(compile(source)), 9);
  EXPECT_EQ(last_.err, "");
  std::string text = compile(source, {"-XP"});
  EXPECT_EQ(last_.err, "");
  // "abc" of file scope (split or not) serves the data and the function;
  // "x" once; "y" once in f and once more in g (objects of a function
  // end with it); an array's own characters are never shared.
  EXPECT_EQ(objects(text), 4) << text;
  EXPECT_EQ(DataOf(text, "q"), (Lines_{"\t,lS1"}));
  EXPECT_EQ(DataOf(text, "a2"), (Lines_{"\t,lS3,S3,S1"}));
  EXPECT_EQ(DataOf(text, "arr"), (Lines_{"\t,Z\"abc\""}));
  EXPECT_TRUE(Contains(text, "ADDR,S1,,T2\n=,I1,T2,T1\n")) << text;
  EXPECT_EQ(Count(text, ",Z\"y\"\n"), 2);
}

TEST_F(QrparseInit, Messages) {
  const struct {
    const char* source;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"int w[2] = {1, 2, 3};", {}, "C:\\a.c 1: QRPARSE-Error-245: Too many initializers\n"},
      // Elements of no size take nothing: counting them must not spin.
      {"int z[][0] = {1, 2, 3};", {}, "C:\\a.c 1: QRPARSE-Error-245: Too many initializers\n"},
      {"int x; int y = x;", {}, "C:\\a.c 1: QRPARSE-Error-241: Non-constant initializer\n"},
      {"int x; char *p = x;", {}, "C:\\a.c 1: QRPARSE-Error-240: Non-address expression\n"},
      {"struct s { int a; } t; struct s u = t;", {}, "C:\\a.c 1: QRPARSE-Error-213: Initialization needs {} in 'u'\n"},
      {"char c = 300;", {"-w2"}, "C:\\a.c 1: QRPARSE-Warning-514: Type conversion, possible loss of data\n"},
      {"float f = 1e39;", {"-w2"}, "C:\\a.c 1: QRPARSE-Warning-510: Floating-point overflow\n"},
      {"float f = 3.4028234663852886e38;", {"-w2"}, ""},
      // An address is checked against the pointer it initializes.
      {"int x; long *p = &x;",
       {},
       "C:\\a.c 1: QRPARSE-Warning-550: Illegal pointer operation 'initializing', type mismatch\n"},
      {"const int k = 1; int *p = &k;",
       {},
       "C:\\a.c 1: QRPARSE-Warning-545: Illegal assignment, const/volatile qualifier mismatch\n"},
      {"int x; int **p = &x;",
       {},
       "C:\\a.c 1: QRPARSE-Warning-549: Illegal pointer operation 'initializing', indirection level mismatch\n"},
      {"int h(char); int (*fp)(int) = h;",
       {},
       "C:\\a.c 1: QRPARSE-Warning-572: Illegal function's pointer type, different parameter lists\n"},
      {"int x; const int *p = &x; void *v = &x; int a[4]; int *q = a + 1; int h(int); int (*fp)(int) = h;", {}, ""},
  };
  for (const auto& c : cases) {
    compile(std::string(c.source) + "\n", c.options);
    EXPECT_EQ(last_.err, c.message) << c.source;
  }
  // After 245 the data stop at the array's size.
  EXPECT_EQ(DataOf(compile("int w[2] = {1, 2, 3};\n"), "w"), (Lines_{"\t,s1,2"}));
}

TEST_F(QrparseInit, AutomaticObjects) {
  // A scalar is assigned as the block starts; no data line.
  EXPECT_EQ(records("void f(void) { int k = 5; }\n"), (Lines_{"=,I1,#5,T1"}));
  EXPECT_TRUE(DataOf(compile("void f(void) { int k = 5; }\n"), "k").empty());
  // A braced aggregate is copied from a static object with its data.
  std::string text = compile("void f(void) { int a[3] = {1, 2, 3}; }\n");
  EXPECT_TRUE(Contains(text, "\tS1,\"\",40002,3,1,3,3\n\t,s1,2,3\n")) << text;
  EXPECT_TRUE(Contains(text, "=,I1,S1,T1\n")) << text;
  // An array without a count: its line, with the count, before the copy.
  text = compile("void f(void) { char buf[] = \"abc\"; }\n");
  EXPECT_TRUE(Contains(text, "\tI1,\"buf\",40002,1,1\n")) << text;
  EXPECT_TRUE(Contains(text, ",Z\"abc\"\n")) << text;
  EXPECT_TRUE(Contains(text, "=,I1,S1,")) << text;
}

}  // namespace
}  // namespace qrparse_test
