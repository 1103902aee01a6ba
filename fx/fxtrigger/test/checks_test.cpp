// Set-run, restriction and trigger-out checks.
#include <gtest/gtest.h>

#include "fixture.h"

namespace fxtest {
namespace {

class CheckTest : public EventObjectFixture {
 protected:
  // The set-run check of a VARIANT: (result, reason or -1).
  std::pair<HRESULT, LONG> SetRun(const VARIANT& what) {
    CComVariant reason;
    const HRESULT hr = ev->IsEnableEventSetRun(what, &reason);
    return {hr, reason.vt == VT_I4 ? reason.lVal : -1};
  }
  // The returned variant owns the array and frees it when it is destroyed. An empty vector gives a
  // valid array with no elements, not a null pointer.
  static CComVariant ArrayOf(std::vector<ULONG> items) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(items.size()));
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i)
      SafeArrayPutElement(array, &i, &items[static_cast<std::size_t>(i)]);
    CComVariant v;
    v.vt = VT_ARRAY | VT_UI4;
    v.parray = array;
    return v;
  }
};

// With m_SetRun at 0, setting is allowed only while the target's run flag is clear, and reason 0
// tells of the refusal. At 1 a tuning status of 2 refuses with reason 1, even for an empty
// VARIANT.
TEST_F(CheckTest, WhileStoppedEverythingMayBeSet) {
  ev->m_SetRun = 0;
  EXPECT_EQ(SetRun(CComVariant(SHORT{5})).first, S_OK);
  target.runFlag = 1;
  EXPECT_EQ(SetRun(CComVariant(SHORT{5})), std::make_pair(fxtrigger::kEventBadList, LONG{0}));
  ev->m_SetRun = 1;
  manager->tuningStatus = 2;
  EXPECT_EQ(SetRun(CComVariant()), std::make_pair(fxtrigger::kEventBadList, LONG{1}));
}

// The type of the VARIANT chooses the check: a SHORT is a trigger, a LONG an item, an array a list
// of items and a USHORT a kind. Under mode 3 a trigger such as 77 passes, a status that is not
// listed gives reason 2 and a kind that is not enabled gives reason 3.
TEST_F(CheckTest, SetRunThreePassesTriggersButNotStatuses) {
  target.runFlag = 1;
  manager->running = true;
  ev->m_SetRun = 3;
  ev->m_SetRunEventStatusNames = {"Fetch"};
  ev->m_SetRunPassCountMax = 1;
  fxtrigger::CEventFunctionCommon::SplitKindList(ev->m_SetRunEnableResource, "event");
  EXPECT_EQ(SetRun(CComVariant(SHORT{77})).first, S_OK);

  auto fetch = MakeEvent(fxtrigger::kEvent);
  // The listed name is "Fetch", so the status is matched without regard to case.
  fetch->d.Status = "FETCH";
  fetch->d.Trigger = 9;
  const ULONG usable = Keep(fetch.Get());
  auto write = MakeEvent(fxtrigger::kEvent);
  write->d.Status = "Write";
  const ULONG unusable = Keep(write.Get());
  EXPECT_EQ(SetRun(CComVariant(static_cast<LONG>(usable))).first, S_OK);
  EXPECT_EQ(SetRun(CComVariant(static_cast<LONG>(unusable))), std::make_pair(fxtrigger::kEventBadList, LONG{2}));
  EXPECT_EQ(SetRun(ArrayOf({})).first, S_OK) << "an empty list passes";
  EXPECT_EQ(SetRun(ArrayOf({unusable})), std::make_pair(fxtrigger::kEventBadList, LONG{2}));
  // One usable event is enough here, although the list begins with one that is refused alone.
  EXPECT_EQ(SetRun(ArrayOf({unusable, usable})).first, S_OK);
  EXPECT_EQ(SetRun(CComVariant(static_cast<USHORT>(fxtrigger::kSoft))),
            std::make_pair(fxtrigger::kEventBadList, LONG{3}));
}

// Under restriction 6 a repeat of 16 is refused with either pass count, but a pass count of 1 has
// its own code; with a repeat of 0 the event passes.
TEST_F(CheckTest, Restrictions) {
  auto event = MakeEvent(fxtrigger::kEvent, 1);
  event->d.Repeat = 16;
  event->d.PassCount = 1;
  event->d.Trigger = 3;
  manager->configInts["Event/Restriction"] = 6;
  EXPECT_EQ(ev->CheckEventRestriction(event.Get(), TRUE), fxtrigger::kEventPassCountRefused);
  event->d.PassCount = 2;
  EXPECT_EQ(ev->CheckEventRestriction(event.Get(), TRUE), fxtrigger::kEventRefused);
  event->d.Repeat = 0;
  EXPECT_EQ(ev->CheckEventRestriction(event.Get(), TRUE), S_OK);

  host->notifications.clear();
  // Restriction 5 refuses this status at 0x100 once the address space reaches 0xFFFFF, and sends
  // one message naming the status. A maximum of 0x10000 or an event at 0x20000 lifts it.
  manager->configInts["Event/Restriction"] = 5;
  event->d.AddressSValue = 0x100;
  event->d.StatusValue = 0x80;
  event->d.Status = "Write";
  manager->maxAddress = 0x10000;
  EXPECT_EQ(ev->CheckEventRestriction(event.Get(), TRUE), S_OK) << "a small address space takes any status";
  manager->maxAddress = 0xFFFFF;
  EXPECT_EQ(ev->CheckEventRestriction(event.Get(), TRUE), fxtrigger::kEventRefused);
  ASSERT_EQ(NotificationsOf(fxtrigger::kNotifyMessage).size(), 1u);
  EXPECT_EQ(zo::AnsiFromBstr(NotificationsOf(fxtrigger::kNotifyMessage)[0].first.bstrVal), "Write");
  event->d.AddressSValue = 0x20000;
  EXPECT_EQ(ev->CheckEventRestriction(event.Get(), TRUE), S_OK);
}

TEST_F(CheckTest, ConnectableEventsUnderRestrictionSeven) {
  auto plain = MakeEvent(fxtrigger::kEvent, 1);
  const ULONG item = Keep(plain.Get());
  auto loose = MakeEvent(fxtrigger::kEvent, -1);
  const ULONG ungrouped = Keep(loose.Get());
  // Starts as TRUE so that the first call has to reset it. It tells a refusal caused by the
  // restriction from others, such as a missing group.
  BOOL limited = TRUE;
  EXPECT_TRUE(ev->IsEventConnectable(item, TRUE, &limited));
  EXPECT_FALSE(limited);
  EXPECT_FALSE(ev->IsEventConnectable(ungrouped, TRUE, &limited));
  manager->configInts["Event/Restriction"] = 7;
  plain->d.ExternalMask = "0x1";
  EXPECT_FALSE(ev->IsEventConnectable(item, TRUE, &limited));
  EXPECT_TRUE(limited) << "an external-input event may not be a member";
  // With FALSE as the second argument, the same external-input event is accepted.
  EXPECT_TRUE(ev->IsEventConnectable(item, FALSE, &limited));
}

// The option is sent as a pair of the given value and a level: mode 3 sends level 1, mode 0 level
// 7, and mode 4 the level stored in m_TriggerOutLevel, here 5.
TEST_F(CheckTest, TriggerOutOptionLevelByMode) {
  ev->m_TriggerOutMode = 3;
  EXPECT_EQ(ev->SetTriggerOutOption(7), S_OK);
  ev->m_TriggerOutMode = 0;
  ev->SetTriggerOutOption(7);
  ev->m_TriggerOutMode = 4;
  ev->m_TriggerOutLevel = 5;
  ev->SetTriggerOutOption(7);
  ASSERT_EQ(target.options.size(), 3u);
  EXPECT_EQ(target.options[0], (std::vector<DWORD>{7, 1}));
  EXPECT_EQ(target.options[1], (std::vector<DWORD>{7, 7}));
  EXPECT_EQ(target.options[2], (std::vector<DWORD>{7, 5}));
}

TEST_F(CheckTest, AndConnectionTriggerTakenByAnotherEventPoint) {
  auto other = MakeEvent(fxtrigger::kEvent);
  other->d.Trigger = 4;
  Keep(other.Get());
  auto member = MakeEvent(fxtrigger::kEvent);
  member->d.Trigger = 4;
  Keep(member.Get());
  // These are borrowed pointers; the two events above keep the objects alive.
  std::vector<IUnknown*> members{static_cast<pilothub::IEventInfo*>(member.Get())};
  EXPECT_EQ(ev->CheckAndConnectionTrigger(4, members), fxtrigger::kEventAndTriggerTaken);
  // Trigger 4 is a conflict only while an event outside the connection uses it. Once both users
  // are members it is free to take.
  members.push_back(static_cast<pilothub::IEventInfo*>(other.Get()));
  EXPECT_EQ(ev->CheckAndConnectionTrigger(4, members), S_OK);
  manager->configInts["Event/UsableAndTrigger"] = 2;
  // With UsableAndTrigger at 2, trigger 16 is refused outright, whoever the members are.
  EXPECT_EQ(ev->CheckAndConnectionTrigger(16, members), fxtrigger::kEventRefused);
}

}  // namespace
}  // namespace fxtest
