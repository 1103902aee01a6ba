// The view option dialog's controls: the line-style combo box's exchange,
// the line sample, and the colour button's colour, contrast and click.
#include "timeline/linecontrols.h"

#include <gtest/gtest.h>

#include "mfc/mfc.h"
#include "shell/commdlg.h"
#include "testkit/sandbox.h"
#include "win/syscolor.h"

namespace timeline {
namespace {

// Drives the option dialog's controls as children of a plain popup window, sending them the
// notifications and data exchanges a dialog would. The popup counts the clicks that reach it for
// control 1011, so a test can tell an accepted colour from a cancelled one. Each test creates its
// own control under the popup and destroys it at the end, while the fixture owns the application
// object and the popup.
class Options : public CWnd {
 public:
  int clicks = 0;
  afx_msg void OnColor() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Options, CWnd)
ON_BN_CLICKED(1011, OnColor)
END_MESSAGE_MAP()

class LineControls : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app = std::make_unique<CWinApp>("LineControls");
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Options", WS_POPUP, 0, 0, 300, 200, HWND(), HMENU()));
  }
  // The window goes first, while the application object still exists, and the base fixture last:
  // the reverse of SetUp.
  void TearDown() override {
    parent.DestroyWindow();
    app.reset();
    zt::SandboxTest::TearDown();
  }
  std::unique_ptr<CWinApp> app;
  Options parent;
};

TEST_F(LineControls, TheComboBoxExchangesTheStyle) {
  CMiscLineComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(0, 0, 100, 200), &parent, 1010));
  combo.FillStyles();
  int style = 4;
  // FALSE copies the variable into the control and TRUE copies the control into the variable. One
  // variable serves both directions: 4 becomes the selection, then selection 6 is read back into
  // it.
  CDataExchange load(&parent, FALSE);
  DDX_LineStyleCombo(&load, 1010, style);
  EXPECT_EQ(combo.GetCurSel(), 4);
  combo.SetCurSel(6);
  CDataExchange save(&parent, TRUE);
  DDX_LineStyleCombo(&save, 1010, style);
  EXPECT_EQ(style, 6);
  style = 9;  // not listed: no selection
  DDX_LineStyleCombo(&load, 1010, style);
  EXPECT_EQ(combo.GetCurSel(), -1);
  // The structure starts zeroed, so the height of 16 can only come from the control.
  MEASUREITEMSTRUCT m{};
  combo.MeasureItem(&m);
  EXPECT_EQ(m.itemHeight, 16u);
  combo.DestroyWindow();
}

TEST_F(LineControls, TheColourButtonsContrastAndClick) {
  CColorButton button;
  ASSERT_TRUE(button.Create("Color", WS_CHILD | BS_PUSHBUTTON | BS_BITMAP, CRect(0, 0, 60, 24), &parent, 1011));
  const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
  // Each channel is inverted on its own, so black text gives white. Inverting twice gives the text
  // colour back, which lets the same pair of colours serve both checks.
  const COLORREF complement = RGB(255 - GetRValue(text), 255 - GetGValue(text), 255 - GetBValue(text));
  button.SetColor(text);  // on its own colour the complement stands out
  EXPECT_EQ(button.GetContrastColor(), complement);
  button.SetColor(complement);
  EXPECT_EQ(button.GetContrastColor(), text);
  // The test sets no bitmap itself, so the image must have been made by the button.
  EXPECT_TRUE(HBITMAP(static_cast<std::uint32_t>(button.SendMessage(BM_GETIMAGE, IMAGE_BITMAP))));
  // A click chooses a colour; OK tells the parent, Cancel does not.
  zsh::QueueColorAnswer(RGB(10, 20, 30));
  // The notification goes to the parent, as a real click's would. The button must handle it before
  // the parent's message map does, because the count shows whether it was passed on.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), static_cast<LPARAM>(button.m_hWnd.v));
  EXPECT_EQ(button.m_color, RGB(10, 20, 30));
  EXPECT_EQ(parent.clicks, 1);
  zsh::QueueColorAnswer(std::nullopt);
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), static_cast<LPARAM>(button.m_hWnd.v));
  EXPECT_EQ(button.m_color, RGB(10, 20, 30));
  EXPECT_EQ(parent.clicks, 1);
  COLORREF color = RGB(1, 2, 3);
  CDataExchange load(&parent, FALSE);
  DDX_ColorButton(&load, 1011, color);
  EXPECT_EQ(button.m_color, RGB(1, 2, 3));
  button.m_color = RGB(4, 5, 6);
  CDataExchange save(&parent, TRUE);
  DDX_ColorButton(&save, 1011, color);
  EXPECT_EQ(color, RGB(4, 5, 6));
  button.DestroyWindow();
}

TEST_F(LineControls, TheSampleKeepsItsLine) {
  CMiscLineSampleButton sample;
  ASSERT_TRUE(sample.Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 60, 60), &parent, 1013));
  sample.SetLine(RGB(0, 0, 255), 6);
  EXPECT_EQ(sample.m_line.color, RGB(0, 0, 255));
  EXPECT_EQ(sample.m_line.style, 6);
  CClientDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  // The control is drawn straight into a memory context whose operations can be read back. Only
  // the context and the rectangle are filled in. In a 60 by 60 square the middle is 30, and the
  // arrow tips lie at 58.
  DRAWITEMSTRUCT d{};
  d.hDC = dc.GetSafeHdc();
  d.rcItem = RECT{0, 0, 60, 60};
  sample.DrawItem(&d);
  // A horizontal and a vertical arrow: heads at the right and at the bottom.
  int heads = 0;
  for (const auto& op : zgdi::Recording(dc.GetSafeHdc()))
    if (op.kind == zgdi::DrawOp::Line && ((op.pt2.x == 58 && op.pt2.y == 30) || (op.pt2.x == 30 && op.pt2.y == 58)))
      ++heads;
  EXPECT_EQ(heads, 6);  // each line and its two arms end there
  sample.DestroyWindow();
}

}  // namespace
}  // namespace timeline
