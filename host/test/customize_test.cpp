// The Customize sheet: its layout and the context-menu switch, the
// shortcut page's key rules and the user-tools page.
#include <filesystem>

#include "gdi/raster.h"
#include "hostframe.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"
#include "sheettest.h"
#include "toolkit/cmdlist.h"
#include "toolkit/usertool.h"
#include "ui/zui.h"
#include "zelt/customize.h"

namespace {

using hosttest::HostFrame;
using namespace hosttest::sheet;

constexpr const char* kToolsFile = "C:\\inst\\bin\\Tools.dat";

class HostCustomize : public HostFrame {
 protected:
  void BeforeStart() override {
    CObArray tools;
    for (const char* name : {"One", "Two", "Three"})
      tools.Add(new SECUserTool(name, (std::string("C:\\") + name + ".exe").c_str(), "-x", "C:\\Work"));
    SECUserTool::WriteUserToolFile(kToolsFile, tools);
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) delete tools[i];
  }
  void TearDown() override {
    zui::SetModalHook({});
    zui::ClearMessageBoxes();
    for (int vk : {VK_CONTROL, VK_SHIFT, VK_MENU}) zui::SetKeyState(vk, false);
    HostFrame::TearDown();
  }
  void Customize(std::function<void(HWND)> steps) {
    zui::SetModalHook([&](HWND sheet) { steps(sheet); });
    SendMessageA(Main(), WM_COMMAND, 54010, 0);
    zui::SetModalHook({});
  }
  // Selects the command whose line reads text in the File category.
  static void PickFileCommand(HWND page, const std::string& text) {
    Pick(page, 13302, 0);
    auto lines = Lines(page, 13303);
    auto at = std::find(lines.begin(), lines.end(), text);
    ASSERT_NE(lines.end(), at) << text;
    Pick(page, 13303, static_cast<int>(at - lines.begin()));
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> texts;
    for (const auto& box : zui::MessageBoxLog()) texts.push_back(box.text);
    return texts;
  }
  std::vector<ACCEL> Table() {
    SECShortcutTable table;
    app->LoadShortcuts(table);
    return table.m_accels;
  }
  static bool Has(const std::vector<ACCEL>& table, BYTE flags, WORD key, WORD cmd) {
    for (const ACCEL& a : table)
      if ((a.fVirt | FNOINVERT) == (flags | FVIRTKEY | FNOINVERT) && a.key == key && a.cmd == cmd) return true;
    return false;
  }
};

TEST_F(HostCustomize, TheSheetShowsCloseOnlyAndEscapeStillWritesTheSwitch) {
  std::string okText;
  bool cancelShown = true;
  int pages = 0;
  Customize([&](HWND sheet) {
    char text[32] = {};
    GetWindowTextA(GetDlgItem(sheet, IDOK), text, sizeof text);
    okText = text;
    cancelShown = (GetWindowLongA(GetDlgItem(sheet, IDCANCEL), GWL_STYLE) & WS_VISIBLE) != 0;
    pages = static_cast<int>(SendMessageA(GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), TCM_GETITEMCOUNT, 0, 0));
    zui::PressDialogButton(CurrentPage(sheet), 13368);
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(app->LoadString(13250), okText);
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(2, pages);  // no project: shortcuts and user tools only
  EXPECT_TRUE(frame->ContextmenuAccelKey());
  EXPECT_EQ(1u, app->GetProfileInt("Settings", "ContextmenuAccelKey", 7));
}

TEST_F(HostCustomize, ReservedKeysAreRefusedAndOthersAssignedAtOnce) {
  std::string boundBefore;
  Customize([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    HWND key = GetDlgItem(page, 13305);
    for (int i = 0; i < 3; ++i) zui::QueueMessageBoxAnswer(IDOK);
    PickFileCommand(page, "Open");
    zui::SimulateHotKey(key, VK_F4, HOTKEYF_SHIFT);
    zui::PressDialogButton(page, 13307);
    for (WORD mods : {WORD(0), WORD(HOTKEYF_CONTROL | HOTKEYF_ALT)}) {
      zui::SimulateHotKey(key, VK_F1, mods);
      zui::PressDialogButton(page, 13307);
    }
    // Ctrl+N is New's: the page names it before the key moves.
    zui::SimulateHotKey(key, 'N', HOTKEYF_CONTROL);
    char text[64] = {};
    GetDlgItemTextA(page, 13310, text, sizeof text);
    boundBefore = text;
    zui::SimulateHotKey(key, VK_F4, 0);
    zui::PressDialogButton(page, 13307);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  std::string reserved = zelt::CPageShortcut::kReserved;
  EXPECT_EQ((std::vector<std::string>{reserved, reserved, reserved}), Warnings());
  EXPECT_EQ("File:New", boundBefore);
  auto table = Table();
  EXPECT_TRUE(Has(table, FVIRTKEY, VK_F4, 57601));
  EXPECT_FALSE(Has(table, FVIRTKEY | FSHIFT, VK_F4, 57601));
  EXPECT_FALSE(Has(table, FVIRTKEY, VK_F1, 57601));
}

TEST_F(HostCustomize, TheKeyControlTakesCtrlDeleteAndDropsPause) {
  DWORD ctrlDelete = 0, ctrlAltDelete = 0, afterPause = 1;
  bool assignAfterPause = true;
  Customize([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    HWND key = GetDlgItem(page, 13305);
    PickFileCommand(page, "Open");
    zui::SetKeyState(VK_CONTROL, true);
    SendMessageA(key, WM_KEYDOWN, VK_DELETE, 0);
    ctrlDelete = static_cast<DWORD>(SendMessageA(key, HKM_GETHOTKEY, 0, 0));
    SendMessageA(key, HKM_SETHOTKEY, 0, 0);
    SendMessageA(key, WM_SYSKEYDOWN, VK_DELETE, 1 << 29);
    ctrlAltDelete = static_cast<DWORD>(SendMessageA(key, HKM_GETHOTKEY, 0, 0));
    zui::SetKeyState(VK_CONTROL, false);
    zui::SimulateHotKey(key, VK_PAUSE, 0);
    afterPause = static_cast<DWORD>(SendMessageA(key, HKM_GETHOTKEY, 0, 0));
    assignAfterPause = IsWindowEnabled(GetDlgItem(page, 13307)) != FALSE;
    // Remove without a selected key only warns.
    zui::QueueMessageBoxAnswer(IDOK);
    Click(page, 13308);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(0x022Eu, ctrlDelete);
  EXPECT_EQ(0u, ctrlAltDelete);
  EXPECT_EQ(0u, afterPause);
  EXPECT_FALSE(assignAfterPause);
  EXPECT_EQ(std::vector<std::string>{zelt::CPageShortcut::kSelectFirst}, Warnings());
}

TEST_F(HostCustomize, RemoveAndResetAllChangeTheTableAtOnce) {
  std::vector<std::string> keysOfNew;
  Customize([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    PickFileCommand(page, "New");
    keysOfNew = Lines(page, 13304);
    Pick(page, 13304, 0);
    Click(page, 13308);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(1u, keysOfNew.size());
  EXPECT_FALSE(Has(Table(), FVIRTKEY | FCONTROL, 'N', 57600));

  Customize([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    PickFileCommand(page, "New");
    zui::QueueMessageBoxAnswer(IDOK);
    Click(page, 13309);
    keysOfNew = Lines(page, 13304);
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(1u, keysOfNew.size());
  EXPECT_TRUE(Has(Table(), FVIRTKEY | FCONTROL, 'N', 57600));
  EXPECT_EQ(std::string(zelt::CPageShortcut::kResetQuestion), Warnings().at(0));
}

TEST_F(HostCustomize, LooksOfTheShortcutPage) {
  Customize([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    PickFileCommand(page, "New");
    zgdi::Image image;
    ASSERT_TRUE(zui::SnapshotWindow(sheet, &image));
    zgdi::SetRasterEnabled(false);
    EXPECT_TRUE(zt::MatchesGolden(image, ZELTHOST_GOLDEN_DIR, "customize_shortcuts.png"));
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
}

// ----------------------------------------------------------- user tools

class HostCustomizeTools : public HostCustomize {
 protected:
  // Opens the sheet on the user-tools page.
  void Tools(std::function<void(HWND sheet, HWND page)> steps) {
    Customize([&](HWND sheet) { steps(sheet, ShowPage(sheet, 1)); });
  }
  std::vector<std::string> FileTools() {
    CObArray tools;
    std::vector<std::string> names;
    SECUserTool::ReadUserToolFile(kToolsFile, tools);
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
      auto* tool = static_cast<SECUserTool*>(tools[i]);
      names.push_back(std::string(tool->GetMenuText()) + "=" + std::string(tool->GetCommand()));
      delete tool;
    }
    return names;
  }
};

TEST_F(HostCustomizeTools, AddStopsAtNineAndRefusesABlankMenuText) {
  bool addAtSix = false, addAtNine = true;
  std::vector<std::string> lines;
  Tools([&](HWND sheet, HWND page) {
    SetDlgItemTextA(page, 43085, "");
    zui::QueueMessageBoxAnswer(IDOK);
    Click(page, 43079);
    for (int i = 0; i < 3; ++i) {
      SetDlgItemTextA(page, 43085, ("Extra" + std::to_string(i)).c_str());
      Click(page, 43079);
    }
    addAtSix = IsWindowEnabled(GetDlgItem(page, 43079)) != FALSE;
    for (int i = 0; i < 3; ++i) Click(page, 43079);
    addAtNine = IsWindowEnabled(GetDlgItem(page, 43079)) != FALSE;
    lines = Lines(page, 43078);
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(std::vector<std::string>{"The menu text cannot be blank"}, Warnings());
  EXPECT_TRUE(addAtSix);
  EXPECT_FALSE(addAtNine);
  ASSERT_EQ(9u, lines.size());
  EXPECT_EQ("Extra0", lines[0]);  // the edit renamed the selected tool
  EXPECT_EQ("(new tool)", lines[8]);
  // Cancel leaves the frame's tools and the file alone.
  EXPECT_EQ(3, frame->UserTools().GetSize());
  EXPECT_EQ((std::vector<std::string>{"One=C:\\One.exe", "Two=C:\\Two.exe", "Three=C:\\Three.exe"}), FileTools());
}

TEST_F(HostCustomizeTools, OkDropsNamelessToolsKeepsCommandsAndMovesEntries) {
  bool upAtFirst = true, downAtLast = true;
  Tools([&](HWND sheet, HWND page) {
    upAtFirst = IsWindowEnabled(GetDlgItem(page, 43081)) != FALSE;
    // An emptied command keeps the tool's old one.
    SetDlgItemTextA(page, 43083, "");
    Pick(page, 43078, 1);
    SetDlgItemTextA(page, 43083, "C:\\Other.exe");
    SetDlgItemTextA(page, 43086, "-y");
    Click(page, 43081);  // Two moves above One
    Pick(page, 43078, 2);
    downAtLast = IsWindowEnabled(GetDlgItem(page, 43082)) != FALSE;
    SetDlgItemTextA(page, 43085, "");  // Three has no menu text now
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(upAtFirst);
  EXPECT_FALSE(downAtLast);
  EXPECT_EQ((std::vector<std::string>{"Two=C:\\Other.exe", "One=C:\\One.exe"}), FileTools());
  ASSERT_EQ(2, frame->UserTools().GetSize());
  EXPECT_EQ("-y", std::string(static_cast<SECUserTool*>(frame->UserTools()[0])->GetArgs()));
}

TEST_F(HostCustomizeTools, OkWithEveryToolRemovedDeletesTheFile) {
  Tools([&](HWND sheet, HWND page) {
    for (int i = 0; i < 3; ++i) Click(page, 43080);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(0, frame->UserTools().GetSize());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(sandbox().root()) / "inst" / "bin" / "Tools.dat"));
}

}  // namespace
