// Loop detection and loop-invariant code motion: the small natural loops
// of a function get a place before them that runs once per entry, and the
// computations and loads that do not change inside move there.
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <unordered_map>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "loopview.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kMaxMembers = 15, kMaxLoopRounds = 64;
constexpr int kLoopOpLddr = 15, kLoopOpMod = 30, kLoopOpDivAssign = 19, kLoopOpModAssign = 20, kLoopOpSub = 17;
constexpr std::uint16_t kWordToConst = 0x1000, kWordConst = 0x0010, kWordAggregate = 0x0080;

struct Loop {
  Block* header = nullptr;
  Code* label = nullptr;        // the header's label
  std::vector<Block*> members;  // header first, then by number
  std::vector<char> member;     // by block number
};

class LoopPass {
 public:
  explicit LoopPass(Gen& g) : g_(g), f_(Flow(g)) {}

  int run() {
    for (int round = 0; round < kMaxLoopRounds; ++round) {
      MakeDominator(g_);
      std::vector<Loop> loops = find();
      bool changed = false;
      for (Loop& l : loops) {
        std::uint16_t id = l.header->codeStart->label;
        if (done_.count(id)) continue;
        done_.insert(id);
        again_ = false;
        if (process(l)) {
          // Branches moved out: the loop's blocks are new, its induction
          // variables still to do.
          if (again_) {
            done_.erase(id);
            done_.erase(l.label->label);
          }
          changed = true;
          break;
        }
      }
      if (!changed) break;
      g_.arenas.reset(kArenaScratch6);
      MakeBlock(g_, false);
    }
    return count_;
  }

 private:
  void trace(const char* tag, const Code* c) {
    if (g_.opt.traceMode) g_.out.write(std::string(tag) + CodeText(g_, false, c) + "\n");
  }

  // The natural loops, one per header, smallest first.
  std::vector<Loop> find() {
    const int n = f_.blockCount;
    std::vector<Loop> out;
    for (int i = 0; i < n; ++i) {
      Block* h = f_.blocks[i];
      if (!(h->flag & kBlkLabel) || (h->flag & kBlkCall) || !h->codeStart || OpNum(h->codeStart->op) != kLab) continue;
      Loop l;
      l.header = h;
      l.label = h->codeStart;
      l.member.assign(static_cast<std::size_t>(n), 0);
      l.member[i] = 1;
      std::vector<Block*> work;
      bool any = false;
      for (int p = SetNext(h->predecessor, 0, n); p >= 0; p = SetNext(h->predecessor, p + 1, n))
        if (SetHas(f_.blocks[p]->dominator, i)) {
          any = true;
          if (!l.member[p]) {
            l.member[p] = 1;
            work.push_back(f_.blocks[p]);
          }
        }
      if (!any) continue;
      int count = 1 + static_cast<int>(work.size());
      while (!work.empty() && count <= kMaxMembers) {
        Block* b = work.back();
        work.pop_back();
        for (int p = SetNext(b->predecessor, 0, n); p >= 0; p = SetNext(b->predecessor, p + 1, n))
          if (!l.member[p] && SetHas(f_.blocks[p]->dominator, i)) {
            l.member[p] = 1;
            work.push_back(f_.blocks[p]);
            ++count;
          }
      }
      if (count > kMaxMembers) continue;
      l.members.push_back(h);
      for (int k = 0; k < n; ++k)
        if (l.member[k] && k != i) l.members.push_back(f_.blocks[k]);
      out.push_back(std::move(l));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Loop& a, const Loop& b) { return a.members.size() < b.members.size(); });
    return out;
  }

  bool isMember(const Loop& l, const Block* b) const { return b && l.member[b->number]; }

  // Where codes go that run once per entry into the loop: before the
  // answered code.  Null when the loop has no such place.
  Code* preheader(Loop& l) {
    const int n = f_.blockCount;
    Block* h = l.header;
    Code* label = h->codeStart;
    std::vector<Block*> entries;
    for (int p = SetNext(h->predecessor, 0, n); p >= 0; p = SetNext(h->predecessor, p + 1, n))
      if (!l.member[p]) entries.push_back(f_.blocks[p]);
    Block* before = h->number > 0 ? f_.blocks[h->number - 1] : nullptr;
    // Closed by falling into its header (and entered by jumps to it).
    if (before && isMember(l, before) && before->successor == h && !(before->flag & kBlkJump)) {
      if (entries.size() == 1) {
        Block* e = entries.front();
        return e->codeCount ? e->codeLast : nullptr;
      }
      // Several entries: the header gets a new label, the old one moves in
      // front of an entry's jump, which now goes to the new label, so that
      // every entry passes the codes before that jump.
      Block* e = nullptr;
      for (Block* x : entries)
        if (!e && (x->flag & kBlkJump) && x->codeLast && OpNum(x->codeLast->op) == kJmp &&
            JumpLabel(x->codeLast) == label->label)
          e = x;
      if (!e) return nullptr;
      Code* fresh = OptNewLabel(g_);
      InsCodeBefore(g_, fresh, label);
      DelCode(g_, label);
      Code* jump = e->codeLast;
      InsCodeBefore(g_, label, jump);
      SetTarget(jump, fresh->label);
      retarget(l, label->label, fresh->label);
      if (before->codeCount && OpNum(before->codeLast->op) != kJmp) {
        Code* j = NewFlowCode(g_, kJmp);
        SetTarget(j, fresh->label);
        InsCodeAfter(g_, j, before->codeLast);
      }
      l.label = fresh;
      done_.insert(fresh->label);
      ++count_;
      return jump;
    }
    if (entries.size() == 1) {
      Block* e = entries.front();
      bool fallsIn = e->successor == h && !(e->flag & kBlkJump) && e->number + 1 == h->number;
      if (fallsIn && !(e->flag & kBlkBranch && e->successor2 == h)) return label;
      if ((e->flag & kBlkJump) && e->codeLast && OpNum(e->codeLast->op) == kJmp && e->successor2 == h)
        return e->codeLast;
    }
    // A new label after the header's: the members jump to it, the
    // entries reach the codes in between.
    Code* inner = OptNewLabel(g_);
    InsCodeAfter(g_, inner, label);
    retarget(l, label->label, inner->label);
    ++count_;
    return inner;
  }

  // The members' jumps and branches to label from go to label to.
  void retarget(const Loop& l, std::uint16_t from, std::uint16_t to) {
    for (Block* m : l.members) {
      Code* last = m->codeLast;
      if (!last || !(last->op & kJumps) || OpNum(last->op) == kSwitch || OpNum(last->op) == kSwconst) continue;
      if (JumpLabel(last) == from) SetTarget(last, to);
    }
  }

  bool process(Loop& l) {
    const int limit = OptRegLimit(g_);
    unsafe_ = false;
    for (Block* m : l.members) {
      if ((m->flag & kBlkCall) || m->varNum >= limit) return false;
      for (Code* c : OptBlockCodes(m)) {
        int n = OpNum(c->op);
        if (n == kAsmLower || n == kAsmUpper || (c->op & kCall)) return false;
        if (n == kLdir || n == kLoopOpLddr) unsafe_ = true;
        if ((c->op & kWritesRe) && (OptMemoryLeaf(c->re) || (IsVarLeaf(c->re) && OptInMemory(c->re.sym))))
          unsafe_ = true;
      }
    }
    // Members that run on every pass: they dominate every exit.
    std::vector<char> always(static_cast<std::size_t>(f_.blockCount), 0);
    for (Block* m : l.members) always[m->number] = 1;
    for (Block* m : l.members)
      for (Block* s : {m->successor, m->successor2})
        if (s && !isMember(l, s))
          for (Block* x : l.members)
            if (!SetHas(m->dominator, x->number)) always[x->number] = 0;
    // A loop closed by falling into its header: members that run on every
    // pass that goes round again (they dominate every member that jumps back)
    // count as well.
    Block* h = l.header;
    if (g_.opt.sizeOptLevel == 0 && h->number > 0 && isMember(l, f_.blocks[h->number - 1])) {
      const int n = f_.blockCount;
      std::vector<char> latch(static_cast<std::size_t>(n), 0);
      for (Block* m : l.members) latch[m->number] = 1;
      for (int p = SetNext(h->predecessor, 0, n); p >= 0; p = SetNext(h->predecessor, p + 1, n))
        if (l.member[p])
          for (Block* x : l.members)
            if (!SetHas(f_.blocks[p]->dominator, x->number)) latch[x->number] = 0;
      for (Block* m : l.members)
        if (latch[m->number]) always[m->number] = 1;
    }
    // Variables defined in the loop, and how often.
    defs_.clear();
    for (Block* m : l.members)
      for (Code* c : OptBlockCodes(m))
        if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re)) ++defs_[c->re.sym];
    if (defs_.empty()) return false;
    int before = count_;
    stepForms(l, always);
    loop_ = &l;
    at_ = nullptr;
    noPlace_ = false;
    hoisted_.clear();
    for (Block* m : l.members)
      for (Code* c : OptBlockCodes(m))
        if (!c->unlinked && !noPlace_) invariant(c, always[m->number] != 0);
    if (!noPlace_ && g_.opt.sizeOptLevel == 0 && branchChains(l)) {
      again_ = true;
      markLoopVars(l);
      return true;
    }
    if (!noPlace_) {
      LoopView view;
      view.header = l.header;
      Loop* loop = &l;
      view.body = [this, loop] {
        // Codes moved out of the loop stand between its two labels.
        return at_ && OpNum(at_->op) == kLab && at_ != loop->label ? at_->next : loop->label->next;
      };
      view.members = l.members;
      view.member = l.member;
      view.always = always;
      view.defs = &defs_;
      view.place = [this] { return place(); };
      view.count = &count_;
      InductionVars(g_, view);
    }
    markLoopVars(l);
    return count_ != before;
  }

  // v = v + c in a block that always runs becomes v += c.
  void stepForms(Loop& l, const std::vector<char>& always) {
    for (Block* m : l.members) {
      if (!always[m->number]) continue;
      for (Code* c : OptBlockCodes(m)) {
        int n = OpNum(c->op);
        if ((n != kPlus && n != kMinus) || !IsPlainVarLeaf(c->re) || !IsIntConstLeaf(c->a2)) continue;
        Sym* v = c->re.sym;
        if (!IsLocalSym(v) || OptInMemory(v) || OptVolatile(v) || !EqualLeaf(c->a1, c->re)) continue;
        c->op = static_cast<std::uint16_t>(OpWord(n == kPlus ? kAddAssign : kLoopOpSub) | (c->op & kSpecialMark));
        c->a1 = c->a2;
        c->a2 = Leaf();
        ++count_;
      }
    }
  }

  bool definedInLoop(const Sym* s) const { return defs_.count(s) != 0; }

  bool invariantOperand(const Leaf& l, bool addr) const {
    if (IsIntConstLeaf(l)) return true;
    if (!IsVarLeaf(l) || OptVolatile(l.sym) || definedInLoop(l.sym)) return false;
    if (unsafe_ && !addr && (OptMemoryLeaf(l) || OptInMemory(l.sym))) return false;
    return (l.kind & kMemForm) == 0;
  }

  // movConst: a temporary computed from operands the loop does not change
  // moves in front of it.
  // The place before the loop, made when first needed.
  Code* place() {
    if (!at_ && !noPlace_) {
      at_ = preheader(*loop_);
      noPlace_ = at_ == nullptr;
    }
    return at_;
  }

  void invariant(Code* c, bool always) {
    int n = OpNum(c->op);
    if (n >= kJmp) return;
    bool addr = n == kAddr;
    bool candidate = always && (c->op & kWritesRe) && !(c->op & kReadsRe) && IsPlainVarLeaf(c->re) && HasA1(c) &&
                     n != kLdir && n != kLoopOpLddr && n != kBfins && !(c->op & kCall) && n != kAricall;
    if (candidate) {
      Sym* v = c->re.sym;
      auto it = defs_.find(v);
      bool ok = it != defs_.end() && it->second == 1 && !OptVolatile(v) && invariantOperand(c->a1, addr) &&
                (!HasA2(c) || invariantOperand(c->a2, addr));
      // A quotient moved out might divide where the loop never would.
      if (n == kDiv || n == kLoopOpMod || n == kLoopOpDivAssign || n == kLoopOpModAssign) ok = false;
      Code* at = ok && v->kind == SymKind::kTemp && definitionsInFunction(v) == 1 ? place() : nullptr;
      if (at) {
        DelCode(g_, c);
        InsCodeBefore(g_, c, at);
        defs_.erase(v);
        trace(";Loop-MovConst ", c);
        ++count_;
        return;
      }
    }
    if (addr || n == kCargLdir || n == kAargLdir) return;
    if (HasA1(c) && IsVarLeaf(c->a1) && OptMemoryLeaf(c->a1) && !(c->op & kCall)) memConst(c, c->a1);
    if (HasA2(c) && IsVarLeaf(c->a2) && (c->a2.kind & kIndirect)) memConst(c, c->a2);
  }

  int definitionsInFunction(const Sym* v) {
    int count = 0;
    for (Code* c = g_.codeHead; c; c = c->next)
      if ((c->op & kWritesRe) && IsVarLeaf(c->re) && c->re.sym == v) ++count;
    return count;
  }

  // chkMemConst: a load the loop cannot change is made once before it.
  void memConst(Code* c, Leaf& l) {
    Sym* v = l.sym;
    bool through = (l.kind & kIndirect) != 0;
    if (through && OptStaticSym(v)) return;
    if (unsafe_) {
      if (through ? !(v->word & kWordToConst) : (!(v->word & kWordConst) || (v->word & kWordAggregate))) return;
    }
    if (OptVolatile(v) || definedInLoop(v) || (l.kind & kAddressOf)) return;
    int type = through ? (v->word >> 8) : v->word;
    if (!TypeCode(type) || IsFloatCode(TypeCode(type))) return;
    auto key = std::make_pair(v, l.kind);
    auto it = hoisted_.find(key);
    if (it != hoisted_.end()) {
      l = UtempLeaf(it->second);
      trace(";Loop-MemConst2 ", c);
      ++count_;
      return;
    }
    Code* at = place();
    if (!at) return;
    Sym* u = MakeUtemp(g_, l);
    InsertNewCode(g_, at, true, kAssign, UtempLeaf(u), l);
    hoisted_[key] = u;
    l = UtempLeaf(u);
    trace(";Loop-MemConst1 ", c);
    ++count_;
  }

  // A conditional branch whose operands the loop never changes.
  bool invariantBranch(const Code* c) const {
    if (!c || c->unlinked || (c->op & 0x0900) != 0x0900 || (c->op & kWritesRe) || !HasA1(c)) return false;
    if (!IsVarLeaf(c->a1) || (c->a1.kind & kAddressOf) || !invariantOperand(c->a1, false)) return false;
    if (!HasA2(c)) return true;
    if (IsIntConstLeaf(c->a2)) return true;
    return IsVarLeaf(c->a2) && !(c->a2.kind & kAddressOf) && invariantOperand(c->a2, false);
  }

  struct BranchChain {
    std::vector<Code*> branches;
    std::vector<std::uint16_t> targets;
    std::uint16_t closing = 0;  // the target whose label follows the chain; 0 for none
  };

  // The run of invariant branches from the last code of m on, through the
  // loop's following blocks that only fall in.
  BranchChain chainFrom(const Loop& l, Block* m) {
    BranchChain ch;
    Block* b = m;
    Code* c = m->codeLast;
    while (invariantBranch(c)) {
      std::uint16_t t = JumpLabel(c);
      if (std::find(ch.targets.begin(), ch.targets.end(), t) == ch.targets.end()) {
        if (ch.targets.size() == 2) break;
        ch.targets.push_back(t);
      }
      ch.branches.push_back(c);
      if (c != b->codeLast || b->number + 1 >= f_.blockCount) break;
      b = f_.blocks[b->number + 1];
      c = b->codeStart;
      if (!b->codeCount || !c) break;
      if (OpNum(c->op) == kLab) {
        if (std::find(ch.targets.begin(), ch.targets.end(), c->label) != ch.targets.end()) ch.closing = c->label;
        break;
      }
      if (!isMember(l, b)) break;
    }
    return ch;
  }

  static Leaf LabelLeaf(std::uint16_t label) {
    Leaf l;
    l.kind = kLeafLabel;
    l.value = label;
    return l;
  }

  static Leaf IntLeaf(int v) {
    Leaf l;
    l.kind = IntConstKind(2);
    l.value = v;
    return l;
  }

  // optBccConst: a chain of two or more branches on values the loop never
  // changes is decided once before the loop into a flag, and the loop tests
  // the flag.
  std::vector<BranchChain> branchChainsOf(Loop& l) {
    std::vector<BranchChain> chains;
    std::set<const Code*> taken;
    for (Block* m : l.members) {
      if (!m->successor || !m->successor2 || m->successor == m->successor2 || !m->codeCount) continue;
      if (taken.count(m->codeLast)) continue;
      BranchChain ch = chainFrom(l, m);
      if (ch.branches.size() < 2) continue;
      if (ch.targets.size() == 2 && !ch.closing) continue;
      for (const Code* c : ch.branches) taken.insert(c);
      chains.push_back(std::move(ch));
    }
    return chains;
  }

  bool branchChains(Loop& l) {
    if (branchChainsOf(l).empty()) return false;
    // Making the place may send the loop's jumps to a new label: the chains
    // are taken again after it.
    Code* at = place();
    if (!at) return false;
    std::vector<BranchChain> chains = branchChainsOf(l);
    for (BranchChain& ch : chains) {
      trace(";Loop-optBccConst ", ch.branches.front());
      std::uint16_t t = ch.targets.front() == ch.closing ? ch.targets.back() : ch.targets.front();
      Code* a = OptNewLabel(g_);
      Code* b = ch.targets.size() == 2 ? OptNewLabel(g_) : nullptr;
      Leaf u = UtempLeaf(MakeUtempSize(g_, 2));
      InsertNewCode(g_, ch.branches.front(), true, kBne, LabelLeaf(t), u, IntLeaf(0));
      InsertNewCode(g_, at, true, kAssign, u, IntLeaf(1));
      for (Code* c : ch.branches) {
        DelCode(g_, c);
        c->re = LabelLeaf(JumpLabel(c) == t ? a->label : b->label);
        InsCodeBefore(g_, c, at);
      }
      if (b) InsCodeBefore(g_, b, at);
      InsertNewCode(g_, at, true, kAssign, u, IntLeaf(0));
      InsCodeBefore(g_, a, at);
      ++count_;
    }
    return true;
  }

  void markLoopVars(const Loop& l) {
    for (Block* m : l.members)
      for (Code* c : OptBlockCodes(m))
        for (const Leaf* x : {&c->re, &c->a1, &c->a2})
          if (IsVarLeaf(*x) && IsLocalSym(x->sym)) x->sym->allocMarks |= kAwCostly;
  }

  Gen& g_;
  FlowState& f_;
  std::set<std::uint16_t> done_;
  std::unordered_map<const Sym*, int> defs_;
  std::map<std::pair<const Sym*, std::uint16_t>, Sym*> hoisted_;
  Loop* loop_ = nullptr;
  Code* at_ = nullptr;
  bool noPlace_ = false;
  bool again_ = false;
  bool unsafe_ = false;
  int count_ = 0;
};

}  // namespace

bool MakeLoop(Gen& g) {
  if (!HaveBlocks(g) || Flow(g).blockCount < 2) return false;
  return OptRunUtempPass<LoopPass>(g, false);
}

}  // namespace qrgen
