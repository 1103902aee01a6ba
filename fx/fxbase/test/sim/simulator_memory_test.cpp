// The memory and register objects on the local target object (TetherHere
// over the simulator front and the IssEngine core, a VornD2): a known long
// in RAM read through the page cache by byte, word and long access, and
// the core's registers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fxworld.h"
#include "memoryfunction.h"
#include "otherfunctions.h"
#include "oleaut/ccomvariant.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMemory.h"
#include "simtarget.h"
#include "tetherif/CTetherRegister.h"

namespace fxbasetest {
namespace {

class SimulatorMemory : public ::testing::Test {
 protected:
  // The long kept in VornD2's RAM.
  static constexpr ULONG kLongAt = 0x1102;
  static constexpr ULONG kLong = 0x12345678;

  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(&mem(), fxfake::FxWorld::NoTarget{});
    ASSERT_NO_FATAL_FAILURE(sim_.Load());
    object_ = sim_.object;
    // The processor information, read once at connection as the server does.
    auto* cpu = static_cast<CTetherInfo*>(object_->GetInterface(kTetherInfo));
    ULONG ignored = 0;
    ASSERT_EQ(0, cpu->GetCpuInfo(0, &ignored));
    ULONG order = 0;
    ASSERT_EQ(0, cpu->GetCpuInfo(8, &order));
    ASSERT_NE(order, 0u) << "a little-endian target";

    world_->manager->targetWord0 = 2;  // the simulator
    world_->ConnectTarget(object_);
    mem().Initialize();
    CComVariant zero(static_cast<LONG>(0)), empty;
    mem().OnDebugEvent(0x2405, zero, empty);
    mem().OnDebugEvent(0x2000, empty, empty);
    mem().SetCachePageSize(64);
    fxfake::TokenText n("RAM"), s("0x1000"), z("0x1000"), a("eram"), o("0");
    ASSERT_EQ(mem().AddMapArea(n.token(), s.token(), z.token(), a.token(), o.token()), S_OK);

    // The long in the target's own (little-endian) byte order.
    const unsigned char bytes[4] = {0x78, 0x56, 0x34, 0x12};
    ULONG at = kLongAt;
    int length = 4;
    ASSERT_EQ(0, Memory()->WriteMemory(&at, &length, 0, bytes));
  }
  void TearDown() override {
    world_.reset();
    sim_.Unload();
  }
  static fxbase::CMemoryFunctionCommon& mem() { return fxbase::MemoryObject(); }
  void SetCoreRegister(int id, LONG value) {
    CPtrArray values;
    values.Add(new CTetherRegisterValue{value});
    EXPECT_EQ(0, Registers()->WriteRegisters(0, 1, &id, values));
    delete static_cast<CTetherRegisterValue*>(values[0]);
  }
  LONG CoreRegister(int id) {
    CPtrArray values;
    EXPECT_EQ(0, Registers()->ReadRegisters(0, 1, &id, values));
    const LONG v = values.GetSize() ? static_cast<CTetherRegisterValue*>(values[0])->value : -1;
    for (int i = 0; i < values.GetSize(); ++i) delete static_cast<CTetherRegisterValue*>(values[i]);
    return v;
  }
  CTetherRegister* Registers() { return static_cast<CTetherRegister*>(object_->GetInterface(kTetherRegister)); }
  CTetherMemory* Memory() { return static_cast<CTetherMemory*>(object_->GetInterface(kTetherMemory)); }

  std::unique_ptr<fxfake::FxWorld> world_;
  fxfake::SimTarget sim_;
  CTetherObject* object_ = nullptr;
};

TEST_F(SimulatorMemory, AKnownLongReadsTheSameByByteWordAndLong) {
  struct Case {
    LONG size;
    ULONG at;
    LONG want;
  } cases[] = {
      {1, kLongAt, 0x78},
      {1, kLongAt + 3, 0x12},
      {2, kLongAt, 0x5678},
      {2, kLongAt + 2, 0x1234},
      {4, kLongAt, static_cast<LONG>(kLong)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SCOPED_TRACE(c.at);
    mem().PageCache().InvalidateAll();
    LONG value = -1;
    EXPECT_EQ(mem().ReadMemoryBlock(static_cast<LONG>(c.at), 0, c.size, &value), S_OK);
    EXPECT_EQ(value, c.want);
  }
  // The same long read as one array of each unit.
  CComVariant bytes, words, longs;
  ASSERT_EQ(mem().ReadMemoryArray(static_cast<LONG>(kLongAt), 4, 0, &bytes), S_OK);
  ASSERT_EQ(mem().ReadMemoryArray(static_cast<LONG>(kLongAt), 2, 1, &words), S_OK);
  ASSERT_EQ(mem().ReadMemoryArray(static_cast<LONG>(kLongAt), 1, 2, &longs), S_OK);
  auto element = [](const CComVariant& array, LONG i) {
    LONG value = 0;
    if (array.vt & VT_ARRAY) {
      VARTYPE vt = VT_EMPTY;
      SafeArrayGetVartype(array.parray, &vt);
      if (vt == VT_UI1 || vt == VT_I1) {
        BYTE b = 0;
        SafeArrayGetElement(array.parray, &i, &b);
        value = b;
      } else if (vt == VT_UI2 || vt == VT_I2) {
        USHORT w = 0;
        SafeArrayGetElement(array.parray, &i, &w);
        value = w;
      } else {
        SafeArrayGetElement(array.parray, &i, &value);
      }
    }
    return value;
  };
  EXPECT_EQ(element(bytes, 0), 0x78);
  EXPECT_EQ(element(bytes, 3), 0x12);
  EXPECT_EQ(element(words, 0), 0x5678);
  EXPECT_EQ(element(words, 1), 0x1234);
  EXPECT_EQ(element(longs, 0), static_cast<LONG>(kLong));
}

// The register object over the simulator's own register table: values as
// the core holds them, a write that reaches the core, and the previous
// value after a run.
TEST_F(SimulatorMemory, RegistersAreTheCoresRegisters) {
  world_->manager->SetConfig("Register", "RegPC0", "PC 24");
  fxbase::CRegisterFunctionCommon& reg = fxbase::RegisterObject();
  ASSERT_EQ(reg.Initialize(), S_OK);
  constexpr int kPcId = 0, kXwaId = 12, kAId = 22;
  SetCoreRegister(kPcId, 0xFE0010);
  SetCoreRegister(kXwaId, 0x11223344);
  reg.RefreshRegisters();
  LONG value = 0;
  EXPECT_EQ(reg.GetRegisterValue(0, -1, CComBSTR("PC"), &value), S_OK);
  EXPECT_EQ(value, 0xFE0010);
  EXPECT_EQ(reg.GetRegisterValue(0, -1, CComBSTR("XWA"), &value), S_OK);
  EXPECT_EQ(value, 0x11223344);
  EXPECT_EQ(reg.GetRegisterValue(0, -1, CComBSTR("A"), &value), S_OK);
  EXPECT_EQ(value, CoreRegister(kAId));

  EXPECT_EQ(reg.SetRegisterValue(0, -1, CComBSTR("XWA"), 0x55667788), S_OK);
  EXPECT_EQ(CoreRegister(kXwaId), 0x55667788);

  // A run changes the core's value: the previous one is kept.
  SetCoreRegister(kXwaId, 0x0BADF00D);
  world_->manager->runCount = 2;
  reg.RefreshRegisters();
  EXPECT_EQ(reg.GetRegisterValue(0, -1, CComBSTR("XWA"), &value), S_OK);
  EXPECT_EQ(value, 0x0BADF00D);
  EXPECT_EQ(reg.GetPreviousRegisterValue(0, -1, CComBSTR("XWA"), &value), S_OK);
  EXPECT_EQ(value, 0x55667788);
  reg.Terminate();
}

}  // namespace
}  // namespace fxbasetest
