// Expression trees: kinds, values and messages of both evaluators.
#include "expr.h"
#include "fixture.h"

namespace {

using qrtrans_test::Parts;

class QrtransExpr : public ::testing::Test {
 protected:
  void SetUp() override {
    a.files = {{"t.asm", 0}};
    a.passNumber = 2;
    a.files[0].line = 1;
    code = a.symbols.createSection("CODE1", qrtrans::kSecCode);
    code->file = 0;
    other = a.symbols.createSection("OTHER", qrtrans::kSecCode);
    other->file = 0;
    absSec = a.symbols.createSection("ABS1", qrtrans::kSecCode | qrtrans::kSecAbs);
    absSec->file = 0;
    a.currentSection = code;
    label("L1", code, 4);
    label("L2", code, 10);
    label("O1", other, 2);
    label("O2", other, 8);
    label("A1", absSec, 0x100);
    qrtrans::SymbolEntry* e = a.symbols.createSymbol("EXT", qrtrans::kSymExtern);
    e->overallLine = 1;
    qrtrans::SymbolEntry* q = a.symbols.createSymbol("FIVE", qrtrans::kSymEqu);
    q->value = 5;
    q->overallLine = 1;
  }
  void label(const char* name, qrtrans::SectionEntry* sec, int value) {
    qrtrans::SymbolEntry* s = a.symbols.createSymbol(name, qrtrans::kSymLabel);
    s->section = sec;
    s->value = value;
    s->overallLine = 1;
  }
  qrtrans::ExprNode* num(std::int32_t v) { return qrtrans::makeIntConstNode(pool, v); }
  qrtrans::ExprNode* sym(const char* name) { return qrtrans::makeSymbolNode(a, pool, name); }
  qrtrans::ExprNode* op(qrtrans::ExprNode* l, int o, qrtrans::ExprNode* r = nullptr) {
    return qrtrans::makeOpNode(pool, l, r, o);
  }
  std::string shown() {
    a.passNumber = 3;
    a.flushAllMessages();
    return p.err();
  }

  Parts p;
  qrtrans::Assembler& a = p.a;
  qrtrans::ExprPool pool;
  qrtrans::SectionEntry* code = nullptr;
  qrtrans::SectionEntry* other = nullptr;
  qrtrans::SectionEntry* absSec = nullptr;
};

TEST_F(QrtransExpr, KindsOfCombinations) {
  using namespace qrtrans;
  struct Row {
    ExprNode* node;
    int kind;
    std::int32_t value;
  };
  const Row rows[] = {
      {op(sym("L2"), kOpSub, sym("L1")), KIND_ABSREL, 6},
      {op(sym("O2"), kOpSub, sym("O1")), KIND_ABS, 6},
      {op(sym("L1"), kOpSub, sym("EXT")), KIND_RELOC, 0},
      {op(sym("O1"), kOpAdd, sym("O2")), KIND_RELOC, 0},
      {op(sym("O1"), kOpMul, num(2)), KIND_RELOC, 4},
      {op(sym("L1"), kOpAdd, num(2)), KIND_LOCAL, 6},
      {sym("A1"), KIND_ABSREL, 0x100},
      {op(num(3), kOpAdd, sym("A1")), KIND_ABS, 0x103},
      {op(sym("A1"), kOpAdd, num(3)), KIND_ABSREL, 0x103},
      {op(sym("FIVE"), kOpMul, num(3)), KIND_ABS, 15},
      {op(num(1), kOpShl, num(32)), KIND_ABS, 0},
      {op(num(-8), kOpShr, num(1)), KIND_ABS, -4},
      {op(num(0x1FF), kOpField, num(8)), KIND_ABS, 0xFF},
      {op(num(5), kOpNeg), KIND_ABS, -5},
      {op(num(5), kOpNot), KIND_ABS, ~5},
      {op(num(7), kOpMod, num(4)), KIND_ABS, 3},
      {op(num(-7), kOpDiv, num(2)), KIND_ABS, -3},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    ExprValue v = evalExpr(a, rows[i].node);
    EXPECT_EQ(v.kind, rows[i].kind) << "row " << i;
    EXPECT_EQ(v.value, rows[i].value) << "row " << i;
  }
  EXPECT_EQ(shown(), "t.asm 1 : qrtrans-Warning-501 : Operand value is out of range\n");
}

TEST_F(QrtransExpr, FieldWidthsAndDivision) {
  using namespace qrtrans;
  a.passNumber = 1;
  for (int width : {0, 33}) {
    a.lineErrorFlag = false;
    EXPECT_EQ(evalExpr(a, op(num(1), kOpField, num(width))).kind, KIND_RELOC);
  }
  a.lineErrorFlag = false;
  ExprValue v = evalExpr(a, op(num(5), kOpDiv, num(0)));
  EXPECT_EQ(v.value, 0);
  a.lineErrorFlag = false;
  evalExpr(a, op(sym("EXT"), kOpDiv, num(0)));  // an external dividend: no message
  std::string err = shown();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_NE(err.find("-206 : Invalid expression"), std::string::npos);
  EXPECT_NE(err.find("-201 : Attempt to divide by zero"), std::string::npos);
  EXPECT_EQ(fieldWidthOf(a, op(op(num(1), kOpField, num(12)), kOpAdd, op(num(1), kOpField, num(4)))), 12);
}

TEST_F(QrtransExpr, UndefinedAndForwardSymbols) {
  using namespace qrtrans;
  ExprValue v = evalExpr(a, sym("NOWHERE"));
  EXPECT_EQ(v.kind, KIND_ERROR);
  a.files[0].line = 2;
  a.lineErrorFlag = false;
  a.overallLine = 2;
  a.statementCode = kStmtDsb;
  SymbolEntry* later = a.symbols.createSymbol("LATER", kSymEqu);
  later->overallLine = 5;
  EXPECT_EQ(evalExpr(a, sym("LATER")).kind, KIND_ERROR);
  a.statementCode = 0;
  a.files[0].line = 3;
  a.lineErrorFlag = false;
  std::int32_t value = 0;
  EXPECT_EQ(evalAbsolute(a, op(sym("FIVE"), kOpShl, num(2)), value), KIND_ABS);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(evalAbsolute(a, sym("EXT"), value), KIND_ERROR);
  EXPECT_EQ(shown(),
            "t.asm 1 : qrtrans-Error-221 : Undefined symbol\n"
            "t.asm 2 : qrtrans-Error-223 : Not allowed forward reference\n"
            "t.asm 3 : qrtrans-Error-226 : Illegal symbol reference\n");
  // In pass 1 an undefined symbol is a relocation.
  a.passNumber = 1;
  EXPECT_EQ(evalExpr(a, sym("NOWHERE")).kind, KIND_RELOC);
  // STARTOF of a label's name.
  a.lineErrorFlag = false;
  EXPECT_EQ(makeAttrNode(a, pool, "L1", kAttrStartof), nullptr);
  EXPECT_NE(makeAttrNode(a, pool, "SEC9", kAttrSizeof), nullptr);
  EXPECT_EQ(bitLength(-1, 0), 1);
  EXPECT_EQ(bitLength(255, 1), 8);
  EXPECT_EQ(bitLength(255, 0), 9);
}

TEST_F(QrtransExpr, FloatingOperands) {
  using namespace qrtrans;
  NumLiteral lit{"+1.5", kTokenFloating, 64};
  ExprNode* f = makeConstNode(a, pool, lit);
  ExprValue v = evalExpr(a, op(f, kOpMul, num(2)));
  EXPECT_TRUE(v.floating);
  EXPECT_EQ(floatToInteger(a, v.pair), 3);
  std::int32_t value = 0;
  EXPECT_EQ(evalAbsolute(a, f, value), KIND_ABS);
  EXPECT_EQ(value, 1);
  ExprValue zero = evalExpr(a, op(f, kOpSub, f));
  EXPECT_FALSE(zero.floating);
  EXPECT_EQ(zero.value, 0);
}

// The integer constants' shared nodes, small values found in a table and
// the rest by hash, against a pool that hashes every value: the same node
// for the same value, made at its first use, at the table's edges too.
TEST(QrtransExprPool, SmallConstantsShareTheNodesOfHashedOnes) {
  qrtrans::ExprPool table, hashed;
  hashed.hashEveryConstant = true;
  constexpr std::int32_t low = qrtrans::ExprPool::kSmallLow, high = qrtrans::ExprPool::kSmallHigh;
  const std::int32_t values[] = {0,        1,        0,        -1,       low,     low - 1,    low + 1,
                                 high - 1, high,     high + 1, high - 1, low,     0x7FFFFFFF, -0x7FFFFFFF - 1,
                                 0x12345,  -0x12345, 42,       high,     low - 1, 0x7FFFFFFF, 1};
  for (int round = 0; round < 2; ++round) {
    for (std::int32_t v : values) {
      const qrtrans::ExprNode* a = table.intConstant(v);
      const qrtrans::ExprNode* b = hashed.intConstant(v);
      EXPECT_EQ(a->value, v);
      EXPECT_EQ(a->tag, qrtrans::ExprNode::kConstant);
      EXPECT_FALSE(a->floating);
      EXPECT_EQ(a->ref, b->ref) << v;
    }
  }
  // Once sharing ends, values are shared anew from then on in both.
  table.endSharing();
  hashed.endSharing();
  for (std::int32_t v : values) EXPECT_EQ(table.intConstant(v)->ref, hashed.intConstant(v)->ref) << v;
}

}  // namespace
