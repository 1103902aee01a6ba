#include <gtest/gtest.h>

#include "flashfakes.h"
#include "oleaut/bstr.h"
#include "win/module.h"

namespace fxromtest {
namespace {

TEST(FxRomModule, AnswersTheMemoryKindOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXROM);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  EXPECT_NE(get("memoryfunction"), nullptr);
  EXPECT_EQ(get("MemoryFunction"), get("MEMORYFUNCTION"));
  EXPECT_EQ(get("EventFunction"), nullptr);
  for (const char* name :
       {dbgfunc::kOnConnect, dbgfunc::kOnDisconnect, dbgfunc::kOnTargetConnect, dbgfunc::kOnTargetDisconnect})
    EXPECT_TRUE(GetProcAddress(module, name)) << name;
}

using FxRomObject = FlashFixture;

TEST_F(FxRomObject, LeavesOtherMemoryOperationsToTheNextObject) {
  VARIANT data;
  VariantInit(&data);
  EXPECT_EQ(object->ReadMemoryArray(0x100, 4, 1, &data), static_cast<HRESULT>(0x8004FE00));
  EXPECT_EQ(object->IsFlashArea(0x100), static_cast<HRESULT>(0x8004FE00));
  // The server then asks the next object, which the life cycle reaches too.
  EXPECT_EQ(common->calls.front(), "Initialize");
  EXPECT_EQ(object->OnDebugEvent(0x2010, Empty(), Empty()), S_OK);
  EXPECT_EQ(common->calls.back(), "OnDebugEvent 8208");
}

TEST_F(FxRomObject, ExtendedFunctionsOfTheCommonTable) {
  LONG id = 9;
  BSTR name = zo::BstrFromAnsi("getmemoryreaddisasmflag");
  EXPECT_EQ(object->GetExtendedFunctionID(name, &id), S_OK);
  EXPECT_EQ(id, 1);
  SysFreeString(name);
  name = zo::BstrFromAnsi("FlashWrite");
  EXPECT_EQ(object->GetExtendedFunctionID(name, &id), static_cast<HRESULT>(0x8004FE00));
  SysFreeString(name);
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(object->ExecuteExtendedFunction(1, Empty(), &out), static_cast<HRESULT>(0x8004FE00));
}

TEST_F(FxRomObject, MapChangeRefillsTheFlashAreasInMapOrder) {
  manager->config["memorymap/flashalias"] = "IFROMD";
  const ULONG ram = common->AddArea("0x0", "0x1000", "eram");
  const ULONG a = common->AddArea("0x1000", "0x800", "ifrom");
  const ULONG b = common->AddArea("0x2000", "0x800", "ifromc");
  const ULONG rom = common->AddArea("0x3000", "0x800", "irom");
  const ULONG c = common->AddArea("0x4000", "0x800", "flashalias");
  const ULONG d = common->AddArea("0x5000", "0x800", "ufrom");
  (void)ram, (void)rom;
  DefineChip("flashtype, 0\noperation, 0b1\nblock, 0x1000, 0x800, ,");
  ASSERT_EQ(object->PrepareInternalChipInfo(a), 1);
  ASSERT_EQ(object->ChipInfos().size(), 1u);
  common->flashAreas = {99};
  object->OnDebugEvent(0x2022, Empty(), Empty());
  EXPECT_EQ(common->flashAreas, (std::vector<ULONG>{a, b, c, d}));
  EXPECT_TRUE(object->ChipInfos().empty());
}

TEST_F(FxRomObject, SuspendedBlockListsFollowTheLock) {
  auto code = [](LONG value) {
    static VARIANT inner;
    inner = I4(value);
    VARIANT outer;
    VariantInit(&outer);
    outer.vt = VT_BYREF | VT_VARIANT;
    outer.pvarVal = &inner;
    return outer;
  };
  object->OnDebugEvent(0x2403, I4(1), Empty());
  object->OnDebugEvent(0x2400, code(6), Empty());
  EXPECT_FALSE(object->FlashInfoSuspended());
  object->OnDebugEvent(0x2403, I4(2), Empty());
  object->OnDebugEvent(0x2400, code(6), Empty());
  EXPECT_TRUE(object->FlashInfoSuspended());
  LONG operations = 0;
  VARIANT blocks = I4(5), areas = I4(5);
  EXPECT_EQ(object->GetFlashBlockList(I4(1), 1, &operations, &blocks, &areas, Empty()), S_OK);
  EXPECT_EQ(blocks.vt, VT_EMPTY);
  EXPECT_EQ(areas.vt, VT_EMPTY);
  object->OnDebugEvent(0x2400, code(7), Empty());
  EXPECT_FALSE(object->FlashInfoSuspended());
}

TEST_F(FxRomObject, WithoutNextObjectForwardedCallsAreNotHandledAndFlashCallsFail) {
  object->Terminate();
  object->m_pNextFunction = nullptr;
  EXPECT_EQ(object->Initialize(), static_cast<HRESULT>(0x8004FE00));
  EXPECT_EQ(object->LoadProfile(), static_cast<HRESULT>(0x8004FE00));
  EXPECT_EQ(object->ProtectFlash(I4(1), I4(-1), 1, Empty()), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(object->SecurityLockFlash(I4(1), Empty()), static_cast<HRESULT>(0x8004FF00));
  EXPECT_TRUE(target->log.empty());
  object->m_pNextFunction = common.get();
}

TEST_F(FxRomObject, NoTargetServiceSendsNothing) {
  const ULONG area = common->AddArea("0x1000", "0x800", "ifrom");
  DefineChip("flashtype, 0\noperation, 0b11111111\nblock, 0x1000, 0x800, ,");
  target->kinds.erase(kTetherOption);
  EXPECT_EQ(object->ProtectFlash(I4(static_cast<LONG>(area)), I4(-1), 1, Empty()), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(object->WriteFlash(nullptr, I4(static_cast<LONG>(area)), Empty()), static_cast<HRESULT>(0x8004FF00));
  EXPECT_TRUE(target->log.empty());
}

}  // namespace
}  // namespace fxromtest
