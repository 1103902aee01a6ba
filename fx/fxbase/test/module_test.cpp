// FxBase.so from the run tree, connected as the debugger server connects
// it: its memory object builds a map on the target and saves it.
#include <gtest/gtest.h>

#include "dbgfunc/dbgfunction.h"
#include "fxworld.h"
#include "oleaut/ccomvariant.h"
#include "win/module.h"

namespace fxbasetest {
namespace {

TEST(FxBaseRunTree, TheLoadedModuleMapsTheProfilesAreas) {
  HMODULE module = LoadLibraryA(ZELT_FXBASE_MODULE);
  ASSERT_TRUE(module);
  auto lookup = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  auto connect = reinterpret_cast<OnConnectProc>(GetProcAddress(module, dbgfunc::kOnConnect));
  auto disconnect = reinterpret_cast<OnDisconnectProc>(GetProcAddress(module, dbgfunc::kOnDisconnect));
  auto targetConnect = reinterpret_cast<OnTargetConnectProc>(GetProcAddress(module, dbgfunc::kOnTargetConnect));
  auto targetDisconnect =
      reinterpret_cast<OnTargetDisconnectProc>(GetProcAddress(module, dbgfunc::kOnTargetDisconnect));
  ASSERT_TRUE(lookup && connect && disconnect && targetConnect && targetDisconnect);
  CDbgFunction* memory = lookup("MemoryFunction");
  ASSERT_NE(memory, nullptr);
  {
    fxfake::FxWorld world(memory);
    EXPECT_EQ(connect(static_cast<IDispatch*>(world.host.Get()), static_cast<IDispatch*>(world.manager.Get())), 0);
    EXPECT_EQ(targetConnect(&world.target), 0);
    world.manager->SetProfile("MemoryMap", "MaxNum", "2");
    world.manager->SetProfile("MemoryMap", "0", "0x1000, 0x100, eram, 1, 0, RAM");
    world.manager->SetProfile("MemoryMap", "1", "0x2000, 0x100, eram, 1, 0, BAD");
    world.target.setMapAnswerAt[0x2000] = -4;
    // The family's line assembler lies beside the module.
    world.manager->SetConfig("Assemble", "Library", "MnemoVorn");
    EXPECT_EQ(memory->Initialize(), S_OK);
    EXPECT_EQ(memory->LoadProfile(), static_cast<HRESULT>(0x80042100));
    EXPECT_EQ(world.target.Count("SetMap 1 0x1000 0x100 eram"), 1);
    ASSERT_EQ(world.manager->messages.size(), 1u);
    EXPECT_EQ(world.manager->messages[0].code, 0xE1029004u);
    EXPECT_EQ(world.manager->messages[0].text, "The memory area BAD (0x2000-0x20ff) could not be set.");
    world.manager->DeleteProfileSection(nullptr, CComBSTR("MemoryMap"));
    EXPECT_EQ(memory->SaveProfile(), S_OK);
    EXPECT_EQ(world.manager->Profile("MemoryMap", "0"), "0x1000, 0x100, eram, 1, 0, RAM");
    EXPECT_EQ(memory->Terminate(), S_OK);
    EXPECT_EQ(targetDisconnect(), 0);
    EXPECT_EQ(disconnect(), 0);
  }
  FreeLibrary(module);
}

}  // namespace
}  // namespace fxbasetest
