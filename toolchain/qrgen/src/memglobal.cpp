// Memory propagation across blocks ("MemG"): every access of a static, or
// of the place a local pointer points to, is numbered; a forward problem
// over the blocks finds where one utemp holds the place's value, and the
// accesses there read or write it through that utemp.
#include <cstring>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "memaccess.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

Leaf& MgLeafAt(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

// One access's place as its leaf names it: accesses of one variable through
// different forms or sizes are not the same place.
struct PlaceForm {
  std::uint16_t kind;
  std::int32_t disp;
  std::uint8_t type;
  bool operator==(const PlaceForm&) const = default;
};

PlaceForm FormOf(const MemAccess* a) {
  const Leaf& l = MgLeafAt(a->code, a->position);
  std::uint16_t kind = static_cast<std::uint16_t>(l.kind & ~kAddressOf);
  if (IsMemFormLeaf(l) && l.pack) return {kind, l.pack->disp, l.pack->type};
  return {kind, 0, 0};
}

class GlobalMemory {
 public:
  explicit GlobalMemory(Gen& g) : g_(g), f_(Flow(g)) {}

  int run() {
    if (!makeMemDef()) return 0;
    scratch_ = NewSet(g_, kArenaScratch5, bytes_);
    forAllVar(0);
    return count_;
  }

 private:
  void trace(const char* tag, const Code* c) {
    if (g_.opt.traceMode) g_.out.write(std::string(tag) + CodeText(g_, false, c) + "\n");
  }

  template <class F>
  void eachVar(F fn) {
    for (Sym* s : g_.outsideArr) fn(s);
    for (Sym* s : g_.staticArr) fn(s);
    for (Sym* s : g_.autoArr) fn(s);
    for (Sym* s : g_.params)
      if (s) fn(s);
    for (Sym* s : g_.tempArr)
      if (s) fn(s);
  }

  // makeMemDef: the records, the sets and the numbering.
  bool makeMemDef() {
    const int made = MakeMemAccess(g_);
    if (!made) return false;
    MakeMemSets(g_, made);
    bytes_ = (made + 7) / 8;
    table_.assign(static_cast<std::size_t>(made), nullptr);
    numbered_ = 0;
    scratch_ = NewSet(g_, kArenaScratch5, bytes_);
    forAllVar(-1);
    if (!numbered_) return false;
    bytes_ = (numbered_ + 7) / 8;
    return true;
  }

  // memForAllVar with how -1 (numbering) or 0 (propagation).
  void forAllVar(int how) {
    eachVar([&](Sym* v) {
      auto* list = static_cast<MemAccess*>(v->list);
      if (!list) return;
      if (how < 0) {
        int n = 0;
        bool samePlace = true;
        const PlaceForm form = FormOf(list);
        for (MemAccess* a = list; a; a = a->next) {
          ++n;
          samePlace = samePlace && FormOf(a) == form;
        }
        if (n >= 2 && samePlace) {
          numberAccess(v);
        } else {
          drop(v);
        }
        return;
      }
      globalVar(v);
    });
  }

  void drop(Sym* v) {
    for (auto* a = static_cast<MemAccess*>(v->list); a; a = a->next) MgLeafAt(a->code, a->position).aux = nullptr;
    v->list = nullptr;
  }

  Block* blockOf(const MemAccess* a) const { return BlockOf(a->code); }
  bool localOnly(const MemAccess* a) const { return (a->kind & kMemLocalOnly) != 0; }
  bool inSet(const MemAccess* a) const { return SetHas(scratch_, a->number); }

  // memNumberAccess.
  void numberAccess(Sym* v) {
    std::memset(scratch_, 0, static_cast<std::size_t>(bytes_));
    bool global = false;
    for (auto* a = static_cast<MemAccess*>(v->list); a; a = a->next) {
      a->number = static_cast<std::uint16_t>(numbered_++);
      table_[a->number] = a;
      SetTestSet(scratch_, a->number);
      if (!localOnly(a)) {
        SetTestSet(blockOf(a)->use, a->number);
        global = true;
      }
    }
    if (global) {
      int bit = VarBit(g_, v);
      for (int i = 0; i < f_.blockCount; ++i) {
        Block* b = f_.blocks[i];
        if (bit >= 0 && b->def && SetHas(b->def, bit)) SetOr(b->kill, scratch_, bytes_);
      }
      return;
    }
    // Every access is decided in its block: a block with two or more gets
    // one utemp.
    for (auto* a = static_cast<MemAccess*>(v->list); a; a = a->next) {
      if (!inSet(a)) continue;
      bool another = false;
      for (MemAccess* b = a->next; b && !another; b = b->next) another = inSet(b) && blockOf(b) == blockOf(a);
      if (!another) continue;
      trace(";MemG-UK ", a->code);
      utemp_ = MakeUtemp(g_, MgLeafAt(a->code, a->position));
      globalBlock(blockOf(a), v, false, false);
    }
    drop(v);
  }

  // memGlobalVar.
  void globalVar(Sym* v) {
    auto* list = static_cast<MemAccess*>(v->list);
    std::memset(scratch_, 0, static_cast<std::size_t>(bytes_));
    bool oneBlock = true;
    for (MemAccess* a = list; a; a = a->next) {
      SetTestSet(scratch_, a->number);
      oneBlock = oneBlock && blockOf(a) == blockOf(list);
    }
    if (oneBlock) {
      trace(";MemG-UL ", list->code);
      utemp_ = MakeUtemp(g_, MgLeafAt(list->code, list->position));
      globalBlock(blockOf(list), v, false, false);
      return;
    }
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      std::memcpy(b->gen, b->use, static_cast<std::size_t>(bytes_));
      SetAnd(b->gen, scratch_, bytes_);
      std::memset(b->dIn, 0, static_cast<std::size_t>(bytes_));
      if (!SetEmpty(b->gen, bytes_)) {
        for (int k = 0; k < bytes_; ++k)
          b->dOut[k] = static_cast<std::uint8_t>(b->gen[k] | (scratch_[k] & ~b->kill[k]));
      } else {
        std::memcpy(b->dOut, scratch_, static_cast<std::size_t>(bytes_));
      }
    }
    MakeMemAvail(g_, bytes_);
    // A write nothing reads later keeps no record.
    for (MemAccess* a = list; a; a = a->next) {
      if ((a->kind & 0x0F) != kMemWrite) continue;
      bool wanted = false;
      for (MemAccess* r = list; r && !wanted; r = r->next)
        wanted = ((r->kind & 0x0F) == kMemRead || (r->kind & 0x0F) == kMemUpdate) && SetHas(blockOf(r)->dIn, a->number);
      if (!wanted) wanted = laterInBlock(a, list);
      if (wanted) continue;
      SetTestClear(scratch_, a->number);
      MgLeafAt(a->code, a->position).aux = nullptr;
      a->kind = 0;
    }
    int worth = 0;
    for (MemAccess* a = list; a; a = a->next) {
      if (!inSet(a)) continue;
      Block* b = blockOf(a);
      if (!SetEmpty(b->dIn, bytes_) || SetCount(b->gen, bytes_) > 1) ++worth;
    }
    if (!worth) return;
    while (!SetEmpty(scratch_, bytes_)) {
      MemAccess* p = choose(list);
      if (!p) break;
      trace(";MemG-UG ", p->code);
      utemp_ = MakeUtemp(g_, MgLeafAt(p->code, p->position));
      std::vector<Block*> blocks;
      for (MemAccess* a = list; a; a = a->next) {
        if (!inSet(a)) continue;
        Block* b = blockOf(a);
        if (!SetHas(b->dIn, p->number) && !SetHas(b->dOut, p->number)) continue;
        bool seen = false;
        for (Block* x : blocks) seen = seen || x == b;
        if (!seen) blocks.push_back(b);
      }
      bool progress = false;
      for (Block* b : blocks) {
        int before = count_;
        globalBlock(b, v, SetHas(b->dIn, p->number), SetHas(b->dOut, p->number));
        progress = progress || count_ != before;
      }
      // An access that no walk could take leaves the set.
      if (!progress || inSet(p)) SetTestClear(scratch_, p->number);
    }
  }

  // Another access of a's block comes after it in the code.
  bool laterInBlock(const MemAccess* a, const MemAccess* list) {
    Block* b = blockOf(a);
    const Code* c = a->code;
    for (const Code* x = c;; x = x->next) {
      if (!x) {
        g_.msg.put(758, "chkCodeOrder");
        return false;
      }
      if (x != c)
        for (const MemAccess* o = list; o; o = o->next)
          if (o != a && o->code == x && inSet(o)) return true;
      if (x == b->codeLast) return false;
    }
  }

  MemAccess* choose(MemAccess* list) {
    MemAccess* fallback = nullptr;
    for (MemAccess* p = list; p; p = p->next) {
      if (!inSet(p)) continue;
      Block* b = blockOf(p);
      if (!SetHas(b->gen, p->number) || !SetHas(b->dOut, p->number)) continue;
      if (SetEmpty(b->dIn, bytes_)) {
        bool endsInEnd = b->codeLast && OpNum(b->codeLast->op) == kEnd;
        bool reached = false;
        if (!endsInEnd)
          for (MemAccess* a = list; a && !reached; a = a->next)
            reached = inSet(a) && SetHas(blockOf(a)->dIn, p->number);
        if (SetCount(b->gen, bytes_) > 1 || reached) return p;
      } else {
        fallback = p;
      }
    }
    return fallback;
  }

  // The access record of a leaf of c for v that is still to be rewritten.
  MemAccess* pending(const Leaf& l, const Sym* v) {
    MemAccess* a = LeafAccess(l);
    if (!a || a == MemAccessMarker() || a->variable != v || !a->kind) return nullptr;
    return a->number < table_.size() && table_[a->number] == a && inSet(a) ? a : nullptr;
  }

  static bool StoresThroughMemory(const Code* c) {
    int n = OpNum(c->op);
    if (n == kLdir || n == 15 || n == kCargLdir || n == kAargLdir) return true;
    if (!(c->op & kWritesRe)) return false;
    const Leaf& re = c->re;
    if (IsMemFormLeaf(re)) return true;
    return IsVarLeaf(re) && ((re.kind & (kIndirect | kStaticStorage)) || OptInMemory(re.sym));
  }

  // The remembered pointer's stores cannot reach the place: a temporary
  // without a type record, or one pointing to a basic type.
  static bool HarmlessThrough(const Sym* t) {
    if (t->kind != SymKind::kTemp) return false;
    if (!t->type) return true;
    const Ty* base = t->type->base;
    return base && base->number >= 2 && base->number <= 12;
  }

  // memGlobalBlock: the accesses of v in b through the current utemp; the
  // value is in the utemp on entry with onEntry, and must be on exit with
  // onExit.
  void globalBlock(Block* b, Sym* v, bool onEntry, bool onExit) {
    bool active = onEntry;
    const bool pointer = (v->word >> 8) != 0;
    bool remembering = pointer;
    Sym* remembered = nullptr;
    for (Code* c : OptBlockCodes(b)) {
      if (c->unlinked) continue;
      const int n = OpNum(c->op);
      if (n >= kJmp) continue;
      const bool marked = c->def == MemAccessMarker();
      bool checked = true;
      if (marked) {
        for (int pos : {1, 2}) {
          if ((pos == 1 && !HasA1(c)) || (pos == 2 && !HasA2(c))) continue;
          MemAccess* a = pending(MgLeafAt(c, pos), v);
          if (!a) continue;
          trace(pos == 1 ? ";MemG-A1 " : ";MemG-A2 ", c);
          ++count_;
          SetTestClear(scratch_, a->number);
          if (!active) {
            f_.curCode = c;
            MakeUtempCode(g_, 1 | (pos << 4), utemp_);
            active = true;
          } else {
            MgLeafAt(c, pos) = UtempLeaf(utemp_);
          }
          if (remembering) {
            remembering = false;
            if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re)) remembered = c->re.sym;
          }
        }
        if (HasRe(c)) {
          MemAccess* a = pending(c->re, v);
          if (a) {
            trace(";MemG-Re ", c);
            ++count_;
            SetTestClear(scratch_, a->number);
            const bool reads = (c->op & kReadsRe) != 0;
            if (c->op & kWritesRe) {
              if (!onExit && (!active || !reads)) {
                if (c == b->codeLast || !SetIntersects(b->gen, scratch_, bytes_)) return;
                Code* next = c->next;
                if (next && (OpNum(next->op) == kBne || OpNum(next->op) == kBeq) && IsVarLeaf(next->a1) &&
                    next->a1.sym == v && IsIntConstLeaf(next->a2) && next->a2.value == 0) {
                  if (MemAccess* t = pending(next->a1, v)) {
                    SetTestClear(scratch_, t->number);
                    trace(";MemG-Cancel ", c);
                    return;
                  }
                }
              }
              f_.curCode = c;
              MakeUtempCode(g_, reads && !active ? 3 : 0, utemp_);
              active = true;
              checked = false;
            } else if (active) {
              c->re = UtempLeaf(utemp_);
            } else {
              f_.curCode = c;
              MakeUtempCode(g_, 1, utemp_);
              active = true;
            }
          }
        }
      }
      if (!checked || !active || (!(c->op & kWritesRe) && !StoresThroughMemory(c))) continue;
      if (StoresThroughMemory(c)) {
        bool through = remembered && IsVarLeaf(c->re) && (c->re.kind & kIndirect) && c->re.sym == remembered;
        if (through && HarmlessThrough(remembered)) {
          remembered = nullptr;
          continue;
        }
        active = false;
        if (!onExit) return;
      } else if (IsPlainVarLeaf(c->re) && c->re.sym == v) {
        active = false;
        if (!onExit) return;
      }
    }
  }

  Gen& g_;
  FlowState& f_;
  BitSet scratch_ = nullptr;
  int bytes_ = 0;
  int numbered_ = 0;
  std::vector<MemAccess*> table_;
  Sym* utemp_ = nullptr;
  int count_ = 0;
};

}  // namespace

bool MemOptGlobal(Gen& g) {
  if (!HaveBlocks(g)) return false;
  FlowState& f = Flow(g);
  f.utemps.clear();
  GlobalMemory pass(g);
  const int made = pass.run();
  if (!f.utemps.empty()) JoinUtemp(g, true);
  g.arenas.reset(kArenaScratch5);
  return made > 0;
}

}  // namespace qrgen
