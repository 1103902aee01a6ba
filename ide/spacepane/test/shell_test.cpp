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

namespace {

// A host that records the command registrations and answers them with a
// settable BOOL.
class RegisteringHost : public dbgfake::FakeHost {
 public:
  LONG answer = TRUE;
  std::vector<LONG> commands;
  int bitmaps = 0;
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

class SpacePaneShellTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app_ = std::make_unique<CWinApp>("spacepane_shell_test");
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
    host_->AddRef();
    return connect_->OnConnection(host_.Get(), first ? VARIANT_TRUE : VARIANT_FALSE, 5);
  }
  LONG Flags(LONG id) {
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
  EXPECT_EQ(host_->commands, (std::vector<LONG>{36353, 36354}));
  for (const char* name : {"SpacePane.Service", "SpacePane.workspacewnd", "SpacePane.FontColor",
                           "SpacePane.FontColorService", "SpacePane.Version"}) {
    IDispatch* object = nullptr;
    CComBSTR text(name);
    EXPECT_EQ(command_->get_Object(text.m_str, &object), S_OK);
    EXPECT_TRUE(object) << name;
    if (object) object->Release();
  }
  EXPECT_TRUE(spacepane::SpaceWindow::Get().Tabs());
  EXPECT_EQ(Flags(spacepane::ID_SPACEPANE_OPEN), 1);
  EXPECT_EQ(Flags(spacepane::ID_SPACEPANE_NEXT_TAB), 1);
  EXPECT_EQ(connect_->OnDisconnection(), S_OK);
  EXPECT_EQ(spacepane::SpaceWindow::Get().bar, nullptr);
}

TEST_F(SpacePaneShellTest, ARefusedCommandRefusesTheConnection) {
  host_->answer = FALSE;
  EXPECT_EQ(Connect(false), S_FALSE);
  EXPECT_EQ(host_->bitmaps, 0);
  EXPECT_EQ(host_->commands, (std::vector<LONG>{36353}));
  connect_->OnDisconnection();
}

}  // namespace
