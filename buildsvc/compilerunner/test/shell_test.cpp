// The add-in shell: connection, the objects it offers, the partners and
// the build tab, notifications, PATH after disconnection and the version
// report's early answers.
#include <optional>

#include "compilerunner/notify.h"
#include "fixture.h"
#include "kitbag/settings.h"
#include "shell.h"
#include "win/env.h"

namespace crtest {
namespace {

using namespace compilerunner;

class TabOutput : public FakeOutput {
 public:
  std::vector<std::string> tabs;
  HRESULT AddTab(LONG position, BSTR name, LONG owner) override {
    tabs.push_back(std::to_string(position) + "|" + Ansi(name) + "|" + std::to_string(owner));
    return S_OK;
  }
};

class RunnerShellTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    const char* path = std::getenv("PATH");
    sandbox().setEnv("PATH", path ? std::optional<std::string>(path) : std::nullopt);
    app_ = zc::MakeObject<BuildHost>();
  }
  void TearDown() override {
    if (connect_) {
      connect_->OnDisconnection();
      connect_->Release();
    }
    if (command_) command_->Release();
    app_ = nullptr;
    BuildTest::TearDown();
  }
  HRESULT Connect() {
    EXPECT_TRUE(
        SUCCEEDED(CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect_))));
    app_->AddRef();  // the connection takes over this reference
    return connect_->OnConnection(static_cast<zaddin::IApplication*>(app_.Get()), VARIANT_TRUE, 7);
  }
  zaddin::ICommand* Command() {
    if (!command_) CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_));
    return command_;
  }
  IDispatch* Object(const char* name) {
    IDispatch* object = reinterpret_cast<IDispatch*>(1);
    BSTR text = zo::BstrFromAnsi(name);
    EXPECT_EQ(Command()->get_Object(text, &object), S_OK);
    SysFreeString(text);
    if (object) object->Release();
    return object;
  }
  zaddin::IConnect* connect_ = nullptr;
  zaddin::ICommand* command_ = nullptr;
  zc::ComPtr<zc::ComObject<BuildHost>> app_;
  TabOutput tabOutput_;
};

TEST_F(RunnerShellTest, ConnectionOffersItsObjectsAndAddsTheBuildTab) {
  app_->SetObject("LogPane.Service", &tabOutput_);
  ASSERT_EQ(Connect(), S_OK);
  BSTR type = nullptr;
  EXPECT_EQ(connect_->QueryServerType(&type), S_OK);
  EXPECT_EQ(Ansi(type), "COMPONENT");
  SysFreeString(type);
  EXPECT_EQ(tabOutput_.tabs, (std::vector<std::string>{"0|Build|7"}));
  EXPECT_EQ(State().setup.output, &tabOutput_);

  IDispatch* build = Object("x.BUILD");
  ASSERT_NE(build, nullptr);
  IBuild* typed = nullptr;
  EXPECT_EQ(build->QueryInterface(IID_IBuild, reinterpret_cast<void**>(&typed)), S_OK);
  if (typed) typed->Release();
  EXPECT_EQ(Object("Build"), build);
  IDispatch* service = Object("CompileRunner.Service");
  ASSERT_NE(service, nullptr);
  IService* typedService = nullptr;
  EXPECT_EQ(service->QueryInterface(IID_IService, reinterpret_cast<void**>(&typedService)), S_OK);
  if (typedService) typedService->Release();
  EXPECT_NE(Object("x.Version"), nullptr);
  EXPECT_EQ(Object("x.Other"), nullptr);
}

TEST_F(RunnerShellTest, StartupBindsThePartnersOnceAndNotificationsSetTheResult) {
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(State().setup.output, nullptr);
  app_->SetObject("LogPane.Service", &tabOutput_);
  app_->SetObject("ProjHub.Service", &project_);
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(Command()->OnNotify(4108, empty, empty), S_OK);
  EXPECT_EQ(Command()->OnNotify(4108, empty, empty), S_OK);
  EXPECT_EQ(tabOutput_.tabs.size(), 1u);
  EXPECT_EQ(State().setup.project, &project_);

  State().lastResult = 5;
  EXPECT_EQ(Command()->OnNotify(NOTIFY_BUILD_FAILED, empty, empty), S_OK);
  EXPECT_EQ(State().lastResult, -1);
  EXPECT_EQ(Command()->OnNotify(NOTIFY_BUILD_REQUESTS_DONE, empty, empty), S_OK);
  EXPECT_EQ(State().lastResult, 0);
  VARIANT failed;
  VariantInit(&failed);
  failed.vt = VT_I4;
  failed.lVal = -1;
  EXPECT_EQ(Command()->OnNotify(NOTIFY_BUILD_STEP_RESULT, failed, empty), S_OK);
  EXPECT_TRUE(State().stepFailed);
}

// The build options sheet writes the switch while the add-in stays
// connected: every build log reads it again.
TEST_F(RunnerShellTest, BuildLogFollowsTheSwitchChangedAfterConnection) {
  ASSERT_EQ(Connect(), S_OK);
  State().project = "app";
  State().buildFolder = "C:\\w\\app\\";
  sandbox().writeFile("w/app/main.c", "\n");
  ASSERT_TRUE(SetRegInt("BuildLog", 0));
  WriteBuildSummary("app.abs");
  EXPECT_FALSE(sandbox().exists("w/app/app.plg"));
  ASSERT_TRUE(SetRegInt("BuildLog", 1));
  WriteBuildSummary("app.abs");
  EXPECT_NE(sandbox().readFile("w/app/app.plg").find("I-008-1100:"), std::string::npos);
}

TEST_F(RunnerShellTest, PathAfterDisconnectionIsTheConnectValue) {
  zw::SetEnv("PATH", "C:\\first;C:\\second");
  ASSERT_EQ(Connect(), S_OK);
  zw::SetEnv("PATH", "C:\\changed");
  connect_->OnDisconnection();
  connect_->Release();
  connect_ = nullptr;
  EXPECT_EQ(zw::GetEnv("PATH").value_or(""), "C:\\first;C:\\second");
}

TEST_F(RunnerShellTest, VersionReportStopsEarlyWithoutProjectOrCompiler) {
  app_->SetObject("ProjHub.Service", &project_);
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(ToolVersionReport(), "");  // no project service bound yet
  VARIANT empty;
  VariantInit(&empty);
  Command()->OnNotify(4108, empty, empty);
  project_.answers = {{0, ""}};
  EXPECT_EQ(ToolVersionReport(), "");
  project_.answers = {{0, "app"}, {1, "Debug"}, {1008, "6"}};
  EXPECT_EQ(ToolVersionReport(), ResourceText(5116));
}

}  // namespace
}  // namespace crtest
