// Memory propagation across blocks: a static, or the place a local pointer
// points to, read or written in several blocks is routed through one
// utemp.  Every store still goes to memory; a read takes the utemp only
// where the utemp holds the place's value on every path to it.
#include <map>
#include <unordered_map>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kGlobalDummy = 2, kGlobalLddr = 15;
constexpr std::uint16_t kGlobalUntracked = 0x6828;

// What one code does to the tracked place.
struct PlaceUse {
  int reads[3] = {0, 0, 0};  // leaf positions read (0 result, 1, 2)
  int readCount = 0;
  int write = 0;       // 2 write, 3 read-modify-write
  bool kills = false;  // may change the place some other way
};

struct PlaceInfo {
  Sym* var = nullptr;
  bool pointer = false;  // the place *var, else the static var itself
  bool broken = false;   // named in a form the pass does not follow
  bool kindSet = false;
  std::uint16_t kind = 0;
  std::int32_t value = 0;
  std::vector<int> blocks;  // blocks holding an access
};

bool GlobalBlockMove(int n) { return n == kLdir || n == kGlobalLddr || n == kCargLdir || n == kAargLdir; }

// The variable a leaf accesses memory through, or null.
Sym* PlaceOf(const Leaf& l, bool* pointer) {
  if (!IsVarLeaf(l) || (l.kind & kMemForm)) return nullptr;
  if ((l.kind & kStaticStorage) && !(l.kind & (kIndirect | kAddressOf)) && OptStaticSym(l.sym)) {
    *pointer = false;
    return l.sym;
  }
  if ((l.kind & kIndirect) && !(l.kind & kStaticStorage) && IsLocalSym(l.sym)) {
    *pointer = true;
    return l.sym;
  }
  return nullptr;
}

class GlobalMemory {
 public:
  explicit GlobalMemory(Gen& g) : g_(g), f_(Flow(g)) {}

  int run() {
    collect();
    for (Sym* v : order_) {
      PlaceInfo& p = places_[v];
      if (p.broken || p.blocks.size() < 2) continue;
      if (v->uses <= 2 || (v->word & kGlobalUntracked)) continue;
      propagate(p);
    }
    return count_;
  }

 private:
  bool tracked(const Leaf& l, const PlaceInfo& p) const {
    bool pointer = false;
    return PlaceOf(l, &pointer) == p.var && pointer == p.pointer;
  }

  bool sameForm(PlaceInfo& p, const Leaf& l) {
    if (!p.kindSet) {
      p.kindSet = true;
      p.kind = l.kind;
      p.value = l.value;
      return true;
    }
    return p.kind == l.kind && p.value == l.value;
  }

  void note(const Leaf& l, int block) {
    bool pointer = false;
    Sym* v = PlaceOf(l, &pointer);
    if (!v) {
      // A static named by address or through itself is not followed.
      if (IsVarLeaf(l) && OptStaticSym(l.sym) && (l.kind & (kIndirect | kAddressOf | kMemForm)))
        entry(l.sym, false).broken = true;
      return;
    }
    PlaceInfo& p = entry(v, pointer);
    if (p.pointer != pointer || !sameForm(p, l)) p.broken = true;
    if (p.blocks.empty() || p.blocks.back() != block) p.blocks.push_back(block);
  }

  PlaceInfo& entry(Sym* v, bool pointer) {
    auto [it, fresh] = places_.try_emplace(v);
    if (fresh) {
      it->second.var = v;
      it->second.pointer = pointer;
      order_.push_back(v);
    }
    return it->second;
  }

  void collect() {
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if (!b->codeStart || !b->codeCount) continue;
      for (Code* c : OptBlockCodes(b)) {
        if (c->unlinked) continue;
        for (const Leaf* l : {&c->re, &c->a1, &c->a2}) note(*l, i);
      }
    }
  }

  PlaceUse classify(const Code* c, const PlaceInfo& p) const {
    PlaceUse u;
    int n = OpNum(c->op);
    if (n == kGlobalDummy || c->unlinked) return u;
    if ((c->op & kCall) || GlobalBlockMove(n) || n == kAsmLower || n == kAsmUpper) {
      u.kills = true;
      return u;
    }
    if (n >= kJmp) return u;
    if (HasA1(c) && n != kAddr && tracked(c->a1, p)) u.reads[u.readCount++] = 1;
    if (HasA2(c) && tracked(c->a2, p)) u.reads[u.readCount++] = 2;
    const Leaf& re = c->re;
    bool writes = (c->op & kWritesRe) != 0;
    if (tracked(re, p)) {
      if (writes) {
        bool rmw = (c->op & kReadsRe) != 0;
        if (rmw && g_.opt.sizeOptLevel)
          u.kills = true;
        else
          u.write = rmw ? 3 : 2;
      } else if ((c->op & kReadsRe) && n != kCargAddr && n != kAargAddr) {
        u.reads[u.readCount++] = 0;
      }
      return u;
    }
    if (!writes || !IsVarLeaf(re)) {
      if (writes && IsMemFormLeaf(re)) u.kills = true;
      return u;
    }
    if (re.kind & (kIndirect | kMemForm)) {
      u.kills = true;  // any pointer may reach the place
    } else if (re.kind & kStaticStorage) {
      // Another static: only a pointer may point to it.
      u.kills = p.pointer || re.sym == p.var;
    } else if (p.pointer) {
      u.kills = re.sym == p.var || OptInMemory(re.sym);
    }
    return u;
  }

  // 0 nothing, 1 the place is in the utemp after the block, 2 it is not.
  // *firstRead: the first event of the block reads the place.
  int transfer(const Block* b, const PlaceInfo& p, bool* firstRead) const {
    int state = 0;
    *firstRead = false;
    if (!b->codeStart || !b->codeCount) return 0;
    for (const Code* c : OptBlockCodes(b)) {
      PlaceUse u = classify(c, p);
      if (u.readCount || u.write) {
        if (state == 0 && (u.readCount || u.write == 3)) *firstRead = true;
        state = 1;
      }
      if (u.kills) state = 2;
    }
    return state;
  }

  void trace(const char* tag, const Code* c) {
    if (g_.opt.traceMode) g_.out.write(std::string(tag) + CodeText(g_, false, c) + "\n");
  }

  void propagate(PlaceInfo& p) {
    const int n = f_.blockCount;
    std::vector<char> gen(n, 0), kill(n, 0), firstRead(n, 0);
    for (int i = 0; i < n; ++i) {
      bool fr = false;
      int effect = transfer(f_.blocks[i], p, &fr);
      gen[i] = effect == 1;
      kill[i] = effect == 2;
      firstRead[i] = fr;
    }
    std::vector<char> in = OptAvailableIn(g_, gen, kill);
    bool gain = false;
    for (int i = 0; i < n; ++i)
      if (in[i] && firstRead[i]) gain = true;
    if (!gain) return;
    // The blocks that load the utemp come first: a block the value reaches
    // may come before them in the block order (a loop entered at its test).
    Sym* u = nullptr;
    for (int i = 0; i < n; ++i)
      if (!in[i]) rewrite(f_.blocks[i], p, false, &u);
    for (int i = 0; i < n; ++i)
      if (in[i]) rewrite(f_.blocks[i], p, u != nullptr, &u);
  }

  void rewrite(Block* b, const PlaceInfo& p, bool active, Sym** u) {
    if (!b->codeStart || !b->codeCount) return;
    for (Code* c : OptBlockCodes(b)) {
      PlaceUse use = classify(c, p);
      for (int k = 0; k < use.readCount; ++k) {
        int pos = use.reads[k];
        trace(pos == 0 ? ";MemG-Re " : pos == 1 ? ";MemG-A1 " : ";MemG-A2 ", c);
        ++count_;
        if (active) {
          (pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2) = UtempLeaf(*u);
        } else {
          if (!*u) trace(";MemG-UG ", c);
          f_.curCode = c;
          *u = MakeUtempCode(g_, 1 | (pos << 4), *u);
          active = true;
        }
      }
      if (use.write) {
        trace(";MemG-Re ", c);
        ++count_;
        if (!*u) trace(";MemG-UG ", c);
        f_.curCode = c;
        *u = MakeUtempCode(g_, use.write == 3 && !active ? 3 : 0, *u);
        active = true;
      }
      if (use.kills) active = false;
    }
  }

  Gen& g_;
  FlowState& f_;
  std::unordered_map<const Sym*, PlaceInfo> places_;
  std::vector<Sym*> order_;
  int count_ = 0;
};

}  // namespace

bool MemOptGlobal(Gen& g) {
  if (!HaveBlocks(g)) return false;
  if (Flow(g).blockCount < 2) return MemOptLocal(g);
  return OptRunUtempPass<GlobalMemory>(g, true);
}

}  // namespace qrgen
