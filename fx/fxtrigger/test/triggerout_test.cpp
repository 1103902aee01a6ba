// The trigger-out time by mode, and break admission.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "oleaut/ccomvariant.h"

namespace fxtest {
namespace {

class TriggerOutTest : public EventObjectFixture {};

TEST_F(TriggerOutTest, TimeStepsOfAHundred) {
  ev->m_TriggerOutMode = 2;
  struct Case {
    ULONG value, stored, sent;
  };
  const Case cases[] = {
      {149, 100, 100},
      {150, 200, 200},
      {0, 100, 100},
      {2000000000, 1000000000, 1000000000},
      {0x7FFFFFFF, 1000000000, 1000000000},
      {0x80000000u | 1234, 0x80000000u | 1200, 0},
  };
  for (const Case& c : cases) {
    target.options.clear();
    ASSERT_EQ(ev->SetTriggerOutTime(static_cast<LONG>(c.value)), S_OK) << c.value;
    EXPECT_EQ(ev->m_TriggerOutTime, c.stored) << c.value;
    ASSERT_EQ(target.options.size(), 1u);
    EXPECT_EQ(target.options[0][0], c.sent) << c.value;
  }
}

TEST_F(TriggerOutTest, ATargetErrorKeepsTheOldTime) {
  ev->m_TriggerOutMode = 2;
  ASSERT_EQ(ev->SetTriggerOutTime(300), S_OK);
  target.optionResult = -5;
  EXPECT_EQ(ev->SetTriggerOutTime(500), static_cast<HRESULT>(0x8004FF05));
  EXPECT_EQ(ev->m_TriggerOutTime, 300u);
}

TEST_F(TriggerOutTest, FixedValuesAndOtherModes) {
  ev->m_TriggerOutMode = 1;
  EXPECT_EQ(ev->SetTriggerOutTime(4096), S_OK);
  EXPECT_EQ(ev->m_TriggerOutTime, 4096u);
  EXPECT_EQ(ev->SetTriggerOutTime(100), S_OK);
  EXPECT_EQ(ev->m_TriggerOutTime, 16u);
  EXPECT_TRUE(target.options.empty());

  ev->m_TriggerOutMode = 0;
  EXPECT_EQ(ev->SetTriggerOutTime(500), S_OK);
  EXPECT_EQ(ev->m_TriggerOutTime, 16u);
  ev->m_TriggerOutMode = 4;
  EXPECT_EQ(ev->SetTriggerOutTime(500), S_OK);
  EXPECT_EQ(ev->m_TriggerOutTime, 0u);
}

TEST_F(TriggerOutTest, BeforeARunWithoutTriggerOutUseSendsZero) {
  ev->m_TriggerOutMode = 2;
  ev->m_TriggerOutTime = 700;
  ev->OnDebugEvent(0x2015, CComVariant(LONG{0}), CComVariant(LONG{0}));
  ASSERT_EQ(target.options.size(), 1u);
  EXPECT_EQ(target.options[0][0], 0u);
}

TEST_F(TriggerOutTest, AHardBreakIsAdmittedWhileStopped) {
  ev->ResourceManager().SetMax(fxtrigger::kHard, 2);
  VARIANT address;
  VariantInit(&address);
  address.vt = VT_UI4;
  address.ulVal = 0x1000;
  EXPECT_EQ(ev->IsBreakRefused(address, fxtrigger::kHard), S_OK);
  manager->running = true;
  EXPECT_EQ(ev->IsBreakRefused(address, fxtrigger::kHard), S_FALSE) << "SetRun 0 refuses while running";
}

}  // namespace
}  // namespace fxtest

namespace fxtest {
namespace {

class SystemDownTest : public EventObjectFixture {};

TEST_F(SystemDownTest, RefusedAddressesLeaveNoBreak) {
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(ev->ExecuteExtendedFunction(2, CComVariant("0x100"), &out), E_INVALIDARG);
  EXPECT_EQ(ev->m_RtosBreakNumber, 0xFFFF);
  // The memory command cannot read its map areas.
  manager->mappingListResult = E_FAIL;
  EXPECT_EQ(ev->ExecuteExtendedFunction(2, CComVariant(LONG{0x100}), &out), fxtrigger::kFailed);
  EXPECT_EQ(ev->m_RtosBreakNumber, 0xFFFF);
  EXPECT_EQ(ev->m_RtosBreakAddress, -1);
  EXPECT_EQ(ev->ResourceManager().m_SysDownKind, -1);
}

TEST_F(SystemDownTest, TheBreakTakesTheKindOfItsMemoryArea) {
  auto area = [](const char* start, const char* size, const char* attribute) {
    auto info = zc::MakeObject<FakeMappingInfo>();
    info->start = start;
    info->size = size;
    info->attribute = attribute;
    return zc::ComPtr<FakeMappingInfo>(info.Get());
  };
  manager->mapAreas = {area("0x0", "0x10000", "urom"), area("0x20000", "0x1000", "ram")};
  auto& resources = ev->ResourceManager();
  resources.SetMax(fxtrigger::kSoft, 4);
  resources.SetMax(fxtrigger::kHard, 4);
  DataLog().clear();
  CComVariant out;
  ASSERT_EQ(ev->ExecuteExtendedFunction(2, CComVariant(LONG{0x1234}), &out), S_OK);
  EXPECT_EQ(ev->m_RtosBreakNumber, 0x8002) << "a hardware break in ROM although software breaks exist";
  EXPECT_EQ(resources.GetUsed(fxtrigger::kHard, -1), 1);
  EXPECT_NE(std::find(DataLog().begin(), DataLog().end(), "Register 1 -32766"), DataLog().end());

  EXPECT_EQ(ev->ExecuteExtendedFunction(2, CComVariant("0x1234"), &out), E_INVALIDARG);
  EXPECT_EQ(ev->ExecuteExtendedFunction(2, CComVariant(LONG{0x50000}), &out), E_INVALIDARG) << "outside every area";
  EXPECT_EQ(ev->m_RtosBreakNumber, 0xFFFF) << "the earlier break is cleared first";
  EXPECT_EQ(resources.GetUsed(fxtrigger::kHard, -1), 0);
  ASSERT_EQ(ev->ExecuteExtendedFunction(2, CComVariant(LONG{0x20010}), &out), S_OK);
  EXPECT_EQ(ev->m_RtosBreakNumber, 2) << "a software break in RAM";
}

}  // namespace
}  // namespace fxtest
