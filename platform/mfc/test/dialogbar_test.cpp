// Dialog bars: the controls of a template as the bar's children, its size
// as the docked size, and laid out at the top of a frame.
#include <gtest/gtest.h>

#include "mfc/ctlbar.h"
#include "mfc/mfc.h"
#include "testkit/sandbox.h"
#include "ui/dlgtemplate.h"

namespace {

class MfcDialogBar : public zt::SandboxTest {};

TEST_F(MfcDialogBar, ATemplateInMemoryMakesTheBar) {
  CWinApp app("MfcDialogBar");
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
  zui::DLGDEF bar;
  bar.style = WS_CHILD;
  bar.cx = 200;
  bar.cy = 20;
  zui::DLGITEMDEF combo;
  combo.style = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST;
  combo.x = 2;
  combo.y = 4;
  combo.cx = 24;
  combo.cy = 54;
  combo.id = 301;
  combo.className = "ComboBox";
  bar.items = {combo};
  CDialogBar dialogBar;
  ASSERT_TRUE(dialogBar.CreateIndirect(frame, bar, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE810));
  EXPECT_NE(dialogBar.GetDlgItem(301), nullptr);
  EXPECT_EQ(dialogBar.GetDlgCtrlID(), 0xE810);
  CRect r;
  dialogBar.GetWindowRect(&r);
  EXPECT_EQ(dialogBar.CalcFixedLayout(FALSE, TRUE), r.Size());
  EXPECT_EQ(dialogBar.CalcFixedLayout(TRUE, TRUE), CSize(32767, r.Height()));
  EXPECT_GT(r.Height(), 0);
  EXPECT_FALSE(dialogBar.Create(frame, 9999, WS_CHILD | CBRS_TOP, 0xE811));  // no such template
  frame->RecalcLayout();
  dialogBar.GetWindowRect(&r);
  frame->ScreenToClient(&r);
  EXPECT_EQ(r.top, 0);
  frame->DestroyWindow();
}

}  // namespace
