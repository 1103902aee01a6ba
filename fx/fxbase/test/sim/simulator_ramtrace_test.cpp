// The RAM trace object on the local target object (TetherHere over the
// simulator front and the IssEngine core, a VornD2): the bytes of a traced
// area are read from the core's memory, and a byte the core changes reads
// its new value.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "fxreadings.h"
#include "fxworld.h"
#include "memoryfunction.h"
#include "oleaut/ccomvariant.h"
#include "otherfunctions.h"
#include "simtarget.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherRamTrace.h"

namespace fxbasetest {
namespace {

class SimulatorRamTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(&mem(), fxfake::FxWorld::NoTarget{});
    ASSERT_NO_FATAL_FAILURE(sim_.Load());
    world_->manager->targetWord0 = 2;  // the simulator
    world_->ConnectTarget(sim_.object);
    mem().Initialize();
    CComVariant zero(static_cast<LONG>(0)), empty;
    mem().OnDebugEvent(0x2405, zero, empty);
    mem().OnDebugEvent(0x2000, empty, empty);
    fxfake::TokenText n("RAM"), s("0x1000"), z("0x1000"), a("eram"), o("0");
    ASSERT_EQ(mem().AddMapArea(n.token(), s.token(), z.token(), a.token(), o.token()), S_OK);
    Poke(0x1102, {0x78, 0x56, 0x34, 0x12});
  }
  void TearDown() override {
    ram().Terminate();
    world_.reset();
    sim_.Unload();
  }
  static fxbase::CMemoryFunctionCommon& mem() { return fxbase::MemoryObject(); }
  static fxbase::CRamtraceFunctionCommon& ram() { return fxbase::RamtraceObject(); }
  void Set(const char* key, long value) { world_->manager->SetConfig("RamTrace", key, value); }
  void Poke(ULONG address, std::vector<unsigned char> bytes) {
    int length = static_cast<int>(bytes.size());
    ASSERT_EQ(0, sim_.Service<CTetherMemory>(kTetherMemory)->WriteMemory(&address, &length, 0, bytes.data()));
  }
  std::vector<std::pair<int, int>> Data(LONG address, LONG size) { return fxfake::RamtraceData(ram(), address, size); }

  std::unique_ptr<fxfake::FxWorld> world_;
  fxfake::SimTarget sim_;
};

TEST_F(SimulatorRamTrace, TracedBytesComeFromTheCoresMemory) {
  Set("Sensitive", 1);
  Set("Rammonitor", 0);
  Set("RamTraceType", 0);
  Set("BlockSize", 1);
  ASSERT_EQ(ram().Initialize(), S_OK);
  ASSERT_NE(ram().MainDescriptor(), nullptr) << "the simulator offers RAM trace";
  ASSERT_EQ(ram().AddRamtraceArea(0x1102, 4), S_OK);
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(Data(0x1102, 4), (std::vector<std::pair<int, int>>{{0x78, 5}, {0x56, 5}, {0x34, 5}, {0x12, 5}}));

  Poke(0x1103, {0xA5});
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(Data(0x1103, 1), (std::vector<std::pair<int, int>>{{0xA5, 5}}));
}

}  // namespace
}  // namespace fxbasetest
