// The converter page inside the build-settings dialog: what it shows of a
// converter string, the comment path by the file's status, the format
// choice, ranges kept while conversion is off, a typed option text, and
// the stray-quote warning.
#include <gtest/gtest.h>

#include <string>

#include "convertpage.h"
#include "dialogfixture.h"
#include "testkit/shell.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class ConverterPage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    store.projectKeys["PROJECT|CPU"] = "Kavel/C";
    store.sections["PROJECT!MACRO!Debug"] = {{"DefaultConvert", "-Fs16"}};
    sandbox().writeFile("data/note.txt", "note");
    sandbox().writeFile("data/sub/keep", "");
  }
  static settings::CpCombart& Page(TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_converter);
    return dialog.GetSheet().m_converter;
  }
  static HWND Control(TreeFilledDialog& dialog, int id) {
    return dialog.GetSheet().m_converter.GetDlgItem(id)->GetSafeHwnd();
  }
  static std::string Convert(TreeFilledDialog& dialog) {
    CString value;
    ProjectOf(dialog).GetValue(settings::kPvProjectConvert, "Debug", value);
    return value.str();
  }
  static void Load(TreeFilledDialog& dialog, const char* text) {
    ProjectOf(dialog).SetValue(settings::kPvProjectConvert, "Debug", text);
    dialog.GetSheet().m_converter.LoadNode();
  }
};

TEST_F(ConverterPage, WhatAStringShows) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CpCombart& page = Page(dialog);
    EXPECT_EQ(page.m_convertCheck, 0);
    EXPECT_EQ(page.m_format, 2);  // the default string's format
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7716)));
    Load(dialog, "-Fs24 -cc note");
    EXPECT_EQ(page.m_convertCheck, 1);
    EXPECT_EQ(page.m_format, 3);
    EXPECT_EQ(page.m_pathCheck, 1);
    EXPECT_EQ(page.m_path.str(), "note");
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7705)));
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7721)));
    Load(dialog, "-Fq99 -cc a -cf b -P 0,1,2");
    EXPECT_EQ(page.m_convertCheck, 0);
    EXPECT_EQ(page.m_rangeCheck, 0);
    EXPECT_EQ(page.m_path.str(), "a");
    EXPECT_EQ(page.m_text.str(), "-cc a -P 0,1,2 -Fq99");
    // The same words in another order are the default.
    Load(dialog, "-Fs16");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7567)));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(ConverterPage, CommentPathByTheFilesStatus) {
  Run([&](TreeFilledDialog& dialog) {
    Page(dialog);
    Load(dialog, "-Fh16");
    zui::ClickButton(Control(dialog, 7717));
    struct Case {
      const char* path;
      const char* stored;
    } cases[] = {
        {"C:\\data\\note.txt", "-Fh16 -cf C:\\data\\note.txt"},
        {"C:\\data\\sub", "-Fh16 -cc C:\\data\\sub"},
        {"C:\\data\\missing.txt", "-Fh16 -cc C:\\data\\missing.txt"},
        {"", "-Fh16"},
    };
    for (const Case& c : cases) {
      TypeAndLeave(Control(dialog, 7705), c.path, dialog.GetTree()->GetSafeHwnd());
      EXPECT_EQ(Convert(dialog), c.stored) << c.path;
    }
    zt::AnswerFileDialog({"C:\\data\\note.txt"});
    zui::ClickButton(Control(dialog, 7720));
    EXPECT_EQ(Convert(dialog), "-Fh16 -cf C:\\data\\note.txt");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(ConverterPage, FormatAndRangesKeptWhileConversionIsOff) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CpCombart& page = Page(dialog);
    Load(dialog, "-Fs32 -ra 0x1000,0x100 -P 0x1000,0x100,0xFF -x");
    EXPECT_EQ(page.m_rangeCheck, 1);
    zui::SimulateUserSelect(Control(dialog, 7716), 0);
    EXPECT_EQ(Convert(dialog), "-Fh16 -ra 0x1000,0x100 -P 0x1000,0x100,0xFF -x");
    zui::ClickButton(Control(dialog, 7718));
    EXPECT_EQ(Convert(dialog), "");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7719)));
    zui::ClickButton(Control(dialog, 7718));
    EXPECT_EQ(Convert(dialog), "-Fh16 -ra 0x1000,0x100 -P 0x1000,0x100,0xFF");
    // The range box off keeps them too.
    zui::ClickButton(Control(dialog, 7719));
    EXPECT_EQ(Convert(dialog), "-Fh16");
    zui::ClickButton(Control(dialog, 7719));
    EXPECT_EQ(Convert(dialog), "-Fh16 -ra 0x1000,0x100 -P 0x1000,0x100,0xFF");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(ConverterPage, ATypedTextIsStoredInOrderAndAStrayQuoteWarns) {
  zt::AnswerMessageBoxes({IDOK});
  Run([&](TreeFilledDialog& dialog) {
    Page(dialog);
    TypeAndLeave(Control(dialog, 7566), "-cc x\r\n-Fh20", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(Convert(dialog), "-Fh20 -cc x");
    EXPECT_TRUE(zui::MessageBoxLog().empty());
    Load(dialog, "-Fh16 -cc \"a b");
    zui::PumpUntilIdle();
    const auto boxes = zui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, settingstest::KavelText(7980));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(ConverterPage, TheRangeButtonEditsTheRangesInTheHexDialog) {
  int opened = 0;
  Run([&](TreeFilledDialog& dialog) {
    if (opened++) {
      // The hex-conversion dialog, opened by the range button.
      settings::CHexFileDlg& ranges = dialog.GetSheet().m_converter.m_hexDialog;
      const HWND d = ranges.GetSafeHwnd();
      EXPECT_TRUE(ranges.m_suffixNotation);
      EXPECT_EQ(ranges.m_rangeText.str(), "-ra 1000H,10H");
      ::SetDlgItemTextA(d, 7513, "0x20");
      ::SendMessageA(d, WM_USER + 1, 7513, 0);
      zt::AnswerFileDialog({"C:\\out\\a b.hex"});
      zui::ClickButton(::GetDlgItem(d, 7517));
      zui::ClickButton(::GetDlgItem(d, 7533));
      zui::PressDialogButton(d, IDOK);
      return;
    }
    Page(dialog);
    Load(dialog, "-Fh16 -H -ra 1000H,10H");
    zui::ClickButton(Control(dialog, 7721));
    EXPECT_EQ(Convert(dialog), "-Fh16 -ra 00001000H,00000020H,,\"C:\\out\\a b.hex\" -H");
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(opened, 2);
}

}  // namespace
