// The filtering edits and the hexadecimal edit as the user types and
// pastes into them.
#include <gtest/gtest.h>

#include <string>

#include "editctrls.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/zui.h"
#include "win/text.h"

namespace {

class EditControls : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU()));
  }
  void TearDown() override {
    host.DestroyWindow();
    zw::SetActiveCodePage(CP_UTF8);
    zt::SandboxTest::TearDown();
  }
  template <class Edit>
  void Make(Edit& edit, int id = 10) {
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 20), &host, id));
    edit.SetFocus();
  }
  static void Type(CEdit& edit, const std::string& text) {
    for (unsigned char c : text) edit.SendMessage(WM_CHAR, c, 0);
  }
  static std::string Text(CEdit& edit) {
    CString text;
    edit.GetWindowText(text);
    return text.str();
  }
  CWnd host;
};

TEST_F(EditControls, NamesAndOptionTextsRefuseTheirCharacters) {
  settings::CEditAnsi name;
  settings::CEditAnsiExt text;
  settings::CEditExtend extend;
  Make(name, 10);
  Make(text, 11);
  Make(extend, 12);
  extend.m_refused = {' ', '\t'};
  const std::string typed = "C:\\dir\\a.c *?/<>| x";
  name.SetFocus();
  Type(name, typed);
  text.SetFocus();
  Type(text, typed);
  extend.SetFocus();
  Type(extend, typed);
  EXPECT_EQ(Text(name), "C:\\dir\\a.c  x");
  EXPECT_EQ(Text(text), "C:\\dir\\a.c *?/ x");
  EXPECT_EQ(Text(extend), "C:\\dir\\a.c*?/x");
  zui::SimulateUserType(extend.GetSafeHwnd(), "a b");  // pasted: the table's characters only
  EXPECT_EQ(Text(extend), "a b");
}

TEST_F(EditControls, APasteWithARefusedCharacterPutsTheTextAndSelectionBack) {
  settings::CEditAnsi name;
  Make(name);
  Type(name, "abc");
  name.SetSel(1, 2);
  name.SendMessage(WM_CHAR, 'x', 0);  // "axc", caret after x
  int start = 0, end = 0;
  name.GetSel(start, end);
  zui::SimulateUserType(name.GetSafeHwnd(), "a|c");
  EXPECT_EQ(Text(name), "axc");
  int restoredStart = -1, restoredEnd = -1;
  name.GetSel(restoredStart, restoredEnd);
  EXPECT_EQ(restoredStart, start);
  EXPECT_EQ(restoredEnd, end);
}

// What the page puts into a box is shown as it is, refused characters and
// all (a native folder, a stored option), and is the text a refused paste
// brings back; typing still filters.
TEST_F(EditControls, ATextThePageSetsIsShownAsItIs) {
  settings::CEditAnsi name;
  settings::CEditAnsiExt text;
  Make(name, 10);
  Make(text, 11);
  for (auto [edit, set] : {std::pair<CEdit*, const char*>{&name, "/tmp/out"}, {&text, "-o a|b"}}) {
    edit->SetFocus();
    edit->SetWindowText(set);
    EXPECT_EQ(Text(*edit), set);
    edit->SetSel(0, 0);
    Type(*edit, "<x");
    EXPECT_EQ(Text(*edit), std::string("x") + set);
    zui::SimulateUserType(edit->GetSafeHwnd(), "a>b");
    EXPECT_EQ(Text(*edit), std::string("x") + set);
  }
}

TEST_F(EditControls, AMultiByteCharacterIsDroppedWholeInEitherCodePage) {
  struct Case {
    UINT codePage;
    std::string character;
  } cases[] = {{CP_UTF8, "\xE3\x81\x82"}, {932, "\x82\xA0"}, {CP_UTF8, "\xC3\xA9"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(zw::SetActiveCodePage(c.codePage));
    settings::CEditAnsi name;
    Make(name, 20);
    Type(name, "a" + c.character + "b");
    EXPECT_EQ(Text(name), "ab") << c.codePage;
    name.DestroyWindow();
  }
}

TEST_F(EditControls, HexEditKeepsItsPrefixAndPostsEachEdit) {
  settings::CHexEdit hex;
  Make(hex, 30);
  hex.SetWindowText("0x12");
  zui::PumpUntilIdle();
  hex.SetSel(4, 4);
  hex.SendMessage(WM_CHAR, 'g', 0);
  EXPECT_EQ(Text(hex), "0x12");
  MSG msg;
  EXPECT_FALSE(
      PeekMessageA(&msg, host.GetSafeHwnd(), settings::kHexEditChanged, settings::kHexEditChanged, PM_NOREMOVE));
  hex.SendMessage(WM_CHAR, 'A', 0);
  EXPECT_EQ(Text(hex), "0x12A");
  ASSERT_TRUE(PeekMessageA(&msg, host.GetSafeHwnd(), settings::kHexEditChanged, settings::kHexEditChanged, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 30u);
  // Nothing reached the parent at once (a dialog would take it as its
  // set-default-button request).
  EXPECT_FALSE(PeekMessageA(&msg, host.GetSafeHwnd(), settings::kHexEditChanged, settings::kHexEditChanged, PM_REMOVE));

  hex.SetSel(2, 2);
  hex.SendMessage(WM_CHAR, '\b', 0);  // the prefix stays
  EXPECT_EQ(Text(hex), "0x12A");

  // Delete on the x: the layer's edit takes the key as a clear of the
  // character; the control's work is on the key's release.
  hex.SetWindowText("0x12");
  hex.SetSel(1, 2);
  hex.SendMessage(WM_CLEAR, 0, 0);
  hex.SendMessage(WM_KEYUP, VK_DELETE, 0);
  EXPECT_EQ(Text(hex), "0x012");
  hex.SetWindowText("0x");
  hex.SetSel(1, 2);
  hex.SendMessage(WM_CLEAR, 0, 0);
  hex.SendMessage(WM_KEYUP, VK_DELETE, 0);
  EXPECT_EQ(Text(hex), "0x");
  zui::SimulateUserType(hex.GetSafeHwnd(), "zz");
  EXPECT_EQ(Text(hex), "0x");
  zui::PumpUntilIdle();
}

}  // namespace
