#include "omfentries.h"

#include "com/objbase.h"
#include "fxcommon/omf.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace fxhistah {

namespace {

HRESULT Call(IDispatch* object, const char* member, std::initializer_list<VARIANT> args) {
  return zo::Invoke(object, member, DISPATCH_METHOD, args);
}

// The object a member answers for a name (and more arguments); null when
// the call fails.
zc::ComPtr<IDispatch> ObjectOf(IDispatch* from, const char* member, const std::string& name, const VARIANT* scope) {
  zc::ComPtr<IDispatch> object;
  IDispatch* raw = nullptr;
  BSTR text = fxc::NewBstr(name);
  const HRESULT hr = scope ? Call(from, member, {CComVariant(text), *scope, zo::ByRef(&raw)})
                           : Call(from, member, {CComVariant(text), zo::ByRef(&raw)});
  SysFreeString(text);
  if (raw) object.Attach(raw);
  if (hr != S_OK) object.Reset();
  return object;
}

// The address of a symbol object kept as an entry point: an automatic
// symbol; an object that is no symbol is skipped.
bool SymbolEntry(IDispatch* object, std::vector<std::uint32_t>& out) {
  if (!object) return false;
  zc::ComPtr<IDispatch> symbol;
  if (FAILED(object->QueryInterface(symstore::IID_IOmfSymbol, reinterpret_cast<void**>(symbol.GetAddressOf()))) ||
      !symbol)
    return false;
  LONG address = 0;
  if (Call(symbol.Get(), "IsAutomatic", {}) != S_OK || Call(symbol.Get(), "GetAddress", {zo::ByRef(&address)}) != S_OK)
    return false;
  out.push_back(static_cast<std::uint32_t>(address));
  return true;
}

}  // namespace

OmfEntries::OmfEntries(const fxc::Partners& partners) : omf_(fxc::ObjectFileManager(partners)) {}

std::vector<std::uint32_t> OmfEntries::CollectFunctionEntries() {
  std::vector<std::uint32_t> out;
  std::vector<std::string> modules;
  if (!omf_ || !fxc::NameList(omf_.Get(), "GetModuleNames", modules)) return out;
  for (const std::string& name : modules) {
    zc::ComPtr<IDispatch> module = fxc::NewOmfObject(symstore::CLSID_OmfModule);
    if (!module) continue;
    BSTR text = fxc::NewBstr(name);
    const HRESULT attached = Call(module.Get(), "AttachByName", {CComVariant(text)});
    SysFreeString(text);
    if (attached != S_OK) continue;
    std::vector<std::string> functions, variables;
    fxc::NameList(module.Get(), "GetFunctionNames", functions);
    for (const std::string& f : functions) {
      zc::ComPtr<IDispatch> function = ObjectOf(module.Get(), "GetFunctionInModule", f, nullptr);
      LONG address = 0;
      if (function && Call(function.Get(), "GetStartAddress", {zo::ByRef(&address)}) == S_OK)
        out.push_back(static_cast<std::uint32_t>(address));
    }
    fxc::NameList(module.Get(), "GetAllVariableNames", variables);
    for (const std::string& v : variables)
      SymbolEntry(ObjectOf(module.Get(), "GetFunctionInModule", v, nullptr).Get(), out);
  }
  return out;
}

std::vector<std::uint32_t> OmfEntries::CollectStaticEntries() {
  std::vector<std::uint32_t> out;
  std::vector<std::string> names;
  if (!omf_ || !fxc::NameList(omf_.Get(), "GetStaticVariableNames", names)) return out;
  for (const std::string& name : names) {
    // The symbol's address is the scope it is visible in.
    LONG scope = -1;
    BSTR text = fxc::NewBstr(name);
    const HRESULT found = Call(omf_.Get(), "GetSymbolAddress", {CComVariant(text), zo::ByRef(&scope)});
    SysFreeString(text);
    if (found != S_OK) continue;
    const CComVariant inScope(scope);
    SymbolEntry(ObjectOf(omf_.Get(), "GetSymbolInScope", name, &inScope).Get(), out);
  }
  return out;
}

int OmfEntries::CodeSectionMode(std::uint32_t address) {
  zc::ComPtr<IDispatch> section = fxc::NewOmfObject(symstore::CLSID_OmfSection);
  if (!section) return -1;
  const CComVariant at(static_cast<LONG>(address));
  if (Call(section.Get(), "AttachByModuleAddress", {at}) != S_OK &&
      Call(section.Get(), "AttachByAddress", {at}) != S_OK)
    return -1;
  if (Call(section.Get(), "IsProgram", {}) != S_OK) return -1;
  return Call(section.Get(), "IsCode16", {}) == S_OK ? 1 : 0;
}

}  // namespace fxhistah
