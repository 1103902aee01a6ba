// Position-independent addressing: every use of a far position-independent
// static computes its address at run time relative to XIX (code) or XIY
// (data); the function's usage bits reserve those base registers.
#include "alloc.h"
#include "flow.h"
#include "regalloc.h"
#include "select.h"

namespace qrgen {

namespace {

constexpr int kOpDummy = 2;

Leaf& LeafOfPos(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

Sym* StaticBehind(const Leaf& l) {
  if (!IsVarLeaf(l) || (l.kind & kMemForm)) return nullptr;
  return (l.kind & kStaticStorage) ? l.sym : nullptr;
}

Leaf BaseRegister(int kind) {
  Leaf r;
  r.kind = kLeafReg;
  r.reg = static_cast<std::uint8_t>(kind == 3 ? kRegXIX : kRegXIY);
  r.regSize = 7;
  return r;
}

void MakeBaseAddr(Gen& g, Code* c, int pos) {
  Leaf& l = LeafOfPos(c, pos);
  Sym* s = StaticBehind(l);
  int op = OpNum(c->op);
  int attr = s->word & 0xFF;
  if (attr & 0x80) {
    std::uint32_t size = s->type ? TypeStorageSize(s->type) : 4;
    attr = size == 1 ? 5 : size == 2 ? 6 : 7;
  }
  Sym* a = MakeUtempSize(g, (attr << 8) | 7);
  a->pic = s->pic;
  Leaf al = UtempLeaf(a);
  Leaf plainS = l;
  plainS.kind = static_cast<std::uint16_t>(plainS.kind & ~(kIndirect | kAddressOf));
  Leaf base = BaseRegister(s->pic);
  Leaf through = al;
  through.kind |= kIndirect;
  if (op >= kCcall && op <= kAcalp && pos == 0) {
    int rword = IsFloatCode(TypeCode(s->word)) ? 7 : (s->word & 0xFF);
    Sym* r = MakeUtempSize(g, rword);
    r->pic = 3;
    Leaf rl = UtempLeaf(r);
    Code* m = InsertNewCode(g, c, false, kAddr, al, plainS);
    Code* add = InsertNewCode(g, m, false, kAddAssign, al, base);
    InsertNewCode(g, add, false, kAssign, through, rl);
    c->re = rl;
    return;
  }
  bool wasAddress = (l.kind & kAddressOf) != 0;
  InsertNewCode(g, c, true, kAddr, al, plainS);
  InsertNewCode(g, c, true, kAddAssign, al, base);
  bool usesAddress = op == kCargAddr || op == kAargAddr || op == kAddr || op == kCcall || op == kAcall;
  Leaf& now = LeafOfPos(c, pos);
  now = (usesAddress || wasAddress) ? al : through;
  switch (op) {
    case kAddr:
      c->op = OpWord(kAssign);
      if (IsVarLeaf(c->re)) {
        if (c->re.sym->pic >= 3) c->re.sym->pic = 0;
        c->re.sym->type = nullptr;
      }
      break;
    case kCargAddr:
      c->op = OpWord(kCarg);
      break;
    case kAargAddr:
      c->op = OpWord(kAarg);
      break;
    case kCcall:
    case kAcall:
      c->op = OpWord(op == kCcall ? kCcalp : kAcalp);
      a->pic = s->pic;
      a->type = s->type;
      break;
    case kFass:
      if (TypeCode(GetLeafSize(g, c->re)) == 8) {
        Flow(g).curCode = c;
        MakeUtempCode(g, 0x11, MakeUtempSize(g, 7));
        c->op = OpWord(kAssign);
      }
      break;
    case kAssign:
      if (pos == 1 && IsVarLeaf(c->re) && c->re.sym->pic >= 3) {
        c->re.sym->pic = 0;
        c->re.sym->type = nullptr;
      }
      break;
    default:
      break;
  }
}

}  // namespace

int GetBaseKind(const Leaf& l) {
  Sym* vars[2] = {nullptr, nullptr};
  const Sym* s = nullptr;
  if (IsMemFormLeaf(l)) {
    if (MemFormVars(l, vars, false) > 0) s = vars[0];
  } else if (IsVarLeaf(l)) {
    s = l.sym;
  }
  if (!s) return 0;
  static const int kBits[] = {0, 0x01, 0x04, 0x02, 0x08};
  return s->pic >= 1 && s->pic <= 4 ? kBits[s->pic] : 0;
}

void MakeBasePack(Gen& g) {
  FlowState& f = Flow(g);
  f.utempCount = 0;
  MakeBlock(g, true);
  SetTempDefCode(g);
  for (int i = 0; i < f.dfnCount; ++i) {
    Block* b = f.dfn[i];
    if (!b->codeCount) continue;
    Code* stop = b->codeLast->next;
    for (Code* c = b->codeStart; c && c != stop;) {
      Code* next = c->next;
      int op = OpNum(c->op);
      if (op < kJmp && op != kOpDummy) {
        for (int pos : {1, 2, 0}) {
          if ((pos == 1 && !HasA1(c)) || (pos == 2 && !HasA2(c)) || (pos == 0 && !HasRe(c))) continue;
          int kind = GetBaseKind(LeafOfPos(c, pos));
          g.picUsage = static_cast<std::uint8_t>(g.picUsage | kind);
          if ((kind == 0x02 || kind == 0x08) && StaticBehind(LeafOfPos(c, pos))) MakeBaseAddr(g, c, pos);
        }
      }
      c = next;
    }
  }
  if (!f.utemps.empty()) JoinUtemp(g, true);
}

}  // namespace qrgen

namespace qrgen {

namespace {

constexpr int kOpBasePush = 95, kOpBasePop = 96;

struct PendingArg {
  Code* code;
  int index;  // depth-first index of its block
  std::int32_t bytes;
};

class BasePush {
 public:
  explicit BasePush(Gen& g) : g_(g), f_(Flow(g)) {}
  void run();

 private:
  struct Entry {
    int state = 0;
    std::int32_t bytes = 0;
  };
  Entry& entry(const Block* b) { return entries_[static_cast<std::size_t>(b->number)]; }
  void place(int op, Code* at, bool before) {
    Code* c = NewFlowCode(g_, op);
    if (before)
      InsCodeBefore(g_, c, at);
    else
      InsCodeAfter(g_, c, at);
    g_.hasCarg = true;
  }
  // Takes the newest pending arguments adding up to n; answers the first
  // argument (and sets j_), or none leaving the list as it was.
  Code* take(std::int32_t n) {
    std::int32_t sum = 0;
    for (std::size_t k = pending_.size(); k-- > 0;) {
      sum += pending_[k].bytes;
      if (sum == n) {
        Code* first = pending_[k].code;
        j_ = pending_[k].index;
        pending_.resize(k);
        return first;
      }
      if (sum > n) break;
    }
    return nullptr;
  }
  bool plainCall(const Code* c) const {
    return IsVarLeaf(c->a1) && !(c->a1.kind & (kIndirect | kMemForm)) && GetBaseKind(c->a1) == 0;
  }
  static std::int32_t pushed(const Code* c) {
    int n = OpNum(c->op);
    if (n == kCargLdir || n == kAargLdir) return c->bytes;
    if ((n == kAarg || n == kAargAddr || n == kAfarg) && c->argReg) return 0;
    return c->argSize;
  }

  Gen& g_;
  FlowState& f_;
  std::vector<Entry> entries_;
  std::vector<PendingArg> pending_;  // newest last
  Code* waiting_ = nullptr;
  int j_ = -1;
};

void BasePush::run() {
  entries_.assign(static_cast<std::size_t>(f_.blockCount), Entry{});
  for (int i = 0; i < f_.dfnCount; ++i) {
    Block* b = f_.dfn[i];
    int s = entry(b).state;
    bool pushedArgs = false;
    if (b->codeCount) {
      Code* stop = b->codeLast->next;
      for (Code* c = b->codeStart; c && c != stop; c = c->next) {
        int op = OpNum(c->op);
        if (op >= kCarg && op <= kAfarg) {
          pending_.push_back({c, i, pushed(c)});
          pushedArgs = true;
          continue;
        }
        if (op >= kAricall && op <= kFcallCmp) {
          place(kOpBasePush, c, true);
          place(kOpBasePop, c, false);
          c = c->next;  // past the BASEPOP
          continue;
        }
        if (op < kCcall || op > kAcalp) continue;
        std::int32_t n = c->bytes;
        if (!plainCall(c)) {
          if (n) {
            if (take(n) && j_ >= 0)
              for (int x = j_; x < i; ++x) {
                Block* t = f_.dfn[x];
                if (t->successor) entry(t->successor).state = 2;
                if (t->successor2) entry(t->successor2).state = 2;
              }
            j_ = -1;
          }
          if (waiting_) {
            place(kOpBasePop, waiting_, false);
            waiting_ = nullptr;
          }
          continue;
        }
        if (n == 0) {
          if (s == 0 && !waiting_) place(kOpBasePush, c, true);
          waiting_ = c;
          continue;
        }
        if (s == 0) {
          entry(b).state = 1;
          entry(b).bytes = n;
          std::int32_t sum = 0;
          Code* first = nullptr;
          std::size_t k = pending_.size();
          while (k-- > 0) {
            sum += pending_[k].bytes;
            entry(f_.dfn[pending_[k].index]).bytes = n - sum;
            if (sum >= n) {
              first = pending_[k].code;
              j_ = pending_[k].index;
              pending_.resize(k);
              break;
            }
          }
          place(kOpBasePush, first ? first : c, true);
        }
        std::int32_t carried = n;
        for (int x = i; x > j_ && x >= 0; --x) {
          Entry& e = entry(f_.dfn[x]);
          e.state = 1;
          if (e.bytes == 0) e.bytes = carried;
          carried = e.bytes;
        }
        s = 0;
        waiting_ = c;
      }
    }
    if (waiting_) {
      place(kOpBasePop, waiting_, false);
      waiting_ = nullptr;
      s = 0;
    }
    if (pushedArgs) {
      Block* succ = nullptr;
      if (b->successor2 && entry(b->successor2).state == 1)
        succ = b->successor2;
      else if (b->successor && entry(b->successor).state == 1)
        succ = b->successor;
      std::int32_t k = succ ? entry(succ).bytes : 0;
      if (k) {
        if (Code* first = take(k)) {
          place(kOpBasePush, first, true);
          for (int x = j_; x >= 0 && x < i; ++x) {
            Block* t = f_.dfn[x];
            for (Block* u : {t->successor, t->successor2}) {
              if (!u) continue;
              entry(u).state = 1;
              if (entry(u).bytes == 0) entry(u).bytes = entry(t).bytes;
            }
          }
        }
      }
    }
    if (s) {
      if (b->successor) entry(b->successor).state = s;
      if (b->successor2) entry(b->successor2).state = s;
    }
  }
}

}  // namespace

void SetBasePush(Gen& g) {
  if (!HaveBlocks(g)) MakeBlock(g, true);
  BasePush(g).run();
}

}  // namespace qrgen
