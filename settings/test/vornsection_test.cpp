// The Vorn add-in's section dialog: far by default in every row, the three
// switch boxes, and what an opening followed by OK keeps.
#include "sectionfixture.h"

namespace {

class VornSectionDialog : public settingstest::SectionDialogFixture {
 protected:
  VornSectionDialog()
      : SectionDialogFixture({&settings::kVornVariant, "OptDeckRES.DLL", &settings::VornCompilerTable, "Vorn", 7040}) {}
};

TEST_F(VornSectionDialog, OpeningAndOkKeepWhatTheListSays) {
  struct Case {
    const char* options;
    const char* written;
  };
  for (const Case& c : {Case{"", ""}, Case{"-O1", "-O1"}, Case{"-ZCnear", "-ZCnear"}, Case{"-XD1", "-XD1"},
                        Case{"-XD2 -ZTfar -ZDfar", ""}, Case{"-ZTnear -ZDtiny", "-ZTnear -ZDtiny"},
                        // Models a row does not offer stay as they were.
                        Case{"-Zcc1,huge", "-Zcc1,huge"}, Case{"-Zdd1,huge", "-Zdd1,huge"}})
    EXPECT_EQ(Run(c.options, [](HWND) {}), c.written) << c.options;
}

TEST_F(VornSectionDialog, RowsAndSwitchBoxesAsShownAndChosen) {
  EXPECT_EQ(Run("",
                [](HWND d) {
                  for (int id : {7059, 7062}) EXPECT_EQ(Selection(d, id), 1) << id;
                  for (int id : {7060, 7061}) EXPECT_EQ(Selection(d, id), 2) << id;
                  for (int id : {7056, 7057, 7058}) EXPECT_EQ(Selection(d, id), 1) << id;
                  EXPECT_EQ(Text(d, 7213), "f_code");
                  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, 7213)));
                  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, 7209)));
                  zui::SimulateUserSelect(::GetDlgItem(d, 7056), 0);
                }),
            "-XD1");
  EXPECT_EQ(Run("-ZCnear",
                [](HWND d) {
                  EXPECT_EQ(Selection(d, 7062), 0);
                  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, 7212)));
                  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, 7218)));
                }),
            "-ZCnear");
  EXPECT_EQ(Run("-Ztx,huge",
                [](HWND d) {
                  EXPECT_EQ(Text(d, 7213), "x");
                  EXPECT_EQ(Selection(d, 7059), 1);
                }),
            "-Ztx,far");
  EXPECT_EQ(Run("-XD1", [](HWND d) { zui::SimulateUserSelect(::GetDlgItem(d, 7056), 1); }), "");
}

// The const row's model box enables a box of its own row (near or far),
// and leaves the code row as it was.
TEST_F(VornSectionDialog, TheConstModelBoxEnablesItsOwnRow) {
  auto enabled = [](HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)) != FALSE; };
  EXPECT_EQ(Run("",
                [&](HWND d) {
                  zui::SimulateUserSelect(::GetDlgItem(d, 7062), 0);
                  EXPECT_TRUE(enabled(d, 7212)) << "const near";
                  EXPECT_FALSE(enabled(d, 7218)) << "const far";
                  EXPECT_FALSE(enabled(d, 7208)) << "const tiny";
                  EXPECT_FALSE(enabled(d, 7209)) << "code near stays off";
                  EXPECT_TRUE(enabled(d, 7213)) << "code far stays on";
                }),
            "-ZCnear");
  EXPECT_EQ(Run("-ZCnear",
                [&](HWND d) {
                  zui::SimulateUserSelect(::GetDlgItem(d, 7062), 1);
                  EXPECT_FALSE(enabled(d, 7212));
                  EXPECT_TRUE(enabled(d, 7218));
                  EXPECT_TRUE(enabled(d, 7213)) << "code far stays on";
                  ::SetDlgItemTextA(d, 7218, "fc");
                }),
            "-Zcfc,far");
}

}  // namespace
