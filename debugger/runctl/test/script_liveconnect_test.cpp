// "Debugger".Connect by a profile name in the running add-in: the name is
// looked up in the workspace's profile list as the debugger tree lists it,
// the profile types read through the debugger server's manager.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../src/hostpartners.h"
#include "debuggerfakes/fakememory.h"
#include "doubles.h"
#include "oleaut/bstr.h"
#include "runctl/iservice.h"
#include "runctl/service.h"
#include "runctl/shell.h"
#include "script/debuggerauto.h"
#include "script/livehost.h"
#include "servicehost_fake.h"
#include "win/module.h"
#include "zelt/workspace.h"

namespace {

using runctl_test::RecordingHost;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class ConnectWorkspaceDefaults : public zelt::IWorkspace {
 public:
  using ZcInterface = zelt::IWorkspace;
  HRESULT get_OpenWorkspaceFlag(SHORT* result) override { return E_NOTIMPL; }
  HRESULT get_OpenProjectFlag(SHORT* result) override { return E_NOTIMPL; }
  HRESULT get_WorkspaceName(BSTR* result) override { return E_NOTIMPL; }
  HRESULT get_CurrentProjectName(BSTR* result) override { return E_NOTIMPL; }
  HRESULT get_CurrentProfileExt(BSTR* result) override { return E_NOTIMPL; }
  HRESULT put_CurrentProfileExt(BSTR value) override { return E_NOTIMPL; }
  HRESULT CreateWorkspaceFile(BSTR path, SHORT* result) override { return E_NOTIMPL; }
  HRESULT OpenWorkspace(BSTR path, SHORT* result) override { return E_NOTIMPL; }
  HRESULT AddProject(BSTR workspace, BSTR project, SHORT* result) override { return E_NOTIMPL; }
  HRESULT RemoveProject(BSTR workspace, BSTR project, SHORT* result) override { return E_NOTIMPL; }
  HRESULT OpenProject(BSTR project, SHORT* result) override { return E_NOTIMPL; }
  HRESULT AddProfile(BSTR project, BSTR profile, SHORT activate, SHORT* result) override { return E_NOTIMPL; }
  HRESULT SaveFrameState(BSTR root, BSTR file, SHORT* result) override { return E_NOTIMPL; }
  HRESULT LoadFrameState(BSTR root, BSTR file, SHORT* result) override { return E_NOTIMPL; }
  HRESULT GetProjectNames(VARIANT* names, LONG* result) override { return E_NOTIMPL; }
  HRESULT EntryProjectServer(BSTR project, BSTR typeLibrary, SHORT* result) override { return E_NOTIMPL; }
  HRESULT WriteWorkspaceString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) override {
    return E_NOTIMPL;
  }
  HRESULT GetWorkspaceString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                             SHORT* result) override {
    return E_NOTIMPL;
  }
  HRESULT RemoveProfile(BSTR project, BSTR profile, SHORT* result) override { return E_NOTIMPL; }
  HRESULT ActivateProfile(BSTR project, BSTR profile, SHORT* result) override { return E_NOTIMPL; }
  HRESULT GetActiveProfile(BSTR project, BSTR kind, BSTR* result) override { return E_NOTIMPL; }
  HRESULT GetProfileList(BSTR project, BSTR kind, BSTR* result) override { return E_NOTIMPL; }
  HRESULT SaveWorkspace(BSTR path, SHORT* result) override { return E_NOTIMPL; }
  HRESULT WriteProjectString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) override {
    return E_NOTIMPL;
  }
  HRESULT GetProjectString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                           SHORT* result) override {
    return E_NOTIMPL;
  }
  HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) override {
    return E_NOTIMPL;
  }
  HRESULT RenameProject(BSTR oldProject, BSTR newProject, SHORT* result) override { return E_NOTIMPL; }
};
#pragma GCC diagnostic pop

// The current project and its debugger profiles.
class ConnectWorkspace : public zc::ComClass<ConnectWorkspace, ConnectWorkspaceDefaults> {
 public:
  std::string project = "D:\\work\\p.zpr";
  std::string profiles;
  std::string askedKind;

  RUNCTL_TEST_SLOT_ONLY_DISPATCH
  HRESULT get_CurrentProjectName(BSTR* result) override { return *result = zo::BstrFromAnsi(project), S_OK; }
  HRESULT GetProfileList(BSTR, BSTR kind, BSTR* result) override {
    askedKind = zo::AnsiFromBstr(kind);
    *result = zo::BstrFromAnsi(profiles);
    return S_OK;
  }
};

// The debugger server's manager: the target type of each profile file.
class ConnectManager : public zc::ComClass<ConnectManager, dbgfake::ManagerDefaults> {
 public:
  std::map<std::string, std::string> types;      // profile path -> Target/Type2
  std::map<std::string, std::string> oldTypes;   // profile path -> Target/Type
  std::map<std::string, std::string> converted;  // [TargetType.Convert] of the processor definition

  RUNCTL_TEST_SLOT_ONLY_DISPATCH
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value) override {
    const std::string name = zo::AnsiFromBstr(key);
    const auto& table = name == "Type2" ? types : oldTypes;
    auto it = table.find(zo::AnsiFromBstr(profile));
    const bool typeKey = zo::AnsiFromBstr(section) == "Target" && (name == "Type2" || name == "Type");
    *value = zo::BstrFromAnsi(typeKey && it != table.end() ? it->second : zo::AnsiFromBstr(fallback));
    return S_OK;
  }
  HRESULT GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) override {
    auto it = converted.find(zo::AnsiFromBstr(key));
    const bool table = zo::AnsiFromBstr(section) == "TargetType.Convert";
    *value = zo::BstrFromAnsi(table && it != converted.end() ? it->second : zo::AnsiFromBstr(fallback));
    return S_OK;
  }
};

class LiveConnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(ZELT_RUNCTL_RES);
    ASSERT_TRUE(resources_);
    host_->objects["Zelt.Workspace"] = static_cast<zelt::IWorkspace*>(workspace_.Get());
    host_->objects["PilotHubLib.Manager"] = static_cast<pilothub::IManager*>(manager_.Get());
    partners_.Bind();
    shell_ = std::make_unique<runctl::Shell>(resources_, fakePartners_, fakeService_);
    scriptHost_ = std::make_unique<runctl::script::LiveDebuggerHost>(host_.Get(), partners_, *shell_);
    runctl::SetActiveService(&core_);
    runctl::script::LiveDebuggerHost* scriptHost = scriptHost_.get();
    runctl::SetProfileFinder([scriptHost](const std::string& name) { return scriptHost->FindProfile(name); });
    debugger_->Attach(scriptHost_.get(), service_.Get());
  }
  void TearDown() override {
    debugger_->Attach(nullptr, nullptr);
    runctl::SetProfileFinder(nullptr);
    runctl::SetActiveService(nullptr);
    scriptHost_.reset();
    shell_.reset();
    partners_.Release();
    if (resources_) FreeLibrary(resources_);
  }
  HRESULT Connect(const char* name) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = zo::BstrFromAnsi(name);
    const HRESULT hr = debugger_->Connect(v);
    VariantClear(&v);
    return hr;
  }

  HMODULE resources_ = nullptr;
  zc::ComPtr<zc::ComObject<RecordingHost>> host_ = zc::MakeObject<RecordingHost>();
  zc::ComPtr<zc::ComObject<ConnectWorkspace>> workspace_ = zc::MakeObject<ConnectWorkspace>();
  zc::ComPtr<zc::ComObject<ConnectManager>> manager_ = zc::MakeObject<ConnectManager>();
  runctl::HostPartners partners_{host_.Get()};
  runctl_test::FakePartners fakePartners_;
  runctl_test::FakeService fakeService_;
  runctl_test::FakeServiceHost serviceHost_;
  runctl::Service core_{fakePartners_, serviceHost_};
  std::unique_ptr<runctl::Shell> shell_;
  std::unique_ptr<runctl::script::LiveDebuggerHost> scriptHost_;
  zc::ComPtr<zc::ComObject<runctl::CService>> service_ = zc::MakeObject<runctl::CService>();
  zc::ComPtr<zc::ComObject<runctl::script::CDebuggerAuto>> debugger_ = zc::MakeObject<runctl::script::CDebuggerAuto>();
};

TEST_F(LiveConnectTest, AProfileNameOpensItsEntryOfTheWorkspaceList) {
  workspace_->profiles = "a.zdp ; E:\\boards\\B.zdp;c.zdp";
  manager_->types = {{"D:\\work\\a.zdp", "Simulator"},
                     {"E:\\boards\\B.zdp", "OnChipDebugEmulator(Vorn/H1)"},
                     {"D:\\work\\c.zdp", "DebugMonitor"}};
  EXPECT_EQ(Connect("b"), S_OK) << "names compare without case";
  EXPECT_EQ(workspace_->askedKind, "zdp");
  EXPECT_EQ(serviceHost_.Count("ActivateProfile(E:\\boards\\B.zdp)"), 1u);
  EXPECT_EQ(serviceHost_.Count("ConnectActiveProfile"), 1u);
  EXPECT_LT(serviceHost_.IndexOf("ActivateProfile(E:\\boards\\B.zdp)"), serviceHost_.IndexOf("ConnectActiveProfile"));

  // The position the service answers is the tree's, also by name.
  BSTR name = zo::BstrFromAnsi("C");
  LONG index = -1;
  EXPECT_EQ(service_->FindProfile(name, &index), S_OK);
  EXPECT_EQ(index, 2);
  IDispatch* dispatch = static_cast<runctl::IService*>(service_.Get());
  CComBSTR member("FindProfile");
  LPOLESTR names[] = {member.m_str};
  DISPID id = DISPID_UNKNOWN;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK);
  VARIANT args[2];
  args[0].vt = VT_BYREF | VT_I4;  // arguments in reverse order
  index = -5;
  args[0].plVal = &index;
  args[1].vt = VT_BSTR;
  args[1].bstrVal = name;
  DISPPARAMS params{args, nullptr, 2, 0};
  EXPECT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(index, 2);
  SysFreeString(name);

  // An older profile is named by its converted type.
  serviceHost_.calls.clear();
  serviceHost_.connected = false;
  workspace_->profiles = "old.zdp";
  manager_->oldTypes = {{"D:\\work\\old.zdp", "OCD"}};
  EXPECT_EQ(Connect("old"), E_FAIL) << "a type the conversion does not know";
  manager_->converted = {{"OCD", "OnChipDebugEmulator(Vorn/H1)"}};
  EXPECT_EQ(Connect("old"), S_OK);
  EXPECT_TRUE(serviceHost_.Called("ActivateProfile(old.zdp)"));

  // An empty piece of the list is no entry: the position stays the tree's.
  serviceHost_.calls.clear();
  serviceHost_.connected = false;
  workspace_->profiles = "a.zdp;; c.zdp";
  EXPECT_EQ(Connect("c"), S_OK);
  EXPECT_TRUE(serviceHost_.Called("ActivateProfile(c.zdp)"));
}

TEST_F(LiveConnectTest, AnUnknownOrUnusableNameOpensNothing) {
  workspace_->profiles = "a.zdp;old.zdp";
  manager_->types = {{"D:\\work\\a.zdp", "InCircuitEmulator"}, {"D:\\work\\old.zdp", "Pod"}};
  for (const char* name : {"x", "a.zdp", "old", "Unknown(old)"}) {
    host_->calls.clear();
    EXPECT_EQ(Connect(name), E_FAIL) << name;
    EXPECT_FALSE(serviceHost_.Called("ConnectActiveProfile")) << name;
    BSTR text = zo::BstrFromAnsi(name);
    LONG index = 7;
    EXPECT_EQ(service_->FindProfile(text, &index), E_FAIL) << name;
    EXPECT_EQ(index, -1) << name;
    SysFreeString(text);
  }
  EXPECT_EQ(serviceHost_.Count("ActivateProfile(D:\\work\\a.zdp)"), 0u);
}

}  // namespace
