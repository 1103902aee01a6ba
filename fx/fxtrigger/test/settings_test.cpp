// The processor definition's settings and the profile the event object writes.
#include <gtest/gtest.h>

#include "fixture.h"

namespace fxtest {
namespace {

// Feeds the event object processor settings through the fake manager's maps and checks what comes
// out of them. In the reading tests the keys go in first, then ReadProcessorSettings runs, and the
// results are looked up in three places: the event object's own fields, the limits in its
// ResourceManager, and the calls logged by the fake target. The last test goes the other way: it
// fills the event object by hand, calls SaveProfile and reads the entries left in the manager's
// profile maps.
class SettingsTest : public EventObjectFixture {
 protected:
  void Ints(std::initializer_list<std::pair<const char*, LONG>> values) {
    for (const auto& [key, value] : values) manager->configInts[key] = value;
  }
  // rfind with position 0 can match only at the start of the line, so this is a prefix test. The
  // calls keep their log order, which lets a test compare the whole list and so catch extra or
  // misplaced calls too.
  std::vector<std::string> TargetCalls(const char* prefix) const {
    std::vector<std::string> calls;
    for (const std::string& line : target.log)
      if (line.rfind(prefix, 0) == 0) calls.push_back(line);
    return calls;
  }
};

TEST_F(SettingsTest, WithoutMappingNumTheBreakMapIsOffAndCleared) {
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  EXPECT_FALSE(ev->m_MapAuto);
  EXPECT_EQ(ev->m_MapAreaCount, 0);
  EXPECT_EQ(TargetCalls("SetBreakMap"), (std::vector<std::string>{"SetBreakMap 0 0x0 0x0 0"}));
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kHard, -1), 4) << "the target's hardware event count";
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kEvent, -1), 2);
  EXPECT_TRUE(TargetCalls("SetCommonParameter").empty());
}

TEST_F(SettingsTest, TheTargetsMapSizeDecidesCountAndSize) {
  // Four areas of 0x1000 and the expected two of 0x2000 both cover 0x4000, so only the separate
  // checks of count and size show that the target's figure replaced the configured ones.
  Ints({{"BreakPoint/MappingNum", 4}, {"BreakPoint/MappingSize", 0x1000}});
  manager->maxAddress = 0xFFFFFF;
  target.breakMapSize = 0x4000;
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  EXPECT_EQ(ev->m_MapAreaCount, 2);
  EXPECT_EQ(ev->m_MapAreaSize, 0x2000u);
  EXPECT_TRUE(ev->m_MapAuto);
  // One call with -2 comes before the areas; then each area is sent with its index and a start of
  // index times size: 0 * 0x2000, 1 * 0x2000.
  EXPECT_EQ(TargetCalls("SetBreakMap"),
            (std::vector<std::string>{"SetBreakMap -2 0x0 0x0 0", "SetBreakMap 0 0x0 0x2000 0",
                                      "SetBreakMap 1 0x2000 0x2000 0"}));

  // The same object is read again: with no size from the target the configured count of 4 is back,
  // but the area size becomes 0 and not the configured 0x1000.
  target.breakMapSize = 0;
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  EXPECT_EQ(ev->m_MapAreaCount, 4);
  EXPECT_EQ(ev->m_MapAreaSize, 0u);
}

TEST_F(SettingsTest, TriggerOutTimeModes) {
  struct Case {
    LONG mode;
    ULONG time;
    USHORT level;
  };
  // All cases run on one event object, so each read has to replace the time and level of the case
  // before. Modes 2 and 3 give the same time and differ only in the level.
  for (const Case& c : {Case{1, 16, 0}, Case{4, 0, 0}, Case{2, 0x800186A0, 0}, Case{3, 0x800186A0, 1}}) {
    manager->configInts["Event/TriggerOutTime"] = c.mode;
    ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
    EXPECT_EQ(ev->m_TriggerOutTime, c.time) << c.mode;
    EXPECT_EQ(ev->m_TriggerOutLevel, c.level) << c.mode;
  }
}

TEST_F(SettingsTest, ResourceUsingSoftBreaksListsAndNames) {
  Ints({{"BreakPoint/RSoftBreakNum", 2}, {"BreakPoint/RSoftBreakType", 1}, {"BreakPoint/SoftBreakNum", 8}});
  // The lists are matched without regard to case, and the blank after the comma is skipped. Their
  // order is kept: "hard, soft" becomes {1, 0}.
  manager->configStrings["BreakPoint/InternalPriority"] = "hard, soft";
  manager->configStrings["BreakPoint/ReservedResource"] = "HARD";
  manager->configStrings["Event/EventTrigger"] = "Stop, Trace";
  manager->configStrings["Event/SetRunEventTrigger"] = "Stop";
  // Has to be set before the read, which chooses the list of names by it. The two lists differ in
  // "Trace", so the result shows which one was taken.
  ev->m_SetRun = 3;
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  EXPECT_EQ(TargetCalls("SetCommonParameter"), (std::vector<std::string>{"SetCommonParameter 256 2"}));
  EXPECT_EQ(ev->m_RSoftBreakType, 1);
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kRSoft, -1), 2);
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kSoft, -1), 8);
  EXPECT_EQ(ev->m_InternalPriority, (std::vector<BYTE>{1, 0}));
  EXPECT_EQ(ev->m_UserRAMPriority, (std::vector<BYTE>{0}));
  EXPECT_EQ(ev->ResourceManager().m_NextBreakKind, 1);
  EXPECT_EQ(ev->m_SetRunEventTriggerNames, (std::vector<std::string>{"Stop", "Trace"}))
      << "SetRun 3 takes the trigger names";
}

TEST_F(SettingsTest, ModeOfTheSharedResourceVariant) {
  // With mode 2 the limits come from the keys ending in 2: 5 for hardware breaks, in place of the
  // target's own 4, and 3 for events.
  Ints({{"Event/ResouceShare", 1}, {"Event/Mode", 2}, {"Event/PCEventNum2", 5}, {"Event/DataEventNum2", 3}});
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  ASSERT_EQ(target.options.size(), 1u);
  EXPECT_EQ(target.options[0], (std::vector<DWORD>{2}));
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kHard, -1), 5);
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kEvent, 1), 3);
}

TEST_F(SettingsTest, ProfileNumbersEventsAndConnections) {
  ev->m_MapAreaCount = 1;
  ev->m_MapAreaSize = 0x1000;
  ev->m_MapAreas = {0x2000};
  auto a = MakeEvent(fxtrigger::kEvent, 1, "A");
  auto b = MakeEvent(fxtrigger::kEvent, 1, "B");
  auto c = MakeEvent(fxtrigger::kEvent, 1, "C");
  auto gone = MakeEvent(fxtrigger::kEvent, 1, "gone");
  // The list order is A, gone, B, C. Vacating the second place leaves a hole, so B and C stand at
  // places 2 and 3 but are saved as 1 and 2.
  Keep(a.Get());
  const ULONG hole = Keep(gone.Get());
  Keep(b.Get());
  Keep(c.Get());
  // Vacate takes a place and not a token, hence the Find. The local pointer still holds the event,
  // which is used below as a member that is no longer listed.
  ev->m_Events.Vacate(static_cast<std::size_t>(ev->m_Events.Find(hole)));

  auto sequence = zc::MakeObject<FakeEventConnectInfo>();
  sequence->connectType = 6;
  sequence->name = "Seq1";
  sequence->registered = 1;
  sequence->trigger = 0;
  sequence->events = {static_cast<pilothub::IEventInfo*>(a.Get()), static_cast<pilothub::IEventInfo*>(b.Get()),
                      static_cast<pilothub::IEventInfo*>(c.Get())};
  ev->StoreConnection(sequence.Get());
  auto unlisted = zc::MakeObject<FakeEventConnectInfo>();
  unlisted->connectType = 4;
  unlisted->events = {static_cast<pilothub::IEventInfo*>(a.Get()), static_cast<pilothub::IEventInfo*>(gone.Get())};
  ev->StoreConnection(unlisted.Get());
  auto clear = zc::MakeObject<FakeSeqClearInfo>();
  clear->registered = 1;
  clear->connections = {static_cast<pilothub::IEventConnectInfo*>(sequence.Get())};
  ev->StoreSeqClear(clear.Get());
  // Number 7 lies beyond the three events saved, so writing them would not overwrite it; it goes
  // only if the section is emptied.
  manager->profileStrings["Event/7"] = "stale";

  ASSERT_EQ(ev->SaveProfile(), S_OK);
  auto& ints = manager->profileInts;
  auto& texts = manager->profileStrings;
  EXPECT_EQ(ints["Event/MaxNum"], 3);
  EXPECT_EQ(texts["Event/0"].substr(0, 5), "ev:A|");
  EXPECT_EQ(texts["Event/1"].substr(0, 5), "ev:B|");
  EXPECT_EQ(texts["Event/2"].substr(0, 5), "ev:C|");
  EXPECT_EQ(texts.count("Event/7"), 0u) << "a connected target empties the section first";
  EXPECT_EQ(ints["ConnectEvent/MaxNum"], 2);
  // Name, connect type, registered and trigger, then the members by their saved event numbers:
  // 0:1:2, not the list places 0:2:3.
  EXPECT_EQ(texts["ConnectEvent/0"], "Seq1,6,1,0,0:1:2");
  EXPECT_EQ(texts["ConnectEvent/1"], ",4,0,-1,0:") << "a member outside the list leaves its place empty";
  EXPECT_EQ(texts["SeqClearEvent/0"], "1,,0") << "no clearing events still ends their place with a comma";
  EXPECT_EQ(texts["BreakMap/0"], "0x00002000, 0x00001000");
  EXPECT_EQ(ints["BreakMap/MaxNum"], 1);
  // The time has its top bit set, so the unsigned value is cast to compare with the signed profile
  // entry.
  EXPECT_EQ(ints["Event/TriggerOutTime"], static_cast<LONG>(0x800186A0));
  EXPECT_EQ(ints.count("Event/NextBreak"), 1u);
}

}  // namespace
}  // namespace fxtest
