// The register command object of the memory windows' debugger server.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debuggerfakes/fakememory.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace dbgfake {
namespace {

constexpr HRESULT kUnknownWriteName = static_cast<HRESULT>(0x80046700);
constexpr HRESULT kUnknownReadName = static_cast<HRESULT>(0x80046600);
constexpr LONG kClearCacheId = 1;

}  // namespace

std::vector<FakeRegisterEntry>& FakeMemoryTarget::RegisterSet(int group, int bank) {
  auto it = bankRegisters.find({group, bank});
  return it != bankRegisters.end() ? it->second : registerGroups[group == 1 ? 1 : 0];
}

FakeRegisterEntry* FakeMemoryTarget::FindRegister(int group, int bank, const std::string& name) {
  if (group != 0 && group != 1) return nullptr;
  for (FakeRegisterEntry& entry : RegisterSet(group, bank))
    if (entry.name == name) return &entry;
  return nullptr;
}

std::string FakeMemoryTarget::RegisterText(const FakeRegisterEntry& entry, const VARIANT& format, bool previous) const {
  if (!previous && !entry.text.empty()) return entry.text;
  const std::uint32_t value = previous ? entry.previous : entry.value;
  const ULONG f = format.vt == VT_UI4 || format.vt == VT_I4 ? format.ulVal : 2;
  char out[48];
  const int width = entry.width <= 0 || entry.width > 32 ? 32 : entry.width;
  const std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
  if ((f & 0x80) && entry.isFloat) {
    float real = 0;
    std::memcpy(&real, &value, sizeof real);
    std::snprintf(out, sizeof out, "%g", static_cast<double>(real));
  } else if ((f & 0x7F) == 0) {
    std::snprintf(out, sizeof out, "%u", value & mask);
  } else if ((f & 0x7F) == 1) {
    std::uint32_t v = value & mask;
    if (width < 32 && (v & (1u << (width - 1)))) v |= ~mask;
    std::snprintf(out, sizeof out, "%d", static_cast<std::int32_t>(v));
  } else {
    std::snprintf(out, sizeof out, "0x%0*X", (width + 3) / 4, value & mask);
  }
  return out;
}

HRESULT FakeMemoryTarget::IsFloatRegister(BSTR name) {
  const std::string n = zo::AnsiFromBstr(name);
  for (int g = 0; g < 2; ++g)
    for (const FakeRegisterEntry& entry : registerGroups[g])
      if (entry.name == n) return entry.isFloat ? S_OK : S_FALSE;
  return S_FALSE;
}

HRESULT FakeMemoryTarget::LoadRegisters(SHORT bank, SHORT exbank) {
  Note("LoadRegisters " + std::to_string(bank) + " " + std::to_string(exbank));
  return S_OK;
}

HRESULT FakeMemoryTarget::GetRegisterDisplayText(LONG set, LONG bank, VARIANT format, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  Note("GetRegisterDisplayText " + std::to_string(set) + " " + std::to_string(bank));
  if (FAILED(registerTextFailure)) return registerTextFailure;
  std::string out;
  for (const FakeRegisterEntry& entry : RegisterSet(set, bank))
    out += entry.name + ":" + RegisterText(entry, format, false) + "\n";
  *text = zo::BstrFromAnsi(out);
  return S_OK;
}

HRESULT FakeMemoryTarget::GetRegisterPackText(LONG set, LONG bank, VARIANT format, BSTR* text) {
  const HRESULT hr = GetRegisterDisplayText(set, bank, format, text);
  if (keepLog && !log.empty()) log.back() = "GetRegisterPackText " + std::to_string(set) + " " + std::to_string(bank);
  return hr;
}

HRESULT FakeMemoryTarget::IsBankNameEmpty(LONG set) { return set >= 0 && set < 2 && currentBank[set] ? S_OK : S_FALSE; }

HRESULT FakeMemoryTarget::SetRegisterValueText(LONG set, LONG bank, VARIANT, BSTR name, BSTR text) {
  const std::string n = zo::AnsiFromBstr(name), t = zo::AnsiFromBstr(text);
  Note("SetRegisterValueText " + std::to_string(set) + " " + std::to_string(bank) + " " + n + " " + t);
  if (FAILED(registerWriteFailure)) return registerWriteFailure;
  FakeRegisterEntry* entry = FindRegister(set, bank, n);
  if (!entry) return kUnknownWriteName;
  entry->previous = entry->value;
  entry->value = static_cast<std::uint32_t>(std::strtoul(t.c_str(), nullptr, 0));
  entry->text.clear();
  entry->changed = true;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  FakeRegisterEntry* entry = FindRegister(set, bank, zo::AnsiFromBstr(name));
  if (!entry) return kUnknownReadName;
  *text = zo::BstrFromAnsi(RegisterText(*entry, format, false));
  return S_OK;
}

HRESULT FakeMemoryTarget::GetPreviousRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  FakeRegisterEntry* entry = FindRegister(set, bank, zo::AnsiFromBstr(name));
  if (!entry) return kUnknownReadName;
  *text = zo::BstrFromAnsi(RegisterText(*entry, format, true));
  return S_OK;
}

HRESULT FakeMemoryTarget::HasExtendedSet(VARIANT* isFpu) {
  if (isFpu) {
    VariantClear(isFpu);
    isFpu->vt = VT_I2;
    isFpu->iVal = floatOption;
  }
  return registerBanks ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::GetBankNameList(LONG set, VARIANT* names) {
  if (!names || set < 0 || set > 1) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(bankNames[set].size()));
  for (LONG i = 0; i < static_cast<LONG>(bankNames[set].size()); ++i) {
    BSTR item = zo::BstrFromAnsi(bankNames[set][static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, item);
    SysFreeString(item);
  }
  VariantClear(names);
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = array;
  return S_OK;
}

HRESULT FakeMemoryTarget::GetRegisterWidths(LONG set, LONG bank, VARIANT names, VARIANT* result) {
  if (!result || !(names.vt & VT_ARRAY) || !names.parray) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(names.parray, 1, &lo);
  SafeArrayGetUBound(names.parray, 1, &hi);
  SAFEARRAY* widths = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(hi - lo + 1));
  for (LONG i = lo; i <= hi; ++i) {
    BSTR name = nullptr;
    SafeArrayGetElement(names.parray, &i, &name);
    FakeRegisterEntry* entry = FindRegister(set, bank, zo::AnsiFromBstr(name));
    SysFreeString(name);
    LONG width = entry ? entry->width : 32;
    LONG at = i - lo;
    SafeArrayPutElement(widths, &at, &width);
  }
  VariantClear(result);
  result->vt = VT_ARRAY | VT_I4;
  result->parray = widths;
  return S_OK;
}

HRESULT FakeMemoryTarget::IsRegisterValueChanged(LONG set, LONG bank, BSTR name) {
  FakeRegisterEntry* entry = FindRegister(set, bank, zo::AnsiFromBstr(name));
  return entry && entry->changed ? S_OK : S_FALSE;
}

HRESULT FakeMemoryTarget::GetBankCount(LONG set, SHORT* value) {
  if (!value) return E_POINTER;
  *value = set >= 0 && set < 2 ? static_cast<SHORT>(bankNames[set].size()) : 0;
  return S_OK;
}

HRESULT FakeMemoryTarget::RefreshRegisters() {
  Note("RefreshRegisters");
  return S_OK;
}

HRESULT FakeMemoryTarget::SetRegisterValue(LONG set, LONG bank, BSTR name, LONG value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<std::uint32_t>(value));
  Note("SetRegisterValue " + std::to_string(set) + " " + std::to_string(bank) + " " + zo::AnsiFromBstr(name) + " " +
       hex);
  if (FAILED(registerWriteFailure)) return registerWriteFailure;
  FakeRegisterEntry* entry = FindRegister(set, bank, zo::AnsiFromBstr(name));
  if (!entry) return kUnknownWriteName;
  entry->value = static_cast<std::uint32_t>(value);
  entry->text.clear();
  return S_OK;
}

HRESULT FakeMemoryTarget::GetRegisterValue(LONG set, LONG bank, BSTR name, LONG* value) {
  if (!value) return E_POINTER;
  Note("GetRegisterValue " + std::to_string(set) + " " + std::to_string(bank) + " " + zo::AnsiFromBstr(name));
  FakeRegisterEntry* entry = FindRegister(set, bank, zo::AnsiFromBstr(name));
  if (!entry) return kUnknownReadName;
  *value = static_cast<LONG>(entry->value);
  return S_OK;
}

HRESULT FakeMemoryTarget::GetFunctionIdByName(BSTR name, LONG* id) {
  if (!id) return E_POINTER;
  if (!clearCacheFunction || zo::AnsiFromBstr(name) != "ClearCache") return static_cast<HRESULT>(0x8004FE00);
  *id = kClearCacheId;
  return S_OK;
}

HRESULT FakeMemoryTarget::CallFunction(LONG id, VARIANT, VARIANT*) {
  if (id != kClearCacheId) return E_INVALIDARG;
  Note("ClearCache");
  for (int g = 0; g < 2; ++g)
    for (FakeRegisterEntry& entry : registerGroups[g]) entry.changed = false;
  return S_OK;
}

HRESULT FakeMemoryTarget::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != pilothub::IID_IDebugCommon) return E_NOINTERFACE;
  *ppv = static_cast<pilothub::IDebugCommon*>(&registerCommon_);
  GetControllingUnknown()->AddRef();
  return S_OK;
}

HRESULT FakeMemoryCommonOwner::QueryInterface(REFIID riid, void** ppv) {
  return target.GetControllingUnknown()->QueryInterface(riid, ppv);
}
ULONG FakeMemoryCommonOwner::AddRef() { return target.GetControllingUnknown()->AddRef(); }
ULONG FakeMemoryCommonOwner::Release() { return target.GetControllingUnknown()->Release(); }
HRESULT FakeMemoryCommonOwner::GetFunctionIdByName(BSTR name, LONG* id) { return target.GetFunctionIdByName(name, id); }
HRESULT FakeMemoryCommonOwner::CallFunction(LONG id, VARIANT in, VARIANT* out) {
  return target.CallFunction(id, in, out);
}

HRESULT FakeMemoryTarget::GetRegisterName(LONG index, BSTR* name) {
  if (!name) return E_POINTER;
  const auto it = registerNames.find(index);
  if (it == registerNames.end()) return E_FAIL;
  *name = zo::BstrFromAnsi(it->second.c_str());
  return S_OK;
}

}  // namespace dbgfake
