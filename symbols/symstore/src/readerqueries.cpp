// The reader's queries, each guarded: 0, null or an empty list while no
// program is loaded.
#include "symstore/evalview.h"
#include "symstore/module.h"

namespace symstore {
Omf* LiveReader() { return IsLive() ? CurrentReader() : nullptr; }

OMod* FindModuleByName(const char* name) {
  Omf* r = LiveReader();
  return r && name ? r->FindModuleByName(name) : nullptr;
}

OMod* FindModuleByAddress(DWORD address) {
  Omf* r = LiveReader();
  return r ? r->FindModuleByAddress(address) : nullptr;
}

OFun* FindFunctionByAddress(DWORD address) {
  Omf* r = LiveReader();
  return r ? r->FindFunctionByAddress(address) : nullptr;
}

OSym* FindPublicSymbol(const char* name) {
  Omf* r = LiveReader();
  return r && name ? r->FindPublicSymbol(name) : nullptr;
}

OFun* FindGlobalFunction(const char* name) {
  Omf* r = LiveReader();
  return r && name ? r->FindGlobalFunction(name) : nullptr;
}

OSym* FindSymbolInScope(const char* name, DWORD address) {
  Omf* r = LiveReader();
  return r && name ? r->FindSymbolInScope(name, address) : nullptr;
}

OTyp* FindTypeByName(const char* name, OMod* module, int kind) {
  Omf* r = LiveReader();
  return r && name ? r->FindType(name, module, kind) : nullptr;
}

int GetModuleNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetModuleNames(names) : 0;
}

int ReaderGetSourceNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetSourceNames(names) : 0;
}

int ReaderGetIncludeSourceNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetIncludeSourceNames(names) : 0;
}

int ReaderGetGlobalVariableNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetGlobalVariableNames(names) : 0;
}

int ReaderGetStaticVariableNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetStaticVariableNames(names) : 0;
}

int ReaderGetMappedVariableNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetMappedVariableNames(names) : 0;
}

int ReaderGetPublicSymbolNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetPublicSymbolNames(names) : 0;
}

int ReaderGetSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetSectionNames(names) : 0;
}

int ReaderGetCode16SectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetCode16SectionNames(names) : 0;
}

int ReaderGetCode32SectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetCode32SectionNames(names) : 0;
}

int ReaderGetProgramSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetProgramSectionNames(names) : 0;
}

int ReaderGetRomDataSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetRomDataSectionNames(names) : 0;
}

int ReaderGetOtherSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetOtherSectionNames(names) : 0;
}

int ReaderGetSectionIndexes(CDWordArray& indexes) {
  indexes.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetSectionIndexes(indexes) : 0;
}

int ReaderGetGlobalFunctionNames(CStringArray& names, int plain) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetGlobalFunctionNames(names, plain) : 0;
}

int ReaderGetSymbolNamesAtAddress(DWORD address, CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReader();
  return r ? r->GetSymbolNamesAtAddress(address, names) : 0;
}

int ReaderGetCreationTime(SYSTEMTIME* time) {
  Omf* r = LiveReader();
  return r ? r->GetCreationTime(time) : 0;
}

int ReaderHasPicSection() {
  Omf* r = LiveReader();
  return r ? r->HasPicSection() : 0;
}

int ReaderReserved1() {
  Omf* r = LiveReader();
  return r ? r->Reserved1() : 0;
}

int ReaderGetPicSectionOffset(int index, DWORD* offset) {
  Omf* r = LiveReader();
  return r ? r->GetPicSectionOffset(index, offset) : 0;
}

OSec* ReaderGetPicSection(int index) {
  Omf* r = LiveReader();
  return r ? r->GetPicSection(index) : nullptr;
}

int ReaderReserved2(DWORD a, DWORD b) {
  Omf* r = LiveReader();
  return r ? r->Reserved2(a, b) : 0;
}

OSec* ReaderGetSectionByIndex(int index) {
  Omf* r = LiveReader();
  return r ? r->GetSectionByIndex(index) : nullptr;
}

OSrc* ReaderFindSourceByAddress(DWORD address) {
  Omf* r = LiveReader();
  return r ? r->FindSourceByAddress(address) : nullptr;
}

OSec* ReaderFindSectionByAddress(DWORD address) {
  Omf* r = LiveReader();
  return r ? r->FindSectionByAddress(address) : nullptr;
}

OSym* ReaderFindSymbolByAddress(DWORD address) {
  Omf* r = LiveReader();
  return r ? r->FindSymbolByAddress(address) : nullptr;
}

OSec* ReaderFindSectionByName(const char* name) {
  Omf* r = LiveReader();
  return r ? r->FindSectionByName(name) : nullptr;
}

OFun* ReaderFindLocalFunction(const char* name) {
  Omf* r = LiveReader();
  return r ? r->FindLocalFunction(name) : nullptr;
}

OSym* ReaderFindSymbolInAllSymbols(const char* name) {
  Omf* r = LiveReader();
  return r ? r->FindSymbolInAllSymbols(name) : nullptr;
}

OSym* ReaderFindVariableInModules(const char* name) {
  Omf* r = LiveReader();
  return r ? r->FindVariableInModules(name) : nullptr;
}

OSym* ReaderFindEnumerationConstant(const char* name, int value) {
  Omf* r = LiveReader();
  return r ? r->FindEnumerationConstant(name, value) : nullptr;
}

OSym* ReaderFindNamedValue(const char* name, const char* text) {
  Omf* r = LiveReader();
  return r ? r->FindNamedValue(name, text) : nullptr;
}

OSym* ReaderFindConstantInModules(const char* name) {
  Omf* r = LiveReader();
  return r ? r->FindConstantInModules(name) : nullptr;
}

OSrc* ReaderFindSourceByPath(const char* path) {
  Omf* r = LiveReader();
  return r ? r->FindSourceByPath(path) : nullptr;
}

int ReaderRelocatePicRegister(std::int32_t difference, int keep) {
  Omf* r = LiveReader();
  return r ? r->RelocatePicRegister(difference, keep) : 0;
}

int ReaderGetOverloadSignatures(const char* moduleName, CStringArray& scopes, const char* functionName,
                                CStringArray& signatures) {
  Omf* r = LiveReader();
  return r ? r->GetOverloadSignatures(moduleName, scopes, functionName, signatures) : 0;
}

int ReaderGetOverloadFunctions(const char* moduleName, CStringArray& scopes, const char* functionName) {
  Omf* r = LiveReader();
  return r ? r->GetOverloadFunctions(moduleName, scopes, functionName) : 0;
}

OFun* ReaderFindOverloadFunction(const char* name, const char* signature) {
  Omf* r = LiveReader();
  return r ? r->FindOverloadFunction(name, signature) : nullptr;
}

int ReaderGetTypeSize(int index) {
  Omf* r = LiveReader();
  return r ? r->GetTypeSize(index, nullptr) : 0;
}

}  // namespace symstore
