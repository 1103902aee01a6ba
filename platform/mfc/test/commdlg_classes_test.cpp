// The common dialog classes and the wait cursor.
#include <gtest/gtest.h>

#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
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

TEST(MfcWaitCursor, ShowsTheHourglassWhileAlive) {
  HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
  SetCursor(arrow);
  {
    CWaitCursor wait;
    EXPECT_EQ(GetCursor(), LoadCursorA(HINSTANCE(), IDC_WAIT));
    {
      CWaitCursor inner;
    }
    EXPECT_EQ(GetCursor(), LoadCursorA(HINSTANCE(), IDC_WAIT));
  }
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
