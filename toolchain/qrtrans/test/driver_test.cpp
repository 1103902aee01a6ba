// The program end to end: usage, banner, fatal exits, output names and
// temporary files.
#include "fixture.h"

namespace {

using qrtrans_test::Parts;
using qrtrans_test::QrtransTest;

// It closes with an empty line and is compared with the whole of stdout, so anything else printed
// there fails a test.
const char kBanner[] = "Vorn Relocatable Assembler (32) V2.2i\n\n";

// Adds nothing to the fixture but a suite name. The second unnamed namespace further down can use
// it too, because all unnamed namespaces of one translation unit are the same one.
class QrtransRun : public QrtransTest {};

TEST_F(QrtransRun, UsageBannerAndBlockWithoutArguments) {
  auto r = run({});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "usage: qrtrans [ options ] file.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(tempFiles().empty());
  EXPECT_FALSE(sandbox().exists("qrtrans.rel"));

  // With -V the banner is all that is printed, and the exit code is 176 although stderr stays
  // empty.
  r = run({"-V"});
  EXPECT_EQ(r.rc, 176);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "");

  // A "-z@" block that ends before its arguments start.
  env = {"", "", "", "", " ", " ", "TMP=" + sandbox().tempDir()};
  // The block stops at its seventh string, where the next test puts the temporary folder. No
  // argument follows, so the run ends as one without a source file.
  r = runArgv({"qrtrans", "-z@"});
  EXPECT_EQ(r.rc, 128);
  EXPECT_EQ(r.err, "qrtrans-Fatal-100 : No source file found in invocation\r\nqrtrans  Terminated\n");
}

// Here argv holds nothing but "-z@". Six leading strings come first in env, then the temporary
// folder, then the real arguments, ending with the source name.
TEST_F(QrtransRun, PassBlockGivesArgumentsAndFolders) {
  sandbox().writeFile("a.asm", " $LIST\n");
  env = {"", "", "", "", " ", " ", sandbox().tempDir(), "-zd", "-$", "a.asm"};
  auto r = runArgv({"qrtrans", "-z@"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(QrtransRun, FatalInvocationRows) {
  // The source has to exist, so that a row naming it fails for its own reason and not with "Can't
  // open".
  sandbox().writeFile("o.asm", " $LIST\n");
  struct Row {
    std::vector<std::string> args;
    int rc;
    std::string err;
  };
  // Exit code 176 goes with a file that can't be opened, 128 with a bad invocation. An output
  // equal to the source gives 104, and the -zd row shows that case is ignored there; two equal
  // outputs give 103. In the last row no object is named: "o.rel" clashes because it is the
  // default derived from "o.asm".
  const Row rows[] = {
      {{"-o", "o.asm", "o.asm"}, 128, "qrtrans-Fatal-104 : Duplicated source file name"},
      {{"-zd", "-o", "O.ASM", "o.asm"}, 128, "qrtrans-Fatal-104 : Duplicated source file name"},
      {{"-lf", "o.rel", "-o", "o.rel", "o.asm"}, 128, "qrtrans-Fatal-103 : \"o.rel\" files are the same"},
      {{"-lp", "o.asm"}, 128, "qrtrans-Fatal-107 : Illegal sub option in '-l'"},
      {{"-x5", "o.asm"}, 128, "qrtrans-Fatal-109 : Unrecognized option \"-x5\""},
      {{"-Nb4", "o.asm"}, 128, "qrtrans-Fatal-110 : Numeric constant out of range"},
      {{"-o"}, 128, "qrtrans-Fatal-106 : Missing parameter \"-o\""},
      {{"missing.asm"}, 176, "qrtrans-Fatal-  20 : Can't open \"missing.asm\""},
      {{"con.asm"}, 128, "qrtrans-Fatal-102 : File must be a disk"},
      {{"--x", "o.asm"}, 128, "qrtrans-Fatal-101 : Illegal file specification"},
      {{"-f", "nofile", "o.asm"}, 176, "qrtrans-Fatal-  20 : Can't open \"nofile\""},
      {{"-e", "o.asm", "o.asm"}, 128, "qrtrans-Fatal-104 : Duplicated source file name"},
      {{"-e", "o.rel", "o.asm"}, 128, "qrtrans-Fatal-103 : \"o.rel\" files are the same"},
  };
  for (const auto& row : rows) {
    auto r = run(row.args);
    SCOPED_TRACE(row.args[0]);
    EXPECT_EQ(r.rc, row.rc);
    // The message ends in CR LF but the closing line in a bare LF, so the two ends must not be
    // made alike.
    EXPECT_EQ(r.err, row.err + "\r\nqrtrans  Terminated\n");
    EXPECT_EQ(r.out, kBanner);  // the banner comes before a fatal message
    EXPECT_TRUE(tempFiles().empty());
  }
  // Three rows name the source as an output. Its text must survive them, so the clash has to be
  // found before anything is written.
  EXPECT_EQ(sandbox().readFile("o.asm"), " $LIST\n");
}

TEST_F(QrtransRun, WarningsOfTheCommandLineHaveNoPosition) {
  sandbox().writeFile("w.asm", " $LIST\r\n END\n");
  auto r = run({"-Fc", "-Fa", "w.asm"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "qrtrans-Warning-519 : Ignored option '-Fc'\n");
  r = run({"-o", "x.rel", "-Xt", "w.asm"});
  EXPECT_EQ(r.err, "qrtrans-Warning-515 : Illegal parameter\n");
  // The same options as in the first run, now silenced by -w.
  r = run({"-w", "-Fc", "-Fa", "w.asm"});
  EXPECT_EQ(r.err, "");
}

TEST_F(QrtransRun, MessageFileIsAppendedOrRemovedWhenEmpty) {
  sandbox().writeFile("m.asm", " $LIST\n END\n");
  auto r = run({"-e", "m.err", "m.asm"});
  EXPECT_EQ(r.rc, 0);
  // A run without messages leaves no empty file behind.
  EXPECT_FALSE(sandbox().exists("m.err"));
  sandbox().writeFile("m.err", "before\r\n");
  r = run({"-e", "m.err", "-Fd", "-Fa", "m.asm"});
  EXPECT_EQ(r.rc, 0);
  // Earlier text is kept and the new message goes after it. In the file the message ends in CR LF,
  // while on stderr the same warning ends in LF.
  EXPECT_EQ(sandbox().readFile("m.err"), "before\r\nqrtrans-Warning-519 : Ignored option '-Fd'\r\n");
}

TEST_F(QrtransRun, OutputNamesComeFromTheSourceFilePart) {
  struct Row {
    const char* source;
    const char* object;
  };
  // Drive and folder are dropped, with either slash, and just the last extension is replaced:
  // "a.b.asm" keeps "a.b". A name without an extension gains one.
  const Row rows[] = {{"C:foo.asm", "foo.rel"},
                      {"C:\\work\\foo.asm", "foo.rel"},
                      {"/w/foo.asm", "foo.rel"},
                      {"a.b.asm", "a.b.rel"},
                      {"noext", "noext.rel"}};
  for (const auto& row : rows) {
    Parts p;
    p.a.settings.sourceName = row.source;
    p.a.settings.listing = true;
    p.a.setOutputNames();
    EXPECT_EQ(p.a.settings.objectName, row.object) << row.source;
    // Cuts the three letters "rel" and adds "lst", so "foo.rel" gives "foo.lst". Each object name
    // in the rows must therefore end in a three-letter extension.
    EXPECT_EQ(p.a.settings.listingName, std::string(row.object, std::strlen(row.object) - 3) + "lst");
  }
  Parts p;
  // The file part has nothing before its dot, so no output name can be formed from it.
  p.a.settings.sourceName = "dir\\.hidden";
  EXPECT_THROW(p.a.setOutputNames(), qrtrans::Fatal);
  Parts gn;
  gn.a.settings.sourceName = "x.asm";
  gn.a.settings.moduleFileName = "t.c";
  gn.a.settings.moduleFileNameGiven = true;
  gn.a.setOutputNames();
  EXPECT_EQ(gn.a.defaultModuleName, "t.c");
}

TEST(QrtransPaths, FullPathNamesAndDevices) {
  using qrtrans::Assembler;
  // An empty name, a bare root and an overlong name give an empty result, not an exception.
  EXPECT_FALSE(Assembler::fullPathName(""));
  EXPECT_FALSE(Assembler::fullPathName("\\"));
  EXPECT_FALSE(Assembler::fullPathName("Z:\\"));
  EXPECT_FALSE(Assembler::fullPathName(std::string(260, 'a')));
  auto full = Assembler::fullPathName("Z:/x/y.asm");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, "Z:\\x\\y.asm");
  // Folder, extension and case don't hide a device name.
  for (const char* d : {"con", "CON.inc", "dir\\nul.asm", "lpt1", "CLOCK$", "config$.x"})
    EXPECT_TRUE(Assembler::isReservedDeviceName(d)) << d;
  // The whole stem must match: "com10" is no device, and a device name as the extension doesn't
  // count.
  for (const char* d : {"cons", "com10", "console.asm", "a.con"}) EXPECT_FALSE(Assembler::isReservedDeviceName(d)) << d;
}

}  // namespace

namespace {

TEST_F(QrtransRun, StatementLevelMessagesOfPassOne) {
  struct Row {
    const char* source;
    std::vector<std::string> options;
    int rc;
    const char* err;
  };
  const Row rows[] = {
      {"; only a comment\r\n\r\n", {}, 0, "C:\\e.asm 2 : qrtrans-Warning-514 : Source file empty\n"},
      {" $LIST\r\n $LIST\r\n", {}, 0, "C:\\e.asm 2 : qrtrans-Warning-506 : No END directive\n"},
      {" $LIST\r\n END\r\n $LIST\r\n", {}, 0, "C:\\e.asm 3 : qrtrans-Warning-507 : Text found after END statement\n"},
      {" DB 1*-2\r\n END\r\n", {}, 16, "C:\\e.asm 1 : qrtrans-Error-206 : Invalid expression\n"},
      {" DB \"a\r\n END\r\n", {}, 16, "C:\\e.asm 1 : qrtrans-Error-209 : Illegal character string\n"},
      {" DB 1)\r\n END\r\n", {}, 16, "C:\\e.asm 1 : qrtrans-Error-205 : Unbalanced parentheses\n"},
      {"prog SECTION CODE\r\n DB \"\x01\"\r\n END\r\n", {}, 16, "C:\\e.asm 2 : qrtrans-Error-200 : Syntax error\n"},
      {"prog SECTION CODE\r\n DB \"\x01\"\r\n END\r\n", {"-J"}, 0, ""},
      {" $LIST\r\n", {"-w"}, 0, ""},
      {" $LIST\r\n", {"-GN", "t.c"}, 0, "t.c 1 : qrtrans-Warning-506 : No END directive\n"},
  };
  for (const auto& row : rows) {
    sandbox().writeFile("e.asm", row.source);
    std::vector<std::string> args = row.options;
    args.push_back("-$");
    args.push_back("e.asm");
    auto r = run(args);
    EXPECT_EQ(r.rc, row.rc) << row.source;
    EXPECT_EQ(r.err, row.err) << row.source;
    // A bare-LF copy gives the same results and messages.
    std::string lf;
    // Dropping each CR keeps the number of lines, so the positions in the messages must not move
    // either.
    for (char c : std::string(row.source))
      if (c != '\r') lf += c;
    sandbox().writeFile("e.asm", lf);
    auto l = run(args);
    EXPECT_EQ(l.rc, r.rc) << row.source;
    EXPECT_EQ(l.err, r.err) << row.source;
  }
  EXPECT_TRUE(tempFiles().empty());
}

}  // namespace
