// Evaluator instructions that bring values onto the stack, resolve names
// and scope paths, read values from the target and navigate objects.
#include <cstdlib>
#include <cstring>

#include "evalcore.h"
#include "symstore/evalview.h"
#include "symstore/services.h"

namespace symstore {
namespace {

OTyp* SymbolType(OSym* symbol) { return symbol && IsLive() ? symbol->GetType() : nullptr; }
OMod* TypeModuleOf(OTyp* type) { return type && IsLive() ? type->GetModule() : nullptr; }
OTyp* MemberType(ORecMmb* member) { return member && IsLive() ? member->GetType() : nullptr; }

EvalContext& Ctx() { return *CurrentEvalContext(); }

EvalValue SymbolValue(OSym* symbol) {
  EvalValue v;
  v.Kind = kEvalSymbol;
  v.Symbol = symbol;
  v.Type = SymbolType(symbol);
  v.Module = SymGetModule(symbol);
  v.OutermostFunction = SymGetFunction(symbol, 1);
  v.DeclaringFunction = SymGetFunction(symbol, 0);
  v.Data.i = -1;
  v.Location = -1;
  return v;
}

EvalValue FunctionValue(OFun* function) {
  EvalValue v;
  v.Kind = kEvalFunction;
  v.Data.function = function;
  v.Module = FunGetModule(function);
  v.Type = GetTypeByIndex(FunGetTypeIndex(function), v.Module);
  return v;
}

EvalValue OutOfScope() {
  EvalValue v;
  v.Kind = kEvalOutOfScope;
  return v;
}

// A function found by name; with PickOverload the user may pick another,
// and the typed name is remembered with the chosen full name.
OFun* PickFunction(OFun* function, const char* moduleName, const char* typed) {
  if (!function || !Ctx().PickOverload) return function;
  if (OFun* chosen = ChooseOverload(moduleName, typed)) function = chosen;
  const char* full = IsLive() ? function->GetNameOfKind(4) : nullptr;
  AddNameSubstitution(typed, full);
  return function;
}

}  // namespace

int SymbolInCurrentScope(OSym* symbol) {
  EvalContext& c = Ctx();
  if (SymGetModule(symbol) != c.currentModule || !c.currentFunction) return false;
  OFun* mine = SymGetFunction(symbol, 1);
  OFun* current = FunOutermost(c.currentFunction);
  return mine && mine == (current ? current : c.currentFunction) ? 1 : 0;
}

namespace {

bool SameOutermost(OSym* symbol) { return SymbolInCurrentScope(symbol) != 0; }

void ImplicitThisMember(const char* name) {
  OSym* self = FunFindLocal(Ctx().currentFunction, "this");
  if (!self) {
    PushValue(OutOfScope());
    SetEvalError(37, nullptr);
    return;
  }
  PushValue(SymbolValue(self));
  EvalValue member;
  member.Kind = kEvalName;
  member.Data.text = PoolText(name);
  PushValue(member);
  OpPointerMember();
  if (Ctx().stack.empty()) return;
  EvalValue result = PopValue();
  if (result.Kind == kEvalObject)
    PushValue(result);
  else
    SetEvalError(255, nullptr);
}

void LookupInModule(OMod* module, const char* name, const char* moduleText) {
  if (OSym* s = ModFindVariable(module, name)) return PushValue(SymbolValue(s));
  if (OSym* s = ModFindConstant(module, name)) return PushValue(SymbolValue(s));
  if (OFun* f = FindFunctionInModuleScope(name, module))
    return PushValue(FunctionValue(PickFunction(f, moduleText, name)));
  SetEvalError(135, name);
}

OMod* ModuleOfPart(const EvalValue& part, int missingCode) {
  if (part.Kind == kEvalString) {
    OSrc* src = ReaderFindSourceByPath(part.Data.text);
    OMod* module = src ? SrcGetModule(src, 0) : nullptr;
    if (!module) SetEvalError(136, part.Data.text);
    return module;
  }
  OMod* module = FindModuleByName(part.Data.text);
  if (!module) SetEvalError(missingCode, part.Data.text);
  return module;
}

void ResolveOnePart(const char* name) {
  EvalContext& c = Ctx();
  if (FindClassInModule(name, c.currentAddress)) return ImplicitThisMember(name);
  if (OSym* s = FindSymbolInScope(name, c.currentAddress)) return PushValue(SymbolValue(s));
  if (OSym* s = ModuleConstant(c.currentModule, name)) return PushValue(SymbolValue(s));
  if (OFun* f = FindFunctionInScope(name, c.currentModule))
    return PushValue(FunctionValue(PickFunction(f, nullptr, name)));
  if (ReaderFindSymbolInAllSymbols(name)) {
    PushValue(OutOfScope());
    SetEvalError(37, nullptr);
    return;
  }
  SetEvalError(135, name);
}

void ReadRegisterByName(EvalValue& v) {
  CString name;
  int set = -1;
  SplitRegisterName(v.Data.text, name, set);
  const int index = GetRegisterIndexByName(name, set);
  std::int32_t contents = 0;
  v.Kind = kEvalNone;
  v.Module = nullptr;
  v.Location = -1;
  v.Data.text = nullptr;
  if (Ctx().ReadTarget) {
    const DWORD code =
        index >= 0 ? TargetReadRegister(index, set, &contents) : TargetReadRegisterByName(name, set, &contents);
    if (code) {
      if (index < 0) {
        SetEvalError(131, name);
        return;
      }
      SetEvalErrorFormat(static_cast<std::int32_t>(code), "%02d", index);
      if ((code & 0xFF) < 0x20 || (code & 0xFF) > 0x5F) return;
    }
  }
  OTyp* type = nullptr;
  if (index < 0 || CheckRegisterSet(static_cast<std::int16_t>(index)) == 1) {
    type = Builtin(16);
  } else {
    const int width = TargetReadRegisterValue(index);
    if (width >= 1 && width <= 8)
      type = Builtin(68);
    else if (width >= 9 && width <= 16)
      type = Builtin(69);
    else if (width >= 17 && width <= 24)
      type = Builtin(70);
    else if (width >= 25 && width <= 32)
      type = Builtin(71);
    else
      SetEvalErrorFormat(42, "%02d", index);
  }
  v.Kind = kEvalInteger;
  v.Type = type;
  v.Data.i = ExtendToType(contents, type);
}

void ResolveSymbolValue(EvalValue& v) {
  EvalContext& c = Ctx();
  OSym* symbol = v.Symbol;
  DWORD address = kNoAddress;
  const int storage = SymbolClass(symbol);
  auto outOfScope = [&v]() {
    v.Kind = kEvalOutOfScope;
    v.Type = nullptr;
    v.Module = nullptr;
    v.Location = -1;
    SetEvalError(37, nullptr);
  };
  auto frame = [&]() -> bool {
    if (!SameOutermost(symbol)) return false;
    address = SymbolFrameAddress(v);
    return address != kNoAddress;
  };
  switch (storage) {
    case 1:
      if (!frame()) return outOfScope();
      break;
    case 2:
    case 10: {
      const int reg = SameOutermost(symbol) ? LiveRegisterOf(symbol) : -1;
      if (reg >= 0) {
        EvalValue r = ReadRegisterVariable(reg, v.Type);
        r.Symbol = v.Symbol;
        r.OutermostFunction = v.OutermostFunction;
        r.DeclaringFunction = v.DeclaringFunction;
        r.Module = v.Module;
        v = r;
        return;
      }
      if (storage == 2 || !frame()) return outOfScope();
      break;
    }
    case 3:
    case 8:
      address = v.Data.i != -1 ? static_cast<DWORD>(v.Data.i) : SymbolAddress(symbol);
      break;
    case 16:
      v.Kind = kEvalString;
      v.Data.text = PoolText(SymGetValueText(symbol));
      v.Type = Builtin(77);
      return;
    case 17:
      v.Kind = kEvalInteger;
      v.Type = Builtin(20);
      v.Data.i = ExtendToType(SymGetConstantValue(symbol), v.Type);
      return;
    case 19:
      v.Kind = kEvalAddress;
      v.Data.i = v.Location = static_cast<std::int32_t>(IsLive() ? symbol->GetAddress() : kNoAddress);
      v.Type = TypePointerTo(Builtin(0));
      v.Module = nullptr;
      return;
    default:
      v.Kind = kEvalNone;
      SetEvalError(114, nullptr);
      return;
  }
  (void)c;
  const int kind = RealKind(v.Type);
  EvalValue loaded;
  if (IsIntegerKind(v.Type) || IsPointerKind(v.Type) || IsBooleanKind(v.Type) || IsFloatingKind(v.Type)) {
    loaded = LoadFromMemory(address, v.Type, v.Module);
  } else if (kind == 90 || kind == 104) {
    v.Data.i = v.Location = static_cast<std::int32_t>(address);
    return;
  } else if (kind == 105) {
    EvalValue pointer = LoadFromMemory(address, v.Type, v.Module);
    if (pointer.Kind != kEvalAddress) {
      SetEvalError(114, nullptr);
      v.Kind = kEvalNone;
      return;
    }
    loaded = LoadFromMemory(static_cast<DWORD>(pointer.Data.i), TargetTypeOf(v.Type, v.Module), v.Module);
    loaded.ViaReference = 1;
    loaded.Location = static_cast<std::int32_t>(address);
  } else if (kind == 191 || kind == 202) {
    v.Kind = kEvalAddress;
    v.Data.i = v.Location = static_cast<std::int32_t>(address);
    v.Type = TypePointerTo(Builtin(0));
    return;
  } else {
    v.Kind = kEvalNone;
    SetEvalError(114, nullptr);
    return;
  }
  loaded.Symbol = v.Symbol;
  loaded.OutermostFunction = v.OutermostFunction;
  loaded.DeclaringFunction = v.DeclaringFunction;
  v = loaded;
}

// The record member of an object at an address (shared by "." and "->").
void MemberOf(DWORD address, OTyp* record, OMod* module, const char* name) {
  if (ORecMmb* member = FindClassMember(name, record)) {
    OTyp* type = MemberType(member);
    if (!type) type = GetTypeByIndex(MmbGetTypeIndex(member), module);
    EvalValue v;
    v.Kind = kEvalObject;
    v.Type = type;
    v.Module = module;
    if (IsBitField(type)) {
      OTyp* real = RealType(type);
      TypgSetBitOffset(real ? real->AsTypeg() : nullptr, MmbGetOffset(member));
      v.Data.i = static_cast<std::int32_t>(address);
    } else {
      v.Data.i = static_cast<std::int32_t>(address + static_cast<DWORD>(MmbGetOffset(member)));
    }
    PushValue(v);
    return;
  }
  if (OFun* function = FindClassFunction(name, record)) {
    if (FunStartAddress(function) == kNoAddress) {
      if (OFun* other = FindFunctionInScope(name, Ctx().currentModule)) function = other;
    }
    EvalValue v;
    v.Kind = kEvalAddress;
    v.Data.i = v.Location = static_cast<std::int32_t>(FunStartAddress(function));
    v.Module = FunGetModule(function);
    v.Type = TypePointerTo(GetTypeByIndex(FunGetTypeIndex(function), v.Module));
    PushValue(v);
    return;
  }
  SetEvalError(139, name);
}

}  // namespace

// ---- types ----

OTyp* Builtin(int index) { return GetTypeByIndex(index, nullptr); }

OTyp* RealType(OTyp* type) {
  if (!type) return nullptr;
  OTyp* real = TypeReal(type);
  return real ? real : type;
}

int RealKind(OTyp* type) { return type ? TypeKind(RealType(type)) : 0; }

namespace {
int EnumSigned(OTyp* type) {
  OTyp* real = RealType(type);
  return real && IsLive() ? TypNIsSigned(real->AsTypeN()) : 0;
}
}  // namespace

int IsSignedKind(OTyp* type) {
  switch (RealKind(type)) {
    case 176:
    case 178:
    case 179:
    case 181:
    case 182:
    case 183:
    case 184:
    case 185:
    case 194:
      return 1;
    case 78:
      return EnumSigned(type);
    default:
      return 0;
  }
}

int IsUnsignedKind(OTyp* type) {
  switch (RealKind(type)) {
    case 177:
    case 180:
    case 195:
    case 201:
    case 205:
    case 225:
    case 226:
    case 227:
    case 228:
    case 232:
      return 1;
    case 78:
      return EnumSigned(type) ? 0 : 1;
    default:
      return 0;
  }
}

int IsIntegerKind(OTyp* type) { return IsSignedKind(type) || IsUnsignedKind(type) ? 1 : 0; }

int IsFloatingKind(OTyp* type) {
  const int k = RealKind(type);
  return k == 196 || k == 198 || k == 203 ? 1 : 0;
}

int IsPointerKind(OTyp* type) {
  const int k = RealKind(type);
  return k == 79 || k == 80 ? 1 : 0;
}

int IsBooleanKind(OTyp* type) { return RealKind(type) == 231 ? 1 : 0; }

// The unsigned kinds but 232 and enumerations.
int IsUnsignedForArithmetic(OTyp* type) {
  const int k = RealKind(type);
  return k != 232 && k != 78 && IsUnsignedKind(type) ? 1 : 0;
}

int IsBitField(OTyp* type) { return RealKind(type) == 103 ? 1 : 0; }

int IsArrayOrRecord(OTyp* type) {
  const int k = RealKind(type);
  return k == 90 || k == 104 ? 1 : 0;
}

int PointerSize(OTyp* type) {
  const int k = RealKind(type);
  const int size = ReaderGetTypeSize(k == 79 ? 73 : 74);
  return size > 0 ? size : TypeSize(type);
}

OTyp* TargetTypeOf(OTyp* type, OMod* module) {
  OTyp* real = RealType(type);
  if (!real) return nullptr;
  int index = -1;
  switch (TypeKind(real)) {
    case 79:
    case 80:
      index = TypePointerElement(real);
      break;
    case 90:
      index = IsLive() ? TypZGetElementTypeIndex(real->AsTypeZ()) : -1;
      break;
    case 105:
      index = IsLive() ? TypiBaseIndex(real->AsTypei()) : -1;
      break;
    default:
      return nullptr;
  }
  if (index < 0) return nullptr;
  return RealType(GetTypeByIndex(index, module));
}

int SymbolClass(OSym* symbol) { return symbol ? SymGetKind(symbol) : 0; }

int SymbolValueAddress(const EvalValue& value, DWORD& address) {
  address = kNoAddress;
  switch (SymbolClass(value.Symbol)) {
    case 1:
    case 10:
      address = value.Data.i != -1 ? static_cast<DWORD>(value.Data.i) : SymbolFrameAddress(value);
      return address == kNoAddress ? -1 : 1;
    case 3:
    case 8:
      address = value.Data.i != -1 ? static_cast<DWORD>(value.Data.i) : SymbolAddress(value.Symbol);
      return 1;
    default:
      return 0;
  }
}

int LiveRegisterOf(OSym* symbol) {
  EvalContext* c = CurrentEvalContext();
  if (!symbol || !c || c->currentAddress == kNoAddress) return -1;
  if (!SymIsLiveAt(symbol, c->currentAddress)) return -1;
  const DWORD reg = SymGetLocationAt(symbol, c->currentAddress);
  return reg == kNoAddress ? -1 : static_cast<int>(reg);
}

DWORD SymbolFrameAddress(const EvalValue& value) {
  const DWORD frame = CurrentFrameAddressOf(value.OutermostFunction);
  if (frame == kNoAddress) return kNoAddress;
  return frame + SymGetFrameOffset(value.Symbol);
}

void SplitRegisterName(const char* text, CString& name, int& set) {
  name = text ? text : "";
  set = -1;
  const int dollar = name.Find('$');
  if (dollar >= 0) {
    set = std::atoi(static_cast<const char*>(name) + dollar + 1);
    name = name.Left(dollar);
  }
}

// ---- loading ----

std::int32_t ExtendToType(std::int32_t value, OTyp* type) {
  const int n = TypeSize(type);
  if (n <= 0 || n >= 4) return value;
  const std::uint32_t bits = 8u * static_cast<std::uint32_t>(n);
  const std::uint32_t mask = (1u << bits) - 1u;
  std::uint32_t v = static_cast<std::uint32_t>(value) & mask;
  if (IsSignedKind(type) && ((v >> (bits - 1)) & 1u)) v |= ~mask;
  return static_cast<std::int32_t>(v);
}

double RoundToType(double value, OTyp* type) {
  return RealKind(type) == 198 ? static_cast<double>(static_cast<float>(value)) : value;
}

EvalValue Integer(std::int32_t value, OTyp* type) {
  EvalValue v;
  v.Kind = kEvalInteger;
  v.Type = type;
  v.Data.i = ExtendToType(value, type);
  return v;
}

EvalValue Floating(double value, OTyp* type) {
  EvalValue v;
  v.Kind = kEvalFloating;
  v.Type = type;
  v.Data.d = RoundToType(value, type);
  return v;
}

EvalValue TextValue(int kind, int builtin, const char* text) {
  EvalValue v;
  v.Kind = kind;
  v.Type = Builtin(builtin);
  v.Data.text = text;
  return v;
}

EvalValue LoadFromMemory(DWORD address, OTyp* type, OMod* module) {
  EvalValue v;
  v.Type = type;
  v.Module = module;
  v.Location = static_cast<std::int32_t>(address);
  int kind = kEvalNone;
  int size = TypeSize(type);
  bool floating = false;
  if (IsIntegerKind(type)) {
    kind = kEvalInteger;
  } else if (IsPointerKind(type) || RealKind(type) == 105) {
    kind = kEvalAddress;
    size = PointerSize(type);
  } else if (IsFloatingKind(type)) {
    kind = kEvalFloating;
    floating = true;
  } else if (IsBooleanKind(type)) {
    kind = kEvalBoolean;
  } else {
    SetEvalError(114, nullptr);
    return v;
  }
  if (!CurrentEvalContext() || !CurrentEvalContext()->ReadTarget) {
    v.Kind = kind;
    return v;
  }
  DWORD code = 0;
  if (floating) {
    double d = 0;
    code = TargetReadFloat(address, size, &d);
    v.Data.d = RoundToType(d, type);
  } else {
    std::int32_t x = 0;
    code = TargetReadInteger(address, size, &x);
    v.Data.i = kind == kEvalAddress ? x : ExtendToType(x, type);
  }
  if (code) {
    CString range;
    FormatAddressRange(address, address + static_cast<DWORD>(size) - 1, range);
    SetEvalError(static_cast<std::int32_t>(code), range);
    const int low = static_cast<int>(code & 0xFF);
    if (low < 0x20 || low > 0x5F) return v;
  }
  v.Kind = kind;
  return v;
}

EvalValue LoadBitField(DWORD address, OTyp* type, OMod* module) {
  OTyp* real = RealType(type);
  OTypg* data = real && IsLive() ? real->AsTypeg() : nullptr;
  OTyp* base = GetTypeByIndex(TypgGetTypeIndex(data), module);
  EvalValue v;
  v.Kind = kEvalInteger;
  v.Type = base;
  const int n = TypeSize(base);
  const int b = 8 * n;
  if (b == 0) {
    SetEvalError(225, nullptr);
    return v;
  }
  const int o = TypgGetBitOffset(data);
  const int w = TypgGetWidth(data);
  const DWORD container = address + static_cast<DWORD>(n * (o / b) + (o % b) / 8);
  if (!CurrentEvalContext() || !CurrentEvalContext()->ReadTarget) return v;
  std::int32_t raw = 0;
  if (const DWORD code = TargetReadInteger(container, n, &raw)) {
    CString range;
    FormatAddressRange(container, container + static_cast<DWORD>(n) - 1, range);
    SetEvalError(static_cast<std::int32_t>(code), range);
  }
  int shift = o % 8;
  if (IsTargetBigEndian()) shift = ((b - w - (o % 8)) % b + b) % b;
  std::uint32_t field = static_cast<std::uint32_t>(raw) >> shift;
  if (w < 32 && w < b) {
    field &= (1u << w) - 1u;
    if (TypgIsSigned(data) && w > 0 && ((field >> (w - 1)) & 1u)) field |= ~((1u << w) - 1u);
  }
  v.Data.i = ExtendToType(static_cast<std::int32_t>(field), base);
  return v;
}

EvalValue LoadBitField(DWORD address, OTyp* type) { return LoadBitField(address, type, nullptr); }

EvalValue ReadRegisterVariable(int number, OTyp* type) {
  EvalValue v;
  v.Type = type;
  std::int32_t contents = 0;
  if (const DWORD code = TargetReadRegister(number, -1, &contents))
    SetEvalErrorFormat(static_cast<std::int32_t>(code), "%02d", number);
  if (IsIntegerKind(type)) {
    v.Kind = kEvalInteger;
    v.Data.i = ExtendToType(contents, type);
  } else if (IsPointerKind(type)) {
    v.Kind = kEvalAddress;
    v.Data.i = contents;
  } else if (RealKind(type) == 198) {
    float f = 0;
    std::memcpy(&f, &contents, sizeof f);
    v.Kind = kEvalFloating;
    v.Data.d = f;
  } else if (IsBooleanKind(type)) {
    v.Kind = kEvalBoolean;
    v.Data.i = ExtendToType(contents, type);
  } else {
    SetEvalError(114, nullptr);
  }
  return v;
}

void ToRValue(EvalValue& v) {
  switch (v.Kind) {
    case kEvalInteger:
    case kEvalBoolean:
    case kEvalFloating:
    case kEvalString:
    case kEvalAddress:
    case kEvalType:
      return;
    case kEvalObject: {
      const DWORD address = static_cast<DWORD>(v.Data.i);
      if (IsIntegerKind(v.Type) || IsPointerKind(v.Type) || IsBooleanKind(v.Type) || IsFloatingKind(v.Type)) {
        v = LoadFromMemory(address, v.Type, v.Module);
      } else if (IsArrayOrRecord(v.Type)) {
        v.Location = v.Data.i;
      } else if (IsBitField(v.Type)) {
        v = LoadBitField(address, v.Type, v.Module);
      }
      return;
    }
    case kEvalSymbol:
      ResolveSymbolValue(v);
      return;
    case kEvalLine: {
      const DWORD address = LineAddress(v.Data.i, v.Source, 0, 0);
      if (address == kNoAddress) {
        SetEvalErrorFormat(137, "%d", v.Data.i);
        return;
      }
      v.Kind = kEvalAddress;
      v.Data.i = static_cast<std::int32_t>(address);
      v.Type = TypePointerTo(Builtin(0));
      return;
    }
    case kEvalRegister:
      ReadRegisterByName(v);
      return;
    case kEvalFunction: {
      OFun* f = v.Data.function;
      v.Kind = kEvalAddress;
      v.Data.i = v.Location = static_cast<std::int32_t>(FunStartAddress(f));
      v.Type = TypePointerTo(v.Type);
      return;
    }
    default:
      SetEvalError(115, nullptr);
      return;
  }
}

// ---- instructions with operands ----

void PushNone() { PushValue(EvalValue{}); }

// A number's operands: its built-in type's index, then the value (for a
// floating one the address of a double).
void PushInteger() {
  OTyp* type = Builtin(static_cast<int>(NextOperand()));
  PushValue(Integer(static_cast<std::int32_t>(static_cast<std::uint32_t>(NextOperand())), type));
}

void PushFloating() {
  OTyp* type = Builtin(static_cast<int>(NextOperand()));
  const auto* d = reinterpret_cast<const double*>(NextOperand());
  PushValue(Floating(d ? *d : 0.0, type));
}

namespace {
const char* TextOperand() { return reinterpret_cast<const char*>(NextOperand()); }
}  // namespace

void PushString() { PushValue(TextValue(kEvalString, 77, TextOperand())); }

void PushName() { PushValue(TextValue(kEvalName, 0, TextOperand())); }

void PushDotName() {
  PushValue(TextValue(kEvalName, 0, TextPoolConcat(Ctx().pool, ".", TextOperand(), static_cast<const char*>(nullptr))));
}

void PushRegisterName() { PushValue(TextValue(kEvalRegister, 0, TextOperand())); }

void PushType() {
  EvalValue v;
  v.Kind = kEvalType;
  v.Type = Builtin(static_cast<int>(NextOperand()));
  PushValue(v);
}

// ---- instructions without operands ----

void MakePointerType() {
  EvalValue count = PopValue();
  EvalValue type = PopValue();
  for (int k = 0; k < count.Data.i && type.Type; ++k) type.Type = TypePointerTo(type.Type);
  type.Kind = kEvalType;
  PushValue(type);
}

void ResolveTypeName() {
  EvalValue name = PopValue();
  EvalValue module = PopValue();
  EvalValue kind = PopValue();
  if (name.Kind != kEvalName) {
    SetEvalError(147, nullptr);
    return;
  }
  OMod* scope = Ctx().currentModule;
  if (module.Kind == kEvalName) {
    scope = FindModuleByName(module.Data.text);
    if (!scope) {
      SetEvalError(133, module.Data.text);
      return;
    }
  }
  OTyp* type = FindTypeByName(name.Data.text, scope, kind.Data.i);
  if (!type) {
    SetEvalError(138, name.Data.text);
    return;
  }
  EvalValue v;
  v.Kind = kEvalType;
  v.Type = type;
  v.Module = TypeModuleOf(type);
  PushValue(v);
}

void ResolveGlobalName() {
  EvalValue name = PopValue();
  if (name.Kind != kEvalName && name.Kind != kEvalString) {
    SetEvalError(143, nullptr);
    return;
  }
  if (OSym* s = FindPublicSymbol(name.Data.text)) return PushValue(SymbolValue(s));
  if (OFun* f = FindGlobalFunction(name.Data.text)) return PushValue(FunctionValue(f));
  SetEvalError(135, name.Data.text);
}

void ResolveScopedSymbol() {
  EvalValue third = PopValue();
  EvalValue second = PopValue();
  EvalValue first = PopValue();
  if (first.Kind != kEvalName && first.Kind != kEvalString) {
    SetEvalError(143, nullptr);
    return;
  }
  if (second.Kind == kEvalNone) {
    if (first.Kind != kEvalName) {
      SetEvalError(135, first.Data.text);
      return;
    }
    return ResolveOnePart(first.Data.text);
  }
  if (third.Kind == kEvalNone) {
    if (first.Kind == kEvalName) {
      if (OFun* f = FindFunctionInScope(first.Data.text, Ctx().currentModule)) {
        f = PickFunction(f, nullptr, first.Data.text);
        if (OSym* s = FunFindLocal(f, second.Data.text)) return PushValue(SymbolValue(s));
        SetEvalError(135, second.Data.text);
        return;
      }
      OMod* module = FindModuleByName(first.Data.text);
      if (!module) {
        SetEvalError(132, first.Data.text);
        return;
      }
      return LookupInModule(module, second.Data.text, first.Data.text);
    }
    OMod* module = ModuleOfPart(first, 136);
    if (module) LookupInModule(module, second.Data.text, first.Data.text);
    return;
  }
  OMod* module = ModuleOfPart(first, 133);
  if (!module) return;
  OFun* f = FindFunctionInModuleScope(second.Data.text, module);
  if (!f) {
    SetEvalError(134, second.Data.text);
    return;
  }
  f = PickFunction(f, first.Data.text, second.Data.text);
  if (OSym* s = FunFindLocal(f, third.Data.text)) return PushValue(SymbolValue(s));
  SetEvalError(135, third.Data.text);
}

void MakeLineAddress() {
  EvalValue line = PopValue();
  EvalValue file = PopValue();
  if (line.Kind != kEvalInteger || (file.Kind != kEvalNone && file.Kind != kEvalString)) {
    SetEvalError(142, "-1");
    return;
  }
  OSrc* source = nullptr;
  if (file.Kind == kEvalNone) {
    source = Ctx().currentSource;
    if (!source) {
      SetEvalError(155, "source file");
      return;
    }
  } else {
    source = ReaderFindSourceByPath(file.Data.text);
    if (!source) {
      SetEvalError(136, file.Data.text);
      return;
    }
  }
  if (line.Data.i < 1) return;
  EvalValue v;
  v.Kind = kEvalLine;
  v.Data.i = line.Data.i;
  v.Source = source;
  PushValue(v);
}

void FinishValue() {
  EvalValue v = PopValue();
  if (!Ctx().LoadValue) return PushValue(v);
  OTyp* before = nullptr;
  switch (v.Kind) {
    case kEvalObject:
    case kEvalSymbol:
    case kEvalLine:
    case kEvalRegister:
    case kEvalFunction:
      before = v.Type;
      break;
    default:
      before = v.DeclaredType ? v.DeclaredType : v.Type;
      break;
  }
  ToRValue(v);
  v.DeclaredType = before;
  PushValue(v);
}

void OpReadAt() {
  EvalValue type = PopValue();
  EvalValue value = PopValue();
  ToRValue(value);
  if (type.Kind != kEvalType) {
    SetEvalError(125, nullptr);
    return;
  }
  if (!IsIntegerKind(value.Type) && !IsPointerKind(value.Type) && !IsBooleanKind(value.Type)) {
    SetEvalError(125, nullptr);
    return;
  }
  const DWORD address = static_cast<DWORD>(value.Data.i);
  if (Ctx().LoadValue) {
    EvalValue v = LoadFromMemory(address, type.Type, nullptr);
    v.Kind = kEvalInteger;
    v.Location = static_cast<std::int32_t>(address);
    PushValue(v);
    return;
  }
  EvalValue v;
  v.Kind = kEvalObject;
  v.Type = type.Type;
  v.Data.i = static_cast<std::int32_t>(address);
  PushValue(v);
}

void OpSubscript() {
  EvalValue index = PopValue();
  ToRValue(index);
  EvalValue base = PopValue();
  ToRValue(base);
  if (index.Kind != kEvalInteger) {
    SetEvalError(146, nullptr);
    return;
  }
  DWORD address = 0;
  OTyp* element = nullptr;
  if (base.Kind == kEvalAddress && IsPointerKind(base.Type)) {
    address = static_cast<DWORD>(base.Data.i);
    element = TargetTypeOf(base.Type, base.Module);
  } else if ((base.Kind == kEvalObject || base.Kind == kEvalSymbol) && RealKind(base.Type) == 90) {
    if (base.Kind == kEvalSymbol && base.Data.i == -1) {
      SetEvalError(225, nullptr);
      return;
    }
    address = static_cast<DWORD>(base.Data.i);
    element = TargetTypeOf(base.Type, base.Module);
  } else {
    SetEvalError(129, nullptr);
    return;
  }
  EvalValue v;
  v.Kind = kEvalObject;
  v.Type = RealType(element);
  v.Module = base.Module;
  v.Data.i =
      static_cast<std::int32_t>(address + static_cast<DWORD>(index.Data.i) * static_cast<DWORD>(TypeSize(element)));
  PushValue(v);
}

void OpMember() {
  EvalValue name = PopValue();
  EvalValue object = PopValue();
  ToRValue(object);
  if (name.Kind != kEvalName) {
    SetEvalError(144, nullptr);
    return;
  }
  if (object.Kind != kEvalObject && object.Kind != kEvalSymbol) {
    SetEvalError(130, nullptr);
    return;
  }
  if (object.Kind == kEvalSymbol && object.Data.i == -1) {
    SetEvalError(225, nullptr);
    return;
  }
  if (RealKind(object.Type) != 104) {
    SetEvalError(130, nullptr);
    return;
  }
  MemberOf(static_cast<DWORD>(object.Data.i), RealType(object.Type), object.Module, name.Data.text);
}

void OpPointerMember() {
  EvalValue name = PopValue();
  EvalValue pointer = PopValue();
  ToRValue(pointer);
  if (name.Kind != kEvalName) {
    SetEvalError(144, nullptr);
    return;
  }
  if (!IsPointerKind(pointer.Type)) {
    SetEvalError(128, nullptr);
    return;
  }
  OTyp* record = TargetTypeOf(pointer.Type, pointer.Module);
  if (RealKind(record) != 104 || (pointer.Kind != kEvalAddress && pointer.Kind != kEvalObject)) {
    SetEvalError(130, nullptr);
    return;
  }
  MemberOf(static_cast<DWORD>(pointer.Data.i), record, pointer.Module, name.Data.text);
}

void OpDereference() {
  EvalValue v = PopValue();
  ToRValue(v);
  if (!IsPointerKind(v.Type) && RealKind(v.Type) != 90) {
    SetEvalError(128, nullptr);
    return;
  }
  if (v.Kind != kEvalAddress && v.Kind != kEvalObject && v.Kind != kEvalSymbol) {
    SetEvalError(128, nullptr);
    return;
  }
  if (v.Kind == kEvalSymbol && v.Data.i == -1) {
    SetEvalError(225, nullptr);
    return;
  }
  EvalValue r;
  r.Kind = kEvalObject;
  r.Data.i = v.Data.i;
  r.Type = TargetTypeOf(v.Type, v.Module);
  r.Module = v.Module;
  PushValue(r);
}

void OpAddressOf() {
  EvalValue v = PopValue();
  DWORD address = kNoAddress;
  switch (v.Kind) {
    case kEvalObject:
      if (IsBitField(v.Type)) {
        SetEvalError(127, nullptr);
        return;
      }
      address = static_cast<DWORD>(v.Data.i);
      break;
    case kEvalSymbol:
      if (IsBitField(v.Type)) {
        SetEvalError(127, nullptr);
        return;
      }
      {
        // A register variable with a frame home has no address here.
        const int found = SymbolClass(v.Symbol) == 10 ? 0 : SymbolValueAddress(v, address);
        if (found <= 0) {
          SetEvalError(found < 0 ? 37 : 127, nullptr);
          return;
        }
      }
      break;
    case kEvalFunction:
      address = FunStartAddress(v.Data.function);
      break;
    default:
      address = static_cast<DWORD>(v.Location);
      if (v.Location == -1) {
        SetEvalError(127, nullptr);
        return;
      }
      break;
  }
  if (RealKind(v.Type) == 90) {
    if (v.Kind != kEvalObject && v.Kind != kEvalSymbol) {
      SetEvalError(127, nullptr);
      return;
    }
    v.Data.i = static_cast<std::int32_t>(address);
    PushValue(v);
    return;
  }
  EvalValue r;
  r.Kind = kEvalAddress;
  r.Data.i = static_cast<std::int32_t>(address);
  r.Type = TypePointerTo(v.Type);
  r.Module = v.Module;
  PushValue(r);
}

}  // namespace symstore
