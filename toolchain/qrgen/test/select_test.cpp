// Instruction selection: code lists with hand-given allocations against
// the instructions selected for them.
#include <algorithm>

#include "alloc_fixture.h"

namespace qrgen_test {

namespace {

using namespace qrgen;

// Types: 2 char, 6 int, 7 unsigned int, 8 long, 11 double.
const std::string kAuto = "\tI1,\"a\",6,1,1\n";
const std::string kLongAuto = "\tI1,\"a\",8,1,1\n";
const std::string kTwoAutos = "\tI1,\"a\",6,1,1\n\tI2,\"b\",6,1,1\n";

}  // namespace

TEST(QrgenSelect, EmptyLeafFunctionReturnsWithoutExitLabel) {
  Selection s(FunctionUnit('c', {}, "", ""));
  EXPECT_EQ(s.select(), (L{"<begin>", "<entry>", "ret", "<end>"}));
}

TEST(QrgenSelect, EarlyReturnsJumpToOneExit) {
  Selection s(FunctionUnit('c', {}, kAuto, "=,I1,#5\nEND,f\nLAB,L2\nEND,f\n"));
  s.mem(s.autoVar(1));
  EXPECT_EQ(s.select(), (L{"<begin>", "dec 0x2,XSP", "<entry>", "ldw (XSP),0x5", "j L3", "L2: ;0", "j L3", "L3: ;2",
                           "inc 0x2,XSP", "ret", "<end>"}));
  EXPECT_EQ(s.status(), 0) << s.messages();
}

TEST(QrgenSelect, FramePointerLinksAndUnlinks) {
  Selection s(FunctionUnit('c', {}, kAuto, "=,I1,#5\n"), {"-gf"});
  s.mem(s.autoVar(1));
  EXPECT_EQ(s.select(), (L{"<begin>", "link XIZ,0xfffe", "<entry>", "ldw (XIZ-0x2),0x5", "unlk XIZ", "ret", "<end>"}));
}

TEST(QrgenSelect, RegisterArgumentFunctionPopsItsStackArguments) {
  // char, int, long in A, BC, XDE; the fourth int on the stack.
  Selection s(FunctionUnit('a', {2, 6, 8, 6}, "", "=,P4,P2\n"), {"-gf"});
  ASSERT_EQ(s.status(), 0) << s.messages();
  EXPECT_EQ(s.param(0)->reg, 1);
  EXPECT_EQ(s.param(1)->reg, 34);
  EXPECT_EQ(s.param(2)->reg, 50);
  EXPECT_EQ(s.param(3)->passing, 0x02);
  s.reg(s.param(1), 38);  // HL
  L out = s.select();
  EXPECT_EQ(out,
            (L{"<begin>", "link XIZ,0x0", "ld HL,BC", "<entry>", "ld (XIZ+0x8),HL", "unlk XIZ", "retd 0x2", "<end>"}))
      << Joined(out);
  EXPECT_EQ(s.param(3)->frameOffset, 8);
}

TEST(QrgenSelect, MinimumModePassesLongsOnTheStack) {
  Selection s(FunctionUnit('a', {2, 8, 6}, "", ""), {"-ms"});
  ASSERT_EQ(s.status(), 0) << s.messages();
  EXPECT_EQ(s.param(0)->reg, 1);
  EXPECT_EQ(s.param(1)->passing, 0x02);
  EXPECT_EQ(s.param(2)->reg, 36);
}

TEST(QrgenSelect, InterruptFunctionSavesWhatItTouches) {
  const struct {
    std::vector<std::string> options;
    std::uint32_t used;
    L lines;
  } cases[] = {
      // XWA whole and the low word of XBC.
      {{}, 0x3F, {"<begin>", "push BC", "push XWA", "<entry>", "pop XWA", "pop BC", "reti", "<end>"}},
      // In minimum mode upper words do not exist.
      {{"-ms"}, 0x3F, {"<begin>", "push BC", "push WA", "<entry>", "pop WA", "pop BC", "reti", "<end>"}},
      {{"-ms"}, 0xC, {"<begin>", "<entry>", "reti", "<end>"}},
  };
  for (const auto& c : cases) {
    Selection s(FunctionUnit('i', {}, "", "", 1), c.options);
    s.gen().usedRegMap = c.used;
    EXPECT_EQ(s.select(), c.lines) << std::hex << c.used;
  }
}

TEST(QrgenSelect, SavedRegistersAndFrameWithoutFramePointer) {
  Selection s(FunctionUnit('c', {6}, kTwoAutos, "=,I1,P1\n=,I2,I1\n"));
  s.reg(s.autoVar(1), 32);
  s.mem(s.autoVar(2));
  s.gen().regMask = 0x00000F30;  // XDE whole, low word of XBC
  L out = s.select();
  // Pushes of 6 bytes below a frame of 2 and the return address: the
  // parameter lies at 12.
  EXPECT_EQ(out, (L{"<begin>", "dec 0x2,XSP", "push XDE", "push BC", "<entry>", "ld WA,(XSP+0xc)", "ld (XSP+0x6),WA",
                    "pop BC", "pop XDE", "inc 0x2,XSP", "ret", "<end>"}))
      << Joined(out);
}

TEST(QrgenSelect, StackParameterBehindPushedArguments) {
  // A parameter at frame offset 4 seen from XSP with 6 bytes pushed.
  Selection s(FunctionUnit('c', {6}, "", ""));
  Gen& g = s.gen();
  g.frameRegFree = true;
  g.curOffset = 6;
  Sym* p = s.param(0);
  p->allocMarks = 0x02;
  p->frameOffset = 4;
  Code c{};
  c.a1 = Selection::var(p);
  MakeLeaf(g, kA1, &c);
  EXPECT_EQ(InstrText(g, AsmCode{nullptr, nullptr, nullptr, kCdPush, 0, 0, nullptr, g.slot[kA1], {}}),
            "\tpushw\t(XSP+0xa)");
}

TEST(QrgenSelect, AddAndIncrementAgainstFollowingTests) {
  const std::string decls = kAuto;
  {
    Selection s(FunctionUnit('c', {}, decls, ""));
    Sym* a = s.autoVar(1);
    s.reg(a, 34);
    s.code(kAddAssign, Selection::var(a), Selection::num(1));
    L out = s.select();
    EXPECT_EQ(out, (L{"<begin>", "<entry>", "inc 0x1,BC", "ret", "<end>"})) << Joined(out);
  }
  {
    Selection s(FunctionUnit('c', {}, decls, ""));
    Sym* a = s.autoVar(1);
    s.reg(a, 34);
    s.code(kAddAssign, Selection::var(a), Selection::num(1));
    s.code(kBne, Selection::label(7), Selection::var(a), Selection::num(0));
    s.code(kLab, Selection::label(7));
    L out = s.select();
    EXPECT_EQ(out, (L{"<begin>", "<entry>", "add BC,0x1", "j ne,L7", "L7: ;1", "ret", "<end>"})) << Joined(out);
  }
  {
    // "++" by 8 writes the amount as 0; "--" by 1 before a test against 0 subtracts.
    Selection s(FunctionUnit('c', {}, decls, ""));
    Sym* a = s.autoVar(1);
    s.reg(a, 34);
    s.code(43, Selection::var(a), Selection::num(8));
    s.code(44, Selection::var(a), Selection::num(1));
    s.code(kBeq, Selection::label(7), Selection::var(a), Selection::num(0));
    s.code(kLab, Selection::label(7));
    L out = s.select();
    EXPECT_EQ(out, (L{"<begin>", "<entry>", "inc 0x0,BC", "sub BC,0x1", "j eq,L7", "L7: ;1", "ret", "<end>"}))
        << Joined(out);
  }
}

TEST(QrgenSelect, UnaryOperatorsOnLongRegisterAndMemory) {
  Selection s(FunctionUnit('c', {}, kLongAuto + "\tI2,\"b\",6,1,1\n", ""));
  Sym* a = s.autoVar(1);
  Sym* b = s.autoVar(2);
  s.reg(a, kRegXBC);
  s.mem(b);
  s.code(41, Selection::var(a));
  s.code(42, Selection::var(b));
  s.code(41, Selection::var(b));
  L out = s.select();
  EXPECT_EQ(out, (L{"<begin>", "dec 0x2,XSP", "<entry>", "cpl BC", "cpl QBC", "inc 0x1,XBC", "xorw (XSP),0xffff",
                    "xorw (XSP),0xffff", "incw 0x1,(XSP)", "inc 0x2,XSP", "ret", "<end>"}))
      << Joined(out);
}

TEST(QrgenSelect, MemoryToMemoryAssignmentIsRefused) {
  Selection s(FunctionUnit('c', {}, kTwoAutos, ""));
  s.mem(s.autoVar(1));
  s.mem(s.autoVar(2));
  s.code(kAssign, Selection::var(s.autoVar(1)), Selection::var(s.autoVar(2)));
  EXPECT_TRUE(s.select().empty());
  EXPECT_EQ(s.status(), 1);
  EXPECT_TRUE(Contains(s.messages(), "qrgen-Compiler Error-754: Makecode error (makeASS(mem to mem))")) << s.messages();
}

TEST(QrgenSelect, ComparesAndBranches) {
  const std::string decls = "\tI1,\"a\",6,1,1\n\tI2,\"u\",7,1,1\n\tI3,\"l\",8,1,1\n";
  Selection s(FunctionUnit('c', {}, decls, ""));
  Sym* a = s.autoVar(1);
  Sym* u = s.autoVar(2);
  Sym* l = s.autoVar(3);
  s.reg(a, 34);
  s.reg(u, 36);
  s.reg(l, kRegXHL);
  s.code(kBlt, Selection::label(7), Selection::var(u), Selection::var(a));
  s.code(kBlt, Selection::label(7), Selection::var(a), Selection::num(3));
  s.code(kEq, Selection::var(l), Selection::var(a), Selection::num(2));
  s.code(kLab, Selection::label(7));
  L out = s.select();
  EXPECT_EQ(out, (L{"<begin>", "<entry>", "cp DE,BC", "j ult,L7", "cp BC,0x3", "j lt,L7", "cp BC,0x2", "scc eq,HL",
                    "extz XHL", "L7: ;2", "ret", "<end>"}))
      << Joined(out);
}

TEST(QrgenSelect, FlagBranches) {
  Leaf carry;
  carry.kind = kLeafFlag;
  carry.reg = 0x60;
  const struct {
    int op, value;
    std::string jump;
  } cases[] = {{kBne, 0, "j c,L7"}, {kBeq, 0, "j nc,L7"}, {kBeq, 1, "j c,L7"}, {kBne, 2, ""}};
  for (const auto& c : cases) {
    Selection s(FunctionUnit('c', {}, "", ""));
    s.code(c.op, Selection::label(7), carry, Selection::num(c.value));
    s.code(kLab, Selection::label(7));
    L out = s.select();
    if (c.jump.empty()) {
      EXPECT_EQ(s.status(), 1);
      EXPECT_TRUE(Contains(s.messages(), "(Flag compare must be immediate 0 or 1)")) << s.messages();
    } else {
      EXPECT_EQ(out, (L{"<begin>", "<entry>", c.jump, "L7: ;1", "ret", "<end>"})) << Joined(out);
    }
  }
}

TEST(QrgenSelect, SignedWordToLong) {
  Selection s(FunctionUnit('c', {}, "\tI1,\"a\",6,1,1\n\tI2,\"l\",8,1,1\n", ""));
  s.reg(s.autoVar(1), 36);
  s.reg(s.autoVar(2), kRegXBC);
  s.code(kConv, Selection::var(s.autoVar(2)), Selection::var(s.autoVar(1)));
  L out = s.select();
  EXPECT_EQ(out, (L{"<begin>", "<entry>", "ld BC,DE", "exts XBC", "ret", "<end>"})) << Joined(out);
}

TEST(QrgenSelect, ConversionInMinimumModeIsAnInternalError) {
  Selection s(FunctionUnit('c', {}, "\tI1,\"a\",2,1,1\n\tI2,\"l\",6,1,1\n", ""), {"-ms"});
  s.reg(s.autoVar(1), 1);
  s.reg(s.autoVar(2), 34);
  s.code(kConv, Selection::var(s.autoVar(2)), Selection::var(s.autoVar(1)));
  EXPECT_TRUE(s.select().empty());
  EXPECT_EQ(s.status(), 1);
  EXPECT_TRUE(Contains(s.messages(), "Makecode error (asmCONV(not support minimum mode))")) << s.messages();
}

TEST(QrgenSelect, AddressLoadsAndSameRegisterLoads) {
  Gen* gp = nullptr;
  Selection s(FunctionUnit('c', {}, "", ""));
  Gen& g = s.gen();
  gp = &g;
  g.symbolsOrLines();
  AsmOperand xix{};
  xix.kind = kOkRegDisp;
  xix.value = kRegXIX;
  xix.size = 3;
  AsmOperand xhlDisp = xix;
  xhlDisp.value = kRegXHL;
  AsmOperand xhl = RegOp(kRegXHL);
  AsmOperand xwa = RegOp(kRegXWA, 3);
  Emit(g, kCdLda, &xhl, &xhl);      // dropped
  Emit(g, kCdLda, &xhl, &xhlDisp);  // ld XHL,XHL stays
  Emit(g, kCdLda, &xhl, &xix);      // ld XHL,XIX
  Emit(g, kCdLd, &xwa, &xwa);       // dropped
  L texts;
  for (AsmCode* a = gp->asmHead; a; a = a->next) texts.push_back(InstrText(g, *a));
  EXPECT_EQ(texts, (L{"\tld\tXHL,XIX", "\tld\tXHL,XHL"}));
}

TEST(QrgenSelect, JumpLinksToTheLastLabelOfARun) {
  Selection s(FunctionUnit('c', {}, "", ""));
  s.code(kJmp, Selection::label(1));
  s.code(kLab, Selection::label(1));
  s.code(kLab, Selection::label(2));
  L out = s.select();
  EXPECT_EQ(out, (L{"<begin>", "<entry>", "j L2", "L1: ;0", "L2: ;1", "ret", "<end>"})) << Joined(out);
  std::string text = s.written();
  EXPECT_TRUE(Contains(text, "\tj\tL2")) << text;
  EXPECT_TRUE(Contains(text, "L2:  ;1 ")) << text;
}

TEST(QrgenSelect, UnknownLabelAndCodesThatMustNotArrive) {
  {
    Selection s(FunctionUnit('c', {}, "", ""));
    s.code(kJmp, Selection::label(9));
    s.select();
    EXPECT_EQ(s.status(), 1);
    EXPECT_TRUE(Contains(s.messages(), "Makecode error (Not found Label:9)")) << s.messages();
  }
  for (int op : {kLine, kFile, kPlus, kTrue}) {
    Selection s(FunctionUnit('c', {}, "", ""));
    s.code(op);
    s.select();
    EXPECT_EQ(s.status(), 1) << op;
    EXPECT_TRUE(Contains(s.output(), "asmError :")) << op;
    EXPECT_TRUE(Contains(s.messages(), "Makecode error (asmCodeSwitch)")) << s.messages();
  }
}

TEST(QrgenSelect, FarFrameSlotMovesTheStackPointer) {
  const std::string decls = "\t40000,a,2,1,40000\n\tI1,\"big\",40000,1,1\n\tI2,\"a\",6,1,1\n";
  Selection s(FunctionUnit('c', {}, decls, ""));
  s.mem(s.autoVar(2));
  s.mem(s.autoVar(1));
  s.code(kAssign, Selection::var(s.autoVar(2)), Selection::num(1));
  // The slot of "a" lies 40000 above XSP.
  EXPECT_EQ(Lines(s.written()),
            (L{"\tsub\tXSP,0x9c42               \t;\t40002", "\tadd\tXSP,0x9c40\t;for adjust XSP",
               "\tldw\t(XSP+0x0),0x1", "\tlda\tXSP,XSP-0x8000\t\t;for adjust XSP",
               "\tlda\tXSP,XSP-0x1c40\t;for adjust XSP", "\tadd\tXSP,0x9c42               \t;\t40002", "\tret"}));
}

const std::string kCallee = "\t65,x,\"g\",c,6,-1\n\t@_g,\"g\",65,6,0,3,0\n";

TEST(QrgenSelect, StructureArgumentIsCopiedOntoTheStack) {
  Selection s(FunctionUnit('c', {}, kCallee + "\t40000,a,2,1,7\n\tI1,\"st\",40000,1,1\n", ""));
  Gen& g = s.gen();
  s.mem(s.autoVar(1));
  Code* arg = s.code(kCargLdir, Selection::var(s.autoVar(1)));
  arg->bytes = 7;
  Code* call = s.code(kCcall, {}, Selection::var(SymbolSch(g, "_g")));
  call->bytes = 7;
  call->depth = 7;
  L out = s.select();
  // The call's removal of 7 bytes joins the frame release of the exit.
  EXPECT_EQ(out, (L{"<begin>", "dec 0x8,XSP", "<entry>", "dec 0x7,XSP", "lda XIY,XSP+0x7", "ld XIX,XSP", "ld BC,0x3",
                    "ldirw (XIX+),(XIY+)", "ldib (XIX+),(XIY+)", "cal _g", "lda XSP,XSP+0xf", "ret", "<end>"}))
      << Joined(out) << s.messages();
}

TEST(QrgenSelect, ArgumentPushes) {
  const std::string decls = kCallee + "\tI1,\"c\",2,1,1\n\tI2,\"u\",3,1,1\n";
  Selection s(FunctionUnit('c', {}, decls, ""));
  Gen& g = s.gen();
  s.reg(s.autoVar(1), 4);  // B
  s.reg(s.autoVar(2), 5);  // C
  Code* a1 = s.code(kCarg, Selection::num(0x12345678, 3));
  a1->argSize = 4;
  Code* a2 = s.code(kCarg, Selection::var(s.autoVar(1)));
  a2->argSize = 2;
  a2->depth = 4;
  Code* a3 = s.code(kCarg, Selection::var(s.autoVar(2)));
  a3->argSize = 2;
  a3->depth = 6;
  Code* call = s.code(kCcall, {}, Selection::var(SymbolSch(g, "_g")));
  call->bytes = 8;
  call->depth = 8;
  L out = s.select();
  EXPECT_EQ(out, (L{"<begin>", "<entry>", "pushw 0x1234", "pushw 0x5678", "ld C,B", "exts BC", "push BC", "extz BC",
                    "push BC", "cal _g", "inc 0x8,XSP", "ret", "<end>"}))
      << Joined(out) << s.messages();
}

TEST(QrgenSelect, TailCallReplacesCallAndReturn) {
  Selection s(FunctionUnit('c', {}, kCallee, ""));
  s.code(kCcall, {}, Selection::var(SymbolSch(s.gen(), "_g")));
  EXPECT_EQ(s.select(), (L{"<begin>", "<entry>", "j _g", "<end>"}));
  // Under -zperf, even without nops, the call and its return stay.
  for (const char* perf : {"-zperf", "-zperf0"}) {
    Selection p(FunctionUnit('c', {}, kCallee, ""), {perf});
    p.code(kCcall, {}, Selection::var(SymbolSch(p.gen(), "_g")));
    EXPECT_EQ(p.select(), (L{"<begin>", "<entry>", "cal _g", "ret", "<end>"})) << perf;
  }
}

// A byte argument that goes on the stack of a register-argument callee
// takes a word, as the callee's parameter offsets count it.
TEST(QrgenSelect, StackedByteArgumentAgreesWithTheCallee) {
  Selection callee(FunctionUnit('a', {6, 6, 6, 2}, "", ""));
  Sym* fourth = callee.param(3);
  fourth->allocMarks = 0x01;
  fourth->allocReg = 1;  // A, loaded from its stack slot
  callee.code(3, Selection::var(fourth));
  L body = callee.select();
  EXPECT_EQ(callee.gen().argPopBytes, 2);
  // Above the return address, the low byte of the pushed word.
  EXPECT_EQ(body, (L{"<begin>", "<entry>", "ld A,(XSP+0x4)", "retd 0x2", "<end>"})) << Joined(body);

  const std::string decls = "\t65,x,\"h\",a,6,-1\n\t@_h,\"h\",65,6,0,3,0\n\tI1,\"c\",2,1,1\n";
  Selection caller(FunctionUnit('c', {}, decls, ""));
  Gen& g = caller.gen();
  caller.reg(caller.autoVar(1), 5);  // C
  Code* arg = caller.code(kAarg, Selection::var(caller.autoVar(1)));
  arg->argSize = 2;
  arg->regSlot = 4;
  Code* call = caller.code(kAcall, {}, Selection::var(SymbolSch(g, "_h")));
  call->bytes = 2;
  call->depth = 2;
  L out = caller.select();
  EXPECT_EQ(out, (L{"<begin>", "<entry>", "exts BC", "push BC", "cal _h", "ret", "<end>"})) << Joined(out);
}

TEST(QrgenSelect, ShiftsAndBits) {
  const std::string decls = "\tI1,\"l\",8,1,1\n\tI2,\"u\",7,1,1\n\tI3,\"m\",6,1,1\n";
  Selection s(FunctionUnit('c', {}, decls, ""));
  Sym* l = s.autoVar(1);
  Sym* u = s.autoVar(2);
  Sym* m = s.autoVar(3);
  s.reg(l, kRegXBC);
  s.reg(u, 36);  // DE
  s.mem(m);
  s.code(22, Selection::var(l), Selection::num(20));
  s.code(21, Selection::var(u), Selection::num(16));  // a word shift by 16 is by 0
  s.code(22, Selection::var(u), Selection::num(3));
  s.code(21, Selection::var(m), Selection::num(1));
  s.code(10, Selection::var(l), Selection::num(17));
  s.code(11, Selection::var(m), Selection::num(9));
  s.code(kJrbs, Selection::label(7), Selection::var(u), Selection::num(3));
  s.code(kLab, Selection::label(7));
  L out = s.select();
  EXPECT_EQ(out,
            (L{"<begin>", "dec 0x2,XSP", "<entry>", "sra 0x4,XBC", "sra 0x0,XBC", "srl 0x3,DE", "slaw (XSP)",
               "set 0x1,QBC", "res 0x1,(XSP+0x1)", "bit 0x3,DE", "j ne,L7", "L7: ;1", "inc 0x2,XSP", "ret", "<end>"}))
      << Joined(out);
}

TEST(QrgenSelect, ShiftOfMemoryByMoreThanOneIsRefused) {
  Selection s(FunctionUnit('c', {}, kAuto, ""));
  s.mem(s.autoVar(1));
  s.code(21, Selection::var(s.autoVar(1)), Selection::num(2));
  s.select();
  EXPECT_EQ(s.status(), 1);
  EXPECT_TRUE(Contains(s.messages(), "(makeImmSHIFT(Re is memory))")) << s.messages();
}

namespace {

std::string NoCr(std::string t) {
  t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
  return t;
}

// A switch on "a" (an int in WA) over cases 0 to n-1 whose targets go
// round labels 1 to 3; the default is label 4.
void SwitchOf(Selection& s, int n) {
  Gen& g = s.gen();
  Sym* a = s.autoVar(1);
  s.reg(a, 32);
  Code* sw = s.code(kSwitch, Selection::var(a));
  SwitchRange* r = g.arenas.make<SwitchRange>(kArenaCodes);
  r->count = n;
  r->cases = static_cast<SwitchCase*>(g.arenas.alloc(kArenaCodes, sizeof(SwitchCase) * n));
  for (int i = 0; i < n; ++i) r->cases[i] = SwitchCase{static_cast<std::uint16_t>(1 + i % 3), i, 0, nullptr, 0};
  sw->ranges = r;
  sw->caseCount = n;
  sw->defaultLabel = 4;
  for (int l = 1; l <= 4; ++l) s.code(kLab, Selection::label(l));
}

}  // namespace

TEST(QrgenSelect, SwitchTables) {
  {
    Selection s(FunctionUnit('c', {}, kAuto, ""));
    SwitchOf(s, 20);
    L out = s.select();
    EXPECT_EQ(out, (L{"<begin>",       "<entry>",       "cp WA,0x0", "j m,L4",     "cp WA,0x13",    "j gt,L4",
                      "ld XIX,S50000", "ld A,(XIX+WA)", "extz WA",   "sll 0x1,WA", "ld XIX,S50001", "ld WA,(XIX+WA)",
                      "lda XIX,L5",    "j XIX+WA",      "L5: ;1",    "L1: ;0",     "L2: ;0",        "L3: ;0",
                      "L4: ;2",        "ret",           "<end>"}))
        << Joined(out);
    std::string tables = NoCr(s.output());
    EXPECT_TRUE(Contains(tables, "S50000:\n\talign\t1\n\tdb\t0\n\talign\t1\n\tdb\t1\n\talign\t1\n\tdb\t2\n")) << tables;
    EXPECT_TRUE(Contains(tables, "S50001:\n\tdw\tL1-L5\n\tdw\tL2-L5\n\tdw\tL3-L5\n")) << tables;
  }
  {
    Selection s(FunctionUnit('c', {}, kAuto, ""));
    SwitchOf(s, 10);
    L out = s.select();
    EXPECT_EQ(out, (L{"<begin>", "<entry>", "cp WA,0x0", "j m,L4", "cp WA,0x9", "j gt,L4", "add WA,WA", "ld XIX,S50000",
                      "ld WA,(XIX+WA)", "lda XIX,L5", "j XIX+WA", "L5: ;1", "L1: ;0", "L2: ;0", "L3: ;0", "L4: ;2",
                      "ret", "<end>"}))
        << Joined(out);
    EXPECT_TRUE(Contains(NoCr(s.output()), "S50000:\n\tdw\tL1-L5\n\tdw\tL2-L5\n\tdw\tL3-L5\n\tdw\tL1-L5\n"))
        << s.output();
  }
}

TEST(QrgenSelect, FloatingConstantsAndRunTimeCalls) {
  const std::string decls = "\tI1,\"d\",11,1,1\n\tI2,\"x\",8,1,1\n\tI3,\"y\",8,1,1\n\tI4,\"z\",8,1,1\n";
  Selection s(FunctionUnit('c', {}, decls, ""));
  Gen& g = s.gen();
  s.mem(s.autoVar(1));
  s.reg(s.autoVar(2), kRegXBC);
  s.reg(s.autoVar(3), kRegXWA);
  s.reg(s.autoVar(4), kRegXDE);
  Leaf zero;
  zero.kind = 0x0094;
  zero.fvalue = 0.0;
  s.code(kFass, Selection::var(s.autoVar(1)), zero);
  Code* mul =
      s.code(kAricall, Selection::var(s.autoVar(4)), Selection::var(s.autoVar(2)), Selection::var(s.autoVar(3)));
  mul->fop = 0;
  L out = s.select();
  // 0.0 needs no second load: the pointer register still holds 0.
  EXPECT_EQ(out, (L{"<begin>", "dec 0x8,XSP", "<entry>", "ld XIX,fimdl(0)", "ld (XSP),XIX", "ld (XSP+0x4),XIX",
                    "push XWA", "ld XWA,XBC", "pop XBC", "cal CVH_mulls", "ld XDE,XHL", "inc 0x8,XSP", "ret", "<end>"}))
      << Joined(out);
  EXPECT_EQ(g.ariRoutines & 1, 1);
}

// The minimum mode has no upper words of XWA to XDE: the floating routines
// take the low words of their operands' addresses, and the routines and the
// stack check are declared at 16-bit addresses.
TEST(QrgenSelect, FloatingCallsInMinimumMode) {
  const std::string decls = "\tI1,\"p\",7,1,1\n\tI2,\"q\",7,1,1\n\tI3,\"r\",7,1,1\n";
  Selection s(FunctionUnit('c', {}, decls, ""), {"-ms"});
  Gen& g = s.gen();
  g.opt.stackCheck = 1;
  s.reg(s.autoVar(1), kRegXIX);
  s.reg(s.autoVar(2), kRegXIY);
  s.mem(s.autoVar(3));
  Code* add = s.code(kFcall2, Selection::var(s.autoVar(1)), Selection::var(s.autoVar(2)), Selection::var(s.autoVar(3)));
  add->fop = 4;
  add->fsrc = add->fdst = 3;
  Code* cmp = s.code(kFcallCmp, {}, Selection::var(s.autoVar(3)), Selection::var(s.autoVar(1)));
  cmp->op = 0x323A;  // no result
  cmp->fop = 1;
  cmp->fsrc = cmp->fdst = 3;
  cmp->fcmp = 5;
  L out = s.select();
  EXPECT_EQ(out, (L{"<begin>", "dec 0x2,XSP", "ld XIX,_f", "cal _checkStack", "<entry>", "ld DE,(XSP)", "ld BC,IY",
                    "ld WA,IX", "cal ._fadd_ff", "ld WA,(XSP)", "ld BC,IX", "ld DE,0x5", "cal ._fcmp_ff", "inc 0x2,XSP",
                    "ret", "<end>"}))
      << Joined(out);
  std::string unit = NoCr(s.unit());
  EXPECT_TRUE(Contains(unit, "\textern\tmedium _checkStack\n")) << unit;
  EXPECT_FALSE(Contains(unit, "extern\tlarge") || Contains(unit, "extern large")) << unit;
}

TEST(QrgenSelect, RunTimeCallsInPositionIndependentCode) {
  Selection s(FunctionUnit('c', {}, "\tI1,\"x\",8,1,1\n\tI2,\"y\",8,1,1\n", ""));
  Gen& g = s.gen();
  g.opt.codeModel = 12;
  s.reg(s.autoVar(1), kRegXWA);
  s.reg(s.autoVar(2), kRegXBC);
  Code* div =
      s.code(kAricall, Selection::var(s.autoVar(1)), Selection::var(s.autoVar(1)), Selection::var(s.autoVar(2)));
  div->fop = 4;
  L out = s.select();
  EXPECT_EQ(out,
            (L{"<begin>", "<entry>", "lda XHL,CVH_divlu", "add XHL,XIX", "call XHL", "ld XWA,XHL", "ret", "<end>"}))
      << Joined(out);
}

TEST(QrgenSelect, MemoryVariablesAreDescribedWithSymbols) {
  for (bool symbols : {false, true}) {
    Selection s(FunctionUnit('c', {6}, kAuto, "=,I1,P1\n=,P1,#0\n"),
                symbols ? std::vector<std::string>{"-gt"} : std::vector<std::string>{});
    s.mem(s.autoVar(1));
    s.reg(s.param(0), 32);
    s.select();
    ASSERT_EQ(s.status(), 0) << s.messages();
    std::string out = NoCr(s.output());
    if (symbols)
      EXPECT_TRUE(Contains(out, "\tsymbol_a \"a\",1, 0,1\n")) << out;
    else
      EXPECT_FALSE(Contains(out, "symbol_a")) << out;
  }
}

TEST(QrgenSelect, BaseRegistersStackCheckAndEndlessLoop) {
  {
    // Between two calls the popped base registers are taken back.
    Selection s(FunctionUnit('c', {}, "", ""));
    s.code(96);
    s.code(95);
    L out = s.select();
    EXPECT_EQ(out, (L{"<begin>", "<entry>", "pop XIY", "pop XIX", "dec 0x8,XSP", "ret", "<end>"})) << Joined(out);
  }
  {
    Selection s(FunctionUnit('c', {}, "", ""));
    s.gen().opt.stackCheck = 1;
    L out = s.select();
    EXPECT_EQ(out, (L{"<begin>", "ld XIX,_f", "cal _checkStack", "<entry>", "ret", "<end>"})) << Joined(out);
    EXPECT_EQ(Count(NoCr(s.output()), "\textern\tlarge _checkStack\n"), 1u);
  }
  {
    // The frame is released once in front of a loop that never ends.
    Selection s(FunctionUnit('c', {}, kAuto, ""));
    s.mem(s.autoVar(1));
    s.code(kLab, Selection::label(5));
    s.code(kJmp, Selection::label(5));
    L out = s.select();
    EXPECT_EQ(out,
              (L{"<begin>", "dec 0x2,XSP", "<entry>", "inc 0x2,XSP", "L5: ;1", "j L5", "inc 0x2,XSP", "ret", "<end>"}))
        << Joined(out);
  }
}

TEST(QrgenSelect, MissingReturnValueAtWarningLevelThree) {
  for (const std::string level : {"-w3", "-w2"}) {
    Selection s(FunctionUnit('c', {}, "", ""), {level});
    s.select();
    EXPECT_EQ(Contains(s.messages(), "qrgen-Warning-553: No return value in 'f'"), level == "-w3") << s.messages();
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// A product's register: XIX to XIZ take a word product (minimum mode has no
// other 32-bit register); IX, IY and IZ have no byte halves for a byte one.
TEST(QrgenSelect, ProductRegisters) {
  const struct {
    std::vector<std::string> options;
    const char* decls;
    int product, factor;
    const char* line;  // null: refused
  } cases[] = {
      {{"-ms"}, "\tI1,\"p\",8,1,1\n\tI2,\"f\",6,1,1\n", kRegXIX, 34, "muls XIX,BC"},
      {{}, "\tI1,\"p\",8,1,1\n\tI2,\"f\",6,1,1\n", kRegXIZ, 34, "muls XIZ,BC"},
      {{}, "\tI1,\"p\",6,1,1\n\tI2,\"f\",2,1,1\n", 40, 5, nullptr},
  };
  for (const auto& c : cases) {
    Selection s(FunctionUnit('c', {}, c.decls, ""), c.options);
    s.reg(s.autoVar(1), c.product);
    s.reg(s.autoVar(2), c.factor);
    s.code(18, Selection::var(s.autoVar(1)), Selection::var(s.autoVar(2)));
    L out = s.select();
    if (c.line) {
      EXPECT_EQ(s.status(), 0) << c.line << "\n" << s.messages();
      EXPECT_NE(std::find(out.begin(), out.end(), c.line), out.end()) << Joined(out);
    } else {
      EXPECT_EQ(s.status(), 1);
      EXPECT_TRUE(Contains(s.messages(), "(asmARI(Re is extend or IX,IY,IZ register))")) << s.messages();
    }
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// Bit-field stores: (position from the top, width) in a long unit.
TEST(QrgenSelect, BitFieldStores) {
  const std::string decls = "\tI1,\"u\",9,1,1\n\tI2,\"v\",9,1,1\n";  // unsigned long
  const struct {
    bool unitInMemory;
    bool constant;
    int position, width;
    L lines;  // empty: refused
  } cases[] = {
      // A unit in memory is cleared a word at a time, the higher word first.
      {true,
       false,
       4,
       8,
       {"and XBC,0xff", "sla 0x4,XBC", "sla 0x0,XBC", "andw (XSP+0x2),0xf00f", "andw (XSP),0xffff", "or (XSP),XBC"}},
      {false, false, 28, 4, {"and XBC,0xf", "and XWA,0xfffffff0", "or XWA,XBC"}},
      {false, true, 0, 4, {"and XWA,0xfffffff", "or XWA,0xf0000000"}},
      {true, true, 0, 4, {}},
  };
  for (const auto& c : cases) {
    Selection s(FunctionUnit('c', {}, decls, ""));
    if (c.unitInMemory)
      s.mem(s.autoVar(1));
    else
      s.reg(s.autoVar(1), kRegXWA);
    s.reg(s.autoVar(2), kRegXBC);
    Leaf value = c.constant ? Selection::num(15) : Selection::var(s.autoVar(2));
    Code* bf = s.code(kBfins, Selection::var(s.autoVar(1)), value);
    bf->bfOffset = static_cast<std::uint8_t>(c.position);
    bf->bfWidth = static_cast<std::uint8_t>(c.width);
    bf->bfContainer = 32;
    bf->bfUnsigned = 1;
    L out = s.select();
    if (c.lines.empty()) {
      EXPECT_EQ(s.status(), 1);
      EXPECT_TRUE(Contains(s.messages(), "(asmBFINS(Re is memory and long size)")) << s.messages();
      continue;
    }
    EXPECT_EQ(s.status(), 0) << s.messages();
    auto at = std::search(out.begin(), out.end(), c.lines.begin(), c.lines.end());
    EXPECT_NE(at, out.end()) << Joined(out);
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

Leaf PackLeaf(std::uint16_t kind, qrgen::Pack* p) {
  Leaf l;
  l.kind = kind;
  l.pack = p;
  return l;
}

}  // namespace

// Memory-form operands: post-increment and pre-decrement through the base's
// register, base plus displacement from a register, a static or global's
// address or an auto kept in memory, absolute addresses, and base plus index
// registers; a base that holds no register is refused.
TEST(QrgenSelect, MemoryFormOperands) {
  const std::string decls =
      "\t@_g,\"g\",6,4,0,3,1\n\tS1,\"s\",6,3,0,3,1\n\tI1,\"p\",18,1,1\n\tI2,\"v\",6,1,1\n"
      "\tI3,\"i\",2,1,1\n\tI4,\"m\",6,1,1\n\tI5,\"q\",18,1,1\n";
  const struct {
    std::uint16_t kind;
    std::uint16_t baseKind;
    int base;  // auto number, -1 the global, -2 the static, 0 none
    std::int32_t disp;
    bool store;
    const char* instruction;
  } cases[] = {
      {qrgen::kLeafPostInc, qrgen::kLeafAuto, 1, 2, true, "ld (XIX+:2),WA"},
      {qrgen::kLeafPreDec, qrgen::kLeafAuto, 1, 2, false, "ld WA,(-XIX:2)"},
      {qrgen::kLeafBaseDisp, qrgen::kLeafAuto, 1, 6, false, "ld WA,(XIX+0x6)"},
      {qrgen::kLeafBaseDisp, qrgen::kLeafAuto, 1, -4, true, "ld (XIX-0x4),WA"},
      {qrgen::kLeafBaseDisp, qrgen::kLeafAuto, 1, 0, false, "ld WA,(XIX)"},
      {qrgen::kLeafBaseDisp, qrgen::kLeafOutside | qrgen::kAddressOf, -1, 4, false, "ld WA,(_g + 0x4)"},
      {qrgen::kLeafBaseDisp, qrgen::kLeafOutside | qrgen::kAddressOf, -1, 0, true, "ld (_g),WA"},
      {qrgen::kLeafBaseDisp, qrgen::kLeafStatic | qrgen::kAddressOf, -2, 2, false, "ld WA,(S1 + 0x2)"},
      {qrgen::kLeafBaseDisp, 0, 0, 0x1234, false, "ld WA,(0x1234)"},
      {qrgen::kLeafBaseDisp, qrgen::kLeafAuto | qrgen::kAddressOf, 4, 2, false, "ld WA,(XSP+0x2)"},
      {qrgen::kLeafBaseIndex, qrgen::kLeafAuto, 1, 0, false, "ld WA,(XIX+BC)"},
  };
  for (const auto& c : cases) {
    Selection s(FunctionUnit('c', {}, decls, ""));
    Gen& g = s.gen();
    s.reg(s.autoVar(1), kRegXIX);
    s.reg(s.autoVar(2), kRegWA);
    s.reg(s.autoVar(3), 34);  // BC
    s.mem(s.autoVar(4));
    qrgen::Pack pack;
    pack.type = 2;
    pack.baseKind = c.baseKind;
    pack.base = c.base > 0 ? s.autoVar(c.base) : c.base == -1 ? SymbolSch(g, "_g") : c.base == -2 ? g.statics : nullptr;
    pack.disp = c.disp;
    if (c.kind == qrgen::kLeafBaseIndex) {
      pack.indexKind = qrgen::kLeafAuto;
      pack.index = s.autoVar(3);
    }
    Leaf m = PackLeaf(c.kind, &pack), v = Selection::var(s.autoVar(2));
    if (c.store)
      s.code(kAssign, m, v);
    else
      s.code(kAssign, v, m);
    L out = s.select();
    EXPECT_TRUE(std::find(out.begin(), out.end(), c.instruction) != out.end()) << c.instruction << "\n" << Joined(out);
  }
  // A post-increment whose base is in memory cannot be an operand.
  Selection s(FunctionUnit('c', {}, decls, ""));
  s.mem(s.autoVar(5));
  s.reg(s.autoVar(2), kRegWA);
  qrgen::Pack pack;
  pack.type = 2;
  pack.baseKind = qrgen::kLeafAuto;
  pack.base = s.autoVar(5);
  pack.disp = 2;
  s.code(kAssign, Selection::var(s.autoVar(2)), PackLeaf(qrgen::kLeafPostInc, &pack));
  s.select();
  EXPECT_EQ(s.status(), 1);
  EXPECT_TRUE(Contains(s.messages(), "Makecode error (makeLeaf)")) << s.messages();
}

}  // namespace qrgen_test

namespace qrgen_test {

// A floating constant stored through base plus index: the parts after the
// first go through the base register moved around the store (the form has
// no displacement of its own), and the register is set back after it.
TEST(QrgenSelect, FloatingConstantThroughBasePlusIndex) {
  const std::string decls = "\tI1,\"p\",18,1,1\n\tI2,\"i\",6,1,1\n";
  const struct {
    int type;
    L stores;
  } cases[] = {
      {0x09,
       {"ld XIX,fimdl(1.5)", "ld (XIY+BC),XIX", "ld XIX,fimdh(1.5)", "inc 0x4,XIY", "ld (XIY+BC),XIX", "dec 0x4,XIY"}},
      {0x0A,
       {"ld XIX,fimxl(1.5)", "ld (XIY+BC),XIX", "ld XIX,fimxm(1.5)", "inc 0x4,XIY", "ld (XIY+BC),XIX", "dec 0x4,XIY",
        "ld IX,fimxh(1.5)", "inc 0x8,XIY", "ld (XIY+BC),IX", "dec 0x8,XIY"}},
  };
  for (const auto& c : cases) {
    Selection s(FunctionUnit('c', {}, decls, ""));
    s.reg(s.autoVar(1), kRegXIY);
    s.reg(s.autoVar(2), 34);  // BC
    qrgen::Pack pack;
    pack.type = static_cast<std::uint8_t>(c.type);
    pack.baseKind = qrgen::kLeafAuto;
    pack.base = s.autoVar(1);
    pack.indexKind = qrgen::kLeafAuto;
    pack.index = s.autoVar(2);
    Leaf v;
    v.kind = 0x0094;
    v.fvalue = 1.5;
    s.code(kFass, PackLeaf(qrgen::kLeafBaseIndex, &pack), v);
    L out = s.select();
    auto at = std::search(out.begin(), out.end(), c.stores.begin(), c.stores.end());
    EXPECT_NE(at, out.end()) << Joined(out);
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// With position-independent statics in the function, a block copy from a
// static's element (base plus index) copies through the element's address
// computed in front; without them it copies from the operand itself.
TEST(QrgenSelect, BlockCopyFromAStaticElementUnderPositionIndependence) {
  const std::string decls = "\tS1,\"s\",6,3,0,3,1\n\tI1,\"i\",6,1,1\n\tI2,\"v\",6,1,1\n";
  for (bool pic : {true, false}) {
    Selection s(FunctionUnit('c', {}, decls, ""));
    Gen& g = s.gen();
    s.reg(s.autoVar(1), 34);  // BC
    s.mem(s.autoVar(2));
    qrgen::Pack pack;
    pack.type = 2;
    pack.baseKind = qrgen::kLeafStatic | qrgen::kAddressOf;
    pack.base = g.statics;
    pack.indexKind = qrgen::kLeafAuto;
    pack.index = s.autoVar(1);
    Code* copy = s.code(qrgen::kLdir, Selection::var(s.autoVar(2)), PackLeaf(qrgen::kLeafBaseIndex, &pack));
    copy->bytes = 2;
    g.picUsage = pic ? 1 : 0;
    qrgen::CopyUtempPass(g, 1);
    if (!pic) {
      EXPECT_EQ(copy->a1.pack, &pack);
      continue;
    }
    ASSERT_NE(copy->prev, nullptr);
    EXPECT_EQ(qrgen::OpNum(copy->prev->op), qrgen::kAddr);
    EXPECT_EQ(copy->prev->a1.pack, &pack);
    EXPECT_TRUE(copy->a1.kind & qrgen::kIndirect);
    EXPECT_EQ(copy->a1.sym, copy->prev->re.sym);
  }
}

}  // namespace qrgen_test
