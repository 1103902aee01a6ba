// The command language: scanning in its two modes, the grammar and its
// precedence, what the statements build, and error recovery.
#include "qrbind/cmdlang.h"

#include <gtest/gtest.h>

#include "layouttext.h"
#include "linktest.h"
#include "qrbind/driver.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

// Feeds command text through a complete argument parse and compares the printed form of the
// structures built, so one string checks names, order and values at once.
class LinkCommands : public LinkerTest {
 protected:
  // Parses the text as the command file c.lcf, after the given arguments.
  ParsedRun commands(const std::string& text, std::vector<std::string> before = {}) {
    // The file lies in the work directory but is named without it, so messages begin with "c.lcf"
    // and the line.
    write("work/c.lcf", text);
    // The extra arguments come first, because an option such as -H has to be in force before the
    // file is scanned.
    before.push_back("c.lcf");
    return parse(before);
  }
  // The expression of the first statement, which assigns to x.
  static std::string firstAssignment(const ParsedRun& p) {
    const SectionStatement* s = p.run->layout.sections.first;
    // Returns a text instead of following a null pointer, so a missing statement shows up as a
    // failed comparison.
    if (!s || s->kind != kStatementAssignment) return "no assignment";
    return showExpr(s->assignment->b);
  }
};

// Keywords ignore case, ORIGIN and LENGTH have short forms, and the comma between them is
// optional, as are blanks and line breaks. The printed end is inclusive: 0x1000 + 0x100 - 1 is
// 10ff.
TEST_F(LinkCommands, MemoryEntrySpellingsBuildTheSameArea) {
  const char* texts[] = {
      "MEMORY { ROM : origin=0x1000 length=0x100 }",
      "MEMORY\n{\n  ROM : ORIGIN = 0x1000, LENGTH = 0x100\n}\n",
      "memory{ROM:org=0x1000,len=0x100}",
      "/* areas */ Memory /* here */ { ROM : Origin = 0x1000 Len = 0x100 }",
      "MEMORY { ROM : ORIGIN = 4096 LENGTH = 256 }\r\n",
  };
  for (const char* text : texts) {
    ParsedRun p = commands(text);
    EXPECT_EQ(p.err(), "") << text;
    EXPECT_EQ(showAreas(p.run->layout), "ROM 1000-10ff k0 a7f") << text;
  }
  // A minus sign negates the origin modulo 2^32.
  ParsedRun p = commands("MEMORY { TOP : ORIGIN = -16 LENGTH = 16 }");
  // -16 becomes 0xFFFFFFF0, and 16 bytes from there end exactly at the last address, which is no
  // overflow.
  EXPECT_EQ(showAreas(p.run->layout), "TOP fffffff0-ffffffff k0 a7f");
}

// The option -H swaps one notation for the other instead of adding to it: prefixes (0x, 0y, a
// leading 0 for octal) without it, suffix letters (H, B, Q, O, D) with it. So 0FFH fails in the
// first mode and 0x10 in the second. 17Q is 1 * 8 + 7, or 15. 4294967296 is one more than 32 bits
// hold, and 09 and 102B have a digit outside their base.
TEST_F(LinkCommands, NumberNotations) {
  struct {
    bool suffix;
    const char* text;
    std::uint32_t value;  // origin built; 0 after an error
    const char* err;
  } cases[] = {
      {false, "0x10", 16, ""},
      {false, "0X1f", 31, ""},
      {false, "010", 8, ""},
      {false, "0y101", 5, ""},
      {false, "0", 0, ""},
      {false, "4294967295", 0xFFFFFFFFu, ""},
      {false, "0FFH", 0, "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n"},
      {false, "09", 0, "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n"},
      {false, "4294967296", 0, "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n"},
      {false, "12$", 0, "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n"},
      {true, "0FFH", 255, ""},
      {true, "0ffh", 255, ""},
      {true, "101B", 5, ""},
      {true, "17Q", 15, ""},
      {true, "17o", 15, ""},
      {true, "99D", 99, ""},
      {true, "12", 12, ""},
      {true, "0x10", 0, "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n"},
      {true, "12G", 0, "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n"},
      {true, "102B", 0, "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> before;
    if (c.suffix) before.push_back("-H");
    // LENGTH = 1 is valid in both notations, so only the origin can cause a message.
    ParsedRun p = commands(std::string("MEMORY { R : ORIGIN = ") + c.text + " LENGTH = 1 }", before);
    EXPECT_EQ(p.err(), c.err) << c.text;
    // A bad number does not drop the area; it is built with origin 0, so the parse can go on and
    // find more errors.
    ASSERT_NE(p.run->layout.areas, nullptr) << c.text;
    EXPECT_EQ(p.run->layout.areas->origin, c.value) << c.text;
    // An empty expected text means no error; otherwise the flag must be set, which remembers the
    // failure while parsing continues.
    EXPECT_EQ(p.run->reporter.commandFileFatal, *c.err != 0) << c.text;
  }
}

// Equality and relational operators share one level and group from the left, so "a == b < c"
// compares the result of the equality with c, unlike C. The other binary operators rank as in C,
// and unary ones bind tightest and nest to the right.
TEST_F(LinkCommands, OperatorPrecedence) {
  struct {
    const char* expr;
    // Prefix form with explicit brackets, so grouping can be read off directly. Numbers are
    // printed in decimal, and ORIGIN prints as ORG because both build the same node.
    const char* tree;
  } cases[] = {
      {"a == b < c", "(< (== a b) c)"},
      {"-a * b", "(* (- a) b)"},
      {"a - b - c", "(- (- a b) c)"},
      {"a + b * c", "(+ a (* b c))"},
      {"a || b && c | d & e", "(|| a (&& b (| c (& d e))))"},
      {"a << 1 + 2", "(<< a (+ 1 2))"},
      {"a != b >= c <= d > e", "(> (<= (>= (!= a b) c) d) e)"},
      {"a >> b % c / d", "(>> a (/ (% b c) d))"},
      {"~!-a", "(~ (! (- a)))"},
      {"(a + b) * c", "(* (+ a b) c)"},
      {"ALIGN(8) + NEXT(0x100)", "(+ (ALIGN 8) (NEXT 256))"},
      {"SIZEOF(.text) + ADDR(.data) - ORIGIN(.bss) - ORG(x)",
       "(- (- (+ (SIZEOF .text) (ADDR .data)) (ORG .bss)) (ORG x))"},
      {". + 4", "(+ . 4)"},
  };
  for (const auto& c : cases) {
    ParsedRun p = commands(std::string("x = ") + c.expr + ";\n");
    EXPECT_EQ(p.err(), "") << c.expr;
    EXPECT_EQ(firstAssignment(p), c.tree) << c.expr;
  }
}

// Assignments are statements of the layout, kept in order with the sections; inside a block they
// take their place among the input items. "x += 4" is stored as a plain assignment of (+ x 4), so
// evaluation needs no separate case for it.
TEST_F(LinkCommands, AssignmentsAndTheirPlaces) {
  // Naming a.rel in an input block also makes it an input of the link, so the file is created
  // first.
  write("work/a.rel", module("DVorn", "a"));
  ParsedRun p = commands(
      "x+=4;\n"
      "y = x;\n"
      "y = 3;\n"
      ". = 0x100;\n"
      "SECTIONS {\n"
      "  z = 1;\n"
      "  .text : { a.rel w += 2; . = . + 8; }\n"
      "}\n"
      "v += 1;\n");
  EXPECT_EQ(p.err(), "");
  EXPECT_EQ(showSections(p.run->layout),
            "x=(+ x 4); y=x; y=3; .=256; z=1; .text{a.rel w=(+ w 2) .=(+ . 8)}; v=(+ v 1)");
  // Assigned names are command-file definitions, entered once.
  for (const char* name : {"x", "y", "z", "w", "v"}) {
    // y is assigned twice yet must be found once; a second entry would leave two definitions with
    // possibly different values.
    int count = 0;
    for (const PublicSymbol* d = p.run->symbols.definitions[symbolHash(name)]; d; d = d->nameChain) {
      // Different names can share a hash chain, so each entry is compared by name before it is
      // counted.
      if (!sameName(d->name, name)) continue;
      ++count;
      // A null module tells a command-file definition from one that an object file supplies.
      EXPECT_EQ(d->module, nullptr) << name;
    }
    EXPECT_EQ(count, 1) << name;
  }
}

TEST_F(LinkCommands, InputItemsAndWords) {
  write("work/main.rel", module("DVorn", "main"));
  write("work/lib/sub.rel", module("DVorn", "sub"));
  write("work/my dir/q.rel", module("DVorn", "q"));
  ParsedRun p = commands(
      "SECTIONS {\n"
      "  .text : { main.rel lib\\sub.rel (.text .data) * }\n"
      "  .data : { \"my dir\\q.rel\"(.d1 , .d2) *(.x) }\n"
      "}\n");
  EXPECT_EQ(p.err(), "");
  EXPECT_EQ(showSections(p.run->layout),
            ".text{main.rel lib\\sub.rel(.text) lib\\sub.rel(.data) *}; "
            ".data{my dir\\q.rel(.d1) my dir\\q.rel(.d2) *(.x)}");
  // Files named only in input blocks join the link without the named mark.
  EXPECT_EQ(p.run->inputs.objects.size(), 3u);
  EXPECT_FALSE(p.run->inputs.objects.first()->named);
  // Selectors keep their order over the whole command language.
  std::string order;
  // Follows the chain through all blocks, separate from the item list inside each block; layout
  // passes from the first selector to the last without regard to sections.
  for (const InputSelector* s = p.run->layout.firstSelector; s; s = s->next) order += showSelector(s) + " ";
  EXPECT_EQ(order, "main.rel lib\\sub.rel(.text) lib\\sub.rel(.data) * my dir\\q.rel(.d1) my dir\\q.rel(.d2) *(.x) ");
}

// Outside the blocks, words are read as on the command line: an option may take its value from the
// next line, as -o does here, and a comment separates words as a blank would.
TEST_F(LinkCommands, TopLevelWords) {
  write("work/a.rel", module("DVorn", "a"));
  write("work/sub/b.rel", module("DVorn", "b"));
  ParsedRun p = commands(
      "/* inputs and options */\n"
      "a.rel sub\\b.rel -o\n"
      "out.abs\n"
      "-lm -lf map.txt\n");
  EXPECT_EQ(p.err(), "");
  EXPECT_EQ(p.run->inputs.objects.size(), 2u);
  EXPECT_EQ(p.run->settings.outputName, "out.abs");
  EXPECT_TRUE(p.run->settings.map.linkMap);
  EXPECT_EQ(p.run->settings.mapName, "map.txt");

  // MEMORY and SECTIONS right before a brace are keywords; a longer word is
  // a name, and so an input file.
  ParsedRun q = commands("MEMORY{R:ORIGIN=0 LENGTH=1}\nSECTIONS{.t:{*}}\nMEMORYX\n");
  // LENGTH=1 gives an area whose first and last address are equal.
  EXPECT_EQ(showAreas(q.run->layout), "R 0-0 k0 a7f");
  EXPECT_EQ(showSections(q.run->layout), ".t{*}");
  // A name is an input file once the next token shows it is no assignment:
  // here the end of the file, after the last line feed.
  EXPECT_EQ(q.err(), "c.lcf    4: qrbind-Fatal-020: Can't open \"MEMORYX\"\n");
}

// Long words end where short ones do: at a comment, a blank, "=" or ";",
// and inside SECTIONS at a brace or parenthesis.  1026 characters are kept.
TEST_F(LinkCommands, LongWordsEndWhereShortOnesDo) {
  write("work/first_module.rel", module("DVorn", "a"));
  write("work/second_module.rel", module("DVorn", "b"));
  // No blank stands between the two names; the comment alone has to end the first one.
  ParsedRun p = commands(
      "first_module.rel/* c */second_module.rel\n"
      "SECTIONS{.text:{second_module.rel(.text)}}\n");
  EXPECT_EQ(p.err(), "");
  EXPECT_EQ(p.run->inputs.objects.size(), 2u);
  EXPECT_EQ(showSections(p.run->layout), ".text{second_module.rel(.text)}");
  ParsedRun q = commands("symbol_name_long=4;\n");
  EXPECT_EQ(q.err(), "");
  // The equals sign right after the name must end the word, otherwise the whole text would be
  // taken for an input file.
  EXPECT_EQ(q.run->inputs.objects.size(), 0u);
  ParsedRun r = commands(std::string(2000, 'a') + "+b\n");
  EXPECT_EQ(r.err(), "qrbind-Fatal-101: Illegal file specification \"" + std::string(1026, 'a') + "\"\n");
}

TEST_F(LinkCommands, OptionStatementsThatLackTheirValue) {
  struct {
    const char* text;
    const char* err;
  } cases[] = {
      {"-o ;\n",
       "c.lcf    1: qrbind-Fatal-105: Missing parameter \"-o\"\nc.lcf    1: qrbind-Fatal-104: Bad parameter syntax\n"},
      {"-o",
       "c.lcf    1: qrbind-Fatal-105: Missing parameter \"-o\"\nc.lcf    1: qrbind-Fatal-104: Bad parameter syntax\n"},
      // After "--" the same word again is a value.
      {"-o --", "c.lcf    1: qrbind-Fatal-105: Missing parameter \"-o\"\n"},
      {"-L\n-x\n", "c.lcf    2: qrbind-Fatal-104: Bad parameter syntax\n"},
  };
  for (const auto& c : cases) {
    ParsedRun p = commands(c.text);
    EXPECT_EQ(p.err(), c.err) << c.text;
    // The run is not ended by these errors; the reporter only remembers that the command file
    // failed.
    EXPECT_FALSE(p.ended) << c.text;
    EXPECT_TRUE(p.run->reporter.commandFileFatal) << c.text;
  }
}

// CODE, ROMDATA and DATA are predefined names, recognised in either case and with an optional
// suffix after the dot; other names give k0. In the printed attributes the last hex digit adds 1
// for R, 2 for W, 4 for X and 8 for I: "(rx)" ends in 5 and "(WI)" in a. Without a list, an
// ordinary name gets all four (f) and a predefined one none (0).
TEST_F(LinkCommands, AreaKindsAndAttributes) {
  ParsedRun p = commands(
      "MEMORY {\n"
      "  CODE.L : ORIGIN = 0 LENGTH = 0x1000\n"
      "  code.s (rx) : ORIGIN = 0x1000 LENGTH = 0x100\n"
      "  ROMDATA.M : ORIGIN = 0x2000 LENGTH = 0x100\n"
      "  DATA (WI) : ORIGIN = 0x3000 LENGTH = 0x100\n"
      "  RAM (rwx) : ORIGIN = 0x4000 LENGTH = 0x100\n"
      "  ROM : ORIGIN = 0x5000 LENGTH = 0x100\n"
      "  X (R W) : ORIGIN = 0x6000 LENGTH = 0x100\n"
      "}\n");
  EXPECT_EQ(p.err(), "");
  EXPECT_EQ(showAreas(p.run->layout),
            "CODE.L 0-fff k4 a40; code.s 1000-10ff k4 a15; ROMDATA.M 2000-20ff k2 a20; DATA 3000-30ff k1 a4a; "
            "RAM 4000-40ff k0 a77; ROM 5000-50ff k0 a7f; X 6000-60ff k0 a73");
  const MemoryArea* code = p.run->layout.areas;
  // The base name is the part before the dot in the spelling used, so code stays lower case
  // although it matches CODE.
  EXPECT_STREQ(code->baseName, "CODE");
  EXPECT_STREQ(code->next->baseName, "code");

  // The second R is a repetition and Q is no attribute. Each is refused alone, named in upper
  // case, and the letters before it still count: R and X give 5, R gives 1.
  ParsedRun bad = commands("MEMORY {\n  R (RXR) : ORIGIN = 0 LENGTH = 1\n  S (rq) : ORIGIN = 1 LENGTH = 1\n}\n");
  EXPECT_EQ(bad.err(),
            "c.lcf    2: qrbind-Fatal-170: Can't set attributes \"R\"\n"
            "c.lcf    3: qrbind-Fatal-170: Can't set attributes \"Q\"\n");
  EXPECT_EQ(showAreas(bad.run->layout), "R 0-0 k0 a75; S 1-1 k0 a71");
}

// Areas that overlap are fatal if their kinds differ or they are ordinary, and both stay in the
// list. Two predefined areas of the same name merge with a warning: 0-fff and 800-17ff become
// 0-17ff. CODE.L and CODE.S may overlap silently, and two CODE areas that don't touch stay
// separate. Repeating an ordinary name is fatal even without an overlap.
TEST_F(LinkCommands, MemoryAreaChecks) {
  struct {
    const char* entries;
    // The merged area stands at the place of the new entry, not of the one it absorbs: CODE 0-3f
    // comes after ROM. An area of length 0 is left out without a message. One that runs past the
    // address space is fatal and cut at ffffffff, while length 0xFFFFFFFF from 0 fits and ends at
    // fffffffe.
    const char* areas;
    const char* err;
  } cases[] = {
      {"ROM : ORIGIN = 0 LENGTH = 0x1000\nRAM : ORIGIN = 0x800 LENGTH = 0x1000",
       "ROM 0-fff k0 a7f; RAM 800-17ff k0 a7f",
       "c.lcf    3: qrbind-Fatal-168: MEMORY segment overlap \"RAM\" and \"ROM\"\n"},
      {"ROM : ORIGIN = 0x100 LENGTH = 0x100\nALL : ORIGIN = 0 LENGTH = 0x10000",
       "ROM 100-1ff k0 a7f; ALL 0-ffff k0 a7f",
       "c.lcf    3: qrbind-Fatal-168: MEMORY segment overlap \"ALL\" and \"ROM\"\n"},
      {"ROM : ORIGIN = 0 LENGTH = 0x10\nROM : ORIGIN = 0x100 LENGTH = 0x10", "ROM 0-f k0 a7f; ROM 100-10f k0 a7f",
       "c.lcf    3: qrbind-Fatal-158: Multiple defined memory \"ROM\"\n"},
      {"CODE : ORIGIN = 0 LENGTH = 0x10\nCODE : ORIGIN = 0x100 LENGTH = 0x10", "CODE 0-f k4 a40; CODE 100-10f k4 a40",
       ""},
      {"CODE.L : ORIGIN = 0 LENGTH = 0x1000\nCODE.L : ORIGIN = 0x800 LENGTH = 0x1000", "CODE.L 0-17ff k4 a40",
       "c.lcf    3: qrbind-Warning-520: The predefined memory is overlapped \"CODE.L\"\n"},
      {"CODE.L : ORIGIN = 0 LENGTH = 0x1000\nCODE.S : ORIGIN = 0x800 LENGTH = 0x1000",
       "CODE.L 0-fff k4 a40; CODE.S 800-17ff k4 a10", ""},
      {"CODE.L : ORIGIN = 0 LENGTH = 0x100\nDATA.L : ORIGIN = 0x80 LENGTH = 0x100",
       "CODE.L 0-ff k4 a40; DATA.L 80-17f k1 a40",
       "c.lcf    3: qrbind-Fatal-168: MEMORY segment overlap \"DATA.L\" and \"CODE.L\"\n"},
      // One new area absorbs several of its kind.
      {"CODE : ORIGIN = 0 LENGTH = 0x10\nCODE : ORIGIN = 0x20 LENGTH = 0x10\nCODE : ORIGIN = 0 LENGTH = 0x100",
       "CODE 0-ff k4 a40",
       "c.lcf    4: qrbind-Warning-520: The predefined memory is overlapped \"CODE\"\n"
       "c.lcf    4: qrbind-Warning-520: The predefined memory is overlapped \"CODE\"\n"},
      // Entries after an absorption and after a message are still checked
      // against every area the list holds by then.
      {"CODE : ORIGIN = 0x10 LENGTH = 0x10\nROM : ORIGIN = 0x100 LENGTH = 0x10\nCODE : ORIGIN = 0 LENGTH = 0x40\n"
       "RAM : ORIGIN = 0x30 LENGTH = 0x4\nROM : ORIGIN = 0x200 LENGTH = 0x10\nX : ORIGIN = 0x300 LENGTH = 0x10\n"
       "Y : ORIGIN = 0x1F0 LENGTH = 0x20",
       "ROM 100-10f k0 a7f; CODE 0-3f k4 a40; RAM 30-33 k0 a7f; ROM 200-20f k0 a7f; X 300-30f k0 a7f; "
       "Y 1f0-20f k0 a7f",
       "c.lcf    4: qrbind-Warning-520: The predefined memory is overlapped \"CODE\"\n"
       "c.lcf    5: qrbind-Fatal-168: MEMORY segment overlap \"RAM\" and \"CODE\"\n"
       "c.lcf    6: qrbind-Fatal-158: Multiple defined memory \"ROM\"\n"
       "c.lcf    8: qrbind-Fatal-168: MEMORY segment overlap \"Y\" and \"ROM\"\n"},
      {"ROM : ORIGIN = 0 LENGTH = 0", "", ""},
      {"TOP : ORIGIN = 0xFFFFFF00 LENGTH = 0x200", "TOP ffffff00-ffffffff k0 a7f",
       "c.lcf    2: qrbind-Fatal-152: Illegal address as origin or length\n"},
      {"ZERO : ORIGIN = 0 LENGTH = 0xFFFFFFFF", "ZERO 0-fffffffe k0 a7f", ""},
  };
  for (const auto& c : cases) {
    ParsedRun p = commands(std::string("MEMORY {\n") + c.entries + "\n}\n");
    EXPECT_EQ(p.err(), c.err) << c.entries;
    EXPECT_EQ(showAreas(p.run->layout), c.areas) << c.entries;
  }
}

TEST_F(LinkCommands, OverlapEndsTheRunAfterTheWholeFile) {
  write("work/a.rel", module("DVorn", "a"));
  write("work/c.lcf",
        "MEMORY {\n"
        "  ROM : ORIGIN = 0 LENGTH = 0x1000\n"
        "  RAM : ORIGIN = 0x800 LENGTH = 0x1000\n"
        "}\n"
        "-Q\n"
        "a.rel\n");
  LinkResult r = link({"c.lcf"});
  EXPECT_EQ(r.err,
            "c.lcf    3: qrbind-Fatal-168: MEMORY segment overlap \"RAM\" and \"ROM\"\n"
            "c.lcf    5: qrbind-Fatal-110: Unrecognized option \"-Q\"\n");
  EXPECT_EQ(r.status, -1);
  // The link stops without leaving temporary files behind, on the failure path too.
  EXPECT_TRUE(tempFiles().empty());
}

// The header is read in a set order: ORG or ALIGN (one of them), then ADDR or LENGTH, then one
// type in parentheses. A clause that comes too late or repeats a choice is reported and dropped,
// while those before it stay: "ORG = 1 ALIGN = 2" keeps 1, "(NOLOAD) (COPY)" keeps NOLOAD. OVERLAY
// needs an address; without one the type is not set.
TEST_F(LinkCommands, SectionAttributes) {
  struct {
    const char* header;
    const char* err;
    // ORG is recorded both as the clause and as a flag. ALIGN sets only the clause, so "ALIGN = 8
    // ADDR = 0x200" has the ADDR flag alone.
    std::uint16_t clause, flags, type;
    // ORG and ALIGN share one expression field, which works because only one of them can be given;
    // clause tells which it is.
    const char* org;
    const char* length;
    const char* addr;
  } cases[] = {
      {"ORG = 0x100 LENGTH = 0x10", "", kClauseOrg, kClauseFlagOrg, 0, "256", "16", "none"},
      {"ALIGN = 8 ADDR = 0x200 (DSECT)", "", kClauseAlign, kClauseFlagAddr, kSectionDsect, "8", "none", "512"},
      {"LENGTH = 0x10 ORG = 0x100", "c.lcf    1: qrbind-Fatal-160: Output specification ignored\n", 0, 0, 0, "none",
       "16", "none"},
      {"ORG = 1 ALIGN = 2", "c.lcf    1: qrbind-Fatal-160: Output specification ignored\n", kClauseOrg, kClauseFlagOrg,
       0, "1", "none", "none"},
      {"(COPY) LENGTH = 4", "c.lcf    1: qrbind-Fatal-160: Output specification ignored\n", 0, 0, kSectionCopy, "none",
       "none", "none"},
      {"(NOLOAD) (COPY)", "c.lcf    1: qrbind-Fatal-160: Output specification ignored\n", 0, 0, kSectionNoload, "none",
       "none", "none"},
      {"(OVERLAY)", "c.lcf    1: qrbind-Fatal-161: OVERLAY section must be BINDed\n", 0, 0, 0, "none", "none", "none"},
      {"ORIGIN = 0x100 (overlay)", "", kClauseOrg, kClauseFlagOrg, kSectionOverlay, "256", "none", "none"},
      {"ORG = ADDR(.x) + 2 LEN = SIZEOF(.x)", "", kClauseOrg, kClauseFlagOrg, 0, "(+ (ADDR .x) 2)", "(SIZEOF .x)",
       "none"},
  };
  for (const auto& c : cases) {
    ParsedRun p = commands(std::string("SECTIONS { .s ") + c.header + " : { * } }");
    EXPECT_EQ(p.err(), c.err) << c.header;
    ASSERT_NE(p.run->layout.sections.first, nullptr) << c.header;
    const OutputSection* s = p.run->layout.sections.first->section;
    ASSERT_NE(s, nullptr) << c.header;
    EXPECT_EQ(s->placementClause, c.clause) << c.header;
    EXPECT_EQ(s->clauseFlags, c.flags) << c.header;
    EXPECT_EQ(s->type, c.type) << c.header;
    // Expressions are kept as trees and not evaluated here, so they may name sections like .x that
    // have no address yet, or none at all.
    EXPECT_EQ(showExpr(s->orgOrAlignExpr), c.org) << c.header;
    EXPECT_EQ(showExpr(s->lengthExpr), c.length) << c.header;
    EXPECT_EQ(showExpr(s->addrExpr), c.addr) << c.header;
  }
  // A section type that is no type ends the run at once.
  ParsedRun p = commands("SECTIONS { .s (FOO) : { * } }");
  // Unlike the dropped clauses above, this message has no file or line and ends the run with
  // status -1 instead of letting the parse go on.
  EXPECT_EQ(p.err(), "qrbind-Fatal-160: Output specification ignored\n");
  EXPECT_EQ(p.ended, -1);
}

// The fill keeps the low 16 bits, so 0x1FFFF becomes 0xFFFF. The owner may stand in parentheses
// and is only recorded by name, as no MEMORY block defines these areas here. A second .a is an
// error yet gets its own section, with no fill or owner taken from the first. DSECT and COPY
// sections refuse an owner.
TEST_F(LinkCommands, FillAndPlacement) {
  ParsedRun p = commands(
      "SECTIONS {\n"
      "  .a : { * } = 0x1FFFF > ROM\n"
      "  .b : { * } > (RAM)\n"
      "  .c : { * } > CODE.S\n"
      "  .d : { * } >(data)\n"
      "  .e : { * } = 7\n"
      "  .a : { * }\n"
      "  .f (DSECT) : { * } > ROM\n"
      "  .g (COPY) : { * } > CODE\n"
      "}\n");
  EXPECT_EQ(p.err(),
            "c.lcf    7: qrbind-Error-219: Multiply defined output section \".a\"\n"
            "qrbind-Error-218: \"DSECT\" \".f\" can't be given an owner\n"
            "qrbind-Error-218: \"COPY\" \".g\" can't be given an owner\n");
  struct Want {
    const char* name;
    std::uint16_t fill;
    // Tells a given fill from none, which the value alone can't do, as 0 is a possible fill.
    bool fillGiven;
    // The part of the owner before the dot, CODE for CODE.S, while text keeps the whole name; null
    // means that no owner was recorded.
    const char* base;
    const char* text;
  } want[] = {
      {".a", 0xFFFF, true, "ROM", "ROM"}, {".b", 0, false, "RAM", "RAM"},     {".c", 0, false, "CODE", "CODE.S"},
      {".d", 0, false, "data", "data"},   {".e", 7, true, nullptr, nullptr},  {".a", 0, false, nullptr, nullptr},
      {".f", 0, false, nullptr, nullptr}, {".g", 0, false, nullptr, nullptr},
  };
  const SectionStatement* st = p.run->layout.sections.first;
  // Walks the table and the statement list in step, so a dropped or an added section would shift
  // all names after it.
  for (const Want& w : want) {
    ASSERT_NE(st, nullptr) << w.name;
    const OutputSection* s = st->section;
    EXPECT_STREQ(s->name, w.name);
    EXPECT_EQ(s->fill, w.fill) << w.name;
    EXPECT_EQ((s->placeFlags & kPlaceFillGiven) != 0, w.fillGiven) << w.name;
    EXPECT_EQ(s->ownerBase ? std::string(s->ownerBase) : "none", w.base ? w.base : "none") << w.name;
    EXPECT_EQ(s->ownerText ? std::string(s->ownerText) : "none", w.text ? w.text : "none") << w.name;
    st = st->next;
  }
}

TEST_F(LinkCommands, SameSectionOfTheSameFileTwiceInOneBlock) {
  write("work/a.rel", module("DVorn", "a"));
  ParsedRun p = commands(
      "SECTIONS {\n"
      "  .t : { a.rel(.text) *(.text) a.rel(.text .data) * * }\n"
      "  .u : { a.rel(.text) }\n"
      "}\n");
  EXPECT_EQ(p.err(),
            "c.lcf    2: qrbind-Fatal-154: Multiple reference of a input section\n"
            "c.lcf    2: qrbind-Fatal-154: Multiple reference of a input section\n");
  EXPECT_EQ(showSections(p.run->layout), ".t{a.rel(.text) *(.text) a.rel(.data) *}; .u{a.rel(.text)}");
  std::string order;
  // A refused selector must be missing from this chain as well, not only from its block.
  for (const InputSelector* s = p.run->layout.firstSelector; s; s = s->next) order += showSelector(s) + " ";
  EXPECT_EQ(order, "a.rel(.text) *(.text) a.rel(.data) * a.rel(.text) ");
}

// One mistake should give its message and leave later statements intact, which the y=2 in many
// cases proves. An operand that can't be read counts as 0: "x = 1 + ^" builds (+ 1 0). A missing
// semicolon keeps the value read so far. A broken section header still leaves the section, but
// empty, as .u shows, and a bad fill or owner does not cost the block its input items.
TEST_F(LinkCommands, ErrorRecovery) {
  write("work/a.rel", module("DVorn", "a"));
  struct {
    const char* text;
    const char* err;
    const char* sections;  // what was still built
  } cases[] = {
      {"SECTIONS .t\ny = 2;\n", "c.lcf    1: qrbind-Fatal-150: Syntax error\n", "y=2"},
      {"ORG = 5;\ny = 2;\n", "c.lcf    1: qrbind-Fatal-150: Syntax error\n", "y=2"},
      {"a.rel = 5;\ny = 2;\n", "c.lcf    1: qrbind-Fatal-150: Syntax error\n", "y=2"},
      {"[x]\ny = 2;\n", "c.lcf    1: qrbind-Fatal-150: Syntax error\n", "y=2"},
      {"MEMORY ROM\ny = 2;\n", "c.lcf    1: qrbind-Fatal-150: Syntax error\n", "y=2"},
      {"MEMORY {\nROM : ORIGIN 0 LENGTH = 1\nRAM : ORIGIN = 2 LENGTH = 1\n}\ny = 2;\n",
       "c.lcf    2: qrbind-Fatal-153: Memory specification ignord\n", "y=2"},
      {"MEMORY { }\ny = 2;\n", "c.lcf    1: qrbind-Fatal-153: Memory specification ignord\n", "y=2"},
      {"x = 1 2\ny = 2;\n", "c.lcf    1: qrbind-Fatal-156: Semicolon required after expression\n", "x=1; y=2"},
      {"x = 1 + ^ ;\n", "c.lcf    1: qrbind-Fatal-173: Illegal expression\n", "x=(+ 1 0)"},
      // Only ";" ends an assignment: what follows an error in it is not read
      // as file names.
      {"x = 1 ^ 2;\ny = 2;\n", "c.lcf    1: qrbind-Fatal-173: Illegal expression\n", "x=0; y=2"},
      {"x = 1 2 3.rel;\ny = 2;\n",
       "c.lcf    1: qrbind-Fatal-156: Semicolon required after expression\n"
       "c.lcf    1: qrbind-Fatal-111: Illegal numeric constant\n",
       "x=1; y=2"},
      {"x = ;\n", "c.lcf    1: qrbind-Fatal-173: Illegal expression\n", "x=0"},
      {"x = (1 2) + 3;\n", "c.lcf    1: qrbind-Fatal-173: Illegal expression\n", "x=(+ 0 3)"},
      {"x = NEXT(a) + 1;\n", "c.lcf    1: qrbind-Fatal-173: Illegal expression\n", "x=(+ 0 1)"},
      {"SECTIONS {\n.t : { * }\n.u foo : { * }\n.v : { * }\n}\n", "c.lcf    3: qrbind-Fatal-163: Statement ignored\n",
       ".t{*}; .u{}; .v{*}"},
      {"SECTIONS {\n.t : { a.rel ( .x ; ) b }\n.v : { * }\n}\n", "c.lcf    2: qrbind-Fatal-163: Statement ignored\n",
       ".t{a.rel(.x)}; .v{*}"},
      {"SECTIONS {\n.t : { }\n}\n", "c.lcf    2: qrbind-Fatal-163: Statement ignored\n", ".t{}"},
      {"SECTIONS {\n.t : { * } = xyz\n.v : { * }\n}\n", "c.lcf    2: qrbind-Fatal-157: Bad fill value\n",
       ".t{*}; .v{*}"},
      {"SECTIONS {\n.t : { * } = 0x1G\n}\n", "c.lcf    2: qrbind-Fatal-157: Bad fill value\n", ".t{*}"},
      {"SECTIONS {\n.t : { * } > 5\n.v : { * }\n}\n", "c.lcf    2: qrbind-Fatal-153: Memory specification ignord\n",
       ".t{*}; .v{*}"},
      {"SECTIONS {\na.b : { * }\n}\n", "c.lcf    2: qrbind-Fatal-108: Illegal character \".\"\n", "a.b{*}"},
      // Unfinished constructs end with the file.
      {"MEMORY {\nROM : ORIGIN = 0", "c.lcf    2: qrbind-Fatal-153: Memory specification ignord\n", ""},
      {"x = 1", "c.lcf    1: qrbind-Fatal-156: Semicolon required after expression\n", "x=1"},
      {"SECTIONS { .t : { *", "c.lcf    1: qrbind-Fatal-163: Statement ignored\n", ".t{*}"},
  };
  for (const auto& c : cases) {
    ParsedRun p = commands(c.text);
    EXPECT_EQ(p.err(), c.err) << c.text;
    EXPECT_FALSE(p.ended) << c.text;
    // Recovery does not excuse the error: the flag is set even when all statements could be built.
    EXPECT_TRUE(p.run->reporter.commandFileFatal) << c.text;
    EXPECT_EQ(showSections(p.run->layout), c.sections) << c.text;
  }
}

// Messages name lines past 65,535 as they are, after blank lines and
// after a comment spanning lines.
TEST_F(LinkCommands, LinesPastSixteenBits) {
  ParsedRun p = commands(std::string(70000, '\n') + "x = ;\n/*\n\n*/ y = ;\n");
  EXPECT_EQ(p.err(),
            "c.lcf 70001: qrbind-Fatal-173: Illegal expression\n"
            "c.lcf 70004: qrbind-Fatal-173: Illegal expression\n");
}

// The fill number is the last item before the closing brace, so the scanner must return to word
// mode right after it; otherwise a.rel and -lm would be read as tokens of the block.
TEST_F(LinkCommands, WordsAfterASectionsBlockWithAFill) {
  write("work/a.rel", module("DVorn", "a"));
  ParsedRun p = commands("SECTIONS { .t : { * } = 0xFF }\na.rel\n-lm\n");
  EXPECT_EQ(p.err(), "");
  EXPECT_EQ(p.run->inputs.objects.size(), 1u);
  EXPECT_TRUE(p.run->settings.map.linkMap);
}

TEST_F(LinkCommands, CharactersOfTheFile) {
  write("work/a.rel", module("DVorn", "a"));
  // Anything goes inside comments.
  ParsedRun ok = commands("/* caf\xE9 \x01\x80 */ a.rel /* closed \xFE */");
  // The bytes 0x01, 0x80, 0xE9 and 0xFE are accepted because they stand between comment marks; the
  // first two cases below show that 0xE9 and 0x01 are refused elsewhere.
  EXPECT_EQ(ok.err(), "");
  EXPECT_EQ(ok.run->inputs.objects.size(), 1u);
  ParsedRun empty = commands(" \n\t/* nothing */\n");
  EXPECT_EQ(empty.err(), "");
  EXPECT_EQ(empty.run->layout.sections.first, nullptr);
  EXPECT_EQ(empty.run->layout.areas, nullptr);
  // 0xFF ends the text.
  ParsedRun ff = commands("a.rel\n\xFFgarbage\x01");
  // The byte 0x01 behind the 0xFF draws no message, so nothing after the end mark is examined.
  EXPECT_EQ(ff.err(), "");

  // The number in the message is the position in the file counted from 1: in "caf\xE9" the bad
  // byte is the fourth, and after "a.rel" and a line feed it is the seventh. A carriage return
  // needs a line feed after it, as the MEMORY spelling test uses it; alone it is refused.
  struct {
    std::string text;
    std::string err;
  } bad[] = {
      {"caf\xE9.rel\n", "qrbind-Fatal-120: Bad object format in \"c.lcf\" ( 0x00000004 )\n"},
      {"a.rel\n\x01", "qrbind-Fatal-120: Bad object format in \"c.lcf\" ( 0x00000007 )\n"},
      {"a.rel\rb.rel\n", "qrbind-Fatal-120: Bad object format in \"c.lcf\" ( 0x00000006 )\n"},
      // A comment never closed names the place where it opens.
      {"a.rel /* open \xFE", "qrbind-Fatal-120: Bad object format in \"c.lcf\" ( 0x00000007 )\n"},
      {"a.rel\n/* SECTIONS { .t : { * } }\n", "qrbind-Fatal-120: Bad object format in \"c.lcf\" ( 0x00000007 )\n"},
  };
  for (const auto& c : bad) {
    ParsedRun p = commands(c.text);
    EXPECT_EQ(p.err(), c.err) << c.text;
    // A bad character ends the run at once, where a syntax error would let it continue.
    EXPECT_EQ(p.ended, -1) << c.text;
  }
}

// The option -e names the command file itself as the place for messages, so the file grows while
// it is being parsed. The text must be what was there at the start, or the messages would be
// parsed as further commands and bring more messages.
TEST_F(LinkCommands, MessagesAppendedToTheCommandFileAreNotReadBack) {
  const std::string text = "-e c.lcf\nbad;\n";
  ParsedRun p = commands(text);
  const std::string messages =
      "c.lcf    2: qrbind-Fatal-020: Can't open \"bad\"\n"
      "c.lcf    2: qrbind-Fatal-150: Syntax error\n";
  EXPECT_EQ(p.err(), messages);
  EXPECT_EQ(sandbox().readFile("work/c.lcf"), text + messages);
}

TEST_F(LinkCommands, TwoCommandFilesShareTheirResults) {
  write("work/one.lcf", "MEMORY { ROM : ORIGIN = 0 LENGTH = 0x10 }\nSECTIONS { .t : { * } }\n");
  write("work/two.lcf", "\n\nMEMORY { ROM : ORIGIN = 0x100 LENGTH = 0x10 }\nx = 1;\n");
  ParsedRun p = parse({"one.lcf", "two.lcf"});
  EXPECT_EQ(p.err(), "two.lcf    3: qrbind-Fatal-158: Multiple defined memory \"ROM\"\n");
  EXPECT_EQ(showAreas(p.run->layout), "ROM 0-f k0 a7f; ROM 100-10f k0 a7f");
  EXPECT_EQ(showSections(p.run->layout), ".t{*}; x=1");
  EXPECT_EQ(p.run->inputs.commandFiles.size(), 2u);
}

TEST_F(LinkCommands, ScannerModesCarryOverToTheNextCommandFile) {
  // The first file ends inside a MEMORY block: the second is still read in
  // token mode with an area kind expected, so CODE is no input file.
  write("work/one.lcf", "MEMORY {\nROM : ORIGIN = 0 LENGTH = 0x10\n");
  write("work/two.lcf", "CODE\nx = 1;\n");
  ParsedRun p = parse({"one.lcf", "two.lcf"});
  EXPECT_EQ(p.err(),
            "one.lcf    3: qrbind-Fatal-153: Memory specification ignord\n"
            "two.lcf    1: qrbind-Fatal-150: Syntax error\n");
  EXPECT_FALSE(p.ended);
  EXPECT_EQ(p.run->inputs.objects.size(), 0u);
  EXPECT_EQ(showSections(p.run->layout), "x=1");
  // After a complete file the next starts in word mode.
  write("work/a.rel", module("DVorn", "a"));
  write("work/three.lcf", "MEMORY { ROM : ORIGIN = 0 LENGTH = 0x10 }\nSECTIONS { .t : { * } }\n");
  write("work/four.lcf", "a.rel\n");
  ParsedRun q = parse({"three.lcf", "four.lcf"});
  EXPECT_EQ(q.err(), "");
  // Read as a token, a.rel would be a syntax error; as a word it becomes an input file.
  EXPECT_EQ(q.run->inputs.objects.size(), 1u);
}

// The parser stack has a limit, and running into it ends the run with a message that has no line.
// Both 200 open parentheses and 300 unary signs reach it, since each one waits on the stack for
// its operand.
TEST_F(LinkCommands, DeepNestingOverflowsTheParserStack) {
  const std::string deep = "x = " + std::string(200, '(') + "1" + std::string(200, ')') + ";\n";
  ParsedRun p = commands(deep);
  EXPECT_EQ(p.err(), "qrbind-Fatal-142: Yacc stack overflow\n");
  EXPECT_EQ(p.ended, -1);
  const std::string unary = "x = " + std::string(300, '-') + "1;\n";
  EXPECT_EQ(commands(unary).err(), "qrbind-Fatal-142: Yacc stack overflow\n");

  // 60 levels fit, and the parentheses leave no trace in the tree: it is just 1.
  const std::string fine = "x = " + std::string(60, '(') + "1" + std::string(60, ')') + ";\n";
  ParsedRun q = commands(fine);
  EXPECT_EQ(q.err(), "");
  EXPECT_EQ(firstAssignment(q), "1");
  // A long chain of one operator is no nesting.
  std::string chain = "x = 1";
  // Left grouping lets each sum be finished before the next plus is read, so 5000 terms need no
  // more stack than a few.
  for (int i = 0; i < 5000; ++i) chain += " + 1";
  ParsedRun r = commands(chain + ";\n");
  EXPECT_EQ(r.err(), "");
}

// Some work has to wait until all arguments are read: checkArguments sorts the areas by origin, so
// HIGH moves from first to last, and hands the default fill to sections that have none.
TEST_F(LinkCommands, ChecksAfterTheArgumentsUseTheCommandFiles) {
  write("work/a.rel", module("DVorn", "a"));
  ParsedRun p = commands(
      "MEMORY {\n"
      "  HIGH : ORIGIN = 0x8000 LENGTH = 0x100\n"
      "  LOW2 : ORIGIN = 0 LENGTH = 0x200\n"
      "  MID : ORIGIN = 0x1000 LENGTH = 0x100\n"
      "}\n"
      "SECTIONS { .a : { * } = 0x12 .b : { * } }\n"
      "a.rel\n",
      {"-F0xABCD"});
  ASSERT_EQ(p.err(), "");
  // A false result means that the checks let the link go on; the sorted areas and the fills are in
  // place only after this call.
  ASSERT_FALSE(checkArguments(*p.run));
  EXPECT_EQ(showAreas(p.run->layout), "LOW2 0-1ff k0 a7f; MID 1000-10ff k0 a7f; HIGH 8000-80ff k0 a7f");
  const OutputSection* a = p.run->layout.sections.first->section;
  const OutputSection* b = p.run->layout.sections.first->next->section;
  // The fill given in the block wins over the value from -F, even though the option was read
  // first.
  EXPECT_EQ(a->fill, 0x12);
  EXPECT_EQ(b->fill, 0xABCD);
}

}  // namespace
}  // namespace qrbind_test
