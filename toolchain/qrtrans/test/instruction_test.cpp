// Instruction encoding through the whole assembler: bytes per statement as
// the listing shows them, checked against the Vorn decoder; the messages of
// refused forms; branch-form choice; relocation items of instructions.
#include <cstdint>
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

  std::string listing_;
};

std::vector<std::uint8_t> Bytes(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The decoder's text of the bytes (maximum mode), "???" when it refuses.
std::string Decoded(const std::vector<std::uint8_t>& bytes, int* length) {
  std::uint8_t code[vorn::kMaxInstructionLength + 1] = {};
  for (std::size_t i = 0; i < bytes.size() && i < sizeof code; ++i) code[i] = bytes[i];
  vorn::Instruction ins;
  char text[257];
  const vorn::TableSet& set = vorn::DeviceTables(0);
  *length = 0;
  if (!vorn::Decode(set, 1, 0, code, ins) || !vorn::FormatInstruction(set, 1, ins, text, sizeof text)) return "???";
  *length = ins.length;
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
  std::vector<std::string> lines;
  for (const auto& r : rows) lines.push_back(r.source);
  Result res = assemble(lines);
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
