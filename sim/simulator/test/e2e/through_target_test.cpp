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
#include "tethermaker.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRegister.h"
#include "win/module.h"

namespace {

using GetFn = CTetherObject* (*)(TargetConnectInfo*);
using DeleteFn = int (*)(CTetherObject*);
using TetherNewFn = TetherMan* (*)(const char*);
using VersionFn = char* (*)();

constexpr ULONG kCode = 0xFE0000;  // VornD2's program area
constexpr int kPcId = 0;
constexpr int kAId = 22;           // "A" in the current bank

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

TEST_F(ThroughTargetTest, TheFrontReportsItsVersion) {
  auto version = reinterpret_cast<VersionFn>(GetProcAddress(front_, "GetSimulatorVersion"));
  ASSERT_NE(version, nullptr);
  char* text = version();
  EXPECT_EQ(0, std::strncmp(text, "Simulator 1.0.0.0\n", 18)) << text;
  delete[] text;
}

}  // namespace
