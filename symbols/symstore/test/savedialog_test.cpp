// The save options dialog of memory files and the Omf object's use of it.
#include <gtest/gtest.h>

#include <string>

#include "oleaut/bstr.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/savedialog.h"
#include "symstore/services.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "ui/winuser.h"
#include "world.h"

namespace symstoretest {
namespace {

using SaveDialog = World;

std::string SaveItemText(HWND dialog, int id) {
  char buffer[64] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Types a field and leaves it, as the user does with Tab.
void TypeAndLeave(HWND dialog, int id, const char* text) {
  SetDlgItemTextA(dialog, id, text);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
}

TEST_F(SaveDialog, TwoFieldsOfTheRangeGiveTheThird) {
  struct Case {
    const char* start;
    const char* end;
    const char* size;
  };
  const Case cases[] = {{"0x1000", "0x1FFF", "0x1000"}, {"0", "0xFFFFFFFF", "0x100000000"}};
  for (const Case& c : cases) {
    symstore::CSaveMemoryFileConfigDialog dialog;
    std::string size;
    bool okAtStart = true;
    bool okAfter = false;
    zt::ModalHookScope hook([&](HWND hwnd) {
      okAtStart = IsWindowEnabled(GetDlgItem(hwnd, IDOK));
      TypeAndLeave(hwnd, 13410, c.start);
      TypeAndLeave(hwnd, 13411, c.end);
      size = SaveItemText(hwnd, 13412);
      okAfter = IsWindowEnabled(GetDlgItem(hwnd, IDOK));
      zui::PressDialogButton(hwnd, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(okAtStart) << "nothing set yet";
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(c.size, size) << c.start << ".." << c.end;
    EXPECT_TRUE(dialog.m_set);
  }
}

TEST_F(SaveDialog, RefusalsAndErrors) {
  symstore::CSaveMemoryFileConfigDialog dialog;
  int minus = 1;
  int wrapped = 1;
  int output = 1;
  std::string start;
  bool focusBack = false;
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope hook([&](HWND hwnd) {
    SetDlgItemTextA(hwnd, 13411, "0x10");
    SetDlgItemTextA(hwnd, 13410, "-1");
    minus = dialog.Recompute(13410);
    SetDlgItemTextA(hwnd, 13410, "0x20");
    wrapped = dialog.Recompute(13410);
    SetDlgItemTextA(hwnd, 13410, "0x0");
    CheckDlgButton(hwnd, 13409, BST_CHECKED);
    SetDlgItemTextA(hwnd, 13413, "0xFFFFFFF0");
    output = dialog.Recompute(13413);
    SetDlgItemTextA(hwnd, 13413, "");
    TypeAndLeave(hwnd, 13410, "0x20");  // the range error's message
    start = SaveItemText(hwnd, 13410);
    focusBack = GetFocus() == GetDlgItem(hwnd, 13410);
    zui::PressDialogButton(hwnd, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(0, minus) << "a minus sign is refused without a message";
  EXPECT_EQ(-1, wrapped) << "start after end";
  EXPECT_EQ(-2, output) << "the output range leaves the target";
  EXPECT_EQ("0x20", start) << "left as typed";
  EXPECT_TRUE(focusBack);
  // Closing with Cancel while a field is wrong shows no second message.
}

TEST_F(SaveDialog, PrepareSaveAsksOnceOptionsAreMissing) {
  auto& omf = *static_cast<symstore::COmf*>(symstore::SharedOmf());
  BSTR path = zo::BstrFromAnsi("C:\\w\\img.h32");
  {
    zt::ModalHookScope hook([](HWND hwnd) { zui::PressDialogButton(hwnd, IDCANCEL); });
    EXPECT_EQ(S_FALSE, omf.PrepareSave(path));
  }
  {
    zt::ModalHookScope hook([](HWND hwnd) {
      TypeAndLeave(hwnd, 13410, "0x100");
      TypeAndLeave(hwnd, 13412, "0x80");
      zui::PressDialogButton(hwnd, IDOK);
    });
    EXPECT_EQ(S_OK, omf.PrepareSave(path));
  }
  EXPECT_EQ(1, omf.m_saveOptionsSet);
  EXPECT_EQ(0x100u, omf.m_saveStart);
  EXPECT_EQ(0x80u, omf.m_saveSize);
  EXPECT_EQ(0x100u, omf.m_saveOutput) << "no output address: the start";
  EXPECT_EQ(S_OK, omf.PrepareSave(path)) << "set: no dialog";
  SysFreeString(path);
}

}  // namespace
}  // namespace symstoretest
