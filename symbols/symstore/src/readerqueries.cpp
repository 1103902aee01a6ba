// The reader's queries, each guarded: 0, null or an empty list while no
// program is loaded.
#include "symstore/evalview.h"
#include "symstore/module.h"

namespace symstore {
namespace {
Omf* LiveReaderOnly() { return IsLive() ? CurrentReader() : nullptr; }
}  // namespace

int ReaderGetSourceNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetSourceNames(names) : 0;
}

int ReaderGetIncludeSourceNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetIncludeSourceNames(names) : 0;
}

int ReaderGetGlobalVariableNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetGlobalVariableNames(names) : 0;
}

int ReaderGetStaticVariableNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetStaticVariableNames(names) : 0;
}

int ReaderGetMappedVariableNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetMappedVariableNames(names) : 0;
}

int ReaderGetPublicSymbolNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetPublicSymbolNames(names) : 0;
}

int ReaderGetSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetSectionNames(names) : 0;
}

int ReaderGetCode16SectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetCode16SectionNames(names) : 0;
}

int ReaderGetCode32SectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetCode32SectionNames(names) : 0;
}

int ReaderGetProgramSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetProgramSectionNames(names) : 0;
}

int ReaderGetRomDataSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetRomDataSectionNames(names) : 0;
}

int ReaderGetOtherSectionNames(CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetOtherSectionNames(names) : 0;
}

int ReaderGetSectionIndexes(CDWordArray& indexes) {
  indexes.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetSectionIndexes(indexes) : 0;
}

int ReaderGetGlobalFunctionNames(CStringArray& names, int plain) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetGlobalFunctionNames(names, plain) : 0;
}

int ReaderGetSymbolNamesAtAddress(DWORD address, CStringArray& names) {
  names.RemoveAll();
  Omf* r = LiveReaderOnly();
  return r ? r->GetSymbolNamesAtAddress(address, names) : 0;
}

int ReaderGetCreationTime(SYSTEMTIME* time) {
  Omf* r = LiveReaderOnly();
  return r ? r->GetCreationTime(time) : 0;
}

int ReaderHasPicSection() {
  Omf* r = LiveReaderOnly();
  return r ? r->HasPicSection() : 0;
}

int ReaderReserved1() {
  Omf* r = LiveReaderOnly();
  return r ? r->Reserved1() : 0;
}

int ReaderGetPicSectionOffset(int index, DWORD* offset) {
  Omf* r = LiveReaderOnly();
  return r ? r->GetPicSectionOffset(index, offset) : 0;
}

OSec* ReaderGetPicSection(int index) {
  Omf* r = LiveReaderOnly();
  return r ? r->GetPicSection(index) : nullptr;
}

int ReaderReserved2(DWORD a, DWORD b) {
  Omf* r = LiveReaderOnly();
  return r ? r->Reserved2(a, b) : 0;
}

OSec* ReaderGetSectionByIndex(int index) {
  Omf* r = LiveReaderOnly();
  return r ? r->GetSectionByIndex(index) : nullptr;
}

OSrc* ReaderFindSourceByAddress(DWORD address) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindSourceByAddress(address) : nullptr;
}

OSec* ReaderFindSectionByAddress(DWORD address) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindSectionByAddress(address) : nullptr;
}

OSym* ReaderFindSymbolByAddress(DWORD address) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindSymbolByAddress(address) : nullptr;
}

OSec* ReaderFindSectionByName(const char* name) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindSectionByName(name) : nullptr;
}

OFun* ReaderFindLocalFunction(const char* name) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindLocalFunction(name) : nullptr;
}

OSym* ReaderFindSymbolInAllSymbols(const char* name) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindSymbolInAllSymbols(name) : nullptr;
}

OSym* ReaderFindVariableInModules(const char* name) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindVariableInModules(name) : nullptr;
}

OSym* ReaderFindEnumerationConstant(const char* name, int value) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindEnumerationConstant(name, value) : nullptr;
}

OSym* ReaderFindNamedValue(const char* name, const char* text) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindNamedValue(name, text) : nullptr;
}

OSym* ReaderFindConstantInModules(const char* name) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindConstantInModules(name) : nullptr;
}

OSrc* ReaderFindSourceByPath(const char* path) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindSourceByPath(path) : nullptr;
}

int ReaderRelocatePicRegister(std::int32_t difference, int keep) {
  Omf* r = LiveReaderOnly();
  return r ? r->RelocatePicRegister(difference, keep) : 0;
}

int ReaderGetOverloadSignatures(const char* moduleName, CStringArray& scopes, const char* functionName, CStringArray& signatures) {
  Omf* r = LiveReaderOnly();
  return r ? r->GetOverloadSignatures(moduleName, scopes, functionName, signatures) : 0;
}

int ReaderGetOverloadFunctions(const char* moduleName, CStringArray& scopes, const char* functionName) {
  Omf* r = LiveReaderOnly();
  return r ? r->GetOverloadFunctions(moduleName, scopes, functionName) : 0;
}

OFun* ReaderFindOverloadFunction(const char* name, const char* signature) {
  Omf* r = LiveReaderOnly();
  return r ? r->FindOverloadFunction(name, signature) : nullptr;
}

int ReaderGetTypeSize(int index) {
  Omf* r = LiveReaderOnly();
  return r ? r->GetTypeSize(index, nullptr) : 0;
}


}  // namespace symstore
