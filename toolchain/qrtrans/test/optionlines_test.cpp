// Option lines at the head of a source.
#include "fixture.h"

namespace {

using qrtrans_test::Parts;
using qrtrans_test::QrtransTest;

class QrtransOptionLines : public QrtransTest {
 protected:
  // Runs the assembler object itself on src, so its settings can be read.
  int assemble(Parts& p, const std::string& src, std::vector<std::string> args = {}) {
    sandbox().writeFile("s.asm", src);
    std::vector<const char*> argv = {"qrtrans", "-$"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back("s.asm");
    return p.a.main(static_cast<int>(argv.size()), argv.data());
  }
};

TEST_F(QrtransOptionLines, LeadingLinesSetOptionsAndTheFirstLine) {
  Parts p;
  EXPECT_EQ(assemble(p, "\r\n; comment\r\n-l -g1 ; c\r\n $LIST\r\n END\r\n"), 0);
  EXPECT_TRUE(p.a.settings.listing);
  EXPECT_EQ(p.a.settings.debug, 2);
  EXPECT_EQ(p.a.firstProgramLine(), 4);
  EXPECT_EQ(p.err(), "");

  // Bare line feeds read as CR LF.
  Parts lf;
  EXPECT_EQ(assemble(lf, "\n; comment\n-l -g1 ; c\n $LIST\n END\n"), 0);
  EXPECT_EQ(lf.a.firstProgramLine(), 4);
  EXPECT_EQ(lf.a.settings.debug, 2);
}

TEST_F(QrtransOptionLines, RefusedOptionsAreRecordedOncePerLine) {
  Parts p;
  EXPECT_EQ(assemble(p, "-O0 -O1\r\n-Fc -Fa\r\n-x\r\n-w1 -lp40 junk\r\n $LIST\r\n END\r\n"), 16);
  EXPECT_FALSE(p.a.settings.optimizeBranches);
  EXPECT_EQ(p.a.settings.pageLength, 40);
  EXPECT_EQ(p.err(),
            "C:\\s.asm 1 : qrtrans-Warning-515 : Illegal parameter\n"
            "C:\\s.asm 2 : qrtrans-Warning-519 : Ignored option '-Fc'\n"
            "C:\\s.asm 3 : qrtrans-Error-200 : Syntax error\n"
            "C:\\s.asm 4 : qrtrans-Error-200 : Syntax error\n");
  EXPECT_EQ(p.a.errorCount, 2);

  // The command line comes first: its -g makes the line's -g refused.
  Parts q;
  EXPECT_EQ(assemble(q, "-g ; c\r\n $LIST\r\n END\r\n", {"-g1"}), 0);
  EXPECT_EQ(q.a.settings.debug, 2);
  EXPECT_EQ(q.err(), "C:\\s.asm 1 : qrtrans-Warning-515 : Illegal parameter\n");
}

TEST_F(QrtransOptionLines, ValuesAndTemporaryFilesOnDisk) {
  Parts p;
  EXPECT_EQ(assemble(p, "-o out.rel -e m.err -GN t.c -Ilib -Nb3 -lxf l.lst -zd\r\n $LIST\r\n END\r\n"), 0);
  EXPECT_EQ(p.a.settings.objectName, "out.rel");
  EXPECT_EQ(p.a.settings.errorFile, "m.err");
  EXPECT_EQ(p.a.settings.moduleFileName, "t.c");
  EXPECT_EQ(p.a.settings.core, qrtrans::Core::B);
  EXPECT_EQ(p.a.settings.listingName, "l.lst");
  EXPECT_TRUE(p.a.settings.xref);
  EXPECT_TRUE(p.a.settings.diskTemps);
  EXPECT_TRUE(tempFiles().empty());
  EXPECT_FALSE(sandbox().exists("m.err"));

  // Only option lines and comments: an empty source, not a read failure.
  Parts q;
  EXPECT_EQ(assemble(q, "-l\r\n; c\r\n"), 0);
  EXPECT_EQ(q.err(), "C:\\s.asm 2 : qrtrans-Warning-514 : Source file empty\n");
}

}  // namespace
