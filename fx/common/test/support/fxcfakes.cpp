#include "fxcfakes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "dbgfunc/commands.h"
#include "debuggerfakes/fakeeventinfo.h"
#include "fxcommon/bytearray.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "win/profile.h"

namespace fxcfake {

namespace {

template <class... Args>
std::string Line(const char* name, Args... args) {
  std::ostringstream out;
  out << name;
  ((out << ' ' << args), ...);
  return out.str();
}

}  // namespace

void FakeManager::SetConfig(const std::string& section, const std::string& key, const std::string& value) {
  tables_.SetConfig(section, key, value);
}

bool FakeManager::LoadDefinition(const std::string& file) {
  std::vector<char> names(1 << 16), keys(1 << 16);
  GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), file.c_str());
  bool any = false;
  for (const char* section = names.data(); *section; section += std::strlen(section) + 1) {
    any = true;
    GetPrivateProfileSectionA(section, keys.data(), DWORD(keys.size()), file.c_str());
    for (const char* entry = keys.data(); *entry; entry += std::strlen(entry) + 1) {
      const char* equal = std::strchr(entry, '=');
      if (equal) SetConfig(section, std::string(entry, equal), equal + 1);
    }
  }
  return any;
}

void FakeManager::SetProfile(const std::string& section, const std::string& key, const std::string& value) {
  tables_.SetProfile(section, key, value);
}

std::string FakeManager::Profile(const std::string& section, const std::string& key) const {
  return tables_.Profile(section, key);
}

HRESULT FakeManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  const std::string* text = tables_.FindConfig(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  *value = text ? static_cast<LONG>(std::strtoul(text->c_str(), nullptr, 0)) : fallback;
  return S_OK;
}

HRESULT FakeManager::GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value) {
  const std::string* text = tables_.FindConfig(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  if (text)
    *value = zo::BstrFromAnsi(*text);
  else
    *value = fallback.vt == VT_BSTR ? SysAllocString(fallback.bstrVal) : zo::BstrFromAnsi("");
  return S_OK;
}

HRESULT FakeManager::GetConfigKeyNames(BSTR section, VARIANT* names) {
  const std::vector<std::string> keys = tables_.ConfigKeys(zo::AnsiFromBstr(section));
  if (keys.empty()) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(keys.size()));
  for (LONG i = 0; i < static_cast<LONG>(keys.size()); ++i) {
    BSTR b = zo::BstrFromAnsi(keys[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
  }
  VariantClear(names);
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = array;
  return S_OK;
}

HRESULT FakeManager::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  const std::string* text = tables_.FindProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  *value = text ? static_cast<LONG>(std::strtol(text->c_str(), nullptr, 10)) : fallback;
  return S_OK;
}

HRESULT FakeManager::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  const std::string* text = tables_.FindProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key));
  *value = text ? zo::BstrFromAnsi(*text) : SysAllocString(fallback);
  return S_OK;
}

HRESULT FakeManager::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  tables_.SetProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), std::to_string(value));
  return S_OK;
}

HRESULT FakeManager::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  tables_.SetProfile(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), zo::AnsiFromBstr(value));
  return S_OK;
}

HRESULT FakeManager::SetProfileModified(SHORT) {
  ++profileModified;
  return S_OK;
}

HRESULT FakeManager::IsStopped() { return stopped ? 1 : 0; }
HRESULT FakeManager::IsNotConnected() { return connected ? S_OK : S_FALSE; }

void UseLineDisassembler(FakeManager& manager, std::function<int(int, int, unsigned char*, int*, char*)> disasm,
                         int mode) {
  manager.disassembler = [disasm, mode](ULONG address, const std::vector<unsigned char>& code, SHORT* length,
                                        std::string* text) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, code.data(), std::min<std::size_t>(code.size(), sizeof bytes));
    char out[256] = {};
    int n = 0;
    if (disasm(mode, int(address), bytes, &n, out) != 0) return false;
    *length = SHORT(n);
    *text = out;
    while (!text->empty() && text->back() == '\n') text->pop_back();
    return true;
  };
}

HRESULT FakeManager::GetTimerValueText(LONG kind, LONG index, BSTR* text) {
  calls.push_back(Line("GetTimerValueText", kind, index));
  *text = zo::BstrFromAnsi("12us");
  return S_OK;
}

HRESULT FakeManager::SetTimerClock(LONG which, LONG clockKind) {
  calls.push_back(Line("SetTimerClock", which, clockKind));
  timerClock = SHORT(clockKind);
  return S_OK;
}

HRESULT FakeManager::GetTimerClock(LONG which, SHORT* clockKind) {
  calls.push_back(Line("GetTimerClock", which));
  *clockKind = timerClock;
  return S_OK;
}

HRESULT FakeManager::ClearTimer(LONG kind, LONG index) {
  calls.push_back(Line("ClearTimer", kind, index));
  return S_OK;
}

HRESULT FakeManager::GetStopCount(LONG* count) {
  *count = stopCount;
  return S_OK;
}

HRESULT FakeManager::get_LoadRefreshing(SHORT* value) {
  *value = loadRefreshing;
  return S_OK;
}

HRESULT FakeManager::ResetGo() {
  ++resetGoes;
  return resetGoAnswer;
}

HRESULT FakeManager::GetStopCause(LONG* value) {
  *value = stopCause;
  return S_OK;
}

HRESULT FakeManager::GetMaxAddress(LONG* value) {
  *value = maxAddress;
  return S_OK;
}

HRESULT FakeManager::MaskAddress(LONG* address) {
  *address = static_cast<LONG>(static_cast<ULONG>(*address) & addressMask);
  return S_OK;
}

HRESULT FakeManager::get_Timeout(LONG* seconds) {
  *seconds = timeout;
  return S_OK;
}

HRESULT FakeManager::GetFirmwareFolder(BSTR* folder) {
  *folder = zo::BstrFromAnsi(firmwareFolder);
  return S_OK;
}

HRESULT FakeManager::ShowErrorMessage(LONG code, BSTR text) {
  messages.emplace_back(static_cast<ULONG>(code), zo::AnsiFromBstr(text));
  return S_OK;
}

HRESULT FakeManager::get_LoadPending(SHORT* value) {
  *value = loadPending;
  return S_OK;
}

HRESULT FakeManager::put_LoadPending(SHORT value) {
  loadPendingPuts.push_back(value);
  loadPending = value == -1 ? -1 : 0;
  return S_OK;
}

HRESULT FakeManager::SetSPRegister(LONG value) {
  calls.push_back(Line("SetSPRegister", value));
  return S_OK;
}

HRESULT FakeManager::GetPCRegister(LONG* value, LONG* bytes) {
  *value = programCounter;
  *bytes = 4;
  return S_OK;
}

HRESULT FakeManager::GetMappingInfoList(VARIANT* list) {
  if (map.empty()) return pilothub::kNotCarriedOut;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(map.size()));
  for (LONG i = 0; i < static_cast<LONG>(map.size()); ++i) {
    ULONG entry = static_cast<ULONG>(i + 1);
    SafeArrayPutElement(array, &i, &entry);
  }
  if (list->vt == (VT_BYREF | VT_ARRAY | VT_UI4) && list->pparray) {
    *list->pparray = array;
  } else {
    VariantClear(list);
    list->vt = VT_ARRAY | VT_UI4;
    list->parray = array;
  }
  return S_OK;
}

#define FXCFAKE_AREA_TEXT(Member, field)                                         \
  HRESULT FakeManager::Member(LONG entry, BSTR* text) {                          \
    if (entry < 1 || entry > static_cast<LONG>(map.size())) return E_INVALIDARG; \
    *text = zo::BstrFromAnsi(map[static_cast<std::size_t>(entry - 1)].field);    \
    return S_OK;                                                                 \
  }
FXCFAKE_AREA_TEXT(GetMapAreaStart, start)
FXCFAKE_AREA_TEXT(GetMapAreaSize, size)
FXCFAKE_AREA_TEXT(GetMapAreaAttribute, attribute)
FXCFAKE_AREA_TEXT(GetMapAreaName, name)
#undef FXCFAKE_AREA_TEXT

HRESULT FakeManager::ReadMemoryBlock(LONG address, LONG, LONG count, LONG* result) {
  calls.push_back(Line("ReadMemoryBlock", address, count));
  ULONG value = 0;
  for (LONG i = 0; i < count && i < 4; ++i) {
    auto it = memory.find(static_cast<ULONG>(address + i));
    value |= static_cast<ULONG>(it == memory.end() ? 0 : it->second) << (8 * i);
  }
  *result = static_cast<LONG>(value);
  return S_OK;
}

HRESULT FakeManager::GetInterrupt(LONG* state) {
  *state = interrupt;
  return S_OK;
}

HRESULT FakeManager::GetStepInterrupt(LONG* state) {
  *state = stepInterrupt;
  return S_OK;
}

HRESULT FakeManager::ReservedTargetKavel26(SHORT* value) {
  *value = kavel26;
  return S_OK;
}

HRESULT FakeManager::SetEventsEnabled(VARIANT list, LONG enable) {
  const ULONG number = list.vt == VT_UI4 ? list.ulVal : 0;
  calls.push_back(Line("SetEventsEnabled", number, enable));
  if (enable)
    switchedOffEvents.erase(number);
  else
    switchedOffEvents.insert(number);
  return S_OK;
}

HRESULT FakeManager::GetFunctionIdByName(BSTR name, LONG* id) {
  auto it = named.find(zo::AnsiFromBstr(name));
  if (it == named.end()) return DISP_E_UNKNOWNNAME;
  *id = static_cast<LONG>(std::distance(named.begin(), it)) + 1;
  return S_OK;
}

HRESULT FakeManager::CallFunction(LONG id, VARIANT, VARIANT* out) {
  if (id < 1 || static_cast<std::size_t>(id) > named.size()) return static_cast<HRESULT>(0x8004FF00u);
  auto it = std::next(named.begin(), id - 1);
  calls.push_back("CallFunction " + it->first);
  if (out) {
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = it->second;
  }
  return S_OK;
}

HRESULT FakeManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IDebugCommon && !named.empty()) {
    AddRef();
    *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
    return S_OK;
  }
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_IRegisterCommand ||
      riid == pilothub::IID_IMemoryCommand || riid == pilothub::IID_IExecutionCommand ||
      riid == pilothub::IID_ITargetKavelCommand || riid == pilothub::IID_IEventCommand ||
      riid == pilothub::IID_ITargetCommand || (timerCommand && riid == pilothub::IID_ITimerCommand)) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

// --- the emulator trace modules' members ---

HRESULT FakeManager::DeleteProfileSection(VARIANT, BSTR section) {
  tables_.DeleteProfileSection(zo::AnsiFromBstr(section));
  return S_OK;
}

#define FXCFAKE_SHORT_ANSWER(Member, field)   \
  HRESULT FakeManager::Member(SHORT* value) { \
    *value = field;                           \
    return S_OK;                              \
  }
FXCFAKE_SHORT_ANSWER(GetTargetInfoWord0, targetWord0)
FXCFAKE_SHORT_ANSWER(GetTargetInfoWord2, targetWord2)
FXCFAKE_SHORT_ANSWER(GetTargetInfoItem1, targetItem1)
FXCFAKE_SHORT_ANSWER(GetCurrentMode, currentBank)
FXCFAKE_SHORT_ANSWER(GetFlashMode, flashMode)
#undef FXCFAKE_SHORT_ANSWER

HRESULT FakeManager::GetTargetInfoItem8(SHORT* value) {
  if (targetItem8 == -1) return E_NOTIMPL;
  *value = targetItem8;
  return S_OK;
}

HRESULT FakeManager::FormatAddress(LONG address, BSTR* text) {
  char out[24];
  std::snprintf(out, sizeof out, "%0*X", addressDigits, static_cast<unsigned>(address));
  *text = zo::BstrFromAnsi(out);
  return S_OK;
}

HRESULT FakeManager::DisassembleMemory(LONG bank, LONG address, VARIANT data, SHORT* length, BSTR* text) {
  ++disassemblies;
  lastDisassemblyBank = bank;
  if (disassembler) {
    const std::vector<unsigned char> code = fxc::BytesOfVariant(data);
    std::string out;
    if (!disassembler(static_cast<ULONG>(address), code, length, &out)) return pilothub::kNotCarriedOut;
    *text = zo::BstrFromAnsi(out);
    return S_OK;
  }
  auto it = instructions.find(static_cast<ULONG>(address));
  *length = it == instructions.end() ? 1 : it->second.first;
  *text = zo::BstrFromAnsi(it == instructions.end() ? "NOP" : it->second.second);
  return S_OK;
}

HRESULT FakeManager::ReadMemoryArrayEx(LONG address, LONG count, LONG, VARIANT* data) {
  std::vector<unsigned char> bytes;
  for (LONG i = 0; i < count; ++i) {
    auto it = memory.find(static_cast<ULONG>(address + i));
    bytes.push_back(it == memory.end() ? 0 : it->second);
  }
  fxc::PutByteArray(bytes, data->vt == (VT_VARIANT | VT_BYREF) ? data->pvarVal : data);
  return S_OK;
}

HRESULT FakeManager::FindMappingInfo(LONG start, LONG size, IUnknown** found) {
  *found = nullptr;
  const ULONG a = static_cast<ULONG>(start);
  for (std::size_t i = 0; i < map.size(); ++i) {
    const ULONG from = static_cast<ULONG>(std::strtoul(map[i].start.c_str(), nullptr, 0));
    const ULONG bytes = static_cast<ULONG>(std::strtoul(map[i].size.c_str(), nullptr, 0));
    if (a >= from && static_cast<unsigned long long>(a - from) + static_cast<ULONG>(size > 0 ? size : 1) <= bytes) {
      *found = reinterpret_cast<IUnknown*>(static_cast<std::uintptr_t>(i + 1));
      return S_OK;
    }
  }
  return pilothub::kNotCarriedOut;
}

HRESULT FakeManager::IsRomArea(LONG entry) {
  if (entry < 1 || entry > static_cast<LONG>(map.size())) return S_FALSE;
  const std::string& a = map[static_cast<std::size_t>(entry - 1)].attribute;
  return a.find("rom") != std::string::npos && a != "ibrom" ? S_OK : S_FALSE;
}

HRESULT FakeManager::IsAddressMapped(LONG entry) {
  if (entry < 1 || entry > static_cast<LONG>(map.size())) return S_FALSE;
  const std::string& a = map[static_cast<std::size_t>(entry - 1)].attribute;
  return a.find("ram") != std::string::npos && a.find("ifram") == std::string::npos ? S_OK : S_FALSE;
}

HRESULT FakeManager::GetResetVectorAddress(LONG* address) {
  *address = resetVector;
  return S_OK;
}

HRESULT FakeManager::AdjustAddress(LONG* address, LONG flags) {
  calls.push_back(Line("AdjustAddress", *address, flags));
  *address = static_cast<LONG>(static_cast<ULONG>(*address) & adjustMask);
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeManager*) {
  using F = FakeManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_VARIANT, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetConfigKeyNames, VT_BSTR, VT_VARIANT | VT_BYREF>("GetConfigKeyNames"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetProfileString"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::WriteProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>("WriteProfileString"),
          zo::Method<&F::SetProfileModified, VT_I2>("SetProfileModified"),
          zo::Method<&F::IsStopped>("IsStopped"),
          zo::Method<&F::IsNotConnected>("IsNotConnected"),
          zo::Method<&F::GetStopCause, kRefI4>("GetStopCause"),
          zo::Method<&F::GetMaxAddress, kRefI4>("GetMaxAddress"),
          zo::Method<&F::MaskAddress, kRefI4>("MaskAddress"),
          zo::PropGet<&F::get_Timeout, kRefI4>("Timeout"),
          zo::Method<&F::GetFirmwareFolder, kRefBstr>("GetFirmwareFolder"),
          zo::Method<&F::ShowErrorMessage, VT_I4, VT_BSTR>("ShowErrorMessage"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
          zo::Method<&F::SetSPRegister, VT_I4>("SetSPRegister"),
          zo::Method<&F::GetPCRegister, kRefI4, kRefI4>("GetPCRegister"),
          zo::Method<&F::GetMappingInfoList, VT_VARIANT | VT_BYREF>("GetMappingInfoList"),
          zo::Method<&F::GetMapAreaStart, VT_I4, kRefBstr>("GetMapAreaStart"),
          zo::Method<&F::GetMapAreaSize, VT_I4, kRefBstr>("GetMapAreaSize"),
          zo::Method<&F::GetMapAreaAttribute, VT_I4, kRefBstr>("GetMapAreaAttribute"),
          zo::Method<&F::ReadMemoryBlock, VT_I4, VT_I4, VT_I4, kRefI4>("ReadMemoryBlock"),
          zo::Method<&F::GetInterrupt, kRefI4>("GetInterrupt"),
          zo::Method<&F::GetStepInterrupt, kRefI4>("GetStepInterrupt"),
          zo::Method<&F::ReservedTargetKavel26, kRefI2>("ReservedTargetKavel26"),
          zo::Method<&F::SetEventsEnabled, VT_VARIANT, VT_I4>("SetEventsEnabled"),
          zo::Method<&F::DeleteProfileSection, VT_VARIANT, VT_BSTR>("DeleteProfileSection"),
          zo::Method<&F::GetTargetInfoWord0, kRefI2>("GetTargetInfoWord0"),
          zo::Method<&F::GetTargetInfoWord2, kRefI2>("GetTargetInfoWord2"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::Method<&F::GetTargetInfoItem8, kRefI2>("GetTargetInfoItem8"),
          zo::Method<&F::FormatAddress, VT_I4, kRefBstr>("FormatAddress"),
          zo::Method<&F::GetCurrentMode, kRefI2>("GetCurrentMode"),
          zo::Method<&F::DisassembleMemory, VT_I4, VT_I4, VT_VARIANT, kRefI2, kRefBstr>("DisassembleMemory"),
          zo::Method<&F::ReadMemoryArrayEx, VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>("ReadMemoryArrayEx"),
          zo::Method<&F::FindMappingInfo, VT_I4, VT_I4, VT_UNKNOWN | VT_BYREF>("FindMappingInfo"),
          zo::Method<&F::IsRomArea, VT_I4>("IsRomArea"),
          zo::Method<&F::IsAddressMapped, VT_I4>("IsAddressMapped"),
          zo::Method<&F::GetResetVectorAddress, kRefI4>("GetResetVectorAddress"),
          zo::Method<&F::AdjustAddress, kRefI4, VT_I4>("AdjustAddress"),
          zo::Method<&F::GetFlashMode, kRefI2>("GetFlashMode"),
          zo::Method<&F::GetStopCount, kRefI4>("GetStopCount"),
          zo::PropGet<&F::get_LoadRefreshing, kRefI2>("LoadRefreshing"),
          zo::Method<&F::ResetGo>("ResetGo"),
          zo::Method<&F::GetMapAreaName, VT_I4, kRefBstr>("GetMapAreaName"),
          zo::Method<&F::GetTimerValueText, VT_I4, VT_I4, kRefBstr>("GetTimerValueText"),
          zo::Method<&F::SetTimerClock, VT_I4, VT_I4>("SetTimerClock"),
          zo::Method<&F::GetTimerClock, VT_I4, kRefI2>("GetTimerClock"),
          zo::Method<&F::ClearTimer, VT_I4, VT_I4>("ClearTimer"),
          zo::Method<&F::GetEventItems, VT_VARIANT>("GetEventItems"),
          zo::Method<&F::IsItemSet, VT_UI4>("IsItemSet"),
          zo::Method<&F::IsEventPoint, VT_UI4>("IsEventPoint"),
          zo::Method<&F::GetEventTrigger, VT_UI4, kRefI2>("GetEventTrigger"),
          zo::Method<&F::GetEventAddressRange, VT_UI4, kRefI4, kRefI4>("GetEventAddressRange"),
          zo::Method<&F::GetEventText, VT_UI4, kRefBstr>("GetEventText"),
          zo::Method<&F::CopyItem, VT_UI4, VT_UNKNOWN | VT_BYREF>("CopyItem"),
      });
  return table;
}

// --- the trace modules' event lookup ---

namespace {
const FakeManager::TraceEvent* FxcTraceEventOf(const std::vector<FakeManager::TraceEvent>& events, ULONG number) {
  for (const FakeManager::TraceEvent& e : events)
    if (e.number == number) return &e;
  return nullptr;
}
}  // namespace

HRESULT FakeManager::GetEventItems(VARIANT list) {
  calls.push_back("GetEventItems");
  if (eventListFails) return pilothub::kNotCarriedOut;
  std::vector<ULONG> numbers;
  for (const TraceEvent& e : traceEvents) numbers.push_back(e.number);
  numbers.insert(numbers.end(), tuningTriggerEvents.begin(), tuningTriggerEvents.end());
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(numbers.size()));
  for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i)
    SafeArrayPutElement(array, &i, &numbers[static_cast<std::size_t>(i)]);
  if (list.vt == (VT_BYREF | VT_VARIANT) && list.pvarVal) {
    VariantClear(list.pvarVal);
    list.pvarVal->vt = VT_ARRAY | VT_UI4;
    list.pvarVal->parray = array;
    return S_OK;
  }
  if (list.vt == (VT_BYREF | VT_ARRAY | VT_UI4) && list.pparray) {
    *list.pparray = array;
    return S_OK;
  }
  SafeArrayDestroy(array);
  return E_INVALIDARG;
}

HRESULT FakeManager::IsItemSet(ULONG event) {
  if (tuningTriggerEvents.count(event)) return switchedOffEvents.count(event) ? S_FALSE : S_OK;
  const TraceEvent* e = FxcTraceEventOf(traceEvents, event);
  return e && e->enabled ? S_OK : S_FALSE;
}

HRESULT FakeManager::IsEventPoint(ULONG event) {
  if (tuningTriggerEvents.count(event)) return S_OK;
  const TraceEvent* e = FxcTraceEventOf(traceEvents, event);
  return e && e->eventPoint ? S_OK : S_FALSE;
}

HRESULT FakeManager::GetEventTrigger(ULONG event, SHORT* level) {
  *level = -1;
  if (tuningTriggerEvents.count(event)) {
    *level = 0;
    return S_OK;
  }
  const TraceEvent* e = FxcTraceEventOf(traceEvents, event);
  if (!e || !e->levelKnown) return pilothub::kNotCarriedOut;
  *level = e->level;
  return S_OK;
}

HRESULT FakeManager::GetEventAddressRange(ULONG event, LONG* start, LONG* end) {
  *start = *end = -1;
  const TraceEvent* e = FxcTraceEventOf(traceEvents, event);
  if (!e) return pilothub::kNotCarriedOut;
  *start = e->start;
  *end = e->end;
  return S_OK;
}

HRESULT FakeManager::GetEventText(ULONG event, BSTR* text) {
  const TraceEvent* e = FxcTraceEventOf(traceEvents, event);
  if (!e) return pilothub::kNotCarriedOut;
  *text = zo::BstrFromAnsi(e->text);
  return S_OK;
}

HRESULT FakeManager::CopyItem(ULONG event, IUnknown** copy) {
  *copy = nullptr;
  const TraceEvent* e = FxcTraceEventOf(traceEvents, event);
  if (!e) return pilothub::kNotCarriedOut;
  auto info = zc::MakeObject<dbgfake::FakeEventInfo>();
  info->numbers["EventId"] = e->eventId;
  info->numbers["AddressCondition"] = e->addressCondition;
  info->numbers["StatusValue"] = e->statusValue;
  info->numbers["AddressSValue"] = e->address;
  info->numbers["Trigger"] = e->trigger;
  *copy = static_cast<pilothub::IEventInfo*>(info.Detach());
  return S_OK;
}

// --- the target ---

std::vector<std::string> FakeTarget::Calls(const std::string& name) const {
  std::vector<std::string> found;
  for (const std::string& line : log)
    if (line == name || line.rfind(name + " ", 0) == 0) found.push_back(line);
  return found;
}

CTetherCommand* FakeTarget::GetInterface(int kind) {
  if (!kinds.count(kind)) return nullptr;
  switch (kind) {
    case kTetherProgram:
      return static_cast<CTetherProgram*>(this);
    case kTetherInfo:
      return static_cast<CTetherInfo*>(this);
    case kTetherStatus:
      return static_cast<CTetherStatus*>(this);
    case kTetherMemory:
      return static_cast<CTetherMemory*>(this);
    case kTetherExecution:
      return static_cast<CTetherExecution*>(this);
    case kTetherStealClock:
      return static_cast<CTetherStealClock*>(this);
    case kTetherDebugComm:
      return static_cast<CTetherDebugComm*>(this);
    case kTetherCoverage:
      return static_cast<CTetherCoverage*>(this);
    case kTetherOption:
      return static_cast<CTetherOption*>(this);
    case kTetherKavelCommand:
      return static_cast<CTetherKavelCommand*>(this);
    case kTetherUsbCommand:
      return static_cast<CTetherUsbCommand*>(this);
    case kTetherCommonTetherCommand:
      return static_cast<CTetherCommonTetherCommand*>(this);
    default:
      return nullptr;
  }
}

int FakeTarget::ExtendedCommand(const char* name, int count, void* data, void* reserved) {
  std::string line = Line("ExtendedCommand", name, count);
  if (std::string(name) == "SetTargetClock" && data)
    for (int i = 0; i < count; ++i) line += " " + std::to_string(static_cast<const LONG*>(data)[i]);
  log.push_back(line);
  extendedData = data;
  auto it = extendedOut.find(name);
  if (it != extendedOut.end() && reserved) *static_cast<int*>(reserved) = it->second;
  return extendedAnswer;
}

int FakeTarget::SetProgramDefine(CTargetProgramDefine* definition) {
  definition_ = definition;
  log.push_back("SetProgramDefine");
  return 0;
}

int FakeTarget::CheckFirmwareVersion(int kind) {
  log.push_back(Line("CheckFirmwareVersion", kind));
  return 0;
}

int FakeTarget::Boot(short mode) {
  log.push_back(Line("Boot", mode));
  return bootAnswer;
}

int FakeTarget::DownloadFirmware(int fpga, int code) {
  log.push_back(Line("DownloadFirmware", fpga, code));
  return 0;
}

int FakeTarget::GetCpuInfo(int kind, ULONG* value) {
  auto it = cpuInfo.find(kind);
  *value = it == cpuInfo.end() ? 0 : it->second;
  return 0;
}

void FakeTarget::GetInfoValue(int kind, int* value) {
  auto it = infoValues.find(kind);
  *value = it == infoValues.end() ? 0 : it->second;
}

void FakeTarget::SetProcessorName(const char* name) { log.push_back(Line("SetProcessorName", name)); }

int FakeTarget::GetTargetProcessorNames(CStringArray& names) {
  names.Add(CString("SIMPROC"));
  return 0;
}

int FakeTarget::SetStatusRequest(CTetherStatusRequest* request) {
  log.push_back(
      Line("SetStatusRequest", request->interval, request->userStatus, request->cpuStatus, request->emulatorStatus));
  return 0;
}

int FakeTarget::GetVersionList(CStringArray& list) {
  for (const std::string& line : versionList) list.Add(CString(line.c_str()));
  return 0;
}

int FakeTarget::SetVerify(int on) {
  log.push_back(Line("SetVerify", on));
  verify = on;
  return 0;
}

int FakeTarget::GetStatus(ULONG* value) {
  *value = static_cast<ULONG>(status[9]);
  return executionAnswer;
}

int FakeTarget::SetWaitBreak(int mode) {
  log.push_back(Line("SetWaitBreak", mode));
  return executionAnswer;
}

int FakeTarget::ExecutionReserved1(int value) {
  log.push_back(Line("ExecutionReserved1", value));
  return executionAnswer;
}

int FakeTarget::ExecutionReserved2(int value) {
  log.push_back(Line("ExecutionReserved2", value));
  return executionAnswer;
}

int FakeTarget::SetStealClock(int kind, int value) {
  log.push_back(Line("SetStealClock", kind, value));
  if (stealAnswer >= 0 && kind == 1) stealMode = value;
  return stealAnswer;
}

int FakeTarget::SetCommTimeout(LONG milliseconds) {
  log.push_back(Line("SetCommTimeout", milliseconds));
  if (commAnswer >= 0) commMilliseconds = milliseconds;
  return commAnswer;
}

int FakeTarget::GetCommTimeout(LONG* milliseconds) {
  *milliseconds = commMilliseconds;
  return commAnswer;
}

int FakeTarget::SetCoverage(int code) {
  log.push_back(Line("SetCoverage", code));
  return coverageAnswer;
}

int FakeTarget::ReadCoverage(ULONG* address, unsigned* size, unsigned char* buffer) {
  coverageReads.push_back(*address);
  if (coverageAnswer < 0) return coverageAnswer;
  for (unsigned j = 0; j < *size; ++j) {
    unsigned char byte = 0;
    for (unsigned k = 0; k < 8; ++k)
      if (covered.count(*address + 8 * j + k)) byte |= static_cast<unsigned char>(1u << k);
    buffer[j] = byte;
  }
  return 0;
}

int FakeTarget::SetOption(int kind, CDWordArray& values) {
  std::string line = Line("SetOption", kind);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) line += " " + std::to_string(values.GetAt(i));
  log.push_back(line);
  return optionAnswer;
}

int FakeTarget::GetOption(int kind, CDWordArray& values) {
  auto it = optionValues.find(kind);
  if (it == optionValues.end()) return -1;
  values.RemoveAll();
  for (DWORD v : it->second) values.Add(v);
  return 0;
}

int FakeTarget::SetTargetTimeOut(int value) {
  log.push_back(Line("SetTargetTimeOut", value));
  return 0;
}

int FakeTarget::GetStatusField(int key, int* value) {
  *value = status[100 + key];
  return 0;
}

int FakeTarget::SuspendControl(int mode) {
  log.push_back(Line("SuspendControl", mode));
  return 0;
}

int FakeTarget::SetStandAloneMode(int mode) {
  log.push_back(Line("SetStandAloneMode", mode));
  return 0;
}

int FakeTarget::SetStealClockInfo(const char* processor) {
  log.push_back(Line("SetStealClockInfo", processor));
  return 0;
}

int FakeTarget::SetCommonParameter(int kind, const LONG* request) {
  const ULONG v = static_cast<ULONG>(request[1]);
  char bytes[32];
  std::snprintf(bytes, sizeof bytes, "%02x %02x %02x %02x", (v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF,
                v & 0xFF);
  log.push_back(Line("SetCommonParameter", kind, request[0], bytes));
  return 0;
}

int FakeTarget::ReadValues(ULONG* address, int* count, int width, int space, CDWordArray& values) {
  log.push_back(Line("ReadValues", *address, *count, width, space));
  for (DWORD v : debugValues) values.Add(v);
  return 0;
}

int FakeTarget::WriteValues(ULONG* address, CDWordArray& values, int width, int space) {
  std::string line = Line("WriteValues", *address, width, space);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) line += " " + std::to_string(values.GetAt(i));
  log.push_back(line);
  return 0;
}

}  // namespace fxcfake
