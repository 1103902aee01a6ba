// Choosing the PIC base and an overload through the Omf object.
#include <gtest/gtest.h>

#include <string>

#include "evalworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/services.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "ui/winuser.h"

namespace evaltest {
namespace {

class Pic : public EvalWorld {
 protected:
  void SetUp() override {
    EvalWorld::SetUp();
    program->picSection = 1;
    program->picOffset = 0x1000;
    symstore::SharedOmf()->QueryInterface(symstore::IID_IOmf, reinterpret_cast<void**>(omf.GetAddressOf()));
  }
  static std::string EditText(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  bool Relocated() {
    for (long id : host->NotificationIds())
      if (id == symstore::kNotifyPicRelocated) return true;
    return false;
  }

  zc::ComPtr<symstore::IOmf> omf;
};

TEST_F(Pic, LabelValueIsAppliedWithoutTheDialog) {
  program->AddConstant(mainModule, "_PIC_LABEL_00", 16)->text = "(0x8000)";
  VARIANT_BOOL changed = VARIANT_FALSE;
  ASSERT_EQ(S_OK, omf->AskPicBase(VARIANT_TRUE, &changed));
  EXPECT_EQ(VARIANT_TRUE, changed);
  EXPECT_EQ(std::vector<std::int32_t>{0x7000}, program->relocations);
  EXPECT_TRUE(Relocated());
  EXPECT_EQ(0x8000, debugger->profileInts["Program/PicDefault_00"]);

  program->relocations.clear();
  ASSERT_EQ(S_OK, omf->AskPicBase(VARIANT_TRUE, &changed));
  EXPECT_TRUE(program->relocations.empty()) << "already at the base";
}

TEST_F(Pic, RememberedBaseIsOfferedAndEdited) {
  debugger->profileStrings["Program/PicDefault_00"] = "36864";
  debugger->profileInts["Program/PicDefault_00"] = 0x9000;
  std::string offered;
  bool picWritable = false;
  bool pidReadOnly = false;
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope hook([&](HWND dialog) {
    offered = EditText(dialog, 13414);
    picWritable = !(GetWindowLongA(GetDlgItem(dialog, 13414), GWL_STYLE) & ES_READONLY);
    pidReadOnly = GetWindowLongA(GetDlgItem(dialog, 13415), GWL_STYLE) & ES_READONLY;
    SetDlgItemTextA(dialog, 13414, "0x9000x");
    zui::PressDialogButton(dialog, IDOK);  // refused with a warning; the dialog stays
    SetDlgItemTextA(dialog, 13414, "0xA000");
    zui::PressDialogButton(dialog, IDOK);
  });
  VARIANT_BOOL changed = VARIANT_FALSE;
  ASSERT_EQ(S_OK, omf->AskPicBase(VARIANT_TRUE, &changed));
  CString expected;
  symstore::FormatTargetAddress(0x9000, expected);
  EXPECT_EQ(std::string(static_cast<LPCSTR>(expected)), offered);
  EXPECT_TRUE(picWritable);
  EXPECT_TRUE(pidReadOnly);
  EXPECT_EQ(std::vector<std::int32_t>{0x9000}, program->relocations);
  EXPECT_EQ(0xA000, debugger->profileInts["Program/PicDefault_00"]);
}

TEST_F(Pic, NothingToRelocate) {
  program->picSection = 0;
  VARIANT_BOOL changed = VARIANT_TRUE;
  EXPECT_EQ(S_FALSE, omf->AskPicBase(VARIANT_TRUE, &changed));
  EXPECT_EQ(VARIANT_FALSE, changed);
  EXPECT_TRUE(program->relocations.empty());
}

TEST_F(Pic, SeveralOverloadsAreChosenInTheDialog) {
  program->AddFunction(mainModule, "over(int)", 0x1310, 0x131F);
  program->AddFunction(mainModule, "over(char)", 0x1320, 0x132F);
  BSTR choice = nullptr;
  {
    zt::ModalHookScope hook([](HWND dialog) {
      SendDlgItemMessageA(dialog, 13416, LB_SETCURSEL, 0, 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(13416, LBN_SELCHANGE), 0);
      zui::PressDialogButton(dialog, IDOK);
    });
    ASSERT_EQ(S_OK, omf->ChooseOverload(CComBSTR("over").m_str, &choice));
  }
  EXPECT_EQ("over(int)", zo::AnsiFromBstr(choice));
  SysFreeString(choice);
  choice = nullptr;
  {
    zt::ModalHookScope hook([](HWND dialog) {
      zui::PressDialogButton(dialog, IDOK);  // without a choice OK does nothing
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(S_FALSE, omf->ChooseOverload(CComBSTR("over").m_str, &choice));
  }
  EXPECT_EQ(nullptr, choice);
}

}  // namespace
}  // namespace evaltest
