// Position-independent addressing: every use of a far position-independent
// static computes its address at run time relative to XIX (code) or XIY
// (data); the function's usage bits reserve those base registers.
#include "alloc.h"
#include "flow.h"
#include "select.h"

namespace qrgen {

namespace {

constexpr int kOpDummy = 2;

Leaf& LeafOfPos(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

Sym* StaticBehind(const Leaf& l) {
  if (!IsVarLeaf(l) || (l.kind & kMemForm)) return nullptr;
  return (l.kind & kStaticStorage) ? l.sym : nullptr;
}

Code* Make(Gen& g, int op, const Leaf& re, const Leaf& a1) {
  Code* c = NewFlowCode(g, op);
  c->re = re;
  c->a1 = a1;
  return c;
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
    Code* at = c;
    Code* m = Make(g, kAddr, al, plainS);
    InsCodeAfter(g, m, at);
    Code* add = Make(g, kAddAssign, al, base);
    InsCodeAfter(g, add, m);
    InsCodeAfter(g, Make(g, kAssign, through, rl), add);
    c->re = rl;
    return;
  }
  bool wasAddress = (l.kind & kAddressOf) != 0;
  InsCodeBefore(g, Make(g, kAddr, al, plainS), c);
  InsCodeBefore(g, Make(g, kAddAssign, al, base), c);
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
    case kCargAddr: c->op = OpWord(kCarg); break;
    case kAargAddr: c->op = OpWord(kAarg); break;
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
    default: break;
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
