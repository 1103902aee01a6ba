// Menus and accelerator tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/ui.h"

namespace {

class UiMenu : public zt::SandboxTest {};

// File (New, Open, ---, Recent > (One, Two), Exit) and View (Toolbar).
struct Bar {
  HMENU bar, file, recent, view;
  Bar() {
    bar = CreateMenu();
    file = CreatePopupMenu();
    recent = CreatePopupMenu();
    view = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&New\tCtrl+N");
    AppendMenuA(file, MF_STRING, 101, "&Open...");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(recent, MF_STRING, 200, "One");
    AppendMenuA(recent, MF_STRING, 201, "Two");
    AppendMenuA(file, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(recent)), "&Recent");
    AppendMenuA(file, MF_STRING, 102, "E&xit");
    AppendMenuA(view, MF_STRING | MF_CHECKED, 300, "&Toolbar");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(file)), "&File");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(view)), "&View");
  }
};

TEST_F(UiMenu, ItemsAreFoundByPositionAndByCommandThroughSubMenus) {
  Bar m;
  EXPECT_EQ(GetMenuItemCount(m.bar), 2);
  EXPECT_EQ(GetSubMenu(m.bar, 0), m.file);
  EXPECT_EQ(GetMenuItemID(m.file, 1), 101u);
  EXPECT_EQ(GetMenuItemID(m.file, 3), 0xFFFFFFFFu);  // a pop-up
  EXPECT_EQ(GetMenuItemID(m.file, 2), 0u);           // a separator
  EXPECT_EQ(GetMenuItemID(m.file, 9), 0xFFFFFFFFu);
  char text[32];
  EXPECT_EQ(GetMenuStringA(m.bar, 201, text, sizeof text, MF_BYCOMMAND), 3);  // two levels down
  EXPECT_STREQ(text, "Two");
  EXPECT_EQ(GetMenuStringA(m.bar, 201, nullptr, 0, MF_BYCOMMAND), 3);
  EXPECT_EQ(GetMenuStringA(m.file, 0, text, 5, MF_BYPOSITION), 4);
  EXPECT_STREQ(text, "&New");
  EXPECT_EQ(GetMenuState(m.bar, 300, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m.file, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(m.bar, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_EQ(zui::DumpMenu(m.bar),
            "&File\n"
            "  &New\tCtrl+N [100]\n"
            "  &Open... [101]\n"
            "  ----\n"
            "  &Recent\n"
            "    One [200]\n"
            "    Two [201]\n"
            "  E&xit [102]\n"
            "&View\n"
            "  &Toolbar [300] checked\n");
  DestroyMenu(m.bar);
}

TEST_F(UiMenu, ItemsAreCheckedGreyedRenamedInsertedAndDeleted) {
  Bar m;
  EXPECT_EQ(CheckMenuItem(m.bar, 101, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m.bar, 101, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m.bar, 999, MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(EnableMenuItem(m.bar, 200, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m.bar, 200, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m.file, 0, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m.bar, 999, MF_GRAYED), -1);
  EXPECT_TRUE(ModifyMenuA(m.bar, 102, MF_BYCOMMAND | MF_STRING, 103, "&Quit"));
  EXPECT_EQ(GetMenuItemID(m.file, 4), 103u);
  EXPECT_TRUE(InsertMenuA(m.bar, 201, MF_BYCOMMAND | MF_STRING, 202, "One and a half"));
  EXPECT_EQ(GetMenuItemID(m.recent, 1), 202u);
  EXPECT_TRUE(InsertMenuA(m.file, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED, 99, "First"));
  // By a command the menu does not hold (-1 as an add-in passes it): appended.
  const int items = GetMenuItemCount(m.recent);
  EXPECT_TRUE(InsertMenuA(m.recent, 0xFFFFFFFFu, MF_BYCOMMAND | MF_STRING, 250, "Appended"));
  ASSERT_EQ(GetMenuItemCount(m.recent), items + 1);
  EXPECT_EQ(GetMenuItemID(m.recent, items), 250u);
  EXPECT_TRUE(DeleteMenu(m.recent, 250, MF_BYCOMMAND));
  EXPECT_TRUE(DeleteMenu(m.bar, 101, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(m.bar, 101, MF_BYCOMMAND));
  EXPECT_EQ(zui::DumpMenu(m.file),
            "First [99] grayed\n"
            "&New\tCtrl+N [100] grayed\n"
            "----\n"
            "&Recent\n"
            "  One [200]\n"
            "  One and a half [202]\n"
            "  Two [201]\n"
            "&Quit [103]\n");
  // RemoveMenu keeps the sub-menu, DeleteMenu destroys it.
  EXPECT_TRUE(RemoveMenu(m.file, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(m.recent));
  EXPECT_TRUE(InsertMenuA(m.file, 0, MF_BYPOSITION | MF_POPUP,
                          static_cast<UINT_PTR>(static_cast<std::uint32_t>(m.recent)), "Recent"));
  EXPECT_TRUE(DeleteMenu(m.file, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(m.recent));
  // ModifyMenu that drops a pop-up destroys it too.
  HMENU sub = CreatePopupMenu();
  AppendMenuA(m.view, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(sub)), "Sub");
  EXPECT_TRUE(ModifyMenuA(m.view, 1, MF_BYPOSITION | MF_STRING, 301, "Plain"));
  EXPECT_FALSE(IsMenu(sub));
  // DestroyMenu takes the whole tree.
  EXPECT_TRUE(DestroyMenu(m.bar));
  EXPECT_FALSE(IsMenu(m.file));
  EXPECT_FALSE(IsMenu(m.view));
  EXPECT_EQ(GetMenuItemCount(m.bar), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

TEST_F(UiMenu, ItemInfoReadsAndWritesEveryField) {
  Bar m;
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA | MIIM_SUBMENU | MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoA(m.file, 3, TRUE, &mi));
  EXPECT_EQ(mi.cch, 7u);  // no buffer: the length
  EXPECT_EQ(mi.hSubMenu, m.recent);
  EXPECT_EQ(mi.wID, static_cast<UINT>(static_cast<std::uint32_t>(m.recent)));
  char buf[4];
  mi.dwTypeData = buf;
  mi.cch = sizeof buf;
  ASSERT_TRUE(GetMenuItemInfoA(m.file, 3, TRUE, &mi));
  EXPECT_STREQ(buf, "&Re");
  EXPECT_EQ(mi.cch, 3u);
  MENUITEMINFOA set{};
  set.cbSize = sizeof set;
  set.fMask = MIIM_STRING | MIIM_DATA | MIIM_STATE;
  char text[] = "Status &Bar";
  set.dwTypeData = text;
  set.dwItemData = 0xFEEDFACECAFEull;
  set.fState = MFS_CHECKED | MFS_DEFAULT;
  ASSERT_TRUE(SetMenuItemInfoA(m.bar, 300, FALSE, &set));
  auto tree = zui::MenuTree(m.bar);
  ASSERT_EQ(tree.size(), 2u);
  const auto& item = tree[1].children[0];
  EXPECT_EQ(item.text, "Status &Bar");
  EXPECT_EQ(item.data, 0xFEEDFACECAFEull);
  EXPECT_TRUE(item.checked());
  EXPECT_EQ(GetMenuDefaultItem(m.view, FALSE, 0), 300u);
  // Inserting by MENUITEMINFO, and a bad size.
  MENUITEMINFOA add{};
  add.cbSize = sizeof add;
  add.fMask = MIIM_ID | MIIM_STRING;
  add.wID = 301;
  char name[] = "Grid";
  add.dwTypeData = name;
  EXPECT_TRUE(InsertMenuItemA(m.view, 0, TRUE, &add));
  EXPECT_EQ(GetMenuItemID(m.view, 0), 301u);
  add.cbSize = 3;
  EXPECT_FALSE(InsertMenuItemA(m.view, 0, TRUE, &add));
  // Radio items in a range.
  AppendMenuA(m.view, MF_STRING, 302, "A");
  AppendMenuA(m.view, MF_STRING, 303, "B");
  EXPECT_TRUE(CheckMenuRadioItem(m.view, 301, 303, 302, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(m.view, 302, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK),
            static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK));
  EXPECT_FALSE(GetMenuState(m.view, 300, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(CheckMenuRadioItem(m.view, 301, 303, 200, MF_BYCOMMAND));
  DestroyMenu(m.bar);
}

TEST_F(UiMenu, WindowMenusSystemMenusAndPopups) {
  zt::MessageRecorder rec;
  HWND h = rec.create("frame");
  Bar m;
  EXPECT_TRUE(SetMenu(h, m.bar));
  EXPECT_EQ(GetMenu(h), m.bar);
  EXPECT_TRUE(DrawMenuBar(h));
  HMENU sys = GetSystemMenu(h, FALSE);
  EXPECT_EQ(GetSystemMenu(h, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  EXPECT_EQ(GetMenuItemID(sys, 6), static_cast<UINT>(SC_CLOSE));
  // The popup hook picks the command; disabled items cannot be picked.
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND owner) -> UINT {
    EXPECT_EQ(menu, m.file);
    EXPECT_EQ(owner, h);
    return 101;
  });
  EXPECT_EQ(TrackPopupMenu(m.file, TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, 0, h, nullptr), 101);
  EXPECT_EQ(rec.sequence({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}));
  rec.clear();
  EXPECT_TRUE(TrackPopupMenu(m.file, 0, 10, 10, 0, h, nullptr));
  EXPECT_EQ(rec.count(WM_COMMAND), 0u);  // posted, not sent
  zt::PumpUntilIdle();
  ASSERT_EQ(rec.count(WM_COMMAND), 1u);
  EXPECT_EQ(LOWORD(rec.of(WM_COMMAND)[0].wParam), 101);
  EnableMenuItem(m.file, 101, MF_GRAYED);
  EXPECT_EQ(TrackPopupMenu(m.file, TPM_RETURNCMD, 0, 0, 0, h, nullptr), 0);
  zui::SetTrackPopupMenuHook(nullptr);
  // The window's menu goes with the window.
  DestroyWindow(h);
  EXPECT_FALSE(IsMenu(m.bar));
  EXPECT_FALSE(IsMenu(sys));
}

TEST_F(UiMenu, AcceleratorTablesTranslateKeysIntoCommands) {
  static_assert(sizeof(ACCEL) == 6);
  ACCEL table[] = {
      {FVIRTKEY | FCONTROL, 'N', 100},
      {FVIRTKEY | FCONTROL | FSHIFT, 'N', 110},
      {FVIRTKEY, VK_F5, 120},
      {FVIRTKEY | FALT, VK_RETURN, 130},
      {0, 'q', 140},
      {FVIRTKEY | FCONTROL, 'O', 101},
      {FVIRTKEY, VK_F10, 150},
  };
  HACCEL acc = CreateAcceleratorTableA(table, 7);
  ASSERT_TRUE(acc);
  EXPECT_EQ(CopyAcceleratorTableA(acc, nullptr, 0), 7);
  ACCEL copy[2];
  EXPECT_EQ(CopyAcceleratorTableA(acc, copy, 2), 2);
  EXPECT_EQ(copy[1].cmd, 110);
  zt::MessageRecorder rec;
  HWND h = rec.create("frame");
  struct Case {
    UINT msg;
    WPARAM key;
    std::vector<int> down;
    int cmd;  // 0: not translated
  };
  const Case cases[] = {
      {WM_KEYDOWN, 'N', {VK_CONTROL}, 100},
      {WM_KEYDOWN, 'N', {VK_LCONTROL, VK_SHIFT}, 110},
      {WM_KEYDOWN, 'N', {}, 0},
      {WM_KEYDOWN, 'N', {VK_CONTROL, VK_MENU}, 0},
      {WM_KEYDOWN, VK_F5, {}, 120},
      {WM_KEYDOWN, VK_F5, {VK_SHIFT}, 0},
      {WM_SYSKEYDOWN, VK_RETURN, {}, 130},
      // F10 arrives as a system key; without Alt it is plain F10.
      {WM_SYSKEYDOWN, VK_F10, {}, 150},
      {WM_SYSKEYDOWN, VK_F10, {VK_MENU}, 0},
      {WM_KEYUP, VK_F5, {}, 0},
      {WM_CHAR, 'q', {}, 140},
      {WM_CHAR, 'Q', {}, 0},
  };
  for (const Case& c : cases) {
    zui::ResetKeyState();
    for (int k : c.down) zui::SetKeyState(k, true);
    rec.clear();
    MSG m{h, c.msg, c.key, 0, 0, {0, 0}};
    int r = TranslateAcceleratorA(h, acc, &m);
    auto cmds = rec.of(WM_COMMAND);
    if (c.cmd) {
      EXPECT_EQ(r, 1) << c.key;
      ASSERT_EQ(cmds.size(), 1u) << c.key;
      EXPECT_EQ(LOWORD(cmds[0].wParam), c.cmd);
      EXPECT_EQ(HIWORD(cmds[0].wParam), 1);  // from an accelerator
    } else {
      EXPECT_EQ(r, 0) << c.key;
      EXPECT_TRUE(cmds.empty()) << c.key;
    }
  }
  // A command of the window's menu: WM_INITMENU first, nothing when grayed.
  Bar bar;
  SetMenu(h, bar.bar);
  zui::ResetKeyState();
  zui::SetKeyState(VK_CONTROL, true);
  MSG open{h, WM_KEYDOWN, 'O', 0, 0, {0, 0}};
  rec.clear();
  EXPECT_EQ(TranslateAcceleratorA(h, acc, &open), 1);
  EXPECT_EQ(rec.sequence({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}),
            (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}));
  EnableMenuItem(bar.bar, 101, MF_GRAYED);
  rec.clear();
  EXPECT_EQ(TranslateAcceleratorA(h, acc, &open), 1);
  EXPECT_EQ(rec.count(WM_COMMAND), 0u);
  // F10 of a command that is off is left to open the menu bar; on, it is the command's.
  zui::ResetKeyState();
  AppendMenuA(GetSubMenu(bar.bar, 0), MF_STRING | MF_GRAYED, 150, "Step");
  MSG f10{h, WM_SYSKEYDOWN, VK_F10, 0, 0, {0, 0}};
  rec.clear();
  EXPECT_EQ(TranslateAcceleratorA(h, acc, &f10), 0);
  EXPECT_EQ(rec.count(WM_COMMAND), 0u);
  EnableMenuItem(bar.bar, 150, MF_ENABLED);
  rec.clear();
  EXPECT_EQ(TranslateAcceleratorA(h, acc, &f10), 1);
  EXPECT_EQ(rec.count(WM_COMMAND), 1u);
  zui::ResetKeyState();
  EXPECT_TRUE(DestroyAcceleratorTable(acc));
  EXPECT_EQ(TranslateAcceleratorA(h, acc, &open), 0);
  EXPECT_EQ(CreateAcceleratorTableA(table, 0), HACCEL());
  DestroyWindow(h);
}

}  // namespace

#include "../src/menu_track.h"

namespace {

// A popup's state holds its item count in the high byte; with 8 to 15
// items that reads as MF_SEPARATOR unless only the low byte is taken.
TEST_F(UiMenu, APopupOfEightToFifteenItemsShowsAsAPopupNotASeparator) {
  for (int n : {7, 8, 15, 16}) {
    HMENU outer = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    for (int i = 0; i < n; ++i) AppendMenuA(sub, MF_STRING, static_cast<UINT_PTR>(100 + i), "x");
    AppendMenuA(outer, MF_STRING, 1, "one");
    AppendMenuA(outer, MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(sub)), "RTOS");
    HWND window = zui::detail::CreateMenuWindow(outer, 10, 10, HWND());
    std::vector<zui::InspectItem> items;
    zui::detail::MenuWindowInspectItems(window, &items);
    bool popup = false;
    for (const zui::InspectItem& item : items)
      if (item.text == "RTOS") popup = (item.state & MF_POPUP) != 0 && !(item.state & MF_SEPARATOR);
    EXPECT_TRUE(popup) << n;
    zui::detail::DestroyMenuWindow(window);
    DestroyMenu(outer);
  }
}

}  // namespace
