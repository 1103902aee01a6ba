// The host started in-process on an installation in the sandbox, with
// the test add-ins "Lib" and "B" connected.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "addin/addinbar.h"
#include "hosttest.h"
#include "shell/commdlg.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "zelt/mainframe.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace hosttest {

namespace fs = std::filesystem;

class TestApp : public zelt::CZeltApp {
 public:
  std::string ProgramFile() const override { return "C:\\inst\\bin\\zelt.exe"; }
};

class HostFrame : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    probe::Reset();
    zui::ClearMessageBoxes();
    fs::create_directories(fs::path(sandbox().root()) / "inst" / "bin");
    for (const char* lib : {"Lib", "B"}) {
      fs::path to = fs::path(sandbox().root()) / "inst" / "Config" / "Addins" / "Global";
      fs::create_directories(to);
      for (const char* ext : {".so", ".tlb"})
        fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (std::string(lib) + ext), to / (std::string(lib) + ext));
    }
    sandbox().writeFile("inst/Config/Addins/Global/GlobalConnect.ini", "[ConnectList]\nLib.tlb\nB.tlb\n");
    // ZeltRes is found along PATH.
    sandbox().setEnv("PATH", std::string(ZELT_BIN_DIR) + ":/usr/bin:/bin");
    probe::SetAnswer("Lib.RegisterCommand", 700);
    probe::SetText("Lib.CommandName", "&Go");
    app = std::make_unique<TestApp>();
    BeforeStart();
    testing::internal::CaptureStdout();
    started = app->InitInstance();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    frame = app->GetMainFrame();
    ASSERT_NE(nullptr, frame);
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    // Bars go after the frame that holds them.
    ownedBars.clear();
    if (app) app->ExitInstance();
    app.reset();
    zt::SandboxTest::TearDown();
  }
  // Runs between the application's construction and its start-up.
  virtual void BeforeStart() {}
  zaddin::IApplication* App() { return app->GetApplication(); }
  HWND Main() { return frame->GetSafeHwnd(); }

  std::unique_ptr<TestApp> app;
  zelt::CMainFrame* frame = nullptr;
  std::vector<std::unique_ptr<CAddinBar>> ownedBars;
  BOOL started = FALSE;
};

// Whether the frame enables the command now.
inline BOOL IsCommandEnabled(CFrameWnd* frame, UINT id) {
  struct Probe : CCmdUI {
    BOOL on = FALSE;
    void Enable(BOOL b) override { on = b; }
  } state;
  state.m_nID = id;
  frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
  return state.on;
}

// The host with its workspace manager; a workspace left open is closed
// without saving at the end.
class HostWorkspaceFrame : public HostFrame {
 protected:
  void SetUp() override {
    HostFrame::SetUp();
    if (HasFatalFailure()) return;
    zsh::ClearCommonDialogs();
    mgr = frame->WorkspaceManager();
    ASSERT_NE(nullptr, mgr);
  }
  void TearDown() override {
    zui::SetModalHook({});
    if (mgr && mgr->IsWorkspaceOpen()) {
      for (const char* key : {"Lib.Notify.4110", "B.Notify.4110"}) probe::SetAnswer(key, S_OK);
      zui::QueueMessageBoxAnswer(IDNO);
      zui::QueueMessageBoxAnswer(IDOK);
      mgr->CloseWorkspace();
    }
    zsh::ClearCommonDialogs();
    zui::ClearMessageBoxes();
    HostFrame::TearDown();
  }

  zelt::CMySECWorkspaceMgrEx* mgr = nullptr;
};

}  // namespace hosttest
