// CWnd's font, device contexts and bar layout, the command target's wait
// cursor, and application icons from the resource module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/ctlbar.h"
#include "mfc/mfc.h"
#include "res/res.h"
#include "shell/waitcursor.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "win/module.h"

namespace {

class MfcWndServices : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU()));
  }
  void TearDown() override {
    if (wnd.m_hWnd) wnd.DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  CWnd wnd;
};

TEST_F(MfcWndServices, FontGoesThroughTheWindowSystem) {
  EXPECT_EQ(wnd.GetFont(), nullptr);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, "Courier New"));
  wnd.SetFont(&font, FALSE);
  // The window system holds the font: raw messages and CWnd agree.
  EXPECT_EQ(HFONT(static_cast<std::uint32_t>(::SendMessageA(wnd.m_hWnd, WM_GETFONT, 0, 0))), font.m_hObject);
  ASSERT_NE(wnd.GetFont(), nullptr);
  EXPECT_EQ(wnd.GetFont()->m_hObject, font.m_hObject);

  HFONT stock = HFONT(::GetStockObject(DEFAULT_GUI_FONT));
  ::SendMessageA(wnd.m_hWnd, WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(stock)), 0);
  EXPECT_EQ(wnd.GetFont()->m_hObject, stock);
  wnd.SetFont(nullptr, FALSE);
  EXPECT_EQ(wnd.GetFont(), nullptr);

  // The redraw flag repaints.
  wnd.ValidateRect(nullptr);
  wnd.SetFont(&font);
  EXPECT_TRUE(::GetUpdateRect(wnd.m_hWnd, nullptr, FALSE));
  wnd.SetFont(nullptr, FALSE);
}

TEST_F(MfcWndServices, DeviceContextsDrawOnTheWindowAndAreGivenBack) {
  zgdi::ClearWindowRecording(wnd.m_hWnd);
  CDC* dc = wnd.GetDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(::WindowFromDC(dc->m_hDC), wnd.m_hWnd);
  dc->TextOut(1, 2, "client", 6);
  HDC handle = dc->m_hDC;
  EXPECT_EQ(wnd.ReleaseDC(dc), 1);
  EXPECT_FALSE(::WindowFromDC(handle)) << "the context is gone after ReleaseDC";

  CDC* whole = wnd.GetWindowDC();
  ASSERT_NE(whole, nullptr);
  whole->TextOut(0, 0, "frame", 5);
  // Another window cannot give back this window's context.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPED, 0, 0, 50, 50, HWND(), HMENU()));
  EXPECT_EQ(other.ReleaseDC(whole), 0);
  EXPECT_EQ(wnd.ReleaseDC(whole), 1);
  EXPECT_EQ(wnd.ReleaseDC(nullptr), 0);
  other.DestroyWindow();

  EXPECT_EQ(zgdi::TextsDrawn(zgdi::WindowRecording(wnd.m_hWnd)), (std::vector<std::string>{"client", "frame"}));
}

TEST_F(MfcWndServices, AnyWindowLaysOutItsBars) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(&wnd));
  CWnd pane;
  ASSERT_TRUE(pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, wnd.m_hWnd,
                            HMENU(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST))));
  CRect client;
  wnd.GetClientRect(&client);
  const CRect rest(0, 0, client.right, client.bottom - zmfc::kStatusBarHeight);

  // A query moves nothing.
  CRect query;
  wnd.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &query);
  EXPECT_EQ(query, rest);
  CRect r;
  pane.GetWindowRect(&r);
  wnd.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(5, 5, 15, 15));

  wnd.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
  pane.GetWindowRect(&r);
  wnd.ScreenToClient(&r);
  EXPECT_EQ(r, rest);

  // reposExtra keeps the given borders free.
  CRect borders(4, 3, 2, 1);
  wnd.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposExtra, &borders);
  pane.GetWindowRect(&r);
  wnd.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(4, 3, client.right - 2, client.bottom - 1 - zmfc::kStatusBarHeight));

  // The older spellings still name the same flags.
  static_assert(CFrameWnd::reposQuery == CWnd::reposQuery && CControlBar::reposExtra == CWnd::reposExtra);
  static_assert(CFrameWnd::reposNoPosLeftOver == 0x8000 && CWnd::reposDefault == 0);
}

TEST_F(MfcWndServices, WaitCursorNestsAndRestoresTheCursorFromBefore) {
  const HCURSOR wait = ::LoadCursorA(HINSTANCE(), IDC_WAIT);
  const HCURSOR beam = ::LoadCursorA(HINSTANCE(), IDC_IBEAM);
  const HCURSOR arrow = ::LoadCursorA(HINSTANCE(), IDC_ARROW);
  ::SetCursor(beam);
  CCmdTarget target;
  target.RestoreWaitCursor();
  EXPECT_EQ(::GetCursor(), beam) << "no hourglass without an open Begin";

  target.BeginWaitCursor();
  EXPECT_EQ(::GetCursor(), wait);
  {
    CWaitCursor inner;  // shares the level with the command target
    EXPECT_EQ(zsh::WaitCursorLevel(), 2);
  }
  EXPECT_EQ(::GetCursor(), wait) << "an inner end keeps the hourglass";
  target.BeginWaitCursor();
  ::SetCursor(arrow);  // a message box, say
  target.RestoreWaitCursor();
  EXPECT_EQ(::GetCursor(), wait);
  target.EndWaitCursor();
  EXPECT_EQ(::GetCursor(), wait);
  target.EndWaitCursor();
  EXPECT_EQ(::GetCursor(), beam);
  EXPECT_EQ(zsh::WaitCursorLevel(), 0);
  target.EndWaitCursor();  // one End too many changes nothing
  EXPECT_EQ(::GetCursor(), beam);
  EXPECT_EQ(zsh::WaitCursorLevel(), 0);
}

TEST(MfcAppIcon, LoadIconFindsTheResourceModulesIcons) {
  zt::Sandbox sandbox;
  HINSTANCE saved = AfxGetResourceHandle();
  HINSTANCE res = zres::LoadResourceModule(zw::ProgramModule());
  ASSERT_TRUE(zw::ModuleIsData(res));
  zres::SetResourceLanguage(0x0409);
  {
    CWinApp app("Icons");
    AfxSetResourceHandle(zw::ProgramModule());
    EXPECT_FALSE(app.LoadIcon(1)) << "a code module holds no icons";
    AfxSetResourceHandle(res);
    HICON icon = app.LoadIcon(1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(zgdi::IconSize(icon).cx, 32);
    EXPECT_EQ(app.LoadIcon("#1"), icon);
    EXPECT_EQ(zgdi::IconSize(app.LoadIcon("Tool")).cx, 16);
    EXPECT_FALSE(app.LoadIcon(2));
    EXPECT_TRUE(app.LoadStandardIcon(IDI_APPLICATION));
  }
  zres::SetResourceLanguage(0);
  AfxSetResourceHandle(saved);
}

}  // namespace
