// Messages: parking by pass, showing in line order, filters and formats.
#include "fixture.h"

namespace {

using qrtrans_test::Parts;

// Puts the parts at file/line of pass `pass`.
void At(qrtrans::Assembler& a, int pass, int file, long line) {
  a.passNumber = pass;
  if (static_cast<int>(a.files.size()) <= file) a.files.resize(file + 1);
  a.currentFile = file;
  a.files[file].line = line;
  a.overallLine = line;
}

TEST(QrtransMessages, PassesShowInLineOrder) {
  Parts p;
  auto& a = p.a;
  a.files = {{"t.asm", 0}, {"inc.inc", 0}};
  At(a, 1, 0, 9);
  a.reportError(200);
  At(a, 2, 0, 4);
  a.lineErrorFlag = false;
  a.reportError(221);
  a.reportError(206);  // a second error of one statement in pass 2 is dropped
  At(a, 3, 0, 4);
  a.flushLineMessages();
  At(a, 3, 0, 6);
  a.reportError(229);
  a.reportError(230);
  a.flushLineMessages();
  At(a, 3, 0, 9);
  a.flushLineMessages();
  EXPECT_EQ(p.err(),
            "t.asm 4 : qrtrans-Error-221 : Undefined symbol\n"
            "t.asm 6 : qrtrans-Error-229 : Location counter can't point lower address\n"
            "t.asm 6 : qrtrans-Error-230 : Operand type mismatch\n"
            "t.asm 9 : qrtrans-Error-200 : Syntax error\n");
  EXPECT_EQ(a.errorCount, 4);
}

TEST(QrtransMessages, ManyMessagesOnOneLineAndLargeLineNumbers) {
  Parts p;
  auto& a = p.a;
  a.files = {{"t.asm", 0}};
  At(a, 3, 0, 123456);
  for (int i = 0; i < 12; ++i) a.reportError(200 + (i % 2));
  a.flushLineMessages();
  std::string err = p.err();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 12);
  EXPECT_EQ(err.substr(0, 41), "t.asm 123456 : qrtrans-Error-200 : Syntax");
  EXPECT_EQ(a.errorCount, 12);
}

TEST(QrtransMessages, WarningFilters) {
  Parts p;
  auto& a = p.a;
  a.files = {{"t.asm", 0}};
  a.settings.quietWarnings = true;
  At(a, 1, 0, 1);
  a.reportWarning(501);  // -zc: not shown, counted or marked
  EXPECT_FALSE(a.lineWarningFlag);
  a.reportWarning(500);
  EXPECT_TRUE(a.lineWarningFlag);
  At(a, 2, 0, 1);
  a.sizingIteration = 1;
  a.reportWarning(508);  // later sizing replays drop warnings
  a.sizingIteration = 0;
  a.settings.warningsOff = true;
  a.lineWarningFlag = false;
  a.reportWarning(506);  // -w: marked only
  EXPECT_TRUE(a.lineWarningFlag);
  At(a, 3, 0, 1);
  a.flushLineMessages();
  EXPECT_EQ(p.err(), "t.asm 1 : qrtrans-Warning-500 : Illegal string constant\n");
  EXPECT_EQ(a.warningCount, 1);
}

TEST(QrtransMessages, ModuleFileNameRenamesTheMainSourceOnly) {
  Parts p;
  auto& a = p.a;
  a.files = {{"C:\\w\\t.asm", 0}, {"C:\\w\\x.inc", 0}};
  a.settings.moduleFileName = "t.c";
  a.settings.moduleFileNameGiven = true;
  At(a, 3, 1, 2);
  a.reportError(203, "LAB");
  a.flushLineMessages();
  At(a, 3, 0, 3);
  a.reportError(215);
  a.flushLineMessages();
  EXPECT_EQ(p.err(),
            "C:\\w\\x.inc 2 : qrtrans-Error-203 : Multi-defined symbol \"LAB\"\n"
            "t.c 3 : qrtrans-Error-215 : No section definition\n");
}

TEST(QrtransMessages, FatalLines) {
  struct Row {
    qrtrans::Fatal fatal;
    const char* line;
  };
  const Row rows[] = {
      {{20, "x.lst"}, "qrtrans-Fatal-  20 : Can't open \"x.lst\""},
      {{21, "", false}, "qrtrans-Fatal-  21 : Can't close \"(null)\""},
      {{103, "a.rel"}, "qrtrans-Fatal-103 : \"a.rel\" files are the same"},
      {{106, "-o"}, "qrtrans-Fatal-106 : Missing parameter \"-o\""},
      {{105, "-x"}, "qrtrans-Fatal-105 : Bad parameter syntax"},
      {{161, "", false}, "qrtrans-Fatal-161 : Out of memory"},
  };
  for (const auto& row : rows) {
    Parts p;
    p.a.settings.bannerOff = true;
    p.a.printFatal(row.fatal);
    EXPECT_EQ(p.err(), std::string(row.line) + "\r\nqrtrans  Terminated\n");
  }
}

}  // namespace
