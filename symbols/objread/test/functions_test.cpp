/*
 * Builds modules, functions, locals and types directly in memory and checks what the model answers
 * about them: life ranges, stack deltas, nesting, prototypes, argument text and relocation. Each
 * test makes raw objects, hands them to an owner through its Add methods and then asks through the
 * function, symbol or module. A function names its type by an index in the module, which is how
 * Procedure and AddFunction meet. The last test runs the same steps in both storage forms, records
 * and symbols, and expects equal answers.
 */
#include <gtest/gtest.h>

#include "testmodel.h"

namespace functions_test {
using namespace objread;
using objread_testmodel::ModelFixture;

class ObjReadFunctions : public ModelFixture {
 protected:
  ObjReadFunctions() { m = AddModule("m"); }
  // A procedure type returning int with the given argument types.
  int Procedure(int index, std::initializer_list<int> arguments, DWORD attributes = 0, DWORD pushMask = 0) {
    OITyp* t = AddType(m, index, 'x');
    // The first argument is the return type's index; 4 reads as "int" in the texts below.
    auto* x = t->SetRecord(new OITypx(4, attributes, pushMask));
    for (int a : arguments) x->AddArgument(new OIArgMmb(a));
    return index;
  }
  OIMod* m;
};

// A life from 0x100 to 0x200 covers 0x101 up to and including 0x200. At 0x100 itself the variable
// is not live yet and has no location.
TEST_F(ObjReadFunctions, LifeRangesExcludeTheirStart) {
  OIFun* f = AddFunction(m, "f", 0x100, 0x200);
  auto* v = new OISym("v", 2, 4);
  f->AddLocal(v);
  auto* r = new OIReg(5);
  v->AddRegister(r);
  r->AddLife(new OILif(0x100, 0x200));
  EXPECT_EQ(0, v->IsLiveAt(0x100));
  EXPECT_EQ(1, v->IsLiveAt(0x101));
  EXPECT_EQ(1, v->IsLiveAt(0x200));
  EXPECT_EQ(kNoAddress, v->GetLocationAt(0x100));
  // For a register variable the location is the register's index, here 5, and not a memory
  // address.
  EXPECT_EQ(5u, v->GetLocationAt(0x200));
  CDWordArray starts, ends;
  // The stale 9 checks that the arrays are refilled and not appended to. A register the variable
  // does not use gives -1 and empties both arrays.
  starts.Add(9);
  EXPECT_EQ(1, v->GetLifeRanges(5, starts, ends));
  EXPECT_EQ(0x200u, ends.GetAt(0));
  EXPECT_EQ(-1, v->GetLifeRanges(6, starts, ends));
  EXPECT_EQ(0, starts.GetSize());
  EXPECT_EQ(0, ends.GetSize());
  EXPECT_EQ(-1, v->GetLifeRanges(-1, starts, ends));
  CDWordArray regs;
  EXPECT_EQ(1, v->GetRegisterIndexes(regs));
  EXPECT_EQ(f, v->GetFunction(0));
  EXPECT_EQ(m, v->GetModule());
}

TEST_F(ObjReadFunctions, FrameVariablesNeedStackDeltas) {
  OIFun* f = AddFunction(m, "f", 0x1000, 0x100);
  auto* local = new OISym("x", 1, 4, -4);
  f->AddLocal(local);
  // Without stack deltas the frame cannot be placed, so the answer is -1 and the variable counts
  // as not live anywhere.
  EXPECT_EQ(-1, f->GetStackDeltaAt(0x1010));
  EXPECT_EQ(0, local->IsLiveAt(0x1010));
  EXPECT_EQ(static_cast<DWORD>(-4), local->GetFrameOffset());
  EXPECT_EQ(kNoAddress, local->GetAddress());
  // The offsets count from the function's start and come in the wrong order on purpose. After
  // Finish, delta 2 holds from 0x1000 and 6 from 0x1010, so 0x1020 gives 6.
  f->AddStackDelta(0x10, 6);
  f->AddStackDelta(0x0, 2);
  f->Finish(0);
  EXPECT_EQ(1, f->IsSpFrame());
  EXPECT_EQ(2, f->GetStackDeltaAt(0x1000));
  EXPECT_EQ(6, f->GetStackDeltaAt(0x1020));
  // 0x1100 is the first address past the function, 0x1000 plus 0x100, and has no delta.
  EXPECT_EQ(-1, f->GetStackDeltaAt(0x1100));
  EXPECT_EQ(1, local->IsLiveAt(0x1020));
}

TEST_F(ObjReadFunctions, NestingAndNames) {
  OIFun* outer = AddFunction(m, "outer", 0x100, 0x100);
  auto* inner = new OIFun("inner", "inner", 0, 71);
  inner->m_start = 0x110;
  inner->m_size = 0x20;
  outer->AddNestedFunction(inner);
  // The block carries the function's own name and attribute 70, where a real nested function has
  // 71. That difference decides which of the lists below show it.
  auto* block = new OIFun("outer", "outer", 0, 70);
  block->m_start = 0x120;
  block->m_size = 0x8;
  inner->AddNestedFunction(block);
  auto* deep = new OIFun("deep", "deep", 0, 71);
  deep->m_start = 0x121;
  deep->m_size = 0x2;
  block->AddNestedFunction(deep);
  outer->AddLocal(new OISym("a", 1, 4, 0));
  deep->AddLocal(new OISym("z", 1, 4, 0));

  // With 0 the answer is the direct parent and with 1 the outermost function, so deep gives block
  // and then outer, passing over inner. A top function is its own parent.
  EXPECT_EQ(outer, outer->GetParentFunction(0));
  EXPECT_EQ(outer, outer->GetParentFunction(1));
  EXPECT_EQ(block, deep->GetParentFunction(0));
  EXPECT_EQ(outer, deep->GetParentFunction(1));
  EXPECT_EQ(m, deep->GetModule());
  EXPECT_NE(nullptr, deep->FindLocal("a"));  // enclosing functions are searched
  EXPECT_EQ(nullptr, outer->FindLocal("z"));
  EXPECT_EQ(inner, outer->FindNestedFunction("inner"));

  CStringArray names;
  EXPECT_EQ(1, m->GetFunctionList(names));
  ASSERT_EQ(2, names.GetSize());
  EXPECT_STREQ("deep", names.GetAt(0));  // descendants first
  EXPECT_STREQ("inner", names.GetAt(1));
  // The first form lists the block under its name. The second leaves it out and does not look
  // through it to deep either.
  EXPECT_EQ(1, inner->GetNestedFunctionNames(names));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_STREQ("outer", names.GetAt(0));
  EXPECT_EQ(1, inner->GetNestedFunctionNames2(names));
  EXPECT_EQ(0, names.GetSize());
  // 0x122 lies within all four ranges and the innermost one wins; 0x1F0 is left to outer alone.
  EXPECT_EQ(deep, FunctionByAddress(0x122, m));
  EXPECT_EQ(outer, FunctionByAddress(0x1F0, m));
  CString text;
  EXPECT_EQ(1, inner->GetPrototypeText(text));
  EXPECT_STREQ("unknown", text);
}

TEST_F(ObjReadFunctions, PrototypesArgumentsAndPushedBytes) {
  // The prototype shows __pic because support is on and the function starts inside this section,
  // which covers 0x100 to 0x1FF.
  roots().header->picSupport = 1;
  roots().sections->Add(new OISec("pic_section", 1, 1, 0x100, 0x100));
  Procedure(256, {4, 19}, 0, 0x15);
  OIFun* f = AddFunction(m, "f", 0x100, 0x10, 8, 256);
  EXPECT_EQ(4, f->GetReturnTypeIndex());
  // 0x15 is binary 10101, so three bits are set and 3 times 2 gives 6.
  EXPECT_EQ(6, f->GetPushedBytes());  // three registers, two bytes each
  EXPECT_EQ(0x15u, f->GetPushMask());
  CString text;
  EXPECT_EQ(1, f->GetPrototypeText(text));
  EXPECT_STREQ("int __pic", text);
  mcu.m_instructionSetFlag = 1;
  EXPECT_EQ(1, f->GetPrototypeText(text));
  EXPECT_STREQ("int __pic __isa16", text);
  mcu.m_instructionSetFlag = 0;

  EXPECT_EQ(1, f->GetArgumentList(0, 0, 1, 0, 0, text));
  EXPECT_STREQ("int, char", text);

  // An ellipsis shows only as the last of three or more arguments.
  OITyp* vp = AddType(m, 257, 'P');
  vp->SetRecord(new OITypP(1));
  // Both lists end in the same pointer type: as third argument it reads as the ellipsis, as second
  // it stays "void*".
  Procedure(258, {4, 4, 257});
  Procedure(259, {4, 257});
  OIFun* g = AddFunction(m, "g", 0x200, 0x10, 8, 258);
  OIFun* h = AddFunction(m, "h", 0x300, 0x10, 8, 259);
  EXPECT_EQ(1, g->GetArgumentList(0, 0, 1, 0, 0, text));
  EXPECT_STREQ("int, int, ...", text);
  EXPECT_EQ(1, h->GetArgumentList(0, 0, 1, 0, 0, text));
  EXPECT_STREQ("int, void*", text);

  // Register arguments (bit 0x100) are formatted by the processor description;
  // interrupt functions (0x80) have no argument places.
  Procedure(260, {4, 4}, 0x100);
  Procedure(261, {4}, 0x80);
  OIFun* r = AddFunction(m, "r", 0x400, 0x10, 8, 260);
  OIFun* i = AddFunction(m, "i", 0x500, 0x10, 8, 261);
  EXPECT_EQ(1, r->GetArgumentList(0, 0, 1, 1, 0, text));
  EXPECT_STREQ("int register, int register", text);
  EXPECT_EQ(0, i->GetArgumentList(0, 0, 0, 1, 0, text));
  EXPECT_TRUE(text.IsEmpty());
  // The types alone can still be listed for an interrupt function; what fails above is asking for
  // its argument places.
  EXPECT_EQ(1, i->GetArgumentList(0, 0, 1, 0, 0, text));
  EXPECT_EQ(0x80u, i->GetProcedureAttributes());

  // Memory arguments read through SymStore's exports: unbound, nothing is made up.
  EXPECT_EQ(0, f->GetArgumentList(0, 0x8000, 1, 1, 0, text));
  EXPECT_TRUE(text.IsEmpty());

  Procedure(262, {});
  OIFun* v = AddFunction(m, "v", 0x600, 0x10, 8, 262);
  EXPECT_EQ(1, v->GetArgumentList(0, 0, 1, 0, 0, text));
  EXPECT_STREQ("void", text);
  // Type index 0 means no procedure type: the attributes answer 1, the return type 0, and there is
  // no prototype text.
  OIFun* untyped = AddFunction(m, "u", 0x700, 0x10, 8, 0);
  EXPECT_EQ(1u, untyped->GetProcedureAttributes());
  EXPECT_EQ(0, untyped->GetReturnTypeIndex());
  EXPECT_EQ(0, untyped->GetPrototypeText(text));
}

TEST_F(ObjReadFunctions, SymbolKindsAndRelocation) {
  auto* s = new OISym("s", 3, 4, 0x1000);
  auto* k = new OISym("K", 17, 4, 42);
  auto* n = new OISym("N", 16, 0, 0, "FOO");
  m->AddSymbol(s);
  roots().enumConstants->Add(k);
  roots().namedValues->Add(n);
  m->AddSymbol(k);
  m->AddSymbol(n);
  EXPECT_EQ(0x1000u, s->GetAddress());
  EXPECT_EQ(2, s->GetTypeSize());
  CString text;
  EXPECT_EQ(1, s->GetTypeText(text));
  EXPECT_STREQ("int", text);
  EXPECT_EQ(42, k->GetConstantValue());
  // A variable answers 0, the same as a constant of value 0 would, so the kind has to be looked at
  // first.
  EXPECT_EQ(0, s->GetConstantValue());
  EXPECT_STREQ("FOO", n->GetValueText());
  EXPECT_EQ(nullptr, k->GetValueText());
  // The window covers 0x1000 to 0x100F and the shift is 0x100, so 0x1000 becomes 0x1100.
  s->Relocate(0x1000, 0x10, 0x100);
  EXPECT_EQ(0x1100u, s->GetAddress());
  s->Relocate(0x1000, 0x10, 0x100);  // now outside the window
  EXPECT_EQ(0x1100u, s->GetAddress());
  auto* bad = new OISym("q", 3, 999, 0);
  m->AddSymbol(bad);
  // The old text must be gone after the failure, so a caller cannot show a type left from an
  // earlier symbol.
  text = "x";
  EXPECT_EQ(0, bad->GetTypeText(text));
  EXPECT_TRUE(text.IsEmpty());
}

// Register variables and their lives held as records and the same made
// symbols as they come: after the function moves, both give the same
// registers and life ranges.
TEST_F(ObjReadFunctions, RecordLivesMoveAsSymbolLives) {
  std::vector<OIFun*> functions;
  for (const bool records : {true, false}) {
    // The switch belongs to the shared roots, so it is set anew before each function is made.
    Roots().holdsRecords = records;
    OIFun* f = AddFunction(m, records ? "held" : "made", 0x1000, 0x100);
    f->AddFrameLocal("a", 4, 2);
    f->AddLocalRegister("v", 4, 5);
    f->AddLocalRegister("v", 4, 6);
    f->AddLocalRegister("a", 4, 7);  // a frame variable: no register
    // The three answers differ: 1 when the life is stored, -1 for a variable that has no register,
    // and 0 for a name the function does not know.
    EXPECT_EQ(1, f->AddLocalLife("v", 0x1010));
    EXPECT_EQ(1, f->AddLocalLife("v", 0x1040));
    EXPECT_EQ(-1, f->AddLocalLife("a", 0x1020));
    EXPECT_EQ(0, f->AddLocalLife("w", 0x1020));
    EXPECT_EQ(records, f->HoldsFrameRecords());
    // Everything within the function moves by 0x200, so the lives that began at 0x1010 and 0x1040
    // are expected at 0x1210 and 0x1240.
    f->Relocate(0x1000, 0x100, 0x200);
    functions.push_back(f);
  }
  for (OIFun* f : functions) {
    SCOPED_TRACE(f->Name());
    OSym* v = f->FindLocal("v");
    ASSERT_NE(nullptr, v);
    CDWordArray regs, starts, ends;
    EXPECT_EQ(1, v->GetRegisterIndexes(regs));
    ASSERT_EQ(2, regs.GetSize());
    EXPECT_EQ(5u, regs.GetAt(0));
    EXPECT_EQ(6u, regs.GetAt(1));
    ASSERT_EQ(2, v->GetLifeRanges(5, starts, ends));
    EXPECT_EQ(0x1210u, starts.GetAt(0));
    EXPECT_EQ(0x1240u, starts.GetAt(1));
    EXPECT_EQ(0, f->FindLocal("a")->GetRegisterIndexes(regs));
  }
}

}  // namespace functions_test
