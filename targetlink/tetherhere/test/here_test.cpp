// The local target object through the target-object factory, over the
// real TetherVirt and a double of the simulator front.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fakehost.h"
#include "simroad.h"
#include "testkit/sandbox.h"
#include "tethermaker.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "win/module.h"

namespace {

using simroad::FakeLibrary;
using GetFn = CTetherObject* (*)(TargetConnectInfo*);
using DeleteFn = int (*)(CTetherObject*);

class LocalObjectTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(front_);
    maker_ = LoadLibraryA(ZELT_MAKER);
    ASSERT_NE(maker_, nullptr);
    get_ = reinterpret_cast<GetFn>(GetProcAddress(maker_, "GetTetherObject"));
    delete_ = reinterpret_cast<DeleteFn>(GetProcAddress(maker_, "DeleteTetherObject"));
    info_.targetKind = 2;
    info_.channelKind = 2;
    info_.settingsFolder = "C:\\Work";
    info_.application = static_cast<IUnknown*>(static_cast<IDispatch*>(app_.Get()));
    info_.processorName = "KavelD1";
    simroad::SetProductCode(*front_, 0x690);
    app_->service->cpu = "Kavel/C1";
  }
  void TearDown() override {
    if (object_) delete_(object_);
    if (maker_) FreeLibrary(maker_);
    zt::SandboxTest::TearDown();
  }
  CTetherObject* Make() { return object_ = get_(&info_); }
  template <typename I>
  I* Service(int kind) {
    return static_cast<I*>(object_->GetInterface(kind));
  }

  FakeLibrary front_{"Simulator.so"};
  zc::ComPtr<zc::ComObject<simroad::FakeApplication>> app_ = zc::MakeObject<simroad::FakeApplication>();
  HMODULE maker_{};
  GetFn get_ = nullptr;
  DeleteFn delete_ = nullptr;
  TargetConnectInfo info_;
  CTetherObject* object_ = nullptr;
};

TEST_F(LocalObjectTest, CreationConnectsAndShutdownDisconnects) {
  ASSERT_NE(Make(), nullptr);
  EXPECT_EQ(1, front_->Count("ConnectEx 0 KavelD1"));
  // The work folder: no project and no workspace are open.
  EXPECT_EQ(1, front_->Count("SetCurrentPath C:\\Work"));
  for (int kind = 0; kind < 12; ++kind) EXPECT_NE(object_->GetInterface(kind), nullptr) << kind;
  // The performance and coverage services, whose mode requests the
  // simulator answers; no flash, debug communication, option, command-set
  // or security service.
  EXPECT_NE(nullptr, object_->GetInterface(kTetherPerformance));
  EXPECT_NE(nullptr, object_->GetInterface(kTetherCoverage));
  for (int kind = 12; kind <= 32; ++kind) {
    if (kind != kTetherPerformance && kind != kTetherCoverage) {
      EXPECT_EQ(nullptr, object_->GetInterface(kind)) << kind;
    }
  }
  EXPECT_EQ(nullptr, object_->GetInterface(-1));
  EXPECT_EQ(3, Service<CTetherInfo>(kTetherInfo)->GetTargetType());
  // Before Boot there is no status manager.
  EXPECT_EQ(0, Service<CTetherStatus>(kTetherStatus)->GetRunFlag());
  EXPECT_EQ(0, Service<CTetherStatus>(kTetherStatus)->GetStatus(0));
  delete_(object_);
  object_ = nullptr;
  EXPECT_EQ(1, front_->Count("DisConnect"));
}

TEST_F(LocalObjectTest, FailedConnectionsLeaveTheirErrorInTheRecord) {
  app_->service->cpu = "Quor";  // no legacy engine here
  EXPECT_EQ(nullptr, Make());
  EXPECT_EQ(-1, info_.errorCode);
  info_.errorCode = 0;
  app_->service->cpu = "Kavel/C";
  front_->results["ConnectEx"] = -7;
  EXPECT_EQ(nullptr, Make());
  EXPECT_EQ(-7, info_.errorCode);
  // A host that does not answer the application interface names no family.
  front_->results.clear();
  info_.errorCode = 0;
  app_->answersApplication = false;
  EXPECT_EQ(nullptr, Make());
  EXPECT_EQ(-1, info_.errorCode);
}

TEST_F(LocalObjectTest, ExtendedCommandServesSimCommandOnly) {
  ASSERT_NE(Make(), nullptr);
  unsigned char in[8] = {0, 0, 0x00, 0x04};
  void* out = nullptr;
  front_->results["Command"] = 2;
  EXPECT_EQ(2, object_->ExtendedCommand("SimCommand", 9, in, &out));
  EXPECT_EQ(1, front_->Count("Command 9 1024"));
  // A reply's value is the answer; the reply object is the target's to free.
  front_->commandReplies = true;
  front_->commandReply = 0x80001234;
  EXPECT_EQ(2, object_->ExtendedCommand("SimCommand", 9, in, &out));
  EXPECT_EQ(reinterpret_cast<void*>(std::uintptr_t{0x80001234}), out);
  front_->commandReplies = false;
  for (const char* name : {"simcommand", "SimCommandX", "SimComman", ""})
    EXPECT_EQ(-1, object_->ExtendedCommand(name, 9, in, &out)) << name;
  EXPECT_EQ(2, front_->Count("Command"));
}

TEST_F(LocalObjectTest, SettingsFileAndErrorMapping) {
  for (const char* folder : {"C:\\Work", "C:\\Work\\"}) {
    sandbox().writeFile("Work/TetherHere.ini", "[ErrorCode]\r\n0x01=7\r\n");
    info_.settingsFolder = folder;
    ASSERT_NE(Make(), nullptr);
    auto* timer = Service<CTetherTimer>(kTetherTimer);
    EXPECT_EQ(7, timer->ReadTimerEx(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) << folder;
    sandbox().writeFile("Work/TetherHere.ini", "[Other]\r\n");
    EXPECT_EQ(-1, timer->ReadTimerEx(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    delete_(object_);
    object_ = nullptr;
  }
}

TEST_F(LocalObjectTest, ExecutionAndMemoryOverTheSimulator) {
  ASSERT_NE(Make(), nullptr);
  ASSERT_EQ(1, Service<CTetherProgram>(kTetherProgram)->Boot(0));
  auto* run = Service<CTetherExecution>(kTetherExecution);
  EXPECT_EQ(0, run->Reset(0));
  EXPECT_EQ(1, front_->Count("Reset 1"));
  front_->results["Run"] = -48;
  EXPECT_EQ(-48, run->Go(0, 0));
  front_->results.erase("Run");
  // An unknown mode sends nothing and answers the last result.
  int runs = front_->Count("Run");
  EXPECT_EQ(-48, run->Go(5, 0));
  EXPECT_EQ(runs, front_->Count("Run"));
  EXPECT_EQ(0, run->Go(1, 0));
  EXPECT_EQ(1, front_->Count("Run 2"));

  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  std::memcpy(front_->memory.data() + 0x20, bytes, sizeof bytes);
  auto* memory = Service<CTetherMemory>(kTetherMemory);
  ULONG address = 0x20;
  int length = 5, received = 0;
  unsigned char buffer[5] = {};
  EXPECT_EQ(0, memory->ReadMemory(&address, &length, 0, buffer, &received));
  EXPECT_EQ(5, received);
  EXPECT_EQ(0, std::memcmp(buffer, bytes, 5));

  auto* trace = Service<CTetherTrace>(kTetherTrace);
  EXPECT_EQ(0, trace->SetTraceMode(1, 3));
  EXPECT_EQ(1, front_->Count("SetTraceMode 1 770"));  // 0x302
  front_->status = 0x8001;
  run->Go(0, 0);
  EXPECT_EQ(-1, trace->SetTraceMode(2, 3));
  EXPECT_EQ(1, front_->Count("SetTraceMode"));
}

TEST_F(LocalObjectTest, EventsTakeTheLocalForms) {
  ASSERT_NE(Make(), nullptr);
  ASSERT_EQ(1, Service<CTetherProgram>(kTetherProgram)->Boot(0));
  auto* events = Service<CTetherEvent>(kTetherEvent);
  // Kavel/C1 takes the classic path with no slot table: the number goes
  // to the simulator unchanged.
  CTetherEventObject ev;
  ev.number = 5;
  ev.kind = 2;
  ev.address = 0x1001;
  ev.status.value_ = 0;
  ev.trigger.value_ = -1;
  EXPECT_EQ(0, events->SetEvent(&ev));
  EXPECT_EQ(5, ev.number);
  EXPECT_EQ(1, front_->Count("AddEvent 5 -1"));
  EXPECT_EQ(0, events->ClearAllEvents(1));
  EXPECT_EQ(1, front_->Count("ClearFirmware 14"));
}

TEST_F(LocalObjectTest, QuorRangesCountFromTheNumberTimes256) {
  app_->service->cpu = "QuorA";
  simroad::SetProductCode(*front_, 0x4000);
  ASSERT_NE(Make(), nullptr);
  ASSERT_EQ(1, Service<CTetherProgram>(kTetherProgram)->Boot(0));
  auto* events = Service<CTetherEvent>(kTetherEvent);
  CTetherEventObject a, b;
  a.number = 4;
  b.number = 7;
  CTetherEventConnect c;
  c.number = 3;
  c.kind = 0;
  c.trigger.value_ = 1;
  c.events.AddTail(&a);
  c.events.AddTail(&b);
  front_->results["SetTriggerTX"] = 0;
  EXPECT_EQ(0, events->SetSequence(&c));
  EXPECT_EQ(1, front_->Count("SetTriggerTX 768 4 3 0"));
  EXPECT_EQ(1, front_->Count("SetTriggerTX 769 7 3 0"));
  // A group is always a sequence clear of its events.
  CTetherEventGroup g;
  g.number = 1;
  g.listA.AddTail(&a);
  g.listB.AddTail(&b);
  EXPECT_EQ(0, events->SetTriggerGroup(&g));
  EXPECT_EQ(1, front_->Count("SetSeqClr 1 1 1"));
  c.events.RemoveAll();
  g.listA.RemoveAll();
  g.listB.RemoveAll();
}

}  // namespace

namespace {

TEST_F(LocalObjectTest, UnalignedQuorAccessAndBreakMaps) {
  app_->service->cpu = "QuorA";
  simroad::SetProductCode(*front_, 0x4000);
  front_->cpuBlock[0] = 1;  // the target's order differs from the simulator's
  ASSERT_NE(Make(), nullptr);
  ASSERT_EQ(1, Service<CTetherProgram>(kTetherProgram)->Boot(0));
  ULONG value = 0;
  ASSERT_EQ(0, Service<CTetherInfo>(kTetherInfo)->GetCpuInfo(0, &value));
  const unsigned char bytes[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
  std::memcpy(front_->memory.data() + 0x41, bytes, sizeof bytes);
  auto* memory = Service<CTetherMemory>(kTetherMemory);
  ULONG address = 0x41;
  int length = 4, received = 0;
  unsigned char buffer[4] = {};
  EXPECT_EQ(0, memory->ReadMemory(&address, &length, 1, buffer, &received));
  // 16-bit units at an odd address: 2-byte pieces read as bytes, reversed.
  EXPECT_EQ(2, front_->Count("GetMem 65 2 0") + front_->Count("GetMem 67 2 0"));
  const unsigned char expected[] = {0xA2, 0xA1, 0xA4, 0xA3};
  EXPECT_EQ(0, std::memcmp(buffer, expected, 4));
  EXPECT_EQ(4, received);

  auto* breaks = static_cast<CTetherBreakMap*>(object_->GetInterface(kTetherBreakMap));
  ULONG start = 0x800;
  LONG size = 0x20;
  front_->results["SetBreakMap"] = -35;
  EXPECT_EQ(-35, breaks->SetBreakMap(0, &start, &size, 1));
  // Area 0 is map 1; the old area (0x500, 0x10) is set again.
  EXPECT_EQ(1, front_->Count("GetBreakMap 1"));
  EXPECT_EQ(1, front_->Count("ClearBreakMap 1"));
  EXPECT_EQ(1, front_->Count("SetBreakMap 1 2048 32"));
  EXPECT_EQ(1, front_->Count("SetBreakMap 1 1280 16"));
}

}  // namespace
