// Value texts in the user's radix, and values made from raw target bytes
// or from the bits of a single-precision number.
#include <cctype>
#include <cstring>

#include "evalcore.h"
#include "symstore/evalview.h"
#include "symstore/module.h"
#include "symstore/services.h"
#include "win/text.h"

namespace symstore {
namespace {

OMod* ModuleOfType(OTyp* type) { return type && IsLive() ? type->GetModule() : nullptr; }

std::uint32_t CutToSize(std::uint32_t v, int n) {
  if (n >= 1 && n <= 3) v &= (1u << (8 * n)) - 1u;
  return v;
}

CString BinaryDigits(std::uint32_t v, int bits) {
  if (bits > 32) bits = 32;
  CString out;
  for (int k = bits - 1; k >= 0; --k) {
    if ((k == 7 || k == 15 || k == 23) && k != bits - 1) out += ' ';
    out += ((v >> k) & 1u) ? '1' : '0';
  }
  return out;
}

CString HexBySize(std::uint32_t v, int n) {
  const char* format = n == 1 ? "0x%02lx" : n == 2 ? "0x%04lx" : n == 3 ? "0x%06lx" : "0x%08lx";
  return zw::Format(format, v).c_str();
}

int FormatSigned(std::uint32_t v, int code, OTyp* type, CString& text) {
  const int n = TypeSize(type);
  v = CutToSize(v, n);
  if (code == 1) {
    const int index = TypeIndex(type);
    code = IsPointerKind(type) || index == 2 || index == 3 || index == 19 ? 5 : 4;
  }
  switch (code) {
    case 2:
      text = "0y" + BinaryDigits(v, 8 * n);
      return 1;
    case 3:
      text = zw::Format("0%lo", v).c_str();
      return 1;
    case 5:
      text = HexBySize(v, n);
      return 1;
    default: {
      std::int32_t s = static_cast<std::int32_t>(v);
      const int k = RealKind(type);
      const bool extend = k == 176 || k == 178 || k == 181 || k == 182 || k == 183 || k == 184 || k == 194 ||
                          (k == 78 && IsSignedKind(type));
      if (extend && n >= 1 && n <= 3 && ((v >> (8 * n - 1)) & 1u))
        s = static_cast<std::int32_t>(v | ~((1u << (8 * n)) - 1u));
      text = zw::Format("%ld", s).c_str();
      return 1;
    }
  }
}

int FormatRegisterWidth(std::uint32_t v, int code, int width, CString& text) {
  if (code == 1) code = 5;
  switch (code) {
    case 2:
      text = "0y" + BinaryDigits(v, width);
      break;
    case 3:
      text = zw::Format("0%lo", v).c_str();
      break;
    case 4:
      text = zw::Format("%lu", v).c_str();
      break;
    case 5: {
      const std::string format = zw::Format("0x%%0%dlx", (width + 3) / 4);
      text = zw::Format(format.c_str(), v).c_str();
      break;
    }
    default:
      text = zw::Format("%08lx", v).c_str();
      break;
  }
  return 1;
}

int FormatRegisterValue(const EvalValue& value, int code, CString& text) {
  CString name;
  int set = -1;
  SplitRegisterName(static_cast<const char*>(value.Name) + 1, name, set);
  const int index = GetRegisterIndexByName(name, set);
  int width = index >= 0 ? TargetReadRegisterValue(index) : 32;
  if (width <= 0) width = 32;
  const std::uint32_t v = static_cast<std::uint32_t>(value.Data.i);
  switch (RealKind(value.Type)) {
    case 176:
    case 179:
    case 181:
    case 182:
    case 183:
    case 184:
    case 185:
      if (code == 1 || code == 2 || code == 5) return FormatRegisterWidth(v, code, width, text);
      return FormatSigned(v, code, value.Type, text);
    case 177:
    case 180:
    case 201:
    case 205:
    case 225:
    case 226:
    case 227:
    case 228:
      return FormatRegisterWidth(v, code, width, text);
    default:
      return SetEvalError(148, nullptr);
  }
}

int FormatPointer(std::uint32_t address, int code, OTyp* type, OMod* module, CString& text) {
  if (!IsPointerKind(type)) return SetEvalError(148, nullptr);
  FormatUnsigned(address, code, type, text);
  const int element = TypeIndex(TargetTypeOf(type, module));
  if (element != 19 && element != 3) return 1;
  BYTE bytes[20] = {};
  int got = 20;
  if (TargetRead(address, 20, bytes, 1) != 0) {
    for (got = 0; got < 20; ++got) {
      if (const DWORD code2 = TargetRead(address + static_cast<DWORD>(got), 1, bytes + got, 1)) {
        if (got == 0) {
          CString range;
          FormatAddressRange(address, address, range);
          return SetEvalError(static_cast<std::int32_t>(code2), range);
        }
        break;
      }
    }
  }
  CString preview;
  bool ended = false;
  for (int k = 0; k < got; ++k) {
    const unsigned char c = bytes[k];
    if (c == 0) {
      ended = true;
      break;
    }
    preview += (c >= 0x80 || (!std::isprint(c) && !std::isspace(c))) ? '.' : static_cast<char>(c);
  }
  text += " \"" + preview + "\"";
  if (!ended) text += "...";
  return 1;
}

int FormatLoaded(DWORD address, OTyp* type, OMod* module, int code, CString& text) {
  const EvalValue v = LoadFromMemory(address, type, module);
  if (v.Kind == kEvalNone) return 0;
  return FormatEvalValue(v, code, text);
}

int FormatObject(const EvalValue& value, int code, CString& text) {
  const DWORD a = static_cast<DWORD>(value.Data.i);
  OTyp* t = value.Type;
  if (IsBooleanKind(t)) return SetEvalError(148, nullptr);
  if (IsIntegerKind(t) || IsPointerKind(t) || IsFloatingKind(t)) return FormatLoaded(a, t, value.Module, code, text);
  switch (RealKind(t)) {
    case 90: {
      OTyp* element = TargetTypeOf(t, value.Module);
      return FormatPointer(a, code, TypePointerTo(element), value.Module, text);
    }
    case 104:
      text = "{...}";
      return 1;
    case 191:
      return FormatPointer(a, code, TypePointerTo(Builtin(0)), nullptr, text);
    default:
      return SetEvalError(148, nullptr);
  }
}

int FormatSymbol(const EvalValue& value, int code, CString& text) {
  OSym* symbol = value.Symbol;
  const int storage = SymbolClass(symbol);
  if (storage == 2 || storage == 10) {
    const int reg = LiveRegisterOf(symbol);
    if (reg >= 0) {
      const EvalValue v = ReadRegisterVariable(reg, value.Type);
      return v.Kind == kEvalNone ? 0 : FormatEvalValue(v, code, text);
    }
    if (storage == 2) {
      text = "out of scope";
      return 1;
    }
  }
  switch (storage) {
    case 1:
    case 3:
    case 8:
    case 10: {
      const DWORD a = static_cast<DWORD>(value.Data.i);
      OTyp* t = value.Type;
      if (IsBooleanKind(t)) return SetEvalError(148, nullptr);
      if (IsIntegerKind(t) || IsPointerKind(t) || IsFloatingKind(t))
        return FormatLoaded(a, t, value.Module, code, text);
      switch (RealKind(t)) {
        case 90:
          return FormatPointer(a, code, TypePointerTo(TargetTypeOf(t, value.Module)), value.Module, text);
        case 104:
          return FormatPointer(a, code, TypePointerTo(t), value.Module, text);
        case 191:
          return FormatPointer(a, code, TypePointerTo(Builtin(0)), nullptr, text);
        default:
          return SetEvalError(148, nullptr);
      }
    }
    case 16:
      text = zw::Format("\"%s\"", SymGetValueText(symbol) ? SymGetValueText(symbol) : "").c_str();
      return 1;
    case 17:
      return FormatInteger(SymGetConstantValue(symbol), Builtin(20), nullptr, code, text);
    case 19:
      return FormatPointer(IsLive() ? symbol->GetAddress() : kNoAddress, code, TypePointerTo(Builtin(0)), nullptr,
                           text);
    default:
      return SetEvalError(148, nullptr);
  }
}

std::uint32_t CombineBytes(const BYTE* bytes, int count, bool bigEndian) {
  std::uint32_t v = 0;
  for (int k = 0; k < count && k < 4; ++k) {
    const int at = bigEndian ? k : count - 1 - k;
    v = (v << 8) | bytes[at];
  }
  return v;
}

double ExtendedToDouble(const BYTE* b, bool bigEndian) {
  BYTE x[10];
  for (int k = 0; k < 10; ++k) x[k] = bigEndian ? b[9 - k] : b[k];
  const bool negative = (x[9] & 0x80) != 0;
  const int exponent = ((x[9] & 0x7F) << 8) | x[8];
  std::uint64_t mantissa = 0;
  for (int k = 7; k >= 0; --k) mantissa = (mantissa << 8) | x[k];
  std::uint64_t bits = negative ? (1ull << 63) : 0;
  const std::uint64_t fraction = (mantissa >> 11) & ((1ull << 52) - 1);
  if (exponent == 0x7FFF) {
    // Infinity, or a NaN when fraction bits below the integer bit are set.
    bits |= (0x7FFull << 52) | ((mantissa << 1) != 0 ? (1ull << 51) | fraction : 0);
  } else if (exponent != 0 || mantissa != 0) {
    const std::int64_t rebased = static_cast<std::int64_t>(exponent) - 16383 + 1023;
    // Exponents beyond the double's range give infinity or zero, keeping the sign.
    if (rebased >= 0x7FF)
      bits |= 0x7FFull << 52;
    else if (rebased > 0)
      bits |= (static_cast<std::uint64_t>(rebased) << 52) | fraction;
  }
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

int FormatUnsigned(std::uint32_t v, int code, OTyp* type, CString& text) {
  const int n = TypeSize(type);
  v = CutToSize(v, n);
  switch (code == 1 ? 5 : code) {
    case 2:
      text = "0y" + BinaryDigits(v, 8 * n);
      break;
    case 3:
      text = zw::Format("0%lo", v).c_str();
      break;
    case 5:
      text = HexBySize(v, n);
      break;
    default:
      text = zw::Format("%lu", v).c_str();
      break;
  }
  return 1;
}

int FormatInteger(std::int32_t value, OTyp* type, OMod*, int code, CString& text) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  const int kind = RealKind(type);
  if (kind == 78) {
    OTyp* real = RealType(type);
    OEnmMmb* member = real && IsLive() ? TypNFindMemberByValue(real->AsTypeN(), value) : nullptr;
    if (member && EnmGetName(member)) {
      text = EnmGetName(member);
      return 1;
    }
    return IsSignedKind(type) ? FormatSigned(v, code, type, text) : FormatUnsigned(v, code, type, text);
  }
  if (kind == 178 || kind == 194 || kind == 195) {
    if (kind == 195)
      FormatUnsigned(v, code, type, text);
    else
      FormatSigned(v, code, type, text);
    if (value >= 0 && value < 128 && std::isprint(value)) text += zw::Format(" '%c'", value).c_str();
    return 1;
  }
  if (IsPointerKind(type) || IsUnsignedKind(type)) return FormatUnsigned(v, code, type, text);
  if (IsSignedKind(type) || kind == 191 || kind == 202) return FormatSigned(v, code, type, text);
  return SetEvalError(148, nullptr);
}

int FormatFloating(double value, OTyp* type, CString& text) {
  const int n = TypeSize(type);
  const int precision = n == 4 ? 6 : n == 8 ? 15 : 18;
  const int style = GetFloatDisplaySetting();
  const char* format = style == 2 ? "%.*Lf" : style == 3 ? "%.*Le" : "%.*Lg";
  text = zw::Format(format, precision, value).c_str();
  return 1;
}

int FormatEvalValue(const EvalValue& value, int code, CString& text) {
  text.Empty();
  switch (value.Kind) {
    case kEvalNone:
      return 0;
    case kEvalInteger:
      if (!value.Name.IsEmpty() && value.Name[0] == '$' && TypeIndex(value.DeclaredType) == 0)
        return FormatRegisterValue(value, code, text);
      return FormatInteger(value.Data.i, value.Type, value.Module, code, text);
    case kEvalBoolean:
      return FormatUnsigned(static_cast<std::uint32_t>(value.Data.i), code, value.Type, text);
    case kEvalFloating:
      return FormatFloating(value.Data.d, value.Type, text);
    case kEvalString:
      text = zw::Format("\"%s\"", value.Data.text ? value.Data.text : "").c_str();
      return 1;
    case kEvalAddress:
      return FormatPointer(static_cast<std::uint32_t>(value.Data.i), code, value.Type, value.Module, text);
    case kEvalObject:
      return FormatObject(value, code, text);
    case kEvalSymbol:
      return FormatSymbol(value, code, text);
    case kEvalOutOfScope:
      text = "out of scope";
      return 1;
    default:
      return SetEvalError(148, nullptr);
  }
}

int OEvaluate::FormatValue(int format, CString& text) {
  ClearError();
  PushEvalContext();
  const int ok = FormatEvalValue(m_value, format, text);
  if (!ok) TakeError();
  PopEvalContext();
  return ok;
}

int OEvaluate::SetFromBytes(const BYTE* bytes, int count, OTyp* type) {
  ClearValue();
  ClearError();
  PushEvalContext();
  int ok = 0;
  OTyp* t = RealType(type);
  const bool bigEndian = IsTargetBigEndian() != 0;
  do {
    if (!bytes || count <= 0 || !t) {
      SetEvalError(148, nullptr);
      break;
    }
    const int kind = RealKind(t);
    int c = 0;
    if (TypeIndex(t) < 256 || kind == 78 || IsPointerKind(t))
      c = TypeSize(t);
    else if (kind == 103)
      c = count;
    else
      break;
    if (count < c) break;
    if (kind == 196 || kind == 203) {
      if (c < 8) break;
      BYTE b[8];
      for (int k = 0; k < 8; ++k) b[k] = bigEndian ? bytes[7 - k] : bytes[k];
      if (!bigEndian && IsTargetGroupB()) {
        BYTE swapped[8];
        std::memcpy(swapped, b + 4, 4);
        std::memcpy(swapped + 4, b, 4);
        std::memcpy(b, swapped, 8);
      }
      double d = 0;
      std::memcpy(&d, b, 8);
      if (kind == 203 && c >= 10 && (IsTargetGroupA() || IsTargetGroupC())) d = ExtendedToDouble(bytes, bigEndian);
      m_value.Kind = kEvalFloating;
      m_value.Data.d = d;
    } else if (kind == 198) {
      if (c < 4) break;
      const std::uint32_t bits = CombineBytes(bytes, 4, bigEndian);
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      m_value.Kind = kEvalFloating;
      m_value.Data.d = f;
    } else if (kind == 103) {
      OTypg* data = IsLive() ? t->AsTypeg() : nullptr;
      OTyp* base = GetTypeByIndex(TypgGetTypeIndex(data), ModuleOfType(t));
      const int n = TypeSize(base);
      if (n == 0) {
        SetEvalError(225, nullptr);
        break;
      }
      if (c > n) c = n;
      std::uint32_t raw = CombineBytes(bytes, c, bigEndian);
      if (bigEndian) raw <<= 8 * (n - c);
      const int b = 8 * n;
      const int o = TypgGetBitOffset(data);
      const int w = TypgGetWidth(data);
      int shift = o % 8;
      if (bigEndian) shift = ((b - w - (o % 8)) % b + b) % b;
      std::uint32_t field = raw >> shift;
      if (w < 32 && w < b) {
        field &= (1u << w) - 1u;
        if (TypgIsSigned(data) && w > 0 && ((field >> (w - 1)) & 1u)) field |= ~((1u << w) - 1u);
      }
      m_value.Kind = kEvalInteger;
      m_value.Data.i = ExtendToType(static_cast<std::int32_t>(field), base);
      t = base;
    } else if (IsIntegerKind(t) || IsPointerKind(t) || IsBooleanKind(t)) {
      m_value.Kind = kEvalInteger;
      m_value.Data.i = static_cast<std::int32_t>(CombineBytes(bytes, c, bigEndian));
    } else {
      break;
    }
    m_value.Type = t;
    m_value.Module = ModuleOfType(t);
    m_value.Location = -1;
    ok = 1;
  } while (false);
  if (!ok) TakeError();
  PopEvalContext();
  return ok;
}

int OEvaluate::SetFromFloatBits(const VARIANT& value) {
  if (value.vt != VT_UI4) return 0;
  const std::uint32_t bits = value.ulVal;
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  ClearValue();
  m_value.Kind = kEvalFloating;
  m_value.Data.d = f;
  m_value.Type = Builtin(10);
  return 1;
}

}  // namespace symstore
