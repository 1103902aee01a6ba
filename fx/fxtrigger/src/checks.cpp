// What the connected unit allows: setting events while the target runs,
// the restriction rule sets, trigger and trigger-output use, and sending
// the trigger-out setting to the target.
#include <algorithm>

#include "dbgfunc/commands.h"
#include "dbgfunc/targetkind.h"
#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "mfc/coll.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherOption.h"
#include "win/text.h"

namespace fxtrigger {

namespace {

// Id under which SetTriggerOutOption sends its pair of values to the tether option interface.
constexpr int kTriggerOutOption = 513;

bool ListHasNoCase(const std::vector<std::string>& list, const std::string& text) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return zw::EqualNoCase(entry, text); });
}

// Callers that want no reason may pass null. Otherwise the old content is cleared first, because
// overwriting vt would leak a string or object the variant still holds. The codes used below are 0
// for setting during run being off, 1 for RAM trace or tuning in the way, 2 for an unusable item
// and 3 for an unusable trigger or kind.
HRESULT Refuse(VARIANT* reason, LONG why) {
  if (reason) {
    VariantClear(reason);
    reason->vt = VT_I4;
    reason->lVal = why;
  }
  return kEventBadList;
}

}  // namespace

// A unit that fails the query counts as not tuning, so a missing command does not block event
// setting.
BOOL CEventFunctionCommon::IsTuningActive() {
  SHORT status = 0;
  if (FAILED(AskCommand(pilothub::IID_ITuningCommand, "GetTuningStatus", {zo::ByRef(&status)}))) return FALSE;
  return status == 2;
}

// The comparison is with S_OK exactly: S_FALSE is a success code too, but here it means no, just
// as a failure does.
BOOL CEventFunctionCommon::RamtraceAnswersZero() {
  return AskCommand(pilothub::IID_IRamtraceCommand, "IsRamtraceEmpty", {}) == S_OK;
}

// Answers for whatever kind of value the caller holds: nothing, a trigger number (VT_I2), an item
// kind (VT_UI2), a list of items, or one item or event object. With a run flag of 0 it accepts at
// once and leaves reason untouched.
HRESULT CEventFunctionCommon::IsEnableEventSetRun(VARIANT what, VARIANT* reason) {
  if (GetTargetRunFlag() == 0) return S_OK;
  if (m_SetRun == 0) return Refuse(reason, 0);
  // Mode 1 alone gives way to RAM trace and tuning; the other nonzero modes skip both queries.
  if (m_SetRun == 1 && (RamtraceAnswersZero() || IsTuningActive())) return Refuse(reason, 1);
  switch (what.vt) {
    case VT_EMPTY:
    case VT_ERROR:
      return S_OK;
    case VT_I2: {
      // Mode 3 lifts the limit on trigger names, here and in IsSetRunUsable alike.
      if (m_SetRun == 3) return S_OK;
      CComBSTR name;
      if (SUCCEEDED(GetTriggerName(what.iVal, &name.m_str)) && ListHasNoCase(m_SetRunEventTriggerNames, name.ToAnsi()))
        return S_OK;
      return Refuse(reason, 3);
    }
    case VT_UI2:
      return IsKindUnusable(what.uiVal) != S_OK ? Refuse(reason, 3) : S_OK;
    case VT_ARRAY | VT_UI4: {
      if (!what.parray) return S_OK;
      // These bounds describe an empty array, so if the bound calls fail the list is accepted like
      // an empty one and no element is read.
      LONG low = 0, high = -1;
      SafeArrayGetLBound(what.parray, 1, &low);
      SafeArrayGetUBound(what.parray, 1, &high);
      if (high < low) return S_OK;
      for (LONG i = low; i <= high; ++i) {
        ULONG item = 0;
        SafeArrayGetElement(what.parray, &i, &item);
        // One usable item is enough for the whole list: with items A (unusable) and B (usable) the
        // loop passes A and accepts at B. Refusal needs a list without a single usable item.
        if (IsSetRunUsable(CComVariant(static_cast<LONG>(item)))) return S_OK;
      }
      return Refuse(reason, 2);
    }
    default:
      return IsSetRunUsable(what) ? S_OK : Refuse(reason, 2);
  }
}

// Takes an item number or an event object and puts it through the same tests: kind, no connection,
// trigger name, status name and pass count. The first one that fails decides.
BOOL CEventFunctionCommon::IsSetRunUsable(const VARIANT& what) {
  zc::ComPtr<pilothub::IEventInfo> event;
  if (what.vt == VT_I4 || what.vt == VT_UI4) {
    const ULONG item = what.vt == VT_I4 ? static_cast<ULONG>(what.lVal) : what.ulVal;
    LONG kind = -1;
    if (!ClassifyItem(item, &kind)) return FALSE;
    // Kinds from kItemSoft to kItemRSoft need an entry in the resource list. Ungrouped breaks and
    // events pass without one, and other kinds, such as connections, are refused.
    if (kind >= kItemSoft && kind <= kItemRSoft) {
      if (!ListHasKind(m_SetRunEnableResource, kind)) return FALSE;
    } else if (kind != kItemUngroupedBreak && kind != kItemUngroupedEvent) {
      return FALSE;
    }
    event = FindEvent(item);
  } else {
    // Reading punkVal for VT_DISPATCH works because IDispatch derives from IUnknown and both
    // pointers share the variant's union.
    IUnknown* object = (what.vt == VT_DISPATCH || what.vt == VT_UNKNOWN) ? what.punkVal : nullptr;
    if (!object || FAILED(object->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&event))) || !event)
      return FALSE;
    const LONG kind = Prop(event.Get(), &pilothub::IEventInfo::get_Kind, LONG{-1});
    // An object that reports no kind reads as -1 and skips the resource list, but still has to
    // pass the tests below.
    if (kind != -1 && !ListHasKind(m_SetRunEnableResource, kind)) return FALSE;
  }
  // A member of a connection cannot be set by itself while the target runs.
  if (!event || Prop(event.Get(), &pilothub::IEventInfo::get_Connection, LONG{0}) != 0) return FALSE;
  if (m_SetRun != 3) {
    CComBSTR name;
    if (FAILED(GetTriggerName(Prop(event.Get(), &pilothub::IEventInfo::get_Trigger, SHORT{-1}), &name.m_str)) ||
        !ListHasNoCase(m_SetRunEventTriggerNames, name.ToAnsi()))
      return FALSE;
  }
  if (!ListHasNoCase(m_SetRunEventStatusNames, TextOf(event.Get(), &pilothub::IEventInfo::get_Status))) return FALSE;
  // Starts at 0, so unless GetPassCountMax writes a higher limit, an event with a pass count of 1
  // is already refused.
  LONG maximum = 0;
  GetPassCountMax(&maximum);
  return Prop(event.Get(), &pilothub::IEventInfo::get_PassCount, LONG{0}) <= maximum;
}

// Applies the configured rule set to one event. Values 0, 1 and 3 and those above 8 restrict
// nothing. Rules 6, 7 and 8 return from their own blocks, while 2, 4 and 5 can go on to the
// address test at the end. setNow marks an event about to be set, which rules 4 and 7 treat like
// one already set.
HRESULT CEventFunctionCommon::CheckEventRestriction(pilothub::IEventInfo* event, BOOL setNow) {
  const LONG rule = ConfigInt("Event", "Restriction", 0);
  if (rule < 2 || rule > 8 || rule == 3) return S_OK;
  const SHORT trigger = Prop(event, &pilothub::IEventInfo::get_Trigger, SHORT{-1});
  const bool set = IsSet(event);

  // Rule 6 concerns events with a repeat value of 16: a pass count of 1 is refused first, then
  // triggers 3, 6, 9 and 10.
  if (rule == 6) {
    if (Prop(event, &pilothub::IEventInfo::get_Repeat, SHORT{0}) != 16) return S_OK;
    if (Prop(event, &pilothub::IEventInfo::get_PassCount, LONG{0}) == 1) return kEventPassCountRefused;
    if (trigger == 3 || trigger == 6 || trigger == 9 || trigger == 10) return ReportTriggerMessage(trigger);
    return S_OK;
  }
  if (rule == 7 || rule == 8) {
    // Rule 7 leaves unset events alone and adds the mask test; rule 8 goes straight to the trigger
    // output test, set or not.
    if (rule == 7) {
      if (!setNow && !set) return S_OK;
      if (ExternalMaskLength(event) > 0 && Prop(event, &pilothub::IEventInfo::get_PassCount, LONG{0}) != 1)
        return kEventPassCountRefused;
    }
    if (TriggerOutConflicts(trigger, 1, CollectTriggerOutUse(event, TRUE))) return ReportTriggerMessage(trigger);
    return S_OK;
  }
  // Rule 2 allows one set event with status 0x40 at a time. The event index tells the checked
  // event from the others, so it does not collide with itself.
  if (rule == 2) {
    if (!set || Prop(event, &pilothub::IEventInfo::get_StatusValue, LONG{0}) != 0x40) return S_OK;
    const SHORT index = Prop(event, &pilothub::IEventInfo::get_EventIndex, SHORT{-1});
    for (std::size_t i = 0; i < m_Events.Size(); ++i) {
      pilothub::IEventInfo* other = m_Events.At(i);
      if (!other || Prop(other, &pilothub::IEventInfo::get_EventIndex, SHORT{-1}) == index) continue;
      if (TypeOf(other) == kEvent && IsSet(other) &&
          Prop(other, &pilothub::IEventInfo::get_StatusValue, LONG{0}) == 0x40)
        return kEventNoResource;
    }
  }
  if (rule == 2 || rule == 4) {
    if (!setNow && !set) return S_OK;
    if (TriggerOutConflicts(trigger, 0, CollectTriggerOutUse(event, FALSE))) return ReportTriggerMessage(trigger);
  }
  if (GroupOf(event) != 1) return S_OK;
  // The cast to unsigned makes addresses from 0x80000000 up count as high instead of negative.
  const ULONG address = static_cast<ULONG>(Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{0}));
  const LONG status = Prop(event, &pilothub::IEventInfo::get_StatusValue, LONG{0});
  bool refuse = false;
  // From 0x10000 up, rule 4 accepts status 0x40 alone and rule 5 accepts 0x80 or 0. An event at
  // 0x12000 with status 0x80 is thus refused under rule 4 and passes under rule 5.
  if (address >= 0x10000) {
    refuse = (rule == 4 && status != 0x40) || (rule == 5 && status != 0x80 && status != 0);
  } else {
    // Low addresses are limited just on targets whose address range goes beyond 0x10000.
    refuse = MaxAddress() > 0x10000 && status != 1 && status != 2 && status != 3 && status != 0x40000;
  }
  return refuse ? ReportEventMessage(TextOf(event, &pilothub::IEventInfo::get_Status)) : S_OK;
}

HRESULT CEventFunctionCommon::CheckTriggerOutUse(SHORT trigger, pilothub::IEventConnectInfo* connection) {
  const LONG rule = ConfigInt("Event", "Restriction", 0);
  if (rule != 4 && rule != 7) return S_OK;
  const int flag = rule == 7 ? 1 : 0;
  int use = CollectTriggerOutUseOfEvents(nullptr, flag);
  // Connections are asked when the events report no use; a nonzero answer from the events stands
  // by itself.
  if (use == 0) use = CollectTriggerOutUseOfConnections(connection, flag);
  return TriggerOutConflicts(trigger, flag, use) ? ReportTriggerMessage(trigger) : S_OK;
}

// limited separates a refusal by rule 7 from a plain one, and callers turn it into
// UnsupportedCondition. Under other rules an item that is no event can pass, so callers look the
// item up themselves.
BOOL CEventFunctionCommon::IsEventConnectable(ULONG item, BOOL asMember, BOOL* limited) {
  if (limited) *limited = FALSE;
  if (IsUngroupedEvent(item) == S_OK) return FALSE;
  if (ConfigInt("Event", "Restriction", 0) != 7) return TRUE;
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event) return FALSE;
  const bool refused = asMember ? ExternalMaskLength(event) > 0 : !m_pResourceManager->CanConnectEvent(event);
  if (refused && limited) *limited = TRUE;
  return refused ? FALSE : TRUE;
}

// An AND connection needs a trigger that no outside event point or connection uses. Objects in
// members are exempt, which lets a connection keep its present trigger when it is changed. The
// simulator and a UsableAndTrigger of 0 skip the test; a value of 2 also bars triggers 15 to 22.
HRESULT CEventFunctionCommon::CheckAndConnectionTrigger(SHORT trigger, const std::vector<IUnknown*>& members) {
  if (TargetInfoWord0() == dbgfunc::kTargetSimulator) return S_OK;
  const LONG usable = ConfigInt("Event", "UsableAndTrigger", 1);
  if (usable == 0) return S_OK;
  if (usable == 2 && trigger >= 15 && trigger <= 22) return ReportTriggerMessage(trigger);
  std::vector<IUnknown*> memberIds;
  // COM objects are compared by identity, since two interface pointers to one object may differ.
  for (IUnknown* member : members) memberIds.push_back(Identity(member));
  auto isMember = [&](IUnknown* object) {
    return std::find(memberIds.begin(), memberIds.end(), Identity(object)) != memberIds.end();
  };
  bool ok = true;
  for (std::size_t i = 0; i < m_Events.Size() && ok; ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || isMember(event) || trigger == -1) continue;
    if (Prop(event, &pilothub::IEventInfo::get_ConnectionKind, SHORT{0}) == 1) continue;
    // Events without a kind of their own are classified by TypeOf, so that they still count as
    // event points.
    LONG kind = Prop(event, &pilothub::IEventInfo::get_Kind, LONG{-1});
    if (kind == -1) kind = TypeOf(event);
    ok = !(kind == kEvent && Prop(event, &pilothub::IEventInfo::get_Trigger, SHORT{-1}) == trigger);
  }
  for (std::size_t i = 0; i < m_Connections.Size() && ok; ++i) {
    pilothub::IEventConnectInfo* connection = m_Connections.At(i);
    if (!connection || isMember(connection) || trigger == -1) continue;
    ok = Prop(connection, &pilothub::IEventConnectInfo::get_Trigger, SHORT{-1}) != trigger;
  }
  return ok ? S_OK : kEventAndTriggerTaken;
}

int CEventFunctionCommon::CollectTriggerOutUse(pilothub::IEventInfo* skip, BOOL flag) {
  const int use = CollectTriggerOutUseOfEvents(skip, flag ? 1 : 0);
  return use != 0 ? use : CollectTriggerOutUseOfConnections(nullptr, flag ? 1 : 0);
}

HRESULT CEventFunctionCommon::SetTriggerOutOption(LONG value) {
  auto* options = TargetInterface<CTetherOption>(kTetherOption);
  if (!options) return S_OK;
  LONG level = value;
  // The level follows the mode, but mode 4 or bit 2 in the collected use puts m_TriggerOutLevel
  // first. With value 1, mode 2 and that bit clear, the pair sent is 1, 0; in a mode not named
  // here the level equals the value.
  if (m_TriggerOutMode == 4 || (CollectTriggerOutUse(nullptr, TRUE) & 2))
    level = m_TriggerOutLevel;
  else if (m_TriggerOutMode == 2)
    level = 0;
  else if (m_TriggerOutMode == 3)
    level = 1;
  CDWordArray values;
  values.Add(static_cast<DWORD>(value));
  values.Add(static_cast<DWORD>(level));
  return options->SetOption(kTriggerOutOption, values);
}

}  // namespace fxtrigger
