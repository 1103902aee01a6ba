// The library page inside the build-settings dialog: the library file
// shown from the output folder, a typed file that sets the folder, Enter,
// and the reset button.
#include <gtest/gtest.h>

#include <string>

#include "dialogfixture.h"
#include "librarypage.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class LibraryPage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    store.sections["PROJECT!MACRO!Debug"] = {{"OUTPUT", "out"}, {"DefaultOUTPUT", "Out"}};
  }
  static void Open(TreeFilledDialog& dialog, HTREEITEM lib) {
    Select(dialog, lib);
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_library);
  }
  static HWND Control(TreeFilledDialog& dialog, int id) {
    return dialog.GetSheet().m_library.GetDlgItem(id)->GetSafeHwnd();
  }
  static std::string Shown(TreeFilledDialog& dialog) {
    char text[260] = {};
    ::GetWindowTextA(Control(dialog, 7790), text, sizeof text);
    return text;
  }
  static std::string Value(TreeFilledDialog& dialog, int id) {
    CString value;
    dialog.GetProjectData()->FindProject("lib.lib")->GetValue(id, "Debug", value);
    return value.str();
  }
  static void Set(TreeFilledDialog& dialog, int id, const char* value) {
    dialog.GetProjectData()->FindProject("lib.lib")->SetValue(id, "Debug", value);
    dialog.GetSheet().m_library.ShowLibraryFile();
  }
};

TEST_F(LibraryPage, TheFileShownAndWhatLeavingStores) {
  Run([&](TreeFilledDialog& dialog) {
    Open(dialog, lib);
    EXPECT_EQ(Shown(dialog), "out\\lib.lib");
    // The default folder differs only in case: nothing to reset.
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7791)));
    Set(dialog, settings::kPvOutput, "");
    EXPECT_EQ(Shown(dialog), "\\lib.lib");
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7791)));

    ::SetFocus(Control(dialog, 7790));
    zui::SimulateUserType(Control(dialog, 7790), "x.lib");
    ::SetFocus(dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(Value(dialog, settings::kPvOutput), "");
    EXPECT_EQ(Value(dialog, settings::kPvLibraryOutput), "x.lib");

    zui::SimulateUserType(Control(dialog, 7790), "bin\\y.lib");
    MSG enter{};
    enter.hwnd = Control(dialog, 7790);
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    dialog.GetSheet().m_library.PreTranslateMessage(&enter);
    EXPECT_EQ(Value(dialog, settings::kPvOutput), "bin");
    EXPECT_EQ(Value(dialog, settings::kPvLibraryOutput), "bin\\y.lib");
    zui::SimulateUserType(Control(dialog, 7790), "lib/z.lib");
    dialog.GetSheet().m_library.PreTranslateMessage(&enter);
    EXPECT_EQ(Value(dialog, settings::kPvOutput), "lib");

    zui::ClickButton(Control(dialog, 7791));
    EXPECT_EQ(Value(dialog, settings::kPvLibraryOutput), "");
    EXPECT_EQ(Value(dialog, settings::kPvOutput), "Out");
    EXPECT_EQ(Shown(dialog), "Out\\lib.lib");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7791)));
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
