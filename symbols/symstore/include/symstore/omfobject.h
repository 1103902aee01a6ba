// COmf, the object behind IOmf: load and save options, loading object and
// memory files into the debugger, writing the image to the target, saving
// memory files, and the memory images.  The loaded program is
// process-wide; each instance keeps its own options.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "symstore/iomf.h"

namespace symstore {

// Notifications raised through the host.
constexpr long kNotifyLoadStart = 0x2800;
constexpr long kNotifyLoadEnd = 0x2801;
constexpr long kNotifyLoadFailed = 0x2802;
constexpr long kNotifyMemFileLoadStart = 0x2810;
constexpr long kNotifyMemFileLoadEnd = 0x2811;
constexpr long kNotifyMemFileSaveStart = 0x2820;
constexpr long kNotifyMemFileSaveEnd = 0x2821;
constexpr long kNotifyLoadImageReady = 0x2822;
constexpr long kNotifyPicRelocated = 0x2823;

class COmf : public zc::ComClass<COmf, zo::DispatchImpl<IOmf>, zc::SupportErrorInfoImpl<IOmf>> {
 public:
  COmf();
  ~COmf();

  // Options back to their initial values (when the host is known), the
  // reader object and library released.  A new instance takes the initial
  // options; the instance that loaded the program releases it when it goes.
  void Reset();
  int LoadObjectFile();
  int LoadMemoryFile();
  int SaveFile();
  int WriteImage(std::uint32_t first, std::uint32_t second, std::int32_t offset);

  HRESULT PutObjectUpperAddress(VARIANT value) override;
  HRESULT GetObjectUpperAddress(VARIANT* value) override;
  HRESULT PutObjectLowerAddress(VARIANT value) override;
  HRESULT GetObjectLowerAddress(VARIANT* value) override;
  HRESULT PutObjectLoadMode(LONG address) override;
  HRESULT GetObjectLoadMode(LONG* value) override;
  HRESULT PutObjectLoadFlag(VARIANT_BOOL flag) override;
  HRESULT GetObjectLoadFlag(VARIANT_BOOL* flag) override;
  HRESULT PutFileName(BSTR name) override;
  HRESULT GetFileName(BSTR* text) override;
  HRESULT PutMemoryEndAddress(VARIANT value) override;
  HRESULT GetMemoryEndAddress(VARIANT* value) override;
  HRESULT PutMemoryStartAddress(VARIANT value) override;
  HRESULT GetMemoryStartAddress(VARIANT* value) override;
  HRESULT PutMemoryOffset(VARIANT value) override;
  HRESULT GetMemoryOffset(VARIANT* value) override;
  HRESULT PutSaveStartAddress(VARIANT value) override;
  HRESULT GetSaveStartAddress(VARIANT* value) override;
  HRESULT PutSaveSize(VARIANT value) override;
  HRESULT GetSaveSize(VARIANT* value) override;
  HRESULT PutSaveOutputAddress(VARIANT value) override;
  HRESULT GetSaveOutputAddress(VARIANT* value) override;
  HRESULT LoadFile(BSTR path, LONG a, LONG b, LONG c, LONG d) override;
  HRESULT Load(BSTR path) override;
  HRESULT SaveMemoryFile(BSTR path, LONG start, LONG size, LONG outputAddress) override;
  HRESULT Save(BSTR path) override;
  HRESULT ShowOptionsDialog(VARIANT_BOOL forLoad, BSTR fileType) override;
  HRESULT GetModuleNameAt(LONG address, BSTR* text) override;
  HRESULT GetSourceNameAt(LONG address, BSTR* text) override;
  HRESULT GetSymbolNameAt(LONG address, BSTR* text) override;
  HRESULT GetFunctionNameAt(LONG address, BSTR* text) override;
  HRESULT GetSectionNameAt(LONG address, BSTR* text) override;
  HRESULT GetLineAt(LONG address, LONG* line) override;
  HRESULT GetPositionAt(LONG address, BSTR* module, BSTR* source, BSTR* function, LONG* line) override;
  HRESULT GetModuleNames(VARIANT* value) override;
  HRESULT GetSourceNames(VARIANT* value) override;
  HRESULT GetIncludeSourceNames(VARIANT* value) override;
  HRESULT GetGlobalVariableNames(VARIANT* value) override;
  HRESULT GetModuleVariableNames(LONG address, VARIANT* value) override;
  HRESULT GetFunctionLocalNames(LONG address, VARIANT* value) override;
  HRESULT GetModuleConstantNames(LONG address, VARIANT* value) override;
  HRESULT GetStaticVariableNames(VARIANT* value) override;
  HRESULT GetModuleStaticNames(LONG address, VARIANT* value) override;
  HRESULT GetGlobalFunctionNames(VARIANT* value) override;
  HRESULT GetModuleFunctionNames(LONG address, VARIANT* value) override;
  HRESULT GetModuleFunctionList(LONG address, VARIANT* value) override;
  HRESULT GetSectionNames(VARIANT* value) override;
  HRESULT GetCode16SectionNames(VARIANT* value) override;
  HRESULT GetCode32SectionNames(VARIANT* value) override;
  HRESULT GetProgramSectionNames(VARIANT* value) override;
  HRESULT GetRomDataSectionNames(VARIANT* value) override;
  HRESULT GetOtherSectionNames(VARIANT* value) override;
  HRESULT GetSectionIndexes(VARIANT* value) override;
  HRESULT GetModuleSectionIndexes(BSTR module, VARIANT* value) override;
  HRESULT GetModule(LONG address, IDispatch** object) override;
  HRESULT GetSource(LONG address, IDispatch** object) override;
  HRESULT GetSymbol(LONG address, IDispatch** object) override;
  HRESULT GetFunction(LONG address, IDispatch** object) override;
  HRESULT GetSection(LONG address, IDispatch** object) override;
  HRESULT GetCurrent(LONG address, IDispatch** object) override;
  HRESULT GetModuleByName(BSTR name, IDispatch** object) override;
  HRESULT GetSourceByName(BSTR name, IDispatch** object) override;
  HRESULT GetSymbolInScope(BSTR name, LONG scope, IDispatch** object) override;
  HRESULT GetFunctionInScope(BSTR name, LONG scope, IDispatch** object) override;
  HRESULT GetSectionByName(BSTR name, IDispatch** object) override;
  HRESULT GetPublicSymbolNames(VARIANT* value) override;
  HRESULT GetModuleAllVariableNames(LONG address, VARIANT* value) override;
  HRESULT GetLocalNamesAt(LONG address, VARIANT* value) override;
  HRESULT GetSymbolAddress(BSTR name, LONG* address) override;
  HRESULT GetModuleNameOfSource(BSTR source, BSTR* module) override;
  HRESULT GetModuleSourcePath(BSTR module, BSTR* path) override;
  HRESULT GetNameAddress(BSTR name, LONG scope, LONG* address) override;
  HRESULT GetSymbolNamesAtAddress(LONG address, VARIANT* value) override;
  HRESULT GetSourceLanguage(BSTR source, LONG* language) override;
  HRESULT GetCreationTime(VARIANT* value) override;
  HRESULT Reserved1() override;
  HRESULT GetLineAndColumnAt(LONG address, LONG* line, LONG* column) override;
  HRESULT AskPicBase(VARIANT_BOOL useDefaults, VARIANT_BOOL* changed) override;
  HRESULT GetImageSections(LONG image, LONG start, LONG length, VARIANT* value) override;
  HRESULT LoadMemoryImage(BSTR path, LONG* image) override;
  HRESULT ReleaseMemoryImage(LONG image) override;
  HRESULT GetMemoryImageBytes(LONG image, LONG address, LONG length, LONG unused, LONG* start, LONG* count,
                              VARIANT* bytes) override;
  HRESULT GetSectionKindAt(LONG address, LONG* kind) override;
  HRESULT IsPicSectionAddress(LONG address) override;
  HRESULT ShowLoadOptionsDialog(BSTR path) override;
  HRESULT PrepareSave(BSTR path) override;
  HRESULT ChooseOverload(BSTR name, BSTR* choice) override;
  HRESULT GetMappedVariableNames(VARIANT* value) override;
  HRESULT GetModuleMappedStaticNames(LONG address, VARIANT* value) override;
  HRESULT PutAccessWidth(LONG address) override;
  HRESULT GetAccessWidth(LONG* value) override;

  // State (32-bit values as the interface keeps them).
  std::int32_t m_fileKind = -1;
  std::uint32_t m_objectUpper = 0xFFFFFFFF;
  std::uint32_t m_objectLower = 0;
  std::int32_t m_loadMode = 3;
  std::int32_t m_optionsGiven = 1;
  CString m_objectFile;
  std::uint32_t m_memoryEnd = 0xFFFFFFFF;
  std::uint32_t m_memoryStart = 0;
  std::int32_t m_memoryOffset = 0;
  CString m_memoryFile;
  std::uint32_t m_saveStart = 0;
  std::uint32_t m_saveSize = 0;
  std::uint32_t m_saveOutput = 0;
  std::int32_t m_saveOptionsSet = 0;
  std::int32_t m_useOutputAddress = 0;
  CString m_saveFile;
  std::int32_t m_accessWidth = 1;
  std::uint32_t m_picBase = 0;
  std::int32_t m_picBaseSet = 0;
  // This instance made the current reader object.
  std::int32_t m_ownsProgram = 0;

  // The name lists kept between loads, by kind.
  enum NameCache {
    kModuleNames,
    kGlobalFunctionNames,
    kSourceNames,
    kIncludeSourceNames,
    kGlobalVariableNames,
    kStaticVariableNames,
    kPublicSymbolNames,
    kSectionNames,
    kMappedVariableNames,
    kNameCacheCount
  };
  CStringArray m_nameCaches[kNameCacheCount];
  void EmptyNameCaches();

 private:
  int RunReader();
  void ResetOptions();
};

}  // namespace symstore
