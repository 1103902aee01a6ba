// The module object.
#include "symstore/omfmodule.h"

#include <map>
#include <utility>

#include "oleaut/bstr.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/omfplace.h"
#include "win/handles.h"

#include "modelcommon.h"

namespace symstore {
namespace {

// Tokens issued for the records of one load.
struct RecordTokens {
  std::int32_t stamp = 0;
  std::map<std::pair<const void*, int>, std::uint32_t> byRecord;
};

RecordTokens& Tokens() {
  static RecordTokens tokens;
  return tokens;
}

// Drops the tokens of an earlier load.
void FollowLoad(Omf* reader) {
  RecordTokens& tokens = Tokens();
  const std::int32_t stamp = reader ? reader->GetLoadStamp() : 0;
  if (tokens.stamp == stamp && reader) return;
  for (const auto& [record, token] : tokens.byRecord) zw::ReleasePointerToken(token);
  tokens.byRecord.clear();
  tokens.stamp = stamp;
}

DWORD FirstSectionStart(OMod* module) {
  for (int index = 1; index <= 0x7FFE; ++index) {
    OSec* section = module->GetSectionByIndex(index);
    if (section && section->GetSize() > 0) return section->GetStartAddress();
  }
  return 0xFFFFFFFF;
}

}  // namespace

std::uint32_t ModelRecordToken(const void* record, ModelRecordKind kind) {
  Omf* reader = LoadedReader();
  if (!record || !reader) return 0;
  FollowLoad(reader);
  RecordTokens& tokens = Tokens();
  const auto key = std::make_pair(record, static_cast<int>(kind));
  auto it = tokens.byRecord.find(key);
  if (it != tokens.byRecord.end()) return it->second;
  const std::uint32_t token = zw::TokenFromPointer(const_cast<void*>(record));
  tokens.byRecord.emplace(key, token);
  return token;
}

void* ModelRecordOfToken(std::uint32_t token, ModelRecordKind kind) {
  Omf* reader = LoadedReader();
  if (!token || !reader) return nullptr;
  FollowLoad(reader);
  for (const auto& [key, issued] : Tokens().byRecord)
    if (issued == token) return key.second == kind ? const_cast<void*>(key.first) : nullptr;
  return nullptr;
}

OMod* COmfModule::Bound() { return OfCurrentLoadOrForget(m_handle, m_stamp); }

HRESULT COmfModule::Bind(OMod* module) {
  Omf* reader = LoadedReader();
  if (!module || !reader) return S_FALSE;
  m_handle = module;
  m_stamp = reader->GetLoadStamp();
  m_start = FirstSectionStart(module);
  return m_start == 0xFFFFFFFF ? S_FALSE : S_OK;
}

HRESULT COmfModule::AttachByName(BSTR name) {
  ReaderHold hold;
  m_handle = nullptr;
  Omf* reader = LoadedReader();
  if (!reader) return S_FALSE;
  CString text;
  BstrToText(name, text);
  return Bind(reader->FindModuleByName(text));
}

HRESULT COmfModule::AttachByAddress(LONG address) {
  ReaderHold hold;
  m_handle = nullptr;
  Omf* reader = LoadedReader();
  if (!reader) return S_FALSE;
  return Bind(reader->FindModuleByAddress(static_cast<DWORD>(address)));
}

HRESULT COmfModule::SetHandle(LONG handle) {
  ReaderHold hold;
  if (Bound()) return S_FALSE;
  auto* module = static_cast<OMod*>(ModelRecordOfToken(static_cast<std::uint32_t>(handle)));
  if (!module) return S_FALSE;
  Bind(module);
  return S_OK;
}

HRESULT COmfModule::GetName(BSTR* name) {
  return BoundText(*this, name, [](OMod* module) { return module->GetName(); });
}

HRESULT COmfModule::GetToolVersion(LONG* version) {
  return BoundValue(*this, version, 0, [](OMod* module) { return static_cast<LONG>(module->GetToolVersion()); });
}

HRESULT COmfModule::GetSourcePath(BSTR* path) {
  return BoundText(*this, path, [](OMod* module) { return module->GetSourcePath(); });
}

HRESULT COmfModule::ContainsAddress(LONG address) {
  return BoundTest(*this, [&](OMod* module) { return module->ContainsAddress(static_cast<DWORD>(address)); });
}

HRESULT COmfModule::GetVariableNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OMod& m, CStringArray& l) { return m.GetVariableNames(l); });
}
HRESULT COmfModule::GetStaticNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OMod& m, CStringArray& l) { return m.GetStaticNames(l); });
}
HRESULT COmfModule::GetAllVariableNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OMod& m, CStringArray& l) { return m.GetAllVariableNames(l); });
}
HRESULT COmfModule::GetConstantNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OMod& m, CStringArray& l) { return m.GetConstantNames(l); });
}
HRESULT COmfModule::GetFunctionNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OMod& m, CStringArray& l) { return m.GetFunctionNames(l, 0); });
}
HRESULT COmfModule::GetFunctionNamesFiltered(VARIANT* names) {
  return BoundList<CStringArray>(*this, names,
                                 [](OMod& m, CStringArray& l) { return m.GetFunctionNamesFiltered(l, 0); });
}
HRESULT COmfModule::GetFunctionList(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OMod& m, CStringArray& l) { return m.GetFunctionList(l); });
}
HRESULT COmfModule::GetMappedStaticNames(VARIANT* names) {
  return BoundList<CStringArray>(*this, names, [](OMod& m, CStringArray& l) { return m.GetMappedStaticNames(l); });
}

HRESULT COmfModule::GetSectionIndexes(VARIANT* indexes) {
  return BoundList<CDWordArray>(*this, indexes, [](OMod& m, CDWordArray& l) { return m.GetSectionIndexes(l); });
}

HRESULT COmfModule::GetStartAddress(LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  ReaderHold hold;
  if (!Bound()) return S_FALSE;
  *address = static_cast<LONG>(m_start);
  return S_OK;
}

HRESULT COmfModule::GetMainSource(IDispatch** source) {
  if (!source) return E_POINTER;
  *source = nullptr;
  BSTR path = nullptr;
  if (GetSourcePath(&path) != S_OK) return S_FALSE;
  zc::ComPtr<zc::ComObject<COmfSource>> object = zc::MakeObject<COmfSource>();
  const HRESULT hr = object ? object->AttachByName(path) : E_OUTOFMEMORY;
  SysFreeString(path);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(source));
}

HRESULT COmfModule::GetSymbol(LONG address, IDispatch** symbol) {
  return HandOutAttachedAt<COmfSymbol>(
      symbol, [this] { return Bound(); }, address);
}

HRESULT COmfModule::GetFunction(LONG address, IDispatch** function) {
  return HandOutAttachedAt<COmfFunction>(
      function, [this] { return Bound(); }, address);
}

HRESULT COmfModule::GetSymbolByName(BSTR name, IDispatch** symbol) {
  LONG start = -1;
  if (GetStartAddress(&start) != S_OK) {
    if (symbol) *symbol = nullptr;
    return S_FALSE;
  }
  return HandOutAttached<COmfSymbol>(symbol, [&](COmfSymbol& s) {
    return s.AttachByQualifiedName(name, start) == S_OK ? S_OK : s.AttachConstantInModule(name, start);
  });
}

HRESULT COmfModule::GetFunctionInModule(BSTR name, IDispatch** function) {
  LONG start = -1;
  if (GetStartAddress(&start) != S_OK) {
    if (function) *function = nullptr;
    return S_FALSE;
  }
  return HandOutAttached<COmfFunction>(function, [&](COmfFunction& f) { return f.AttachByQualifiedName(name, start); });
}

const zo::DispatchTable& DispatchTableOf(IOmfModule*) {
  using I = IOmfModule;
  static const zo::DispatchTable table(
      "IOmfModule", IID_IOmfModule,
      {
          zo::Method<&I::AttachByName, VT_BSTR>("AttachByName", {"name"}),
          zo::Method<&I::AttachByAddress, VT_I4>("AttachByAddress", {"address"}),
          zo::Method<&I::GetName, VT_BSTR | VT_BYREF>("GetName", {"name"}),
          zo::Method<&I::GetToolVersion, VT_I4 | VT_BYREF>("GetToolVersion", {"version"}),
          zo::Method<&I::GetSourcePath, VT_BSTR | VT_BYREF>("GetSourcePath", {"path"}),
          zo::Method<&I::GetMainSource, VT_DISPATCH | VT_BYREF>("GetMainSource", {"source"}),
          zo::Method<&I::ContainsAddress, VT_I4>("ContainsAddress", {"address"}),
          zo::Method<&I::GetVariableNames, VT_VARIANT | VT_BYREF>("GetVariableNames", {"names"}),
          zo::Method<&I::GetStaticNames, VT_VARIANT | VT_BYREF>("GetStaticNames", {"names"}),
          zo::Method<&I::GetAllVariableNames, VT_VARIANT | VT_BYREF>("GetAllVariableNames", {"names"}),
          zo::Method<&I::GetConstantNames, VT_VARIANT | VT_BYREF>("GetConstantNames", {"names"}),
          zo::Method<&I::GetFunctionNames, VT_VARIANT | VT_BYREF>("GetFunctionNames", {"names"}),
          zo::Method<&I::GetFunctionNamesFiltered, VT_VARIANT | VT_BYREF>("GetFunctionNamesFiltered", {"names"}),
          zo::Method<&I::GetFunctionList, VT_VARIANT | VT_BYREF>("GetFunctionList", {"names"}),
          zo::Method<&I::GetSymbol, VT_I4, VT_DISPATCH | VT_BYREF>("GetSymbol", {"address", "symbol"}),
          zo::Method<&I::GetFunction, VT_I4, VT_DISPATCH | VT_BYREF>("GetFunction", {"address", "function"}),
          zo::Method<&I::GetSymbolByName, VT_BSTR, VT_DISPATCH | VT_BYREF>("GetSymbolByName", {"name", "symbol"}),
          zo::Method<&I::GetFunctionInModule, VT_BSTR, VT_DISPATCH | VT_BYREF>("GetFunctionInModule",
                                                                               {"name", "function"}),
          zo::Method<&I::SetHandle, VT_I4>("SetHandle", {"handle"}),
          zo::Method<&I::GetSectionIndexes, VT_VARIANT | VT_BYREF>("GetSectionIndexes", {"indexes"}),
          zo::Method<&I::GetStartAddress, VT_I4 | VT_BYREF>("GetStartAddress", {"address"}),
          zo::Method<&I::GetMappedStaticNames, VT_VARIANT | VT_BYREF>("GetMappedStaticNames", {"names"}),
      });
  return table;
}

}  // namespace symstore
