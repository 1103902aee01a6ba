// Instruction encoding through the whole assembler: bytes per statement as
// the listing shows them, checked against the Vorn decoder; the messages of
// refused forms; branch-form choice; relocation items of instructions.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "vorncode/decode.h"
#include "vorncode/format.h"

namespace qrtrans_instruction_test {

using qrtrans_test::QrtransTest;
using qrtrans_test::Result;

struct Listed {
  std::string hex;  // object column
  std::string messages;
};

class Instructions : public QrtransTest {
 protected:
  // Assembles the lines (the first is put in a LARGE code section unless it
  // opens a section itself) and returns the run; listing lines by source.
  Result assemble(const std::vector<std::string>& lines, std::vector<std::string> options = {}) {
    std::string text;
    if (lines.empty() || lines[0].find("SECTION") == std::string::npos) text += "prog SECTION CODE LARGE\n";
    for (const auto& l : lines) text += l + "\n";
    text += " END\n";
    sandbox().writeFile("t.asm", text);
    options.push_back("-l");
    options.push_back("t.asm");
    Result r = run(options);
    listing_ = sandbox().readFile("t.lst");
    return r;
  }

  // The object column of the listing line of a source line, and the
  // messages listed under it.
  Listed listed(const std::string& source) {
    std::istringstream in(listing_);
    Listed out;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (found) {
        if (line.find("qrtrans-") == std::string::npos) break;
        out.messages += line.substr(line.find("qrtrans-")) + "\n";
        continue;
      }
      if (line.size() < source.size() + 30 || line.compare(line.size() - source.size(), source.size(), source) != 0)
        continue;
      found = true;
      std::size_t end = line.find(' ', 10);
      if (line.size() > 10 && line[8] == ' ' && end != std::string::npos) out.hex = line.substr(10, end - 10);
    }
    EXPECT_TRUE(found) << source;
    return out;
  }

  // Whether t.rel holds the bytes in a row.
  bool relHolds(std::initializer_list<int> bytes) {
    std::string want;
    for (int b : bytes) want += static_cast<char>(b);
    return sandbox().readFile("t.rel").find(want) != std::string::npos;
  }

  // Assembles the source column of a table.
  template <typename Row, std::size_t N>
  Result assembleRows(const Row (&rows)[N]) {
    std::vector<std::string> lines;
    for (const auto& r : rows) lines.push_back(r.source);
    return assemble(lines);
  }

  std::string listing_;
};

std::vector<std::uint8_t> Bytes(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The decoder's text of the bytes (maximum mode), "???" when it refuses.
// The disassembler's length table must give the decoder's length.
std::string Decoded(const std::vector<std::uint8_t>& bytes, int* length) {
  std::uint8_t code[vorn::kMaxInstructionLength + 1] = {};
  for (std::size_t i = 0; i < bytes.size() && i < sizeof code; ++i) code[i] = bytes[i];
  vorn::Instruction ins;
  char text[257];
  const vorn::TableSet& set = vorn::DeviceTables(0);
  *length = 0;
  if (!vorn::Decode(set, 1, 0, code, ins) || !vorn::FormatInstruction(set, 1, ins, text, sizeof text)) return "???";
  *length = ins.length;
  EXPECT_EQ(vorn::InstructionLength(set, code), *length) << text;
  return text;
}

std::string Squeeze(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

struct EncodingRow {
  const char* source;
  const char* hex;
  const char* decoded;  // the decoder's text, spaces ignored
};

TEST_F(Instructions, BytesOfEachFormDecodeBackToTheStatement) {
  const EncodingRow rows[] = {
      {" LDW WA,BC", "D988", "LDWWA,BC"},
      {" LD (XHL),A", "B341", "LDB(XHL),A"},
      {" ADD A,(XIX+4)", "8C0481", "ADDBA,(XIX+0X4)"},
      {" PUSHW 0x1234", "0B3412", "PUSHW0X1234"},
      {" LD A,5", "2105", "LDBA,0X5"},
      {" LDW WA,5", "D8AD", "LDWWA,0X5"},
      {" LD A,5:3", "C9AD", "LDBA,0X5"},  // a byte written as 3 bits takes the short form
      {" LD (0x80),5", "088005", "LDB(0X80),0X5"},
      {" LD (0x1234),5", "F134120005", "LDB(0X1234),0X5"},
      {" LDW (0x1234),(0x5678)", "D17856193412", "LDW(0X1234),(0X5678)"},
      {" LD (0x80),(0x1234)", "F080143412", "LDB(0X80),(0X1234)"},
      {" INC 1,(XHL)", "8361", "INCB0X1,(XHL)"},
      {" MINC4 8,WA", "D83A0400", "MINC4W0X8,WA"},
      {" RLC 4,A", "C9E804", "RLCB0X4,A"},
      {" CPL A", "C906", "CPLBA"},
      {" CPL XWA,XBC", "E9F0", "CPLXWA,XBC"},
      {" SCF", "11", "SCF"},
      {" CCF", "12", "CCF"},
      {" ZCF", "13", "ZCF"},
      {" PUSH SR", "02", "PUSHWSR"},
      {" POP SR", "03", "POPWSR"},
      {" MUL XWA,BC", "D940", "MULWXWA,BC"},
      {" CPI", "8314", "CPIBA,(XHL+)"},
      {" LDW (XHL),(0x1234)", "B3163412", "LDW(XHL),(0X1234)"},
      {" NOP", "00", "NOP"},
      {" EI 3", "0603", "EI0X3"},
      {" SWI 2", "FA", "SWI0X2"},
      {" RET NZ", "B0FE", "RETNZ"},
      {" LDA XWA,XIX+4", "BC0430", "LDALXWA,XIX+0X4"},
      {" EX F,F'", "16", "EXBF,F'"},
      {" ANDCF 3,A", "C92003", "ANDCFB0X3,A"},
      {" SET 1,(0x80)", "F080B9", "SETB0X1,(0X80)"},
      {" SCC NZ,A", "C97E", "SCCBNZ,A"},
      {" LINK XIZ,-8", "EE0CF8FF", "LINKLXIZ,-0X8"},
  };
  Result res = assembleRows(rows);
  EXPECT_EQ(res.rc, 0) << res.err;
  for (const auto& r : rows) {
    Listed l = listed(r.source);
    EXPECT_EQ(l.hex, r.hex) << r.source;
    EXPECT_EQ(l.messages, "") << r.source;
    int length = 0;
    std::string text = Decoded(Bytes(l.hex), &length);
    EXPECT_EQ(length * 2, static_cast<int>(l.hex.size())) << r.source << ": " << text;
    EXPECT_EQ(Squeeze(text), r.decoded) << r.source;
  }
}

}  // namespace qrtrans_instruction_test

namespace qrtrans_instruction_test {

struct MessageRow {
  const char* source;
  const char* message;  // first message listed under the line
  const char* hex;      // the placeholder or the bytes
};

TEST_F(Instructions, RefusedFormsAreReportedAndKeepTheirPlaceholder) {
  const MessageRow rows[] = {
      {" LDB A,WA", "qrtrans-Error-230 : Operand type mismatch", "0000"},
      {" MUL A,B", "qrtrans-Error-230 : Operand type mismatch", "0000"},
      {" LDL (0x1234),5", "qrtrans-Error-230 : Operand type mismatch", "0000"},
      {" LDL (0x80),5", "qrtrans-Error-230 : Operand type mismatch", "00"},  // the short direct form's length
      {" PUSHB SR", "qrtrans-Error-230 : Operand type mismatch", "00"},
      {" JR 5,there", "qrtrans-Error-230 : Operand type mismatch", "00"},
      {" RETD", "qrtrans-Error-231 : Too few or many operands", "00"},
      {" CPIW", "qrtrans-Error-230 : Operand type mismatch", "0000"},
      {" CPI A,(HL+)", "qrtrans-Error-230 : Operand type mismatch", "0000"},  // a 16-bit pointer in MAXIMUM mode
      {" LDC DMAC4,WA", "qrtrans-Error-302 : Invalid control register", "0000"},
      {" J (XWA+4)", "qrtrans-Error-230 : Operand type mismatch", "00"},
      {" MIN", "qrtrans-Warning-601 : Invalid instruction or register reference in MAXIMUM mode", "04"},
      {" RLC 16,A", "qrtrans-Warning-501 : Operand value is out of range", "C9E800"},
      {"there:", "", ""},
  };
  Result res = assembleRows(rows);
  EXPECT_EQ(res.rc, 16);
  EXPECT_FALSE(sandbox().exists("t.rel"));
  for (const auto& r : rows) {
    if (!*r.message) continue;
    Listed l = listed(r.source);
    EXPECT_EQ(l.hex, r.hex) << r.source;
    EXPECT_EQ(l.messages.substr(0, l.messages.find('\n')), r.message) << r.source;
  }
}

TEST_F(Instructions, ModeAndSectionChecks) {
  // The second core variant knows the upper DMA channels.
  Result res = assemble({" LDC DMAC4,WA"}, {"-Nb3"});
  EXPECT_EQ(res.rc, 0) << res.err;
  EXPECT_EQ(listed(" LDC DMAC4,WA").hex, "D82E50");

  res = assemble({" EI 2", " $NORMAL", " EI", " PUSH SR", " CALL 0x10", "dat SECTION DATA LARGE", " NOP"}, {"-zr"});
  EXPECT_EQ(res.rc, 16);
  EXPECT_TRUE(sandbox().exists("t.rel"));
  EXPECT_EQ(listed(" EI 2").hex, "0602");
  Listed normal = listed(" EI");
  EXPECT_EQ(normal.hex, "0000");
  EXPECT_NE(normal.messages.find("Error-300 : Invalid instruction in NORMAL mode"), std::string::npos);
  EXPECT_NE(listed(" PUSH SR").messages.find("Error-300"), std::string::npos);
  // CALL to an absolute target within 8 bits has no form.
  EXPECT_NE(listed(" CALL 0x10").messages.find("Error-230"), std::string::npos);
  EXPECT_NE(listed(" NOP").messages.find("Warning-504 : Invalid instruction in this section"), std::string::npos);
}

struct BranchRow {
  const char* source;
  const char* hex;
};

TEST_F(Instructions, JumpAndCallTakeTheShortestFormThatReaches) {
  Result res = assemble({"big SECTION CODE LARGE",
                         " J a1",
                         " DSB 98",
                         "a1:",
                         " J a2",
                         " DSB 1000",
                         "a2:",
                         " J NZ,a1",
                         " J med1",
                         " J sml1",
                         " J big2",
                         " J XWA",
                         " CAL a1",
                         " CAL big2",
                         "med SECTION CODE MEDIUM",
                         " J m1",
                         " J NZ,m1",
                         " CAL mnear",
                         "mnear:",
                         " DSB 1000",
                         "m1:",
                         "med1:",
                         " NOP",
                         "sml SECTION CODE SMALL",
                         "sml1:",
                         " NOP",
                         "bigb SECTION CODE LARGE",
                         "big2:",
                         " NOP",
                         "lowabs SECTION CODE ABS=0x100",
                         " J lfar",
                         " J NZ,lfar",
                         " DSB 1000",
                         "lfar:",
                         " NOP",
                         "highabs SECTION CODE ABS=0x10000",
                         " J hfar",
                         " J NZ,hfar",
                         " CAL hfar",
                         " CAL hnear",
                         "hnear:",
                         " DSB 1000",
                         "hfar:",
                         " NOP"});
  EXPECT_EQ(res.rc, 0) << res.err;
  const BranchRow rows[] = {
      {" J a1", "6862"},          // 100 bytes ahead: JR
      {" J a2", "78E803"},        // 1000 ahead in a LARGE section: JRL
      {" J NZ,a1", "7E12FC"},     // conditional, back over 1000 bytes: JRL NZ
      {" J med1", "1A0000"},      // another MEDIUM section: 16-bit JP
      {" J sml1", "1A0000"},      // a SMALL section: 16-bit JP
      {" J big2", "1B000000"},    // a LARGE section: 24-bit JP
      {" J XWA", "B0D8"},         // a register target: JP
      {" CAL a1", "1E03FC"},      // CALR back
      {" CAL big2", "1D000000"},  // 24-bit CALL
      {" J m1", "1A0000"},        // 1000 ahead in a MEDIUM section: 16-bit JP
      {" J NZ,m1", "7EEB03"},     // conditional, 1000 ahead in a MEDIUM section: JRL NZ
      {" CAL mnear", "1E0000"},   // near in a MEDIUM section: CALR
      {" J lfar", "1AEE04"},      // absolute, 1000 ahead below 0x10000: 16-bit JP
      {" J NZ,lfar", "7EE803"},   // conditional: JRL NZ
      {" J hfar", "78F103"},      // absolute, 1000 ahead above 0xFFFF: JRL
      {" J NZ,hfar", "7EEE03"},   // conditional: JRL NZ
      {" CAL hfar", "1EEB03"},    // CALR
      {" CAL hnear", "1E0000"},   // CALR
  };
  for (const auto& r : rows) EXPECT_EQ(listed(r.source).hex, r.hex) << r.source;

  res = assemble({" J ahead", " CAL ahead", " J NZ,ahead", "ahead:", " NOP"}, {"-O0"});
  EXPECT_EQ(res.rc, 0) << res.err;
  EXPECT_EQ(listed(" J ahead").hex, "1B000000");
  EXPECT_EQ(listed(" CAL ahead").hex, "1D000000");
  EXPECT_EQ(listed(" J NZ,ahead").hex, "F2000000DE");
}

TEST_F(Instructions, RelativeBranchOutOfReachIsAnErrorOfTheFinalPass) {
  Result res = assemble({" JR far", " DSB 130", "far:", " NOP", " DJNZ B,far"});
  EXPECT_EQ(res.rc, 16);
  Listed l = listed(" JR far");
  EXPECT_EQ(l.hex, "6800");  // the length stays, the later addresses with it
  EXPECT_NE(l.messages.find("Error-227 : Out of range for relative reference"), std::string::npos);
  EXPECT_EQ(listed(" DJNZ B,far").hex, "CA1CFC");
}

// An instruction with a short address only takes a name defined further on:
// pass 1 gives it the width of a name not yet known, the last pass checks
// the value.
TEST_F(Instructions, ShortAddressOfANameDefinedLater) {
  Result res = assemble({" LDX (near),5", " LDX (far),5", "near EQU 0x10", "far EQU 0x1234"});
  EXPECT_EQ(res.rc, 0) << res.err;
  Listed l = listed(" LDX (near),5");
  EXPECT_EQ(l.hex, "F70010000500");
  EXPECT_EQ(l.messages, "");
  EXPECT_NE(listed(" LDX (far),5").messages.find("Warning-501"), std::string::npos);
}

// n forward J whose targets lie one byte further apart than the J: each
// iteration one more J no longer reaches with JR, the last one first, so
// the first grows only in iteration n + 1.  Ten reach their last form in
// the eleventh iteration; with eleven, the first keeps the JR of the last
// iteration, which no longer reaches in the final pass.
TEST_F(Instructions, JumpChainsThatNeverSettleStopInTheEleventhIteration) {
  for (int n : {10, 11}) {
    SCOPED_TRACE(n);
    std::vector<std::string> lines = {"code SECTION CODE LARGE"};
    for (int k = 1; k <= n; ++k) lines.push_back(" J L" + std::to_string(k));
    lines.push_back(" DSB " + std::to_string(131 - 3 * n));  // the last J is 128 bytes short of its target
    for (int k = 1; k <= n; ++k) {
      lines.push_back("L" + std::to_string(k) + ":");
      if (k < n) lines.push_back(" DSB 3");
    }
    lines.push_back(" NOP");
    Result res = assemble(lines, {"-zr"});
    EXPECT_EQ(res.rc, n == 10 ? 0 : 16) << res.err;
    EXPECT_NE(listed(" END").messages.find("Warning-503 : Some optimizations lost"), std::string::npos) << res.err;
    for (int k = 2; k <= n; ++k) EXPECT_EQ(listed(" J L" + std::to_string(k)).hex.substr(0, 2), "78") << k;
    Listed first = listed(" J L1");
    if (n == 10) {
      EXPECT_EQ(first.hex, "788000");  // JRL over 128 bytes
    } else {
      EXPECT_EQ(first.hex, "6800");
      EXPECT_NE(first.messages.find("Error-227 : Out of range for relative reference"), std::string::npos);
    }
  }
}

TEST_F(Instructions, JpicBecomesJrOrJrlAndGrowsWhenItNoLongerReaches) {
  // First instruction, near target: JR.  A target beyond later
  // instructions that looked near while they had no length yet: JRL.
  Result res = assemble({" JPIC near", "near:", " JPIC later", " LD (0x1234),5", " DSB 120", " LDW WA,0x1234",
                         "later:", " JPIC far", " DSB 200", "far:", " NOP"});
  EXPECT_EQ(res.rc, 0) << res.err;
  EXPECT_EQ(listed(" JPIC near").hex, "6800");
  EXPECT_EQ(listed(" JPIC later").hex.substr(0, 2), "78");
  EXPECT_EQ(listed(" JPIC far").hex, "78C800");
}

TEST_F(Instructions, RelocationItemsOfCallsAndRelativeBranches) {
  Result res = assemble({" EXTERN MEDIUM ext", " CALL ext", " JR ext"});
  EXPECT_EQ(res.rc, 0) << res.err;
  EXPECT_TRUE(relHolds({0xE4, 0x01, 0x1C, 0xE4, 0xBC, 0xD8, 0x0C, 0x02, 0xBD}));
  EXPECT_TRUE(
      relHolds({0xE4, 0x01, 0x68, 0xE4, 0xBA, 0xD8, 0x0C, 0xD0, 0x00, 0x01, 0xA6, 0xA6, 0x02, 0xA6, 0x01, 0xBB}));
  // The listing marks the relocated lines in column 31.
  std::istringstream in(listing_);
  int marked = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(" ext") != std::string::npos && line.size() > 31 && line[31] == 'R') ++marked;
  EXPECT_EQ(marked, 2);
}

}  // namespace qrtrans_instruction_test

namespace qrtrans_instruction_test {

// The mnemonic of a source line or a decoded text, without a size letter
// where the plain name is known.
bool SameMnemonic(std::string written, std::string decoded) {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  written = upper(written);
  decoded = upper(decoded);
  if (written == "J") return decoded == "JR" || decoded == "JRL" || decoded == "JP";
  if (written == "CAL") return decoded == "CALR" || decoded == "CALL";
  if (written == "JPIC") return decoded == "JR" || decoded == "JRL";
  auto root = [](const std::string& s) {
    return s.size() > 2 && (s.back() == 'B' || s.back() == 'W' || s.back() == 'L') ? s.substr(0, s.size() - 1) : s;
  };
  return written == decoded || root(written) == decoded || written == root(decoded) || root(written) == root(decoded) ||
         (written == "CPL" && root(decoded) == "CP");
}

TEST_F(Instructions, GroupSourcesDecodeLineByLine) {
  const std::filesystem::path dir = QRTRANS_TESTDATA_DIR;
  for (const char* name : {"loads", "arith", "misc", "branches"}) {
    std::ifstream in(dir / (std::string(name) + ".asm"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    sandbox().writeFile("t.asm", text);
    Result r = run({"-l", "t.asm"});
    ASSERT_EQ(r.rc, 0) << name << "\n" << r.err;
    listing_ = sandbox().readFile("t.lst");
    for (const auto& line : lines) {
      if (line.size() < 2 || line[0] != ' ' || line.find(" MODULE") == 0 || line.find(" END") == 0 ||
          line.find(" EXTERN") == 0)
        continue;
      Listed l = listed(line);
      int length = 0;
      std::string decoded = Decoded(Bytes(l.hex), &length);
      EXPECT_EQ(length * 2, static_cast<int>(l.hex.size())) << name << ":" << line << " -> " << decoded;
      std::string written =
          line.substr(1, line.find(' ', 1) == std::string::npos ? std::string::npos : line.find(' ', 1) - 1);
      std::string first = decoded.substr(0, decoded.find(' '));
      EXPECT_TRUE(SameMnemonic(written, first)) << name << ":" << line << " -> " << decoded;
    }
  }
}

}  // namespace qrtrans_instruction_test

namespace qrtrans_instruction_test {

TEST_F(Instructions, ExternalInAnOpcodeFieldBecomesAnInblockItem) {
  Result res = assemble({" EXTERN SMALL ext", " INC ext,A", " RLC ext,A"});
  EXPECT_EQ(res.rc, 0) << res.err;
  // base + INBLOCK(ext, 0, 8) in the second byte of INC; the count of RLC in its own byte.
  EXPECT_TRUE(relHolds({0xE4, 0x01, 0xC9, 0xE4, 0xBC, 0x60, 0xD8, 0x0C, 0x00, 0x08, 0x04, 0xB9, 0xA5, 0x01, 0xBD}));
  EXPECT_TRUE(
      relHolds({0xE4, 0x02, 0xC9, 0xE8, 0xE4, 0xBC, 0x00, 0xD8, 0x0C, 0x00, 0x10, 0x04, 0xB9, 0xA5, 0x01, 0xBD}));
}

}  // namespace qrtrans_instruction_test
