// The event service's dialects, triggers, sequences, groups and the event
// slot table, over a recording protocol manager.
#include <gtest/gtest.h>

#include <string>

#include "recording_man.h"
#include "testkit/sandbox.h"
#include "tethercommon/events.h"

namespace {

using eventtest::RecordingMan;
using tethercommon::EventService;

class EventServiceTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    sandbox().writeFile("Work/T.ini", "[Event.Trigger]\r\nrange=0x305\r\nplain=5\r\n");
  }
  EventService Service(int product, int controller, bool local = false) {
    fminf_[4] = product;
    fminf_[1] = controller;
    return EventService(
        tethercommon::TargetView{&man_, &fminf_, &cpuinf_, &emuinf_, &last_, &settings_, &callback_, local});
  }
  static void Init(CTetherEventObject& e, int number, int kind, int status = 0) {
    e.number = number;
    e.kind = kind;
    e.status.value_ = status;
    e.trigger.value_ = -1;
    e.trigger.setName("");
    e.addressCondition = 1;
    e.dataCondition = 0;
    e.dataSize = 0;
    e.address = e.addressEnd = e.addressMask = 0;
    e.data = e.data2 = e.dataMask = 0;
  }

  RecordingMan man_;
  PRFminf fminf_{};
  PRCpuinf cpuinf_{};
  PREmuinf emuinf_{};
  int last_ = 0;
  CString settings_ = "C:\\Work\\T.ini";
  CallbackFunction callback_ = nullptr;
};

TEST_F(EventServiceTest, ClassicEventRecord) {
  EventService s = Service(0x200, 3);
  struct Row {
    int status;
    std::uint32_t member5;
  } rows[] = {{0, 1}, {1, 0}, {0x40, 1}};
  for (const Row& row : rows) {
    CTetherEventObject e;
    Init(e, 2, 2, row.status);
    e.address = 0x1001;
    e.addressMask = 0;
    e.externalMask = 0xFFFF;
    EXPECT_EQ(0, s.SetEvent(&e));
    EXPECT_EQ(row.member5, man_.lastEvent.addr[2]) << row.status;
    EXPECT_EQ(0, man_.lastEvent.v2 & 2);
  }
  CTetherEventObject e;
  Init(e, 2, 2);
  e.externalMask = 0xFFFE;
  s.SetEvent(&e);
  EXPECT_EQ(2, man_.lastEvent.v2 & 2);
  // Event number 0: refused, the last result kept.
  last_ = -9;
  CTetherEventObject zero;
  Init(zero, 0, 2);
  EXPECT_EQ(-1, s.SetEvent(&zero));
  EXPECT_EQ(-9, last_);
}

TEST_F(EventServiceTest, TriggerSettings) {
  EventService s = Service(0x200, 3);
  struct Row {
    const char* name;
    int value;
    bool valid;
    int code, extra;
  } rows[] = {{"range", 0, true, 5, 3},
              {"plain", 0, true, 5, 1},
              {"missing", 0, false, -1, 1},
              {"", 0x305, true, 5, 3},
              {"", -1, false, -1, 1}};
  for (const Row& row : rows) {
    CTetherEventTrigger t(row.value, row.name);
    tethercommon::TriggerSetting got = s.Trigger(t);
    EXPECT_EQ(row.valid, got.valid) << row.name << row.value;
    EXPECT_EQ(row.code, got.code) << row.name << row.value;
    EXPECT_EQ(row.extra, got.extra) << row.name << row.value;
  }
  EXPECT_EQ(8, EventService::TriggerKind(14));
  EXPECT_EQ(9, EventService::TriggerKind(9));
  // A trigger that fails clears the event again.
  CTetherEventObject e;
  Init(e, 3, 2);
  e.trigger.setName("range");
  man_.results["setTrigger"] = -20;
  EXPECT_EQ(-20, s.SetEvent(&e));
  EXPECT_EQ("setTrigger 3 5 0 1 3 3", man_.calls[1]);
  EXPECT_EQ("clearEvent 3", man_.calls.back());
}

TEST_F(EventServiceTest, QuorDialectOneAccess) {
  EventService s = Service(0x1000, 1);
  struct Row {
    int status, access;
  } rows[] = {{3, 8}, {2, 2}, {1, 1}};
  for (const Row& row : rows) {
    CTetherEventObject e;
    Init(e, 4, 2, row.status);
    EXPECT_EQ(0, s.SetEvent(&e));
    EXPECT_EQ(row.access, man_.lastTx.m[0]);
  }
  man_.calls.clear();
  CTetherEventObject e;
  Init(e, 4, 2, 0);
  EXPECT_EQ(-35, s.SetEvent(&e));
  EXPECT_TRUE(man_.calls.empty());
  // Byte data at 0x1002: shifted into its lane; reversed for endian item 0.
  int warnings = 0;
  static int* counter;
  counter = &warnings;
  callback_ = [](unsigned code, unsigned value, long) -> long {
    if (code == 0x2304 && value == 0x80042700) ++*counter;
    return 0;
  };
  Init(e, 4, 2, 1);
  e.address = 0x1002;
  e.dataCondition = 1;
  e.dataSize = 1;
  e.data = 0x12;
  e.dataMask = 0xFF;
  cpuinf_[0] = 1;
  s.SetEvent(&e);
  EXPECT_EQ(0x12 << 16, man_.lastTx.m[6]);
  EXPECT_EQ(-1, man_.lastTx.m[8]);
  cpuinf_[0] = 0;
  s.SetEvent(&e);
  EXPECT_EQ(0x12 << 8, man_.lastTx.m[6]);
  EXPECT_EQ(0, warnings);
  e.data = 0x1FF;
  s.SetEvent(&e);
  EXPECT_EQ(1, warnings);
}

TEST_F(EventServiceTest, QuorConnectionsAndGroups) {
  EventService s = Service(0x1000, 3);
  CTetherEventObject a, b;
  Init(a, 4, 2);
  Init(b, 7, 2);
  CTetherEventConnect c;
  c.number = 3;
  c.kind = 0;
  c.trigger.value_ = 1;
  c.events.AddTail(&a);
  c.events.AddTail(&b);
  man_.results["setTriggerTX 1025"] = -5;
  EXPECT_EQ(-5, s.SetSequence(&c));
  ASSERT_EQ(3u, man_.calls.size());
  EXPECT_EQ("setTriggerTX 1024 4 3 0", man_.calls[0]);
  EXPECT_EQ("setTriggerTX 1025 7 3 0", man_.calls[1]);
  EXPECT_EQ("clearTriggerTX 1024", man_.calls[2]);
  // A connection of one event is refused.
  c.events.RemoveTail();
  EXPECT_EQ(-1, s.SetSequence(&c));
  c.events.RemoveAll();

  man_.calls.clear();
  man_.results.clear();
  CTetherEventObject a3, b5, a2;
  Init(a3, 3, 2);
  Init(b5, 5, 2);
  Init(a2, 2, 2);
  CTetherEventGroup g;
  g.number = 1;
  g.listA.AddTail(&a2);
  g.listA.AddTail(&a3);
  g.listB.AddTail(&b5);
  EXPECT_EQ(0, s.SetTriggerGroup(&g));
  ASSERT_EQ(2u, man_.calls.size());
  EXPECT_EQ("setTriggerTX 4613 2 9 5", man_.calls[0]);  // 0x1205
  EXPECT_EQ("setTriggerTX 4869 3 9 5", man_.calls[1]);  // 0x1305
  man_.results["setTriggerTX 4869"] = -3;
  EXPECT_EQ(-3, s.SetTriggerGroup(&g));
  EXPECT_EQ("clearTriggerTX 4613", man_.calls.back());
  g.listA.RemoveAll();
  g.listB.RemoveAll();
}

TEST_F(EventServiceTest, SlotTable) {
  tethercommon::EventSlots slots;
  EXPECT_EQ(9, slots.Allocate(5, 0));
  EXPECT_EQ(8, slots.Allocate(6, 0));
  EXPECT_EQ(1, slots.Allocate(1, 0));
  EXPECT_EQ(9, slots.Lookup(5));
  EXPECT_EQ(9, slots.Release(5));
  EXPECT_EQ(-1, slots.Lookup(5));
  // Pod event 2 taken: Allocate(2) takes the highest free one.
  tethercommon::EventSlots taken;
  taken.PutBack(2, 44);
  EXPECT_EQ(9, taken.Allocate(2, 0));
  // Pod events 3 to 9 taken, 1 and 2 free.
  for (int pref : {0, 1}) {
    tethercommon::EventSlots full;
    for (int n = 3; n <= 9; ++n) full.PutBack(n, 100 + n);
    EXPECT_EQ(pref ? 1 : 2, full.Allocate(7, pref));
    EXPECT_EQ(pref ? 2 : 1, full.Allocate(8, pref));
    EXPECT_EQ(-1, full.Allocate(9, pref));
  }
}

TEST_F(EventServiceTest, KavelC1OnControllerFourUsesTheSlots) {
  EventService s = Service(0x690, 4);
  CTetherEventObject e;
  Init(e, 5, 2);
  EXPECT_EQ(0, s.SetEvent(&e));
  EXPECT_EQ(9, e.number);
  EXPECT_EQ("setEvent 9 -1", man_.calls[0]);
  // Clearing with the requested number finds its pod event.
  CTetherEventObject request;
  Init(request, 5, 2);
  EXPECT_EQ(0, s.ClearEvent(&request));
  EXPECT_EQ("clearEvent 9", man_.calls.back());
  EXPECT_EQ(-1, s.slots().Lookup(5));
  // ClearAllEvents forgets the table without telling the pod.
  s.SetEvent(&request);
  man_.calls.clear();
  EXPECT_EQ(0, s.ClearAllEvents(1));
  EXPECT_TRUE(man_.calls.empty());
  EventService vorn = Service(0x200, 3);
  vorn.ClearAllEvents(0);
  EXPECT_EQ("clearTarget 12", man_.calls.back());
}

TEST_F(EventServiceTest, QuorDialectTwoChecks) {
  EventService s = Service(0x1000, 3);
  CTetherEventObject e;
  Init(e, 6, 2, 1);
  e.dataCondition = 3;
  e.dataSize = 2;
  e.address = 0x1001;
  EXPECT_EQ(-1, s.SetEvent(&e));
  e.dataSize = 3;
  e.address = 0x1002;
  EXPECT_EQ(-1, s.SetEvent(&e));
  // The register status needs a register condition.
  e.status.value_ = 0x201;
  EXPECT_EQ(-1, s.SetEvent(&e));
  CTetherEventRegister reg{0x55};
  e.registers.AddTail(&reg);
  EXPECT_EQ(0, s.SetEvent(&e));
  EXPECT_EQ(4, man_.lastTx.m[0]);
  EXPECT_EQ(0x55, man_.lastTx.m[2]);
  e.registers.RemoveAll();
  // Data condition 2 clears the record's second data.
  Init(e, 6, 2, 1);
  e.dataCondition = 2;
  e.data2 = 9;
  EXPECT_EQ(0, s.SetEvent(&e));
  EXPECT_EQ(0u, e.data2);
  // The local object sends what the pods would refuse.
  EventService local = Service(0x1000, 2, true);
  Init(e, 6, 2, 1);
  e.dataCondition = 3;
  e.dataSize = 2;
  e.address = 0x1001;
  EXPECT_EQ(0, local.SetEvent(&e));
}

}  // namespace
