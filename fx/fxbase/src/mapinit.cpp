// Building the default map, the target's own sub-areas, and the code/data
// area adjustments of processors with internal ROM windows.
#include <cstdint>
#include <cstdlib>

#include "dbgfunc/commands.h"
#include "dbgfunc/targetkind.h"
#include "fxmodule.h"
#include "memoryfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "profilelines.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherMapping.h"
#include "win/handles.h"

namespace fxbase {

namespace {

// The target's current map as records; empty without a mapping service.
std::vector<CMapObject> TargetMapAll(int* answer = nullptr) {
  std::vector<CMapObject> records;
  auto* mapping = GetTargetInterface<CTetherMapping>(kTetherMapping);
  if (answer) *answer = -1;
  if (!mapping) return records;
  CPtrArray areas;
  const int result = mapping->GetMapAll(areas);
  if (answer) *answer = result;
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) {
    auto* area = static_cast<CMapObject*>(areas[i]);
    records.push_back(*area);
    delete area;
  }
  return records;
}

ULONG HexValue(const std::string& text) { return static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 16)); }

bool IsCodeAttribute(const std::string& a) { return a == "iromc" || a == "ifromc"; }
bool IsDataAttribute(const std::string& a) { return a == "iromd" || a == "ifromd"; }

}  // namespace

HRESULT CMemoryFunctionCommon::InitializeMemoryMap() {
  return NoThrow([&]() -> HRESULT {
    std::vector<CMapObject> records;
    LONG set = 0;
    if (ConfigInt("MemoryMap", "Initialize", 0) != 0) {
      set = ReadTargetDefaultMap(records);
      if (set != 0) {
        ClearTargetMap();
      } else if (!savedTargetMap_.empty()) {
        records = savedTargetMap_;
        set = 1;
      } else {
        records = TargetMapAll();
        savedTargetMap_ = records;
      }
    } else if (!savedTargetMap_.empty()) {
      records = savedTargetMap_;
      set = 1;
    } else {
      int answer = -1;
      records = TargetMapAll(&answer);
      if (answer >= 0 && !records.empty()) {
        savedTargetMap_ = records;
      } else {
        records.clear();
        set = ReadTargetDefaultMap(records);
      }
    }
    ApplyMemoryMapModify(records);

    std::vector<std::string> names;
    for (const CMapObject& record : records) {
      HRESULT hr = S_OK;
      auto info = NewMappingInfo(&hr);
      if (!info) continue;
      const std::string attribute = FindAttributeKey(record.attribute.name());
      const std::string name = MakeUniqueName(attribute, names);
      names.push_back(name);
      const std::size_t index = FirstFreeMapIndex();
      CComBSTR bName(name), bStart(FormatAddress(record.start)), bSize(FormatAddress(record.size)), bAttr(attribute),
          bOptions(std::string(static_cast<const char*>(record.option)));
      if (FAILED(info->SetArea(bName, bStart, bSize, bAttr, bOptions, 1, set, static_cast<SHORT>(index + 1)))) continue;
      if (set && FAILED(info->RegisterArea())) continue;
      const ULONG token = PutMapEntry(index, std::move(info));
      if (set) AddTargetSubAreas(token);
    }
    if (set)
      if (auto* execution = GetTargetInterface<CTetherExecution>(kTetherExecution)) execution->ResetIfPending();
    NotifyValues(kNotifyMemoryMapChanged, 2, 0);
    return S_OK;
  });
}

LONG CMemoryFunctionCommon::ReadTargetDefaultMap(std::vector<CMapObject>& records) {
  auto target = ManagerDispatch(pilothub::IID_ITargetCommand);
  if (!target) return 0;
  VARIANT out;
  VariantInit(&out);
  if (FAILED(zo::Invoke(target.Get(), "SetMemoryMapFromDefine", DISPATCH_METHOD, {zo::ByRef(&out)})) ||
      out.vt != (VT_ARRAY | VT_BSTR) || !out.parray) {
    VariantClear(&out);
    return 0;
  }
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(out.parray, 1, &lo);
  SafeArrayGetUBound(out.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    BSTR text = nullptr;
    if (FAILED(SafeArrayGetElement(out.parray, &i, &text))) continue;
    DefaultMapLine line;
    if (ReadDefaultMapLine(TextOf(text), line)) {
      CMapObject record;
      record.start = line.start;
      record.size = line.size;
      record.attribute = CMapAttribute(-1, line.attribute.c_str());
      record.option = "0";
      records.push_back(record);
    }
    SysFreeString(text);
  }
  VariantClear(&out);
  return hi - lo + 1;
}

void CMemoryFunctionCommon::ApplyMemoryMapModify(std::vector<CMapObject>& records) {
  const LONG mode = ConfigInt("MemoryMapModify", "iromc", 0);
  if (mode == 0) return;
  CMapObject* code = nullptr;
  CMapObject* data = nullptr;
  ULONG codeFirst = 0, codeLast = 0, dataFirst = 0, dataLast = 0;
  for (CMapObject& record : records) {
    const std::string attribute = record.attribute.name();
    if (IsCodeAttribute(attribute)) {
      code = &record;
      ReadModifyRange(ConfigString("MemoryMapModify", "iromcarea", nullptr), codeFirst, codeLast);
    } else if (IsDataAttribute(attribute)) {
      data = &record;
      ReadModifyRange(ConfigString("MemoryMapModify", "iromdarea", nullptr), dataFirst, dataLast);
    }
  }
  if (!code || !data) return;
  switch (mode) {
    case 1:
      ClipAreaToRange(*code, codeFirst, codeLast);
      data->start = code->start;
      data->size = code->size;
      break;
    case 2:
      ClipAreaToRange(*code, codeFirst, codeLast);
      data->size = 0x18000 - code->size;
      break;
    case 3:
      code->start = codeFirst;
      code->size = codeLast - codeFirst + 1;
      data->start = dataFirst;
      data->size = dataLast - dataFirst + 1;
      break;
    default:
      break;
  }
}

void CMemoryFunctionCommon::ClipAreaToRange(CMapObject& record, ULONG first, ULONG last) {
  ULONG s = MaskAddress(record.start);
  if (s < first) {
    record.start = first;
    record.size -= first - s;
    s = first;
  }
  if (static_cast<std::uint64_t>(s) + record.size - 1 > last)
    record.size -= static_cast<ULONG>(static_cast<std::uint64_t>(s) + record.size - 1 - last);
}

void CMemoryFunctionCommon::AddTargetSubAreas(ULONG token) {
  if (ConfigInt("MemoryMapModify", "iromc", 0) != 0 || !Target()) return;
  const int index = FindMappingInfoIndex(token);
  if (index < 0) return;
  zc::ComPtr<pilothub::IMappingInfo> entry = map_[static_cast<std::size_t>(index)].info;
  for (const CMapObject& area : TargetMapAll()) {
    bool known = false;
    for (const MapSlot& slot : map_)
      if (slot.info && ParseAuto(EntryStart(slot.info.Get())) == area.start &&
          ParseAuto(EntrySize(slot.info.Get())) == area.size)
        known = true;
    if (known) continue;
    HRESULT hr = S_OK;
    auto copy = NewMappingInfo(&hr);
    if (!copy) continue;
    LONG flag = 0, mapped = 0;
    SHORT number = 0;
    entry->get_Registered(&flag);
    entry->get_Mapped(&mapped);
    entry->get_AreaNumber(&number);
    CComBSTR bName("*" + EntryName(entry.Get())), bStart(FormatAddress(area.start)), bSize(FormatAddress(area.size)),
        bAttr(EntryAttribute(entry.Get())), bOptions(EntryOptions(entry.Get()));
    copy->SetArea(bName, bStart, bSize, bAttr, bOptions, flag, mapped, number);
    copy->put_Enable(0);
    PutMapEntry(FirstFreeMapIndex(), std::move(copy));
  }
}

void CMemoryFunctionCommon::RelocateReservedArea(const std::string& start, const std::string& size) {
  if (!Target() || TargetInfoWord0() == dbgfunc::kTargetSimulator || static_cast<USHORT>(TargetInfoItem1()) != 0x700)
    return;
  if (auto* execution = GetTargetInterface<CTetherExecution>(kTetherExecution)) execution->ResetIfPending();
  pilothub::IMappingInfo* reserved = nullptr;
  for (const MapSlot& slot : map_)
    if (slot.info && Lower(EntryAttribute(slot.info.Get())).find("reserved") != std::string::npos &&
        ParseAuto(EntrySize(slot.info.Get())) == 0x10000) {
      reserved = slot.info.Get();
      break;
    }
  if (!reserved) return;
  const std::uint64_t first = ParseAuto(start), last = first + ParseAuto(size) - 1;
  const std::uint64_t r = ParseAuto(EntryStart(reserved));
  const bool inside = (r >= first && r <= last) || (r + 0xFFFF >= first && r + 0xFFFF <= last);
  if (!inside) return;
  auto* mapping = GetTargetInterface<CTetherMapping>(kTetherMapping);
  if (!mapping) return;
  CMapObject area;
  area.area = 144;
  if (mapping->GetMap(&area) < 0) return;
  LONG flag = 0, mapped = 0;
  SHORT number = 0;
  reserved->get_Registered(&flag);
  reserved->get_Mapped(&mapped);
  reserved->get_AreaNumber(&number);
  CComBSTR bName(EntryName(reserved)), bStart(FormatAddress(area.start)), bSize(EntrySize(reserved)),
      bAttr(EntryAttribute(reserved)), bOptions(EntryOptions(reserved));
  reserved->SetArea(bName, bStart, bSize, bAttr, bOptions, flag, mapped, number);
}

LONG CMemoryFunctionCommon::GetMapModifyMode(ULONG token) const {
  const int index = FindMappingInfoIndex(token);
  if (index < 0) return 0;
  pilothub::IMappingInfo* info = map_[static_cast<std::size_t>(index)].info.Get();
  const std::string attribute = EntryAttribute(info), name = EntryName(info);
  if (!IsCodeAttribute(attribute) || (!name.empty() && name[0] == '*')) return 0;
  return ConfigInt("MemoryMapModify", attribute, 0);
}

ULONG CMemoryFunctionCommon::FindRomEntry(const std::string& attribute, bool hidden) const {
  const bool code = attribute == "iromc";
  for (const MapSlot& slot : map_) {
    if (!slot.info) continue;
    const std::string a = EntryAttribute(slot.info.Get()), name = EntryName(slot.info.Get());
    if (!(code ? IsCodeAttribute(a) : IsDataAttribute(a))) continue;
    const bool isHidden = !name.empty() && name[0] == '*';
    if (isHidden == hidden) return slot.token;
  }
  return 0;
}

HRESULT CMemoryFunctionCommon::RemoveHiddenRomCopies() {
  HRESULT result = S_OK;
  for (const char* attribute : {"iromc", "iromd"}) {
    const ULONG token = FindRomEntry(attribute, true);
    if (!token) continue;
    CComVariant selector(token, VT_UI4);
    result = DeleteMapArea(selector);
    if (FAILED(result)) break;
  }
  return result;
}

HRESULT CMemoryFunctionCommon::AdjustDataArea(ULONG code, ULONG data, LONG mode) {
  const int codeIndex = FindMappingInfoIndex(code), dataIndex = FindMappingInfoIndex(data);
  if (codeIndex < 0 || dataIndex < 0) return kNotInList;
  pilothub::IMappingInfo* codeInfo = map_[static_cast<std::size_t>(codeIndex)].info.Get();
  pilothub::IMappingInfo* dataInfo = map_[static_cast<std::size_t>(dataIndex)].info.Get();
  const std::string codeStart = EntryStart(codeInfo), codeSize = EntrySize(codeInfo);
  CComBSTR name(EntryName(dataInfo)), attribute(EntryAttribute(dataInfo)), options(EntryOptions(dataInfo));
  CComBSTR start, size;
  if (mode == 1) {
    start = CComBSTR(codeStart);
    size = CComBSTR(codeSize);
  } else if (mode == 2) {
    const ULONG newSize = 0x18000 - HexValue(codeSize);
    const ULONG newMirrorStart = HexValue(EntryStart(dataInfo)) + newSize;
    const ULONG newMirrorEnd = HexValue(codeStart) - 1;
    MoveMirrorProtection(mirrorStart_, mirrorEnd_, newMirrorStart, newMirrorEnd);
    mirrorStart_ = newMirrorStart;
    mirrorEnd_ = newMirrorEnd;
    start = CComBSTR(EntryStart(dataInfo));
    size = CComBSTR(FormatAddress(newSize));
  } else {
    return S_OK;
  }
  // The texts travel as handle-table tokens of their BSTRs.
  const ULONG tName = zw::TokenFromPointer(name.m_str), tStart = zw::TokenFromPointer(start.m_str),
              tSize = zw::TokenFromPointer(size.m_str), tAttr = zw::TokenFromPointer(attribute.m_str),
              tOptions = zw::TokenFromPointer(options.m_str);
  const HRESULT hr = ModifyMapArea(data, static_cast<LONG>(tName), static_cast<LONG>(tStart), static_cast<LONG>(tSize),
                                   static_cast<LONG>(tAttr), static_cast<LONG>(tOptions));
  for (ULONG t : {tName, tStart, tSize, tAttr, tOptions}) zw::ReleasePointerToken(t);
  return hr;
}

HRESULT CMemoryFunctionCommon::AddMirrorCopies(ULONG code, ULONG data) {
  const int codeIndex = FindMappingInfoIndex(code), dataIndex = FindMappingInfoIndex(data);
  if (codeIndex < 0 || dataIndex < 0) return S_OK;
  pilothub::IMappingInfo* codeInfo = map_[static_cast<std::size_t>(codeIndex)].info.Get();
  pilothub::IMappingInfo* dataInfo = map_[static_cast<std::size_t>(dataIndex)].info.Get();
  const ULONG codeStart = HexValue(EntryStart(codeInfo));
  const ULONG dataEnd = HexValue(EntryStart(dataInfo)) + HexValue(EntrySize(dataInfo));
  if (dataEnd < 0x10000) AddHiddenCopy(code, dataEnd, 0x10000 - dataEnd);
  if (codeStart - 0x10001u < 0x7FFFFFFFu) AddHiddenCopy(data, 0x10000, codeStart - 0x10000);
  return S_OK;
}

HRESULT CMemoryFunctionCommon::AddHiddenCopy(ULONG token, ULONG start, ULONG size) {
  const int index = FindMappingInfoIndex(token);
  if (index < 0) return kNotInList;
  zc::ComPtr<pilothub::IMappingInfo> entry = map_[static_cast<std::size_t>(index)].info;
  HRESULT hr = S_OK;
  auto copy = NewMappingInfo(&hr);
  if (!copy) return hr;
  const std::size_t at = FirstFreeMapIndex();
  LONG flag = 0, mapped = 0;
  entry->get_Registered(&flag);
  entry->get_Mapped(&mapped);
  CComBSTR bName("*" + EntryName(entry.Get())), bStart(FormatAddress(start)), bSize(FormatAddress(size)),
      bAttr(EntryAttribute(entry.Get())), bOptions(EntryOptions(entry.Get()));
  copy->SetArea(bName, bStart, bSize, bAttr, bOptions, flag, mapped, static_cast<SHORT>(at + 1));
  copy->put_Enable(0);
  if (mapped) {
    hr = copy->RegisterArea();
    if (FAILED(hr)) return hr;
  }
  PutMapEntry(at, std::move(copy));
  return S_OK;
}

void CMemoryFunctionCommon::MoveMirrorProtection(ULONG oldFirst, ULONG oldLast, ULONG newFirst, ULONG newLast) {
  const std::string startText = FormatAddress(newFirst), sizeText = FormatAddress(newLast - newFirst + 1);
  for (const ProtectSlot& slot : protect_) {
    if (!slot.info) continue;
    std::string s, z;
    SHORT access = 0;
    if (!ReadProtectTexts(slot.info.Get(), s, z, access)) continue;
    const std::uint64_t start = ParseAuto(s), end = start + ParseAuto(z);
    if (start == newFirst && end == std::uint64_t(newLast) + 1) return;
    if (start == oldFirst && end == std::uint64_t(oldLast) + 1) {
      CComBSTR bStart(startText), bSize(sizeText);
      const ULONG tStart = zw::TokenFromPointer(bStart.m_str), tSize = zw::TokenFromPointer(bSize.m_str);
      ModifyMemoryProtect(slot.token, static_cast<LONG>(tStart), static_cast<LONG>(tSize), access);
      zw::ReleasePointerToken(tStart);
      zw::ReleasePointerToken(tSize);
      return;
    }
  }
  CComBSTR bStart(startText), bSize(sizeText);
  AddMemoryProtect(bStart, bSize, 3);
}

}  // namespace fxbase
