// A framework dialog on a template from the resource module runs modal:
// the modal hook types into the edit and presses OK; validation keeps it
// open for a value out of range.
#include <gtest/gtest.h>

#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/globals.h"
#include "res/res.h"
#include "testkit/sandbox.h"
#include "ui/msgbox.h"
#include "win/module.h"

namespace {

class CPageSetupLike : public CDialog {
 public:
  CPageSetupLike() : CDialog(22702) {}
  int m_nLines = 4;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1000, m_nLines);
    DDV_MinMaxInt(pDX, m_nLines, 1, 8);
  }
};

TEST(MfcResourceDialog, TemplateFromTheModuleRunsModalWithValidation) {
  zt::Sandbox box;
  HINSTANCE saved = AfxGetResourceHandle();
  HINSTANCE res = zres::LoadResourceModule(zw::ProgramModule());
  ASSERT_TRUE(zw::ModuleIsData(res));
  AfxSetResourceHandle(res);
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);  // for the range message

  CPageSetupLike dlg;
  std::string caption, shown;
  bool openAfterTwelve = false;
  zui::SetModalHook([&](HWND hwnd) {
    char buf[64];
    GetWindowTextA(hwnd, buf, sizeof buf);
    caption = buf;
    GetDlgItemTextA(hwnd, 1000, buf, sizeof buf);
    shown = buf;
    SetDlgItemTextA(hwnd, 1000, "12");
    zui::PressDialogButton(hwnd, IDOK);
    openAfterTwelve = IsWindow(hwnd);
    SetDlgItemTextA(hwnd, 1000, "8");
    zui::PressDialogButton(hwnd, IDOK);
  });
  INT_PTR r = dlg.DoModal();
  zui::SetModalHook(nullptr);
  AfxSetResourceHandle(saved);

  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(caption, "Page Setup");
  EXPECT_EQ(shown, "4");  // UpdateData(FALSE) at the start
  EXPECT_TRUE(openAfterTwelve);
  EXPECT_EQ(dlg.m_nLines, 8);
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find('1'), std::string::npos);
  EXPECT_NE(boxes[0].text.find('8'), std::string::npos);
}

}  // namespace
