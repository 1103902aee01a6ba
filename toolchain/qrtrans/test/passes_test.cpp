// Whole runs through the three passes: the statement-level messages in
// line order, labels that settle over the sizing replays, the fatal stops
// of the grammar and of the interrupt.
#include <unistd.h>

#include "fixture.h"
#include "toolchain/interrupt.h"

namespace {

using qrtrans_test::QrtransTest;
using qrtrans_test::Result;

class QrtransPasses : public QrtransTest {
 protected:
  Result assemble(const std::string& source, std::vector<std::string> options = {}) {
    sandbox().writeFile("p.asm", source);
    options.insert(options.begin(), "-$");
    options.push_back("p.asm");
    return run(options);
  }
};

TEST_F(QrtransPasses, MessagesOfSectionsSymbolsAndLabels) {
  struct Row {
    const char* source;
    std::vector<std::string> options;
    int rc;
    const char* err;
  };
  const Row rows[] = {
      {"; head\r\n\r\n NOP\r\n END\r\n", {"-GN", "t.c"}, 16, "t.c 3 : qrtrans-Error-215 : No section definition\n"},
      {"lab:\r\n END\r\n", {"-GN", "t.c"}, 16, "t.c 1 : qrtrans-Error-208 : Illegal label or variable\n"},
      {"prog SECTION CODE ALIGN=3\r\n END\r\n",
       {"-GN", "t.c"},
       0,
       "t.c 1 : qrtrans-Warning-508 : Invalid value in ALIGN directive\n"},
      {"a1 SECTION CODE ABS=0x100\r\n DB 1,2,3,4\r\na2 SECTION CODE ABS=0x102\r\n DB 1\r\n END\r\n",
       {},
       16,
       "C:\\p.asm 3 : qrtrans-Error-217 : Absolute section error\n"},
      {"a1 SECTION CODE ABS=0x100\r\n DB 1,2\r\na2 SECTION CODE ABS=0x102\r\n DB 1\r\n END\r\n", {}, 0, ""},
      {"prog SECTION CODE\r\nlab:\r\n EXTERN lab\r\n END\r\n",
       {},
       16,
       "C:\\p.asm 3 : qrtrans-Error-203 : Multi-defined symbol \"lab\"\n"},
      {"prog SECTION CODE\r\n DB 300\r\n END\r\n",
       {},
       0,
       "C:\\p.asm 2 : qrtrans-Warning-501 : Operand value is out of range\n"},
      {"prog SECTION CODE\r\n DB 300\r\n END\r\n", {"-zc"}, 0, ""},
      {"prog SECTION CODE\r\n DB 300\r\n MODULE m\r\n", {"-w"}, 0, ""},
      {"prog SECTION DATA\r\n DW 1\r\n END\r\n",
       {},
       0,
       "C:\\p.asm 2 : qrtrans-Warning-505 : Invalid directive in this section\n"},
      {"prog SECTION CODE\r\n $RESTORE\r\n END\r\n",
       {"-l"},
       0,
       "C:\\p.asm 2 : qrtrans-Warning-512 : Save stack overflow\n"},
  };
  for (const auto& row : rows) {
    Result r = assemble(row.source, row.options);
    EXPECT_EQ(r.rc, row.rc) << row.source;
    EXPECT_EQ(r.err, row.err) << row.source;
  }
}

TEST_F(QrtransPasses, MessagesOfThreePassesShowInLineOrder) {
  const char* source =
      "prog SECTION CODE\r\n"
      " DB 1\r\n"
      " DB 2\r\n"
      "X EQU UNDEF\r\n"
      " DB 3\r\n"
      " ORG 1\r\n"
      " DB 4\r\n"
      " DB 5\r\n"
      " DB ,,\r\n"
      " END\r\n";
  // The token records are rewritten in place in memory and on disk alike.
  for (const char* temps : {"-zr", "-zd"}) {
    Result r = assemble(source, {"-GN", "t.c", temps});
    EXPECT_EQ(r.rc, 16);
    EXPECT_EQ(r.err,
              "t.c 4 : qrtrans-Error-221 : Undefined symbol\n"
              "t.c 6 : qrtrans-Error-229 : Location counter can't point lower address\n"
              "t.c 9 : qrtrans-Error-200 : Syntax error\n");
    EXPECT_TRUE(tempFiles().empty());
  }
  // Without -zr no module is written: the one -zr kept stays as it was.
  const std::string kept = sandbox().readFile("p.rel");
  Result r = assemble(source, {"-GN", "t.c"});
  EXPECT_EQ(r.rc, 16);
  EXPECT_EQ(sandbox().readFile("p.rel"), kept);
}

TEST_F(QrtransPasses, UnusedExternsAreDroppedAtEnd) {
  Result r = assemble("prog SECTION CODE\r\n EXTERN ea1, eb1, ec1\r\n DL eb1\r\n END\r\n");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "C:\\p.asm 4 : qrtrans-Warning-513 : \"2\" ignored extern symbol(s)\n");
}

TEST_F(QrtransPasses, GrammarForms) {
  // Lines the grammar takes and lines it refuses with one 200 each.
  struct Row {
    const char* line;
    bool ok;
  };
  const Row rows[] = {
      {"x EQU -2:4", true},
      {"x EQU (1+2)*3", true},
      {"lab DW 1, 2, 3", true},
      {" DFB 3, \"ab\"", true},
      {" DFW 3, 1", true},
      {" DSB 4", true},
      {" FDATAS 1.0, -2.5", true},
      {" ALIGN 2", true},
      {" PUBLIC pa, pb", true},
      {" EXTERN MEDIUM ext", true},
      {" $TITLE \"t\"", true},
      {" LD XWA, (XIX+4)", true},
      {" LD A, [XHL+]", true},
      {" LD A, (-XHL:2)", true},
      {" LD (XIX+XWA), A", true},
      {" JP NZ, lab", true},
      {"lab: LD A, 1", true},
      {"lab: DB 1", false},
      {" LD A B", false},
      {" DB", false},
      {" EQU 1", false},
      {" SECTION CODE", false},
      {" INCLUDE x", false},
      {"lab: LD (XHL), A", true},
      {"lab: LD (XIX+2), (XHL)", true},
      {"x EQU (5)", true},
      {"lab DB (1), (2)", true},
      {"lab DW (3)", true},
  };
  for (const auto& row : rows) {
    std::string source = std::string("prog SECTION CODE\r\n") + row.line + "\r\n END\r\n";
    Result r = assemble(source, {"-w"});
    bool syntax = r.err.find("Error-200") != std::string::npos;
    EXPECT_EQ(!syntax, row.ok) << row.line << "\n" << r.err;
    if (syntax) {
      EXPECT_EQ(r.err.find("Error-200"), r.err.rfind("Error-200")) << row.line;
    }
  }
}

TEST_F(QrtransPasses, DeepNestingStopsWithFatal155) {
  std::string deep = " DB " + std::string(200, '(') + "1" + std::string(200, ')') + "\r\n";
  Result r = assemble("prog SECTION CODE\r\n" + deep + " END\r\n");
  EXPECT_EQ(r.rc, 192);
  EXPECT_EQ(r.err, "qrtrans-Fatal-155 : Too many expressions\r\nqrtrans  Terminated\n");
  EXPECT_FALSE(sandbox().exists("p.rel"));
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(QrtransPasses, InterruptEndsTheRunAndLeavesNoFiles) {
  sandbox().writeFile("p.asm", "prog SECTION CODE\r\n DB 1\r\n DB 2\r\n END\r\n");
  sandbox().writeFile("p.rel", "old");
  std::vector<std::string> envText = env;
  std::vector<const char*> envp;
  for (const auto& e : envText) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  qrtrans::Assembler a(out, err, envp.data());
  a.beforeLine = [](qrtrans::Assembler& as) {
    if (as.overallLine == 1) tc::RaiseInterrupt();
  };
  const char* argv[] = {"qrtrans", "-zd", "p.asm", nullptr};
  EXPECT_EQ(a.main(3, argv), 192);
  std::fclose(out);
  std::fclose(err);
  EXPECT_TRUE(tempFiles().empty());
  // The module was not begun: the older object file stays as it was.
  EXPECT_EQ(sandbox().readFile("p.rel"), "old");
}

// Pass 1 looks for an interrupt every few lines and every few bytes: a
// long source stops soon after it, of short lines or of long ones.
TEST_F(QrtransPasses, InterruptStopsALongSourceSoon) {
  static long linesRead = 0;
  const struct {
    std::string line;
    long most;  // lines read from the one that raised it on
  } cases[] = {
      {" DB 1", 65},
      {" DB 1 ; " + std::string(3000, 'c'), 3},
  };
  for (const auto& c : cases) {
    std::string source = "prog SECTION CODE\r\n";
    for (int i = 0; i < 20000; ++i) source += c.line + "\r\n";
    linesRead = 0;
    const auto o = assembleSource(source + " END\r\n", {"-zd"}, [](qrtrans::Assembler& a) {
      a.beforeLine = [](qrtrans::Assembler& as) {
        ++linesRead;
        if (as.overallLine == 1000) tc::RaiseInterrupt();
      };
    });
    EXPECT_EQ(o.rc, 192) << c.line.size();
    EXPECT_GE(linesRead, 1001) << c.line.size();
    EXPECT_LE(linesRead, 1000 + c.most) << c.line.size();
    EXPECT_TRUE(tempFiles().empty());
  }
}

TEST_F(QrtransPasses, LabelsSettleOnTheSectionBoundary) {
  // The label after one byte moves to the boundary in the sizing replays.
  Result r = assemble("prog SECTION CODE ALIGN=,4\r\n PUBLIC lab\r\n DB 1\r\nlab DB 2\r\n END\r\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string rel = sandbox().readFile("p.rel");
  // ASI of lab: R 0 + 4; the data part moves to 4 before its byte.
  EXPECT_NE(rel.find(std::string("\xE2\xC9\x22\xD2\x00\x04\xA5", 7)), std::string::npos);
  EXPECT_NE(rel.find(std::string("\xE4\x01\x01\xE2\xD0\x00\xD2\x00\x04\xA5\xE4\x01\x02", 13)), std::string::npos);
}

// After an ALIGN the next statement is not aligned; the label after it is,
// in the sizing replays as in the last pass, so that it names its bytes
// (ALIGN 1 between a byte and a long, as in a packed structure).
TEST_F(QrtransPasses, ALabelAfterAnAlignedStatementTakesItsBytes) {
  const struct {
    const char* section;
    const char* first;  // one byte, then ALIGN 1
    const char* data;   // at 1
    char label;         // the even offset after the data
  } cases[] = {
      {"CODE", " DB 1", " DL 2", 6},
      {"CODE", " DB 1", " DW 2", 4},
      {"CODE", " DB 1", " DFB 2,7", 4},
      {"DATA", " DSB 1", " DSW 1", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    Result r = assemble(std::string("prog SECTION ") + c.section + " ALIGN=2,2\r\n PUBLIC lab\r\n" + c.first +
                        "\r\n ALIGN 1\r\n" + c.data + "\r\nlab:\r\n" + c.first + "\r\n END\r\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    // ASI of lab: R 0 + the offset.
    EXPECT_NE(sandbox().readFile("p.rel").find(std::string("\xE2\xC9\x22\xD2\x00", 5) + c.label + "\xA5"),
              std::string::npos);
  }
}

class QrtransOutputs : public QrtransTest {};

TEST_F(QrtransOutputs, ObjectFileRules) {
  sandbox().writeFile("o.asm", "prog SECTION CODE\r\n DB 1\r\n END\r\n");
  // -Xt: no module, the listing all the same.
  sandbox().writeFile("o.rel", "stale");
  Result r = run({"-$", "-Xt", "-l", "o.asm"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(sandbox().readFile("o.rel"), "stale");
  EXPECT_NE(sandbox().readFile("o.lst").find("00000000  01 "), std::string::npos);
  // A fatal stop after the module was begun writes no module: the older
  // one stays as it was.
  r = run({"-$", "-e", "CON", "o.asm"});
  EXPECT_EQ(r.rc, 128);
  EXPECT_NE(r.err.find("Fatal-102"), std::string::npos) << r.err;
  EXPECT_EQ(sandbox().readFile("o.rel"), "stale");
  EXPECT_TRUE(tempFiles().empty());
}

class QrtransLimits : public QrtransTest {};

TEST_F(QrtransLimits, FatalStopsOfTooManyFilesAndTooLongALine) {
  // Each header is entered from the main file and left again.
  std::string files = "prog SECTION CODE\r\n FILE \"m.c\",0,0,0\r\n";
  for (int i = 0; i < 2000; ++i) files += " FILE \"f" + std::to_string(i) + ".h\",0,0,0\r\n FILE \"m.c\",0,0,0\r\n";
  sandbox().writeFile("f.asm", files + " END\r\n");
  Result r = run({"-$", "-g", "f.asm"});
  EXPECT_EQ(r.rc, 192);
  EXPECT_NE(r.err.find("qrtrans-Fatal-163 : "), std::string::npos) << r.err;

  sandbox().writeFile("l.asm", "prog SECTION CODE\r\n DB 1 ;" + std::string(17000, 'c') + "\r\n END\r\n");
  r = run({"-$", "l.asm"});
  EXPECT_EQ(r.rc, 192);
  // Named by the file the statement is in.
  EXPECT_EQ(r.err.rfind("qrtrans-Fatal-161 : Out of memory \"", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("l.asm\"\r\nqrtrans  Terminated\n"), std::string::npos) << r.err;
  EXPECT_TRUE(tempFiles().empty());

  // A debug directive's string of 10049 characters is taken, one more is not.
  for (std::size_t length : {10049u, 10050u}) {
    sandbox().writeFile("d.asm", "prog SECTION CODE\r\n FILE \"" + std::string(length, 'n') + "\",0,0,0\r\n END\r\n");
    r = run({"-$", "d.asm"});
    EXPECT_EQ(r.rc, length == 10049u ? 0 : 192) << length;
    EXPECT_EQ(r.err.find("qrtrans-Fatal-161 : Out of memory"), length == 10049u ? std::string::npos : 0u) << r.err;
  }
}

// A statement's names take their texts and a zero each in its name room;
// the names its expressions refer to and its strings keep a copy in its
// expression room (each rounded up to 4 bytes).
TEST_F(QrtransLimits, AStatementsNamesAndCopiedTextsHaveTheirRooms) {
  auto names = [](int count, std::size_t length, const char* prefix) {
    std::string list;
    for (int i = 0; i < count; ++i)
      list += (i ? "," : "") + std::string(prefix) + std::to_string(1000 + i) + std::string(length - 5, 'n');
    return list;
  };
  auto repeated = [](const std::string& item, int count) {
    std::string list = item;
    for (int i = 1; i < count; ++i) list += "," + item;
    return list;
  };
  const std::string equ = "abc EQU 1\r\n";
  const struct {
    const char* what;
    std::string body;
    int fatal;  // 0: assembled
  } cases[] = {
      {"ten names of 1004 characters", " EXTERN " + names(10, 1004, "x"), 0},
      {"one more character", " EXTERN " + names(9, 1004, "x") + ",y" + std::string(1004, 'y'), 161},
      {"a label counts too", "m" + std::string(1004, 'm') + ": DW " + names(9, 1004, "x"), 161},
      {"2500 references of 3 characters", equ + " DB " + repeated("abc", 2500), 0},
      {"one reference more", equ + " DB " + repeated("abc", 2501), 155},
      {"a string of 9999 characters", " DB \"" + std::string(9999, 's') + "\"", 0},
      {"a string of 10000 characters", " DB \"" + std::string(10000, 's') + "\"", 155},
      {"two strings of 5000", " DB \"" + std::string(5000, 's') + "\",\"" + std::string(5000, 't') + "\"", 155},
      {"a title of 10000 characters", " $TITLE \"" + std::string(10000, 't') + "\"", 155},
      {"numbers keep no text", " DB " + repeated("1", 5000), 0},
  };
  for (const auto& c : cases) {
    sandbox().writeFile("r.asm", "prog SECTION CODE\r\n" + c.body + "\r\n END\r\n");
    Result r = run({"-$", "-w", "r.asm"});
    if (c.fatal == 0) {
      EXPECT_EQ(r.rc, 0) << c.what << "\n" << r.err;
    } else {
      EXPECT_EQ(r.rc, 192) << c.what;
      const std::string want = c.fatal == 155 ? "qrtrans-Fatal-155 : Too many expressions\r\nqrtrans  Terminated\n"
                                              : "qrtrans-Fatal-161 : Out of memory\r\nqrtrans  Terminated\n";
      EXPECT_EQ(r.err, want) << c.what;
      EXPECT_TRUE(tempFiles().empty()) << c.what;
    }
  }
}

}  // namespace
