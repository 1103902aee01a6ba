// Assignment: a target expression and a value expression are evaluated
// apart, and only when both succeed is the value stored into the target.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "evalcore.h"
#include "symstore/evalview.h"
#include "symstore/services.h"

namespace symstore {
namespace {

void FreeText(EvalValue& v) {
  if (v.Kind == kEvalString || v.Kind == kEvalRegister) {
    std::free(const_cast<char*>(v.Data.text));
    v.Data.text = nullptr;
  }
}

bool Failed(DWORD code, DWORD first, int n) {
  if (!code) return false;
  CString range;
  FormatAddressRange(first, first + static_cast<DWORD>(n) - 1, range);
  SetEvalError(static_cast<std::int32_t>(code), range);
  return true;
}

std::int32_t Truncate(double x) {
  const double d = std::trunc(x);
  return std::isfinite(d) ? static_cast<std::int32_t>(
                                static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(d, 4294967296.0))))
                          : 0;
}

int StoreBitField(DWORD a, OTyp* type, OMod* module, std::int32_t value) {
  OTyp* real = RealType(type);
  OTypg* data = real && IsLive() ? real->AsTypeg() : nullptr;
  OTyp* base = GetTypeByIndex(TypgGetTypeIndex(data), module);
  const int n = TypeSize(base);
  const int b = 8 * n;
  if (b == 0) return SetEvalError(225, nullptr);
  const int o = TypgGetBitOffset(data);
  const int w = TypgGetWidth(data);
  const DWORD container = a + static_cast<DWORD>(n * (o / b) + (o % b) / 8);
  std::int32_t raw = 0;
  if (Failed(TargetReadInteger(container, n, &raw), container, n)) return 0;
  int shift = o % 8;
  if (IsTargetBigEndian()) shift = ((b - w - (o % 8)) % b + b) % b;
  const std::uint32_t fieldMask = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1u;
  const std::uint32_t mask = fieldMask << shift;
  const std::uint32_t merged =
      (static_cast<std::uint32_t>(raw) & ~mask) | ((static_cast<std::uint32_t>(value) & fieldMask) << shift);
  if (Failed(TargetWriteInteger(container, n, static_cast<std::int32_t>(merged)), container, n)) return 0;
  return 1;
}

int StoreInteger(DWORD a, OTyp* t, OMod* module, std::int32_t v) {
  if (IsIntegerKind(t) || IsBooleanKind(t)) {
    const int n = TypeSize(t);
    return Failed(TargetWriteInteger(a, n, v), a, n) ? 0 : 1;
  }
  if (IsPointerKind(t)) {
    const int n = PointerSize(t);
    return Failed(TargetWriteInteger(a, n, v), a, n) ? 0 : 1;
  }
  if (IsBitField(t)) return StoreBitField(a, t, module, v);
  if (IsFloatingKind(t)) {
    const int n = TypeSize(t);
    return Failed(TargetWriteFloat(a, n, static_cast<double>(v)), a, n) ? 0 : 1;
  }
  return SetEvalError(149, nullptr);
}

int StoreFloating(DWORD a, OTyp* t, OMod* module, double x) {
  if (IsFloatingKind(t)) {
    const int n = TypeSize(t);
    return Failed(TargetWriteFloat(a, n, x), a, n) ? 0 : 1;
  }
  return StoreInteger(a, t, module, Truncate(x));
}

int WriteRegisterInteger(int r, OTyp* t, std::int32_t v) {
  if (!IsIntegerKind(t) && !IsPointerKind(t) && !IsBooleanKind(t)) return SetEvalError(150, nullptr);
  if (const DWORD code = TargetWriteRegister(r, -1, v))
    return SetEvalErrorFormat(static_cast<std::int32_t>(code), "%02d", r);
  return 1;
}

int WriteRegisterFloat(int r, OTyp* t, double x) {
  if (RealKind(t) != 198) return SetEvalError(150, nullptr);
  const float f = static_cast<float>(x);
  std::int32_t bits = 0;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof f);
  if (const DWORD code = TargetWriteRegister(r, -1, bits))
    return SetEvalErrorFormat(static_cast<std::int32_t>(code), "%02d", r);
  return 1;
}

// Store of a value into an address by the value's kind.
int StoreValue(DWORD a, OTyp* t, OMod* module, const EvalValue& v, const char* valueText) {
  if (v.Kind == kEvalFloating) return StoreFloating(a, t, module, v.Data.d);
  if (v.Kind == kEvalSymbol) {
    if (RealKind(v.Type) == 90) return StoreInteger(a, t, module, v.Data.i);
    return SetEvalError(149, valueText);
  }
  if (v.Kind == kEvalInteger || v.Kind == kEvalAddress) return StoreInteger(a, t, module, v.Data.i);
  return SetEvalError(151, valueText);
}

bool ResolveReferenceTarget(EvalValue& v) {
  if (v.Kind != kEvalSymbol || RealKind(v.Type) != 105) return true;
  DWORD address = kNoAddress;
  if (SymbolClass(v.Symbol) == 10 || SymbolValueAddress(v, address) <= 0 || address == kNoAddress) return false;
  const EvalValue pointer = LoadFromMemory(address, v.Type, v.Module);
  if (pointer.Kind != kEvalAddress) return false;
  v.Kind = kEvalObject;
  v.Type = TargetTypeOf(v.Type, v.Module);
  v.Data.i = pointer.Data.i;
  v.Location = static_cast<std::int32_t>(address);
  v.ViaReference = 1;
  v.Name.Empty();
  return true;
}

int AssignToRegister(const EvalValue& target, const EvalValue& v, const char* targetText) {
  CString name;
  int set = -1;
  SplitRegisterName(target.Data.text, name, set);
  const int index = GetRegisterIndexByName(name, set);
  if (v.Kind != kEvalInteger && v.Kind != kEvalAddress) return SetEvalError(149, nullptr);
  if (index >= 0) {
    if (const DWORD code = TargetWriteRegister(index, set, v.Data.i))
      return SetEvalErrorFormat(static_cast<std::int32_t>(code), "%02d", index);
    return 1;
  }
  if (TargetWriteRegisterByName(name, set, v.Data.i)) return SetEvalError(152, targetText);
  return 1;
}

int AssignToSymbol(const EvalValue& target, const EvalValue& v, const char* targetText, const char* valueText) {
  if (IsArrayOrRecord(target.Type)) return SetEvalError(150, targetText);
  const int storage = SymbolClass(target.Symbol);
  auto toRegister = [&](int reg) {
    if (v.Kind == kEvalInteger || v.Kind == kEvalAddress) return WriteRegisterInteger(reg, target.Type, v.Data.i);
    if (v.Kind == kEvalFloating) return WriteRegisterFloat(reg, target.Type, v.Data.d);
    return SetEvalError(151, valueText);
  };
  DWORD address = kNoAddress;
  // A local of another function has no place in the current frame.
  if ((storage == 1 || storage == 2 || storage == 10) && target.Data.i == -1 && !SymbolInCurrentScope(target.Symbol))
    return SetEvalError(37, nullptr);
  if (storage == 2 || storage == 10) {
    const int reg = LiveRegisterOf(target.Symbol);
    if (reg >= 0) return toRegister(reg);
    if (storage == 2) return SetEvalError(37, nullptr);
  }
  const int found = SymbolValueAddress(target, address);
  if (found < 0) return SetEvalError(37, nullptr);
  if (found == 0) return SetEvalError(152, targetText);
  return StoreValue(address, target.Type, target.Module, v, valueText);
}

// A fresh evaluation of one side of an assignment, reading the target;
// load 1 for the value side (its value read), 0 for the target side.
void StartAssignEvaluation(EvalContext& c, int load) {
  ResetEvalContext(c);
  c.keepErrors = 0;
  c.LoadValue = load;
  c.ReadTarget = 1;
}

}  // namespace

int AssignTexts(const char* targetText, const char* valueText) {
  EvalContext* c = CurrentEvalContext();
  if (!c) return 0;
  if (!targetText || !*targetText) return SetEvalError(152, "");
  if (!valueText || !*valueText) return SetEvalError(151, "");
  EvalValue target;
  EvalValue value;
  StartAssignEvaluation(*c, 0);
  if (!EvaluateToValue(targetText, target) || target.Kind == kEvalNone) {
    FreeText(target);
    ClearEvalError();
    return SetEvalError(152, targetText);
  }
  StartAssignEvaluation(*c, 1);
  if (!EvaluateToValue(valueText, value) || value.Kind == kEvalNone) {
    FreeText(target);
    FreeText(value);
    ClearEvalError();
    return SetEvalError(151, valueText);
  }
  ClearEvalError();
  c->keepErrors = 1;
  int ok = 0;
  if (!ResolveReferenceTarget(target)) {
    SetEvalError(152, targetText);
  } else if (!ResolveReferenceTarget(value)) {
    SetEvalError(151, valueText);
  } else if (target.Kind == kEvalObject) {
    if (IsArrayOrRecord(target.Type))
      SetEvalError(150, targetText);
    else
      ok = StoreValue(static_cast<DWORD>(target.Data.i), target.Type, target.Module, value, valueText);
  } else if (target.Kind == kEvalSymbol) {
    ok = AssignToSymbol(target, value, targetText, valueText);
  } else if (target.Kind == kEvalRegister) {
    ok = AssignToRegister(target, value, targetText);
  } else {
    SetEvalError(150, targetText);
  }
  FreeText(target);
  FreeText(value);
  return ok;
}

int OEvaluate::Assign(const char* target, const char* value) {
  ClearError();
  PushEvalContext();
  const int ok = AssignTexts(target, value);
  if (!ok) TakeError();
  PopEvalContext();
  return ok;
}

}  // namespace symstore
