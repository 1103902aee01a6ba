// The makefile dialect: lines, comments, macros, conditionals and rules.
#include <gtest/gtest.h>

#include "forge_fixture.h"

namespace {

using forgetest::ForgeTest;
using ForgeLanguageTest = ForgeTest;

// Every case writes a fresh dump.mak and checks one macro. Together they fix the precedence: the
// command line beats the makefile (CFG=Release wins over CFG = Debug), and the makefile beats the
// environment (X becomes "a b" although the environment sets it). Names ignore case, so a = 1
// followed by A = 2 leaves 2 under the name a.
TEST_F(ForgeLanguageTest, MacroValues) {
  struct Case {
    const char* makefile;
    const char* extra;
    const char* name;
    const char* value;
  } cases[] = {
      {"X = a \\\n   b\n", "", "X", "a b"},
      {"FLAGS = -#x # note\n", "", "FLAGS", "-#x"},
      {"N = a'#b\n", "", "N", "a#b"},
      {"ifeq($(CFG), Debug)\nR = yes\nelse\nR = no\nendif\n", "CFG=Debug", "R", "no"},
      {"ifeq($(CFG),debug)\nR = yes\nelse\nR = no\nendif\n", "CFG=Debug", "R", "yes"},
      {"ifneq($(CFG),Debug)\nR = yes\nendif\nR2 = $(R)\n", "CFG=Debug", "R2", ""},
      {"CFG = Debug\nV = $(CFG)\n", "CFG=Release", "V", "Release"},
      {"X =\nifdef X\nR = yes\nelse\nR = no\nendif\n", "", "R", "no"},
      {"ifdef FORGE_TEST_ENV\nR = yes\nendif\n", "", "R", "yes"},
      {"ifndef X\nR = yes\nendif\n", "X=", "R", ""},
      {"A = 1\nV = $(A)$A${A}\n", "", "V", "111"},
      {"V = $@x$<\n", "", "V", "x"},
      {"V = cost $ 5 $\n", "", "V", "cost $ 5 $"},
      {"P = $(FORGE_TEST_ENV)\n", "", "P", "from env"},
      {"a = 1\nA = 2\n", "", "a", "2"},
      {"V = one\n# comment\n\n   \nV = two\n", "", "V", "two"},
      {"L = C:\\ws\\app\nM = $(L)\\x\n", "", "M", "C:\\ws\\app\\x"},
      {"V = a \r\nW = b\n", "", "V", "a"},
      {"Q = it's  \t\n", "", "Q", "it's"},
      {"A = 1\nV = last", "", "V", "last"},
  };
  sandbox().setEnv("FORGE_TEST_ENV", "from env");
  // With X set here, an empty X in the makefile still makes ifdef false, while an empty X= on the
  // command line makes ifndef false.
  sandbox().setEnv("X", "set");
  for (const Case& c : cases) {
    auto macros = DumpMacros(c.makefile, c.extra);
    // Indexing the map adds an empty string for an absent name, so an expected "" matches both an
    // undefined macro and an empty one.
    EXPECT_EQ(macros[c.name], c.value) << c.makefile;
  }
}

TEST_F(ForgeLanguageTest, ReadingErrors) {
  struct Case {
    const char* makefile;
    const char* message;
  } cases[] = {
      {"all : prog.abs\nCFG = Debug\n", "E-008-0200:Syntax error at or near column \"CFG = Debug\" mk.mak,2\n"},
      {"just words\n", "E-008-0200:Syntax error at or near column \"just words\" mk.mak,1\n"},
      {":x\n", "E-008-0200:Syntax error at or near column \":x\" mk.mak,1\n"},
      {".SUFFIXES .c\n", "E-008-0200:Syntax error at or near column \".SUFFIXES .c\" mk.mak,1\n"},
      {"ifeq(a,a)\nifeq(b,b)\nendif\nendif\n", "E-008-0300:Illegal ifxxx mk.mak,2\n"},
      {"else\n", "E-008-0301:Illegal else mk.mak,1\n"},
      {"X = 1\nendif\n", "E-008-0302:Illegal endif mk.mak,2\n"},
      {"ifdef X\nY = 1\n", "E-008-0303:Unexpected EOF in ifeq/ifneq/ifdef/ifndef mk.mak,2\n"},
      {"X += 1\n", "E-008-0304:Illegal MACRO name mk.mak,1\n"},
      {"X := 1\n", "E-008-0304:Illegal MACRO name mk.mak,1\n"},
      {"= 1\n", "E-008-0304:Illegal MACRO name mk.mak,1\n"},
      {"a : b=c\n", "E-008-0304:Illegal MACRO name mk.mak,1\n"},
  };
  for (const Case& c : cases) {
    Write("mk.mak", c.makefile);
    EXPECT_EQ(Run("-f mk.mak"), 2) << c.makefile;
    // The whole of capture C is compared, so a second message in the same run fails the case too.
    // For an unclosed conditional the expected line is the last one read, 2, not the line of the
    // ifdef.
    EXPECT_EQ(AllC(), c.message) << c.makefile;
  }
  // An ifeq line without its brackets fails without a message; -i makes it a success.
  Write("mk.mak", "ifeq a b\nendif\nall :\n\techo x\n");
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_EQ(AllC(), "");
  EXPECT_EQ(Run("-i -f mk.mak"), 0);
}

TEST_F(ForgeLanguageTest, CommandBlocks) {
  Write("mk.mak",
        "all :\n\techo one\n# a comment line\n\techo two\n\n"
        "other :\n\techo three\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  // A comment line between two commands does not end the block. No goal was named, so the first
  // rule is made and "other" is left alone.
  EXPECT_EQ(Echoes(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Run("-f mk.mak other all"), 0);
  // Goals are made in the order of the command line, not of the makefile.
  EXPECT_EQ(Echoes(), (std::vector<std::string>{"three", "one", "two"}));
}

TEST_F(ForgeLanguageTest, FirstRuleWinsUnlessReplaced) {
  Write("mk.mak", "all :\n\techo first\n\nall :\n\techo second\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"first"});
  EXPECT_EQ(Run("-z -f mk.mak"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"second"});
}

TEST_F(ForgeLanguageTest, SpecialMacrosInCommands) {
  Write("a.c", "");
  Write("b.c", "");
  Write("mk.mak", "out\\prog.abs : a.c b.c a.c\n\techo [$@][$*][$<][$^][$+][$?]\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  // $* is the target without its extension. $^ drops the repeated a.c while $+ keeps it, and $?
  // lists both sources once because the target does not exist. In these three lists each name is
  // followed by a space.
  EXPECT_EQ(Echoes(), std::vector<std::string>{"[out\\prog.abs][out\\prog][a.c][a.c b.c ][a.c b.c a.c ][a.c b.c ]"});
}

TEST_F(ForgeLanguageTest, PatternAndSuffixRules) {
  Write("x.src", "");
  Write("mk.mak",
        "all : obj\\x.o y.lst\n\n"
        "obj\\%.o : %.src\n\techo compile $< to $@\n\n"
        "%.lst :\n\techo list $@\n\n"
        ".PHONY :\n\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  // obj\x.o matches obj\%.o with the stem x, which turns %.src into x.src. The %.lst rule has no
  // dependencies and applies without any source file.
  EXPECT_EQ(Echoes(), (std::vector<std::string>{"compile x.src to obj\\x.o", "list y.lst"}));
}

// Each rule applied down a chain keeps its own stem, dependency and
// implicit source while the rules below it are applied.
TEST_F(ForgeLanguageTest, StemsAndImplicitSourcesDownAChain) {
  for (const char* f : {"a.src", "b.src", "a.extra", "b.extra", "main.c", "hdr.h"}) Write(f, "");
  Write("mk.mak",
        ".SUFFIXES: .rel .c\n"
        "all : a.out b.out main.rel\n\n"
        "%.out : %.mid %.extra\n\techo out $@ [$<][$^]\n\n"
        "%.mid : %.src\n\techo mid $@ [$<]\n\n"
        "main.rel : hdr.h\n\techo rel $@ [$<][$^]\n\n"
        ".PHONY :\n\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  // For a.out the stem a gives a.mid and a.extra. No a.mid file exists, so it is made from a.src
  // first, and $< must then still read a.mid for the outer rule. The rule for main.rel names just
  // hdr.h; the suffix list adds main.c, which comes first in both $< and $^.
  EXPECT_EQ(Echoes(),
            (std::vector<std::string>{"mid a.mid [a.src]", "out a.out [a.mid][a.mid a.extra ]", "mid b.mid [b.src]",
                                      "out b.out [b.mid][b.mid b.extra ]", "rel main.rel [main.c][main.c hdr.h ]"}));
}

TEST_F(ForgeLanguageTest, StandAloneSuffixRules) {
  // Without a callback the built-in suffix list and rules are installed:
  // a.rel is made from a.c by "$(CC) -c $(CFLAGS) $<".
  InstallTools({"cc"});
  Write("a.c", "");
  // The built-in rule names no output file, so CFLAGS supplies it: the command expands to "cc -c
  // -o a.rel a.c".
  Write("mk.mak", "CC = cc\nCFLAGS = -o a.rel\nprog : a.rel\n\techo linked\n");
  char line[] = "-f mk.mak";
  // Without a callback nothing is recorded in calls_, so the echoed text has to be caught on
  // standard output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Forge(line, nullptr), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Exists("a.rel"));
  EXPECT_NE(out.find("linked\n"), std::string::npos) << out;
}

}  // namespace
