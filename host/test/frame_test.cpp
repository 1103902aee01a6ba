// The host started in-process on an installation in the sandbox: the main
// frame's routing to add-ins, menus, copy data, power events, the status
// bar object and shut-down.
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "addin/addinbar.h"
#include "gdi/raster.h"
#include "hostframe.h"
#include "mfc/gdi.h"
#include "hosttest.h"
#include "oleaut/invoke.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/syscolor.h"
#include "zelt/mainframe.h"
#include "zelt/notify.h"
#include "zelt/zeltapp.h"

namespace {

namespace fs = std::filesystem;
using zelt::CMySECToolBarManager;

using hosttest::HostFrame;
using hosttest::TestApp;

TEST_F(HostFrame, StartUpConnectsTheListAndAnnouncesTheEndOfStartUp) {
  EXPECT_EQ("C:\\inst", app->RootFolder());
  EXPECT_EQ("C:\\inst\\bin", app->GetProgramFolder());
  ASSERT_EQ(2, app->GetManager()->GetCount());
  EXPECT_EQ(1u, probe::EventsOf("Lib:notify 4108").size());
  EXPECT_EQ(1u, probe::EventsOf("B:notify 4108").size());
  BSTR help = nullptr;
  App()->get_HelpFilePath(&help);
  EXPECT_EQ("C:\\inst\\Help\\Zelt.chm", zo::AnsiFromBstr(help));
  SysFreeString(help);
  char className[64] = {};
  GetClassNameA(Main(), className, sizeof className);
  EXPECT_STREQ("Vantori IDE CLASS", className);
}

TEST_F(HostFrame, AddinCommandTextGetsItsShortcut) {
  HINSTANCE keys = LoadLibraryA((zt::TestBinDir() + "/HostTestRES.DLL").c_str());
  ASSERT_TRUE(keys);
  LONG ok = 0;
  App()->InsertMenu(CComBSTR("&File"), 0, MF_BYPOSITION, 700, 0, 0, &ok);
  ASSERT_TRUE(ok);
  App()->AddKeyBinding(static_cast<LONG>(static_cast<DWORD>(keys)), 200, 0, &ok);
  probe::SetAnswer("Lib.CmdUI.700", 0x21);
  probe::SetText("Lib.CmdUIText.700", "Go");
  HMENU file = GetSubMenu(GetMenu(Main()), 0);
  SendMessageA(Main(), WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<DWORD>(file)), 0);
  char text[64] = {};
  GetMenuStringA(file, 700, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ("Go\tCtrl+J", text);
  EXPECT_FALSE(GetMenuState(file, 700, MF_BYCOMMAND) & MF_GRAYED);

  // Disabled and checked.
  probe::SetAnswer("Lib.CmdUI.700", 0x02);
  SendMessageA(Main(), WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<DWORD>(file)), 0);
  EXPECT_TRUE(GetMenuState(file, 700, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(file, 700, MF_BYCOMMAND) & MF_CHECKED);

  // The command itself goes to the add-in, while it is enabled.
  SendMessageA(Main(), WM_COMMAND, 700, 0);
  EXPECT_TRUE(probe::EventsOf("Lib:command").empty());
  probe::SetAnswer("Lib.CmdUI.700", 0x01);
  SendMessageA(Main(), WM_COMMAND, 700, 0);
  EXPECT_EQ(std::vector<std::string>({"Lib:command 700"}), probe::EventsOf("Lib:command"));
}

TEST_F(HostFrame, InitMenuCleansTheSeparatorsAddinsLeave) {
  HMENU bar = GetMenu(Main());
  HMENU file = GetSubMenu(bar, 0);
  InsertMenuA(file, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  SendMessageA(Main(), WM_INITMENU, static_cast<WPARAM>(static_cast<DWORD>(bar)), 0);
  int count = GetMenuItemCount(file);
  ASSERT_GT(count, 0);
  EXPECT_NE(0u, GetMenuItemID(file, 0));
  EXPECT_NE(0u, GetMenuItemID(file, count - 1));
  for (int i = 1; i < count; ++i)
    EXPECT_FALSE(GetMenuItemID(file, i) == 0 && GetMenuItemID(file, i - 1) == 0 && !GetSubMenu(file, i)) << i;
}

TEST_F(HostFrame, CopyDataAndPowerEventsBecomeNotifications) {
  probe::Reset();
  HWND sender = CreateWindowExA(0, "Static", "sender", 0, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
  char data[] = "payload";
  struct Case {
    ULONG_PTR tag;
    DWORD size;
    const char* expected;  // notification id, nothing for none
  } cases[] = {{7, sizeof data, "16386"}, {4168, sizeof data, "16402"}, {7, 0, nullptr}};
  for (const Case& c : cases) {
    probe::Reset();
    COPYDATASTRUCT cds{c.tag, c.size, c.size ? data : nullptr};
    SendMessageA(Main(), WM_COPYDATA, static_cast<WPARAM>(sender.v), reinterpret_cast<LPARAM>(&cds));
    // Posted to itself: nothing is broadcast inside the sender's call.
    EXPECT_TRUE(probe::EventsOf("Lib:notify").empty());
    zui::PumpUntilIdle();
    auto notes = probe::EventsOf("Lib:notify");
    if (!c.expected) {
      EXPECT_TRUE(notes.empty());
      continue;
    }
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(0u, notes[0].find(std::string("Lib:notify ") + c.expected)) << notes[0];
    EXPECT_NE(std::string::npos, notes[0].find("v1=" + std::to_string(static_cast<LONG>(sender.v))));
  }
  // A posted copy-data message with a made-up block number is ignored.
  probe::Reset();
  PostMessageA(Main(), 0x8100, 1, 12345);
  zui::PumpUntilIdle();
  EXPECT_TRUE(probe::Events().empty());

  for (WPARAM event : {WPARAM(4), WPARAM(7), WPARAM(10)}) {
    probe::Reset();
    EXPECT_EQ(TRUE, SendMessageA(Main(), WM_POWERBROADCAST, event, 0));
    EXPECT_EQ(event == 10 ? 0u : 1u, probe::EventsOf("B:notify 4120 ").size());
  }
  DestroyWindow(sender);
}

TEST_F(HostFrame, StatusBarObjectKeepsSetsAndSharedPanes) {
  IDispatch* disp = nullptr;
  App()->get_Object(CComBSTR("Zelt.StatusBarEx"), &disp);
  ASSERT_NE(nullptr, disp);
  zc::ComPtr<zelt::IStatusBarEx> bar;
  ASSERT_EQ(S_OK, disp->QueryInterface(zelt::IID_IStatusBarEx, reinterpret_cast<void**>(&bar)));
  disp->Release();
  static LONG ids[] = {0, 0, 0};
  LONG ok = 0;
  bar->SetIndicatorsEx(5, ids, 3, &ok);
  bar->AddPane(5, 40, &ok);
  EXPECT_TRUE(ok);
  bar->SetPaneText(5, 1, CComBSTR("later"), &ok);
  EXPECT_TRUE(ok);
  SECStatusBar& sb = frame->StatusBar();
  EXPECT_EQ(-1, sb.GetCurrentSet());
  EXPECT_EQ("set your tip text", sb.GetSet(5)->panes[1].tip);
  bar->RestorePane(5, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(5, sb.GetCurrentSet());
  EXPECT_EQ(0, std::string(sb.GetPaneText(1)).find("later"));
  bar->AddPaneShare(CComBSTR("Line"), 30, &ok);
  EXPECT_TRUE(ok);
  bar->AddPaneShare(CComBSTR("Line"), 30, &ok);
  EXPECT_FALSE(ok);
  bar->DelPane(5, 0, &ok);
  EXPECT_FALSE(ok);
  bar->RestorePane(99, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(HostFrame, AVetoedExitKeepsTheHostAndShutDownDisconnectsInOrder) {
  probe::SetAnswer("B.Notify.4112", S_FALSE);
  SendMessageA(Main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(IsWindow(Main()));
  EXPECT_EQ(1u, probe::EventsOf("Lib:notify 4112").size());
  EXPECT_TRUE(probe::EventsOf("Lib:notify 4096").empty());

  probe::Reset();
  probe::SetAnswer("B.Notify.4112", S_OK);
  HWND main = Main();
  SendMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(main));
  frame = nullptr;
  std::vector<std::string> tail;
  for (const auto& e : probe::Events())
    if (e.find("notify 4096") != std::string::npos || e.find("disconnect") != std::string::npos) tail.push_back(e);
  EXPECT_EQ(std::vector<std::string>({"Lib:notify 4096 tid=" + std::to_string(GetCurrentThreadId()),
                                      "B:notify 4096 tid=" + std::to_string(GetCurrentThreadId()), "Lib:disconnect",
                                      "B:disconnect"}),
            tail);
  EXPECT_EQ(0, app->GetManager()->GetCount());
  // The placement was stored on the way.
  EXPECT_FALSE(std::string(app->GetProfileString("Settings", "WindowPlacement", "")).empty());
}

// With large buttons the host's bars draw the pictures of the large strip
// (24 x 23 each), the same commands' pictures as the small strip's.
TEST_F(HostFrame, LargeButtonsShowTheLargeStrip) {
  CMySECToolBarManager* manager = frame->ToolBarManager();
  ASSERT_NE(nullptr, manager);
  SECCustomToolBar* standard = manager->FindToolBar(0xE800);
  ASSERT_NE(nullptr, standard);
  frame->ShowWindow(SW_SHOW);
  // The box around the pixels of a button that are not the face colour.
  auto picture = [&](UINT id) {
    zgdi::Image bar;
    EXPECT_TRUE(zui::SnapshotWindow(standard->m_hWnd, &bar));
    CRect r, box(10000, 10000, -1, -1);
    standard->GetItemRect(standard->CommandToIndex(id), &r);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x)
        if (bar.colorAt(x, y) != face) box |= CRect(x, y, x + 1, y + 1);
    return box;
  };
  const UINT commands[] = {57600, 57601, 57603, 54001, 57635, 57667};
  std::vector<CRect> small;
  for (UINT id : commands) small.push_back(picture(id));
  manager->EnableLargeBtns(TRUE);
  frame->RecalcLayout();
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(manager->GetButtonImageList(), &cx, &cy));
  EXPECT_EQ(24, cx);
  EXPECT_EQ(23, cy);
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    const CRect large = picture(commands[i]);
    ASSERT_FALSE(large.IsRectEmpty()) << commands[i];
    EXPECT_LE(small[i].Width(), 16) << commands[i];
    EXPECT_GT(large.Width(), small[i].Width()) << commands[i];
    EXPECT_GT(large.Height(), small[i].Height()) << commands[i];
  }
  zgdi::SetRasterEnabled(false);
}

// The tool-bar settings the user chose are the host's at its next start:
// its bars are made with large buttons and without the cool look.
TEST_F(HostFrame, ToolBarSettingsComeBackAtTheNextStart) {
  CMySECToolBarManager* manager = frame->ToolBarManager();
  ASSERT_NE(nullptr, manager);
  EXPECT_TRUE(manager->CoolLookEnabled());
  const int smallHeight = manager->FindToolBar(0xE800)->CalcFixedLayout(FALSE, TRUE).cy;
  manager->EnableLargeBtns(TRUE);
  manager->EnableCoolLook(FALSE, manager->m_dwCoolExStyle);
  // In the host's own key.
  EXPECT_EQ(1u, app->GetProfileInt("ToolBarManager", "LargeButtons", -1));
  EXPECT_EQ(0u, app->GetProfileInt("ToolBarManager", "CoolLook", -1));
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\ToolBarManager", 0,
                                         KEY_READ, &key));
  RegCloseKey(key);

  HWND main = Main();
  SendMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_FALSE(IsWindow(main));
  frame = nullptr;
  app->ExitInstance();
  app = std::make_unique<TestApp>();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(app->InitInstance());
  testing::internal::GetCapturedStdout();
  frame = app->GetMainFrame();
  ASSERT_NE(nullptr, frame);
  manager = frame->ToolBarManager();
  EXPECT_TRUE(manager->LargeBtnsEnabled());
  EXPECT_FALSE(manager->CoolLookEnabled());
  for (UINT id : {0xE800u, 0xE805u}) {
    SECCustomToolBar* bar = manager->FindToolBar(id);
    ASSERT_NE(nullptr, bar) << id;
    EXPECT_GT(bar->CalcFixedLayout(FALSE, TRUE).cy, smallHeight) << id;
    EXPECT_FALSE(bar->IsCoolLook()) << id;
  }
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(manager->GetButtonImageList(), &cx, &cy));
  EXPECT_EQ(24, cx);
}

TEST_F(HostFrame, ToolBarsAreSharedWithTheAddins) {
  CMySECToolBarManager* manager = frame->ToolBarManager();
  ASSERT_NE(nullptr, manager);
  SECCustomToolBar* standard = manager->FindToolBar(0xE800);
  ASSERT_NE(nullptr, standard);
  EXPECT_EQ(17, standard->GetCount());
  EXPECT_NE(nullptr, manager->FindToolBar(0xE805));
  VARIANT handles;
  VariantInit(&handles);
  LONG count = -1;
  App()->GetComboBox(54033, &handles, &count);
  EXPECT_EQ(1, count);
  EXPECT_EQ(VT_ARRAY | VT_I4, handles.vt);
  VariantClear(&handles);

  // A tool bar nobody has yet is made hidden; a button id goes on once.
  LONG ok = 0;
  App()->InsertToolButton(CComBSTR("Debug"), -1, 0, 700, 0, &ok);
  EXPECT_TRUE(ok);
  App()->InsertToolButton(CComBSTR("DEBUG"), 0, 0, 700, 0, &ok);
  EXPECT_TRUE(ok);
  App()->InsertToolButton(CComBSTR("debug"), 0, 1, 0, 0, &ok);
  SECCustomToolBar* debug = frame->FindToolBarByName("Debug");
  ASSERT_NE(nullptr, debug);
  EXPECT_FALSE(debug->IsWindowVisible());
  EXPECT_EQ(2, debug->GetCount());
  EXPECT_EQ(700u, debug->GetItemID(1));
  App()->ShowToolBar(CComBSTR("debug"), TRUE, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(debug->IsWindowVisible());
  App()->ShowToolBar(CComBSTR("Nothing"), TRUE, &ok);
  EXPECT_FALSE(ok);
  App()->InsertToolButton(CComBSTR(""), 0, 0, 700, 0, &ok);
  EXPECT_FALSE(ok);

  // Removing the command takes its button off the user tool bars.
  App()->RemoveCommand(700, 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(-1, debug->CommandToIndex(700));

  // Combo boxes join the button map once.
  App()->AddComboBox(910, SECBTN_WND_STYLE, CBS_DROPDOWN, 120, 80, 0, &ok);
  EXPECT_TRUE(ok);
  size_t entries = manager->m_buttonMap.size();
  App()->AddComboBox(910, SECBTN_WND_STYLE, CBS_DROPDOWN, 120, 80, 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(entries, manager->m_buttonMap.size());
  EXPECT_NE(nullptr, manager->FindButtonMapEntry(910));
}

TEST_F(HostFrame, AddinComboBoxesAndToolTipsGoThroughTheFrame) {
  LONG ok = 0;
  App()->AddCommand(CComBSTR("&Address box"), 900, TRUE, 0, &ok);
  App()->AddComboBox(900, SECBTN_WND_STYLE, CBS_DROPDOWN, 120, 80, 0, &ok);
  HWND box = CreateWindowExA(0, "ComboBox", "", WS_CHILD, 0, 0, 50, 50, Main(), HMENU(), HINSTANCE(), nullptr);
  struct Case {
    UINT code;
    const char* notify;
  } cases[] = {{CBN_SELCHANGE, "4109"}, {CBN_SELENDOK, "4119"}, {CBN_EDITCHANGE, nullptr}};
  for (const Case& c : cases) {
    probe::Reset();
    SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(900, c.code), static_cast<LPARAM>(box.v));
    auto notes = probe::EventsOf("B:notify");
    if (!c.notify) {
      EXPECT_TRUE(notes.empty());
      continue;
    }
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ("B:notify " + std::string(c.notify) + " tid=" + std::to_string(GetCurrentThreadId()) + " v1=900",
              notes[0]);
  }
  // The tool-bar window notifications of an add-in's box.
  probe::Reset();
  SendMessageA(Main(), ztk::ToolBarWndNotifyMessage(), MAKEWPARAM(900, SECWNDBTN_CREATED), static_cast<LPARAM>(box.v));
  SendMessageA(Main(), ztk::ToolBarWndNotifyMessage(), MAKEWPARAM(900, SECWNDBTN_ENTER), static_cast<LPARAM>(box.v));
  SendMessageA(Main(), ztk::ToolBarWndNotifyMessage(), MAKEWPARAM(13364, SECWNDBTN_ENTER), static_cast<LPARAM>(box.v));
  auto notes = probe::EventsOf("Lib:notify");
  ASSERT_EQ(2u, notes.size());
  EXPECT_EQ(0u, notes[0].find("Lib:notify 4105"));
  EXPECT_EQ(0u, notes[1].find("Lib:notify 4106"));

  // Tool tips: the string after its last line feed, else the add-in's
  // command text; at most 79 characters.
  std::string tip;
  ASSERT_TRUE(frame->ToolTipText(57601, tip));
  EXPECT_EQ("Open (Ctrl+O)", tip);
  ASSERT_TRUE(frame->ToolTipText(900, tip));
  EXPECT_EQ("&Address box", tip);
  App()->AddCommand(CComBSTR(std::string(100, 'x').c_str()), 901, TRUE, 0, &ok);
  ASSERT_TRUE(frame->ToolTipText(901, tip));
  EXPECT_EQ(79u, tip.size());
  EXPECT_FALSE(frame->ToolTipText(12345, tip));
}

TEST_F(HostFrame, StatusBarCommandShowsAndHidesIt) {
  ASSERT_TRUE(frame->StatusBar().GetStyle() & WS_VISIBLE);
  SendMessageA(Main(), WM_COMMAND, 0xE801, 0);
  EXPECT_FALSE(frame->StatusBar().GetStyle() & WS_VISIBLE);
  SendMessageA(Main(), WM_COMMAND, 0xE801, 0);
  EXPECT_TRUE(frame->StatusBar().GetStyle() & WS_VISIBLE);
}

TEST_F(HostFrame, CommandListHoldsTheMenuAndEveryAddinCommand) {
  LONG ok = 0;
  App()->AddCommand(CComBSTR("&Trace..."), 54018, TRUE, 1, &ok);  // a project-menu id: left out
  zelt::CMySECCommandList list;
  list.Build(GetMenu(Main()), *app->GetManager(), [&](UINT id) { return app->LoadString(id); });
  int go = list.Find(700);
  ASSERT_GE(go, 0);
  EXPECT_EQ("Lib:Go", std::string(list.GetAt(go).strName));
  int open = list.Find(57601);
  ASSERT_GE(open, 0);
  EXPECT_EQ("Open an existing file", std::string(list.GetAt(open).strDescription));
  EXPECT_EQ("B:Trace", std::string(list.GetName(54018)));
}

TEST_F(HostFrame, StoredAddinKeysAreBoundIntoAShortcutTable) {
  HINSTANCE keys = LoadLibraryA((zt::TestBinDir() + "/HostTestRES.DLL").c_str());
  LONG ok = 0;
  App()->AddKeyBinding(static_cast<LONG>(static_cast<DWORD>(keys)), 200, 0, &ok);
  SECShortcutTable table;
  EXPECT_TRUE(app->GetManager()->ApplyKeyBindings(table));
  int g = table.FindKey(FCONTROL, 'J');
  ASSERT_GE(g, 0);
  EXPECT_EQ(700, table.GetAt(g).cmd);
  // The table was stored and is the frame's: a fresh load finds the key.
  SECShortcutTable stored;
  ASSERT_TRUE(app->LoadShortcuts(stored));
  EXPECT_GE(stored.FindKey(FCONTROL, 'J'), 0);
}

TEST_F(HostFrame, LockIndicatorsAreGreyWhileTheirKeyIsOff) {
  static const UINT kIds[] = {0, 0xE701, 0xE702};
  ASSERT_TRUE(frame->StatusBar().SetIndicatorsEx(7, kIds, 3));
  ASSERT_TRUE(frame->StatusBar().RestorePane(7));
  zui::SetKeyToggled(VK_CAPITAL, false);
  zui::SetKeyToggled(VK_NUMLOCK, true);
  // As the keys are from the start, before the bar's first update.
  EXPECT_TRUE(frame->StatusBar().IsPaneGrey(1));
  EXPECT_FALSE(frame->StatusBar().IsPaneGrey(2));
  frame->StatusBar().OnUpdateCmdUI(frame, FALSE);
  EXPECT_EQ(std::vector<int>({1}), frame->StatusBar().GreyPanes());
  zui::SetKeyToggled(VK_CAPITAL, true);
  frame->StatusBar().OnUpdateCmdUI(frame, FALSE);
  EXPECT_TRUE(frame->StatusBar().GreyPanes().empty());
  // Drawn: a grey pane's text in the grey-text colour, an enabled one's in the button-text colour.
  zgdi::SetRasterEnabled(true);
  // The darkest ink of the pane's text (0xFF: nothing drawn).
  auto darkest = [&](int pane) {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&mem, 40, 20);
    CBitmap* old = mem.SelectObject(&bmp);
    CRect all(0, 0, 40, 20);
    mem.FillSolidRect(&all, RGB(255, 255, 255));
    mem.SelectStockObject(DEFAULT_GUI_FONT);
    frame->StatusBar().DrawPaneText(&mem, pane, all);
    mem.SelectObject(old);
    zgdi::Image img;
    zgdi::BitmapImage(static_cast<HBITMAP>(bmp.m_hObject), &img);
    std::uint32_t least = 0xFF;
    for (std::uint32_t px : img.pixels) least = std::min(least, px & 0xFF);
    return least;
  };
  EXPECT_FALSE(frame->StatusBar().GetPaneText(1).IsEmpty());
  zui::SetKeyToggled(VK_CAPITAL, false);
  frame->StatusBar().OnUpdateCmdUI(frame, FALSE);
  const std::uint32_t grey = GetSysColor(COLOR_GRAYTEXT) & 0xFF;
  const std::uint32_t off = darkest(1);
  EXPECT_GE(off, grey) << "CAP in the grey-text colour";
  EXPECT_LT(off, grey + 0x30) << "CAP is drawn";
  zui::SetKeyToggled(VK_CAPITAL, true);
  frame->StatusBar().OnUpdateCmdUI(frame, FALSE);
  EXPECT_TRUE(frame->StatusBar().GreyPanes().empty());
  EXPECT_LT(darkest(1), grey / 2) << "CAP in the text colour";
  zgdi::SetRasterEnabled(false);
  zui::ResetKeyState();
}

TEST_F(HostFrame, DockBarContextMenuListsTheBarsAndCustomize) {
  CDockBar* dock = frame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
  ASSERT_NE(nullptr, dock);
  std::string shown;
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND) {
    shown = zui::DumpMenu(menu);
    return 0xE801u;
  });
  SendMessageA(Main(), WM_CONTEXTMENU, static_cast<WPARAM>(dock->GetSafeHwnd().v), MAKELPARAM(10, 10));
  zui::PumpUntilIdle();
  zui::SetTrackPopupMenuHook(nullptr);
  EXPECT_NE(std::string::npos, shown.find("Standard [59392] checked")) << shown;
  EXPECT_NE(std::string::npos, shown.find("Status Bar [59393] checked")) << shown;
  EXPECT_NE(std::string::npos, shown.find("Customize... [54010]")) << shown;
  // The choice is carried out as a command.
  EXPECT_FALSE(frame->StatusBar().GetStyle() & WS_VISIBLE);
}

TEST_F(HostFrame, ComboStringsReachEveryBoxOfTheButton) {
  LONG ok = 0;
  App()->AddCommand(CComBSTR("Address"), 900, TRUE, 0, &ok);
  App()->AddComboBox(900, SECBTN_WND_STYLE, CBS_DROPDOWN, 120, 80, 0, &ok);
  App()->InsertToolButton(CComBSTR("One"), -1, 0, 900, 0, &ok);
  App()->InsertToolButton(CComBSTR("Two"), -1, 0, 900, 0, &ok);
  std::vector<HWND> boxes = frame->GetComboBoxes(900);
  ASSERT_EQ(2u, boxes.size());
  frame->AddComboString(900, "b");
  frame->InsertComboString(900, "a");
  frame->AddComboString(900, "c");
  frame->RemoveComboString(900, "c");
  frame->RemoveComboString(900, "missing");
  frame->SelectComboString(900, "b");
  for (HWND box : boxes) {
    EXPECT_EQ(2, SendMessageA(box, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(1, SendMessageA(box, CB_GETCURSEL, 0, 0));
  }
  frame->SelectComboString(900, "zzz");
  EXPECT_EQ(-1, SendMessageA(boxes[0], CB_GETCURSEL, 0, 0));
  frame->RemoveComboString(900, nullptr);
  for (HWND box : boxes) EXPECT_EQ(0, SendMessageA(box, CB_GETCOUNT, 0, 0));

  // Edit requests go to the active docking window first.
  EXPECT_FALSE(frame->GetEditTarget());
  frame->SetActiveDockWnd(CWnd::FromHandle(boxes[0]));
  EXPECT_EQ(boxes[0], frame->GetEditTarget());
  LONG active = 0;
  App()->get_ActiveDockWnd(&active);
  EXPECT_EQ(static_cast<LONG>(boxes[0].v), active);
  App()->put_ActiveDockWnd(0);
  EXPECT_FALSE(frame->GetEditTarget());
}

class ViewBar : public CAddinBar {
 public:
  ViewBar() { m_pChildWnd = new CWnd; }
  BOOL Build(CFrameWnd* frame, UINT id) {
    if (!Create(frame, id)) return FALSE;
    CRect r(0, 0, 50, 50);
    return m_pChildWnd->CreateEx(0, "Static", "view", WS_CHILD | WS_VISIBLE, r, this, 0xE900);
  }
};

TEST_F(HostFrame, ADockingBarFloatedAsAnMdiChildBecomesTheActiveDockingWindow) {
  auto* bar = new ViewBar;
  ownedBars.emplace_back(bar);
  ASSERT_TRUE(bar->Build(frame, 0xE850));
  EXPECT_FALSE(bar->IsMDIChild());
  ASSERT_TRUE(frame->FloatControlBarInMDIChild(bar, CPoint(10, 10)));
  zui::PumpUntilIdle();
  ASSERT_TRUE(bar->IsMDIChild());
  CWnd* child = bar->GetMDIChildFrame();
  ASSERT_NE(nullptr, dynamic_cast<zelt::SECControlBarMDIChildWndEx*>(child));
  // The MDI client tells the child it is being activated.
  frame->SetActiveDockWnd(nullptr);
  SendMessageA(child->GetSafeHwnd(), WM_MDIACTIVATE, 0, static_cast<LPARAM>(child->GetSafeHwnd().v));
  EXPECT_EQ(bar, frame->GetActiveDockWnd());
  // Commands go to the docking window before the frame's own routing.
  zmfc::TestCmdUI probe;
  probe.m_nID = 43042;
  frame->OnCmdMsg(43042, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_TRUE(probe.m_bEnabled);
  EXPECT_TRUE(probe.m_bEnableChanged);
}

TEST_F(HostFrame, WindowPlacementNeedsExactlyFiveNumbers) {
  struct Case {
    const char* value;
    BOOL applied;
  } cases[] = {{"", FALSE}, {"1 10 20 300", FALSE}, {"1 10 20 300 400 5", FALSE}, {"1 10 20 300 400", TRUE}};
  for (const Case& c : cases) {
    app->WriteProfileString("Settings", "WindowPlacement", c.value);
    EXPECT_EQ(c.applied, frame->RestoreWindowPlacement()) << c.value;
  }
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(Main(), &wp);
  EXPECT_EQ(300, wp.rcNormalPosition.right);
  frame->SaveWindowPlacement();
  EXPECT_EQ("1 10 20 300 400", std::string(app->GetProfileString("Settings", "WindowPlacement", "")));
}

TEST_F(HostFrame, RecentFilesFillTheirMenuItems) {
  ASSERT_NE(nullptr, app->m_pRecentFileList);
  HMENU file = GetSubMenu(GetMenu(Main()), 0);
  SendMessageA(Main(), WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<DWORD>(file)), 0);
  char text[128] = {};
  GetMenuStringA(file, 57616, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ("Recent File", text);
  EXPECT_TRUE(GetMenuState(file, 57616, MF_BYCOMMAND) & MF_GRAYED);

  app->m_pRecentFileList->Add("C:\\Work\\b.zws");
  app->m_pRecentFileList->Add("C:\\Work\\a.zws");
  SendMessageA(Main(), WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<DWORD>(file)), 0);
  GetMenuStringA(file, 57616, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ("&1 C:\\Work\\a.zws", text);
  GetMenuStringA(file, 57617, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ("&2 C:\\Work\\b.zws", text);
  // Updating again gives the same two items.
  SendMessageA(Main(), WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<DWORD>(file)), 0);
  int count = 0;
  for (int i = 0; i < GetMenuItemCount(file); ++i) {
    UINT id = GetMenuItemID(file, i);
    if (id >= 57616 && id <= 57631) ++count;
  }
  EXPECT_EQ(2, count);
}

TEST_F(HostFrame, BitmapsVisibilityAndFoldersThroughTheApplication) {
  LONG ids[] = {950, 951};
  LONG ok = -1;
  for (LONG bad : {0, -1}) {
    App()->SetBitmapInfo(0, bad, 2001, ids, 2, 0, &ok);
    EXPECT_FALSE(ok);
    App()->SetBitmapInfo(0, 2000, bad, ids, 2, 0, &ok);
    EXPECT_FALSE(ok);
  }
  App()->SetBitmapInfo(0, 2000, 2001, ids, 2, 0, &ok);
  EXPECT_TRUE(ok);
  App()->AddCommand(CComBSTR("Step"), 950, TRUE, 0, &ok);
  EXPECT_TRUE(app->GetManager()->FindCommand(950)->hasImage);
  App()->AddCommand(CComBSTR("Other"), 960, TRUE, 0, &ok);
  EXPECT_FALSE(app->GetManager()->FindCommand(960)->hasImage);

  App()->put_Visible(FALSE);
  EXPECT_FALSE(IsWindowVisible(Main()));
  LONG visible = 0;
  App()->get_Visible(&visible);
  EXPECT_TRUE(visible);
  App()->put_Visible(TRUE);
  EXPECT_TRUE(IsWindowVisible(Main()));

  BSTR folder = nullptr;
  App()->get_WorkfolderPath(&folder);
  EXPECT_FALSE(zo::AnsiFromBstr(folder).empty());
  SysFreeString(folder);
}

TEST_F(HostFrame, AccelKeyStringOnlyWhileTheContextMenuSettingIsOn) {
  BSTR text = nullptr;
  App()->GetAccelKeyString(57601, &text);
  EXPECT_EQ("", zo::AnsiFromBstr(text));
  SysFreeString(text);
  frame->SetContextmenuAccelKey(TRUE);
  App()->GetAccelKeyString(57601, &text);
  EXPECT_EQ("Ctrl+O", zo::AnsiFromBstr(text));
  SysFreeString(text);
  App()->GetAccelKeyString(57606, &text);
  EXPECT_EQ("", zo::AnsiFromBstr(text));
  SysFreeString(text);
}

TEST_F(HostFrame, SystemToolBarsAreAssembledThenCreated) {
  LONG ok = 0;
  App()->EntrySystemToolButton(0xE830, CComBSTR("Trace"), -1, 0, 801, 0, &ok);
  EXPECT_TRUE(ok);
  App()->EntrySystemToolButton(0xE830, CComBSTR("Trace"), 0, 0, 802, 0, &ok);
  App()->EntrySystemToolButton(0xE830, CComBSTR("Other"), 0, 0, 803, 0, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(1u, frame->PendingSystemToolBars().size());
  EXPECT_EQ(std::vector<UINT>({802, 801}), frame->PendingSystemToolBars()[0].buttons);
  App()->CreateSystemToolButton(-1, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(frame->PendingSystemToolBars().empty());
  SECCustomToolBar* trace = frame->ToolBarManager()->FindToolBar(0xE830);
  ASSERT_NE(nullptr, trace);
  EXPECT_EQ(2, trace->GetCount());
  App()->DeleteSystemToolButton(0xE830, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(nullptr, frame->ToolBarManager()->FindToolBar(0xE830));
  App()->CreateSystemToolButton(-1, &ok);
  EXPECT_TRUE(ok);
}

// Add-ins connected a second time enter their buttons again: the bar
// built from the first definition shows each command once, a new one
// joins it.
TEST_F(HostFrame, ButtonsEnteredAgainForAnExistingBarAreNotDoubled) {
  LONG ok = 0;
  for (LONG id : {801, 802}) App()->EntrySystemToolButton(0xE830, CComBSTR("Trace"), -1, 0, id, 0, &ok);
  App()->CreateSystemToolButton(-1, &ok);
  for (LONG id : {801, 802, 803}) App()->EntrySystemToolButton(0xE830, CComBSTR("Trace"), -1, 0, id, 0, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(1u, frame->PendingSystemToolBars().size());
  EXPECT_EQ(std::vector<UINT>({801, 802, 803}), frame->PendingSystemToolBars()[0].buttons);
  App()->CreateSystemToolButton(-1, &ok);
  SECCustomToolBar* trace = frame->ToolBarManager()->FindToolBar(0xE830);
  ASSERT_NE(nullptr, trace);
  EXPECT_EQ(3, trace->GetCount());
}

}  // namespace
