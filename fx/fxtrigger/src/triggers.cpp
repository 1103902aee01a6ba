// Trigger names and ids, user triggers, the trigger output's uses and
// conflicts, the message notifications, re-setting breaks the target asks
// for, the marker images and the settings queries of the windows.
#include <algorithm>
#include <cstdlib>

#include "dbgfunc/targetkind.h"
#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherStatus.h"

namespace fxtrigger {

namespace {

bool Within(LONG value, LONG low, LONG high) { return value >= low && value <= high; }

bool IsPairedImage(LONG image) {
  static const LONG kSingles[] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 20,  22,  27,  28,  29, 30,
                                  32, 34, 36, 38, 40, 42, 44, 46, 48, 50,  52,  54,  56,  58, 60,
                                  62, 64, 66, 68, 70, 72, 74, 77, 79, 201, 203, 205, 207, 209};
  if (std::find(std::begin(kSingles), std::end(kSingles), image) != std::end(kSingles)) return true;
  return Within(image, 88, 95) || Within(image, 100, 103) || Within(image, 128, 135) || Within(image, 144, 151) ||
         Within(image, 160, 167) || Within(image, 176, 183) || Within(image, 192, 199);
}

LONG OtherImageOfPair(LONG image) {
  static const LONG kPairs[][2] = {
      {1, 2},   {3, 4},    {5, 6},    {7, 8},    {9, 10},   {11, 12},   {13, 14},   {15, 16},   {17, 18},   {19, 20},
      {21, 22}, {23, 27},  {24, 28},  {25, 29},  {49, 50},  {51, 52},   {57, 58},   {59, 60},   {61, 62},   {63, 64},
      {65, 66}, {73, 74},  {76, 77},  {80, 88},  {81, 89},  {82, 90},   {83, 91},   {84, 92},   {85, 93},   {86, 94},
      {87, 95}, {96, 100}, {97, 101}, {98, 102}, {99, 103}, {200, 201}, {202, 203}, {204, 205}, {206, 207}, {208, 209}};
  for (const auto& pair : kPairs)
    if (pair[0] == image) return pair[1];
  if (Within(image, 120, 127) || Within(image, 136, 143) || Within(image, 152, 159)) return image + 8;
  return image;
}

bool IsRangeImageBase(LONG image) {
  return image == 1 || image == 2 || image == 5 || image == 6 || image == 11 || image == 12;
}

// A SAFEARRAY of VT_BSTR put where the VARIANT points.
HRESULT GiveNames(const std::vector<std::string>& names, VARIANT list) {
  if (!CanReceiveList(list)) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
  if (!array) return kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
    CComBSTR name(names[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, name.m_str);
  }
  *list.pparray = array;
  return S_OK;
}

}  // namespace

// --- trigger output ---

void CEventFunctionCommon::ApplyTriggerOutUse(SHORT trigger, int* use, int selector) {
  if (selector == 0) {
    if (trigger == 1 || trigger == 2) *use = 4;
    if (trigger == 3) *use = 2;
    if (trigger == 10) *use = 1;
  } else {
    if (trigger == 7 || trigger == 8) *use = 4;
    if (trigger == 9) *use = 2;
  }
}

int CEventFunctionCommon::TriggerOutConflicts(SHORT trigger, int selector, int use) {
  if (use == 0) return 0;
  if (selector == 1) {
    if (trigger == 7 || trigger == 8) return use != 4;
    if (trigger == 9) return use != 2;
    return 0;
  }
  if (trigger == 1 || trigger == 2) return use != 4;
  if (trigger == 3) return use != 2;
  return trigger == 10 ? 1 : 0;
}

int CEventFunctionCommon::CollectTriggerOutUseOfEvents(pilothub::IEventInfo* except, int selector) {
  int use = 0;
  const SHORT skipIndex = except ? Prop(except, &pilothub::IEventInfo::get_EventIndex, SHORT{-1}) : SHORT{-1};
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || TypeOf(event) != kEvent || !IsSet(event)) continue;
    if (Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0}) != 0) continue;
    if (except && Prop(event, &pilothub::IEventInfo::get_EventIndex, SHORT{-1}) == skipIndex) continue;
    ApplyTriggerOutUse(Prop(event, &pilothub::IEventInfo::get_Trigger, SHORT{-1}), &use, selector);
  }
  return use;
}

int CEventFunctionCommon::CollectTriggerOutUseOfConnections(pilothub::IEventConnectInfo* except, int selector) {
  int use = 0;
  const SHORT skipId = except ? Prop(except, &pilothub::IEventConnectInfo::get_Id, SHORT{-1}) : SHORT{-1};
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    pilothub::IEventConnectInfo* connection = m_Connections.At(i);
    if (!connection) continue;
    if (except && Prop(connection, &pilothub::IEventConnectInfo::get_Id, SHORT{-1}) == skipId) continue;
    ApplyTriggerOutUse(Prop(connection, &pilothub::IEventConnectInfo::get_Trigger, SHORT{-1}), &use, selector);
  }
  return use;
}

BOOL CEventFunctionCommon::IsAndTriggerUsable(SHORT trigger, ULONG connection) {
  if (TargetInfoWord0() == dbgfunc::kTargetSimulator) return TRUE;
  if (ConfigInt("Event", "UsableAndTrigger", 1) == 0) return TRUE;
  if (trigger == -1) return TRUE;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    pilothub::IEventConnectInfo* other = m_Connections.At(i);
    if (!other || m_Connections.TokenAt(i) == connection) continue;
    if (Prop(other, &pilothub::IEventConnectInfo::get_ConnectType, LONG{0}) != kItemAnd) continue;
    if (Prop(other, &pilothub::IEventConnectInfo::get_Trigger, SHORT{-1}) == trigger) return FALSE;
  }
  return TRUE;
}

std::string CEventFunctionCommon::GetDefaultTriggerName(LONG id) {
  for (const std::string& key : ConfigKeyNames("DefaultTrigger")) {
    const std::string value = ConfigString("DefaultTrigger", key.c_str(), "");
    const LONG number = static_cast<LONG>(std::strtoul(value.c_str(), nullptr, 0));
    if (static_cast<SHORT>(number) == static_cast<SHORT>(id)) return key;
  }
  return {};
}

HRESULT CEventFunctionCommon::ReportEventMessage(const std::string& text) {
  Notify(kNotifyMessage, CComVariant(CComBSTR(text)), CComVariant());
  return kEventRefused;
}

HRESULT CEventFunctionCommon::ReportTriggerMessage(SHORT trigger) {
  return ReportEventMessage(GetDefaultTriggerName(trigger));
}

void CEventFunctionCommon::ReregisterHardBreak(LONG number) {
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || Prop(event, &pilothub::IEventInfo::get_EventId, SHORT{0}) != static_cast<SHORT>(number)) continue;
    if (TypeOf(event) == kHard) {
      NotifyLock lock;
      const CComVariant item(m_Events.TokenAt(i));
      SetEventsEnabled(item, 0);
      SetEventsEnabled(item, 1);
    }
    return;
  }
}

void CEventFunctionCommon::ReregisterTargetBreak(int member) {
  auto* service = TargetInterface<CTetherKavelC1BrixCommand>(kTetherKavelC1BrixCommand);
  if (!service) return;
  const int number = member == 7 ? service->BrixReserved1() : service->BrixReserved2();
  if (number != 0) ReregisterHardBreak(number);
}

HRESULT CEventFunctionCommon::ReregisterConditionalEvents(const std::vector<ULONG>& items) {
  for (ULONG item : items) {
    if (IsEventPoint(item) != S_OK || IsItemSet(item) != S_OK) continue;
    SHORT trigger = -1;
    GetEventTrigger(item, &trigger);
    if (trigger != 7 && !(trigger >= 31 && trigger <= 34)) continue;
    const CComVariant value(item);
    HRESULT hr = SetEventsEnabled(value, 0);
    if (SUCCEEDED(hr)) hr = SetEventsEnabled(value, 1);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void CEventFunctionCommon::RecheckEvents() {
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || Prop(event, &pilothub::IEventInfo::get_Active, LONG{1}) != 0) continue;
    event->put_Active(1);
    if (IsSet(event)) event->Register();
  }
}

LONG CEventFunctionCommon::ExternalMaskLength(pilothub::IEventInfo* event) {
  return static_cast<LONG>(TextOf(event, &pilothub::IEventInfo::get_ExternalMask).size());
}

LONG CEventFunctionCommon::GetTargetRunFlag() {
  auto* status = TargetInterface<CTetherStatus>(kTetherStatus);
  return status ? status->GetRunFlag() : 0;
}

// --- operations ---

HRESULT CEventFunctionCommon::GetTriggerOutLevel(SHORT* level) {
  if (level) *level = static_cast<SHORT>(m_TriggerOutLevel);
  return S_OK;
}

HRESULT CEventFunctionCommon::SetTriggerOutLevel(LONG level) {
  m_TriggerOutLevel = static_cast<USHORT>(level);
  return S_OK;
}

HRESULT CEventFunctionCommon::RemoveUserTrigger(LONG id) {
  std::vector<ULONG> items;
  for (std::size_t i = 0; i < m_Events.Size(); ++i) items.push_back(m_Events.TokenAt(i));
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) items.push_back(m_Connections.TokenAt(i));
  for (std::size_t i = 0; i < m_SeqClears.Size(); ++i) items.push_back(m_SeqClears.TokenAt(i));
  for (ULONG item : items) {
    if (!item) continue;
    SHORT trigger = -1;
    if (FAILED(GetEventTrigger(item, &trigger))) trigger = -1;
    if (trigger != -1 && trigger == static_cast<SHORT>(id)) return kEventTriggerInUse;
  }
  auto found = std::find_if(m_UserTriggers.begin(), m_UserTriggers.end(), [&](const UserTrg& t) { return t.id == id; });
  if (found == m_UserTriggers.end()) return E_FAIL;
  m_UserTriggers.erase(found);
  return S_OK;
}

HRESULT CEventFunctionCommon::AddUserTrigger(LONG id, BSTR name) {
  if (id < 0 || !name || SysStringLen(name) == 0) return E_INVALIDARG;
  UserTrg trigger;
  trigger.id = id;
  trigger.name = name;
  m_UserTriggers.push_back(std::move(trigger));
  return S_OK;
}

HRESULT CEventFunctionCommon::GetResourceShortageAction(LONG* action) {
  if (action) *action = ProfileInt("EventResource", "ResourceShortage", 1);
  return S_OK;
}

HRESULT CEventFunctionCommon::SetResourceShortageAction(LONG action) {
  WriteProfileInt("EventResource", "ResourceShortage", action);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetTriggerOutTime(LONG* time) {
  if (time) *time = static_cast<LONG>(m_TriggerOutTime);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetSensitive(LONG* sensitive) {
  if (sensitive) *sensitive = m_Sensitive;
  return S_OK;
}

HRESULT CEventFunctionCommon::GetMarkerImage(LONG image, SHORT state, LONG* marker) {
  if (!marker) return E_POINTER;
  LONG result = image;
  switch (state) {
    case 0:
      if (IsRangeImageBase(image))
        result += 32;
      else if (image == 17 || image == 18)
        result += 28;
      else if (Within(image, 96, 103))
        result += 8;
      else if (Within(image, 152, 167))
        result += 16;
      break;
    case 1:
      if (IsRangeImageBase(image))
        result += 34;
      else if (image == 17 || image == 18)
        result += 30;
      else if (Within(image, 96, 103))
        result += 16;
      else if (Within(image, 152, 167))
        result += 32;
      else if (Within(image, 184, 191))
        result += 8;
      break;
    case 2:
      result = IsPairedImage(image) ? 32 : 31;
      break;
    case 3:
      result = OtherImageOfPair(image);
      break;
    case 4:
      result = 32;
      break;
    default:
      break;
  }
  *marker = result;
  return S_OK;
}

HRESULT CEventFunctionCommon::GetImageStrip(SHORT size, LONG* bitmap) {
  if (bitmap) *bitmap = static_cast<LONG>(size == 8 ? m_SmallImages : m_LargeImages);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetTriggerName(LONG id, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  std::string text = GetDefaultTriggerName(id);
  if (text.empty()) {
    auto found =
        std::find_if(m_UserTriggers.begin(), m_UserTriggers.end(), [&](const UserTrg& t) { return t.id == id; });
    if (found == m_UserTriggers.end()) return kFailed;
    return found->name.CopyTo(name);
  }
  *name = CComBSTR(text).Detach();
  return S_OK;
}

HRESULT CEventFunctionCommon::GetTriggerId(BSTR name, SHORT* id) {
  const std::string text = zo::AnsiFromBstr(name);
  LONG value = ConfigInt("DefaultTrigger", text.c_str(), -2);
  if (value == -2) {
    auto found = std::find_if(m_UserTriggers.begin(), m_UserTriggers.end(),
                              [&](const UserTrg& t) { return t.name.ToAnsi() == text; });
    if (found == m_UserTriggers.end()) return kFailed;
    value = found->id;
  }
  if (id) *id = static_cast<SHORT>(value);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetTriggerNameList(VARIANT list) {
  if (!(list.vt & (VT_ARRAY | VT_BYREF | VT_BSTR))) return E_INVALIDARG;
  std::vector<std::string> names =
      (!TargetRunning() || m_SetRun == 3) ? m_EventTriggerNames : m_SetRunEventTriggerNames;
  for (const UserTrg& trigger : m_UserTriggers) names.push_back(trigger.name.ToAnsi());
  return GiveNames(names, list);
}

HRESULT CEventFunctionCommon::GetPassCountMax(LONG* count) {
  if (count) *count = static_cast<LONG>(TargetRunning() ? m_SetRunPassCountMax : m_PassCountMax);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetStatusNames(VARIANT list) {
  if (!(list.vt & (VT_ARRAY | VT_BYREF))) return E_INVALIDARG;
  return GiveNames(TargetRunning() ? m_SetRunEventStatusNames : m_EventStatusNames, list);
}

}  // namespace fxtrigger
