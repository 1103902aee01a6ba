// The listing's rows, pages and symbol tables, on modules held in memory.
#include <gtest/gtest.h>

#include <sstream>

#include "modbuilder.h"
#include "qrmapout/qrmapout.h"

namespace qrmapout_test {
namespace {

struct Listed {
  int status = 0;
  std::string messages;
  std::vector<qrmapout::ListedFile> files;
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    if (files.empty()) return out;
    std::istringstream in(files[0].bytes);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The rows of the source part: from the column heading to the first
  // empty line after it.
  std::vector<std::string> rows() const {
    std::vector<std::string> all = lines(), out;
    std::size_t i = 0;
    while (i < all.size() && all[i].rfind("Location  Object", 0) != 0) ++i;
    for (i += 2; i < all.size() && !all[i].empty(); ++i) out.push_back(all[i]);
    return out;
  }
};

Listed list(const ModuleBuilder& b, const std::string& source, const std::vector<std::string>& options = {}) {
  Listed l;
  l.status = qrmapout::ListInMemory(b.build(), options, source, l.files, l.messages);
  return l;
}

std::string numbered(int count, const std::string& prefix = "line ") {
  std::string s;
  for (int i = 1; i <= count; ++i) s += prefix + std::to_string(i) + "\n";
  return s;
}

// A module with one code section of 0x20 ramp bytes at 0x1000.
ModuleBuilder codeModule() {
  ModuleBuilder b;
  b.section(".text", 0x1000, 0x20, ramp(0x20));
  return b;
}

TEST(Listing, ObjectBytesWrapAfterTenAndTheLastLineRunsToTheSectionEnd) {
  ModuleBuilder b = codeModule();
  b.sourceBlock("prog.c");
  b.line(1, 1, 0);
  b.line(2, 1, 14);
  b.endBlock();
  Listed l = list(b, "first\nsecond\nthird\n");
  ASSERT_EQ(l.status, 0) << l.messages;
  ASSERT_EQ(l.files.size(), 1u);
  EXPECT_EQ(l.files[0].name, "MODULE.FAL");
  const std::vector<std::string> expected = {
      "00001000  00010203040506070809   +0    1      1 first",  "0000100A  0A0B0C0D               ",
      "0000100E  0E0F1011121314151617   +0    2      2 second", "00001018  18191A1B1C1D1E1F       ",
      "                                 +0    3      3 third",
  };
  EXPECT_EQ(l.rows(), expected);
  EXPECT_EQ(l.files[0].bytes.substr(l.files[0].bytes.size() - 27), "\n\nFixed Address Lister end\n");
}

TEST(Listing, BytesStopWhereTheLoadDataEnds) {
  ModuleBuilder b;
  b.section(".text", 0x1000, 0x10000000, "abcd");
  b.sourceBlock("prog.c");
  b.line(1, 1, 0);
  b.endBlock();
  Listed l = list(b, "x\n");
  ASSERT_EQ(l.status, 0) << l.messages;
  const std::vector<std::string> expected = {"00001000  61626364               +0    1      1 x"};
  EXPECT_EQ(l.rows(), expected);
}

TEST(Listing, LinesMeetTheirRecordsInOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<long, std::uint32_t>> records;  // line, offset
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"a label line and its instruction share the address: the bytes go to the second",
       {{1, 0}, {2, 0}, {3, 4}},
       {"                                 +0    1      1 line 1",
        "00001000  00010203               +0    2      2 line 2",
        "00001004  0405060708090A0B0C0D   +0    3      3 line 3", "0000100E  0E0F1011121314151617   ",
        "00001018  18191A1B1C1D1E1F       ", "                                 +0    4      4 line 4"}},
      {"a record for an earlier line after a later one puts its bytes on rows of their own",
       {{3, 0}, {2, 0x1C}},
       {"                                 +0    1      1 line 1",
        "                                 +0    2      2 line 2",
        "00001000  00010203040506070809   +0    3      3 line 3", "0000100A  0A0B0C0D0E0F10111213   ",
        "00001014  1415161718191A1B       ", "0000101C  1C1D1E1F               ",
        "                                 +0    4      4 line 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleBuilder b = codeModule();
    b.sourceBlock("prog.c");
    for (const auto& [line, offset] : c.records) b.line(line, 1, offset);
    b.endBlock();
    Listed l = list(b, numbered(4));
    ASSERT_EQ(l.status, 0) << l.messages;
    EXPECT_EQ(l.rows(), c.rows);
  }
}

TEST(Listing, LineWidthCutsTextAndNeverSplitsACharacter) {
  ModuleBuilder b = codeModule();
  b.sourceBlock("prog.c");
  b.endBlock();
  const std::string seventy(70, 'x');
  // 31 letters, then a three-byte character: it moves to the next row.
  const std::string wide = std::string(31, 'a') + "\xE3\x81\x82" + "b";
  Listed l = list(b, seventy + "\n" + wide + "\n" + "\tx\n", {"-lw", "80"});
  ASSERT_EQ(l.status, 0) << l.messages;
  const std::vector<std::string> expected = {
      std::string(33, ' ') + "+0    1      1 " + std::string(32, 'x'),
      std::string(48, ' ') + std::string(32, 'x'),
      std::string(48, ' ') + std::string(6, 'x'),
      std::string(33, ' ') + "+0    2      2 " + std::string(31, 'a'),
      std::string(48, ' ') + "\xE3\x81\x82" + "b",
      std::string(33, ' ') + "+0    3      3 " + std::string(8, ' ') + "x",
  };
  EXPECT_EQ(l.rows(), expected);
}

TEST(Listing, PageTitlesRepeatEveryPageLength) {
  ModuleBuilder b = codeModule();
  b.sourceBlock("prog.c");
  b.endBlock();
  Listed l = list(b, numbered(150), {"-lp", "60", "-ls"});
  ASSERT_EQ(l.status, 0) << l.messages;
  const std::vector<std::string> lines = l.lines();
  std::vector<std::size_t> titles;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("[Page ") != std::string::npos) titles.push_back(i);
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_NE(lines[titles[0]].find("[Page     1]     MODULE.FAL"), std::string::npos);
  EXPECT_NE(lines[titles[1]].find("[Page     2]"), std::string::npos);
  EXPECT_NE(lines[titles[2]].find("[Page     3]"), std::string::npos);
  // Every page holds 60 lines: the title of the next page is 60 lines on.
  EXPECT_EQ(titles[2] - titles[1], 60u);
  EXPECT_EQ(lines[titles[1]][0], '\f');
  EXPECT_EQ(lines[titles[1] + 1], "");
}

TEST(Listing, IncludedFilesAreListedOnlyWithLy) {
  ModuleBuilder b = codeModule();
  b.sourceBlock("prog.c");
  b.line(1, 1, 0);
  b.sourceBlock("inc.h");
  b.line(1, 1, 4);
  b.endBlock();
  b.line(3, 1, 8);
  b.endBlock();
  // Every file reads the same text here: line 2 is the include directive.
  const std::string text = "a\n#  include \"inc.h\"\nc\n";
  Listed plain = list(b, text, {"-ls"});
  ASSERT_EQ(plain.status, 0) << plain.messages;
  // The included file's address still ends the bytes of line 1.
  const std::vector<std::string> without = {
      "00001000  00010203               +0    1      1 a",
      "                                 +0    2      2 #  include \"inc.h\"",
      "00001008  08090A0B0C0D0E0F1011   +0    3      3 c",
      "00001012  12131415161718191A1B   ",
      "0000101C  1C1D1E1F               ",
  };
  EXPECT_EQ(plain.rows(), without);
  Listed ly = list(b, text, {"-ls", "-ly"});
  ASSERT_EQ(ly.status, 0) << ly.messages;
  const std::vector<std::string> with = {
      "00001000  00010203               +0    1      1 a",
      "                                 +0    2      2 #  include \"inc.h\"",
      "00001004  04050607               +1    1      3 a",
      "                                 +1    2      4 #  include \"inc.h\"",
      "                                 +1    3      5 c",
      "00001008  08090A0B0C0D0E0F1011   +0    3      6 c",
      "00001012  12131415161718191A1B   ",
      "0000101C  1C1D1E1F               ",
  };
  EXPECT_EQ(ly.rows(), with);
}

TEST(Listing, SymbolTablesFollowTheFirstSource) {
  ModuleBuilder b = codeModule();
  b.section(".data", 0x8000, 0x10, std::string(), "D");
  b.publicSymbol("main", 1, 0x10, 3);
  b.publicSymbol("a_very_long_public_name", 1, 0, 15);
  b.external("ext", 1);
  b.moduleBlock("prog.c");
  b.local("hidden", 2, 4, 8);
  b.local("count", 2, 4);
  b.endBlock();
  b.sourceBlock("prog.c");
  b.endBlock();
  b.toolBlock("util.c");
  b.local("tmp", 2, 8);
  b.endBlock();
  Listed l = list(b, "x\n");
  ASSERT_EQ(l.status, 0) << l.messages;
  const std::string& t = l.files[0].bytes;
  const std::string publicTable =
      "\nPublic symbol table listing\n---------------------------\n\n"
      "Symbol           Category         Value     Attribute\n\n"
      "prog                     MOD\n"
      ".data            D       SEC      00008000  A 10      \n"
      ".text            C       SEC      00001000  A 20      \n"
      "a_very_long_public_name\n"
      "                 C       LAB      00001000  A PUB     \n"
      "main             C       VAR      00001010  A PUB     \n"
      "ext                M     LAB      Undef       EXT     \n";
  EXPECT_NE(t.find(publicTable), std::string::npos) << t;
  const std::string progLocals =
      "Symbol           Category         Value     Attribute\n\n"
      "count            D                00008004  A \n";
  EXPECT_NE(t.find(progLocals), std::string::npos) << t;
  EXPECT_EQ(t.find("hidden"), std::string::npos);
  // The module without lines gets its local table at the end.
  EXPECT_LT(t.find("tmp              D"), t.find("Fixed Address Lister end"));
  EXPECT_GT(t.find("tmp              D"), t.find("count"));
}

TEST(Listing, SectionBasesFromAsbRecordsAndTitlesWithoutName) {
  struct Case {
    const char* processor;
    std::vector<std::string> options;
    const char* location;
  };
  const Case cases[] = {
      {"DTesk", {"-lz"}, "00002004"},
      {"DTesk", {}, "00001004"},
      {"DVorn", {"-lz"}, "00001004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.processor) + (c.options.empty() ? "" : " -lz"));
    ModuleBuilder b;
    b.processor = c.processor;
    b.section(".text", 0x1000, 8, ramp(8));
    b.rawDebug(std::string("\xE2\xC2\x01\x82\x20\x00", 6));  // ASB of section 1: 0x2000
    b.sourceBlock("prog.c");
    b.line(1, 1, 4);
    b.endBlock();
    Listed l = list(b, "x\n", c.options);
    ASSERT_EQ(l.status, 0) << l.messages;
    ASSERT_EQ(l.rows().size(), 1u);
    EXPECT_EQ(l.rows()[0].substr(0, 8), c.location);
  }
  ModuleBuilder b = codeModule();
  Listed t = list(b, "", {"-T"});
  ASSERT_EQ(t.status, 0) << t.messages;
  EXPECT_NE(t.files[0].bytes.find("V1.2p     [Page     1]     \n"), std::string::npos) << t.files[0].bytes;
}

TEST(Listing, AModuleWithoutSourceBlocksListsHeaderAndSymbolsOnly) {
  ModuleBuilder b = codeModule();
  b.publicSymbol("main", 1, 0);
  Listed l = list(b, "");
  ASSERT_EQ(l.status, 0) << l.messages;
  const std::string& t = l.files[0].bytes;
  EXPECT_EQ(t.find("Location  Object"), std::string::npos);
  EXPECT_NE(t.find("Runtime option : qrmapout MODULE.ABF \n\nPublic symbol table listing"), std::string::npos) << t;
  EXPECT_NE(t.find("main             C       VAR      00001000  A PUB"), std::string::npos);
}

}  // namespace
}  // namespace qrmapout_test
