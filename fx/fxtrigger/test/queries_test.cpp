// Queries about one item, the break lookups by address and line, the
// duplicate check and the filtered lists.
#include <gtest/gtest.h>

#include "fixture.h"

namespace fxtest {
namespace {

using QueryTest = EventObjectFixture;

TEST_F(QueryTest, KindQuestionsAnswerNoForOtherKindsAndFailForUnknownItems) {
  const ULONG hard = KeepBreak(fxtrigger::kHard, 0x100);
  EXPECT_EQ(ev->IsSoftBreak(hard), S_FALSE);
  EXPECT_EQ(ev->IsHardBreak(hard), S_OK);
  EXPECT_EQ(ev->IsEventPoint(hard), S_FALSE);
  EXPECT_EQ(ev->IsRSoftBreak(hard), S_FALSE);
  EXPECT_EQ(ev->IsSoftBreak(12345), fxtrigger::kEventNoItem);
  SHORT type = 0;
  EXPECT_EQ(ev->GetEventAddressType(12345, &type), fxtrigger::kEventNoItem);
  EXPECT_EQ(type, -1);
  LONG start = 0, end = 0;
  EXPECT_EQ(ev->GetEventAddressRange(12345, &start, &end), fxtrigger::kEventNoItem);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  EXPECT_EQ(ev->IsItemSet(hard), S_OK);
  EXPECT_EQ(ev->IsItemSet(12345), fxtrigger::kEventNoItem);
  LONG lineS = 5, lineE = 5;
  EXPECT_EQ(ev->GetEventSourceLines(hard, &lineS, &lineE), E_INVALIDARG);
  EXPECT_EQ(lineS, 0);
}

TEST_F(QueryTest, TriggerOfEventPointsAndConnectionsOnly) {
  auto point = MakeEvent(fxtrigger::kEvent);
  point->d.Trigger = 4;
  const ULONG item = Keep(point.Get());
  const ULONG connection = KeepConnection(4, 0, {}, nullptr);
  const ULONG hard = KeepBreak(fxtrigger::kHard, 0);
  SHORT trigger = 0;
  EXPECT_EQ(ev->GetEventTrigger(item, &trigger), S_OK);
  EXPECT_EQ(trigger, 4);
  EXPECT_EQ(ev->GetEventTrigger(connection, &trigger), S_OK);
  EXPECT_EQ(trigger, -1);
  EXPECT_EQ(ev->GetEventTrigger(hard, &trigger), fxtrigger::kFailed);
  EXPECT_EQ(ev->GetEventTrigger(12345, &trigger), fxtrigger::kEventNoItem);
  EXPECT_EQ(trigger, -1);
}

// An event point stopping the target, with its condition, start, end and mask.
struct AddressCase {
  SHORT condition;
  LONG start, end, mask, address;
  bool matches;
};

TEST_F(QueryTest, EventPointsMatchTheirAddressConditionUnsigned) {
  const AddressCase cases[] = {
      {1, 0x1000, 0, 0xFF, 0x10A0, true},
      {1, 0x1000, 0, 0, 0x10A0, false},
      {2, 0x1000, 0, 0, 0x1001, true},
      {5, 0x1000, 0x2000, 0, 0x2000, true},
      {7, 0x1000, 0x2000, 0, 0x2000, false},
      {6, 0x1000, 0x2000, 0, 0x3000, true},
      // start <= A, shown as such, beyond 0x80000000
      {3, 0x7FFF0000, 0, 0, static_cast<LONG>(0x80000010), true},
      {3, 0x2000, 0, 0, 0x1000, false},
      // start >= A
      {4, 0x2000, 0, 0, 0x1000, true},
      {4, 0x7FFF0000, 0, 0, static_cast<LONG>(0x80000010), false},
      // start < A <= end, and its negation
      {9, 0x1000, 0x2000, 0, 0x1000, false},
      {9, 0x1000, 0x2000, 0, 0x2000, true},
      {10, 0x1000, 0x2000, 0, 0x1000, true},
      {5, 0x7FFFFF00, static_cast<LONG>(0x80000100), 0, static_cast<LONG>(0x80000000), true},
      {11, 0x1000, 0x2000, 0, 0x1800, false},
  };
  for (const AddressCase& c : cases) {
    ev->m_Events.Clear();
    auto point = MakeEvent(fxtrigger::kEvent);
    point->d.Trigger = 0;
    point->d.AddressCondition = c.condition;
    point->d.AddressSValue = c.start;
    point->d.AddressEValue = c.end;
    point->d.AddressMaskValue = c.mask;
    const ULONG item = Keep(point.Get());
    ULONG found = 0;
    EXPECT_EQ(ev->FindBreakAtAddress(c.address, &found), c.matches ? S_OK : fxtrigger::kFailed)
        << "condition " << c.condition << " address " << std::hex << c.address;
    EXPECT_EQ(found, c.matches ? item : 0u);
  }
}

TEST_F(QueryTest, FindBreakAtAddressSkipsUnsetBreaksAndConnectionMembers) {
  ULONG found = 1;
  EXPECT_EQ(ev->FindBreakAtAddress(0x100, &found), fxtrigger::kFailed);
  auto unset = MakeEvent(fxtrigger::kSoft);
  unset->d.AddressSValue = 0x100;
  unset->d.Enabled = 0;
  Keep(unset.Get());
  auto member = MakeEvent(fxtrigger::kEvent);
  member->d.Trigger = 0;
  member->d.AddressCondition = 1;
  member->d.AddressSValue = 0x100;
  auto connection = MakeConnection(4, 0, {member.Get()});
  member->put_Connection(static_cast<pilothub::IEventConnectInfo*>(connection.Get()));
  Keep(member.Get());
  EXPECT_EQ(ev->FindBreakAtAddress(0x100, &found), fxtrigger::kFailed);
  const ULONG hard = KeepBreak(fxtrigger::kHard, 0x100);
  EXPECT_EQ(ev->FindBreakAtAddress(0x100, &found), S_OK);
  EXPECT_EQ(found, hard);
}

TEST_F(QueryTest, BreakAtLineIgnoresEventPoints) {
  auto point = MakeEvent(fxtrigger::kEvent);
  point->d.AddressType = 2;
  point->d.SourceFile = "a.c";
  point->d.LineS = 10;
  Keep(point.Get());
  ULONG found = 0;
  EXPECT_EQ(ev->FindBreakAtLine(CComBSTR("a.c"), 10, &found), fxtrigger::kFailed);
  auto soft = MakeEvent(fxtrigger::kSoft);
  soft->d.AddressType = 2;
  soft->d.SourceFile = "a.c";
  soft->d.LineS = 10;
  const ULONG item = Keep(soft.Get());
  EXPECT_EQ(ev->FindBreakAtLine(CComBSTR("a.c"), 10, &found), S_OK);
  EXPECT_EQ(found, item);
  EXPECT_EQ(ev->FindBreakAtLine(CComBSTR("A.c"), 10, &found), fxtrigger::kFailed) << "file names compare exactly";

  auto again = MakeEvent(fxtrigger::kHard);
  again->d.AddressType = 2;
  again->d.SourceFile = "a.c";
  again->d.LineS = 10;
  EXPECT_EQ(ev->CheckDuplicateEvent(again.Get(), nullptr), fxtrigger::kEventDuplicate);
  EXPECT_EQ(ev->CheckDuplicateEvent(again.Get(), soft.Get()), S_OK) << "a changed copy of the same break";
}

TEST_F(QueryTest, DuplicateChecksOfAddressesAndSettings) {
  KeepBreak(fxtrigger::kSoft, 0x400);
  auto same = MakeEvent(fxtrigger::kHard, 1);
  same->d.AddressSValue = 0x400;
  EXPECT_EQ(ev->CheckDuplicateEvent(same.Get(), nullptr), fxtrigger::kEventDuplicate);
  manager->connected = false;
  EXPECT_EQ(ev->CheckDuplicateEvent(same.Get(), nullptr), S_OK);
  manager->connected = true;

  auto existing = MakeEvent(fxtrigger::kEvent);
  existing->sameSetting = 2;
  Keep(existing.Get());
  auto point = MakeEvent(fxtrigger::kEvent);
  point->d.Trigger = 1;
  EXPECT_EQ(ev->CheckDuplicateEvent(point.Get(), nullptr), fxtrigger::kEventConflicting);
  existing->sameSetting = 0;
  EXPECT_EQ(ev->CheckDuplicateEvent(point.Get(), nullptr), fxtrigger::kEventDuplicate);
  auto named = MakeEvent(fxtrigger::kHard, 1, "Go");
  Keep(named.Get());
  EXPECT_FALSE(ev->IsEventNameFree("GO", nullptr));
  EXPECT_TRUE(ev->IsEventNameFree("GO", named.Get()));
  EXPECT_TRUE(ev->IsEventNameFree("", nullptr));
}

TEST_F(QueryTest, OutsideTheBreakMapAndOwners) {
  const ULONG inside = KeepBreak(fxtrigger::kSoft, 0x2004);
  const ULONG outside = KeepBreak(fxtrigger::kSoft, 0x9000);
  const ULONG hard = KeepBreak(fxtrigger::kHard, 0x9000);
  EXPECT_EQ(ev->IsOutsideBreakMap(outside), S_FALSE) << "no break map";
  ev->m_MapAreaCount = 1;
  ev->m_MapAreaSize = 0x1000;
  ev->m_MapAreas = {0x2000};
  EXPECT_EQ(ev->IsOutsideBreakMap(inside), S_FALSE);
  EXPECT_EQ(ev->IsOutsideBreakMap(outside), S_OK);
  EXPECT_EQ(ev->IsOutsideBreakMap(hard), S_FALSE);
  EXPECT_EQ(ev->IsOutsideBreakMap(12345), fxtrigger::kEventNoItem);

  auto member = MakeEvent(fxtrigger::kEvent);
  const ULONG memberItem = Keep(member.Get());
  const ULONG connection = KeepConnection(5, 0, {member.Get()});
  member->put_Connection(ev->FindConnection(connection));
  ULONG owner = 0;
  EXPECT_EQ(ev->GetEventOwner(memberItem, &owner), S_OK);
  EXPECT_EQ(owner, connection);
  EXPECT_EQ(ev->GetEventOwner(hard, &owner), E_INVALIDARG);
  EXPECT_EQ(ev->GetEventOwner(12345, &owner), fxtrigger::kEventNoItem);
}

TEST_F(QueryTest, Lists) {
  auto untriggered = MakeEvent(fxtrigger::kEvent);
  untriggered->d.Trigger = -1;
  const ULONG free = Keep(untriggered.Get());
  EXPECT_EQ(ListOf([&](VARIANT v) { return ev->GetBreakItems(v); }).first, S_FALSE);
  auto [hr, points] = ListOf([&](VARIANT v) { return ev->GetFreeEventPoints(v); });
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(points, std::vector<ULONG>{free});
  const ULONG soft = KeepBreak(fxtrigger::kSoft, 0);
  ev->FindEvent(soft)->put_Kind(fxtrigger::kSoft);
  EXPECT_EQ(ListOf([&](VARIANT v) { return ev->GetBreakItems(v); }).second, std::vector<ULONG>{soft});

  const ULONG andItem = KeepConnection(4, 0);
  SAFEARRAY *events = reinterpret_cast<SAFEARRAY*>(1), *clearing = reinterpret_cast<SAFEARRAY*>(1);
  VARIANT e, c;
  VariantInit(&e);
  VariantInit(&c);
  e.vt = c.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  e.pparray = &events;
  c.pparray = &clearing;
  EXPECT_EQ(ev->GetSequenceInfo(andItem, e, c, nullptr), fxtrigger::kEventNoItem);
  EXPECT_EQ(events, nullptr);
  EXPECT_EQ(clearing, nullptr);
}

}  // namespace
}  // namespace fxtest
