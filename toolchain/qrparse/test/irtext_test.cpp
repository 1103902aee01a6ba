// The intermediate text: operand spellings, counters, the frame written at
// the start of a run, and the golden files the code generator's reader
// shares.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "arena.h"
#include "fixture.h"
#include "front.h"
#include "irtext.h"
#include "tree.h"

namespace qrparse_test {
namespace {

using namespace qrparse;

std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(QRPARSE_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares with a golden file, or rewrites it when asked to.
void CheckGolden(const std::string& name, const std::string& text) {
  if (std::getenv("QRPARSE_UPDATE_GOLDEN")) {
    std::ofstream(std::string(QRPARSE_TESTDATA) + "/" + name, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, ReadGolden(name)) << name;
}

std::string FromCrLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

class QrparseIrText : public QrparseTest {
 protected:
  // A writer on a scratch stream, with arenas for its records.
  struct Writer {
    std::FILE* file = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    Front f{nullptr, file, messages, nullptr};
    Writer() { f.ir.setStream(&f.stdOut); }
    ~Writer() {
      std::fclose(file);
      std::fclose(messages);
    }
    std::string text() {
      f.stdOut.flush();
      std::rewind(file);
      std::string t;
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) t.append(buf, n);
      return t;
    }
    Leaf* leaf(std::uint16_t kind, int typeIndex = 0) {
      Leaf* l = f.arenas.make<Leaf>(6);
      l->kind = kind;
      l->type = typeIndex ? BasicType(typeIndex) : nullptr;
      return l;
    }
    Leaf* constant(std::uint16_t kind, int typeIndex, std::int32_t value) {
      Leaf* l = leaf(kind, typeIndex);
      l->value = value;
      return l;
    }
    Leaf* floating(std::uint16_t kind, int typeIndex, double value) {
      Leaf* l = leaf(kind, typeIndex);
      l->fvalue = value;
      return l;
    }
    Leaf* symbol(std::uint16_t kind, std::uint8_t cls, std::uint16_t number, const char* asmName = nullptr) {
      Leaf* l = leaf(kind, kInt);
      Symbol* s = f.arenas.make<Symbol>(6);
      s->cls = cls;
      s->number = number;
      s->asmName = asmName ? f.arenas.saveString(6, asmName) : nullptr;
      l->symbol = s;
      return l;
    }
    Leaf* reg(std::uint16_t kind, int typeIndex, std::uint16_t number) {
      Leaf* l = leaf(kind, typeIndex);
      l->reg = number;
      return l;
    }
  };
};

TEST_F(QrparseIrText, OperandSpellings) {
  Writer w;
  Leaf* label = w.leaf(kLeafLabel);
  label->label = 12;
  Leaf* boolLeaf = w.leaf(kLeafBool, kBool);
  boolLeaf->value = 1;
  std::string longName(1500, 'n');
  Leaf* memAuto = w.symbol(static_cast<std::uint16_t>(kLeafAuto | unsigned{kFlagMem}), kClassAuto, 4);
  struct Case {
    const Leaf* leaf;
    std::string spelled;
  } cases[] = {
      {w.symbol(kLeafFunction, kClassFunction, 0, "_main"), "@_main"},
      {w.symbol(kLeafGlobal, kClassGlobal, 0, "_g"), "@_g"},
      {w.symbol(kLeafFunction, kClassFunction, 0, longName.c_str()), "@" + longName.substr(0, 1024)},
      {w.symbol(kLeafParam, kClassParam, 2), "P2"},
      {w.symbol(kLeafStatic, kClassStatic, 3), "S3"},
      {w.symbol(kLeafAuto, kClassAuto, 4), "I4"},
      {memAuto, "I4"},
      {w.symbol(kLeafTempSymbol, kClassTemporary, 5), "T5"},
      {w.symbol(kLeafResult, kClassResult, 0), "A"},
      {w.leaf(kLeafResult), "A"},
      {w.constant(kLeafSChar, kChar, -5), "#-5"},
      {w.constant(kLeafUCharConst, kUChar, 200), "#200"},
      {w.constant(kLeafShortConst, kShort, 7), "#7"},
      {w.constant(kLeafUShortConst, kUShort, 200), "#U200"},
      {w.constant(kLeafIntConst, kInt, -1), "#-1"},
      {w.constant(kLeafUIntConst, kUInt, 200), "#U200"},
      {w.constant(kLeafLongConst, kLong, -1), "#L-1"},
      {w.constant(kLeafULongConst, kULong, 5), "#LU5"},
      {w.constant(kLeafULongConst, kULong, -1), "#LU4294967295"},
      {w.floating(kLeafFloatConst, kFloat, 1.5), "#F1.50000000e+00"},
      {w.floating(kLeafDoubleConst, kDouble, 0.1), "#D1.0000000000000001e-01"},
      {w.floating(kLeafLongDoubleConst, kLongDouble, -2.0), "#X-2.00000000000000000000e+00"},
      {w.constant(kLeafIntConst, kBool, 3), "true"},
      {w.constant(kLeafIntConst, kBool, 0), "false"},
      {boolLeaf, "true"},
      {label, "L12"},
      {w.reg(kLeafRegister, kChar, 9), "GB1"},
      {w.reg(kLeafRegister, kInt, 2), "GW2"},
      {w.reg(kLeafRegister, kLong, 12), "GL4"},
      {w.reg(kLeafFlag, kInt, 2), "GFV"},
      {w.reg(kLeafControl, kChar, 20), "GCB6"},
      {w.reg(kLeafControl, kChar, 40), "GCB14"},
      {w.reg(kLeafControl, kInt, 12), "GCW3"},
      {w.reg(kLeafControl, kInt, 30), "GCW8"},
      {w.reg(kLeafControl, kLong, 16), "GCL16"},
      {w.reg(kLeafControl, kLong, 20), "GCL10"},
      {w.leaf(kLeafString, kChar), "other type"},
      {w.leaf(kLeafUndefined, kInt), "other type"},
  };
  for (const Case& c : cases) EXPECT_EQ(w.f.ir.operandText(c.leaf), c.spelled);
  // While an inline function is collected statics are spelled "@..S".
  w.f.ir.collectingInline = true;
  EXPECT_EQ(w.f.ir.operandText(cases[4].leaf), "@..S3");
}

TEST_F(QrparseIrText, OperandsGolden) {
  Writer w;
  IrWriter& ir = w.f.ir;
  std::vector<Leaf*> operands = {
      w.symbol(kLeafFunction, kClassFunction, 0, "_main"),
      w.symbol(kLeafGlobal, kClassGlobal, 0, "_g"),
      w.symbol(kLeafParam, kClassParam, 1),
      w.symbol(kLeafStatic, kClassStatic, 2),
      w.symbol(kLeafAuto, kClassAuto, 3),
      w.symbol(kLeafResult, kClassResult, 0),
      w.constant(kLeafSChar, kChar, -5),
      w.constant(kLeafUCharConst, kUChar, 200),
      w.constant(kLeafIntConst, kInt, -1),
      w.constant(kLeafUIntConst, kUInt, 200),
      w.constant(kLeafLongConst, kLong, -1),
      w.constant(kLeafULongConst, kULong, 5),
      w.floating(kLeafFloatConst, kFloat, 1.5),
      w.floating(kLeafDoubleConst, kDouble, 0.1),
      w.floating(kLeafLongDoubleConst, kLongDouble, 2.0),
      w.constant(kLeafIntConst, kBool, 1),
      w.constant(kLeafIntConst, kBool, 0),
      w.reg(kLeafRegister, kInt, 2),
      w.reg(kLeafFlag, kInt, 3),
      w.reg(kLeafControl, kLong, 20),
  };
  Leaf* t1 = w.leaf(kLeafTemporary, kInt);
  Leaf* t2 = w.leaf(kLeafTemporary, kULong);
  Leaf* t3 = w.leaf(kLeafTemporary);
  for (Leaf* t : {t1, t2, t3}) ir.newTemporary(t);
  operands.insert(operands.end(), {t1, t2, t3});
  for (const Leaf* l : operands) {
    ir.writeRecord("CARG,");
    ir.spellOperand(l);
    ir.PutIrChar('\n');
  }
  Leaf* label = w.leaf(kLeafLabel);
  label->label = ir.newLabel();
  ir.write("LAB,");
  ir.spellOperand(label);
  ir.PutIrChar('\n');
  CheckGolden("operands.ir", w.text());
}

TEST_F(QrparseIrText, Counters) {
  Writer w;
  IrWriter& ir = w.f.ir;
  Leaf* a = w.leaf(kLeafTemporary, kInt);
  Leaf* b = w.leaf(kLeafTemporary, kInt);
  ir.newTemporary(a);
  ir.newTemporary(b);
  EXPECT_EQ(ir.operandText(b), "T2");
  EXPECT_EQ(ir.newLabel(), 1);
  EXPECT_EQ(ir.newLabel(), 2);
  EXPECT_EQ(ir.newStatic(), 1);
  EXPECT_EQ(ir.newParam(), 1);
  ir.endFunction();
  // Temporaries, parameters, automatics and blocks start again; labels
  // and statics go on.
  Leaf* c = w.leaf(kLeafTemporary, kInt);
  ir.newTemporary(c);
  EXPECT_EQ(ir.operandText(c), "T1");
  EXPECT_EQ(ir.newLabel(), 3);
  EXPECT_EQ(ir.newStatic(), 2);
  EXPECT_EQ(ir.newParam(), 1);
  EXPECT_EQ(w.text(), "\tT1,6\n\tT2,6\n\tT1,6\n");

  // Label 50000 is the last one.
  int status = 0;
  try {
    for (int i = 4; i <= 50000; ++i) ir.newLabel();
    EXPECT_EQ(status, 0);
    ir.newLabel();
  } catch (const RunStop& stop) {
    status = stop.status;
  }
  EXPECT_EQ(status, 1);
}

TEST_F(QrparseIrText, TemporaryCounterWrapIsFatal) {
  Writer w;
  int status = 0;
  int made = 0;
  try {
    for (;; ++made) {
      w.f.ir.newTemporary(w.leaf(kLeafTemporary, kInt));
      if (made % 1000 == 0) w.f.arenas.resetArea(6);
    }
  } catch (const RunStop& stop) {
    status = stop.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(made, 65534);
}

struct GoldenCase {
  const char* golden;
  const char* source;
  std::vector<std::string> options;
};

TEST_F(QrparseIrText, FrameGoldens) {
  for (const char* name : {"empty.c", "unit.c", "config.h"})
    write("src/" + std::string(name), ReadGolden("frame/" + std::string(name)));
  const GoldenCase cases[] = {
      {"empty.ir", "empty.c", {}},
      {"stack.ir", "empty.c", {"-Xs"}},
      {"data_section.ir", "empty.c", {"-Zd", "mydata"}},
      {"sections.ir",
       "empty.c",
       {"-ms", "-Xs", "-Zt", "mycode,near", "-Zc", "myconst,compact", "-Zd", "mydata,tiny", "-ZD", "near", "-Zi",
        "myio"}},
      {"unit.ir", "unit.c", {"-gd"}},
      {"unit_nofiles.ir", "unit.c", {"-gd", "-zF"}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    std::vector<std::string> args = c.options;
    args.push_back("C:\\src\\" + std::string(c.source));
    args.push_back("C:\\src\\out.ir");
    run(args);
    EXPECT_EQ(last_.status, 0);
    EXPECT_EQ(last_.err, "");
    std::string written = read("src/out.ir");
    // Text mode: every line ends in CR LF.
    EXPECT_EQ(Count(written, "\r\n"), Count(written, "\n"));
    CheckGolden(c.golden, FromCrLf(written));
  }
}

}  // namespace
}  // namespace qrparse_test
