// The memory object's lifecycle, events, profile, extended functions and
// the items of the duplicate-attribute list.
#include "memoryfunction.h"

#include <cstdint>
#include <cstdio>

#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/extended.h"
#include "dbgfunc/mapentry.h"
#include "fxmodule.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "profilelines.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherOption.h"
#include "valuehelpers.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/text.h"

namespace fxbase {

namespace {

LONG g_memoryAccessSuspended = 0;

constexpr dbgfunc::ExtendedFunctionEntry kMemoryExtendedRows[] = {
    {"MemoryReadDisasm", 0},
    {"GetMemoryReadDisasmFlag", 1},
    {"SetMemoryReadDisasmFlag", 2},
};
constexpr dbgfunc::ExtendedFunctionTable kMemoryExtendedTable = {3, kMemoryExtendedRows};

// The 32-bit value of a VARIANT (0 when it has none).
LONG VariantLong(const VARIANT& value) {
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, &value, 0, VT_I4))) return 0;
  return copy.lVal;
}

SHORT VariantShort(const VARIANT& value) { return static_cast<SHORT>(VariantLong(value)); }

}  // namespace

HRESULT KeepLowByte(HRESULT code, HRESULT failure) {
  const ULONG f = static_cast<ULONG>(failure);
  if (FAILED(failure) && ((f >> 16) & 0x1FFF) == 4 && (f & 0x40000)) return static_cast<HRESULT>(code | (f & 0xFF));
  return code;
}

LONG CMemoryFunctionCommon::MemoryAccessSuspended() { return g_memoryAccessSuspended; }

CMemoryFunctionCommon::CMemoryFunctionCommon() = default;

CMemoryFunctionCommon::~CMemoryFunctionCommon() { Terminate(); }

HRESULT CMemoryFunctionCommon::Initialize() {
  return NoThrow([&]() -> HRESULT {
    Terminate();
    cache_.SetStamp(RunCount());
    cache_.SetOwner(this);
    cache_.MarkAllStale();
    SetMaxTargetAddress(MaxAddress());
    writeCacheClear_ = ConfigInt("Memory", "WriteCacheClear", 0);
    if (ConfigInt("Memory", "AccessRun", 0) == 2) ApplyDintOption();
    memoryReadDisasmFlag_ = IsMaskConnected() ? 0 : 1;
    readMemoryIO_ = ConfigInt("Memory", "ReadMemoryIO", 1);
    cache_.SetReadMemoryIO(readMemoryIO_);
    LoadDuplicateAttributes();
    mirrorStart_ = mirrorEnd_ = 0;
    return BindLineAssembler() ? S_OK : kNoLineAssembler;
  });
}

HRESULT CMemoryFunctionCommon::Terminate() {
  return NoThrow([&]() -> HRESULT {
    ReleaseMapList();
    ReleaseProtectList();
    UnbindLineAssembler();
    cache_.ResetAll();
    writeCacheClear_ = 0;
    savedTargetMap_.clear();
    return S_OK;
  });
}

void CMemoryFunctionCommon::ReleaseMapList() {
  for (MapSlot& slot : map_)
    if (slot.token) zw::ReleasePointerToken(slot.token);
  map_.clear();
}

void CMemoryFunctionCommon::ReleaseProtectList() {
  for (ProtectSlot& slot : protect_)
    if (slot.token) zw::ReleasePointerToken(slot.token);
  protect_.clear();
}

void CMemoryFunctionCommon::ApplyDintOption() {
  const LONG kind = ConfigInt("Memory", "DintOptionKind", 1);
  const std::vector<DWORD> values = ReadDintOption(ConfigString("Memory", "DintOptionParameter", ""));
  auto* option = GetTargetInterface<CTetherOption>(kTetherOption);
  if (!option) return;
  CDWordArray list;
  for (DWORD v : values) list.Add(v);
  option->SetOption(kind, list);
}

bool CMemoryFunctionCommon::IsMaskConnected() {
  auto target = ManagerUnknown(pilothub::IID_ITargetCommand);
  if (!target) return false;
  zc::ComPtr<pilothub::IDebugCommon> common;
  void* raw = nullptr;
  if (FAILED(target->QueryInterface(pilothub::IID_IDebugCommon, &raw)) || !raw) return false;
  common.Attach(static_cast<pilothub::IDebugCommon*>(raw));
  LONG id = 0;
  BSTR name = MakeBstr("GetMaskConnectStatus");
  const HRESULT hr = common->GetFunctionIdByName(name, &id);
  SysFreeString(name);
  if (FAILED(hr)) return false;
  CComVariant in, out;
  if (FAILED(common->CallFunction(id, in, &out))) return false;
  return VariantLong(out) != 0;
}

bool CMemoryFunctionCommon::BindLineAssembler() {
  if (assembler_.library) UnbindLineAssembler();
  const std::string name = ConfigString("Assemble", "Library", "");
  deviceType_ = ConfigInt("Assemble", "Devtype", -1);
  HMODULE library = name.empty() ? HMODULE{} : LoadLibraryA(name.c_str());
  if (!library) {
    assembler_ = LineAssembler{};
    return false;
  }
  assembler_.library = library;
  assembler_.asmEx = GetProcAddress(library, "ASasmEx");
  assembler_.disasm = GetProcAddress(library, "ASdisasm");
  assembler_.dasmbyte = GetProcAddress(library, "ASdasmbyte");
  assembler_.dasmbyte2 = assembler_.dasmbyte;
  assembler_.iscall = GetProcAddress(library, "ASiscall");
  assembler_.isjp = GetProcAddress(library, "ASisjp");
  assembler_.isret = GetProcAddress(library, "ASisret");
  assembler_.init = GetProcAddress(library, "ASinit");
  assembler_.free = GetProcAddress(library, "ASfree");
  if (!assembler_.init) return false;
  reinterpret_cast<LONG (*)(LONG)>(assembler_.init)(deviceType_);
  return true;
}

void CMemoryFunctionCommon::UnbindLineAssembler() {
  if (!assembler_.library) return;
  if (assembler_.free) reinterpret_cast<LONG (*)()>(assembler_.free)();
  HMODULE library = assembler_.library;
  assembler_ = LineAssembler{};
  FreeLibrary(library);
}

void CMemoryFunctionCommon::LoadDuplicateAttributes() {
  duplicates_.clear();
  for (const std::string& field : SplitFields(ConfigString("MemoryMap", "DuplicateAttribute", nullptr)))
    if (!field.empty()) duplicates_.push_back({field, 1});
}

HRESULT CMemoryFunctionCommon::GetExtendedFunctionID(BSTR name, LONG* id) {
  return NoThrow([&]() -> HRESULT { return dbgfunc::LookupExtendedFunction(kMemoryExtendedTable, name, id); });
}

HRESULT CMemoryFunctionCommon::ReservedFunction(LONG, VARIANT*) { return S_OK; }

HRESULT CMemoryFunctionCommon::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  return NoThrow([&]() -> HRESULT {
    switch (id) {
      case 0:
        return MemoryReadDisasm(static_cast<ULONG>(VariantLong(in)), out);
      case 1:
        if (out) {
          VariantClear(out);
          out->vt = VT_I4;
          out->lVal = memoryReadDisasmFlag_;
        }
        return S_OK;
      case 2: {
        const LONG value = in.lVal;  // the 32-bit field, whatever the type
        if (value != memoryReadDisasmFlag_) {
          memoryReadDisasmFlag_ = value;
          CComVariant empty1, empty2;
          Notify(kNotifyDisasmSourceChanged, empty1, empty2);
        }
        return S_OK;
      }
      default:
        return dbgfunc::kNotHandled;
    }
  });
}

HRESULT CMemoryFunctionCommon::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT) {
  return NoThrow([&]() -> HRESULT {
    switch (eventId) {
      case kNotifyTargetConnected:
        g_memoryAccessSuspended = 0;
        break;
      case 0x2400:
        // Only a reference to a VARIANT carries the sub-code.
        if (value1.vt == (VT_BYREF | VT_VARIANT) && value1.pvarVal) {
          const LONG code = VariantLong(*value1.pvarVal);
          if (code == 6) g_memoryAccessSuspended = 1;
          if (code == 7) g_memoryAccessSuspended = 0;
        }
        break;
      case 0x2404: {
        const SHORT saved = LoadPendingValue();
        SetLoadPending(static_cast<SHORT>(-1));
        SetBootRomProtection(VariantShort(value1) != 0);
        SetLoadPending(saved);
        break;
      }
      case 0x2405: {
        hiddenAttributes_ = SplitFields(ConfigString("MemoryMap", "HideAttribute", nullptr));
        const SHORT value = VariantShort(value1);
        if (value == 96 || value == 128) writeCacheClear_ = 1;
        break;
      }
      case 0x2800:
      case 0x2810:
        cache_.MarkAllStale();
        break;
      case 0x2802:
      case 0x2811:
        SetLoadPending(0);
        NotifyValues(kNotifyMemoryChanged, 0, 0xFFFFFFFFu);
        break;
      default:
        break;
    }
    return S_OK;
  });
}

HRESULT CMemoryFunctionCommon::SaveProfile() {
  return NoThrow([&]() -> HRESULT {
    SaveMapSection();
    SaveProtectSection();
    WriteProfileInt("Program", "CodeFromTarget", memoryReadDisasmFlag_);
    WriteProfileInt("MemoryMap", "MirrorStart", static_cast<LONG>(mirrorStart_));
    WriteProfileInt("MemoryMap", "MirrorEnd", static_cast<LONG>(mirrorEnd_));
    return S_OK;
  });
}

void CMemoryFunctionCommon::SaveMapSection() {
  std::vector<std::string> lines;
  for (const MapSlot& slot : map_) {
    if (!slot.info) continue;
    const std::string name = EntryName(slot.info.Get());
    if (!name.empty() && name[0] == '*') continue;
    LONG flag = 0;
    slot.info->get_Registered(&flag);
    std::string options = EntryOptions(slot.info.Get());
    if (options.empty()) options = "0";
    lines.push_back(EntryStart(slot.info.Get()) + ", " + EntrySize(slot.info.Get()) + ", " +
                    EntryAttribute(slot.info.Get()) + ", " + (flag ? "1" : "0") + ", " + options + ", " + name);
  }
  if (lines.empty()) return;
  DeleteProfileSection("MemoryMap");
  WriteProfileInt("MemoryMap", "MaxNum", static_cast<LONG>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) WriteProfileString("MemoryMap", std::to_string(i), lines[i]);
}

void CMemoryFunctionCommon::SaveProtectSection() {
  DeleteProfileSection("MemoryProtect");
  std::vector<std::string> lines;
  for (const ProtectSlot& slot : protect_) {
    if (!slot.info) continue;
    std::string start, size;
    SHORT access = 0;
    if (ReadProtectTexts(slot.info.Get(), start, size, access))
      lines.push_back(start + ", " + size + ", " + std::to_string(access));
  }
  WriteProfileInt("MemoryProtect", "MaxNum", static_cast<LONG>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) WriteProfileString("MemoryProtect", std::to_string(i), lines[i]);
}

HRESULT CMemoryFunctionCommon::LoadProfile() {
  return NoThrow([&]() -> HRESULT {
    const LONG count = LineCount(ProfileInt("MemoryMap", "MaxNum", 0));
    if (count == 0) {
      if (!Target()) return S_FALSE;
      const HRESULT hr = InitializeMemoryMap();
      if (hr == S_OK) SetDefaultMemoryProtect();
      return hr;
    }
    bool refused = FAILED(LoadMapLines(count));
    refused = FAILED(LoadProtectLines()) || refused;
    memoryReadDisasmFlag_ = ProfileInt("Program", "CodeFromTarget", memoryReadDisasmFlag_);
    mirrorStart_ = static_cast<ULONG>(ProfileInt("MemoryMap", "MirrorStart", 0));
    mirrorEnd_ = static_cast<ULONG>(ProfileInt("MemoryMap", "MirrorEnd", 0));
    return refused ? kProfileRefused : S_OK;
  });
}

HRESULT CMemoryFunctionCommon::LoadMapLines(LONG count) {
  ClearTargetMap();
  HRESULT result = S_OK;
  for (LONG i = 0; i < count; ++i) {
    MapLine line;
    if (!ReadMapLine(ProfileString("MemoryMap", std::to_string(i), ""), line)) continue;
    const HRESULT hr = AddMapEntry(line.name, line.start, line.size, line.attribute, line.options, line.areaFlag);
    if (FAILED(hr)) {
      result = kFailure;
      std::string name = Trim(line.name);
      if (name.empty()) name = Upper(line.attribute);
      const ULONG start = ParseAuto(line.start);
      char last[24];
      std::snprintf(last, sizeof last, "0x%lx", static_cast<unsigned long>(start + ParseAuto(line.size) - 1));
      const std::string range = line.start + "-" + last;
      std::string text = ResourceText(17552, {name, range});
      if (text.empty()) text = "The memory area " + name + " (" + range + ") could not be set.";
      ShowErrorMessage(0xE1020000u | (static_cast<ULONG>(hr) & 0xFFFF), text);
    }
  }
  if (auto* execution = GetTargetInterface<CTetherExecution>(kTetherExecution)) execution->ResetIfPending();
  return result;
}

HRESULT CMemoryFunctionCommon::LoadProtectLines() {
  ReleaseProtectList();
  const LONG count = LineCount(ProfileInt("MemoryProtect", "MaxNum", 0));
  HRESULT result = S_OK;
  for (LONG i = 0; i < count; ++i) {
    ProtectLine line;
    if (!ReadProtectLine(ProfileString("MemoryProtect", std::to_string(i), ""), line)) continue;
    BSTR start = MakeBstr(line.start), size = MakeBstr(line.size);
    if (FAILED(AddMemoryProtect(start, size, line.access))) result = kProfileRefused;
    SysFreeString(start);
    SysFreeString(size);
  }
  return result;
}

void CMemoryFunctionCommon::ClearTargetMap() {
  auto* mapping = GetTargetInterface<CTetherMapping>(kTetherMapping);
  if (!mapping) return;
  CPtrArray areas;
  mapping->GetMapAll(areas);
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) {
    auto* area = static_cast<CMapObject*>(areas[i]);
    CMapObject number;
    number.area = area->area;
    mapping->ClearMap(&number);
    delete area;
  }
}

HRESULT CMemoryFunctionCommon::ClearMemoryCache() {
  return NoThrow([&]() -> HRESULT {
    cache_.MarkAllStale();
    return S_OK;
  });
}

HRESULT CMemoryFunctionCommon::ReservedMemory22(LONG) { return S_OK; }
HRESULT CMemoryFunctionCommon::ReservedMemory23(LONG, LONG) { return S_OK; }

HRESULT CMemoryFunctionCommon::IsAddressInRange(LONG address, LONG size) {
  return NoThrow([&]() -> HRESULT {
    if (!Target()) return 0;
    const ULONG max = MaxAddress();
    const ULONG start = static_cast<ULONG>(address);
    const ULONG end = start + static_cast<ULONG>(size) - 1;
    if (end > max) return 1;
    if (size != 0 && end < start) return 1;
    return 0;
  });
}

HRESULT CMemoryFunctionCommon::GetTargetByteOrder(SHORT* order) {
  if (!order) return E_POINTER;
  auto* info = GetTargetInterface<CTetherInfo>(kTetherInfo);
  ULONG value = 1;  // the server's answer while no target tells
  if (info) info->GetCpuInfo(8, &value);
  *order = static_cast<SHORT>(value);
  return S_OK;
}

int CMemoryFunctionCommon::OverlapsMirror(ULONG first, ULONG last) const {
  if (mirrorStart_ == 0 && mirrorEnd_ == 0) return 0;
  if (first < mirrorStart_ && last < mirrorStart_) return 0;
  return (mirrorEnd_ >= first || mirrorEnd_ >= last) ? 1 : 0;
}

HRESULT CMemoryFunctionCommon::MemoryReadDisasm(ULONG address, VARIANT* out) {
  if (!out) return E_POINTER;
  const bool fixedFour = ExtendedCalling();
  const ULONG length = fixedFour ? 4 : GetDisasmReadLength(address);
  const LONG accessRun = ConfigInt("Memory", "AccessRun", 0);
  if (memoryReadDisasmFlag_ && !MemoryAccessSuspended() && (IsStopped() || accessRun == 1 || accessRun == 2)) {
    VariantClear(out);
    return ReadMemoryArrayEx(static_cast<LONG>(address), static_cast<LONG>(length), 0, out);
  }
  if (CheckMemoryAccess(static_cast<LONG>(address), static_cast<LONG>(length), 1) == 0) return kReadSkipped;
  IDispatch* omf = nullptr;
  BSTR name = MakeBstr("SymStore.Omf");
  const HRESULT found = Application() ? Application()->get_Object(name, &omf) : E_POINTER;
  SysFreeString(name);
  if (FAILED(found) || !omf) return E_POINTER;
  zc::ComPtr<IDispatch> holder;
  holder.Attach(omf);
  VariantClear(out);
  LONG start = 0, count = 0;
  VARIANT bytesOut;
  bytesOut.vt = VT_BYREF | VT_VARIANT;
  bytesOut.pvarVal = out;
  const HRESULT hr = zo::Invoke(omf, "GetMemoryImageBytes", DISPATCH_METHOD,
                                {CComVariant(static_cast<LONG>(0)), CComVariant(static_cast<LONG>(address)),
                                 CComVariant(static_cast<LONG>(length)), CComVariant(static_cast<LONG>(-1)),
                                 zo::ByRef(&start), zo::ByRef(&count), bytesOut});
  if (hr == S_OK && static_cast<ULONG>(start) == address) {
    if (static_cast<ULONG>(count) == length) return S_OK;
    if (fixedFour && static_cast<ULONG>(count) + 2 == length && out->vt == (VT_ARRAY | VT_UI1) && out->parray) {
      SAFEARRAYBOUND bound{4, 0};
      if (SUCCEEDED(SafeArrayRedim(out->parray, &bound))) {
        for (LONG i = count; i < 4; ++i) {
          BYTE zero = 0;
          SafeArrayPutElement(out->parray, &i, &zero);
        }
        return S_OK;
      }
    }
  }
  if (MemoryAccessSuspended()) return S_OK;
  VariantClear(out);
  return ReadMemoryArrayEx(static_cast<LONG>(address), static_cast<LONG>(length), 0, out);
}

ULONG CMemoryFunctionCommon::GetDisasmReadLength(ULONG address) {
  IUnknown* found = nullptr;
  if (FindMappingInfo(static_cast<LONG>(address), 1, &found) != S_OK) return 7;
  const int index = FindMappingInfoIndex(pilothub::MapEntryToken(found));
  if (index < 0) return 7;
  pilothub::IMappingInfo* info = map_[static_cast<std::size_t>(index)].info.Get();
  const ULONG rest = ParseAuto(EntryStart(info)) + ParseAuto(EntrySize(info)) - address;
  return rest < 7 ? rest : 7;
}

// --- duplicate-attribute items ---

HRESULT CMemoryFunctionCommon::GetMemoryItem(VARIANT* key, VARIANT* value) {
  return NoThrow([&]() -> HRESULT {
    if (!key || !value) return S_OK;
    if (key->vt == VT_BSTR) {
      const std::string wanted = TextOf(key->bstrVal);
      for (const CDuplicateMapAttribute& item : duplicates_) {
        if (zw::EqualNoCase(item.attribute, wanted)) {
          VariantClear(value);
          value->vt = VT_I2;
          value->iVal = static_cast<SHORT>(item.selected);
          break;
        }
      }
      return S_OK;
    }
    const ULONG count = static_cast<ULONG>(duplicates_.size());
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, count);
    SAFEARRAY* values = SafeArrayCreateVector(VT_I2, 0, count);
    if (!names || !values) {
      if (names) SafeArrayDestroy(names);
      if (values) SafeArrayDestroy(values);
      return S_OK;
    }
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
      BSTR name = MakeBstr(duplicates_[static_cast<std::size_t>(i)].attribute);
      SafeArrayPutElement(names, &i, name);
      SysFreeString(name);
      SHORT selected = static_cast<SHORT>(duplicates_[static_cast<std::size_t>(i)].selected);
      SafeArrayPutElement(values, &i, &selected);
    }
    VariantClear(key);
    key->vt = VT_ARRAY | VT_BSTR;
    key->parray = names;
    VariantClear(value);
    value->vt = VT_ARRAY | VT_I2;
    value->parray = values;
    return S_OK;
  });
}

HRESULT CMemoryFunctionCommon::SetMemoryItem(VARIANT key, VARIANT value) {
  return NoThrow([&]() -> HRESULT {
    if (key.vt == VT_BSTR) {
      const std::string wanted = TextOf(key.bstrVal);
      for (CDuplicateMapAttribute& item : duplicates_)
        if (zw::EqualNoCase(item.attribute, wanted)) item.selected = static_cast<USHORT>(value.iVal);
      return S_OK;
    }
    if (value.vt == VT_I2) {
      for (CDuplicateMapAttribute& item : duplicates_) item.selected = value.iVal;
      return S_OK;
    }
    if (!(key.vt & VT_ARRAY) || !(value.vt & VT_ARRAY) || !key.parray || !value.parray) return S_OK;
    LONG lo = 0, hi = -1, valueLo = 0;
    SafeArrayGetLBound(key.parray, 1, &lo);
    SafeArrayGetUBound(key.parray, 1, &hi);
    SafeArrayGetLBound(value.parray, 1, &valueLo);
    VARTYPE valueType = VT_EMPTY;
    SafeArrayGetVartype(value.parray, &valueType);
    for (LONG i = 0; i <= hi - lo; ++i) {
      LONG nameIndex = lo + i, valueIndex = valueLo + i;
      BSTR name = nullptr;
      if (FAILED(SafeArrayGetElement(key.parray, &nameIndex, &name))) continue;
      CComVariant element;
      HRESULT hr = E_FAIL;
      if (valueType == VT_VARIANT) {
        hr = SafeArrayGetElement(value.parray, &valueIndex, &element);
      } else if (valueType == VT_I2 || valueType == VT_I4 || valueType == VT_UI2 || valueType == VT_UI4) {
        LONG raw = 0;
        hr = SafeArrayGetElement(value.parray, &valueIndex, &raw);
        element = CComVariant(valueType == VT_I2 ? static_cast<LONG>(static_cast<SHORT>(raw)) : raw);
      }
      if (SUCCEEDED(hr)) {
        const std::string wanted = TextOf(name);
        for (CDuplicateMapAttribute& item : duplicates_)
          if (zw::EqualNoCase(item.attribute, wanted)) item.selected = VariantShort(element);
      }
      SysFreeString(name);
    }
    return S_OK;
  });
}

}  // namespace fxbase
