// The Quor add-in's section dialog: no default models, the code row's
// instruction sets written as -Nr or -Zt, and the -Zx boxes.
#include "sectionfixture.h"

namespace {

class QuorSectionDialog : public settingstest::SectionDialogFixture {
 protected:
  QuorSectionDialog()
      : SectionDialogFixture(
            {&settings::kQuorVariant, "OptDeckQuorRES.DLL", &settings::QuorCompilerTable, "Quor", 6040}) {}
};

TEST_F(QuorSectionDialog, OpeningAndOkKeepWhatTheListSays) {
  struct Case {
    const char* options;
    const char* written;
  };
  for (const Case& c : {Case{"", ""}, Case{"-Nr16", "-Nr16"}, Case{"-Nr32", "-Nr32"}, Case{"-ZCfar", "-ZCfar"},
                        Case{"-Zteg,isa32", "-Zteg,isa32"}, Case{"-Nr8", ""}, Case{"-Zdd1,huge", "-Zdd1,huge"},
                        Case{"-Zxnear", "-Zxnear"}})
    EXPECT_EQ(Run(c.options, [](HWND) {}), c.written) << c.options;
}

TEST_F(QuorSectionDialog, CodeRowAndZxAsShownAndChosen) {
  EXPECT_EQ(Run("",
                [](HWND d) {
                  EXPECT_EQ(Selection(d, 6059), 2);
                  for (int id : {6060, 6061, 6062}) EXPECT_EQ(Selection(d, id), 3) << id;
                  EXPECT_EQ(Text(d, 6218), "f_const");
                  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, 6117)));
                }),
            "");
  EXPECT_EQ(Run("-Nr16",
                [](HWND d) {
                  EXPECT_EQ(Selection(d, 6059), 0);
                  EXPECT_EQ(Text(d, 6209), "n_code");
                  ::SetDlgItemTextA(d, 6209, "seg");
                }),
            "-Ztseg,isa16");
  EXPECT_EQ(Run("-Ztseg,ISA16",
                [](HWND d) {
                  EXPECT_EQ(Selection(d, 6059), 0);
                  EXPECT_EQ(Text(d, 6209), "seg");
                }),
            "-Ztseg,isa16");
  EXPECT_EQ(Run("-Ztseg,abc",
                [](HWND d) {
                  EXPECT_EQ(Selection(d, 6059), 1);
                  EXPECT_EQ(Text(d, 6213), "seg");
                }),
            "-Ztseg,isa32");
  EXPECT_EQ(Run("-Zxfar",
                [](HWND d) {
                  EXPECT_EQ(::SendDlgItemMessageA(d, 6116, BM_GETCHECK, 0, 0), BST_CHECKED);
                  zui::ClickButton(::GetDlgItem(d, 6116));
                  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, 6117)));
                }),
            "");
  EXPECT_EQ(Run("",
                [](HWND d) {
                  zui::ClickButton(::GetDlgItem(d, 6116));
                  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, 6117)));
                  zui::SimulateUserSelect(::GetDlgItem(d, 6117), 1);
                }),
            "-Zxnear");
}

}  // namespace
