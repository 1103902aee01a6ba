// Tool tips of a window's own areas: the hit test decides the tool, a text
// callback is answered by the tool's window through TTN_NEEDTEXT.
#include <gtest/gtest.h>

#include <cstring>

#include "mfc/mfc.h"
#include "mfc/tooltips.h"
#include "testkit/sandbox.h"

namespace {

// A window whose left half is a tool with a callback text and whose right
// half has no tool.
class TipWnd : public CWnd, public CToolHitTester {
 public:
  int needText = 0;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override {
    if (point.x >= 50) return -1;
    pTI->hwnd = m_hWnd;
    pTI->uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(m_hWnd));
    pTI->uFlags |= TTF_IDISHWND | TTF_NOTBUTTON;
    pTI->lpszText = point.y < 10 ? LPSTR_TEXTCALLBACKA : const_cast<LPSTR>("plain");
    return 1;
  }
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    if (info->hdr.code != TTN_NEEDTEXT) return FALSE;
    ++needText;
    std::strcpy(info->szText, "cell 12");
    *pResult = 0;
    return TRUE;
  }
};

class MfcToolTips : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "tips", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU()));
  }
  void TearDown() override {
    if (wnd.m_hWnd) wnd.DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  TipWnd wnd;
};

TEST_F(MfcToolTips, TheHitTestChoosesTheToolAndTheWindowGivesItsText) {
  AfxToolTip tip;
  EXPECT_FALSE(AfxToolTipAt(&wnd, CPoint(5, 5), tip));  // not enabled yet
  ASSERT_TRUE(AfxEnableToolTips(&wnd, &wnd, TRUE));
  EXPECT_TRUE(AfxToolTipsEnabled(&wnd));
  ASSERT_TRUE(AfxToolTipAt(&wnd, CPoint(5, 5), tip));
  EXPECT_EQ("cell 12", std::string(tip.text));
  EXPECT_EQ(1, wnd.needText);
  EXPECT_TRUE(tip.flags & TTF_IDISHWND);
  EXPECT_TRUE(AfxToolTipShown());
  ASSERT_TRUE(AfxToolTipAt(&wnd, CPoint(5, 20), tip));
  EXPECT_EQ("plain", std::string(tip.text));
  EXPECT_EQ(1, wnd.needText);
  EXPECT_FALSE(AfxToolTipAt(&wnd, CPoint(60, 5), tip));
  EXPECT_FALSE(AfxToolTipShown());
  AfxToolTipAt(&wnd, CPoint(5, 20), tip);
  AfxCancelToolTips();
  EXPECT_FALSE(AfxToolTipShown());
  AfxEnableToolTips(&wnd, nullptr, FALSE);
  EXPECT_FALSE(AfxToolTipAt(&wnd, CPoint(5, 5), tip));
}

}  // namespace
