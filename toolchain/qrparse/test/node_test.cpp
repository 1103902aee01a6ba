// Expression tree records: operator table, builders, copies and dumps.
#include "node.h"

#include <cstdio>

#include "arena.h"
#include "exprcode.h"
#include "fixture.h"
#include "front.h"
#include "grammar.h"
#include "irtext.h"
#include "macros.h"
#include "preproc.h"
#include "source.h"

namespace qrparse_test {
namespace {

using namespace qrparse;

// Trees on a scratch stream, with a writer for the dumps.
struct Scratch {
  std::FILE* file = std::tmpfile();
  std::FILE* messages = std::tmpfile();
  Front f{nullptr, file, messages, nullptr};
  Trees trees{f};
  Scratch() { f.ir.setStream(&f.stdOut); }
  ~Scratch() {
    std::fclose(file);
    std::fclose(messages);
  }
  static std::string slurp(std::FILE* fp) {
    std::fflush(fp);
    std::rewind(fp);
    std::string t;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) t.append(buf, n);
    return t;
  }
  std::string text() {
    f.stdOut.flush();
    return slurp(file);
  }
  std::string errors() { return slurp(messages); }
  Node* sym(const char* name, std::uint16_t number, int typeIndex = kInt) {
    Leaf* l = f.arenas.make<Leaf>(7);
    l->kind = kLeafAuto;
    l->type = BasicType(typeIndex);
    l->typeCode = l->type->code;
    // Symbol entries live beyond the expression (arena 2 here).
    Symbol* s = f.arenas.make<Symbol>(2);
    s->cls = kClassAuto;
    s->number = number;
    s->name = f.arenas.saveString(2, name);
    l->symbol = s;
    return trees.makeLeafNode(l);
  }
  Node* constant(std::int32_t v) {
    Leaf* l = f.arenas.make<Leaf>(7);
    l->kind = kLeafIntConst;
    l->type = BasicType(kInt);
    l->typeCode = l->type->code;
    l->value = v;
    return trees.makeLeafNode(l);
  }
};

TEST(QrparseNode, OperatorTable) {
  const struct {
    int index;
    const char* spelling;
    const char* name;
    std::uint16_t code;
  } cases[] = {
      {0, "dummy", "", 0x2000},      {1, "=", "=", 0xE201},        {3, "aconv", "cast", 0x6603},
      {15, "+", "+", 0xE50F},        {25, "add", "+", 0xE519},     {26, "offset", "address", 0xE51A},
      {37, "ADDR", "&", 0x6025},     {44, "==", "==", 0xF52C},     {48, "QULOG", "?", 0xF030},
      {53, "CCALL", "call", 0x6835}, {59, "TADDR", "&", 0},        {62, "AARG", "argument", 0x203E},
      {67, "LAB", "", 0xE043},       {71, "=", "initializing", 0}, {74, "BIT_OP", "+", 0xE44A},
  };
  for (const auto& c : cases) {
    const OperatorInfo& op = Operator(c.index);
    EXPECT_STREQ(op.spelling, c.spelling) << c.index;
    EXPECT_STREQ(op.name, c.name) << c.index;
    EXPECT_EQ(op.code, c.code) << c.index;
    // Every Node code carries its own index in bits 0-6.
    if (op.code) {
      EXPECT_EQ(op.code & 0x7F, c.index);
    }
  }
}

TEST(QrparseNode, CommutativeOperandsPutConstantsRightAndPointersLeft) {
  Scratch s;
  // x + 1 and 1 + x: the constant in slot 2 either way.
  for (bool constantFirst : {false, true}) {
    Node* x = s.sym("x", 1);
    Node* one = s.constant(1);
    Node* n = constantFirst ? s.trees.makeBinaryNode(one, x, 0xE50F) : s.trees.makeBinaryNode(x, one, 0xE50F);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->left, x->reop);
    EXPECT_EQ(n->right, one->reop);
    EXPECT_EQ(n->reop->producer, n);
  }
  // 2 + p: the pointer goes left.
  Node* p = s.sym("p", 2);
  p->reop->typeCode = 0x0A14;
  Node* add = s.trees.makeBinaryNode(s.constant(2), p, 0xE519);
  EXPECT_EQ(add->left, p->reop);
  // Not commutative: the order stays.
  Node* two = s.constant(2);
  Node* sub = s.trees.makeBinaryNode(two, s.sym("y", 3), 0xE410);
  EXPECT_EQ(sub->left, two->reop);
  // A temporary operand is consumed by its new Node.
  Node* outer = s.trees.makeBinaryNode(add, s.constant(3), 0xE50F);
  EXPECT_EQ(add->reop->consumer, outer);
  // A declaration record in a slot drops the whole Node.
  Leaf* decl = s.f.arenas.make<Leaf>(7);
  decl->kind = 0x2020;
  EXPECT_EQ(s.trees.makeBinaryNode(s.trees.makeLeafNode(decl), s.constant(1), 0xE50F), nullptr);
  EXPECT_EQ(s.trees.makeLeafNode(nullptr), nullptr);
}

TEST(QrparseNode, ComparisonsDecidedByTheOperandRange) {
  const struct {
    int typeIndex;
    int op;  // operator index
    double value;
    bool floating;
    int decided;  // -1 not decided, else the result
  } cases[] = {
      // Equality is widened to what the bits hold in either signedness.
      {kInt, 44, 70000, false, 0},
      {kInt, 45, 70000, false, 1},
      {kInt, 44, 40000, false, -1},
      {kUChar, 41, 0, false, 0},
      {kUChar, 40, 255, false, 1},
      {kUChar, 44, -1, false, -1},
      {kChar, 43, 127, false, 0},
      {kChar, 42, -128, false, 1},
      {kChar, 41, 100, false, -1},
      // The float row uses the type's exact largest value.
      {kFloat, 43, 3.5e38, true, 0},
      {kFloat, 40, 3.4028234663852886e38, true, 1},
      {kFloat, 43, 3.4e38, true, -1},
      {kLongDouble, 43, 1e300, true, -1},
  };
  for (const auto& c : cases) {
    Scratch s;
    ExprCode code(s.f, s.trees);
    Node* k = s.constant(0);
    if (c.floating) {
      k->reop->kind = kLeafDoubleConst;
      k->reop->type = BasicType(kDouble);
      k->reop->typeCode = k->reop->type->code;
      k->reop->fvalue = c.value;
    } else {
      k->reop->kind = kLeafLongConst;
      k->reop->type = BasicType(kLong);
      k->reop->typeCode = k->reop->type->code;
      k->reop->value = static_cast<std::int32_t>(c.value);
    }
    Node* cmp = s.trees.makeBinaryNode(s.sym("x", 1, c.typeIndex), k, Operator(c.op).code);
    bool decided = code.chkCmpMaxMin(cmp, BasicType(c.typeIndex));
    EXPECT_EQ(decided, c.decided >= 0) << c.typeIndex << " " << c.op << " " << c.value;
    if (decided) {
      EXPECT_EQ(cmp->right->kind, kLeafIntConst);
      EXPECT_EQ(cmp->right->value, c.decided);
    }
  }
  EXPECT_TRUE(ExprCode::isOutOfRange(0x12, -1));
  EXPECT_FALSE(ExprCode::isOutOfRange(0x0A, 32767));
  EXPECT_TRUE(ExprCode::isOutOfRange(0x0A, 32768));
  EXPECT_TRUE(ExprCode::isOutOfRange(0x09, 128));
  EXPECT_FALSE(ExprCode::isOutOfRange(0x14, -1));
  EXPECT_TRUE(ExprCode::isOutOfRange(0x25, 0));
}

TEST(QrparseNode, CopiedTreeOutlivesTheExpressionArena) {
  Scratch s;
  // a < b + c
  Node* sum = s.trees.makeBinaryNode(s.sym("b", 2), s.sym("c", 3), 0xE50F);
  Node* cmp = s.trees.makeBinaryNode(s.sym("a", 1), sum, 0xF429);
  cmp->reop->type = BasicType(kBool);
  s.trees.dumpTree(cmp);
  std::string before = s.text();
  Node* copy = s.trees.dupNode(cmp);
  s.f.arenas.resetArea(7);
  // The arena's memory is reused: the copy must not depend on it.
  for (int i = 0; i < 64; ++i) s.f.arenas.allocArea(7, 64);
  s.trees.dumpTree(copy);
  std::string after = s.text().substr(before.size());
  EXPECT_EQ(after, before);
  EXPECT_EQ(before,
            "  Op \"<\" (2 Operands + ReOp) Re <16>\n"
            "    Sym Auto : I1 'a' <6>\n"
            "    Op \"+\" (2 Operands + ReOp) Re <NULL>\n"
            "      Sym Auto : I2 'b' <6>\n"
            "      Sym Auto : I3 'c' <6>\n");
  EXPECT_EQ(copy->right->consumer, copy);
  EXPECT_EQ(copy->reop->producer, copy);
}

TEST(QrparseNode, DumpLines) {
  Scratch s;
  Node* n = s.trees.makeBinaryNode(s.constant(-1), s.sym("x", 4), 0xF42E);  // &&
  n->trueLabel = 3;
  n->falseLabel = 4;
  Leaf* mem = n->left;
  mem->kind |= kFlagMem;
  s.trees.dumpNode(n, 100);  // clamped to 80
  s.trees.dumpNode(nullptr, 0);
  s.trees.dumpLeaf(nullptr, 1);
  std::string pad(81 * 2, ' ');
  EXPECT_EQ(s.text(), pad + "Op \"&&\" (2 Operands + ReOp) true : 3, false : 4 Re <NULL>\n" + pad +
                          "MEM : Val Sint : -1 (0xffffffff) <6>\n" + pad + "Sym Auto : I4 'x' <6>\n" +
                          "  NULL Operator\n    NULL Operand\n");
}

TEST(QrparseNode, CopyOfALabelNodeIsAnInternalError) {
  Scratch s;
  Node* lab = s.f.arenas.make<Node>(7);
  lab->code = 0xE043;
  EXPECT_THROW(s.trees.dupNode(lab), RunStop);
  EXPECT_TRUE(Contains(s.errors(), "dupNode : operator OpLABEL")) << s.errors();
}

TEST(QrparseNode, DeclaratorDump) {
  Scratch s;
  Dec array{kDecArray, nullptr, 4};
  Dec attr{kDecAttr, &array, 4 | (2 << 8)};
  Dec cnst{kDecConst, &attr, 0};
  Dec ptr{kDecPointer, &cnst, 3};
  Dec mem{kDecMemSize, &ptr, 1};
  Dec plain{kDecPointer, nullptr, 0};
  s.trees.dumpDec(&mem, 0);
  s.trees.dumpDec(&plain, 0);
  EXPECT_EQ(s.text(),
            "  MemDec, Size: 1(tiny)\n   Next:\n"
            "    PtrDec, Size: 3(far)\n     Next:\n"
            "      ConstDec,\n       Next:\n"
            "        FuncAttr, Attr 516 = regbank(2)\n         Next:\n"
            "          ArrayDec, Element: 4\n"
            "  PtrDec, default size\n");
}

class QrparseParsedTrees : public QrparseTest {
 protected:
  // The dumps of the trees the parser builds for expression statements.
  std::vector<std::string> trees(const std::string& source) {
    write("g.c", source);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    {
      const char* const noEnv[] = {nullptr};
      Front f(nullptr, out, err, noEnv);
      f.ir.setStream(&f.stdOut);
      f.macros.EnterFirstGroup();
      f.settings.currentDir = "C:\\";
      ReadOptions(f, {});
      f.settings.inputName = "g.c";
      f.settings.sourcePath = "C:\\g.c";
      f.source.OpenSource(f.settings.inputName);
      f.macros.EnterLateGroup();
      f.pp.SetupIncludePath();
      f.lexer.InitKeywords();
      Trees dumper(f);
      f.parser = MakeGrammarParser(f, {}, [&](const Node* n) { dumper.dumpTree(n); });
      f.parser->parseUnit();
      f.stdOut.flush();
    }
    std::vector<std::string> dump;
    for (const std::string& line : Lines(Scratch::slurp(out)))
      if (line.rfind("  ", 0) == 0) dump.push_back(line);
    std::fclose(out);
    std::fclose(err);
    return dump;
  }
};

TEST_F(QrparseParsedTrees, StatementsBecomeTypedOperatorRecords) {
  // Results carry their types; constants fold later, in the optimiser.
  EXPECT_EQ(trees("int a, b;\nenum { K = 4 };\nvoid f(void) { int i; a = b + 2 * 3; a += K; i++; a = b = i; }\n"),
            (std::vector<std::string>{
                "  Op \"=\" (2 Operands + ReOp) Re <6>",
                "    Sym Global : _a 'a' <6>",
                "    Op \"+\" (2 Operands + ReOp) Re <6>",
                "      Sym Global : _b 'b' <6>",
                "      Op \"*\" (2 Operands + ReOp) Re <6>",
                "        Val Sint : 2 (0x2) <6>",
                "        Val Sint : 3 (0x3) <6>",
                "  Op \"+=\" (2 Operands + ReOp) Re <6>",
                "    Sym Global : _a 'a' <6>",
                "    Val Sint : 4 (0x4) <6>",
                "  Op \"++\" (2 Operands + ReOp) Re <6>",
                "    Sym Auto : I1 'i' <6>",
                "    Val Sint : 1 (0x1) <6>",
                // Assignments group to the right.
                "  Op \"=\" (2 Operands + ReOp) Re <6>",
                "    Sym Global : _a 'a' <6>",
                "    Op \"=\" (2 Operands + ReOp) Re <6>",
                "      Sym Global : _b 'b' <6>",
                "      Sym Auto : I1 'i' <6>",
            }));
  // Parameters of the definition are found in its body.
  std::vector<std::string> dump = trees("void f(int a) { a = 1; }\n");
  ASSERT_EQ(dump.size(), 3u);
  EXPECT_EQ(dump[1].rfind("    Sym Para : P", 0), 0u) << dump[1];
  // An undeclared name becoming an operand is declared as an int on the spot.
  EXPECT_EQ(trees("void f(void) { x = 1; }\n"),
            (std::vector<std::string>{"  Op \"=\" (2 Operands + ReOp) Re <6>", "    Sym Auto : I1 'x' <6>",
                                      "    Val Sint : 1 (0x1) <6>"}));
}

}  // namespace
}  // namespace qrparse_test
