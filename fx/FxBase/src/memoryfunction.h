// FxBase's object of the kind "MemoryFunction": the memory map, the
// protection list, the page cache's invalidation, the line assembler's
// binding, the profile, events and extended functions.
//
// Map and protect entries travel as 32-bit values: each entry gets a
// handle-table token when it enters its list and gives it back when it
// leaves; a stale token names nothing (0x80049300).  Texts that the
// 32-bit-valued slots carry (ModifyMapArea, AddMapArea, ModifyMemoryProtect)
// are handle-table tokens of BSTRs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/dbgfunction.h"
#include "pagecache.h"
#include "tetherif/CTetherParameter.h"

namespace fxbase {

// Result codes of the memory function.
inline constexpr HRESULT kMapAddFailed = static_cast<HRESULT>(0x80049000);
inline constexpr HRESULT kMapModifyFailed = static_cast<HRESULT>(0x80049100);
inline constexpr HRESULT kMapDeleteFailed = static_cast<HRESULT>(0x80049200);
inline constexpr HRESULT kNotInList = static_cast<HRESULT>(0x80049300);
inline constexpr HRESULT kProfileRefused = static_cast<HRESULT>(0x80042100);
inline constexpr HRESULT kNoLineAssembler = static_cast<HRESULT>(0x80042200);
inline constexpr HRESULT kArrayFailed = static_cast<HRESULT>(0x80044000);
inline constexpr HRESULT kFailure = static_cast<HRESULT>(0x8004FF00);

// Events.
inline constexpr LONG kNotifyTargetConnected = 0x2000;
inline constexpr LONG kNotifyMemoryChanged = 0x2020;
inline constexpr LONG kNotifyMemoryMapChanged = 0x2022;
inline constexpr LONG kNotifyDisasmSourceChanged = 0x2028;

// A module code ORed with the low byte of a facility-4 failure that has bit
// 0x40000 set (nothing from any other failure).
HRESULT KeepLowByte(HRESULT code, HRESULT failure);

// One row of the duplicate-attribute list.
struct CDuplicateMapAttribute {
  std::string attribute;
  LONG selected = 1;
};

// One map entry and its token.
struct MapSlot {
  zc::ComPtr<pilothub::IMappingInfo> info;
  ULONG token = 0;
};
struct ProtectSlot {
  zc::ComPtr<pilothub::IMemoryProtectInfo> info;
  ULONG token = 0;
};

// The entry points of a line assembler library.
struct LineAssembler {
  HMODULE library{};
  void (*asmEx)() = nullptr;
  void (*disasm)() = nullptr;
  void (*dasmbyte)() = nullptr;
  void (*dasmbyte2)() = nullptr;
  void (*iscall)() = nullptr;
  void (*isjp)() = nullptr;
  void (*isret)() = nullptr;
  void (*init)() = nullptr;
  void (*free)() = nullptr;
};

class CMemoryFunctionCommon : public CMemoryFunction {
 public:
  CMemoryFunctionCommon();
  ~CMemoryFunctionCommon();

  // --- common operations ---
  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ReservedFunction(LONG id, VARIANT* params) override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  // --- memory kind ---
  HRESULT SetMemoryItem(VARIANT key, VARIANT value) override;
  HRESULT GetMemoryItem(VARIANT* key, VARIANT* value) override;
  HRESULT SetDefaultMemoryProtect() override;
  HRESULT ClearMemoryCache() override;
  HRESULT GetAreaType(LONG address, SHORT* type) override;
  HRESULT CheckMemoryAccess(LONG start, LONG size, LONG access) override;
  HRESULT GetProtectInfoInterface(ULONG entry, IUnknown** unknown) override;
  HRESULT GetProtectInfoList(VARIANT list) override;
  HRESULT DeleteMemoryProtect(VARIANT list) override;
  HRESULT ModifyMemoryProtect(ULONG entry, LONG v2, LONG v3, LONG v4) override;
  HRESULT AddMemoryProtect(BSTR start, BSTR end, LONG access) override;
  HRESULT GetTargetByteOrder(SHORT* width) override;
  HRESULT ReservedMemory22(LONG value) override;
  HRESULT ReservedMemory23(LONG v1, LONG v2) override;
  HRESULT IsAddressInRange(LONG address, LONG size) override;
  HRESULT GetMappingInfoInterface(ULONG entry, IUnknown** unknown) override;
  HRESULT GetMappingInfoList(VARIANT list) override;
  HRESULT InitializeMemoryMap() override;
  HRESULT GetAttributeNameList(VARIANT names) override;
  HRESULT IsRomArea(LONG address) override;
  HRESULT IsAddressMapped(LONG address) override;
  HRESULT IsWritableArea(LONG address) override;
  HRESULT FindMappingInfo(LONG start, LONG size, IUnknown** found) override;
  HRESULT IsRangeUnmapped(LONG start, LONG size) override;
  HRESULT GetMapAreaOptions(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaAttribute(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaSize(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaStart(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaName(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaNumberText(ULONG entry, BSTR* text) override;
  HRESULT ClearMemoryMap() override;
  HRESULT DeleteMapArea(VARIANT list) override;
  HRESULT ModifyMapArea(ULONG entry, LONG v2, LONG v3, LONG v4, LONG v5, LONG v6) override;
  HRESULT AddMapArea(LONG v1, LONG v2, LONG v3, LONG v4, LONG v5) override;
  HRESULT WriteFlashBlock(VARIANT, VARIANT, VARIANT, LONG) override { return dbgfunc::kNotHandled; }
  HRESULT GetExternalFlashList(VARIANT*) override { return dbgfunc::kNotHandled; }
  HRESULT GetFlashBlockList(VARIANT, LONG, LONG*, VARIANT*, VARIANT*, VARIANT) override {
    return dbgfunc::kNotHandled;
  }
  HRESULT SecurityLockFlash(VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT EditExternalFlashList(VARIANT, VARIANT, VARIANT, VARIANT*) override { return dbgfunc::kNotHandled; }
  HRESULT CompareFlash(BSTR, VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT ProtectFlash(VARIANT, VARIANT, LONG, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT EraseFlashBlocks(VARIANT, VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT WriteFlash(BSTR, VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT IsFlashArea(LONG address) override;

  // --- state the tests and the other memory operations read ---
  const std::vector<MapSlot>& MapList() const { return map_; }
  const std::vector<ProtectSlot>& ProtectList() const { return protect_; }
  const std::vector<CMapObject>& SavedTargetMap() const { return savedTargetMap_; }
  const std::vector<CDuplicateMapAttribute>& DuplicateAttributes() const { return duplicates_; }
  const std::vector<std::string>& HiddenAttributes() const { return hiddenAttributes_; }
  CMemoryPageCache& PageCache() { return cache_; }
  const LineAssembler& Assembler() const { return assembler_; }
  LONG DeviceType() const { return deviceType_; }
  LONG ReadMemoryIO() const { return readMemoryIO_; }
  LONG WriteCacheClear() const { return writeCacheClear_; }
  LONG ReadDisasmFlag() const { return memoryReadDisasmFlag_; }
  ULONG MirrorStart() const { return mirrorStart_; }
  ULONG MirrorEnd() const { return mirrorEnd_; }
  void SetMirror(ULONG start, ULONG end) { mirrorStart_ = start, mirrorEnd_ = end; }
  static LONG MemoryAccessSuspended();

  int OverlapsMirror(ULONG first, ULONG last) const;
  ULONG GetDisasmReadLength(ULONG address);

  // --- map internals (also used by the initialisation) ---
  int FindMappingInfoIndex(ULONG token) const;
  int FindProtectIndex(ULONG token) const;
  std::size_t FirstFreeMapIndex() const;
  std::size_t FirstFreeProtectIndex() const;

 private:
  friend struct MapInitialiser;

  // lifecycle and profile
  void ApplyDintOption();
  bool IsMaskConnected();
  bool BindLineAssembler();
  void UnbindLineAssembler();
  void LoadDuplicateAttributes();
  HRESULT LoadMapLines(LONG count);
  HRESULT LoadProtectLines();
  void SaveMapSection();
  void SaveProtectSection();
  void ReleaseMapList();
  void ReleaseProtectList();

  // map
  zc::ComPtr<pilothub::IMappingInfo> NewMappingInfo(HRESULT* result);
  ULONG PutMapEntry(std::size_t index, zc::ComPtr<pilothub::IMappingInfo> info);
  HRESULT AddMapEntry(const std::string& name, const std::string& start, const std::string& size,
                      const std::string& attribute, const std::string& options, LONG areaFlag);
  void RemoveMapEntry(std::size_t index, bool sameNumber);
  void RemoveSameNumberEntries(std::size_t index);
  std::string MakeAreaName(const std::string& name, const std::string& attribute) const;
  std::vector<std::string> CollectVisibleNames() const;
  ULONG FindEntryByStart(const std::string& start) const;
  HRESULT DeleteOneMapEntry(int index);
  std::string GetAttributeKind(const std::string& attribute) const;
  bool GetEntryAttributeKind(ULONG token, std::string& kind) const;
  std::string FindAttributeKey(const std::string& value) const;
  bool IsHiddenAttribute(const std::string& attribute) const;
  const CDuplicateMapAttribute* FindDuplicate(const std::string& attribute) const;
  HRESULT MapEntryText(ULONG entry, BSTR* text, HRESULT (pilothub::IMappingInfo::*get)(BSTR*));
  void ClearTargetMap();

  // protection
  HRESULT DeleteOneProtectEntry(int index);
  void SetBootRomProtection(bool on);

  // initialisation
  LONG ReadTargetDefaultMap(std::vector<CMapObject>& records);
  void ApplyMemoryMapModify(std::vector<CMapObject>& records);
  void ClipAreaToRange(CMapObject& record, ULONG first, ULONG last);
  void AddTargetSubAreas(ULONG token);
  void RelocateReservedArea(const std::string& start, const std::string& size);
  LONG GetMapModifyMode(ULONG token) const;
  HRESULT RemoveHiddenRomCopies();
  ULONG FindRomEntry(const std::string& attribute, bool hidden) const;
  HRESULT AdjustDataArea(ULONG code, ULONG data, LONG mode);
  HRESULT AddMirrorCopies(ULONG code, ULONG data);
  HRESULT AddHiddenCopy(ULONG token, ULONG start, ULONG size);
  void MoveMirrorProtection(ULONG oldFirst, ULONG oldLast, ULONG newFirst, ULONG newLast);

  std::vector<MapSlot> map_;
  std::vector<ProtectSlot> protect_;
  CMemoryPageCache cache_;
  LONG readMemoryIO_ = 1;
  LONG writeCacheClear_ = 0;
  LineAssembler assembler_;
  LONG deviceType_ = -1;
  LONG memoryReadDisasmFlag_ = 1;
  std::vector<CMapObject> savedTargetMap_;
  std::vector<CDuplicateMapAttribute> duplicates_;
  std::vector<std::string> hiddenAttributes_;
  ULONG mirrorStart_ = 0, mirrorEnd_ = 0;
};

// Entry helpers: the texts and numbers of a mapping info.
std::string EntryName(pilothub::IMappingInfo* info);
std::string EntryStart(pilothub::IMappingInfo* info);
std::string EntrySize(pilothub::IMappingInfo* info);
std::string EntryAttribute(pilothub::IMappingInfo* info);
std::string EntryOptions(pilothub::IMappingInfo* info);

// The attribute in capitals, or with the first of 1 .. 99 appended that no
// listed name holds (compared without case).
std::string MakeUniqueName(const std::string& attribute, const std::vector<std::string>& names);

// The module's memory object.
CMemoryFunctionCommon& MemoryObject();

}  // namespace fxbase
