// SpacePane's connection: the host registrations, the offered objects and
// the window commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "mfc/mfc.h"
#include "oleaut/bstr.h"
#include "spacepane.h"
#include "testkit/sandbox.h"
#include "toolkit/mdiframe.h"
#include "ui/zui.h"

namespace {

// A host that records the command registrations and answers them with a
// settable BOOL.
class RegisteringHost : public dbgfake::FakeHost {
 public:
  // FALSE still comes back with S_OK from AddCommand, so a refusal reaches the caller through the
  // result value alone.
  LONG answer = TRUE;
  std::vector<LONG> commands;
  int bitmaps = 0;
  // The id is recorded before the answer is given, so a refused command also appears in the list
  // and a test can see where registration stopped.
  HRESULT AddCommand(BSTR, LONG id, LONG, LONG, LONG* result) override {
    commands.push_back(id);
    *result = answer;
    return S_OK;
  }
  HRESULT SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG* result) override {
    ++bitmaps;
    *result = TRUE;
    return S_OK;
  }
};

// Drives the connection, the command object and a recording host on a plain CFrameWnd. The docking
// behaviour has a test of its own further down, because it needs an SECMDIFrameWnd.
class SpacePaneShellTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app_ = std::make_unique<CWinApp>("spacepane_shell_test");
    // An MFC frame window frees itself once its window is destroyed, so the fixture holds a raw
    // pointer and TearDown calls DestroyWindow instead of delete.
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app_->m_pMainWnd = frame_;
    host_ = zc::MakeObject<RegisteringHost>();
    connect_ = zc::MakeObject<spacepane::CConnect>();
    command_ = zc::MakeObject<spacepane::CCommand>();
  }
  void TearDown() override {
    if (frame_->GetSafeHwnd()) frame_->DestroyWindow();
    app_->m_pMainWnd = nullptr;
    app_.reset();
    zt::SandboxTest::TearDown();
  }
  HRESULT Connect(bool first) {
    // This reference comes on top of the one host_ holds, and goes along with the raw pointer
    // handed to OnConnection.
    host_->AddRef();
    return connect_->OnConnection(host_.Get(), first ? VARIANT_TRUE : VARIANT_FALSE, 5);
  }
  LONG Flags(LONG id) {
    // Starting at -1 shows whether QueryCmdUI wrote anything: the check for 0 before the bar
    // exists would fail on an untouched value.
    LONG flags = -1;
    BSTR text = nullptr;
    command_->QueryCmdUI(id, &flags, &text);
    SysFreeString(text);
    return flags;
  }

  std::unique_ptr<CWinApp> app_;
  CFrameWnd* frame_ = nullptr;
  zc::ComPtr<zc::ComObject<RegisteringHost>> host_;
  zc::ComPtr<zc::ComObject<spacepane::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<spacepane::CCommand>> command_;
};

TEST_F(SpacePaneShellTest, ConnectsRegistersTwoCommandsAndOffersItsObjects) {
  EXPECT_EQ(Flags(spacepane::ID_SPACEPANE_TOGGLE), 0);  // nothing before the bar exists
  ASSERT_EQ(Connect(true), S_OK);
  EXPECT_EQ(host_->bitmaps, 1);
  // Comparing whole vectors checks the number and the order of the registrations as well as the
  // ids.
  EXPECT_EQ(host_->commands, (std::vector<LONG>{36353, 36354}));
  for (const char* name : {"SpacePane.Service", "SpacePane.workspacewnd", "SpacePane.FontColor",
                           "SpacePane.FontColorService", "SpacePane.Version"}) {
    IDispatch* object = nullptr;
    CComBSTR text(name);
    EXPECT_EQ(command_->get_Object(text.m_str, &object), S_OK);
    // Checked apart from the result code, since S_OK with a null object would otherwise pass
    // unnoticed.
    EXPECT_TRUE(object) << name;
    if (object) object->Release();
  }
  EXPECT_TRUE(spacepane::SpaceWindow::Get().Tabs());
  EXPECT_EQ(Flags(spacepane::ID_SPACEPANE_OPEN), 1);
  EXPECT_EQ(Flags(spacepane::ID_SPACEPANE_NEXT_TAB), 1);
  EXPECT_EQ(connect_->OnDisconnection(), S_OK);
  // Disconnecting clears the shared bar pointer while the main frame still exists; TearDown
  // destroys the frame afterwards.
  EXPECT_EQ(spacepane::SpaceWindow::Get().bar, nullptr);
}

TEST_F(SpacePaneShellTest, ARefusedCommandRefusesTheConnection) {
  host_->answer = FALSE;
  // S_FALSE counts as success for SUCCEEDED, so the refusal is visible only in a comparison with
  // the exact code.
  EXPECT_EQ(Connect(false), S_FALSE);
  EXPECT_EQ(host_->bitmaps, 0);
  // The first refusal ends the registration: 36353 was asked for, 36354 was not, and no bitmap was
  // set.
  EXPECT_EQ(host_->commands, (std::vector<LONG>{36353}));
  connect_->OnDisconnection();
}

// On the host's docking frame: the bar docks at the left, the toggle
// command follows its visibility, and undocking floats it as an MDI child.
TEST(SpacePaneDockingFrame, TheBarDocksTogglesAndFloatsAsAnMdiChild) {
  zt::Sandbox box;
  CWinApp app("spacepane_docking_test");
  auto* frame = new SECMDIFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700)));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  frame->ShowWindow(SW_SHOW);
  app.m_pMainWnd = frame;
  auto host = zc::MakeObject<RegisteringHost>();
  auto connect = zc::MakeObject<spacepane::CConnect>();
  auto command = zc::MakeObject<spacepane::CCommand>();
  host->AddRef();
  ASSERT_EQ(connect->OnConnection(host.Get(), VARIANT_TRUE, 2), S_OK);
  spacepane::CWorkspaceDocking* bar = spacepane::SpaceWindow::Get().bar;
  ASSERT_TRUE(bar && bar->GetSafeHwnd());
  EXPECT_GE(bar->GetDlgCtrlID(), 256);
  EXPECT_EQ(bar->Tabs()->GetParent(), bar);
  EXPECT_EQ(bar->Tabs()->GetDlgCtrlID(), 4399);
  // Asks afresh on each call, so the same check can be repeated after every toggle.
  const auto flags = [&] {
    LONG f = 0;
    BSTR text = nullptr;
    command->QueryCmdUI(spacepane::ID_SPACEPANE_TOGGLE, &f, &text);
    SysFreeString(text);
    return f;
  };
  // The toggle answers 3 while the bar is shown and 5 once it is hidden; the second toggle must
  // bring back 3.
  EXPECT_EQ(flags(), 3);
  command->OnCommand(spacepane::ID_SPACEPANE_TOGGLE);
  // Queued window messages are worked off before the state is read, so the check sees the settled
  // result.
  zui::PumpUntilIdle();
  EXPECT_EQ(flags(), 5);
  command->OnCommand(spacepane::ID_SPACEPANE_TOGGLE);
  zui::PumpUntilIdle();
  EXPECT_EQ(flags(), 3);
  auto window = zc::MakeObject<spacepane::CWorkspaceWnd>();
  VARIANT_BOOL docked = VARIANT_FALSE;
  window->get_Docking(&docked);
  EXPECT_EQ(docked, VARIANT_TRUE);
  window->put_Docking(VARIANT_FALSE);
  zui::PumpUntilIdle();
  EXPECT_TRUE(bar->IsMDIChild());
  // docked still holds VARIANT_TRUE from the first query, so reading VARIANT_FALSE here proves
  // that the property was written.
  window->get_Docking(&docked);
  EXPECT_EQ(docked, VARIANT_FALSE);
  window->put_Docking(VARIANT_TRUE);
  zui::PumpUntilIdle();
  EXPECT_FALSE(bar->IsMDIChild());
  EXPECT_EQ(connect->OnDisconnection(), S_OK);
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
}

}  // namespace
