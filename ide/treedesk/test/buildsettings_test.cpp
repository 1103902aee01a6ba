#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/appstub.h"
#include "fakes.h"
#include "fileview.h"
#include "mfc/wnd.h"
#include "sampletree.h"
#include "oleaut/ccomvariant.h"
#include "prjsvc.h"
#include "settings/service.h"
#include "testkit/fakedispatch.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

// The Kavel family add-in's service: its dialog answers `answer`.
class SettingsService : public zt::FakeDispatch<settings::IService> {
 public:
  SettingsService() : FakeDispatch(settings::IID_IServiceKavel) {}
  HRESULT ShowBuildSettings() override {
    log->push_back("ShowBuildSettings");
    return answer;
  }
  HRESULT LacksNbOption(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT ShowNotSupported() override { return E_NOTIMPL; }
  std::vector<std::string>* log = nullptr;
  HRESULT answer = S_OK;
};

class SettingsHost : public zc::ComClass<SettingsHost, zaddin::ApplicationStub> {
 public:
  HRESULT Connect(BSTR path, LONG kind, LONG* cookie, LONG* result) override {
    log.push_back("Connect " + zo::AnsiFromBstr(path) + " " + std::to_string(kind));
    *cookie = 77;
    *result = 1;
    return S_OK;
  }
  HRESULT Disconnect(LONG cookie, LONG* result) override {
    log.push_back("Disconnect " + std::to_string(cookie));
    *result = 1;
    return S_OK;
  }
  HRESULT CallNotify(LONG id, VARIANT first, VARIANT, LONG, LONG* result) override {
    log.push_back("CallNotify " + std::to_string(id) + " " + tdtest::VariantText(first));
    *result = 1;
    return S_OK;
  }
  HRESULT get_Object(BSTR name, IDispatch** result) override {
    log.push_back("Object " + zo::AnsiFromBstr(name));
    *result = zo::AnsiFromBstr(name) == "OptDeckKavel.Service" ? &service : nullptr;
    return S_OK;
  }
  SettingsService service;
  std::vector<std::string> log;
};

class BuildSettingsTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    host = zc::MakeObject<SettingsHost>();
    host->service.log = &host->log;
    svc.host = host.Get();
    svc.project = &service;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    install = path;
    install.resize(install.find_last_of('\\'));
    install.resize(install.find_last_of('\\'));
  }
  tdtest::FakeProjectService service;
  zc::ComPtr<zc::ComObject<SettingsHost>> host;
  treedesk::CPrjSvc svc;
  std::string install;
};

TEST_F(BuildSettingsTest, FamilyAddInIsConnectedAroundTheDialog) {
  service.keys["PROJECT/CPU"] = "kavel/c1";
  svc.ShowBuildSettings("app");
  EXPECT_EQ(host->log,
            (std::vector<std::string>{"Connect " + install + "\\system\\Target_Dependent\\OptDeckKavel.tlb 1",
                                      "CallNotify 12352 kavel/c1", "Object OptDeckKavel.Service", "ShowBuildSettings",
                                      "CallNotify 12353 0", "Disconnect 77"}));
  host->log.clear();
  host->service.answer = S_FALSE;
  svc.ShowBuildSettings("app");
  EXPECT_EQ(host->log[4], "CallNotify 12353 1");
}

TEST_F(BuildSettingsTest, OnlyAnAppliedDialogRefreshesTheFileView) {
  treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, CRect(0, 0, 300, 400), nullptr, 0));
  treedesk::CFileView view;
  view.front = &svc;
  ASSERT_TRUE(view.CreateView(&frame, treedesk::kFileViewControlId));
  treedesk::SetFileView(&view);
  tdtest::FillSampleTree(view, service);
  service.keys["PROJECT/CPU"] = "kavel/c1";
  for (HRESULT answer : {S_FALSE, S_OK}) {
    host->service.answer = answer;
    service.calls.clear();
    svc.ShowBuildSettings("app");
    EXPECT_EQ(service.CallsNamed("get_FileData").empty(), answer == S_FALSE) << "the build images are read again";
  }
  treedesk::SetFileView(nullptr);
  view.DestroyWindow();
  frame.DestroyWindow();
  treedesk::SetResourceModule(nullptr);
}

TEST_F(BuildSettingsTest, FamiliesByCpu) {
  struct Case {
    const char* cpu;
    const char* library;
  } cases[] = {{"Vorn/L1", "OptDeck.tlb"},
               {"", "OptDeck.tlb"},
               {"QUORA", "OptDeckQuor.tlb"},
               {"Kavel/C", "OptDeckKavel.tlb"},
               {"DKavelSA1", "OptDeckKavelSA1.tlb"}};
  for (const auto& c : cases) {
    const std::string path = treedesk::CPrjSvc::TypeLibraryPath(treedesk::CPrjSvc::FamilyCode(c.cpu));
    EXPECT_EQ(path, install + "\\system\\Target_Dependent\\" + c.library) << c.cpu;
  }
  // Without the family's service no dialog runs and the add-in is let go.
  service.keys["PROJECT/CPU"] = "Vorn/L1";
  svc.ShowBuildSettings("app");
  EXPECT_EQ(host->log[2], "Object OptDeck.Service");
  EXPECT_EQ(host->log[3], "Disconnect 77");
  EXPECT_EQ(host->log[4], "CallNotify 12353 0");

  LONG cookie = 0;
  host->log.clear();
  EXPECT_TRUE(svc.ConnectBuildSettings("Quor", cookie));
  EXPECT_EQ(cookie, 77);
  EXPECT_EQ(host->log,
            (std::vector<std::string>{"Connect " + install + "\\system\\Target_Dependent\\OptDeckQuor.tlb 1"}));
}

}  // namespace
