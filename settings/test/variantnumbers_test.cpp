// The Quor and Vorn add-ins' own numbers: the offsets from the Kavel
// numbers, the Quor add-in's own string and message numbers, and pages
// that show them.
#include <gtest/gtest.h>

#include <string>

#include "dialogfixture.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

struct VariantCase {
  const settings::AddinVariant* variant;
  const char* module;
};
const VariantCase kVariants[] = {{&settings::kQuorVariant, "OptDeckQuorRES.DLL"},
                                 {&settings::kVornVariant, "OptDeckRES.DLL"}};

class VariantNumbers : public settingstest::DialogTest {
 protected:
  std::string Text(UINT id) {
    std::string text;
    zres::LoadText(variantModule, id, text);
    return text;
  }
};

TEST_F(VariantNumbers, KavelNumbersAsEachAddInNumbersThem) {
  struct Case {
    UINT kavel, quor, vorn;
    bool text;
  };
  const Case cases[] = {
      {7544, 6044, 7044, true},
      {7980, 6657, 7480, true},
      {7966, 6600, 7466, true},
      {7973, 6607, 7473, true},
      {7972, 6606, 7472, true},
      {7935, 6435, 7435, true},
      {7962, 6596, 7462, true},
      {7934, 6434, 7434, true},
      {7960, 6594, 7460, true},
      {7967, 6601, 7467, true},
      {7971, 6605, 7471, true},
      {7958, 6592, 7458, true},
      {7969, 6603, 7469, true},
      {7963, 6597, 7463, true},
      {7964, 6598, 7464, true},
      {7970, 6604, 7470, true},
      {7932, 6432, 7432, true},
      {7933, 6433, 7433, true},
      {7709, 6209, 7209, false},
      {7509, 6009, 7009, false},
      {7507, 6007, 7007, false},
      {7511, 6011, 7011, false},
      {7600, 6100, 7100, false},
      {7595, 6095, 7095, false},
      {7586, 6086, 7086, false},
      {7594, 6094, 7094, false},
      // The hex-conversion dialog's column titles, the converter page's file dialog.
      {7939, 6573, 7439, true},
      {7940, 6574, 7440, true},
      {7936, 6570, 7436, true},
      {7937, 6571, 7437, true},
      {7938, 6572, 7438, true},
  };
  for (const VariantCase& v : kVariants) {
    UseVariant(*v.variant, v.module);
    for (const Case& c : cases) {
      const UINT expected = v.variant == &settings::kQuorVariant ? c.quor : c.vorn;
      EXPECT_EQ(settings::VariantResource(*v.variant, c.kavel), expected) << v.module << " " << c.kavel;
      if (c.text) {
        EXPECT_FALSE(Text(expected).empty()) << v.module << " " << expected;
      }
    }
  }
}

TEST_F(VariantNumbers, PathQuotingErrorAndDefaultDescriptionOfEachAddIn) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectLink", "-oobj\\prog.abs -la"}};
  for (const VariantCase& v : kVariants) {
    SCOPED_TRACE(v.module);
    UseVariant(*v.variant, v.module);
    zt::AnswerMessageBoxes({IDOK});
    const UINT quoting = settings::VariantResource(*v.variant, 7980);
    const UINT description = settings::VariantResource(*v.variant, 7966);
    Run([&](TreeFilledDialog& dialog) {
      HWND temp = dialog.GetSheet().m_path.GetDlgItem(settings::VariantResource(*v.variant, 7705))->GetSafeHwnd();
      TypeAndLeave(temp, "C:\\a\"b", dialog.GetTree()->GetSafeHwnd());
      zui::PumpUntilIdle();
      const auto boxes = zui::MessageBoxLog();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, Text(quoting));

      Select(dialog, tool);
      dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_customBuild);
      CString shown;
      dialog.GetSheet().m_customBuild.DescriptionEdit()->GetWindowText(shown);
      EXPECT_EQ(shown.str(), Text(description));
      dialog.EndDialog(IDCANCEL);
    });
  }
}

}  // namespace

namespace {

TEST_F(VariantNumbers, AltAReachesTheConverterBoxOfEachAddInWhileItIsEnabled) {
  for (const VariantCase& v : kVariants) {
    UseVariant(*v.variant, v.module);
    const int box = v.variant == &settings::kQuorVariant ? 6218 : 7218;
    Run([&](TreeFilledDialog& dialog) {
      settings::CpCombart& page = dialog.GetSheet().m_converter;
      dialog.GetSheet().SetActivePage(&page);
      zui::PumpUntilIdle();
      auto altA = [&] {
        dialog.GetTree()->SetFocus();
        MSG msg{};
        msg.hwnd = dialog.GetTree()->GetSafeHwnd();
        msg.message = WM_SYSKEYDOWN;
        msg.wParam = 'a';
        dialog.PreTranslateMessage(&msg);
        zui::PumpUntilIdle();
        return ::SendMessageA(page.GetDlgItem(box)->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
      };
      const bool before = ::SendMessageA(page.GetDlgItem(box)->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
      EXPECT_NE(altA(), before) << v.module;
      ::EnableWindow(page.GetDlgItem(box)->GetSafeHwnd(), FALSE);
      EXPECT_NE(altA(), before) << v.module;  // unchanged while disabled
      dialog.EndDialog(IDCANCEL);
    });
  }
}

}  // namespace

namespace {

TEST_F(VariantNumbers, TheTreeAndTheConfigurationBoxOfEachAddInReloadThePages) {
  // "-Nb0": the Vorn page is left only with a code bank.
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1 -Nb0"}};
  store.sections["PROJECT!MACRO!Release"] = {{"ProjectCompile", "-O2 -Nb0"}};
  store.sections["Debug!F1"] = {{"Compile", "-O3 -Nb0"}};
  for (const VariantCase& v : kVariants) {
    UseVariant(*v.variant, v.module);
    Run([&](TreeFilledDialog& dialog) {
      settings::CpCompile& page = dialog.GetSheet().m_compile;
      dialog.GetSheet().SetActivePage(&page);
      zui::PumpUntilIdle();
      EXPECT_EQ(page.m_optimise, 1) << v.module;
      zui::SimulateUserSelect(dialog.GetDlgItem(v.variant->configurationBox)->GetSafeHwnd(), 1);
      zui::PumpUntilIdle();
      EXPECT_EQ(dialog.GetConfiguration().str(), "Release") << v.module;
      EXPECT_EQ(page.m_optimise, 2) << v.module;
      zui::SimulateUserSelect(dialog.GetDlgItem(v.variant->configurationBox)->GetSafeHwnd(), 0);
      Select(dialog, mainC);
      EXPECT_EQ(page.m_optimise, 3) << v.module;
      dialog.EndDialog(IDCANCEL);
    });
  }
}

}  // namespace
