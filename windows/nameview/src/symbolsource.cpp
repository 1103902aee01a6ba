#include "symbolsource.h"

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "dbgwin/arrays.h"
#include "dbgwin/connect.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "symstore/omfplace.h"

namespace nameview {
namespace {

using symstore::IOmf;
using symstore::IOmfFunction;
using symstore::IOmfSection;
using symstore::IOmfSymbol;

// A name list (VT_ARRAY | VT_BSTR); empty means none.
std::vector<std::string> Names(VARIANT& list) {
  std::vector<std::string> names;
  if (list.vt == (VT_ARRAY | VT_BSTR) && list.parray) names = dbgwin::ReadNameArray(list.parray);
  VariantClear(&list);
  return names;
}

// Numbers of a list (VT_ARRAY of an integer type).
std::vector<LONG> Numbers(VARIANT& list) {
  std::vector<LONG> numbers;
  if ((list.vt & VT_ARRAY) && list.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(list.parray, 1, &lo);
    SafeArrayGetUBound(list.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      LONG value = 0;
      if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &value))) numbers.push_back(value);
    }
  }
  VariantClear(&list);
  return numbers;
}

template <class T>
zc::ComPtr<T> Make(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<T> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, reinterpret_cast<void**>(object.GetAddressOf()))))
    object = nullptr;
  return object;
}

int LabelKindIndex(LONG sectionKind) {
  switch (sectionKind) {
    case 2:
      return 0;
    case 1:
      return 1;
    case 4:
      return 2;
    case 3:
      return 4;
    default:
      return 6;
  }
}

class SymStoreSource : public SymbolSource {
 public:
  explicit SymStoreSource(zaddin::IApplication* app) : app_(app) {}

  bool Variables(int scope, LONG address, std::vector<SymbolFacts>& out) override {
    zc::ComPtr<IOmf> omf = Omf();
    if (!omf) return false;
    VARIANT list;
    VariantInit(&list);
    if (scope == 0) {
      if (FAILED(omf->GetGlobalVariableNames(&list))) return false;
      for (const std::string& name : Names(list)) {
        auto symbol = Symbol();
        CComBSTR bname(name.c_str());
        if (!symbol || symbol->AttachByName(bname) != S_OK) return false;
        out.push_back(Facts(symbol.Get(), name));
      }
      return true;
    }
    if (FAILED(omf->GetModuleVariableNames(address, &list))) return false;
    for (const std::string& name : Names(list)) {
      auto symbol = Symbol();
      CComBSTR bname(name.c_str());
      if (!symbol || symbol->AttachInModule(bname, address) != S_OK) return false;
      SymbolFacts facts = Facts(symbol.Get(), name);
      facts.kind = kModuleScope;
      out.push_back(facts);
    }
    VariantInit(&list);
    if (FAILED(omf->GetFunctionLocalNames(address, &list))) return false;
    for (const std::string& name : Names(list)) {
      auto symbol = Symbol();
      CComBSTR bname(name.c_str());
      if (!symbol || symbol->AttachInFunction(bname, address) != S_OK) return false;
      SymbolFacts facts = Facts(symbol.Get(), name);
      BSTR function = nullptr;
      symbol->GetFunctionName(&function);
      facts.function = zo::TakeText(function);
      if (facts.kind == kStack || facts.kind == kRegisterRelative) {
        LONG offset = 0;
        facts.addressKnown = symbol->IsLiveAt(address) == S_OK && symbol->GetFrameOffset(&offset) == S_OK;
        facts.address = offset;
      }
      if (facts.kind == kRegister || facts.kind == kRegisterRelative) {
        VARIANT indexes;
        VariantInit(&indexes);
        symbol->GetRegisterIndexes(&indexes);
        const std::vector<LONG> numbers = Numbers(indexes);
        facts.registerIndex = numbers.empty() ? -1 : numbers.front();
      }
      out.push_back(facts);
    }
    return true;
  }

  bool Functions(int scope, LONG address, std::vector<SymbolFacts>& out) override {
    zc::ComPtr<IOmf> omf = Omf();
    if (!omf) return false;
    VARIANT list;
    VariantInit(&list);
    if (FAILED(scope == 0 ? omf->GetGlobalFunctionNames(&list) : omf->GetModuleFunctionNames(address, &list)))
      return false;
    for (const std::string& name : Names(list)) {
      auto function = Make<IOmfFunction>(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
      CComBSTR bname(name.c_str());
      if (!function ||
          (scope == 0 ? function->AttachByName(bname) : function->AttachByNameInModule(bname, address)) != S_OK)
        return false;
      SymbolFacts facts;
      facts.name = name;
      facts.kind = scope == 0 ? kPublic : kModuleScope;
      BSTR text = nullptr;
      function->GetTypeText(&text);
      facts.type = zo::TakeText(text);
      function->GetStartAddress(&facts.address);
      function->GetEndAddress(&facts.end);
      function->GetSize(&facts.size);
      text = nullptr;
      function->GetModuleName(&text);
      facts.module = zo::TakeText(text);
      out.push_back(facts);
    }
    return true;
  }

  bool Labels(int scope, LONG address, std::vector<SymbolFacts>& out) override {
    zc::ComPtr<IOmf> omf = Omf();
    if (!omf) return false;
    VARIANT list;
    VariantInit(&list);
    if (FAILED(scope == 0 ? omf->GetPublicSymbolNames(&list) : omf->GetModuleStaticNames(address, &list))) return false;
    for (const std::string& name : Names(list)) {
      auto symbol = Symbol();
      CComBSTR bname(name.c_str());
      if (!symbol || (scope == 0 ? symbol->AttachByName(bname) : symbol->AttachInModule(bname, address)) != S_OK)
        return false;
      SymbolFacts facts = Facts(symbol.Get(), name);
      facts.kind = scope == 0 ? kPublic : kModuleScope;
      LONG kind = 0;
      facts.sectionKind = SUCCEEDED(omf->GetSectionKindAt(facts.address, &kind)) ? LabelKindIndex(kind) : 6;
      facts.pic = omf->IsPicSectionAddress(facts.address) == S_OK;
      out.push_back(facts);
    }
    return true;
  }

  bool Modules(std::vector<SymbolFacts>& out) override {
    zc::ComPtr<IOmf> omf = Omf();
    if (!omf) return false;
    VARIANT list;
    VariantInit(&list);
    if (FAILED(omf->GetModuleNames(&list))) return false;
    for (const std::string& module : Names(list)) {
      CComBSTR bmodule(module.c_str());
      VARIANT indexes;
      VariantInit(&indexes);
      if (FAILED(omf->GetModuleSectionIndexes(bmodule, &indexes))) return false;
      for (LONG index : Numbers(indexes)) {
        auto section = Make<IOmfSection>(symstore::CLSID_OmfSection, symstore::IID_IOmfSection);
        if (!section || section->AttachByModuleName(bmodule, index) != S_OK) return false;
        SymbolFacts facts;
        facts.name = module;
        facts.module = module;
        section->GetStartAddress(&facts.address);
        section->GetEndAddress(&facts.end);
        section->GetSize(&facts.size);
        LONG kind = 0;
        facts.sectionText = SectionKindText(SUCCEEDED(section->GetKind(&kind)) ? kind : 0);
        facts.pic = omf->IsPicSectionAddress(facts.address) == S_OK;
        facts.kind = kModuleScope;
        out.push_back(facts);
      }
    }
    return true;
  }

  bool Macros(LONG address, std::vector<SymbolFacts>& out) override {
    zc::ComPtr<IOmf> omf = Omf();
    if (!omf) return false;
    VARIANT list;
    VariantInit(&list);
    if (FAILED(omf->GetModuleConstantNames(address, &list))) return false;
    for (const std::string& name : Names(list)) {
      auto symbol = Symbol();
      CComBSTR bname(name.c_str());
      if (!symbol || symbol->AttachConstantInModule(bname, address) != S_OK) return false;
      SymbolFacts facts;
      facts.name = name;
      facts.kind = kModuleScope;
      BSTR text = nullptr;
      LONG value = 0;
      if (symbol->GetConstString(&text) == S_OK)
        facts.value = zo::TakeText(text);
      else if (symbol->GetConstValue(&value) == S_OK)
        facts.value = std::to_string(value);
      out.push_back(facts);
    }
    return true;
  }

 private:
  zc::ComPtr<IOmf> Omf() const {
    zc::ComPtr<IOmf> omf;
    if (!dbgwin::LookupObject(app_, "SymStore.Omf", symstore::IID_IOmf, reinterpret_cast<void**>(omf.GetAddressOf())))
      omf = nullptr;
    return omf;
  }
  static zc::ComPtr<IOmfSymbol> Symbol() {
    return Make<IOmfSymbol>(symstore::CLSID_OmfSymbol, symstore::IID_IOmfSymbol);
  }
  static SymbolFacts Facts(IOmfSymbol* symbol, const std::string& name) {
    SymbolFacts facts;
    facts.name = name;
    BSTR text = nullptr;
    symbol->GetTypeText(&text);
    facts.type = zo::TakeText(text);
    LONG kind = kPublic;
    if (SUCCEEDED(symbol->GetKind(&kind))) facts.kind = kind;
    symbol->GetAddress(&facts.address);
    symbol->GetTypeSize(&facts.size);
    text = nullptr;
    symbol->GetModuleName(&text);
    facts.module = zo::TakeText(text);
    return facts;
  }

  zaddin::IApplication* app_;
};

}  // namespace

std::unique_ptr<SymbolSource> MakeSymStoreSource(zaddin::IApplication* app) {
  return std::make_unique<SymStoreSource>(app);
}

}  // namespace nameview
