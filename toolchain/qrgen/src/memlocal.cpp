// Memory propagation inside a block: a value read from or written to a
// place through a local pointer, or held in a static, is kept in a utemp
// so that the next read of the place in the block is a register copy.
#include <unordered_map>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kMemOpDummy = 2, kMemOpLddr = 15;
constexpr std::uint16_t kUntrackedWord = 0x6828;

bool BlockMove(int n) { return n == kLdir || n == kMemOpLddr || n == kCargLdir || n == kAargLdir; }
Leaf& LeafAtPos(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

struct Note {
  int pos;
  int mode;  // 1 read, 2 write, 3 read-modify-write
  Code* code;
  Sym* utemp;
};

class LocalMemory {
 public:
  explicit LocalMemory(Gen& g) : g_(g), f_(Flow(g)) {}

  int run() {
    const int limit = OptRegLimit(g_);
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if (!b->codeStart || !b->codeCount || b->varNum >= limit) continue;
      notes_.clear();
      block_ = b;
      // The codes the rewrites insert are not walked.
      for (Code* code : OptBlockCodes(b))
        if (!code->unlinked) walk(code);
    }
    return count_;
  }

 private:
  void trace(const char* tag, const Code* c) {
    if (g_.opt.traceMode) g_.out.write(std::string(tag) + CodeText(g_, false, c) + "\n");
  }

  void walk(Code* c) {
    int n = OpNum(c->op);
    if (n >= kJmp || n == kMemOpDummy) return;
    if (BlockMove(n) || (c->op & kCall) || n == kAsmLower) {
      notes_.clear();
      if (!(c->op & kCall)) return;
    }
    if (HasA1(c) && OptMemoryLeaf(c->a1) && n != kAddr && !(c->op & kCall)) noteAccess(c, 1, 1);
    if (HasA2(c) && OptMemoryLeaf(c->a2)) noteAccess(c, 1, 2);
    if (OptMemoryLeaf(c->re)) {
      if (c->op & kWritesRe) {
        bool rmw = (c->op & kReadsRe) != 0;
        if (rmw && g_.opt.sizeOptLevel)
          notes_.clear();
        else
          noteAccess(c, rmw ? 3 : 2, 0);
      } else if ((c->op & kReadsRe) && n != kCargAddr && n != kAargAddr) {
        noteAccess(c, 1, 0);
      }
    } else if ((c->op & kWritesRe) && IsVarLeaf(c->re)) {
      // A place noted through this pointer is another one now; a variable
      // that lives in memory may be any place.
      if (OptInMemory(c->re.sym)) notes_.clear();
      notes_.erase(c->re.sym);
    }
  }

  bool eligible(const Sym* s) const { return s->uses > 2 && !(s->word & kUntrackedWord); }

  // Whether the place of v is used again in the block before anything
  // may change it; a no drops every note.
  bool lookAhead(const Code* from, const Sym* v) {
    const Code* last = block_->codeLast;
    for (const Code* c = from->next; c && from != last; c = c->next) {
      int n = OpNum(c->op);
      if (n < kJmp && !BlockMove(n) && !(c->op & kCall) && n != kAsmLower) {
        bool defines = (c->op & kWritesRe) && IsPlainVarLeaf(c->re) && c->re.sym == v;
        if (defines && IsLocalSym(v)) break;
        bool names = false, memory = false;
        for (const Leaf* l : {&c->re, &c->a1, &c->a2}) {
          if (IsVarLeaf(*l) && l->sym == v) names = true;
          if (l->kind & (kIndirect | kMemForm)) memory = true;
        }
        if (names) return true;
        if (memory) break;
      } else if (n < kJmp) {
        break;
      }
      if (c == last) break;
    }
    notes_.clear();
    return false;
  }

  void noteAccess(Code* c, int mode, int pos) {
    Leaf& leaf = LeafAtPos(c, pos);
    bool staticVar = IsVarLeaf(leaf) && (leaf.kind & kStaticStorage);
    if (!IsVarLeaf(leaf) || (staticVar && (leaf.kind & (kIndirect | kAddressOf))) ||
        (!staticVar && !(leaf.kind & kIndirect))) {
      if (mode >= 2) notes_.clear();
      return;
    }
    Sym* v = leaf.sym;
    if (eligible(v)) {
      auto it = notes_.find(v);
      if (mode != 2 && it != notes_.end()) {
        Note& note = it->second;
        if (!note.utemp) {
          f_.curCode = note.code;
          int how = note.mode == 1 ? 1 : note.mode == 2 ? 0 : 3;
          note.utemp = MakeUtempCode(g_, how | (note.pos << 4), nullptr);
          trace(";MemL-0 ", note.code);
          ++count_;
        }
        if (mode == 3) {
          f_.curCode = c;
          MakeUtempCode(g_, 0, note.utemp);
        } else {
          leaf = UtempLeaf(note.utemp);
        }
        trace(";MemL-1 ", c);
        ++count_;
      } else if (lookAhead(c, v)) {
        notes_[v] = Note{pos, mode, c, nullptr};
      }
    }
    if (mode >= 2) {
      Note keep{};
      auto it = notes_.find(v);
      bool had = it != notes_.end();
      if (had) keep = it->second;
      notes_.clear();
      if (had) notes_[v] = keep;
    }
  }

  Gen& g_;
  FlowState& f_;
  std::unordered_map<const Sym*, Note> notes_;
  Block* block_ = nullptr;
  int count_ = 0;
};

}  // namespace

bool MemOptLocal(Gen& g) {
  if (!HaveBlocks(g)) return false;
  return OptRunUtempPass<LocalMemory>(g, true);
}

}  // namespace qrgen
