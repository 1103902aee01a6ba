// The direct paths against the general ones: the encodings of instructions
// against the general selection and emitter, the grammar's names and
// numbers alone against its every level.  The object, listing and messages
// must be the same, with sizing replays that remember lengths and with
// replays that encode every instruction.
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using qrtrans_test::nops;
using qrtrans_test::QrtransTest;

using Output = qrtrans_test::Assembled;

class QrtransDirect : public QrtransTest {
 protected:
  using Switch = bool qrtrans::Assembler::*;

  // general: the switch to the general path, on or off.
  Output assemble(const std::string& source, const std::vector<std::string>& options, Switch general, bool on,
                  bool sizeEvery) {
    return assembleSource(source, options, [&](qrtrans::Assembler& a) {
      a.*general = on;
      a.sizeEveryInstruction = sizeEvery;
    });
  }

  // Each source with each set of options, direct against general; a clean
  // source is read as written, without a syntax or section error.
  void compare(const std::vector<std::pair<std::string, std::string>>& rows, bool clean = true,
               Switch general = &qrtrans::Assembler::generalEncoding) {
    for (const auto& [name, source] : rows) {
      for (const std::vector<std::string>& options :
           {std::vector<std::string>{"-g"}, std::vector<std::string>{"-l"}, std::vector<std::string>{"-l", "-g"}}) {
        for (bool sizeEvery : {false, true}) {
          const Output whole = assemble(source, options, general, true, sizeEvery);
          const Output direct = assemble(source, options, general, false, sizeEvery);
          const std::string what = name + " " + options.front() + " " + options.back() + (sizeEvery ? " every" : "");
          EXPECT_EQ(direct.rc, whole.rc) << what;
          EXPECT_EQ(direct.err, whole.err) << what;
          EXPECT_EQ(direct.object, whole.object) << what;
          EXPECT_EQ(direct.listing, whole.listing) << what;
          if (!clean) continue;
          for (const char* refused : {"Error-200", "Error-208", "Error-215"})
            EXPECT_EQ(whole.err.find(refused), std::string::npos) << what << ": " << whole.err;
        }
      }
    }
  }
};

std::string dsb(int n) { return " DSB " + std::to_string(n) + "\r\n"; }

const char* const kLarge = "code SECTION CODE LARGE\r\n";

// J and CAL forward and backward over gaps at the edges of each form's
// reach (JR, JRL and CALR, then the long forms), conditional and not, with
// the carry register read as a condition.
std::vector<std::pair<std::string, std::string>> reachRows() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int n : {125, 126, 127, 128, 129}) {
    rows.push_back({"short " + std::to_string(n), std::string(kLarge) + "back:\r\n" + nops(n) + " J back\r\n" +
                                                      " J NZ,fwd\r\n J C,back\r\n" + nops(n) +
                                                      "fwd:\r\n J fwd\r\n END\r\n"});
  }
  for (int n : {32763, 32764, 32765, 32766, 32767, 32768}) {
    const std::string gap = dsb(n);
    rows.push_back({"long " + std::to_string(n), std::string(kLarge) + "back:\r\n" + gap + " J back\r\n" +
                                                     " CAL back\r\n J GT,back\r\n" + gap + " CAL fwd\r\n J fwd\r\n" +
                                                     " J UGE,fwd\r\n" + gap + "fwd:\r\n NOP\r\n END\r\n"});
  }
  rows.push_back({"far", std::string(kLarge) + "back:\r\n" + dsb(70000) + " J back\r\n J Z,back\r\n CAL back\r\n" +
                             " J fwd\r\n J OV,fwd\r\n CAL fwd\r\n" + dsb(70000) + "fwd:\r\n NOP\r\n END\r\n"});
  rows.push_back({"short section", "code SECTION CODE MEDIUM\r\nback:\r\n" + dsb(300) + " J back\r\n J NZ,back\r\n" +
                                       " CAL back\r\n J fwd\r\n CAL fwd\r\n" + dsb(300) + "fwd:\r\n NOP\r\n END\r\n"});
  rows.push_back({"small section", "code SECTION CODE SMALL\r\nback:\r\n" + dsb(100) +
                                       " J back\r\n J NZ,back\r\n CAL back\r\n END\r\n"});
  // Every condition.
  std::string conditions = std::string(kLarge) + "back:\r\n";
  for (const char* c : {"F", "LT", "LE", "ULE", "OV",  "PE", "MI", "M", "Z",  "EQ", "C",  "ULT",
                        "T", "GE", "GT", "UGT", "NOV", "PO", "PL", "P", "NZ", "NE", "NC", "UGE"}) {
    conditions += " J " + std::string(c) + ",back\r\n J " + c + ",fwd\r\n";
    conditions += dsb(200);
  }
  rows.push_back({"conditions", conditions + "fwd:\r\n END\r\n"});
  return rows;
}

TEST_F(QrtransDirect, BranchesAtTheEdgesOfTheirReach) { compare(reachRows()); }

// Targets the direct path leaves to the general one, beside those it takes:
// other sections, externals, expressions, the location, absolute sections
// and addresses, the modes, branches not optimised, and errors.
TEST_F(QrtransDirect, BranchesToEveryKindOfTarget) {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"sections", "sec1 SECTION CODE LARGE\r\nx0:\r\n J x1\r\n J NZ,y0\r\n CAL y0\r\n" + nops(100) +
                       "sec2 SECTION CODE LARGE\r\ny0:\r\n J x0\r\n J y1\r\n CAL x0\r\n" + nops(10) +
                       "sec1 SECTION CODE LARGE\r\nx1:\r\n J x0\r\n J EQ,x1\r\n"
                       "sec2 SECTION CODE LARGE\r\ny1:\r\n J y0\r\n END\r\n"},
      {"externals", " EXTERN ext\r\n EXTERN LARGE far\r\n" + std::string(kLarge) +
                        "st:\r\n J ext\r\n J NZ,ext\r\n CAL ext\r\n CAL far\r\n J far\r\n J st\r\n END\r\n"},
      {"expressions", std::string(kLarge) + "st:\r\n J st+2\r\n J NZ,en-1\r\n CAL st+0\r\n J $\r\n J $+4\r\n" +
                          " J (en)\r\n J NZ,(st)\r\n CAL (en)\r\n" + nops(20) + "en:\r\n J en-st\r\n END\r\n"},
      {"public labels", " PUBLIC pa\r\n PUBLIC pb\r\n" + std::string(kLarge) + "pa:\r\n J pb\r\n J NZ,pb\r\n" +
                            nops(130) + "pb:\r\n J pa\r\n CAL pa\r\npc: J pc\r\n END\r\n"},
      {"absolute", "code SECTION CODE ABS=0xFF00\r\nst:\r\n J fwd\r\n J NZ,fwd\r\n CAL st\r\n" + nops(126) +
                       "fwd:\r\n J st\r\n J 0xFF10\r\n J NZ,0xFF80\r\n CAL 0xFF00\r\n" + dsb(300) +
                       " J st\r\n J fwd\r\n CAL fwd\r\n END\r\n"},
      {"absolute far", "code SECTION CODE ABS=0x10000\r\nst:\r\n" + dsb(40000) +
                           " J st\r\n J NZ,st\r\n CAL st\r\n J fwd\r\n" + dsb(200) + "fwd:\r\n END\r\n"},
      {"absolute large low",
       "code SECTION CODE ABS=0x100\r\nst:\r\n" + dsb(40000) + " J st\r\n J NZ,st\r\n CAL st\r\n END\r\n"},
      {"minimum", "$MINIMUM\r\n" + std::string(kLarge) + "st:\r\n J fwd\r\n J NZ,fwd\r\n CAL fwd\r\n" + dsb(200) +
                      "fwd:\r\n" + dsb(70000) + " J st\r\n J NZ,st\r\n CAL st\r\n J fwd\r\n END\r\n"},
      {"normal", std::string(kLarge) + " $NORMAL\r\nst:\r\n J fwd\r\n J NZ,fwd\r\n CAL fwd\r\n" + dsb(40000) +
                     "fwd:\r\n J st\r\n $SYSTEM\r\n J st\r\n END\r\n"},
      {"data section", "vars SECTION DATA LARGE\r\nst:\r\n J st\r\n J NZ,fwd\r\n CAL st\r\nfwd:\r\n END\r\n"},
  };
  compare(rows);
  compare(
      {
          {"undefined", std::string(kLarge) + " J nowhere\r\n J NZ,nowhere\r\n CAL nowhere\r\n END\r\n"},
          {"twice defined", std::string(kLarge) + "tw:\r\n J tw\r\ntw:\r\n J NZ,tw\r\n CAL tw\r\n END\r\n"},
          {"operands", std::string(kLarge) + "st:\r\n J A,st\r\n J\r\n CAL NZ,st\r\n J NZ,st,st\r\n J (XHL)\r\n" +
                           " CAL (XIX+4)\r\n J NZ,(XWA)\r\n J st\r\n END\r\n"},
      },
      false);
  // Some of the sources with branches not optimised.
  std::vector<std::pair<std::string, std::string>> unoptimised = {rows[0], rows[4], rows[6]};
  for (const auto& [name, source] : reachRows()) unoptimised.push_back({name, source});
  for (const auto& [name, source] : unoptimised) {
    const Output general = assemble(source, {"-O", "-l"}, &qrtrans::Assembler::generalEncoding, true, false);
    const Output direct = assemble(source, {"-O", "-l"}, &qrtrans::Assembler::generalEncoding, false, false);
    EXPECT_EQ(direct.err, general.err) << name;
    EXPECT_EQ(direct.object, general.object) << name;
    EXPECT_EQ(direct.listing, general.listing) << name;
  }
}

// Branches whose targets move while the replays size them: each one's
// reach rests on the next one's length, forward and backward, so that the
// forms change from replay to replay, up to the replays' limit.
TEST_F(QrtransDirect, BranchesWhoseTargetsMove) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int fill : {122, 124, 126}) {
    std::string s = kLarge;
    const int links = 14;
    for (int i = 0; i < links; ++i) {
      s += " J " + std::string(i % 2 ? "NZ," : "") + "F" + std::to_string(i) + "\r\n";
      if (i > 0) s += "F" + std::to_string(i - 1) + ":\r\n";
      s += nops(fill);
      if (i % 3 == 0) s += " CAL B0\r\n";
    }
    s += nops(200) + "F" + std::to_string(links - 1) + ":\r\nB0:\r\n J B0\r\n END\r\n";
    rows.push_back({"chain " + std::to_string(fill), s});
  }
  // Long forms that shrink when the code between them does.
  for (int n : {32700, 32740}) {
    std::string s = std::string(kLarge) + "top:\r\n";
    for (int i = 0; i < 12; ++i) s += " J far" + std::to_string(i) + "\r\n";
    s += dsb(n);
    for (int i = 0; i < 12; ++i) s += "far" + std::to_string(i) + ":\r\n J NZ,top\r\n";
    rows.push_back({"long chain " + std::to_string(n), s + " END\r\n"});
  }
  compare(rows);
}

// Names and numbers alone where an operand, offset, directive or nested
// group takes an expression, beside those an operator, field or bracket
// follows, and groups nested to the grammar's limit and past it.
TEST_F(QrtransDirect, ExpressionsOfANameOrNumberAlone) {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"operands", std::string(kLarge) + "st:\r\n LD XWA,0x12345678\r\n LD A,(XSP+0x4)\r\n LD A,(XSP-2)\r\n" +
                       " LD WA,(st)\r\n LD (0x100),A\r\n ADD WA,5\r\n ADD WA,5+st\r\n ADD WA,st-5\r\n" +
                       " LD A,(XHL+:2)\r\n LD A,1<<3\r\n LD A,0x10>>1\r\n LD A,-4\r\n LD A,~4\r\n" +
                       " LD A,+st\r\n LD A,(4)\r\n LD A,((4))\r\n LD XWA,st:8\r\n LD XWA,4:3\r\n" +
                       " LD XWA,4*2|1^3&7%5/1\r\n LD A,'a'\r\n LD XWA,1.5\r\n LD A,10B\r\n LD A,0FFH\r\n" +
                       " LD A,(XIX+en)\r\n LD A,(XIX+en+1)\r\n INC 1,XWA\r\n J st\r\nen EQU 3\r\n END\r\n"},
      {"directives", std::string(kLarge) + " DB 1,2,st\r\n DW en,en+1\r\n DL st\r\n DSB en\r\n ORG 0x40\r\n" +
                         " ALIGN 2\r\nst:\r\nen EQU 4\r\nfw EQU en\r\nsz EQU st\r\n DB sz:4\r\n END\r\n"},
      {"names", " EXTERN ext\r\n PUBLIC pub\r\n" + std::string(kLarge) +
                    "pub:\r\n LD XWA,ext\r\n LD XWA,nowhere\r\n LD XWA,$\r\n LD XWA,code\r\n" +
                    " LD XWA,STARTOF(code)\r\n LD XWA,SIZEOF code\r\n LD XWA,BASEOFF(pub)\r\n END\r\n"},
  };
  // Groups nested around the depth the grammar refuses.
  for (int depth : {47, 48, 49, 50, 51}) {
    const std::string inner =
        std::string(static_cast<std::size_t>(depth), '(') + "4" + std::string(static_cast<std::size_t>(depth), ')');
    rows.push_back({"nested " + std::to_string(depth),
                    std::string(kLarge) + " LD XWA," + inner + "\r\n LD XWA," + inner + "+1\r\n END\r\n"});
  }
  compare(rows, false, &qrtrans::Assembler::wholeGrammar);
}

// Instructions whose operands are registers, conditions, names or
// integers alone or in brackets, a register plus a name or integer in
// brackets, in either place, one or two; beside them the operands that
// only look alike: other offsets and pairs, steps, fields, operators after
// the shape, a third operand and an operand missing.
TEST_F(QrtransDirect, OperandsOfTheCommonShapes) {
  const std::vector<std::string> shapes = {"XWA",  "WA",     "A",         "NZ",      "ule",      "st",
                                           "fwd",  "ext",    "0x7",       "300",     "(XSP)",    "(XIX)",
                                           "(st)", "(0x80)", "(XSP+0x4)", "(XIZ+8)", "(XIX+en)", "(XSP+ext)"};
  std::string body;
  for (const std::string& a : shapes) {
    body += " LD " + a + "\r\n";
    for (const std::string& b : shapes) body += " LD " + a + "," + b + "\r\n";
  }
  const std::string head = std::string(" EXTERN ext\r\n") + kLarge + "st:\r\n";
  const std::string tail = "fwd:\r\n NOP\r\nen EQU 3\r\n END\r\n";
  const std::string alike =
      " LD XWA,(XSP+XIX)\r\n LD XWA,(XSP-4)\r\n LD XWA,(XSP-)\r\n LD XWA,(XSP+)\r\n LD XWA,(XSP+:4)\r\n"
      " LD XWA,(XSP+4+1)\r\n LD XWA,(-XSP)\r\n LD XWA,(XSP+st+1)\r\n LD XWA,(st+1)\r\n LD XWA,(st:8)\r\n"
      " LD XWA,st:8\r\n LD XWA,st+1\r\n LD XWA,4*2\r\n LD XWA,-4\r\n LD XWA+,A\r\n LD XWA,XBC+\r\n"
      " LD XWA,1.5\r\n LD XWA,'a'\r\n LD XWA,(XSP+'a')\r\n LD XWA,(XSP+1.5)\r\n"
      " J NZ,st+2\r\n JR T,fwd\r\n INC 1,XWA\r\nlab: LD A,(XSP+0x4)\r\n";
  const std::string wrong =
      " LD A,B,C\r\n LD A,\r\n LD ,A\r\n LD A,,B\r\n LD (XSP+0x4\r\n LD XSP+0x4)\r\n LD [A]\r\n LD A B\r\n"
      " LD A,(XSP+0x4),B\r\n LD (XSP+),A\r\n LD st,\r\n LD A,(XSP+0x4)+1\r\nlab2 LD A,B\r\n";
  compare({{"shapes", head + body + tail}, {"alike", head + alike + tail}}, true, &qrtrans::Assembler::wholeGrammar);
  compare({{"wrong", head + wrong + tail}}, false, &qrtrans::Assembler::wholeGrammar);
}

// LD and the arithmetic instructions between a register and a memory
// operand naming data, both ways round: labels of data sections of each
// size and of the code section, forward and backward, externals of each
// size, offsets at the edge of each address width, every operand size and
// suffix, the modes; beside them the operands the direct path leaves to the
// general one (absolute sections, constants, other expressions and
// registers) and names that are undefined or defined twice.
TEST_F(QrtransDirect, MemoryOperandsNamingData) {
  const std::vector<std::string> names = {"s8", "m16", "l24", "here", "fwd", "later", "xt", "xts", "xtm", "xtl"};
  const std::vector<std::string> offsets = {
      "",        " + 0",       " + 1",        " + 0x7F",      " + 0xFF",       " + 0x100",
      "+0xFFFF", " + 0x10000", " + 0xFFFFFF", " + 0x1000000", " + 0x7FFFFFFF", " + 'a'"};
  const std::string head =
      " EXTERN xt\r\n EXTERN SMALL xts\r\n EXTERN MEDIUM xtm\r\n EXTERN LARGE xtl\r\n"
      "dsm SECTION DATA SMALL\r\ns8:\r\n DSB 4\r\ndmd SECTION DATA MEDIUM\r\nm16:\r\n DSB 4\r\n"
      "dlg SECTION DATA LARGE\r\nl24:\r\n DSB 4\r\n";
  const std::string tail =
      "fwd:\r\n NOP\r\ndlg SECTION DATA LARGE\r\nlater:\r\n DSB 4\r\nab SECTION DATA ABS=0x100\r\nab1:\r\n DSB 4\r\n"
      "ab2 SECTION DATA ABS=0x12345\r\nab3:\r\n DSB 4\r\nco EQU 0x40\r\n END\r\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const std::string& mode : {std::string(), std::string(" $MINIMUM\r\n"), std::string(" $NORMAL\r\n")}) {
    std::string code = std::string(kLarge) + "here:\r\n";
    for (const std::string& name : names) {
      for (const std::string& offset : offsets) {
        const std::string mem = "(" + name + offset + ")";
        code += " LD WA," + mem + "\r\n LD " + mem + ",XWA\r\n XOR IZ," + mem + "\r\n ADD " + mem + ",XIZ\r\n";
      }
    }
    rows.push_back({"names" + mode, mode + head + code + tail});
  }
  std::string forms = std::string(kLarge) + "here:\r\n";
  for (const char* m : {"LD", "ADD", "ADC", "SUB", "SBC", "AND", "OR", "XOR", "CP", "LDW", "ADDL", "XORB", "SUBW"}) {
    for (const char* r : {"A", "C", "W", "L", "WA", "BC", "HL", "IX", "IZ", "SP", "XWA", "XDE", "XIY", "XSP", "QA",
                          "RA3", "QIZ", "XIX"}) {
      forms += " " + std::string(m) + " " + r + ",(l24 + 2)\r\n " + m + " (m16)," + r + "\r\n";
      forms += " " + std::string(m) + " " + r + ",(xt)\r\n";
    }
  }
  rows.push_back({"forms", head + forms + tail});
  // What the direct path leaves alone.
  rows.push_back({"others", head + std::string(kLarge) + "here:\r\n LD WA,(ab1)\r\n LD (ab3 + 2),XWA\r\n" +
                                " ADD WA,(co)\r\n XOR (0x100),XWA\r\n LD WA,(2 + l24)\r\n LD WA,(l24 - 2)\r\n" +
                                " LD WA,(l24 + co)\r\n LD WA,(l24 + xt)\r\n LD WA,(l24 * 1)\r\n LD WA,(l24:8)\r\n" +
                                " LD WA,(XIX + l24)\r\n LD WA,l24\r\n ADD WA,(STARTOF(dlg))\r\n LD WA,(1.5)\r\n" +
                                " LD (l24),(m16)\r\n LD (l24),5\r\n ADD (l24),5\r\n LD WA,($)\r\n LD WA,($ + 2)\r\n" +
                                " LD (here),WA\r\n LD WA,(later + 0x1.8)\r\n" + tail});
  rows.push_back({"data sections", head + "dsm SECTION DATA SMALL\r\n LD WA,(s8)\r\n ADD (l24),XWA\r\n" +
                                       std::string(kLarge) + "here:\r\n" + tail});
  compare(rows, false);
  compare({{"wrong", head + std::string(kLarge) + "here:\r\n LD WA,(nowhere)\r\n ADD (nowhere + 2),XWA\r\n" +
                         "tw:\r\n XOR IZ,(tw)\r\ntw:\r\n LD (tw),WA\r\n LD WA,(dsm)\r\n LD WA,(XWA),(l24)\r\n" +
                         " LD (l24)\r\n ADD WA,(l24),\r\n" + tail}},
          false);
}

// Pass 1 takes the parse of an earlier line of the same text for an
// instruction that names nothing: the output must be that of parsing every
// line, for repeats of every shape the grammar takes that way, where the
// same text stands after a label, a mode or section change, an error, END,
// and for lines that look alike but differ.
TEST_F(QrtransDirect, RepeatedLinesGiveTheOutputOfParsingEachOne) {
  const std::string lines =
      " LD WA,QIZ\r\n LD QIZ,WA\r\n LD XWA,(XSP+0x4)\r\n LDB (XSP+0x8),0x26\t;\t38\r\n"
      " CP WA,(XSP+0xe)\r\n INC 0x1,QIZ\r\n EXTS XWA\r\n RET\r\n PUSH XIZ\r\n LDW (XSP+0x4),0x1\r\n"
      " LD (XSP+0x4),0x1\r\n ld wa,qiz\r\n LD  WA,QIZ\r\n LD WA,0x7FFFFFFF\r\n LD WA,-1\r\n"
      " LD WA,(XIX+WA)\r\n LD WA,(0x100)\r\n LD XWA,0x12345678 ; x\r\n MULS XWA,0xe\r\n J NZ,0x10\r\n"
      " LD WA,0x1+0x2\r\n";
  const std::string head = " $MAXIMUM\r\n MODULE m\r\ncode SECTION CODE LARGE\r\n";
  std::vector<std::pair<std::string, std::string>> rows = {
      {"repeats", head + lines + lines + "lab: LD WA,QIZ\r\n" + lines + " END\r\n"},
      // The same texts in a section of data, a short section, and in the
      // normal mode: pass 1 checks each in its own state.
      {"sections and modes", head + lines + "vars SECTION DATA LARGE\r\n" + lines + "short SECTION CODE SMALL\r\n" +
                                 lines + std::string(kLarge) + " $NORMAL\r\n" + lines + " $SYSTEM\r\n" + lines +
                                 "short SECTION CODE SMALL\r\n" + lines + " END\r\n"},
      // Lines in error, each time; a name, whose references are recorded.
      {"errors and names", head + lines + " LD WA,(XSP+)\r\n LD WA,(XSP+)\r\n ADD WA,1+-2\r\n ADD WA,1+-2\r\n" +
                               " LD WA,(x)\r\n LD WA,(x)\r\n LD WA,0x1FFFFFFFF\r\n LD WA,0x1FFFFFFFF\r\n" +
                               " LD WA,XWA\r\n LD WA,XWA\r\nx:\r\n LD WA,(x)\r\n" + lines + " END\r\n"},
      // What only the system mode admits, in either mode.
      {"normal mode", head + " DI\r\n EI 0\r\n HALT\r\n DI\r\n $NORMAL\r\n DI\r\n EI 0\r\n HALT\r\n DI\r\n" +
                          " $SYSTEM\r\n DI\r\n EI 0\r\n END\r\n"},
      // After END each line gives its warning.
      {"after end", head + lines + " END\r\n" + lines},
  };
  long taken = 0;
  for (const auto& [name, source] : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"-l"}, std::vector<std::string>{"-lx"},
          std::vector<std::string>{"-g", "-l"}}) {
      long parsedBefore = 0;
      auto general = assembleSource(
          source, options, [](qrtrans::Assembler& a) { a.parseEveryLine = true; },
          [&](const qrtrans::Assembler& a) { EXPECT_EQ(a.linesParsedBefore, 0); });
      auto fast = assembleSource(
          source, options, [](qrtrans::Assembler&) {},
          [&](const qrtrans::Assembler& a) { parsedBefore = a.linesParsedBefore; });
      std::string what = name;
      for (const std::string& option : options) what += " " + option;
      EXPECT_EQ(fast.rc, general.rc) << what;
      EXPECT_EQ(fast.err, general.err) << what;
      EXPECT_EQ(fast.object, general.object) << what;
      EXPECT_EQ(fast.listing, general.listing) << what;
      // But for the errors, each source is one that assembles.
      if (name != "errors and names" && name != "normal mode") {
        EXPECT_NE(general.object, "") << what;
        EXPECT_EQ(general.err.find("Error"), std::string::npos) << what << ": " << general.err;
      }
      taken += parsedBefore;
    }
  }
  EXPECT_GT(taken, 0);
}

}  // namespace
