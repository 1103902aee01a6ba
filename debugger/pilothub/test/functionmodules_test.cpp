// The manager's debug-function modules: the selection key, loading,
// swapping on a target, and modules that fail to load.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "dbgfunc/commands.h"
#include "manager_fixture.h"
#include "oleaut/ccomvariant.h"
#include "ui/msgbox.h"

namespace phtest {
namespace {

class FunctionModules : public ManagerTest {
 protected:
  // The memory command asked once: which modules' memory objects it reached.
  std::vector<std::string> MemoryReached() {
    std::vector<std::size_t> before;
    for (TestModule* m : {&a, &b, &c}) before.push_back(m->Of("MemoryFunction").Calls().size());
    zc::ComPtr<pilothub::IMemoryCommand> memory;
    EXPECT_EQ(imanager()->QueryInterface(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(&memory)), S_OK);
    SHORT size = 0;
    if (memory) memory->GetCachePageSize(&size);
    std::vector<std::string> reached;
    const char* names[] = {"A", "B", "C"};
    std::size_t i = 0;
    for (TestModule* m : {&a, &b, &c}) {
      if (m->Of("MemoryFunction").Calls().size() > before[i]) reached.push_back(names[i]);
      ++i;
    }
    return reached;
  }

  std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    if (const auto* list = manager().Modules())
      for (std::size_t i = 0; i < list->GetSize(); ++i) names.push_back((*list)[i].name);
    return names;
  }

  TestModule a{"A"}, b{"B"}, c{"C"};
};

TEST_F(FunctionModules, TheKeyIsTheFamilyWithoutATargetAndTheTargetIdentityWithOne) {
  EXPECT_EQ(manager().ModuleKey(), "Vorn");
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n");
  StartUp();
  a.Of("TargetFunction").On("GetTargetInfoItem1", dbgtest::Reply{S_OK, {CComVariant(SHORT{-1})}, {}});
  a.Of("TargetFunction").On("GetTargetType", dbgtest::Reply{S_OK, {CComVariant(SHORT{2})}, {}});
  FakeTarget target;
  SetTarget(&target);
  EXPECT_EQ(manager().ModuleKey(), "ProcffffffffType2Opt0");
  target.info.option = 0x1A;
  EXPECT_EQ(manager().ModuleKey(), "ProcffffffffType2Opt1a");
}

// A file view that gives its texts as out arguments, not as values.
class OutArgumentFileView : public zc::ComClass<OutArgumentFileView, zo::DispatchImpl<IDispatch, OutArgumentFileView>> {
 public:
  HRESULT GetCPUName(BSTR* name) {
    *name = zo::BstrFromAnsi("Vorn");
    return S_OK;
  }
  HRESULT GetCPU(BSTR* name) {
    *name = zo::BstrFromAnsi("VornX");
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(OutArgumentFileView*) {
  static const zo::DispatchTable table(
      "ITreeDesk", IID_IDispatch,
      {zo::Method<&OutArgumentFileView::GetCPUName, VT_BSTR | VT_BYREF | zo::kOut>("GetCPUName"),
       zo::Method<&OutArgumentFileView::GetCPU, VT_BSTR | VT_BYREF | zo::kOut>("GetCPU")});
  return table;
}

TEST_F(FunctionModules, TheFamilyIsReadFromAFileViewThatAnswersThroughAnOutArgument) {
  auto view = zc::MakeObject<OutArgumentFileView>();
  host_->SetObject("TreeDesk.Service", view.Get());
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n[EnableConnection]\nVornXSIM=2\n");
  StartUp();
  EXPECT_EQ(manager().ModuleKey(), "Vorn");
  EXPECT_EQ(manager().FamilyFolder(), "C:\\Zelt\\Config\\Debugger\\VORN\\");
  LONG enabled = 0;
  ASSERT_EQ(imanager()->EnableConnection(2, &enabled), S_OK);
  EXPECT_EQ(enabled, 1) << "the device name came through";
}

TEST_F(FunctionModules, StartUpLoadsTheFamilysModulesInSettingOrderAndConnectsThem) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn= B , A\ndefault=C\n");
  StartUp();
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(a.Of("module").Names(), std::vector<std::string>{"OnConnect"});
  EXPECT_EQ(b.Of("module").Names(), std::vector<std::string>{"OnConnect"});
  EXPECT_TRUE(c.Of("module").Names().empty());
  // Module order is the order every command object asks in.
  b.Of("MemoryFunction").On("GetCachePageSize", dbgtest::Reply{S_OK, {CComVariant(SHORT{7})}, {}});
  EXPECT_EQ(MemoryReached(), std::vector<std::string>{"B"});
}

TEST_F(FunctionModules, AnEmptyKeyFallsBackToDefault) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=$\ndefault=C\n");
  StartUp();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"C"});
}

TEST_F(FunctionModules, ConnectingSwapsOnlyTheModulesThatChange) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A,B\nProcffffffffType2Opt0=A,C\n");
  StartUp();
  ASSERT_EQ(LoadedNames(), (std::vector<std::string>{"A", "B"}));
  const HMODULE aHandle = (*manager().Modules())[0].module;
  a.Of("TargetFunction").On("GetTargetInfoItem1", dbgtest::Reply{S_OK, {CComVariant(SHORT{-1})}, {}});
  a.Of("TargetFunction").On("GetTargetType", dbgtest::Reply{S_OK, {CComVariant(SHORT{2})}, {}});
  for (TestModule* m : {&a, &b, &c}) m->Of("module").Clear();
  FakeTarget target;
  SetTarget(&target);
  manager().LoadFunctionModules();

  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ((*manager().Modules())[0].module, aHandle);
  EXPECT_EQ(a.Of("module").Names(), std::vector<std::string>{"OnTargetConnect"});
  EXPECT_EQ(b.Of("module").Names(), std::vector<std::string>{"OnDisconnect"});
  EXPECT_EQ(c.Of("module").Names(), (std::vector<std::string>{"OnConnect", "OnTargetConnect"}));
  ASSERT_EQ(c.Of("module").Calls().back().args.size(), 1u);
  EXPECT_EQ(c.Of("module").Calls().back().args[0].byref, static_cast<void*>(static_cast<CTetherObject*>(&target)));
  EXPECT_EQ(MemoryReached(), (std::vector<std::string>{"A", "C"}));

  // The same selection again changes nothing.
  for (TestModule* m : {&a, &b, &c}) m->Of("module").Clear();
  manager().LoadFunctionModules();
  for (TestModule* m : {&a, &b, &c}) EXPECT_TRUE(m->Of("module").Names().empty());
}

TEST_F(FunctionModules, TheSameModulesInAnotherOrderCountAsUnchanged) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A,B\n");
  StartUp();
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=b,a\n");
  manager().LoadProcessorDefinition(true);
  a.ClearAll();
  manager().LoadFunctionModules();
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(a.Of("module").Names().empty());
}

TEST_F(FunctionModules, ModulesThatCannotBeLoadedShowTwoBoxesAndAreLeftOut) {
  struct Case {
    const char* list;
    std::vector<std::string> loaded;
    std::vector<std::string> files;  // named by the second box of each failure
  };
  const Case cases[] = {
      {"A,,C", {"A", "C"}, {".dll"}},
      {"A,NoSuch,C,", {"A", "C"}, {"NoSuch.dll", ".dll"}},
      {"A,a", {"A"}, {}},
      {"NoTarget,B", {"B"}, {"NoTarget.dll"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.list);
    WriteConfig("pilothub.ini", std::string("[FunctionModule]\nVorn=") + k.list + "\n");
    zt::AnswerMessageBoxes({});
    for (std::size_t i = 0; i < 2 * k.files.size(); ++i) zui::QueueMessageBoxAnswer(IDOK);
    manager().LoadProcessorDefinition(true);
    manager().LoadFunctionModules();
    EXPECT_EQ(LoadedNames(), k.loaded);
    const auto boxes = zui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2 * k.files.size());
    for (std::size_t i = 0; i < k.files.size(); ++i) {
      EXPECT_EQ(boxes[2 * i].type & MB_ICONMASK, 0u);
      EXPECT_FALSE(boxes[2 * i].text.empty());
      EXPECT_EQ(boxes[2 * i + 1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
      EXPECT_NE(boxes[2 * i + 1].text.find(" " + k.files[i] + " "), std::string::npos) << boxes[2 * i + 1].text;
    }
    manager().DropFunctionModules();
  }
}

TEST_F(FunctionModules, TheHostsExitUnloadsEveryModuleAndEmptiesTheCommands) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A,B\n");
  StartUp();
  a.ClearAll();
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x1000, empty, empty), S_OK);
  EXPECT_EQ(manager().Modules(), nullptr);
  EXPECT_EQ(manager().ProcessorDefinition(), nullptr);
  const auto names = a.Of("module").Names();
  EXPECT_EQ(names, std::vector<std::string>{"OnDisconnect"});
  // The exit event reached the objects before they went.
  EXPECT_FALSE(a.Of("TargetFunction").Calls().empty());
  EXPECT_TRUE(MemoryReached().empty());
}

TEST_F(FunctionModules, AProfileKindOfZbpReappliesTheSelection) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n");
  StartUp();
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=C\n");
  manager().LoadProcessorDefinition(true);
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x1015, CComVariant("zdp"), empty), S_OK);
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(imanager()->OnNotify(0x1015, CComVariant("ZBP"), empty), S_OK);
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"C"});
}

TEST_F(FunctionModules, TheFactoryIsLoadedWithTheManagerAndFreedWithIt) {
  EXPECT_TRUE(pilothub::FactoryLibrary());
  command_.Reset();
  manager_ = nullptr;
  EXPECT_FALSE(pilothub::FactoryLibrary());
}

TEST_F(FunctionModules, AModuleIsFreedOnlyAfterMembersRunningOnOtherThreadsReturn) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n");
  StartUp();
  std::mutex m;
  std::condition_variable changed;
  bool entered = false, go = false, memberDone = false, doneBeforeUnload = false;
  dbgtest::Reply blocking{S_OK, {CComVariant(SHORT{3})}, [&] {
                            std::unique_lock<std::mutex> hold(m);
                            entered = true;
                            changed.notify_all();
                            changed.wait(hold, [&] { return go; });
                            memberDone = true;  // the last the module's code does here
                          }};
  a.Of("MemoryFunction").On("GetCachePageSize", blocking);
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  ASSERT_EQ(imanager()->QueryInterface(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(&memory)), S_OK);
  std::thread member([&] {
    SHORT size = 0;
    memory->GetCachePageSize(&size);
  });
  {
    std::unique_lock<std::mutex> hold(m);
    changed.wait(hold, [&] { return entered; });
  }
  std::thread unload([&] {
    manager().DropFunctionModules();
    std::lock_guard<std::mutex> hold(m);
    doneBeforeUnload = memberDone;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    std::lock_guard<std::mutex> hold(m);
    go = true;
  }
  changed.notify_all();
  member.join();
  unload.join();
  EXPECT_TRUE(doneBeforeUnload);
  EXPECT_EQ(manager().Modules(), nullptr);
}

}  // namespace
}  // namespace phtest
