// Kind lists, the kind choice and the break map's placement.
#include <gtest/gtest.h>

#include "fixture.h"

namespace fxtest {
namespace {

using fxtrigger::CEventFunctionCommon;

// Every test starts from 0x1000-byte areas with automatic placement and map updates switched on.
// The area count is left to the tests, because what happens without a count is itself checked.
class BreakMapTest : public EventObjectFixture {
 protected:
  void SetUp() override {
    EventObjectFixture::SetUp();
    manager->maxAddress = 0xFFFFFF;
    ev->m_MapAreaSize = 0x1000;
    ev->m_MapAuto = TRUE;
    ev->m_MapUpdateEnabled = TRUE;
  }
  // Matching with rfind at position 0 is a starts-with test, so other target calls in the shared
  // log are passed over and the order of the map calls is kept.
  std::vector<std::string> MapCalls() const {
    std::vector<std::string> calls;
    for (const std::string& line : target.log)
      if (line.rfind("SetBreakMap", 0) == 0) calls.push_back(line);
    return calls;
  }
};

// A break is mapped by the base of its area: 0x2FF0 and 0x2010 both round down to 0x2000 and share
// one area. Bases come out ascending, a spare area takes the one after the last (0x6000 after
// 0x5000), and with no break at all the area starts at 0. Three bases for two areas keep the
// lowest two and raise the overflow flag.
TEST_F(BreakMapTest, AreasCoverTheSoftBreaksInAddressOrder) {
  struct Case {
    LONG areas;
    std::vector<LONG> breaks;
    std::vector<ULONG> expected;
    BOOL overflow;
  };
  const Case cases[] = {
      {2, {0x2FF0, 0x5004, 0x2010}, {0x2000, 0x5000}, FALSE},
      {3, {0x2010, 0x2FF0, 0x5004}, {0x2000, 0x5000, 0x6000}, FALSE},
      {2, {0x1000, 0x3000, 0x5000}, {0x1000, 0x3000}, TRUE},
      {1, {}, {0}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.areas);
    // A fresh object per case keeps breaks from leaking into the next one. It also drops what
    // SetUp put on the old object, so the area size has to be set again.
    ev = std::make_unique<CEventFunctionCommon>();
    ev->m_MapAreaSize = 0x1000;
    ev->m_MapAreaCount = c.areas;
    for (LONG address : c.breaks) KeepBreak(fxtrigger::kSoft, address);
    // Cleared after the breaks are stored, so that only the calls of PlaceBreakMap are counted.
    target.log.clear();
    ev->PlaceBreakMap(-1, fxtrigger::kSoft, 0);
    EXPECT_EQ(ev->m_MapAreas, c.expected);
    EXPECT_EQ(ev->m_MapOverflow, c.overflow);
    EXPECT_EQ(ev->IsBreakMapComplete(), c.overflow ? S_OK : S_FALSE);
    const auto calls = MapCalls();
    // One call with the negated area count comes first, then one per area: two areas give
    // "SetBreakMap -2 0x0 0x0 0" and two more, three in all.
    ASSERT_EQ(calls.size(), c.expected.size() + 1);
    EXPECT_EQ(calls[0], "SetBreakMap " + std::to_string(-c.areas) + " 0x0 0x0 0");
  }
}

TEST_F(BreakMapTest, UnsetBreaksHardBreaksAndAnUnmappedKindAreLeftOut) {
  ev->m_MapAreaCount = 2;
  KeepBreak(fxtrigger::kSoft, 0x2000);
  KeepBreak(fxtrigger::kHard, 0x9000);
  auto unset = MakeEvent(fxtrigger::kSoft);
  unset->d.AddressSValue = 0x7000;
  unset->d.Enabled = 0;
  Keep(unset.Get());
  ev->PlaceBreakMap(-1, fxtrigger::kSoft, 0);
  // Only 0x2000 counts: 0x9000 is a hard break and 0x7000 is not set. The second area is spare and
  // follows on at 0x3000.
  EXPECT_EQ(ev->m_MapAreas, (std::vector<ULONG>{0x2000, 0x3000}));

  target.log.clear();
  ev->PlaceBreakMap(0x9000, fxtrigger::kHard, 0);
  // 0x2100 lies in the area from 0x2000 to 0x2FFF, so nothing has to move.
  ev->PlaceBreakMap(0x2100, fxtrigger::kSoft, 0);
  EXPECT_TRUE(MapCalls().empty()) << "a hard break, or a break inside an area, leaves the target alone";
  EXPECT_EQ(ev->m_MapAreas, (std::vector<ULONG>{0x2000, 0x3000}));

  // 0x8004 rounds down to 0x8000 and replaces 0x3000, which covered no break.
  ev->PlaceBreakMap(0x8004, fxtrigger::kSoft, 0);
  EXPECT_EQ(ev->m_MapAreas, (std::vector<ULONG>{0x2000, 0x8000})) << "the new break's area takes the last place";
}

TEST_F(BreakMapTest, ManualPlacement) {
  ev->m_MapAreaCount = 2;
  KeepBreak(fxtrigger::kSoft, 0x2000);
  ev->PlaceBreakMap(-1, fxtrigger::kSoft, 0);
  ASSERT_EQ(ev->m_MapAreas, (std::vector<ULONG>{0x2000, 0x3000}));

  // Two areas have the indices 0 and 1, so 2 is already out of range.
  EXPECT_EQ(ev->SetBreakMapArea(2, 0x5000), fxtrigger::kEventNoItem);
  // 0x3004 rounds to 0x3000, the base of area 1. The duplicate is found even though the request is
  // for area 0.
  EXPECT_EQ(ev->SetBreakMapArea(0, 0x3004), S_FALSE) << "an area with that base is already set";
  // The target's -5 comes back as 0x8004FF05, its magnitude in the low byte. A refused call must
  // leave both the area and the automatic flag as they were.
  target.setBreakMapResult = -5;
  EXPECT_EQ(ev->SetBreakMapArea(1, 0x5000), static_cast<HRESULT>(0x8004FF05));
  EXPECT_EQ(ev->m_MapAreas[1], 0x3000u);
  EXPECT_TRUE(ev->m_MapAuto);

  target.setBreakMapResult = 0;
  target.log.clear();
  EXPECT_EQ(ev->SetBreakMapArea(1, 0x5004), S_OK);
  EXPECT_EQ(ev->m_MapAreas[1], 0x5000u);
  // A successful manual placement ends automatic placement; the refused one above did not.
  EXPECT_FALSE(ev->m_MapAuto);
  EXPECT_EQ(MapCalls(), (std::vector<std::string>{"SetBreakMap 1 0x5000 0x1000 1"}));
  ASSERT_EQ(NotificationsOf(fxtrigger::kNotifyEventChanged).size(), 1u);

  LONG base = 0;
  EXPECT_EQ(ev->GetBreakMapArea(1, &base), S_OK);
  EXPECT_EQ(base, 0x5000);
  // An index out of range also overwrites the output with -1, so the earlier 0x5000 cannot be
  // mistaken for an answer.
  EXPECT_EQ(ev->GetBreakMapArea(2, &base), fxtrigger::kEventNoItem);
  EXPECT_EQ(base, -1);

  manager->running = true;
  EXPECT_EQ(ev->SetBreakMapArea(0, 0x7000), fxtrigger::kEventNotWhileRunning);
  EXPECT_EQ(ev->SetBreakMapAuto(1), fxtrigger::kEventNotWhileRunning);
  manager->running = false;
  EXPECT_EQ(ev->SetBreakMapAuto(1), S_OK);
  EXPECT_TRUE(ev->m_MapAuto);
  // The one soft break, at 0x2000, is still covered, so going back to automatic keeps the area
  // placed by hand.
  EXPECT_EQ(ev->m_MapAreas, (std::vector<ULONG>{0x2000, 0x5000})) << "the areas still cover every break";
}

// With no area count both queries answer S_FALSE. Once three areas are placed the list holds their
// indices, and an output array of VT_I4 instead of the unsigned type is refused.
TEST_F(BreakMapTest, AreaIndicesAndNoMap) {
  auto [none, empty] = ListOf([&](VARIANT v) { return ev->GetBreakMapAreaIndices(v); });
  EXPECT_EQ(none, S_FALSE);
  EXPECT_EQ(ev->HasNoBreakMap(), S_FALSE);
  ev->m_MapAreaCount = 3;
  ev->PlaceBreakMap(-1, fxtrigger::kSoft, 0);
  auto [hr, indices] = ListOf([&](VARIANT v) { return ev->GetBreakMapAreaIndices(v); });
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(indices, (std::vector<ULONG>{0, 1, 2}));
  EXPECT_EQ(ListOf([&](VARIANT v) { return ev->GetBreakMapAreaIndices(v); }, VT_I4).first, E_INVALIDARG);
}

TEST(KindListTest, SplitsTrimsAndDropsAnEmptyTail) {
  const std::pair<const char*, std::vector<BYTE>> cases[] = {
      {" hard , event", {1, 2}}, {"soft,,hard", {0, 0, 1}}, {"event,", {2}}, {"", {}}, {"RSOFT", {3}}};
  for (const auto& [text, kinds] : cases) {
    // The 9 put in beforehand shows that the output is replaced, not appended to.
    std::vector<BYTE> out{9};
    CEventFunctionCommon::SplitKindList(out, text);
    EXPECT_EQ(out, kinds) << text;
  }
}

// While stopped, the area type picks the list: 0x50 has no type and uses the internal list with
// area -1, 0x100 uses the user ROM list and 0x200 the user RAM list. While running, the set-run
// list decides instead, so 0x100 changes from soft to event.
TEST_F(BreakMapTest, KindChoiceByAreaAndRunState) {
  CEventFunctionCommon::SplitKindList(ev->m_InternalPriority, "hard,soft");
  CEventFunctionCommon::SplitKindList(ev->m_UserROMPriority, "soft,event");
  ev->m_UserRAMPriority.clear();
  CEventFunctionCommon::SplitKindList(ev->m_SetRunEnableResource, "event");
  manager->areaTypes = {{0x100, 1}, {0x200, 2}};
  SHORT area = 0;
  EXPECT_EQ(ev->PreferredKindAt(0x50, &area), fxtrigger::kHard);
  EXPECT_EQ(area, -1);
  EXPECT_EQ(ev->PreferredKindAt(0x100, &area), fxtrigger::kSoft);
  EXPECT_EQ(ev->PreferredKindAt(0x200, &area), fxtrigger::kEvent) << "an empty list gives an event point";

  ev->ResourceManager().SetMax(fxtrigger::kSoft, 1);
  EXPECT_EQ(ev->NextUsableKind(-1), fxtrigger::kSoft);
  // The limit is one soft break, so counting one as used leaves no usable kind and the answer
  // becomes -1.
  ev->ResourceManager().Use(fxtrigger::kSoft, -1);
  EXPECT_EQ(ev->NextUsableKind(-1), -1);

  // S_OK is the answer for a kind that can be used and S_FALSE for one that cannot.
  EXPECT_EQ(ev->IsKindUnusable(fxtrigger::kSoft), S_OK) << "stopped: the unit has soft breaks";
  ev->ResourceManager().SetMax(fxtrigger::kHard, 0);
  EXPECT_EQ(ev->IsKindUnusable(fxtrigger::kHard), S_FALSE) << "stopped: the unit has no hard breaks";
  manager->running = true;
  EXPECT_EQ(ev->PreferredKindAt(0x100, &area), fxtrigger::kEvent);
  EXPECT_EQ(ev->IsKindUnusable(fxtrigger::kHard), S_FALSE);
  EXPECT_EQ(ev->IsKindUnusable(fxtrigger::kEvent), S_OK);
}

TEST_F(BreakMapTest, SoftBreakPlaceability) {
  auto event = MakeEvent(fxtrigger::kSoft, 1);
  event->d.AddressSValue = 0x100;
  manager->flashAddresses = {0x100};
  EXPECT_FALSE(ev->CanSetSoftBreakAt(event.Get())) << "no break map: not in flash";
  ev->m_MapAreaCount = 1;
  EXPECT_TRUE(ev->CanSetSoftBreakAt(event.Get()));
  manager->configInts["BreakPoint/SoftBreakUserArea"] = 0;
  manager->areaTypes = {{0x100, 1}};
  EXPECT_FALSE(ev->CanSetSoftBreakAt(event.Get())) << "user areas are closed to soft breaks";
  // With Resolved at -1 the same address passes, although the user area is still closed.
  event->d.Resolved = -1;
  EXPECT_TRUE(ev->CanSetSoftBreakAt(event.Get()));
}

}  // namespace
}  // namespace fxtest
