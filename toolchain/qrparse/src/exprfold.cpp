// The expression optimiser: the tree walk, memory operands, assignments,
// conversions, and constant folding with reassociation.
#include <cmath>
#include <limits>

#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "inline.h"

namespace qrparse {

namespace {

bool FoldConstant(const Leaf* l) { return l && (l->kind & (kFlagInteger | kFlagFloating)); }
bool FoldInteger(const Leaf* l) { return l && (l->kind & kFlagInteger); }
bool FoldTemporary(const Leaf* l) { return l && (l->kind & kFlagTemporary); }
bool FoldSigned(std::uint16_t code) { return code & 0x08; }

double ReadConstant(const Leaf* l) {
  if (l->kind & kFlagFloating) return l->fvalue;
  return FoldSigned(l->typeCode) ? double(l->value) : double(static_cast<std::uint32_t>(l->value));
}

// The largest and smallest normal float and double.
constexpr double kFloatMax = std::numeric_limits<float>::max();
constexpr double kFloatMin = std::numeric_limits<float>::min();
constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr double kDoubleMin = std::numeric_limits<double>::min();

}  // namespace

Leaf* ExprCode::convConstLeaf(Leaf* l, const Type* t, bool warn) {
  if (!l || !t) return l;
  if (f_.settings.warnLevel < 2) warn = false;
  std::uint16_t code = t->code;
  if ((code & 0x20) && !(code & 0xFFC0)) {
    double v = ReadConstant(l);
    if (!(l->kind & kFlagFloating)) {
      Leaf* n = f_.arenas.make<Leaf>(7);
      *n = *l;
      l = n;
    }
    if ((code & 7) == 5 && std::fabs(v) > kFloatMax) {
      if (warn) f_.reporter.report(510);
      v = v < 0 ? -kFloatMax : kFloatMax;
    }
    l->fvalue = v;
    l->kind = (code & 7) == 5 ? kLeafFloatConst : (code & 7) == 6 ? kLeafDoubleConst : kLeafLongDoubleConst;
  } else {
    bool isSigned = (code & 0x08) && !(code & 0xFF00);
    std::uint32_t word;
    if (l->kind & kFlagFloating) {
      if (warn) f_.reporter.report(514);
      double v = l->fvalue;
      if (isSigned)
        word = v >= 2147483647.0    ? 0x7FFFFFFFu
               : v <= -2147483648.0 ? 0x80000000u
                                    : static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
      else
        word = v >= 4294967295.0   ? 0xFFFFFFFFu
               : v < -2147483648.0 ? 0u
               : v < 0             ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v))
                                   : static_cast<std::uint32_t>(v);
      l->fvalue = 0;
    } else {
      word = static_cast<std::uint32_t>(l->value);
    }
    std::uint32_t before = word;
    std::uint32_t size = t->size;
    if (code & 0xFF00) size = t->size;
    if (!isSigned) {
      if (size == 1) {
        word &= 0xFF;
        l->kind = kLeafUCharConst;
      } else if (size == 2) {
        word &= 0xFFFF;
        l->kind = t->index == kUInt ? kLeafUIntConst : kLeafUShortConst;
      } else {
        l->kind = kLeafULongConst;
      }
    } else if ((code & 0xFF) == 0x0C) {
      l->kind = kLeafLongConst;
    } else if ((code & 0xFF) == 0x09) {
      word = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(word & 0xFF)));
      l->kind = kLeafSChar;
    } else {
      word = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word & 0xFFFF)));
      l->kind = t->index == kInt ? kLeafIntConst : kLeafShortConst;
    }
    if (warn && size <= 2 && word != before && !(l->kind & kFlagFloating)) f_.reporter.report(514);
    l->value = static_cast<std::int32_t>(word);
  }
  l->type = t;
  l->typeCode = code;
  return l;
}

bool ExprCode::chkCmpMaxMin(Node* cmp, const Type* t) {
  Leaf* k = cmp ? cmp->right : nullptr;
  if (!k || !FoldConstant(k) || !t) return false;
  double v = ReadConstant(k);
  const Type* type = TypeTable::strip(const_cast<Type*>(t));
  while (type && IsAttribute(type)) type = TypeTable::strip(type->target);
  if (!type || (type->code & 0x3F) == 3) return false;
  int op = OpOf(cmp);
  bool equality = op == 44 || op == 45;
  double lo, hi;
  std::uint16_t code = type->code;
  if (type->kind == kKindBitField) {
    const Type* base = type->target ? TypeTable::strip(type->target) : nullptr;
    double span = std::ldexp(1.0, type->width);
    if (base && (base->code & 0x08)) {
      lo = -span / 2;
      hi = span / 2 - 1;
    } else {
      lo = 0;
      hi = span - 1;
    }
  } else if (code & 0x20) {
    int cls = code & 7;
    if (cls == 5) {
      lo = -kFloatMax;
      hi = kFloatMax;
    } else if (cls == 6) {
      lo = -kDoubleMax;
      hi = kDoubleMax;
    } else if (cls == 7) {
      return false;
    } else {
      f_.reporter.report(701, "chkCmpMaxMin");
      return false;
    }
  } else {
    int cls = code & 7;
    double bits = cls == 1 ? 8 : cls == 2 ? 16 : 32;
    double span = std::ldexp(1.0, static_cast<int>(bits));
    if (code & 0x08) {
      lo = -span / 2;
      hi = equality ? span - 1 : span / 2 - 1;
    } else {
      lo = equality ? -span / 2 : 0;
      hi = span - 1;
    }
  }
  int result;
  switch (op) {
    case 40:  // <=
    case 43:  // >
      if (v >= hi)
        result = op == 40;
      else if (v < lo)
        result = op == 43;
      else
        return false;
      break;
    case 41:  // <
    case 42:  // >=
      if (v > hi)
        result = op == 41;
      else if (v <= lo)
        result = op == 42;
      else
        return false;
      break;
    case 44:
    case 45:
      if (v < lo || v > hi)
        result = op == 45;
      else
        return false;
      break;
    default:
      return false;
  }
  Leaf* r = f_.arenas.make<Leaf>(7);
  r->kind = kLeafIntConst;
  r->type = standard(kInt);
  r->typeCode = 0x0A;
  r->value = result;
  cmp->right = r;
  return true;
}

bool ExprCode::isOutOfRange(std::uint16_t code, std::int32_t value) {
  if (!(code & 0x18)) return true;
  std::uint32_t u = static_cast<std::uint32_t>(value);
  switch (code & 0x1F) {
    case 0x09:
      return value < -128 || value > 127;
    case 0x0A:
      return value < -32768 || value > 32767;
    case 0x11:
      return u > 255;
    case 0x12:
      return u > 65535;
    case 0x0C:
    case 0x14:
      return false;
    default:
      return true;
  }
}

double ExprCode::wrapIntValue(double v, int bytes, bool isSigned) {
  if (f_.settings.warnLevel >= 2) f_.reporter.report(516);
  double modulus = std::ldexp(1.0, 8 * bytes);
  double m = std::fmod(std::trunc(std::fabs(v)), modulus);
  if (v < 0 && m != 0) m = modulus - m;
  if (isSigned && m >= modulus / 2) m -= modulus;
  return m;
}

void ExprCode::setConstValue(Leaf* l, const Type* t, double v) {
  std::uint16_t code = t ? t->code : 0x0A;
  if ((code & 0x20) && !(code & 0xFFC0)) {
    double mag = std::fabs(v);
    int cls = code & 7;
    if (cls == 5 || cls == 6) {
      double lo = cls == 5 ? kFloatMin : kDoubleMin, hi = cls == 5 ? kFloatMax : kDoubleMax;
      double fixed = mag;
      if (mag != 0 && mag < lo) fixed = lo;
      if (mag > hi) fixed = hi;
      if (fixed != mag && f_.settings.warnLevel >= 2) f_.reporter.report(510);
      mag = fixed;
    } else if (std::isinf(mag)) {
      f_.reporter.report(510);
    }
    l->fvalue = v < 0 ? -mag : mag;
    l->kind = cls == 5 ? kLeafFloatConst : cls == 6 ? kLeafDoubleConst : kLeafLongDoubleConst;
    l->type = t;
    l->typeCode = code;
    return;
  }
  if (!(code & 0xFFC0)) {
    bool isSigned = code & 0x08;
    int size = code & 7;
    if (size == 4) {
      if (isSigned ? (v < -2147483648.0 || v > 2147483647.0) : (v < 0 || v > 4294967295.0))
        v = wrapIntValue(v, 4, isSigned);
    } else if (size == 2) {
      if (isSigned ? (v < -32768 || v > 32767) : (v < 0 || v > 65535)) v = wrapIntValue(v, 2, isSigned);
    } else if (size == 1) {
      if (v < -32768 || v > 32767) v = wrapIntValue(v, 2, true);
    }
  }
  int rung = (code & 0xFF) == 0x09   ? 0
             : (code & 0xFF) == 0x11 ? 1
             : (code & 0xFF) == 0x0A ? 2
             : (code & 0xFF) == 0x12 ? 3
             : (code & 0xFF) == 0x0C ? 4
                                     : 5;
  static constexpr struct {
    double lo, hi;
    std::uint16_t kind;
    int index;
  } kLadder[] = {{-128, 127, kLeafSChar, kChar},
                 {0, 255, kLeafUCharConst, kUChar},
                 {-32768, 32767, kLeafIntConst, kInt},
                 {0, 65535, kLeafUIntConst, kUInt},
                 {-2147483648.0, 2147483647.0, kLeafLongConst, kLong},
                 {0, 4294967295.0, kLeafULongConst, kULong}};
  while (rung < 5 && (v < kLadder[rung].lo || v > kLadder[rung].hi)) ++rung;
  l->kind = kLadder[rung].kind;
  l->type = standard(kLadder[rung].index);
  l->typeCode = l->type->code;
  double tv = std::trunc(v);
  l->value = tv < 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(tv))
                    : static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(tv)));
}

Leaf* ExprCode::optConstLeaf(int op, Leaf* l, Leaf* r, const Type* t) {
  std::uint16_t code = t ? t->code : 0x0A;
  double x = ReadConstant(l), y = ReadConstant(r);
  std::uint32_t a = static_cast<std::uint32_t>(l->value), b = static_cast<std::uint32_t>(r->value);
  bool isSigned = FoldSigned(code);
  bool integer = code & 0x18;
  Leaf* out = l;
  if (op != 20 && op != 21 && op != 25 && !integer) {
    if (code & 0x20)
      out = (l->kind & kFlagFloating) ? l : r;
    else if (!(op >= 40 && op <= 45)) {
      f_.reporter.report(701, " selectLeaf : errout");
      return nullptr;
    }
  }
  auto word = [&](std::uint32_t w) {
    out->value = static_cast<std::int32_t>(w);
    if (out->kind & kFlagFloating) {
      out->kind = kLeafULongConst;
      out->fvalue = 0;
    }
    out->typeCode = isSigned ? 0x0C : 0x14;  // read the word as it was computed
    return convConstLeaf(out, t, false);
  };
  switch (op) {
    case 15:
      setConstValue(out, t, x + y);
      return out;
    case 16:
      setConstValue(out, t, x - y);
      return out;
    case 18:
      setConstValue(out, t, x / y);
      return out;
    case 17: {
      double p = x * y;
      if ((code & 7) != 4 && !(code & 0x20) && ((isSigned && (p < -32768 || p > 32767)) || (!isSigned && p > 65535))) {
        if (f_.settings.warnLevel >= 2) f_.reporter.report(516);
        p = isSigned ? double(static_cast<std::int32_t>(a * b)) : double(a * b);
      }
      setConstValue(out, t, p);
      return out;
    }
    case 19:
      if (b == 0) return word(0);
      if (isSigned) {
        std::int32_t sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
        // The most negative word by -1 traps the divide instruction.
        return word(sb == -1 ? 0u : static_cast<std::uint32_t>(sa % sb));
      }
      return word(a % b);
    case 20:
    case 21: {
      unsigned count = b & ((code & 7) == 4 ? 31u : 15u);
      if (op == 20) return word(a << count);
      if (isSigned) return word(static_cast<std::uint32_t>(static_cast<std::int32_t>(a) >> count));
      std::uint32_t ua = a;
      if ((code & 7) == 2) ua &= 0xFFFF;
      if ((code & 7) == 1) ua &= 0xFF;
      return word(ua >> count);
    }
    case 22:
      return word(a & b);
    case 23:
      return word(a | b);
    case 24:
      return word(a ^ b);
    case 26:
      return word(a + b);
    case 28:
    case 30:
      return word(a - b);
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45: {
      bool v = op == 40 ? x <= y : op == 41 ? x < y : op == 42 ? x >= y : op == 43 ? x > y : op == 44 ? x == y : x != y;
      if (out->kind & kFlagFloating) {
        out->fvalue = 0;
      }
      out->kind = kLeafIntConst;
      out->value = v;
      out->type = t;
      out->typeCode = code;
      return out;
    }
    case 25:
      f_.reporter.report(701, "optConstLeaf : ADD");
      return nullptr;
    case 27:
      f_.reporter.report(701, "optConstLeaf : SUB");
      return nullptr;
    case 29:
      f_.reporter.report(701, "optConstLeaf : PSUB");
      return nullptr;
    case 46:
    case 47:
    case 49:
    case 52:
      f_.reporter.report(701, "optConstLeaf : ANDAND,OROR,CMLOG,CM");
      return nullptr;
    default:
      f_.reporter.report(701, "optConstLeaf : other operand");
      return nullptr;
  }
}

Node* ExprCode::becomeValue(Node* n, Leaf* l) {
  n->code = kNodeReOp;
  n->reop = l;
  n->left = n->right = nullptr;
  return n;
}

Node* ExprCode::replaceBy(Node* n, Leaf* operand) {
  if (FoldTemporary(operand) && operand->producer) {
    operand->consumer = n->reop ? n->reop->consumer : nullptr;
    return operand->producer;
  }
  return becomeValue(n, operand);
}

bool ExprCode::optOperand(Node* n, int slot) {
  Leaf*& l = slot == 1 ? n->left : n->right;
  if (!FoldTemporary(l) || !l->producer) return true;
  std::uint16_t mem = l->kind & kFlagMem;
  Leaf* consumerSave = l;
  (void)consumerSave;
  Node* r = optLOG(l->producer);
  if (!r) return false;
  l = r->reop;
  if (mem && l) l->kind |= kFlagMem;
  if (FoldTemporary(l)) l->consumer = n;
  return true;
}

Node* ExprCode::optLOG(Node* n) {
  if (!n) return nullptr;
  for (;;) {
    std::uint16_t code = n->code;
    int op = OpOf(n);
    if (code == kNodeReOp || ((code & kNodeLeft) && !n->left) || ((code & kNodeRight) && !n->right)) return n;
    if (op == 31 || op == 32) return optMem(n);
    if (code & kNodeCall) return optCallArgs(n);
    if (code == 0xE201) return optAssign(n);
    if (code & kNodeCondition) {
      if (op == kOpAndAnd || op == kOpOrOr) return optLogical(n);
      if (op == kOpQuLog) return optQuNode(n);
      if (op == kOpCmLog) return optCommaNode(n);
      return optCompare(n);
    }
    if (op == 2 || op == 3) return optConv(n);
    if (op == 50) return optQuNode(n);
    if (op == 52) {
      if (f_.initializerMode) {
        f_.reporter.report(233);
        return nullptr;
      }
      return optCommaNode(n);
    }
    if (op == 25 || op == 27) {
      if (!optPtrAdd(n)) return nullptr;
      if (OpOf(n) == 25 || OpOf(n) == 27) return n;
      continue;
    }
    if (op == 29) return optPtrDiff(n);
    if (op == 37) return optAddr(n);
    if (op == 36) {
      n = optNot(n);
      if (!n) return nullptr;
      continue;
    }
    if (op >= 72 && op <= 74) return n;  // already rewritten
    return optGeneral(n);
  }
}

Leaf* ExprCode::chkConstExpr(Node* e) {
  if (e && e->code != kNodeReOp) e = optLOG(e);
  Leaf* l = e ? e->reop : nullptr;
  bool ok = e && e->code == kNodeReOp && l && ((l->kind & kFlagInteger) || (l->kind & ~kFlagMem) == kLeafBool) &&
            l->typeCode != 3 && (l->typeCode >> 8) == 0;
  if (!ok) {
    f_.reporter.report(210);
    return nullptr;
  }
  return l;
}

bool ExprCode::needsLaterRewrites(const Node* n) {
  if (!n || n->code == kNodeReOp) return false;
  int op = OpOf(n);
  if ((n->code & (kNodeCondition | kNodeCall)) || op == 50 || op == 51 || op == 52 || op == 36) return true;
  for (const Leaf* l : {n->left, n->right})
    if (FoldTemporary(l) && l->producer && needsLaterRewrites(l->producer)) return true;
  return false;
}

Node* ExprCode::optGeneral(Node* n) {
  if (!optOperand(n, 1)) return nullptr;
  if ((n->code & kNodeRight) && !optOperand(n, 2)) return nullptr;
  int op = OpOf(n);
  // A flag register is no operand of arithmetic or a compound assignment.
  for (const Leaf* l : {n->left, (n->code & kNodeRight) ? n->right : nullptr})
    if (const char* flag = FlagRegisterName(l)) f_.reporter.report(403, flag);
  if ((op == 5 || op == 6 || op >= 12) && op <= 14 && FoldInteger(n->right) && FoldTemporary(n->left) &&
      n->left->producer && OpOf(n->left->producer) == 32) {
    // A compound assignment of a constant to a bit field, worked on in its
    // unit: the operators whose result in the field's bits does not depend
    // on the bits around it.  The others fetch, operate and store the value.
    Node* ld = n->left->producer;
    const Type* field = ld->reop ? TypeTable::strip(const_cast<Type*>(ld->reop->type)) : nullptr;
    if (field && field->kind == kKindBitField && FoldTemporary(ld->left) && !(ld->left->kind & kFlagMem)) {
      n->argIndex = static_cast<std::uint16_t>(op + 10);  // the plain operator
      n->code = Operator(73).code;
      n->left = ld->left;
      n->left->kind |= kFlagMem;
      n->left->consumer = n;
      n->reop->type = field;
      n->reop->typeCode = field->code;
      return n;
    }
  }
  if ((op == 18 || op == 19 || op == 8 || op == 9) && FoldConstant(n->right) &&
      ((n->right->kind & kFlagFloating) ? n->right->fvalue == 0 : n->right->value == 0)) {
    f_.reporter.report(390);
    return replaceBy(n, n->left);
  }
  if (n->code & kNodeRight) {
    if (n->code & kNodeArith) {
      Node* r = optConstNode(n);
      if (r != n) return r;
    }
    if ((n->code & kNodeAssign) && FoldInteger(n->right)) return optAssignIdentity(n);
    return n;
  }
  if (FoldConstant(n->left)) return optNodeBop(n);
  if ((op == 33 || op == 34) && FoldTemporary(n->left) && !(n->left->kind & kFlagMem)) {
    Node* inner = n->left->producer;
    int iop = inner ? OpOf(inner) : 0;
    if (iop == 33 || iop == 34) {
      n->code = Operator(iop == op ? 33 : 34).code;
      n->left = inner->left;
      if (FoldTemporary(n->left)) n->left->consumer = n;
    }
  }
  return n;
}

Node* ExprCode::optAssignIdentity(Node* n) {
  int op = OpOf(n);
  std::int32_t v = n->right->value;
  bool identity =
      ((op == 5 || op == 6 || op == 10 || op == 11 || op == 13) && v == 0) || ((op == 7 || op == 8) && v == 1);
  if (!identity) return n;
  // A volatile or io object of a type of the program's own keeps its access.
  const Leaf* target = n->left;
  const Type* t = target->type;
  if ((target->kind & kFlagMem) && IsPointer(Stripped(t))) t = Stripped(t)->target;
  if (t && t->index > 63)
    for (const Type* w = t; w && (w->kind == kKindTypedef || IsQualifier(w) || IsAttribute(w)); w = w->target)
      if (w->kind == kKindVolatile || w->kind == kKindIo) return n;
  if (FoldTemporary(target) && target->producer && !(n->reop && (n->reop->kind & kFlagMem)))
    return replaceBy(n, n->left);
  n->code = Operator(2).code;
  n->right = nullptr;
  return n;
}

Node* ExprCode::optNodeBop(Node* n) {
  int op = OpOf(n);
  Leaf* l = n->left;
  const Type* t = n->reop ? n->reop->type : nullptr;
  switch (op) {
    case 2:
    case 3:
    case 33:
      return becomeValue(n, convConstLeaf(l, t, false));
    case 34:
      if (l->kind & kFlagFloating) {
        l->fvalue = -l->fvalue;
        return becomeValue(n, convConstLeaf(l, t, false));
      }
      if (f_.settings.smallAsChar && t && t->code == 0x09) {
        setConstValue(l, t, -ReadConstant(l));
        return becomeValue(n, l);
      }
      l->value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(l->value));
      return becomeValue(n, convConstLeaf(l, t, false));
    case 35:
      l->value = ~l->value;
      return becomeValue(n, convConstLeaf(l, t, false));
    case 4:
      return becomeValue(n, l);
    case 54:
    case 56:
      return n;
    default:
      f_.reporter.report(701, "optNodeBop : other operator");
      return nullptr;
  }
}

Node* ExprCode::optConstNode(Node* n) {
  Leaf* L = n->left;
  Leaf* R = n->right;
  int op = OpOf(n);
  const Type* t = n->reop ? n->reop->type : nullptr;
  if (FoldConstant(L)) {
    if (!FoldConstant(R)) return n;
    Leaf* v = optConstLeaf(op, L, R, t);
    if (!v) return nullptr;
    return becomeValue(n, v);
  }
  auto negated = [](Leaf* x) -> Node* {
    Node* p = FoldTemporary(x) && !(x->kind & kFlagMem) ? x->producer : nullptr;
    return p && OpOf(p) == 34 && p->code != kNodeReOp ? p : nullptr;
  };
  auto take = [n](Leaf*& slot, Leaf* value) {
    slot = value;
    if (FoldTemporary(value)) value->consumer = n;
  };
  if (op == 15 || op == 16) {
    // X + (-Y) is X - Y, X - (-Y) is X + Y; (-X) + Y is Y - X.
    if (Node* m = negated(R)) {
      n->code = Operator(op == 15 ? 16 : 15).code;
      take(n->right, m->left);
      op = OpOf(n);
      R = n->right;
    }
    if (op == 15)
      if (Node* m = negated(L)) {
        n->code = Operator(16).code;
        take(n->left, R);
        take(n->right, m->left);
        return n;
      }
  }
  Node* P = FoldTemporary(L) && !(L->kind & kFlagMem) ? L->producer : nullptr;
  if (!P || !(P->code & kNodeRight) || !P->right) return n;
  int op1 = OpOf(P);
  Leaf* c1 = P->right;
  if ((op == 15 || op == 26) && FoldTemporary(R) && !(R->kind & kFlagMem) && R->producer) {
    // Two sums with a constant each: (X + c1) + (Y + c2) becomes
    // (X + Y) + (c1 + c2); with the right constant deeper, the left one
    // moves to it.
    auto last = [](Node* x) {
      while (x && x->code != kNodeReOp && (OpOf(x) == 15 || OpOf(x) == 26) && (x->code & kNodeRight) &&
             FoldTemporary(x->right) && !(x->right->kind & kFlagMem) && x->right->producer)
        x = x->right->producer;
      return x && x->code != kNodeReOp && (OpOf(x) == 15 || OpOf(x) == 26) ? x : nullptr;
    };
    Node* pl = last(P);
    Node* q = last(R->producer);
    if (pl && q && FoldInteger(pl->right) && FoldInteger(q->right) && pl->left) {
      q->right->value = static_cast<std::int32_t>(static_cast<std::uint32_t>(q->right->value) +
                                                  static_cast<std::uint32_t>(pl->right->value));
      if (q == R->producer) {
        Leaf* c = q->right;
        pl->right = q->left;
        if (FoldTemporary(pl->right)) pl->right->consumer = pl;
        const Type* lt = pl->left->type ? TypeTable::strip(const_cast<Type*>(pl->left->type)) : nullptr;
        const Type* rt = pl->right->type ? TypeTable::strip(const_cast<Type*>(pl->right->type)) : nullptr;
        if (lt && rt && !(lt->code & 0xFFC0) && !(rt->code & 0xFFC0) && (rt->code & 7) > (lt->code & 7)) {
          std::swap(pl->left, pl->right);
          pl->reop->type = rt;
          pl->reop->typeCode = rt->code;
        }
        n->right = c;
        return n;
      }
      // pl leaves the chain: its left operand takes its place.
      Leaf* keep = pl->left;
      Leaf* gone = pl->reop;
      Node* holder = gone ? gone->consumer : nullptr;
      if (holder) {
        if (holder->left == gone) holder->left = keep;
        if (holder->right == gone) holder->right = keep;
        if (FoldTemporary(keep)) keep->consumer = holder;
      }
      L = n->left;
      if (!FoldTemporary(L) || (L->kind & kFlagMem) || !L->producer) return n;
      P = L->producer;
      if (!(P->code & kNodeRight) || !P->right) return n;
      op1 = OpOf(P);
      c1 = P->right;
    }
  }
  if ((op == 15 || op == 16) && FoldInteger(R) && n->reop) {
    // (c1 - X) plus or minus c2, also further down the left chain, becomes
    // (c1 plus or minus c2) - X.
    for (Node* walk = P; walk && walk->code != kNodeReOp && (OpOf(walk) == 15 || OpOf(walk) == 16) && walk->reop &&
                         walk->reop->typeCode == n->reop->typeCode;) {
      if (OpOf(walk) == 16 && FoldInteger(walk->left)) {
        Leaf* c = optConstLeaf(op, walk->left, R, t);
        if (!c) return nullptr;
        walk->left = c;
        P->reop->consumer = n->reop->consumer;
        return P;
      }
      if (FoldInteger(walk->right)) break;
      walk = FoldTemporary(walk->left) && !(walk->left->kind & kFlagMem) ? walk->left->producer : nullptr;
    }
  }
  if ((n->code & kNodeCommutative) && !(n->code & kNodeCondition) && !FoldConstant(R)) {
    // (X op c) op Y becomes (X op Y) op c; (c - X) + Y becomes (Y - X) + c.
    if (op1 == op && FoldConstant(c1)) {
      P->right = R;
      if (FoldTemporary(R)) R->consumer = P;
      n->right = c1;
    } else if (op == 15 && op1 == 16 && FoldConstant(P->left) && !FoldConstant(P->right)) {
      Leaf* c = P->left;
      P->left = R;
      if (FoldTemporary(R)) R->consumer = P;
      n->right = c;
    }
    return n;
  }
  if ((op == 15 || op == 16) && FoldInteger(R) && !FoldConstant(c1)) {
    // A constant term further down the left chain of + and - joins R.
    Node* owner = P;
    Node* walk = FoldTemporary(P->left) && !(P->left->kind & kFlagMem) ? P->left->producer : nullptr;
    if (OpOf(P) != 15 && OpOf(P) != 16) walk = nullptr;
    while (walk && walk->code != kNodeReOp && (OpOf(walk) == 15 || OpOf(walk) == 16) && walk->reop && n->reop &&
           walk->reop->typeCode == n->reop->typeCode) {
      if (FoldInteger(walk->right)) {
        Leaf* c = optConstLeaf(OpOf(walk) == op ? 15 : 16, R, walk->right, t);
        if (!c) return nullptr;
        n->right = c;
        owner->left = walk->left;
        if (FoldTemporary(owner->left)) owner->left->consumer = owner;
        return n;
      }
      owner = walk;
      walk = FoldTemporary(walk->left) && !(walk->left->kind & kFlagMem) ? walk->left->producer : nullptr;
    }
  }
  if (!FoldConstant(R) || !FoldConstant(c1)) return n;
  auto hoist = [&](Leaf* c) {
    P->right = c;
    P->reop->type = t;
    P->reop->typeCode = n->reop->typeCode;
    P->reop->consumer = n->reop->consumer;
    return P;
  };
  if (op1 == op && (op == 16 || op == 28 || op == 20 || op == 21)) {
    const Type* ct = (op == 20 || op == 21) ? c1->type : t;
    Leaf* c = optConstLeaf(15, c1, R, ct);
    return c ? hoist(c) : nullptr;
  }
  if ((op == 15 && op1 == 16) || (op == 16 && op1 == 15) || (op == 26 && op1 == 28) || (op == 28 && op1 == 26)) {
    double x = ReadConstant(c1), y = ReadConstant(R);
    Leaf* c;
    if (x < y) {
      P->code = n->code;
      c = optConstLeaf(op == 26 || op == 28 ? 28 : 16, R, c1, t);
    } else {
      c = optConstLeaf(op == 26 || op == 28 ? 28 : 16, c1, R, t);
    }
    return c ? hoist(c) : nullptr;
  }
  if (op1 == op && (op == 15 || op == 17 || op == 22 || op == 23 || op == 26)) {
    Leaf* c = optConstLeaf(op, c1, R, t);
    return c ? hoist(c) : nullptr;
  }
  if (op == 17 && (op1 == 15 || op1 == 16)) {
    // (X +- c1) * c2 becomes (X * c2) +- (c1 * c2).
    Leaf* c2 = f_.arenas.make<Leaf>(7);
    *c2 = *R;
    Leaf* product = optConstLeaf(17, c1, R, t);
    if (!product) return nullptr;
    P->code = n->code;
    P->right = c2;
    n->code = Operator(op1).code;
    n->right = product;
    return n;
  }
  return n;
}

Node* ExprCode::optMem(Node* n) {
  int op = OpOf(n);
  const Type* t = n->left ? n->left->type : nullptr;
  if (!optOperand(n, 1)) return nullptr;
  Leaf* a = n->left;
  auto toConv = [&]() {
    n->code = Operator(2).code;
    n->reop->type = t;
    n->reop->typeCode = t ? t->code : 0;
    n->reop->kind |= kFlagMem;
    return n;
  };
  if (FoldConstant(a)) {
    if (op == 31) return toConv();
    return n;
  }
  if (op == 31) {
    if (FoldTemporary(a) && !(a->kind & kFlagMem) && a->producer) {
      Node* p = a->producer;
      p->reop->kind |= kFlagMem;
      p->reop->consumer = n->reop->consumer;
      return p;
    }
    return toConv();
  }
  // A bit-field read: a plain fetch unless an assignment or conversion
  // takes it.
  Node* c = n->reop ? n->reop->consumer : nullptr;
  auto fetch = [&]() {
    n->code = Operator(2).code;
    n->left->kind |= kFlagMem;
    return n;
  };
  if (!c || !(c->code & kNodeAssign)) return fetch();
  const Type* ct = c->reop ? c->reop->type : nullptr;
  if (ct && (ct->code & 0x20) && !(ct->code & 0xFFC0) && t && !(n->reop->typeCode & 0x20)) return fetch();
  int cop = OpOf(c);
  if ((cop == 1 || cop == 2 || cop == 3) && FoldTemporary(a) && !(a->kind & kFlagMem) && a->producer) {
    Node* p = a->producer;
    p->reop->kind |= kFlagMem;
    p->reop->consumer = n->reop->consumer;
    return p;
  }
  if (c->left == n->reop) return n;
  return fetch();
}

Node* ExprCode::optAssign(Node* n) {
  // A struct result stored in a named object whose value is not used: the
  // callee writes straight into the object.
  Leaf* v0 = n->right;
  Leaf* t0 = n->left;
  if (!(n->reop && n->reop->consumer) && FoldTemporary(v0) && v0->producer && OpOf(v0->producer) == kOpHidden && t0 &&
      (t0->kind & kFlagSymbol) && !(t0->kind & kFlagMem) && FoldTemporary(v0->producer->left)) {
    Node* callNode = v0->producer->left->producer;
    Node* last = callNode ? callNode->args : nullptr;
    while (last && last->args) last = last->args;
    Node* addr = last && FoldTemporary(last->reop) ? last->reop->producer : nullptr;
    if (addr && OpOf(addr) == 37 && addr->left == v0->producer->right) {
      addr->left = t0;
      callNode->reop->consumer = nullptr;
      return optCallArgs(callNode);
    }
  }
  if (!optOperand(n, 1) || !optOperand(n, 2)) return nullptr;

  const Leaf* target = n->left;
  Leaf* value = n->right;
  const Type* tt = target ? target->type : nullptr;
  if (target && (target->kind & kFlagMem) && tt && IsPointer(TypeTable::strip(const_cast<Type*>(tt))))
    tt = TypeTable::strip(const_cast<Type*>(tt))->target;
  const Type* pt = tt ? TypeTable::strip(const_cast<Type*>(tt)) : nullptr;
  const Type* vt = value && value->type ? TypeTable::strip(const_cast<Type*>(value->type)) : nullptr;
  if (value && (value->kind & kFlagMem) && vt && IsPointer(vt)) vt = TypeTable::strip(vt->target);
  if (pt && vt && !(pt->code & 0xFFC0) && !(vt->code & 0xFFC0)) {
    if (FoldConstant(value) && pt->code != value->typeCode && (target->kind & ~kFlagMem) != kLeafRegister) {
      n->right = convConstLeaf(value, pt, true);
    } else if (!FoldConstant(value) && vt->index != kBool) {
      int w = f_.settings.warnLevel;
      bool vf = vt->code & 0x20, tf = pt->code & 0x20;
      if (!vf && !tf && vt->size > pt->size && w >= 3) f_.reporter.report(546);
      if (vf && tf && vt->size > pt->size && w >= 3) f_.reporter.report(547);
      if (w >= 2 && ((vf && !tf) || (!vf && tf && vt->size == pt->size))) f_.reporter.report(514);
    }
  }
  if (pt && (target->kind & ~kFlagMem) == kLeafResult && (pt->code & 0x20) && vt && vt->code != pt->code)
    insConvNode(n, pt, 2);
  // Only "__CF" takes a value, and only an integer constant; a flag goes
  // only into an integer.
  if (const char* flag = FlagRegisterName(target))
    if (std::string(flag) != "__CF" || !FoldInteger(value)) f_.reporter.report(403, flag);
  if (const char* flag = FlagRegisterName(value))
    if (NonIntegerType(pt)) f_.reporter.report(403, flag);
  // A store into a bit field.
  if (target && (target->kind & kFlagMem) && FoldTemporary(target) && pt && pt->kind == kKindBitField)
    return optBitAssign(n, pt);
  return n;
}

Node* ExprCode::optConv(Node* n) {
  if (n->reop && (n->reop->kind & kFlagMem)) return n;
  Leaf* a = n->left;
  const Type* t = n->reop ? n->reop->type : nullptr;
  if (a && !(a->kind & kFlagMem) && a->type == t) {
    if (FoldTemporary(a) && a->producer) {
      a->consumer = n->reop->consumer;
      return optLOG(a->producer);
    }
    return becomeValue(n, a);
  }
  if (!optOperand(n, 1)) return nullptr;
  if (FoldConstant(n->left)) return becomeValue(n, convConstLeaf(n->left, t, false));
  if (const char* flag = FlagRegisterName(n->left))
    if (NonIntegerType(t ? TypeTable::strip(const_cast<Type*>(t)) : nullptr)) f_.reporter.report(403, flag);
  return n;
}

Node* ExprCode::optAddr(Node* n) {
  Leaf* a = n->left;
  // An inline or builtin function has no address.
  if (a && (a->kind & ~kFlagMem) == kLeafFunction && a->symbol && f_.inlines && f_.inlines->entryOf(a->symbol))
    f_.reporter.report(385, a->symbol->name ? a->symbol->name : "");
  if (FoldTemporary(a) && a->producer && OpOf(a->producer) == 32) {
    Node* ld = a->producer;
    if (!optOperand(ld, 1)) return nullptr;
    Node* p = FoldTemporary(ld->left) ? ld->left->producer : ld;
    p->reop->type = n->reop->type;
    p->reop->typeCode = n->reop->typeCode;
    p->reop->consumer = n->reop->consumer;
    return p;
  }
  if (!optOperand(n, 1)) return nullptr;
  a = n->left;
  if (FoldTemporary(a) && (a->kind & kFlagMem) && a->producer) {
    Node* p = a->producer;
    p->reop->kind &= static_cast<std::uint16_t>(~kFlagMem);
    if (OpOf(p) == 2 && FoldConstant(p->left)) return becomeValue(p, convConstLeaf(p->left, n->reop->type, false));
    p->reop->type = n->reop->type;
    p->reop->typeCode = n->reop->typeCode;
    p->reop->consumer = n->reop->consumer;
    return p;
  }
  return n;
}

}  // namespace qrparse
