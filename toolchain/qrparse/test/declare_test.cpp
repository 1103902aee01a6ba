// Declarations: the type table, symbol lines, scopes and their messages.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "fixture.h"

namespace qrparse_test {
namespace {

std::string ReadFixture(const std::string& name) { return TestData("decl/" + name); }

class QrparseDeclare : public QrparseTest {
 protected:
  // The table lines (those that begin with a tab) of a compile.
  std::vector<std::string> tableLines(const std::string& source, const std::vector<std::string>& options = {}) {
    return TableLines(compile(source, options));
  }
};

// Each fixture shows one rule; the .ir file is the whole text written.
TEST_F(QrparseDeclare, GoldenFixtures) {
  for (const char* name : {"predefined_pointer", "placeholder", "extern_then_define", "bitfields", "enum",
                           "typedef_withheld", "local_types", "members"}) {
    SCOPED_TRACE(name);
    std::string source = ReadFixture(std::string(name) + ".c");
    ASSERT_FALSE(source.empty());
    std::string text = compile(source);
    std::string golden = std::string(QRPARSE_TESTDATA) + "/decl/" + name + ".ir";
    if (std::getenv("QRPARSE_UPDATE_GOLDEN")) {
      std::ofstream(golden, std::ios::binary) << text;
      continue;
    }
    EXPECT_EQ(text, ReadFixture(std::string(name) + ".ir"));
    EXPECT_EQ(last_.err, "");
  }
}

TEST_F(QrparseDeclare, PredefinedAndSharedTypes) {
  using L = std::vector<std::string>;
  const struct {
    const char* source;
    L lines;
  } cases[] = {
      // Pointers of class 0 to the basic types are 17-28: no line.
      {"int *p;\nchar *c;\ndouble long *d;\n",
       {"\t@_p,\"p\",22,4,0,3,2", "\t@_c,\"c\",18,4,0,3,2", "\t@_d,\"d\",28,4,0,3,2"}},
      // A second pointer to the same struct is the same entry.
      {"struct S { int a; };\nstruct S *p;\nstruct S *q;\n",
       {"\t64,s,\"S\",2,1", "\t,\"a\",6,0", "\t65,p,64,1", "\t@_p,\"p\",65,4,0,3,2", "\t@_q,\"q\",65,4,0,3,2"}},
      // The same array type is made once; its pointer comes with it.
      {"int a[4];\nint b[4];\n", {"\t64,a,6,1,4", "\t65,p,64,1", "\t@_a,\"a\",64,4,0,3,2", "\t@_b,\"b\",64,4,0,3,2"}},
      // Pointer to pointer, and a const object with its default pointer.
      {"char **pp;\nconst int k = 1;\n",
       {"\t64,p,18,1", "\t@_pp,\"pp\",64,4,0,3,2", "\t65,c,6", "\t66,p,65,1", "\t@_k,\"k\",65,4,0,3,3", "\t,s1"}},
      // A function declaration: its type line and symbol line.
      {"int f(void);\nint defined;\n",
       {"\t64,x,\"\",c,6,-1", "\t@_f,\"f\",64,6,0,3,0", "\t@_defined,\"defined\",6,4,0,3,2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tableLines(c.source), c.lines) << c.source;
    EXPECT_EQ(last_.err, "") << c.source;
  }
}

// The section class of a struct object: const only when every member is
// const, so that no part of a writable object lands in the const section.
TEST_F(QrparseDeclare, AStructOfConstMembersIsAConstObject) {
  const struct {
    const char* source;
    std::vector<std::string> options;
    const char* symbol;
    const char* err;
  } cases[] = {
      {"struct S { const int a; const int b; } s = {1, 2};", {}, "\t@_s,\"s\",64,4,0,3,3", ""},
      {"struct S { const int a; int b; } s = {1, 2};", {}, "\t@_s,\"s\",64,4,0,3,1", ""},
      {"struct S { const int a; struct { const char c; } in; } s = {1, {2}};", {}, "\t@_s,\"s\",64,4,0,3,3", ""},
      {"struct S { const int a; } s;",
       {"-w3"},
       "\t@_s,\"s\",64,4,0,3,2",
       "C:\\a.c 1: QRPARSE-Warning-544: Const object 's' should be initialized\n"},
      {"struct S { const int a; } s;", {"-w2"}, "\t@_s,\"s\",64,4,0,3,2", ""},
      {"struct S { const int a; int b; } s;", {"-w3"}, "\t@_s,\"s\",64,4,0,3,2", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = TableLines(compile(c.source, c.options));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.symbol), lines.end()) << c.source << "\n" << last_.out;
    EXPECT_EQ(last_.err, c.err) << c.source;
  }
}

TEST_F(QrparseDeclare, FunctionKindsAndAttributes) {
  using L = std::vector<std::string>;
  // adecl functions are named with "." and written with "a"; interrupt
  // with "i"; a register bank by its number; the same type is shared.
  EXPECT_EQ(tableLines("int __adecl fa(void);\nvoid __interrupt fi(void);\nvoid __regbank(2) fr(void);\n"
                       "void __regbank(2) fs(void);\nint d;\n"),
            (L{"\t64,x,\"\",a,6,-1", "\t@.fa,\"fa\",64,6,0,3,0", "\t65,x,\"\",i,1,-1", "\t@_fi,\"fi\",65,6,0,3,0",
               "\t66,x,\"\",2,1,-1", "\t@_fr,\"fr\",66,6,0,3,0", "\t@_fs,\"fs\",66,6,0,3,0", "\t@_d,\"d\",6,4,0,3,2"}));
  EXPECT_EQ(last_.err, "");
  // What a convention cannot return, and arrays and functions, are refused
  // in declarations as in definitions.
  const struct {
    const char* source;
    const char* message;
  } refused[] = {
      {"int __interrupt fi(void);\nint d;\n", "C:\\a.c 1: QRPARSE-Error-373: Illegal function return type\n"},
      {"long __regbank(1) fr(void);\nint d;\n", "C:\\a.c 1: QRPARSE-Error-373: Illegal function return type\n"},
      {"double __adecl fa(void);\nint d;\n", "C:\\a.c 1: QRPARSE-Error-373: Illegal function return type\n"},
      {"struct S { long a, b; };\nstruct S __adecl fa(void);\nint d;\n",
       "C:\\a.c 2: QRPARSE-Error-373: Illegal function return type\n"},
      {"int f(void)[3];\nint d;\n",
       "C:\\a.c 1: QRPARSE-Error-231: Illegal function return type, cannot return array type\n"},
      {"void g(void) { int f(void)[3]; }\n",
       "C:\\a.c 1: QRPARSE-Error-231: Illegal function return type, cannot return array type\n"},
      {"int f(void)(void);\nint d;\n",
       "C:\\a.c 1: QRPARSE-Error-232: Illegal function return type, cannot return function type\n"},
      {"typedef int A[2];\nA f(void);\nint d;\n",
       "C:\\a.c 2: QRPARSE-Error-231: Illegal function return type, cannot return array type\n"},
  };
  for (const auto& c : refused) {
    compile(c.source);
    EXPECT_EQ(last_.err, c.message) << c.source;
  }
  compile("int __regbank(300) f(void);\nint d;\n");
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Warning-620: Cannot use function attribute '__regbank'\n");
  // A function typedef carries the default function displacement size.
  EXPECT_EQ(tableLines("typedef int F(void);\nF g;\nint d;\n"),
            (L{"\t64,x,\"\",c,6,-1", "\t65,t,\"\",64", "\t66,t,\"F\",65", "\t@_g,\"g\",66,6,0,3,0",
               "\t@_d,\"d\",6,4,0,3,2"}));
}

// Only a function definition may name its parameters in an identifier
// list.
TEST_F(QrparseDeclare, IdentifierListsOutsideDefinitions) {
  const struct {
    const char* source;
    std::vector<std::string> options;
    const char* err;
  } cases[] = {
      {"int f(a, b);\nint d;\n",
       {"-w3"},
       "C:\\a.c 1: QRPARSE-Warning-585: Uses old-style declarator 'f'\n"
       "C:\\a.c 1: QRPARSE-Error-244: Prototype must have parameter types 'a'\n"
       "C:\\a.c 1: QRPARSE-Error-244: Prototype must have parameter types 'b'\n"},
      {"int f(a);\nint d;\n", {}, "C:\\a.c 1: QRPARSE-Error-244: Prototype must have parameter types 'a'\n"},
      {"void g(void) { int f(a); }\n", {}, "C:\\a.c 1: QRPARSE-Error-244: Prototype must have parameter types 'a'\n"},
      {"struct T { int (*f)(a); } t;\n", {}, "C:\\a.c 1: QRPARSE-Error-244: Prototype must have parameter types 'a'\n"},
      {"int f();\nint d;\n", {}, ""},
      {"int f(a, b) int a; { return a + b; }\n", {}, ""},
      {"int f(a, b) int a; { return a + b; }\n",
       {"-w3"},
       "C:\\a.c 1: QRPARSE-Warning-585: Uses old-style declarator 'f'\n"},
      {"int (*f(a))(int) int a; { return 0; }\n", {}, ""},
  };
  for (const auto& c : cases) {
    compile(c.source, c.options);
    EXPECT_EQ(last_.err, c.err) << c.source;
  }
}

TEST_F(QrparseDeclare, FileScopeMerging) {
  using L = std::vector<std::string>;
  // extern then definition: storage code 6, then 4; a static definition 5.
  EXPECT_EQ(tableLines("extern int x;\nint x;\nstatic int s;\n"),
            (L{"\t@_x,\"x\",6,6,0,3,2", "\t@_x,\"x\",6,4,0,3,2", "\t@_s,\"s\",6,5,0,3,2"}));
  EXPECT_EQ(last_.err, "");
  // A definition followed by an extern declaration changes nothing.
  EXPECT_EQ(tableLines("int y;\nextern int y;\n"), (L{"\t@_y,\"y\",6,4,0,3,2"}));
  // An unknown count completed by a later declaration.
  EXPECT_EQ(tableLines("extern int a[];\nint a[10];\n"), (L{"\t64,a,6,1,-1", "\t65,p,64,1", "\t@_a,\"a\",64,6,0,3,2",
                                                            "\t66,a,6,1,10", "\t67,p,66,1", "\t@_a,\"a\",66,4,0,3,2"}));
  EXPECT_EQ(last_.err, "");
  // Under -GF each definition's position comes first.
  std::vector<std::string> gf = Lines(compile("int a;\n\nint b;\n", {"-GF"}));
  ASSERT_GE(gf.size(), 4u);
  EXPECT_EQ(L(gf.end() - 4, gf.end()), (L{"LINE,1,6", "\t@_a,\"a\",6,4,0,3,2", "LINE,3,6", "\t@_b,\"b\",6,4,0,3,2"}));
}

TEST_F(QrparseDeclare, LongFileScopeNamesAreCutTheSameWayInDeclarationAndUse) {
  const std::string cut(1023, 'n');
  const std::string warning = "QRPARSE-Warning-515: Too long identifier, truncated to '" + cut + "'";
  for (std::size_t length : {1024u, 1500u}) {
    const std::string name(length, 'n'), fn(length, 'f');
    std::string ir = compile("int " + name + " = 1;\nint " + fn + "(void) { return 2; }\nint main(void) { return " +
                             name + " + " + fn + "(); }\n");
    EXPECT_EQ(last_.status, 0) << length << "\n" << last_.err.substr(0, 400);
    EXPECT_FALSE(Contains(last_.err, "Error")) << length << "\n" << last_.err.substr(0, 400);
    EXPECT_TRUE(Contains(last_.err, warning)) << length;
    EXPECT_TRUE(Contains(ir, "\t@_" + cut + ",\"" + cut + "\",6,4,0,3,")) << length;
    EXPECT_TRUE(Contains(ir, "@_" + std::string(1023, 'f'))) << length;
    // A second declaration merges with the first.
    compile("extern int " + name + ";\nint " + name + ";\n");
    EXPECT_FALSE(Contains(last_.err, "Error")) << length << "\n" << last_.err.substr(0, 400);
  }
}

TEST_F(QrparseDeclare, PlaceholdersAreResolvedWhenTheStructIsCompleted) {
  using L = std::vector<std::string>;
  // An array of a struct declared before its body: the array of void, its
  // pointer and the pointer to the element are made again over the struct
  // under new indexes, and the symbol line follows; the definition with a
  // count then completes the array.
  EXPECT_EQ(tableLines("extern struct X xs[];\nstruct X { int a; };\nstruct X xs[2];\n"),
            (L{"\t65,a,1,1,-1", "\t66,p,65,1", "\t67,p,1,1", "\t@_xs,\"xs\",65,6,0,3,2", "\t64,s,\"X\",2,1",
               "\t,\"a\",6,0", "\t68,p,64,1", "\t69,a,64,1,-1", "\t@_xs,\"xs\",69,6,0,3,2", "\t70,p,69,1",
               "\t71,p,64,1", "\t72,a,64,1,2", "\t73,p,72,1", "\t@_xs,\"xs\",72,4,0,3,2"}));
  EXPECT_EQ(last_.err, "");
  // Two objects over one placeholder pointer both follow it; a later
  // pointer is the struct's own.
  EXPECT_EQ(
      tableLines("struct S *a, *b;\nstruct S { char c; };\nstruct S *c;\n"),
      (L{"\t65,p,1,1", "\t@_a,\"a\",65,4,0,3,2", "\t@_b,\"b\",65,4,0,3,2", "\t64,s,\"S\",2,1", "\t,\"c\",2,0",
         "\t66,p,64,1", "\t67,p,64,1", "\t@_a,\"a\",67,4,0,3,2", "\t@_b,\"b\",67,4,0,3,2", "\t@_c,\"c\",66,4,0,3,2"}));
}

TEST_F(QrparseDeclare, SizeofTypeNamesAndObjectsAreConstants) {
  const struct {
    const char* bound;
    const char* count;
  } cases[] = {
      {"sizeof(int)", "2"},           {"sizeof(unsigned long)", "4"},
      {"sizeof(struct S)", "4"},      {"sizeof(char *[3])", "12"},
      {"sizeof(int (*)(void))", "4"}, {"sizeof l + sizeof \"ab\"", "7"},
      {"sizeof(T) * 2", "8"},         {"sizeof s", "4"},
  };
  for (const auto& c : cases) {
    std::string source = std::string("struct S { char c[3]; } s;\ntypedef long T;\nlong l;\nint a[") + c.bound + "];\n";
    std::vector<std::string> lines = tableLines(source);
    bool found = false;
    for (const std::string& line : lines)
      if (line.rfind("\t@_a,", 0) == 0) found = true;
    EXPECT_TRUE(found) << c.bound;
    std::string arrayLine;
    for (const std::string& line : lines)
      if (line.find(",a,6,1,") != std::string::npos) arrayLine = line;
    EXPECT_EQ(arrayLine.substr(arrayLine.rfind(',') + 1), c.count) << c.bound;
    EXPECT_EQ(last_.err, "") << c.bound;
  }
  compile("int a[sizeof(int(void))];\n");
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Error-273: Illegal sizeof\n");
  // A bound in error leaves the count unknown, without further messages.
  compile("int a[nope];\n");
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Error-210: Constant expected\n");
}

TEST_F(QrparseDeclare, Messages) {
  const struct {
    const char* source;
    const char* message;  // "" for none
  } cases[] = {
      {"int v = 1;\nint v = 2;\n", "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'v'"},
      {"int w;\nlong w;\n", "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'w'"},
      {"int a[3];\nint a[4];\n", "C:\\a.c 2: QRPARSE-Warning-557: Redeclaration of 'a', array's subscript mismatch"},
      {"typedef int T;\nint T;\n", "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'T'"},
      // Only extern declarations: nothing is defined.
      {"extern int e;\nint f(void);\n", "C:\\a.c 2: QRPARSE-Error-392: Object not found in file"},
      {"struct M { int m; char m; } v;\n", "C:\\a.c 1: QRPARSE-Error-264: Redeclaration of struct/union member 'm'"},
      {"struct F { int f(void); } v;\n", "C:\\a.c 1: QRPARSE-Error-228: Function illegal in struct/union 'f'"},
      {"struct W { int b:17; } v;\n", "C:\\a.c 1: QRPARSE-Error-340: Too large bit field 'b'"},
      {"struct Z { int b:0; } v;\n", "C:\\a.c 1: QRPARSE-Error-246: Zero size bit field 'b'"},
      {"struct G { float b:3; } v;\n", "C:\\a.c 1: QRPARSE-Error-229: Illegal bit field type 'b'"},
      {"struct R { int a; };\nstruct R { int b; } v;\n",
       "C:\\a.c 2: QRPARSE-Error-263: Redeclaration of struct/union/enum tag 'R'"},
      {"struct U u;\n", "C:\\a.c 1: QRPARSE-Error-252: Undefined struct/union 'u' of 'U'"},
      // A tentative definition is decided at the end of the file.
      {"struct U u;\nint k;\n", "C:\\a.c 2: QRPARSE-Error-252: Undefined struct/union 'u' of 'U'"},
      {"struct U u;\nstruct U { int a; };\nstruct U u = {1};\n", ""},
      {"static struct U u;\nstruct U { int a; };\n", ""},
      {"void f(void) { struct U u; }\nstruct U { int a; };\n",
       "C:\\a.c 1: QRPARSE-Error-252: Undefined struct/union 'u' of 'U'"},
      {"void v;\n", "C:\\a.c 1: QRPARSE-Error-236: Illegal void type 'v'"},
      {"const const int c = 1;\n", "C:\\a.c 1: QRPARSE-Warning-530: Duplicate type qualifier"},
      {"enum { A, A } e;\n", "C:\\a.c 1: QRPARSE-Error-262: Redeclaration of 'A'"},
      {"enum { Big = 40000 } e;\n", "C:\\a.c 1: QRPARSE-Error-343: Out of range for enum constant"},
      {"void f(void) { int i; int i; }\n", "C:\\a.c 1: QRPARSE-Error-262: Redeclaration of 'i'"},
      {"void f(void) { auto int i; register int r; { int i; } }\n", ""},
      // A block's typedef over a file-scope struct without its body leaves
      // the struct to be completed later.
      {"typedef struct G *GP;\nvoid f(void) { typedef GP L; L l; }\nstruct G { int a; };\nGP gp;\n", ""},
  };
  for (const auto& c : cases) {
    compile(c.source);
    EXPECT_EQ(last_.err, *c.message ? std::string(c.message) + "\n" : "") << c.source;
  }
}

TEST_F(QrparseDeclare, TinyObjectsUpTo256Bytes) {
  const struct {
    const char* source;
    bool reported;
  } cases[] = {
      {"static char __tiny a[256];\n", false},
      {"static char __tiny a[257];\n", true},
      {"static char __tiny a[300];\n", true},
      {"char __near b[65536];\n", false},
      {"struct S { char c[129]; };\nstatic struct S __tiny s[2];\n", true},
  };
  for (const auto& c : cases) {
    compile(c.source);
    EXPECT_EQ(Contains(last_.err, "QRPARSE-Error-362: Compiler limit, too large object in tiny memory space"),
              c.reported)
        << c.source << last_.err;
  }
  // The line is still written, with memory size tiny (1) in the area class (2).
  EXPECT_EQ(tableLines("static char __tiny a[300];\n").back(), "\t@_a,\"a\",64,5,0,1,2");
}

TEST_F(QrparseDeclare, ScopesHideAndRestore) {
  // A block's object hides a typedef of the same name; after the block the
  // typedef is back.
  compile("typedef int T;\nvoid f(void) { int T; T = 1; }\nT x;\n");
  EXPECT_EQ(last_.err, "");
  // A block's typedef is gone after the block.
  compile("void f(void) { typedef int U; U u; }\nU v;\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-216")) << last_.err;
  // A parameter hides a typedef in its prototype and in its function body.
  compile("typedef int T;\nvoid p(int T);\nT x;\n");
  EXPECT_EQ(last_.err, "");
  compile("typedef int T;\nvoid f(int T) { T y; }\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-216")) << last_.err;
  // Enumerators are constants in bounds, and an inner one hides an outer.
  EXPECT_EQ(tableLines("enum { N = 3 };\nvoid f(void) { enum { N = 5 }; }\nint a[N + 1];\n"),
            (std::vector<std::string>{"\t64,n,\"\",1", "\t,\"N\",3", "\t65,x,\"f\",c,1,0", "\t@_f,\"f\",65,4,1,3,0",
                                      "\t40000,n,\"\",1", "\t,\"N\",5", "\t66,a,6,1,4", "\t67,p,66,1",
                                      "\t@_a,\"a\",66,4,0,3,2"}));
}

TEST_F(QrparseDeclare, LocalSymbolsAndBlocks) {
  using L = std::vector<std::string>;
  std::string text = compile("void f(void) { register int r; int n; static int s; { int in; } }\n");
  EXPECT_EQ(last_.err, "");
  // Register automatics carry 2, others 1; the inner block is numbered 2
  // when its first symbol is written, and closed again.
  std::vector<std::string> lines = Lines(text);
  std::vector<std::string> tail(lines.end() - 11, lines.end());
  EXPECT_EQ(tail, (L{"\tI1,\"r\",6,2,1", "\tI2,\"n\",6,1,1", "\tS1,\"s\",6,3,1,3,2", "LINE,1,53", "{,2",
                     "\tI3,\"in\",6,1,2", "LINE,1,63", "},2", "LINE,1,65", "END,f", "},1"}));
}

TEST_F(QrparseDeclare, MemorySizesPointersAndIo) {
  using L = std::vector<std::string>;
  const struct {
    const char* source;
    std::vector<std::string> options;
    L lines;
  } cases[] = {
      // near on a pointer: compact (class 1, 4 bytes) under -ml, a 2-byte
      // class 2 pointer (predefined 34 for char) under -ms.
      {"char __near *p;\n", {}, {"\t64,p,2,1", "\t@_p,\"p\",64,4,0,3,2"}},
      {"char __near *p;\n", {"-ms"}, {"\tN,0,n_code,n", "\t@_p,\"p\",34,4,0,3,2"}},
      // A memory-size keyword before the name places the object (a const
      // tiny object near); near objects get the compact pointers (kind
      // 0x41, letter p) to their types under -ml.
      {"char __near c;\nconst char __tiny k = 1;\n",
       {},
       {"\t64,p,2,1", "\t@_c,\"c\",2,4,0,2,2", "\t65,c,2", "\t66,p,65,1", "\t67,p,65,1", "\t@_k,\"k\",65,4,0,2,3",
        "\t,c1"}},
      {"char __near c;\n", {"-ms"}, {"\tN,0,n_code,n", "\t@_c,\"c\",2,4,0,2,2"}},
      // On a typedef the keyword is an attribute type of its own.
      {"typedef int __near NI;\nNI v;\n",
       {},
       {"\t64,t,\"\",6", "\t65,t,\"NI\",64", "\t66,p,65,1", "\t67,p,64,1", "\t68,p,6,1", "\t@_v,\"v\",65,4,0,2,2"}},
      // __io(address): each declarator takes the next address.
      {"__io(0x100) int a, b;\n",
       {},
       {"\t64,i,6,256", "\t65,p,64,1", "\t66,p,6,1", "\t@_a,\"a\",64,4,0,2,4", "\t67,i,6,258", "\t68,p,67,1",
        "\t@_b,\"b\",67,4,0,2,4"}},
      {"__io(0x20) char c;\n", {}, {"\t64,i,2,32", "\t65,p,64,1", "\t66,p,2,1", "\t@_c,\"c\",64,4,0,1,4"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tableLines(c.source, c.options), c.lines) << c.source;
    EXPECT_EQ(last_.err, "") << c.source;
  }
  compile("__io(0x100) int i = 1;\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-406: Cannot initialize io variable")) << last_.err;
  compile("int x;\nvoid f(void) { __io(0x100) int i; }\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-407: Cannot declare io variable in block-scoped")) << last_.err;
}

// Under -ms functions are near: a prototype, its definition and an
// implicitly declared callee all carry size 2 (the near code section, reached
// with 16-bit calls), and the prototype agrees with the definition.  -Zy and
// -pic keep their own size whichever side of -ms they stand.
TEST_F(QrparseDeclare, MinimumModeFunctionsAreNear) {
  const std::string source = "int e(int);\nint f(int a) { return e(a) + g(); }\n";
  // The size field (second to last) of each symbol line of a name.
  auto sizes = [](const std::string& text, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(text)) {
      if (line.rfind("\t@_" + name + ",", 0) != 0) continue;
      std::size_t last = line.rfind(','), before = line.rfind(',', last - 1);
      found.push_back(line.substr(before + 1, last - before - 1));
    }
    return found;
  };
  using L = std::vector<std::string>;
  const struct {
    std::vector<std::string> options;
    const char* size;
  } cases[] = {
      {{}, "3"}, {{"-ms"}, "2"}, {{"-Zy", "far", "-ms"}, "3"}, {{"-ms", "-Zy", "far"}, "3"}, {{"-pic", "-ms"}, "13"},
  };
  for (const auto& c : cases) {
    std::string text = compile(source, c.options);
    SCOPED_TRACE(testing::PrintToString(c.options));
    EXPECT_EQ(sizes(text, "e"), L{c.size}) << text;
    EXPECT_EQ(sizes(text, "f"), L{c.size}) << text;
    EXPECT_EQ(sizes(text, "g"), L{c.size}) << text;
    EXPECT_FALSE(Contains(last_.err, "Error")) << last_.err;
  }
}

TEST_F(QrparseDeclare, BlockExternRefersToTheFileScopeObject) {
  using L = std::vector<std::string>;
  // The definition's line is the last word on x: the block's extern
  // declaration writes no line of its own.
  EXPECT_EQ(tableLines("int x = 1;\nvoid f(void) { extern int x; }\n"),
            (L{"\t@_x,\"x\",6,4,0,3,1", "\t,s1", "\t64,x,\"f\",c,1,0", "\t@_f,\"f\",64,4,1,3,0"}));
  EXPECT_EQ(last_.err, "");
  compile("int x;\nvoid f(void) { extern long x; }\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'x'\n");
}

}  // namespace
}  // namespace qrparse_test
