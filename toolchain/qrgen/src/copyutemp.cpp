// Operand copies into utemps: three-address codes become two-address, and
// operands that must sit in a (basic, accumulator) register are copied into
// short-lived temporaries.  Pass 0 runs before the first allocation and
// mostly records wishes; pass 1 runs after each allocation and copies what
// did not end in a suitable register.
#include <utility>

#include "alloc.h"
#include "flow.h"

namespace qrgen {

namespace {

constexpr int kFlagNone = 0x100, kFlagReg = 0x200, kFlagBasic = 0x400, kFlagLow7 = 0x800;
constexpr int kOpLddr = 15;

bool IsLocalVar(const Leaf& l) {
  return IsVarLeaf(l) && !(l.kind & kMemForm) && ((l.kind & (kLocal | kTempClass)) || KindNum(l.kind) == 6) &&
         IsLocalSym(l.sym);
}
bool HoldsReg(const Sym* s) { return (s->allocMarks & 0x07) == kAwRegister; }
bool IsBasicReg(int r) { return (RegProperty(r) & 1) != 0; }
bool IsAccumReg(int r) { return (RegProperty(r) & 2) != 0; }
int LeafClass(Gen& g, const Leaf& l) { return GetLeafSize(g, l) & 3; }

class CopyUtemp {
 public:
  CopyUtemp(Gen& g, int pass) : g_(g), f_(Flow(g)), pass_(pass) {}
  bool run();

 private:
  void code(Code* c, int depth);
  bool resultInMem(const Leaf& l) const;
  bool sourceInMem(const Leaf& l) const { return !(l.kind & kAddressOf) && resultInMem(l); }
  bool regNotBasic(const Leaf& l) const {
    return pass_ == 1 && IsLocalVar(l) && HoldsReg(l.sym) && !IsBasicReg(l.sym->allocReg);
  }
  bool notInBasic(const Leaf& l) const {
    return pass_ == 1 && IsLocalVar(l) && (!HoldsReg(l.sym) || !IsBasicReg(l.sym->allocReg));
  }
  static void want(const Leaf& l, std::uint16_t bits) {
    if (IsLocalVar(l)) l.sym->allocMarks |= bits;
  }
  Sym* copy(Code* c, int mode, Sym* u = nullptr, std::uint16_t bits = 0);
  Sym* copySized(Code* c, int mode, int word, std::uint16_t bits);
  Sym* widen(Code* c, int pos, int word, std::uint16_t bits);
  void copyOperand(Code* c, int pos, int flags);
  int copyClass(const Code* c, int pos) const;
  void indirectBase(Code* c, int pos, bool nearPointer);
  bool partVorn(Code* c, int pos);
  void answerThroughMemory(Code* c);
  bool pairExtracts(Code* c);
  void exchangePair(Code* c);
  Sym* makeSpillIn(Code* c, bool writeBack, Sym* var);
  void storeLater();

  void twoAddress(Code* c, int depth);
  void add(Code* c);
  void halves(Code* c);
  void assign(Code* c, int depth);
  void compare(Code* c);
  void conv(Code* c, int depth);
  void argument(Code* c, int depth);
  void shift(Code* c);

  Gen& g_;
  FlowState& f_;
  int pass_;
  bool rewrote_ = false;
};

bool CopyUtemp::resultInMem(const Leaf& l) const {
  if (l.kind & (kIndirect | kMemForm | kStaticStorage)) return true;
  if (!IsLocalVar(l)) return false;
  if (l.sym->allocMarks & kAwMemory) return true;
  return pass_ == 1 && !HoldsReg(l.sym);
}

Leaf& PosLeaf(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

// Whether the leaf names v, itself or as the base or index of its memory
// form.
bool Names(const Leaf& l, const Sym* v) {
  if ((l.kind & kMemForm) && l.pack) return l.pack->base == v || l.pack->index == v;
  return IsVarLeaf(l) && l.sym == v;
}

// Whether a code after c names v (a result through v reads it too).
bool NamedLater(const Code* c, const Sym* v) {
  for (const Code* k = c->next; k; k = k->next)
    if ((HasRe(k) && Names(k->re, v)) || (HasA1(k) && Names(k->a1, v)) || (HasA2(k) && Names(k->a2, v))) return true;
  return false;
}

Sym* CopyUtemp::copy(Code* c, int mode, Sym* u, std::uint16_t bits) {
  f_.curCode = c;
  Sym* r = MakeUtempCode(g_, mode, u);
  r->allocMarks = static_cast<std::uint16_t>(r->allocMarks | (IsFloatCode(TypeCode(r->word)) ? 6 : 5) | bits);
  return r;
}

Sym* CopyUtemp::copySized(Code* c, int mode, int word, std::uint16_t bits) {
  Sym* u = MakeUtempSize(g_, word);
  return copy(c, mode, u, bits);
}

// Widens the leaf at pos into a utemp of type word through a CONV in front.
Sym* CopyUtemp::widen(Code* c, int pos, int word, std::uint16_t bits) {
  Sym* u = copySized(c, pos == 0 ? 0x01 : pos == 1 ? 0x11 : 0x21, word, bits);
  Code* load = c->prev;
  if (load && OpNum(load->op) == kAssign && load->re.sym == u) load->op = OpWord(kConv);
  return u;
}

void CopyUtemp::copyOperand(Code* c, int pos, int flags) {
  if (flags == kFlagNone) return;
  Leaf& l = PosLeaf(c, pos);
  if (!l.kind) return;
  if (!(l.kind & (kIndirect | kMemForm | kStaticStorage))) {
    if (!IsLocalVar(l)) return;
    Sym* s = l.sym;
    if (!resultInMem(l)) {
      if (pass_ == 0) {
        if (flags & kFlagBasic) s->allocMarks |= kAwBasic;
        return;
      }
      if (HoldsReg(s) && (!(flags & kFlagBasic) || IsBasicReg(s->allocReg))) {
        if (flags & kFlagBasic) s->allocMarks |= kAwBasic;
        return;
      }
      if (HoldsReg(s)) s->allocMarks &= ~kAwBasic;
    }
  }
  // The leaf's type word: a plain variable's own, else the size code of
  // what the leaf reads.
  int word = IsVarLeaf(l) && !(l.kind & (kIndirect | kAddressOf)) ? l.sym->word : GetLeafSize(g_, l);
  if (flags & kFlagLow7) word &= 0x7F;
  int mode = pos == 1 ? 0x11 : pos == 2 ? 0x21 : ((c->op & kReadsRe) ? 3 : 0);
  copySized(c, mode, word, (flags & kFlagBasic) ? (kAwBasic | kAwMustBasic) : 0);
  rewrote_ = true;
}

int CopyUtemp::copyClass(const Code* c, int pos) const {
  int op = OpNum(c->op);
  if (op >= 26 && op <= 35) return 1;
  if ((c->op & kCompare) && HasA2(c)) {
    if (pos == 0) return 0x600;
    if (pos == 1) return 5;
  }
  switch (op) {
    case kAssign:
    case 16:
    case 17:
    case 23:
    case 24:
    case kXorAssign:
      return 4;
    case kFass:
      return 12;
    case kFlag:
    case 18:
    case 19:
    case 20:
      return pos == 0 ? 0x600 : kFlagNone;
    case kConv:
      return 6;
    case 6:
    case 7:
    case 8:
      return 3;
    case 9:
      return 10;
    case 10:
    case 11:
      return pos == 1 ? 17 : kFlagNone;
    case kBfins:
      return pos == 1 ? 0xE00 : kFlagNone;
    case kBfext:
      return pos == 0 ? 14 : kFlagNone;
    case 21:
    case 22:
      return 8;
    case kAdd:
      return 2;
    case kUminus:
    case 39:
      return 11;
    case kAddr:
      return pos == 0 ? 0x600 : pos == 1 ? 16 : kFlagNone;
    case 43:
    case 44:
      return 9;
    case kCcalp:
    case kAcalp:
      return pos == 1 ? 0x600 : kFlagNone;
    case kAricall:
      return pos == 0 ? kFlagReg : pos == 1 ? 15 : kFlagNone;
    case 41:
    case 42:
      return kFlagReg;
    case kFcall1:
    case kFcall2:
      return pos == 0 ? 20 : kFlagNone;
    case kCarg:
    case kCargAddr:
    case kAarg:
    case kAargAddr:
      return 7;
    case kCfarg:
    case kAfarg:
      return 13;
    case kSwitch:
      if (pos != 0) return kFlagNone;
      if (LeafClass(g_, c->re) == 1) return 18;
      if (IsVarLeaf(c->re) && c->re.sym->def) return 0x600;
      return 21;
    case kSwconst:
    case kConst:
      if (pass_ == 0) return 19;
      if (pos == 0) return 0x600;
      if (pos == 1) return LeafClass(g_, c->a1) == 1 ? 19 : kFlagReg;
      return kFlagNone;
    default:
      return kFlagNone;
  }
}

// A pointer leaf '*x' at pos: its pointer goes into a utemp first (a
// pointer in no register, or with nearPointer a near pointer temporary).
void CopyUtemp::indirectBase(Code* c, int pos, bool nearPointer) {
  Leaf& l = PosLeaf(c, pos);
  if (!(l.kind & kIndirect) || !IsLocalVar(l)) return;
  Sym* p = l.sym;
  int word;
  if (nearPointer) {
    if (l.kind != (kIndirect | kLeafTemp) || SizeClass(p) >= 3) return;
    word = (p->word & 0xFF00) | 0x07;
  } else {
    if (pass_ != 1 || HoldsReg(p)) return;
    word = p->word;
  }
  l.kind = static_cast<std::uint16_t>(l.kind & ~kIndirect);
  Sym* u = copySized(c, pos == 0 ? 0x01 : pos == 1 ? 0x11 : 0x21, word, kAwBasic | kAwMustBasic);
  PosLeaf(c, pos).kind |= kIndirect;
  if (nearPointer) {
    Code* load = c->prev;
    if (load && load->re.sym == u) load->op = OpWord(kConv);
  }
  rewrote_ = true;
}

void CopyUtemp::answerThroughMemory(Code* c) {
  Leaf answer = c->re;
  int word = g_.retSym && (g_.retSym->word & 0xFF) ? (g_.retSym->word & 0xFF) : 8;
  Sym* value = MakeUtempSize(g_, word);
  value->allocClass = 6;
  Sym* address = MakeUtempSize(g_, 7 | (word << 8));
  address->allocClass = 5;
  InsertNewCode(g_, c, true, kAddr, UtempLeaf(address), UtempLeaf(value));
  c->re = UtempLeaf(address);
  InsertNewCode(g_, c, false, kAssign, answer, UtempLeaf(value));
  rewrote_ = true;
}

// A one-bit extraction from a byte followed by one copy or ADDR and then
// another extraction: the code between moves in front, so that the two
// extractions stand together (a copy only when it neither reads this
// extraction's result nor writes what it reads).
bool CopyUtemp::pairExtracts(Code* c) {
  if (c->bfWidth != 1 || c->bfContainer != 8) return false;
  Code* n = c->next;
  if (!n || !n->next || OpNum(n->next->op) != kBfext) return false;
  int op = OpNum(n->op);
  if (op != kAssign && op != kAddr) return false;
  if (!IsLocalVar(n->re) || (n->re.kind & (kIndirect | kAddressOf))) return false;
  auto names = [](const Leaf& l, const Sym* v) { return IsVarLeaf(l) && l.sym == v; };
  if (IsVarLeaf(c->a1) && names(n->re, c->a1.sym)) return false;
  if (op == kAssign && IsVarLeaf(c->re) && names(n->a1, c->re.sym)) return false;
  if (names(n->re, c->re.sym)) return false;
  DelCode(g_, n);
  InsCodeBefore(g_, n, c);
  rewrote_ = true;
  return true;
}

// Of two EX codes in a row, one whose operand is in memory (or, after
// allocation, in no basic register) exchanges a utemp loaded in front of
// the pair and stored back behind it; that code goes second.
void CopyUtemp::exchangePair(Code* c) {
  Code* n = c->next;
  if (!n || OpNum(n->op) != 9) return;
  auto awkward = [&](const Leaf& l) { return resultInMem(l) || notInBasic(l); };
  Code* target = awkward(c->re) ? c : awkward(n->re) ? n : nullptr;
  if (!target) return;
  if (target == c) {
    DelCode(g_, c);
    InsCodeAfter(g_, c, n);
  }
  Code* first = target == c ? n : c;
  Leaf x = target->re;
  int word = IsVarLeaf(x) && !(x.kind & (kIndirect | kAddressOf)) ? x.sym->word : GetLeafSize(g_, x);
  Sym* u = MakeUtempSize(g_, word & 0xFFFF);
  u->allocMarks = static_cast<std::uint16_t>(u->allocMarks | kAwBasic);
  InsertNewCode(g_, first, true, kAssign, UtempLeaf(u), x);
  target->re = UtempLeaf(u);
  InsertNewCode(g_, target, false, kAssign, x, UtempLeaf(u));
  rewrote_ = true;
}

// A utemp loaded from var in front of c (in front of the pair when c is an
// EX followed by no EX), and with writeBack stored back after it.
Sym* CopyUtemp::makeSpillIn(Code* c, bool writeBack, Sym* var) {
  Sym* u = MakeUtempSize(g_, var->word);
  u->allocMarks = static_cast<std::uint16_t>(u->allocMarks | 5);
  Leaf v;
  v.kind = var->kind == SymKind::kTemp ? kLeafTemp : var->kind == SymKind::kParam ? kLeafParam : kLeafAuto;
  v.sym = var;
  Code* at = c;
  if (OpNum(c->op) == 9 && (!c->next || OpNum(c->next->op) != 9) && c->prev) at = c->prev;
  InsertNewCode(g_, at, true, kAssign, UtempLeaf(u), v);
  if (writeBack) InsertNewCode(g_, c, false, kAssign, v, UtempLeaf(u));
  return u;
}

// A memory-form operand whose base or index ended in memory reads it
// through a utemp loaded in front (and stored back behind when the form
// steps its base).
bool CopyUtemp::partVorn(Code* c, int pos) {
  Leaf& l = PosLeaf(c, pos);
  if (!IsMemFormLeaf(l) || !l.pack) return false;
  int kn = KindNum(l.kind);
  auto isLocal = [](std::uint16_t kind, const Sym* v) {
    return v && ((kind & (kLocal | kTempClass)) || KindNum(kind) == 6) && !(kind & (kAddressOf | kIndirect));
  };
  auto spilled = [&](std::uint16_t kind, const Sym* v) { return isLocal(kind, v) && !HoldsReg(v); };
  const Pack* p = l.pack;
  // With position-independent statics a block move takes the address of
  // a base+index operand computed in front, and copies through it.
  int op = OpNum(c->op);
  if (kn == 26 && g_.picUsage && pos <= 1 && (op == kCargLdir || op == kAargLdir || op == kLdir || op == kOpLddr)) {
    Sym* u = MakeUtempSize(g_, 7 | ((p->type & 0xFF) << 8));
    u->allocMarks = static_cast<std::uint16_t>(u->allocMarks | 5 | kAwBasic | kAwMustBasic);
    Code* address = InsertNewCode(g_, c, true, kAddr, UtempLeaf(u), l);
    Leaf through = UtempLeaf(u);
    through.kind |= kIndirect;
    PosLeaf(c, pos) = through;
    partVorn(address, 1);
    rewrote_ = true;
    return true;
  }
  bool steps = kn == 23 || kn == 24;
  bool base = spilled(p->baseKind, p->base), index = kn == 26 && spilled(p->indexKind, p->index);
  bool changed = false;
  if (base || index) {
    if (steps && (c->op & kJumps)) {
      if (pos == 0) g_.msg.put(759, "part_Vorn");
      copySized(c, pos == 1 ? 0x11 : 0x21, GetLeafSize(g_, l) & 0xFF, 0);
      rewrote_ = true;
      return false;
    }
    auto* q = g_.arenas.make<Pack>(kArenaCodes);
    *q = *p;
    if (base) {
      q->base = makeSpillIn(c, steps, p->base);
      q->baseKind = kLeafTemp;
    }
    if (index) {
      q->index = makeSpillIn(c, false, p->index);
      q->indexKind = kLeafTemp;
    }
    PosLeaf(c, pos).pack = q;
    rewrote_ = changed = true;
  }
  const Pack* now = PosLeaf(c, pos).pack;
  if (isLocal(now->baseKind, now->base)) now->base->allocMarks |= kAwBasic;
  return changed;
}

void CopyUtemp::twoAddress(Code* c, int depth) {
  int op = OpNum(c->op);
  Leaf r = c->re, x = c->a1, y = c->a2;
  if (pass_ == 0 && op == kPlus && !IsIntConstLeaf(y) && LeafClass(g_, y) != LeafClass(g_, x)) {
    c->op = OpWord(kAdd);
    add(c);
    return;
  }
  bool sameRY = IsVarLeaf(r) && IsVarLeaf(y) && r.sym == y.sym;
  bool answer = r.kind == kLeafReturn;
  bool viaUtemp = resultInMem(r) || answer || LeafClass(g_, x) == 1 ||
                  (GetLeafSize(g_, r) & 0xFF) != (GetLeafSize(g_, x) & 0xFF) || sameRY;
  Leaf operand = y;
  if (viaUtemp) {
    Sym* u = copy(c, 0x11);
    copy(c, 0x00, u);
  } else {
    bool commutative = (c->op & kCommutative) != 0;
    Leaf first = x;
    if (commutative && IsTempLeaf(r) && IsTempLeaf(y) && IsPlainVarLeaf(y) && y.sym->def) {
      first = y;
      operand = x;
    }
    bool self = op == kPlus && IsVarLeaf(x) && IsVarLeaf(y) && x.sym == y.sym && x.kind == y.kind;
    InsertNewCode(g_, c, true, kAssign, r, first);
    if (self) operand = c->re;
  }
  c->op = OpWord(op - 10);
  c->a1 = operand;
  c->a2 = Leaf{};
  rewrote_ = true;
  int nop = op - 10;
  if ((nop == kAddAssign || nop == 17) && !IsIntConstLeaf(c->a1) && LeafClass(g_, c->a1) != LeafClass(g_, c->re))
    copySized(c, 0x11, GetLeafSize(g_, c->re) & 0xFF, 0);
  code(c, depth + 1);
}

void CopyUtemp::add(Code* c) {
  if (resultInMem(c->re)) copySized(c, 0x00, GetLeafSize(g_, c->re) & 0xFF, 0);
  Leaf r = c->re, x = c->a1, y = c->a2;
  auto same = [](const Leaf& a, const Leaf& b) {
    return IsVarLeaf(a) && IsVarLeaf(b) && a.sym == b.sym && a.kind == b.kind;
  };
  Leaf operand;
  if (same(r, x)) {
    operand = y;
  } else if (same(r, y)) {
    operand = x;
  } else {
    bool xFirst = !IsIntConstLeaf(x) && LeafClass(g_, x) != LeafClass(g_, r);
    Leaf from = xFirst ? x : y;
    operand = xFirst ? y : x;
    // A conversion into a pointer widens with zeros: a signed index goes
    // through a utemp of the sum's size instead, the pointer copied.
    bool pointer = (r.kind & kVariable) && r.sym && ((r.sym->word >> 8) & 0x0F);
    if (pointer && !IsIntConstLeaf(from) && LeafClass(g_, from) != LeafClass(g_, r) &&
        !(GetLeafSize(g_, from) & 0x04) && !IsIntConstLeaf(operand) && LeafClass(g_, operand) == LeafClass(g_, r))
      std::swap(from, operand);
    InsertNewCode(g_, c, true, LeafClass(g_, from) == LeafClass(g_, r) || IsIntConstLeaf(from) ? kAssign : kConv, r,
                  from);
  }
  c->op = OpWord(kAddAssign);
  c->a1 = operand;
  c->a2 = Leaf{};
  if (!IsIntConstLeaf(c->a1) && LeafClass(g_, c->a1) != LeafClass(g_, c->re)) {
    Sym* u = copySized(c, 0x11, GetLeafSize(g_, c->re) & 0xFF, 0);
    Code* load = c->prev;
    if (load && load->re.sym == u) load->op = OpWord(kConv);
  }
  rewrote_ = true;
}

void CopyUtemp::halves(Code* c) {
  int op = OpNum(c->op);
  bool reMem = resultInMem(c->re);
  if (reMem) {
    if (op == 8)
      copyOperand(c, 0, 0x600);
    else
      copyOperand(c, 1, 0x600);
  }
  if (op == 6 && ((reMem && LeafClass(g_, c->a1) == 3) || regNotBasic(c->re))) {
    copySized(c, 0x00, GetLeafSize(g_, c->re) & 0xFF, 0);
    rewrote_ = true;
  }
  if (op == 6 && sourceInMem(c->a1)) {
    copySized(c, 0x11, GetLeafSize(g_, c->a1) & 0xFF, 0);
    rewrote_ = true;
  }
  if (pass_ == 1 && op == 8 && IsLocalVar(c->re) && HoldsReg(c->re.sym)) {
    int low = LowRegOf(c->re.sym->allocReg);
    if (!IsBasicReg(low) && (sourceInMem(c->a1) || notInBasic(c->a1))) {
      copySized(c, 0x11, GetLeafSize(g_, c->a1) & 0xFF, kAwBasic | kAwMustBasic);
      rewrote_ = true;
    }
  }
}

bool NearStatic(const Leaf& l) {
  return (l.kind & kStaticStorage) && IsVarLeaf(l) && l.sym->section <= 1 && (l.sym->word & 3) != 3 &&
         !(l.sym->word & 0x2020);
}

void CopyUtemp::assign(Code* c, int depth) {
  int op = OpNum(c->op);
  Leaf& re = c->re;
  Leaf& a1 = c->a1;
  int rc = LeafClass(g_, re), sc = LeafClass(g_, a1);
  // A long constant or address stored to memory needs a register on the
  // way: Vorn stores no 32-bit immediate to memory.
  bool immToMem = resultInMem(re) && ((IsIntConstLeaf(a1) && rc == 3) || (a1.kind & kAddressOf) ||
                                      ((a1.kind & kStaticStorage) && !IsVarLeaf(a1)));
  if (pass_ == 1 && (((GetLeafSize(g_, re) & 0x0F) == 8 || (GetLeafSize(g_, a1) & 0x0F) == 8) || rc == 3 || sc == 3) &&
      !(resultInMem(re) && sourceInMem(a1)) && !immToMem)
    return;
  if (op == kAssign && rc != sc && rc && sc && !IsIntConstLeaf(a1) && !(a1.kind & kAddressOf)) {
    c->op = OpWord(kConv);
    rewrote_ = true;
    code(c, depth + 1);
    return;
  }
  if ((op == kAddAssign || op == 17) && !IsIntConstLeaf(a1) && sc != rc) {
    Sym* u = copySized(c, 0x11, GetLeafSize(g_, re) & 0xFF, 0);
    Code* load = c->prev;
    if (load && load->re.sym == u && rc && sc) load->op = OpWord(kConv);
    rewrote_ = true;
    return;
  }
  if (resultInMem(re) && re.kind != kLeafCtrlReg) {
    if (op == kAssign && sourceInMem(a1) && rc == sc && (NearStatic(a1) || NearStatic(re))) return;
    bool localSrc = IsLocalVar(a1) && !(a1.kind & (kIndirect | kAddressOf));
    if (pass_ == 1) {
      if (sourceInMem(a1) || localSrc) {
        copyOperand(c, 1, 0x600);
      } else if ((IsIntConstLeaf(a1) && rc == 3) || (a1.kind & kAddressOf) ||
                 ((a1.kind & kStaticStorage) && !IsVarLeaf(a1))) {
        copySized(c, 0x11, GetLeafSize(g_, re) & 0xFF, kAwBasic | kAwMustBasic);
        rewrote_ = true;
      } else if (a1.kind == kLeafCtrlReg) {
        copy(c, 0x11);
        rewrote_ = true;
      }
      return;
    }
    // Pass 0: the rules of a register result, for the variable behind it.
    if (sourceInMem(a1)) {
      if (op == kAssign) {
        copySized(c, 0x11, GetLeafSize(g_, re) & 0xFF, kAwBasic | kAwMustBasic);
      } else {
        copy(c, 0x03, nullptr, kAwMustBasic | kAwBasic);
      }
      rewrote_ = true;
    } else if (localSrc) {
      want(a1, kAwBasic);
    }
    return;
  }
  if (re.kind == kLeafCtrlReg) {
    if (pass_ == 1 && (sourceInMem(a1) || IsIntConstLeaf(a1) || (a1.kind & kAddressOf))) {
      copy(c, 0x11);
      rewrote_ = true;
    }
    return;
  }
  if (!IsLocalVar(re)) return;
  if (sourceInMem(a1)) {
    if (pass_ == 0 || regNotBasic(re)) {
      if (pass_ == 1) re.sym->allocMarks &= ~kAwBasic;
      if (op == kAssign) {
        if (pass_ == 1) {
          copySized(c, 0x11, GetLeafSize(g_, re) & 0xFF, kAwBasic | kAwMustBasic);
          rewrote_ = true;
          return;
        }
      } else if (pass_ == 1) {
        Sym* u = copy(c, 0x03, nullptr, kAwMustBasic);
        u->allocMarks |= kAwBasic;
        rewrote_ = true;
        return;
      }
    }
    want(re, kAwBasic);
    return;
  }
  bool localSrc = (IsLocalVar(a1) && !(a1.kind & (kIndirect | kAddressOf))) || a1.kind == kLeafReg;
  if (op == kAssign) {
    if (!localSrc || pass_ == 0) return;
    bool reBasic = HoldsReg(re.sym) && IsBasicReg(re.sym->allocReg);
    bool srcBasic = IsLocalVar(a1) && HoldsReg(a1.sym) && IsBasicReg(a1.sym->allocReg);
    if (reBasic) want(re, kAwBasic);
    if (srcBasic) want(a1, kAwBasic);
    if (IsLocalVar(a1) && HoldsReg(re.sym) && HoldsReg(a1.sym) && !reBasic && !srcBasic &&
        re.sym->allocReg != a1.sym->allocReg) {
      re.sym->allocMarks &= ~kAwBasic;
      a1.sym->allocMarks &= ~kAwBasic;
      copySized(c, 0x11, a1.sym->word, kAwBasic | kAwMustBasic);
      rewrote_ = true;
    }
    return;
  }
  if (regNotBasic(re)) {
    if (op == kAddAssign && IsVarLeaf(a1) && a1.sym == re.sym && a1.kind == re.kind) {
      c->op = OpWord(21);
      c->a1 = Leaf{};
      c->a1.kind = IntConstKind(2);
      c->a1.value = 1;
    } else {
      copy(c, 0x03);
    }
    rewrote_ = true;
    return;
  }
  want(re, kAwBasic);
}

void CopyUtemp::compare(Code* c) {
  Leaf& x = c->a1;
  Leaf& y = c->a2;
  int op = OpNum(c->op);
  if (!sourceInMem(x)) {
    if (IsLocalVar(x) && (sourceInMem(y) || IsLocalVar(y))) copyOperand(c, 1, 0x600);
    if (pass_ == 1 && x.kind == kLeafCtrlReg) {
      copy(c, 0x11);
      rewrote_ = true;
    }
    if (pass_ == 1 && y.kind == kLeafCtrlReg) {
      copy(c, 0x21);
      rewrote_ = true;
    }
    return;
  }
  bool yReg = IsLocalVar(y) && !(y.kind & (kIndirect | kAddressOf)) && !resultInMem(y);
  if (yReg) {
    if (pass_ == 0) {
      want(y, kAwBasic);
    } else if (HoldsReg(y.sym) && IsBasicReg(y.sym->allocReg)) {
      want(y, kAwBasic);
    } else {
      copySized(c, 0x11, GetLeafSize(g_, x) & 0xFF, kAwBasic | kAwMustBasic);
      rewrote_ = true;
    }
    return;
  }
  if (!sourceInMem(y) && (!IsVarLeaf(y) || (y.kind & kAddressOf))) {
    if ((LeafClass(g_, x) == 3 && IsIntConstLeaf(y)) || (y.kind & kAddressOf)) {
      copySized(c, 0x11, GetLeafSize(g_, x) & 0xFF, kAwBasic | kAwMustBasic);
      rewrote_ = true;
    } else if (pass_ == 1 && (op == kJrbc || op == kJrbs) && LeafClass(g_, x) != 1) {
      copySized(c, 0x11, GetLeafSize(g_, x) & 0xFF, 0);
      rewrote_ = true;
    }
    return;
  }
  if (sourceInMem(y)) {
    copySized(c, 0x11, GetLeafSize(g_, x) & 0xFF, kAwBasic | kAwMustBasic);
    rewrote_ = true;
  }
}

void CopyUtemp::conv(Code* c, int depth) {
  Leaf& re = c->re;
  Leaf& a1 = c->a1;
  int rc = LeafClass(g_, re), sc = LeafClass(g_, a1);
  bool regLeaf = re.kind == kLeafReg || re.kind == kLeafCtrlReg || a1.kind == kLeafReg || a1.kind == kLeafCtrlReg;
  if (rc == sc || (pass_ == 0 && regLeaf)) {
    if (rc == sc) {
      c->op = OpWord(kAssign);
      rewrote_ = true;
    }
    assign(c, depth + 1);
    return;
  }
  if (rc > sc && rc && sc) {
    if (resultInMem(re) || re.kind == kLeafCtrlReg || regNotBasic(re)) {
      copySized(c, 0x00, GetLeafSize(g_, re) & 0xFF, kAwBasic | kAwMustBasic);
      rewrote_ = true;
    } else {
      want(re, kAwBasic);
    }
    if (sc == 1) {
      if (sourceInMem(a1) || notInBasic(a1)) {
        copySized(c, 0x11, GetLeafSize(g_, a1) & 0xFF, kAwBasic | kAwMustBasic);
        rewrote_ = true;
      } else {
        want(a1, kAwBasic);
      }
    }
    return;
  }
  if (rc < sc && rc && sc) {
    if (sourceInMem(a1) || notInBasic(a1)) {
      copySized(c, 0x11, GetLeafSize(g_, a1) & 0xFF, kAwBasic | kAwMustBasic);
      rewrote_ = true;
    }
    if (rc == 1 && (resultInMem(re) || notInBasic(re))) {
      copySized(c, 0x00, GetLeafSize(g_, re) & 0xFF, kAwBasic | kAwMustBasic);
      rewrote_ = true;
    } else if (IsLocalVar(re)) {
      want(re, kAwBasic);
    }
  }
}

void CopyUtemp::argument(Code* c, int depth) {
  int op = OpNum(c->op);
  Leaf& v = c->re;
  bool stacked = op == kCarg || op == kCargAddr || c->regSlot > 3 || c->regSlot == 0;
  int size = c->argSize;
  if (op == kCarg || op == kAarg) {
    if (size == 4 && stacked && (sourceInMem(v) || IsIntConstLeaf(v))) {
      copySized(c, 0x01, GetLeafSize(g_, v) & 0xFF, kAwBasic | kAwMustBasic);
      rewrote_ = true;
      return;
    }
    if (LeafClass(g_, v) == 1 && stacked && !IsIntConstLeaf(v)) {
      int word = (GetLeafSize(g_, v) & 0x04) ? 6 : 2;
      widen(c, 0, word, kAwBasic | kAwMustBasic);
      rewrote_ = true;
      code(c, depth + 1);
      return;
    }
    if (v.kind == kLeafCtrlReg) {
      copy(c, 0x01);
      rewrote_ = true;
      return;
    }
  }
  if (IsLocalVar(v) && !(v.kind & (kIndirect | kAddressOf)) && !resultInMem(v)) {
    if (pass_ == 0)
      want(v, kAwBasic);
    else if (HoldsReg(v.sym) && !IsBasicReg(v.sym->allocReg))
      v.sym->allocMarks &= ~kAwBasic;
  }
}

void CopyUtemp::shift(Code* c) {
  Leaf& re = c->re;
  Leaf& n = c->a1;
  bool byOne = IsIntConstLeaf(n) && n.value == 1 && LeafClass(g_, re) != 3;
  if (resultInMem(re) && !byOne) {
    copy(c, 0x03);
    rewrote_ = true;
  }
  if (IsIntConstLeaf(n)) return;
  bool minLong = g_.opt.minimumMode() && LeafClass(g_, n) == 3;
  if (sourceInMem(n)) {
    copySized(c, 0x11, minLong ? 2 : (GetLeafSize(g_, n) & 0xFF), kAwAccum | kAwMustAccum);
    rewrote_ = true;
    return;
  }
  if (n.kind == kLeafReg) {
    copy(c, 0x11, nullptr, kAwAccum);
    rewrote_ = true;
    return;
  }
  if (!IsLocalVar(n)) return;
  if (pass_ == 0) {
    if (minLong) {
      copySized(c, 0x11, 2, kAwAccum);
      rewrote_ = true;
    } else if (!(IsTempLeaf(n) && n.sym->def)) {
      copySized(c, 0x11, n.sym->word, kAwAccum);
      rewrote_ = true;
    } else {
      want(n, kAwAccum);
    }
    return;
  }
  if (HoldsReg(n.sym) && IsAccumReg(n.sym->allocReg)) {
    want(n, kAwAccum);
  } else {
    n.sym->allocMarks &= ~kAwAccum;
    copySized(c, 0x11, n.sym->word, kAwAccum | kAwMustAccum);
    rewrote_ = true;
  }
}

void CopyUtemp::code(Code* c, int depth) {
  if (depth > 8) return;
  int op = OpNum(c->op);
  if (op >= kJmp) return;
  if (pass_ == 1) {
    // Each operand position once.
    const bool a1 = HasA1(c) && partVorn(c, 1), a2 = HasA2(c) && partVorn(c, 2), re = HasRe(c) && partVorn(c, 0);
    if (HasA1(c) && !a1) indirectBase(c, 1, false);
    if (HasA2(c) && !a2) indirectBase(c, 2, false);
    if (HasRe(c) && !re) indirectBase(c, 0, false);
  }
  if (pass_ == 0 && (c->op & kWritesRe) && c->re.kind == kLeafReg) g_.regMask |= RegMapOf(c->re.reg) & kMapXiz;
  // A floating routine writes its result through an address: the answer
  // (a register) gets a memory utemp the routine writes and that is copied
  // into it behind the call.
  if ((op == kFcall1 || op == kFcall2) && c->re.kind == kLeafReturn) {
    answerThroughMemory(c);
    return;
  }
  // Floating values move whole through memory or the run-time routines'
  // registers: no utemp of theirs could be given a register.
  auto floating = [&](const Leaf& l) { return l.kind && IsFloatCode(GetLeafSize(g_, l) & 0x0F); };
  if ((HasRe(c) && floating(c->re)) || (HasA1(c) && floating(c->a1)) || (HasA2(c) && floating(c->a2))) {
    // A double copied from memory to memory is a block copy, as aggregates
    // are: no register holds it.
    // A float (4 bytes) assigned or pushed as an argument travels as a long
    // through a register.
    bool floatSource = (GetLeafSize(g_, op == kFass ? c->a1 : c->re) & 0x0F) == 8;
    if (pass_ == 1 && floatSource && (op == kFass || op == kCfarg || op == kAfarg)) {
      copySized(c, op == kFass ? 0x11 : 0x01, 7, kAwBasic);
      c->op = OpWord(op == kFass ? kAssign : op == kCfarg ? kCarg : kAarg);
      rewrote_ = true;
      return;
    }
    int code = GetLeafSize(g_, c->re) & 0x0F;
    if (op == kAssign && (code == 9 || code == 10) && (GetLeafSize(g_, c->a1) & 0x0F) == code && resultInMem(c->re) &&
        sourceInMem(c->a1)) {
      c->op = OpWord(kLdir);
      c->bytes = code == 9 ? 8 : 10;
      rewrote_ = true;
    }
    return;
  }
  int cls = 0;
  for (int pos = 0; pos < 3; ++pos) {
    if (pos == 0 && !HasRe(c)) continue;
    if (pos == 1 && !HasA1(c)) continue;
    if (pos == 2 && !HasA2(c)) continue;
    int k = copyClass(c, pos);
    if (k >= kFlagNone)
      copyOperand(c, pos, k);
    else if (!cls)
      cls = k;
  }
  switch (cls) {
    case 1:
      twoAddress(c, depth);
      return;
    case 2:
      add(c);
      break;
    case 3:
      halves(c);
      break;
    case 4:
      assign(c, depth);
      break;
    case 5:
      compare(c);
      break;
    case 6:
      conv(c, depth);
      break;
    case 7:
      argument(c, depth);
      break;
    case 8:
      shift(c);
      break;
    case 9:
      if (pass_ == 1 && LeafClass(g_, c->re) == 3 && resultInMem(c->re) && IsIntConstLeaf(c->a1)) {
        copySized(c, 0x11, 7, 0);
        c->op = OpWord(op == 43 ? kAddAssign : 17);
        rewrote_ = true;
      }
      break;
    case 10:
      exchangePair(c);
      break;
    case 11: {
      Sym* u = copy(c, 0x04);
      (void)u;
      c->op = OpWord(op == kUminus ? 41 : 42);
      c->a1 = Leaf{};
      rewrote_ = true;
      break;
    }
    case 14:
      if (pairExtracts(c)) return;
      if (resultInMem(c->re) || regNotBasic(c->re)) copyOperand(c, 0, 0x600);
      if (LeafClass(g_, c->re) != LeafClass(g_, c->a1)) {
        // The field comes out at its container's size and is converted.
        Leaf result = c->re;
        Sym* u = copySized(c, 0x00, GetLeafSize(g_, c->a1) & 0xBF, 0);
        Code* store = c->next;
        if (store && store->a1.sym == u) store->op = OpWord(kConv);
        if (IsLocalVar(result)) result.sym->allocMarks |= kAwBasic | kAwMustBasic;
        rewrote_ = true;
      }
      break;
    case 17: {
      Leaf& n = c->a1;
      if (pass_ != 1 || IsIntConstLeaf(n)) break;
      if (sourceInMem(n)) {
        copySized(c, 0x11, GetLeafSize(g_, n) & 0xFF, kAwAccum | kAwMustAccum);
        rewrote_ = true;
      } else if (IsLocalVar(n)) {
        want(n, kAwAccum);
        if (!HoldsReg(n.sym) || !IsAccumReg(n.sym->allocReg)) {
          copySized(c, 0x11, n.sym->word, kAwAccum | kAwMustAccum);
          rewrote_ = true;
        }
      }
      break;
    }
    case 15:
      for (int pos = 1; pos <= 2; ++pos) {
        Leaf& l = PosLeaf(c, pos);
        if (IsLocalVar(l) && !(l.kind & (kIndirect | kAddressOf)) && l.sym->uses != 2) {
          copy(c, pos == 1 ? 0x11 : 0x21, nullptr, kAwBasic);
          rewrote_ = true;
        }
      }
      break;
    case 16:
      if (IsLocalVar(c->a1) && !(c->a1.sym->allocMarks & kAwMemory)) {
        c->a1.sym->allocMarks |= 0x06;
        c->a1.sym->allocMarks &= ~(kAwBasic | kAwMustBasic);
      }
      break;
    case 18:
      widen(c, 0, (GetLeafSize(g_, c->re) & 0x04) ? 6 : 2, 0);
      rewrote_ = true;
      break;
    case 19:
      if (pass_ == 1 || (IsTempLeaf(c->a1) && c->a1.sym->def)) {
        if (LeafClass(g_, c->a1) == 1) {
          widen(c, 1, (GetLeafSize(g_, c->a1) & 0x04) ? 6 : 2, 0);
          rewrote_ = true;
        }
      } else {
        copy(c, 0x11);
        rewrote_ = true;
      }
      break;
    case 21:
      copy(c, 0x01);
      rewrote_ = true;
      break;
    default:
      break;
  }
  // Follow-ups.
  op = OpNum(c->op);
  if ((op == kAddAssign || op == 17) && IsIntConstLeaf(c->a1) && c->a1.value >= 1 && c->a1.value <= 8 &&
      (resultInMem(c->re) || !NextComparesWithZero(c))) {
    c->op = OpWord(op == kAddAssign ? 43 : 44);
    rewrote_ = true;
  }
  if (op == kAssign && IsLocalVar(c->re) && !(c->re.kind & (kIndirect | kAddressOf)) && OptSwapAss(g_, c)) {
    rewrote_ = true;
    return;
  }
  if (op == kAssign && (c->a1.kind & (kIndirect | kMemForm | kStaticStorage)) && c->prev &&
      OpNum(c->prev->op) == kAssign && OptAssMem(g_, c, c->prev))
    rewrote_ = true;
  if (op == kAssign || op == kConv || op == kLdir) {
    indirectBase(c, 0, true);
    indirectBase(c, 1, true);
  }
  if (op == kFlag && c->re.kind == kLeafCtrlReg) {
    copy(c, 0x00);
    rewrote_ = true;
  }
  // The insertion masks and shifts its value in place: a local that a
  // later code names is inserted from a copy.
  if (op == kBfins && (c->a1.kind & kLocal) && IsPlainVarLeaf(c->a1) && NamedLater(c, c->a1.sym)) {
    copySized(c, 0x11, GetLeafSize(g_, c->a1) & 0xFF, 0);
    rewrote_ = true;
  }
}

// 'x = U' (U a utemp read nowhere after) right before a code that sets x
// anew without reading it (nor anything through a pointer, which may be
// x): that code sets U instead, and x takes U after it (the first store
// was dead).
void CopyUtemp::storeLater() {
  for (Code* c = g_.codeHead; c; c = c->next) {
    Code* n = c->next;
    if (!n || c->unlinked || n->unlinked || OpNum(c->op) != kAssign || c->a1.kind != kLeafUtemp || !c->a1.sym) continue;
    const Leaf& x = c->re;
    Sym* u = c->a1.sym;
    int nop = OpNum(n->op);
    if (!IsPlainVarLeaf(x) || (x.sym->word & 0x2020)) continue;
    if (!(n->op & kWritesRe) || (n->op & kReadsRe) || nop == kCargAddr || nop == kAargAddr || nop >= kJmp ||
        (n->op & kCall) || !EqualLeaf(n->re, x))
      continue;
    if ((HasA1(n) && Names(n->a1, x.sym)) || (HasA2(n) && Names(n->a2, x.sym))) continue;
    // A read through a pointer may read x: it stays behind the store.
    if ((HasA1(n) && (n->a1.kind & (kIndirect | kMemForm))) || (HasA2(n) && (n->a2.kind & (kIndirect | kMemForm))))
      continue;
    if (LeafClass(g_, x) != LeafClass(g_, c->a1)) continue;
    if (NamedLater(n, u)) continue;
    if (g_.opt.traceMode)
      g_.out.write(";----- Copy Utemp -----\n" + CodeText(g_, false, c) + "\n" + CodeText(g_, false, n) + "\n");
    DelCode(g_, c);
    InsCodeAfter(g_, c, n);
    DelCode(g_, n);
    n->re = UtempLeaf(u);
    InsCodeBefore(g_, n, c);
    if (g_.opt.traceMode) g_.out.write(";-----\n" + CodeText(g_, false, n) + "\n" + CodeText(g_, false, c) + "\n");
    c = n;
  }
}

bool CopyUtemp::run() {
  if (pass_ == 0) g_.picUsage = 0;
  f_.utemps.clear();
  f_.utempCount = 0;
  Code* c = g_.codeHead;
  while (c) {
    Code* next = c->next;
    code(c, 0);
    c = next;
  }
  std::size_t made = f_.utemps.size();
  if (!made) return rewrote_;
  storeLater();
  for (Sym* u : f_.utemps) u->marks |= 0x04;
  if (g_.opt.traceMode)
    g_.out.printf(";markUtemp : total = %u / make = %u\n", static_cast<unsigned>(f_.utempsMade),
                  static_cast<unsigned>(made));
  JoinUtemp(g_, true);
  return true;
}

}  // namespace

bool CopyUtempPass(Gen& g, int pass) { return CopyUtemp(g, pass).run(); }

}  // namespace qrgen
