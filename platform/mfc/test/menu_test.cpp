// CMenu over the window system's menus, the recent-file menu and popup
// tracking.
#include <gtest/gtest.h>

#include "mfc/mfc.h"
#include "testkit/sandbox.h"
#include "ui/zui.h"

namespace {

class MfcMenu : public zt::SandboxTest {
 protected:
  void TearDown() override {
    zui::SetTrackPopupMenuHook(nullptr);
    CMenu::DeleteTempMap();
    zt::SandboxTest::TearDown();
  }
};

TEST_F(MfcMenu, BuildFindCheckGrayRenameDelete) {
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  CMenu file;
  ASSERT_TRUE(file.CreatePopupMenu());
  file.AppendMenu(MF_STRING, 100, "&Open");
  file.AppendMenu(MF_STRING, 101, "&Save");
  file.AppendMenu(MF_SEPARATOR);
  file.AppendMenu(MF_STRING, 102, "E&xit");
  CMenu recent;
  recent.CreatePopupMenu();
  recent.AppendMenu(MF_STRING, 200, "one");
  file.InsertMenu(2, MF_BYPOSITION | MF_POPUP, recent.Detach().v, "&Recent");
  bar.AppendMenu(MF_POPUP, file.Detach().v, "&File");

  EXPECT_EQ(bar.GetMenuItemCount(), 1u);
  CMenu* sub = bar.GetSubMenu(0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetMenuItemCount(), 5u);
  EXPECT_EQ(sub->GetMenuItemID(0), 100u);
  EXPECT_EQ(sub->GetMenuItemID(2), static_cast<UINT>(-1));  // a pop-up
  EXPECT_EQ(sub->GetMenuItemID(3), 0u);                     // a separator
  CString text;
  bar.GetMenuString(200, text, MF_BYCOMMAND);  // found in a nested pop-up
  EXPECT_EQ(text, CString("one"));
  sub->GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, CString("&Save"));

  EXPECT_EQ(bar.CheckMenuItem(101, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
  EXPECT_EQ(bar.CheckMenuItem(101, MF_CHECKED), static_cast<UINT>(MF_CHECKED));
  bar.EnableMenuItem(102, MF_GRAYED);
  EXPECT_TRUE(bar.GetMenuState(102, MF_BYCOMMAND) & MF_GRAYED);
  bar.ModifyMenu(100, MF_BYCOMMAND | MF_STRING, 100, "&Open...\tCtrl+O");
  EXPECT_TRUE(bar.SetMenuItemData(100, 0xABCD));
  EXPECT_EQ(bar.GetMenuItemData(100), 0xABCDu);
  EXPECT_EQ(zui::DumpMenu(bar.m_hMenu),
            "&File\n  &Open...\tCtrl+O [100]\n  &Save [101] checked\n  &Recent\n    one [200]\n  ----\n"
            "  E&xit [102] grayed\n");

  EXPECT_TRUE(bar.DeleteMenu(101, MF_BYCOMMAND));
  EXPECT_FALSE(bar.DeleteMenu(101, MF_BYCOMMAND));
  EXPECT_TRUE(sub->RemoveMenu(1, MF_BYPOSITION));  // the pop-up, kept alive
  EXPECT_EQ(sub->GetMenuItemCount(), 3u);
  EXPECT_EQ(bar.GetMenuState(200, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MfcMenu, HandlesMapToObjects) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);
  EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
  HMENU raw = ::CreatePopupMenu();
  CMenu* temp = CMenu::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(CMenu::FromHandle(raw), temp);  // the same temporary
  EXPECT_EQ(CMenu::FromHandlePermanent(raw), nullptr);
  CMenu::DeleteTempMap();
  EXPECT_TRUE(::IsMenu(raw));  // the temporary did not own the menu
  HMENU h = menu.Detach();
  EXPECT_EQ(CMenu::FromHandlePermanent(h), nullptr);
  {
    CMenu owner;
    owner.Attach(h);
  }
  EXPECT_FALSE(::IsMenu(h));  // a CMenu destroys the menu it holds
  ::DestroyMenu(raw);
}

TEST_F(MfcMenu, TrackPopupMenuAsksTheHook) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 7, "Seven");
  zui::SetTrackPopupMenuHook([](HMENU, UINT, int, int, HWND) -> UINT { return 7; });
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner), 7);
  owner.DestroyWindow();
}

TEST_F(MfcMenu, RecentFileListMenuAndProfile) {
  CWinApp app("MruTest");
  app.SetRegistryKey("Vendor");
  CRecentFileList mru(0, "Recent File List", "File%d", 4, 30);
  mru.Add("C:\\work\\a.txt");
  mru.Add("C:\\work\\b & c.txt");
  mru.Add("C:\\WORK\\A.TXT");  // already listed (any case): moves to the top, as given
  EXPECT_EQ(mru[0], CString("C:\\WORK\\A.TXT"));
  EXPECT_EQ(mru[1], CString("C:\\work\\b & c.txt"));
  EXPECT_TRUE(mru[2].IsEmpty());
  for (const char* p : {"C:\\1", "C:\\2", "C:\\3"}) mru.Add(p);
  EXPECT_EQ(mru[3], CString("C:\\WORK\\A.TXT"));  // b dropped out
  mru.WriteList();
  CRecentFileList back(0, "Recent File List", "File%d", 4, 30);
  back.ReadList();
  EXPECT_EQ(back[0], CString("C:\\3"));
  EXPECT_EQ(back[3], CString("C:\\WORK\\A.TXT"));
  EXPECT_EQ(app.GetProfileString("Recent File List", "File2"), CString("C:\\2"));

  // The update handler replaces the placeholder item with the entries.
  SetCurrentDirectoryA("C:\\");
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 57600, "&New");
  menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 57665, "E&xit");
  back.Remove(1);
  back.Add("C:\\work\\b & c.txt");
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nIndex = 1;
  ui.m_nID = ID_FILE_MRU_FILE1;
  ui.m_nIndexMax = menu.GetMenuItemCount();
  back.UpdateMenu(&ui);
  EXPECT_EQ(zui::DumpMenu(menu.m_hMenu),
            "&New [57600]\n&1 work\\b && c.txt [57616]\n&2 3 [57617]\n&3 1 [57618]\n"
            "&4 WORK\\A.TXT [57619]\n----\nE&xit [57665]\n");
  EXPECT_EQ(ui.m_nIndex, 4u);
  EXPECT_EQ(ui.m_nIndexMax, 7u);

  // Without entries the placeholder comes back disabled.
  CRecentFileList empty(0, "Other", "File%d", 4);
  empty.m_strOriginal = "Recent File";
  CCmdUI ui2;
  ui2.m_pMenu = &menu;
  ui2.m_nIndex = 1;
  ui2.m_nID = ID_FILE_MRU_FILE1;
  empty.UpdateMenu(&ui2);
  EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(MfcMenu, AbbreviatedNames) {
  struct Case {
    const char* path;
    int max;
    BOOL atLeastName;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\work\\proj\\src\\main.c", 20, TRUE, "C:\\work\\...\\main.c"},
      {"C:\\work\\proj\\src\\main.c", 10, TRUE, "main.c"},
      {"C:\\work\\proj\\src\\main.c", 5, TRUE, "main.c"},
      {"C:\\work\\proj\\src\\main.c", 5, FALSE, ""},
      {"C:\\work\\proj\\src\\main.c", 30, TRUE, "C:\\work\\proj\\src\\main.c"},
      {"\\\\server\\share\\dir\\sub\\file.txt", 28, TRUE, "\\\\server\\share\\...\\file.txt"},
  };
  for (const Case& c : cases) {
    char buf[MAX_PATH];
    std::strcpy(buf, c.path);
    zmfc::AbbreviateName(buf, c.max, c.atLeastName);
    EXPECT_STREQ(buf, c.expected) << c.path << " " << c.max;
  }
}

}  // namespace
