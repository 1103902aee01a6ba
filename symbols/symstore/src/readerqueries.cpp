// The reader's queries, each guarded: 0, null or an empty list while no
// program is loaded.
#include <utility>

#include "symstore/evalview.h"
#include "symstore/module.h"

namespace symstore {
Omf* LiveReader() { return IsLive() ? CurrentReader() : nullptr; }

namespace {

// What the live reader's member answers, zero or null while no program is
// loaded.
template <auto Member, class... Args>
auto Ask(Args&&... args) {
  using Result = decltype((std::declval<Omf&>().*Member)(std::forward<Args>(args)...));
  Omf* r = LiveReader();
  return r ? (r->*Member)(std::forward<Args>(args)...) : Result{};
}

// A list the reader fills, emptied first.
template <auto Member, class List>
int FilledList(List& list) {
  list.RemoveAll();
  return Ask<Member>(list);
}

}  // namespace

OMod* FindModuleByName(const char* name) { return name ? Ask<&Omf::FindModuleByName>(name) : nullptr; }

OMod* FindModuleByAddress(DWORD address) { return Ask<&Omf::FindModuleByAddress>(address); }

OFun* FindFunctionByAddress(DWORD address) { return Ask<&Omf::FindFunctionByAddress>(address); }

OSym* FindPublicSymbol(const char* name) { return name ? Ask<&Omf::FindPublicSymbol>(name) : nullptr; }

OFun* FindGlobalFunction(const char* name) { return name ? Ask<&Omf::FindGlobalFunction>(name) : nullptr; }

OSym* FindSymbolInScope(const char* name, DWORD address) {
  return name ? Ask<&Omf::FindSymbolInScope>(name, address) : nullptr;
}

OTyp* FindTypeByName(const char* name, OMod* module, int kind) {
  return name ? Ask<&Omf::FindType>(name, module, kind) : nullptr;
}

int GetModuleNames(CStringArray& names) { return FilledList<&Omf::GetModuleNames>(names); }

int ReaderGetSourceNames(CStringArray& names) { return FilledList<&Omf::GetSourceNames>(names); }

int ReaderGetIncludeSourceNames(CStringArray& names) { return FilledList<&Omf::GetIncludeSourceNames>(names); }

int ReaderGetGlobalVariableNames(CStringArray& names) { return FilledList<&Omf::GetGlobalVariableNames>(names); }

int ReaderGetStaticVariableNames(CStringArray& names) { return FilledList<&Omf::GetStaticVariableNames>(names); }

int ReaderGetMappedVariableNames(CStringArray& names) { return FilledList<&Omf::GetMappedVariableNames>(names); }

int ReaderGetPublicSymbolNames(CStringArray& names) { return FilledList<&Omf::GetPublicSymbolNames>(names); }

int ReaderGetSectionNames(CStringArray& names) { return FilledList<&Omf::GetSectionNames>(names); }

int ReaderGetCode16SectionNames(CStringArray& names) { return FilledList<&Omf::GetCode16SectionNames>(names); }

int ReaderGetCode32SectionNames(CStringArray& names) { return FilledList<&Omf::GetCode32SectionNames>(names); }

int ReaderGetProgramSectionNames(CStringArray& names) { return FilledList<&Omf::GetProgramSectionNames>(names); }

int ReaderGetRomDataSectionNames(CStringArray& names) { return FilledList<&Omf::GetRomDataSectionNames>(names); }

int ReaderGetOtherSectionNames(CStringArray& names) { return FilledList<&Omf::GetOtherSectionNames>(names); }

int ReaderGetSectionIndexes(CDWordArray& indexes) { return FilledList<&Omf::GetSectionIndexes>(indexes); }

int ReaderGetGlobalFunctionNames(CStringArray& names, int plain) {
  names.RemoveAll();
  return Ask<&Omf::GetGlobalFunctionNames>(names, plain);
}

int ReaderGetSymbolNamesAtAddress(DWORD address, CStringArray& names) {
  names.RemoveAll();
  return Ask<&Omf::GetSymbolNamesAtAddress>(address, names);
}

int ReaderGetCreationTime(SYSTEMTIME* time) { return Ask<&Omf::GetCreationTime>(time); }

int ReaderHasPicSection() { return Ask<&Omf::HasPicSection>(); }

int ReaderReserved1() { return Ask<&Omf::Reserved1>(); }

int ReaderGetPicSectionOffset(int index, DWORD* offset) { return Ask<&Omf::GetPicSectionOffset>(index, offset); }

OSec* ReaderGetPicSection(int index) { return Ask<&Omf::GetPicSection>(index); }

int ReaderReserved2(DWORD a, DWORD b) { return Ask<&Omf::Reserved2>(a, b); }

OSec* ReaderGetSectionByIndex(int index) { return Ask<&Omf::GetSectionByIndex>(index); }

OSrc* ReaderFindSourceByAddress(DWORD address) { return Ask<&Omf::FindSourceByAddress>(address); }

OSec* ReaderFindSectionByAddress(DWORD address) { return Ask<&Omf::FindSectionByAddress>(address); }

OSym* ReaderFindSymbolByAddress(DWORD address) { return Ask<&Omf::FindSymbolByAddress>(address); }

OSec* ReaderFindSectionByName(const char* name) { return Ask<&Omf::FindSectionByName>(name); }

OFun* ReaderFindLocalFunction(const char* name) { return Ask<&Omf::FindLocalFunction>(name); }

OSym* ReaderFindSymbolInAllSymbols(const char* name) { return Ask<&Omf::FindSymbolInAllSymbols>(name); }

OSym* ReaderFindVariableInModules(const char* name) { return Ask<&Omf::FindVariableInModules>(name); }

OSym* ReaderFindEnumerationConstant(const char* name, int value) {
  return Ask<&Omf::FindEnumerationConstant>(name, value);
}

OSym* ReaderFindNamedValue(const char* name, const char* text) { return Ask<&Omf::FindNamedValue>(name, text); }

OSym* ReaderFindConstantInModules(const char* name) { return Ask<&Omf::FindConstantInModules>(name); }

OSrc* ReaderFindSourceByPath(const char* path) { return Ask<&Omf::FindSourceByPath>(path); }

int ReaderRelocatePicRegister(std::int32_t difference, int keep) {
  return Ask<&Omf::RelocatePicRegister>(difference, keep);
}

int ReaderGetOverloadSignatures(const char* moduleName, CStringArray& scopes, const char* functionName,
                                CStringArray& signatures) {
  return Ask<&Omf::GetOverloadSignatures>(moduleName, scopes, functionName, signatures);
}

int ReaderGetOverloadFunctions(const char* moduleName, CStringArray& scopes, const char* functionName) {
  return Ask<&Omf::GetOverloadFunctions>(moduleName, scopes, functionName);
}

OFun* ReaderFindOverloadFunction(const char* name, const char* signature) {
  return Ask<&Omf::FindOverloadFunction>(name, signature);
}

int ReaderGetTypeSize(int index) { return Ask<&Omf::GetTypeSize>(index, nullptr); }

}  // namespace symstore
