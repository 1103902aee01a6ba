// Names, scope paths, registers, bit fields, references and addresses.
#include <gtest/gtest.h>

#include <string>

#include "evalworld.h"
#include "symstore/evalview.h"

namespace evaltest {
namespace {

class Names : public EvalWorld {};

TEST_F(Names, Values) {
  const struct {
    const char* text;
    int kind;
    std::int32_t value;
  } rows[] = {
      {"g", 1, 5},
      {"::g", 1, 5},
      {"prog:g", 1, 5},
      {"\"main.c\":g", 1, 5},
      {"loc", 1, 42},
      {"main:loc", 1, 42},
      {"prog:main:loc", 1, 42},
      {"r", 1, 0x1234},
      {"rf", 1, 0x1234},
      {"K", 1, 7},
      {"ref", 1, 5},
      {"*p", 1, 'h'},
      {"p[1]", 1, 'i'},
      {"a[4]", 1, 14},
      {"*(a + 2)", 1, 12},
      {"bits.f", 1, 5},
      {"bits.s", 1, -3},
      {"(&bits)->f", 1, 5},
      {"@0x2000@2", 1, 5},
      {"@0x2000@1", 1, 5},
      {"@0x2002", 1, 0x75307530},
      {"$R0", 1, 0x1234},
      {"$R0$1", 1, 0x1234},
      {"$ADC", 1, 0xABC},
      {"$PSW", 1, 3},
      {"\"main.c\":10", 5, 0x1000},
      {":12", 5, 0x1010},
      {"main", 5, 0x1000},
      {"&g", 5, 0x2000},
      {"&a[2]", 5, 0x2014},
  };
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    EXPECT_EQ(1, o.ok) << r.text << " error " << o.error;
    EXPECT_EQ(r.kind, o.kind) << r.text;
    EXPECT_EQ(r.value, o.integer) << r.text;
  }
}

TEST_F(Names, Errors) {
  const struct {
    const char* text;
    std::int32_t error;
    int kind;
  } rows[] = {
      {"oloc", 37, -1},      {"nope", 135, 0},       {"FFh", 135, 0},
      {"main:nope", 135, 0}, {"prog:nope", 135, 0},  {"main:g", 135, 0},
      {"nomod:x", 132, 0},   {"nomod:f:x", 133, 0},  {"prog:nof:x", 134, 0},
      {"\"x.c\":g", 136, 0}, {"\"x.c\":10", 136, 0}, {"\"main.c\":99", 137, 0},
      {"$NOPE", 131, 0},     {"$ACC", 42, 1},        {"a[1.0]", 146, 0},
      {"&bits.f", 127, 0},   {"&5", 127, 0},         {"(struct Nope *)0", 138, 0},
  };
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    EXPECT_EQ(0, o.ok) << r.text;
    EXPECT_EQ(r.error, o.error) << r.text;
    EXPECT_EQ(r.kind, o.kind) << r.text;
  }
}

TEST_F(Names, RegisterTypesFollowTheirWidth) {
  symstore::OEvaluate e;
  ASSERT_EQ(1, e.Evaluate("$ADC", {}));
  EXPECT_EQ(226, e.Value().Type->GetKind()) << "a 12-bit register is unsigned 16-bit";
  ASSERT_EQ(1, e.Evaluate("$PSW", {}));
  EXPECT_EQ(176, e.Value().Type->GetKind()) << "a flag register is int";
}

// The program counter, stack pointer and status register of a Vorn target,
// with and without a bank suffix: read, typed by width and shown in hex.
TEST_F(Names, ProcessorRegistersWithAndWithoutBank) {
  debugger->registers = {
      {"PC", 0xFF0123, 32, false}, {"XSP", 0x8FFC, 32, false}, {"SR", 0xF800, 16, false}, {"IFF", 7, 3, true}};
  const struct {
    const char* text;
    std::int32_t value;
    int typeKind;
    LONG bank;
    const char* shown;
  } rows[] = {
      {"$PC", 0xFF0123, 228, -1, "0x00ff0123"},  {"$PC$0", 0xFF0123, 228, 0, "0x00ff0123"},
      {"$pc$2", 0xFF0123, 228, 2, "0x00ff0123"}, {"$XSP", 0x8FFC, 228, -1, "0x00008ffc"},
      {"$SR", 0xF800, 226, -1, "0xf800"},        {"$IFF", 7, 176, -1, "0x00000007"},
  };
  for (const auto& r : rows) {
    debugger->registerBank = -2;
    const Outcome o = Eval(r.text);
    EXPECT_EQ(1, o.ok) << r.text << " error " << o.error;
    EXPECT_EQ(r.value, o.integer) << r.text;
    EXPECT_EQ(r.bank, debugger->registerBank) << r.text;
    EXPECT_EQ(r.shown, Text(r.text, 1)) << r.text;
    symstore::OEvaluate e;
    ASSERT_EQ(1, e.Evaluate(r.text, {})) << r.text;
    EXPECT_EQ(r.typeKind, e.Value().Type->GetKind()) << r.text;
  }
}

TEST_F(Names, ScopeFollowsTheSelectedFrame) {
  debugger->framePc = 0x1050;
  EXPECT_EQ(43, Eval("rf").integer) << "outside its register range rf lives in its frame slot";
  EXPECT_EQ(0x1234, Eval("r").integer);
  debugger->framePc = 0x1090;
  const Outcome r = Eval("r");
  EXPECT_EQ(37, r.error);
  EXPECT_EQ(-1, r.kind);
  debugger->frameAddress = -1;
  EXPECT_EQ(37, Eval("loc").error) << "no frame";
  debugger->framePc = 0x1100;
  debugger->frameAddress = 0x9000;
  debugger->Poke(0x9002, {9, 0});
  EXPECT_EQ(9, Eval("oloc").integer);
  EXPECT_EQ(37, Eval("loc").error);
}

TEST_F(Names, MembersThroughThisInsideAMemberFunction) {
  debugger->framePc = 0x1200;
  debugger->Poke(kFrame, {0x00, 0x30, 0, 0});
  const Outcome inside = Eval("m");
  EXPECT_EQ(1, inside.ok) << inside.error;
  EXPECT_EQ(77, inside.integer);
  EXPECT_EQ(77, Eval("this->m").integer);
  debugger->framePc = static_cast<std::int32_t>(kMainStart);
  EXPECT_EQ(135, Eval("m").error) << "no member function, no symbol of that name";
}

TEST_F(Names, OverloadsAreChosenAndNamedInFull) {
  program->AddFunction(mainModule, "over", 0x1300, 0x130F);
  program->AddFunction(mainModule, "over(int)", 0x1310, 0x131F);
  program->AddFunction(mainModule, "over(char)", 0x1320, 0x132F);
  symstore::SetOverloadChooser(
      [](const char*, const CStringArray&, const char*, const CStringArray& signatures, CString& chosen) {
        if (signatures.GetSize() != 2) return false;
        chosen = signatures[1];
        return true;
      });
  symstore::OEvaluate e;
  ASSERT_EQ(1, e.Evaluate("over + 0", {1, 1, 1}));
  EXPECT_EQ(0x1320, e.Value().Data.i);
  EXPECT_EQ(CString("over(char) + 0"), e.Value().Name);
  ASSERT_EQ(1, e.Evaluate("over + 0", {1, 0, 1}));
  EXPECT_EQ(0x1300, e.Value().Data.i) << "without the choice the name finds its function";
  EXPECT_EQ(CString("over + 0"), e.Value().Name);
  symstore::SetOverloadChooser(nullptr);
}

TEST_F(Names, StaticsWithoutReadingTheTarget) {
  const Outcome o = Eval("g", {1, 0, 0});
  EXPECT_EQ(1, o.ok);
  EXPECT_EQ(1, o.kind);
  EXPECT_EQ(0, o.integer);
  EXPECT_EQ(0, debugger->calls["ReadMemoryBlock"]);
}

TEST_F(Names, BitFieldsFollowTheByteOrder) {
  debugger->bigEndian = true;
  debugger->ClearMemory();
  // Big-endian: the field of width 3 at bit 13 sits in bits 8..10 of the
  // two bytes from byte 1.
  debugger->Poke(kBits, {0x00, 0x05, 0x00});
  EXPECT_EQ(5, Eval("bits.f").integer);
}

TEST_F(Names, AddressesWithoutLoading) {
  const symstore::EvalOptions raw{0, 0, 0};
  symstore::OEvaluate e;
  ASSERT_EQ(1, e.Evaluate("a", raw));
  EXPECT_EQ(symstore::kEvalAddress, e.Value().Kind);
  EXPECT_EQ(0x2010, e.Value().Data.i);
  EXPECT_EQ('P', e.Value().Type->GetKind());
  ASSERT_EQ(1, e.Evaluate("loc", raw));
  EXPECT_EQ(static_cast<std::int32_t>(kFrame + 4), e.Value().Data.i);
  EXPECT_EQ(0, e.Evaluate("r", raw)) << "a register local has no address";
  EXPECT_EQ(0, e.Evaluate("bits.f", raw));
  EXPECT_EQ(127, e.GetErrorCode());
}

TEST_F(Names, ResultNameIsTheNormalisedText) {
  symstore::OEvaluate e;
  ASSERT_EQ(1, e.Evaluate("  g  +\t1  # note", {}));
  EXPECT_EQ(CString("g + 1"), e.Value().Name);
}

TEST_F(Names, ClassifyAtLine) {
  symstore::OEvaluate e;
  EXPECT_EQ(1, e.ClassifyAtLine("loc", "main.c", 10));
  EXPECT_EQ(2, e.ClassifyAtLine("main", "main.c", 10));
  EXPECT_EQ(3, e.ClassifyAtLine("g + 1", "main.c", 10));
  EXPECT_EQ(-1, e.ClassifyAtLine("g", "main.c", 0));
  EXPECT_EQ(-1, e.ClassifyAtLine("g", "x.c", 10));
  EXPECT_EQ(-1, e.ClassifyAtLine("nope", "main.c", 10));
}

}  // namespace
}  // namespace evaltest
