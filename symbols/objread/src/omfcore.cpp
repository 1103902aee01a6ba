#include "objread/omfcore.h"

namespace objread {

OmfCore::OmfCore(int posting) : Omf(posting) {}

OmfCore::~OmfCore() = default;

int OmfCore::Load(const LoadParameters&) {
  m_loadStamp = 0;
  m_loaded = 0;
  m_loadStamp = NextLoadStamp();
  return 0;
}

int OmfCore::GetModuleNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetGlobalFunctionNames(CStringArray& a0, int) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetGlobalVariableNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetStaticVariableNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetMappedVariableNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetPublicSymbolNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetSectionNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetCode16SectionNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetCode32SectionNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetProgramSectionNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetRomDataSectionNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetOtherSectionNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetSourceNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetIncludeSourceNames(CStringArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::GetSectionIndexes(CDWordArray& a0) {
  a0.RemoveAll();
  return 0;
}
OMod* OmfCore::FindModuleByAddress(DWORD) { return nullptr; }
OSrc* OmfCore::FindSourceByAddress(DWORD) { return nullptr; }
OFun* OmfCore::FindFunctionByAddress(DWORD) { return nullptr; }
OSec* OmfCore::FindSectionByAddress(DWORD) { return nullptr; }
OSym* OmfCore::FindSymbolByAddress(DWORD) { return nullptr; }
int OmfCore::GetSymbolNamesAtAddress(DWORD, CStringArray& a1) {
  a1.RemoveAll();
  return 0;
}
OMod* OmfCore::FindModuleByName(LPCSTR) { return nullptr; }
OSec* OmfCore::FindSectionByName(LPCSTR) { return nullptr; }
OFun* OmfCore::FindGlobalFunction(LPCSTR) { return nullptr; }
OFun* OmfCore::FindFunctionInScope(LPCSTR, OMod*) { return nullptr; }
OFun* OmfCore::FindLocalFunction(LPCSTR) { return nullptr; }
OSym* OmfCore::FindPublicSymbol(LPCSTR) { return nullptr; }
OSym* OmfCore::FindSymbolInScope(LPCSTR, DWORD) { return nullptr; }
OSym* OmfCore::FindSymbolInAllSymbols(LPCSTR) { return nullptr; }
OSym* OmfCore::FindVariableInModules(LPCSTR) { return nullptr; }
OSym* OmfCore::FindEnumerationConstant(LPCSTR, int) { return nullptr; }
OSym* OmfCore::FindNamedValue(LPCSTR, LPCSTR) { return nullptr; }
OSym* OmfCore::FindConstantInModules(LPCSTR) { return nullptr; }
OSrc* OmfCore::FindSourceByPath(LPCSTR) { return nullptr; }
OTyp* OmfCore::FindType(LPCSTR, OMod*, int) { return nullptr; }
OSec* OmfCore::GetSectionByIndex(int) { return nullptr; }
OTyp* OmfCore::GetType(int, OMod*) { return nullptr; }
int OmfCore::GetTypeSize(int, OMod*) { return 0; }
int OmfCore::GetCreationTime(SYSTEMTIME*) { return 0; }
int OmfCore::IsLoaded() { return 0; }
int OmfCore::GetObjectSize() { return 0; }
int OmfCore::GetMemoryAreas(CSymStoreAreaPtrArray& a0) {
  a0.RemoveAll();
  return 0;
}
int OmfCore::HasPicSection() { return 0; }
int OmfCore::GetPicSectionOffset(int, DWORD*) { return 0; }
OSec* OmfCore::GetPicSection(int) { return nullptr; }
int OmfCore::RelocatePicRegister(std::int32_t, int) { return 0; }
int OmfCore::GetOverloadSignatures(LPCSTR, CStringArray&, LPCSTR, CStringArray& a3) {
  a3.RemoveAll();
  return 0;
}
int OmfCore::GetOverloadFunctions(LPCSTR, CStringArray&, LPCSTR) {
  
  return 0;
}
OFun* OmfCore::FindOverloadFunction(LPCSTR, LPCSTR) { return nullptr; }

}  // namespace objread
