// The edit window's context menu, its teardown and the page-setup texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/pagesetup.h"
#include "mfc/menu.h"
#include "view_support.h"

namespace {

using scribe_test::At;

class ContextMenuTest : public scribe_test::EditViewTest {
 protected:
  void TearDown() override {
    zui::SetTrackPopupMenuHook(nullptr);
    EditViewTest::TearDown();
  }
  // Opens the menu with a point in screen coordinates and keeps what was
  // shown.
  void Open(CPoint screen) {
    zui::SetTrackPopupMenuHook([this](HMENU menu, UINT, int x, int y, HWND owner) -> UINT {
      items_ = zui::MenuTree(menu);
      at_ = CPoint(x, y);
      owner_ = owner;
      return 0;
    });
    ctrl_->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(ctrl_->GetSafeHwnd())),
                       MAKELPARAM(screen.x, screen.y));
  }
  const zui::MenuNode* Item(UINT id) {
    for (const auto& n : items_)
      if (n.id == id && !n.separator()) return &n;
    return nullptr;
  }
  std::vector<zui::MenuNode> items_;
  CPoint at_;
  HWND owner_;
};

TEST_F(ContextMenuTest, EntriesFollowTheStateAndExtraItemsComeLast) {
  Load("abc def\r\n");
  view().SelectPositions(At(edit(), 1, 0), At(edit(), 1, 3), FALSE);
  edit().SetReadOnly(TRUE);
  view().AddContextMenuItem(MF_STRING, "First", 501);
  view().AddContextMenuItem(MF_STRING | MF_GRAYED, "Second", 502);
  view().AddContextMenuItem(MF_STRING, "Third", 503);
  EXPECT_TRUE(view().RemoveContextMenuItem(502));
  EXPECT_TRUE(view().RemoveContextMenuItem(999));
  SetClipboardText("x");
  CPoint p(10, 3);
  ctrl_->ClientToScreen(&p);
  Open(p);
  ASSERT_EQ(items_.size(), 10u);
  std::vector<std::string> texts;
  for (const auto& n : items_) texts.push_back(n.separator() ? "-" : n.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "-", "Toggle &Bookmark",
                                             "First", "Third"}));
  EXPECT_TRUE(Item(ID_EDIT_UNDO)->grayed());
  EXPECT_TRUE(Item(ID_EDIT_REDO)->grayed());
  EXPECT_TRUE(Item(ID_EDIT_CUT)->grayed());
  EXPECT_FALSE(Item(ID_EDIT_COPY)->grayed());
  EXPECT_TRUE(Item(ID_EDIT_PASTE)->grayed());
  EXPECT_FALSE(Item(ID_SEC_TOGGLE_BOOKMARK)->grayed());
  EXPECT_EQ(at_, p);
  EXPECT_EQ(owner_, ctrl_->GetSafeHwnd());
}

TEST_F(ContextMenuTest, FromTheKeyboardItOpensAtTheClientCornerWithoutMovingTheCaret) {
  Load("abc\r\ndef\r\n");
  view().GoToLine(2, 2, FALSE);
  Open(CPoint(-1, -1));
  CPoint corner(5, 5);
  ctrl_->ClientToScreen(&corner);
  EXPECT_EQ(at_, corner);
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 2);
  EXPECT_FALSE(items_.empty());
  // A click elsewhere moves the caret there first.
  CPoint p(1, 1);
  ctrl_->ClientToScreen(&p);
  Open(p);
  EXPECT_EQ(view().m_nCaretLine, 1);
}

TEST_F(ContextMenuTest, AShortCaptionArrayFallsBackToTheBuiltInCaptions) {
  Load("abc\r\n");
  view().m_menuTexts.RemoveAll();
  view().m_menuTexts.Add("Only");
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  EXPECT_TRUE(view().BuildContextMenu(&menu));
  EXPECT_EQ(zui::MenuTree(menu.GetSafeHmenu()).front().text, "&Undo");
  menu.DestroyMenu();
}

// ------------------------------------------------------------ page setup

class PageSetupTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    zui::ClearMessageBoxes();
    const char* tz = std::getenv("TZ");
    savedTz_ = tz != nullptr ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
    app_ = std::make_unique<CWinApp>("ScribePageSetup");
    app_->SetRegistryKey("Scribe");
  }
  void TearDown() override {
    app_.reset();
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    SandboxTest::TearDown();
  }
  static std::string Expected(const char* format, time_t t) {
    struct tm local {};
    localtime_r(&t, &local);
    char buffer[256];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
  }
  std::unique_ptr<CWinApp> app_;
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(PageSetupTest, DefaultsGiveTheFileNameTimeAndPageNumber) {
  OEPageSetupDlg dlg;
  dlg.LoadPageSetup();
  const time_t t = 1075723200;  // 2 February 2004, 12:00 UTC
  CString header, footer;
  dlg.FormatHeader(header, t, "main.c", 3);
  dlg.FormatFooter(footer, t, "main.c", 3);
  EXPECT_EQ(std::string(header.GetString()), "main.c " + Expected("%c", t));
  EXPECT_STREQ(footer, "Page: 3");
  dlg.FormatHeader(header, t, nullptr, 3);
  EXPECT_EQ(std::string(header.GetString()), " " + Expected("%c", t));
}

TEST_F(PageSetupTest, OnlyTheFirstCodesAreReplacedAndLongResultsComeOutEmpty) {
  OEPageSetupDlg dlg;
  dlg.LoadPageSetup();
  CString out;
  struct Case {
    const char* pattern;
    const char* file;
    std::string expected;
  };
  const std::string name127(127, 'x');
  const Case cases[] = {
      {"&p of &p", "a.c", "7 of &p"},
      {"[&f]", "a%d.c", "[a%d.c]"},  // a "%" of the name stays as it is
      {"&f", name127.c_str(), name127},
  };
  for (const Case& c : cases) {
    dlg.m_header = c.pattern;
    dlg.FormatHeader(out, 0, c.file, 7);
    EXPECT_EQ(std::string(out.GetString()), c.expected) << c.pattern;
  }
  const std::string longName(128, 'x');
  dlg.m_footer = "&f";
  dlg.FormatFooter(out, 0, longName.c_str(), 1);
  EXPECT_STREQ(out, "");
}

TEST_F(PageSetupTest, OkWritesTheFourValuesAndCancelNone) {
  {
    OEPageSetupDlg dlg;
    dlg.LoadPageSetup();
    EXPECT_EQ(dlg.m_headerTime, 0);
    zt::ModalHookScope hook([](HWND d) {
      SetDlgItemTextA(d, 104, "H &p");
      SetDlgItemTextA(d, 107, "F &f");
      zui::ClickButton(GetDlgItem(d, 110));
      zui::PressDialogButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  EXPECT_STREQ(app_->GetProfileString("PageSetup", "Header", "none"), "none");
  // OK through a window's Page Setup command.
  auto parent = std::make_unique<CWnd>();
  ASSERT_TRUE(parent->CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  auto ctrl = std::make_unique<SECEditCtrl>();
  ASSERT_TRUE(ctrl->Create(nullptr, "SECEdit", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 80), parent.get(), 100));
  {
    zt::ModalHookScope hook([](HWND d) {
      SetDlgItemTextA(d, 104, "H &p");
      SetDlgItemTextA(d, 107, "F &f");
      zui::ClickButton(GetDlgItem(d, 110));
      zui::ClickButton(GetDlgItem(d, 112));
      zui::PressDialogButton(d, IDOK);
    });
    ctrl->SendMessage(WM_COMMAND, ID_SEC_PAGE_SETUP, 0);
  }
  EXPECT_STREQ(app_->GetProfileString("PageSetup", "Header", ""), "H &p");
  EXPECT_STREQ(app_->GetProfileString("PageSetup", "Footer", ""), "F &f");
  EXPECT_EQ(app_->GetProfileInt("PageSetup", "HeaderTime", 0), 1u);
  EXPECT_EQ(app_->GetProfileInt("PageSetup", "FooterTime", 0), 1u);
  ctrl->DestroyWindow();
  ctrl.reset();
  parent->DestroyWindow();
}

}  // namespace
