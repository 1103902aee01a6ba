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

  ZELT_SYMSTORE_OMF_MEMBERS(ZO_LIST_OVERRIDE)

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
