// The sizing replays after the first replay only the statements that can
// change and step over runs of fixed ones: the object, listing and
// messages must be those of replays that walk every statement.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using qrtrans_test::nops;
using qrtrans_test::QrtransTest;

struct Outcome : qrtrans_test::Assembled {
  long quietRunsSkipped = 0;
  long publicsSteppedOver = 0;
  long lastPassBranchesWritten = 0;
  long lastPassAccessesWritten = 0;
};

class QrtransSizing : public QrtransTest {
 protected:
  Outcome assemble(const std::string& source, const std::vector<std::string>& options, bool whole,
                   bool encodeAll = false, bool checkAll = false, bool sizeEvery = false) {
    Outcome o;
    static_cast<qrtrans_test::Assembled&>(o) = assembleSource(
        source, options,
        [&](qrtrans::Assembler& a) {
          a.wholeSizingReplays = whole;
          a.lastPassEncodesAll = encodeAll;
          a.checkEveryInstruction = checkAll;
          a.sizeEveryInstruction = sizeEvery;
          a.writeTokenRecords = keepTokenRecords;
          a.walkQuietRuns = walkRuns;
          a.fullMemoOfShared = fullSharedMemo;
          a.lastPassReplaysEveryStatement = everyStatementReplayed;
          a.replayEveryPublic = everyPublicReplayed;
        },
        [&](const qrtrans::Assembler& a) {
          o.quietRunsSkipped = a.quietRunsSkipped;
          o.publicsSteppedOver = a.publicsSteppedOver;
          o.lastPassBranchesWritten = a.lastPassBranchesWritten;
          o.lastPassAccessesWritten = a.lastPassAccessesWritten;
        });
    return o;
  }
  bool keepTokenRecords = false;
  bool walkRuns = false;
  bool fullSharedMemo = false;
  bool everyStatementReplayed = false;
  bool everyPublicReplayed = false;
};

// A small deterministic generator, so that the shapes repeat run to run.
struct Random {
  std::uint32_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  }
};

// Straight-line blocks of the given byte counts between branches: the
// shape of a compiler's functions, loops back and jumps forward over blocks
// near the short form's reach, so that branches grow and shrink each other.
std::string compilerShape(std::uint32_t seed, int blocks) {
  Random r{seed};
  std::string s = "code SECTION CODE LARGE\r\n";
  for (int b = 0; b < blocks; ++b) {
    s += "L" + std::to_string(b) + ":\r\n";
    int body = 30 + static_cast<int>(r.next(40));
    for (int k = 0; k < body; ++k) {
      switch (r.next(4)) {
        case 0:
          s += " LD XWA,0x12345678\r\n";
          break;
        case 1:
          s += " ADD WA,0x5E\r\n";
          break;
        case 2:
          s += " NOP\r\n";
          break;
        default:
          s += " CP WA,(XSP+0xE)\r\n";
          break;
      }
    }
    int target = b + 1 + static_cast<int>(r.next(4));
    if (target > blocks) target = blocks;
    s += " J " + std::string(r.next(2) ? "EQ," : "") + "L" + std::to_string(target) + "\r\n";
    if (b > 2 && r.next(3) == 0) s += " J NZ,L" + std::to_string(b - 1 - static_cast<int>(r.next(3))) + "\r\n";
  }
  s += "L" + std::to_string(blocks) + ":\r\n RET\r\n END\r\n";
  return s;
}

// Functions as the compiler writes them: a switch of compares and jumps
// forward to its cases, each case jumping to the function's end over the
// cases after it, so that a case shrinking lets the ones before it shrink
// one replay later; calls of the function before and of a routine outside,
// and a table read in a data section after the code.
std::string compilerUnit(std::uint32_t seed, int functions) {
  Random r{seed};
  std::string s = " $MAXIMUM\r\n MODULE unit\r\nf_code SECTION CODE LARGE ALIGN=1,1\r\n";
  int label = 0;
  for (int f = 0; f < functions; ++f) {
    const std::string name = "_f" + std::to_string(f);
    s += " PUBLIC " + name + "\r\n" + name + ":\r\n LD WA,(XSP+0x10)\r\n";
    const int cases = 3 + static_cast<int>(r.next(16));
    const int first = label, end = label + cases;
    label += cases + 1;
    for (int c = cases - 1; c >= 0; --c)
      s += " CP WA," + std::to_string(c) + "\r\n J EQ,L" + std::to_string(first + c) + "\r\n";
    s += " J L" + std::to_string(end) + "\r\n";
    for (int c = 0; c < cases; ++c) {
      s += "L" + std::to_string(first + c) + ":\r\n";
      const int body = 4 + static_cast<int>(r.next(12));
      for (int k = 0; k < body; ++k) {
        switch (r.next(5)) {
          case 0:
            s += " LD XWA,0x12345678\r\n";
            break;
          case 1:
            s += " ADD WA,0x5E\r\n";
            break;
          case 2:
            s += " LD WA,(_g_tab + 0x2)\r\n";
            break;
          case 3:
            s += " CP WA,(XSP+0xE)\r\n";
            break;
          default:
            s += " J NZ,L" + std::to_string(first + c) + "\r\n";
            break;
        }
      }
      s += " J L" + std::to_string(end) + "\r\n";
    }
    s += "L" + std::to_string(end) + ":\r\n";
    if (f > 0 && r.next(2)) s += " CAL _f" + std::to_string(f - 1) + "\r\n";
    s += " CAL CVH_mulls\r\n RET\r\n";
  }
  s += "f_area SECTION DATA LARGE ALIGN=2,2\r\n_g_tab:\r\n DSB 8\r\n EXTERN LARGE CVH_mulls\r\n END\r\n";
  return s;
}

// The compiler's -g output of such a unit: a line record before most
// statements, each function's blocks opened and closed around it, and the
// addresses of its items renewed between its statements.
std::string withDebugRecords(const std::string& unit) {
  std::string s, line, function;
  int n = 0;
  for (std::size_t at = 0; at < unit.size();) {
    const std::size_t end = unit.find("\r\n", at);
    line = unit.substr(at, end - at);
    at = end + 2;
    const bool instruction = line.starts_with(" LD") || line.starts_with(" ADD") || line.starts_with(" CP");
    if (instruction && ++n % 3 != 0)
      s += " line \"\"," + std::to_string(10 + n) + "," + std::to_string(n % 7) + ",0\r\n";
    if (instruction && n % 5 == 0) s += " symbol_a \"\",51," + std::to_string(n % 3) + ",0\r\n";
    const bool entry = line.starts_with("_f") && line.ends_with(":");
    if (entry) {
      function = line.substr(1, line.size() - 2);
      s += " symbol_b \"" + function + "\",5,0,1\r\n symbol_a \"" + function + "\",8,0,0\r\n";
    }
    s += line + "\r\n";
    if (entry)
      s += " symbol_a \"" + function + "\",6,251658240,0\r\n symbol_b \"" + function + "\",6,0,1\r\n symbol_b \"" +
           function + "\",1," + std::to_string(10 + n) + ",1\r\n";
    if (line == " RET") s += " symbol_b \"" + function + "\",2," + std::to_string(10 + n) + ",1\r\n";
    if (line == " MODULE unit") s += " file \"p.c\",0,0,0\r\n";
  }
  return s;
}

// Each branch's reach rests on the next one's length: the last one is far
// from its target, and its growth runs back through the chain one replay
// at a time.
std::string growingChain(int links, int fill) {
  std::string s = "code SECTION CODE LARGE\r\n";
  for (int i = 0; i < links; ++i) {
    s += " J F" + std::to_string(i) + "\r\n";
    if (i > 0) s += "F" + std::to_string(i - 1) + ":\r\n";
    s += nops(fill);
  }
  s += nops(200) + "F" + std::to_string(links - 1) + ":\r\n END\r\n";
  return s;
}

// A jump over n bytes, forward then backward.
std::string reach(int n) {
  return "code SECTION CODE LARGE\r\n J NZ,fwd\r\n" + nops(n) + "fwd:\r\nback:\r\n" + nops(n) + " J back\r\n" +
         " J C,back\r\n END\r\n";
}

struct Row {
  std::string name;
  std::string source;
};

// Sources whose sizing replays move labels: chains of branches that grow
// each other, branches at the edges of their forms' reach, alignment,
// sections, labels' values read by instructions and directives, and the
// replays' limit.
std::vector<Row> replayedSources() {
  std::vector<Row> rows;
  for (int n : {123, 124, 125, 126, 127, 128, 129, 130}) rows.push_back({"reach " + std::to_string(n), reach(n)});
  for (int fill : {122, 123, 124, 125}) rows.push_back({"chain " + std::to_string(fill), growingChain(14, fill)});
  rows.push_back({"short chain", growingChain(4, 123)});
  for (std::uint32_t seed : {1u, 7u, 42u, 1234u})
    rows.push_back({"compiler " + std::to_string(seed), compilerShape(seed, 60)});
  // Branches behind a growing chain move a byte a replay, their targets
  // with them one replay late: J and CAL near the edges of their forms.
  std::string chain = growingChain(8, 123);
  chain.resize(chain.size() - std::string(" END\r\n").size());
  for (int n : {122, 124, 126, 128})
    rows.push_back({"late target " + std::to_string(n),
                    chain + "back:\r\n J NZ,near\r\n" + nops(n) + "near:\r\n" + nops(n) + " J back\r\n END\r\n"});
  for (int n : {32762, 32763, 32764, 32765, 32766, 32767, 32768})
    rows.push_back({"late call " + std::to_string(n), chain + "back:\r\n CAL far\r\n DSB " + std::to_string(n) +
                                                          "\r\nfar:\r\n NOP\r\n DSB " + std::to_string(n) +
                                                          "\r\n CAL back\r\n END\r\n"});
  rows.push_back({"aligned section", "code SECTION CODE LARGE ALIGN=,2\r\nst:\r\n NOP\r\n J NZ,far\r\n" + nops(125) +
                                         " LD XWA,0x1\r\n ALIGN 4\r\n NOP\r\n" + nops(3) +
                                         "far:\r\n J st\r\n END\r\n"});
  rows.push_back({"align directive", "code SECTION CODE LARGE\r\nst:\r\n J far\r\n" + nops(60) + " ALIGN 4\r\n" +
                                         nops(63) + " ALIGN 8\r\n NOP\r\nfar:\r\n J st\r\n END\r\n"});
  // A label right after an ALIGN waits for the next statement's alignment,
  // here that of a run of fixed instructions, before that of a section
  // left at an odd location.
  for (const char* run : {" NOP\r\n", " NOP\r\n NOP\r\n"})
    rows.push_back({std::string("label after align ") + run,
                    "odd SECTION CODE LARGE ALIGN=,2\r\n DB 1\r\ncode SECTION CODE LARGE\r\n PUBLIC lab\r\n"
                    " J NZ,lab\r\n NOP\r\n ALIGN 2\r\nlab:\r\n" +
                        std::string(run) + "odd SECTION CODE LARGE ALIGN=,2\r\n NOP\r\n DL lab\r\n END\r\n"});
  rows.push_back(
      {"sections", "sec1 SECTION CODE LARGE\r\nx0:\r\n J x1\r\n" + nops(120) + "sec2 SECTION CODE LARGE\r\ny0:\r\n" +
                       nops(10) + " J y1\r\n J x0\r\n" + nops(125) + "sec1 SECTION CODE LARGE\r\n" + nops(6) +
                       "x1:\r\n J y0\r\nsec2 SECTION CODE LARGE\r\ny1:\r\n NOP\r\nvars SECTION DATA LARGE ALIGN=2,2\r\n"
                       " DB 1\r\nv DW 2\r\n END\r\n"});
  rows.push_back({"values of labels", "code SECTION CODE LARGE\r\nst:\r\n J NZ,en\r\n" + nops(100) +
                                          "mid:\r\n DSB en-mid\r\n LD XWA,en-st\r\nsz EQU en-mid\r\n DB sz\r\n" +
                                          nops(20) + "en:\r\n J st\r\n END\r\n"});
  rows.push_back({"out of reach", "code SECTION CODE LARGE\r\nst:\r\n JR fwd\r\n" + nops(126) +
                                      " J NZ,st\r\nfwd:\r\n NOP\r\n END\r\n"});
  rows.push_back(
      {"short section", "code SECTION CODE\r\nst:\r\n J fwd\r\n" + nops(140) + "fwd:\r\n CAL st\r\n J st\r\n END\r\n"});

  // Addresses read in an absolute section, whose form rests on their
  // value: a label moved across a form's edge by a growing branch.
  for (int n : {120, 126, 127, 128, 132})
    rows.push_back({"absolute address " + std::to_string(n),
                    "code SECTION CODE ABS=0xFF00\r\nst:\r\n LD A,(dat)\r\n LD XWA,dat\r\n J NZ,far\r\n" + nops(n) +
                        "far:\r\n LD (dat),A\r\n J st\r\n" + nops(248 - n) +
                        "dat:\r\n DB 1\r\n LD A,(dat)\r\n CAL st\r\n END\r\n"});
  return rows;
}

TEST_F(QrtransSizing, PlannedReplaysGiveTheOutputOfWholeReplays) {
  const std::vector<Row> rows = replayedSources();
  bool limitReached = false;
  for (const auto& row : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-g"}, std::vector<std::string>{"-l"}, std::vector<std::string>{"-l", "-g"},
          std::vector<std::string>{"-lx", "-g"}}) {
      Outcome whole = assemble(row.source, options, true);
      Outcome planned = assemble(row.source, options, false);
      std::string what = row.name + " " + options.front() + " " + options.back();
      EXPECT_EQ(planned.rc, whole.rc) << what;
      EXPECT_EQ(planned.err, whole.err) << what;
      EXPECT_EQ(planned.object, whole.object) << what;
      EXPECT_EQ(planned.listing, whole.listing) << what;
      EXPECT_EQ(whole.listing.empty(), options.front() == "-g") << what;
      // Each source is read as written: no name taken for a reserved word.
      for (const char* refused : {"Error-200", "Error-208", "Error-215"})
        EXPECT_EQ(whole.err.find(refused), std::string::npos) << what << ": " << whole.err;
      if (whole.err.find("Warning-503") != std::string::npos) limitReached = true;
    }
  }
  // The table reaches the replays' limit, where the sizes are those of the
  // last replay and not a settled state.
  EXPECT_TRUE(limitReached);
}

// A replay takes an instruction's remembered length while what it read
// holds: the output must be that of replays that encode every instruction.
TEST_F(QrtransSizing, RememberedLengthsGiveTheOutputOfEncodingEveryInstruction) {
  for (const auto& row : replayedSources()) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-g"}, std::vector<std::string>{"-l", "-g"}}) {
      Outcome general = assemble(row.source, options, true, true, true, true);
      Outcome remembered = assemble(row.source, options, false);
      std::string what = row.name + " " + options.front() + " " + options.back();
      EXPECT_EQ(remembered.rc, general.rc) << what;
      EXPECT_EQ(remembered.err, general.err) << what;
      EXPECT_EQ(remembered.object, general.object) << what;
      EXPECT_EQ(remembered.listing, general.listing) << what;
    }
  }
}

// The sizing records name sections below 65535 by number: code in the
// sections about that number and past it must be sized as the general path
// sizes it, which remembers nothing.
TEST_F(QrtransSizing, SectionsPastTheRecordsNumbersGiveTheOutputOfEncodingEveryInstruction) {
  std::vector<Row> rows = {{"compiler", compilerShape(7, 30)}, {"chain", growingChain(6, 123)}};
  for (const Row& row : replayedSources())
    if (row.name == "sections") rows.push_back(row);
  ASSERT_EQ(rows.size(), 3u);
  // Empty sections before the row's: its own are numbered from there.
  for (int before : {65533, 65536}) {
    std::string empty;
    for (int i = 0; i < before; ++i) empty += "e" + std::to_string(i) + " SECTION CODE LARGE\r\n";
    for (const auto& row : rows) {
      const std::string source = empty + row.source;
      Outcome general = assemble(source, {"-g"}, true, true, true, true);
      Outcome remembered = assemble(source, {"-g"}, false);
      std::string what = row.name + " after " + std::to_string(before);
      EXPECT_EQ(remembered.rc, general.rc) << what;
      EXPECT_EQ(remembered.err, general.err) << what;
      EXPECT_EQ(remembered.object, general.object) << what;
      EXPECT_FALSE(general.object.empty()) << what;
    }
  }
}

// Instructions of constants alone at the edges of their ranges, where only
// the last pass reports, amid others: the last pass writes the bytes a
// sizing replay kept of an instruction that names nothing, and pass 1 and
// the first replay take the check and encoding of an earlier one that
// reads the same; all must give what their own encoding gives.
std::string constantBody() {
  return " LD A,0xFF\r\n LD A,0x100\r\n LD A,-128\r\n LD A,-129\r\n LD WA,0xFFFF\r\n LD WA,0x10000\r\n"
         " LD XWA,0x12345678\r\n ADD WA,0x5E\r\n LD A,1<<3\r\n CP WA,(XSP+0xE)\r\n LD A,(XHL+5)\r\n"
         " LD A,(XHL+300)\r\n LD A,(XHL+0x8000)\r\n LD A,(0x1234)\r\n LD A,(0xFFFFFF)\r\n"
         " LD A,(0x1000000)\r\n LD A,(XHL+:2)\r\n LD A,(XHL+:3)\r\n LD A,(-XHL:4)\r\n INC 8,WA\r\n"
         " INC 9,WA\r\n DEC 7,XBC\r\n RLC 15,A\r\n RLC 16,A\r\n NOP\r\n LD WA,QIZ\r\n"
         "lab:\r\n PUSH XIZ\r\n LDW (XSP+0x4),0x1234\r\n LD (0x100),A\r\n J lab\r\n";
}

std::string oneApart() {
  return " INC 1,A\r\n DEC 1,A\r\n LDB (0x12),0x5\r\n LDW (0x12),0x5\r\n LD A,(0x12)\r\n LD A,0x12\r\n"
         " LD A,(0x1234)\r\n LD A,(0x123456)\r\n LD W,0x12\r\n LD A,(XIX+A)\r\n LD A,(XIX+W)\r\n"
         " LD A,0x13\r\n $SYSTEM\r\n EI 3\r\n $NORMAL\r\n EI 3\r\n";
}

std::string constants(const std::string& head) { return head + constantBody() + " END\r\n"; }

TEST_F(QrtransSizing, KeptBytesGiveTheLastPassOwnEncoding) {
  std::vector<Row> rows = {
      {"relocatable", constants("code SECTION CODE LARGE\r\n")},
      {"absolute", constants("code SECTION CODE ABS=0x100\r\n")},
      {"short section", constants("code SECTION CODE\r\n")},
      {"aligned", constants("code SECTION CODE LARGE ALIGN=,2\r\n NOP\r\n ALIGN 4\r\n")},
      {"minimum", constants("$MINIMUM\r\ncode SECTION CODE LARGE\r\n")},
      {"normal", constants("code SECTION CODE LARGE\r\n $NORMAL\r\n")},
      {"two sections",
       "sec1 SECTION CODE LARGE\r\n LD A,0x100\r\nsec2 SECTION CODE ABS=0x200\r\n LD A,0x100\r\n"
       " LD A,0x12\r\nsec1 SECTION CODE LARGE\r\n LD A,0x12\r\n END\r\n"},
      {"an error", constants("code SECTION CODE LARGE\r\n MUL A,B\r\n")},
      // The same instructions again in other sections, after other modes
      // and flags.
      {"repeated", "sec1 SECTION CODE LARGE\r\n" + constantBody() + "sec2 SECTION CODE ABS=0x400\r\n" + constantBody() +
                       "sec3 SECTION CODE\r\n" + constantBody() + " $NORMAL\r\n" + constantBody() + " $SYSTEM\r\n" +
                       "sec1 SECTION CODE LARGE\r\n" + constantBody() + " END\r\n"},
      // Neighbours that differ in one thing the encoding reads each: the
      // mnemonic, its size suffix, an operand's mode, size class, first or
      // second register, a constant, the system mode and the section
      // (code, absolute, short, data).
      {"one apart", "sec1 SECTION CODE LARGE\r\n" + oneApart() + "sec2 SECTION CODE ABS=0x400\r\n" + oneApart() +
                        "sec3 SECTION CODE\r\n" + oneApart() + "vars SECTION DATA LARGE\r\n" + oneApart() +
                        "sec1 SECTION CODE LARGE\r\n" + oneApart() + " END\r\n"},
      // Instructions outside code, each warned of in pass 1.
      {"data section", "vars SECTION DATA LARGE\r\n" + constantBody() + constantBody() + " END\r\n"},
      {"chain", growingChain(14, 123)},
      // Kept bytes that run past the end of a short section.
      {"past a small section", "near SECTION CODE SMALL\r\n DSB 180\r\n" + constantBody() + oneApart() + " END\r\n"},
  };
  for (std::uint32_t seed : {1u, 42u}) rows.push_back({"compiler " + std::to_string(seed), compilerShape(seed, 60)});
  for (const auto& row : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-g"}, std::vector<std::string>{"-l"}, std::vector<std::string>{"-l", "-g"},
          std::vector<std::string>{"-w", "-l"}, std::vector<std::string>{"-zc", "-l"},
          std::vector<std::string>{"-Xt", "-l"}, std::vector<std::string>{"-w"}, std::vector<std::string>{"-zc"}}) {
      Outcome general = assemble(row.source, options, true, true, true);
      Outcome all = assemble(row.source, options, false, true);
      Outcome kept = assemble(row.source, options, false, false);
      // The memo of a shared encoding made as for one encoded.
      fullSharedMemo = true;
      Outcome fullMemo = assemble(row.source, options, false, false);
      fullSharedMemo = false;
      // The last pass's whole replay of each instruction whose kept bytes
      // it writes.
      everyStatementReplayed = true;
      Outcome replayed = assemble(row.source, options, false, false);
      everyStatementReplayed = false;
      std::string what = row.name + " " + options.front() + " " + options.back();
      for (const char* refused : {"Error-200", "Error-208", "Error-215"})
        EXPECT_EQ(general.err.find(refused), std::string::npos) << what << ": " << general.err;
      for (const Outcome* fast : {&all, &kept, &fullMemo, &replayed}) {
        EXPECT_EQ(fast->rc, general.rc) << what;
        EXPECT_EQ(fast->err, general.err) << what;
        EXPECT_EQ(fast->object, general.object) << what;
        EXPECT_EQ(fast->listing, general.listing) << what;
      }
    }
  }
  // The table has what only the last pass reports, in an object written.
  Outcome ranges = assemble(rows[0].source, {"-l"}, false, true);
  EXPECT_NE(ranges.err.find("Warning-501"), std::string::npos);
  EXPECT_FALSE(ranges.object.empty());
}

// The last pass shows each line's messages at that line, whether they
// come from pass 1, a sizing replay or the last pass, also among
// instructions whose kept bytes it writes.
TEST_F(QrtransSizing, MessagesOfEveryPassShowAtTheirLineAmongKeptInstructions) {
  const std::string source =
      "code SECTION CODE LARGE\r\n"
      " NOP\r\n"
      " J nowhere\r\n"
      " LD A,1\r\n"
      " NOP\r\n"
      " DB \"\x01\"\r\n"
      " LD A,2\r\n"
      " J nowhere\r\n"
      " END\r\n";
  const std::string expected =
      "3 : qrtrans-Error-221 : Undefined symbol\n"
      "6 : qrtrans-Error-200 : Syntax error\n"
      "8 : qrtrans-Error-221 : Undefined symbol\n";
  for (bool replayed : {false, true}) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-o", "t.rel"}, std::vector<std::string>{"-l", "-o", "t.rel"}}) {
      everyStatementReplayed = replayed;
      Outcome o = assemble(source, options, false);
      everyStatementReplayed = false;
      std::string lines;
      for (std::size_t at = 0, end; (end = o.err.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = o.err.substr(at, end + 1 - at);
        if (line.find("qrtrans-Error") == std::string::npos) continue;
        std::size_t space = line.find(' ');
        lines += line.substr(space == std::string::npos ? 0 : space + 1);
      }
      EXPECT_EQ(lines, expected) << (replayed ? "every statement replayed " : "") << options.front() << "\n" << o.err;
    }
  }
}

// Branches that the last pass writes from their displacement, amid those
// it cannot: targets at the edges of each relative form's reach, each
// condition, targets in other sections, outside, defined twice or
// given with an offset, branches at locations the section's alignment
// moves, hand-written relative forms and short sections.
std::vector<Row> branchSources() {
  std::vector<Row> rows = replayedSources();
  std::string conditions = "code SECTION CODE LARGE\r\nst:\r\n";
  for (const char* cc : {"F",  "LT", "LE", "ULE", "OV", "MI",  "Z",   "C",  "GE", "GT", "UGT", "NOV",
                         "PL", "NZ", "NC", "EQ",  "NE", "ULT", "UGE", "PE", "PO", "M",  "P"})
    conditions += " J " + std::string(cc) + ",st\r\n J " + cc + ",en\r\n";
  rows.push_back({"conditions", conditions + nops(40) + "en:\r\n END\r\n"});
  for (int n : {124, 125, 126, 127, 128, 129, 130, 131})
    rows.push_back({"calls " + std::to_string(n), "code SECTION CODE LARGE\r\nst:\r\n CAL fwd\r\n J fwd\r\n" + nops(n) +
                                                      "fwd:\r\n CAL st\r\n J NZ,st\r\n END\r\n"});
  for (int n : {32760, 32761, 32762, 32763, 32764, 32765})
    rows.push_back({"long reach " + std::to_string(n), "code SECTION CODE LARGE\r\nst:\r\n J fwd\r\n CAL fwd\r\n DSB " +
                                                           std::to_string(n) +
                                                           "\r\nfwd:\r\n J NZ,st\r\n CAL st\r\n J st\r\n END\r\n"});
  rows.push_back({"not its own label",
                  " EXTERN LARGE far\r\nsec1 SECTION CODE LARGE\r\nst:\r\n J other\r\n CAL other\r\n J far\r\n"
                  " CAL far\r\n J st+2\r\n J NZ,st+2\r\n CAL st+1\r\n JR st\r\n JRL st\r\n CALR st\r\n JR NZ,st\r\n"
                  "sec2 SECTION CODE LARGE\r\nother:\r\n J st\r\n J other\r\n END\r\n"});
  rows.push_back({"refused targets",
                  "code SECTION CODE LARGE\r\nst:\r\n J st\r\n J twice\r\n J C,twice\r\n"
                  " CAL twice\r\ntwice:\r\n NOP\r\ntwice:\r\n J nowhere\r\n J eq\r\n J st\r\n END\r\n"});
  rows.push_back(
      {"aligned locations",
       "code SECTION CODE LARGE ALIGN=,2\r\nst:\r\n DB 1\r\n J st\r\n DB 1\r\n J NZ,st\r\n DB 1\r\n CAL st\r\n"
       " ALIGN 4\r\n J st\r\n DB 1\r\n ALIGN 2\r\n J NZ,st\r\n NOP\r\n J st\r\n END\r\n"});
  rows.push_back({"small sections", "code SECTION CODE SMALL\r\nst:\r\n J fwd\r\n CAL fwd\r\n" + nops(150) +
                                        "fwd:\r\n J st\r\n CAL st\r\ncode2 SECTION CODE\r\nst2:\r\n J st2\r\n"
                                        " CAL st2\r\n END\r\n"});
  rows.push_back({"absolute", "code SECTION CODE ABS=0x1000\r\nst:\r\n J fwd\r\n CAL fwd\r\n J NZ,fwd\r\n" + nops(200) +
                                  "fwd:\r\n J st\r\n CAL st\r\n END\r\n"});
  rows.push_back({"past a small section",
                  "near SECTION CODE SMALL\r\n DSB 250\r\nst:\r\n J st\r\n J NZ,st\r\n"
                  " J st\r\n END\r\n"});
  for (std::uint32_t seed : {3u, 11u}) rows.push_back({"unit " + std::to_string(seed), compilerUnit(seed, 30)});
  rows.push_back({"unit with lines", withDebugRecords(compilerUnit(5, 20))});
  return rows;
}

TEST_F(QrtransSizing, BranchBytesOfTheLastPassGiveItsOwnEncoding) {
  long written = 0;
  for (const auto& row : branchSources()) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-o", "p.rel"}, std::vector<std::string>{"-g"}, std::vector<std::string>{"-w"},
          std::vector<std::string>{"-zc"}, std::vector<std::string>{"-Xt"}, std::vector<std::string>{"-l", "-g"}}) {
      everyStatementReplayed = true;
      Outcome general = assemble(row.source, options, true, true, true);
      Outcome replayed = assemble(row.source, options, false);
      everyStatementReplayed = false;
      Outcome direct = assemble(row.source, options, false);
      written += direct.lastPassBranchesWritten;
      std::string what = row.name + " " + options.front() + " " + options.back();
      EXPECT_EQ(general.lastPassBranchesWritten, 0) << what;
      for (const Outcome* fast : {&replayed, &direct}) {
        EXPECT_EQ(fast->rc, general.rc) << what;
        EXPECT_EQ(fast->err, general.err) << what;
        EXPECT_EQ(fast->object, general.object) << what;
        EXPECT_EQ(fast->listing, general.listing) << what;
      }
    }
  }
  EXPECT_GT(written, 0);
}

// Loads and arithmetic between a register and (NAME) or (NAME + N): names
// of data sections of each size, of the code section, outside or in an
// absolute section, an offset that widens the address past 24 bits, each
// operand order and size, amid branches whose growth moves the data.
std::string accessBody(const std::string& code) {
  std::string s = code + "st:\r\n";
  for (const char* op : {"LD", "ADD", "SUB", "CP", "AND", "OR", "XOR", "ADC", "SBC"})
    for (const char* reg : {"A", "WA", "XWA", "C", "XIZ"})
      for (const char* name : {"big", "big + 0x2", "sval", "mval + 1", "ext", "ext + 0x100", "st", "fwd"}) {
        s += " " + std::string(op) + " " + reg + ",(" + name + ")\r\n";
        if (std::string(op) == "LD") s += " LD (" + std::string(name) + ")," + reg + "\r\n";
      }
  s += " J NZ,fwd\r\n" + nops(120) + " LD A,(big + 0x1000000)\r\n LD WA,(aval)\r\n LD A,(far)\r\nfwd:\r\n J st\r\n";
  return s;
}

std::string accessSource(const std::string& code, const std::string& data) {
  return " EXTERN LARGE ext\r\n EXTERN far\r\n" + accessBody(code) + data +
         "big:\r\n DSB 4\r\nsdat SECTION DATA SMALL\r\nsval:\r\n DSW 1\r\nmdat SECTION DATA\r\nmval:\r\n DSB 2\r\n"
         "adat SECTION DATA ABS=0x2000\r\naval:\r\n DSB 1\r\n END\r\n";
}

TEST_F(QrtransSizing, AccessBytesOfTheLastPassGiveItsOwnEncoding) {
  std::vector<Row> rows = {
      {"large", accessSource("code SECTION CODE LARGE\r\n", "ldat SECTION DATA LARGE\r\n")},
      {"medium", accessSource("code SECTION CODE\r\n", "ldat SECTION DATA\r\n")},
      {"small", accessSource("code SECTION CODE SMALL\r\n", "ldat SECTION DATA LARGE ALIGN=2,2\r\n")},
      {"small data", accessSource("code SECTION CODE LARGE\r\n", "ldat SECTION DATA SMALL ALIGN=2,2\r\n")},
      {"aligned", accessSource("code SECTION CODE LARGE ALIGN=,2\r\n DB 1\r\n", "ldat SECTION DATA LARGE\r\n")},
      {"defined twice",
       "code SECTION CODE LARGE\r\n LD A,(twice)\r\n LD A,(big)\r\nldat SECTION DATA LARGE\r\n"
       "twice:\r\n DSB 1\r\ntwice:\r\n DSB 1\r\nbig:\r\n DSB 1\r\n END\r\n"},
      {"unit", compilerUnit(7, 30)},
      {"unit with lines", withDebugRecords(compilerUnit(9, 20))},
  };
  // Instructions of constants, twice each so that the second takes the
  // first one's encoding, each after named accesses of every length.
  std::string amid = " EXTERN LARGE ext\r\ncode SECTION CODE LARGE\r\n";
  const std::string body = constantBody() + oneApart();
  for (int round = 0; round < 2; ++round)
    for (std::size_t at = 0, end; (end = body.find("\r\n", at)) != std::string::npos; at = end + 2)
      amid += " LD A,(sval)\r\n LD A,(mval)\r\n LD A,(big)\r\n LD WA,(ext)\r\n" + body.substr(at, end + 2 - at);
  rows.push_back({"amid constants", amid + "ldat SECTION DATA LARGE\r\nbig:\r\n DSB 4\r\nsdat SECTION DATA SMALL\r\n"
                                           "sval:\r\n DSW 1\r\nmdat SECTION DATA\r\nmval:\r\n DSB 2\r\n END\r\n"});
  long written = 0;
  for (const auto& row : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-o", "p.rel"}, std::vector<std::string>{"-g"}, std::vector<std::string>{"-w"},
          std::vector<std::string>{"-Xt"}, std::vector<std::string>{"-l", "-g"}}) {
      everyStatementReplayed = true;
      Outcome general = assemble(row.source, options, true, true, true);
      Outcome replayed = assemble(row.source, options, false);
      everyStatementReplayed = false;
      Outcome direct = assemble(row.source, options, false);
      written += direct.lastPassAccessesWritten;
      // The memo of a shared encoding made as for one encoded.
      fullSharedMemo = true;
      Outcome fullMemo = assemble(row.source, options, false);
      fullSharedMemo = false;
      std::string what = row.name + " " + options.front() + " " + options.back();
      EXPECT_EQ(general.lastPassAccessesWritten, 0) << what;
      for (const char* refused : {"Error-200", "Error-208", "Error-215", "Warning-505"})
        EXPECT_EQ(general.err.find(refused), std::string::npos) << what << ": " << general.err;
      for (const Outcome* fast : {&replayed, &direct, &fullMemo}) {
        EXPECT_EQ(fast->rc, general.rc) << what;
        EXPECT_EQ(fast->err, general.err) << what;
        EXPECT_EQ(fast->object, general.object) << what;
        EXPECT_EQ(fast->listing, general.listing) << what;
      }
    }
  }
  EXPECT_GT(written, 0);
}

// A sizing replay steps over a quiet run of labels, fixed instructions
// and branches between them while what its last walk found holds: the
// output must be that of replays that walk every run, and of replays that
// walk every statement.
TEST_F(QrtransSizing, QuietRunsSteppedOverGiveTheOutputOfWalkingThem) {
  std::vector<Row> rows = replayedSources();
  for (std::uint32_t seed : {1u, 5u, 9u, 77u})
    rows.push_back({"compiler unit " + std::to_string(seed), compilerUnit(seed, 12)});
  // Functions after a chain that grows a branch a replay up to the limit:
  // each replay moves them by a byte or two.
  for (std::uint32_t seed : {2u, 11u}) {
    std::string chain = growingChain(14, 123);
    chain.resize(chain.size() - std::string(" END\r\n").size());
    std::string unit = compilerUnit(seed, 10);
    rows.push_back({"compiler unit after a chain " + std::to_string(seed),
                    chain + unit.substr(unit.find("f_code SECTION CODE LARGE ALIGN=1,1\r\n") +
                                        std::string("f_code SECTION CODE LARGE ALIGN=1,1\r\n").size())});
  }
  // A function after such a chain whose branches lie at the edges of their
  // forms' reach, forward and backward.
  for (int n = 122; n <= 134; ++n) {
    std::string chain = growingChain(12, 123);
    chain.resize(chain.size() - std::string(" END\r\n").size());
    rows.push_back({"edge after a chain " + std::to_string(n),
                    chain + " PUBLIC _edge\r\n_edge:\r\n J NZ,edge1\r\n" + nops(n) + "edge1:\r\n NOP\r\n J edge2\r\n" +
                        nops(n - 3) + "edge2:\r\n J C,edge1\r\n" + nops(2) + " J _edge\r\n END\r\n"});
  }
  // In an absolute section the form of a far branch rests on its target's
  // magnitude: the chain moves the target of one across 0x10000.
  for (int d : {0, 4, 8, 12}) {
    std::string chain = growingChain(12, 123);
    chain = chain.substr(chain.find("\r\n") + 2);
    chain.resize(chain.size() - std::string(" END\r\n").size());
    char origin[16];
    std::snprintf(origin, sizeof origin, "0x%X", 0xF88F - d);
    rows.push_back({"absolute crossing " + std::to_string(d), std::string("code SECTION CODE ABS=") + origin + "\r\n" +
                                                                  chain + " PUBLIC _mid\r\n_mid:\r\n J NZ,far\r\n" +
                                                                  nops(200) + "far:\r\n NOP\r\n J _mid\r\n END\r\n"});
  }
  // Labels made public after them, a mode changed between functions, a
  // function near the end of a short section's reach.
  std::string unit = compilerUnit(3, 6);
  unit.resize(unit.find("f_area"));
  rows.push_back({"public after", unit + "L1000:\r\n NOP\r\n J NZ,L1000\r\n" + nops(60) + " J L1001\r\n" + nops(70) +
                                      "L1001:\r\n NOP\r\n PUBLIC L1000\r\n PUBLIC L1001\r\n" +
                                      compilerUnit(4, 3).substr(std::string(" $MAXIMUM\r\n MODULE unit\r\n").size())});
  // The compiler's -g output, also behind a chain that moves it.
  for (std::uint32_t seed : {1u, 9u})
    rows.push_back({"compiler unit with records " + std::to_string(seed), withDebugRecords(compilerUnit(seed, 12))});
  {
    std::string chain = growingChain(14, 123);
    chain.resize(chain.size() - std::string(" END\r\n").size());
    std::string unit = withDebugRecords(compilerUnit(2, 10));
    const std::string head = "f_code SECTION CODE LARGE ALIGN=1,1\r\n";
    rows.push_back({"compiler unit after a chain with records",
                    " MODULE unit\r\n file \"p.c\",0,0,0\r\n" + chain + unit.substr(unit.find(head) + head.size())});
  }
  // The compiler's own -g output of a small C unit, alone and behind a
  // chain that moves its functions each replay.
  {
    std::ifstream in(QRTRANS_TESTDATA_DIR "/../test/compiled_debug_unit.asm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string compiled = text.str();
    const std::string head = "f_code section code large align=1,1\r\n";
    ASSERT_NE(compiled.find(head), std::string::npos);
    std::string chain = growingChain(14, 123);
    chain = chain.substr(chain.find("\r\n") + 2);
    chain.resize(chain.size() - std::string(" END\r\n").size());
    std::string moved = compiled;
    moved.insert(moved.find(head) + head.size(), chain);
    rows.push_back({"compiled unit with records", compiled});
    rows.push_back({"compiled unit after a chain with records", moved});
  }
  std::string modes = compilerUnit(6, 4);
  modes.insert(modes.find(" PUBLIC _f2"), " $MINIMUM\r\n $NORMAL\r\n");
  rows.push_back({"modes", modes});
  std::string shortSection = compilerUnit(8, 10);
  shortSection.replace(shortSection.find("CODE LARGE"), 10, "CODE");
  rows.push_back({"short section unit", shortSection});
  long skipped = 0, skippedWithLines = 0, movedWithLines = 0, skippedWithRecords = 0;
  bool limitReached = false;
  for (const auto& row : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"-l"}, std::vector<std::string>{"-lx"},
          std::vector<std::string>{"-g"}, std::vector<std::string>{"-g", "-l"}}) {
      walkRuns = true;
      Outcome walked = assemble(row.source, options, false);
      walkRuns = false;
      Outcome stepped = assemble(row.source, options, false);
      Outcome whole = assemble(row.source, options, true);
      std::string what = row.name;
      for (const std::string& option : options) what += " " + option;
      for (const Outcome* general : {&walked, &whole}) {
        EXPECT_EQ(stepped.rc, general->rc) << what;
        EXPECT_EQ(stepped.err, general->err) << what;
        EXPECT_EQ(stepped.object, general->object) << what;
        EXPECT_EQ(stepped.listing, general->listing) << what;
      }
      for (const char* refused : {"Error-200", "Error-208", "Error-215"})
        EXPECT_EQ(whole.err.find(refused), std::string::npos) << what << ": " << whole.err;
      EXPECT_EQ(walked.quietRunsSkipped, 0) << what;
      if (row.name.starts_with("compiler unit") && whole.err.find("Warning-503") != std::string::npos) {
        limitReached = true;
        skipped += stepped.quietRunsSkipped;
      }
      if (!options.empty() && options.front() == "-g") {
        skippedWithLines += stepped.quietRunsSkipped;
        if (row.name.starts_with("compiler unit after a chain")) movedWithLines += stepped.quietRunsSkipped;
      }
      if (row.name.ends_with("with records")) {
        EXPECT_EQ(whole.err.find("Error"), std::string::npos) << what << ": " << whole.err;
        if (!options.empty() && options.front() == "-g") skippedWithRecords += stepped.quietRunsSkipped;
      }
    }
  }
  // The compiler's shape reaches the replays' limit, and there runs were
  // stepped over, with their line records too, also where a chain before
  // them moves them each replay.
  EXPECT_GT(skipped, 0);
  EXPECT_GT(skippedWithLines, 0);
  EXPECT_GT(movedWithLines, 0);
  EXPECT_GT(skippedWithRecords, 0);
  EXPECT_TRUE(limitReached);
}

// The sizing replays after the first step over a PUBLIC without error or
// length, and only pass 1 and the first sizing replay read its names: the
// output must be that of replays that replay each one and walk its names,
// where the names are declared before their labels and after them, where
// the first replay's checks of them fail, and between sections.
TEST_F(QrtransSizing, PublicsSteppedOverGiveTheOutputOfReplayingThem) {
  std::string chain = growingChain(14, 123);
  chain.resize(chain.size() - std::string(" END\r\n").size());
  std::string unit = compilerUnit(5, 8);
  const std::string head = "f_code SECTION CODE LARGE ALIGN=1,1\r\n";
  const std::string body = unit.substr(unit.find(head) + head.size());
  std::vector<Row> rows = {
      {"compiler unit", compilerUnit(3, 12)},
      {"compiler unit after a chain", chain + body},
      // Sections switched between the functions, each moved by the chain.
      {"sections", chain + " PUBLIC _s\r\nother SECTION CODE LARGE\r\n_s:\r\n J NZ,_s\r\n" + nops(130) +
                       " J _f0\r\nf_code SECTION CODE LARGE ALIGN=1,1\r\n PUBLIC _t\r\n_t:\r\n J _s\r\n" + body},
      // Names declared after their labels, in lists, twice.
      {"after", chain + body.substr(0, body.find("f_area")) + " PUBLIC L1, L2\r\n PUBLIC L1\r\n" +
                    body.substr(body.find("f_area"))},
      // The first replay's checks: a name never defined, an external, a
      // section's name.
      {"undefined", chain + " PUBLIC nowhere\r\n" + body},
      {"external", chain + " EXTERN ext\r\n PUBLIC ext\r\n J ext\r\n" + body},
      {"section", chain + " PUBLIC f_code\r\n" + body},
  };
  long stepped = 0;
  for (const auto& row : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"-l"}, std::vector<std::string>{"-g", "-l"}}) {
      everyPublicReplayed = true;
      Outcome replayed = assemble(row.source, options, false);
      everyPublicReplayed = false;
      Outcome fast = assemble(row.source, options, false);
      std::string what = row.name;
      for (const std::string& option : options) what += " " + option;
      EXPECT_EQ(fast.rc, replayed.rc) << what;
      EXPECT_EQ(fast.err, replayed.err) << what;
      EXPECT_EQ(fast.object, replayed.object) << what;
      EXPECT_EQ(fast.listing, replayed.listing) << what;
      EXPECT_EQ(replayed.publicsSteppedOver, 0) << what;
      for (const char* refused : {"Error-200", "Error-208", "Error-215"})
        EXPECT_EQ(replayed.err.find(refused), std::string::npos) << what << ": " << replayed.err;
      // Behind the chain labels move up to the replays' limit.
      if (row.name != "compiler unit") {
        EXPECT_NE(replayed.err.find("Warning-503"), std::string::npos) << what;
      }
      stepped += fast.publicsSteppedOver;
    }
  }
  EXPECT_GT(stepped, 0);
}

// Pass 1's token records in memory are counted, not kept, as nothing reads
// them back: a run must give what one that writes them gives, and leave no
// temporary file.
TEST_F(QrtransSizing, TokenRecordsCountedGiveTheRunThatWritesThem) {
  std::vector<Row> rows = replayedSources();
  rows.push_back({"errors", "code SECTION CODE LARGE\r\n MUL A,B\r\n J nowhere\r\nlab:\r\nlab:\r\n DB 1\r\n"});
  for (const auto& row : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-g"}, std::vector<std::string>{"-l", "-g"}, std::vector<std::string>{"-lx"}}) {
      keepTokenRecords = true;
      Outcome written = assemble(row.source, options, false);
      keepTokenRecords = false;
      Outcome counted = assemble(row.source, options, false);
      std::string what = row.name + " " + options.front() + " " + options.back();
      EXPECT_EQ(counted.rc, written.rc) << what;
      EXPECT_EQ(counted.err, written.err) << what;
      EXPECT_EQ(counted.object, written.object) << what;
      EXPECT_EQ(counted.listing, written.listing) << what;
      EXPECT_TRUE(tempFiles().empty()) << what;
    }
  }
}

// A source whose statements come from two files: runs of fixed statements
// end where the file changes.
TEST_F(QrtransSizing, IncludedLinesKeepTheirPlaceInPlannedReplays) {
  sandbox().writeFile("inner.inc", " J NZ,after\r\n" + nops(124) + " LD XWA,0x2\r\n");
  std::string source = "code SECTION CODE LARGE\r\nst:\r\n" + nops(2) + "$INCLUDE \"inner.inc\"\r\n" + nops(3) +
                       "after:\r\n J st\r\n DB 1,2,3\r\n END\r\n";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-g"}, std::vector<std::string>{"-l"}, std::vector<std::string>{"-l", "-g"}}) {
    Outcome whole = assemble(source, options, true);
    Outcome planned = assemble(source, options, false);
    EXPECT_EQ(planned.rc, whole.rc);
    EXPECT_EQ(planned.err, whole.err);
    EXPECT_EQ(planned.object, whole.object);
    EXPECT_EQ(planned.listing, whole.listing);
  }
}

}  // namespace
