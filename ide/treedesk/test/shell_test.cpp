#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "dependencyview.h"
#include "kitbag/settings.h"
#include "partner_fakes.h"
#include "sampletree.h"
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
  HRESULT Connect(BSTR path, LONG, LONG* cookie, LONG* result) override {
    connected = zo::AnsiFromBstr(path);
    *cookie = connectAnswer ? 41 : 0;
    *result = connectAnswer;
    return S_OK;
  }
  tdtest::FakeHostWorkspace workspace;
  std::string connected;
  LONG connectAnswer = 1;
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

TEST_F(ServiceTest, FindProjectFileAnswersByNameWithoutAFileView) {
  VARIANT found;
  VariantInit(&found);
  EXPECT_EQ(zo::Invoke(static_cast<treedesk::IService*>(svc.Get()), "FindProjectFile", DISPATCH_METHOD,
                       {CComVariant("C:\\W\\main.c")}, &found),
            S_OK);
  EXPECT_EQ(found.vt, VT_BOOL);
  EXPECT_EQ(found.boolVal, VARIANT_FALSE);
}

// An out parameter takes whatever the caller's variable held: nothing is
// converted from it (a script variable may hold an array or an object).
TEST_F(ServiceTest, OutParametersOfLateBoundCallsReplaceTheCallersValue) {
  service.projectData[53] = "";
  VARIANT held;
  VariantInit(&held);
  SAFEARRAYBOUND bound{1, 0};
  held.vt = VT_ARRAY | VT_I4;
  held.parray = SafeArrayCreate(VT_I4, 1, &bound);
  EXPECT_EQ(zo::Invoke(static_cast<treedesk::IService*>(svc.Get()), "GetCPUName", DISPATCH_METHOD, {zo::ByRef(&held)},
                       nullptr),
            S_OK);
  EXPECT_EQ(held.vt, VT_BSTR);
  VariantClear(&held);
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

// The family's library goes to the host; a refusal is a failure code, not
// S_FALSE, and leaves the last error alone.
TEST_F(ServiceTest, ConnectBuildSettingsAnswersTheHostsConnection) {
  front->SetError(treedesk::kErrNoSuchProject, 5036);
  CComBSTR kavel("kavel/c1");
  LONG cookie = 0;
  EXPECT_EQ(svc->ConnectBuildSettings(kavel.m_str, &cookie), S_OK);
  EXPECT_EQ(cookie, 41);
  EXPECT_NE(host->connected.find("OptDeckKavel.tlb"), std::string::npos) << host->connected;
  host->connectAnswer = 0;
  EXPECT_EQ(svc->ConnectBuildSettings(kavel.m_str, &cookie), E_FAIL);
  EXPECT_EQ(cookie, 0);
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

TEST_F(ServiceTest, DependencyViewEventsFollowTheSetting) {
  service.projectData[52] = "Work";
  service.projectData[4] = "Sample.zep;";
  ASSERT_TRUE(SetRegInt("DependencyView", 1));
  EXPECT_EQ(command->OnNotify(0x3043, CComVariant(), CComVariant()), S_OK);
  ASSERT_NE(front->DependencyView(), nullptr);
  EXPECT_EQ(front->DependencyView()->NodeText(front->DependencyView()->GetRootItem()), "Sample.zep");
  ASSERT_TRUE(SetRegInt("DependencyView", 0));
  EXPECT_EQ(command->OnNotify(0x3204, CComVariant(), CComVariant()), S_OK);
  EXPECT_EQ(front->DependencyView(), nullptr);
}

TEST_F(ServiceTest, AbsoluteProjectBuild) {
  front->projects.push_back("img.abs");
  front->projectConfigurations.push_back("Debug");
  service.projectData[131] = "C:\\W\\img\\img.mak";
  struct Case {
    const char* project;
    const char* target;  // query 113's answer
    bool written;        // the target file exists
    HRESULT hr;
    LONG code;
  } cases[] = {
      {"Sample.zep", "C:\\W\\a.abs", true, S_FALSE, treedesk::kErrNotAbsProject},
      {"IMG.ABS", "C:\\W\\missing.abs", false, S_FALSE, treedesk::kErrAbsTargetMissing},
      {"img.abs", "C:\\W\\img.abs", true, S_OK, 0},
      {"other.abs", "C:\\W\\img.abs", true, S_FALSE, treedesk::kErrNoSuchProject},
  };
  sandbox().writeFile("W/img.abs", "");
  sandbox().writeFile("W/a.abs", "");
  for (const auto& c : cases) {
    build.requests.clear();
    service.projectData[113] = c.target;
    CComBSTR name(c.project), empty("");
    EXPECT_EQ(svc->BuildAbsoluteProject(name.m_str, empty.m_str), c.hr) << c.project;
    EXPECT_EQ(LastCode(), c.code) << c.project;
    EXPECT_EQ(build.requests.empty(), c.hr != S_OK) << c.project;
  }
}

TEST_F(ServiceTest, ReloadProjectNeedsTheActiveConfiguration) {
  CComBSTR lib("lib"), sample("sample.zep");
  EXPECT_EQ(svc->ReloadProject(lib.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrNoSuchConfiguration);
  EXPECT_TRUE(service.CallsNamed("ReloadProject").empty());
  EXPECT_EQ(svc->ReloadProject(sample.m_str), S_OK);
  ASSERT_EQ(service.CallsNamed("ReloadProject").size(), 1u);
  EXPECT_EQ(service.CallsNamed("ReloadProject")[0].first, "Sample.zep");
  service.reloadAnswer = S_FALSE;
  service.errorCode = 0x40021777;
  service.errorText = "cannot read the project";
  EXPECT_EQ(svc->ReloadProject(sample.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), 0x40021777);
}

class ServiceEditTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    frame = std::make_unique<CWnd>();
    ASSERT_TRUE(
        frame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0));
    view = std::make_unique<treedesk::CFileView>();
    view->front = front;
    ASSERT_TRUE(view->CreateView(frame.get(), treedesk::kFileViewControlId));
    treedesk::SetFileView(view.get());
    t = tdtest::FillSampleTree(*view, service);
    service.projectData[50] = "C:\\W\\Main.zbp";
    service.projectData[121] = "c;asm";
  }
  void TearDown() override {
    treedesk::SetFileView(nullptr);
    view.reset();
    frame->DestroyWindow();
    ServiceTest::TearDown();
  }
  std::vector<std::string> Children(HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM c = view->GetChildItem(parent); c; c = view->GetNextSiblingItem(c)) out.push_back(view->NodeText(c));
    return out;
  }
  std::unique_ptr<CWnd> frame;
  std::unique_ptr<treedesk::CFileView> view;
  tdtest::SampleTree t;
};

TEST_F(ServiceEditTest, AddAndRemoveFiles) {
  CComBSTR main("Main"), sources("Sources"), none(""), added("new.c"), missing("gone.c"), notes("doc\\notes.txt");
  EXPECT_EQ(svc->AddFile(main.m_str, sources.m_str, missing.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrNoSuchFile);
  EXPECT_EQ(svc->AddFile(main.m_str, sources.m_str, none.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrNoSuchFile);
  EXPECT_TRUE(service.CallsNamed("AddFileToFolder").empty());

  sandbox().writeFile("W/new.c", "");
  ASSERT_EQ(svc->AddFile(main.m_str, sources.m_str, added.m_str), S_OK);
  EXPECT_EQ(Children(t.sources), (std::vector<std::string>{"main.c", "util.asm", "new.c"}));
  HTREEITEM item = view->GetSelectedItem();
  EXPECT_EQ(view->NodeText(item), "new.c");
  EXPECT_EQ(view->NodeKind(item), treedesk::kNodeCSource);
  // The service is given the one path (it draws no node for it) and binds
  // the node by the file's name, which stays its label.
  ASSERT_EQ(service.CallsNamed("AddFileToFolder").size(), 1u);
  EXPECT_EQ(service.CallsNamed("AddFileToFolder")[0].value, "C:\\W\\new.c");
  ASSERT_EQ(service.CallsNamed("SetItemText").size(), 1u);
  EXPECT_EQ(service.CallsNamed("SetItemText")[0].first, std::to_string(tdtest::Token(item)));
  EXPECT_EQ(service.CallsNamed("SetItemText")[0].value, "new.c");

  // Without a folder the file goes where the project service put it; a
  // file straight under the project goes before its dependency group.
  sandbox().writeFile("W/doc/notes.txt", "");
  service.projectData[114] = "";
  ASSERT_EQ(svc->AddFile(main.m_str, none.m_str, notes.m_str), S_OK);
  EXPECT_EQ(Children(t.main), (std::vector<std::string>{"Sources", "main.lcf", "notes.txt", "Dependencies", "lib"}));
  EXPECT_EQ(view->NodeKind(view->GetSelectedItem()), treedesk::kNodeSource);

  // Removing by path, then by bare name when the file lives elsewhere.
  service.itemPaths[tdtest::Token(t.utilAsm)] = "C:\\W\\asm\\util.asm";
  CComBSTR util("util.asm"), other("other.asm");
  EXPECT_EQ(svc->RemoveFile(main.m_str, util.m_str), S_OK);
  EXPECT_EQ(Children(t.sources), (std::vector<std::string>{"main.c", "new.c"}));
  EXPECT_EQ(service.CallsNamed("DeleteItems").size(), 1u);
  EXPECT_EQ(svc->RemoveFile(main.m_str, other.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrItemNotFound);
}

TEST_F(ServiceEditTest, FoldersGetUniqueNames) {
  CComBSTR main("Main"), none(""), sources(" Sources "), filter("*.c"), bad("a;b");
  ASSERT_EQ(svc->AddFolder(main.m_str, none.m_str, sources.m_str, filter.m_str), S_OK);
  EXPECT_EQ(Children(t.main),
            (std::vector<std::string>{"Sources", "main.lcf", "Dependencies", "lib", "Sources No. 1"}));
  auto folders = service.CallsNamed("AddFolder");
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].value, "Sources No. 1");
  auto puts = service.CallsNamed("put_ProjectData");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].code, 9);
  EXPECT_EQ(puts[0].value, "*.c");

  // Under a parent folder: after its leading folders (none here: last).
  CComBSTR inner("Inner");
  ASSERT_EQ(svc->AddFolder(main.m_str, sources.m_str, inner.m_str, none.m_str), S_OK);
  EXPECT_EQ(Children(t.sources), (std::vector<std::string>{"main.c", "util.asm", "Inner"}));
  EXPECT_EQ(svc->AddFolder(main.m_str, none.m_str, bad.m_str, none.m_str), S_FALSE);
  EXPECT_EQ(svc->AddFolder(main.m_str, bad.m_str, inner.m_str, none.m_str), S_FALSE);
  EXPECT_EQ(service.CallsNamed("AddFolder").size(), 2u) << "a name holding \";\" is never sent";

  // Renaming keeps names unique and refuses ";".
  CComBSTR plain("Sources"), renamed("Inner");
  ASSERT_EQ(svc->RenameFolder(main.m_str, plain.m_str, renamed.m_str), S_OK);
  EXPECT_EQ(view->NodeText(t.sources), "Inner No. 1");
  EXPECT_EQ(svc->RenameFolder(main.m_str, renamed.m_str, bad.m_str), S_FALSE);
  EXPECT_EQ(LastCode(), treedesk::kErrSemicolonInName);
  // An empty name is the reserved one: refused with a message.
  tdtest::FakeMessageHelp help;
  front->messageHelp = &help;
  EXPECT_EQ(svc->RenameFolder(main.m_str, renamed.m_str, none.m_str), S_FALSE);
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].text, "The folder name \"\" cannot be used.");
  EXPECT_EQ(help.boxes[0].helpId, 0x10030008);
  front->messageHelp = nullptr;
  EXPECT_EQ(view->NodeText(t.sources), "Inner No. 1");

  CComBSTR gone("Gone"), inner1("Inner No. 1");
  EXPECT_EQ(svc->RemoveFolder(main.m_str, gone.m_str), S_FALSE);
  EXPECT_EQ(svc->RemoveFolder(main.m_str, inner1.m_str), S_OK);
  EXPECT_EQ(Children(t.main), (std::vector<std::string>{"main.lcf", "Dependencies", "lib", "Sources No. 1"}));
}

TEST_F(ServiceEditTest, CompileAndDependencyCommandsFollowTheSelection) {
  auto enabled = [&](LONG id) {
    LONG flags = -1;
    command->QueryCmdUI(id, &flags, nullptr);
    return flags;
  };
  view->workspaceOpen = 1;
  view->SetSelected(t.mainC, TRUE);
  EXPECT_EQ(enabled(36704), 1);
  EXPECT_EQ(enabled(36610), 1);
  EXPECT_EQ(enabled(36709), 1);
  EXPECT_EQ(enabled(36725), 1);
  view->SetSelected(t.libC, TRUE);
  EXPECT_EQ(enabled(36704), 0) << "one source at a time";
  view->ClearSelection();
  view->SetSelected(t.utilAsm, TRUE);
  EXPECT_EQ(enabled(36704), 0) << "not a C source";
  view->SetSelected(t.utilAsm, FALSE);
  view->SetSelected(t.mainC, TRUE);
  build.building = 1;
  EXPECT_EQ(enabled(36704), 0);
  EXPECT_EQ(enabled(36709), 0);
  for (LONG id : {36713, 36716}) EXPECT_EQ(enabled(id), 0) << id;
  // The project and insert dialogs follow the build; a new folder needs the
  // view's focus.
  build.building = 0;
  for (LONG id : {36707, 36708, 36710, 36712, 36713, 36716}) EXPECT_EQ(enabled(id), 1) << id;
  EXPECT_EQ(enabled(36715), 0);
}

// While the workspace window shows the dependency view, the commands on the
// file view bring the file view's tab forward and 36718 is disabled.
TEST_F(ServiceEditTest, TheDependencyViewGivesWayToTheFileView) {
  auto enabled = [&](LONG id) {
    LONG flags = -1;
    command->QueryCmdUI(id, &flags, nullptr);
    return flags;
  };
  tdtest::FakeTabs tabs;
  front->tabs = &tabs;
  view->workspaceOpen = 1;
  const std::string files = treedesk::LoadText(treedesk::kTextFileViewTab);
  ASSERT_FALSE(files.empty());

  for (const char* active : {"DependencyView", "dependencyview"}) {
    tabs.active = active;
    EXPECT_EQ(enabled(36718), 0) << active;
  }
  tabs.active = files;
  EXPECT_EQ(enabled(36718), 1);
  build.building = 1;
  EXPECT_EQ(enabled(36718), 0);
  build.building = 0;

  struct Case {
    LONG id;
    bool switches;
  };
  for (const Case& c : {Case{36714, true}, Case{36718, true}, Case{36611, false}, Case{36722, false}}) {
    tabs.active = "DependencyView";
    command->OnCommand(c.id);
    EXPECT_EQ(tabs.active, c.switches ? files : "DependencyView") << c.id;
  }
  // Another tab stays where it is.
  tabs.active = "Debug";
  command->OnCommand(36714);
  EXPECT_EQ(tabs.active, "Debug");
  front->tabs = nullptr;
}

}  // namespace
