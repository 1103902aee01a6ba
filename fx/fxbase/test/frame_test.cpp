// The module frame: the kind lookup, the connection exports and the common
// operations every function object keeps.
#include <gtest/gtest.h>

#include "fxbase_testing.h"
#include "fxmodule.h"
#include "otherfunctions.h"
#include "res/res.h"
#include "win/module.h"

// Declared by hand so that the tests call the exports directly, without loading the module; the
// module test further down goes through GetProcAddress instead.
extern "C" CDbgFunction* GetDbgFunctionObject(const char* kind);
extern "C" LONG OnConnect(IUnknown* application, IUnknown* manager);
extern "C" LONG OnTargetDisconnect();
extern "C" LONG OnTargetConnect(CTetherObject* target);

namespace fxbasetest {
namespace {

TEST(FxBaseFrame, KindsAreFoundWithoutCaseAndAlwaysGiveTheSameObject) {
  CDbgFunction* memory = GetDbgFunctionObject("mEmOrYfUnCtIoN");
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory, GetDbgFunctionObject("MemoryFunction"));
  // The cast to the base class makes both sides the same pointer type, so the check is on object
  // identity and not just on a non-null answer.
  EXPECT_EQ(memory, static_cast<CDbgFunction*>(&fxbase::MemoryObject()));
  EXPECT_EQ(GetDbgFunctionObject("registerfunction"), static_cast<CDbgFunction*>(&fxbase::RegisterObject()));
  EXPECT_EQ(GetDbgFunctionObject("TIMERFUNCTION"), static_cast<CDbgFunction*>(&fxbase::TimerObject()));
  EXPECT_EQ(GetDbgFunctionObject("RamtraceFunction"), static_cast<CDbgFunction*>(&fxbase::RamtraceObject()));
  // A longer name that merely begins with a known kind must miss too, which rules out prefix
  // matching.
  for (const char* other : {"EventFunction", "", "MemoryFunctionX", "TraceFunction"})
    EXPECT_EQ(GetDbgFunctionObject(other), nullptr) << other;
  EXPECT_EQ(GetDbgFunctionObject(nullptr), nullptr);
}

TEST(FxBaseFrame, ExtendedFunctionNamesOfTheMemoryObject) {
  CDbgFunction* memory = GetDbgFunctionObject("MemoryFunction");
  struct Case {
    const char* name;
    HRESULT result;
    LONG id;
  } cases[] = {
      {"memoryreaddisasm", S_OK, 0},
      {"GETMEMORYREADDISASMFLAG", S_OK, 1},
      {"SetMemoryReadDisasmFlag", S_OK, 2},
      {"ClearCache", kNotHandled, 77},
      {"", kNotHandled, 77},
  };
  for (const Case& c : cases) {
    // 77 is a marker: a refused name must leave it alone, while 0 is a real id and so cannot stand
    // for "not found".
    LONG id = 77;
    CComBSTR name(c.name);
    EXPECT_EQ(memory->GetExtendedFunctionID(name, &id), c.result) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  CComVariant in, out;
  // 3 is the first number past the ids 0 to 2 found above.
  EXPECT_EQ(memory->ExecuteExtendedFunction(3, in, &out), kNotHandled);
  VARIANT untouched;
  VariantInit(&untouched);
  EXPECT_EQ(memory->ReservedFunction(5, &untouched), S_OK);
  EXPECT_EQ(untouched.vt, VT_EMPTY);
}

class FxBaseFrameWorld : public FxBaseTest {};

TEST_F(FxBaseFrameWorld, FlashSlotsArePassedOn) {
  CMemoryFunction& memory = mem();
  CComVariant v;
  LONG operations = 0;
  VARIANT out1, out2;
  VariantInit(&out1);
  VariantInit(&out2);
  // Empty variants and null pointers are enough here, because each slot is expected to answer
  // kNotHandled whatever it is given.
  EXPECT_EQ(memory.WriteFlashBlock(v, v, v, 0), kNotHandled);
  EXPECT_EQ(memory.GetExternalFlashList(&out1), kNotHandled);
  EXPECT_EQ(memory.GetFlashBlockList(v, 0, &operations, &out1, &out2, v), kNotHandled);
  EXPECT_EQ(memory.SecurityLockFlash(v, v), kNotHandled);
  EXPECT_EQ(memory.EditExternalFlashList(v, v, v, &out1), kNotHandled);
  EXPECT_EQ(memory.CompareFlash(nullptr, v, v), kNotHandled);
  EXPECT_EQ(memory.ProtectFlash(v, v, 0, v), kNotHandled);
  EXPECT_EQ(memory.EraseFlashBlocks(v, v, v), kNotHandled);
  EXPECT_EQ(memory.WriteFlash(nullptr, v, v), kNotHandled);
}

TEST_F(FxBaseFrameWorld, AFailedManagerQueryAnswersZeroAndKeepsNoManager) {
  // Makes sure a manager was there before, so that the null further down is the work of the failed
  // reconnect.
  ASSERT_NE(fxbase::Manager(), nullptr);
  manager().managerQuery = E_FAIL;
  // The connection still answers 0 and keeps the application; only the manager is given up.
  EXPECT_EQ(OnConnect(static_cast<IDispatch*>(&host()), static_cast<IDispatch*>(&manager())), 0);
  EXPECT_EQ(fxbase::Manager(), nullptr);
  EXPECT_NE(fxbase::Application(), nullptr);
  // Operations that need the manager give their neutral answers.
  EXPECT_EQ(fxbase::ConfigInt("Memory", "AccessRun", 5), 5);
  EXPECT_EQ(mem().SaveProfile(), S_OK);
}

TEST_F(FxBaseFrameWorld, AfterTargetDisconnectTheOldTargetIsNotTouched) {
  manager().maxAddress = 0xFFFF;
  // Here 1 means that the range does not fit. This start plus 0x20 passes 0xFFFFFFFF, so a 32-bit
  // sum would wrap to a small address and look valid.
  EXPECT_EQ(mem().IsAddressInRange(static_cast<LONG>(0xFFFFFFF0u), 0x20), 1);
  EXPECT_EQ(mem().IsAddressInRange(0x100, 0x10), 0);
  // The start is valid but the last byte, 0xFFF0 + 0x20 - 1 = 0x1000F, lies past 0xFFFF.
  EXPECT_EQ(mem().IsAddressInRange(0xFFF0, 0x20), 1);
  EXPECT_EQ(OnTargetDisconnect(), 0);
  // Taken after the disconnect, so any later request or logged call on the old target shows up as
  // a difference at the end.
  const int requests = target().interfaceRequests;
  const std::size_t logged = target().log.size();
  // The same range answered 1 while connected; without a target the answer is the neutral 0.
  EXPECT_EQ(mem().IsAddressInRange(static_cast<LONG>(0xFFFFFFF0u), 0x20), 0);
  // Preset to 0 so that the expected 1 proves the method wrote its default.
  SHORT order = 0;
  EXPECT_EQ(mem().GetTargetByteOrder(&order), S_OK);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(mem().LoadProfile(), S_FALSE);
  EXPECT_EQ(target().interfaceRequests, requests);
  EXPECT_EQ(target().log.size(), logged);
  // Connects the target again so that the test does not end in the disconnected state.
  EXPECT_EQ(OnTargetConnect(&target()), 0);
}

}  // namespace
}  // namespace fxbasetest

namespace fxbasetest {
namespace {

TEST(FxBaseModule, TheRunTreeModuleOffersTheFiveExports) {
  // Loads the built module itself, so this also fails when an export is missing from the binary
  // although the code links.
  HMODULE module = LoadLibraryA(ZELT_FXBASE_MODULE);
  ASSERT_TRUE(module);
  for (const char* name :
       {"GetDbgFunctionObject", "OnConnect", "OnDisconnect", "OnTargetConnect", "OnTargetDisconnect"})
    EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  auto lookup = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, "GetDbgFunctionObject"));
  // Fatal, because the pointer is called on the next line.
  ASSERT_NE(lookup, nullptr);
  EXPECT_NE(lookup("RamtraceFunction"), nullptr);
  EXPECT_EQ(lookup("EventFunction"), nullptr);
  auto connect = reinterpret_cast<OnConnectProc>(GetProcAddress(module, "OnConnect"));
  // Connecting with neither an application nor a manager must be accepted with 0.
  EXPECT_EQ(connect(nullptr, nullptr), 0);
  FreeLibrary(module);
  // Its resource module lies beside it.
  std::string resources = ZELT_FXBASE_MODULE;
  // Replaces everything after the last slash, so "out/x.dll" becomes "out/FxBaseRES.DLL". With no
  // slash, npos + 1 wraps to 0 and the whole name is replaced.
  resources.replace(resources.rfind('/') + 1, std::string::npos, "FxBaseRES.DLL");
  HMODULE texts = LoadLibraryA(resources.c_str());
  ASSERT_TRUE(texts);
  char buffer[128] = {};
  EXPECT_GT(LoadStringA(texts, 17552, buffer, sizeof buffer), 0);
  // Checks that the loaded text still carries its %1 insert mark, not only that the string exists.
  EXPECT_NE(std::string(buffer).find("%1"), std::string::npos);
  FreeLibrary(texts);
}

}  // namespace
}  // namespace fxbasetest
