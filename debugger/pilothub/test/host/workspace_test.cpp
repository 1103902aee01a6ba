// The profile members on the real host's workspace: the host started on a
// private installation with a workspace whose project lists two debugger
// profiles; the manager reaches the host's "Zelt.Workspace" object.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../manager_fixture.h"
#include "kitbag/program.h"
#include "oleaut/bstr.h"
#include "ui/msgbox.h"
#include "win/pathmap.h"
#include "zelt/application.h"
#include "zelt/mainframe.h"
#include "zelt/workspace.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace phtest {
namespace {

namespace fs = std::filesystem;

class InstalledApp : public zelt::CZeltApp {
 public:
  std::string ProgramFile() const override { return "C:\\inst\\bin\\zelt.exe"; }
};

class ProfilesInHost : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    zui::ClearMessageBoxes();
    sandbox().setEnv("TEMP", "C:\\Temp");
    // The host alone: no add-ins; its resource module is found along PATH.
    fs::create_directories(fs::path(sandbox().root()) / "inst" / "bin");
    sandbox().writeFile("inst/Config/Addins/Global/GlobalConnect.ini", "[ConnectList]\r\n");
    sandbox().setEnv("PATH", std::string(ZELT_BIN_DIR) + ":/usr/bin:/bin");
    sandbox().writeFile("w/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nP=.\\p\r\n");
    sandbox().writeFile("w/p/P.zpr",
                        "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n[PROFILE]\r\nTYPE=zdp\r\nzdp=a.zdp\r\n"
                        "[PROFILE.zdp]\r\na.zdp=.\r\nb.zdp=.\\sub\r\n");
    sandbox().writeFile("w/p/P.zbp", "[PROJECT]\r\nOutput=p.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\n");
    sandbox().writeFile("w/p/a.zdp", "[S]\r\nA=1\r\n");
    sandbox().writeFile("w/p/sub/b.zdp", "[S]\r\nB=1\r\n");
    KbgSetProgramPath("C:\\inst\\bin\\zelt.exe");
    app_ = std::make_unique<InstalledApp>();
    ASSERT_TRUE(app_->InitInstance());
    ASSERT_TRUE(Manager()->OpenWorkspace("C:\\w\\ws.zws"));
    IDispatch* workspace = nullptr;
    ASSERT_EQ(app_->GetApplication()->get_Object(CComBSTR("Zelt.Workspace"), &workspace), S_OK);
    ASSERT_NE(workspace, nullptr);
    workspace->QueryInterface(zelt::IID_IWorkspace, reinterpret_cast<void**>(&workspace_));
    workspace->Release();
    ASSERT_TRUE(workspace_);
    host_->SetObject("Zelt.Workspace", workspace_.Get());
  }
  void TearDown() override {
    host_->SetObject("Zelt.Workspace", nullptr);
    workspace_.Reset();
    zelt::CMainFrame* frame = app_ ? app_->GetMainFrame() : nullptr;
    zelt::CMySECWorkspaceMgrEx* mgr = frame ? frame->WorkspaceManager() : nullptr;
    if (mgr && mgr->IsWorkspaceOpen()) {
      zui::QueueMessageBoxAnswer(IDNO);
      mgr->CloseWorkspace();
    }
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    if (app_) app_->ExitInstance();
    app_.reset();
    zui::ClearMessageBoxes();
    KbgSetProgramPath("");
    ManagerTest::TearDown();
  }
  zelt::CMySECWorkspaceMgrEx* Manager() { return app_->GetMainFrame()->WorkspaceManager(); }
  // The host's own answers for the project: its active profile and its list.
  std::string Answer(HRESULT (zelt::IWorkspace::*member)(BSTR, BSTR, BSTR*)) {
    BSTR text = nullptr;
    ((*workspace_.Get()).*member)(CComBSTR("C:\\w\\p\\P.zpr"), CComBSTR("zdp"), &text);
    std::string out = zo::AnsiFromBstr(text);
    SysFreeString(text);
    return out;
  }
  std::string Active() { return Answer(&zelt::IWorkspace::GetActiveProfile); }
  std::string Listed() { return Answer(&zelt::IWorkspace::GetProfileList); }
  std::string GetString(const char* section, const char* key) {
    BSTR value = nullptr;
    imanager()->GetProfileString(CComBSTR(""), CComBSTR(section), CComBSTR(key), CComBSTR("none"), &value);
    std::string text = zo::AnsiFromBstr(value);
    SysFreeString(value);
    return text;
  }
  pilothub::CProfileTable* Table(const char* path) { return manager().FindTable(path, false); }

  std::unique_ptr<InstalledApp> app_;
  zc::ComPtr<zelt::IWorkspace> workspace_;
};

TEST_F(ProfilesInHost, TheProjectsProfilesAreListedAddedActivatedAndRemoved) {
  ASSERT_EQ(imanager()->LoadWorkspaceProfiles(), S_OK);
  ASSERT_EQ(manager().ProfileList().size(), 2u);
  EXPECT_EQ(manager().LoadedTable(), Table("C:\\w\\p\\a.zdp"));
  EXPECT_EQ(GetString("S", "A"), "1");
  EXPECT_EQ(Active(), "C:\\w\\p\\a.zdp");

  // A new profile joins the project and becomes its active one.
  sandbox().writeFile("w/p/c.zdp", "[S]\r\nC=1\r\n");
  ASSERT_EQ(imanager()->AddProfile(CComBSTR("C:\\w\\p\\c.zdp"), TRUE), S_OK);
  EXPECT_EQ(Listed(), "C:\\w\\p\\a.zdp;C:\\w\\p\\sub\\b.zdp;C:\\w\\p\\c.zdp");
  EXPECT_EQ(Active(), "C:\\w\\p\\c.zdp");
  EXPECT_EQ(GetString("S", "C"), "1");

  ASSERT_EQ(imanager()->ActivateProfile(CComBSTR("C:\\w\\p\\sub\\b.zdp")), S_OK);
  EXPECT_EQ(Active(), "C:\\w\\p\\sub\\b.zdp");
  EXPECT_EQ(GetString("S", "B"), "1");

  // Removing the active profile leaves the project and activates the next.
  ASSERT_EQ(imanager()->RemoveProfile(CComBSTR("C:\\w\\p\\sub\\b.zdp"), FALSE), S_OK);
  EXPECT_EQ(Listed(), "C:\\w\\p\\a.zdp;C:\\w\\p\\c.zdp");
  EXPECT_TRUE(sandbox().exists("w/p/sub/b.zdp"));
  ASSERT_NE(manager().LoadedTable(), nullptr);
  EXPECT_NE(Active(), "C:\\w\\p\\sub\\b.zdp");
  EXPECT_EQ(Active(), manager().LoadedTable()->FileName());
}

TEST_F(ProfilesInHost, TheLayoutIsTheHostsFrameStateSavedToTheCopyAndBesideTheProfile) {
  ASSERT_EQ(imanager()->LoadWorkspaceProfiles(), S_OK);
  pilothub::CProfileTable* a = Table("C:\\w\\p\\a.zdp");
  ASSERT_EQ(manager().LoadedTable(), a);
  host_->ClearNotifications();
  manager().SaveWindowLayout();
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x200D});
  // The host wrote its frame state to the working copy, not yet beside the profile.
  const std::string copy =
      sandbox().readFile(fs::relative(zw::ToNative(a->TemporaryLayoutFile()), sandbox().root()).string());
  EXPECT_NE(copy.find("[Format Version]"), std::string::npos) << copy;
  EXPECT_NE(copy.find("Version=2.0"), std::string::npos) << copy;
  // The companion beside the profile (there was none) holds it too.
  const auto committed = [this] {
    return sandbox().exists("w/p/a.zdw") ? sandbox().readFile("w/p/a.zdw") : std::string("<missing>");
  };
  EXPECT_EQ(committed(), copy);
  manager().RestoreLayoutOfCurrent();
  BSTR ext = nullptr;
  ASSERT_EQ(workspace_->get_CurrentProfileExt(&ext), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(ext), "zdp");
  SysFreeString(ext);
}

}  // namespace
}  // namespace phtest
