// FxBase's object of the kind "MemoryFunction": the memory map, the
// protection list, the page cache's invalidation, the line assembler's
// binding, the profile, events and extended functions.
//
// Map and protect entries travel as 32-bit values: each entry gets a
// handle-table token when it enters its list and gives it back when it
// leaves; a stale token names nothing (pilothub::kNoSuchEntry).  Texts that the
// 32-bit-valued slots carry (ModifyMapArea, AddMapArea, ModifyMemoryProtect)
// are handle-table tokens of BSTRs.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/dbgfunction.h"
#include "fxcommon/slots.h"
#include "fxmodule.h"
#include "pilothub/results.h"
#include "oleaut/safearray.h"
#include "pagecache.h"
#include "pilothub/services.h"
#include "tetherif/CTetherParameter.h"
#include "win/handles.h"

namespace fxbase {

// Result codes of the memory function.
inline constexpr HRESULT kMapAddFailed = pilothub::kRequestRefused;
inline constexpr HRESULT kMapModifyFailed = pilothub::kSettingRefused;
inline constexpr HRESULT kMapDeleteFailed = pilothub::kRemoveRefused;
inline constexpr HRESULT kNotInList = pilothub::kNoMapEntry;
inline constexpr HRESULT kNoLineAssembler = static_cast<HRESULT>(0x80042200);
inline constexpr HRESULT kArrayFailed = pilothub::kNoMemory;
inline constexpr HRESULT kFailure = pilothub::kNotCarriedOut;

// Events.
inline constexpr LONG kNotifyTargetConnected = pilothub::kNotifyTargetConnected;
inline constexpr LONG kNotifyMemoryChanged = 0x2020;
inline constexpr LONG kNotifyMemoryMapChanged = 0x2022;
inline constexpr LONG kNotifyDisasmSourceChanged = 0x2028;

// Runs an operation so that no exception leaves the module: an allocation
// failure answers E_OUTOFMEMORY, anything else E_UNEXPECTED.
template <class Body>
HRESULT NoThrow(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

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

// Positions in a list of slots: the position of a live entry's token (-1
// when none), and the first empty position (else the end).
template <class Slot>
int SlotIndexOf(const std::vector<Slot>& slots, ULONG token) {
  if (!token) return -1;
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].info && slots[i].token == token) return static_cast<int>(i);
  return -1;
}
template <class Slot>
std::size_t FirstFreeSlot(const std::vector<Slot>& slots) {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].info) return i;
  return slots.size();
}

// Puts an entry at a position (the list grows to it), with a new token in
// place of the one held there before.
template <class Slot, class Info>
ULONG PutSlot(std::vector<Slot>& slots, std::size_t index, zc::ComPtr<Info> info) {
  if (index >= slots.size()) slots.resize(index + 1);
  Slot& slot = slots[index];
  if (slot.token) zw::ReleasePointerToken(slot.token);
  slot.token = zw::TokenFromPointer(info.Get());
  slot.info = std::move(info);
  return slot.token;
}

// Runs deleteOne(position) for each position a delete selector names:
// VT_UI2 an index, VT_UI4 an entry's token (position -1 when it is not in
// the list), or an array of either, in order, stopping at the first
// failure; E_INVALIDARG for any other type.  `notify` tells whether the
// run removed something and no array index lay past the end.
template <class Slot, class DeleteOne>
HRESULT RunDeleteSelector(const VARIANT& list, const std::vector<Slot>& slots, DeleteOne deleteOne, bool& notify) {
  notify = false;
  const VARTYPE element = static_cast<VARTYPE>(list.vt & ~VT_ARRAY);
  if ((element != VT_UI2 && element != VT_UI4) || (list.vt & ~(VT_ARRAY | VT_UI2 | VT_UI4))) return E_INVALIDARG;
  auto position = [&](ULONG value) {
    return element == VT_UI2 ? static_cast<int>(value & 0xFFFF) : SlotIndexOf(slots, value);
  };
  if (!(list.vt & VT_ARRAY)) {
    const HRESULT hr = deleteOne(position(element == VT_UI2 ? list.uiVal : list.ulVal));
    notify = SUCCEEDED(hr);
    return hr;
  }
  if (!list.parray) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(list.parray, 1, &lo);
  SafeArrayGetUBound(list.parray, 1, &hi);
  HRESULT hr = S_OK;
  bool removed = false, pastEnd = false;
  for (LONG i = lo; i <= hi; ++i) {
    ULONG value = 0;
    if (FAILED(SafeArrayGetElement(list.parray, &i, &value))) break;
    const int at = position(value);
    if (element == VT_UI2 && static_cast<std::size_t>(at) >= slots.size()) pastEnd = true;
    hr = deleteOne(at);
    if (FAILED(hr)) break;
    removed = true;
  }
  notify = removed && !pastEnd;
  return hr;
}

// A new VT_UI4 array of the entry tokens into the by-reference array
// argument list (none for no tokens unless arrayWhenNone): E_INVALIDARG for
// another argument, E_POINTER for a null reference, kArrayFailed when the
// array cannot be made.
HRESULT GiveTokenList(const VARIANT& list, const std::vector<ULONG>& tokens, bool arrayWhenNone);

// The object of the entry at index as IUnknown (a new reference) into
// unknown; kNotInList for index -1.
template <class Slot>
HRESULT EntryUnknown(const std::vector<Slot>& slots, int index, IUnknown** unknown) {
  if (!unknown) return E_POINTER;
  *unknown = nullptr;
  if (index < 0) return kNotInList;
  return slots[static_cast<std::size_t>(index)].info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown));
}

// RunDeleteSelector, and the map's watchers told when the run removed
// entries (not while a profile loads); exceptions answered as NoThrow does.
template <class Slot, class DeleteOne>
HRESULT DeleteSelectedEntries(const VARIANT& list, const std::vector<Slot>& slots, DeleteOne deleteOne) {
  return NoThrow([&]() -> HRESULT {
    bool notify = false;
    const HRESULT hr = RunDeleteSelector(list, slots, deleteOne, notify);
    if (notify && !LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 1, 0);
    return hr;
  });
}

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
  HRESULT GetFlashBlockList(VARIANT, LONG, LONG*, VARIANT*, VARIANT*, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT SecurityLockFlash(VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT EditExternalFlashList(VARIANT, VARIANT, VARIANT, VARIANT*) override { return dbgfunc::kNotHandled; }
  HRESULT CompareFlash(BSTR, VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT ProtectFlash(VARIANT, VARIANT, LONG, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT EraseFlashBlocks(VARIANT, VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT WriteFlash(BSTR, VARIANT, VARIANT) override { return dbgfunc::kNotHandled; }
  HRESULT IsFlashArea(LONG address) override;
  HRESULT ReadCachedMemory(LONG address, LONG type, LONG* value) override;
  HRESULT ReadMemoryArray(LONG address, LONG count, LONG type, VARIANT* data) override;
  HRESULT ReadMemoryArrayEx(LONG address, LONG count, LONG type, VARIANT* data) override;
  HRESULT CheckAddressRange(LONG* address, LONG* size) override;
  HRESULT WriteMemoryValue(LONG address, LONG programType, LONG dataType, DOUBLE value) override;
  HRESULT ReadMemoryValue(LONG address, LONG programType, LONG dataType, DOUBLE* value) override;
  HRESULT WriteMemoryBlock(LONG address, LONG programType, LONG size, LONG value) override;
  HRESULT ReadMemoryBlock(LONG address, LONG programType, LONG size, LONG* value) override;
  HRESULT WriteMemoryArray(LONG address, LONG type, VARIANT data) override;
  HRESULT FillMemory(LONG address, LONG type, LONG repeat, VARIANT pattern) override;
  HRESULT GetInstructionLength(LONG mode, VARIANT code, SHORT* length) override;
  HRESULT IsCallInstruction(LONG mode, LONG address, VARIANT code) override;
  HRESULT IsJumpInstruction(LONG mode, LONG address, VARIANT code) override;
  HRESULT IsReturnInstruction(LONG mode, LONG address, VARIANT code) override;
  HRESULT DisassembleMemory(LONG mode, LONG address, VARIANT code, SHORT* length, BSTR* text) override;
  HRESULT AssembleLine(LONG mode, BSTR line, LONG address, LONG ignored, VARIANT* code) override;
  // The mode handed to the line assembler.
  SHORT GetDisassemblerMode(LONG mode, bool useRegisterBank);
  // Families with two instruction sets (and fixed 4-byte instructions);
  // an absent device type (-1) is none of them.
  bool ExtendedCalling() const { return deviceType_ >= 0 && (deviceType_ & 3) == 3; }
  HRESULT CopyMemory(LONG source, LONG size, LONG destination) override;
  HRESULT WritePattern(LONG address, LONG repeat, VARIANT pattern) override;
  HRESULT WriteMemoryData(LONG address, VARIANT data) override;
  HRESULT CompareCachedValue(LONG address, LONG type) override;
  HRESULT GetCachePageSize(SHORT* size) override;
  HRESULT SetCachePageSize(LONG size) override;

  // --- range checks of the reads and writes ---
  // The first part of [*start, *end] outside the protected ranges whose
  // access bits share one with `kind` (1 read, 2 write); 0 when none.
  int TrimByProtection(ULONG* start, ULONG* end, int kind);
  // The same against the map areas that are not "Reserved".
  int TrimByMap(ULONG* start, ULONG* end);
  // The same against the map's second area list (which nothing fills).
  int TrimBySecondList(ULONG* start, ULONG* end);
  // An "ifram", ROM or RAM area (by token).
  bool IsPlainMemoryArea(ULONG entry);
  // 1 when protection leaves all of [address, address + size - 1] writable
  // and the target accepts every area it touches; else 0 (`flags` 2 when
  // protection refused).
  int CheckWriteDestination(ULONG address, ULONG size, int* flags);
  // The loader's checked write: only into mapped areas outside the mirror.
  int WriteDataChecked(ULONG address, const BYTE* bytes, ULONG size, int type, int* flags);
  int FillPatternChecked(ULONG address, ULONG total, ULONG patternBytes, const BYTE* pattern);
  // The cache follows the run count and the target's byte order.
  void SyncCache();
  // The size of a data type: the type itself, or with `programType` the
  // size of the loaded program's type of that number.
  HRESULT ResolveSize(LONG programType, LONG dataType, LONG& size);
  // The change notification of a write (both values empty under the
  // write-cache-clear setting); none while a load is pending.
  void NotifyWritten(ULONG address, ULONG size);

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
  // Code bytes for the disassembler: from the target, or from the loaded
  // program's image.
  HRESULT MemoryReadDisasm(ULONG address, VARIANT* out);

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
  HRESULT PutProtectEntry(std::size_t index, const std::string& start, const std::string& size, SHORT kind,
                          bool refuseEmpty);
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

// The texts and access kind of a protect entry; false when they cannot be read.
bool ReadProtectTexts(pilothub::IMemoryProtectInfo* info, std::string& start, std::string& size, SHORT& access);

// The attribute in capitals, or with the first of 1 .. 99 appended that no
// listed name holds (compared without case).
std::string MakeUniqueName(const std::string& attribute, const std::vector<std::string>& names);

// The module's memory object.
CMemoryFunctionCommon& MemoryObject();

}  // namespace fxbase
