// OmfCore: the reader object of the core.  It answers the reader
// interface's queries from the loaded model; the family's IEEE-695 reader
// derives from it and supplies Load.  Until a family reader is built in,
// Load answers 0 and renews the load stamp.
#pragma once

#include "objread/model.h"
#include "symbols/omf.h"

namespace objread {

class OmfCore : public Omf {
 public:
  // The processor description (not owned) may be null: no built-in types.
  explicit OmfCore(int posting, OMcu* mcu = nullptr);
  ~OmfCore() override;

  int Load(const LoadParameters& params) override;
  int GetModuleNames(CStringArray& names) override;
  int GetGlobalFunctionNames(CStringArray& names, int plain) override;
  int GetGlobalVariableNames(CStringArray& names) override;
  int GetStaticVariableNames(CStringArray& names) override;
  int GetMappedVariableNames(CStringArray& names) override;
  int GetPublicSymbolNames(CStringArray& names) override;
  int GetSectionNames(CStringArray& names) override;
  int GetCode16SectionNames(CStringArray& names) override;
  int GetCode32SectionNames(CStringArray& names) override;
  int GetProgramSectionNames(CStringArray& names) override;
  int GetRomDataSectionNames(CStringArray& names) override;
  int GetOtherSectionNames(CStringArray& names) override;
  int GetSourceNames(CStringArray& names) override;
  int GetIncludeSourceNames(CStringArray& names) override;
  int GetSectionIndexes(CDWordArray& indexes) override;
  OMod* FindModuleByAddress(DWORD address) override;
  OSrc* FindSourceByAddress(DWORD address) override;
  OFun* FindFunctionByAddress(DWORD address) override;
  OSec* FindSectionByAddress(DWORD address) override;
  OSym* FindSymbolByAddress(DWORD address) override;
  int GetSymbolNamesAtAddress(DWORD address, CStringArray& names) override;
  OMod* FindModuleByName(LPCSTR name) override;
  OSec* FindSectionByName(LPCSTR name) override;
  OFun* FindGlobalFunction(LPCSTR name) override;
  OFun* FindFunctionInScope(LPCSTR name, OMod* module) override;
  OFun* FindLocalFunction(LPCSTR name) override;
  OSym* FindPublicSymbol(LPCSTR name) override;
  OSym* FindSymbolInScope(LPCSTR name, DWORD address) override;
  OSym* FindSymbolInAllSymbols(LPCSTR name) override;
  OSym* FindVariableInModules(LPCSTR name) override;
  OSym* FindEnumerationConstant(LPCSTR name, int value) override;
  OSym* FindNamedValue(LPCSTR name, LPCSTR text) override;
  OSym* FindConstantInModules(LPCSTR name) override;
  OSrc* FindSourceByPath(LPCSTR path) override;
  OTyp* FindType(LPCSTR name, OMod* module, int kind) override;
  OSec* GetSectionByIndex(int index) override;
  OTyp* GetType(int index, OMod* module) override;
  int GetTypeSize(int index, OMod* module) override;
  int GetCreationTime(SYSTEMTIME* time) override;
  int IsLoaded() override;
  int GetObjectSize() override;
  int GetMemoryAreas(CSymStoreAreaPtrArray& areas) override;
  int HasPicSection() override;
  int GetPicSectionOffset(int index, DWORD* offset) override;
  OSec* GetPicSection(int index) override;
  int RelocatePicRegister(std::int32_t difference, int keep) override;
  int GetOverloadSignatures(LPCSTR moduleName, CStringArray& scopes, LPCSTR functionName,
                            CStringArray& signatures) override;
  int GetOverloadFunctions(LPCSTR moduleName, CStringArray& scopes, LPCSTR functionName) override;
  OFun* FindOverloadFunction(LPCSTR name, LPCSTR signature) override;

  // Enters a function into the overload table (with C++ support on).
  int RegisterOverload(OIFun* function);

 protected:
  std::int32_t m_loaded = 0;
  std::int32_t m_headerRead = 0;
};

// Made by NewOmf: the family's reader object (each reader module defines
// it).
Omf* CreateFamilyReader(int posting);

}  // namespace objread
