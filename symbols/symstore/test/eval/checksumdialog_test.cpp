// The checksum dialog: range completion, its messages and Calculate.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "evalworld.h"
#include "symstore/checksumdialog.h"
#include "symstore/module.h"
#include "symstore/memfile.h"
#include "symstore/shell.h"
#include "testkit/dialogs.h"
#include "ui/dialog.h"

namespace evaltest {
namespace {

using Dlg = symstore::CCheckSumDialog;

class CheckSumDialogTest : public EvalWorld {
 protected:
  // Opens the dialog and runs the body while it is shown.
  void WithDialog(Dlg& dialog, const std::function<void()>& body) {
    bool ran = false;
    zt::ModalHookScope hook([&](HWND hwnd) {
      if (ran || hwnd != dialog.GetSafeHwnd()) return;
      ran = true;
      body();
      zui::PressDialogButton(hwnd, IDCANCEL);
    });
    ASSERT_NE(-1, dialog.DoModal());
    EXPECT_TRUE(ran);
  }
  static std::string Item(Dlg& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return static_cast<const char*>(text);
  }
  static void Set(Dlg& dialog, const char* start, const char* end, const char* size) {
    dialog.SetDlgItemText(Dlg::kStart, start);
    dialog.SetDlgItemText(Dlg::kEnd, end);
    dialog.SetDlgItemText(Dlg::kSize, size);
  }
};

TEST_F(CheckSumDialogTest, RangeCompletion) {
  const struct {
    const char* start;
    const char* end;
    const char* size;
    int field;
    int answer;
    int errorField;
    const char* shown[3];
  } rows[] = {
      {"0x1000", "", "0x10", Dlg::kSize, 1, -1, {"0x00001000", "0x0000100f", "0x10"}},
      {"0x1000", "0x100f", "", Dlg::kEnd, 1, -1, {"0x00001000", "0x0000100f", "0x10"}},
      {"", "0x100f", "0x10", Dlg::kSize, 1, -1, {"0x00001000", "0x0000100f", "0x10"}},
      {"0", "0xFFFFFFFF", "", Dlg::kEnd, 1, -1, {"0x00000000", "0xffffffff", "0x100000000"}},
      {"0", "", "0x100000000", Dlg::kSize, 1, -1, {"0x00000000", "0xffffffff", "0x100000000"}},
      {"010", "", "2", Dlg::kSize, 1, -1, {"0x00000008", "0x00000009", "0x2"}},
      {"0x1000", "0xFFF", "", Dlg::kEnd, -1, Dlg::kEnd, {"0x1000", "0xFFF", ""}},
      {"1", "", "0x100000000", Dlg::kSize, -1, Dlg::kEnd, {"1", "", "0x100000000"}},
      {"0x1000", "", "0", Dlg::kSize, -1, Dlg::kSize, {"0x1000", "", "0"}},
      {"-1", "", "2", Dlg::kStart, 0, -1, {"-1", "", "2"}},
      {"0x1000", "", "", Dlg::kStart, 1, -1, {"0x1000", "", ""}},
  };
  Dlg dialog;
  WithDialog(dialog, [&] {
    for (const auto& r : rows) {
      Set(dialog, r.start, r.end, r.size);
      dialog.m_errorField = -1;
      EXPECT_EQ(r.answer, dialog.CompleteRange(r.field)) << r.start << "," << r.end << "," << r.size;
      EXPECT_EQ(r.errorField, dialog.m_errorField) << r.start << "," << r.end << "," << r.size;
      EXPECT_EQ(r.shown[0], Item(dialog, Dlg::kStart)) << r.start;
      EXPECT_EQ(r.shown[1], Item(dialog, Dlg::kEnd)) << r.start;
      EXPECT_EQ(r.shown[2], Item(dialog, Dlg::kSize)) << r.start;
    }
  });
}

TEST_F(CheckSumDialogTest, RangeMessageOnlyAfterAValidCompletion) {
  Dlg dialog;
  WithDialog(dialog, [&] {
    zui::ClearMessageBoxes();
    Set(dialog, "0x1000", "0xFFF", "");
    dialog.OnRangeKillFocus(Dlg::kEnd);
    EXPECT_TRUE(zui::MessageBoxLog().empty()) << "the first invalid range shows no box";
    EXPECT_EQ(Dlg::kEnd, dialog.m_errorField);
    Set(dialog, "0x1000", "0x1010", "");
    dialog.OnRangeKillFocus(Dlg::kEnd);
    EXPECT_EQ(-1, dialog.m_errorField);
    zt::AnswerMessageBoxes({IDOK});
    Set(dialog, "0x1000", "0xFFF", "");
    dialog.OnRangeKillFocus(Dlg::kEnd);
    ASSERT_EQ(1u, zui::MessageBoxLog().size());
    CString expected;
    expected.Format(static_cast<const char*>(symstore::LoadResourceText(13564)), "0x1000-0xFFF");
    EXPECT_EQ(std::string(static_cast<const char*>(expected)), zui::MessageBoxLog()[0].text);
  });
}

TEST_F(CheckSumDialogTest, CalculateWidensWordRanges) {
  debugger->Poke(0x1000, {1, 2, 3, 4});
  Dlg dialog;
  WithDialog(dialog, [&] {
    dialog.CheckDlgButton(Dlg::kMemoryFile, BST_UNCHECKED);
    dialog.CheckDlgButton(Dlg::kTargetMemory, BST_CHECKED);
    dialog.UpdateControls(Dlg::kTargetMemory);
    dialog.SendDlgItemMessage(Dlg::kMethod, CB_SETCURSEL, 1);
    Set(dialog, "0x1001", "0x1002", "2");
    zui::PressDialogButton(dialog.GetSafeHwnd(), IDOK);
    EXPECT_EQ(0x1000u, dialog.m_start);
    EXPECT_EQ(0x1003u, dialog.m_end);
    EXPECT_EQ("0x0604", Item(dialog, Dlg::kResult));
  });
  EXPECT_EQ(1, dialog.m_area) << "the members stay for the next opening";
}

TEST_F(CheckSumDialogTest, BlankChoicesExtendTheBlankList) {
  Dlg dialog;
  WithDialog(dialog, [&] {
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0xFF}), dialog.m_blankChoices) << "no list read yet";
  });
  sandbox().writeFile("Inst/Config/SymStore/SymStore.ini", "[CheckSum]\r\nBlank=0x10, 0xFF, 0x2C\r\n");
  symstore::SetSettingsRoot("C:\\Inst");
  symstore::ReadBlankSetting();
  symstore::SetSettingsRoot(nullptr);
  WithDialog(dialog, [&] { EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0x2C}), dialog.m_blankChoices); });
  symstore::FreeBlankList();
}

}  // namespace
}  // namespace evaltest
