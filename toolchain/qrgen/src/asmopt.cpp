// The assembler-level optimiser: peephole rules over one function's
// instruction list before the writer prints it.
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "chain.h"
#include "select.h"

namespace qrgen {

namespace {

constexpr int kMnJ = 89, kMnRet = 66, kMnRetd = 85, kMnReti = 86, kMnCal = 90, kMnCall = 91;
constexpr int kMnCondJ = 95, kMnCondRet = 67, kMnScc = 43;
constexpr std::uint16_t kCdCondCall = 0x115D, kCdCondRet = 0x4443;
// Serves twice: as the mark in the top four bits of a label's op1.value, and as a LabelRefs count
// meaning that the number of ways to the label is unknown. Such a count is never raised or
// lowered.
constexpr std::uint16_t kRefsOutside = 0xF000;

int Mn(const AsmCode* a) { return a->code & 0x7F; }
bool IsLabel(const AsmCode* a) { return Mn(a) == kMnLabel; }
// Condition numbers follow from the mnemonic: 95 is condition 0, so Mn(a) - kMnCondJ gives the
// number that Inverse and the conditional ret and call forms work with.
bool IsCondJump(const AsmCode* a) { return (a->code & 0x4000) && Mn(a) >= 95 && Mn(a) <= 112; }
bool IsJ(const AsmCode* a) { return a->code == kCdJ && a->op1.kind == kOkLabel; }
bool IsTransfer(const AsmCode* a) { return (a->code & 0x7000) != 0; }
// Jumps, djnz and calls whose first operand is a label.
bool IsLabelJump(const AsmCode* a) { return Mn(a) >= 87 && Mn(a) <= 112 && a->op1.kind == kOkLabel; }
// Relies on each condition sitting next to its opposite as an even/odd pair: eq is 2 (jump
// mnemonic 97), and 2 ^ 1 = 3 is ne (98).
int Inverse(int cond) { return cond ^ 1; }
std::uint16_t WithMn(std::uint16_t code, int mn) { return static_cast<std::uint16_t>((code & ~0x7F) | mn); }

// Two empty operands (kind 0) do not count as the same, so instructions without operands match no
// rule through this. Sizes are compared except for plain numbers, and names by text when the
// pointers differ.
bool SameOperand(const AsmOperand& a, const AsmOperand& b) {
  if (a.kind != b.kind || a.kind == 0) return false;
  if (a.value != b.value || a.second != b.second || a.reg2 != b.reg2 || a.scale != b.scale) return false;
  if (a.size != b.size && !(a.kind == kOkNum || b.kind == kOkNum)) return false;
  if (a.name != b.name && (!a.name || !b.name || std::strcmp(a.name, b.name) != 0)) return false;
  return a.fvalue == b.fvalue;
}

bool IsReg32(const AsmOperand& o) { return o.kind == kOkReg && o.value >= kRegXWA && o.value <= kRegXSP; }

// The ranges are conditional jumps (95 to 112), conditional returns (67 to 84) and the
// set-on-condition group from 43 on; 93 is the low 7 bits of kCdCondCall.
bool ReadsFlags(const AsmCode* a) {
  int mn = Mn(a);
  return (mn >= 95 && mn <= 112) || (mn >= 67 && mn <= 84) || (mn >= kMnScc && mn <= 59) || mn == 93;
}

// Works on the list in place. The passes up to optCmp look only at neighbouring instructions; the
// branch and label passes also depend on the reference table of setLabTab, and each rewrite there
// must keep that table and the labels' own refs in step with the list.
class AsmOptimiser {
 public:
  explicit AsmOptimiser(Gen& g) : g_(g), trace_(g.opt.traceMode && g.opt.debugFlags == 0) {}

  void run() {
    firstSweep();
    optAndOr();
    if (!g_.opt.minimumMode()) optIncDec();
    // Looks at direct neighbours only, so it gains from running after optIncDec, which can take a
    // step out from between a result, its cp and the jump.
    optCmp();
    if (g_.opt.mirraFlag) return;
    // The table holds pointers into the list, so it is built after the passes that remove
    // instructions without updating it, and right before the two that do update it.
    setLabTab();
    optBranch();
    optLabel();
  }

 private:
  // One label's known ways in. A conditional jump standing directly before its own label is in
  // refs twice, once as fall-through and once as jump, and counts as 2.
  struct LabelRefs {
    AsmCode* label;
    int count;
    std::vector<AsmCode*> refs;  // the fall-through predecessor first, then the jumps
  };

  // --- list editing -------------------------------------------------------

  void remove(AsmCode* a) {
    // Source positions move on to the instruction that takes its place.
    if (a->pos && a->next && !a->next->pos) a->next->pos = a->pos;
    ChainUnlink(g_.asmHead, g_.asmTail, a);
  }

  void insertAfter(AsmCode* at, AsmCode* a) { ChainLinkAfter(g_.asmTail, at, a); }

  AsmCode* labelNamed(std::int32_t number) {
    for (AsmCode* a = g_.asmHead; a; a = a->next)
      if (IsLabel(a) && a->label == number) return a;
    return nullptr;
  }

  // The written reference count of a jump's label.
  void dropJumpRef(AsmCode* jump) {
    // Reads the jump's present target, so call it before retarget or before op1 is cleared. This
    // is the count kept in the label instruction, separate from LabelRefs::count.
    AsmCode* l = jump->target ? jump->target : labelNamed(jump->op1.value);
    if (l && l->refs > 0) --l->refs;
  }

  // Leaves the reference counts alone: callers remove the jump copied from, so its reference to
  // the label simply passes to this one. Only the old target's reference has to be dropped
  // beforehand.
  void retarget(AsmCode* jump, const AsmCode* from) {
    jump->op1 = from->op1;
    jump->target = from->target;
  }

  // --- tracing ------------------------------------------------------------

  void title(const char* text) {
    if (trace_) g_.out.printf("; %s\n", text);
  }
  void show(const AsmCode* a) {
    if (!trace_) return;
    std::string t = InstrText(g_, *a);
    while (!t.empty() && t.back() == '\n') t.pop_back();
    g_.out.printf(";\t|%s\n", t.c_str());
  }
  void separator() {
    if (trace_) g_.out.write(";----------\n");
  }

  // --- the first sweep ----------------------------------------------------

  void firstSweep() {
    for (AsmCode* a = g_.asmHead; a;) {
      AsmCode* next = a->next;
      if (pushPair(a) || deadJump(a) || jumpOverJump(a) || deleteLd(a)) {
        // After a hit, go back one instruction, since the change may have made a new pair with the
        // one before. The rule may have removed a itself; without a predecessor the sweep restarts
        // at the head.
        a = g_.asmHead == nullptr ? nullptr : (a->prev ? a->prev : g_.asmHead);
        continue;
      }
      a = next;
    }
  }

  // Merges the pushes of two neighbouring registers, odd code first, into one push of the long
  // register they form. Codes 33 and 32 give 32 + (33 - 1) / 2 = 48; 47 and 46 give 55. The
  // opposite order is left alone.
  bool pushPair(AsmCode* a) {
    AsmCode* b = a->next;
    if (a->code != kCdPush || !b || b->code != kCdPush || a->op1.kind != kOkReg || b->op1.kind != kOkReg) return false;
    int r = a->op1.value;
    if (r < 32 || r > 47 || !(r & 1) || b->op1.value != r - 1) return false;
    title("delete push/push reg");
    show(a);
    show(b);
    a->op1.value = 32 + (r - 1) / 2;
    a->op1.size = 3;
    remove(b);
    separator();
    show(a);
    return true;
  }

  // A jump to a label that follows with nothing but other labels in between goes where control
  // would fall anyway.
  bool deadJump(AsmCode* a) {
    if (!IsJ(a)) return false;
    for (AsmCode* l = a->next; l && IsLabel(l); l = l->next) {
      if (l->label != a->op1.value) continue;
      title("deleted jmp");
      show(a);
      dropJumpRef(a);
      remove(a);
      return true;
    }
    return false;
  }

  // 'j z,L1; j L2; L1:' becomes 'j nz,L2; L1:'. L1 may be any of the labels standing together
  // behind the second jump.
  bool jumpOverJump(AsmCode* a) {
    AsmCode* j = a->next;
    if (!IsCondJump(a) || a->op1.kind != kOkLabel || !j || !IsJ(j)) return false;
    bool over = false;
    for (AsmCode* l = j->next; l && IsLabel(l); l = l->next) over = over || l->label == a->op1.value;
    if (!over) return false;
    title("deleted jmp cc");
    show(a);
    show(j);
    dropJumpRef(a);
    a->code = WithMn(a->code, kMnCondJ + Inverse(Mn(a) - kMnCondJ));
    retarget(a, j);
    remove(j);
    separator();
    show(a);
    return true;
  }

  // Drops a load of an operand into itself, and the second of 'ld a,b; ld b,a', where both
  // registers already hold the same value after the first.
  bool deleteLd(AsmCode* a) {
    if (a->code != kCdLd) return false;
    AsmCode* victim = nullptr;
    if (SameOperand(a->op1, a->op2)) {
      victim = a;
    } else if (AsmCode* b = a->next; b && b->code == kCdLd && a->op1.kind == kOkReg && a->op2.kind == kOkReg &&
                                     SameOperand(b->op1, a->op2) && SameOperand(b->op2, a->op1)) {
      victim = b;
    }
    if (!victim) return false;
    title("ASM_OPT : Delete LD");
    show(victim);
    remove(victim);
    return true;
  }

  // --- masks and compares -------------------------------------------------

  void optAndOr() {
    for (AsmCode* a = g_.asmHead; a; a = a->next) {
      if (a->op1.kind != kOkReg) continue;
      if (a->code == kCdLd && g_.opt.sizeOptLevel == 4 && IsReg32(a->op1) && a->op2.kind == kOkNum &&
          a->op2.value >= 8 && a->op2.value <= 65535) {
        a->code = kCdLda;
      } else if (a->code == kCdLda && a->op2.kind == kOkRegReg) {
        // Continue from the instruction returned, so that an inserted add is not visited again.
        a = splitLda(a);
      } else if ((a->code == kCdAnd || a->code == kCdOr) && a->op2.kind == kOkNum) {
        bitForm(a);
      } else if (a->code == kCdCp && IsReg32(a->op1) && a->op2.kind == kOkNum && a->op2.value == 0 && a->next &&
                 testsZero(a->next)) {
        // or of a register with itself leaves the value alone and sets z as a compare with 0 does.
        // The other flags are not promised to agree, hence the demand that the next instruction
        // tests only z.
        a->code = kCdOr;
        a->op2 = a->op1;
      }
    }
  }

  // XWA from XBC+WA is XBC plus WA sign-extended; not when the first
  // register is the destination itself, whose value exts would destroy.
  AsmCode* splitLda(AsmCode* a) {
    // The index must be the low half of the destination, because exts widens it in place. 'lda
    // XWA,XBC+WA' becomes 'exts XWA; add XWA,XBC', the old instruction being reused for the exts.
    int r = a->op1.value;
    if (!IsReg32(a->op1) || g_.opt.minimumMode() || a->op2.value == r || a->op2.value < kRegXWA ||
        a->op2.value > kRegXSP || a->op2.reg2 != GetLowReg(g_, r))
      return a;
    AsmCode* add = NewAsm(g_, kCdAdd);
    add->op1 = a->op1;
    add->op2 = RegOp(a->op2.value);
    a->code = kCdExts;
    a->op2 = AsmOperand{};
    insertAfter(a, add);
    return add;
  }

  // Turns an and that clears one bit, or an or that sets one, into res or set. For a byte
  // register, and with 0xF7 gives bits = ~0xF7 & 0xFF = 0x08, so bit 3 is cleared.
  void bitForm(AsmCode* a) {
    int r = a->op1.value;
    if (r < 0 || r > kRegXSP) return;
    int width = RegBytes(r) * 8;
    // Width 32 needs its own case, as shifting a 32-bit value by 32 is undefined.
    std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    std::uint32_t v = static_cast<std::uint32_t>(a->op2.value) & mask;
    std::uint32_t bits = a->code == kCdAnd ? ~v & mask : v;
    // bits & (bits - 1) removes the lowest set bit, so anything left means more than one bit. A
    // mask that changes nothing (bits 0) is left as it stands too.
    if (bits == 0 || (bits & (bits - 1)) != 0) return;
    // The flags the and/or sets are read next.
    if (a->next && ReadsFlags(a->next)) return;
    int bit = 0;
    while (!((bits >> bit) & 1)) ++bit;
    // The bit is addressed within a 16-bit half: or with 0x00100000 finds bit 20, which becomes
    // bit 4 of the high half.
    if (width == 32) {
      if (g_.opt.minimumMode() || r == kRegXSP) return;
      if (bit < 16) {
        r = GetLowReg(g_, r);
      } else {
        r = GetHighReg(g_, r);
        bit -= 16;
      }
    }
    if (trace_) g_.out.printf("; %s", "AND/OR : ");
    show(a);
    a->code = a->code == kCdAnd ? kCdRes : kCdSet;
    // The bit forms take the number first and the register second. op2 is filled first because it
    // still needs the variable recorded in op1.
    a->op2 = RegOp(r, a->op1.var);
    a->op1 = NumOp(bit, 1);
    separator();
    show(a);
  }

  static bool testsZero(const AsmCode* n) {
    int mn = Mn(n);
    if (mn >= 95 && mn <= 98) return true;                      // j z/nz/eq/ne
    if (mn >= kMnCondRet && mn <= kMnCondRet + 3) return true;  // ret z/nz/eq/ne
    // The condition of a conditional call is kept in op2.value, numbered as for the jumps: 0 to 3
    // are the same tests as mnemonics 95 to 98.
    if (n->code == kCdCondCall) return n->op2.value >= 0 && n->op2.value <= 3;
    if (mn == kMnScc) return n->op2.value == 4 || n->op2.value == 5 || n->op2.value == 10 || n->op2.value == 11;
    return mn == 44 || mn == 45;
  }

  // --- increments folded into memory accesses -----------------------------

  void optIncDec() {
    // The step amount is the first operand and the register the second. next is fetched before
    // foldStep, which may unlink a.
    for (AsmCode* a = g_.asmHead; a;) {
      AsmCode* next = a->next;
      if ((a->code == kCdInc || a->code == kCdDec) && a->op1.kind == kOkNum && IsReg32(a->op2) &&
          a->op2.value != kRegXSP && (a->op1.value == 1 || a->op1.value == 2 || a->op1.value == 4))
        foldStep(a);
      a = next;
    }
  }

  // Folds an inc into an earlier access and a dec into a later one: 'ld A,(XHL); inc 1,XHL'
  // becomes a post-increment access, 'dec 1,XHL; ld A,(XHL)' a pre-decrement one. The search
  // covers at most ten instructions, those without operands included.
  void foldStep(AsmCode* step) {
    bool up = step->code == kCdInc;
    int r = step->op2.value;
    std::uint32_t bytes = GetOperandRegs(step->op2);
    AsmCode* a = up ? step->prev : step->next;
    for (int n = 0; a && n < 10; ++n, a = up ? a->prev : a->next) {
      // The step may not move across a label or a transfer, where another path would see the
      // pointer at the wrong value, nor across literal text, whose use of registers is not visible
      // in operands.
      if (IsLabel(a) || IsTransfer(a) || Mn(a) == kMnText) return;
      if (!a->op1.kind && !a->op2.kind) continue;
      AsmOperand* slot = nullptr;
      const char* text = nullptr;
      // The other operand must not touch any byte of the pointer, since folding would change the
      // pointer within this same instruction.
      if (through(a->op1, r) && !(GetOperandRegs(a->op2) & bytes)) {
        slot = &a->op1;
        text = up ? "Inc pack(A1)" : "Dec pack(A1)";
      } else if (through(a->op2, r) && !(GetOperandRegs(a->op1) & bytes)) {
        slot = &a->op2;
        text = up ? "Inc pack(A2)" : "Dec pack(A2)";
      }
      if (slot) {
        title(text);
        show(a);
        show(step);
        slot->kind = up ? kOkPostInc : kOkPreDec;
        slot->second = step->op1.value;
        remove(step);
        separator();
        show(a);
        return;
      }
      // Any other use of the register between the access and the step would see a different value
      // once the step moved, so the search ends here.
      if ((GetOperandRegs(a->op1) | GetOperandRegs(a->op2)) & bytes) return;
    }
  }

  static bool through(const AsmOperand& o, int r) { return o.kind == kOkRegInd && o.value == r; }

  void optCmp() {
    for (AsmCode* a = g_.asmHead; a;) {
      AsmCode* next = a->next;
      AsmCode* before = a->prev;
      // The compare is redundant only if the instruction directly before it set z from the same
      // operand, and the jump directly after it tests z alone.
      if (a->code == kCdCp && a->op2.kind == kOkNum && a->op2.value == 0 && next && Mn(next) >= 95 && Mn(next) <= 98 &&
          before && setsZeroOf(before, a->op1)) {
        title("optCmp : Delete cp");
        show(before);
        show(a);
        show(next);
        remove(a);
      }
      a = next;
    }
  }

  // Whether the instruction leaves z set by its result in o.  A shift's
  // result is its second operand; the first is the count.
  static bool setsZeroOf(const AsmCode* a, const AsmOperand& o) {
    switch (Mn(a)) {
      case 8:
      case 10:
      case 20:
      case 21:
      case 22:
        return SameOperand(a->op1, o);
      case 16:
      case 17:
      case 18:
      case 19:
        return SameOperand(a->op2, o);
      default:
        return false;
    }
  }

  // --- label references ---------------------------------------------------

  void setLabTab() {
    // Built in two loops: the first records how control falls into each label, the second adds the
    // jumps. Filling the fall-through part first lets a label directly behind another copy that
    // part without copying the other's jumps.
    labels_.clear();
    index_.clear();
    bool outside = false;
    for (AsmCode* a = g_.asmHead; a; a = a->next) {
      if (!IsLabel(a)) continue;
      LabelRefs lr{a, 0, {}};
      AsmCode* p = a->prev;
      if (p && IsLabel(p) && index_.count(p)) {
        const LabelRefs& pl = labels_[index_[p]];
        lr.count = pl.count;
        lr.refs = pl.refs;
      } else if (p && !(Mn(p) == kMnRet || Mn(p) == kMnRetd || Mn(p) == kMnReti || Mn(p) == kMnJ)) {
        lr.count = 1;
        lr.refs.push_back(p);
      }
      // One marked label sets outside, which in the end makes the counts of all labels of the
      // function unknown.
      if ((a->op1.value & kRefsOutside) == kRefsOutside) {
        lr.count = kRefsOutside;
        outside = true;
      }
      index_[a] = labels_.size();
      labels_.push_back(lr);
    }
    for (AsmCode* a = g_.asmHead; a; a = a->next) {
      // A label taken as a value may be reached from anywhere.
      if (!IsLabelJump(a) && (a->op1.kind == kOkLabel || a->op2.kind == kOkLabel)) outside = true;
      if (!IsLabelJump(a)) continue;
      LabelRefs* lr = find(a->op1.value);
      if (!lr) continue;
      if (lr->count != kRefsOutside) ++lr->count;
      lr->refs.push_back(a);
    }
    // A label with no way in found is treated as reachable from elsewhere, not as dead. A count of
    // 0 seen later therefore means that the optimiser itself took the last reference away.
    for (LabelRefs& lr : labels_)
      if (lr.count == 0 || outside) lr.count = kRefsOutside;
  }

  // The pointer stays valid through the branch and label passes, because labels_ grows only in
  // setLabTab.
  LabelRefs* find(std::int32_t number) {
    for (LabelRefs& lr : labels_)
      if (lr.label->label == number) return &lr;
    return nullptr;
  }

  // Takes out one entry only: a jump listed both as fall-through and as jump must keep the other
  // one.
  void takeRef(LabelRefs* lr, AsmCode* from) {
    if (!lr) return;
    for (auto it = lr->refs.begin(); it != lr->refs.end(); ++it)
      if (*it == from) {
        lr->refs.erase(it);
        break;
      }
    if (lr->count != kRefsOutside && lr->count > 0) --lr->count;
  }

  // --- branches -----------------------------------------------------------

  void optBranch() {
    for (LabelRefs& lr : labels_) {
      AsmCode* l = lr.label;
      if (l->next && l->next->code == kCdRet) {
        // Loops over a copy, because takeRef erases from lr.refs.
        for (AsmCode* j : std::vector<AsmCode*>(lr.refs)) {
          // refs also holds the fall-through predecessor, which may be a conditional jump to some
          // other label; comparing the number keeps that one unchanged.
          if (!IsCondJump(j) || j->op1.value != l->label) continue;
          title("optBranch : j & ret -> cond ret");
          show(j);
          dropJumpRef(j);
          // Conditional returns are numbered in the order of the jumps: 'j nz' (96) gives 0x4443 +
          // 1 = 0x4444.
          j->code = static_cast<std::uint16_t>(kCdCondRet + (Mn(j) - kMnCondJ));
          j->op1 = AsmOperand{};
          j->target = nullptr;
          takeRef(&lr, j);
          separator();
          show(j);
        }
      }
      overTransfer(lr);
      callBeforeRet(lr);
    }
  }

  // Handles a conditional jump over a single transfer: 'j cc,L; x; L:' becomes x under the
  // opposite condition. x may be a ret, a jump to another label or a call by name.
  void overTransfer(LabelRefs& lr) {
    AsmCode* l = lr.label;
    AsmCode* x = l->prev;
    AsmCode* j = x ? x->prev : nullptr;
    if (!j || !IsCondJump(j) || j->op1.kind != kOkLabel || j->op1.value != l->label || !IsTransfer(x)) return;
    int cond = Mn(j) - kMnCondJ;
    if (x->code == kCdRet) {
      title("optBranch : RET -> Condition RET");
      show(j);
      show(x);
      x->code = static_cast<std::uint16_t>(kCdCondRet + Inverse(cond));
      dropJumpRef(j);
      // Must come before remove(j), as it replaces j by j->next. The ret used to end the path;
      // made conditional it falls into the label, so one reference is exchanged for another and
      // the count holds.
      forget(lr, j);
      remove(j);
      separator();
      show(x);
    } else if (IsJ(x) && x->op1.value != l->label) {
      title("optBranch : cond j & j -> cond j");
      show(j);
      show(x);
      dropJumpRef(j);
      j->code = WithMn(j->code, kMnCondJ + Inverse(cond));
      retarget(j, x);
      // In the other label's list the kept jump takes the place of the removed one. This label's
      // own entry for j needs no change: j no longer jumps there but now falls through to it.
      if (LabelRefs* m = find(x->op1.value))
        for (AsmCode*& r : m->refs)
          if (r == x) r = j;
      remove(x);
      separator();
      show(j);
    } else if ((Mn(x) == kMnCal || Mn(x) == kMnCall) && x->op1.kind != kOkLabel && x->op1.name) {
      title("optBranch : Call -> Condition call");
      show(j);
      show(x);
      x->code = kCdCondCall;
      x->op2 = AsmOperand{};
      x->op2.value = Inverse(cond);
      dropJumpRef(j);
      // The call already counted as falling through to the label and still does, so here the
      // jump's reference really disappears.
      takeRef(&lr, j);
      remove(j);
      separator();
      show(x);
    }
  }

  // The jump stays counted: the instruction before the label now falls
  // through in its place.
  static void forget(LabelRefs& lr, AsmCode* j) {
    for (AsmCode*& r : lr.refs)
      if (r == j) r = j->next;
  }

  // 'cal F; L: ret' becomes 'j F; L: ret', so that F returns straight to this function's caller.
  // Only a plain named target qualifies: no label, no relocation mark, no empty name and none
  // starting with a dot.
  void callBeforeRet(LabelRefs& lr) {
    AsmCode* l = lr.label;
    AsmCode* c = l->prev;
    if (!c || !l->next || l->next->code != kCdRet || !(Mn(c) == kMnCal || Mn(c) == kMnCall)) return;
    if (!c->op1.name || c->op1.kind == kOkLabel || c->op1.reloc || c->op1.name[0] == '.' || !c->op1.name[0]) return;
    if (argumentsPushed(c)) return;
    title("optBranch : Call -> J");
    show(c);
    c->code = kCdJ;
    // The jump no longer falls into the label. If that was the last reference the count reaches 0,
    // and optLabel then deletes the ret behind the label.
    takeRef(&lr, c);
    separator();
    show(c);
  }

  // Whether the straight run before a call moves the stack pointer: a
  // callee that removes its stack arguments would return through them
  // when jumped to.
  static bool argumentsPushed(const AsmCode* call) {
    for (const AsmCode* a = call->prev; a && !IsLabel(a) && !IsTransfer(a) && a->code != kCdEntry; a = a->prev) {
      if (a->code == kCdPush) return true;
      for (const AsmOperand* o : {&a->op1, &a->op2})
        if (o->kind == kOkReg && o->value == kRegXSP) return true;
    }
    return false;
  }

  // --- labels -------------------------------------------------------------

  void optLabel() {
    for (LabelRefs& lr : labels_) {
      AsmCode* l = lr.label;
      if (lr.count == 1 && lr.refs.size() == 1 && IsTransfer(lr.refs[0]) && IsLabelJump(lr.refs[0]) &&
          lr.refs[0]->op1.value == l->label) {
        AsmCode* j = lr.refs[0];
        AsmCode* n = l->next;
        if (n && n->code == kCdRet) {
          title("optLabel(j & ret exist)");
        } else if (n && IsJ(n) && n != j && n->op1.value != l->label) {
          title("optLabel(jc & j -> jc)");
          show(j);
          show(n);
          dropJumpRef(j);
          retarget(j, n);
          if (LabelRefs* m = find(n->op1.value))
            for (AsmCode*& r : m->refs)
              if (r == n) r = j;
          // Nothing reaches the label now, so the code below it is handled as dead in this same
          // round.
          lr.count = 0;
          lr.refs.clear();
          remove(n);
          separator();
          show(j);
        }
      }
      if (lr.count != 0) continue;
      // Walks the unreachable stretch up to the next label, where other paths may enter. Only
      // plain rets are deleted; other instructions stay. next is read before the removal.
      for (AsmCode* a = l->next; a;) {
        AsmCode* next = a->next;
        if (IsLabel(a)) {
          title("optLabel(break by new label)");
          break;
        }
        if (a->code == kCdRet) {
          title("optLabel(delete ret)");
          show(a);
          remove(a);
        } else {
          title("optLabel(no case code)");
        }
        a = next;
      }
    }
  }

  Gen& g_;
  bool trace_;
  std::vector<LabelRefs> labels_;
  // Maps a label instruction to its position in labels_; positions stay right when the vector
  // moves its storage, which pointers would not.
  std::unordered_map<const AsmCode*, std::size_t> index_;
};

}  // namespace

// Each call gets a fresh optimiser, so no label table carries over from one function to the next.
void AsmOpt(Gen& g) { AsmOptimiser(g).run(); }

}  // namespace qrgen
