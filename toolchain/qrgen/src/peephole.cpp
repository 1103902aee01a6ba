// Peephole simplification and constant folding: folding of constant
// operands, strength reduction, two-address forms, bit tests, removal of
// self-assignments and overwritten stores, and 32-bit multiply and divide
// as run-time calls.
#include <cstdint>
#include <cstdlib>

#include "chain.h"
#include "flow.h"
#include "gen.h"

namespace qrgen {

namespace {

constexpr int kOpMulAssign = 18, kOpDivAssign = 19, kOpModAssign = 20, kOpShlAssign = 21, kOpShrAssign = 22,
              kOpAndAssign = 23, kOpOrAssign = 24, kOpSubAssign = 17;
// The numbers of the op= forms and of the two-operand forms run in the same order, ten apart: 20
// and 30 are the remainder, 21 and 31 the left shift, 24 and 34 the or. TwoOperandOf and
// OpAssignOf convert by this distance alone, so a new operation has to take the same place in both
// ranges.
constexpr int kOpMod = 30, kOpShl = 31, kOpShr = 32, kOpAnd = 33, kOpOr = 34, kOpNot = 39, kOpInc = 43, kOpDec = 44,
              kOpBset = 10, kOpBclr = 11, kOpBfins = 12, kOpBfext = 13;

std::uint16_t ConstKindOf(int typeCode) {
  int t = typeCode & 0x0F;
  if (t == 4) return 0x0052;
  return IntConstKind(t);
}

// A type code for which ConstKindOf gives no kind falls back to the kind of type 2. The value is
// stored as passed; narrowing it to the type is the caller's job, as CalcConv does.
Leaf IntLeaf(std::int32_t value, int typeCode) {
  Leaf l;
  l.kind = ConstKindOf(typeCode);
  if (!l.kind) l.kind = IntConstKind(2);
  l.value = value;
  return l;
}

bool IsUnsignedType(int t) { return (t & 0x04) && !(t & 0x08); }
// The mask drops the unsigned bit 0x04 but keeps 0x08, so codes 3 and 7 pass while 0x0B, which has
// the same size bits, does not.
bool IsLongType(int t) { return (t & 0x0B) == 3; }
int SizeClass(int t) { return t & 0x03; }

bool IsMemoryLeaf(const Leaf& l) {
  if (l.kind & (kIndirect | kMemForm | kStaticStorage)) return true;
  return IsVarLeaf(l) && IsLocalSym(l.sym) && (l.sym->allocClass & kAwMemory);
}

bool IsPlainLocal(const Leaf& l) { return IsPlainVarLeaf(l) && IsLocalSym(l.sym); }

// Gives the exponent of a power of two, else -1: 8 gives 3, 1 gives 0, and 0 and 6 give -1.
// Callers that build shifts test for > 0, since an exponent of 0 would make a shift by nothing;
// callers that want a bit number accept 0.
int Log2Exact(std::uint32_t a) {
  if (a == 0 || (a & (a - 1))) return -1;
  return __builtin_ctz(a);
}

// The rank of the type two constants combine to.
int CombinedType(int a, int b) {
  auto has = [&](int t) { return a == t || b == t; };
  // The order of the tests is the ranking: 7, 3, 6, 2, 5, then 1, with 4 counted as 7. Types 2 and
  // 6 thus combine to 6, and 3 and 6 to 3.
  if (has(7) || has(4)) return 7;
  if (has(3)) return 3;
  if (has(6)) return 6;
  if (has(2)) return 2;
  if (has(5)) return 5;
  return 1;
}

bool IsOpAssign(int n) { return n >= kAddAssign && n <= kXorAssign; }
bool IsTwoOperand(int n) { return n >= kPlus && n <= kXor; }
bool IsCompareBranch(int n) { return n >= kBle && n <= kBne; }

// Takes the flag bits of the new operation from OpWord and carries over nothing of the old word
// but kSpecialMark. Flags such as kCommutative or kHasA1 therefore describe the new operation
// afterwards; read them before this call if the old ones are needed.
void SetOp(Code* c, int n) { c->op = static_cast<std::uint16_t>(OpWord(n) | (c->op & kSpecialMark)); }

bool Volatile(Gen& g, const Leaf& l) {
  if (!IsVarLeaf(l)) return (GetLeafSize(g, l) & 0x20) != 0;
  std::uint16_t w = l.sym->word;
  // For an access through the variable the mark in the high byte of its word counts. For the
  // variable itself either mark does, which errs on the side of keeping the code.
  if (l.kind & kIndirect) return ((w >> 8) & 0x20) != 0;
  return (w & 0x20) || (w & 0x2000);
}

// Removes a code: through the block table when there is one.
void Remove(Gen& g, Code* c) { DelCode(g, c); }

Code* Insert(Gen& g, Code* at, bool before, int op, const Leaf& re, const Leaf& a1, const Leaf& a2 = Leaf()) {
  return InsertNewCode(g, at, before, op, re, a1, a2);
}

// Replaces the operands of c without touching the list.
void Recount(const Leaf& out, const Leaf& in) {
  // Must run before the operand is overwritten, because it reads the old leaf to take its use
  // back. The counts matter beyond bookkeeping: the folds here take a temporary with uses == 2 as
  // written once and read once, and drop it on that ground. Constants carry no count, so they may
  // be changed in place.
  if (IsVarLeaf(out) && out.sym->uses) --out.sym->uses;
  if (IsVarLeaf(in)) ++in.sym->uses;
}

void SetA1(Code* c, const Leaf& l) {
  Recount(c->a1, l);
  c->a1 = l;
}

void SetA2(Code* c, const Leaf& l) {
  Recount(c->a2, l);
  c->a2 = l;
}

void DropA2(Code* c) { SetA2(c, Leaf()); }

}  // namespace

bool EqualLeaf(const Leaf& a, const Leaf& b) {
  if (a.kind != b.kind) return false;
  // A symbol with the 0x20 mark is unequal even to itself, so two reads of it are not merged and a
  // self-assignment of it is not dropped. Variable leaves compare by kind and symbol alone; the
  // memory form test further down is reached by other leaves.
  if (a.kind & kVariable) return a.sym == b.sym && a.sym && !(a.sym->word & 0x20);
  if (a.kind & kFloatConst) return a.fvalue == b.fvalue;
  if (a.kind & kMemForm) return false;
  return a.value == b.value && a.reg == b.reg;
}

// Evaluates one integer operation on constants and returns whether the value is nonzero, which is
// what a branch needs. Result may be null when just that truth is wanted, and right may be null
// for a unary operation. The arithmetic is done in 32 bits and the result is not cut to a 16-bit
// type here; CalcConv narrows it to the target afterwards.
bool CalcIntNum(Gen& g, int op, Leaf* result, const Leaf& left, const Leaf* right) {
  int lt = ConstTypeCode(left.kind), rt = right ? ConstTypeCode(right->kind) : lt;
  // A shift takes its type from the left operand alone. A type 2 value shifted by a type 3 count
  // stays 16 bits wide, where other operations would combine the two to 32.
  bool shift = op == kOpShlAssign || op == kOpShrAssign || op == kOpShl || op == kOpShr;
  int type = shift ? CombinedType(lt, lt) : CombinedType(lt, rt);
  bool uns = IsUnsignedType(type);
  bool wide = (type & 3) == 3;
  std::int32_t l = left.value, r = right ? right->value : 0;
  std::uint32_t ul = static_cast<std::uint32_t>(l), ur = static_cast<std::uint32_t>(r);
  std::int64_t v = 0;
  bool compare = false;
  int bits = wide ? 32 : 16;
  switch (op) {
    case kAddAssign:
    case kPlus:
      v = static_cast<std::int64_t>(ul + ur);
      break;
    case kOpSubAssign:
    case kMinus:
      v = static_cast<std::int64_t>(ul - ur);
      break;
    case kOpMulAssign:
    case kMul:
      v = uns ? static_cast<std::int64_t>(ul * ur) : static_cast<std::int64_t>(static_cast<std::int32_t>(ul * ur));
      break;
    case kOpDivAssign:
    case kDiv:
    case kOpModAssign:
    case kOpMod: {
      bool div = op == kOpDivAssign || op == kDiv;
      if (r == 0) g.msg.put(div ? 160 : 161, g.funcName.c_str());
      // INT32_MIN / -1 does not fit in 32 bits and is undefined in C++, so the signed case gives
      // the wrapped quotient INT32_MIN and the remainder 0 without dividing.
      if (uns)
        v = div ? ul / ur : ul % ur;
      else if (l == INT32_MIN && r == -1)
        v = div ? INT32_MIN : 0;
      else
        v = div ? l / r : l % r;
      break;
    }
    case kOpShlAssign:
    case kOpShl: {
      // The count is taken modulo the width, so a 16-bit value shifted by 17 moves by 1. With
      // shiftOutAll a count that reaches the width clears the value instead.
      std::uint32_t n = ur & static_cast<std::uint32_t>(bits - 1);
      if (g.opt.shiftOutAll && ur >= static_cast<std::uint32_t>(bits))
        v = 0;
      else
        v = static_cast<std::int64_t>(static_cast<std::uint32_t>(ul << n));
      break;
    }
    case kOpShrAssign:
    case kOpShr: {
      // Same count rule as for the left shift, but with shiftOutAll a signed value leaves its sign
      // behind: -5 shifted right by 16 or more in 16 bits gives -1, and 5 gives 0.
      std::uint32_t n = ur & static_cast<std::uint32_t>(bits - 1);
      if (g.opt.shiftOutAll && ur >= static_cast<std::uint32_t>(bits))
        v = uns ? 0 : (l < 0 ? -1 : 0);
      else
        v = uns ? static_cast<std::int64_t>(ul >> n) : static_cast<std::int64_t>(l >> n);
      break;
    }
    case kOpAndAssign:
    case kOpAnd:
      v = static_cast<std::int64_t>(ul & ur);
      break;
    case kOpOrAssign:
    case kOpOr:
      v = static_cast<std::int64_t>(ul | ur);
      break;
    case kXorAssign:
    case kXor:
      v = static_cast<std::int64_t>(ul ^ ur);
      break;
    case kUminus:
      v = static_cast<std::int64_t>(0u - ul);
      break;
    case kOpNot:
      v = static_cast<std::int64_t>(~ul);
      break;
    case kLe:
    case kBle:
      compare = true;
      v = uns ? ul <= ur : l <= r;
      break;
    case kLt:
    case kBlt:
      compare = true;
      v = uns ? ul < ur : l < r;
      break;
    case kGe:
    case kBge:
      compare = true;
      v = uns ? ul >= ur : l >= r;
      break;
    case kGt:
    case kBgt:
      compare = true;
      v = uns ? ul > ur : l > r;
      break;
    case kEq:
    case kBeq:
      compare = true;
      v = ul == ur;
      break;
    case kNe:
    case kBne:
      compare = true;
      v = ul != ur;
      break;
    case kJrbc:
      compare = true;
      // The right operand is a bit number, not a value to compare with. For left 8 and right 3 the
      // bit is set, so kJrbs yields 1 and kJrbc yields 0.
      v = !((ul >> (ur & 31)) & 1);
      break;
    case kJrbs:
      compare = true;
      v = (ul >> (ur & 31)) & 1;
      break;
    default:
      g.msg.put(758, "calcIntNum");
      v = l;
      break;
  }
  std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  // A compare of 32-bit operands yields a constant of type 2, as its 0 or 1 needs no long; other
  // results keep the combined type of the operands.
  if (result) {
    *result = IntLeaf(value, compare && wide ? 2 : type);
  }
  return value != 0;
}

// Turns c into a plain assignment of its constant a1, converted to the type of the result. It
// reads a1.value unchecked, so a1 must already be an integer constant. For example, 200 stored
// into type 1 becomes -56 and into type 5 stays 200, while 300 becomes 44 in both.
void CalcConv(Gen& g, Code* c) {
  int t = GetLeafSize(g, c->re) & 0x0F;
  std::int32_t v = c->a1.value;
  Leaf k = c->a1;
  int op = kAssign;
  switch (t) {
    case 1:
      k = IntLeaf(static_cast<std::int8_t>(v), 1);
      break;
    case 2:
      k = IntLeaf(static_cast<std::int16_t>(v), 2);
      break;
    case 3:
      k = IntLeaf(v, 3);
      break;
    case 5:
      k = IntLeaf(v & 0xFF, 5);
      break;
    case 6:
      k = IntLeaf(v & 0xFFFF, 6);
      break;
    case 7:
      k = IntLeaf(v, 7);
      break;
    case 8:
    case 9:
    case 10:
      // A floating result needs its own assign operation and a fresh leaf, because the value moves
      // from the integer member to fvalue.
      op = kFass;
      k = Leaf();
      k.kind = static_cast<std::uint16_t>(kFloatConst | (t == 8 ? 19 : 20));
      k.fvalue = static_cast<double>(v);
      break;
    default:
      break;
  }
  SetOp(c, op);
  SetA1(c, k);
  DropA2(c);
}

namespace {

// The code becomes "= constant" converted to its result.
void BecomeConst(Gen& g, Code* c, std::int32_t v) {
  // The constant has to be in a1 first, since CalcConv takes its input there. CalcConv then sets
  // the operation, retypes the constant and drops a2.
  SetA1(c, IntLeaf(v, 2));
  CalcConv(g, c);
}

// Deletes an op= code unless its target is volatile; -1 when deleted.
int DeleteOpAssign(Gen& g, Code* c) {
  // With a volatile target the access itself counts, so the code stays and 0 tells the caller that
  // nothing was changed. After -1 the code is out of the list and must not be used further.
  if (Volatile(g, c->re)) return 0;
  Remove(g, c);
  return -1;
}

// x op= y written as x = x op y's two-operand sibling and back.
int TwoOperandOf(int n) { return n - kAddAssign + kPlus; }
int OpAssignOf(int n) { return n - kPlus + kAddAssign; }

// Multiplies by a = 2^m + 2^n (add) or 2^m - 2^n as ((x << (m-n)) +/- x) << n. For 10, n is 1 and
// m is 3: ((x << 2) + x) << 1. For 14, n is 1 and m is 4: ((x << 3) - x) << 1.
int MakeMulShift(Gen& g, Code* c, int type, std::uint32_t a, bool add) {
  FlowState& f = Flow(g);
  if (!f.peepPhase || !HaveBlocks(g) || !IsLongType(type)) return 0;
  int n = __builtin_ctz(a);
  int m = add ? 31 - __builtin_clz(a - (1u << n)) : Log2Exact(a + (1u << n));
  if (m <= n) return 0;
  int op = OpNum(c->op);
  f.curCode = c;
  if (op == kOpMulAssign) {
    if (IsMemoryLeaf(c->re)) MakeUtempCode(g, 0x03, nullptr);
    // In the op= form x is both source and target, so its old value is saved in front of the shift
    // for the add or subtract that follows.
    Sym* u = MakeUtemp(g, c->re);
    Insert(g, c, true, kAssign, UtempLeaf(u), c->re);
    SetOp(c, kOpShlAssign);
    SetA1(c, IntLeaf(m - n, 2));
    // The new codes go behind c in the order add or subtract, then final shift. PeepOpt fetched
    // its next code before this call, so it does not visit them in the current pass.
    Code* next = Insert(g, c, false, add ? kAddAssign : kOpSubAssign, c->re, UtempLeaf(u));
    if (n > 0) Insert(g, next, false, kOpShlAssign, c->re, IntLeaf(n, 2));
    return 1;
  }
  // Here a1 itself is the second term and is added to the result directly, with no conversion
  // between them, so both must be of one size class.
  if (SizeClass(GetLeafSize(g, c->re)) != SizeClass(GetLeafSize(g, c->a1))) return 0;
  if (IsMemoryLeaf(c->re)) MakeUtempCode(g, 0x00, nullptr);
  if (IsMemoryLeaf(c->a1)) MakeUtempCode(g, 0x11, nullptr);
  SetOp(c, kOpShl);
  SetA2(c, IntLeaf(m - n, 2));
  Code* next = Insert(g, c, false, add ? kAddAssign : kOpSubAssign, c->re, c->a1);
  if (n > 0) Insert(g, next, false, kOpShlAssign, c->re, IntLeaf(n, 2));
  return 1;
}

// Signed division by +/-2^n. A plain right shift rounds down while division rounds towards zero,
// so abs-1 is first added to negative dividends. For -7 / 4: u2 = -1 & 3 = 3, plus -7 is -4,
// shifted by 2 gives -1, where the bare shift would give -2. The sequence is longer than one
// operation, hence the test that size is not being optimised.
int MakeDivShift(Gen& g, Code* c, bool remainder, int n, int type, std::int32_t a) {
  if (!IsLongType(type) || !HaveBlocks(g) || !g.opt.optLevel || g.opt.sizeOptLevel) return 0;
  int op = OpNum(c->op);
  bool assign = IsOpAssign(op);
  Leaf dividend = assign ? c->re : c->a1;
  // Negating as unsigned keeps INT32_MIN defined: its magnitude comes out as 0x80000000.
  std::uint32_t abs = a < 0 ? 0u - static_cast<std::uint32_t>(a) : static_cast<std::uint32_t>(a);
  Leaf u1 = UtempLeaf(MakeUtempSize(g, type));
  Leaf u2 = UtempLeaf(MakeUtempSize(g, type));
  Insert(g, c, true, kAssign, u1, dividend);
  Insert(g, c, true, kOpShr, u2, u1, IntLeaf(31, 2));
  Insert(g, c, true, kOpAndAssign, u2, IntLeaf(static_cast<std::int32_t>(abs - 1), type));
  Insert(g, c, true, kAddAssign, u2, u1);
  // Clearing the low n bits of the biased dividend gives the multiple of the divisor to subtract:
  // for -7 and 4 that is -4, leaving -3. The remainder takes the sign of the dividend, so the sign
  // of a plays no part here, while a quotient by a negative a needs the extra negation below.
  if (remainder) {
    Insert(g, c, true, kOpAndAssign, u2, IntLeaf(static_cast<std::int32_t>(0u - abs), type));
    Insert(g, c, true, kMinus, c->re, u1, u2);
  } else if (a >= 0) {
    Insert(g, c, true, kOpShr, c->re, u2, IntLeaf(n, 2));
  } else {
    Insert(g, c, true, kOpShrAssign, u2, IntLeaf(n, 2));
    Insert(g, c, true, kUminus, c->re, u2);
  }
  Remove(g, c);
  return -1;
}

// x &= ~2^n or x |= 2^n as one bit operation, not for long types and on
// memory only for bytes; the two-operand form copies its source first.
int SingleBit(Gen& g, Code* c, bool assign, int op, int bit, int type) {
  if (bit < 0 || IsLongType(type)) return 0;
  if (IsMemoryLeaf(c->re) && SizeClass(type) != 1) return 0;
  // A bit operation changes its target in place, so y has to be in x before it runs.
  if (!assign) Insert(g, c, true, kAssign, c->re, c->a1);
  SetOp(c, op);
  SetA1(c, IntLeaf(bit, 2));
  DropA2(c);
  return 1;
}

}  // namespace

// Simplifies c by its constant operand a, which is a1 in the op= forms and a2 in the others. The
// result is 0 when c is left as it was, 1 when it was rewritten in place and -1 when it was
// deleted, after which the caller must go on from the code it noted earlier.
int OptAriConst(Gen& g, Code* c, int type, std::int32_t a) {
  int op = OpNum(c->op);
  if (op < kAddAssign || op > kXor) return 0;
  bool assign = IsOpAssign(op);
  int base = assign ? TwoOperandOf(op) : op;
  bool uns = IsUnsignedType(type);
  std::uint32_t ua = static_cast<std::uint32_t>(a);
  // The variable operand: the result for op= forms, the first operand else.
  const Leaf y = assign ? c->re : c->a1;
  auto toAssign = [&]() {  // x = y op k becomes x = y
    SetOp(c, kAssign);
    DropA2(c);
    return 1;
  };
  // Takes the two-operand shift number and picks the form c already has: y * 8 becomes y << 3, and
  // x *= 8 becomes x <<= 3.
  auto shiftBy = [&](int opShift, int by) {
    SetOp(c, assign ? OpAssignOf(opShift) : opShift);
    if (assign)
      SetA1(c, IntLeaf(by, 2));
    else
      SetA2(c, IntLeaf(by, 2));
    return 1;
  };
  // The negation reads a1, which in the op= form still holds the constant, so the target is copied
  // there first.
  auto negate = [&]() {
    SetOp(c, kUminus);
    if (assign) SetA1(c, c->re);
    DropA2(c);
    return 1;
  };
  switch (base) {
    case kMul: {
      if (a == 0) {
        DropA2(c);
        BecomeConst(g, c, 0);
        return 1;
      }
      if (a == 1) return assign ? DeleteOpAssign(g, c) : toAssign();
      // Valid for unsigned operands too, because multiplication wraps: times 2^32 - 1 equals times
      // -1 modulo 2^32. Division below has to tell the two apart.
      if (a == -1) return negate();
      // Doubling is an add for a register and a shift for memory. OptSameOperand turns x + x in
      // memory into the same shift, so the two rules agree and do not undo each other.
      if (a == 2) {
        if (!IsMemoryLeaf(y)) {
          SetOp(c, assign ? kAddAssign : kPlus);
          if (assign)
            SetA1(c, c->re);
          else
            SetA2(c, c->a1);
          return 1;
        }
        return shiftBy(kOpShl, 1);
      }
      int n = Log2Exact(ua);
      if (n > 0) return shiftBy(kOpShl, n);
      if (a > 0 || uns) {
        // low is the lowest set bit. Two set bits mean a sum of powers, as in 12 = 8 + 4; a single
        // run of ones becomes a power of two when low is added, as in 14 + 2 = 16, and is a
        // difference. The sum is tried first, so 3 is handled as 2 + 1.
        std::uint32_t low = ua & (0u - ua);
        if (__builtin_popcount(ua) == 2) return MakeMulShift(g, c, type, ua, true);
        if (Log2Exact(ua + low) > 0) return MakeMulShift(g, c, type, ua, false);
      }
      return 0;
    }
    case kDiv: {
      // A zero divisor is reported, and since Log2Exact(0) is -1 no shift is built from it.
      if (a == 0) g.msg.put(160, g.funcName.c_str());
      if (a == 1) return assign ? DeleteOpAssign(g, c) : toAssign();
      // An unsigned divisor of all ones is the largest value, not -1.
      if (a == -1 && !uns) return negate();
      if (uns) {
        int n = Log2Exact(ua);
        return n > 0 ? shiftBy(kOpShr, n) : 0;
      }
      int n = Log2Exact(a < 0 ? 0u - ua : ua);
      return n > 0 ? MakeDivShift(g, c, false, n, type, a) : 0;
    }
    case kOpMod: {
      if (a == 0) g.msg.put(161, g.funcName.c_str());
      // An unsigned remainder by 2^n keeps the low n bits: x % 8 becomes x & 7. Signed values need
      // the bias that MakeDivShift adds.
      if (uns) {
        if (Log2Exact(ua) < 0) return 0;
        SetOp(c, assign ? kOpAndAssign : kOpAnd);
        Leaf mask = IntLeaf(static_cast<std::int32_t>(ua - 1), type);
        if (assign)
          SetA1(c, mask);
        else
          SetA2(c, mask);
        return 1;
      }
      int n = Log2Exact(a < 0 ? 0u - ua : ua);
      return n > 0 ? MakeDivShift(g, c, true, n, type, a) : 0;
    }
    case kOpShl:
    case kOpShr:
      if (a == 0) return assign ? DeleteOpAssign(g, c) : toAssign();
      if (a == 1 && base == kOpShl && !IsMemoryLeaf(y)) {
        SetOp(c, assign ? kAddAssign : kPlus);
        if (assign)
          SetA1(c, c->re);
        else
          SetA2(c, c->a1);
        return 1;
      }
      return 0;
    case kOpAnd: {
      if (a == 0) {
        DropA2(c);
        BecomeConst(g, c, 0);
        return 1;
      }
      // The two-operand form would need an extra copy, so it is tried just in a nonzero phase and
      // for a plain local result; otherwise it is left as an and.
      bool phase1Local = !assign && Flow(g).peepPhase && IsPlainLocal(c->re);
      if (!assign && !phase1Local) return 0;
      int t = type & 0x0F;
      // The complement shows the bits the and clears, cut to the operand's width so that sign
      // extension of the constant does not count. For x &= 0xFFFB in 16 bits it is 4, which makes
      // a clear of bit 2. A mask of all ones leaves 0, for which Log2Exact gives -1 and nothing is
      // changed.
      std::uint32_t comp = ~ua;
      if (SizeClass(t) == 1) comp &= 0xFF;
      if (SizeClass(t) == 2) comp &= 0xFFFF;
      int bit = Log2Exact(comp);
      return SingleBit(g, c, assign, kOpBclr, bit, t);
    }
    case kOpOr: {
      if (a == 0) return assign ? DeleteOpAssign(g, c) : toAssign();
      bool phase1Local = !assign && Flow(g).peepPhase && IsPlainLocal(c->re);
      if (!assign && !phase1Local) return 0;
      int t = type & 0x0F;
      int bit = Log2Exact(ua);
      return SingleBit(g, c, assign, kOpBset, bit, t);
    }
    case kXor:
      if (a == 0) return assign ? DeleteOpAssign(g, c) : toAssign();
      return 0;
    case kPlus:
    case kMinus:
      if (a == 0) return assign ? DeleteOpAssign(g, c) : toAssign();
      // x + -3 becomes x - 3 and the reverse, which also lets PeepOpt's increment and decrement
      // step see a positive amount. INT32_MIN has no positive counterpart and is left out.
      if (a < 0 && !uns && a != INT32_MIN) {
        int flipped = base == kPlus ? kMinus : kPlus;
        SetOp(c, assign ? OpAssignOf(flipped) : flipped);
        Leaf k = assign ? c->a1 : c->a2;
        k.value = -a;
        if (assign)
          c->a1 = k;
        else
          c->a2 = k;
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Replaces a 32-bit multiply, divide or remainder by a run-time call. The routine index is 0, 1 or
// 2 for signed and 3 more for unsigned, so an unsigned remainder is 5; the same number selects the
// bit in g.ariRoutines that records the routine as used. On 1, c itself has left the list.
int MakeAriCall(Gen& g, Code* c, int type) {
  if (!HaveBlocks(g)) return 0;
  if (type & 0x88) g.msg.put(754, "makeAriCall");
  if (SizeClass(type) != 3) return 0;
  int op = OpNum(c->op);
  bool assign = IsOpAssign(op);
  int base = assign ? TwoOperandOf(op) : op;
  int index = base == kMul ? 0 : base == kDiv ? 1 : 2;
  if (IsUnsignedType(type)) index += 3;
  Code* call = NewFlowCode(g, kAricall);
  call->re = c->re;
  call->a1 = assign ? c->re : c->a1;
  call->a2 = assign ? c->a1 : c->a2;
  call->fop = static_cast<std::uint8_t>(index);
  ChgCode(g, call, c);
  g.ariRoutines = static_cast<std::uint8_t>(g.ariRoutines | (1u << index));
  return 1;
}

// Handles codes whose two inputs are the same value, with the return values of OptAriConst: 0 for
// unchanged, 1 for rewritten, -1 for deleted. Because EqualLeaf refuses symbols marked 0x20, x - x
// is not folded for them and both reads remain.
int OptSameOperand(Gen& g, Code* c) {
  int op = OpNum(c->op);
  switch (op) {
    case kAssign:
    case kConv:
    case kOpAndAssign:
    case kOpOrAssign:
      if (!EqualLeaf(c->re, c->a1)) return 0;
      return DeleteOpAssign(g, c);
    case kAddAssign:
      if (!EqualLeaf(c->re, c->a1) || !IsMemoryLeaf(c->re)) return 0;
      SetOp(c, kOpShlAssign);
      SetA1(c, IntLeaf(1, 2));
      return 1;
    case kOpSubAssign:
    case kOpModAssign:
    case kXorAssign:
      if (!EqualLeaf(c->re, c->a1)) return 0;
      BecomeConst(g, c, 0);
      return 1;
    case kMinus:
    case kOpMod:
    case kXor:
      if (!EqualLeaf(c->a1, c->a2)) return 0;
      DropA2(c);
      BecomeConst(g, c, 0);
      return 1;
    case kPlus:
      if (!EqualLeaf(c->a1, c->a2) || !IsMemoryLeaf(c->a1)) return 0;
      SetOp(c, kOpShl);
      SetA2(c, IntLeaf(1, 2));
      return 1;
    case kOpAnd:
    case kOpOr:
      if (!EqualLeaf(c->a1, c->a2)) return 0;
      SetOp(c, kAssign);
      DropA2(c);
      return 1;
    default:
      return 0;
  }
}

// Returns the truth of comparing a variable with itself, or -1 when that is not the case at hand.
// A compare has already been rewritten to its constant on return; a branch is left untouched, and
// the caller must pass the truth on to Decide.
int CalcSameCmp(Gen& g, Code* c) {
  if (!EqualLeaf(c->a1, c->a2) || !(c->a1.kind & kVariable)) return -1;
  // What comparing a value with itself gives; a compare (not a branch)
  // becomes that constant.
  struct SelfCompare {
    int op;
    int truth;
    bool compare;
  };
  static constexpr SelfCompare kSelf[] = {{kLe, 1, true},   {kGe, 1, true},   {kEq, 1, true},   {kLt, 0, true},
                                          {kGt, 0, true},   {kNe, 0, true},   {kBle, 1, false}, {kBge, 1, false},
                                          {kBeq, 1, false}, {kBlt, 0, false}, {kBgt, 0, false}, {kBne, 0, false}};
  const int op = OpNum(c->op);
  for (const SelfCompare& e : kSelf) {
    if (e.op != op) continue;
    if (e.compare) {
      DropA2(c);
      BecomeConst(g, c, e.truth);
    }
    return e.truth;
  }
  return -1;
}

// Brings x = x op y into the form x op= y, directly or by removing a copy through a temporary. It
// may return -1, passed on from OptSameOperand, so callers must check for a deleted code as well.
int MakeAssOp(Gen& g, Code* c) {
  int op = OpNum(c->op);
  if (!IsTwoOperand(op)) return 0;
  // Needed for the second operand: x = y + x may become x += y, but x = y - x may not become x -=
  // y.
  bool commutative = (c->op & kCommutative) != 0;
  if (EqualLeaf(c->re, c->a1)) {
    SetOp(c, OpAssignOf(op));
    SetA1(c, c->a2);
    return 1;
  }
  if (commutative && EqualLeaf(c->re, c->a2)) {
    SetOp(c, OpAssignOf(op));
    return 1;
  }
  if (EqualLeaf(c->a1, c->a2)) return OptSameOperand(g, c);
  if (!Flow(g).peepPhase) return 0;
  // Finds the copy t = x through the temporary's recorded definition, so that t = x; x = t + y
  // shrinks to x += y.
  auto copyOf = [&](const Leaf& l) -> Code* {
    if (l.kind != kLeafTemp || !l.sym->def) return nullptr;
    Code* d = l.sym->def;
    if (OpNum(d->op) != kAssign || !EqualLeaf(d->a1, c->re)) return nullptr;
    return d;
  };
  if (Code* d = copyOf(c->a1)) {
    Remove(g, d);
    SetOp(c, OpAssignOf(op));
    SetA1(c, c->a2);
    return 1;
  }
  if (commutative)
    if (Code* d = copyOf(c->a2)) {
      Remove(g, d);
      SetOp(c, OpAssignOf(op));
      return 1;
    }
  Code* next = c->next;
  // The mirrored case, with the copy behind the operation: t = x + y; x = t also becomes x += y.
  // The target leaf is saved by value because the code that holds it is removed first.
  if (c->re.kind == kLeafTemp && c->re.sym->def && next && OpNum(next->op) == kAssign && EqualLeaf(next->a1, c->re) &&
      EqualLeaf(next->re, c->a1)) {
    Leaf x = next->re;
    Remove(g, next);
    Recount(c->re, x);
    c->re = x;
    SetOp(c, OpAssignOf(op));
    SetA1(c, c->a2);
    return 1;
  }
  return 0;
}

namespace {

// A decided branch: taken becomes JMP, not taken goes.
Code* Decide(Gen& g, Code* c, bool taken) {
  // Read before c can leave the list; the caller goes on from it in either case.
  Code* next = c->next;
  if (taken) {
    SetOp(c, kJmp);
    c->label = JumpLabel(c);
    SetA1(c, Leaf());
    DropA2(c);
  } else {
    Remove(g, c);
  }
  return next;
}

// "if ((x & 2^n) ==/!= 0)": a bit test of x.
bool BitTest(Gen& g, Code* c) {
  int op = OpNum(c->op);
  if ((op != kBeq && op != kBne) || !IsIntConstLeaf(c->a2) || c->a2.value != 0) return false;
  // Two uses are the write in the and, and the read in this branch, so the and can go once the
  // branch tests x itself. For t = x & 8; if (t == 0) the result is a jump when bit 3 of x is
  // clear.
  if (c->a1.kind != kLeafTemp || c->a1.sym->uses != 2) return false;
  Code* d = c->prev;
  if (!d || OpNum(d->op) != kOpAnd || !EqualLeaf(d->re, c->a1) || !IsIntConstLeaf(d->a2)) return false;
  int bit = Log2Exact(static_cast<std::uint32_t>(d->a2.value));
  if (bit < 0) return false;
  SetOp(c, op == kBeq ? kJrbc : kJrbs);
  SetA1(c, d->a1);
  SetA2(c, IntLeaf(bit, 2));
  Remove(g, d);
  return true;
}

bool NextComparesWithZero(const Code* c) {
  const Code* n = c->next;
  if (!n) return false;
  int op = OpNum(n->op);
  return (op >= kLe && op <= kNe) || IsCompareBranch(op) ? IsIntConstLeaf(n->a2) && n->a2.value == 0 : false;
}

// x = M right after P: reuse what P loaded from or stored into M.
bool OptAssMem(Gen& g, Code* c, Code* p) {
  if (!p || OpNum(p->op) != kAssign || Volatile(g, c->a1) || IsMemFormLeaf(c->a1)) return false;
  auto registerLike = [](const Leaf& l) { return IsPlainLocal(l) && !(l.sym->allocClass & kAwMemory); };
  // After y = M, x = M becomes x = y. The second case below covers M = y followed by x = M. In
  // both the replacement has to be a register or constant, else one memory read would just be
  // traded for another.
  if (EqualLeaf(p->a1, c->a1) && registerLike(p->re)) {
    SetA1(c, p->re);
    return true;
  }
  if (EqualLeaf(p->re, c->a1) &&
      (registerLike(p->a1) || IsIntConstLeaf(p->a1) || (p->a1.kind & ~kIndirect) == kLeafUtemp) &&
      !(p->a1.kind & kIndirect)) {
    SetA1(c, p->a1);
    return true;
  }
  return false;
}

std::uint16_t MaskKind(int container) { return IntConstKind(container == 8 ? 5 : container == 16 ? 6 : 7); }

// Shifting a 32-bit one by 32 is undefined, so the full container is a case of its own; the field
// masks below guard their width the same way.
std::uint32_t ContainerMask(int container) { return container >= 32 ? 0xFFFFFFFFu : (1u << container) - 1; }

// A constant stored into a bit field: bit operations on its container.
bool FoldBfins(Gen& g, Code* c) {
  if (!IsIntConstLeaf(c->a1)) return false;
  int w = c->bfWidth, off = c->bfOffset, cw = c->bfContainer;
  std::uint32_t v = static_cast<std::uint32_t>(c->a1.value);
  if (w == 1 && cw == 8) {
    SetOp(c, (v & 1) ? kOpBset : kOpBclr);
    // Field offsets count from the top bit of the container while bit operations count from the
    // bottom, so offset 0 in 8 bits is bit 7.
    SetA1(c, IntLeaf(cw - off - 1, 2));
    return true;
  }
  int shift = cw - off - w;
  std::uint32_t field = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1;
  // For a 3-bit field at offset 2 of 8 bits, shift is 3 and mask is 0x38. Storing 5 gives value
  // 0x28: first and with 0xC7, then or with 0x28. Storing 7 sets the whole field and needs just
  // the or; storing 0 needs just the and.
  std::uint32_t mask = (field << shift) & ContainerMask(cw);
  std::uint32_t value = ((v & field) << shift) & ContainerMask(cw);
  auto constant = [&](std::uint32_t k) {
    Leaf l;
    l.kind = MaskKind(cw);
    l.value = static_cast<std::int32_t>(k);
    return l;
  };
  if (value == mask) {
    SetOp(c, kOpOrAssign);
    SetA1(c, constant(value));
    return true;
  }
  if (value != 0 && (c->re.kind & kIndirect) && (c->re.kind & kTempClass)) {
    Flow(g).curCode = c;
    MakeUtempCode(g, 0x03, nullptr);
  }
  SetOp(c, kOpAndAssign);
  SetA1(c, constant(~mask & ContainerMask(cw)));
  if (value != 0) Insert(g, c, false, kOpOrAssign, c->re, constant(value));
  return true;
}

// A field extracted only for the branch after it.
bool FoldBfext(Gen& g, Code* c) {
  Code* b = c->next;
  if (!b || (OpNum(b->op) != kBeq && OpNum(b->op) != kBne) || !IsIntConstLeaf(b->a2)) return false;
  if (!IsPlainVarLeaf(c->re) || c->re.sym->kind != SymKind::kTemp || c->re.sym->uses != 2 || !EqualLeaf(b->a1, c->re))
    return false;
  int w = c->bfWidth, off = c->bfOffset, cw = c->bfContainer;
  bool beq = OpNum(b->op) == kBeq;
  std::int32_t k = b->a2.value;
  if (w == 1) {
    // The set field reads 1, or -1 in the result's width when signed.
    const int rs = GetLeafSize(g, c->re) & 3;
    const std::uint32_t width = rs == 1 ? 0xFFu : rs == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    // A signed one-bit field holds 0 or -1, so its set value is 0xFFFF in a 16-bit result, against
    // 1 when unsigned. The constant is compared in that same width, so that -1 matches however it
    // is stored.
    const std::uint32_t set = (c->bfUnsigned ? 1u : 0xFFFFFFFFu) & width;
    const bool zero = (static_cast<std::uint32_t>(k) & width) == 0;
    if (zero || (static_cast<std::uint32_t>(k) & width) == set) {
      bool testSet = zero != beq;  // BNE 0 and BEQ set: the bit is set
      SetOp(b, testSet ? kJrbs : kJrbc);
      SetA1(b, c->a1);
      SetA2(b, IntLeaf(cw - off - 1, 2));
      Remove(g, c);
      return true;
    }
    // The constant is a value the field can't hold, such as 1 for a signed bit. Equality then
    // fails for sure: the BEQ goes away and the BNE turns into a plain jump.
    if (beq) {
      Remove(g, b);
    } else {
      SetOp(b, kJmp);
      b->label = JumpLabel(b);
      SetA1(b, Leaf());
      DropA2(b);
    }
    return true;
  }
  // The mask below leaves the field at its place instead of shifting it down. That keeps zero
  // apart from nonzero but changes other values, so a compare with another constant can't use it.
  if (k != 0) return false;
  std::uint32_t field = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1;
  Leaf mask;
  mask.kind = MaskKind(cw);
  mask.value = static_cast<std::int32_t>((field << (cw - off - w)) & ContainerMask(cw));
  SetOp(c, kOpAnd);
  SetA2(c, mask);
  return true;
}

// An unsigned field at the low end of its container is a mask.
bool FoldLowBfext(Code* c) {
  int w = c->bfWidth, off = c->bfOffset, cw = c->bfContainer;
  // With no bits below the field no shift is needed: 4 bits at offset 4 of 8 are x & 0x0F. A
  // signed field would need its sign extended, which a mask doesn't do.
  if (!c->bfUnsigned || off + w != cw || (w == 1 && cw == 8)) return false;
  Leaf mask;
  mask.kind = MaskKind(cw);
  mask.value = static_cast<std::int32_t>(w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1);
  SetOp(c, kOpAnd);
  SetA2(c, mask);
  return true;
}

// t = a; a = b; b = t: an exchange of a and b.
bool OptSwapAss(Gen& g, Code* n) {
  Code* c = n->next;
  Code* pin = nullptr;
  if (c && OpNum(c->op) == 3) {
    // One code with op number 3 may stand between the first two assignments; it is remembered so
    // that the three can still be matched.
    pin = c;
    c = c->next;
  }
  Code* d = c ? c->next : nullptr;
  if (!c || !d || OpNum(c->op) != kAssign || OpNum(d->op) != kAssign) return false;
  const Leaf t = n->re;
  // EX takes bytes and words: no long, float or double.
  const int size = GetLeafSize(g, t) & 0x0F;
  if (!IsPlainLocal(t) || IsLongType(size) || (size & 0x08) || !EqualLeaf(d->a1, t)) return false;
  if (!EqualLeaf(c->re, n->a1) || !EqualLeaf(d->re, c->a1)) return false;
  Leaf a = c->re, b = d->re;
  if (EqualLeaf(a, t) || EqualLeaf(b, t)) return false;
  // Here t is written by the first code and read by the last one, so it disappears. The first two
  // codes become the exchange pair and the third is removed.
  if (t.sym->uses == 2) {
    Code* first = n;
    SetOp(n, 9);
    SetA1(n, Leaf());
    SetOp(c, 9);
    SetA1(c, Leaf());
    // The pair names both operands, b in the first code and a in the second. When b is in memory
    // they change places, so that b stands in the second.
    if (!IsMemoryLeaf(b)) {
      Recount(n->re, b);
      n->re = b;
    } else {
      Recount(n->re, a);
      n->re = a;
      Recount(c->re, b);
      c->re = b;
    }
    Remove(g, d);
    // The remembered code sits between the two halves of the exchange, which must follow each
    // other, so it is moved in front of them.
    if (pin) {
      ChainUnlink(g.codeHead, g.codeTail, pin);
      ChainLinkBefore(g.codeHead, first, pin, pin);
    }
    return true;
  }
  // t is read again later, so its assignment stays and the second and third codes form the pair,
  // again with a memory operand in the second.
  if (IsMemoryLeaf(a) && IsMemoryLeaf(b)) return false;
  SetOp(c, 9);
  SetA1(c, Leaf());
  SetOp(d, 9);
  SetA1(d, Leaf());
  if (IsMemoryLeaf(a)) {
    Recount(c->re, b);
    c->re = b;
    Recount(d->re, a);
    d->re = a;
  }
  return true;
}

// T = y op' z; x = T op w, T read only there: x = y op' z; x op= w.
bool IntoResult(Gen& g, Code* c) {
  Code* d = c->prev;
  const Leaf& t = c->a1;
  if (!d || !IsPlainVarLeaf(t) || t.sym->kind != SymKind::kTemp || t.sym->uses != 2) return false;
  // The code in front must produce T without reading its old value, since its result is about to
  // be redirected to x.
  if (!(d->op & kWritesRe) || (d->op & kReadsRe) || !EqualLeaf(d->re, t) || OpNum(d->op) >= kCcall) return false;
  const Leaf x = c->re;
  if (!IsPlainVarLeaf(x) || (x.sym->kind != SymKind::kAuto && x.sym->kind != SymKind::kParam) ||
      !(x.sym->allocClass & kAwCandidate))
    return false;
  bool same = EqualLeaf(c->a2, t);
  // x is now written before w is read, so w must not be x. For T = y + 1; x = T ^ w the result is
  // x = y + 1; x ^= w.
  if (!same && !IsIntConstLeaf(c->a2) && !(IsVarLeaf(c->a2) && !EqualLeaf(c->a2, x))) return false;
  Recount(d->re, x);
  d->re = x;
  SetOp(c, OpAssignOf(OpNum(c->op)));
  SetA1(c, same ? x : c->a2);
  DropA2(c);
  // With x as its result the first code may now have x as an operand too: x = x + 1 becomes x +=
  // 1.
  if (IsTwoOperand(OpNum(d->op))) MakeAssOp(g, d);
  return true;
}

// x = M right after label L: a jump to L from a block that just loaded or
// stored M sets x itself and jumps past this code.
void BraMemAss(Gen& g, Code* n) {
  Code* lab = n->prev;
  if (!HaveBlocks(g) || Volatile(g, n->a1) || IsMemFormLeaf(n->a1)) return;
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    Code* jmp = b->codeLast;
    // Looks for blocks that end in a jump to this label and hold at least one more code, so that
    // the code in front of the jump belongs to the same block.
    if (!(b->flag & kBlkJump) || b->codeCount < 2 || !jmp || OpNum(jmp->op) != kJmp || jmp->label != lab->label)
      continue;
    Code* p = jmp->prev;
    if (!p || OpNum(p->op) != kAssign) continue;
    auto candidate = [](const Leaf& l) { return IsPlainLocal(l) && (l.sym->allocClass & kAwCandidate); };
    Leaf v;
    if (EqualLeaf(p->a1, n->a1) && candidate(p->re)) {
      v = p->re;
    } else if (EqualLeaf(p->re, n->a1) && (candidate(p->a1) || IsIntConstLeaf(p->a1) || p->a1.kind == kLeafUtemp)) {
      v = p->a1;
    } else {
      continue;
    }
    if (g.opt.traceMode) g.out.write(";BraMemAss " + CodeText(g, false, p) + "\n");
    // The jumping path gets x from the register or constant it already has. The load behind the
    // label stays for the other paths that reach it.
    Insert(g, jmp, true, kAssign, n->re, v);
    Code* after = n->next;
    // The jump needs a target behind the load. A label already there is reused, which also serves
    // later blocks of this loop once one has been made. The list is scanned for the highest number
    // in use, so that the next one is new.
    if (!after || OpNum(after->op) != kLab) {
      for (Code* x = g.codeHead; x; x = x->next)
        if (OpNum(x->op) == kLab && x->label > g.lastLabel) g.lastLabel = x->label;
      if (g.lastLabel >= 0xFFFE) g.msg.put(137);
      Code* l = NewFlowCode(g, kLab);
      l->label = ++g.lastLabel;
      l->re.kind = kLeafLabel;
      l->re.value = l->label;
      InsCodeAfter(g, l, n);
      after = l;
    }
    // The label number is kept both in the jump and in its operand, and the two must agree.
    jmp->label = after->label;
    jmp->re.value = after->label;
  }
}

// The widening conversion of an 8-bit plain variable into the temporary l,
// among the codes in front of c; null when none.
Code* NarrowSource(Gen& g, Code* c, const Leaf& l, Code* d1, Code* d2) {
  // Two uses mean that the conversion writes the temporary and c alone reads it, so the conversion
  // can be dropped. Signed and unsigned sources both qualify, as the kind of extension affects
  // just the high byte, which the caller discards.
  if (!IsPlainVarLeaf(l) || l.sym->kind != SymKind::kTemp || l.sym->uses != 2) return nullptr;
  for (Code* d : {d1, d2}) {
    if (!d || OpNum(d->op) != kConv || !EqualLeaf(d->re, l) || d == c) continue;
    if (IsPlainVarLeaf(d->a1) && (GetLeafSize(g, d->a1) & 0x0B) == 1 && (GetLeafSize(g, d->re) & 0x0B) == 2 &&
        !Volatile(g, d->a1))
      return d;
  }
  return nullptr;
}

// x = CONV T, T = A op B in 16 bits from the 8-bit values a and b (or a
// constant) and read only there: the low byte of +, -, &, | and ^ depends
// only on the operands' low bytes, so x = a op b in 8 bits.  The
// quotient, remainder, right shift and product keep their wide form.
bool PeepAsIf(Gen& g, Code* c) {
  int op = OpNum(c->op);
  if (op != kPlus && op != kMinus && op != kOpAnd && op != kOpOr && op != kXor) return false;
  Code* conv = c->next;
  const Leaf t = c->re;
  if (!conv || OpNum(conv->op) != kConv || !EqualLeaf(conv->a1, t)) return false;
  if (!IsPlainVarLeaf(t) || t.sym->kind != SymKind::kTemp || t.sym->uses != 2) return false;
  const Leaf x = conv->re;
  if (!IsPlainVarLeaf(x) || (GetLeafSize(g, x) & 0x0B) != 1 || (GetLeafSize(g, t) & 0x0B) != 2) return false;
  Code* d1 = c->prev;
  Code* d2 = d1 ? d1->prev : nullptr;
  Code* da = NarrowSource(g, c, c->a1, d1, d2);
  if (!da) return false;
  Code* db = nullptr;
  Leaf b;
  if (IsIntConstLeaf(c->a2)) {
    // Nothing may stand between the conversion and the code.
    if (da != d1) return false;
    b = c->a2;
    int code = GetLeafSize(g, x) & 0x0F;
    // The constant is cut to its low byte and read in the type of x: 0x1F0 becomes 240 for an
    // unsigned x and -16 for a signed one.
    std::int32_t v = c->a2.value & 0xFF;
    if (!(code & 0x04) && v >= 0x80) v -= 0x100;
    RetypeConst(g, b, code);
    b.value = v;
  } else {
    db = NarrowSource(g, c, c->a2, d1, d2);
    // With two variable operands the two codes in front must be the two different conversions, in
    // either order, so again nothing stands between them and c.
    if (!db || db == da) return false;
    b = db->a1;
  }
  // Copied by value, because the conversion that holds it is removed below. As an example of the
  // fold, 200 + 100 is 300 in 16 bits, whose low byte 44 is also the 8-bit sum.
  const Leaf a = da->a1;
  Recount(c->re, x);
  c->re = x;
  SetA1(c, a);
  SetA2(c, b);
  Remove(g, conv);
  Remove(g, da);
  if (db) Remove(g, db);
  if (g.opt.traceMode) g.out.write(";Peep-AsIf " + CodeText(g, false, c) + "\n");
  return true;
}

}  // namespace

void PeepOpt(Gen& g, int phase) {
  FlowState& f = Flow(g);
  // Kept in the shared flow state because helpers such as MakeMulShift, OptAriConst and MakeAssOp
  // test it to decide which rewrites are open to them.
  f.peepPhase = phase;
  if (phase)
    MakeBlock(g, false);
  else
    f.blocks = nullptr;  // phase 0 works without a block table
  for (Code* c = g.codeHead; c;) {
    // Noted before the rewrites, which may delete c or insert codes behind it. Some also remove
    // this next code, such as FoldBfext or MakeAssOp, so the loop goes on through LiveFrom(next)
    // and not with next itself.
    Code* next = c->next;
    int op = OpNum(c->op);
    f.curCode = c;
    if (op == kAssign && (c->a1.kind & (kIndirect | kMemForm | kStaticStorage)) && c->prev) {
      if (OpNum(c->prev->op) == kAssign)
        OptAssMem(g, c, c->prev);
      else if (OpNum(c->prev->op) == kLab && phase && !g.opt.sizeOptLevel)
        BraMemAss(g, c);
    }
    if (op == kAssign) {
      // A store the next code overwrites.
      // The next code must not read memory: it might read this store.
      if (g.opt.optLevel && (c->re.kind & (kIndirect | kMemForm | kStaticStorage)) && next &&
          OpNum(next->op) == kAssign && EqualLeaf(next->re, c->re) && !Volatile(g, c->re) && !(c->re.kind & kMemForm) &&
          !IsMemoryLeaf(next->a1)) {
        Remove(g, c);
        c = LiveFrom(next);
        continue;
      }
    }
    if ((op == kAssign || op == kConv || IsOpAssign(op)) && EqualLeaf(c->re, c->a1) && (c->op & kHasA1)) {
      if (OptSameOperand(g, c) < 0) {
        c = LiveFrom(next);
        continue;
      }
      op = OpNum(c->op);
    }
    if (IsOpAssign(op) && IsIntConstLeaf(c->a1)) {
      int r = OptAriConst(g, c, ConstTypeCode(c->a1.kind), c->a1.value);
      if (r < 0) {
        c = LiveFrom(next);
        continue;
      }
      if (r > 0) op = OpNum(c->op);
    }
    // Comes after the constant rules, so a multiply or divide that could be done by shifts no
    // longer reaches the run-time call.
    if (op == kOpMulAssign || op == kOpDivAssign || op == kOpModAssign) {
      if (MakeAriCall(g, c, GetLeafSize(g, c->re) & 0xFF)) {
        c = LiveFrom(next);
        continue;
      }
    }
    // On success the conversion that was next has been removed, so next has to be read again.
    if (IsTwoOperand(op) && phase && PeepAsIf(g, c)) next = c->next;
    if (IsTwoOperand(op)) {
      int r = 0;
      if (IsIntConstLeaf(c->a2)) r = OptAriConst(g, c, ConstTypeCode(c->a2.kind), c->a2.value);
      if (r < 0) {
        c = LiveFrom(next);
        continue;
      }
      op = OpNum(c->op);
      if (op == kMinus && IsIntConstLeaf(c->a1) && c->a1.value == 0) {
        SetOp(c, kUminus);
        SetA1(c, c->a2);
        DropA2(c);
        op = kUminus;
      }
      if (IsTwoOperand(op)) {
        if (MakeAssOp(g, c) < 0) {
          c = LiveFrom(next);
          continue;
        }
        op = OpNum(c->op);
      }
      // The call takes the code's place: the old code is out of the list.
      if ((op == kMul || op == kDiv || op == kOpMod) && MakeAriCall(g, c, GetLeafSize(g, c->re) & 0xFF)) {
        c = LiveFrom(next);
        continue;
      }
      op = OpNum(c->op);
    }
    if (op == kAdd) {
      const Leaf* other = nullptr;
      if (IsIntConstLeaf(c->a2) && c->a2.value == 0)
        other = &c->a1;
      else if (IsIntConstLeaf(c->a1) && c->a1.value == 0)
        other = &c->a2;
      if (other) {
        // A copy, since other points into c, whose operands are replaced in the lines below.
        Leaf keep = *other;
        bool same = (GetLeafSize(g, c->re) & 0x0F) == (GetLeafSize(g, keep) & 0x0F);
        SetOp(c, same ? kAssign : kConv);
        SetA1(c, keep);
        DropA2(c);
      }
    }
    if (((op >= kLe && op <= kNe) || IsCompareBranch(op)) && (c->op & kHasA2)) {
      if (IsIntConstLeaf(c->a1) && IsIntConstLeaf(c->a2)) {
        // A compare of constants leaves its 0 or 1 in the result, converted to that type; a branch
        // has no result and is settled by Decide.
        if (op >= kLe && op <= kNe) {
          Leaf folded;
          CalcIntNum(g, op, &folded, c->a1, &c->a2);
          DropA2(c);
          SetA1(c, folded);
          CalcConv(g, c);
        } else {
          next = Decide(g, c, CalcIntNum(g, op, nullptr, c->a1, &c->a2));
        }
        c = LiveFrom(next);
        continue;
      }
      if (BitTest(g, c)) {
        c = LiveFrom(next);
        continue;
      }
      int same = CalcSameCmp(g, c);
      // A compare has been rewritten by CalcSameCmp already, so just the branches are left to
      // decide here.
      if (same >= 0 && IsCompareBranch(op)) next = Decide(g, c, same == 1);
      c = LiveFrom(next);
      continue;
    }
    // A field that fills its container has no neighbours to preserve, so inserting or extracting
    // it is a plain conversion.
    if ((op == kOpBfins || op == kOpBfext) && c->bfWidth == c->bfContainer && c->bfOffset == 0) {
      SetOp(c, kConv);
      DropA2(c);
    } else if (op == kOpBfins) {
      FoldBfins(g, c);
    } else if (op == kOpBfext) {
      if (!FoldBfext(g, c)) FoldLowBfext(c);
    }
    // Skips an intermediate step of a widening chain: t = CONV a; x = t becomes a direct widening
    // of a, provided nothing else reads t.
    if (op == kLdir && c->prev && IsPlainVarLeaf(c->a1) && c->a1.sym->kind == SymKind::kTemp && c->a1.sym->uses == 2 &&
        (OpNum(c->prev->op) == kLdir || OpNum(c->prev->op) == kConv) && EqualLeaf(c->prev->re, c->a1)) {
      Code* d = c->prev;
      SetA1(c, d->a1);
      Remove(g, d);
    }
    if (phase && op == kAssign && IsPlainLocal(c->re) && OptSwapAss(g, c)) {
      c = LiveFrom(next);
      continue;
    }
    if (phase && IsTwoOperand(OpNum(c->op)) && IntoResult(g, c)) {
      c = LiveFrom(next);
      continue;
    }
    // Amounts from 1 to 8 become an increment or decrement, with the amount left in a1. A register
    // target followed by a compare with zero keeps its add or subtract; a memory target is
    // converted regardless.
    if (phase && (op == kAddAssign || op == kOpSubAssign) && IsIntConstLeaf(c->a1) && c->a1.value >= 1 &&
        c->a1.value <= 8 && (IsMemoryLeaf(c->re) || !NextComparesWithZero(c))) {
      SetOp(c, op == kAddAssign ? kOpInc : kOpDec);
    }
    c = LiveFrom(next);
  }
  if (!f.utemps.empty()) JoinUtemp(g, true);
  if (phase) {
    g.arenas.reset(kArenaScratch6);
    g.arenas.reset(kArenaScratch5);
  }
}

}  // namespace qrgen
