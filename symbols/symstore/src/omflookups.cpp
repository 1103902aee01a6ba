// The Omf object's look-ups through new module objects.
#include "oleaut/bstr.h"
#include "symstore/omfmodule.h"
#include "symstore/omfobject.h"

namespace symstore {
namespace {

using ModulePtr = zc::ComPtr<zc::ComObject<COmfModule>>;

// A new module object attached by address; the attach's answer in hr.
ModulePtr ModuleAt(LONG address, HRESULT& hr) {
  ModulePtr module = zc::MakeObject<COmfModule>();
  hr = module ? module->AttachByAddress(address) : E_OUTOFMEMORY;
  return module;
}

ModulePtr ModuleNamed(BSTR name, HRESULT& hr) {
  ModulePtr module = zc::MakeObject<COmfModule>();
  hr = module ? module->AttachByName(name) : E_OUTOFMEMORY;
  return module;
}

HRESULT HandOut(const ModulePtr& module, HRESULT attached, IDispatch** object) {
  if (attached != S_OK) return attached;
  return module->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object));
}

template <class Member>
HRESULT ModuleListAt(LONG address, VARIANT* value, Member member) {
  if (!value) return E_POINTER;
  VariantInit(value);
  HRESULT hr = S_OK;
  ModulePtr module = ModuleAt(address, hr);
  if (hr != S_OK) return hr;
  return ((*module).*member)(value);
}

}  // namespace

HRESULT COmf::GetModule(LONG address, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  HRESULT hr = S_OK;
  ModulePtr module = ModuleAt(address, hr);
  return HandOut(module, hr, object);
}

HRESULT COmf::GetModuleByName(BSTR name, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  HRESULT hr = S_OK;
  ModulePtr module = ModuleNamed(name, hr);
  return HandOut(module, hr, object);
}

HRESULT COmf::GetModuleNameAt(LONG address, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  HRESULT hr = S_OK;
  ModulePtr module = ModuleAt(address, hr);
  return hr == S_OK ? module->GetName(text) : hr;
}

HRESULT COmf::GetModuleSourcePath(BSTR name, BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  HRESULT hr = S_OK;
  ModulePtr module = ModuleNamed(name, hr);
  return hr == S_OK ? module->GetSourcePath(path) : hr;
}

HRESULT COmf::GetModuleSectionIndexes(BSTR name, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  HRESULT hr = S_OK;
  ModulePtr module = ModuleNamed(name, hr);
  return hr == S_OK ? module->GetSectionIndexes(value) : hr;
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

}  // namespace symstore
