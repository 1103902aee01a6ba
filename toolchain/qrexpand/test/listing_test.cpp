// The listing: page headers, line columns, pages, folding, directives and
// the symbol table with cross references.
#include "fixture.h"

namespace {

using qrexpand_test::Lf;
using qrexpand_test::QrexpandTest;

class QrexpandListing : public QrexpandTest {
 protected:
  std::string listing(const std::string& src, std::vector<std::string> options) {
    options.insert(options.begin(), "-$");
    expand(src, options);
    return Lf(sandbox().readFile("prog.med"));
  }
  static std::vector<std::string> pages(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t next = text.find('\f', start + 1);
      result.push_back(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
      if (next == std::string::npos) break;
      start = next;
    }
    return result;
  }
  static std::size_t lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
};

TEST_F(QrexpandListing, WholeListing) {
  sandbox().writeFile("part.inc", " db ?N\n");
  std::string text = listing(
      "?set(N, 5)\n"
      "?define(M(A)) local L (\n?L: db ?A\n)\n"
      " ?M(?N)\n"
      "?include \"part.inc\"\n"
      " db ?undef\n",
      {"-lx", "-zr"});
  EXPECT_EQ(text,
            "\fCopyright(C) Vantori Corporation\n"
            "Sun Jan  2 03:04:05 2000\n"
            "Vantori Unified Macro processor (32) V1.0o     [Page     1] prog.med\n"
            "Runtime option : -$ -lx -zr prog.mac\n"
            "\n"
            "     Line       Source Statement\n"
            "\n"
            "        6 +1    L000: db 0x5\n"
            " =1     8        db 0x5\n"
            "        9       ;+ db ?undef\n"
            "c:\\prog.mac 7 : QREXPAND-Error-205: Undefined symbol\n"
            "\n"
            "\fVantori Unified Macro processor (32) V1.0o     [Page     2] prog.med\n"
            "\n"
            "Cross reference & Symbol table listing\n"
            "--------------------------------------\n"
            "\n"
            "Name            Type      Value Reference\n"
            "\n"
            "GC0              VAL 0x00000000 \n"
            "GC1              VAL 0x00000000 \n"
            "GC2              VAL 0x00000000 \n"
            "GC3              VAL 0x00000000 \n"
            "GC4              VAL 0x00000000 \n"
            "GC5              VAL 0x00000000 \n"
            "GC6              VAL 0x00000000 \n"
            "GC7              VAL 0x00000000 \n"
            "GC8              VAL 0x00000000 \n"
            "GC9              VAL 0x00000000 \n"
            "M                MAC                2#     5  \n"
            "N                VAL 0x00000005     1#     5      8  \n"
            "undef            --- ----------     9  \n"
            "\n"
            "User defined identifier, 13 symbol(s)\n"
            "\n"
            "Macro processing end, 1 error(s)\n");
  EXPECT_NE(sandbox().readFile("prog.med").find("Page     1] prog.med\r\n"), std::string::npos) << "CR LF line ends";
}

TEST_F(QrexpandListing, SymbolTableForms) {
  std::string src =
      "?set(V, -2)\n?define(S) (s)\n?define(AVeryLongSymbolName20) (x)\n db ?V ?S ?AVeryLongSymbolName20\n";
  std::string text = listing(src, {"-l"});
  EXPECT_NE(text.find("S                STR            \n"), std::string::npos) << "-l: no references";
  EXPECT_NE(text.find("V                VAL 0xfffffffe \n"), std::string::npos) << text;
  EXPECT_NE(text.find("AVeryLongSymbolName20           \n                 STR            \n"), std::string::npos)
      << "a long name has a line of its own";
  text = listing(src, {"-lx", "-H"});
  EXPECT_NE(text.find("V                VAL  FFFFFFFEH     1#     4  \n"), std::string::npos) << text;
  text = listing(src, {"-zx"});
  EXPECT_NE(text.find("V                VAL 0xfffffffe     1#     4  \n"), std::string::npos)
      << "-z with letters is -l";
  text = listing(src, {"-ls"});
  EXPECT_EQ(text.find("Symbol table"), std::string::npos);
  text = listing(src, {"-lx", "-ls"});
  EXPECT_EQ(text.find("Symbol table"), std::string::npos) << "the last sub-option counts";
  text = listing(src, {"-lp40"});
  EXPECT_EQ(text.find("Symbol table"), std::string::npos) << "only -l alone and -lx ask for the table";
}

TEST_F(QrexpandListing, ReferencesWrapAtTheWidth) {
  std::string src = "?set(N, 1)\n";
  for (int i = 0; i < 40; ++i) src += " db ?N\n";
  std::string text = listing(src, {"-lx"});
  std::size_t at = text.find("\nN ");
  ASSERT_NE(at, std::string::npos);
  std::string first = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  EXPECT_EQ(first.size(), 32u + 32u * 7u) << "32 references on a line of 256";
  std::string second = text.substr(at + 2 + first.size(), 32 + 9 * 7 + 1);
  EXPECT_EQ(second, std::string(32, ' ') + "   33     34     35     36     37     38     39     40     41  \n");
  text = listing(src, {"-lx", "-lw72"});
  at = text.find("\nN ");
  first = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  EXPECT_EQ(first, "N                VAL 0x00000001     1#     2      3      4      5      6  ");
}

TEST_F(QrexpandListing, Pages) {
  std::string src;
  for (int i = 0; i < 100; ++i) src += " db " + std::to_string(i) + "\n";
  std::string text = listing(src, {"-lp40"});
  auto p = pages(text);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(lines(p[0]), 40u);
  EXPECT_EQ(lines(p[1]), 40u);
  EXPECT_EQ(p[0].substr(0, 2), "\fC");
  EXPECT_EQ(
      p[1].substr(0, p[1].find(" db 33\n") + 7),
      "\f\nVantori Unified Macro processor (32) V1.0o     [Page     2] prog.med\n\n     Line       Source Statement\n\n"
      "       34        db 33\n");
  EXPECT_NE(p[0].find("       33        db 32\n"), std::string::npos) << "33 lines under the first header";
  EXPECT_NE(p[2].find("[Page     3]"), std::string::npos);
  // Page lengths below 33 are raised.
  p = pages(listing(src, {"-lp10"}));
  EXPECT_EQ(lines(p[0]), 33u);
  // Without a page length only the first header.
  EXPECT_EQ(pages(listing(src, {"-l"})).size(), 2u) << "the listing and the symbol table";
  EXPECT_EQ(pages(listing(src, {"-ln"})).size(), 1u);
}

TEST_F(QrexpandListing, SymbolTablePagesHaveTheirHeader) {
  std::string src;
  for (int i = 0; i < 60; ++i) src += "?set(S" + std::to_string(100 + i) + ", 1)\n";
  auto p = pages(listing(src, {"-l", "-lp40"}));
  ASSERT_GE(p.size(), 3u);
  std::string last = p.back();
  EXPECT_EQ(last.substr(0, last.find("Name")),
            "\fVantori Unified Macro processor (32) V1.0o     [Page     4] prog.med\n\n"
            "Cross reference & Symbol table listing\n--------------------------------------\n\n");
  EXPECT_EQ(lines(p[p.size() - 2]), 40u);
}

TEST_F(QrexpandListing, FoldingAndTabs) {
  std::string src = "\tdb\t1\n db " + std::string(150, 'x') + "\n";
  std::string text = listing(src, {"-lw72"});
  EXPECT_NE(text.find("        1               db      1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("        2        db " + std::string(52, 'x') + "\n" + std::string(16, ' ') +
                      std::string(56, 'x') + "\n" + std::string(16, ' ') + std::string(42, 'x') + "\n"),
            std::string::npos)
      << text;
  // Widths are clamped to 72..256.
  text = listing(src, {"-lw40"});
  EXPECT_NE(text.find("        2        db " + std::string(52, 'x') + "\n"), std::string::npos);
  std::string wide = " db " + std::string(300, 'y') + "\n";
  text = listing(wide, {"-lw300"});
  EXPECT_NE(text.find("        1        db " + std::string(236, 'y') + "\n" + std::string(16, ' ') + "y"),
            std::string::npos);
  // Without a width lines are printed as they are.
  text = listing(src, {"-l"});
  EXPECT_NE(text.find("        1       \tdb\t1\n"), std::string::npos);
}

TEST_F(QrexpandListing, FoldingNeverSplitsATwoByteCharacter) {
  std::string src = " db " + std::string(51, 'x') + "\x82\xA0" + "z\n";
  std::string text = listing(src, {"-lw72", "-J"});
  EXPECT_NE(text.find(std::string(51, 'x') + "\n" + std::string(16, ' ') + "\x82\xA0z\n"), std::string::npos) << text;
}

TEST_F(QrexpandListing, ListAndNolist) {
  const char* src = " one\n?nolist\n two\n?x\n?list\n three\n";
  std::string text = listing(src, {"-ln", "-zr"});
  EXPECT_NE(text.find("        1        one\n        4       ;+?x\nc:\\prog.mac 4 : "), std::string::npos) << text;
  EXPECT_EQ(text.find(" two"), std::string::npos);
  EXPECT_NE(text.find("        5       ;+?list\n        6        three\n"), std::string::npos);
  // In genonly mode the directives are not written, so they do nothing here.
  text = listing(src, {"-l", "-zr"});
  EXPECT_NE(text.find("        3        two\n"), std::string::npos) << text;
}

TEST_F(QrexpandListing, TitlesAndEject) {
  const char* src = " one\n?title \"Second\\tpart\"\n two\n?eject\n three\n";
  auto p = pages(listing(src, {"-ln", "-lp40"}));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NE(p[0].find("[Page     1] Second\tpart\n"), std::string::npos) << "the last title of the run";
  EXPECT_NE(p[0].find("        1        one\n"), std::string::npos);
  EXPECT_NE(p[1].find("[Page     2] Second\tpart\n\n     Line       Source Statement\n\n        2       ;+?title"),
            std::string::npos);
  EXPECT_NE(p[2].find("[Page     3] Second\tpart\n\n     Line       Source Statement\n\n        4       ;+?eject"),
            std::string::npos);
  // The title is cut to the width less 61.
  std::string text = listing(" nop\n?title \"abcdefghijklmnop\"\n", {"-ln", "-lw72"});
  EXPECT_NE(text.find("[Page     1] abcdefghijk\n"), std::string::npos) << text;
  // -T: no title; -T<suffix>: a blank title, title statements ignored.
  text = listing(src, {"-T", "-ln"});
  EXPECT_NE(text.find("V1.0o     [Page     1]\n"), std::string::npos) << text;
  env.push_back("QRHOMEVorn=" + sandbox().root());
  text = listing(src, {"-TVorn", "-ln"});
  EXPECT_NE(text.find("V1.0o     [Page     1]  \n"), std::string::npos) << text;
}

TEST_F(QrexpandListing, Summaries) {
  EXPECT_NE(listing(" nop\n", {"-l"}).find("\nMacro processing end, No error\n"), std::string::npos);
  EXPECT_NE(listing("  -w\n", {"-l"}).find("\nMacro processing end, 1 warning(s)\n"), std::string::npos);
  std::string text = listing("  -w\n ?x\n ?y\n", {"-l"});
  EXPECT_EQ(text.substr(text.find("\nMacro processing end")),
            "\nMacro processing end, 2 error(s)\n                      1 warning(s)\n");
  EXPECT_EQ(last.rc, -1);
  EXPECT_TRUE(sandbox().exists("prog.med")) << "the listing stays after errors";
}

TEST_F(QrexpandListing, CrossReferencesHaveALimit) {
  std::string src = "?set(N, 1)\n";
  for (int i = 0; i < 1710; ++i) src += " db ?N\n";
  std::string text = listing(src, {"-lx"});
  EXPECT_NE(text.find("\n*** Warning, XREFs abandond at line #1707\n\fVantori"), std::string::npos);
  std::size_t at = text.find("\nN ");
  std::string refs = text.substr(at, text.find("\n\n", at) - at);
  EXPECT_NE(refs.find(" 1706  "), std::string::npos);
  EXPECT_EQ(refs.find(" 1707  "), std::string::npos);
}

}  // namespace
