// The assembler-level optimiser on hand-made instruction lists.
#include <functional>

#include "alloc_fixture.h"
#include "select.h"

namespace qrgen_test {

namespace {

using namespace qrgen;

// Builds an indirect memory operand through a register. The size code is what the optimiser can
// compare with a following step: size 1 on XHL prints as (XHL), and as (XHL+:1) once an increment
// by 1 is folded in.
AsmOperand AoMem(int reg, int size) {
  AsmOperand o{};
  o.kind = kOkRegInd;
  o.value = reg;
  o.size = static_cast<std::uint8_t>(size);
  return o;
}

AsmOperand AoPair(int first, int second) {
  AsmOperand o{};
  o.kind = kOkRegReg;
  o.value = first;
  o.reg2 = static_cast<std::uint8_t>(second);
  return o;
}

// Register codes beyond those select.h names.
constexpr int kAoA = 1, kAoL = 13, kAoQWA = 33, kAoBC = 34, kAoHL = 38;

// Builds a function's list in program order, links its jumps to their
// labels and gives the optimised list back as lines.
class AsmList {
 public:
  // Unused operands default to zeroed records, and the returned reference lets a case chain its
  // instructions in program order.
  AsmList& op(std::uint16_t code, const AsmOperand& o1 = {}, const AsmOperand& o2 = {}) {
    AsmCode* a = NewAsm(d_.gen(), code);
    a->op1 = o1;
    a->op2 = o2;
    append(a);
    return *this;
  }
  AsmList& label(int n) {
    AsmCode* a = NewAsm(d_.gen(), kCdLabel);
    a->label = static_cast<std::uint16_t>(n);
    append(a);
    return *this;
  }
  Gen& gen() { return d_.gen(); }
  std::string output() { return d_.output(); }

  // Jumps are linked only here, once the whole list stands, because a jump may name a label that
  // is appended after it. Call it once per list: a second call would count each remaining jump
  // again.
  L optimise() {
    Gen& g = d_.gen();
    for (AsmCode* a = g.asmHead; a; a = a->next) {
      if (a->op1.kind != kOkLabel || !(a->code & 0x7000)) continue;
      for (AsmCode* l = g.asmHead; l; l = l->next)
        if ((l->code & 0x7F) == kMnLabel && l->label == a->op1.value) {
          // The target and the count have to be set together, as the optimiser is judged by the
          // counts it leaves. The search does not stop at the first match, so a label number must
          // be unique within a list.
          a->target = l;
          ++l->refs;
        }
    }
    AsmOpt(g);
    L lines;
    // The walk starts from asmHead again because the first instruction may be gone: in "jump to
    // the next label" the list then begins with L2.
    for (AsmCode* a = g.asmHead; a; a = a->next) {
      if ((a->code & 0x7F) == kMnLabel) {
        // Labels are written here with their count even when it is 0, since the instruction text
        // of an unreferenced label is empty and a lost reference would not show.
        lines.push_back("L" + std::to_string(a->label) + ": ;" + std::to_string(a->refs));
        continue;
      }
      lines.push_back(InstrLine(g, *a));
    }
    return lines;
  }

 private:
  // Keeps both link directions and the tail right; on an empty list the tail is null and the new
  // instruction becomes the head as well.
  void append(AsmCode* a) {
    Gen& g = d_.gen();
    a->prev = g.asmTail;
    a->next = nullptr;
    if (g.asmTail)
      g.asmTail->next = a;
    else
      g.asmHead = a;
    g.asmTail = a;
  }
  Direct d_;
};

struct AoCase {
  const char* what;
  std::function<void(AsmList&)> build;
  L lines;
};

// Each case gets a new AsmList, so label numbers and reference counts never carry over. The setup
// runs before the build, so options are in place before any instruction is made.
void AoRun(const std::vector<AoCase>& cases, const std::function<void(Gen&)>& setup = {}) {
  for (const AoCase& c : cases) {
    AsmList list;
    if (setup) setup(list.gen());
    c.build(list);
    EXPECT_EQ(list.optimise(), c.lines) << c.what;
  }
}

}  // namespace

// Rewrites must keep both values and the flags that are read. Pushing QWA then WA leaves the same
// stack as pushing XWA, but the other order swaps the halves. Or with 0x10000 sets bit 16, which
// is bit 0 of QWA, while 8 is bit 3 of WA. The compare with 0 becomes an or only for a zero test.
// With XWA as the base, sign-extending WA in place would destroy the base before the add.
TEST(QrgenAsmOpt, FirstSweepAndMasks) {
  AoRun({
      {"word pushes of both halves",
       [](AsmList& l) { l.op(kCdPush, RegOp(kAoQWA)).op(kCdPush, RegOp(kRegWA)); },
       {"push XWA"}},
      {"pushes in the other order stay",
       [](AsmList& l) { l.op(kCdPush, RegOp(kRegWA)).op(kCdPush, RegOp(kAoQWA)); },
       {"push WA", "push QWA"}},
      {"jump to the next label",
       [](AsmList& l) { l.op(kCdJ, LabelOp(1)).label(2).label(1).op(kCdRet); },
       {"L2: ;0", "L1: ;0", "ret"}},
      {"conditional jump over a jump",
       [](AsmList& l) {
         // Inverting the condition lets one jump do the work of two: L1 loses its only reference,
         // and L2 keeps a count of 1, now from the conditional jump.
         l.op(kCdJz, LabelOp(1)).op(kCdJ, LabelOp(2)).label(1).op(kCdInc, NumOp(1, 1), RegOp(kAoA)).label(2);
       },
       {"j nz,L2", "L1: ;0", "inc 0x1,A", "L2: ;1"}},
      {"moves to itself and back",
       [](AsmList& l) {
         // The first move changes nothing. After WA takes BC the two are equal, so the move back
         // is dropped too.
         l.op(kCdLd, RegOp(kAoA), RegOp(kAoA))
             .op(kCdLd, RegOp(kRegWA), RegOp(kAoBC))
             .op(kCdLd, RegOp(kAoBC), RegOp(kRegWA));
       },
       {"ld WA,BC"}},
      {"and with one clear bit", [](AsmList& l) { l.op(kCdAnd, RegOp(kAoA), NumOp(0xFE, 1)); }, {"res 0x0,A"}},
      {"the flags of the and are read",
       [](AsmList& l) { l.op(kCdAnd, RegOp(kAoA), NumOp(0xFE, 1)).op(kCdJz, LabelOp(1)).label(1); },
       {"and A,0xfe", "j z,L1", "L1: ;1"}},
      {"or of a high bit goes to the high word",
       [](AsmList& l) { l.op(kCdOr, RegOp(kRegXWA), NumOp(0x10000, 3)); },
       {"set 0x0,QWA"}},
      {"or of a low bit goes to the low word",
       [](AsmList& l) { l.op(kCdOr, RegOp(kRegXWA), NumOp(8, 3)); },
       {"set 0x3,WA"}},
      {"two bits stay", [](AsmList& l) { l.op(kCdOr, RegOp(kRegWA), NumOp(3, 2)); }, {"or WA,0x3"}},
      {"long compare with 0 before a zero test",
       [](AsmList& l) { l.op(kCdCp, RegOp(kRegXBC), NumOp(0, 3)).op(kCdJne, LabelOp(1)).label(1); },
       {"or XBC,XBC", "j ne,L1", "L1: ;1"}},
      {"long compare with 0 before a sign test stays",
       [](AsmList& l) { l.op(kCdCp, RegOp(kRegXBC), NumOp(0, 3)).op(kCdJlt, LabelOp(1)).label(1); },
       {"cp XBC,0x0", "j lt,L1", "L1: ;1"}},
      {"address of a register plus its own low word",
       [](AsmList& l) { l.op(kCdLda, RegOp(kRegXWA), AoPair(kRegXBC, kRegWA)); },
       {"exts XWA", "add XWA,XBC"}},
      {"the destination as the base keeps lda",
       [](AsmList& l) { l.op(kCdLda, RegOp(kRegXWA), AoPair(kRegXWA, kRegWA)); },
       {"lda XWA,XWA+WA"}},
      {"compare after an add of the same register",
       [](AsmList& l) {
         // The add already sets the zero flag from WA, so the compare adds nothing before the
         // jump.
         l.op(kCdAdd, RegOp(kRegWA), RegOp(kAoBC)).op(kCdCp, RegOp(kRegWA), NumOp(0, 2)).op(kCdJz, LabelOp(1)).label(1);
       },
       {"add WA,BC", "j z,L1", "L1: ;1"}},
      {"a shift's count is not its result",
       [](AsmList& l) {
         // The shifted register is the second operand, XBC. The flags therefore describe XBC, and
         // the compare of A has to stay.
         l.op(kCdSla, RegOp(kAoA), RegOp(kRegXBC)).op(kCdCp, RegOp(kAoA), NumOp(0, 1)).op(kCdJz, LabelOp(1)).label(1);
       },
       {"sla A,XBC", "cp A,0x0", "j z,L1", "L1: ;1"}},
  });
}

TEST(QrgenAsmOpt, StepsFoldIntoMemoryAccesses) {
  AoRun({
      {"store then increment",
       [](AsmList& l) { l.op(kCdLd, AoMem(kRegXHL, 1), RegOp(kAoA)).op(kCdInc, NumOp(1, 1), RegOp(kRegXHL)); },
       {"ld (XHL+:1),A"}},
      {"over an instruction that leaves the register alone",
       [](AsmList& l) {
         // The add touches only WA and BC, so the step of 2 can move up across it into the word
         // load, whose size it matches.
         l.op(kCdLd, RegOp(kRegWA), AoMem(kRegXHL, 2))
             .op(kCdAdd, RegOp(kRegWA), RegOp(kAoBC))
             .op(kCdInc, NumOp(2, 1), RegOp(kRegXHL));
       },
       {"ld WA,(XHL+:2)", "add WA,BC"}},
      {"a label between",
       [](AsmList& l) {
         // The jump enters at L1 and must still run the increment; folded into the store above the
         // label, the step would be missed on that path.
         l.op(kCdLd, AoMem(kRegXHL, 1), RegOp(kAoA))
             .label(1)
             .op(kCdInc, NumOp(1, 1), RegOp(kRegXHL))
             .op(kCdJ, LabelOp(1));
       },
       {"ld (XHL),A", "L1: ;1", "inc 0x1,XHL", "j L1"}},
      {"the stack pointer",
       [](AsmList& l) { l.op(kCdLd, AoMem(kRegXSP, 1), RegOp(kAoA)).op(kCdInc, NumOp(1, 1), RegOp(kRegXSP)); },
       {"ld (XSP),A", "inc 0x1,XSP"}},
      {"the register used on the way",
       [](AsmList& l) {
         // HL is the low word of XHL, so the step has to apply to the new value and cannot move
         // above this move.
         l.op(kCdLd, AoMem(kRegXHL, 1), RegOp(kAoA))
             .op(kCdLd, RegOp(kAoHL), RegOp(kAoBC))
             .op(kCdInc, NumOp(1, 1), RegOp(kRegXHL));
       },
       {"ld (XHL),A", "ld HL,BC", "inc 0x1,XHL"}},
      {"a load into a part of the stepped register",
       [](AsmList& l) { l.op(kCdLd, RegOp(kAoL), AoMem(kRegXHL, 1)).op(kCdInc, NumOp(1, 1), RegOp(kRegXHL)); },
       {"ld L,(XHL)", "inc 0x1,XHL"}},
      {"decrement before a store",
       [](AsmList& l) { l.op(kCdDec, NumOp(2, 1), RegOp(kRegXDE)).op(kCdLd, AoMem(kRegXDE, 2), RegOp(kRegWA)); },
       {"ld (-XDE:2),WA"}},
      {"a step of 3",
       [](AsmList& l) { l.op(kCdLd, AoMem(kRegXHL, 1), RegOp(kAoA)).op(kCdInc, NumOp(3, 1), RegOp(kRegXHL)); },
       {"ld (XHL),A", "inc 0x3,XHL"}},
  });
}

TEST(QrgenAsmOpt, BranchesAroundReturnsJumpsAndCalls) {
  AoRun({
      {"jump on z over ret",
       [](AsmList& l) { l.op(kCdJz, LabelOp(1)).op(kCdRet).label(1).op(kCdInc, NumOp(1, 1), RegOp(kAoA)).op(kCdRet); },
       {"ret nz", "L1: ;0", "inc 0x1,A", "ret"}},
      {"jump on z over a call",
       [](AsmList& l) {
         // The call takes the inverted condition, z becoming nz, and L1 is left with no reference.
         l.op(kCdJz, LabelOp(1)).op(kCdCal, TextOp("_g")).label(1).op(kCdInc, NumOp(1, 1), RegOp(kAoA)).op(kCdRet);
       },
       {"cal nz,_g", "L1: ;0", "inc 0x1,A", "ret"}},
      {"jumps to a return",
       [](AsmList& l) {
         // Both jumps become conditional returns, taking L1 from 2 references to 0. The last ret
         // stays because the second increment falls through to it.
         l.op(kCdJz, LabelOp(1))
             .op(kCdInc, NumOp(1, 1), RegOp(kAoA))
             .op(kCdJlt, LabelOp(1))
             .op(kCdInc, NumOp(1, 1), RegOp(kAoA))
             .label(1)
             .op(kCdRet);
       },
       {"ret z", "inc 0x1,A", "ret lt", "inc 0x1,A", "L1: ;0", "ret"}},
      {"call before the return",
       [](AsmList& l) {
         // Two rewrites build on each other: the jump becomes ret z, which frees L1, and the call
         // followed by a return becomes a jump. The ret is then unreachable and goes.
         l.op(kCdJz, LabelOp(1)).op(kCdInc, NumOp(1, 1), RegOp(kAoA)).op(kCdCal, TextOp("_g")).label(1).op(kCdRet);
       },
       {"ret z", "inc 0x1,A", "j _g", "L1: ;0"}},
      {"arguments pushed for the call",
       [](AsmList& l) {
         // A jump in place of the call would leave the pushed WA where _g expects its return
         // address. The trailing jump keeps L1 referenced, so the ret stays too.
         l.op(kCdPush, RegOp(kRegWA)).op(kCdCal, TextOp("_g")).label(1).op(kCdRet).op(kCdJ, LabelOp(1));
       },
       {"push WA", "cal _g", "L1: ;1", "ret", "j L1"}},
      {"run-time routine before the return",
       [](AsmList& l) {
         // Nothing is pushed here, yet a call of a run-time routine such as .fadd stays a call.
         l.op(kCdInc, NumOp(1, 1), RegOp(kAoA)).op(kCdCal, TextOp(".fadd")).label(1).op(kCdRet).op(kCdJ, LabelOp(1));
       },
       {"inc 0x1,A", "cal .fadd", "L1: ;1", "ret", "j L1"}},
      {"a label reached once by a jump to a jump",
       [](AsmList& l) {
         // The first jump goes straight to L2, so L1 drops to 0. With a ret in front of it, the
         // jump at L1 can no longer be reached and is deleted, and L2 still counts 1.
         l.op(kCdJz, LabelOp(1))
             .op(kCdInc, NumOp(1, 1), RegOp(kAoA))
             .op(kCdRet)
             .label(1)
             .op(kCdJ, LabelOp(2))
             .label(3)
             .op(kCdInc, NumOp(1, 1), RegOp(kAoA))
             .op(kCdRet)
             .label(2)
             .op(kCdInc, NumOp(1, 1), RegOp(kRegWA));
       },
       {"j z,L2", "inc 0x1,A", "ret", "L1: ;0", "L3: ;0", "inc 0x1,A", "ret", "L2: ;1", "inc 0x1,WA"}},
      {"a return behind the jump that nothing reaches any more",
       [](AsmList& l) {
         // As above, but a ret follows the jump at L1; it becomes unreachable as well and goes
         // with it.
         l.op(kCdJz, LabelOp(1))
             .op(kCdInc, NumOp(1, 1), RegOp(kAoA))
             .op(kCdRet)
             .label(1)
             .op(kCdJ, LabelOp(2))
             .op(kCdRet)
             .label(2)
             .op(kCdInc, NumOp(1, 1), RegOp(kRegWA));
       },
       {"j z,L2", "inc 0x1,A", "ret", "L1: ;0", "L2: ;1", "inc 0x1,WA"}},
  });
}

// The same jump over a ret that is folded to ret nz by default stays as it is when mirraFlag is
// set, and L1 keeps its reference.
TEST(QrgenAsmOpt, PerformanceModeKeepsBranches) {
  AoRun({{"jump on z over ret",
          [](AsmList& l) { l.op(kCdJz, LabelOp(1)).op(kCdRet).label(1).op(kCdRet); },
          {"j z,L1", "ret", "L1: ;1", "ret"}}},
        [](Gen& g) { g.opt.mirraFlag = true; });
}

// The debug flag may change only the trace, not the optimised code: the expected lines are the
// same on both passes.
TEST(QrgenAsmOpt, TracesOnlyWithoutDebugInformation) {
  for (std::uint8_t debug : {0, 1}) {
    AsmList l;
    l.gen().opt.traceMode = 1;
    l.gen().opt.debugFlags = debug;
    // One list triggers two rewrites, a branch and a mask, so both kinds of trace line can be
    // checked.
    l.op(kCdJz, LabelOp(1)).op(kCdRet).label(1).op(kCdAnd, RegOp(kAoA), NumOp(0xFE, 1)).op(kCdRet);
    EXPECT_EQ(l.optimise(), (L{"ret nz", "L1: ;0", "res 0x0,A", "ret"}));
    std::string out = l.output();
    if (debug) {
      EXPECT_EQ(out, "");
    } else {
      EXPECT_TRUE(Contains(out, "; optBranch : RET -> Condition RET")) << out;
      // The trace shows the instruction as it was before the rewrite to res, behind a semicolon so
      // that it reads as an assembler comment.
      EXPECT_TRUE(Contains(out, "; AND/OR : ;\t|\tand\tA,0xfe")) << out;
    }
  }
}

}  // namespace qrgen_test
