// The whole road: the local target object (TetherHere) over the protocol
// manager (TetherVirt), the real front Simulator.so and the simulator core
// running Vorn code on a VornD2.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fakehost.h"
#include "testkit/sandbox.h"
#include "tether/tetherman.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherTrace.h"
#include "tethermaker.h"
#include "win/module.h"

namespace {

using GetFn = CTetherObject* (*)(TargetConnectInfo*);
using DeleteFn = int (*)(CTetherObject*);
using TetherNewFn = TetherMan* (*)(const char*);
using VersionFn = char* (*)();

constexpr ULONG kCode = 0xFE0000;  // VornD2's program area
constexpr int kPcId = 0;
constexpr int kAId = 22;  // "A" in the current bank

class ThroughTargetTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Loaded by full path first, the front is the library the broker finds by name.
    front_ = LoadLibraryA(ZELT_FRONT);
    ASSERT_NE(front_, nullptr) << zw::LastModuleLoadError();
    maker_ = LoadLibraryA(ZELT_MAKER);
    ASSERT_NE(maker_, nullptr);
    get_ = reinterpret_cast<GetFn>(GetProcAddress(maker_, "GetTetherObject"));
    delete_ = reinterpret_cast<DeleteFn>(GetProcAddress(maker_, "DeleteTetherObject"));
    info_.targetKind = 2;
    info_.channelKind = 2;
    info_.settingsFolder = "C:\\Work";
    info_.application = static_cast<IUnknown*>(static_cast<IDispatch*>(app_.Get()));
    info_.processorName = "VornD2";
    app_->service->cpu = "Vorn";
    object_ = get_(&info_);
    ASSERT_NE(object_, nullptr) << info_.errorCode;
    ASSERT_EQ(1, Service<CTetherProgram>(kTetherProgram)->Boot(0));
  }
  void TearDown() override {
    if (object_) delete_(object_);
    if (maker_) FreeLibrary(maker_);
    if (front_) FreeLibrary(front_);
    zt::SandboxTest::TearDown();
  }
  template <typename I>
  I* Service(int kind) {
    return static_cast<I*>(object_->GetInterface(kind));
  }
  void Write(ULONG address, std::vector<unsigned char> bytes) {
    int length = static_cast<int>(bytes.size());
    ASSERT_EQ(0, Service<CTetherMemory>(kTetherMemory)->WriteMemory(&address, &length, 0, bytes.data()));
  }
  std::vector<unsigned char> Read(ULONG address, int length) {
    std::vector<unsigned char> out(static_cast<std::size_t>(length));
    int received = 0;
    EXPECT_EQ(0, Service<CTetherMemory>(kTetherMemory)->ReadMemory(&address, &length, 0, out.data(), &received));
    EXPECT_EQ(length, received);
    return out;
  }
  long Register(int id) {
    CPtrArray values;
    EXPECT_EQ(0, Service<CTetherRegister>(kTetherRegister)->ReadRegisters(0, 1, &id, values));
    long v = values.GetSize() ? static_cast<CTetherRegisterValue*>(values[0])->value : -1;
    for (int i = 0; i < values.GetSize(); ++i) delete static_cast<CTetherRegisterValue*>(values[i]);
    return v;
  }
  void SetRegister(int id, long value) {
    CPtrArray values;
    values.Add(new CTetherRegisterValue{static_cast<LONG>(value)});
    EXPECT_EQ(0, Service<CTetherRegister>(kTetherRegister)->WriteRegisters(0, 1, &id, values));
    delete static_cast<CTetherRegisterValue*>(values[0]);
  }
  // An event of kind 2 (or a hardware break, kind 1) with a break as its trigger.
  int SetEvent(int number, int kind, int status, int addressCondition, ULONG address, ULONG end, int dataCondition = 0,
               ULONG data = 0, ULONG data2 = 0, int passCount = 1) {
    CTetherEventObject e;
    e.number = number;
    e.kind = kind;
    e.passCount = passCount;
    e.status = CTetherEventStatus(status, "");
    e.trigger = CTetherEventTrigger(0, "");
    e.addressCondition = addressCondition;
    e.address = address;
    e.addressEnd = end;
    e.dataCondition = dataCondition;
    e.data = data;
    e.data2 = data2;
    e.externalMask = 0xFFFFFFFF;
    return Service<CTetherEvent>(kTetherEvent)->SetEvent(&e);
  }
  void ClearEvent(int number, int kind) {
    CTetherEventObject e;
    e.number = number;
    e.kind = kind;
    e.trigger = CTetherEventTrigger(0, "");
    Service<CTetherEvent>(kTetherEvent)->ClearEvent(&e);
  }
  // Steps count instructions from address; the PC after.
  long Steps(int count, ULONG address) {
    ULONG at = address;
    EXPECT_EQ(0, Service<CTetherExecution>(kTetherExecution)->Step(count, &at, 0));
    return Register(kPcId);
  }
  int CpuStatus() { return Service<CTetherStatus>(kTetherStatus)->GetCpuStatus(); }

  TetherMan* Manager() {
    auto make = reinterpret_cast<TetherNewFn>(GetProcAddress(GetModuleHandleA("TetherVirt.dll"), "TetherNew"));
    return make ? make("") : nullptr;
  }

  HMODULE front_{}, maker_{};
  zc::ComPtr<zc::ComObject<simroad::FakeApplication>> app_ = zc::MakeObject<simroad::FakeApplication>();
  GetFn get_ = nullptr;
  DeleteFn delete_ = nullptr;
  TargetConnectInfo info_;
  CTetherObject* object_ = nullptr;
};

TEST_F(ThroughTargetTest, LoadStepReadAndBreak) {
  // NOP; LD A,0x5A; LD (0x1000),A; NOP; JR $
  const std::vector<unsigned char> code = {0x00, 0x21, 0x5A, 0xF1, 0x00, 0x10, 0x41, 0x00, 0x68, 0xFE};
  Write(kCode, code);
  EXPECT_EQ(code, Read(kCode, static_cast<int>(code.size())));
  SetRegister(kPcId, kCode);
  EXPECT_EQ(static_cast<long>(kCode), Register(kPcId));

  auto* run = Service<CTetherExecution>(kTetherExecution);
  ULONG at = kCode;
  ASSERT_EQ(0, run->Step(2, &at, 0));
  EXPECT_EQ(static_cast<long>(kCode + 3), Register(kPcId));
  EXPECT_EQ(0x5A, Register(kAId) & 0xFF);

  // A free run to the break point at the loop.
  TetherMan* man = Manager();
  ASSERT_NE(man, nullptr);
  ASSERT_EQ(0, man->setTrap(1, kCode + 8));
  ASSERT_EQ(0, run->Go(0, 0));
  // The run ends at the break point, before the loop; the limits only end a hung test.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Register(kPcId) != static_cast<long>(kCode + 8) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(static_cast<long>(kCode + 8), Register(kPcId));
  ULONG status = 1;
  while (std::chrono::steady_clock::now() < limit) {
    run->GetStatus(&status);
    if ((status & 1) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(0u, status & 1);
  EXPECT_EQ(std::vector<unsigned char>({0x5A}), Read(0x1000, 1));
}

// The debugger's condition codes 0 to 10 (none; == S, != S, S <= v, S >= v;
// inside and outside S..E with each end in or out), through the event
// service and the front to the core: on the address of an execution event
// and on the value of a store.
TEST_F(ThroughTargetTest, EveryConditionCodeComparesAsTheDebuggerMeansIt) {
  constexpr ULONG kS = 0x10, kE = 0x18;
  const ULONG candidates[] = {kS - 1, kS, kS + 1, kE - 1, kE, kE + 1};
  const char* const table[] = {"111111", "010000", "101111", "011111", "110000", "011110",
                               "100001", "011100", "100011", "001110", "110001"};
  Write(kCode, std::vector<unsigned char>(0x30, 0x00));  // NOPs
  for (int code = 0; code <= 10; ++code) {
    std::string onAddress, onValue;
    for (ULONG c : candidates) {
      // Execution: the instruction at kCode + c, the second of the step.
      ASSERT_EQ(0, SetEvent(3, 2, 0x40, code, kCode + kS, kCode + kE));
      onAddress += Steps(2, kCode + c - 1) == static_cast<long>(kCode + c) ? '1' : '0';
      ClearEvent(3, 2);
      // A store of c to 0x1000: LD A,c; LD (0x1000),A; NOP.
      Write(0x1100, {0x21, static_cast<unsigned char>(c), 0xF1, 0x00, 0x10, 0x41, 0x00});
      ASSERT_EQ(0, SetEvent(4, 2, 2, 1, 0x1000, 0x1000, code, kS, kE));
      onValue += Steps(3, 0x1100) == 0x1106 ? '1' : '0';
      ClearEvent(4, 2);
    }
    EXPECT_EQ(table[code], onAddress) << "address condition " << code;
    EXPECT_EQ(table[code], onValue) << "data condition " << code;
  }
}

// The access kinds of the debugger's statuses on one instruction that reads
// and one that stores 0x1000, and a pass count.
TEST_F(ThroughTargetTest, EachAccessKindStopsAtItsAccess) {
  // LD A,(0x1000) (reads); LD (0x1000),A (stores); NOP
  Write(0x1100, {0xC1, 0x00, 0x10, 0x21, 0xF1, 0x00, 0x10, 0x41, 0x00});
  const struct {
    int status;
    long stop;
  } cases[] = {{1, 0x1104}, {2, 0x1108}, {3, 0x1104}, {0, 0x1104}, {0x40, 0x1109}};
  for (const auto& c : cases) {
    ASSERT_EQ(0, SetEvent(4, 2, c.status, 1, 0x1000, 0x1000));
    EXPECT_EQ(c.stop, Steps(3, 0x1100)) << "status " << c.status;
    ClearEvent(4, 2);
  }
  // The third pass through a loop's instruction: JR back to it twice.
  Write(kCode, {0x00, 0x68, 0xFD});  // NOP; JR to the NOP
  ASSERT_EQ(0, SetEvent(3, 2, 0x40, 1, kCode, 0, 0, 0, 0, 3));
  ULONG at = kCode + 1;
  ASSERT_EQ(0, Service<CTetherExecution>(kTetherExecution)->Step(100, &at, 0));
  EXPECT_EQ(static_cast<long>(kCode), Register(kPcId));
  EXPECT_EQ(0x8080, CpuStatus());
  ClearEvent(3, 2);
}

// The stop bits of the CPU status after each kind of stop.
TEST_F(ThroughTargetTest, TheCpuStatusCarriesTheCauseOfTheLastStop) {
  Write(kCode, std::vector<unsigned char>(0x20, 0x00));
  Write(0x1100, {0x21, 0x07, 0xF1, 0x00, 0x10, 0x41, 0x00, 0x05});  // LD A,7; LD (0x1000),A; NOP; HALT
  TetherMan* man = Manager();
  ASSERT_NE(man, nullptr);
  EXPECT_EQ(0x8000, CpuStatus()) << "no run yet";
  Steps(1, kCode);
  EXPECT_EQ(0x8000, CpuStatus()) << "a step";
  ASSERT_EQ(0, man->setTrap(1, kCode + 4));
  Steps(8, kCode);
  EXPECT_EQ(0x8008, CpuStatus()) << "a software break";
  ASSERT_EQ(0, man->clearTrap(1));
  ASSERT_EQ(0, SetEvent(0x8003, 1, 0, 1, kCode + 4, 0));
  Steps(8, kCode);
  EXPECT_EQ(0x8004, CpuStatus()) << "a hardware break";
  ClearEvent(0x8003, 1);
  ASSERT_EQ(0, SetEvent(3, 2, 0x40, 1, kCode + 4, 0));
  Steps(8, kCode);
  EXPECT_EQ(0x8080, CpuStatus()) << "an execution event";
  ClearEvent(3, 2);
  ASSERT_EQ(0, SetEvent(4, 2, 2, 1, 0x1000, 0));
  EXPECT_EQ(0x1106, Steps(8, 0x1100));
  EXPECT_EQ(0x8040, CpuStatus()) << "a data event";
  ClearEvent(4, 2);
  EXPECT_EQ(0x1108, Steps(8, 0x1100));
  EXPECT_EQ(0x8000, CpuStatus()) << "a halt";
  EXPECT_EQ(0x800000, Steps(1, 0x800000));  // no memory there: the fetch is refused
  EXPECT_EQ(0x8800, CpuStatus()) << "a fault";
  // Full break: the trace memory fills.
  auto* trace = Service<CTetherTrace>(kTetherTrace);
  Write(kCode, {0x68, 0xFE});  // JR $
  ASSERT_EQ(0, trace->SetTraceMode(2, 0));
  ASSERT_EQ(0, trace->EnableTrace(1));
  ASSERT_EQ(0, trace->ClearTrace());
  ASSERT_EQ(0, trace->SetTraceFullBreak(nullptr, 1, 0));
  Steps(20000, kCode);
  EXPECT_EQ(0x8200, CpuStatus()) << "trace full";
  trace->ReadTrace(1);  // no window to tell: the frames are read all the same
  CTetherTraceProgress progress;
  EXPECT_EQ(0, trace->GetTraceBuffer(&progress));
  EXPECT_EQ(trace->GetTraceValue(0), progress.total);
  EXPECT_EQ(progress.total - 1, progress.to);
  ASSERT_EQ(0, trace->SetTraceFullBreak(nullptr, 0, 0));
}

TEST_F(ThroughTargetTest, TheFrontReportsItsVersion) {
  auto version = reinterpret_cast<VersionFn>(GetProcAddress(front_, "GetSimulatorVersion"));
  ASSERT_NE(version, nullptr);
  char* text = version();
  EXPECT_EQ(0, std::strncmp(text, "Simulator 1.0.0.0\n", 18)) << text;
  delete[] text;
}

}  // namespace
