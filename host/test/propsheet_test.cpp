// The host's property sheets: button layout, OK enabling and the New
// dialog's OK handling.
#include "zelt/propsheet.h"

#include <gtest/gtest.h>

#include "mfc/app.h"
#include "mfc/globals.h"
#include "testkit/sandbox.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/module.h"

namespace {

class HostSheet : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    resources = LoadLibraryA((zt::TestBinDir() + "/HostTestRES.DLL").c_str());
    ASSERT_TRUE(resources);
    AfxSetResourceHandle(resources);
  }
  void TearDown() override {
    zui::SetModalHook(nullptr);
    zt::SandboxTest::TearDown();
  }
  HINSTANCE resources;
};

struct ButtonState {
  bool visible = false;
  bool enabled = false;
  RECT rect{};
};

ButtonState StateOf(HWND dialog, int id) {
  ButtonState s;
  HWND button = GetDlgItem(dialog, id);
  if (!button) return s;
  s.visible = (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0;
  s.enabled = IsWindowEnabled(button) != FALSE;
  GetWindowRect(button, &s.rect);
  return s;
}

TEST_F(HostSheet, HelpAndApplyAreHiddenAndOkFollowsTheFlag) {
  for (BOOL allow : {FALSE, TRUE}) {
    CPropertyPage page(301);
    zelt::CMyPropertySheet sheet(allow, 300, nullptr, &page);
    ButtonState ok, cancel, help, apply;
    RECT client{};
    POINT origin{0, 0};
    zui::SetModalHook([&](HWND dialog) {
      ok = StateOf(dialog, IDOK);
      cancel = StateOf(dialog, IDCANCEL);
      help = StateOf(dialog, 9);
      apply = StateOf(dialog, 12321);
      GetClientRect(dialog, &client);
      ClientToScreen(dialog, &origin);
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_FALSE(help.visible);
    EXPECT_FALSE(apply.visible);
    EXPECT_EQ(allow != FALSE, ok.enabled);
    EXPECT_EQ(client.right - 8, cancel.rect.right - origin.x);
    EXPECT_EQ(client.bottom - 6, cancel.rect.bottom - origin.y);
    EXPECT_EQ(cancel.rect.left - 8, ok.rect.right);
    EXPECT_EQ(cancel.rect.top, ok.rect.top);
  }
}

class NewPage : public CPropertyPage, public zelt::CMyCustomSheetPage {
 public:
  NewPage() : CPropertyPage(301) {}
  BOOL PrepareCreate() override {
    ++prepared;
    return prepareAnswer;
  }
  BOOL CreateItem() override {
    ++created;
    hiddenWhileCreating = !(GetParent()->GetStyle() & WS_VISIBLE);
    return createAnswer;
  }
  int prepared = 0;
  int created = 0;
  BOOL prepareAnswer = FALSE;
  BOOL createAnswer = FALSE;
  bool hiddenWhileCreating = false;
};

TEST_F(HostSheet, NewDialogOkPreparesThenCreatesAndStaysOpenOnFailure) {
  NewPage page;
  zelt::CMyCustomPropertySheet sheet(TRUE, 300, nullptr, &page);
  bool stayedAfterRefusal = false, shownAgain = false;
  zui::SetModalHook([&](HWND dialog) {
    zui::PressDialogButton(dialog, IDOK);  // PrepareCreate refuses
    stayedAfterRefusal = IsWindow(dialog) && page.created == 0;
    page.prepareAnswer = TRUE;
    zui::PressDialogButton(dialog, IDOK);  // CreateItem fails
    shownAgain = (GetWindowLongA(dialog, GWL_STYLE) & WS_VISIBLE) != 0;
    page.createAnswer = TRUE;
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_TRUE(stayedAfterRefusal);
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(3, page.prepared);
  EXPECT_EQ(2, page.created);
  EXPECT_TRUE(page.hiddenWhileCreating);
}

}  // namespace
