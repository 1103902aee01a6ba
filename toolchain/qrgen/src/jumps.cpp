// Jump optimisation on the code list: the label table, jumps to jumps and
// to the next code, dead code and labels, block moves, branches decided by
// an assignment, set-on-condition, compare chains into switches, and tail
// recursion.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "flow.h"
#include "gen.h"

namespace qrgen {

namespace {

// Operator numbers as OpNum gives them: 2 is DUMMY, 3 has no enumerator in Op. tailRecursion steps
// over both behind BEGIN before it places its start label.
constexpr int kOpDummyMark = 2, kOpPinMark = 3;
// makeSwitch builds case lists from 6 to 257 tests. The lower limit also serves optSwitch and
// splitCaseList: fewer than 6 remaining entries become single branches instead of a list.
constexpr int kMinSwitchTests = 6, kMaxSwitchTests = 257;

// Label number to LAB code, and label number to the count of jumps, case entries and switch
// defaults that name it. A rewrite that retargets or removes one of these has to adjust refs
// itself, because dropping a code does not touch this table.
struct Labels {
  std::unordered_map<std::uint16_t, Code*> code;
  std::unordered_map<std::uint16_t, int> refs;
};

// Both range tests rest on the enumerators being contiguous: BLE..BNE are 67..72, JRBC and JRBS 73
// and 74. The narrower test leaves out the last two, which have no counterpart in the compare
// tables below.
bool IsCondBranch(int n) { return n >= kBle && n <= kJrbs; }
bool IsCompareBranch(int n) { return n >= kBle && n <= kBne; }
bool IsLab(const Code* c) { return c && OpNum(c->op) == kLab; }
bool IsOp(const Code* c, int n) { return c && OpNum(c->op) == n; }

// The branch taken exactly when n is not, so that the two paths of a branch can be exchanged.
// Operators without an inverse come back unchanged.
int InverseOf(int n) {
  switch (n) {
    case kBle:
      return kBgt;
    case kBgt:
      return kBle;
    case kBlt:
      return kBge;
    case kBge:
      return kBlt;
    case kBeq:
      return kBne;
    case kBne:
      return kBeq;
    case kJrbc:
      return kJrbs;
    case kJrbs:
      return kJrbc;
    default:
      return n;
  }
}

// Takes number and class bits from the operator table, since the passes test class bits such as
// kJumps, but carries the 0x80 mark of the old op over.
void SetOpKeep(Code* c, int n) { c->op = static_cast<std::uint16_t>(OpWord(n) | (c->op & kSpecialMark)); }

void Trace(Gen& g, const char* tag, const Code* c) {
  if (g.opt.traceMode) g.out.write(std::string(tag) + CodeText(g, false, c) + "\n");
}

// Unlinks a code and counts its variables down.
void Drop(Gen& g, Code* c) { DelCode(g, c); }

Code* NewCodeAfter(Gen& g, Code* at, int n) {
  Code* c = NewFlowCode(g, n);
  InsCodeAfter(g, c, at);
  return c;
}

// Holds the label table for one pass over one function. build comes first; the counts are valid
// after resolveAll or countAll, and the rewrites rely on them to tell when a label is dead or has
// a single user.
class JumpOpt {
 public:
  explicit JumpOpt(Gen& g) : g_(g) {}

  // Starts from an empty table. All counts are zero afterwards, so resolveAll can simply add to
  // them.
  void build() {
    t_ = Labels();
    for (Code* c = g_.codeHead; c; c = c->next)
      if (IsLab(c)) enter(c);
  }

  // Registers a LAB with a count of zero and reports a number that is already in the table.
  // Raising g_.lastLabel here keeps numbers handed out later above those in the list.
  void enter(Code* lab) {
    if (t_.code.count(lab->label)) g_.msg.put(750, static_cast<unsigned>(lab->label), "setLabTab");
    t_.code[lab->label] = lab;
    t_.refs[lab->label] = 0;
    if (lab->label > g_.lastLabel) g_.lastLabel = lab->label;
  }

  // Label numbers are 16 bits wide. Message 137 is issued before 0xFFFF would be handed out, ahead
  // of the wrap to 0.
  std::uint16_t newLabelNumber() {
    if (g_.lastLabel >= 0xFFFE) g_.msg.put(137);
    return ++g_.lastLabel;
  }

  // Makes a label in front of or behind a code. Its count is still zero, so the caller must add
  // its own reference, or delDeadLabel takes the label out again.
  Code* newLabel(Code* at, bool before) {
    Code* lab = NewFlowCode(g_, kLab);
    std::uint16_t n = newLabelNumber();
    lab->label = n;
    lab->re.kind = kLeafLabel;
    lab->re.value = n;
    if (before)
      InsCodeBefore(g_, lab, at);
    else
      InsCodeAfter(g_, lab, at);
    enter(lab);
    return lab;
  }

  // Finds the LAB of a number; an unknown number is reported as message 750 together with the name
  // in who.
  Code* labelCode(std::uint16_t n, const char* who) {
    auto it = t_.code.find(n);
    if (it == t_.code.end()) g_.msg.put(750, static_cast<unsigned>(n), who);
    return it->second;
  }

  // Labels in a row mark one place, and the last of them stands for all. Moving references there
  // lets the others drop to zero and be deleted.
  static Code* lastOfRun(Code* lab) {
    while (IsLab(lab->next)) lab = lab->next;
    return lab;
  }

  // Answers a reference into the map, and a number not yet known is created with count 0.
  int& refs(std::uint16_t n) { return t_.refs[n]; }

  // Resolves a label number to the last label of its run and counts it.
  std::uint16_t change(std::uint16_t n, const char* who = "labChange") {
    Code* lab = lastOfRun(labelCode(n, who));
    ++refs(lab->label);
    return lab->label;
  }

  void changeJump(Code* c) { SetTarget(c, change(JumpLabel(c))); }

  void changeCases(Code* c) {
    for (SwitchRange* r = c->ranges; r; r = r->next)
      for (int i = 0; i < r->count; ++i) r->cases[i].label = change(r->cases[i].label);
    c->defaultLabel = change(c->defaultLabel);
  }

  // Moves the targets of jumps and switches to the last label of their run and counts them. It
  // adds to the existing counts, so it belongs directly after build; a second call would count
  // everything twice.
  void resolveAll() {
    for (Code* c = g_.codeHead; c; c = c->next) {
      int n = OpNum(c->op);
      if (c->op & kJumps)
        changeJump(c);
      else if (n == kSwitch || n == kSwconst || n == kConst)
        changeCases(c);
    }
  }

  // Takes back what a code added to the counts. It must run before the code is dropped, while its
  // target and case lists can still be read.
  void uncount(const Code* c) {
    int n = OpNum(c->op);
    if (c->op & kJumps) {
      --refs(JumpLabel(c));
    } else if (n == kSwitch || n == kSwconst || n == kConst) {
      for (SwitchRange* r = c->ranges; r; r = r->next)
        for (int i = 0; i < r->count; ++i) --refs(r->cases[i].label);
      --refs(c->defaultLabel);
    }
  }

  // Removes codes from c up to the next LAB or FUNC_END; answers the code
  // the removal stopped at.
  Code* delDeadCode(Code* c) {
    while (c && !IsLab(c) && !IsOp(c, kFuncEnd)) {
      Code* next = c->next;
      int n = OpNum(c->op);
      // Operators from 86 up, apart from END, stay where they are even in unreachable code: inline
      // assembler, sections and BEGIN among them.
      if (n >= kAsmLower && n != kEnd) {
        c = next;
        continue;
      }
      uncount(c);
      Drop(g_, c);
      changed_ = true;
      c = next;
    }
    return c;
  }

  // Deletes labels without references, and what becomes dead through that. Deleting dead code
  // lowers the counts of labels that may lie earlier in the list, hence the repetition until a
  // walk finds nothing.
  bool delDeadLabel() {
    bool any = false;
    for (bool again = true; again;) {
      again = false;
      for (Code* c = g_.codeHead; c;) {
        Code* next = c->next;
        if (IsLab(c) && refs(c->label) <= 0) {
          Code* before = c->prev;
          t_.code.erase(c->label);
          Drop(g_, c);
          any = again = true;
          // With the label gone, nothing reaches the code behind an END or JMP, so it goes too, up
          // to the next label.
          if (before && (IsOp(before, kEnd) || IsOp(before, kJmp))) {
            next = delDeadCode(next);
          } else if (before && (before->op & kJumps) && IsLab(next) && JumpLabel(before) == next->label) {
            // The deleted label stood between a branch and its target. The branch now leads to the
            // next code and is dropped; the walk goes on at that target label, which may have lost
            // its last reference here.
            --refs(next->label);
            Drop(g_, before);
          }
        }
        c = next;
      }
    }
    changed_ |= any;
    return any;
  }

  // Recounts from the list itself. Each sweep starts with this, so temporary adjustments made by
  // the sweep before do not last. Numbers of deleted labels stay in the map with count 0.
  void countAll() {
    for (auto& [n, r] : t_.refs) r = 0;
    for (Code* c = g_.codeHead; c; c = c->next) {
      int n = OpNum(c->op);
      if (c->op & kJumps) {
        ++refs(JumpLabel(c));
      } else if (n == kSwitch || n == kSwconst || n == kConst) {
        for (SwitchRange* r = c->ranges; r; r = r->next)
          for (int i = 0; i < r->count; ++i) ++refs(r->cases[i].label);
        ++refs(c->defaultLabel);
      }
    }
  }

  // Runs at most two complete sweeps, the second when the first changed something. A sweep cut
  // short by a block move is repeated without being counted; each such move deletes one JMP.
  void optJump(int mode) {
    int sweeps = 0;
    for (;;) {
      changed_ = false;
      restart_ = false;
      sweep(mode, sweeps);
      if (restart_) continue;
      ++sweeps;
      if (!changed_ || sweeps >= 2) break;
    }
  }

  void tailRecursionSearch();

 private:
  void sweep(int mode, int sweepNumber);
  bool swapBranch(Code* b, Code* jmp);
  void constJump(Code* a);
  bool sccOpt(Code* b);
  bool blockMove(Code* jmp);
  bool makeSwitch(Code* a);
  bool crossJumpToTest(Code* b);
  bool crossTestToJump(Code* b);
  void optSwitch(Code* s);
  bool splitCaseList(int s, int e, int t, Code* sw, SwitchRange* list);
  bool delCaseList(Code* sw, SwitchRange* list);
  void caseBranch(Code* sw, Code* at, int op, std::int32_t value, std::uint16_t label);
  bool tailRecursion(Code* call, Code* answer);

  Gen& g_;
  Labels t_;
  // Set by the rewrites during a sweep; optJump reads it to decide on a second one.
  bool changed_ = false;
  // Set after a block move: sweep has returned early, without its second loop and label cleanup,
  // and has to run again.
  bool restart_ = false;
};

// The first loop straightens jumps and works on assignments, switches and block moves; the second
// removes unreachable code and handles patterns around a branch. Mode 0 allows makeSwitch, other
// modes constJump, and mode 2 adds the two crossing rewrites.
void JumpOpt::sweep(int mode, int sweepNumber) {
  countAll();
  for (Code* c = g_.codeHead; c;) {
    // A rewrite may unlink this code as well, so the loop goes on through LiveFrom(next) instead
    // of using next directly.
    Code* next = c->next;
    int n = OpNum(c->op);
    if (c->op & kJumps) {
      // First move the jump to the last label of the run. The later tests compare label numbers
      // and look at the code behind the label, which would be another LAB otherwise.
      Code* lab = labelCode(JumpLabel(c), "labChange");
      Code* last = lastOfRun(lab);
      if (last != lab) {
        --refs(lab->label);
        ++refs(last->label);
        SetTarget(c, last->label);
        changed_ = true;
        lab = last;
      }
      // The target is reached by falling through.
      bool adjacent = false;
      // The target may stand anywhere in the labels right behind the jump. Such a jump,
      // conditional or not, leads where control goes anyway.
      for (Code* x = c->next; IsLab(x); x = x->next)
        if (x == lab) adjacent = true;
      if (adjacent) {
        --refs(lab->label);
        Drop(g_, c);
        changed_ = true;
        c = LiveFrom(next);
        continue;
      }
      Code* after = lab->next;
      // A JMP to an END becomes an END itself. It takes over the text of the one it led to, and
      // its label operand is cleared.
      if (n == kJmp && IsOp(after, kEnd)) {
        --refs(lab->label);
        SetOpKeep(c, kEnd);
        c->text = after->text;
        c->re = Leaf();
        changed_ = true;
        c = LiveFrom(next);
        continue;
      }
      // Shortens a jump to a JMP by one hop: with L1: JMP L2 and L2: JMP L3, a jump to L1 goes to
      // L2 now and to L3 on a later visit. The conditions leave out a JMP that jumps to itself,
      // which would report a change each time.
      if (IsOp(after, kJmp) && after != c && JumpLabel(after) != lab->label) {
        --refs(lab->label);
        SetTarget(c, JumpLabel(after));
        ++refs(JumpLabel(after));
        changed_ = true;
      }
      if (IsCondBranch(n)) {
        Code* follow = c->next;
        // Both ways out of the branch reach an END at once, so its outcome does not matter. The
        // label is looked up again because the hop above may have changed the target.
        if (IsOp(follow, kEnd) && IsOp(labelCode(JumpLabel(c), "labChange")->next, kEnd)) {
          --refs(JumpLabel(c));
          Drop(g_, c);
          changed_ = true;
          c = LiveFrom(next);
          continue;
        }
        if (IsOp(follow, kJmp)) {
          std::uint16_t l1 = JumpLabel(c), l2 = JumpLabel(follow);
          bool l1AfterJmp = false;
          for (Code* x = follow->next; IsLab(x); x = x->next)
            if (x->label == l1) l1AfterJmp = true;
          // B L1; JMP L2; L1: becomes the inverse branch to L2. The count of L1 falls by one,
          // while that of L2 stays, as the branch inherits the reference of the dropped JMP.
          if (l1AfterJmp) {
            SetOpKeep(c, InverseOf(n));
            --refs(l1);
            SetTarget(c, l2);
            next = follow->next;
            Drop(g_, follow);
            changed_ = true;
            c = LiveFrom(next);
            continue;
          }
          // Branch and JMP behind it lead to the same label, so the JMP alone does the work.
          if (l1 == l2) {
            --refs(l1);
            Drop(g_, c);
            changed_ = true;
            c = LiveFrom(next);
            continue;
          }
          // The two codes exchange their targets, so no count changes.
          if (swapBranch(c, follow)) {
            changed_ = true;
            c = LiveFrom(next);
            continue;
          }
        }
      }
    }
    n = OpNum(c->op);
    if (n == kSwitch || n == kSwconst) {
      optSwitch(c);
    } else if (n == kAssign || n == kConv) {
      // The assigned value may decide the branches that follow. In mode 0 a temporary set directly
      // and followed by a JMP may instead be the selector of a compare chain.
      if (mode != 0 && (g_.opt.optLevel & 0x01) && IsVarLeaf(c->re))
        constJump(c);
      else if (mode == 0 && (c->re.kind & ~kIndirect) == kLeafTemp && !(c->re.kind & kIndirect) && IsOp(c->next, kJmp))
        makeSwitch(c);
    } else if (n == kJmp && (mode != 0 || sweepNumber > 0)) {
      // In mode 0 blocks are not moved in the first sweep, only from the second on; the other
      // modes move them at once.
      if (blockMove(c)) {
        restart_ = true;
        return;
      }
    }
    c = LiveFrom(next);
  }
  // Unreachable code, returns that fall into a return, set-on-condition.
  for (Code* c = g_.codeHead; c && c->next;) {
    Code* next = c->next;
    int n = OpNum(c->op);
    // Control does not pass END, JMP or SWITCH, so what follows up to the next label cannot be
    // reached. The loop resumes at the code where the deletion stopped.
    if ((n == kEnd || n == kJmp || n == kSwitch) && !IsLab(next) && !IsOp(next, kFuncEnd)) {
      c = delDeadCode(next);
      continue;
    }
    if (n == kEnd && IsLab(next) && IsOp(next->next, kEnd)) {
      // END; L: END needs one END only. The raised count keeps L through the delDeadLabel call
      // below even if no jump names it; the next countAll restores the true number.
      ++refs(next->label);
      Drop(g_, c);
      changed_ = true;
      c = LiveFrom(next);
      continue;
    }
    // The two crossing rewrites exclude each other: without size optimisation a jump to a test
    // becomes a copy of the test, with it a repeated test becomes a jump.
    if (mode == 2 && n == kJmp && IsLab(next) && !g_.opt.sizeOptLevel && crossJumpToTest(c)) {
      c = LiveFrom(next);
      continue;
    }
    if (mode == 2 && IsCompareBranch(n) && IsLab(next) && g_.opt.sizeOptLevel && crossTestToJump(c)) {
      c = LiveFrom(next);
      continue;
    }
    // The target must have this branch as its one user, because sccOpt removes or empties the code
    // there.
    if (IsCompareBranch(n) && refs(JumpLabel(c)) == 1 && (g_.opt.optLevel & 0x01) &&
        (IsOp(next, kAssign) || IsOp(next, kConv)) && IsPlainVarLeaf(next->re)) {
      Code* before = c->prev;
      if (sccOpt(c)) {
        changed_ = true;
        // sccOpt may have dropped the branch and its neighbours, so the loop resumes at the code
        // in front of them, or at the head of the list if there was none.
        c = before ? before : g_.codeHead;
        continue;
      }
    }
    c = LiveFrom(next);
  }
  delDeadLabel();
}

// JMP L; M: ... L: if (c) goto M: the jump tests !c itself and goes past
// the test, or falls into M.
bool JumpOpt::crossJumpToTest(Code* b) {
  Code* m = b->next;
  Code* l = labelCode(JumpLabel(b), "labChange");
  Code* t = l->next;
  if (!t || !IsCompareBranch(OpNum(t->op)) || !(t->op & kHasA2)) return false;
  // The test must lead back to a label right behind the JMP; then falling through the new branch
  // has the same effect as the test being taken.
  bool toM = false;
  for (Code* x = m; IsLab(x); x = x->next)
    if (x->label == JumpLabel(t)) toM = true;
  if (!toM || t == b) return false;
  Trace(g_, "; optCrossCbra JMP->CBRA ", b);
  // The JMP gives up its reference first, so the check below sees whether L still has other users.
  --refs(l->label);
  Code* past = t->next;
  // The new branch needs a label behind the test. An existing one is used; otherwise L itself is
  // moved there if nothing else refers to it, and as a last choice a new label is made.
  if (!IsLab(past)) {
    if (refs(l->label) == 0 && l->next == t && t->next) {
      // L itself moves past the test.
      MoveCodes(g_, l, l, t->next);
      past = l;
    } else {
      past = newLabel(t, false);
    }
  }
  Code* nb = NewFlowCode(g_, InverseOf(OpNum(t->op)));
  // The test is copied, not moved: the one at L still closes the loop, and the new one decides
  // about the first entry.
  nb->a1 = t->a1;
  nb->a2 = t->a2;
  SetTarget(nb, past->label);
  ++refs(past->label);
  ChgCode(g_, nb, b);
  changed_ = true;
  return true;
}

// if (c) goto L; M: ... T: if (!c) goto M; L: the branch goes to T, which
// tests again and falls into L.
bool JumpOpt::crossTestToJump(Code* b) {
  Code* m = b->next;
  Code* l = labelCode(JumpLabel(b), "labChange");
  Code* t = l->prev;
  // T has to stand directly in front of L and test the exact opposite on the same operands in the
  // same order. Then c true fails at T and falls into L, and c false goes to M, just as the branch
  // did.
  if (!t || t == b || OpNum(t->op) != InverseOf(OpNum(b->op)) || !EqualLeaf(t->a1, b->a1) || !EqualLeaf(t->a2, b->a2))
    return false;
  bool toM = false;
  for (Code* x = m; IsLab(x); x = x->next)
    if (x->label == JumpLabel(t)) toM = true;
  if (!toM) return false;
  Trace(g_, "; optCrossCbra CBRA->JMP ", b);
  --refs(l->label);
  Code* before = t->prev;
  // The JMP must land in front of T. A label already there is reused.
  Code* at = IsLab(before) ? before : newLabel(t, true);
  Code* j = NewFlowCode(g_, kJmp);
  SetTarget(j, at->label);
  ++refs(at->label);
  ChgCode(g_, j, b);
  changed_ = true;
  return true;
}

// B to A followed by JMP to C: when C and A follow B in that order (or
// both come before it, A first), B goes to C and the jump to A.
bool JumpOpt::swapBranch(Code* b, Code* jmp) {
  std::uint16_t a = JumpLabel(b), cl = JumpLabel(jmp);
  // List positions, found by one walk over the whole function.
  int posA = -1, posC = -1, posB = -1, i = 0;
  for (Code* x = g_.codeHead; x; x = x->next, ++i) {
    if (x == b) posB = i;
    if (IsLab(x) && x->label == a && posA < 0) posA = i;
    if (IsLab(x) && x->label == cl && posC < 0) posC = i;
  }
  if (posA < 0 || posC < 0) return false;
  // With B at position 10, C at 20 and A at 50, the inverted branch goes to 20 and the JMP to 50.
  // After the exchange neither condition holds for the pair, so a later sweep does not swap it
  // back.
  bool forward = posA > posB && posC > posB && posC < posA;
  bool backward = posA < posB && posC < posB && posA < posC;
  if (!forward && !backward) return false;
  SetOpKeep(b, InverseOf(OpNum(b->op)));
  SetTarget(b, cl);
  SetTarget(jmp, a);
  return true;
}

// Follows control from an assignment through the branches it decides, and lets a JMP behind the
// assignment lead straight to where that path ends. For x = 0; JMP L; L: BNE x,0 the branch is not
// taken, so the JMP goes to a label behind the BNE.
void JumpOpt::constJump(Code* a) {
  const Leaf& x = a->re;
  const Leaf& v = a->a1;
  // The bits 0x2020 in a variable's word rule it out, both for the assigned variable and for the
  // source.
  if (!IsPlainVarLeaf(x) || (x.sym->word & 0x2020)) return;
  if (IsVarLeaf(v) && (v.sym->word & 0x2020)) return;
  bool vConst = IsIntConstLeaf(v);
  if (!vConst && !IsPlainVarLeaf(v)) return;
  // With a label directly behind the assignment the walk may look ahead, but all paths that would
  // change the list return first.
  bool labelAfter = IsLab(a->next);
  Code* made = nullptr;        // the jump after a
  Code* lastTarget = nullptr;  // the branch last used, never twice in a row
  int hops = 0;
  FlowState& f = Flow(g_);
  // Bounds the walk when jumps form a loop: at least 64 JMP hops and four times as many steps, so
  // 256 steps in a function of up to 64 blocks.
  int limit = std::max(f.blockCount, 64);
  Code* c = a->next;
  // Branches that send the walk round a loop end it too.
  for (int steps = 0; c; ++steps) {
    if (steps > 4 * limit) return;
    if (IsLab(c)) {
      c = c->next;
      continue;
    }
    if (IsOp(c, kJmp)) {
      if (labelAfter || ++hops > limit) return;
      c = labelCode(JumpLabel(c), "labChange")->next;
      continue;
    }
    int n = OpNum(c->op);
    // The new jump skips all that the walk has passed. That may be labels, JMPs and decided
    // branches, but no code that computes or stores something.
    if (!IsCompareBranch(n)) return;
    int taken = -1;
    if (EqualLeaf(c->a1, x) && vConst && IsIntConstLeaf(c->a2)) {
      Trace(g_, ";Constant Jump ", c);
      // With x = 3, a BGT x,5 is not taken. The constant has to be the second operand.
      taken = CalcIntNum(g_, n, nullptr, v, &c->a2) ? 1 : 0;
    } else if ((EqualLeaf(c->a1, x) && EqualLeaf(c->a2, v) && !vConst) ||
               (EqualLeaf(c->a2, x) && EqualLeaf(c->a1, v) && !vConst)) {
      Trace(g_, ";Same Oprand Jump ", c);
      // x and its source hold the same value here, so LE, GE and EQ are taken and LT, GT and NE
      // are not, in either operand order.
      taken = (n == kBle || n == kBge || n == kBeq) ? 1 : 0;
    } else {
      return;
    }
    if (c == lastTarget) return;
    lastTarget = c;
    if (taken) {
      if (labelAfter) return;
      if (!made) {
        // A JMP already behind the assignment is retargeted, otherwise one is inserted. Either way
        // an old target loses its reference before the new one is counted. Codes cut off by an
        // inserted JMP are removed by the second loop of sweep.
        if (IsOp(a->next, kJmp)) {
          made = a->next;
          --refs(JumpLabel(made));
        } else {
          made = NewCodeAfter(g_, a, kJmp);
        }
      } else {
        --refs(JumpLabel(made));
      }
      SetTarget(made, JumpLabel(c));
      ++refs(JumpLabel(c));
      changed_ = true;
      c = labelCode(JumpLabel(c), "labChange")->next;
      continue;
    }
    // Not taken.
    if (!labelAfter && !made && c == a->next) {
      // An untaken branch directly behind the assignment is just dropped; no jump is needed.
      --refs(JumpLabel(c));
      Drop(g_, c);
      changed_ = true;
      return;
    }
    if (labelAfter) return;
    Code* after = c->next;
    // The untaken path runs into an END, so the assignment gets its own copy of it. If a JMP has
    // been made already, it stays as it is, leading to this branch.
    if (IsOp(after, kEnd)) {
      if (made) return;
      Code* end = NewCodeAfter(g_, a, kEnd);
      end->text = after->text;
      changed_ = true;
      return;
    }
    // The path goes on behind the untaken branch, and the JMP needs a label to land there.
    Code* lab = IsLab(after) ? after : newLabel(c, false);
    if (!made) {
      if (IsOp(a->next, kJmp)) {
        made = a->next;
        --refs(JumpLabel(made));
      } else {
        made = NewCodeAfter(g_, a, kJmp);
      }
    } else {
      --refs(JumpLabel(made));
    }
    SetTarget(made, lab->label);
    ++refs(lab->label);
    changed_ = true;
    c = lab->next;
  }
}

// B to L (once referenced), then C: x = va.
bool JumpOpt::sccOpt(Code* b) {
  Code* c = b->next;
  const Leaf& x = c->re;
  // x is going to be written before the comparison or in its place, so it must not be one of the
  // operands.
  if (EqualLeaf(b->a1, x) || EqualLeaf(b->a2, x)) return false;
  std::uint16_t l = JumpLabel(b);
  Code* after = c->next;
  if (IsLab(after) && after->label == l) {
    Code* p = b->prev;
    // x = v; B L; x = v; L: gives x the same value on both paths, so the branch and the second
    // assignment go. The count of L can be set to 0 because the caller has checked that this
    // branch was its one user.
    if (p && p->op == c->op && EqualLeaf(p->re, c->re) && EqualLeaf(p->a1, c->a1)) {
      Drop(g_, c);
      Drop(g_, b);
      refs(l) = 0;
      return true;
    }
    return false;
  }
  // The second form is B L; x = va; JMP E; L: x = vb; E:, or the same with an END at the end of
  // both arms.
  Code* nEnd = after;
  if (!(IsOp(nEnd, kJmp) || IsOp(nEnd, kEnd))) return false;
  Code* lab = nEnd->next;
  if (!IsLab(lab) || lab->label != l) return false;
  Code* d = lab->next;
  if (!d || !(IsOp(d, kAssign) || IsOp(d, kConv)) || !EqualLeaf(d->re, x)) return false;
  // vb may end up in front of the branch, so it must be an integer constant or a static address,
  // which does not depend on what runs there.
  bool vbOk = IsIntConstLeaf(d->a1) || ((d->a1.kind & kAddressOf) && (d->a1.kind & kStaticStorage));
  if (!vbOk) return false;
  Code* e = d->next;
  bool eLabel = IsOp(nEnd, kJmp) && IsLab(e) && e->label == JumpLabel(nEnd);
  bool eEnd = IsOp(nEnd, kEnd) && IsOp(e, kEnd);
  if (!eLabel && !eEnd) return false;
  // Taken off for a moment to see whether this JMP is the one user of E. The paths below that keep
  // the JMP or recount it put the reference back.
  if (eLabel) --refs(e->label);
  bool eFree = eEnd || refs(e->label) == 0;
  const Leaf& va = c->a1;
  if (eFree && refs(l) == 1 && IsIntConstLeaf(va) && IsIntConstLeaf(d->a1)) {
    std::int32_t a1 = va.value, b1 = d->a1.value;
    if ((a1 == 1 && b1 == 0) || (a1 == 0 && b1 == 1)) {
      int n = OpNum(b->op);
      // x is va when the branch is not taken and vb when it is. If va is 0 and vb is 1, x is the
      // branch condition itself, otherwise its inverse.
      int cond = a1 == 0 ? n : InverseOf(n);
      // Indexed in the order BLE..BNE. For BNE a,b with va = 1 and vb = 0 the inverse is BEQ, 71 -
      // 67 = 4, which picks EQ.
      static const int kCompareOf[] = {kLe, kLt, kGe, kGt, kEq, kNe};
      Trace(g_, ";SCC ", b);
      Code* set = NewFlowCode(g_, kCompareOf[cond - kBle]);
      set->re = x;
      set->a1 = b->a1;
      set->a2 = b->a2;
      InsCodeBefore(g_, set, b);
      // L keeps a count of zero and is deleted at the end of the sweep. In the JMP form the
      // reference to E has been taken off above already.
      --refs(l);
      Drop(g_, b);
      Drop(g_, c);
      Drop(g_, nEnd);
      Drop(g_, d);
      return true;
    }
  }
  // Otherwise set x = vb first and let the fall-through path overwrite it: x = vb; B L; x = va; L:
  // E:. The JMP is no longer needed. x has to be local, as it now holds vb for a while on both
  // paths.
  if (IsLocalSym(x.sym) && IsOp(nEnd, kJmp)) {
    if (eLabel) ++refs(e->label);
    --refs(JumpLabel(nEnd));
    Drop(g_, nEnd);
    Trace(g_, ";Condition ass ", d);
    MoveCodes(g_, d, d, b);  // D goes just before B
    return true;
  }
  if (eLabel) ++refs(e->label);
  return false;
}

bool JumpOpt::blockMove(Code* jmp) {
  Code* lab = labelCode(JumpLabel(jmp), "labChange");
  // All labels of the run move with the block, so other jumps to it keep working.
  Code* first = lab;
  while (IsLab(first->prev)) first = first->prev;
  Code* before = first->prev;
  if (!before) return false;
  // The block must not be entered by falling through. A JMP in front of it that leads to this same
  // label does not qualify.
  bool endsFlow = IsOp(before, kEnd) || (IsOp(before, kJmp) && JumpLabel(before) != lab->label);
  if (!endsFlow) return false;
  // The block reaches up to and including its first JMP or END, so nothing has to follow it at the
  // new place. If the walk meets this JMP or the end of the function, the block cannot be moved.
  Code* last = first;
  while (last && !IsOp(last, kJmp) && !IsOp(last, kEnd)) {
    if (IsOp(last, kFuncEnd) || last == jmp) return false;
    last = last->next;
  }
  if (!last || last == jmp) return false;
  // Only jumps may reach the block: its own labels must not be entered by
  // falling through from elsewhere, which the END or JMP before it ensures.
  Trace(g_, ";Block-Mov ", jmp);
  // The block goes where the jump was.
  --refs(lab->label);
  MoveCodes(g_, first, last, jmp);
  DelCode(g_, jmp);
  changed_ = true;
  return true;
}

bool JumpOpt::makeSwitch(Code* a) {
  Code* jmp = a->next;
  Code* lab = labelCode(JumpLabel(jmp), "labChange");
  Code* before = lab->prev;
  while (IsLab(before)) before = before->prev;
  // The tests must stand behind an END or JMP, so that no code falls into them and they can be
  // taken away from there.
  if (!before || !(IsOp(before, kEnd) || IsOp(before, kJmp))) return false;
  const Leaf& t = a->re;
  std::vector<Code*> tests;
  Code* c = lab->next;
  // Gathers the chain of BEQ tests of the same temporary against integer constants. The first code
  // of another form ends it.
  while (c && IsOp(c, kBeq) && EqualLeaf(c->a1, t) && IsIntConstLeaf(c->a2)) {
    tests.push_back(c);
    c = c->next;
  }
  if (tests.empty()) return false;
  Code* chainEnd = c;
  // Where control goes when no test matches: the target of the JMP behind the chain, the label
  // there, or a new label. A new label is made in front of an END or when there are at least 6
  // tests; otherwise the chain stays.
  std::uint16_t endLabel;
  bool endJmp = false;
  if (IsOp(c, kJmp)) {
    endLabel = JumpLabel(c);
    endJmp = true;
  } else if (IsLab(c)) {
    endLabel = c->label;
  } else if (IsOp(c, kEnd) || static_cast<int>(tests.size()) >= kMinSwitchTests) {
    endLabel = newLabel(c, true)->label;
  } else {
    return false;
  }
  // Move the tests to the jump site.
  MoveCodes(g_, tests.front(), tests.back(), jmp);
  // The jump now stands behind the moved tests and leads to the no-match label. A JMP that ended
  // the chain at the old place has lost its purpose and goes.
  --refs(lab->label);
  SetTarget(jmp, endLabel);
  ++refs(endLabel);
  if (endJmp) {
    --refs(JumpLabel(chainEnd));
    Drop(g_, chainEnd);
  }
  changed_ = true;
  int count = static_cast<int>(tests.size());
  // Outside these limits the tests remain as branches at the new place, which is still a change,
  // hence true.
  if (count < kMinSwitchTests || count > kMaxSwitchTests) return true;
  // Dense ranges of the test values become case lists.
  bool uns = (GetLeafSize(g_, t) & 0x04) && !(GetLeafSize(g_, t) & 0x08);
  std::vector<Code*> sorted = tests;
  // Differences are formed in 64 bits, so they cannot overflow. For an unsigned selector the value
  // -1 sorts as 4294967295, behind all others.
  auto key = [&](const Code* x) -> std::int64_t {
    return uns ? static_cast<std::int64_t>(static_cast<std::uint32_t>(x->a2.value)) : x->a2.value;
  };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Code* l, const Code* r) { return key(l) < key(r); });
  struct Range {
    std::size_t from, to;
  };
  std::vector<Range> ranges;
  // A range grows while the gap to the next value is at most 5 and the distance from the first
  // value is at most three times the number of tests. For 1, 2, 3, 4, 6, 9 the distance is 8
  // against a limit of 18, so all six form one range.
  for (std::size_t i = 0; i + 1 < sorted.size();) {
    if (key(sorted[i + 1]) - key(sorted[i]) > 5) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j + 1 < sorted.size() && key(sorted[j + 1]) - key(sorted[j]) <= 5 &&
           key(sorted[j + 1]) - key(sorted[i]) <= 3 * static_cast<std::int64_t>(j + 2 - i))
      ++j;
    if (j - i + 1 >= static_cast<std::size_t>(kMinSwitchTests)) ranges.push_back({i, j});
    i = j + 1;
  }
  if (ranges.empty()) return true;
  // Each range becomes a case list, the highest values first (selection
  // walks the chain down); the tests outside the ranges stay as branches
  // in front of the switch.
  std::reverse(ranges.begin(), ranges.end());
  Code* sw = NewFlowCode(g_, kSwitch);
  sw->re = t;
  sw->defaultLabel = endLabel;
  SwitchRange** tail = &sw->ranges;
  int total = 0;
  for (const Range& r : ranges) {
    std::int64_t base = key(sorted[r.from]);
    // One entry for each value between the ends, so 9 for the values 1 to 9. The growth limit
    // above keeps this to about three times the number of tests.
    int span = static_cast<int>(key(sorted[r.to]) - base) + 1;
    auto* range = g_.arenas.make<SwitchRange>(kArenaCodes);
    range->count = span;
    range->bound = static_cast<std::int32_t>(base);
    range->cases = static_cast<SwitchCase*>(g_.arenas.alloc(kArenaCodes, sizeof(SwitchCase) * span));
    for (int k = 0; k < span; ++k) {
      range->cases[k] = SwitchCase();
      // Values without a test, 5, 7 and 8 in that example, lead to the no-match label. Each entry
      // counts as a reference until a test replaces it.
      range->cases[k].label = endLabel;
      range->cases[k].value = static_cast<std::int32_t>(base + k);
      ++refs(endLabel);
    }
    // The chain's first test of a value decides, as the chain itself does.
    for (std::size_t k = r.to + 1; k-- > r.from;) {
      Code* x = sorted[k];
      int at = static_cast<int>(key(x) - base);
      bool earlier = false;
      // Searches the chain in its original order for an earlier test of the same value; sorted no
      // longer shows that order across the list.
      for (Code* y : tests) {
        if (y == x) break;
        if (key(y) == key(x)) earlier = true;
      }
      if (!earlier) {
        --refs(range->cases[at].label);
        // The entry takes over the reference of the BEQ, so the target's count stays. For a
        // duplicate, which could not be reached, the reference is taken off instead.
        range->cases[at].label = JumpLabel(x);
      } else {
        --refs(JumpLabel(x));
      }
    }
    for (std::size_t k = r.from; k <= r.to; ++k) DelCode(g_, sorted[k]);
    *tail = range;
    tail = &range->next;
    total += span;
  }
  sw->caseCount = total;
  ChgCode(g_, sw, jmp);  // the jump's reference is the switch's default
  return true;
}

// A branch in front of a switch: its selector against a value, to a label.
void JumpOpt::caseBranch(Code* sw, Code* at, int op, std::int32_t value, std::uint16_t label) {
  Leaf target;
  target.kind = kLeafLabel;
  target.value = label;
  Leaf v;
  v.kind = IntConstKind(GetLeafSize(g_, sw->re) & 0x0F);
  // A selector whose type has no integer constant kind gets a constant of type code 6.
  if (!v.kind) v.kind = IntConstKind(6);
  v.value = value;
  InsertNewCode(g_, at, true, op, target, sw->re, v);
  // Counts the new branch. Callers that replace a case entry with it take off the entry's
  // reference themselves.
  ++refs(label);
}

// Takes a case list out of its switch; a switch left without lists
// becomes a jump to its default label (answer true).
bool JumpOpt::delCaseList(Code* sw, SwitchRange* list) {
  SwitchRange** at = &sw->ranges;
  while (*at && *at != list) at = &(*at)->next;
  if (*at) *at = list->next;
  if (sw->ranges) return false;
  Code* jmp = NewFlowCode(g_, kJmp);
  // The JMP inherits the reference to the default label, so no count changes. After the answer
  // true the switch is out of the list, and callers must stop using it.
  SetTarget(jmp, sw->defaultLabel);
  ChgCode(g_, jmp, sw);
  changed_ = true;
  return true;
}

// Takes the run s..e of one target out of a list whose entries after t
// went before: range checks send the run's values to its target.
bool JumpOpt::splitCaseList(int s, int e, int t, Code* sw, SwitchRange* list) {
  const std::int32_t base = list->bound;
  const std::uint16_t target = list->cases[s].label;
  const int after = t - e;
  // Fewer than 6 entries above the run become BEQ branches, each taking over its entry's
  // reference. With bound 10, run 5..24 and t = 29, these are the values 35 to 39.
  if (after < kMinSwitchTests) {
    for (int j = e + 1; j <= t; ++j) {
      caseBranch(sw, sw, kBeq, base + j, list->cases[j].label);
      --refs(list->cases[j].label);
    }
    sw->caseCount -= t - s + 1;
  } else {
    auto* upper = g_.arenas.make<SwitchRange>(kArenaCodes);
    upper->count = after;
    upper->bound = base + e + 1;
    // The upper list uses the tail of the same case array; nothing is copied. It goes in front of
    // the old list, so higher values still come first.
    upper->cases = list->cases + e + 1;
    SwitchRange** at = &sw->ranges;
    while (*at != list) at = &(*at)->next;
    upper->next = list;
    *at = upper;
    sw->caseCount -= e - s + 1;
  }
  // In the example the list keeps the entries 0 to 4, values 10 to 14, and the run's 20 references
  // are dropped.
  list->count = s;
  for (int j = s; j <= e; ++j) --refs(target);
  Code* at = sw;
  std::uint16_t above = sw->defaultLabel;
  // If another list comes first in the chain, higher values still have to reach the switch, so the
  // upper check leads to a label just in front of it. Otherwise they go to the default.
  if (sw->ranges != list) {
    at = newLabel(sw, true);
    above = at->label;
  }
  // The order matters: the first check takes out values above the run, so the second needs to test
  // the low end alone. In the example they are BGT 34 and BGE 15.
  caseBranch(sw, at, kBgt, base + e, above);
  caseBranch(sw, at, kBge, base + s, target);
  changed_ = true;
  // A run that starts at entry 0 leaves the list empty, so it is taken out. True tells the caller
  // that the switch has become a JMP.
  return s == 0 && delCaseList(sw, list);
}

// Retargets every entry of a switch to the end of its chain and counts it;
// a long run of one target leaves its list for two range checks.
void JumpOpt::optSwitch(Code* s) {
  // Goes to the last label of the run and, if a JMP stands there, one hop further.
  auto follow = [&](std::uint16_t n) {
    Code* lab = lastOfRun(labelCode(n, "labChange"));
    if (IsOp(lab->next, kJmp)) lab = lastOfRun(labelCode(JumpLabel(lab->next), "labChange"));
    return lab->label;
  };
  for (SwitchRange* r = s->ranges; r; r = r->next)
    for (int i = r->count - 1; i >= 0; --i) {
      std::uint16_t to = follow(r->cases[i].label);
      if (to != r->cases[i].label) {
        --refs(r->cases[i].label);
        ++refs(to);
        r->cases[i].label = to;
        changed_ = true;
      }
    }
  if (OpNum(s->op) == kSwitch) {
    // Splitting adds lists to the chain, so the walk uses a copy of the original ones.
    std::vector<SwitchRange*> lists;
    for (SwitchRange* r = s->ranges; r; r = r->next) lists.push_back(r);
    for (SwitchRange* r : lists) {
      int t = r->count - 1;
      bool split = false;
      for (int e = t; e >= 0;) {
        int st = e;
        while (st > 0 && r->cases[st - 1].label == r->cases[e].label) --st;
        // Counts the sides on which entries remain. A run needs more than 6 entries for each: one
        // that fills the whole list is taken at any length, one at an end from 7, one in the
        // middle from 13.
        int untouched = (st != 0 ? 1 : 0) + (e != t ? 1 : 0);
        if (e - st + 1 > kMinSwitchTests * untouched) {
          if (splitCaseList(st, e, t, s, r)) return;
          split = true;
          if (st == 0) break;
          // Entries from st up have left the list, so its top moves down before the scan
          // continues.
          t = st - 1;
        }
        e = st - 1;
      }
      if (!split || r->count == 0 || r->count >= kMinSwitchTests) continue;
      // The few entries left in front become branches.
      for (int j = 0; j < r->count; ++j) {
        caseBranch(s, s, kBeq, r->bound + j, r->cases[j].label);
        --refs(r->cases[j].label);
      }
      s->caseCount -= r->count;
      r->count = 0;
      if (delCaseList(s, r)) return;
    }
  }
  std::uint16_t to = follow(s->defaultLabel);
  if (to != s->defaultLabel) {
    --refs(s->defaultLabel);
    ++refs(to);
    s->defaultLabel = to;
    changed_ = true;
  }
}

// A call of the function itself at its end becomes a jump to its start.
void JumpOpt::tailRecursionSearch() {
  // Calls are found through the block table, which LabelPass builds just before.
  if (!HaveBlocks(g_)) return;
  FlowState& f = Flow(g_);
  Code* found = nullptr;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (!(b->flag & kBlkCall) || !b->codeLast) continue;
    Code* c = b->codeLast;
    int n = OpNum(c->op);
    if (n != kCcall && n != kAcall) continue;
    if (!(c->a1.kind & kStaticStorage) || !IsVarLeaf(c->a1) || !c->a1.sym->name) continue;
    const char* name = c->a1.sym->name;
    // The symbol name carries a prefix character that funcName lacks, so _f matches f.
    if (!*name || g_.funcName != name + 1) continue;
    // A second call of this kind ends the search without a change.
    if (found) return;
    found = c;
  }
  if (!found) return;
  Code* call = found;
  int n = OpNum(call->op);
  if ((n == kCcall && g_.opt.funcKindDefault == 0x81) || (n == kAcall && g_.opt.funcKindDefault == 0x82)) return;
  // A result that is the answer itself needs no answer code.
  if (call->re.kind && call->re.kind != kLeafReturn) {
    if (!IsPlainVarLeaf(call->re) || !IsLocalSym(call->re.sym) || (call->re.sym->allocClass & kAwMemory)) return;
  }
  Code* answer = nullptr;
  Code* c = call->next;
  // Between the call and the END there may be labels and one code that forms the answer from the
  // result: a copy, a sum or a product.
  for (; c; c = c->next) {
    int k = OpNum(c->op);
    if (k == kLab) continue;
    if (k == kAssign || k == kPlus || k == kMul) {
      if (answer || c->re.kind != kLeafReturn || !call->re.kind) return;
      bool fromCall =
          k == kAssign ? EqualLeaf(c->a1, call->re) : (EqualLeaf(c->a1, call->re) || EqualLeaf(c->a2, call->re));
      if (!fromCall) return;
      answer = c;
      continue;
    }
    break;
  }
  if (!IsOp(c, kEnd)) return;
  // A pending sum or product must be applied to the other answers as well. They are accepted if
  // set by ASSIGN or an operator from 26 to 35.
  if (answer && OpNum(answer->op) != kAssign) {
    for (Code* x = g_.codeHead; x; x = x->next) {
      if (x == answer || !(x->op & kWritesRe) || x->re.kind != kLeafReturn) continue;
      int k = OpNum(x->op);
      if (k != kAssign && !(k >= kPlus && k <= kXor)) return;
    }
  }
  // A local whose address is taken may be read through that address by
  // the call, or after it: each call needs its own frame.
  for (Code* x = g_.codeHead; x; x = x->next) {
    if (OpNum(x->op) == kAddr && IsVarLeaf(x->a1) && IsLocalSym(x->a1.sym)) return;
    for (const Leaf* l : {&x->re, &x->a1, &x->a2})
      if ((l->kind & kAddressOf) && IsVarLeaf(*l) && IsLocalSym(l->sym)) return;
  }
  if (tailRecursion(call, answer) && !f.utemps.empty()) JoinUtemp(g_, true);
}

// Turns the call into parameter assignments and a JMP to the start. It walks back from the call,
// so args[0] is the argument code nearest to it.
bool JumpOpt::tailRecursion(Code* call, Code* answer) {
  int n = OpNum(call->op);
  bool ccall = n == kCcall;
  int params = g_.paramCount;
  struct Arg {
    Code* code;
    Code* copyStart;  // the utemp copy made in front of it
  };
  std::vector<Arg> args;
  std::int32_t bytes = 0;
  for (Code* c = call->prev; c; c = c->prev) {
    int k = OpNum(c->op);
    // The argument codes must lie in the straight run in front of the call; another call, a jump
    // or a label ends the search.
    if ((c->op & kCall) || (c->op & kJumps) || IsLab(c) || k == kBegin) break;
    if (ccall && (k == kCargLdir || k == kCfarg)) return false;
    if (!ccall && (k == kAargLdir || k == kAfarg)) return false;
    bool arg = ccall ? (k == kCarg || k == kCargAddr) : (k == kAarg || k == kAargAddr);
    if (!arg) continue;
    if (!ccall && c->callId != call->callId) continue;
    if (static_cast<int>(args.size()) >= params) return false;
    Code* copy = nullptr;
    // An address argument needs no copy: the address does not change.
    if (IsVarLeaf(c->re) && k != kCargAddr && k != kAargAddr) {
      FlowState& f = Flow(g_);
      f.curCode = c;
      // The argument codes carry their operand in the result slot.
      Sym* u = MakeUtemp(g_, c->re);
      Code* m = NewFlowCode(g_, kAssign);
      m->re = UtempLeaf(u);
      m->a1 = c->re;
      InsCodeBefore(g_, m, c);
      c->re = UtempLeaf(u);
      copy = m;
    }
    args.push_back({c, copy ? copy : c});
    if (ccall) {
      bytes += c->argSize;
      if (bytes >= call->bytes) break;
    } else if (static_cast<int>(args.size()) == params) {
      break;
    }
  }
  if (static_cast<int>(args.size()) != params) return false;
  if (ccall && bytes != call->bytes) return false;
  // Every value first, then the parameters: the codes between one
  // argument's copy and the argument before it move to the front.
  Code* front = args.back().code;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    Code* from = args[i + 1].code->next;
    Code* to = args[i].code->prev;
    // Two argument codes next to each other have nothing between them to move.
    if (from == args[i].code) continue;
    MoveCodes(g_, from, to, front);
  }
  Trace(g_, ";Tail-Recusion ", call);
  Code* first = g_.codeHead;
  while (first && !IsOp(first, kBegin)) first = first->next;
  if (!first) return false;
  first = first->next;
  while (first && (IsOp(first, kOpDummyMark) || IsOp(first, kOpPinMark))) first = first->next;
  // The start label goes behind BEGIN and the marks that follow it, so a repeated round does not
  // pass BEGIN again.
  Code* start = IsLab(first) ? first : newLabel(first, true);
  // Arguments become parameter assignments.
  Code* firstAssign = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    Code* a = args[i].code;
    int k = OpNum(a->op);
    bool addr = k == kCargAddr || k == kAargAddr;
    // Stack arguments are matched by their order from the call backwards, the others by their
    // register slot, which counts from 1, if they have one.
    int index = ccall ? static_cast<int>(i) : a->regSlot ? a->regSlot - 1 : static_cast<int>(i);
    Sym* p = index < static_cast<int>(g_.params.size()) ? g_.params[static_cast<std::size_t>(index)] : nullptr;
    if (!p) return false;
    Leaf pl;
    pl.kind = kLeafParam;
    pl.sym = p;
    Code* as = NewFlowCode(g_, addr ? kAddr : kAssign);
    as->re = pl;
    as->a1 = a->re;
    as->scope = a->scope;
    ChgCode(g_, as, a);
    firstAssign = as;
  }
  if (answer && OpNum(answer->op) != kAssign) {
    int k = OpNum(answer->op);
    Leaf t = call->re;
    Code* init = NewFlowCode(g_, kAssign);
    init->re = t;
    init->a1.kind = IntConstKind(GetLeafSize(g_, t) & 0x07);
    if (!init->a1.kind) init->a1.kind = IntConstKind(2);
    // T starts with the neutral value, 0 for a sum and 1 for a product. It is set in front of the
    // start label and so once per real call, not once per round.
    init->a1.value = k == kPlus ? 0 : 1;
    InsCodeBefore(g_, init, start);
    // The operand that is not the call's result. For n * f(n - 1) the code becomes T *= n.
    Leaf other = EqualLeaf(answer->a1, t) ? answer->a2 : answer->a1;
    // Unlink the answer code and put it in front of the first assignment.
    answer->re = t;
    answer->a1 = other;
    answer->a2 = Leaf();
    answer->op = OpWord(k == kPlus ? kAddAssign : 18);
    // T must be updated before the parameter assignments, as in T *= n; n = n - 1, because its
    // operand may be a parameter.
    Code* before = firstAssign ? firstAssign : call;
    while (before->prev && OpNum(before->prev->op) == kAssign && before->prev->re.kind == kLeafParam)
      before = before->prev;
    if (before != answer) MoveCodes(g_, answer, answer, before);
    // Every other definition of the answer combines with T.
    for (Code* x = g_.codeHead; x; x = x->next) {
      if (x == answer || !(x->op & kWritesRe) || x->re.kind != kLeafReturn) continue;
      if (OpNum(x->op) == kAssign) {
        // An answer of the final round is combined with what has been gathered: return 1 becomes T
        // * 1.
        Code* r = NewFlowCode(g_, k);
        r->re = x->re;
        r->a1 = t;
        r->a2 = x->a1;
        ChgCode(g_, r, x);
        // Continue from the replacement; it writes the answer too and must not be combined a
        // second time.
        x = r;
      } else {
        Sym* u = MakeUtempSize(g_, GetLeafSize(g_, x->re) & 0xFF);
        Leaf ul = UtempLeaf(u);
        Leaf ans = x->re;
        // The code keeps its computation but writes to a temporary, and the combining code behind
        // it sets the answer.
        x->re = ul;
        Code* r = NewFlowCode(g_, k);
        r->re = ans;
        r->a1 = t;
        r->a2 = ul;
        InsCodeAfter(g_, r, x);
        x = r;
      }
    }
  } else if (answer) {
    bool others = false;
    for (Code* x = g_.codeHead; x; x = x->next)
      if (x != answer && (x->op & kWritesRe) && x->re.kind == kLeafReturn) others = true;
    // The copy of the result goes if another code sets the answer; if it is the one definition, it
    // stays.
    if (others) Drop(g_, answer);
  }
  // The call becomes the jump back.
  Code* jmp = NewFlowCode(g_, kJmp);
  SetTarget(jmp, start->label);
  ChgCode(g_, jmp, call);
  ++refs(start->label);
  return true;
}

}  // namespace

// Decides compare branches with known outcomes before the general jump pass. Branches can be
// removed here without adjusting counts, because resolveAll below does the first counting.
void PreOptBranch(Gen& g) {
  ResetFlow(g);
  Flow(g).blocks = nullptr;
  JumpOpt j(g);
  j.build();
  for (Code* c = g.codeHead; c;) {
    Code* next = c->next;
    int n = OpNum(c->op);
    if (!IsCompareBranch(n) || !(c->op & kHasA2)) {
      c = LiveFrom(next);
      continue;
    }
    int decided = -1;  // 1 taken, 0 not taken
    int becomes = -1;
    if (IsVarLeaf(c->a1) && EqualLeaf(c->a1, c->a2)) {
      decided = (n == kBle || n == kBge || n == kBeq) ? 1 : 0;
    } else if (IsIntConstLeaf(c->a1) && IsIntConstLeaf(c->a2)) {
      decided = CalcIntNum(g, n, nullptr, c->a1, &c->a2) ? 1 : 0;
    } else if (IsIntConstLeaf(c->a2) && c->a2.value == 0 && IsVarLeaf(c->a1)) {
      int kt = ConstTypeCode(c->a2.kind);
      int vt = GetLeafSize(g, c->a1);
      bool uns = (kt & 0x04) || ((vt & 0x04) && !(vt & 0x08));
      // For an unsigned operand against 0, less-than cannot hold and greater-or-equal must hold,
      // while LE means equal and GT means not equal.
      if (uns) {
        if (n == kBle) becomes = kBeq;
        if (n == kBlt) decided = 0;
        if (n == kBge) decided = 1;
        if (n == kBgt) becomes = kBne;
      }
    }
    if (decided < 0 && becomes < 0) {
      c = LiveFrom(next);
      continue;
    }
    Trace(g, ";PreOpt-Branch ", c);
    if (becomes >= 0) {
      SetOpKeep(c, becomes);
    } else if (decided) {
      Code* jmp = NewFlowCode(g, kJmp);
      SetTarget(jmp, JumpLabel(c));
      ChgCode(g, jmp, c);
    } else {
      DelCode(g, c);
    }
    c = LiveFrom(next);
  }
  j.resolveAll();
  j.delDeadLabel();
  j.optJump(0);
  SetVarNumber(g, 1);
  PeepOpt(g, 0);
  g.arenas.reset(kArenaScratch5);
}

void LabelPass(Gen& g, int mode) {
  Flow(g).blocks = nullptr;
  JumpOpt j(g);
  j.build();
  // Without a label there is nothing to jump to and the jump pass is skipped. The table is still
  // needed: the tail recursion search may add a label.
  bool anyLabel = false;
  for (Code* c = g.codeHead; c && !anyLabel; c = c->next) anyLabel = IsLab(c);
  if (anyLabel) {
    j.resolveAll();
    j.optJump(mode);
  }
  if (mode == 0 && (g.opt.optLevel & 0x02)) {
    // The blocks are built after the jump pass, since its moves and deletions would leave them out
    // of date.
    MakeBlock(g, false);
    j.tailRecursionSearch();
  }
  g.arenas.reset(kArenaScratch5);
}

}  // namespace qrgen
