// The common dialog classes and the wait cursor.
#include <gtest/gtest.h>

#include "mfc/commdlg.h"
#include "mfc/msgmap.h"
#include "mfc/waitcursor.h"
#include "shell/dlgs.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/input.h"

namespace {

class MfcCommonDialogs : public ::testing::Test {
 protected:
  void SetUp() override { zsh::ClearCommonDialogs(); }
  void TearDown() override { zsh::ClearCommonDialogs(); }
};

TEST_F(MfcCommonDialogs, FileDialogFilterAndNames) {
  CFileDialog dlg(TRUE, "prj", "start", OFN_FILEMUSTEXIST, "Projects (*.prj)|*.prj|All Files (*.*)|*.*||");
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\Demo\\demo"}, 1, false});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), CString("C:\\Work\\Demo\\demo.prj"));
  EXPECT_EQ(dlg.GetFileName(), CString("demo.prj"));
  EXPECT_EQ(dlg.GetFileExt(), CString("prj"));
  EXPECT_EQ(dlg.GetFileTitle(), CString("demo"));
  EXPECT_EQ(dlg.GetFolderPath(), CString("C:\\Work\\Demo"));
  auto log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "open");
  EXPECT_EQ(log[0].fileName, "start");
  ASSERT_EQ(log[0].filters.size(), 2u);
  EXPECT_EQ(log[0].filters[1].first, "All Files (*.*)");
  EXPECT_EQ(log[0].filters[1].second, "*.*");

  zsh::QueueFileDialogAnswer({false, {}, 0, false});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

class CPickyDialog : public CFileDialog {
 public:
  CPickyDialog() : CFileDialog(FALSE, nullptr, nullptr, OFN_ALLOWMULTISELECT, "C|*.c||") {}
  int asked = 0, typeChanges = 0;

 protected:
  BOOL OnFileNameOK() override { return ++asked == 1; }  // refuse the first
  void OnTypeChange() override { ++typeChanges; }
};

TEST_F(MfcCommonDialogs, RefusedNameKeepsTheDialogOpenAndMultiSelect) {
  CPickyDialog dlg;
  zsh::QueueFileDialogAnswer({true, {"C:\\a.c"}, 0, false});
  zsh::QueueFileDialogAnswer({true, {"C:\\Src\\x.c", "C:\\Src\\y.c", "C:\\Src\\z.c"}, 2, false});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.asked, 2);
  EXPECT_EQ(dlg.typeChanges, 1);
  std::vector<std::string> names;
  for (POSITION pos = dlg.GetStartPosition(); pos;) names.push_back(dlg.GetNextPathName(pos).str());
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\Src\\x.c", "C:\\Src\\y.c", "C:\\Src\\z.c"}));
  EXPECT_EQ(dlg.GetPathName(), CString("C:\\Src\\x.c"));
}

TEST_F(MfcCommonDialogs, ColourFontPrintAndPageSetup) {
  CColorDialog colour(RGB(1, 2, 3));
  zsh::QueueColorAnswer(RGB(200, 100, 50));
  ASSERT_EQ(colour.DoModal(), IDOK);
  EXPECT_EQ(colour.GetColor(), RGB(200, 100, 50));

  LOGFONTA initial{};
  std::strcpy(initial.lfFaceName, "FixedSys");
  CFontDialog font(&initial, CF_SCREENFONTS | CF_FIXEDPITCHONLY);
  zsh::FontAnswer fa;
  fa.face = "Courier New";
  fa.pointSize = 12;
  fa.italic = true;
  zsh::QueueFontAnswer(fa);
  ASSERT_EQ(font.DoModal(), IDOK);
  EXPECT_EQ(font.GetFaceName(), CString("Courier New"));
  EXPECT_EQ(font.GetSize(), 120);
  EXPECT_TRUE(font.IsItalic());
  EXPECT_FALSE(font.IsBold());
  EXPECT_EQ(zsh::CommonDialogLog().back().fileName, "FixedSys");

  CPrintDialog setup(TRUE);
  ASSERT_TRUE(setup.GetDefaults());
  EXPECT_EQ(setup.GetDeviceName(), CString(zsh::kPrinterName));
  EXPECT_EQ(setup.GetCopies(), 1);
  zsh::PrintAnswer pa;
  pa.copies = 2;
  zsh::QueuePrintAnswer(pa);
  ASSERT_EQ(setup.DoModal(), IDOK);
  EXPECT_EQ(setup.GetCopies(), 2);  // through the device mode
  EXPECT_TRUE(setup.PrintAll());
  EXPECT_EQ(zsh::CommonDialogLog().back().title, "Print Setup");

  CPageSetupDialog page(PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES);
  zsh::PageSetupAnswer ps;
  ps.margins = RECT{500, 750, 500, 750};
  ps.orientation = DMORIENT_LANDSCAPE;
  zsh::QueuePageSetupAnswer(ps);
  ASSERT_EQ(page.DoModal(), IDOK);
  EXPECT_EQ(page.GetPaperSize(), CSize(11000, 8500));
  RECT m;
  page.GetMargins(&m, nullptr);
  EXPECT_EQ(m.top, 750);
}

// With its window, the dialog object is the child dialog: the template's
// controls reach its message map, a change of type calls OnTypeChange, and
// OnFileNameOK may keep the window open.
const zui::DLGDEF* LinkTemplate(HINSTANCE, LPCSTR name) {
  static const zui::DLGDEF child = zt::ChildTemplateWithCheckBox(500, "&Link");
  return name == MAKEINTRESOURCEA(42) ? &child : nullptr;
}

class CLinkFileDialog : public CFileDialog {
 public:
  CLinkFileDialog() : CFileDialog(FALSE, "c", nullptr, OFN_HIDEREADONLY, "C|*.c|Text|*.txt||") {
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(42);
  }
  int asked = 0, typeChanges = 0, links = 0;
  HWND childSeen;
  afx_msg void OnLink() {
    ++links;
    childSeen = m_hWnd;
  }

 protected:
  BOOL OnFileNameOK() override { return ++asked == 1; }
  void OnTypeChange() override { ++typeChanges; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLinkFileDialog, CFileDialog)
ON_BN_CLICKED(500, OnLink)
END_MESSAGE_MAP()

TEST_F(MfcCommonDialogs, FileDialogWindowReachesTheObject) {
  zt::Sandbox box;
  const zui::DialogTemplateLoader before = zui::GetDialogTemplateLoader();
  zui::SetDialogTemplateLoader(&LinkTemplate);
  CLinkFileDialog dlg;
  HWND child = HWND();
  bool stayed = false;
  zui::SetModalHook([&](HWND d) {
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, 500)) child = c;
    zui::ClickButton(GetDlgItem(child, 500));
    zui::SimulateUserSelect(GetDlgItem(d, cmb1), 1);
    zui::SimulateUserType(GetDlgItem(d, edt1), "C:\\notes");
    zui::PressDialogButton(d, IDOK);
    stayed = IsWindowVisible(d) != FALSE;
    zui::PressDialogButton(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  zui::SetModalHook(nullptr);
  zui::SetDialogTemplateLoader(before);
  EXPECT_EQ(dlg.links, 1);
  EXPECT_EQ(dlg.childSeen, child);
  EXPECT_EQ(dlg.typeChanges, 1);
  EXPECT_EQ(dlg.asked, 2);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(dlg.GetPathName(), CString("C:\\notes.c"));
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
  EXPECT_FALSE(dlg.GetSafeHwnd()) << "the object lets the child go";
}

// With its window, the print dialog object is that window: OnInitDialog
// once the dialog has filled its controls, its own controls' commands in
// the message map, and OK and Cancel still the dialog's own.
class CCountingPrintDialog : public CPrintDialog {
 public:
  CCountingPrintDialog() : CPrintDialog(TRUE) {}
  int inits = 0, extras = 0, papers = 0;
  HWND windowSeen;
  BOOL OnInitDialog() override {
    ++inits;
    windowSeen = m_hWnd;
    papers = static_cast<int>(SendDlgItemMessage(cmb2, CB_GETCOUNT));
    m_extra.Create("Extra", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 20), this, 900);
    return CPrintDialog::OnInitDialog();
  }
  afx_msg void OnExtra() { ++extras; }
  CButton m_extra;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingPrintDialog, CPrintDialog)
ON_BN_CLICKED(900, OnExtra)
END_MESSAGE_MAP()

TEST_F(MfcCommonDialogs, PrintDialogWindowReachesTheObject) {
  zt::Sandbox box;
  for (const int answer : {IDOK, IDCANCEL}) {
    CCountingPrintDialog dlg;
    HWND shown{};
    zui::SetModalHook([&](HWND d) {
      shown = d;
      zui::ClickButton(GetDlgItem(d, 900));
      zui::SimulateUserSelect(GetDlgItem(d, cmb2), 2);  // A4
      zui::PressDialogButton(d, answer);
    });
    EXPECT_EQ(dlg.DoModal(), answer);
    zui::SetModalHook(nullptr);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.windowSeen, shown);
    EXPECT_GT(dlg.papers, 0) << "OnInitDialog after the dialog's own";
    EXPECT_EQ(dlg.extras, 1);
    EXPECT_FALSE(dlg.GetSafeHwnd()) << "the object lets the window go";
    if (answer == IDOK) {
      DEVMODEA* mode = dlg.GetDevMode();
      ASSERT_NE(mode, nullptr) << "OK answered through the dialog";
      EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4);
      ::GlobalUnlock(dlg.m_pd.hDevMode);
      ::GlobalFree(dlg.m_pd.hDevMode);
      ::GlobalFree(dlg.m_pd.hDevNames);
    }
  }
}

TEST(MfcWaitCursor, ShowsTheHourglassWhileAlive) {
  HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
  SetCursor(arrow);
  {
    CWaitCursor wait;
    EXPECT_EQ(GetCursor(), LoadCursorA(HINSTANCE(), IDC_WAIT));
    { CWaitCursor inner; }
    EXPECT_EQ(GetCursor(), LoadCursorA(HINSTANCE(), IDC_WAIT));
  }
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
