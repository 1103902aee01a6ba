// Loading the event lists back from the debugger profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "eventprops.h"
#include "fixture.h"
#include "oleaut/ccomvariant.h"
#include "profiletable.h"
#include "testkit/sandbox.h"

namespace fxtest {
namespace {

// Lets a test fill one event object, save it and load the profile into another. Both go through
// Prepare, so they have the same limits and areas, and a difference in what Shown returns comes
// from saving or loading.
class ProfileLoadTest : public EventObjectFixture {
 protected:
  // The base class has to run first, because it creates the object that ev refers to.
  void SetUp() override {
    EventObjectFixture::SetUp();
    Prepare(*ev);
  }
  static void Prepare(fxtrigger::CEventFunctionCommon& object) {
    // The loop counts on the kinds from kSoft to kRSoft being numbered without a gap. Eight of
    // each is more than the lists here use, so a shortage arises only where a test lowers a limit.
    for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) object.ResourceManager().SetMax(kind, 8);
    object.ResourceManager().m_NextBreakKind = fxtrigger::kHard;
    object.m_MapAreaCount = 2;
    object.m_MapAreaSize = 0x1000;
    // One start per area: the list must have as many entries as m_MapAreaCount says.
    object.m_MapAreas = {0xFFFFFFFF, 0xFFFFFFFF};
  }
  // The event travels as a token for its IEventInfo pointer, hence the cast before the token is
  // made. The token lives only for the call, and the result is saved first so that it can be
  // released on success and failure alike.
  static HRESULT Add(fxtrigger::CEventFunctionCommon& object, FakeEventInfo* event) {
    const ULONG info = zw::TokenFromPointer(static_cast<pilothub::IEventInfo*>(event));
    const HRESULT hr = object.AddEventInfo(info);
    zw::ReleasePointerToken(info);
    return hr;
  }
  // An event point added through the object; its list item.
  ULONG AddPoint(const char* name, LONG address) {
    auto event = MakeEvent(-1, 1, name);
    event->d.Kind = fxtrigger::kEvent;
    event->d.AddressSValue = address;
    event->d.AddressCondition = 1;
    event->d.StatusValue = 2;
    EXPECT_EQ(Add(*ev, event.Get()), S_OK) << name;
    // The new item is taken from the end of the list, which relies on AddEventInfo appending.
    return ev->m_Events.TokenAt(ev->m_Events.Size() - 1);
  }
  // What the lists show: each event's display text, each connection's kind,
  // name and member count, each sequence clear's sizes, the areas.
  static std::vector<std::string> Shown(fxtrigger::CEventFunctionCommon& object) {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < object.m_Events.Size(); ++i) {
      // A fresh string for each pass: the call writes straight into m_str, and a string left there
      // from the pass before would be lost without being freed.
      CComBSTR text;
      object.GetEventText(object.m_Events.TokenAt(i), &text.m_str);
      shown.push_back("event " + text.ToAnsi());
    }
    for (std::size_t i = 0; i < object.m_Connections.Size(); ++i) {
      pilothub::IEventConnectInfo* c = object.m_Connections.At(i);
      CComBSTR text;
      object.GetEventText(object.m_Connections.TokenAt(i), &text.m_str);
      shown.push_back("connection " +
                      std::to_string(fxtrigger::Prop(c, &pilothub::IEventConnectInfo::get_ConnectType, LONG{0})) + " " +
                      fxtrigger::NameOf(c) + " " +
                      std::to_string(fxtrigger::Prop(c, &pilothub::IEventConnectInfo::get_EventCount, SHORT{0})) + " " +
                      text.ToAnsi());
    }
    for (std::size_t i = 0; i < object.m_SeqClears.Size(); ++i) {
      auto* clear = dynamic_cast<FakeSeqClearInfo*>(object.m_SeqClears.At(i));
      shown.push_back("clear " + std::to_string(clear ? clear->clearEvents.size() : 0) + " " +
                      std::to_string(clear ? clear->connections.size() : 0));
    }
    for (ULONG area : object.m_MapAreas) shown.push_back("area " + std::to_string(area));
    return shown;
  }
  // Breaks, event points, an AND, a sequence with its clear, two map areas
  // and a trigger-out time.
  void MakeLists() {
    ASSERT_EQ(ev->AddBreakAtAddress(0x1000, fxtrigger::kSoft), S_OK);
    ASSERT_EQ(ev->AddBreakAtAddress(0x2000, fxtrigger::kHard), S_OK);
    const ULONG p = AddPoint("p", 0x100), q = AddPoint("q", 0x200);
    {
      ItemArray members(std::vector<ULONG>{p, q});
      ASSERT_EQ(ev->CreateEventConnection(members.value, 0, 3, CComBSTR("and1").m_str), S_OK);
    }
    const ULONG a = AddPoint("a", 0x300), b = AddPoint("b", 0x400), c = AddPoint("c", 0x500);
    {
      ItemArray steps(std::vector<ULONG>{a, b}), clearing(std::vector<ULONG>{c});
      ASSERT_EQ(ev->CreateSequenceWithClear(steps.value, 5, clearing.value, CComBSTR("S1").m_str), S_OK);
    }
    // Both starts are multiples of the area size of 0x1000 and far enough apart not to overlap:
    // 0x4000 to 0x4FFF and 0x8000 to 0x8FFF.
    ASSERT_EQ(ev->SetBreakMapArea(0, 0x4000), S_OK);
    ASSERT_EQ(ev->SetBreakMapArea(1, 0x8000), S_OK);
    ASSERT_EQ(ev->SetTriggerOutTime(1234), S_OK);
  }
  // Collects what was registered on the target. Entries starting with Unregister do not match, as
  // the word has to stand at position 0. Sorting removes the order, because a load may register
  // the same items in another sequence than the calls that first made them.
  static std::vector<std::string> TargetSets() {
    std::vector<std::string> sets;
    for (const std::string& line : DataLog())
      if (line.rfind("Register", 0) == 0) sets.push_back(line);
    std::sort(sets.begin(), sets.end());
    return sets;
  }
};

TEST_F(ProfileLoadTest, SavedListsComeBackTheSame) {
  DataLog().clear();
  ASSERT_NO_FATAL_FAILURE(MakeLists());
  const std::vector<std::string> before = Shown(*ev);
  const std::vector<std::string> setBefore = TargetSets();
  ASSERT_EQ(ev->SaveProfile(), S_OK);
  // Taken from the object and not written as 1234, because the object may round the time it is
  // given before keeping it.
  const auto savedTime = ev->m_TriggerOutTime;

  auto loaded = std::make_unique<fxtrigger::CEventFunctionCommon>();
  Prepare(*loaded);
  // Both logs are emptied after saving, so the comparison below sees only what the load itself
  // registers and calls.
  DataLog().clear();
  target.log.clear();
  EXPECT_EQ(loaded->LoadEventsFromProfile(FALSE), S_OK);
  EXPECT_EQ(Shown(*loaded), before);
  EXPECT_EQ(TargetSets(), setBefore);
  EXPECT_EQ(loaded->m_TriggerOutTime, savedTime);
  // Events added after the load must be registered again, so the switch has to be on once the load
  // is over.
  EXPECT_EQ(loaded->m_RegisterOnAdd, TRUE);
  // The target is cleared before anything is set on it; a clear that came later would wipe out the
  // loaded events.
  EXPECT_EQ(target.log.front(), "ClearAllEvents 1 0");
  EXPECT_TRUE(manager->errorMessages.empty());

  // Loaded while the target runs: the same lists, nothing set on it.
  auto whileRunning = std::make_unique<fxtrigger::CEventFunctionCommon>();
  Prepare(*whileRunning);
  DataLog().clear();
  EXPECT_EQ(whileRunning->LoadEventsFromProfile(TRUE), S_OK);
  EXPECT_EQ(TargetSets(), std::vector<std::string>{});
  // The AND and the sequence are both there although nothing was registered. They and the events
  // are merely marked as not set, since a running target is left alone.
  ASSERT_EQ(whileRunning->m_Connections.Size(), 2u);
  EXPECT_FALSE(fxtrigger::IsSet(whileRunning->m_Connections.At(0)));
  for (std::size_t i = 0; i < whileRunning->m_Events.Size(); ++i)
    EXPECT_FALSE(fxtrigger::IsSet(whileRunning->m_Events.At(i))) << i;
}

// The same lists written to the profile file by the server's profile table
// and read back from the file by a table of its own.
TEST_F(ProfileLoadTest, SavedListsComeBackFromTheProfileFile) {
  zt::Sandbox box;
  // Writing a placeholder creates the directory that the profile file is saved into.
  box.writeFile("work/.keep", "");
  pilothub::CProfileTable saved;
  saved.SetFileName("C:\\work\\board.zdp");
  saved.CreateEmpty();
  manager->profileTable = &saved;
  DataLog().clear();
  ASSERT_NO_FATAL_FAILURE(MakeLists());
  const std::vector<std::string> before = Shown(*ev);
  const std::vector<std::string> setBefore = TargetSets();
  ASSERT_EQ(ev->SaveProfile(), S_OK);
  saved.SetModified(1);
  ASSERT_TRUE(saved.Commit());
  const std::string file = box.readFile("work/board.zdp");
  EXPECT_NE(file.find("[Event]\r\n"), std::string::npos) << file;

  // A second table that has seen nothing but the file. Reading from the first would also find
  // values that never reached the disk.
  pilothub::CProfileTable reread;
  reread.SetFileName("C:\\work\\board.zdp");
  ASSERT_TRUE(reread.Load());
  manager->profileTable = &reread;
  auto loaded = std::make_unique<fxtrigger::CEventFunctionCommon>();
  Prepare(*loaded);
  DataLog().clear();
  EXPECT_EQ(loaded->LoadEventsFromProfile(FALSE), S_OK);
  EXPECT_EQ(Shown(*loaded), before);
  EXPECT_EQ(TargetSets(), setBefore);
  EXPECT_EQ(loaded->m_TriggerOutTime, ev->m_TriggerOutTime);
  EXPECT_TRUE(manager->errorMessages.empty());
  // The table is a local variable and the manager outlives it, so the pointer is taken back before
  // the table is destroyed.
  manager->profileTable = nullptr;
}

// One event's stored text as the writer leaves it.
std::string EventText(const char* name, LONG kind, LONG address, LONG set = 1) {
  auto event = EventFixture::MakeEvent(-1, 1, name);
  event->d.Kind = kind;
  event->d.AddressSValue = address;
  event->d.AddressCondition = 1;
  event->d.Enabled = set;
  CComBSTR text;
  event->Serialize(&text.m_str);
  return text.ToAnsi();
}

TEST_F(ProfileLoadTest, TheNextBreakIsReservedUnlessTheUnitHasEventSubKinds) {
  // An empty profile loads without complaint, and the reserved next break takes one hard break,
  // the kind chosen in Prepare.
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), S_OK);
  EXPECT_TRUE(ev->ResourceManager().IsNextBreakReserved());
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 1);
  ev->ChooseResourceManager(1);  // the Quor debug unit
  // Choosing another resource manager calls for the limits and the next-break kind to be set anew,
  // so Prepare follows each time.
  Prepare(*ev);
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), S_OK);
  EXPECT_FALSE(ev->ResourceManager().IsNextBreakReserved());
  // The profile can also turn the reservation off: with 0 stored, unit 0 reserves nothing either,
  // though it did at the start.
  manager->profileInts["Event/NextBreak"] = 0;
  ev->ChooseResourceManager(0);
  Prepare(*ev);
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), S_OK);
  EXPECT_FALSE(ev->ResourceManager().IsNextBreakReserved());
}

TEST_F(ProfileLoadTest, AnEventWithoutItsResourceComesBackUngroupedAndNotSet) {
  // No hard break is available, while the stored text says the event was set. It is kept in the
  // list with Resolved -1 and Enabled 0, and the load still counts as a success.
  ev->ResourceManager().SetMax(fxtrigger::kHard, 0);
  manager->profileInts["Event/MaxNum"] = 1;
  manager->profileStrings["Event/0"] = EventText("h", fxtrigger::kHard, 0x1000);
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), S_OK);
  ASSERT_EQ(ev->m_Events.Size(), 1u);
  auto* event = dynamic_cast<FakeEventInfo*>(ev->m_Events.At(0));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->d.Resolved, -1);
  EXPECT_EQ(event->d.Enabled, 0);
}

// Items that cannot be rebuilt are dropped, the rest loads, the answer says so.
TEST_F(ProfileLoadTest, DamagedItemsAreDroppedAndTheLoadSaysItIsIncomplete) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> texts;
    std::size_t events, connections, clears;
  } cases[] = {
      {"an event that cannot be read, and the connection naming it",
       {{"Event/0", "damaged"}, {"ConnectEvent/0", "x,4,1,3,0:1"}},
       2,
       0,
       0},
      {"an empty position between two separators", {{"ConnectEvent/0", "x,4,1,3,1::2"}}, 3, 0, 0},
      {"an empty member list", {{"ConnectEvent/0", "x,4,1,3,"}}, 3, 0, 0},
      {"a position beyond the events read", {{"ConnectEvent/0", "x,4,1,3,1:7"}}, 3, 0, 0},
      {"an empty connection", {{"ConnectEvent/0", ""}}, 3, 0, 0},
      {"a sequence clear naming a dropped sequence",
       {{"ConnectEvent/0", "x,4,1,3,1:7"}, {"SeqClearEvent/0", "1,2,0"}},
       3,
       0,
       0},
      {"a sequence clear of too few fields", {{"SeqClearEvent/0", "1,2"}}, 3, 0, 0},
  };
  // Each round starts from three good, unset events and no connections or clears, then puts in the
  // damaged texts, so only these can cause the result. The object is the same throughout, so a
  // load must also replace what the round before left behind.
  for (const Case& c : cases) {
    manager->profileInts.clear();
    manager->profileStrings.clear();
    manager->profileInts["Event/MaxNum"] = 3;
    manager->profileStrings["Event/0"] = EventText("e0", fxtrigger::kEvent, 0x100, 0);
    manager->profileStrings["Event/1"] = EventText("e1", fxtrigger::kEvent, 0x200, 0);
    manager->profileStrings["Event/2"] = EventText("e2", fxtrigger::kEvent, 0x300, 0);
    manager->profileInts["ConnectEvent/MaxNum"] = 0;
    manager->profileInts["SeqClearEvent/MaxNum"] = 0;
    for (const auto& [key, text] : c.texts) {
      manager->profileStrings[key] = text;
      // The part before the slash names the section: ConnectEvent/0 gives ConnectEvent, whose
      // count becomes 1 so that the entry is read. Event keeps its count of 3.
      const std::string section = key.substr(0, key.find('/'));
      if (section != "Event") manager->profileInts[section + "/MaxNum"] = 1;
    }
    EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), fxtrigger::kEventLoadIncomplete) << c.what;
    std::size_t events = 0;
    // Counts the entries that hold an event instead of taking the size, because a dropped event
    // may leave an empty place. In the first case position 0 is unreadable, which leaves 2, and
    // the connection 0:1 falls with it.
    for (std::size_t i = 0; i < ev->m_Events.Size(); ++i) events += ev->m_Events.At(i) ? 1 : 0;
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_EQ(ev->m_Connections.Size(), c.connections) << c.what;
    EXPECT_EQ(ev->m_SeqClears.Size(), c.clears) << c.what;
    EXPECT_TRUE(ev->m_RegisterOnAdd) << c.what;
  }
}

// The first area has a comma and its start 0x6000 is taken. The second has none, and that alone
// turns placement to automatic, although the profile stores 0 for the flag.
TEST_F(ProfileLoadTest, AreasWithoutACommaTurnAutomaticPlacementOn) {
  manager->profileInts["BreakMap/AutoFlag"] = 0;
  manager->profileStrings["BreakMap/0"] = "0x00006000, 0x00001000";
  manager->profileStrings["BreakMap/1"] = "0x00007000";
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), S_OK);
  ASSERT_FALSE(ev->m_MapAreas.empty());
  EXPECT_EQ(ev->m_MapAreas[0], 0x6000u);
  EXPECT_TRUE(ev->m_MapAuto);
}

// A count of 0 ends the load early but successfully: the stored connection is not read, and the
// trigger-out time keeps its former value instead of 5000.
TEST_F(ProfileLoadTest, NoEventsEndsTheLoadBeforeConnectionsAndTriggerOut) {
  manager->profileInts["Event/MaxNum"] = 0;
  manager->profileInts["ConnectEvent/MaxNum"] = 1;
  manager->profileStrings["ConnectEvent/0"] = "x,4,1,3,0:1";
  manager->profileInts["Event/TriggerOutTime"] = 5000;
  const auto time = ev->m_TriggerOutTime;
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), S_OK);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
  EXPECT_EQ(ev->m_TriggerOutTime, time);
}

TEST_F(ProfileLoadTest, AFailedTargetClearEndsTheLoadWithItsNumber) {
  manager->profileInts["Event/MaxNum"] = 1;
  manager->profileStrings["Event/0"] = EventText("e0", fxtrigger::kEvent, 0x100);
  // The target's -5 shows as the 5 in 0x80042105, a different base from the one Terminate uses.
  // The empty list shows that no event is taken in when the clear fails.
  target.clearAllResult = -5;
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), static_cast<HRESULT>(0x80042105));
  EXPECT_EQ(ev->m_Events.Size(), 0u);
}

// The count claims two billion events, none of which is stored. The load has to give up by itself
// and say it is incomplete; the limit on the string reads catches a loop that trusts the count,
// which would otherwise seem to hang.
TEST_F(ProfileLoadTest, ADamagedCountDoesNotRunAway) {
  manager->profileInts["Event/MaxNum"] = 2000000000;
  EXPECT_EQ(ev->LoadEventsFromProfile(FALSE), fxtrigger::kEventLoadIncomplete);
  EXPECT_LE(manager->calls["GetProfileString"], 40000);
}

}  // namespace
}  // namespace fxtest
