// Evaluator instructions that combine plain values: arithmetic, shifts,
// comparisons, bitwise and logical operators, unary operators, casts,
// sizeof and the two formatting functions.
#include <cmath>
#include <cstring>
#include <vector>

#include "evalcore.h"
#include "symstore/evalview.h"
#include "symstore/services.h"

namespace symstore {
namespace {

struct Operands {
  EvalValue left;
  EvalValue right;
  bool ok = false;
};

// Pops and converts both operands; a warning pushes the operand back.
Operands Pop2(bool promoteFloating, bool booleanToInteger) {
  Operands o;
  o.right = PopValue();
  ToRValue(o.right);
  if (IsWarningError()) {
    PushValue(o.right);
    return o;
  }
  o.left = PopValue();
  ToRValue(o.left);
  if (IsWarningError()) {
    PushValue(o.left);
    return o;
  }
  if (promoteFloating) {
    for (EvalValue* p : {&o.left, &o.right}) {
      const EvalValue& other = p == &o.left ? o.right : o.left;
      if (p->Kind == kEvalInteger && other.Kind == kEvalFloating) {
        const int k = RealKind(other.Type);
        p->Kind = kEvalFloating;
        p->Type = Builtin(k == 196 ? 11 : k == 198 ? 10 : 12);
        p->Data.d = RoundToType(static_cast<double>(p->Data.i), p->Type);
      }
    }
  }
  if (booleanToInteger) {
    for (EvalValue* p : {&o.left, &o.right})
      if (p->Kind == kEvalBoolean) {
        p->Kind = kEvalInteger;
        p->Type = Builtin(16);
      }
  }
  o.ok = true;
  return o;
}

EvalValue Truth(bool value, int kind) {
  EvalValue v;
  v.Kind = kind;
  v.Type = Builtin(16);
  v.Data.i = value ? 1 : 0;
  return v;
}

int KindOf(const EvalValue& v) { return RealKind(v.Type); }

OTyp* ArithmeticType(const EvalValue& a, const EvalValue& b) {
  static const struct {
    int kind;
    int index;
  } rows[] = {{203, 12}, {196, 11}, {198, 10}, {205, 7},  {179, 20}, {228, 71}, {185, 67},
              {227, 70}, {184, 66}, {226, 69}, {183, 65}, {225, 68}, {182, 64}};
  const int ka = KindOf(a);
  const int kb = KindOf(b);
  for (const auto& r : rows)
    if (ka == r.kind || kb == r.kind) return Builtin(r.index);
  return Builtin(16);
}

int ComparisonIndex(int kind) {
  switch (kind) {
    case 205:
    case 228:
      return 7;
    case 179:
    case 185:
      return 20;
    case 177:
    case 180:
    case 201:
    case 226:
    case 232:
      return 18;
    case 176:
    case 181:
    case 183:
      return 16;
    case 195:
    case 225:
      return 3;
    case 178:
    case 182:
    case 194:
      return 19;
    default:
      return -1;
  }
}

// Both integers converted to the comparison type; true when unsigned.
bool CompareUnsigned(EvalValue& a, EvalValue& b) {
  static const int order[] = {7, 20, 18, 16, 3, 19};
  const int ia = ComparisonIndex(KindOf(a));
  const int ib = ComparisonIndex(KindOf(b));
  for (int index : order) {
    if (ia == index || ib == index) {
      OTyp* t = Builtin(index);
      a.Type = b.Type = t;
      a.Data.i = ExtendToType(a.Data.i, t);
      b.Data.i = ExtendToType(b.Data.i, t);
      break;
    }
  }
  return IsUnsignedForArithmetic(a.Type) || IsUnsignedForArithmetic(b.Type);
}

bool BothSigned(const EvalValue& a, const EvalValue& b) {
  return !IsUnsignedForArithmetic(a.Type) && !IsUnsignedForArithmetic(b.Type);
}

std::uint32_t U(const EvalValue& v) { return static_cast<std::uint32_t>(v.Data.i); }
std::int32_t S(std::uint32_t v) { return static_cast<std::int32_t>(v); }

bool IsInt(const EvalValue& v) { return v.Kind == kEvalInteger; }
bool IsFloat(const EvalValue& v) { return v.Kind == kEvalFloating; }
bool IsAddr(const EvalValue& v) { return v.Kind == kEvalAddress; }
bool IsArrayObject(const EvalValue& v) {
  return (v.Kind == kEvalObject || v.Kind == kEvalSymbol) && RealKind(v.Type) == 90 && v.Data.i != -1;
}

// Element size behind an address value.
std::uint32_t ScaleOf(const EvalValue& address) {
  return static_cast<std::uint32_t>(TypeSize(TargetTypeOf(address.Type, address.Module)));
}

EvalValue ArrayElementAddress(const EvalValue& array, std::uint32_t offsetElements, bool subtract) {
  OTyp* element = TargetTypeOf(array.Type, array.Module);
  const std::uint32_t step = offsetElements * static_cast<std::uint32_t>(TypeSize(element));
  EvalValue v;
  v.Kind = kEvalAddress;
  v.Type = TypePointerTo(element);
  v.Module = array.Module;
  v.Data.i = S(subtract ? U(array) - step : U(array) + step);
  return v;
}

std::int32_t Divide(std::int32_t a, std::int32_t b, bool isSigned, bool remainder) {
  if (!isSigned) {
    const std::uint32_t x = static_cast<std::uint32_t>(a);
    const std::uint32_t y = static_cast<std::uint32_t>(b);
    return S(remainder ? x % y : x / y);
  }
  // The one quotient that does not fit wraps instead of trapping.
  if (b == -1) return remainder ? 0 : S(0u - static_cast<std::uint32_t>(a));
  return remainder ? a % b : a / b;
}

enum class Cmp { kLess, kGreater, kLessEqual, kGreaterEqual, kEqual, kNotEqual };

template <class T>
bool Compare(T a, T b, Cmp op) {
  switch (op) {
    case Cmp::kLess:
      return a < b;
    case Cmp::kGreater:
      return a > b;
    case Cmp::kLessEqual:
      return a <= b;
    case Cmp::kGreaterEqual:
      return a >= b;
    case Cmp::kEqual:
      return a == b;
    default:
      return a != b;
  }
}

void Comparison(Cmp op, int errorCode) {
  Operands o = Pop2(true, true);
  if (!o.ok) return;
  EvalValue& a = o.left;
  EvalValue& b = o.right;
  bool result = false;
  if (IsInt(a) && IsInt(b)) {
    if (CompareUnsigned(a, b))
      result = Compare(U(a), U(b), op);
    else
      result = Compare(a.Data.i, b.Data.i, op);
  } else if ((IsInt(a) || IsAddr(a)) && (IsInt(b) || IsAddr(b))) {
    result = Compare(U(a), U(b), op);
  } else if (IsFloat(a) && IsFloat(b)) {
    result = Compare(a.Data.d, b.Data.d, op);
  } else if ((op == Cmp::kEqual || op == Cmp::kNotEqual) && a.Kind == kEvalString && b.Kind == kEvalString) {
    const bool same = a.Data.text && b.Data.text && std::strcmp(a.Data.text, b.Data.text) == 0;
    result = op == Cmp::kEqual ? same : !same;
  } else {
    SetEvalError(errorCode, nullptr);
    return;
  }
  PushValue(Truth(result, kEvalBoolean));
}

enum class Bit { kAnd, kXor, kOr };

void Bitwise(Bit op) {
  Operands o = Pop2(false, true);
  if (!o.ok) return;
  if (!IsInt(o.left) || !IsInt(o.right)) {
    SetEvalError(124, nullptr);
    return;
  }
  const std::uint32_t a = U(o.left);
  const std::uint32_t b = U(o.right);
  const std::uint32_t r = op == Bit::kAnd ? (a & b) : op == Bit::kXor ? (a ^ b) : (a | b);
  PushValue(Integer(S(r), RealType(o.left.Type)));
}

bool Truthy(const EvalValue& v, bool& value) {
  if (IsInt(v) || IsAddr(v)) {
    value = v.Data.i != 0;
    return true;
  }
  if (IsFloat(v)) {
    value = v.Data.d != 0.0;
    return true;
  }
  return false;
}

// Converts the unary operand; false when a warning passed it through.
bool PopUnary(EvalValue& v) {
  v = PopValue();
  ToRValue(v);
  if (IsWarningError()) {
    PushValue(v);
    return false;
  }
  return true;
}

bool IntegralOrBoolean(const EvalValue& v) {
  return (v.Kind == kEvalInteger || v.Kind == kEvalBoolean) &&
         (IsIntegerKind(v.Type) || IsBooleanKind(v.Type) || v.Kind == kEvalBoolean);
}

// Pops the operand and pushes it as a plain value once op has applied the
// operator to it (op answers false for an operand the operator refuses).
template <class Op>
void Unary(Op op) {
  EvalValue v;
  if (!PopUnary(v)) return;
  if (!op(v)) {
    SetEvalError(125, nullptr);
    return;
  }
  v.Location = -1;
  PushValue(v);
}

}  // namespace

void OpMultiply() {
  Operands o = Pop2(true, true);
  if (!o.ok) return;
  if (IsInt(o.left) && IsInt(o.right))
    return PushValue(Integer(S(U(o.left) * U(o.right)), ArithmeticType(o.left, o.right)));
  if (IsFloat(o.left) && IsFloat(o.right))
    return PushValue(Floating(o.left.Data.d * o.right.Data.d, ArithmeticType(o.left, o.right)));
  SetEvalError(116, nullptr);
}

void OpDivide() {
  Operands o = Pop2(true, true);
  if (!o.ok) return;
  if (IsInt(o.left) && IsInt(o.right)) {
    if (o.right.Data.i == 0) {
      SetEvalError(126, nullptr);
      return;
    }
    return PushValue(Integer(Divide(o.left.Data.i, o.right.Data.i, BothSigned(o.left, o.right), false),
                             ArithmeticType(o.left, o.right)));
  }
  if (IsFloat(o.left) && IsFloat(o.right)) {
    if (o.right.Data.d == 0.0) {
      SetEvalError(126, nullptr);
      return;
    }
    return PushValue(Floating(o.left.Data.d / o.right.Data.d, ArithmeticType(o.left, o.right)));
  }
  SetEvalError(117, nullptr);
}

void OpRemainder() {
  Operands o = Pop2(false, false);
  if (!o.ok) return;
  if (!IsInt(o.left) || !IsInt(o.right)) {
    SetEvalError(118, nullptr);
    return;
  }
  if (o.right.Data.i == 0) {
    SetEvalError(126, nullptr);
    return;
  }
  PushValue(Integer(Divide(o.left.Data.i, o.right.Data.i, BothSigned(o.left, o.right), true),
                    ArithmeticType(o.left, o.right)));
}

void OpAdd() {
  Operands o = Pop2(true, true);
  if (!o.ok) return;
  EvalValue& a = o.left;
  EvalValue& b = o.right;
  if (IsInt(a) && IsInt(b)) return PushValue(Integer(S(U(a) + U(b)), ArithmeticType(a, b)));
  if (IsFloat(a) && IsFloat(b)) return PushValue(Floating(a.Data.d + b.Data.d, ArithmeticType(a, b)));
  if (IsAddr(a) && IsInt(b)) {
    EvalValue v = a;
    v.Data.i = S(U(a) + U(b) * ScaleOf(a));
    v.Location = -1;
    return PushValue(v);
  }
  if (IsInt(a) && IsAddr(b)) {
    EvalValue v = b;
    v.Data.i = S(U(b) + U(a) * ScaleOf(b));
    v.Location = -1;
    return PushValue(v);
  }
  if (IsArrayObject(a) && IsInt(b)) return PushValue(ArrayElementAddress(a, U(b), false));
  SetEvalError(119, nullptr);
}

void OpSubtract() {
  Operands o = Pop2(true, true);
  if (!o.ok) return;
  EvalValue& a = o.left;
  EvalValue& b = o.right;
  if (IsInt(a) && IsInt(b)) return PushValue(Integer(S(U(a) - U(b)), ArithmeticType(a, b)));
  if (IsFloat(a) && IsFloat(b)) return PushValue(Floating(a.Data.d - b.Data.d, ArithmeticType(a, b)));
  if (IsAddr(a) && IsInt(b)) {
    EvalValue v = a;
    v.Data.i = S(U(a) - U(b) * ScaleOf(a));
    v.Location = -1;
    return PushValue(v);
  }
  if (IsAddr(a) && IsAddr(b)) return PushValue(Integer(S(U(a) - U(b)), Builtin(16)));
  if (IsInt(a) && IsAddr(b)) return PushValue(Integer(S(U(a) - U(b)), a.Type));
  if (IsArrayObject(a) && IsInt(b)) return PushValue(ArrayElementAddress(a, U(b), true));
  SetEvalError(120, nullptr);
}

void OpShiftLeft() {
  Operands o = Pop2(false, false);
  if (!o.ok) return;
  if (!IsInt(o.left) || !IsInt(o.right)) {
    SetEvalError(121, nullptr);
    return;
  }
  PushValue(Integer(S(U(o.left) << (U(o.right) % 32u)), RealType(o.left.Type)));
}

void OpShiftRight() {
  Operands o = Pop2(false, false);
  if (!o.ok) return;
  if (!IsInt(o.left) || !IsInt(o.right)) {
    SetEvalError(121, nullptr);
    return;
  }
  const unsigned n = U(o.right) % 32u;
  std::uint32_t r = U(o.left) >> n;
  if (!IsUnsignedForArithmetic(o.left.Type) && o.left.Data.i < 0 && n) r |= ~(0xFFFFFFFFu >> n);
  PushValue(Integer(S(r), RealType(o.left.Type)));
}

void OpLess() { Comparison(Cmp::kLess, 122); }
void OpGreater() { Comparison(Cmp::kGreater, 122); }
void OpLessEqual() { Comparison(Cmp::kLessEqual, 122); }
void OpGreaterEqual() { Comparison(Cmp::kGreaterEqual, 122); }
void OpEqual() { Comparison(Cmp::kEqual, 123); }
void OpNotEqual() { Comparison(Cmp::kNotEqual, 123); }
void OpBitAnd() { Bitwise(Bit::kAnd); }
void OpBitXor() { Bitwise(Bit::kXor); }
void OpBitOr() { Bitwise(Bit::kOr); }

void OpLogicalAnd() {
  Operands o = Pop2(true, true);
  if (!o.ok) return;
  bool left = false;
  bool right = false;
  if (!Truthy(o.left, left)) {
    SetEvalError(124, nullptr);
    return;
  }
  if (!left) return PushValue(Truth(false, kEvalInteger));
  if (!Truthy(o.right, right)) {
    SetEvalError(124, nullptr);
    return;
  }
  PushValue(Truth(right, kEvalInteger));
}

void OpLogicalOr() {
  Operands o = Pop2(true, true);
  if (!o.ok) return;
  bool left = false;
  bool right = false;
  if (!Truthy(o.left, left) || !Truthy(o.right, right)) {
    SetEvalError(124, nullptr);
    return;
  }
  PushValue(Truth(left || right, kEvalInteger));
}

void OpUnaryPlus() {
  Unary([](EvalValue& v) { return IntegralOrBoolean(v) || (IsFloat(v) && IsFloatingKind(v.Type)); });
}

void OpNegate() {
  Unary([](EvalValue& v) {
    if (IntegralOrBoolean(v)) {
      v.Data.i = ExtendToType(S(0u - U(v)), v.Type);
    } else if (IsFloat(v) && IsFloatingKind(v.Type)) {
      v.Data.d = -v.Data.d;
    } else {
      return false;
    }
    return true;
  });
}

void OpComplement() {
  Unary([](EvalValue& v) {
    if (!IntegralOrBoolean(v)) return false;
    v.Data.i = ExtendToType(S(~U(v)), v.Type);
    return true;
  });
}

void OpLogicalNot() {
  EvalValue v;
  if (!PopUnary(v)) return;
  bool zero = false;
  if (IntegralOrBoolean(v) || (IsAddr(v) && IsPointerKind(v.Type)))
    zero = v.Data.i == 0;
  else if (IsFloat(v) && IsFloatingKind(v.Type))
    zero = v.Data.d == 0.0;
  else {
    SetEvalError(125, nullptr);
    return;
  }
  PushValue(Truth(zero, kEvalInteger));
}

void OpCast() {
  EvalValue value = PopValue();
  ToRValue(value);
  if (IsWarningError()) return PushValue(value);
  EvalValue type = PopValue();
  if (type.Kind != kEvalType || !type.Type) {
    SetEvalError(147, nullptr);
    return;
  }
  OTyp* t = type.Type;
  EvalValue r;
  r.Type = t;
  r.Module = type.Module;
  const int k = value.Kind;
  if (IsIntegerKind(t) || IsBooleanKind(t)) {
    std::int32_t x = 0;
    if (k == kEvalInteger || k == kEvalBoolean || k == kEvalAddress || k == kEvalSymbol) {
      x = value.Data.i;
    } else if (k == kEvalFloating) {
      const double d = std::trunc(value.Data.d);
      // Out-of-range values wrap like the low 32 bits of the integer part.
      x = std::isfinite(d) ? S(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(d, 4294967296.0)))) : 0;
    } else {
      SetEvalError(147, nullptr);
      return;
    }
    r.Kind = kEvalInteger;
    r.Data.i = ExtendToType(x, t);
  } else if (IsPointerKind(t)) {
    if (k != kEvalInteger && k != kEvalAddress && k != kEvalSymbol) {
      SetEvalError(147, nullptr);
      return;
    }
    r.Kind = kEvalAddress;
    r.Data.i = value.Data.i;
  } else if (RealKind(t) == 104) {
    if (k != kEvalInteger && k != kEvalBoolean && k != kEvalAddress && k != kEvalSymbol) {
      SetEvalError(147, nullptr);
      return;
    }
    r.Kind = kEvalObject;
    r.Data.i = value.Data.i;
    r.Location = value.Location;
  } else if (IsFloatingKind(t)) {
    double d = 0;
    if (k == kEvalInteger || k == kEvalBoolean)
      d = static_cast<double>(value.Data.i);
    else if (k == kEvalFloating)
      d = value.Data.d;
    else {
      SetEvalError(147, nullptr);
      return;
    }
    r.Kind = kEvalFloating;
    r.Data.d = RoundToType(d, t);
  } else {
    SetEvalError(147, nullptr);
    return;
  }
  PushValue(r);
}

void OpSizeOf() {
  EvalValue v = PopValue();
  switch (v.Kind) {
    case kEvalInteger:
    case kEvalFloating:
    case kEvalAddress:
    case kEvalObject:
    case kEvalSymbol:
    case kEvalType:
      break;
    default:
      SetEvalError(125, nullptr);
      return;
  }
  PushValue(Integer(TypeSize(v.Type), Builtin(7)));
}

void OpFormatMemory() {
  EvalValue length = PopValue();
  ToRValue(length);
  EvalValue address = PopValue();
  ToRValue(address);
  const bool addressOk = IsIntegerKind(address.Type) || IsPointerKind(address.Type) || IsBooleanKind(address.Type);
  const bool lengthOk = IsIntegerKind(length.Type) || IsBooleanKind(length.Type);
  if (!addressOk || !lengthOk) {
    SetEvalError(125, nullptr);
    return;
  }
  const std::int32_t n = length.Data.i;
  if (n < 1 || n > 10) {
    SetEvalErrorFormat(156, "%d", n);
    return;
  }
  BYTE bytes[10] = {};
  const DWORD at = static_cast<DWORD>(address.Data.i);
  if (const DWORD code = TargetRead(at, n, bytes, 1)) {
    CString range;
    FormatAddressRange(at, at + static_cast<DWORD>(n) - 1, range);
    SetEvalError(static_cast<std::int32_t>(code), range);
    return;
  }
  CString text("0x");
  for (int k = 0; k < n; ++k) {
    CString pair;
    pair.Format("%02lx", static_cast<DWORD>(bytes[k]));
    text += pair;
  }
  PushValue(TextValue(kEvalString, 77, PoolText(text)));
}

void OpFormatRadix() {
  EvalValue radix = PopValue();
  ToRValue(radix);
  EvalValue value = PopValue();
  ToRValue(value);
  if (!IsIntegerKind(radix.Type) && !IsBooleanKind(radix.Type)) {
    SetEvalError(125, nullptr);
    return;
  }
  const int r = radix.Data.i;
  if (r != 2 && r != 8 && r != 10 && r != 16) {
    SetEvalErrorFormat(157, "%d", r);
    return;
  }
  CString text;
  if (!FormatEvalValue(value, FormatCodeOfRadix(r), text)) return;
  PushValue(TextValue(kEvalString, 77, PoolText(text)));
}

}  // namespace symstore
