// Post-read normalisation: constants take the type of the other operand,
// value results are split off or dropped, dead temporaries go, a
// temporary that only carries a value into the next "=" is merged away,
// assignments between types become conversions, bit-field moves or block
// copies, register arguments are bound, and floating operations become
// run-time calls on addresses.
#include <cmath>

#include "chain.h"
#include "gen.h"

namespace qrgen {

namespace {

// The constant bits count only while kVariable is clear, so a variable leaf that shares those bits
// is not taken for a constant.
bool IsIntConst(const Leaf& l) { return (l.kind & kIntConst) && !(l.kind & kVariable); }
bool IsFloatConst(const Leaf& l) { return (l.kind & kFloatConst) && !(l.kind & kVariable); }
// Accepts a temporary and the place it points to alike, while IsDirectTemp below demands the value
// itself, with no indirection.
bool IsTemp(const Leaf& l) { return (l.kind & ~kIndirect) == kLeafTemp; }
bool IsDirectTemp(const Leaf& l) { return l.kind == kLeafTemp; }
bool IsVar(const Leaf& l) { return (l.kind & kVariable) != 0; }

void Unlink(Gen& g, Code* c) { ChainUnlink(g.codeHead, g.codeTail, c); }

// The new code takes its neighbour's scope, so it belongs to the same block as the code it was
// made for.
void InsertAfter(Gen& g, Code* at, Code* c) {
  ChainLinkAfter(g.codeTail, at, c);
  c->scope = at->scope;
}

void InsertBefore(Gen& g, Code* at, Code* c) {
  ChainLinkBefore(g.codeHead, at, c, c);
  c->scope = at->scope;
}

Code* MakeCode(Gen& g, std::uint16_t op) {
  Code* c = g.arenas.make<Code>(kArenaCodes);
  c->op = op;
  return c;
}

// A rewrite that adds or removes a reader must keep this count right: MergeIntoNext and the
// dead-temporary phase take 2 as one write and one read, and less than 2 as a value nobody reads.
void Use(Leaf& l, int delta) {
  if (IsVar(l) && l.sym) l.sym->uses = static_cast<std::uint16_t>(l.sym->uses + delta);
}

// The type record a leaf's value has: the pointed-to type for indirect
// leaves.
Ty* ValueType(const Leaf& l) {
  if (!IsVar(l) || !l.sym) return nullptr;
  Ty* t = l.sym->type;
  if (!(l.kind & kIndirect)) return t;
  // Walks at most 16 links through classes 2, 3 and 5 to the class 17 or 18 record whose base is
  // the pointed-to type. The guard ends the walk on a chain that runs in a circle, and the answer
  // is then null.
  for (int guard = 0; t && guard < 16; ++guard) {
    if (t->cls == 17 || t->cls == 18) return t->base;
    if (t->cls == 2 || t->cls == 3 || t->cls == 5)
      t = t->base;
    else
      return nullptr;
  }
  return nullptr;
}

// A bit-field or aggregate behind an indirect, memory-form or static
// leaf (any leaf for aggregates).
Ty* BitOrAggregate(Gen& g, const Leaf& l) {
  if (!IsVar(l) || !l.sym) return nullptr;
  std::uint8_t attr = static_cast<std::uint8_t>(GetLeafSize(g, l));
  Ty* t = ValueType(l);
  while (t && (t->cls == 2 || t->cls == 3 || t->cls == 5)) t = t->base;
  if (!t) return nullptr;
  // The size byte may report an aggregate (0x80) that the walk over the type chain did not reach;
  // GetTyDER then supplies the record.
  if (attr & 0x80 || (t->cls & 0x40)) return (t->cls & 0x40) ? t : GetTyDER(g, l.sym->type, !(l.kind & kIndirect));
  // A bit-field type counts just where the leaf names storage. A temporary of that type holds a
  // plain value, which must not be extracted or inserted as a field again.
  bool behind = (l.kind & (kIndirect | kMemForm)) || (l.kind & kStaticStorage);
  if (t->cls == 4 && behind) return t;
  return nullptr;
}

// Maps the floating type codes 8, 9 and 10 to the run-time formats 3, 4 and 5; 0 means not
// floating. Formats 1 and 2, signed and unsigned integer, are filled in by FltConv.
int FloatFormat(int code) { return code == 8 ? 3 : code == 9 ? 4 : code == 10 ? 5 : 0; }

int LeafCode(Gen& g, const Leaf& l) { return GetLeafSize(g, l) & 0x0F; }

// Writes the constant out as data at once and turns the leaf into a static symbol for it, so that
// the value gains an address. With type code 9 the data goes out in format 4 and the symbol gets
// predefined type 11. Equal constants are not shared: each call makes a new label.
void FloatConstLabel(Gen& g, Leaf& l) {
  int code = ConstTypeCode(l.kind);
  // Under code models 12 and 13 the constant goes into the code section, and an "align 1" follows
  // the data; otherwise it goes into the constant section of the data model.
  int index = (g.opt.codeModel == 12 || g.opt.codeModel == 13) ? g.opt.codeModel : g.opt.dataModel;
  if (g.opt.codeModel == 12 || g.opt.codeModel == 13)
    OutSec(g, kSecCode, g.opt.codeModel);
  else
    OutSec(g, kSecConst, index);
  OutAlign(g, kSecConst);
  // Static labels are 16-bit numbers.
  if (g.madeUpStatic >= 0xFFFF) g.msg.put(137);
  std::uint32_t number = g.madeUpStatic++;
  g.out.printf("S%u:\n", static_cast<unsigned>(number));
  OutFdata(g, FloatFormat(code), l.fvalue);
  if (g.opt.codeModel == 12 || g.opt.codeModel == 13) g.out.write("\talign 1\n");
  Sym* s = g.arenas.make<Sym>(kArenaFunc);
  s->kind = SymKind::kStatic;
  // sNumber must equal the number just printed in the label, since operands refer to the static by
  // it; number comes from a separate counter.
  s->sNumber = static_cast<std::uint16_t>(number);
  s->number = g.nextStaticNumber++;
  s->type = &g.predefined[code == 8 ? 10 : code == 9 ? 11 : 12];
  s->word = s->type->word;
  s->section = g.opt.dataModel;
  s->uses = 1;
  s->allocClass = 6;
  s->link = g.statics;
  g.statics = s;
  ++g.staticCount;
  // Clearing the leaf first drops the constant's own fields, so that nothing reads it as a
  // constant again.
  l = Leaf();
  l.kind = kLeafStatic;
  l.sym = s;
}

// Codes 9 and 10 go to memory; a constant of code 8 stays an immediate in its leaf.
void LabelWideConst(Gen& g, Leaf& l) {
  if (IsFloatConst(l) && (ConstTypeCode(l.kind) == 9 || ConstTypeCode(l.kind) == 10)) FloatConstLabel(g, l);
}

// A local or temporary handed to a run-time routine needs an address, so it is kept out of
// registers. An indirect leaf is skipped because the pointer in it already is the address.
void MemoryOnly(Leaf& l) {
  if (IsVar(l) && l.sym && (l.kind & (kLocal | kTempClass)) && !(l.kind & kIndirect)) l.sym->allocClass = 6;
}

void ChgAssOp(Gen& g, Code* c);

// Conversion between floating and other types through a run-time call.
void FltConv(Gen& g, Code* c, int srcAttr, int dstAttr) {
  // The routine knows integers as 32-bit values, signed (format 1) or unsigned (format 2). A
  // narrower source is first widened by a kConv placed before the call: a signed byte, code 1,
  // goes through a temporary of code 3, an unsigned one through code 7.
  int src = srcAttr & 0x0F, dst = dstAttr & 0x0F;
  int sf = FloatFormat(src);
  if (!IsFloatCode(src)) {
    bool uns = (src & 4) != 0;
    sf = uns ? 2 : 1;
    if ((src & 3) != 3 && !IsIntConst(c->a1)) {
      Code* conv = MakeCode(g, OpWord(kConv));
      conv->a1 = c->a1;
      NewTemp(g, conv->re, static_cast<std::uint16_t>(uns ? 7 : 3));
      InsertBefore(g, c, conv);
      c->a1 = conv->re;
    } else if (IsIntConst(c->a1)) {
      RetypeConst(g, c->a1, uns ? 7 : 3);
    }
  }
  int df = FloatFormat(dst);
  if (!IsFloatCode(dst)) {
    bool uns = (dst & 4) != 0;
    df = uns ? 2 : 1;
    // A narrow result works the other way round: the call writes a 32-bit temporary, and a kConv
    // after it cuts that down to the real destination.
    if ((dst & 3) != 3) {
      Code* conv = MakeCode(g, OpWord(kConv));
      conv->re = c->re;
      NewTemp(g, conv->a1, static_cast<std::uint16_t>(uns ? 7 : 3));
      InsertAfter(g, c, conv);
      c->re = conv->a1;
    }
  }
  c->op = OpWord(kFcall1);
  c->fop = 0;
  c->fsrc = static_cast<std::uint8_t>(sf);
  c->fdst = static_cast<std::uint8_t>(df);
  g.floatFlags |= 0x03;
  // This must follow the exchange of leaves above, so that the operands the call really uses are
  // the ones that get addresses.
  MemoryOnly(c->re);
  MemoryOnly(c->a1);
  LabelWideConst(g, c->a1);
}

long double ConstValue(const Leaf& l);

// The run-time routines take their operands by address: a constant operand
// becomes a labelled constant of the floating type code.
void LabelConstOperands(Gen& g, Code* c, int code) {
  for (Leaf* l : {&c->a1, &c->a2}) {
    if (!IsIntConst(*l) && !IsFloatConst(*l)) continue;
    // ConstValue respects the constant's signedness, so a large unsigned integer does not turn
    // negative on its way to floating.
    l->fvalue = static_cast<double>(ConstValue(*l));
    l->kind = code == 8 ? 0x0093 : code == 9 ? 0x0094 : 0x0095;
    l->value = 0;
    FloatConstLabel(g, *l);
  }
}

void FltArith(Gen& g, Code* c, int n) {
  int df = FloatFormat(LeafCode(g, c->re));
  if (n == kUminus) {
    c->op = OpWord(kFcall1);
    c->fop = 3;
    c->fdst = static_cast<std::uint8_t>(df);
  } else {
    int base = n <= 19 ? n - 16 : n - 26;
    // Numbers 16 to 19 are the assigning forms, where re is both destination and left operand: the
    // right operand moves to a2 and re is also read as a1, which adds a use. Numbers 17 and 27
    // both end with fop 5.
    if (n <= 19) {
      c->a2 = c->a1;
      c->a1 = c->re;
      Use(c->a1, 1);
    }
    c->op = OpWord(kFcall2);
    c->fop = static_cast<std::uint8_t>(4 + base);
    c->fdst = static_cast<std::uint8_t>(df);
  }
  g.floatFlags |= 0x09;
  // Labelling has to wait until the operands are in their final places; both are given the type of
  // the result.
  LabelConstOperands(g, c, LeafCode(g, c->re));
  MemoryOnly(c->re);
  MemoryOnly(c->a1);
  MemoryOnly(c->a2);
}

long double ConstValue(const Leaf& l) {
  if (IsFloatConst(l)) return static_cast<long double>(l.fvalue);
  // With an unsigned type code the stored 32 bits are read as unsigned: -1 under code 7 gives
  // 4294967295.
  if (ConstTypeCode(l.kind) & 4) return static_cast<long double>(static_cast<std::uint32_t>(l.value));
  return static_cast<long double>(l.value);
}

// Folds a comparison of two constants with IEEE rules: an unordered pair
// is only unequal.
bool Compare(int rel, long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return rel == 5;
  // rel counts from kLe or kBle, so 0 to 5 stand for <=, <, >=, >, == and != in that order.
  switch (rel) {
    case 0:
      return a <= b;
    case 1:
      return a < b;
    case 2:
      return a >= b;
    case 3:
      return a > b;
    case 4:
      return a == b;
    default:
      return a != b;
  }
}

// Answers false when the code was removed.
bool CalcFloatNum(Gen& g, Code* c, int n) {
  // Value comparisons and branches share one path: rel is the distance from the first number of
  // either group, and branch tells whether re is a result or a jump target.
  bool branch = n >= kBle;
  int rel = branch ? n - kBle : n - kLe;
  bool isConst1 = IsIntConst(c->a1) || IsFloatConst(c->a1);
  bool isConst2 = IsIntConst(c->a2) || IsFloatConst(c->a2);
  if (isConst1 && isConst2) {
    bool result = Compare(rel, ConstValue(c->a1), ConstValue(c->a2));
    if (!branch) {
      c->op = OpWord(kAssign);
      c->a1 = Leaf();
      c->a1.kind = 0x004E;
      c->a1.value = result ? 1 : 0;
      c->a2 = Leaf();
      return true;
    }
    // A branch on two constants is settled here. If it fails it is unlinked; if it holds it keeps
    // its target in re but loses both operands, so it no longer depends on a comparison.
    if (!result) {
      Unlink(g, c);
      return false;
    }
    c->op = 0x0150;
    c->a1 = Leaf();
    c->a2 = Leaf();
    return true;
  }
  // Saved now because a branch gets a fresh temporary in re below, while the kBne after the call
  // still needs the target.
  Leaf target = c->re;
  int fcode = IsFloatCode(LeafCode(g, c->a1)) ? LeafCode(g, c->a1) : LeafCode(g, c->a2);
  // Zero on the right has its own routine number, fop 2, and needs no labelled constant. The test
  // accepts integer 0 and a floating zero of either sign.
  bool zero = (IsIntConst(c->a2) && c->a2.value == 0) || (IsFloatConst(c->a2) && c->a2.fvalue == 0.0);
  // The comparison routine takes both operands by address: a constant
  // compared with a floating value becomes a labelled constant of that
  // value's type (an immediate would be taken for the address).
  if (!zero) LabelConstOperands(g, c, fcode);
  c->op = OpWord(kFcallCmp);
  c->fop = zero ? 2 : 1;
  c->fcmp = static_cast<std::uint8_t>(rel);
  c->fsrc = static_cast<std::uint8_t>(FloatFormat(fcode));
  // The run-time comparison yields a value, not a jump. For a branch that value goes into a
  // temporary of type code 2, and a kBne placed after the call jumps to the saved target.
  if (branch) {
    NewTemp(g, c->re, 2);
    Code* bne = MakeCode(g, OpWord(kBne));
    bne->a1 = c->re;
    bne->a2.kind = 0x004E;
    bne->re = target;
    InsertAfter(g, c, bne);
  }
  g.floatFlags |= 0x05;
  MemoryOnly(c->a1);
  MemoryOnly(c->a2);
  return true;
}

// mode tells where the constant is: 1 for a1, 2 for a2, and 0 when both operands are variables.
// Equal type codes leave at once, even with a zero constant.
void ChgIvalType(Gen& g, Code* c, int mode) {
  int t1 = LeafCode(g, c->a1), t2 = LeafCode(g, c->a2);
  if (t1 == t2) return;
  auto byteSized = [](int t) { return !IsFloatCode(t) && (t & 3) == 1; };
  // A byte plus a constant of code 2 can stay a byte addition if the result is a byte too: with
  // operand codes 5 and 2 and a result of code 5, the constant becomes code 5.
  if ((mode == 2 && t2 == 2 && byteSized(t1)) || (mode == 1 && t1 == 2 && byteSized(t2))) {
    if (byteSized(LeafCode(g, c->re))) {
      if (mode == 2)
        RetypeConst(g, c->a2, t1);
      else
        RetypeConst(g, c->a1, t2);
      return;
    }
  }
  if (mode == 1 || mode == 2) {
    Leaf& k = mode == 2 ? c->a2 : c->a1;
    if (IsIntConst(k) && k.value == 0) {
      // Adding zero is an assignment of the other operand, which therefore has to stand in a1.
      // ChgAssOp then supplies a conversion if the result has another type.
      if (mode == 1) c->a1 = c->a2;
      c->a2 = Leaf();
      c->op = static_cast<std::uint16_t>(OpWord(kAssign) | (c->op & kSpecialMark));
      ChgAssOp(g, c);
      return;
    }
  }
  // The mixed-type form wants the larger type code in a1. Swapping is allowed because a sum does
  // not depend on the order of its operands.
  c->op = static_cast<std::uint16_t>(0xB024 | (c->op & kSpecialMark));
  if (t1 < t2) std::swap(c->a1, c->a2);
}

void CountAarg(Gen& g, Code* c) {
  if (c->argReg) return;  // bound already (moved to its call)
  bool ldir = OpNum(c->op) == kAargLdir;
  int size = ldir ? c->bytes : c->argSize;
  if (!ldir && size == 0) return;
  Code* call = c->next;
  // Codes of nested calls may lie in between, so the search goes by callId and passes over calls
  // with another id.
  while (call && !((OpNum(call->op) == kAcall || OpNum(call->op) == kAcalp) && call->callId == c->callId))
    call = call->next;
  if (!call) g.msg.put(754, "countAARG");
  int pushed = size;
  int limit = g.opt.minimumMode() ? 2 : 4;
  if (!ldir && c->regSlot >= 1 && c->regSlot <= 3 && size <= limit) {
    int slot = c->regSlot;
    // The three formulas name one register at three widths: slot 2 gives 5 for one byte, 34 for
    // two and 49 for four.
    c->argReg = static_cast<std::uint8_t>(size == 1 ? slot * 4 - 3 : size == 2 ? 30 + 2 * slot : 47 + slot);
    pushed = 0;
    if (IsVar(c->re) || (c->re.kind & 0x1F) == 8) {
      bool flt = IsFloatCode(LeafCode(g, c->re));
      // The value is caught in a temporary where the argument was evaluated, and the argument code
      // itself moves down to just before its call. Were the register loaded earlier, evaluating
      // the remaining arguments could overwrite it.
      Code* copy = MakeCode(g, OpWord(flt ? kFass : kAssign));
      copy->a1 = c->re;
      NewTemp(g, copy->re, static_cast<std::uint16_t>(GetLeafSize(g, c->re) & 0xFF));
      InsertBefore(g, c, copy);
      c->re = copy->re;
      Use(c->re, -1);
      if (c->next != call) {
        Unlink(g, c);
        InsertBefore(g, call, c);
      }
    }
  } else {
    // A one-byte argument takes two bytes on the stack. Register arguments have pushed at 0, so
    // call->bytes sums stack space alone, while argCount counts both kinds.
    if (pushed == 1) pushed = 2;
    g.hasCarg = true;
  }
  ++call->argCount;
  call->bytes += pushed;
  if (!ldir) c->argSize = static_cast<std::uint8_t>(pushed ? pushed : size);
}

bool TypeWordsEqual(Gen& g, const Leaf& a, const Leaf& b) { return GetLeafSize(g, a) == GetLeafSize(g, b); }

void MergeIntoNext(Gen& g, Code* c) {
  // Turns "t = a + b; x = t" into "x = a + b" and then looks again, because the new destination
  // can itself be a temporary that the next code copies.
  for (;;) {
    int n = OpNum(c->op);
    bool eligible = n == kAssign || n == kUminus || (c->op & kCall) || (n >= 26 && n <= 35);
    if (!eligible || !(c->op & kWritesRe) || !IsDirectTemp(c->re)) return;
    Code* next = c->next;
    if (!next || OpNum(next->op) != kAssign || next->a1.kind != c->re.kind || next->a1.sym != c->re.sym) return;
    Sym* t = c->re.sym;
    // A count of 2 means this write and that one read. With a further reader the temporary would
    // still be needed.
    if (!t || t->uses != 2 || !IsVar(next->re)) return;
    bool tFloat = IsFloatCode(t->word & 0x0F);
    bool fromVar = n == kAssign && IsVar(c->a1);
    if (tFloat) {
      if ((next->re.kind & ~kIndirect) == kLeafReturn) return;
      if (!TypeWordsEqual(g, c->re, next->re)) return;
    } else if (!fromVar) {
      // A computed value whose type differs from the target's must keep its assignment, because
      // that is what performs the conversion.
      if (!TypeWordsEqual(g, c->re, next->re)) return;
    } else {
      if (c->a1.sym && c->a1.sym->type && c->a1.sym->type->number == 16) return;
      // For a plain copy from a variable it is enough that the temporary matches one side: the
      // merged assignment still shows both types, and ChgAssOp converts between them.
      if (!TypeWordsEqual(g, c->re, next->re) && !TypeWordsEqual(g, c->re, c->a1)) return;
    }
    c->re = next->re;
    t->uses = 0;
    Unlink(g, next);
  }
}

void ValueResult(Gen& g, Code* c) {
  int n = OpNum(c->op);
  Leaf& t = c->a2;
  Sym* ts = t.sym;
  // a2 is the temporary that receives the value of the assignment; the caller has checked that it
  // is one and has a symbol. If it is counted more than once it has a reader, and a second code
  // after this one sets it; otherwise it is dropped.
  if (ts->uses > 1) {
    Code* copy = MakeCode(g, OpWord(kAssign));
    copy->re = t;
    copy->re.kind = kLeafTemp;
    // A bit-field store's value is the field read back: the insertion masks
    // and shifts its source register in place.
    Ty* dest = ValueType(c->re);
    bool bitDest = dest && dest->cls == 4;
    bool roleChange = n == kAssign && ((c->re.kind & (kIndirect | kMemForm)) || (c->re.kind & kStaticStorage)) &&
                      !IsIntConst(c->a1) && !IsFloatConst(c->a1) && !bitDest;
    if (roleChange) {
      // The two stores change places: "*p = a" with value t becomes "t = a" followed by "*p = t",
      // so the value need not be read back from memory.
      copy->a1 = copy->re;
      copy->re = c->re;
      c->re = t;
      c->re.kind = kLeafTemp;
      Use(copy->a1, 1);
    } else if (n == kAssign && IsIntConst(c->a1)) {
      copy->a1 = c->a1;
      Ty* bt = ValueType(c->re);
      // The value of a constant stored in a bit-field is what the field can hold. For a signed
      // field of width 3, 5 is masked with 7 and, as its top bit is set, extended to -3. Width 32
      // is kept out because shifting 32 bits by 32 is undefined.
      if ((c->re.kind & kIndirect) && IsTemp(c->re) && bt && bt->cls == 4 && bt->width && bt->width < 32) {
        std::uint32_t mask = (1u << bt->width) - 1;
        std::uint32_t v = static_cast<std::uint32_t>(copy->a1.value) & mask;
        bool uns = (bt->word & 0x04) != 0;
        if (!uns && (v & (1u << (bt->width - 1)))) v |= ~mask;
        copy->a1.value = static_cast<std::int32_t>(v);
      }
    } else {
      // In the remaining cases the value is read back from the destination, which counts as one
      // more use of it.
      copy->a1 = c->re;
      Use(copy->a1, 1);
    }
    c->a2 = Leaf();
    InsertAfter(g, c, copy);
    if (IsIntConst(copy->a1) && !IsFloatCode(LeafCode(g, c->re))) RetypeConst(g, copy->a1, LeafCode(g, c->re));
  } else {
    c->a2 = Leaf();
    ts->uses = 0;
    // A return leaf still of type number 1 takes over the type of the unread temporary, so its
    // size becomes that of the value.
    if (n == kAssign && (c->re.kind & ~kIndirect) == kLeafReturn && c->re.sym && c->re.sym->type &&
        c->re.sym->type->number == 1) {
      c->re.sym->type = ts->type;
      c->re.sym->word = ts->word;
    }
  }
}

void BitFieldExtras(Code* c, Ty* t) {
  c->bfWidth = t->width;
  c->bfOffset = t->offset;
  // The low two bits of the type word choose the container: 1 for 8 bits, 2 for 16, otherwise 32.
  int sc = t->word & 3;
  c->bfContainer = static_cast<std::uint8_t>(sc == 1 ? 8 : sc == 2 ? 16 : 32);
  c->bfUnsigned = (t->word & 4) ? 1 : 0;
}

void ChgAssOp(Gen& g, Code* c) {
  // Assignments to or from a flag are settled first and take no part in the size comparison below.
  if (c->re.kind == kLeafFlag || c->a1.kind == kLeafFlag) {
    c->op = static_cast<std::uint16_t>(0x9004 | (c->op & kSpecialMark));
    return;
  }
  int d = GetLeafSize(g, c->re) & 0xFF, s = GetLeafSize(g, c->a1) & 0xFF;
  bool dAgg = d & 0x80, sAgg = s & 0x80;
  if ((!dAgg && IsFloatCode(d & 0x0F)) || (!sAgg && IsFloatCode(s & 0x0F))) {
    bool srcConst = IsIntConst(c->a1) || IsFloatConst(c->a1);
    // A constant bound for a floating destination is converted here and needs no run-time call.
    // Operands of equal type need none either; other pairs go to FltConv.
    if ((IsFloatCode(d & 0x0F) && srcConst) || d == s) {
      if (srcConst && IsFloatCode(d & 0x0F)) {
        if (IsIntConst(c->a1)) c->a1.fvalue = static_cast<double>(ConstValue(c->a1));
        int dc = d & 0x0F;
        c->a1.kind = dc == 8 ? 0x0093 : dc == 9 ? 0x0094 : 0x0095;
        c->a1.value = 0;
      }
      // A floating constant is stored by FASS whatever its width; a float
      // one later travels as a long.
      if (srcConst && IsFloatCode(d & 0x0F)) c->op = 0x9001;
      if ((d & 0x0F) == 8) {
        c->op = 0x9001;
        g.floatFlags |= 0x01;
      }
      return;
    }
    FltConv(g, c, s, d);
    return;
  }
  Ty* dt = BitOrAggregate(g, c->re);
  Ty* st = BitOrAggregate(g, c->a1);
  Ty* t = dt ? dt : st;
  // With no field or aggregate on either side, equal size bytes leave the assignment as it is and
  // different ones make it a conversion.
  if (!t) {
    if ((d & 0xFF) != (s & 0xFF)) c->op = static_cast<std::uint16_t>(0x9005 | (c->op & kSpecialMark));
    return;
  }
  if (t->cls == 4 || (dt && dt->cls == 4) || (st && st->cls == 4)) {
    bool dBits = dt && dt->cls == 4, sBits = st && st->cls == 4;
    // The source field extracted into a temporary of its container's type.
    auto extract = [&]() {
      Code* ext = MakeCode(g, 0x900D);
      ext->a1 = c->a1;
      NewTemp(g, ext->re, static_cast<std::uint16_t>(st->word & 0x0F));
      BitFieldExtras(ext, st);
      InsertBefore(g, c, ext);
      c->a1 = ext->re;
      Use(c->a1, -1);
    };
    // Field to field takes two steps, an extract into a temporary and an insert from it, since the
    // fields may differ in offset, width and container.
    if (dBits && sBits) {
      extract();
      c->op = 0xD00C;
      BitFieldExtras(c, dt);
    } else if (sBits && (d & 3) != (st->word & 3)) {
      // The field comes out at its container's width and is converted.
      extract();
      c->op = static_cast<std::uint16_t>(0x9005 | (c->op & kSpecialMark));
    } else if (sBits) {
      c->op = 0x900D;
      BitFieldExtras(c, st);
    } else {
      // The insert masks and shifts its value in place: a value that lives
      // on (a variable, or a temporary used again) is inserted from a copy.
      const Sym* v = IsVar(c->a1) ? c->a1.sym : nullptr;
      bool once = v && v->kind == SymKind::kTemp && !(c->a1.kind & (kIndirect | kAddressOf)) && v->uses <= 2;
      // A constant has no symbol here and is inserted as it stands, without a copy.
      if (v && !once) {
        Code* copy = MakeCode(g, 0x9000);
        copy->a1 = c->a1;
        NewTemp(g, copy->re, static_cast<std::uint16_t>(s & 0x0F));
        InsertBefore(g, c, copy);
        c->a1 = copy->re;
        Use(c->a1, -1);
      }
      c->op = 0xD00C;
      BitFieldExtras(c, dt);
    }
    return;
  }
  if (dt && st && (dt->cls & 0x40) && (st->cls & 0x40)) {
    // The destination sets the number of bytes to copy. If its size is 0, a source in static
    // storage lends its own; otherwise an error is reported.
    std::uint32_t size = dt->bigSize;
    if (size == 0) {
      if (c->a1.kind & kStaticStorage)
        size = st->bigSize;
      else
        g.msg.put(762, "chgAssOp", static_cast<unsigned>(dt->number));
    }
    c->op = 0x900E;
    c->bytes = static_cast<std::int32_t>(size);
    return;
  }
  c->op = static_cast<std::uint16_t>(0x9005 | (c->op & kSpecialMark));
}

// Replaces a floating memory operand by its address.
void GetFltIndex(Gen& g, Code* c, Leaf& l) {
  if (!IsVar(l) || !(l.kind & 0x0700)) return;
  // The address of *p is p itself, so dropping the indirection is enough and no code is made.
  if (l.kind & kIndirect) {
    l.kind = static_cast<std::uint16_t>(l.kind & ~kIndirect);
    return;
  }
  Sym* v = l.sym;
  int index = (l.kind & kStaticStorage) ? v->section : 2;
  int cls = g.opt.addrClass[index < 14 ? index : 2];
  std::uint8_t attr = static_cast<std::uint8_t>(v->word & 0xFF);
  // The word packs two type codes: the pointer's own, 7 or 6, in the low byte, and the operand's
  // in the high byte, where GetLeafSize looks for an indirect leaf. An operand of code 8 under
  // address class 17 gives 0x0807.
  std::uint16_t word = static_cast<std::uint16_t>((cls == 17 ? 7 : 6) | (attr << 8));
  int code = attr & 0x0F;
  if (!IsFloatCode(code) && (code & 3) != 3 && !(v->type && v->type->number >= 1 && v->type->number <= 9))
    g.msg.put(754, "getFltIndex");
  Code* addr = MakeCode(g, 0x90A8);
  addr->a1 = l;
  NewTemp(g, addr->re, word);
  if (index == 12 || index == 13) addr->re.sym->pic = index == 12 ? 2 : 4;
  // The address is taken just before the call, and the operand then becomes the temporary that
  // holds it.
  InsertBefore(g, c, addr);
  l = addr->re;
}

struct PoolEntry {
  Sym* temp;
  // The number of the original temporary whose value the shared one now carries, or 0 while the
  // entry is free.
  int standsFor;
};

// Lets floating temporaries whose lives do not overlap use the same storage. Codes must be offered
// in program order, and within one code read comes before written, so that the storage of an
// operand is free again for the result.
class TempSharing {
 public:
  explicit TempSharing(Gen& g) : g_(g) {}

  void written(Code* c, Leaf& l) {
    if (!IsDirectTemp(l) || !l.sym || !IsFloatCode(l.sym->word & 0x0F)) return;
    Sym* t = l.sym;
    // A value that is written but not read borrows a free entry without claiming it. One that is
    // read soon claims the entry until that read; other temporaries keep their own storage.
    if (t->uses == 1) {
      PoolEntry& e = freeEntry(t->word);
      replace(l, e.temp);
    } else if (t->uses == 2 && usedSoon(c, t)) {
      PoolEntry& e = freeEntry(t->word);
      e.standsFor = t->number;
      replace(l, e.temp);
    }
  }

  void read(Leaf& l) {
    if (!IsDirectTemp(l) || !l.sym || !IsFloatCode(l.sym->word & 0x0F)) return;
    for (PoolEntry& e : pool_)
      if (e.standsFor == l.sym->number && e.temp != l.sym) {
        // A claimed temporary has a single read, so this one frees the entry.
        e.standsFor = 0;
        replace(l, e.temp);
        return;
      }
  }

 private:
  // Counts move leaf by leaf: a temporary with one write and one read falls to 0 once both leaves
  // have been replaced.
  void replace(Leaf& l, Sym* with) {
    if (l.sym == with) return;
    --l.sym->uses;
    l.sym = with;
    ++with->uses;
  }

  // The whole type word must match, not just the size. The returned reference points into the
  // vector and holds until a later call adds an entry.
  PoolEntry& freeEntry(std::uint16_t word) {
    for (PoolEntry& e : pool_)
      if (e.standsFor == 0 && e.temp->word == word) return e;
    Leaf t;
    NewTemp(g_, t, word);
    // replace counts the leaves that use the shared temporary, so its count starts from 0.
    t.sym->uses = 0;
    pool_.push_back({t.sym, 0});
    return pool_.back();
  }

  // Answers true if the read lies in the same straight run of codes, in a kind of code this scan
  // accepts. Beyond a label or jump, another path could arrive with the shared storage holding a
  // different value.
  static bool usedSoon(Code* c, Sym* t) {
    for (Code* n = c->next; n; n = n->next) {
      int op = OpNum(n->op);
      if (op == kLab || op == kEnd || (n->op & kJumps)) return false;
      bool floatCall = op == kFass || op == kFcall1 || op == kFcall2 || op == kFcallCmp || op == kCfarg || op == kAfarg;
      if (floatCall && (n->re.sym == t || n->a1.sym == t || n->a2.sym == t)) return true;
    }
    return false;
  }

  Gen& g_;
  std::vector<PoolEntry> pool_;
};

}  // namespace

int GetLeafSize(Gen& g, const Leaf& l) {
  if (IsVar(l)) {
    if (!l.sym) return 0;
    // A symbol's word carries the type code of its own value in the low byte and that of its
    // target in the high byte.
    if (l.kind & kIndirect) return (l.sym->word >> 8) & 0xFF;
    if (l.kind & kAddressOf) return (l.sym->pic == 3 || l.sym->pic == 4) ? 7 : 6;
    return l.sym->word & 0xFF;
  }
  if (l.kind & kRegister) return l.regSize;
  if (l.kind & (kIntConst | kFloatConst)) return ConstTypeCode(l.kind);
  if ((l.kind & kMemForm) && l.pack) return l.pack->type;
  g.msg.put(758, "getLeafSize");
  return 0;
}

// Changes the type alone; the stored value is not cut to the new width. A type code with no
// integer constant kind is an error, so phase 1 tests IntConstKind before calling.
void RetypeConst(Gen& g, Leaf& l, int typeCode) {
  std::uint16_t kind = IntConstKind(typeCode & 0x0F);
  if (!kind) g.msg.put(754, "chgIvalType");
  l.kind = static_cast<std::uint16_t>((l.kind & kIndirect) | kind);
}

void NormaliseFunction(Gen& g) {
  if (!g.codeHead) return;
  // Phase 1: constants and value results.
  for (Code* c = g.codeHead; c && OpNum(c->op) != kFuncEnd; c = c->next) {
    int n = OpNum(c->op);
    if (c->op & kWritesRe) c->def = nullptr;
    if (n > 25) {
      bool arith = n >= 26 && n <= 35;
      if ((arith || (c->op & kCompare)) && IsIntConst(c->a2)) {
        if (n == kPlus) {
          ChgIvalType(g, c, 2);
          continue;
        }
        // Shifts, 31 and 32, are left out because the count may keep its own type. If the left
        // operand's type has no integer constant kind, the constant also stays as it is.
        if (n != 31 && n != 32 && c->a1.kind) {
          int t1 = LeafCode(g, c->a1);
          if (t1 != LeafCode(g, c->a2) && IntConstKind(t1)) RetypeConst(g, c->a2, t1);
        }
      } else if (arith && IsIntConst(c->a1) && c->a2.kind) {
        if (n == kPlus) {
          ChgIvalType(g, c, 1);
          continue;
        }
        // A shift has the type of its left operand alone.
        if (n == 31 || n == 32) continue;
        int t2 = LeafCode(g, c->a2);
        if (t2 != LeafCode(g, c->a1) && IntConstKind(t2)) RetypeConst(g, c->a1, t2);
      }
    } else {
      // ValueResult may turn re into the value temporary, so it must run before the constant is
      // given the type of re.
      if (IsDirectTemp(c->a2) && c->a2.sym) ValueResult(g, c);
      if (IsIntConst(c->a1) && c->re.kind && !IsFloatCode(LeafCode(g, c->re))) {
        int t = LeafCode(g, c->re);
        if (IntConstKind(t)) RetypeConst(g, c->a1, t);
      }
    }
    if (n == kAddr && IsVar(c->a1) && c->a1.sym && (c->a1.kind & (kLocal | kTempClass))) c->a1.sym->allocClass = 6;
  }
  // Phase 2: dead temporaries.
  for (bool changed = true; changed;) {
    changed = false;
    for (Code* c = g.codeHead; c;) {
      Code* next = c->next;
      if ((c->op & kWritesRe) && IsDirectTemp(c->re) && c->re.sym && c->re.sym->uses < 2) {
        c->re.sym->uses = 0;
        c->re = Leaf();
        // Codes numbered above 50 lose their result but stay in the list, since they may do more
        // than produce it.
        if (OpNum(c->op) <= 50) {
          Unlink(g, c);
          for (Leaf* l : {&c->a1, &c->a2})
            if (IsTemp(*l) && l->sym && l->sym->uses) {
              --l->sym->uses;
              changed = true;
            }
        }
      }
      c = next;
    }
  }
  // Phase 3: per code.
  g.floatFlags &= static_cast<std::uint8_t>(~0x01);
  for (Code* c = g.codeHead; c && OpNum(c->op) != kFuncEnd;) {
    Code* next = c->next;
    MergeIntoNext(g, c);
    // The merge may have unlinked the following code, so next is read again. It is then fixed
    // before the rewrites: codes they insert directly after c are passed over, and moving an
    // argument down to its call does not upset the walk.
    next = c->next;
    int n = OpNum(c->op);
    if (n == kAarg || n == kAargLdir) CountAarg(g, c);
    if (c->op & kSpecialMark) {
      if ((n >= 16 && n <= 19) || (n >= 26 && n <= 29) || n == kUminus) {
        FltArith(g, c, n);
      } else if ((n >= 45 && n <= 50) || (n >= 67 && n <= 72)) {
        CalcFloatNum(g, c, n);
      } else if (n == kCarg || n == kAarg) {
        std::uint16_t extra = n == kCarg ? 0x403E : 0x4042;
        c->op = extra;
        g.floatFlags |= 0x01;
        LabelWideConst(g, c->re);
      } else if (n == kAddr) {
        c->op = static_cast<std::uint16_t>(c->op & ~kSpecialMark);
      }
    }
    if (c->op == 0xB41A && IsVar(c->a1) && IsVar(c->a2)) ChgIvalType(g, c, 0);
    if (OpNum(c->op) == kAssign && (c->op & 0xF000) == 0x9000) ChgAssOp(g, c);
    c = next;
  }
  // Phase 4: floating operands by address.
  if (!(g.floatFlags & 0x01)) return;
  TempSharing share(g);
  for (Code* c = g.codeHead; c; c = c->next) {
    int n = OpNum(c->op);
    bool fcall = n == kFcall1 || n == kFcall2 || n == kFcallCmp;
    if (n == kFass || fcall) {
      // Reading the operands before writing the result lets storage pass from one to the other.
      // Sharing must also precede GetFltIndex, which replaces leaves by address temporaries that
      // TempSharing would not recognise.
      share.read(c->a1);
      share.read(c->a2);
      // A comparison leaves an ordinary value in re, not a floating one, so that leaf is neither
      // shared nor turned into an address.
      if (n != kFcallCmp) share.written(c, c->re);
      if (fcall) {
        GetFltIndex(g, c, c->a1);
        if (n != kFcallCmp) GetFltIndex(g, c, c->re);
      }
      GetFltIndex(g, c, c->a2);
    } else if (c->op == 0x403E || c->op == 0x4042) {
      share.read(c->re);
    } else if ((c->op & kCall) && (c->op & kSpecialMark)) {
      share.written(c, c->re);
    }
  }
}

}  // namespace qrgen
