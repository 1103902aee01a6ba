#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "partner_fakes.h"
#include "shell.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

// The host as the connection sees it: every registration recorded.
class ShellHost : public zc::ComClass<ShellHost, zaddin::ApplicationStub> {
 public:
  HRESULT get_Object(BSTR name, IDispatch** result) override {
    *result = nullptr;
    if (zo::AnsiFromBstr(name) == "Zelt.Workspace") {
      *result = &workspace;
      return S_OK;
    }
    return S_OK;
  }
  HRESULT SetBitmapInfo(LONG, LONG first, LONG second, LONG* ids, LONG count, LONG, LONG* result) override {
    bitmaps.push_back(std::to_string(first) + "/" + std::to_string(second) + "/" + std::to_string(count) + "/" +
                      std::to_string(ids[0]) + "/" + std::to_string(ids[count - 1]));
    *result = 1;
    return S_OK;
  }
  HRESULT GetMenuCaptions(BSTR, BSTR* captions) override {
    *captions = zo::BstrFromAnsi(menuBar);
    return S_OK;
  }
  HRESULT InsertPopupMenu(BSTR path, LONG position, LONG, LONG popup, BSTR text, LONG, LONG* result) override {
    log.push_back("popup " + zo::AnsiFromBstr(path) + "|" + std::to_string(position) + "|" + zo::AnsiFromBstr(text));
    DestroyMenu(HMENU(static_cast<std::uint32_t>(popup)));
    *result = 1;
    return S_OK;
  }
  HRESULT InsertMenu(BSTR path, LONG position, LONG flags, LONG id, LONG, LONG, LONG* result) override {
    log.push_back("menu " + zo::AnsiFromBstr(path) + "|" + std::to_string(position) + "|" + std::to_string(flags) +
                  "|" + std::to_string(id));
    *result = 1;
    return S_OK;
  }
  HRESULT AddCommand(BSTR name, LONG id, LONG, LONG, LONG* result) override {
    log.push_back("command " + std::to_string(id) + " " + zo::AnsiFromBstr(name));
    *result = 1;
    return S_OK;
  }
  HRESULT AddKeyBinding(LONG, LONG table, LONG, LONG* result) override {
    log.push_back("keys " + std::to_string(table));
    *result = 1;
    return S_OK;
  }
  HRESULT AddOpenFileType(BSTR text, LONG, LONG kind, LONG, LONG, LONG* result) override {
    log.push_back("type " + zo::AnsiFromBstr(text) + " " + std::to_string(kind));
    *result = refuseFileTypes ? 0 : 1;
    return S_OK;
  }
  tdtest::FakeHostWorkspace workspace;
  std::string menuBar = "&File\n&Edit\n&Project\n&Tools\n&Window\n&Help";
  std::vector<std::string> bitmaps, log;
  bool refuseFileTypes = false;
};

class ShellTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(TREEDESK_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    host = zc::MakeObject<ShellHost>();
    connect = zc::MakeObject<treedesk::CConnect>();
    command = zc::MakeObject<treedesk::CCommand>();
  }
  void TearDown() override {
    if (connected) connect->OnDisconnection();
    zt::SandboxTest::TearDown();
  }
  HRESULT Connect(bool first) {
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host.Get());
    unknown->AddRef();
    const HRESULT hr = connect->OnConnection(unknown, first ? VARIANT_TRUE : VARIANT_FALSE, 5);
    connected = hr == S_OK;
    return hr;
  }
  size_t Logged(const std::string& prefix) {
    size_t n = 0;
    for (const auto& entry : host->log) n += entry.rfind(prefix, 0) == 0;
    return n;
  }
  zc::ComPtr<zc::ComObject<ShellHost>> host;
  zc::ComPtr<zc::ComObject<treedesk::CConnect>> connect;
  zc::ComPtr<zc::ComObject<treedesk::CCommand>> command;
  bool connected = false;
};

TEST_F(ShellTest, ConnectionRegistersMenusCommandsAndBitmapsOnFirstConnection) {
  ASSERT_EQ(Connect(true), S_OK);
  EXPECT_EQ(host->bitmaps, (std::vector<std::string>{"4414/4413/15/36608/36612"}));
  EXPECT_EQ(Logged("popup Project|1|&Add to Project"), 1u);
  EXPECT_EQ(Logged("popup |3|&Build"), 1u) << "the Build menu follows the Project menu";
  EXPECT_EQ(Logged("menu Project|2|1024|36710"), 1u);
  EXPECT_EQ(Logged("menu Project\nAdd to Project|2|3072|0"), 1u);
  EXPECT_EQ(Logged("menu &Build|"), 7u) << "every Build-menu entry but the combo";
  EXPECT_EQ(Logged("command 36612 Configuration"), 1u);
  EXPECT_EQ(Logged("command 36709 &Update Dependencies"), 1u);
  EXPECT_EQ(Logged("command 36692 Runs the build of the script"), 1u);
  EXPECT_EQ(Logged("keys 4404"), 1u);
  EXPECT_EQ(Logged("type "), 3u);

  // The offered objects, by their names after the dot (no case) or whole.
  for (const char* name : {"TreeDesk.service", "Service", "TreeDesk.ExtEditor", "x.SubModuleVersion"}) {
    IDispatch* object = nullptr;
    CComBSTR text(name);
    ASSERT_EQ(command->get_Object(text.m_str, &object), S_OK);
    EXPECT_NE(object, nullptr) << name;
    if (object) object->Release();
  }
  IDispatch* none = nullptr;
  CComBSTR unknown("TreeDesk.Manager");
  EXPECT_EQ(command->get_Object(unknown.m_str, &none), S_OK);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ShellTest, LaterConnectionSkipsBitmapsAndMissingProjectMenuPutsBuildAtFour) {
  host->menuBar = "&File\n&Edit\n&Window";
  ASSERT_EQ(Connect(false), S_OK);
  EXPECT_TRUE(host->bitmaps.empty());
  EXPECT_EQ(Logged("popup |4|&Build"), 1u);
  EXPECT_EQ(Logged("keys 4404"), 1u);
}

TEST_F(ShellTest, RefusedRegistrationFailsTheConnection) {
  host->refuseFileTypes = true;
  EXPECT_EQ(Connect(true), S_FALSE);
  EXPECT_EQ(treedesk::Front(), nullptr);
}

TEST_F(ShellTest, ScriptModeEnablesOnlyTheScriptCommands) {
  ASSERT_EQ(Connect(true), S_OK);
  auto enabled = [&](LONG id) {
    LONG flags = -1;
    command->QueryCmdUI(id, &flags, nullptr);
    return flags;
  };
  EXPECT_EQ(enabled(36692), 0) << "no workspace: all disabled";
  EXPECT_EQ(command->OnNotify(0x2900, CComVariant(), CComVariant()), S_OK);
  EXPECT_EQ(enabled(36692), 1);
  EXPECT_EQ(enabled(36693), 1);
  EXPECT_EQ(enabled(36718), 0);
  EXPECT_EQ(enabled(36705), 0);
  command->OnNotify(0x2901, CComVariant(), CComVariant());
  EXPECT_EQ(enabled(36693), 0);
}

class ServiceTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(Connect(false), S_OK);
    front = treedesk::Front();
    front->project = &service;
    front->build = &build;
    service.keys["PROJECT/CPUFAMILY"] = "";
    service.projectData[53] = "C:\\W";
    front->projects = {"Sample.zep", "a.b.zep", "lib"};
    front->projectConfigurations = {"Debug;Release", "Debug", "X"};
    front->activeProject = "Sample.zep";
    front->activeTarget = "Debug";
    svc = zc::MakeObject<treedesk::CService>();
  }
  LONG LastCode() {
    LONG code = -1;
    svc->get_LastErrorCode(&code);
    return code;
  }
  tdtest::FakeProjectService service;
  tdtest::FakeBuild build;
  treedesk::CPrjSvc* front = nullptr;
  zc::ComPtr<zc::ComObject<treedesk::CService>> svc;
};

TEST_F(ServiceTest, QueriesWithoutAWorkspace) {
  service.projectData[53] = "";
  BSTR family = nullptr;
  EXPECT_EQ(svc->GetCPUName(&family), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(family), "");
  SysFreeString(family);

  struct Case {
    const char* name;
    HRESULT hr;
    const char* found;
  } cases[] = {{" sample ", S_OK, "Sample.zep"}, {"A.B", S_OK, "a.b.zep"}, {"a", S_FALSE, ""}};
  for (const auto& c : cases) {
    BSTR found = nullptr;
    CComBSTR name(c.name);
    EXPECT_EQ(svc->FindProject(name.m_str, &found), c.hr) << c.name;
    EXPECT_EQ(zo::AnsiFromBstr(found), c.found) << c.name;
    SysFreeString(found);
  }
}

TEST_F(ServiceTest, CheckOrderDecidesTheLastError) {
  // No workspace, no build.
  service.projectData[53] = "";
  EXPECT_EQ(svc->StopBuild(), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrNoWorkspace);
  // A workspace and nothing running.
  service.projectData[53] = "C:\\W";
  EXPECT_EQ(svc->StopBuild(), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrNotBuilding);
  // A build, no workspace.
  service.projectData[53] = "";
  build.building = 1;
  CComBSTR empty("");
  EXPECT_EQ(svc->RemoveConfiguration(empty.m_str, empty.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrBuilding);
  EXPECT_EQ(svc->SetActiveProject(empty.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrBuilding);
  EXPECT_EQ(svc->CompileFile(empty.m_str, empty.m_str, empty.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrNoWorkspace);
  BSTR text = nullptr;
  svc->get_LastErrorMessage(&text);
  EXPECT_EQ(zo::AnsiFromBstr(text), "No workspace is open.");
  SysFreeString(text);
}

TEST_F(ServiceTest, MemoryAreasAndEndianness) {
  service.projectData[15] = "ROM;0x0;0x1000;;RAM;0x1000;0x800;;";
  VARIANT areas;
  CComBSTR empty("");
  ASSERT_EQ(svc->GetMemoryAreas(empty.m_str, empty.m_str, empty.m_str, &areas), S_OK);
  ASSERT_EQ(areas.vt, VT_ARRAY | VT_BSTR);
  ASSERT_EQ(SafeArrayGetDim(areas.parray), 2u);
  LONG upper = 0;
  SafeArrayGetUBound(areas.parray, 1, &upper);
  EXPECT_EQ(upper, 1);
  SafeArrayGetUBound(areas.parray, 2, &upper);
  EXPECT_EQ(upper, 2);
  LONG at[2] = {1, 2};
  BSTR cell = nullptr;
  SafeArrayGetElement(areas.parray, at, &cell);
  EXPECT_EQ(zo::AnsiFromBstr(cell), "0x800");
  SysFreeString(cell);
  VariantClear(&areas);
  // A table that starts with the row separator has no rows.
  service.projectData[15] = ";;ROM;0x0;0x1000;;";
  ASSERT_EQ(svc->GetMemoryAreas(empty.m_str, empty.m_str, empty.m_str, &areas), S_OK);
  EXPECT_EQ(areas.vt, VT_EMPTY);

  struct Case {
    const char* option;
    LONG type;
  } cases[] = {{"-RLE", 1}, {"-Rbe", 2}, {"", 0}, {"-Rle ", 0}};
  for (const auto& c : cases) {
    service.projectData[25] = c.option;
    LONG type = -1;
    EXPECT_EQ(svc->GetEndianType(empty.m_str, empty.m_str, &type), S_OK);
    EXPECT_EQ(type, c.type) << c.option;
  }
  CComBSTR unknown("Other");
  LONG type = -1;
  EXPECT_EQ(svc->GetEndianType(unknown.m_str, empty.m_str, &type), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrNoSuchProject);
}

TEST_F(ServiceTest, ListsAndConfigurations) {
  VARIANT names;
  ASSERT_EQ(svc->GetProjects(&names), S_OK);
  LONG upper = -1;
  SafeArrayGetUBound(names.parray, 1, &upper);
  EXPECT_EQ(upper, 2);
  VariantClear(&names);

  CComBSTR empty(""), debug(" debug "), none("Nope");
  EXPECT_EQ(svc->ConfigurationExists(empty.m_str, debug.m_str), S_OK);
  EXPECT_EQ(svc->ConfigurationExists(empty.m_str, none.m_str), S_FALSE);
  EXPECT_EQ(svc->ConfigurationExists(empty.m_str, empty.m_str), S_FALSE);

  service.projectData[6] = "Debug;Release";
  EXPECT_EQ(svc->SetActiveConfiguration(empty.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrActiveTarget);
  CComBSTR release("Release");
  EXPECT_EQ(svc->SetActiveConfiguration(release.m_str), S_OK);
  EXPECT_EQ(front->activeTarget, "Release");
}

TEST_F(ServiceTest, BuildEndEventsRegisterTheWatchesAgain) {
  sandbox().writeFile("w/src/a.c", "");
  service.projectData[1016] = "C:\\w\\src";
  for (LONG id : {0x3101, 0x3102, 0x3103}) {
    front->ClearWatchFiles();
    EXPECT_EQ(command->OnNotify(id, CComVariant(), CComVariant()), S_OK);
    EXPECT_EQ(front->notify.watched, (std::vector<std::string>{"C:\\w\\src"})) << id;
  }
  // A build during a build is vetoed as a reason to close.
  build.building = 1;
  EXPECT_EQ(command->OnNotify(4110, CComVariant(), CComVariant()), S_FALSE);
  build.building = 0;
  EXPECT_EQ(command->OnNotify(4112, CComVariant(), CComVariant()), S_OK);
}

}  // namespace
