// The event resource manager: counts, reservations, target numbers and the
// rules of the three unit variants.
#include "fixture.h"

namespace {

using fxtrigger::CEventResourceManager;
using fxtrigger::CreateEventResourceManager;
using fxtrigger::kEvent;
using fxtrigger::kHard;
using fxtrigger::kRSoft;
using fxtrigger::kSoft;
using fxtrigger::kUnlimited;

using ResourceManagerTest = fxtest::EventFixture;

TEST_F(ResourceManagerTest, AFreshPlainManagerIsUnlimitedAndRefusesNegativeExtraEvents) {
  auto manager = CreateEventResourceManager(0);
  for (int kind = kSoft; kind <= kRSoft; ++kind) {
    EXPECT_TRUE(manager->IsFree(kind, -1)) << kind;
    EXPECT_EQ(manager->GetMax(kind, -1), kUnlimited) << kind;
    EXPECT_EQ(manager->GetUsed(kind, -1), 0) << kind;
  }
  EXPECT_FALSE(manager->IsFree(4, -1));
  EXPECT_EQ(manager->GetMax(4, -1), -1);
  EXPECT_EQ(manager->GetUsed(-1, -1), -1);

  EXPECT_FALSE(manager->SetExtraEvents(-1));
  EXPECT_EQ(manager->GetExtraEvents(), 0);
  EXPECT_TRUE(manager->SetExtraEvents(2));
  manager->SetMax(kEvent, 1);
  EXPECT_FALSE(manager->AddExtraEventUse());
  EXPECT_EQ(manager->GetUsed(kEvent, -1), 2);
}

// Extra events or a lowered maximum can push a count past its maximum: such
// a count is taken, never free, in every variant.
TEST_F(ResourceManagerTest, ACountPastItsMaximumIsNotFree) {
  auto plain = CreateEventResourceManager(0);
  plain->SetExtraEvents(2);
  plain->SetMax(kEvent, 1);
  EXPECT_FALSE(plain->AddExtraEventUse());
  EXPECT_FALSE(plain->IsFree(kEvent, -1));
  plain->Use(kEvent, -1);
  EXPECT_FALSE(plain->IsFree(kEvent, -1)) << "3 of 1";
  plain->SetMax(kEvent, 4);
  EXPECT_TRUE(plain->IsFree(kEvent, -1));

  auto brix = CreateEventResourceManager(1);
  brix->SetMax(kHard, 1);
  brix->SetExtraEvents(2);
  EXPECT_FALSE(brix->AddExtraEventUse());
  EXPECT_FALSE(brix->IsFree(kHard, -1));
  EXPECT_FALSE(brix->IsFree(kEvent, 0));
  brix->SetSubKindMax(1, 1);
  brix->Use(kEvent, 1);
  brix->Use(kEvent, 1);
  EXPECT_FALSE(brix->IsFree(kEvent, 1));

  manager->connected = true;
  auto ocd = CreateEventResourceManager(2);
  ocd->SetMax(kHard, 1);
  ocd->SetMax(kEvent, 1);
  for (int i = 0; i < 3; ++i) ocd->Use(kHard, -1);
  EXPECT_FALSE(ocd->IsFree(kHard, -1)) << "the pool of 2 holds 3";
  EXPECT_FALSE(ocd->IsFree(kEvent, -1));

  auto ice = CreateEventResourceManager(3);
  ice->SetMax(kEvent, 2);
  ice->SetExtraEvents(3);
  EXPECT_FALSE(ice->AddExtraEventUse());
  EXPECT_FALSE(ice->IsFree(kEvent, -1));
  EXPECT_FALSE(ice->IsFree(kEvent, 3));
  EXPECT_FALSE(ice->IsFree(kEvent, 4));
}

TEST_F(ResourceManagerTest, TargetNumbersOfThePlainManager) {
  auto manager = CreateEventResourceManager(0);
  manager->SetMax(kSoft, 8);
  EXPECT_EQ(manager->GetEventNumber(kRSoft, 0), 0xFFEF);
  EXPECT_EQ(manager->GetEventNumber(kSoft, 0), 3);
  EXPECT_EQ(manager->GetEventNumber(kHard, 0), 0x8003);
  EXPECT_EQ(manager->GetNextBreakNumber(kHard), 0x8001);
  EXPECT_EQ(manager->GetSystemDownBreakNumber(kHard), 0x8002);
  EXPECT_EQ(manager->GetEventNumber(7, 0), -1);
  manager->SetMax(kSoft, 0);
  EXPECT_EQ(manager->GetEventNumber(kHard, 0), 3);
  EXPECT_EQ(manager->GetNextBreakNumber(kHard), 1);
  EXPECT_EQ(manager->GetSystemDownBreakNumber(kSoft), 2);

  manager->SetMax(kHard, 300);
  manager->SetExtraEvents(2);
  EXPECT_EQ(manager->GetEventNumber(kEvent, 1), 0x8006);
}

TEST_F(ResourceManagerTest, ReservationsTakeOneResourceAndNeverGoBelowZero) {
  auto manager = CreateEventResourceManager(0);
  manager->m_NextBreakKind = kSoft;
  manager->SetMax(kSoft, 1);
  EXPECT_TRUE(manager->ReserveNextBreak(TRUE));
  EXPECT_TRUE(manager->ReserveNextBreak(TRUE));
  EXPECT_EQ(manager->GetUsed(kSoft, -1), 1);
  EXPECT_TRUE(manager->IsNextBreakReserved());
  EXPECT_TRUE(manager->ReserveNextBreak(FALSE));
  EXPECT_EQ(manager->GetUsed(kSoft, -1), 0);
  EXPECT_FALSE(manager->IsNextBreakReserved());
  EXPECT_TRUE(manager->ReserveNextBreak(FALSE));
  EXPECT_EQ(manager->GetUsed(kSoft, -1), 0);

  // A hard reservation checks the free comparators; the system-down one its maximum.
  manager->m_NextBreakKind = kHard;
  manager->SetMax(kHard, 1);
  manager->Use(kHard, -1);
  EXPECT_FALSE(manager->ReserveNextBreak(TRUE));
  manager->m_SysDownKind = kHard;
  EXPECT_FALSE(manager->ReserveSystemDownBreak(TRUE));
  manager->Release(kHard, -1);
  EXPECT_TRUE(manager->ReserveSystemDownBreak(TRUE));
  EXPECT_EQ(manager->GetUsed(kHard, -1), 1);
  manager->m_SysDownKind = -1;
  EXPECT_TRUE(manager->ReserveSystemDownBreak(TRUE));
  EXPECT_EQ(manager->GetUsed(kHard, -1), 1);

  manager->Reset();
  EXPECT_EQ(manager->m_NextBreakKind, -1);
  EXPECT_FALSE(manager->IsNextBreakReserved());
  EXPECT_EQ(manager->GetUsed(kHard, -1), 0);
}

// An event with an external-input mask and a trigger id, for the Vorn/L1 emulator.
zc::ComPtr<fxtest::FakeEventInfo> ExternalInputEvent(SHORT trigger) {
  auto event = fxtest::EventFixture::MakeEvent(kEvent);
  event->d.ExternalMask = "0x1";
  event->d.Trigger = trigger;
  return event;
}

TEST_F(ResourceManagerTest, VariantsCountTheirOwnWay) {
  // BrixQuor: program-counter events take hardware breaks.
  auto brix = CreateEventResourceManager(1);
  EXPECT_TRUE(brix->HasEventSubKinds());
  brix->SetMax(kHard, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(brix->IsFree(kEvent, 0)) << i;
    brix->Use(kEvent, 0);
  }
  EXPECT_FALSE(brix->IsFree(kHard, -1));
  EXPECT_FALSE(brix->IsFree(kEvent, 0));
  EXPECT_FALSE(brix->IsFree(kEvent, -1));
  EXPECT_EQ(brix->GetUsed(kEvent, 0), 4);
  brix->SetSubKindMax(1, 1);
  EXPECT_TRUE(brix->IsFree(kEvent, 1));
  brix->Use(kEvent, 1);
  EXPECT_FALSE(brix->IsFree(kEvent, 1));
  brix->Release(kEvent, 1);
  EXPECT_EQ(brix->GetUsed(kEvent, 1), 0);
  auto access = fxtest::EventFixture::MakeEvent(kEvent);
  const std::pair<LONG, int> statuses[] = {{3, 1}, {64, 0}, {0x800000, 2}, {0x40, 0}, {0x200, -1}};
  for (auto [status, subKind] : statuses) {
    access->d.StatusValue = status;
    EXPECT_EQ(brix->GetEventSubKind(access.Get()), subKind) << status;
  }

  // ICEVornL1 with two event comparators: one triggering external-input event takes both.
  auto ice = CreateEventResourceManager(3);
  ice->SetMax(kEvent, 2);
  auto triggering = ExternalInputEvent(5);
  auto plain = ExternalInputEvent(0);
  EXPECT_EQ(ice->GetEventSubKind(triggering.Get()), 3);
  EXPECT_EQ(ice->GetEventSubKind(plain.Get()), 4);
  EXPECT_EQ(ice->GetClearEventSubKind(plain.Get()), 3);
  EXPECT_EQ(ice->GetEventSubKind(fxtest::EventFixture::MakeEvent(kEvent).Get()), -1);
  EXPECT_TRUE(ice->IsFree(kEvent, 3));
  ice->Use(kEvent, 3);
  EXPECT_EQ(ice->GetUsed(kEvent, -1), 2);
  EXPECT_EQ(ice->GetUsed(kEvent, 3), 1);
  EXPECT_FALSE(ice->IsFree(kEvent, 3));
  EXPECT_FALSE(ice->IsFree(kEvent, 4));
  ice->Release(kEvent, 3);
  EXPECT_EQ(ice->GetUsed(kEvent, -1), 0);
  // With one comparator only the non-triggering one fits.
  ice->SetMax(kEvent, 1);
  EXPECT_FALSE(ice->IsFree(kEvent, 3));
  EXPECT_TRUE(ice->IsFree(kEvent, 4));
  // Joining a connection takes one more comparator for a set non-triggering one.
  ice->Use(kEvent, 4);
  EXPECT_FALSE(ice->CanConnectEvent(plain.Get()));
  EXPECT_TRUE(ice->CanConnectEvent(triggering.Get()));
  ice->SetMax(kEvent, 3);
  ice->UseForConnectedEvent(plain.Get());
  EXPECT_EQ(ice->GetUsed(kEvent, -1), 2);
  plain->d.Enabled = 0;
  ice->UseForConnectedEvent(plain.Get());
  EXPECT_EQ(ice->GetUsed(kEvent, -1), 2);

  // A variant outside 0 to 3 gets the plain manager.
  auto other = CreateEventResourceManager(9);
  EXPECT_EQ(typeid(*other), typeid(CEventResourceManager));
  EXPECT_EQ(typeid(*CreateEventResourceManager(0)), typeid(CEventResourceManager));
}

TEST_F(ResourceManagerTest, KavelC1SharesOnePoolAndGrantsAllWithoutATarget) {
  auto ocd = CreateEventResourceManager(2);
  EXPECT_TRUE(ocd->SharesBreakEventPool());
  ocd->SetMax(kSoft, 4);
  ocd->SetMax(kHard, 1);
  ocd->SetMax(kEvent, 1);

  manager->connected = false;
  for (int kind = kSoft; kind <= kRSoft; ++kind) EXPECT_TRUE(ocd->IsFree(kind, -1)) << kind;
  EXPECT_EQ(ocd->GetEventNumber(kHard, 0), 0);

  manager->connected = true;
  EXPECT_FALSE(ocd->IsFree(kSoft, -1));
  EXPECT_FALSE(ocd->IsFree(kRSoft, -1));
  EXPECT_EQ(ocd->GetEventNumber(kHard, 2), 5);
  EXPECT_EQ(ocd->GetEventNumber(kEvent, 7), 1);
  EXPECT_EQ(ocd->GetNextBreakNumber(kHard), 2);
  ocd->Use(kEvent, -1);
  EXPECT_FALSE(ocd->IsFree(kEvent, -1));
  EXPECT_TRUE(ocd->IsFree(kHard, -1));
  EXPECT_TRUE(ocd->IsHardBreakFree());
  ocd->Use(kHard, -1);
  EXPECT_FALSE(ocd->IsFree(kHard, -1));
  EXPECT_FALSE(ocd->IsHardBreakFree());
  // An unlimited pool does not overflow the sum.
  auto fresh = CreateEventResourceManager(2);
  EXPECT_TRUE(fresh->IsHardBreakFree());
  EXPECT_TRUE(fresh->IsFree(kHard, -1));
}

}  // namespace
