#include "debuggerfakes/fakeevents.h"

#include <algorithm>
#include <cstdio>

#include "debuggerfakes/fakeeventinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace dbgfake {

namespace {

std::vector<DWORD> Handles(const VARIANT& v) {
  std::vector<DWORD> out;
  const VARIANT* held = v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal ? v.pvarVal : &v;
  if (held->vt == VT_UI4) out.push_back(held->ulVal);
  SAFEARRAY* array = held->vt == (VT_ARRAY | VT_UI4) ? held->parray : nullptr;
  if (held->vt == (VT_BYREF | VT_ARRAY | VT_UI4) && held->pparray) array = *held->pparray;
  if (array) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      DWORD h = 0;
      SafeArrayGetElement(array, &i, &h);
      out.push_back(h);
    }
  }
  return out;
}

HRESULT PutHandles(VARIANT list, const std::vector<DWORD>& handles) {
  if (list.vt != (VT_BYREF | VT_ARRAY | VT_UI4) || !list.pparray) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(handles.size()));
  for (LONG i = 0; i < static_cast<LONG>(handles.size()); ++i) {
    DWORD h = handles[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &h);
  }
  *list.pparray = array;
  return S_OK;
}

}  // namespace

std::string HandleText(const VARIANT& v) {
  std::string text;
  for (DWORD h : Handles(v)) text += (text.empty() ? "" : ",") + std::to_string(h);
  return text;
}

void FakeEventTable::Add(DWORD handle, TableEvent event) {
  for (DWORD m : event.members) events[m].owner = handle;
  events[handle] = std::move(event);
  order.push_back(handle);
}

bool FakeEventTable::Called(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

int FakeEventTable::Count(const std::string& prefix) const {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

HRESULT FakeEventTable::Answer(const std::string& member, HRESULT fallback) {
  auto it = answers.find(member);
  if (it == answers.end() || it->second.empty()) return fallback;
  const HRESULT hr = it->second.front();
  it->second.pop_front();
  return hr;
}

HRESULT FakeEventTable::IsKindUnusable(LONG kind) { return unusableKinds.count(kind) ? S_FALSE : S_OK; }

HRESULT FakeEventTable::GetItemKind(ULONG object, LONG* kind) {
  auto it = events.find(object);
  if (kind) *kind = it == events.end() ? -1 : it->second.kind;
  return it == events.end() ? static_cast<HRESULT>(0x80049300) : S_OK;
}

HRESULT FakeEventTable::GetTopLevelItems(VARIANT list) {
  std::vector<DWORD> top;
  for (DWORD h : order)
    if (events.count(h)) top.push_back(h);
  return PutHandles(list, top);
}

HRESULT FakeEventTable::GetConnectionMembers(ULONG connection, VARIANT list) {
  auto it = events.find(connection);
  if (it == events.end()) return static_cast<HRESULT>(0x80049300);
  if (it->second.members.size() < 2) return E_INVALIDARG;
  return PutHandles(list, it->second.members);
}

HRESULT FakeEventTable::GetEventOwner(ULONG event, ULONG* connection) {
  auto it = events.find(event);
  if (it == events.end()) return static_cast<HRESULT>(0x80049300);
  if (it->second.owner == 0) return E_INVALIDARG;
  if (connection) *connection = it->second.owner;
  return S_OK;
}

HRESULT FakeEventTable::GetEventTrigger(ULONG object, SHORT* trigger) {
  auto it = events.find(object);
  if (trigger) *trigger = it == events.end() ? -1 : it->second.trigger;
  return it == events.end() ? static_cast<HRESULT>(0x80049300) : S_OK;
}

HRESULT FakeEventTable::GetEventText(ULONG object, BSTR* text) {
  auto it = events.find(object);
  if (text) *text = zo::BstrFromAnsi(it == events.end() ? "" : it->second.caption.c_str());
  return S_OK;
}

HRESULT FakeEventTable::GetEventImageIndex(ULONG object, LONG* image) {
  auto it = events.find(object);
  if (image) *image = it == events.end() ? -1 : it->second.image;
  return S_OK;
}

HRESULT FakeEventTable::GetMarkerImage(LONG image, SHORT style, LONG* converted) {
  if (converted) *converted = image + 100 * style;
  return S_OK;
}

HRESULT FakeEventTable::IsItemSet(ULONG object) {
  auto it = events.find(object);
  if (it == events.end()) return static_cast<HRESULT>(0x80049300);
  return it->second.enabled ? S_OK : S_FALSE;
}

HRESULT FakeEventTable::IsEventPoint(ULONG event) {
  auto it = events.find(event);
  return it != events.end() && (it->second.kind == 2 || it->second.kind == 9) ? S_OK : S_FALSE;
}

HRESULT FakeEventTable::SetEventsEnabled(VARIANT list, LONG enable) {
  const std::vector<DWORD> handles = Handles(list);
  Log("EnableEvents " + HandleText(list) + " " + std::to_string(enable));
  const HRESULT answer = Answer("EnableEvents", S_OK);
  if (FAILED(answer)) return answer;
  for (DWORD h : handles) {
    if (refuseEnable.count(h)) return static_cast<HRESULT>(0x80049400);
    if (events.count(h)) events[h].enabled = enable != 0;
    if (!enable && freeing.count(h)) pending = false;
  }
  return answer;
}

HRESULT FakeEventTable::RemoveEventItems(VARIANT list) {
  Log("DeleteEvents " + HandleText(list));
  for (DWORD h : Handles(list)) events.erase(h);
  return Answer("DeleteEvents", S_OK);
}

HRESULT FakeEventTable::EnableEvent(ULONG object, LONG asBreak) {
  Log("EnableEvent " + std::to_string(object) + " " + std::to_string(asBreak));
  return Answer("EnableEvent", S_OK);
}

HRESULT FakeEventTable::CreateEventConnection(VARIANT list, SHORT type, SHORT trigger, BSTR name) {
  Log("AddEventByType " + HandleText(list) + " " + std::to_string(type) + " " + std::to_string(trigger) + " " +
      zo::AnsiFromBstr(name));
  return Answer("AddEventByType", S_OK);
}

HRESULT FakeEventTable::AddEventToConnection(ULONG connection, ULONG event) {
  Log("AddEventToConnection " + std::to_string(connection) + " " + std::to_string(event));
  return Answer("AddEventToConnection", S_OK);
}

HRESULT FakeEventTable::IsNoShortagePending() { return pending ? S_OK : S_FALSE; }

HRESULT FakeEventTable::GetShortageCandidates(VARIANT list, LONG* detail) {
  if (detail) *detail = shortageKind;
  if (holders.empty()) return S_FALSE;
  return PutHandles(list, holders);
}

HRESULT FakeEventTable::GetResourceShortageAction(LONG* action) {
  if (action) *action = shortageAction;
  return S_OK;
}

HRESULT FakeEventTable::SetResourceShortageAction(LONG action) {
  Log("SetResourceShortageAction " + std::to_string(action));
  shortageAction = action;
  return S_OK;
}

HRESULT FakeEventTable::HasNoBreakMap() { return breakMap ? S_OK : S_FALSE; }

HRESULT FakeEventTable::GetBreakMapAreaIndices(VARIANT list) {
  if (!breakMap) return S_FALSE;
  std::vector<DWORD> entries(breakEntries.begin(), breakEntries.end());
  return PutHandles(list, entries);
}

HRESULT FakeEventTable::GetBreakMapArea(LONG index, LONG* start) {
  auto it = breakStarts.find(index);
  if (it == breakStarts.end()) return static_cast<HRESULT>(0x80049300);
  if (start) *start = it->second;
  return S_OK;
}

HRESULT FakeEventTable::SetBreakMapArea(LONG index, LONG address) {
  char text[48];
  std::snprintf(text, sizeof text, "SetBreakMapAddress %d 0x%X", static_cast<int>(index),
                static_cast<unsigned>(address));
  Log(text);
  const HRESULT hr = Answer("SetBreakMapAddress", S_OK);
  if (SUCCEEDED(hr)) breakStarts[index] = address;
  return hr;
}

HRESULT FakeEventTable::GetBreakMapAreaSize(LONG* size) {
  if (size) *size = blockSize;
  return S_OK;
}

HRESULT FakeEventTable::SetBreakMapAuto(LONG mode) {
  Log("SetBreakMapAuto " + std::to_string(mode));
  breakAuto = mode;
  return Answer("SetBreakMapAuto", S_OK);
}

HRESULT FakeEventTable::GetBreakMapAuto(LONG* mode) {
  if (mode) *mode = breakAuto;
  return S_OK;
}

HRESULT FakeEventTable::IsBreakMapComplete() { return Answer("CheckBreakMapWarning", S_FALSE); }

HRESULT FakeEventTable::HasBreakKindEvent(VARIANT list) {
  Log("CheckEventsInUse " + HandleText(list));
  return Answer("CheckEventsInUse", S_FALSE);
}

HRESULT FakeEventTable::AddEventAtLine(BSTR file, LONG line, LONG kind, SHORT resolveFlag) {
  Log("AddLineBreak " + zo::AnsiFromBstr(file) + " " + std::to_string(line) + " " + std::to_string(kind) + " " +
      std::to_string(resolveFlag));
  return Answer("AddLineBreak", S_OK);
}

HRESULT FakeEventTable::AddEventAtLines(BSTR file, LONG start, LONG end, SHORT trigger, SHORT resolveFlag) {
  Log("AddLineRangeEvent " + zo::AnsiFromBstr(file) + " " + std::to_string(start) + " " + std::to_string(end) + " " +
      std::to_string(trigger) + " " + std::to_string(resolveFlag));
  return Answer("AddLineRangeEvent", S_OK);
}

HRESULT FakeEventTable::AddBreakAtAddress(LONG address, LONG kind) {
  Log("AddAddressBreak " + std::to_string(address) + " " + std::to_string(kind));
  return Answer("AddAddressBreak", S_OK);
}

HRESULT FakeEventTable::AddEventPointAtRange(LONG start, LONG end, SHORT trigger) {
  Log("AddAddressRangeEvent " + std::to_string(start) + " " + std::to_string(end) + " " + std::to_string(trigger));
  return Answer("AddAddressRangeEvent", S_OK);
}

HRESULT FakeEventTable::AddEventInfo(ULONG info) {
  Log("AddEventInfo");
  const HRESULT hr = Answer("AddEventInfo", S_OK);
  if (SUCCEEDED(hr) && onAddEventInfo) onAddEventInfo(info);
  return hr;
}

HRESULT FakeEventTable::GetSensitive(LONG* value) {
  if (value) *value = connectionSupport;
  return S_OK;
}

HRESULT FakeEventTable::IsNextBreakKindScarce() { return Answer("CanAddHardwareEvent", S_OK); }

HRESULT FakeEventTable::IsNextBreakReserved(LONG* reserved) {
  if (reserved) *reserved = 0;
  return S_OK;
}

HRESULT FakeEventTable::ReserveNextBreak(LONG reserve) {
  Log("SelectEventResourceKind " + std::to_string(reserve));
  return Answer("SelectEventResourceKind", S_OK);
}

HRESULT FakeEventTable::GetTriggerOutTime(LONG* time) {
  if (time) *time = triggerOutTime;
  return S_OK;
}

HRESULT FakeEventTable::SetTriggerOutTime(LONG time) {
  char text[40];
  std::snprintf(text, sizeof text, "SetTriggerOutTime 0x%X", static_cast<unsigned>(time));
  Log(text);
  if (FAILED(refuseTriggerOutTime)) return refuseTriggerOutTime;
  triggerOutTime = time;
  return S_OK;
}

HRESULT FakeEventTable::GetTriggerOutLevel(SHORT* level) {
  if (level) *level = triggerOutLevel;
  return S_OK;
}

HRESULT FakeEventTable::SetTriggerOutLevel(LONG level) {
  Log("SetTriggerOutLevel " + std::to_string(level));
  triggerOutLevel = static_cast<SHORT>(level);
  return S_OK;
}

namespace {

HRESULT PutNames(VARIANT list, const std::vector<std::string>& names) {
  if (list.vt != (VT_BYREF | VT_ARRAY | VT_BSTR) || !list.pparray) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
  for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
    BSTR text = zo::BstrFromAnsi(names[static_cast<std::size_t>(i)].c_str());
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  *list.pparray = array;
  return S_OK;
}

}  // namespace

HRESULT FakeEventTable::GetStatusNames(VARIANT list) { return PutNames(list, statusNames); }

HRESULT FakeEventTable::GetTriggerNameList(VARIANT list) {
  std::vector<std::string> names;
  for (const auto& t : triggers) names.push_back(t.first);
  return PutNames(list, names);
}

HRESULT FakeEventTable::GetTriggerId(BSTR name, SHORT* id) {
  for (const auto& t : triggers)
    if (t.first == zo::AnsiFromBstr(name)) {
      if (id) *id = t.second;
      return S_OK;
    }
  return static_cast<HRESULT>(0x8004FF00);
}

HRESULT FakeEventTable::GetPassCountMax(LONG* count) {
  if (count) *count = passCountMax;
  return S_OK;
}

HRESULT FakeEventTable::ApplyEventSetting(ULONG event, ULONG) {
  Log("CopyEventInfo " + std::to_string(event));
  const HRESULT hr = Answer("CopyEventInfo", S_OK);
  if (SUCCEEDED(hr) && onApplyEventSetting) onApplyEventSetting(event);
  return hr;
}

HRESULT FakeEventTable::GetFreeEventPoints(VARIANT list) { return PutHandles(list, freeEvents); }

HRESULT FakeEventTable::GetConnectionName(ULONG, BSTR* name) {
  if (name) *name = zo::BstrFromAnsi("seq");
  return S_OK;
}

HRESULT FakeEventTable::CreateSequenceWithClear(VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name) {
  Log("AddSequenceWithClear " + HandleText(steps) + " " + std::to_string(trigger) + " " + HandleText(clearList) + " " +
      zo::AnsiFromBstr(name));
  return Answer("AddSequenceWithClear", S_OK);
}

HRESULT FakeEventTable::SetEventConnection(ULONG connection, VARIANT list, SHORT type, SHORT trigger, BSTR name) {
  Log("SetEventConnection " + std::to_string(connection) + " " + HandleText(list) + " " + std::to_string(type) + " " +
      std::to_string(trigger) + " " + zo::AnsiFromBstr(name));
  return Answer("SetEventConnection", S_OK);
}

HRESULT FakeEventTable::CopyItem(ULONG object, IUnknown** copy) {
  auto it = events.find(object);
  if (it == events.end() || !it->second.hasSetting) return EventCommandDefaults::CopyItem(object, copy);
  if (!copy) return E_POINTER;
  Log("CopyItem " + std::to_string(object));
  auto info = zc::MakeObject<FakeEventInfo>();
  info->texts = it->second.texts;
  info->numbers = it->second.numbers;
  *copy = static_cast<pilothub::IEventInfo*>(info.Get());
  (*copy)->AddRef();
  return S_OK;
}

HRESULT FakeEventTable::GetTriggerName(LONG id, BSTR* name) {
  for (const auto& t : triggers)
    if (t.second == id) {
      if (name) *name = zo::BstrFromAnsi(t.first.c_str());
      return S_OK;
    }
  return static_cast<HRESULT>(0x8004FF00);
}

HRESULT FakeEventTable::GetEventSubKindMax(LONG group, SHORT* count) {
  auto it = resourceCounts.find(group);
  if (count) *count = it == resourceCounts.end() ? 0 : it->second;
  return S_OK;
}

HRESULT FakeEventTable::GetSequenceInfo(ULONG sequence, VARIANT steps, VARIANT clearList, BSTR* name) {
  auto it = events.find(sequence);
  if (it == events.end() || !it->second.hasSequenceInfo)
    return EventCommandDefaults::GetSequenceInfo(sequence, steps, clearList, name);
  HRESULT hr = PutHandles(steps, it->second.members);
  if (SUCCEEDED(hr) && !it->second.clearEvents.empty()) hr = PutHandles(clearList, it->second.clearEvents);
  if (name) *name = zo::BstrFromAnsi(it->second.condition.c_str());
  return hr;
}

HRESULT FakeEventTable::GetEventItems(VARIANT list) {
  std::vector<DWORD> all;
  for (const auto& [handle, event] : events)
    if (event.kind == 2 || event.kind == 9) all.push_back(handle);
  return PutHandles(list, all);
}

HRESULT FakeEventTable::GetItemByName(BSTR name, LONG* handle) {
  for (const auto& [h, event] : events) {
    auto it = event.texts.find("Name");
    if (it != event.texts.end() && it->second == zo::AnsiFromBstr(name)) {
      if (handle) *handle = static_cast<LONG>(h);
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT FakeEventTable::GetEventAt(LONG number, ULONG* handle) {
  const std::string prefix = "(" + std::to_string(number) + ")";
  for (const auto& [h, event] : events)
    if (event.caption.rfind(prefix, 0) == 0) {
      if (handle) *handle = h;
      return S_OK;
    }
  return S_FALSE;
}

HRESULT FakeEventTable::CreateSequenceClear(VARIANT events, VARIANT sequences) {
  Log("SetEventConditions " + HandleText(events) + " " + HandleText(sequences));
  return Answer("SetEventConditions", S_OK);
}

HRESULT FakeEventTable::IsStopped() { return running ? S_OK : S_FALSE; }

HRESULT FakeEventTable::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto it = configInts.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
  if (value) *value = it == configInts.end() ? fallback : it->second;
  return S_OK;
}

HRESULT FakeEventTable::GetTargetInfoWord0(SHORT* value) {
  if (value) *value = targetWord0;
  return S_OK;
}

HRESULT FakeEventTable::GetTargetInfoItem1(SHORT* value) {
  if (value) *value = targetItem1;
  return S_OK;
}

HRESULT FakeEventTable::ShowErrorMessage(LONG code, BSTR) {
  shownErrors.push_back(code);
  return S_OK;
}

HRESULT FakeEventTable::FormatAddress(LONG address, BSTR* text) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(address));
  if (text) *text = zo::BstrFromAnsi(buffer);
  return S_OK;
}

HRESULT FakeEventTable::FormatHex(LONG value, BSTR* text) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(value));
  if (text) *text = zo::BstrFromAnsi(buffer);
  return S_OK;
}

HRESULT FakeEventTable::SetProfileModified(SHORT) {
  ++profileModified;
  return S_OK;
}

HRESULT FakeEventTable::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != pilothub::IID_IDebugCommon) return E_NOINTERFACE;
  *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
  GetControllingUnknown()->AddRef();
  return S_OK;
}

HRESULT FakeEventCommonOwner::QueryInterface(REFIID riid, void** ppv) {
  return table.GetControllingUnknown()->QueryInterface(riid, ppv);
}
ULONG FakeEventCommonOwner::AddRef() { return table.GetControllingUnknown()->AddRef(); }
ULONG FakeEventCommonOwner::Release() { return table.GetControllingUnknown()->Release(); }
HRESULT FakeEventCommonOwner::GetFunctionIdByName(BSTR name, LONG* id) {
  if (zo::AnsiFromBstr(name) != "IsEnableEventSetRun") return static_cast<HRESULT>(0x8004FE00);
  if (id) *id = 77;
  return S_OK;
}
HRESULT FakeEventCommonOwner::CallFunction(LONG id, VARIANT in, VARIANT*) {
  if (id != 77) return E_INVALIDARG;
  if (in.vt == VT_UI4) return table.changeableWhileRunning.count(in.ulVal) ? S_OK : E_FAIL;
  return table.settableWhileRunning ? S_OK : E_FAIL;
}

}  // namespace dbgfake
