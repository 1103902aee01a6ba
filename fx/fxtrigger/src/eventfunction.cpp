// The event function object's life cycle, its extended functions and its
// reaction to debugger notifications.
#include "eventfunction.h"

#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "tetherif/CTetherEvent.h"
#include "win/text.h"

namespace fxtrigger {

// One flag for the whole module, not one per object: notification 0x2400 sets it to TRUE for value
// 6 and FALSE for value 7, and 0x2000 puts it back to FALSE.
BOOL g_EventsDisabled = FALSE;

namespace {

// The ids here are the case labels of ExecuteExtendedFunction, so an entry added or renumbered
// must change there too.
const ExtendedFunctionEntry kExtendedFunctions[] = {
    {"IsEnableEventSetRun", 0},
    {"IsSequencialConnectMaxCheck", 1},
    {"SetBreakSysDownForRTOS", 2},
    {"ClearBreakSysDownForRTOS", 3},
};
constexpr LONG kExtendedFunctionCount = sizeof kExtendedFunctions / sizeof kExtendedFunctions[0];

// The 32-bit value of a notification argument, or of the VARIANT it refers to.
bool NotifiedValue(const VARIANT& value, LONG* out) {
  const VARIANT* v = &value;
  // One level of reference is unwrapped here, and a reference to nothing counts as no value.
  if (value.vt == (VT_BYREF | VT_VARIANT)) {
    if (!value.pvarVal) return false;
    v = value.pvarVal;
  }
  // Converting into a local copy leaves the caller's VARIANT as it was; when the conversion fails,
  // *out is not written.
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, v, 0, VT_I4))) return false;
  *out = copy.lVal;
  return true;
}

CComVariant ItemValue(ULONG item) { return CComVariant(item); }

}  // namespace

int KindFromText(const std::string& word) {
  // The position of a word is its kind, so the order must match kItemSoft to kItemRSoft: "event"
  // is found at index 2, which is kItemEvent.
  static const char* const kWords[] = {"soft", "hard", "event", "rsoft"};
  for (int kind = 0; kind < 4; ++kind)
    if (zw::EqualNoCase(word, kWords[kind])) return kind;
  return 0;
}

CEventFunctionCommon::CEventFunctionCommon() : m_pResourceManager(CreateEventResourceManager(0)) {}

CEventFunctionCommon::~CEventFunctionCommon() = default;

HRESULT CEventFunctionCommon::Initialize() {
  m_SetRun = ConfigInt("Event", "SetRun", 0);
  // With SetRun 0, a mask connection to a running target puts off reading the settings;
  // notification 0x2712 reads them later and loads the events.
  if (IsMaskConnect() && TargetRunning() && m_SetRun == 0) return S_OK;
  return ReadProcessorSettings();
}

void CEventFunctionCommon::ClearSetEventsFromTarget() {
  NotifyLock lock;
  // The tokens are gathered before the first event is disabled, so the walk does not depend on
  // what SetEventsEnabled does to the list.
  std::vector<ULONG> setEvents;
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    LONG set = 0;
    if (event && SUCCEEDED(event->get_Enabled(&set)) && set != 0) setEvents.push_back(m_Events.TokenAt(i));
  }
  for (ULONG item : setEvents) SetEventsEnabled(ItemValue(item), 0);
  lock.Restore();
}

HRESULT CEventFunctionCommon::Terminate() {
  // Both target clean-ups come before the lists and the resource manager are emptied, because they
  // work from the list entries and the recorded break.
  ClearSetEventsFromTarget();
  ClearBreakSysDownForRTOS();

  m_Events.Clear();
  m_SeqClears.Clear();
  m_Connections.Clear();
  m_UserTriggers.clear();
  m_pResourceManager->Reset();

  // On a refusal the lists are already empty, but the held events and m_Sensitive keep their
  // values.
  if (HRESULT hr = ClearAllTargetEvents(kEventClearAllFailed); hr != S_OK) return hr;
  m_Sensitive = TRUE;
  return S_OK;
}

HRESULT CEventFunctionCommon::ClearAllTargetEvents(HRESULT failure) {
  // Without this interface the target step is skipped and the held events are still dropped.
  if (auto* events = TargetInterface<CTetherEvent>(kTetherEvent)) {
    const int result = events->ClearAllEvents(1);
    if (result < 0) return pilothub::OrCode(failure, result);
  }
  m_pHeldEvent1 = nullptr;
  m_pHeldEvent2 = nullptr;
  m_pHeldEvent3 = nullptr;
  return S_OK;
}

HRESULT CEventFunctionCommon::SaveProfile() { return SaveEventsToProfile(); }

HRESULT CEventFunctionCommon::LoadProfile() {
  const BOOL running = IsMaskConnect() && TargetRunning();
  return LoadEventsFromProfile(running);
}

HRESULT CEventFunctionCommon::GetExtendedFunctionID(BSTR name, LONG* id) {
  return LookUpExtendedFunction(kExtendedFunctions, kExtendedFunctionCount, name, id);
}

HRESULT CEventFunctionCommon::ReservedFunction(LONG, VARIANT*) { return dbgfunc::kNotHandled; }

HRESULT CEventFunctionCommon::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  switch (id) {
    case 0:
      return IsEnableEventSetRun(in, out);
    case 1:
      return IsSequencialConnectMaxCheck(out);
    case 2:
      return SetBreakSysDownForRTOS(in, out);
    case 3:
      return ClearBreakSysDownForRTOS();
    default:
      return dbgfunc::kNotHandled;
  }
}

HRESULT CEventFunctionCommon::IsSequencialConnectMaxCheck(VARIANT* out) {
  const LONG maximum = ConfigInt("Event", "SeqConnectMax", 0);
  if (out) {
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = maximum;
  }
  // A maximum of 0 means no limit. Otherwise AND, OR and sequence connections all count: with a
  // maximum of 2, one AND and one sequence give 2, and the answer is S_FALSE.
  if (maximum == 0) return S_OK;
  LONG count = 0;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    LONG type = 0;
    pilothub::IEventConnectInfo* connection = m_Connections.At(i);
    if (connection && SUCCEEDED(connection->get_ConnectType(&type)) && type >= kItemAnd && type <= kItemSequence)
      ++count;
  }
  return count < maximum ? S_OK : S_FALSE;
}

// Builds a scratch event info with just the kind and number and unregisters it, so no list entry
// is needed. When created stays false, nothing was asked of the target.
HRESULT CEventFunctionCommon::ClearRecordedBreak(LONG kind, USHORT number, bool* created) {
  *created = false;
  zc::ComPtr<pilothub::IEventInfo> event;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
  if (FAILED(hr)) return hr;
  *created = true;
  event->put_EventType(kind);
  event->put_EventId(static_cast<SHORT>(number));
  event->put_Resolved(1);
  return event->Unregister();
}

HRESULT CEventFunctionCommon::ClearBreakSysDownForRTOS() {
  // 0xFFFF marks that no break is recorded, which makes repeated calls harmless.
  if (m_RtosBreakNumber == 0xFFFF) return S_OK;
  bool created = false;
  const HRESULT hr = ClearRecordedBreak(m_RtosBreakKind, m_RtosBreakNumber, &created);
  // Without a scratch event the record is kept, so a later call can try again. Once it was made,
  // the record and the reservation go even if Unregister failed, and hr still reports that
  // failure.
  if (!created) return hr;
  m_RtosBreakKind = -1;
  m_RtosBreakNumber = 0xFFFF;
  m_RtosBreakAddress = -1;
  m_pResourceManager->ReserveSystemDownBreak(FALSE);
  m_pResourceManager->m_SysDownKind = -1;
  return hr;
}

HRESULT CEventFunctionCommon::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT) {
  LONG value = 0;
  switch (eventId) {
    case 0x2000:
      g_EventsDisabled = FALSE;
      break;
    case 0x2005:
      ClearBreakSysDownForRTOS();
      break;
    case 0x2015:
      ApplyTriggerOutTimeBeforeRun();
      break;
    case 0x2400:
      if (!NotifiedValue(value1, &value) || (value != 6 && value != 7)) break;
      g_EventsDisabled = value == 6;
      if (!LoadPending()) NotifyEventChanged(2, 0);
      break;
    case 0x2401:
      if (NotifiedValue(value1, &value) && value == 0) ClearEventPointsFromTarget();
      break;
    case 0x2403:
      if (!NotifiedValue(value1, &value)) break;
      // Only the low 16 bits are compared, so 0x10003 also counts as 3.
      if (static_cast<SHORT>(value) == 3) {
        m_RunLocked = TRUE;
      } else if (static_cast<SHORT>(value) == 4) {
        m_RunLocked = FALSE;
        RecheckEvents();
      }
      break;
    case 0x2406:
      if (!NotifiedValue(value1, &value)) break;
      // Value 0 only arms the pending release; the resource is given back when value 1 arrives.
      if (value == 0) m_PendingRelease.armed = TRUE;
      if (value == 1) ReleasePendingResource();
      break;
    case 0x2712:
      // A nonzero SetRun means Initialize has already read the processor settings.
      if (m_SetRun != 0) break;
      ReadProcessorSettings();
      LoadEventsFromProfile(FALSE);
      break;
    default:
      break;
  }
  return S_OK;
}

// The debug level went to 0: every sequence clear, connection and event
// point leaves the target; the breaks stay.
void CEventFunctionCommon::ClearEventPointsFromTarget() {
  NotifyLock lock;
  std::vector<ULONG> items;
  for (std::size_t i = 0; i < m_SeqClears.Size(); ++i) items.push_back(m_SeqClears.TokenAt(i));
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) items.push_back(m_Connections.TokenAt(i));
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    const ULONG item = m_Events.TokenAt(i);
    if (!item) continue;
    // A query that fails also differs from S_OK, so an item is left out only when one of the three
    // confirms it as a break.
    if (IsSoftBreak(item) != S_OK && IsRSoftBreak(item) != S_OK && IsHardBreak(item) != S_OK) items.push_back(item);
  }
  // The first failure ends the loop and the items after it stay set; the caller is not told.
  for (ULONG item : items)
    if (FAILED(SetEventsEnabled(ItemValue(item), 0))) break;
  if (lock.Restore()) NotifyEventChanged(0, 0);
}

}  // namespace fxtrigger
