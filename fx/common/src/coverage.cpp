#include "fxcommon/coverage.h"

#include "fxcommon/memorymap.h"
#include "fxcommon/omf.h"

#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "addin/interfaces.h"
#include "com/objbase.h"
#include "win/text.h"

namespace fxc {

bool MemoryMapAreas(const Partners& partners, std::vector<CoverageArea>& areas) {
  return VisitMapEntries(partners, [&](IDispatch* memory, ULONG entry) {
    std::string start, size;
    MapAreaText(memory, "GetMapAreaStart", entry, start);
    MapAreaText(memory, "GetMapAreaSize", entry, size);
    areas.push_back({ParsePrefixed(start), static_cast<LONG>(ParsePrefixed(size))});
    return true;
  });
}

namespace {

constexpr CLSID kClsidOmfSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");

// The code of the address group (the program's source) of that name: one
// area from its first statement to the end of its last; none when the
// object-file manager does not know the name or the source has no code.
void AddressGroupAreas(BSTR name, std::vector<CoverageArea>& areas) {
  zc::ComPtr<IDispatch> source = NewOmfObject(kClsidOmfSource);
  if (!source) return;
  if (zo::Invoke(source.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(name)}) != S_OK) return;
  LONG first = -1, last = -1, length = 0;
  if (zo::Invoke(source.Get(), "GetFirstCodeAddress", DISPATCH_METHOD, {zo::ByRef(&first)}) != S_OK ||
      zo::Invoke(source.Get(), "GetLastCodeAddress", DISPATCH_METHOD, {zo::ByRef(&last)}) != S_OK)
    return;
  IDispatch* other = nullptr;
  if (FAILED(zo::Invoke(source.Get(), "GetStatementLengthAt", DISPATCH_METHOD,
                        {CComVariant(last), zo::ByRef(&length), zo::ByRef(&other)})) ||
      length <= 0)
    length = 1;
  if (other) other->Release();
  const ULONG start = static_cast<ULONG>(first), end = static_cast<ULONG>(last) + static_cast<ULONG>(length);
  if (end <= start) return;
  areas.push_back({start, static_cast<LONG>(end - start)});
}

}  // namespace

void CoverageRequestAreas(const Partners& partners, const VARIANT& request, std::vector<CoverageArea>& areas) {
  const VARIANT& r = Referenced(request);
  if (r.vt == VT_BSTR) {
    if (r.bstrVal && *r.bstrVal) AddressGroupAreas(r.bstrVal, areas);
    return;
  }
  if (r.vt == VT_I2) {
    if (r.iVal == -1) return;
    if (r.iVal == 1) {
      ProgramSymbolAreas(partners, areas);
      return;
    }
    MemoryMapAreas(partners, areas);
    return;
  }
  if ((r.vt & VT_ARRAY) && !(r.vt & VT_BYREF) && r.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(r.parray, 1, &lo);
    SafeArrayGetUBound(r.parray, 1, &hi);
    if (hi - lo + 1 != 2) return;
    LONG values[2] = {0, 0};
    for (LONG i = 0; i < 2; ++i) {
      LONG at = lo + i;
      if ((r.vt & VT_TYPEMASK) == VT_VARIANT) {
        VARIANT element;
        VariantInit(&element);
        SafeArrayGetElement(r.parray, &at, &element);
        values[i] = element.lVal;
        VariantClear(&element);
      } else if ((r.vt & VT_TYPEMASK) == VT_I4 || (r.vt & VT_TYPEMASK) == VT_UI4) {
        SafeArrayGetElement(r.parray, &at, &values[i]);
      } else {
        return;
      }
    }
    areas.push_back({static_cast<ULONG>(values[0]), values[1]});
  }
}

HRESULT GetDataFileName(const CoverageObject& object, BSTR* name) {
  if (object.dataFileName->empty()) return pilothub::kNotCarriedOut;
  if (name) *name = NewBstr(*object.dataFileName);
  return S_OK;
}

HRESULT MergeCoverageData(const CoverageObject& object, BSTR file) {
  *object.mergeMode = 1;
  const HRESULT hr = object.load(file);
  *object.mergeMode = 0;
  return hr < 0 ? hr : S_OK;
}

HRESULT GetExAddSize(const Partners& partners, LONG* size) {
  const LONG value = partners.ProfileInt("Coverage", "ExAdd Size", 80);
  if (size) *size = value;
  return S_OK;
}

HRESULT GetEnableCycle(const Partners& partners, SHORT* value) {
  const LONG cycle = partners.ConfigInt("Coverage", "EnableCycle", 0);
  if (value) *value = static_cast<SHORT>(cycle);
  return S_OK;
}

HRESULT RefreshCoverage(const CoverageObject& object) {
  VARIANT all;
  VariantInit(&all);
  all.vt = VT_I2;
  all.iVal = 0;
  return object.getData(all);
}

HRESULT GetCoverageRange(const CoverageObject& object, LONG start, LONG size, SHORT* reached) {
  SHORT found = 0;
  if (!object.rangeRefresh(start, size, &found)) return pilothub::kNotCarriedOut;
  if (reached) *reached = found;
  return S_OK;
}

HRESULT HasBusCycle(const Partners& partners) {
  if (!partners.Target()) return S_FALSE;
  return partners.ConfigInt("Coverage", "BusCycle", 0) != 0 ? S_OK : S_FALSE;
}

namespace {

constexpr CLSID kClsidOmfSymbol = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");

struct ProgramSymbol {
  std::string name;
  LONG address = 0, size = 0;
};

LONG SymbolValue(IDispatch* symbol, const char* member) {
  LONG value = 0;
  zo::Invoke(symbol, member, DISPATCH_METHOD, {zo::ByRef(&value)});
  return value;
}

HRESULT Attach(IDispatch* symbol, const std::string& name) {
  return zo::Invoke(symbol, "AttachByName", DISPATCH_METHOD, {CComVariant(name.c_str())});
}

// The program's variables: 0 (listed is false when there was no list of
// the global variables), 1 (an assembler source without its lists) or a
// failure.
HRESULT SelectProgramSymbols(const Partners& partners, std::vector<ProgramSymbol>& selected, bool* listed = nullptr) {
  if (listed) *listed = true;
  zc::ComPtr<IDispatch> omf = ObjectFileManager(partners);
  if (!omf) return E_NOINTERFACE;
  zc::ComPtr<IDispatch> symbol;
  void* raw = nullptr;
  if (FAILED(CoCreateInstance(kClsidOmfSymbol, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &raw)) || !raw)
    return E_NOINTERFACE;
  symbol.Attach(static_cast<IDispatch*>(raw));
  LONG pc = 0, bytes = 0;
  zc::ComPtr<IDispatch> registers = partners.Command(pilothub::IID_IRegisterCommand);
  if (registers) {
    const HRESULT hr =
        zo::Invoke(registers.Get(), "GetPCRegister", DISPATCH_METHOD, {zo::ByRef(&pc), zo::ByRef(&bytes)});
    if (hr < 0) return hr;
  }
  BSTR source = nullptr;
  zo::Invoke(omf.Get(), "GetSourceNameAt", DISPATCH_METHOD, {CComVariant(pc), zo::ByRef(&source)});
  const std::string sourceName = zo::TakeText(source);
  const std::size_t dot = sourceName.rfind('.');
  const std::string extension = dot == std::string::npos ? sourceName : sourceName.substr(dot + 1);
  std::vector<std::string> names;
  if (zw::EqualNoCase(extension, "asm")) {
    std::vector<std::string> sections;
    if (!NameList(omf.Get(), "GetStaticVariableNames", names) || !NameList(omf.Get(), "GetOtherSectionNames", sections))
      return S_FALSE;
    for (const std::string& name : names) {
      if (Attach(symbol.Get(), name) != S_OK) return pilothub::kNotCarriedOut;
      const LONG address = SymbolValue(symbol.Get(), "GetAddress");
      BSTR section = nullptr;
      zo::Invoke(omf.Get(), "GetSectionNameAt", DISPATCH_METHOD, {CComVariant(address), zo::ByRef(&section)});
      const std::string sectionName = zo::TakeText(section);
      for (const std::string& s : sections)
        if (s == sectionName) {
          selected.push_back({name, address, SymbolValue(symbol.Get(), "GetTypeSize")});
          break;
        }
    }
    return S_OK;
  }
  if (!NameList(omf.Get(), "GetGlobalVariableNames", names)) {
    if (listed) *listed = false;
    return S_OK;
  }
  for (const std::string& name : names) {
    if (name.empty()) return pilothub::kNotCarriedOut;
    Attach(symbol.Get(), name);
    selected.push_back({name, SymbolValue(symbol.Get(), "GetAddress"), SymbolValue(symbol.Get(), "GetTypeSize")});
  }
  return S_OK;
}

}  // namespace

void ProgramSymbolAreas(const Partners& partners, std::vector<CoverageArea>& areas) {
  std::vector<ProgramSymbol> symbols;
  if (SelectProgramSymbols(partners, symbols) != S_OK) return;
  for (const ProgramSymbol& s : symbols) areas.push_back({static_cast<ULONG>(s.address), s.size});
}

HRESULT GetCoverageResult(const Partners& partners, const CoverageObject& object, VARIANT* flags, VARIANT* names) {
  if (flags) VariantInit(flags);
  if (names) VariantInit(names);
  std::vector<ProgramSymbol> symbols;
  bool listed = true;
  const HRESULT selected = SelectProgramSymbols(partners, symbols, &listed);
  if (selected != S_OK || !listed) return selected;
  std::vector<std::string> texts;
  SAFEARRAY* marks = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(symbols.size()));
  if (!marks) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(symbols.size()); ++i) {
    const ProgramSymbol& s = symbols[static_cast<std::size_t>(i)];
    SHORT reached = 0;
    if (!object.rangeRefresh(s.address, s.size, &reached)) {
      SafeArrayDestroy(marks);
      return pilothub::kNotCarriedOut;
    }
    unsigned char mark = reached ? 1 : 0;
    SafeArrayPutElement(marks, &i, &mark);
    texts.push_back(s.name);
  }
  if (names) GiveTexts(texts, names);
  if (flags) {
    flags->vt = VT_ARRAY | VT_UI1;
    flags->parray = marks;
  } else {
    SafeArrayDestroy(marks);
  }
  return S_OK;
}

}  // namespace fxc

namespace fxc {

namespace {

constexpr CLSID kClsidOmfSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
constexpr IID kIidOmfModuleOfSource = zc::MakeGuid("{1D7658B1-00BF-11D4-A138-080090000179}");

zc::ComPtr<IDispatch> NewOmfDispatch(REFCLSID clsid) {
  void* raw = nullptr;
  zc::ComPtr<IDispatch> object;
  if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &raw)) && raw)
    object.Attach(static_cast<IDispatch*>(raw));
  return object;
}

// The 32-bit values of a one-dimensional array VARIANT.
std::vector<LONG> ArrayValues(const VARIANT& list) {
  std::vector<LONG> values;
  if (!(list.vt & VT_ARRAY) || (list.vt & VT_BYREF) || !list.parray) return values;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(list.parray, 1, &lo);
  SafeArrayGetUBound(list.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    if ((list.vt & VT_TYPEMASK) == VT_VARIANT) {
      VARIANT element;
      VariantInit(&element);
      SafeArrayGetElement(list.parray, &i, &element);
      values.push_back(element.lVal);
      VariantClear(&element);
    } else {
      LONG value = 0;
      SafeArrayGetElement(list.parray, &i, &value);
      values.push_back(value);
    }
  }
  return values;
}

}  // namespace

void SourceSectionAreas(BSTR name, std::vector<CoverageArea>& areas) {
  zc::ComPtr<IDispatch> source = NewOmfDispatch(kClsidOmfSource);
  if (!source || zo::Invoke(source.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(name)}) != S_OK) return;
  IDispatch* rawModule = nullptr;
  if (FAILED(zo::Invoke(source.Get(), "GetModule", DISPATCH_METHOD, {zo::ByRef(&rawModule)})) || !rawModule) return;
  zc::ComPtr<IDispatch> held;
  held.Attach(rawModule);
  zc::ComPtr<IDispatch> module;
  if (FAILED(held->QueryInterface(kIidOmfModuleOfSource, reinterpret_cast<void**>(&module))) || !module) return;
  BSTR moduleName = nullptr;
  zo::Invoke(module.Get(), "GetName", DISPATCH_METHOD, {zo::ByRef(&moduleName)});
  VARIANT list;
  VariantInit(&list);
  zo::Invoke(module.Get(), "GetSectionIndexes", DISPATCH_METHOD, {zo::ByRef(&list)});
  const std::vector<LONG> entries = ArrayValues(list);
  VariantClear(&list);
  for (LONG entry : entries) {
    zc::ComPtr<IDispatch> section = NewOmfDispatch(kClsidOmfSection);
    if (!section ||
        zo::Invoke(section.Get(), "AttachByModuleName", DISPATCH_METHOD,
                   {CComVariant(moduleName), CComVariant(entry)}) != S_OK ||
        zo::Invoke(section.Get(), "IsProgram", DISPATCH_METHOD, {}) != S_OK)
      continue;
    LONG start = 0, size = 0;
    zo::Invoke(section.Get(), "GetStartAddress", DISPATCH_METHOD, {zo::ByRef(&start)});
    zo::Invoke(section.Get(), "GetSize", DISPATCH_METHOD, {zo::ByRef(&size)});
    areas.push_back({static_cast<ULONG>(start), size});
  }
  SysFreeString(moduleName);
}

}  // namespace fxc

namespace fxc {

void CoverageSettings::ResetView() {
  autoUpdate = 0;
  displayForm = 1;
  fixDisp = 0;
  fixDispLen = 16;
}

void CoverageSettings::ReadDefinition(const Partners& partners) {
  recordEnable = partners.ConfigInt("Coverage", "RecordEnable", 0) != 0 ? 1 : 0;
  imageDisplay = partners.ConfigInt("Coverage", "ImageDisp", 0) != 0 ? 1 : 0;
}

void CoverageSettings::Save(const Partners& partners, SHORT kind) const {
  partners.WriteProfileInt("Coverage", "AutoUpdate", autoUpdate);
  partners.WriteProfileInt("Coverage", "BusCycle", kind);
  partners.WriteProfileInt("Coverage", "DisplayForm", displayForm);
  partners.WriteProfileInt("Coverage", "FixDisp", fixDisp);
  partners.WriteProfileInt("Coverage", "FixDispLen", fixDispLen);
}

void CoverageSettings::Load(const Partners& partners, const CoverageObject& object, LONG defaultKind, SHORT& kind) {
  const std::string file = partners.ProfileString("Coverage", "DataFile", "");
  if (!file.empty() && object.dataFileName->empty()) {
    BSTR name = NewBstr(file);
    object.load(name);
    SysFreeString(name);
  }
  autoUpdate = partners.ProfileInt("Coverage", "AutoUpdate", 0);
  kind = static_cast<SHORT>(partners.ProfileInt("Coverage", "BusCycle", defaultKind));
  displayForm = static_cast<SHORT>(partners.ProfileInt("Coverage", "DisplayForm", 1));
  fixDisp = static_cast<SHORT>(partners.ProfileInt("Coverage", "FixDisp", 0));
  fixDispLen = static_cast<SHORT>(partners.ProfileInt("Coverage", "FixDispLen", 16));
}

}  // namespace fxc
