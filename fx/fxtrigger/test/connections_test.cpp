// Building and changing connections of event points.
#include <gtest/gtest.h>

#include <memory>

#include "eventprops.h"
#include "fixture.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace fxtest {
namespace {

class ConnectionTest : public EventObjectFixture {
 protected:
  void SetUp() override {
    EventObjectFixture::SetUp();
    for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) ev->ResourceManager().SetMax(kind, 4);
  }
  // A point that starts out set is also counted under its sub-kind, so the resource counts agree
  // with the events before a connection is built. Pass kept to look at the object later; the
  // return value is only its token.
  ULONG Point(const char* name, LONG set, zc::ComPtr<FakeEventInfo>* kept = nullptr) {
    auto event = MakeEvent(fxtrigger::kEvent, 1, name);
    event->d.Kind = fxtrigger::kEvent;
    event->d.Enabled = set;
    event->d.Trigger = 0;
    if (set) ev->ResourceManager().Use(fxtrigger::kEvent, ev->ResourceManager().GetEventSubKind(event.Get()));
    if (kept) *kept = event;
    return Keep(event.Get());
  }
  // The local array owns the items and outlives the call. The type argument is numbered apart from
  // the stored connection type: 2 is stored as kItemSequence.
  HRESULT Create(const std::vector<ULONG>& items, SHORT type, SHORT trigger, const char* name = "") {
    ItemArray list(items);
    return ev->CreateEventConnection(list.value, type, trigger, CComBSTR(name).m_str);
  }
};

// Fewer than two members are refused, and so is trigger -1 for types 0 and 1. None of the refusals
// may leave a connection behind.
TEST_F(ConnectionTest, MembersAndTriggers) {
  const ULONG a = Point("a", 1), b = Point("b", 1);
  EXPECT_EQ(Create({a}, 0, 3), fxtrigger::kEventNotAllowed);
  EXPECT_EQ(Create({a, b}, 0, -1), fxtrigger::kEventNotAllowed);
  EXPECT_EQ(Create({a, b}, 1, -1), fxtrigger::kEventNotAllowed);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
  VARIANT bad;
  VariantInit(&bad);
  // A single token is not an array of items, so it is refused as an argument error before any
  // member is looked up.
  bad.vt = VT_UI4;
  EXPECT_EQ(ev->CreateEventConnection(bad, 0, 3, nullptr), E_INVALIDARG);
  ASSERT_EQ(Create({a, b}, 2, -1, "Seq"), S_OK) << "a sequence needs no trigger";
  ASSERT_EQ(ev->m_Connections.Size(), 1u);
  LONG type = 0;
  ev->m_Connections.At(0)->get_ConnectType(&type);
  EXPECT_EQ(type, fxtrigger::kItemSequence);
  EXPECT_NE(ev->FindEvent(a), nullptr);
  EXPECT_NE(fxtrigger::Prop(ev->FindEvent(a), &pilothub::IEventInfo::get_Connection, LONG{0}), 0);
}

// Members must be event points, so the hard break is converted: its type changes, its trigger goes
// from 0 to -1, and the hard break it used is given back (1 to 0).
TEST_F(ConnectionTest, AHardBreakMemberBecomesAnEventPoint) {
  auto hard = MakeEvent(fxtrigger::kHard, 1, "h");
  hard->d.Kind = fxtrigger::kHard;
  hard->d.Trigger = 0;
  const ULONG h = Keep(hard.Get());
  ev->ResourceManager().Use(fxtrigger::kHard, -1);
  const ULONG b = Point("b", 1);
  ASSERT_EQ(Create({h, b}, 1, 3), S_OK);
  EXPECT_EQ(hard->d.EventType, fxtrigger::kEvent);
  EXPECT_EQ(hard->d.Trigger, -1);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 0);
}

TEST_F(ConnectionTest, NamesAndRunningTarget) {
  const ULONG a = Point("a", 1), b = Point("b", 1), c = Point("c", 1), d = Point("d", 1);
  ASSERT_EQ(Create({a, b}, 2, -1, "Seq"), S_OK);
  // Connection names, like event names, collide without regard to case.
  EXPECT_EQ(Create({c, d}, 2, -1, "SEQ"), fxtrigger::kEventDuplicate);
  manager->running = true;
  EXPECT_EQ(Create({c, d}, 1, 3), fxtrigger::kEventSetRunRefused);
  // With registering switched off the target is not involved, so the same call that was refused
  // while running now succeeds. The earlier refusals left c and d free to be used.
  ev->m_RegisterOnAdd = FALSE;
  EXPECT_EQ(Create({c, d}, 1, 3), S_OK) << "a profile load builds it without the target";
  EXPECT_EQ(ev->m_Connections.Size(), 2u);
}

TEST_F(ConnectionTest, ShortageOfComparators) {
  // One comparator for two unset points: the first is set and takes it, the second finds none. The
  // first then stays set, but no connection is stored.
  ev->ResourceManager().SetMax(fxtrigger::kEvent, 1);
  zc::ComPtr<FakeEventInfo> first, second;
  // std::addressof yields the address of the ComPtr itself, whatever its operator& does.
  const ULONG a = Point("a", 0, std::addressof(first)), b = Point("b", 0, std::addressof(second));
  EXPECT_EQ(Create({a, b}, 0, 3), fxtrigger::kEventNoResource);
  EXPECT_EQ(ev->m_ShortageKind, fxtrigger::kEvent);
  EXPECT_EQ(first->d.Enabled, 1);
  EXPECT_EQ(second->d.Enabled, 0);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
}

// The first connection changes from {a, b} to {a, c}. b is released, c is pulled out of the second
// connection, and that one dissolves with only d left. The first keeps its object and its place in
// the list.
TEST_F(ConnectionTest, SetEventConnectionKeepsItsPlace) {
  const ULONG a = Point("a", 1), b = Point("b", 1), c = Point("c", 1), d = Point("d", 1);
  ASSERT_EQ(Create({a, b}, 1, 3), S_OK);
  ASSERT_EQ(Create({c, d}, 1, 4), S_OK);
  const ULONG first = ev->m_Connections.TokenAt(0);
  pilothub::IEventConnectInfo* object = ev->m_Connections.At(0);
  ItemArray list({a, c});
  EXPECT_EQ(ev->SetEventConnection(0x5555, list.value, 1, 3, nullptr), fxtrigger::kEventNoItem);
  ASSERT_EQ(ev->SetEventConnection(first, list.value, 1, 3, nullptr), S_OK);
  ASSERT_EQ(ev->m_Connections.Size(), 1u) << "taking c out of the second two-member connection dissolved it";
  EXPECT_EQ(ev->m_Connections.At(0), object);
  EXPECT_EQ(fxtrigger::Prop(ev->FindEvent(b), &pilothub::IEventInfo::get_Connection, LONG{0}), 0);
  EXPECT_NE(fxtrigger::Prop(ev->FindEvent(c), &pilothub::IEventInfo::get_Connection, LONG{0}), 0);
}

}  // namespace
}  // namespace fxtest
