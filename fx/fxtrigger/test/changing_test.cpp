// Changing a stored event, setting and clearing items, removing them and
// the batch forms over every item.
#include <gtest/gtest.h>

#include <algorithm>

#include "eventprops.h"
#include "fixture.h"
#include "oleaut/ccomvariant.h"

namespace fxtest {
namespace {

// The match is anchored at the start of a line, so "Register" does not also find "Unregister"
// lines.
bool LoggedPrefix(const std::string& prefix) {
  return std::any_of(DataLog().begin(), DataLog().end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

class ChangingTest : public EventObjectFixture {
 protected:
  void SetUp() override {
    EventObjectFixture::SetUp();
    // Four of each kind is enough for these tests; the ones about shortages lower a limit to 1 and
    // use it up.
    for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) ev->ResourceManager().SetMax(kind, 4);
  }
  // A set break counted against its kind.
  zc::ComPtr<FakeEventInfo> SetBreak(LONG type, LONG address, ULONG* item) {
    auto event = MakeEvent(type);
    event->d.AddressSValue = address;
    event->d.Kind = type;
    *item = Keep(event.Get());
    // The count is raised by hand to match the break being set. Without it, a later move or
    // removal would have no used resource to give back.
    ev->ResourceManager().Use(type, -1);
    return event;
  }
  // A copy of a stored event to change, handed over as its token.
  struct Setting {
    zc::ComPtr<FakeEventInfo> event;
    ULONG token = 0;
    // The token is released even when an assertion leaves the test early. A token of 0 means Copy
    // was never called.
    ~Setting() {
      if (token) zw::ReleasePointerToken(token);
    }
  };
  void Copy(FakeEventInfo* from, Setting& setting) {
    setting.event = zc::MakeObject<FakeEventInfo>();
    setting.event->d = from->d;
    // The connection token belongs to the stored event. The fake releases its token when it is
    // destroyed, so a copy that kept the number would release it a second time.
    setting.event->d.Connection = 0;
    setting.token = zw::TokenFromPointer(static_cast<pilothub::IEventInfo*>(setting.event.Get()));
  }
  // Two event points joined by a connection of a type, attached to it.
  ULONG Joined(LONG type, zc::ComPtr<FakeEventInfo>& a, zc::ComPtr<FakeEventInfo>& b, ULONG* ia, ULONG* ib,
               LONG set = 0) {
    // Both points get the same set state as the connection, and each is linked to it before it is
    // stored. The returned token names the connection; ia and ib name the members.
    a = MakeEvent(fxtrigger::kEvent, 1, "a");
    b = MakeEvent(fxtrigger::kEvent, 1, "b");
    a->d.Enabled = b->d.Enabled = set;
    a->d.Kind = b->d.Kind = fxtrigger::kEvent;
    *ia = Keep(a.Get());
    *ib = Keep(b.Get());
    auto connection = MakeConnection(type, 0, {a.Get(), b.Get()}, nullptr, set);
    connection->trigger = 1;
    a->put_Connection(static_cast<pilothub::IEventConnectInfo*>(connection.Get()));
    b->put_Connection(static_cast<pilothub::IEventConnectInfo*>(connection.Get()));
    return ev->StoreConnection(connection.Get());
  }
  // Removal leaves a null position behind, so the size of the list alone would count events that
  // are gone.
  std::size_t StoredEvents() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < ev->m_Events.Size(); ++i)
      if (ev->m_Events.At(i)) ++count;
    return count;
  }
};

TEST_F(ChangingTest, AnEqualSettingChangesNothing) {
  ULONG item = 0;
  auto stored = SetBreak(fxtrigger::kSoft, 0x1000, &item);
  // With sameSetting at 0 the stored event reports the new setting as equal, and the call must
  // then return without touching the target.
  stored->sameSetting = 0;
  Setting setting;
  Copy(stored.Get(), setting);
  DataLog().clear();
  EXPECT_EQ(ev->ApplyEventSetting(item, setting.token), S_OK);
  EXPECT_FALSE(LoggedPrefix("Register"));
  EXPECT_FALSE(LoggedPrefix("Unregister"));
}

// The kind to change to is read from Kind. The soft count goes from 1 to 0, the hard count from 0
// to 1, and the stored object itself takes the new type while staying set.
TEST_F(ChangingTest, ChangingAKindMovesTheBreakAndItsCount) {
  ULONG item = 0;
  auto stored = SetBreak(fxtrigger::kSoft, 0x1000, &item);
  Setting setting;
  Copy(stored.Get(), setting);
  setting.event->d.Kind = fxtrigger::kHard;
  EXPECT_EQ(ev->ApplyEventSetting(item, setting.token), S_OK);
  EXPECT_EQ(stored->d.EventType, fxtrigger::kHard);
  EXPECT_EQ(stored->d.Enabled, 1);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 0);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 1);
  EXPECT_FALSE(NotificationsOf(fxtrigger::kNotifyEventChanged).empty());
}

TEST_F(ChangingTest, SoftToHardWithoutAFreeHardBreakKeepsTheSoftBreak) {
  ev->ResourceManager().SetMax(fxtrigger::kHard, 1);
  // The only hard break is now in use, so the move must fail. The soft break has to survive that:
  // still set, still counted once, with the missing kind recorded.
  ev->ResourceManager().Use(fxtrigger::kHard, -1);
  ULONG item = 0;
  auto stored = SetBreak(fxtrigger::kSoft, 0x1000, &item);
  Setting setting;
  Copy(stored.Get(), setting);
  setting.event->d.Kind = fxtrigger::kHard;
  EXPECT_EQ(ev->ApplyEventSetting(item, setting.token), pilothub::kNoEventResource);
  EXPECT_EQ(ev->m_ShortageKind, fxtrigger::kHard);
  EXPECT_EQ(stored->d.EventType, fxtrigger::kSoft);
  EXPECT_EQ(stored->d.Enabled, 1);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 1);
}

TEST_F(ChangingTest, ApplyRefusals) {
  ULONG item = 0;
  auto stored = SetBreak(fxtrigger::kSoft, 0x1000, &item);
  auto other = MakeEvent(fxtrigger::kHard, 1, "Other");
  Keep(other.Get());
  Setting setting;
  Copy(stored.Get(), setting);
  EXPECT_EQ(ev->ApplyEventSetting(0x7777, setting.token), E_INVALIDARG);
  // Names are compared without regard to case, so "OTHER" collides with the stored "Other".
  setting.event->d.Name = "OTHER";
  EXPECT_EQ(ev->ApplyEventSetting(item, setting.token), fxtrigger::kEventDuplicate);
  manager->running = true;
  // The setting still has the duplicate name, so this also shows that the running check comes
  // before the name check.
  EXPECT_EQ(ev->ApplyEventSetting(item, setting.token), pilothub::kRefusedWhileRunning);
}

// A changed event leaves its connection. One member cannot form an AND, so the connection goes too
// and the untouched member loses its link as well.
TEST_F(ChangingTest, ChangingAMemberOfATwoMemberAndDissolvesIt) {
  zc::ComPtr<FakeEventInfo> a, b;
  ULONG ia = 0, ib = 0;
  Joined(fxtrigger::kItemAnd, a, b, &ia, &ib);
  Setting setting;
  Copy(a.Get(), setting);
  setting.event->d.AddressSValue = 0x2000;
  ASSERT_EQ(ev->ApplyEventSetting(ia, setting.token), S_OK);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
  EXPECT_EQ(a->d.Connection, 0);
  EXPECT_EQ(b->d.Connection, 0);
  EXPECT_EQ(a->d.AddressSValue, 0x2000);
}

// Setting one member sets the whole connection: naming only a also sets b, gives both the
// connection's trigger and uses two event points. Clearing through the connection's own token
// undoes it for both.
TEST_F(ChangingTest, SetEventsEnabled) {
  DataLog().clear();
  // Unknown tokens are passed over without an error, while a VARIANT that is no item list at all
  // is refused.
  EXPECT_EQ(ev->SetEventsEnabled(CComVariant(ULONG{0x12345}), 1), S_OK) << "an unknown item is skipped";
  EXPECT_TRUE(DataLog().empty());
  EXPECT_EQ(ev->SetEventsEnabled(CComVariant("x"), 1), fxtrigger::kEventBadList);

  zc::ComPtr<FakeEventInfo> a, b;
  ULONG ia = 0, ib = 0;
  const ULONG connection = Joined(fxtrigger::kItemAnd, a, b, &ia, &ib);
  ASSERT_EQ(ev->SetEventsEnabled(CComVariant(ia), 1), S_OK);
  EXPECT_EQ(a->d.Enabled, 1);
  EXPECT_EQ(b->d.Enabled, 1);
  EXPECT_EQ(a->d.Trigger, 1) << "members take the connection's trigger";
  ASSERT_NE(ev->FindConnection(connection), nullptr);
  EXPECT_TRUE(fxtrigger::IsSet(ev->FindConnection(connection)));
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kEvent, ev->ResourceManager().GetEventSubKind(a.Get())), 2);

  ASSERT_EQ(ev->SetEventsEnabled(CComVariant(connection), 0), S_OK);
  EXPECT_EQ(a->d.Enabled, 0);
  EXPECT_EQ(b->d.Enabled, 0);
  EXPECT_FALSE(fxtrigger::IsSet(ev->FindConnection(connection)));
}

// A refused setting leaves the event unset and records which kind ran out, so that a caller can
// tell the user.
TEST_F(ChangingTest, SettingABreakWithoutAFreeResourceRecordsTheShortage) {
  ev->ResourceManager().SetMax(fxtrigger::kHard, 1);
  ev->ResourceManager().Use(fxtrigger::kHard, -1);
  auto event = MakeEvent(fxtrigger::kHard);
  event->d.Enabled = 0;
  const ULONG item = Keep(event.Get());
  EXPECT_EQ(ev->SetEventsEnabled(CComVariant(item), 1), pilothub::kNoEventResource);
  EXPECT_EQ(ev->m_ShortageKind, fxtrigger::kHard);
  EXPECT_EQ(event->d.Enabled, 0);
}

TEST_F(ChangingTest, RemoveEventItems) {
  // A VARIANT that holds no item list gives this operation's own failure code, which differs from
  // the one SetEventsEnabled gives.
  EXPECT_EQ(ev->RemoveEventItems(CComVariant("x")), fxtrigger::kEventTriggerInUse);

  zc::ComPtr<FakeEventInfo> a, b;
  ULONG ia = 0, ib = 0;
  const ULONG connection = Joined(fxtrigger::kItemAnd, a, b, &ia, &ib, 1);
  ASSERT_EQ(ev->RemoveEventItems(CComVariant(connection)), S_OK);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
  EXPECT_EQ(StoredEvents(), 0u) << "the members go with their connection";

  auto clearing = MakeEvent(fxtrigger::kEvent, 1, "c");
  const ULONG ic = Keep(clearing.Get());
  auto seqClear = zc::MakeObject<FakeSeqClearInfo>();
  seqClear->clearEvents.push_back(static_cast<pilothub::IEventInfo*>(clearing.Get()));
  clearing->put_Connection(static_cast<pilothub::ISeqClearInfo*>(seqClear.Get()));
  const ULONG is = ev->StoreSeqClear(seqClear.Get());
  ASSERT_EQ(ev->RemoveEventItems(CComVariant(is)), S_OK);
  EXPECT_EQ(ev->m_SeqClears.Size(), 0u);
  // Removing a connection takes its members along, but removing a sequence clear only cuts the
  // link: the event stays stored with Connection back at 0.
  EXPECT_NE(ev->FindEvent(ic), nullptr) << "a sequence clear's events stay";
  EXPECT_EQ(clearing->d.Connection, 0);
}

// The position is vacated and not closed up, so the list still has two places with null in the
// first, and the second break keeps its index. The hard count drops from 2 to 1.
TEST_F(ChangingTest, RemovingASetBreakClearsItAndLeavesAFreePosition) {
  ULONG item = 0;
  SetBreak(fxtrigger::kHard, 0x1000, &item);
  ULONG second = 0;
  SetBreak(fxtrigger::kHard, 0x2000, &second);
  ASSERT_EQ(ev->RemoveEventItems(CComVariant(item)), S_OK);
  EXPECT_TRUE(LoggedPrefix("Unregister 1"));
  EXPECT_EQ(ev->m_Events.Size(), 2u);
  EXPECT_EQ(ev->m_Events.At(0), nullptr);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 1);
  const auto changed = NotificationsOf(fxtrigger::kNotifyEventChanged);
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back().first.ulVal, 1u);
}

// The failures of changing and removing keep the low byte of a code with
// bit 0x40000 only; another code gives the operation's own code alone.
TEST_F(ChangingTest, FailuresKeepTheLowByteOfACodeWithBit40000Only) {
  // 0x8004FF07 has bit 0x40000, so its low byte 07 is carried over into 0x80049107 or 0x80049207.
  // E_FAIL (0x80004005) and E_NOTIMPL (0x80004001) lack that bit, so their low bytes are dropped.
  const struct {
    HRESULT target, change, remove;
  } cases[] = {
      {static_cast<HRESULT>(0x8004FF07), static_cast<HRESULT>(0x80049107), static_cast<HRESULT>(0x80049207)},
      {E_FAIL, fxtrigger::kEventBadList, fxtrigger::kEventTriggerInUse},
      {E_NOTIMPL, fxtrigger::kEventBadList, fxtrigger::kEventTriggerInUse},
  };
  for (const auto& c : cases) {
    // The new setting cannot be set: the old one goes back, the answer folds the code.
    ULONG item = 0;
    auto stored = SetBreak(fxtrigger::kHard, 0x1000, &item);
    Setting setting;
    Copy(stored.Get(), setting);
    setting.event->d.AddressSValue = 0x2000;
    // The failure is planted on the new setting's object only. The fake's CopyFrom copies the
    // event data but not this result, so the stored event can still be registered again when the
    // old setting goes back.
    setting.event->registerResult = c.target;
    EXPECT_EQ(ev->ApplyEventSetting(item, setting.token), c.change) << std::hex << c.target;
    EXPECT_EQ(stored->d.Enabled, 1);
    EXPECT_EQ(stored->d.AddressSValue, 0x1000);

    // The stored event cannot be cleared: it stays set.
    stored->unregisterResult = c.target;
    EXPECT_EQ(ev->RemoveEventItems(CComVariant(item)), c.remove) << std::hex << c.target;
    EXPECT_NE(ev->FindEvent(item), nullptr);
    // Lets the removal succeed, so the next case starts with no break left over from this one.
    stored->unregisterResult = S_OK;
    ASSERT_EQ(ev->RemoveEventItems(CComVariant(item)), S_OK);
  }
}

// Records the lists handed to RemoveEventItems.
class RemoveRecorder : public fxtrigger::CEventFunctionCommon {
 public:
  std::vector<std::vector<ULONG>> lists;
  // Overrides the real removal and only records, so the test sees the exact list that
  // RemoveAllItems builds.
  HRESULT RemoveEventItems(VARIANT list) override {
    std::vector<ULONG> items;
    // Any other VARIANT type leaves the bound at -1, and an empty list is recorded.
    LONG high = -1;
    if (list.vt == (VT_ARRAY | VT_UI4)) SafeArrayGetUBound(list.parray, 1, &high);
    for (LONG i = 0; i <= high; ++i) {
      ULONG value = 0;
      SafeArrayGetElement(list.parray, &i, &value);
      items.push_back(value);
    }
    lists.push_back(items);
    return S_OK;
  }
};

TEST_F(ChangingTest, RemoveAllItemsPassesFreePositionsAsZero) {
  RemoveRecorder recorder;
  auto a = MakeEvent(fxtrigger::kSoft);
  const ULONG ia = recorder.StoreEvent(a.Get());
  // Filling position 1 and vacating it leaves a hole in the list, which must show up as token 0
  // behind the real item.
  recorder.m_Events.Put(1, MakeEvent(fxtrigger::kSoft).Get());
  recorder.m_Events.Vacate(1);
  EXPECT_EQ(recorder.RemoveAllItems(), S_OK);
  ASSERT_EQ(recorder.lists.size(), 1u);
  EXPECT_EQ(recorder.lists[0], (std::vector<ULONG>{ia, 0}));
  manager->running = true;
  // The refusal has a code of its own, and it comes before any list is handed on.
  EXPECT_EQ(recorder.RemoveAllItems(), fxtrigger::kEventRemoveAllWhileRunning);
}

// Members, single breaks, connections and sequence clears must all go in one call, including
// events that are removed along with their connection.
TEST_F(ChangingTest, RemoveAllItemsEmptiesEveryList) {
  zc::ComPtr<FakeEventInfo> a, b;
  ULONG ia = 0, ib = 0;
  Joined(fxtrigger::kItemOr, a, b, &ia, &ib, 1);
  ULONG item = 0;
  SetBreak(fxtrigger::kSoft, 0x1000, &item);
  ev->StoreSeqClear(zc::MakeObject<FakeSeqClearInfo>().Get());
  EXPECT_EQ(ev->RemoveAllItems(), S_OK);
  EXPECT_EQ(StoredEvents(), 0u);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
  EXPECT_EQ(ev->m_SeqClears.Size(), 0u);
}

TEST_F(ChangingTest, SetAllItemsEnabledUnderTheLockFiresNothing) {
  ULONG item = 0;
  auto stored = SetBreak(fxtrigger::kHard, 0x1000, &item);
  // With a load pending the breaks still change, but no change notification goes out and the flag
  // is left as it was found. Without it, one notification covers the whole batch.
  manager->loadPending = true;
  EXPECT_EQ(ev->SetAllItemsEnabled(0), S_OK);
  EXPECT_EQ(stored->d.Enabled, 0);
  EXPECT_TRUE(NotificationsOf(fxtrigger::kNotifyEventChanged).empty());
  EXPECT_TRUE(manager->loadPending);

  manager->loadPending = false;
  EXPECT_EQ(ev->SetAllItemsEnabled(1), S_OK);
  EXPECT_EQ(stored->d.Enabled, 1);
  EXPECT_EQ(NotificationsOf(fxtrigger::kNotifyEventChanged).size(), 1u);
}

}  // namespace
}  // namespace fxtest
