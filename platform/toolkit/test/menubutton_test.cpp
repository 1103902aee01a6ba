// The second UI kit's menu button: pressed, it drops its menu below itself
// and the parent receives the picked command.
#include <gtest/gtest.h>

#include <vector>

#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "toolkit/menubutton.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/zui.h"

namespace {

class CCommandFrame : public CFrameWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
  }
};

class MenuButton : public zt::SandboxTest {
 protected:
  void TearDown() override {
    zui::SetTrackPopupMenuHook(nullptr);
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    if (menu) ::DestroyMenu(menu);
    zt::SandboxTest::TearDown();
  }
  CCommandFrame* frame = nullptr;
  HMENU menu{};
};

TEST_F(MenuButton, PressingDropsTheMenuAndSendsThePickedCommand) {
  frame = new CCommandFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Page", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, 32772, "Intermediate folder");
  ::AppendMenuA(menu, MF_STRING, 32773, "Input folder");
  CUiMenuButton button;
  ASSERT_TRUE(
      button.Create("Folders", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 200, 90, 224), frame, 32785, menu, 0, 0));
  EXPECT_EQ(button.GetDlgCtrlID(), 32785);
  EXPECT_EQ(button.GetDropMenu(), menu);
  CString caption;
  button.GetWindowText(caption);
  EXPECT_STREQ(caption, "Folders");

  HMENU dropped{};
  POINT at{};
  zui::SetTrackPopupMenuHook([&](HMENU shown, UINT, int x, int y, HWND) -> UINT {
    dropped = shown;
    at = {x, y};
    return 32773;
  });
  zui::ClickButton(button.m_hWnd);
  EXPECT_EQ(dropped, menu);
  CRect rect;
  button.GetWindowRect(&rect);
  EXPECT_EQ(at.x, rect.left);
  EXPECT_EQ(at.y, rect.bottom);
  EXPECT_EQ(frame->commands, std::vector<UINT>{32773});

  // Dismissing the menu sends nothing.
  zui::SetTrackPopupMenuHook([](HMENU, UINT, int, int, HWND) -> UINT { return 0; });
  EXPECT_EQ(button.DropMenu(), 0u);
  EXPECT_EQ(frame->commands.size(), 1u);
  button.DestroyWindow();
}

}  // namespace
