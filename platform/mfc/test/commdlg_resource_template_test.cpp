// A framework dialog on a template from the resource module runs modal:
// the modal hook types into the edit and presses OK; validation keeps it
// open for a value out of range.  A property page keeps the module of its
// template from its construction.
#include <gtest/gtest.h>

#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/globals.h"
#include "mfc/propsheet.h"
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

// The resource module beside the test program is the current one.
class MfcResourceDialog : public testing::Test {
 protected:
  void SetUp() override {
    res = zres::LoadResourceModule(zw::ProgramModule());
    ASSERT_TRUE(zw::ModuleIsData(res));
    AfxSetResourceHandle(res);
  }
  void TearDown() override {
    zui::SetModalHook(nullptr);
    AfxSetResourceHandle(saved);
  }
  zt::Sandbox box;
  HINSTANCE saved = AfxGetResourceHandle();
  HINSTANCE res;
};

TEST_F(MfcResourceDialog, TemplateFromTheModuleRunsModalWithValidation) {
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

// A page made while another library's resources are current (as an add-in
// hands its page to another's sheet) finds its template there when the
// sheet runs with different resources current; a page made with none of
// them holding its template is not shown.
TEST_F(MfcResourceDialog, APageTakesItsTemplateFromTheModuleCurrentAtConstruction) {
  CPropertyPage page(22702);
  AfxSetResourceHandle(zw::ProgramModule());
  CPropertyPage missing(22702);
  EXPECT_EQ(page.m_psp.hInstance, res);

  std::string caption, tab, shown;
  zui::SetModalHook([&](HWND sheet) {
    char text[64] = {};
    GetWindowTextA(sheet, text, sizeof text);
    caption = text;
    text[0] = '\0';
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    tab = text;
    HWND shownPage = HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
    shown = shownPage == page.GetSafeHwnd() ? "page" : "other";
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  CPropertySheet sheet("Options");
  sheet.AddPage(&page);
  const INT_PTR shownResult = sheet.DoModal();
  CPropertySheet other("Missing");
  other.AddPage(&missing);
  const INT_PTR missingResult = other.DoModal();

  EXPECT_EQ(shownResult, IDCANCEL);
  EXPECT_EQ(caption, "Options");
  EXPECT_EQ(tab, "Page Setup");
  EXPECT_EQ(shown, "page");
  EXPECT_EQ(missingResult, -1);
}

}  // namespace
