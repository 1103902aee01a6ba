// Line reading, directives, conditional groups, #if expressions, includes.
#include "qrprep_fixture.h"
#include "win/text.h"

namespace qrprep_test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(QrprepTest, ConditionalGroups) {
  struct Case {
    const char* source;
    Lines output;
  } cases[] = {
      {"#if 1 # comment\na\n#endif\n", {"", "a", ""}},
      {"#if (2 + 3) * 4 == 20\na\n#else\nb\n#endif\n", {"", "a", ""}},
      {"#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif\n", {"", "b", ""}},
      {"#if 0\na\n#elif 0\nb\n#else\nd\n#endif\n", {"", "d", ""}},
      {"#define X\n#ifdef X\na\n#endif\n#ifndef X\nb\n#endif\n", {"", "", "a", "", ""}},
      {"#ifdef NOPE\na\n#else\nb\n#endif\n", {"", "b", ""}},
      // Nested conditionals inside a skipped group do not end it.
      {"#if 0\n#if 1\na\n#else\nb\n#endif\n#else\nc\n#endif\n", {"", "c", ""}},
      {"#if 0\n#ifdef X\n#elif 1\n#endif\nz\n#endif\nout\n", {"", "out"}},
      // Processed directives become empty lines; skipped lines, and the
      // directives that end a skipped group, are not written.
      {"a\n#if 0\nb\nc\n#endif\nd\n", {"a", "", "d"}},
      {"#if 0\n#pragma whatever\n#endif\n", {""}},
      {"  #  if 1\na\n\t#endif\n", {"", "a", ""}},
      {"#\n# /* c */\na\n", {"", "", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(preprocess(c.source), c.output);
    EXPECT_EQ(last_.status, 0);
    EXPECT_EQ(last_.err, "");
  }
}

TEST_F(QrprepTest, IfExpressionValues) {
  const char* taken[] = {
      "1 + 2 * 3 == 7",
      "10 - 2 - 3 == 5",
      "100 / 10 / 5 == 2",
      "7 % 3 == 1",
      "-7 / 2 == -3",
      "-7 % 2 == -1",
      "1 << 33 == 2",
      "-1 >> 1 == -1",
      "0x7fffffff + 1 < 0",
      "0xFFFFFFFF == -1",
      "010 == 8",
      "0X1f == 31",
      "'A' == 65",
      "'\\n' == 10",
      "'\\x41' == 65",
      "'\\101' == 65",
      "'\\\\' == 92",
      "'ab' == 24930",
      "~0 == -1",
      "- -3 == 3",
      "-(1 + 2) == -3",
      "2 <= 2",
      "3 >= 4 == 0",
      "1 != 2",
      "(1 | 2) ^ 3 == 0",
      "(6 & 3) == 2",
      "(-2147483647 - 1) / -1 < 0",
      "(-2147483647 - 1) % -1 == 0",
      "UNKNOWN == 0",
      "X == 5",
      "F(2, 3) == 5",
      "((((1))))",
  };
  const char* notTaken[] = {"0", "3 & 5 == 1", "1 < 2 < 1 == 1", "2 > 1 > 0 == 0", "UNKNOWN"};
  auto check = [this](const std::string& expression, bool expected) {
    SCOPED_TRACE(expression);
    Lines out = preprocess("#define X 5\n#define F(a,b) (a+b)\n#if " + expression + "\nyes\n#endif\n");
    EXPECT_EQ(out, expected ? (Lines{"", "", "", "yes", ""}) : (Lines{"", "", ""}));
    EXPECT_EQ(last_.err, "");
  };
  for (const char* e : taken) check(e, true);
  for (const char* e : notTaken) check(e, false);
}

TEST_F(QrprepTest, IfExpressionErrorsAreCountedAndNotTaken) {
  struct Case {
    const char* expression;
    std::string message;
  } cases[] = {
      {"1 / 0", "QRPREP-Error-200: Attempt to divide by zero"},
      {"1 % (2 - 2)", "QRPREP-Error-201: Attempt to remaind by zero"},
      {"(1", "QRPREP-Error-202: syntax error"},
      {"1)", "QRPREP-Error-202: syntax error"},
      {"1 +", "QRPREP-Error-202: syntax error"},
      {"1 2", "QRPREP-Error-202: syntax error"},
      {"", "QRPREP-Error-202: syntax error"},
      {"defined(X)", "QRPREP-Error-202: syntax error"},
      {"\"s\" == 1", "QRPREP-Error-204: Illegal character \"s\" in #if"},
      {"1 && 1", "QRPREP-Error-202: syntax error"},
      {"1 ? 2 : 3", "QRPREP-Error-204: Illegal character ? in #if"},
      {"08", "QRPREP-Error-207: Illegal number 08"},
      {"1.5", "QRPREP-Error-207: Illegal number 1.5"},
      {"0x", "QRPREP-Error-207: Illegal number 0x"},
      {"12L", "QRPREP-Error-207: Illegal number 12L"},
      {"'a", "QRPREP-Error-219: Unexpected EOF in #if/#ifdef/#ifndef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    write("x.app", std::string("#if ") + c.expression + "\nyes\n#endif\n");
    Result r = run({"-$", "x.app"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "x.app 1: " + c.message + "\n");
    EXPECT_FALSE(exists("x.asm"));
  }
}

// A single character that is no operand, no operator and no name counts 0
// as an operand after warning 502; where an operator belongs it is 204.
TEST_F(QrprepTest, IfOperandThatIsNoNameCountsZero) {
  struct Case {
    const char* expression;
    bool taken;
    std::string err;
    int status;
  } cases[] = {
      {"$ == 0", true, "x.app 1: QRPREP-Warning-502: Illegal/missing macro name\n", 0},
      {"(@) + 1 == 1", true, "x.app 1: QRPREP-Warning-502: Illegal/missing macro name\n", 0},
      {"@", false, "x.app 1: QRPREP-Warning-502: Illegal/missing macro name\n", 0},
      {"!1", false,
       "x.app 1: QRPREP-Warning-502: Illegal/missing macro name\n"
       "x.app 1: QRPREP-Error-202: syntax error\n",
       2},
      {"1 @ 2", false, "x.app 1: QRPREP-Error-204: Illegal character @ in #if\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    write("x.app", std::string("#if ") + c.expression + "\nyes\n#endif\n");
    Result r = run({"-$", "x.app"});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(lines(read("x.asm")), c.taken ? (Lines{"", "yes", ""}) : (Lines{""}));
    }
  }
}

TEST_F(QrprepTest, ConditionalStructureErrors) {
  struct Case {
    const char* source;
    std::string err;
    int status;
  } cases[] = {
      {"#if 1\n#else\n#elif 1\n#endif\n", "x.app 3: QRPREP-Error-208: #elif following #else\n", 2},
      {"#if 0\n#else\n#elif 1\n#endif\n", "x.app 3: QRPREP-Error-208: #elif following #else\n", 2},
      {"#else\n", "x.app 1: QRPREP-Error-209: Illegal #else\n", 2},
      {"#if 1\n#else\n#else\n#endif\n", "x.app 3: QRPREP-Error-217: Too many #else\n", 2},
      {"#if 0\n#else\n#else\n#endif\n", "x.app 3: QRPREP-Error-217: Too many #else\n", 2},
      {"#endif\n", "x.app 1: QRPREP-Error-220: Unexpected #endif\n", 2},
      {"#if 1\na\n", "x.app 2: QRPREP-Error-219: Unexpected EOF in #if/#ifdef/#ifndef\n", 2},
      {"#pragma x\n", "x.app 1: QRPREP-Error-221: Unknown preprocessor command\n", 2},
      {"#Define X\n", "x.app 1: QRPREP-Error-221: Unknown preprocessor command\n", 2},
      {"#1\n", "x.app 1: QRPREP-Error-221: Unknown preprocessor command\n", 2},
      {"#if 1\n#else junk\n#endif junk\n",
       "x.app 2: QRPREP-Warning-510: Unexpected character after directive, ignored\n"
       "x.app 3: QRPREP-Warning-510: Unexpected character after directive, ignored\n",
       0},
      {"#ifdef\na\n#endif\n", "x.app 1: QRPREP-Warning-502: Illegal/missing macro name\n", 0},
      {"#ifndef 12\na\n#endif\n", "x.app 1: QRPREP-Warning-502: Illegal/missing macro name\n", 0},
      {"#define X\n#ifdef X junk\na\n#endif\n", "x.app 2: QRPREP-Warning-502: Illegal/missing macro name\n", 0},
      {"#else junk\n",
       "x.app 1: QRPREP-Warning-510: Unexpected character after directive, ignored\n"
       "x.app 1: QRPREP-Error-209: Illegal #else\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    write("x.app", c.source);
    Result r = run({"-$", "x.app"});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST_F(QrprepTest, IfdefWithoutValidNameSkipsTheGroup) {
  EXPECT_EQ(preprocess("#ifdef\na\n#else\nb\n#endif\n"), (Lines{"", "b", ""}));
  EXPECT_EQ(preprocess("#define X\n#ifndef X junk\na\n#endif\n"), (Lines{"", "", "a", ""}));
}

TEST_F(QrprepTest, NinthOpenConditionalIsTooDeep) {
  std::string eight, nine;
  for (int i = 0; i < 8; ++i) eight += "#if 1\n";
  nine = eight + "#if 1\n";
  std::string tail8, tail9;
  for (int i = 0; i < 8; ++i) tail8 += "#endif\n";
  tail9 = tail8 + "#endif\n";

  write("x.app", eight + "a\n" + tail8);
  EXPECT_EQ(run({"-$", "x.app"}).status, 0) << last_.err;
  write("x.app", nine + "a\n" + tail9);
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "x.app 9: QRPREP-Error-225: Too deep nesting of #if/#ifdef/#ifndef\n")
      << "the ninth #endif still matches its #if";
}

TEST_F(QrprepTest, DirectiveContinuationAndComments) {
  struct Case {
    const char* source;
    Lines output;
  } cases[] = {
      {"#define X 1 \\\n+ 2\nX\n", {"", "1 + 2"}},
      {"#define X 1 \\\r\n+ \\\r\n2\r\nX\r\n", {"", "1 + 2"}},
      {"mov r0,X \\\nnext\n", {"mov r0,X \\", "next"}},
      {"#define X 1\nmov r0,X /* note */ ; c\n", {"", "mov r0,1  ; c"}},
      {"a /* one\ntwo */ b\n", {"a ", " b"}},
      {"a /* one\n#define X 2\n*/ X\n", {"a ", "", " X"}},
      {"#define X 1 /* c */ + 2\nX\n", {"", "1   + 2"}},
      {"#define X a/**/b\nX\n", {"", "a b"}},
      {"#define X 1 /* open\nstill */ X\n", {"", " 1"}},
      {"#define X \"a#b\" # cut\nX\n", {"", "\"a#b\""}},
      {"#define X 1 /* */ # kept\nX\n", {"", "1   # kept"}},
      {"db \"/* not a comment */\" ; '/*' x\n", {"db \"/* not a comment */\" ; '/*' x"}},
      {"it's /* gone */ here\n", {"it's  here"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\x1A"
       "c\nd\n",
       {"a", "b"}},
      {"last line without end", {"last line without end"}},
      {"cr\rinside\n", {"cr\rinside"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(preprocess(c.source), c.output);
    EXPECT_EQ(last_.err, "");
  }
}

TEST_F(QrprepTest, ContinuedDirectiveReportsItsLastLine) {
  write("x.app", "nop\n#define \\\n 1X\n");
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.err, "x.app 3: QRPREP-Error-205: Illegal macro name\n");
}

TEST_F(QrprepTest, DoubleByteBackslashContinuesOnlyWithoutJ) {
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  // 0x95 0x5C is one double-byte character whose second byte is a backslash.
  const std::string source = "#define X \x95\x5C\nY\nX\n";
  EXPECT_EQ(preprocess(source, {"-J"}), (Lines{"", "Y", "\x95\x5C"}));
  EXPECT_EQ(preprocess(source), (Lines{"", "\x95Y"}));
  zw::SetActiveCodePage(0);
}

TEST_F(QrprepTest, OverlongLineIsCutAndReported) {
  write("x.app", std::string(5000, 'a') + "\nb\n");
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "x.app 1: QRPREP-Error-216: Too long token\n");
  write("x.app", std::string(4096, 'a') + "\n");
  EXPECT_EQ(run({"-$", "x.app"}).status, 0);
  EXPECT_EQ(read("x.asm"), std::string(4096, 'a') + "\r\n");
}

TEST_F(QrprepTest, AtMostTwoMessagesPerLineAndNoRepeat) {
  write("x.app",
        "#define F(a) a\n"
        "F F F\n"                  // the same warning three times: once
        "#else junk\n"             // 510 then 209
        "#if F 1 / 0\n#endif\n");  // 503, then 202
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.err,
            "x.app 2: QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters\n"
            "x.app 3: QRPREP-Warning-510: Unexpected character after directive, ignored\n"
            "x.app 3: QRPREP-Error-209: Illegal #else\n"
            "x.app 4: QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters\n"
            "x.app 4: QRPREP-Error-202: syntax error\n");
  EXPECT_EQ(r.status, 2);
}

class QrprepIncludeTest : public QrprepTest {
 protected:
  void SetUp() override {
    QrprepTest::SetUp();
    // One header name in every place the search looks.
    write("src/x.app", "#include \"h.h\"\n#include <h.h>\n");
    write("src/h.h", "source_folder\n");
    write("user/h.h", "user\n");
    write("fam/include/h.h", "family\n");
    write("home/include/h.h", "home\n");
    write("include/h.h", "current\n");
    write("h.h", "current_plain\n");
    env("QRHOMEVorn=" + sandbox().native("fam"));
    env("QRHOME=" + sandbox().native("home"));
  }
  Lines runWith(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"-$"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("src\\x.app");
    Result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return lines(read("x.asm"));
  }
};

TEST_F(QrprepIncludeTest, SearchOrder) {
  EXPECT_EQ(runWith({"-I", "user", "-TVorn"}), (Lines{"", "source_folder", "", "user"}));
  EXPECT_EQ(runWith({"-TVorn"}), (Lines{"", "source_folder", "", "family"}));
  EXPECT_EQ(runWith({}), (Lines{"", "source_folder", "", "home"}));
  // The user folders stay ahead of -T even when given after it.
  EXPECT_EQ(runWith({"-TVorn", "-Iuser"}), (Lines{"", "source_folder", "", "user"}));
}

TEST_F(QrprepIncludeTest, CurrentFolderIsSearchedInItsIncludeFolderUnlessGivenWithI) {
  write("src/x.app", "#include <h.h>\n");
  // Without QRHOME and QRHOMEVorn only "." is left: ".\include\h.h".
  Result r = runWithEnvironment({"qrprep", "-$", "-TVorn", "src\\x.app"}, {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(read("x.asm")), (Lines{"", "current"}));
  r = runWithEnvironment({"qrprep", "-$", "-I", ".", "src\\x.app"}, {});
  EXPECT_EQ(lines(read("x.asm")), (Lines{"", "current_plain"}));
}

TEST_F(QrprepIncludeTest, AbsoluteNamesAndMessagesInIncludedFiles) {
  write("src/x.app", "#include \"" + sandbox().native("user/h.h") + "\"\n#include \"C:\\fam\\include\\h.h\"\n");
  EXPECT_EQ(runWith({}), (Lines{"", "user", "", "family"}));

  write("src/x.app", "#include \"bad.h\"\nafter\n");
  write("src/bad.h", "one\n#pragma\n");
  Result r = run({"-$", "src\\x.app"});
  EXPECT_EQ(r.err, "src\\bad.h 2: QRPREP-Error-221: Unknown preprocessor command\n");
  EXPECT_EQ(r.status, 2);
}

TEST_F(QrprepIncludeTest, MissingFileIsFatalAndBadFormsAreErrors) {
  write("x.asm", "stale\r\n");
  write("src/x.app", "a\n#include <none.h>\nb\n");
  Result r = run({"-$", "-o", "x.asm", "src\\x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "src\\x.app 2: QRPREP-Fatal-020: Can't open : none.h\n");
  EXPECT_EQ(read("x.asm"), "stale\r\n");

  for (const char* form : {"#include h.h", "#include \"h.h", "#include <h.h", "#include", "#include \"\""}) {
    write("src/x.app", std::string(form) + "\n");
    r = run({"-$", "src\\x.app"});
    EXPECT_EQ(r.err, "src\\x.app 1: QRPREP-Error-210: Illegal #include filename\n") << form;
  }
}

TEST_F(QrprepIncludeTest, NinthNestedIncludeIsTooDeep) {
  // Each level includes the next; level 9 would be the ninth nested file.
  for (int i = 1; i <= 9; ++i)
    write("src/l" + std::to_string(i) + ".h",
          "L" + std::to_string(i) + "\n#include \"l" + std::to_string(i + 1) + ".h\"\n");
  write("src/l9.h", "L9\n");
  write("src/x.app", "#include \"l1.h\"\n");
  Result r = run({"-$", "src\\x.app"});
  EXPECT_EQ(r.err, "src\\l8.h 2: QRPREP-Error-226: Too deep nesting of #include\n");

  write("src/l8.h", "L8\n");
  r = run({"-$", "src\\x.app"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(read("x.asm"), "L"), 8);
}

}  // namespace
}  // namespace qrprep_test
