// The operand encoder on parsed statements: memory operands, steps, modes,
// control registers, immediates and the range checks.
#include "encoder.h"

#include "assembler.h"
#include "fixture.h"
#include "lexer.h"
#include "parser.h"

namespace {

using qrtrans_test::Parts;

class QrtransEncoder : public ::testing::Test {
 protected:
  void SetUp() override {
    p.a.files.emplace_back("C:\\t.asm", 1);
    sec = p.a.symbols.createSection("code", qrtrans::kSecCode);
    sec->file = 0;
    p.a.currentSection = sec;
    p.a.sectionSeen = true;
  }
  // Parses one instruction line into st (pass 1), then switches to pass 3.
  qrtrans::Statement& parse(const std::string& line) {
    static const qrtrans::KeywordIndex keywords;
    p.a.passNumber = 1;
    st = qrtrans::Statement{};
    qrtrans::Lexer lexer(p.a, keywords, line);
    std::vector<qrtrans::Token> tokens;
    for (qrtrans::Token t = lexer.next(); t.code != qrtrans::kTokLineEnd; t = lexer.next()) tokens.push_back(t);
    // Operands name their nodes in the run's pool.
    EXPECT_TRUE(qrtrans::parseStatement(p.a, p.a.exprPool, tokens, st)) << line;
    p.a.passNumber = 3;
    p.a.stmt = &st;
    return st;
  }
  std::vector<std::uint8_t> encode(const std::string& line, int n, int form, int size = 8) {
    parse(line);
    qrtrans::OperandEncoder e(p.a, st, size);
    e.encodeOperand(n, form);
    return e.codeBytes;
  }

  Parts p;
  qrtrans::Statement st;
  qrtrans::SectionEntry* sec = nullptr;
};

using Bytes = std::vector<std::uint8_t>;

TEST_F(QrtransEncoder, MemoryOperands) {
  struct Row {
    const char* line;
    int operand;
    Bytes bytes;
  };
  const Row rows[] = {
      {" LD A,(XHL+5)", 1, {0x0B, 0x05}},
      {" LD A,(XHL+300)", 1, {0x43, 0xED, 0x2C, 0x01}},
      {" LD A,(0x1234)", 1, {0x41, 0x34, 0x12}},
      {" LD A,(0x12)", 1, {0x40, 0x12}},
      {" LD A,(0x123456)", 1, {0x42, 0x56, 0x34, 0x12}},
      {" LD A,(XIY)", 1, {0x05}},
      {" LD A,(XWA0)", 1, {0x43, 0x00}},
      {" LD A,(XIX+A)", 1, {0x43, 0x03, 0xF0, 0xE0}},
      {" LD A,(XIX+WA)", 1, {0x43, 0x07, 0xF0, 0xE0}},
      {" LD A,(XIX+QWA)", 1, {0x43, 0x07, 0xF0, 0xE2}},
      {" LD A,(XIY+QBC)", 1, {0x43, 0x07, 0xF4, 0xE6}},
      {" LD A,(XHL+:4)", 1, {0x45, 0xEE}},
      {" LD A,(-XHL)", 1, {0x44, 0xEC}},
  };
  for (const auto& row : rows) EXPECT_EQ(encode(row.line, row.operand, 5), row.bytes) << row.line;
}

// A register plus register form takes any byte or word index, the Q words
// too, and no long one.
TEST_F(QrtransEncoder, IndexRegistersOfRegisterPlusRegister) {
  const struct {
    const char* line;
    bool memory;
  } rows[] = {
      {" SUB A,(XIX+QWA)", true}, {" SUB A,(XIX+QHL)", true},  {" SUB A,(XIX+QA)", true},
      {" SUB A,(XIX+BC)", true},  {" SUB A,(XIX+XWA)", false}, {" SUB A,(XIX+XIY)", false},
  };
  for (const auto& row : rows) {
    parse(row.line);
    qrtrans::OperandEncoder e(p.a, st, 8);
    p.a.cpuMode = qrtrans::kStmtMaximum;
    EXPECT_EQ(e.isMemoryOperand(1, 0), row.memory) << row.line;
  }
}

TEST_F(QrtransEncoder, StepsAndModes) {
  // A step of 3 is out of range: 501 and step code 0.
  EXPECT_EQ(encode(" LD A,(XHL+:3)", 1, 5), (Bytes{0x45, 0xEC}));
  p.a.flushAllMessages();
  EXPECT_NE(p.err().find("Warning-501"), std::string::npos);

  // (HL) in MAXIMUM mode is no memory operand (601); in MINIMUM it is 03.
  parse(" LD A,(HL)");
  {
    qrtrans::OperandEncoder e(p.a, st, 8);
    p.a.cpuMode = qrtrans::kStmtMaximum;
    EXPECT_FALSE(e.isMemoryOperand(1, 0));
    p.a.cpuMode = qrtrans::kStmtMinimum;
    EXPECT_TRUE(e.isMemoryOperand(1, 0));
    e.encodeOperand(1, 5);
    EXPECT_EQ(e.codeBytes, Bytes{0x03});
  }
  p.a.flushAllMessages();
  EXPECT_NE(p.err().find("Warning-601"), std::string::npos);

  // A Q long register is no base in MAXIMUM mode; MINIMUM takes it.
  for (const char* line : {" LD A,(QWA)", " LD A,(QHL+4)", " LD A,(QBC0+A)"}) {
    parse(line);
    qrtrans::OperandEncoder e(p.a, st, 8);
    p.a.cpuMode = qrtrans::kStmtMaximum;
    EXPECT_FALSE(e.isMemoryOperand(1, 0)) << line;
    p.a.cpuMode = qrtrans::kStmtMinimum;
    EXPECT_TRUE(e.isMemoryOperand(1, 0)) << line;
  }
}

TEST_F(QrtransEncoder, ControlRegistersImmediatesAndConditions) {
  EXPECT_EQ(encode(" LDC DMAM0,A", 0, 15), Bytes{0x22});
  p.a.settings.core = qrtrans::Core::B;
  EXPECT_EQ(encode(" LDC DMAM0,A", 0, 15), Bytes{0x42});
  p.a.settings.core = qrtrans::Core::A;
  EXPECT_EQ(encode(" INC 8,A", 0, 7), Bytes{0x00});
  EXPECT_EQ(encode(" INC 5,A", 0, 7), Bytes{0x05});
  EXPECT_EQ(encode(" LD XWA,0x12345678", 1, 6, 32), (Bytes{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(encode(" LD WA,0x1234", 1, 6, 16), (Bytes{0x34, 0x12}));
  EXPECT_EQ(encode(" JP NZ,0", 0, 14), Bytes{0x0E});
  EXPECT_EQ(encode(" LD A,B", 0, 1), Bytes{0x09});
  EXPECT_EQ(encode(" LD A,B", 0, 2), Bytes{0x01});
  EXPECT_EQ(encode(" LD RA3,B", 0, 2), (Bytes{0x07, 0x30}));
  EXPECT_EQ(encode(" LD XHL,XBC", 0, 4), Bytes{0x03});
  EXPECT_EQ(encode(" LD XHL,XBC", 0, 3), Bytes{0x0B});
}

TEST_F(QrtransEncoder, WidthsAndRanges) {
  parse(" LD A,300");
  qrtrans::OperandEncoder e(p.a, st, 8);
  EXPECT_FALSE(e.checkValueRange(1, 8, 0, false));
  EXPECT_TRUE(e.checkValueRange(1, 16, 0, false));
  EXPECT_TRUE(e.isImmediateOfWidth(1, 16));
  EXPECT_FALSE(e.isImmediateOfWidth(1, 8));
  EXPECT_EQ(e.operandWidth(1, 0), 10);

  // An external of a size class: its width, and every one is collected.
  std::string line = " LD A,";
  for (int i = 0; i < 40; ++i) {
    auto* s = p.a.symbols.createSymbol("x" + std::to_string(i), qrtrans::kSymExtern);
    s->sizeClass = i == 39 ? 24 : 8;
    line += (i ? "+x" : "x") + std::to_string(i);
  }
  parse(line);
  qrtrans::OperandEncoder many(p.a, st, 8);
  EXPECT_EQ(many.operandWidth(1, 0), 24);
  EXPECT_EQ(many.relocationList.size(), 40u);
  EXPECT_EQ(many.relocationList.back().width, 24);
}

TEST_F(QrtransEncoder, FullRegisterCodes) {
  EXPECT_EQ(qrtrans::fullRegisterCode(73), 0xE0);   // A
  EXPECT_EQ(qrtrans::fullRegisterCode(72), 0xE1);   // W
  EXPECT_EQ(qrtrans::fullRegisterCode(141), 0xE2);  // QA
  EXPECT_EQ(qrtrans::fullRegisterCode(81), 0xF0);   // IXL
  EXPECT_EQ(qrtrans::fullRegisterCode(261), 0xEC);  // XHL
  EXPECT_EQ(qrtrans::fullRegisterCode(180), 0xD0);  // WA'
  EXPECT_EQ(qrtrans::fullRegisterCode(229), 0x00);  // DMAS0
  EXPECT_EQ(qrtrans::fullRegisterCode(270), 0x50);  // DMAC4
}

}  // namespace
