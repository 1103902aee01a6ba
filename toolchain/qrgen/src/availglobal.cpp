// Available expressions across blocks ("Avail-Global"): per group of
// candidates computing one value, a forward problem over the blocks tells
// where a value is available; a group that pays off is routed through one
// utemp, and one that does not is hoisted into a block that dominates all
// its members (head merge).
#include <cstring>
#include <new>
#include <vector>

#include "avail.h"
#include "gen.h"
#include "memaccess.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

// Works in rounds over the blocks of one function. run() collects candidates, has the table built
// and calls globalGroup, which forms groups of equal candidates, fills the block sets, solves for
// availability and calls globalPlace. That either routes the members through a utemp or hoists one
// computation, and verify() then turns back copies whose utemp does not hold the value. Table
// indices double as bit numbers in the sets, so records, numbers and sets are valid for one round.
// The members, leader, memory flag and operand variables describe the current group, and the
// helpers read them silently.
constexpr int kAvRoundLimit = 16;
// Scratch bits inside the block's ordinary flag word. They keep old values between searches, so
// each search has to clear them over all blocks before it relies on them.
constexpr std::uint16_t kBlkPath = 0x4000, kBlkReach = 0x8000;

// A member turned into a copy of a utemp computed elsewhere: kept only when
// the utemp holds the value on every path to it.
struct CopyRewrite {
  Code* code;
  Sym* utemp;
  // The operation and operands as they were before the rewrite, which is all verify() needs to
  // restore the computation; the result leaf stays the same in a copy.
  std::uint16_t op;
  Leaf a1, a2;
};

class GlobalAvail {
 public:
  explicit GlobalAvail(Gen& g) : g_(g), f_(Flow(g)), st_(g, true) {}

  void run() {
    f_.utemps.clear();
    f_.defTable = nullptr;
    MakeDominator(g_);
    ClearVarCount(g_, 0x700);
    CountVarUse(g_, false);
    st_.allocate();
    collect(kAvGlobalForm);
    // Routing through a utemp can make further expressions equal, so the collection is repeated
    // until a round creates no utemp, fewer than two candidates remain, or the limit is reached.
    for (int round = 0; round < kAvRoundLimit && st_.count >= 2; ++round) {
      if (!st_.makeAvTable()) break;
      // One bit a candidate, rounded up: 17 candidates take 3 bytes.
      bytes_ = (st_.count + 7) / 8;
      NewBlockSets(g_, kArenaScratch5, bytes_, true);
      for (int i = 0; i < f_.blockCount; ++i) {
        Block* b = f_.blocks[i];
        // A call block kills all candidates. globalGroup skips such blocks without touching kill,
        // so this setting has to last for the whole round.
        if (b->flag & kBlkCall) std::memset(b->kill, 0xFF, static_cast<std::size_t>(bytes_));
        b->liveIn = b->liveOut = nullptr;
      }
      // gen is copied from use for each group, so a candidate marked local-only is not offered to
      // other blocks. globalPlace may still add its bit to use later.
      for (const AvEntry& e : st_.table)
        if (!(e.rec->flags & kAvLocalOnly)) SetTestSet(e.rec->block->use, e.rec->number);
      members_ = NewSet(g_, kArenaScratch5, bytes_);
      st_.madeUtemp = false;
      globalGroup();
      if (!st_.madeUtemp) break;
      JoinUtemp(g_, false);
      // The def fields point to records of the round just ended and must be cleared before the
      // next collection. Likewise the block sets are set to null before the scratch arena they
      // were made in is reset.
      for (Code* c : st_.recorded) c->def = nullptr;
      st_.recorded.clear();
      st_.recordedSet.clear();
      for (int i = 0; i < f_.blockCount; ++i) {
        Block* b = f_.blocks[i];
        b->use = b->gen = b->kill = b->dIn = b->dOut = nullptr;
      }
      g_.arenas.reset(kArenaScratch5);
      st_.allocate();
      collect(kAvGlobalForm | kAvRepeated);
    }
    st_.finish();
    JoinUtemp(g_, true);
  }

 private:
  void collect(int mode) {
    st_.list = nullptr;
    st_.count = 0;
    for (int i = 0; i < f_.blockCount; ++i) st_.makeAvExpr(mode, f_.blocks[i]);
  }

  const AvExpr* rec(int i) const { return st_.table[static_cast<std::size_t>(i)].rec; }
  Code* codeOf(int i) const { return st_.table[static_cast<std::size_t>(i)].code; }
  Block* blockOf(int i) const { return BlockOf(codeOf(i)); }
  bool member(const Code* c) const {
    const AvExpr* r = st_.recordOf(c);
    // The last test makes sure the number still leads back to this very record, so a record the
    // table did not keep is not mistaken for a member.
    return r && SetHas(members_, r->number) && r == rec(r->number);
  }
  // Call this only for a code known to have a record, normally after member() has said yes.
  int numberOf(const Code* c) const { return st_.recordOf(c)->number; }

  bool definesOperandVar(const Block* b) { return SetIntersects(st_.defSet(b), st_.operandVars, st_.varBytes); }
  bool blockKills(const Block* b) { return definesOperandVar(b) || (memory_ && (b->flag & kBlkUnsafe)); }
  // A code that changes what the group reads.
  bool killing(const Code* c) { return st_.definesOperand(c) || (memory_ && AvUnsafeStore(c)); }
  // The range includes from and excludes to. A member such as a = a + b therefore does not count
  // as killing its own value.
  bool killsBetween(const Code* from, const Code* to) {
    for (const Code* c = from; c && c != to; c = c->next)
      if (OpNum(c->op) < kJmp && killing(c)) return true;
    return false;
  }
  bool equalSets(const std::uint8_t* a, const std::uint8_t* b) const {
    return std::memcmp(a, b, static_cast<std::size_t>(bytes_)) == 0;
  }

  // availGlobalGroup.
  void globalGroup() {
    const int n = static_cast<int>(st_.table.size());
    std::vector<int> group(static_cast<std::size_t>(n));
    // The group numbers are taken before any entry is used up, because the loop below zeroes
    // operator words and comparing them then would split a group in the middle. Keys 5, 5, 7 with
    // one operator word give groups 0, 0, 1.
    for (int i = 0, id = 0; i < n; ++i) {
      if (i > 0 && (st_.table[static_cast<std::size_t>(i)].op != st_.table[static_cast<std::size_t>(i - 1)].op ||
                    st_.table[static_cast<std::size_t>(i)].key != st_.table[static_cast<std::size_t>(i - 1)].key))
        ++id;
      group[static_cast<std::size_t>(i)] = id;
    }
    for (int m = 0; m < n; ++m) {
      if (!st_.table[static_cast<std::size_t>(m)].op) continue;
      std::memset(members_, 0, static_cast<std::size_t>(bytes_));
      bool any = false;
      for (int k = m + 1; k < n && group[static_cast<std::size_t>(k)] == group[static_cast<std::size_t>(m)]; ++k) {
        if (!st_.table[static_cast<std::size_t>(k)].op) continue;
        // An entry refused here keeps its operator word, so it can still lead a group of its own
        // when m reaches it.
        if (!st_.chkMemInBlock(codeOf(m), codeOf(k), false)) continue;
        st_.table[static_cast<std::size_t>(k)].op = 0;
        SetTestSet(members_, k);
        any = true;
      }
      if (!any) continue;
      for (int i = 0; i < f_.blockCount; ++i) f_.blocks[i]->flag &= static_cast<std::uint16_t>(~kBlkPath);
      SetTestSet(members_, m);
      leader_ = codeOf(m);
      st_.trace(";Avail-Global ", leader_);
      st_.setOperandVars(leader_);
      memory_ = (rec(m)->flags & kAvMemory) != 0;
      for (int i = 0; i < f_.blockCount; ++i) {
        Block* b = f_.blocks[i];
        if (b->flag & kBlkCall) {
          std::memset(b->gen, 0, static_cast<std::size_t>(bytes_));
          std::memset(b->dOut, 0, static_cast<std::size_t>(bytes_));
          continue;
        }
        std::memcpy(b->gen, b->use, static_cast<std::size_t>(bytes_));
        SetAnd(b->gen, members_, bytes_);
        if (blockKills(b)) {
          // A member generated here is taken out of kill, so the block still offers it below even
          // though it changes an operand. With members {1, 3, 4} and gen {3}, kill is {1, 4} and
          // dOut is {3}.
          for (int k = 0; k < bytes_; ++k) b->kill[k] = static_cast<std::uint8_t>(members_[k] & ~b->gen[k]);
          std::memcpy(b->dOut, b->gen, static_cast<std::size_t>(bytes_));
        } else {
          std::memset(b->kill, 0, static_cast<std::size_t>(bytes_));
          if (i == 0) {
            std::memset(b->dIn, 0, static_cast<std::size_t>(bytes_));
            std::memcpy(b->dOut, b->gen, static_cast<std::size_t>(bytes_));
          } else {
            // A forward problem over all paths starts from the full set; starting empty, the back
            // edge of a loop would rule the value out from the beginning. Block 0 has nothing
            // above it and starts with gen alone.
            std::memcpy(b->dOut, members_, static_cast<std::size_t>(bytes_));
          }
        }
      }
      MakeMemAvail(g_, bytes_);
      st_.table[static_cast<std::size_t>(m)].op = 0;
      globalPlace();
      std::memset(members_, 0, static_cast<std::size_t>(bytes_));
    }
  }

  // availGlobalPlace.
  void globalPlace() {
    std::vector<int> arr;
    for (int k = SetNext(members_, 0, st_.count); k >= 0; k = SetNext(members_, k + 1, st_.count)) arr.push_back(k);
    if (arr.size() < 2) return;
    for (int i = 0; i < f_.blockCount; ++i) f_.blocks[i]->flag &= static_cast<std::uint16_t>(~kBlkMark);
    bool useful = false;
    for (int k : arr) {
      Code* c = codeOf(k);
      Block* b = BlockOf(c);
      AvExpr* r = st_.table[static_cast<std::size_t>(k)].rec;
      const bool local = (r->flags & kAvLocalOnly) != 0;
      bool done = false;
      if (local && !SetEmpty(b->dIn, bytes_)) {
        // The value arrives from above and survives up to this member, so a local-only member can
        // still become a copy of it.
        if (!killsBetween(b->codeStart, c)) {
          SetTestSet(b->use, k);
          useful = done = true;
        }
      } else if (local && c != b->codeStart) {
        for (Code* x = c->prev; x && x != b->codeStart; x = x->prev) {
          if (OpNum(x->op) >= kJmp) continue;
          if (killing(x)) break;
          if ((x->op & kWritesRe) && member(x)) {
            AvExpr* o = st_.recordOf(x);
            if (o->flags & kAvLocalOnly) {
              SetTestSet(b->use, o->number);
              // The earlier member must stop being local-only, or inBlock would pass over it
              // instead of letting it compute into the utemp, and the later one would have nothing
              // to copy.
              o->flags = static_cast<std::uint16_t>(o->flags & ~kAvLocalOnly);
            }
            SetTestSet(b->use, k);
            useful = done = true;
            break;
          }
        }
      }
      // The loop goes on after the group has proved useful because the local-only handling above
      // still has to mark the remaining members.
      if (done || useful) continue;
      if (SetCount(b->gen, bytes_) >= 2)
        useful = true;
      else if (!SetEmpty(b->dIn, bytes_) && !(equalSets(b->dIn, b->gen) && equalSets(b->gen, b->dOut)))
        useful = true;
    }
    if (useful) {
      // A plain assignment has no operation to save, so such a group is left alone unless it
      // copies one utemp leaf to another.
      if (OpNum(leader_->op) == kAssign && !(AvUtempLeaf(leader_->re) && AvUtempLeaf(leader_->a1))) return;
      route(arr);
    } else {
      hoist(arr);
    }
    verify();
  }

  void route(const std::vector<int>& arr) {
    for (;;) {
      Code* x = nullptr;
      for (int d = 0; d < f_.dfnCount && !x; ++d) {
        Block* b = f_.dfn[d];
        if (!b->use || !SetIntersects(b->use, members_, bytes_)) continue;
        for (Code* c : OptBlockCodes(b)) {
          if (c->unlinked || !(c->op & kWritesRe) || !member(c)) continue;
          int k = numberOf(c);
          bool inGen = SetHas(b->gen, k);
          // The chosen member must sit in a block that is a source of the value: either what
          // leaves the block is just what it generates, or the member was marked in use without
          // being in gen.
          if ((inGen && equalSets(b->gen, b->dOut)) || (!inGen && SetHas(b->use, k))) {
            x = c;
            break;
          }
        }
      }
      if (!x) return;
      st_.trace(";Av-Utemp ", x);
      chosen_ = x;
      utemp_ = MakeUtemp(g_, x->re);
      st_.madeUtemp = true;
      const int xn = numberOf(x);
      for (int k : arr) {
        if (!SetHas(members_, k)) continue;
        Block* b = blockOf(k);
        // Members whose block has no connection with the chosen one stay in the set and may get a
        // utemp of their own in a later turn of the loop.
        if (!SetHas(b->dOut, xn) && !SetHas(b->dIn, xn) && !SetHas(b->use, xn)) continue;
        if (b->flag & kBlkMark) {
          SetTestClear(members_, k);
          continue;
        }
        b->flag |= kBlkMark;
        if (k == xn) {
          inBlock(b);
        } else if (!SetEmpty(b->gen, bytes_)) {
          if (equalSets(b->gen, b->dOut))
            inBlock(b);
          else
            outBlock(b);
        } else if (!SetEmpty(b->dIn, bytes_)) {
          outBlock(b);
        } else if (SetHas(b->use, xn)) {
          inBlock(b);
        } else {
          SetTestClear(members_, k);
        }
      }
      // Removing the chosen member in each turn guarantees that the loop ends.
      SetTestClear(members_, xn);
      if (SetEmpty(members_, bytes_)) return;
    }
  }

  void becomeCopy(Code* c, Sym* u, bool check) {
    // The original has to be saved before AvBecomeCopy overwrites it. Copies made without the
    // check follow their computation within one block and are not examined by verify().
    if (check) copies_.push_back({c, u, c->op, c->a1, c->a2});
    AvBecomeCopy(g_, c, u);
  }

  // availInBlock: the first member of a run computes into the utemp, the
  // later ones copy it.
  void inBlock(Block* b) {
    // While waiting is set, the utemp holds no usable value. For x = a + b; y = a + b the first
    // member becomes u = a + b followed by x = u, and the second becomes y = u.
    bool waiting = true, leaderSeen = false, early = false;
    const Block* leaderBlock = BlockOf(chosen_);
    for (Code* c : OptBlockCodes(b)) {
      if (c->unlinked || !(c->op & kWritesRe) || OpNum(c->op) >= kJmp) continue;
      if (member(c)) {
        AvExpr* r = st_.recordOf(c);
        const bool local = (r->flags & kAvLocalOnly) != 0;
        // A later member of the run the leader computed copies its value
        // (ending the walk there would leave it to compute into the utemp
        // again, and the next collection to route it once more).
        if (local && c != chosen_ && waiting && !leaderSeen) {
          if (SetHas(b->dIn, numberOf(chosen_)) && SetCount(b->dIn, bytes_) > 1) continue;
          SetTestClear(members_, r->number);
        } else {
          if (c == chosen_) leaderSeen = true;
          const int k = r->number;
          if (waiting) {
            st_.trace(";Av-In1 ", c);
            f_.curCode = c;
            MakeUtempCode(g_, 0, utemp_);
            st_.trace(";Av-In2 ", c->next);
            waiting = false;
          } else {
            if (OpNum(c->op) == kAssign || AvUtempLeaf(c->re)) g_.msg.put(758, "imAvail block-In");
            becomeCopy(c, utemp_, false);
            st_.trace(";Av-In3 ", c);
          }
          b->flag |= kBlkMerged;
          ++f_.availRewrites;
          SetTestClear(members_, k);
        }
      }
      // Tested after the member itself has been handled, because a code like a = a + b first
      // yields the value and then makes it stale for the codes behind it.
      if (killing(c)) {
        if (waiting) {
          if (b != leaderBlock) {
            early = true;
            break;
          }
        } else if (leaderSeen) {
          early = true;
          break;
        } else {
          // The next member in this block has to compute into the utemp afresh.
          waiting = true;
        }
      }
    }
    if (early) {
      // The walk stopped before the end of the block, so the mark is taken back and members
      // further down can be handled by a later turn of route().
      b->flag &= static_cast<std::uint16_t>(~kBlkMark);
      return;
    }
    // Inserting utemp codes must leave the block's count and last code in step: walking codeCount
    // - 1 links from the start has to end at codeLast.
    const Code* c = b->codeStart;
    for (int k = 1; k < b->codeCount && c; ++k) c = c->next;
    if (b->codeCount && c != b->codeLast) g_.msg.put(758, "availInBlock:cp != CodeLast");
  }

  // availOutBlock: the value is available on entry.
  void outBlock(Block* b) {
    if (SetEmpty(b->dIn, bytes_)) {
      g_.msg.put(758, "imAvail block-Out");
      return;
    }
    Sym* u = utemp_;
    int low = SetNext(b->dIn, 0, st_.count);
    if (low >= 0) {
      const Code* d = codeOf(low);
      // The value on entry may already have been computed into another utemp in an earlier turn;
      // then that one is copied instead of the current one.
      if (IsVarLeaf(d->re) && AvUtempLeaf(d->re) && !d->unlinked) u = d->re.sym;
    }
    for (Code* c : OptBlockCodes(b)) {
      if (c->unlinked || OpNum(c->op) >= kJmp) continue;
      if (memory_ && (b->flag & kBlkUnsafe) && AvUnsafeStore(c)) return;
      if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re) && member(c)) {
        st_.trace(";Av-Out1 ", c);
        if (OpNum(c->op) == kAssign || AvUtempLeaf(c->re)) g_.msg.put(758, "imAvail block-Out");
        const int k = numberOf(c);
        becomeCopy(c, u, true);
        st_.trace(";Av-Out2 ", c);
        b->flag |= kBlkMerged;
        ++f_.availRewrites;
        SetTestClear(members_, k);
      }
      // This test follows the rewrite since a member reads its operands before it writes its
      // result. The unsafe store test stands before it, so a member that is itself such a store is
      // not rewritten.
      if (st_.definesOperand(c)) return;
    }
  }

  // Hoisting a group that no block reuses.
  void hoist(std::vector<int> arr) {
    std::vector<int> keep;
    // Only a member whose operands are unchanged since the start of its block would compute the
    // same value further up.
    for (int k : arr)
      if (!killsBetween(blockOf(k)->codeStart, codeOf(k))) keep.push_back(k);
    if (keep.size() < 2) return;
    if (keep.size() == 2) {
      Block* a = blockOf(keep[0]);
      Block* b = blockOf(keep[1]);
      // Two members in one block, or with one above the other, do not lie on separate branches, so
      // there is no common head to merge them into.
      if (a == b || SetHas(a->dominator, b->number) || SetHas(b->dominator, a->number) ||
          SetHas(a->predecessor, b->number) || SetHas(b->predecessor, a->number))
        return;
    }
    if (!headMerge1(keep)) headMerge2(keep);
  }

  Block* usable(Block* x) {
    if (x->codeCount) return x;
    if (x->number > 0) {
      Block* before = f_.blocks[x->number - 1];
      if (before->codeLast && OpNum(before->codeLast->op) == kSwitch) return before;
    }
    return nullptr;
  }

  // The member whose block number comes first after x's goes first.
  void nearestFirst(std::vector<int>& arr, const Block* x) {
    std::size_t best = 0;
    unsigned bestDistance = ~0u;
    for (std::size_t i = 0; i < arr.size(); ++i) {
      // The subtraction is unsigned, so blocks before x wrap round and lose. With x at 5 and
      // members in blocks 3, 9 and 7 the distances are 4294967294, 4 and 2, and the member in
      // block 7 goes first.
      unsigned d = static_cast<unsigned>(blockOf(arr[i])->number - x->number);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    std::swap(arr[0], arr[best]);
  }

  void hoistInto(Block* target, std::vector<int>& arr, const char* tag) {
    target->flag |= kBlkMerged;
    nearestFirst(arr, target);
    Code* first = codeOf(arr[0]);
    blockOf(arr[0])->flag |= kBlkMerged;
    st_.trace(tag, leader_);
    f_.curCode = first;
    utemp_ = MakeUtempCode(g_, 0, nullptr);
    st_.madeUtemp = true;
    // The assignment the routing left behind reads the hoisted value.
    Code* left = first->next;
    // The entry keeps the moved expression, so verify() can make this assignment compute the value
    // in place again if the hoisted utemp does not reach it.
    copies_.push_back({left, utemp_, first->op, first->a1, first->a2});
    DelCode(g_, first);
    Code* last = target->codeLast;
    // The code normally goes before the last code of the block, which may be its jump. When block
    // 0 ends with kBegin, it has to follow that instead.
    if (target->number == 0 && OpNum(last->op) == kBegin)
      InsCodeAfter(g_, first, last);
    else
      InsCodeBefore(g_, first, last);
    for (std::size_t i = 1; i < arr.size(); ++i) {
      becomeCopy(codeOf(arr[i]), utemp_, true);
      blockOf(arr[i])->flag |= kBlkMerged;
      ++f_.availRewrites;
    }
    ++f_.availRewrites;
  }

  bool killsMember(const Block* b, int k) const { return SetHas(b->kill, k); }

  // headMerge1: into a common dominator that falls through to the members.
  bool headMerge1(std::vector<int> arr) {
    const int bb = BlockSetBytes(g_);
    std::vector<std::uint8_t> common(static_cast<std::size_t>(bb), 0xFF), dom(static_cast<std::size_t>(bb), 0xFF);
    for (int k : arr) {
      SetAnd(common.data(), blockOf(k)->predecessor, bb);
      SetAnd(dom.data(), blockOf(k)->dominator, bb);
    }
    // The members must share a dominator but no direct predecessor; a shared predecessor is left
    // to headMerge2.
    if (!SetEmpty(common.data(), bb) || SetEmpty(dom.data(), bb)) return false;
    if (memory_)
      for (int k : arr)
        if (SetHas(dom.data(), blockOf(k)->number)) return false;
    for (int i = 0; i < f_.blockCount; ++i) f_.blocks[i]->flag &= static_cast<std::uint16_t>(~kBlkReach);
    for (int k : arr) {
      Block* b = blockOf(k);
      for (int p = SetNext(b->predecessor, 0, f_.blockCount); p >= 0;
           p = SetNext(b->predecessor, p + 1, f_.blockCount)) {
        Block* q = f_.blocks[p];
        if (!(q->flag & kBlkCall) && !killsMember(q, k)) q->flag |= kBlkReach;
      }
      if (b->flag & kBlkCall) continue;
      for (Block* cur = b;;) {
        cur->flag |= kBlkReach;
        // The walk goes back through blocks in number order, which is valid only while a block
        // cannot be entered from elsewhere, so it stops at a label as well as where the value
        // would die.
        if (cur->number == 0 || (cur->flag & kBlkLabel) || definesOperandVar(cur) ||
            (memory_ && (cur->flag & kBlkUnsafe)))
          break;
        Block* prev = f_.blocks[cur->number - 1];
        if ((prev->flag & kBlkCall) || killsMember(prev, k)) break;
        cur = prev;
      }
    }
    for (int k : arr) blockOf(k)->flag &= static_cast<std::uint16_t>(~kBlkReach);
    for (int x = SetNext(dom.data(), 0, f_.blockCount); x >= 0; x = SetNext(dom.data(), x + 1, f_.blockCount)) {
      Block* target = f_.blocks[x];
      if (!(target->flag & kBlkReach) || !(target->flag & (kBlkJump | kBlkBranch))) continue;
      // The marks are reset for each target but kept from member to member, since a block already
      // shown to lead to this target need not be walked again.
      for (int i = 0; i < f_.blockCount; ++i) f_.blocks[i]->flag &= static_cast<std::uint16_t>(~(kBlkPath | kBlkMark));
      target->flag |= kBlkPath;
      bool clear = true;
      for (int k : arr) clear = clear && !headPath(blockOf(k), k, 0);
      if (!clear) continue;
      Block* into = usable(target);
      if (!into) continue;
      hoistInto(into, arr, ";Av-HeadMerge-1 ");
      return true;
    }
    return false;
  }

  // chkHeadPath: 1 when a path from the member's block back to the target
  // is blocked.
  bool headPath(Block* b, int k, int depth) {
    // A depth beyond the number of blocks means the walk is going round in circles, and this is
    // answered as blocked.
    if (killsMember(b, k) || depth > f_.blockCount) return true;
    const int n = f_.blockCount;
    int count = SetCount(b->predecessor, BlockSetBytes(g_));
    if (count == 1) {
      Block* p = f_.blocks[SetNext(b->predecessor, 0, n)];
      if (p->flag & kBlkPath) return false;
      if ((p->flag & kBlkCall) || definesOperandVar(p)) return true;
      p->flag |= kBlkPath;
      return headPath(p, k, depth + 1);
    }
    for (int i = SetNext(b->predecessor, 0, n); i >= 0; i = SetNext(b->predecessor, i + 1, n)) {
      Block* p = f_.blocks[i];
      if (!(p->flag & (kBlkReach | kBlkPath)) || killsMember(p, k) || definesOperandVar(p)) return true;
    }
    // The mark is set before the recursion so that a loop leading back here is not followed again;
    // it is removed if the path turns out blocked.
    b->flag |= kBlkMark;
    for (int i = SetNext(b->predecessor, 0, n); i >= 0; i = SetNext(b->predecessor, i + 1, n)) {
      Block* p = f_.blocks[i];
      if (p->flag & (kBlkMark | kBlkPath)) continue;
      if (headPath(p, k, depth + 1)) {
        b->flag &= static_cast<std::uint16_t>(~kBlkMark);
        return true;
      }
    }
    return false;
  }

  // searchMergeBlock: the branching block above b that the walk up reaches,
  // or -1.
  int searchMergeBlock(Block* b, const std::uint8_t* dom) {
    const int n = f_.blockCount;
    Block* cur = b;
    // Each step moves up to one block. All predecessors must branch; one in dom ends the search,
    // while others are passed through if they do not disturb the value. The step limit ends a walk
    // caught in a loop.
    for (int step = 0; step <= n; ++step) {
      Block* cand = nullptr;
      bool candInD = false;
      for (int i = SetNext(cur->predecessor, 0, n); i >= 0; i = SetNext(cur->predecessor, i + 1, n)) {
        Block* p = f_.blocks[i];
        if (!(p->flag & kBlkBranch)) return -1;
        if (SetHas(dom, p->number)) {
          if (cand && cand != p) return -1;
          cand = p;
          candInD = true;
        } else {
          if ((p->flag & kBlkCall) || (memory_ && (p->flag & kBlkUnsafe)) || definesOperandVar(p)) return -1;
          if (!cand) {
            cand = p;
          } else if ((p->flag & kBlkLabel) || !p->codeCount || p->number == 0 ||
                     !(f_.blocks[p->number - 1]->flag & kBlkPath)) {
            return -1;
          }
        }
        p->flag |= kBlkPath;
      }
      if (!cand) return -1;
      if (candInD || SetHas(dom, cand->number)) return cand->number;
      cur = cand;
    }
    return -1;
  }

  // headMerge2: into the branching block above the members.
  bool headMerge2(std::vector<int> list) {
    const int bb = BlockSetBytes(g_);
    while (list.size() >= 2) {
      std::vector<std::uint8_t> dom(blockOf(list[0])->dominator, blockOf(list[0])->dominator + bb);
      std::vector<int> kept{list[0]};
      int agreed = -1;
      for (std::size_t i = 1; i < list.size(); ++i) {
        // A member that does not fit must not narrow the dominators for those after it, so the set
        // is restored. If 6 and the first member, 4, both lead to block 2 but 7 leads to block 3,
        // then 4 and 6 are kept and 7 is dropped.
        std::vector<std::uint8_t> saved = dom;
        SetAnd(dom.data(), blockOf(list[i])->dominator, bb);
        int mb = searchMergeBlock(blockOf(list[i]), dom.data());
        if (agreed < 0 && mb >= 0) {
          int first = searchMergeBlock(blockOf(list[0]), dom.data());
          if (first != mb) mb = -1;
        }
        if (mb < 0 || (agreed >= 0 && mb != agreed)) {
          for (int k = 0; k < f_.blockCount; ++k) f_.blocks[k]->flag &= static_cast<std::uint16_t>(~kBlkPath);
          dom = saved;
          continue;
        }
        agreed = mb;
        kept.push_back(list[i]);
      }
      if (kept.size() >= 2 && agreed >= 0) {
        Block* into = usable(f_.blocks[agreed]);
        if (!into) return false;
        hoistInto(into, kept, ";Av-HeadMerge-2 ");
        return true;
      }
      // No partner was found for the first member, so the search starts over with the next one in
      // its place.
      list.erase(list.begin());
    }
    return false;
  }

  // Keeps each copy of a utemp made in another block only where the utemp
  // holds the group's value on every path to it; the others compute their
  // value again.
  void verify() {
    if (copies_.empty()) return;
    const int n = f_.blockCount;
    std::vector<Sym*> utemps;
    for (const CopyRewrite& r : copies_) {
      bool seen = false;
      for (Sym* u : utemps) seen = seen || u == r.utemp;
      if (!seen) utemps.push_back(r.utemp);
    }
    for (Sym* u : utemps) {
      // Per block: 0 no event, 1 ends holding the value, 2 ends without.
      std::vector<int> effect(static_cast<std::size_t>(n), 0);
      for (int i = 0; i < n; ++i) {
        Block* b = f_.blocks[i];
        if (b->flag & kBlkCall) effect[static_cast<std::size_t>(i)] = 2;
        for (Code* c : OptBlockCodes(b)) {
          if (c->unlinked || OpNum(c->op) >= kJmp) continue;
          // The last event in the block decides. A write to the utemp is tested after the kill, so
          // a code that does both leaves the value held. killing() reads the current group's
          // state, so verify() must run before the next group is set up.
          if (killing(c)) effect[static_cast<std::size_t>(i)] = 2;
          if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re) && c->re.sym == u) effect[static_cast<std::size_t>(i)] = 1;
        }
      }
      std::vector<char> in(static_cast<std::size_t>(n), 0), out(static_cast<std::size_t>(n), 1);
      // All other blocks start as holding the value and lose it as the loop settles. If block 1
      // computes u, block 2 does not and both lead to block 3, then block 3 gets 1 and 0, so a
      // copy there is turned back.
      out[0] = effect[0] == 1;
      for (bool changed = true; changed;) {
        changed = false;
        for (int d = 0; d < f_.dfnCount; ++d) {
          Block* b = f_.dfn[d];
          const std::size_t i = b->number;
          bool any = false, all = true;
          for (int p = SetNext(b->predecessor, 0, n); p >= 0; p = SetNext(b->predecessor, p + 1, n)) {
            any = true;
            all = all && out[static_cast<std::size_t>(p)];
          }
          char ni = any && all && b->number != 0;
          char no = effect[i] == 1 ? 1 : effect[i] == 2 ? 0 : ni;
          if (ni != in[i] || no != out[i]) {
            in[i] = ni;
            out[i] = no;
            changed = true;
          }
        }
      }
      for (const CopyRewrite& r : copies_) {
        if (r.utemp != u || r.code->unlinked) continue;
        Block* b = BlockOf(r.code);
        bool held = b && in[b->number] && !killsBetween(b->codeStart, r.code);
        // A write to the utemp earlier in this block replaces the value that arrived from above,
        // so the copy is not kept on the strength of that value.
        for (const Code* c = b ? b->codeStart : nullptr; held && c && c != r.code; c = c->next)
          if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re) && c->re.sym == u) held = false;
        if (held) continue;
        // Back to computing its own value.
        Code* c = r.code;
        // The use counts follow the change: the copy no longer reads the utemp, and the restored
        // operands are read once more.
        if (IsVarLeaf(c->a1) && c->a1.sym->uses) --c->a1.sym->uses;
        c->op = r.op;
        c->a1 = r.a1;
        c->a2 = r.a2;
        for (const Leaf* l : {&c->a1, &c->a2})
          if (IsVarLeaf(*l)) ++l->sym->uses;
      }
    }
    // The entries refer to this group's codes and must not be judged against the operand variables
    // of the next group.
    copies_.clear();
  }

  Gen& g_;
  FlowState& f_;
  AvailState st_;
  int bytes_ = 0;
  BitSet members_ = nullptr;
  Code* leader_ = nullptr;
  Code* chosen_ = nullptr;
  Sym* utemp_ = nullptr;
  bool memory_ = false;
  std::vector<CopyRewrite> copies_;
};

}  // namespace

void AvailOptGlobal(Gen& g) {
  if (!HaveBlocks(g)) return;
  try {
    GlobalAvail pass(g);
    pass.run();
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported with the function's name and not passed on, and the
    // scratch arena is reset on this path too.
    g.msg.put(142, g.funcName.c_str());
  }
  g.arenas.reset(kArenaScratch5);
}

}  // namespace qrgen
