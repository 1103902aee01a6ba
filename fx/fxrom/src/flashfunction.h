// FxRom's object of the kind "MemoryFunction": it handles the life-cycle
// calls and the flash operations of the memory kind (definitions, external
// devices, set-up on the target, protection, write, erase, compare and the
// writing after a program load) and leaves every other memory operation to
// the next memory function object, the common one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "oleaut/dispatch.h"  // before the dialogs, which use IDispatch
#include "addin/dbgdialogs.h"
#include "com/comptr.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/dbgfunction.h"
#include "flashtext.h"
#include "fxcommon/partners.h"
#include "pilothub/results.h"

class CTetherFlashROM;

namespace fxrom {

// Result codes of the flash operations.
inline constexpr HRESULT kFailure = pilothub::kNotCarriedOut;
inline constexpr HRESULT kSetupFailed = static_cast<HRESULT>(0x80046800);
inline constexpr HRESULT kWriteFailed = static_cast<HRESULT>(0x80046900);
inline constexpr HRESULT kEraseFailed = static_cast<HRESULT>(0x80046A00);
inline constexpr HRESULT kProtectFailed = static_cast<HRESULT>(0x80046B00);
inline constexpr HRESULT kWouldProtectAll = static_cast<HRESULT>(0x80046D00);
inline constexpr HRESULT kSectionListFailed = static_cast<HRESULT>(0x80046E00);
inline constexpr HRESULT kBlockProtected = static_cast<HRESULT>(0x80047100);
inline constexpr HRESULT kNoSections = static_cast<HRESULT>(0x80043500);
inline constexpr HRESULT kListAddFailed = pilothub::kRequestRefused;
inline constexpr HRESULT kListEditFailed = pilothub::kRemoveRefused;

// A module code ORed with the positive value of a negative target answer.
inline HRESULT WithTargetCode(HRESULT base, int r) {
  return static_cast<HRESULT>(static_cast<ULONG>(base) | static_cast<ULONG>(-r));
}

// Notifications and log messages.
inline constexpr LONG kNotifyFlashChanged = 0x2023;
inline constexpr LONG kNotifyWriterLoaded = 0x2024;
inline constexpr LONG kNotifyOperationStart = 0x2026;
inline constexpr LONG kNotifyOperationEnd = 0x2027;
inline constexpr LONG kNotifyCompareMismatch = 0x2750;
inline constexpr ULONG kLogEraseBegin = 0x01020600;
inline constexpr ULONG kLogEraseStep = 0x01020700;
inline constexpr ULONG kLogEraseEnd = 0x01020800;
inline constexpr ULONG kLogWriteBegin = 0x01020900;
inline constexpr ULONG kLogWriteEnd = 0x01020A00;
inline constexpr ULONG kLogCancelled = 0x01020B00;
inline constexpr ULONG kLogSizeMismatch = 0x41026F00;
inline constexpr ULONG kLogCompareDiffers = 0x41027000;
inline constexpr ULONG kLogEraseMetProtected = 0x41027100;

// Block states of a block information.
inline constexpr LONG kBlockOpen = 0;
inline constexpr LONG kBlockLocked = 2;

fxc::Partners& ThePartners();

// The installation's program path as the definition folders see it; tests
// set their own ("" restores the running program's).
void SetProgramPathForTests(const std::string& path);
// FxRom's resource module (dialog 9235); tests name the file.
void SetResourceModuleForTests(const std::string& path);
HINSTANCE ResourceModule();

// One memory-map area as the flash operations read it.
struct MapArea {
  ULONG entry = 0;
  zc::ComPtr<pilothub::IMappingInfo> info;
  std::string start, size, attribute;
  LONG enable = 1;
};

struct FlashChipInfo {
  std::vector<zc::ComPtr<pilothub::IFlashBlockInfo>> m_Blocks;
  std::vector<zc::ComPtr<pilothub::IFlashBlockInfo>> m_Areas;
  LONG m_FlashType = 0;
  ULONG m_Operations = 0;
  ULONG m_AreaEntry = 0;  // the map entry this record describes (its key)
  MapArea m_MapArea;
  LONG m_SizeSlack = 0;
  BOOL m_HasWriter = FALSE;
  std::string m_WriterPath;
  ULONG m_WriterOffset = 0, m_WriterParam1 = 0, m_WriterParam2 = 0;
  BOOL m_Ready = FALSE;
  BOOL m_External = FALSE;
  pilothub::IExternalFlashInfo* m_pDevice = nullptr;  // an entry of the device list
  LONG m_DeviceParam = 0;
  BOOL m_HasAreas = FALSE;
};

struct FlashBufChild {
  LONG Index = 0;
  ULONG Address = 0, Address2 = 0, Address3 = 0, Size = 0;
};

struct FlashBufParent {
  std::vector<FlashBufChild> Chunks;
  LONG BlockNumber = 0;
  ULONG Address = 0, Address2 = 0, Address3 = 0, Size = 0;
  BOOL Erased = FALSE;
};

// A block information's texts and numbers.
std::string BlockText(pilothub::IFlashBlockInfo* block, int which);  // 0 start, 1 size, 2 text0, 3 text1, 4 name
LONG BlockState(pilothub::IFlashBlockInfo* block);
inline bool IsLocked(LONG state) { return state == 2 || state == 3; }

class CMemoryFunctionFlash : public CMemoryFunction {
 public:
  CMemoryFunctionFlash();
  ~CMemoryFunctionFlash();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  HRESULT WriteFlashBlock(VARIANT kind, VARIANT block, VARIANT argument, LONG reserved) override;
  HRESULT GetExternalFlashList(VARIANT* list) override;
  HRESULT GetFlashBlockList(VARIANT area, LONG refresh, LONG* operations, VARIANT* blocks, VARIANT* areas,
                            VARIANT device) override;
  HRESULT SecurityLockFlash(VARIANT area, VARIANT blocks) override;
  HRESULT EditExternalFlashList(VARIANT operation, VARIANT first, VARIANT second, VARIANT* result) override;
  HRESULT CompareFlash(BSTR file, VARIANT area, VARIANT device) override;
  HRESULT ProtectFlash(VARIANT area, VARIANT blocks, LONG protect, VARIANT reserved) override;
  HRESULT EraseFlashBlocks(VARIANT area, VARIANT which, VARIANT device) override;
  HRESULT WriteFlash(BSTR file, VARIANT area, VARIANT device) override;

  // --- the map (through the common memory function object) ---
  bool ReadMapArea(ULONG entry, MapArea& area);
  std::vector<MapArea> ReadMap();
  // The mapped attribute kind (lower case) of an attribute text.
  std::string MappedKind(const std::string& attribute);
  void RebuildFlashAreaList();
  void ClearFlashAreaList();

  // --- definitions and chip records ---
  std::string FamilyString();
  std::string ProcessorName();
  bool IsKavelC1Target();
  std::string FlashDefinitionFolder(bool external);
  FlashChipInfo* MakeChipInfo(ULONG entry);
  int ReadFlashDefinition(FlashChipInfo& record);
  int BuildKavelC1Blocks(FlashChipInfo& record);
  void CheckBlockSizes(FlashChipInfo& record);
  ULONG GetBlockSpan(FlashChipInfo& record);
  int PrepareChipInfo(ULONG entry, const std::string& deviceName, LONG deviceParam);
  int PrepareInternalChipInfo(ULONG entry) { return PrepareChipInfo(entry, std::string(), 0); }
  FlashChipInfo* FindChipInfo(ULONG entry);
  void DropChipInfo(FlashChipInfo* record);
  void DropExternalChipInfos();
  void DropAllChipInfos();
  zc::ComPtr<pilothub::IFlashBlockInfo> NewBlock(const BlockTexts& texts, LONG number, HRESULT* hr);

  // --- external devices ---
  bool ReadExternalFlashList(const std::string& path, std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>>& list,
                             bool* missing = nullptr);
  bool WriteExternalFlashList(const std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>>& list);
  bool PrepareExternalChipInfo(FlashChipInfo& record, const std::string& deviceName, LONG deviceParam);
  void ReleaseExternalFlashList();

  // --- set-up on the target ---
  CTetherFlashROM* FlashService();
  bool HasTargetServices();
  HRESULT SelectFlashChip(FlashChipInfo& record);
  HRESULT SetFlashAreas(FlashChipInfo& record, int which);
  HRESULT DownloadFlashWriter(FlashChipInfo& record, int notify);
  HRESULT ReadProtectStatus(FlashChipInfo& record);
  void MarkBlockRange(std::size_t areaIndex, LONG state, FlashChipInfo& record);

  // --- shared by the program operations ---
  std::string GetProgramFileName(const std::string& file);
  std::string BuildExternalAreaKey(ULONG entry);
  void ReadExternalAreaSetting(const std::string& key, std::string& name, LONG& parameter, LONG& write, LONG& compare,
                               LONG& erase);
  bool StepProgress(int position);
  void NotifyCompareMismatch(ULONG address);
  HRESULT FlashAfterLoad(const VARIANT& v1, const VARIANT& v2);

  // --- state the tests read ---
  const std::vector<std::unique_ptr<FlashChipInfo>>& ChipInfos() const { return m_ChipInfos; }
  FlashChipInfo* SelectedChip() const { return m_pSelectedChip; }
  LONG FlashBufferSize() const { return m_FlashBufferSize; }
  CProgressDialog* ProgressDialog() const { return m_pProgressDialog; }
  const std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>>& ExternalFlashList() const { return m_ExternalFlashList; }
  BOOL FlashInfoSuspended() const { return m_FlashInfoSuspended; }
  BOOL SuspendLock() const { return m_SuspendLock; }
  BOOL LoadFlashActive() const { return m_LoadFlashActive; }
  const std::string& LoadedFile() const { return m_LoadedFile; }
  // The progress positions of the last operation with a progress window,
  // and the window's upper end.
  const std::vector<int>& ProgressTrail() const { return m_ProgressTrail; }
  int ProgressUpper() const { return m_ProgressUpper; }

 private:
  friend struct ProgramRun;

  HRESULT ProtectByType(FlashChipInfo& record, const VARIANT& blocks, bool protect);
  HRESULT InternalWrite(const std::string& file, const VARIANT& area);
  HRESULT ExternalWrite(const std::string& file, const VARIANT& area, const VARIANT& device);
  HRESULT InternalErase(const VARIANT& area, const VARIANT& which);
  HRESULT ExternalErase(const VARIANT& area, const VARIANT& which, const VARIANT& device);
  HRESULT InternalCompare(const std::string& file, const VARIANT& area);
  HRESULT ExternalCompare(const std::string& file, const VARIANT& area, const VARIANT& device);
  HRESULT EraseAllBlocks(bool external);
  HRESULT RunProgram(FlashChipInfo& record, const std::string& file, bool external, bool compare, LONG eraseFirst);
  void OpenProgress(UINT textId, const std::string& suffix, int upper, BOOL cancelAllowed);
  void CloseProgress();
  HRESULT EditList(LONG operation, const VARIANT& first, const VARIANT& second, VARIANT* result);

  CMemoryFunction* m_pCommonMemory = nullptr;
  std::vector<std::unique_ptr<FlashChipInfo>> m_ChipInfos;
  LONG m_FlashBufferSize = 0;
  CProgressDialog* m_pProgressDialog = nullptr;
  FlashChipInfo* m_pSelectedChip = nullptr;
  BOOL m_CompareCheck = TRUE;
  std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>> m_ExternalFlashList;
  std::string m_LoadedFile;
  BOOL m_LoadFlashActive = FALSE;
  BOOL m_Warn8Bit = TRUE;
  BOOL m_SuspendLock = FALSE;
  BOOL m_FlashInfoSuspended = FALSE;
  std::vector<int> m_ProgressTrail;
  int m_ProgressUpper = 0;
};

CMemoryFunctionFlash& TheFlashObject();

// The device argument: a two-element VARIANT array (name, parameter);
// anything else gives no name and 0.
void ParseDeviceArgument(const VARIANT& argument, std::string& name, LONG& parameter);

// The numbers of a VT_ARRAY | VT_I4 selection; false for another type.
bool NumbersOf(const VARIANT& selection, std::vector<LONG>& numbers);
// VT_ARRAY | VT_DISPATCH of the objects, in order, into `out`.
HRESULT GiveDispatchArray(const std::vector<IDispatch*>& objects, VARIANT* out);
template <class I>
HRESULT GiveDispatchArray(const std::vector<zc::ComPtr<I>>& objects, VARIANT* out) {
  std::vector<IDispatch*> plain;
  for (const auto& o : objects) plain.push_back(o.Get());
  return GiveDispatchArray(plain, out);
}

// The flash worker thread's shared state.
extern LONG g_FlashThreadResult;
extern HANDLE g_FlashThreadDone;

}  // namespace fxrom
