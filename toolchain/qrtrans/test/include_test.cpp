// $INCLUDE: search, nesting, recursion, devices and message positions.
#include "fixture.h"

namespace {

using qrtrans_test::QrtransTest;
using qrtrans_test::Result;

class QrtransInclude : public QrtransTest {
 protected:
  Result assemble(const std::string& src, std::vector<std::string> args = {}) {
    sandbox().writeFile("m.asm", src);
    args.push_back("-$");
    args.push_back("m.asm");
    return run(args);
  }
};

TEST_F(QrtransInclude, FilesAreFoundThroughTheSearchList) {
  std::filesystem::create_directories(sandbox().root() + "/inc");
  std::filesystem::create_directories(sandbox().root() + "/home/include");
  sandbox().writeFile("inc/a.inc", " DB 1*-2\r\n");
  sandbox().writeFile("home/include/b.inc", " $LIST\n DB 1*-2\n");
  sandbox().writeFile("local.inc", " $LIST\r\n");
  auto r = assemble(
      "$INCLUDE \"a.inc\"\r\n$INCLUDE <b.inc>\r\n$INCLUDE \"local.inc\"\r\n $INCLUDE \"a.inc\"\r\n END\r\n", {"-Iinc"});
  // Not found without the folders.
  EXPECT_EQ(r.rc, 176);
  EXPECT_EQ(r.err, "qrtrans-Fatal-  20 : Can't open \"b.inc\"\r\nqrtrans  Terminated\n");
  env.push_back("QRHOMEVorn=C:\\home");
  r = assemble("$INCLUDE \"a.inc\"\r\n$INCLUDE <b.inc>\r\n$INCLUDE \"local.inc\"\r\n$INCLUDE \"a.inc\"\r\n END\r\n",
               {"-Iinc"});
  EXPECT_EQ(r.rc, 16);
  // An included file starts at line 1 each time it is entered.
  EXPECT_EQ(r.err,
            ".\\inc\\a.inc 1 : qrtrans-Error-206 : Invalid expression\n"
            "C:\\home\\include\\b.inc 2 : qrtrans-Error-206 : Invalid expression\n"
            ".\\inc\\a.inc 1 : qrtrans-Error-206 : Invalid expression\n");
  EXPECT_TRUE(tempFiles().empty());
}

// A file ends at its end-of-file mark: the line it ends is the last one,
// and nothing after the mark is read, in the source or in an include.
TEST_F(QrtransInclude, FilesEndAtTheirEndOfFileMark) {
  sandbox().writeFile("t.inc", std::string(" DB 1\r\n DB 1*-2\x1A DB 1*-2\r\n DB 1*-2\r\n"));
  auto r = assemble(std::string("prog SECTION CODE\r\n$INCLUDE \"t.inc\"\r\n END\r\n\x1A DB 1*-2\r\n"));
  EXPECT_EQ(r.rc, 16);
  EXPECT_EQ(r.err, "C:\\t.inc 2 : qrtrans-Error-206 : Invalid expression\n");
  r = assemble(std::string("prog SECTION CODE\r\n NOP\r\n END\x1A\r\n DB 1*-2\r\n"));
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "");
}

TEST_F(QrtransInclude, NamesTheStatementCannotEnter) {
  sandbox().writeFile("self.inc", "$INCLUDE \"self.inc\"\r\n");
  for (int i = 1; i <= 9; ++i)
    sandbox().writeFile("n" + std::to_string(i) + ".inc", "$INCLUDE \"n" + std::to_string(i + 1) + ".inc\"\r\n");
  sandbox().writeFile("n10.inc", " $LIST\r\n");
  auto r = assemble("$INCLUDE \"self.inc\"\r\n$INCLUDE \"n1.inc\"\r\n$INCLUDE \"con.inc\"\r\n END\r\n");
  EXPECT_EQ(r.rc, 16);
  EXPECT_EQ(r.err,
            "C:\\self.inc 1 : qrtrans-Error-200 : Syntax error\n"
            "C:\\n8.inc 1 : qrtrans-Error-234 : The nesting level is exceeded\n"
            "C:\\m.asm 3 : qrtrans-Error-236 : File must be a disk\n");
}

// The last pass tells each statement's file, line and depth as pass 1
// read them, in the main source between includes and in each entry of an
// include: the messages it reports and the listing's columns.
TEST_F(QrtransInclude, TheLastPassTellsEachStatementsFileAndLine) {
  sandbox().writeFile("t.inc", " NOP\r\n JR far\r\n NOP\r\n");
  std::string src = "code SECTION CODE LARGE\r\nst:\r\n NOP\r\n$INCLUDE \"t.inc\"\r\n JR far\r\n";
  for (int i = 0; i < 130; ++i) src += " NOP\r\n";
  src += "far:\r\n JR st\r\n$INCLUDE \"t.inc\"\r\n J st\r\n END\r\n";
  auto r = assemble(src, {"-l"});
  EXPECT_EQ(r.rc, 16);
  EXPECT_EQ(r.err,
            "C:\\t.inc 2 : qrtrans-Error-227 : Out of range for relative reference\n"
            "C:\\m.asm 5 : qrtrans-Error-227 : Out of range for relative reference\n"
            "C:\\m.asm 137 : qrtrans-Error-227 : Out of range for relative reference\n");
  const std::string listing = sandbox().readFile("m.lst");
  // Depth, line in its file and running line of each statement.
  for (const char* row : {"+0    4      4 $INCLUDE", "+1    2      6  JR far", "+1    3      7  NOP",
                          "+0    5      8  JR far", "+0  137    140  JR st", "+0  138    141 $INCLUDE",
                          "+1    1    142  NOP", "+1    3    144  NOP", "+0  139    145  J st", "+0  140    146  END"})
    EXPECT_NE(listing.find(row), std::string::npos) << row;
}

}  // namespace
