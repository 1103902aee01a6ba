// The Quor add-in's section dialog: no default models, the code row's
// instruction sets written as -Nr or -Zt, and the -Zx boxes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "compilesection.h"
#include "mfc/resscope.h"
#include "optdeck.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "win/module.h"

namespace {

HINSTANCE QuorSectionResources() {
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckQuorRES.DLL");
  return module;
}

class QuorSectionDialog : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(settings::kQuorVariant);
    settings::SetResourceModule(QuorSectionResources());
  }
  void TearDown() override {
    settings::SetResourceModule(HINSTANCE());
    settings::SetCurrentVariant(settings::kKavelVariant);
    zt::SandboxTest::TearDown();
  }
  std::string Run(const char* options, const std::function<void(HWND)>& drive) {
    zmfc::ResourceHandleScope resources(QuorSectionResources());
    settings::CProjOPtString list(settings::QuorCompilerTable());
    list.SetCpuKind("Quor");
    list.ParseEx(options, FALSE);
    settings::CCompileSection dialog;
    dialog.SetOptions(list);
    zt::ModalHookScope hook([&](HWND window) {
      drive(window);
      zui::PressDialogButton(window, 6040);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    CString out;
    dialog.Options().Compose(out);
    return out.str();
  }
  static int Selection(HWND dialog, int id) {
    return static_cast<int>(::SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
  }
  static std::string Text(HWND dialog, int id) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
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
  EXPECT_EQ(Run("", [](HWND d) {
              EXPECT_EQ(Selection(d, 6059), 2);
              for (int id : {6060, 6061, 6062}) EXPECT_EQ(Selection(d, id), 3) << id;
              EXPECT_EQ(Text(d, 6218), "f_const");
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, 6117)));
            }),
            "");
  EXPECT_EQ(Run("-Nr16", [](HWND d) {
              EXPECT_EQ(Selection(d, 6059), 0);
              EXPECT_EQ(Text(d, 6209), "n_code");
              ::SetDlgItemTextA(d, 6209, "seg");
            }),
            "-Ztseg,isa16");
  EXPECT_EQ(Run("-Ztseg,ISA16", [](HWND d) {
              EXPECT_EQ(Selection(d, 6059), 0);
              EXPECT_EQ(Text(d, 6209), "seg");
            }),
            "-Ztseg,isa16");
  EXPECT_EQ(Run("-Ztseg,abc", [](HWND d) {
              EXPECT_EQ(Selection(d, 6059), 1);
              EXPECT_EQ(Text(d, 6213), "seg");
            }),
            "-Ztseg,isa32");
  EXPECT_EQ(Run("-Zxfar", [](HWND d) {
              EXPECT_EQ(::SendDlgItemMessageA(d, 6116, BM_GETCHECK, 0, 0), BST_CHECKED);
              zui::ClickButton(::GetDlgItem(d, 6116));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, 6117)));
            }),
            "");
  EXPECT_EQ(Run("", [](HWND d) {
              zui::ClickButton(::GetDlgItem(d, 6116));
              EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, 6117)));
              zui::SimulateUserSelect(::GetDlgItem(d, 6117), 1);
            }),
            "-Zxnear");
}

}  // namespace
