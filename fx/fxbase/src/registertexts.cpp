// Register texts: values shown and taken as text, the display pack's text,
// widths, names and identifiers, and the registers each mode names.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "com/objbase.h"
#include "fxmodule.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "registerfunction.h"
#include "tetherif/records.h"

namespace fxbase {

namespace {

constexpr char kTextSection[] = "Register";
constexpr HRESULT kNoNumber = pilothub::kRegisterNotWritten;

std::string NameOf(BSTR name) {
  std::string text = TextOf(name);
  return text.size() > 32 ? text.substr(0, 32) : text;
}

// The 32-bit pattern of a single-precision number filling the whole text.
bool ParseFloatString(const std::string& text, ULONG& pattern) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  std::strtod(text.c_str(), &end);
  if (!end || *end != '\0') return false;
  float number = 0;
  if (std::sscanf(text.c_str(), "%f", &number) != 1) return false;
  std::memcpy(&pattern, &number, sizeof pattern);
  return true;
}

// An unsigned number in C notation filling the whole text.
bool ParseWholeUnsigned(const std::string& text, ULONG& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = static_cast<ULONG>(std::strtoul(text.c_str(), &end, 0));
  return end && *end == '\0';
}

// The object-file manager's evaluation object.
constexpr CLSID kEvaluateClass = zc::MakeGuid("{23F4BA38-E819-11D3-A11F-080090000179}");

// The evaluator's display text of a 32-bit float bit pattern (its member
// "FloatBitsText"), at most 127 characters; false when there is no
// evaluator or it gives no text.
bool FloatDisplayText(ULONG bits, std::string& text) {
  zc::ComPtr<IDispatch> evaluate;
  if (FAILED(CoCreateInstance(kEvaluateClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&evaluate))) ||
      !evaluate)
    return false;
  BSTR answer = nullptr;
  VARIANT args[2];
  VariantInit(&args[0]);
  args[0].vt = VT_UI4;
  args[0].ulVal = bits;
  VariantInit(&args[1]);
  args[1].vt = VT_BSTR | VT_BYREF;
  args[1].pbstrVal = &answer;
  DISPID id = 0;
  const bool ok = SUCCEEDED(zo::GetDispId(evaluate.Get(), "FloatBitsText", &id)) &&
                  SUCCEEDED(zo::Invoke(evaluate.Get(), id, DISPATCH_METHOD, args, 2)) && answer;
  if (ok) text = zo::AnsiFromBstr(answer).substr(0, 127);
  SysFreeString(answer);
  return ok;
}

}  // namespace

std::string CRegisterFunctionCommon::FormatRegisterValue(ULONG format, const CRegisterEntry& entry, ULONG value) {
  if (entry.floatValue && (format & 0x80u)) {
    std::string text;
    if (FloatDisplayText(value, text)) return text;
  }
  char buffer[128] = {};
  switch (format & ~0x80u) {
    case 0:
      std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(value));
      break;
    case 1: {
      if (entry.width > 0 && entry.width < 32 && (value >> (entry.width - 1)) & 1) value |= ~0u << entry.width;
      std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(static_cast<LONG>(value)));
      break;
    }
    case 2: {
      const std::size_t digits = entry.width <= 0 ? 1 : entry.width > 32 ? 8 : (entry.width - 1) / 4 + 1;
      char hex[12];
      std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(value));
      const std::size_t length = std::strlen(hex);
      std::snprintf(buffer, sizeof buffer, "0x%s%s", std::string(length < digits ? digits - length : 0, '0').c_str(),
                    hex);
      break;
    }
    default:
      break;
  }
  return buffer;
}

HRESULT CRegisterFunctionCommon::GetRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR* text) {
  if (text) *text = nullptr;
  const LONG position = ResolveName(set, static_cast<SHORT>(bank), NameOf(name));
  if (position < 0) return pilothub::kNoSuchRegister;
  LONG value = 0;
  const HRESULT hr = ReadValue(set, static_cast<SHORT>(bank), position, &value);
  if (FAILED(hr)) return hr;
  if (text) *text = MakeBstr(FormatRegisterValue(format.ulVal, entries_[position], static_cast<ULONG>(value)));
  return S_OK;
}

HRESULT CRegisterFunctionCommon::GetPreviousRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name,
                                                              BSTR* text) {
  if (text) *text = nullptr;
  const LONG position = ResolveName(set, static_cast<SHORT>(bank), NameOf(name));
  if (position < 0) return dbgfunc::kNotCarriedOut;
  LONG value = 0;
  const HRESULT hr = ReadPrevious(set, static_cast<SHORT>(bank), position, &value);
  if (FAILED(hr)) return hr;
  if (text) *text = MakeBstr(FormatRegisterValue(format.ulVal, entries_[position], static_cast<ULONG>(value)));
  return S_OK;
}

std::string CRegisterFunctionCommon::PackText(LONG set, ULONG format, HRESULT& firstFailure) {
  const int i = set ? 1 : 0;
  const SHORT bank = sets_[i].selectedBank;
  std::string text;
  firstFailure = S_OK;
  const std::vector<LONG> pack = displayPack_[i];
  for (LONG position : pack) {
    if (position < 0 || position >= static_cast<LONG>(entries_.size())) {
      text += "\n";
      continue;
    }
    if (!text.empty() && text.back() != '\n') text += "\t";
    std::string name = EntryName(position);
    if (name.size() > 32) name.resize(32);
    LONG value = 0;
    const HRESULT hr = ReadValue(set, bank, position, &value);
    if (FAILED(hr)) {
      value = 0;
      if (SUCCEEDED(firstFailure)) firstFailure = hr;
    }
    text += name + ":" + FormatRegisterValue(format, entries_[position], static_cast<ULONG>(value));
    if (text.size() > 10239) {
      text.resize(10239);
      break;
    }
  }
  return text;
}

HRESULT CRegisterFunctionCommon::GetRegisterDisplayText(LONG set, LONG bank, VARIANT format, BSTR* text) {
  if (text) *text = nullptr;
  const int i = set ? 1 : 0;
  const SHORT before = sets_[i].selectedBank;
  if (!SelectBank(set, static_cast<SHORT>(bank))) return pilothub::kNoSuchRegister;
  RefreshRegisterSet(set, sets_[i].selectedBank != before);
  HRESULT failure = S_OK;
  const std::string built = PackText(set, format.ulVal, failure);
  if (text) *text = MakeBstr(built);
  return failure;
}

HRESULT CRegisterFunctionCommon::GetRegisterPackText(LONG set, LONG, VARIANT format, BSTR* text) {
  HRESULT failure = S_OK;
  const std::string built = PackText(set, format.ulVal, failure);
  if (text) *text = MakeBstr(built);
  return S_OK;
}

HRESULT CRegisterFunctionCommon::SetRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR text) {
  const std::string input = Trim(TextOf(text));
  const LONG position = ResolveName(set, static_cast<SHORT>(bank), NameOf(name));
  const bool isFloat = position >= 0 && entries_[position].floatValue;
  ULONG value = 0;
  if (isFloat && (format.ulVal & 0x80)) {
    if (!ParseFloatString(input, value) && !ParseWholeUnsigned(input, value)) return kNoNumber;
  } else if (!ParseWholeUnsigned(input, value)) {
    if (!isFloat || !ParseFloatString(input, value)) return kNoNumber;
  }
  return SetRegisterValue(set, bank, name, static_cast<LONG>(value));
}

HRESULT CRegisterFunctionCommon::GetRegisterWidths(LONG set, LONG bank, VARIANT names, VARIANT* result) {
  if (!(names.vt & (VT_ARRAY | VT_BSTR)) || !result || result->vt != VT_EMPTY) return E_INVALIDARG;
  if (!(names.vt & VT_ARRAY) || !names.parray) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(names.parray, 1, &lo);
  SafeArrayGetUBound(names.parray, 1, &hi);
  const ULONG count = hi >= lo ? static_cast<ULONG>(hi - lo + 1) : 0;
  SAFEARRAY* widths = SafeArrayCreateVector(VT_UI4, 0, count);
  if (!widths) return pilothub::kNoMemory;
  for (LONG k = 0; k < static_cast<LONG>(count); ++k) {
    LONG at = lo + k;
    BSTR item = nullptr;
    HRESULT hr = SafeArrayGetElement(names.parray, &at, &item);
    if (FAILED(hr)) {
      SafeArrayDestroy(widths);
      return hr;
    }
    const std::string name = NameOf(item);
    SysFreeString(item);
    LONG position = FindEntry(name);
    if (position < 0 && absolute_ && set == 0) position = FindEntry(ComposeBankedName(name, static_cast<SHORT>(bank)));
    if (position < 0) {
      SafeArrayDestroy(widths);
      return dbgfunc::kNotCarriedOut;
    }
    ULONG width = static_cast<ULONG>(entries_[position].width);
    hr = SafeArrayPutElement(widths, &k, &width);
    if (FAILED(hr)) {
      SafeArrayDestroy(widths);
      return hr;
    }
  }
  result->vt = VT_ARRAY | VT_UI4;
  result->parray = widths;
  return S_OK;
}

HRESULT CRegisterFunctionCommon::GetRegisterName(LONG id, BSTR* name) {
  if (name) *name = nullptr;
  for (size_t p = 0; p < entries_.size(); ++p) {
    const CTetherReg* record = Record(static_cast<LONG>(p));
    if (record && record->id == id) {
      if (name) *name = MakeBstr(std::string(record->name, strnlen(record->name, 16)));
      return S_OK;
    }
  }
  return dbgfunc::kNotCarriedOut;
}

HRESULT CRegisterFunctionCommon::GetRegisterIndex(BSTR name, SHORT bank, LONG* id) {
  if (id) *id = -1;
  const std::string wanted = NameOf(name);
  LONG position = FindEntry(wanted);
  if (position < 0 && absolute_) position = FindEntry(ComposeBankedName(wanted, bank));
  if (position < 0) return dbgfunc::kNotCarriedOut;
  const CRegisterEntry& entry = entries_[position];
  const CTetherReg* record = Record(entry.subRegister ? entry.parent : position);
  if (!record) return dbgfunc::kNotCarriedOut;
  if (id) *id = record->id;
  return entry.flagRegister ? S_FALSE : S_OK;
}

HRESULT CRegisterFunctionCommon::IsFloatRegister(BSTR name) {
  const LONG position = FindEntry(NameOf(name));
  return position >= 0 && entries_[position].floatValue ? S_OK : S_FALSE;
}

HRESULT CRegisterFunctionCommon::IsFlagRegister(LONG id) {
  for (size_t p = 0; p < entries_.size(); ++p) {
    const CTetherReg* record = Record(static_cast<LONG>(p));
    if (record && record->id == id) return entries_[p].flagRegister ? S_OK : S_FALSE;
  }
  return S_FALSE;
}

// Reads a named register of the current mode; with `cached`, the name kept
// in `named` (read from the definition when empty), else the definition's.
HRESULT CRegisterFunctionCommon::ReadNamed(const char* key, NamedRegister& named, bool cached, LONG* value,
                                           LONG* bytes) {
  if (value) *value = 0;
  NamedRegister fresh;
  NamedRegister& use = cached ? named : fresh;
  if (!cached || use.name.empty()) {
    namedMode_ = cached ? sets_[0].currentMode : namedMode_;
    const std::vector<std::string> items =
        SplitRegisterList(ConfigString(kTextSection, key + std::to_string(sets_[0].currentMode), nullptr));
    if (items.size() < 2) return dbgfunc::kNotCarriedOut;
    use.name = items[0].substr(0, 31);
    use.width = static_cast<LONG>(ParseAuto(items[1]));
  }
  const SHORT bank = sets_[0].bankRegister.empty() ? 0 : -1;
  LONG read = 0;
  const HRESULT hr = GetRegisterValue(0, bank, CComBSTR(use.name.c_str()), &read);
  const ULONG mask = use.width >= 32 ? 0xFFFFFFFFu : use.width <= 0 ? 0 : (1u << use.width) - 1;
  if (value) *value = static_cast<LONG>(static_cast<ULONG>(read) & mask);
  if (bytes) *bytes = use.width / 8;
  return hr;
}

HRESULT CRegisterFunctionCommon::GetPCRegister(LONG* value, LONG* bytes) {
  if (value) *value = 0;
  if (namedMode_ != sets_[0].currentMode) {
    sp_ = NamedRegister();
    fp_ = NamedRegister();
    pc_ = NamedRegister();
  }
  return ReadNamed("RegPC", pc_, true, value, bytes);
}

HRESULT CRegisterFunctionCommon::GetSPRegister(LONG* value, LONG* bytes) {
  return ReadNamed("RegSP", sp_, true, value, bytes);
}

HRESULT CRegisterFunctionCommon::GetFPRegister(LONG* value, LONG* bytes) {
  return ReadNamed("RegFP", fp_, true, value, bytes);
}

HRESULT CRegisterFunctionCommon::GetSRRegister(LONG* value) {
  NamedRegister unused;
  return ReadNamed("RegSR", unused, false, value, nullptr);
}

HRESULT CRegisterFunctionCommon::GetPRIdRegister(VARIANT, VARIANT* out) {
  NamedRegister unused;
  LONG value = 0;
  const HRESULT hr = ReadNamed("RegPRId", unused, false, &value, nullptr);
  if (out) {
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = value;
  }
  return hr;
}

HRESULT CRegisterFunctionCommon::SetPCRegister(LONG value) {
  if (pc_.name.empty()) {
    sp_ = NamedRegister();
    fp_ = NamedRegister();
    namedMode_ = sets_[0].currentMode;
    ReadNamedRegister("RegPC", pc_);
  }
  return SetRegisterValue(0, -1, CComBSTR(pc_.name.c_str()), value);
}

HRESULT CRegisterFunctionCommon::SetSPRegister(LONG value) {
  if (sp_.name.empty()) {
    namedMode_ = sets_[0].currentMode;
    ReadNamedRegister("RegSP", sp_);
  }
  return SetRegisterValue(0, -1, CComBSTR(sp_.name.c_str()), value);
}

}  // namespace fxbase
