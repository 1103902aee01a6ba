// The memory map: entries, their profile-independent operations and the
// queries of the memory command object.
#include <cstdint>
#include <cstdio>

#include "com/objbase.h"
#include "dbgfunc/mapentry.h"
#include "fxmodule.h"
#include "memoryfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/byref.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherMapping.h"
#include "valuehelpers.h"
#include "win/handles.h"
#include "win/text.h"

namespace fxbase {

namespace {

std::string InfoText(pilothub::IMappingInfo* info, HRESULT (pilothub::IMappingInfo::*get)(BSTR*)) {
  if (!info) return std::string();
  BSTR text = nullptr;
  if (FAILED((info->*get)(&text))) return std::string();
  std::string result = zo::TakeText(text);
  return result;
}

// A text passed as a 32-bit value: the handle-table token of a BSTR.
std::string TokenText(LONG token) {
  return TextOf(static_cast<BSTR>(zw::PointerFromToken(static_cast<std::uint32_t>(token))));
}

bool IsHiddenName(const std::string& name) { return !name.empty() && name[0] == '*'; }

// The area an entry covers; false when its texts cannot be read.
bool EntryRange(pilothub::IMappingInfo* info, std::uint64_t& start, std::uint64_t& size) {
  BSTR s = nullptr, z = nullptr;
  if (!info || FAILED(info->get_StartAddress(&s)) || FAILED(info->get_Size(&z))) {
    SysFreeString(s);
    return false;
  }
  start = ParseAuto(TextOf(s));
  size = ParseAuto(TextOf(z));
  SysFreeString(s);
  SysFreeString(z);
  return true;
}

SHORT EntryNumber(pilothub::IMappingInfo* info) {
  SHORT number = 0;
  if (info) info->get_AreaNumber(&number);
  return number;
}

}  // namespace

std::string MakeUniqueName(const std::string& attribute, const std::vector<std::string>& names) {
  const std::string base = Upper(attribute);
  auto taken = [&](const std::string& candidate) {
    for (const std::string& n : names)
      if (zw::EqualNoCase(n, candidate)) return true;
    return false;
  };
  if (!taken(base)) return base;
  for (int i = 1; i <= 99; ++i) {
    const std::string candidate = base + std::to_string(i);
    if (!taken(candidate)) return candidate;
  }
  return base;
}

std::string EntryName(pilothub::IMappingInfo* info) { return InfoText(info, &pilothub::IMappingInfo::get_Name); }
std::string EntryStart(pilothub::IMappingInfo* info) {
  return InfoText(info, &pilothub::IMappingInfo::get_StartAddress);
}
std::string EntrySize(pilothub::IMappingInfo* info) { return InfoText(info, &pilothub::IMappingInfo::get_Size); }
std::string EntryAttribute(pilothub::IMappingInfo* info) {
  return InfoText(info, &pilothub::IMappingInfo::get_Attribute);
}
std::string EntryOptions(pilothub::IMappingInfo* info) { return InfoText(info, &pilothub::IMappingInfo::get_Options); }

// --- list positions ---

int CMemoryFunctionCommon::FindMappingInfoIndex(ULONG token) const { return SlotIndexOf(map_, token); }

std::size_t CMemoryFunctionCommon::FirstFreeMapIndex() const { return FirstFreeSlot(map_); }

ULONG CMemoryFunctionCommon::PutMapEntry(std::size_t index, zc::ComPtr<pilothub::IMappingInfo> info) {
  return PutSlot(map_, index, std::move(info));
}

void CMemoryFunctionCommon::RemoveMapEntry(std::size_t index, bool sameNumber) {
  if (index >= map_.size() || !map_[index].info) return;
  if (sameNumber) RemoveSameNumberEntries(index);
  MapSlot& slot = map_[index];
  if (slot.token) zw::ReleasePointerToken(slot.token);
  slot = MapSlot{};
}

void CMemoryFunctionCommon::RemoveSameNumberEntries(std::size_t index) {
  const SHORT number = EntryNumber(map_[index].info.Get());
  for (std::size_t i = 0; i < map_.size(); ++i)
    if (i != index && map_[i].info && EntryNumber(map_[i].info.Get()) == number) RemoveMapEntry(i, false);
}

zc::ComPtr<pilothub::IMappingInfo> CMemoryFunctionCommon::NewMappingInfo(HRESULT* result) {
  zc::ComPtr<pilothub::IMappingInfo> info;
  void* raw = nullptr;
  HRESULT hr =
      CoCreateInstance(pilothub::CLSID_MappingInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IMappingInfo, &raw);
  if (SUCCEEDED(hr) && raw) {
    info.Attach(static_cast<pilothub::IMappingInfo*>(raw));
    if (auto owner = ManagerUnknown(pilothub::IID_IMemoryCommand)) info->put_Owner(owner.Get());
  } else if (SUCCEEDED(hr)) {
    hr = E_NOINTERFACE;
  }
  if (result) *result = hr;
  return info;
}

std::vector<std::string> CMemoryFunctionCommon::CollectVisibleNames() const {
  std::vector<std::string> names;
  for (const MapSlot& slot : map_) {
    if (!slot.info) continue;
    std::string name = EntryName(slot.info.Get());
    if (!IsHiddenName(name)) names.push_back(std::move(name));
  }
  return names;
}

std::string CMemoryFunctionCommon::MakeAreaName(const std::string& name, const std::string& attribute) const {
  if (!name.empty()) return name;
  return MakeUniqueName(attribute, CollectVisibleNames());
}

ULONG CMemoryFunctionCommon::FindEntryByStart(const std::string& start) const {
  const ULONG wanted = ParseAuto(start);
  for (const MapSlot& slot : map_)
    if (slot.info && ParseAuto(EntryStart(slot.info.Get())) == wanted) return slot.token;
  return 0;
}

std::string CMemoryFunctionCommon::GetAttributeKind(const std::string& attribute) const {
  return Lower(ConfigString("MemoryMap", attribute, attribute.c_str()));
}

bool CMemoryFunctionCommon::GetEntryAttributeKind(ULONG token, std::string& kind) const {
  const int index = FindMappingInfoIndex(token);
  if (index < 0) return false;
  kind = GetAttributeKind(EntryAttribute(map_[static_cast<std::size_t>(index)].info.Get()));
  return true;
}

std::string CMemoryFunctionCommon::FindAttributeKey(const std::string& value) const {
  for (const std::string& key : ConfigKeyNames("MemoryMap"))
    if (zw::EqualNoCase(ConfigString("MemoryMap", key, nullptr), value)) return key;
  return value;
}

bool CMemoryFunctionCommon::IsHiddenAttribute(const std::string& attribute) const {
  for (const std::string& hidden : hiddenAttributes_)
    if (hidden == attribute) return true;
  return false;
}

const CDuplicateMapAttribute* CMemoryFunctionCommon::FindDuplicate(const std::string& attribute) const {
  for (const CDuplicateMapAttribute& d : duplicates_)
    if (zw::EqualNoCase(d.attribute, attribute)) return &d;
  return nullptr;
}

// --- adding, changing, removing ---

HRESULT CMemoryFunctionCommon::AddMapEntry(const std::string& name, const std::string& start, const std::string& size,
                                           const std::string& attribute, const std::string& options, LONG areaFlag) {
  const std::size_t index = FirstFreeMapIndex();
  HRESULT hr = S_OK;
  auto info = NewMappingInfo(&hr);
  if (!info) return hr;
  CComBSTR bName(name), bStart(start), bSize(size), bAttr(attribute), bOptions(options);
  hr = info->SetArea(bName, bStart, bSize, bAttr, bOptions, areaFlag, 1, static_cast<SHORT>(index + 1));
  if (FAILED(hr)) return KeepLowByte(kMapAddFailed, hr);
  hr = info->RegisterArea();
  if (FAILED(hr)) return KeepLowByte(kMapAddFailed, hr);
  const ULONG token = PutMapEntry(index, std::move(info));
  RelocateReservedArea(start, size);
  AddTargetSubAreas(token);
  return S_OK;
}

HRESULT CMemoryFunctionCommon::AddMapArea(LONG v1, LONG v2, LONG v3, LONG v4, LONG v5) {
  return NoThrow([&]() -> HRESULT {
    const std::string start = TokenText(v2), attribute = TokenText(v4);
    const std::string name = MakeAreaName(TokenText(v1), attribute);
    const HRESULT hr = AddMapEntry(name, start, TokenText(v3), attribute, TokenText(v5), 0);
    if (FAILED(hr)) return KeepLowByte(kMapAddFailed, hr);
    if (!LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 0, FindEntryByStart(start));
    return S_OK;
  });
}

HRESULT CMemoryFunctionCommon::ModifyMapArea(ULONG entry, LONG v2, LONG v3, LONG v4, LONG v5, LONG v6) {
  return NoThrow([&]() -> HRESULT {
    const int found = FindMappingInfoIndex(entry);
    if (found < 0) return kNotInList;
    const std::size_t index = static_cast<std::size_t>(found);
    zc::ComPtr<pilothub::IMappingInfo> old = map_[index].info;
    LONG enable = 1;
    old->get_Enable(&enable);
    if (enable == 0) return kMapModifyFailed;
    HRESULT hr = S_OK;
    auto info = NewMappingInfo(&hr);
    if (!info) return KeepLowByte(kMapModifyFailed, hr);
    const LONG mode = GetMapModifyMode(entry);
    if (mode == 2) {
      hr = RemoveHiddenRomCopies();
      if (FAILED(hr)) return KeepLowByte(kMapModifyFailed, hr);
    }
    const std::string start = TokenText(v3), size = TokenText(v4), attribute = TokenText(v5);
    const std::string name = MakeAreaName(TokenText(v2), attribute);
    CComBSTR bName(name), bStart(start), bSize(size), bAttr(attribute), bOptions(TokenText(v6));
    hr = info->SetArea(bName, bStart, bSize, bAttr, bOptions, 1, 1, static_cast<SHORT>(index + 1));
    if (FAILED(hr)) return KeepLowByte(kMapModifyFailed, hr);
    hr = old->UnregisterArea();
    if (FAILED(hr)) return KeepLowByte(kMapModifyFailed, hr);
    hr = info->RegisterArea();
    if (FAILED(hr)) {
      const HRESULT again = old->RegisterArea();
      if (FAILED(again)) RemoveMapEntry(index, true);
      return KeepLowByte(kMapModifyFailed, again);
    }
    RemoveSameNumberEntries(index);
    const ULONG token = PutMapEntry(index, std::move(info));
    AddTargetSubAreas(token);
    HRESULT answer = S_OK;
    if (mode == 1 || mode == 2) {
      const ULONG data = FindRomEntry("iromd", false);
      if (data) {
        answer = AdjustDataArea(token, data, mode);
        // The adjustment replaced the data entry: find it again.
        const ULONG adjusted = FindRomEntry("iromd", false);
        if (answer == S_OK && mode == 2 && adjusted) AddMirrorCopies(token, adjusted);
      }
    }
    RelocateReservedArea(start, size);
    if (!LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 0, FindEntryByStart(start));
    return answer;
  });
}

HRESULT CMemoryFunctionCommon::DeleteOneMapEntry(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= map_.size()) return kNotInList;
  MapSlot& slot = map_[static_cast<std::size_t>(index)];
  if (!slot.info) return kMapDeleteFailed;
  const HRESULT hr = slot.info->UnregisterArea();
  if (FAILED(hr)) return KeepLowByte(kMapDeleteFailed, hr);
  std::uint64_t start = 0, size = 0;
  if (EntryRange(slot.info.Get(), start, size))
    cache_.MarkRangeStale(static_cast<ULONG>(start), static_cast<ULONG>(size));
  RemoveMapEntry(static_cast<std::size_t>(index), true);
  return hr;
}

HRESULT CMemoryFunctionCommon::DeleteMapArea(VARIANT list) {
  return DeleteSelectedEntries(list, map_, [this](int index) { return DeleteOneMapEntry(index); });
}

HRESULT CMemoryFunctionCommon::ClearMemoryMap() {
  return NoThrow([&]() -> HRESULT {
    for (std::size_t i = 0; i < map_.size(); ++i) {
      if (!map_[i].info) continue;
      const HRESULT hr = map_[i].info->UnregisterArea();
      if (FAILED(hr)) {
        for (std::size_t j = i; j-- > 0;)
          if (map_[j].info) map_[j].info->RegisterArea();
        return KeepLowByte(kMapDeleteFailed, hr);
      }
    }
    cache_.ResetAll();
    ReleaseMapList();
    if (!LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 1, 0);
    return S_OK;
  });
}

// --- queries ---

HRESULT CMemoryFunctionCommon::FindMappingInfo(LONG start, LONG size, IUnknown** found) {
  return NoThrow([&]() -> HRESULT {
    ULONG result = 0;
    const std::uint64_t first = static_cast<ULONG>(start);
    const std::uint64_t last = first + static_cast<ULONG>(size) - 1;
    for (const MapSlot& slot : map_) {
      std::uint64_t s = 0, z = 0;
      if (!slot.info || !EntryRange(slot.info.Get(), s, z)) continue;
      if (!(s <= first && last <= s + z - 1)) continue;
      const CDuplicateMapAttribute* duplicate = FindDuplicate(EntryAttribute(slot.info.Get()));
      if (!duplicate) {
        result = slot.token;
      } else if (duplicate->selected) {
        result = slot.token;
        break;
      }
    }
    if (found) *found = pilothub::MapEntryOut(result);
    return result ? S_OK : kFailure;
  });
}

HRESULT CMemoryFunctionCommon::IsRangeUnmapped(LONG start, LONG size) {
  return NoThrow([&]() -> HRESULT {
    std::int64_t remaining = static_cast<ULONG>(size);
    const std::int64_t rs = static_cast<ULONG>(start);
    const std::int64_t re = rs + static_cast<ULONG>(size) - 1;
    for (const MapSlot& slot : map_) {
      std::uint64_t s = 0, z = 0;
      if (!slot.info || !EntryRange(slot.info.Get(), s, z)) continue;
      const std::int64_t es = static_cast<std::int64_t>(s), ee = es + static_cast<std::int64_t>(z) - 1;
      if (rs < es) {
        if (re >= ee)
          remaining -= static_cast<std::int64_t>(z);
        else if (re >= es)
          remaining -= re - es + 1;
      } else {
        if (ee >= re) return 0;
        if (ee >= rs) remaining -= ee - rs + 1;
      }
    }
    return remaining != 0 ? 1 : 0;
  });
}

HRESULT CMemoryFunctionCommon::GetAreaType(LONG address, SHORT* type) {
  return NoThrow([&]() -> HRESULT {
    if (type) *type = -1;
    const std::uint64_t a = static_cast<ULONG>(address);
    for (const MapSlot& slot : map_) {
      std::uint64_t s = 0, z = 0;
      if (!slot.info || !EntryRange(slot.info.Get(), s, z) || a < s || a > s + z - 1) continue;
      const std::string kind = GetAttributeKind(EntryAttribute(slot.info.Get()));
      SHORT value = -1;
      if (kind.find("urom") != std::string::npos || kind.find("uio") != std::string::npos ||
          kind.find("ufrom") != std::string::npos)
        value = 1;
      else if (kind.find("uram") != std::string::npos)
        value = 2;
      if (value < 0) return S_FALSE;
      if (type) *type = value;
      return S_OK;
    }
    return S_FALSE;
  });
}

HRESULT CMemoryFunctionCommon::IsFlashArea(LONG address) {
  return NoThrow([&]() -> HRESULT {
    const std::uint64_t a = static_cast<ULONG>(address);
    for (const MapSlot& slot : map_) {
      std::uint64_t s = 0, z = 0;
      if (!slot.info || !EntryRange(slot.info.Get(), s, z) || a < s || a > s + z - 1) continue;
      const std::string kind = GetAttributeKind(EntryAttribute(slot.info.Get()));
      return (kind.find("ifrom") != std::string::npos || kind.find("ufrom") != std::string::npos) ? 0 : 1;
    }
    return 1;
  });
}

HRESULT CMemoryFunctionCommon::IsRomArea(LONG entry) {
  return NoThrow([&]() -> HRESULT {
    std::string kind;
    if (!GetEntryAttributeKind(static_cast<ULONG>(entry), kind)) return 0;
    return (kind.find("rom") != std::string::npos && kind != "ibrom") ? 0 : 1;
  });
}

HRESULT CMemoryFunctionCommon::IsAddressMapped(LONG entry) {
  return NoThrow([&]() -> HRESULT {
    std::string kind;
    if (!GetEntryAttributeKind(static_cast<ULONG>(entry), kind)) return 1;
    if (kind.find("ifram") != std::string::npos) {
      if (auto* mapping = GetTargetInterface<CTetherMapping>(kTetherMapping)) {
        CString attribute(
            EntryAttribute(map_[static_cast<std::size_t>(FindMappingInfoIndex(entry))].info.Get()).c_str());
        mapping->CanUseMapAttribute(&attribute);
      }
      return 1;
    }
    return kind.find("ram") != std::string::npos ? 0 : 1;
  });
}

HRESULT CMemoryFunctionCommon::IsWritableArea(LONG entry) {
  return NoThrow([&]() -> HRESULT {
    std::string kind;
    if (!GetEntryAttributeKind(static_cast<ULONG>(entry), kind)) return 0;
    return ContainsIo(kind) ? 0 : 1;
  });
}

HRESULT CMemoryFunctionCommon::GetMappingInfoList(VARIANT list) {
  return NoThrow([&]() -> HRESULT {
    std::vector<ULONG> tokens;
    for (const MapSlot& slot : map_)
      if (slot.info && !IsHiddenAttribute(EntryAttribute(slot.info.Get()))) tokens.push_back(slot.token);
    return GiveTokenList(list, tokens, true);
  });
}

HRESULT GiveTokenList(const VARIANT& list, const std::vector<ULONG>& tokens, bool arrayWhenNone) {
  if (!(list.vt & (VT_ARRAY | VT_BYREF))) return E_INVALIDARG;
  if (!list.pparray) return E_POINTER;
  if (tokens.empty() && !arrayWhenNone) return S_OK;
  SAFEARRAY* made = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(tokens.size()));
  if (!made) return kArrayFailed;
  for (LONG i = 0; i < static_cast<LONG>(tokens.size()); ++i) {
    ULONG token = tokens[static_cast<std::size_t>(i)];
    const HRESULT hr = SafeArrayPutElement(made, &i, &token);
    if (FAILED(hr)) {
      SafeArrayDestroy(made);
      return hr;
    }
  }
  *list.pparray = made;
  return S_OK;
}

HRESULT CMemoryFunctionCommon::GetMappingInfoInterface(ULONG entry, IUnknown** unknown) {
  return NoThrow([&]() -> HRESULT { return EntryUnknown(map_, FindMappingInfoIndex(entry), unknown); });
}

HRESULT CMemoryFunctionCommon::MapEntryText(ULONG entry, BSTR* text, HRESULT (pilothub::IMappingInfo::*get)(BSTR*)) {
  if (!text) return E_POINTER;
  *text = nullptr;
  const int index = FindMappingInfoIndex(entry);
  if (index < 0) return kNotInList;
  return (map_[static_cast<std::size_t>(index)].info.Get()->*get)(text);
}

HRESULT CMemoryFunctionCommon::GetMapAreaName(ULONG entry, BSTR* text) {
  return NoThrow([&]() -> HRESULT { return MapEntryText(entry, text, &pilothub::IMappingInfo::get_Name); });
}
HRESULT CMemoryFunctionCommon::GetMapAreaStart(ULONG entry, BSTR* text) {
  return NoThrow([&]() -> HRESULT { return MapEntryText(entry, text, &pilothub::IMappingInfo::get_StartAddress); });
}
HRESULT CMemoryFunctionCommon::GetMapAreaSize(ULONG entry, BSTR* text) {
  return NoThrow([&]() -> HRESULT { return MapEntryText(entry, text, &pilothub::IMappingInfo::get_Size); });
}
HRESULT CMemoryFunctionCommon::GetMapAreaAttribute(ULONG entry, BSTR* text) {
  return NoThrow([&]() -> HRESULT { return MapEntryText(entry, text, &pilothub::IMappingInfo::get_Attribute); });
}
HRESULT CMemoryFunctionCommon::GetMapAreaOptions(ULONG entry, BSTR* text) {
  return NoThrow([&]() -> HRESULT { return MapEntryText(entry, text, &pilothub::IMappingInfo::get_Options); });
}

HRESULT CMemoryFunctionCommon::GetMapAreaNumberText(ULONG entry, BSTR* text) {
  return NoThrow([&]() -> HRESULT {
    if (!text) return E_POINTER;
    const int index = FindMappingInfoIndex(entry);
    if (index < 0) return kNotInList;
    *text = MakeBstr("(" + std::to_string(index) + ")");
    return *text ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT CMemoryFunctionCommon::GetAttributeNameList(VARIANT names) {
  return NoThrow([&]() -> HRESULT {
    if (!(names.vt & 0x6008)) return E_INVALIDARG;
    if (!names.pparray) return E_POINTER;
    std::string text;
    if (auto target = ManagerDispatch(pilothub::IID_ITargetCommand)) {
      BSTR allowed = nullptr;
      if (SUCCEEDED(zo::Invoke(target.Get(), "GetEnableMapAttribute", DISPATCH_METHOD, {zo::ByRef(&allowed)})))
        text = TextOf(allowed);
      SysFreeString(allowed);
    }
    if (text.empty() || text.back() != ',') text += ',';
    std::vector<std::string> keys;
    std::size_t pos = 0;
    for (std::size_t comma; (comma = text.find(',', pos)) != std::string::npos; pos = comma + 1)
      keys.push_back(FindAttributeKey(Trim(text.substr(pos, comma - pos))));
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(keys.size()));
    if (!array) return kArrayFailed;
    for (LONG i = 0; i < static_cast<LONG>(keys.size()); ++i) {
      BSTR key = MakeBstr(keys[static_cast<std::size_t>(i)]);
      SafeArrayPutElement(array, &i, key);
      SysFreeString(key);
    }
    *names.pparray = array;
    return S_OK;
  });
}

}  // namespace fxbase
