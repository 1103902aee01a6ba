// The section and memory-model dialog on its own option list: what OK
// writes for each row, what the other ways out leave, and that an opening
// followed by OK keeps what the list held.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "compilesection.h"
#include "mfc/resscope.h"
#include "optdeck.h"
#include "testkit/dialogs.h"
#include "goldenlook.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

HINSTANCE SectionResources() {
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckKavelRES.DLL");
  return module;
}

class SectionDialog : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(settings::kKavelVariant);
    settings::SetResourceModule(SectionResources());
  }
  void TearDown() override {
    settings::SetResourceModule(HINSTANCE());
    zt::SandboxTest::TearDown();
  }
  // Runs the dialog on `options` for a Kavel family processor; the list
  // it leaves is in `result`.
  INT_PTR Run(const char* cpu, const char* options, const std::function<void(HWND)>& drive) {
    zmfc::ResourceHandleScope resources(SectionResources());
    settings::CProjOPtString list(settings::KavelCompilerTable());
    list.SetCpuKind(cpu);
    list.ParseEx(options, FALSE);
    settings::CCompileSection dialog;
    dialog.SetOptions(list);
    zt::ModalHookScope hook([&](HWND window) { drive(window); });
    const INT_PTR answer = dialog.DoModal();
    dialog.Options().Compose(result);
    return answer;
  }
  static void Ok(HWND dialog) { zui::PressDialogButton(dialog, 7540); }
  CString result;
};

TEST_F(SectionDialog, OkWritesEachRowByModelAndName) {
  struct Case {
    const char* cpu;
    const char* options;
    std::function<void(HWND)> edit;
    const char* expected;
  } cases[] = {
      {"Kavel/C1", "",
       [](HWND d) {
         zui::SimulateUserSelect(GetDlgItem(d, 7559), 1);
         SetDlgItemTextA(d, 7713, "mycode");
       },
       "-Ztmycode,far"},
      {"Kavel/C1", "", [](HWND) {}, ""},
      {"Kavel/C1", "", [](HWND d) { SetDlgItemTextA(d, 7710, "mydata"); }, "-Zdmydata,near"},
      {"Kavel/C1", "", [](HWND d) { SetDlgItemTextA(d, 7717, "io2"); }, "-Ziio2"},
      {"Kavel/C1", "", [](HWND d) { SetDlgItemTextA(d, 7717, ""); }, ""},
      {"Kavel/C1", "-Nc2", [](HWND) {}, "-Nc2"},
      {"Kavel/C1", "-Nc2", [](HWND d) { zui::SimulateUserSelect(GetDlgItem(d, 7559), 0); }, "-ZTnear -Nc2"},
      {"Kavel/C", "-ZTfar", [](HWND) {}, ""},
      {"Kavel/C", "", [](HWND d) { zui::SimulateUserSelect(GetDlgItem(d, 7560), 2); }, "-ZDfar"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.cpu, c.options,
                  [&](HWND d) {
                    c.edit(d);
                    Ok(d);
                  }),
              1);
    EXPECT_EQ(result.str(), c.expected) << c.cpu << " [" << c.options << "]";
  }
}

TEST_F(SectionDialog, TheWaysOutOtherThanOk) {
  EXPECT_EQ(Run("Kavel/C1", "-Zdmydata,near", [](HWND d) { zui::PressDialogButton(d, 7541); }), 0);
  EXPECT_EQ(Run("Kavel/C1", "-Zdmydata,near", [](HWND d) { zui::PressDialogButton(d, IDCANCEL); }), 2);
}

TEST_F(SectionDialog, OpeningThenOkKeepsModelsAndNames) {
  for (const char* options : {"-Nc3 -Ztseg,far -Zdfd,far -Zatz,tiny -Zcmyc,near -Zi\"my io\"", "-ZDfar -ZAtiny -Zxnear",
                              "-Ztx,near -Zd,near", "-Nc1 -ZTfar"}) {
    CString before;
    {
      settings::CProjOPtString list(settings::KavelCompilerTable());
      list.SetCpuKind("Kavel/C1");
      list.ParseEx(options, FALSE);
      list.Compose(before);
    }
    EXPECT_EQ(Run("Kavel/C1", options, Ok), 1);
    EXPECT_EQ(result.str(), before.str()) << options;
  }
}

TEST_F(SectionDialog, LooksOfAKavelC1List) {
  EXPECT_EQ(Run("Kavel/C1", "-Nc2 -Zdmydata,near",
                [this](HWND d) {
                  EXPECT_TRUE(settingstest::LooksLikeGolden(d, "sections_c1.png", sandbox()));
                  zui::PressDialogButton(d, 7541);
                }),
            0);
}

}  // namespace
