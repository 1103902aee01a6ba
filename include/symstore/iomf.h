// The Omf object's dual interface: loading a program into the debugger
// (an object file through the family's reader, or a memory file), writing
// its image to the target, saving memory files, and the program's lists
// and look-ups.  Slot order and DISPIDs follow the declaration order.
#pragma once

#include "oleaut/dispkit.h"

namespace symstore {

struct IOmf : public IDispatch {
  virtual HRESULT PutObjectUpperAddress(VARIANT value) = 0;
  virtual HRESULT GetObjectUpperAddress(VARIANT* value) = 0;
  virtual HRESULT PutObjectLowerAddress(VARIANT value) = 0;
  virtual HRESULT GetObjectLowerAddress(VARIANT* value) = 0;
  virtual HRESULT PutObjectLoadMode(LONG address) = 0;
  virtual HRESULT GetObjectLoadMode(LONG* value) = 0;
  virtual HRESULT PutObjectLoadFlag(VARIANT_BOOL flag) = 0;
  virtual HRESULT GetObjectLoadFlag(VARIANT_BOOL* flag) = 0;
  virtual HRESULT PutFileName(BSTR name) = 0;
  virtual HRESULT GetFileName(BSTR* text) = 0;
  virtual HRESULT PutMemoryEndAddress(VARIANT value) = 0;
  virtual HRESULT GetMemoryEndAddress(VARIANT* value) = 0;
  virtual HRESULT PutMemoryStartAddress(VARIANT value) = 0;
  virtual HRESULT GetMemoryStartAddress(VARIANT* value) = 0;
  virtual HRESULT PutMemoryOffset(VARIANT value) = 0;
  virtual HRESULT GetMemoryOffset(VARIANT* value) = 0;
  virtual HRESULT PutSaveStartAddress(VARIANT value) = 0;
  virtual HRESULT GetSaveStartAddress(VARIANT* value) = 0;
  virtual HRESULT PutSaveSize(VARIANT value) = 0;
  virtual HRESULT GetSaveSize(VARIANT* value) = 0;
  virtual HRESULT PutSaveOutputAddress(VARIANT value) = 0;
  virtual HRESULT GetSaveOutputAddress(VARIANT* value) = 0;
  virtual HRESULT LoadFile(BSTR path, LONG a, LONG b, LONG c, LONG d) = 0;
  virtual HRESULT Load(BSTR path) = 0;
  virtual HRESULT SaveMemoryFile(BSTR path, LONG start, LONG size, LONG outputAddress) = 0;
  virtual HRESULT Save(BSTR path) = 0;
  virtual HRESULT ShowOptionsDialog(VARIANT_BOOL forLoad, BSTR fileType) = 0;
  virtual HRESULT GetModuleNameAt(LONG address, BSTR* text) = 0;
  virtual HRESULT GetSourceNameAt(LONG address, BSTR* text) = 0;
  virtual HRESULT GetSymbolNameAt(LONG address, BSTR* text) = 0;
  virtual HRESULT GetFunctionNameAt(LONG address, BSTR* text) = 0;
  virtual HRESULT GetSectionNameAt(LONG address, BSTR* text) = 0;
  virtual HRESULT GetLineAt(LONG address, LONG* line) = 0;
  virtual HRESULT GetPositionAt(LONG address, BSTR* module, BSTR* source, BSTR* function, LONG* line) = 0;
  virtual HRESULT GetModuleNames(VARIANT* value) = 0;
  virtual HRESULT GetSourceNames(VARIANT* value) = 0;
  virtual HRESULT GetIncludeSourceNames(VARIANT* value) = 0;
  virtual HRESULT GetGlobalVariableNames(VARIANT* value) = 0;
  virtual HRESULT GetModuleVariableNames(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetFunctionLocalNames(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetModuleConstantNames(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetStaticVariableNames(VARIANT* value) = 0;
  virtual HRESULT GetModuleStaticNames(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetGlobalFunctionNames(VARIANT* value) = 0;
  virtual HRESULT GetModuleFunctionNames(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetModuleFunctionList(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetSectionNames(VARIANT* value) = 0;
  virtual HRESULT GetCode16SectionNames(VARIANT* value) = 0;
  virtual HRESULT GetCode32SectionNames(VARIANT* value) = 0;
  virtual HRESULT GetProgramSectionNames(VARIANT* value) = 0;
  virtual HRESULT GetRomDataSectionNames(VARIANT* value) = 0;
  virtual HRESULT GetOtherSectionNames(VARIANT* value) = 0;
  virtual HRESULT GetSectionIndexes(VARIANT* value) = 0;
  virtual HRESULT GetModuleSectionIndexes(BSTR module, VARIANT* value) = 0;
  virtual HRESULT GetModule(LONG address, IDispatch** object) = 0;
  virtual HRESULT GetSource(LONG address, IDispatch** object) = 0;
  virtual HRESULT GetSymbol(LONG address, IDispatch** object) = 0;
  virtual HRESULT GetFunction(LONG address, IDispatch** object) = 0;
  virtual HRESULT GetSection(LONG address, IDispatch** object) = 0;
  virtual HRESULT GetCurrent(LONG address, IDispatch** object) = 0;
  virtual HRESULT GetModuleByName(BSTR name, IDispatch** object) = 0;
  virtual HRESULT GetSourceByName(BSTR name, IDispatch** object) = 0;
  virtual HRESULT GetSymbolInScope(BSTR name, LONG scope, IDispatch** object) = 0;
  virtual HRESULT GetFunctionInScope(BSTR name, LONG scope, IDispatch** object) = 0;
  virtual HRESULT GetSectionByName(BSTR name, IDispatch** object) = 0;
  virtual HRESULT GetPublicSymbolNames(VARIANT* value) = 0;
  virtual HRESULT GetModuleAllVariableNames(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetLocalNamesAt(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetSymbolAddress(BSTR name, LONG* address) = 0;
  virtual HRESULT GetModuleNameOfSource(BSTR source, BSTR* module) = 0;
  virtual HRESULT GetModuleSourcePath(BSTR module, BSTR* path) = 0;
  virtual HRESULT GetNameAddress(BSTR name, LONG scope, LONG* address) = 0;
  virtual HRESULT GetSymbolNamesAtAddress(LONG address, VARIANT* value) = 0;
  virtual HRESULT GetSourceLanguage(BSTR source, LONG* language) = 0;
  virtual HRESULT GetCreationTime(VARIANT* value) = 0;
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT GetLineAndColumnAt(LONG address, LONG* line, LONG* column) = 0;
  virtual HRESULT AskPicBase(VARIANT_BOOL useDefaults, VARIANT_BOOL* changed) = 0;
  virtual HRESULT GetImageSections(LONG image, LONG start, LONG length, VARIANT* value) = 0;
  virtual HRESULT LoadMemoryImage(BSTR path, LONG* image) = 0;
  virtual HRESULT ReleaseMemoryImage(LONG image) = 0;
  virtual HRESULT GetMemoryImageBytes(LONG image, LONG address, LONG length, LONG unused, LONG* start, LONG* count,
                                      VARIANT* bytes) = 0;
  virtual HRESULT GetSectionKindAt(LONG address, LONG* kind) = 0;
  virtual HRESULT IsPicSectionAddress(LONG address) = 0;
  virtual HRESULT ShowLoadOptionsDialog(BSTR path) = 0;
  virtual HRESULT PrepareSave(BSTR path) = 0;
  virtual HRESULT ChooseOverload(BSTR name, BSTR* choice) = 0;
  virtual HRESULT GetMappedVariableNames(VARIANT* value) = 0;
  virtual HRESULT GetModuleMappedStaticNames(LONG address, VARIANT* value) = 0;
  virtual HRESULT PutAccessWidth(LONG address) = 0;
  virtual HRESULT GetAccessWidth(LONG* value) = 0;

 protected:
  ~IOmf() = default;
};

inline constexpr IID IID_IOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
inline constexpr CLSID CLSID_Omf = zc::MakeGuid("{23F4BA34-E819-11D3-A11F-080090000179}");
inline constexpr GUID LIBID_SymStore = zc::MakeGuid("{5B3B3871-D48E-11D3-A10E-080090000179}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::IOmf, IDispatch, symstore::IID_IOmf);

namespace symstore {
const zo::DispatchTable& DispatchTableOf(IOmf*);
}  // namespace symstore
