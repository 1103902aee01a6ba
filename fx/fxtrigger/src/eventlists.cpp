// The event lists: recognising and classifying items, lookups by item,
// position, name and address, the list queries, free numbers, and the
// operations that create new event objects.
#include <strings.h>

#include <algorithm>
#include <set>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "win/text.h"

namespace fxtrigger {

std::string FileNameOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ULONG CEventFunctionCommon::StoreEvent(pilothub::IEventInfo* event) {
  for (std::size_t i = 0; i < m_Events.Size(); ++i)
    if (!m_Events.At(i)) return m_Events.Put(i, event);
  return m_Events.Append(event);
}

// --- recognising items ---

IUnknown* CEventFunctionCommon::ClassifyItem(ULONG item, LONG* kind) {
  LONG found = -1;
  IUnknown* object = nullptr;
  if (pilothub::IEventInfo* event = FindEvent(item)) {
    object = event;
    const LONG type = TypeOf(event);
    const bool ungrouped = GroupOf(event) == -1;
    if (type == kSoft || type == kHard || type == kRSoft) {
      found = ungrouped ? kItemUngroupedBreak : type;
    } else if (type == kEvent) {
      found = ungrouped ? kItemUngroupedEvent : kItemEvent;
    } else if (Read<LONG>([&](LONG* v) { return event->get_Kind(v); }, -1) == kEvent) {
      found = kItemUngroupedEvent;
    } else {
      found = IsPlainExecutionEvent(event) ? kItemUngroupedBreak : kItemUngroupedEvent;
    }
  } else if (pilothub::IEventConnectInfo* connection = FindConnection(item)) {
    object = connection;
    found = Read<LONG>([&](LONG* v) { return connection->get_ConnectType(v); }, -1);
  } else if (pilothub::ISeqClearInfo* seqClear = FindSeqClear(item)) {
    object = seqClear;
    found = kItemSeqClear;
  }
  if (kind) *kind = found;
  return object;
}

pilothub::IEventInfo* CEventFunctionCommon::FindEvent(ULONG item, int* position) {
  const int at = m_Events.Find(item);
  if (position) *position = at;
  return at < 0 ? nullptr : m_Events.At(static_cast<std::size_t>(at));
}

pilothub::IEventConnectInfo* CEventFunctionCommon::FindConnection(ULONG item, int* position) {
  const int at = m_Connections.Find(item);
  if (position) *position = at;
  return at < 0 ? nullptr : m_Connections.At(static_cast<std::size_t>(at));
}

pilothub::ISeqClearInfo* CEventFunctionCommon::FindSeqClear(ULONG item, int* position) {
  const int at = m_SeqClears.Find(item);
  if (position) *position = at;
  return at < 0 ? nullptr : m_SeqClears.At(static_cast<std::size_t>(at));
}

ULONG CEventFunctionCommon::EventAt(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= m_Events.Size()) return 0xFFFFFFFF;
  return m_Events.TokenAt(static_cast<std::size_t>(position));
}

ULONG CEventFunctionCommon::FindItemByName(const std::string& name) {
  if (name.empty()) return 0xFFFFFFFF;
  for (std::size_t i = 0; i < m_Events.Size(); ++i)
    if (pilothub::IEventInfo* event = m_Events.At(i); event && NameOf(event) == name) return m_Events.TokenAt(i);
  for (std::size_t i = 0; i < m_Connections.Size(); ++i)
    if (pilothub::IEventConnectInfo* connection = m_Connections.At(i); connection && NameOf(connection) == name)
      return m_Connections.TokenAt(i);
  return 0xFFFFFFFF;
}

BOOL CEventFunctionCommon::IsConnectionNameFree(const std::string& name, ULONG except) {
  if (name.empty()) return TRUE;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    pilothub::IEventConnectInfo* connection = m_Connections.At(i);
    if (!connection || m_Connections.TokenAt(i) == except) continue;
    const std::string other = NameOf(connection);
    if (!other.empty() && zw::EqualNoCase(other, name)) return FALSE;
  }
  return TRUE;
}

BOOL CEventFunctionCommon::IsPlainExecutionEvent(pilothub::IEventInfo* event) {
  if (!event) return FALSE;
  if (Read<SHORT>([&](SHORT* v) { return event->get_AddressCondition(v); }, -1) != 1) return FALSE;
  if (Read<SHORT>([&](SHORT* v) { return event->get_DataCondition(v); }, -1) != 0) return FALSE;
  if (Read<LONG>([&](LONG* v) { return event->get_PassCount(v); }, 2) > 1) return FALSE;
  if (Read<SHORT>([&](SHORT* v) { return event->get_Trigger(v); }, -1) != 0) return FALSE;
  const LONG status = Read<LONG>([&](LONG* v) { return event->get_StatusValue(v); }, -1);
  if (status == 64 || status == 128) return TRUE;
  if (status != 0) return FALSE;
  return std::none_of(m_EventStatusNames.begin(), m_EventStatusNames.end(),
                      [](const std::string& name) { return zw::EqualNoCase(name, "All"); });
}

void CEventFunctionCommon::CollectEvents(std::vector<ULONG>& items, int kind, BOOL setOnly) {
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || TypeOf(event) != kind) continue;
    if (setOnly && !IsSet(event)) continue;
    items.push_back(m_Events.TokenAt(i));
  }
}

void CEventFunctionCommon::CollectEventsByResource(std::vector<ULONG>& items, int subKind, BOOL setOnly) {
  const std::size_t before = items.size();
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || TypeOf(event) != kEvent) continue;
    if (setOnly && !IsSet(event)) continue;
    if (m_pResourceManager->GetEventSubKind(event) == subKind) items.push_back(m_Events.TokenAt(i));
  }
  if (items.size() == before && (subKind == 3 || subKind == 4)) CollectEventsByResource(items, -1, setOnly);
}

int CEventFunctionCommon::NextFreeEventIndex(int kind) {
  struct Numbered {
    SHORT index;
    bool ungrouped;
  };
  std::vector<Numbered> events;
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || TypeOf(event) != kind) continue;
    events.push_back({Read<SHORT>([&](SHORT* v) { return event->get_EventIndex(v); }, -1), GroupOf(event) == -1});
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Numbered& a, const Numbered& b) { return a.index < b.index; });
  int free = 0;
  for (const Numbered& event : events) {
    if (event.ungrouped) continue;
    if (event.index != free) return free;
    ++free;
  }
  return free;
}

int CEventFunctionCommon::NextFreeSequenceId() {
  std::set<int> used;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    pilothub::IEventConnectInfo* connection = m_Connections.At(i);
    if (!connection || Read<LONG>([&](LONG* v) { return connection->get_ConnectType(v); }, -1) != kItemSequence)
      continue;
    used.insert(Read<SHORT>([&](SHORT* v) { return connection->get_Id(v); }, -1) - 256);
  }
  int free = 0;
  while (used.count(free)) ++free;
  return 256 + free;
}

int CEventFunctionCommon::NextFreeConnectionId(int kind) {
  std::set<int> used;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    pilothub::IEventConnectInfo* connection = m_Connections.At(i);
    if (!connection || Read<LONG>([&](LONG* v) { return connection->get_ConnectType(v); }, -1) != kind) continue;
    used.insert(Read<SHORT>([&](SHORT* v) { return connection->get_Id(v); }, -1));
  }
  int free = 0;
  while (used.count(free)) ++free;
  return free;
}

BOOL CEventFunctionCommon::SameAddress(LONG a, LONG b) {
  if (TargetInfoItem1() > 4095) return (a & ~1L) == (b & ~1L);
  return a == b;
}

BOOL CEventFunctionCommon::AddressInRange(LONG address, LONG start, LONG end, BOOL inclusive) {
  ULONG a = static_cast<ULONG>(address), s = static_cast<ULONG>(start), e = static_cast<ULONG>(end);
  if (TargetInfoItem1() > 4095) a &= ~1u, s &= ~1u, e &= ~1u;
  return s <= a && (inclusive ? a <= e : a < e);
}

BOOL CEventFunctionCommon::FindEventsAtAddress(LONG address, ULONG* item, SHORT* state) {
  *state = -1;
  std::vector<ULONG> matches;
  SHORT single = -1;
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event) continue;
    const SHORT condition = Read<SHORT>([&](SHORT* v) { return event->get_AddressCondition(v); }, 0);
    if (condition != 1 && condition != 5) continue;
    const SHORT type = Read<SHORT>([&](SHORT* v) { return event->get_AddressType(v); }, -1);
    if (type == 0 || type == 1) continue;
    const LONG start = Read<LONG>([&](LONG* v) { return event->get_AddressSValue(v); }, 0);
    const LONG end = Read<LONG>([&](LONG* v) { return event->get_AddressEValue(v); }, 0);
    if (SameAddress(address, start)) {
      single = condition == 5 ? 0 : -1;
    } else if (condition == 5 && SameAddress(address, end)) {
      single = 1;
    } else {
      continue;
    }
    matches.push_back(m_Events.TokenAt(i));
  }
  if (matches.empty()) return FALSE;
  if (matches.size() == 1) {
    *item = matches.front();
    *state = single;
    return TRUE;
  }
  // Several events: the first one found gives the image.
  *item = matches.front();
  *state = 2;
  for (ULONG match : matches)
    if (IsItemSet(match) != S_OK) *state = 4;
  return TRUE;
}

BOOL CEventFunctionCommon::HasRangeCompare() { return ConfigInt("Event", "AddressCompare", 0) > 2; }

void CEventFunctionCommon::ReleasePendingResource() {
  if (m_PendingRelease.armed && m_PendingRelease.kind != -1 && m_PendingRelease.event)
    m_PendingRelease.event->ReleaseResource(m_PendingRelease.kind);
}

void CEventFunctionCommon::ResetPendingRelease() {
  m_PendingRelease.event = nullptr;
  m_PendingRelease.kind = -1;
  m_PendingRelease.armed = FALSE;
}

void CEventFunctionCommon::KeepPendingRelease(pilothub::IEventInfo* event, LONG kind) {
  const BOOL armed = m_PendingRelease.armed;
  ResetPendingRelease();
  if (!armed || kind < kSoft || kind > kRSoft) return;
  m_PendingRelease.event = event;
  m_PendingRelease.kind = kind;
  m_PendingRelease.armed = TRUE;
}

HRESULT CEventFunctionCommon::GiveList(const std::vector<ULONG>& items, VARIANT list) {
  if (!CanReceiveList(list)) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(items.size()));
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    ULONG value = items[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &value);
  }
  *list.pparray = array;
  return S_OK;
}

// --- operations ---

HRESULT CEventFunctionCommon::IsPlainExecutionEventInfo(ULONG info) {
  IUnknown* object = ClassifyItem(info, nullptr);
  if (!object && info != 0 && info != 0xFFFFFFFF) object = ObjectOfToken(info);
  if (!object) return S_FALSE;
  zc::ComPtr<pilothub::IEventInfo> event;
  if (FAILED(object->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&event))) || !event)
    return S_FALSE;
  return IsPlainExecutionEvent(event.Get()) ? S_OK : S_FALSE;
}

HRESULT CEventFunctionCommon::GetConnectionName(ULONG item, BSTR* name) {
  pilothub::IEventConnectInfo* connection = FindConnection(item);
  if (!connection) return kEventNoItem;
  if (!name) return E_POINTER;
  return connection->get_Name(name);
}

HRESULT CEventFunctionCommon::GetItemByName(BSTR name, LONG* item) {
  const std::string text = zo::AnsiFromBstr(name);
  if (text.empty()) return S_FALSE;
  const ULONG found = FindItemByName(text);
  if (item) *item = static_cast<LONG>(found);
  return found == 0xFFFFFFFF ? S_FALSE : S_OK;
}

HRESULT CEventFunctionCommon::GetEventAt(LONG position, ULONG* item) {
  const ULONG found = EventAt(position);
  if (item) *item = found;
  return (found == 0 || found == 0xFFFFFFFF) ? S_FALSE : S_OK;
}

HRESULT CEventFunctionCommon::GetAddressMarkerImage(LONG address, LONG* image) {
  if (!image) return E_POINTER;
  *image = -1;
  ULONG item = 0;
  SHORT state = -1;
  if (!FindEventsAtAddress(address, &item, &state)) return dbgfunc::kNotCarriedOut;
  LONG index = -1;
  const HRESULT hr = GetEventImageIndex(item, &index);
  if (SUCCEEDED(hr)) GetMarkerImage(index, state, image);
  return hr;
}

HRESULT CEventFunctionCommon::IsUngroupedEvent(ULONG item) {
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event) return E_INVALIDARG;
  return GroupOf(event) == -1 ? S_OK : S_FALSE;
}

HRESULT CEventFunctionCommon::CopyFirstHeldEvent(IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (m_pResourceManager->GetExtraEvents() == 0 || !m_pHeldEvent1) return dbgfunc::kNotCarriedOut;
  zc::ComPtr<pilothub::IEventInfo> copy;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, copy);
  if (FAILED(hr)) return hr;
  copy->CopyFrom(m_pHeldEvent1.Get());
  *out = copy.Detach();
  return S_OK;
}

HRESULT CEventFunctionCommon::MoveEvent(ULONG item, LONG lineStart, LONG lineEnd, bool bothLines) {
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event) return kEventNoItem;
  zc::ComPtr<pilothub::IEventInfo> copy;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, copy);
  if (FAILED(hr)) return hr;
  copy->CopyFrom(event);
  copy->put_LineS(lineStart);
  if (bothLines) {
    copy->put_LineE(lineEnd);
    copy->put_AddressCondition(lineStart == lineEnd ? 1 : 5);
  }
  const ULONG setting = zw::TokenFromPointer(copy.Get());
  hr = ApplyEventSetting(item, setting);
  zw::ReleasePointerToken(setting);
  return hr;
}

HRESULT CEventFunctionCommon::MoveEventToLines(ULONG item, LONG lineStart, LONG lineEnd) {
  return MoveEvent(item, lineStart, lineEnd, true);
}

HRESULT CEventFunctionCommon::MoveEventToLine(ULONG item, LONG line) { return MoveEvent(item, line, line, false); }

HRESULT CEventFunctionCommon::AddNewEvent(pilothub::IEventInfo* event) {
  const ULONG info = zw::TokenFromPointer(event);
  const HRESULT hr = AddEventInfo(info);
  zw::ReleasePointerToken(info);
  return hr;
}

HRESULT CEventFunctionCommon::AddEventPointAtRange(LONG start, LONG end, SHORT trigger) {
  if (start != end && !HasRangeCompare()) return kEventNotAllowed;
  zc::ComPtr<pilothub::IEventInfo> event;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
  if (FAILED(hr)) return hr;
  event->SetDefault();
  event->put_Kind(kEvent);
  event->put_AddressSValue(start);
  event->put_AddressEValue(end);
  event->put_AddressS(CComBSTR(FormatAddress(start)));
  event->put_AddressE(CComBSTR(FormatAddress(end)));
  event->put_AddressCondition(start == end ? 1 : 5);
  event->put_Trigger(trigger);
  return AddNewEvent(event.Get());
}

HRESULT CEventFunctionCommon::AddBreakAtAddress(LONG address, LONG kind) {
  zc::ComPtr<pilothub::IEventInfo> event;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
  if (FAILED(hr)) return hr;
  event->SetDefault();
  event->put_Kind(kind);
  event->put_AddressSValue(address);
  event->put_AddressS(CComBSTR(FormatAddress(address)));
  event->put_AddressCondition(1);
  event->put_Trigger(0);
  return AddNewEvent(event.Get());
}

HRESULT CEventFunctionCommon::ClearTemporaryBreak() {
  if (m_TempBreakNumber == 0xFFFF) return S_OK;
  bool created = false;
  const HRESULT hr = ClearRecordedBreak(m_TempBreakKind, m_TempBreakNumber, &created);
  if (created) m_TempBreakNumber = 0xFFFF;
  return hr;
}

HRESULT CEventFunctionCommon::CopyItem(ULONG item, IUnknown** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  LONG kind = -1;
  IUnknown* object = ClassifyItem(item, &kind);
  if (!object) return kEventNoItem;
  HRESULT hr;
  if (kind == kItemAnd || kind == kItemOr || kind == kItemSequence) {
    zc::ComPtr<pilothub::IEventConnectInfo> connection;
    hr = CreateDataObject(pilothub::CLSID_EventConnectInfo, connection);
    if (FAILED(hr)) return hr;
    connection->CopyFrom(object);
    *copy = connection.Detach();
  } else if (kind == kItemSeqClear) {
    zc::ComPtr<pilothub::ISeqClearInfo> seqClear;
    hr = CreateDataObject(pilothub::CLSID_SeqClearInfo, seqClear);
    if (FAILED(hr)) return hr;
    seqClear->CopyFrom(object);
    *copy = seqClear.Detach();
  } else {
    zc::ComPtr<pilothub::IEventInfo> event;
    hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
    if (FAILED(hr)) return hr;
    event->CopyFrom(object);
    *copy = event.Detach();
  }
  return hr;
}

HRESULT CEventFunctionCommon::GetShortageCandidates(VARIANT list, LONG* detail) {
  if (!AsksForList(list) || !CanReceiveList(list)) return E_INVALIDARG;
  CEventResourceManager& manager = *m_pResourceManager;
  std::vector<ULONG> items;
  switch (m_ShortageKind) {
    case kHard:
      if (manager.SharesBreakEventPool()) {
        for (std::size_t i = 0; i < m_Events.Size(); ++i) {
          pilothub::IEventInfo* event = m_Events.At(i);
          if (!event) continue;
          const LONG type = TypeOf(event);
          if ((type == kHard || type == kEvent) && IsSet(event)) items.push_back(m_Events.TokenAt(i));
        }
      } else {
        CollectEvents(items, kHard, TRUE);
      }
      if (manager.HasEventSubKinds()) CollectEventsByResource(items, 0, TRUE);
      break;
    case kEvent:
      if (m_ShortageDetail == 3 || m_ShortageDetail == 4) {
        CollectEventsByResource(items, m_ShortageDetail, TRUE);
      } else if (manager.HasEventSubKinds()) {
        CollectEventsByResource(items, m_ShortageDetail, TRUE);
        if (m_ShortageDetail == 0) {
          const LONG restriction = ConfigInt("Event", "Restriction", 0);
          if (!(restriction == 2 && !items.empty())) CollectEvents(items, kHard, TRUE);
        }
      } else {
        for (std::size_t i = 0; i < m_Connections.Size(); ++i)
          if (pilothub::IEventConnectInfo* connection = m_Connections.At(i); connection && IsSet(connection))
            items.push_back(m_Connections.TokenAt(i));
        for (std::size_t i = 0; i < m_Events.Size(); ++i) {
          pilothub::IEventInfo* event = m_Events.At(i);
          if (!event || TypeOf(event) != kEvent || !IsSet(event)) continue;
          if (Read<SHORT>([&](SHORT* v) { return event->get_ConnectionKind(v); }, 0) == 1) continue;
          items.push_back(m_Events.TokenAt(i));
        }
        if (items.empty() && manager.SharesBreakEventPool()) CollectEvents(items, kHard, TRUE);
      }
      break;
    case kSoft:
    case kRSoft:
      CollectEvents(items, m_ShortageKind, TRUE);
      break;
    default:
      break;
  }
  if (items.empty()) return dbgfunc::kNotCarriedOut;
  const HRESULT hr = GiveList(items, list);
  if (FAILED(hr)) return hr;
  if (detail) *detail = m_ShortageDetail;
  m_ShortageKind = -1;
  m_ShortageDetail = -1;
  return S_OK;
}

HRESULT CEventFunctionCommon::IsNoShortagePending() { return m_ShortageKind == -1 ? S_FALSE : S_OK; }

HRESULT CEventFunctionCommon::GetEventItems(VARIANT list) {
  if (list.vt != kItemListType || !list.pparray) return E_INVALIDARG;
  std::vector<ULONG> items;
  for (std::size_t i = 0; i < m_Events.Size(); ++i)
    if (m_Events.At(i)) items.push_back(m_Events.TokenAt(i));
  return GiveList(items, list);
}

HRESULT CEventFunctionCommon::GetConnectionMembers(ULONG item, VARIANT list) {
  if (!AsksForList(list) || !CanReceiveList(list)) return E_INVALIDARG;
  pilothub::IEventConnectInfo* connection = FindConnection(item);
  if (!connection) return kEventNoItem;
  const SHORT count = Read<SHORT>([&](SHORT* v) { return connection->get_EventCount(v); }, 0);
  if (count <= 1) return E_INVALIDARG;
  std::vector<ULONG> members;
  for (SHORT i = 0; i < count; ++i) {
    IUnknown* member = nullptr;
    if (FAILED(connection->GetEvent(i, &member))) return E_INVALIDARG;
    ULONG token = 0;
    IUnknown* wanted = Identity(member);
    for (std::size_t k = 0; k < m_Events.Size() && !token; ++k)
      if (m_Events.At(k) && Identity(m_Events.At(k)) == wanted) token = m_Events.TokenAt(k);
    members.push_back(token);
  }
  return GiveList(members, list);
}

HRESULT CEventFunctionCommon::GetTopLevelItems(VARIANT list) {
  if (!AsksForList(list) || !CanReceiveList(list)) return E_INVALIDARG;
  std::vector<ULONG> items;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i)
    if (m_Connections.At(i)) items.push_back(m_Connections.TokenAt(i));
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event) continue;
    if (Read<SHORT>([&](SHORT* v) { return event->get_ConnectionKind(v); }, 0) == 1) continue;
    items.push_back(m_Events.TokenAt(i));
  }
  return GiveList(items, list);
}

HRESULT CEventFunctionCommon::GetItemKind(ULONG item, LONG* kind) {
  LONG found = -1;
  IUnknown* object = ClassifyItem(item, &found);
  if (kind) *kind = object ? found : -1;
  return object ? S_OK : kEventNoItem;
}

}  // namespace fxtrigger
