// The listing file.
#include "qrprep_fixture.h"

namespace qrprep_test {
namespace {

using Lines = std::vector<std::string>;

class QrprepListingTest : public QrprepTest {
 protected:
  void SetUp() override {
    QrprepTest::SetUp();
    sandbox().setEnv("SOURCE_DATE_EPOCH", "1059458845");  // Tue Jul 29 06:07:25 2003 UTC
    sandbox().setEnv("TZ", "UTC");
  }
  // The listing's lines; the file must end with 0x1A.
  Lines listing(const std::string& name = "x.aed") {
    std::string text = read(name);
    EXPECT_FALSE(text.empty());
    if (text.empty()) return {};
    EXPECT_EQ(text.back(), '\x1A');
    text.pop_back();
    return lines(text);
  }
  static std::string blanks(std::size_t n) { return std::string(n, ' '); }
};

TEST_F(QrprepListingTest, LayoutOfTheFirstPageLinesMessagesAndMacros) {
  write("x.app", "#define LONGER_THAN_SIXTEEN 1\n\tmov\tr0,LONGER_THAN_SIXTEEN\n#define E\n#undef GONE\n#pragma\n");
  Result r = run({"-$", "-l", "x.app"});
  EXPECT_EQ(r.status, 2);
  const std::string notice = "Copyright(C) Vantori Corporation";
  const std::string date = "Tue Jul 29 06:07:25 2003";
  EXPECT_EQ(listing(), (Lines{
                           "\f" + notice + blanks(80 - notice.size() - date.size()) + date,
                           "Preprocessor V2.0j  X" + blanks(69 - 21) + "  Page    1",
                           "",
                           "line   isn      source text",
                           "",
                           "x.app 1: #define LONGER_THAN_SIXTEEN 1",
                           "x.app 2: " + blanks(8) + "mov" + blanks(5) + "r0,LONGER_THAN_SIXTEEN",
                           "x.app 3: #define E",
                           "x.app 4: #undef GONE",
                           "x.app 5: #pragma",
                           "x.app 5: QRPREP-Error-221: Unknown preprocessor command",
                           "E                   (Null)",
                           "GONE                (Undef)",
                           "LONGER_THAN_SIXTEEN" + blanks(20) + "1",
                           "__VANTORI__         1",
                       }));
}

TEST_F(QrprepListingTest, IncludedLinesAndTheirMacrosOnlyWithY) {
  write("h.h", "#define INNER 2\ninner\n");
  write("x.app", "#include \"h.h\"\n#define OUTER 1\n");
  ASSERT_EQ(run({"-$", "-l", "x.app"}).status, 0);
  Lines plain = listing();
  EXPECT_EQ(Lines(plain.begin() + 5, plain.end()), (Lines{"x.app 1: #include \"h.h\"", "x.app 2: #define OUTER 1",
                                                          "OUTER               1", "__VANTORI__         1"}));

  ASSERT_EQ(run({"-$", "-ly", "x.app"}).status, 0);
  Lines all = listing();
  EXPECT_EQ(Lines(all.begin() + 5, all.end()),
            (Lines{"x.app 1: #include \"h.h\"", "h.h 1: #define INNER 2", "h.h 2: inner", "x.app 2: #define OUTER 1",
                   "INNER               2", "OUTER               1", "__VANTORI__         1"}));

  ASSERT_EQ(run({"-$", "-lsy", "x.app"}).status, 0);
  Lines noMacros = listing();
  EXPECT_EQ(noMacros.back(), "x.app 2: #define OUTER 1") << "s leaves out the macro definition list";
}

TEST_F(QrprepListingTest, SkippedAndIncludedMessagesAreListed) {
  write("h.h", "#pragma\n");
  write("x.app", "#if 0\nskipped\n#endif\n#include \"h.h\"\n");
  run({"-$", "-ls", "x.app"});
  Lines l = listing();
  EXPECT_EQ(Lines(l.begin() + 5, l.end()),
            (Lines{"x.app 1: #if 0", "x.app 2: skipped", "x.app 3: #endif", "x.app 4: #include \"h.h\"",
                   "h.h 1: QRPREP-Error-221: Unknown preprocessor command"}));
}

TEST_F(QrprepListingTest, WidthFoldsLinesAndMessages) {
  std::string longLine = std::string(60, 'a') + std::string(60, 'b');
  const std::string message = "QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters";
  write("x.app", longLine + "\n#define F(a) a\nF\n");
  ASSERT_EQ(run({"-$", "-lsw72", "x.app"}).status, 0);
  Lines l = listing();
  EXPECT_EQ(l[1].size(), 72u) << l[1];
  EXPECT_EQ(l[0].size(), 73u) << "form feed and 72 columns";
  EXPECT_EQ(Lines(l.begin() + 5, l.end()),
            (Lines{"x.app 1: " + std::string(60, 'a') + std::string(3, 'b'), blanks(9) + std::string(57, 'b'),
                   "x.app 2: #define F(a) a", "x.app 3: F", "x.app 3: " + message.substr(0, 63),
                   blanks(9) + message.substr(63)}));
}

TEST_F(QrprepListingTest, WidthAndPageLengthAreClamped) {
  std::string source;
  for (int i = 1; i <= 40; ++i) source += "l" + std::to_string(i) + "\n";
  write("x.app", source);
  struct Case {
    std::string option;
    std::size_t width;
    int sourceLinesOnFirstPage;  // 0: a single page
  } cases[] = {
      {"-lw300", 256, 0}, {"-lw10", 72, 0}, {"-lw100", 100, 0}, {"-lp20", 80, 28}, {"-lp33", 80, 28}, {"-lp40", 80, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ASSERT_EQ(run({"-$", "-ls", c.option, "x.app"}).status, 0) << last_.err;
    Lines l = listing();
    EXPECT_EQ(l[1].size(), c.width);
    std::size_t second = 0;
    for (std::size_t i = 1; i < l.size(); ++i)
      if (l[i].rfind("\fPreprocessor V2.0j  X", 0) == 0) second = i;
    if (c.sourceLinesOnFirstPage == 0) {
      EXPECT_EQ(second, 0u);
      EXPECT_EQ(l.size(), 45u);
      continue;
    }
    ASSERT_NE(second, 0u);
    EXPECT_EQ(second, 5u + static_cast<std::size_t>(c.sourceLinesOnFirstPage));
    EXPECT_EQ(l[second], "\fPreprocessor V2.0j  X" + blanks(69 - 21) + "  Page    2");
    EXPECT_EQ(l[second - 1],
              "x.app " + std::to_string(c.sourceLinesOnFirstPage) + ": l" + std::to_string(c.sourceLinesOnFirstPage));
    EXPECT_EQ(l[second + 2], "line   isn      source text");
  }
}

TEST_F(QrprepListingTest, MacroListStartsAPageWhenPaged) {
  write("x.app", "#define A 1\n");
  ASSERT_EQ(run({"-$", "-lp40", "x.app"}).status, 0);
  Lines l = listing();
  EXPECT_EQ(
      Lines(l.begin() + 5, l.end()),
      (Lines{"x.app 1: #define A 1", "\fPreprocessor V2.0j  X" + blanks(48) + "  Page    2", "",
             "Macro definition list", std::string(21, '-'), "", "A                   1", "__VANTORI__         1"}));
}

TEST_F(QrprepListingTest, ConflictingListingOptionsAreIgnoredAsAWhole) {
  write("x.app", "nop\n");
  Result r = run({"-$", "-lp40", "-lyp40", "-lp50s", "-lfa", "-lfb", "-lw80", "-lw90", "x.app"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "QRPREP-Warning-500: Ignored option : -lp50s\n"
            "QRPREP-Warning-500: Ignored option : -lfb\n"
            "QRPREP-Warning-500: Ignored option : -lw90\n");
  EXPECT_FALSE(exists("b.aed"));
  Lines l = listing("a.aed");
  EXPECT_EQ(l.back(), "__VANTORI__         1") << "the ignored -lp50s did not suppress the list";
  EXPECT_EQ(l[1].size(), 80u);
}

TEST_F(QrprepListingTest, ListingNameAndTitleComeFromTheSource) {
  write("src/prog.x.app", "nop\n");
  ASSERT_EQ(run({"-$", "-l", "-GN", "other", "src\\prog.x.app"}).status, 0);
  Lines l = listing("prog.x.aed");
  EXPECT_EQ(l[1].rfind("Preprocessor V2.0j  PROG.X  ", 0), 0u) << l[1];
  EXPECT_EQ(l[5], "other.app 1: nop");
  EXPECT_TRUE(exists("other.asm"));

  ASSERT_EQ(run({"-$", "-lflist", "src\\prog.x.app"}).status, 0);
  EXPECT_TRUE(exists("list.aed"));
  ASSERT_EQ(run({"-$", "-lf", "list.txt", "src\\prog.x.app"}).status, 0);
  EXPECT_TRUE(exists("list.txt"));
}

TEST_F(QrprepListingTest, ListingSurvivesAFatalStop) {
  write("x.app", "a\n#include <none.h>\nb\n");
  Result r = run({"-$", "-l", "x.app"});
  EXPECT_EQ(r.status, 2);
  Lines l = listing();
  EXPECT_EQ(l.back(), "x.app 2: #include <none.h>");
  EXPECT_FALSE(exists("x.asm"));
}

}  // namespace
}  // namespace qrprep_test
