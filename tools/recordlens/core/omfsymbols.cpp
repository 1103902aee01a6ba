// The symbol access's program look-ups: names, lines and scopes at
// addresses, functions, variables and sections.
#include <cstring>

#include "omfinternal.h"
#include "recordlens/omfwrapper.h"
#include "symbols/omf.h"

namespace recordlens {

const char* OmfWrapper::GetNameAtAddress(DWORD address) {
  OMod* module = omf_ ? omf_->FindModuleByAddress(address) : nullptr;
  if (!module) return nullptr;
  if (OFun* f = module->FindFunctionByAddress(address)) return f->GetNameOfKind(1);
  OSec* section = omf_->FindSectionByAddress(address);
  return section ? section->GetName() : nullptr;
}

const void* OmfWrapper::FindScopeAtAddress(DWORD address) {
  OMod* module = omf_ ? omf_->FindModuleByAddress(address) : nullptr;
  if (module)
    if (OFun* f = module->FindFunctionByAddress(address)) return f;
  return omf_ ? static_cast<const void*>(omf_->FindSectionByAddress(address)) : nullptr;
}

int OmfWrapper::GetLineAtAddress(DWORD address) {
  OMod* module = omf_ ? omf_->FindModuleByAddress(address) : nullptr;
  OSrc* source = module ? module->GetSource(0) : nullptr;
  OStm* statement = source ? source->FindStatementAtAddress(address, 0) : nullptr;
  return statement ? statement->GetLine() : 0;
}

const char* OmfWrapper::GetSymbolNameAtAddress(DWORD address) {
  OSym* symbol = omf_ ? omf_->FindSymbolByAddress(address) : nullptr;
  return symbol ? symbol->GetName() : nullptr;
}

std::vector<OmfModuleItem> OmfWrapper::GetSourceList() {
  std::vector<OmfModuleItem> list;
  if (!omf_) return list;
  CStringArray names;
  omf_->GetSourceNames(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    OSrc* source = omf_->FindSourceByPath(names.GetAt(i));
    if (!source) return {};
    list.push_back({source->GetPath(), source->GetName()});
  }
  return list;
}

std::vector<std::string> OmfWrapper::GetFunctionNamesOfSource(const char* source) {
  std::vector<std::string> names;
  OMod* module = ModuleOfSource(source);
  if (!module) return names;
  CStringArray list;
  module->GetFunctionNames(list, 1);
  for (INT_PTR i = 0; i < list.GetSize(); ++i) names.emplace_back(list.GetAt(i).str());
  return names;
}

namespace {
std::unique_ptr<OmfFunctionInfo> FunctionRecord(OmfWrapper& w, OFun* f, OMod* module) {
  auto info = std::make_unique<OmfFunctionInfo>();
  info->name = f->GetNameOfKind(1);
  info->startAddress = f->GetStartAddress();
  info->size = f->GetSize();
  info->type = w.GetModuleTypeInfo(f->GetTypeIndex(), module);
  if (info->type) info->type->auxIndex = f->GetReturnTypeIndex();
  info->attributes = static_cast<std::uint8_t>(f->GetAttributes());
  return info;
}
}  // namespace

std::unique_ptr<OmfFunctionInfo> OmfWrapper::GetFunctionInfo(const char* function, const char* source) {
  if (!omf_ || !function) return nullptr;
  OMod* module = nullptr;
  OFun* f = nullptr;
  if (source) {
    module = ModuleOfSource(source);
    if (!module) return nullptr;
    f = omf_->FindFunctionInScope(function, module);
  } else {
    f = omf_->FindGlobalFunction(function);
    if (f) module = omf_->FindModuleByAddress(f->GetStartAddress());
  }
  if (!f || !module) return nullptr;
  return FunctionRecord(*this, f, module);
}

std::unique_ptr<OmfFunctionInfo> OmfWrapper::GetFunctionInfoAtAddress(DWORD address) {
  OMod* module = omf_ ? omf_->FindModuleByAddress(address) : nullptr;
  if (!module) return nullptr;
  if (OFun* f = module->FindFunctionByAddress(address)) return FunctionRecord(*this, f, module);
  OSec* part = module->FindSectionByAddress(address);
  if (!part) return nullptr;
  auto info = std::make_unique<OmfFunctionInfo>();
  info->startAddress = part->GetStartAddress();
  info->size = part->GetSize();
  return info;
}

std::unique_ptr<OmfLifeRanges> OmfWrapper::GetLifeRanges(OSym* symbol) {
  if (!symbol || (symbol->GetKind() & 0xFF) != 2) return nullptr;
  auto ranges = std::make_unique<OmfLifeRanges>();
  CDWordArray registers;
  if (symbol->GetRegisterIndexes(registers) == 0 || registers.GetSize() == 0) return ranges;
  ranges->registerNumber = static_cast<int>(registers.GetAt(0));
  CDWordArray starts, ends;
  const int count = symbol->GetLifeRanges(ranges->registerNumber, starts, ends);
  for (int i = 0; i < count && i < starts.GetSize() && i < ends.GetSize(); ++i)
    ranges->ranges.emplace_back(starts.GetAt(i), ends.GetAt(i));
  ranges->count = static_cast<int>(ranges->ranges.size());
  return ranges;
}

std::vector<OmfVariableInfo> OmfWrapper::CollectVariables(OMod* module, const char* scope, const char* function,
                                                          const std::vector<OSym*>& symbols, int auxIndex) {
  std::vector<OmfVariableInfo> list;
  for (OSym* s : symbols) {
    if (!s || s->GetTypeIndex() == 0) continue;
    OmfVariableInfo v;
    v.name = s->GetName();
    v.scopeName = scope;
    v.functionName = function;
    v.kind = static_cast<std::uint8_t>(s->GetKind());
    v.type = GetModuleTypeInfo(s->GetTypeIndex(), module);
    if (v.type && function) v.type->auxIndex = auxIndex;
    v.lifeRanges = GetLifeRanges(s);
    if (v.kind == 8 || v.kind == 3)
      v.location = static_cast<std::int32_t>(s->GetAddress());
    else if (v.kind == 1)
      v.location = static_cast<std::int32_t>(s->GetFrameOffset());
    list.push_back(std::move(v));
  }
  return list;
}

std::vector<OmfVariableInfo> OmfWrapper::GetGlobalVariables() {
  if (!omf_) return {};
  CStringArray names;
  omf_->GetPublicSymbolNames(names);
  std::vector<OmfVariableInfo> list;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    OSym* s = omf_->FindPublicSymbol(names.GetAt(i));
    if (!s) continue;
    OMod* own = s->GetModule();
    OMod* module = own && own->GetName() ? omf_->FindModuleByName(own->GetName()) : nullptr;
    OSrc* source = module ? module->GetSource(0) : nullptr;
    std::vector<OmfVariableInfo> one = CollectVariables(module, source ? source->GetPath() : nullptr, nullptr, {s}, 0);
    for (OmfVariableInfo& v : one) list.push_back(std::move(v));
  }
  return list;
}

std::vector<OmfVariableInfo> OmfWrapper::GetModuleVariables(const char* sourceName) {
  OSrc* source = omf_ && sourceName ? omf_->FindSourceByPath(sourceName) : nullptr;
  OMod* module = source ? source->GetModule(0) : nullptr;
  if (!module) return {};
  CStringArray names;
  module->GetVariableNames(names);
  std::vector<OSym*> symbols;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) symbols.push_back(module->FindVariable(names.GetAt(i)));
  return CollectVariables(module, source->GetModuleName(), nullptr, symbols, 0);
}

std::vector<OmfVariableInfo> OmfWrapper::GetFunctionVariables(const char* sourceName, const char* function) {
  OSrc* source = omf_ && sourceName ? omf_->FindSourceByPath(sourceName) : nullptr;
  OMod* module = source ? source->GetModule(0) : nullptr;
  OFun* f = module && function ? omf_->FindFunctionInScope(function, module) : nullptr;
  if (!f) return {};
  CStringArray names;
  f->GetLocalNames(names);
  std::vector<OSym*> symbols;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) symbols.push_back(f->FindLocal(names.GetAt(i)));
  return CollectVariables(module, source->GetModuleName(), f->GetNameOfKind(1), symbols, f->GetReturnTypeIndex());
}

namespace {
OmfSectionInfo SectionRecord(OSec* s) { return {s->GetName(), s->GetKind(), s->GetStartAddress(), s->GetSize()}; }
}  // namespace

std::unique_ptr<OmfSectionInfo> OmfWrapper::GetSectionAtAddress(DWORD address) {
  OSec* s = omf_ ? omf_->FindSectionByAddress(address) : nullptr;
  return s ? std::make_unique<OmfSectionInfo>(SectionRecord(s)) : nullptr;
}

std::vector<OmfSectionInfo> OmfWrapper::GetSectionList() {
  std::vector<OmfSectionInfo> list;
  if (!omf_) return list;
  CStringArray names;
  omf_->GetSectionNames(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (OSec* s = omf_->FindSectionByName(names.GetAt(i))) list.push_back(SectionRecord(s));
  return list;
}

std::vector<OmfSectionInfo> OmfWrapper::GetSourceSections(const char* source) {
  std::vector<OmfSectionInfo> list;
  OMod* module = ModuleOfSource(source);
  if (!module) return list;
  CDWordArray indexes;
  module->GetSectionIndexes(indexes);
  for (INT_PTR i = 0; i < indexes.GetSize(); ++i) {
    OSec* part = module->GetSectionByIndex(static_cast<int>(indexes.GetAt(i)));
    if (!part) continue;
    OSec* program = omf_->FindSectionByAddress(part->GetStartAddress());
    list.push_back({program ? program->GetName() : nullptr, part->GetKind(), part->GetStartAddress(), part->GetSize()});
  }
  return list;
}

}  // namespace recordlens
