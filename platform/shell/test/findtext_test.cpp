// The modeless Find and Replace common dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/commdlg.h"
#include "shell/findtext.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace {

// The notifications the owner received: the flags and the texts.
struct Seen {
  DWORD flags;
  std::string find;
  std::string replace;
};
std::vector<Seen> g_seen;

// Handles the message FINDMSGSTRINGA registers; its number is assigned at run time, so it is
// compared in an if and not in a switch. The flags and texts are copied while the message is
// handled, because lParam points to a record that later notifications reuse. A null replacement
// text is stored as "".
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == RegisterWindowMessageA(FINDMSGSTRINGA)) {
    const auto* fr = reinterpret_cast<const FINDREPLACEA*>(lParam);
    g_seen.push_back({fr->Flags, fr->lpstrFindWhat, fr->lpstrReplaceWith ? fr->lpstrReplaceWith : ""});
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class FindTextTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // The list is shared by the tests of this file, so it must start empty for their counts to
    // hold.
    g_seen.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = "FindOwner";
    RegisterClassA(&wc);
    owner_ = CreateWindowExA(0, "FindOwner", "owner", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(owner_);
    fr_ = FINDREPLACEA{};
    fr_.lStructSize = sizeof fr_;
    fr_.hwndOwner = owner_;
    // The dialogs are modeless and go on using the record and both buffers after the opening call
    // returns, so these are members of the fixture and not locals of SetUp.
    fr_.lpstrFindWhat = find_;
    fr_.wFindWhatLen = sizeof find_;
    fr_.lpstrReplaceWith = replace_;
    fr_.wReplaceWithLen = sizeof replace_;
  }
  void TearDown() override {
    if (IsWindow(owner_)) DestroyWindow(owner_);
    SandboxTest::TearDown();
  }
  HWND owner_;
  FINDREPLACEA fr_{};
  char find_[64] = "abc";
  char replace_[64] = "xyz";
};

TEST_F(FindTextTest, ButtonsReachTheOwnerWithTheTextsAndOptions) {
  // The flags preset the options: FR_MATCHCASE shows up below as a checked 1041.
  fr_.Flags = FR_DOWN | FR_MATCHCASE;
  HWND dlg = ReplaceTextA(&fr_);
  ASSERT_TRUE(dlg);
  char text[64] = {};
  GetDlgItemTextA(dlg, 1152, text, sizeof text);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(IsDlgButtonChecked(dlg, 1041), BST_CHECKED);
  SetDlgItemTextA(dlg, 1152, "def");
  SetDlgItemTextA(dlg, 1153, "");
  CheckDlgButton(dlg, 1040, BST_CHECKED);
  zui::PressDialogButton(dlg, IDOK);
  zui::PressDialogButton(dlg, 1024);
  zui::PressDialogButton(dlg, 1025);
  ASSERT_EQ(g_seen.size(), 3u);
  // Masking with the three action flags shows that exactly one is set; the option flags travel in
  // the same word.
  EXPECT_EQ(g_seen[0].flags & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL), static_cast<DWORD>(FR_FINDNEXT));
  EXPECT_TRUE(g_seen[0].flags & FR_WHOLEWORD);
  EXPECT_TRUE(g_seen[0].flags & FR_MATCHCASE);
  EXPECT_TRUE(g_seen[0].flags & FR_DOWN);
  EXPECT_EQ(g_seen[0].find, "def");
  EXPECT_EQ(g_seen[0].replace, "");
  EXPECT_TRUE(g_seen[1].flags & FR_REPLACE);
  EXPECT_TRUE(g_seen[2].flags & FR_REPLACEALL);
  // Cancelling also notifies the owner, as a fourth record with FR_DIALOGTERM, and the dialog
  // window is gone afterwards.
  zui::PressDialogButton(dlg, IDCANCEL);
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_TRUE(g_seen[3].flags & FR_DIALOGTERM);
  EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(FindTextTest, FindHasNoReplaceButtonsAndUpIsNotDown) {
  // FR_DOWN is left out, so the dialog starts with 1056 checked and the notification comes back
  // without FR_DOWN.
  fr_.Flags = FR_HIDEWHOLEWORD;
  HWND dlg = FindTextA(&fr_);
  ASSERT_TRUE(dlg);
  EXPECT_FALSE(GetDlgItem(dlg, 1024));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1040)));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 1056), BST_CHECKED);
  zui::PressDialogButton(dlg, IDOK);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_FALSE(g_seen[0].flags & FR_DOWN);
  DestroyWindow(dlg);
}

TEST_F(FindTextTest, IncompleteRecordsAndMissingTemplatesAreRefused) {
  FINDREPLACEA bad = fr_;
  bad.lStructSize = 4;
  EXPECT_FALSE(FindTextA(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  // Each case starts again from the valid record, so only the field changed next can cause the
  // refusal.
  bad = fr_;
  bad.lpstrReplaceWith = nullptr;
  EXPECT_FALSE(ReplaceTextA(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  bad = fr_;
  bad.Flags = FR_ENABLETEMPLATE;
  bad.lpTemplateName = "NoSuchTemplate";
  EXPECT_FALSE(FindTextA(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
}

}  // namespace
