// The Omf object's look-ups through new module objects.
#include "oleaut/bstr.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfobject.h"

#include "modelcommon.h"

namespace symstore {
namespace {

template <class Member>
HRESULT ModuleListAt(LONG address, VARIANT* value, Member member) {
  return AskAttached<COmfModule>(value, AttachAt(address), member);
}

}  // namespace

HRESULT COmf::GetModule(LONG address, IDispatch** object) {
  return HandOutAttached<COmfModule>(object, AttachAt(address));
}

HRESULT COmf::GetModuleByName(BSTR name, IDispatch** object) {
  return HandOutAttached<COmfModule>(object, AttachNamed(name));
}

HRESULT COmf::GetModuleNameAt(LONG address, BSTR* text) {
  return AskAttached<COmfModule>(text, AttachAt(address), &COmfModule::GetName);
}

HRESULT COmf::GetModuleSourcePath(BSTR name, BSTR* path) {
  return AskAttached<COmfModule>(path, AttachNamed(name), &COmfModule::GetSourcePath);
}

HRESULT COmf::GetModuleSectionIndexes(BSTR name, VARIANT* value) {
  return AskAttached<COmfModule>(value, AttachNamed(name), &COmfModule::GetSectionIndexes);
}

HRESULT COmf::GetModuleVariableNames(LONG address, VARIANT* value) {
  return ModuleListAt(address, value, &COmfModule::GetVariableNames);
}
HRESULT COmf::GetModuleStaticNames(LONG address, VARIANT* value) {
  return ModuleListAt(address, value, &COmfModule::GetStaticNames);
}
HRESULT COmf::GetModuleMappedStaticNames(LONG address, VARIANT* value) {
  return ModuleListAt(address, value, &COmfModule::GetMappedStaticNames);
}
HRESULT COmf::GetModuleAllVariableNames(LONG address, VARIANT* value) {
  return ModuleListAt(address, value, &COmfModule::GetAllVariableNames);
}
HRESULT COmf::GetModuleConstantNames(LONG address, VARIANT* value) {
  return ModuleListAt(address, value, &COmfModule::GetConstantNames);
}
HRESULT COmf::GetModuleFunctionNames(LONG address, VARIANT* value) {
  return ModuleListAt(address, value, &COmfModule::GetFunctionNamesFiltered);
}
HRESULT COmf::GetModuleFunctionList(LONG address, VARIANT* value) {
  return ModuleListAt(address, value, &COmfModule::GetFunctionList);
}

HRESULT COmf::GetSymbol(LONG address, IDispatch** object) {
  return HandOutAttached<COmfSymbol>(object, AttachAt(address));
}

HRESULT COmf::GetFunction(LONG address, IDispatch** object) {
  return HandOutAttached<COmfFunction>(object, AttachAt(address));
}

HRESULT COmf::GetSymbolInScope(BSTR name, LONG scope, IDispatch** object) {
  return HandOutAttached<COmfSymbol>(object, [&](COmfSymbol& s) { return s.AttachByQualifiedName(name, scope); });
}

HRESULT COmf::GetFunctionInScope(BSTR name, LONG scope, IDispatch** object) {
  return HandOutAttached<COmfFunction>(object, [&](COmfFunction& f) { return f.AttachByQualifiedName(name, scope); });
}

HRESULT COmf::GetSymbolNameAt(LONG address, BSTR* text) {
  return AskAttached<COmfSymbol>(text, AttachAt(address), &COmfSymbol::GetName);
}

HRESULT COmf::GetFunctionNameAt(LONG address, BSTR* text) {
  return AskAttached<COmfFunction>(text, AttachAt(address), &COmfFunction::GetName);
}

HRESULT COmf::GetFunctionLocalNames(LONG address, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  HRESULT hr = S_OK;
  auto function = AttachedModelObject<COmfFunction>(hr, AttachAt(address));
  return hr == S_OK ? function->GetLocalNames(value) : hr;
}

HRESULT COmf::GetLocalNamesAt(LONG address, VARIANT* value) { return GetFunctionLocalNames(address, value); }

HRESULT COmf::GetSymbolAddress(BSTR name, LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  if (!name) return S_FALSE;
  HRESULT hr = S_OK;
  auto symbol =
      AttachedModelObject<COmfSymbol>(hr, [name](COmfSymbol& s) { return s.AttachByQualifiedName(name, -1); });
  if (hr != S_OK) return S_FALSE;
  VARIANT location;
  VariantInit(&location);
  hr = symbol->GetLocation(&location);
  std::int32_t signedValue = 0;
  std::uint32_t unsignedValue = 0;
  if (VariantFieldI4(location, signedValue) == 0)
    *address = signedValue;
  else if (VariantFieldUI4(location, unsignedValue) == 0)
    *address = static_cast<LONG>(unsignedValue);
  VariantClear(&location);
  return hr;
}

HRESULT COmf::GetNameAddress(BSTR name, LONG scope, LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  HRESULT hr = S_OK;
  auto symbol =
      AttachedModelObject<COmfSymbol>(hr, [&](COmfSymbol& s) { return s.AttachByQualifiedName(name, scope); });
  if (hr == S_OK) return symbol->GetAddress(address);
  auto function =
      AttachedModelObject<COmfFunction>(hr, [&](COmfFunction& f) { return f.AttachByQualifiedName(name, scope); });
  return hr == S_OK ? function->GetStartAddress(address) : hr;
}

}  // namespace symstore
