// The frame's user tools: the tools file read at start, the end of the
// Tools menu, the tool commands with their states and tool tips.
#include <filesystem>

#include "hostframe.h"
#include "toolkit/cmdlist.h"
#include "toolkit/usertool.h"
#include "ui/menu.h"
#include "ui/messages.h"

namespace {

using hosttest::HostFrame;

// The tools file with n tools "Tool <i>" running "C:\Tools\t<i>.exe".
void WriteTools(int n, const char* path = "C:\\inst\\bin\\Tools.dat") {
  CObArray tools;
  for (int i = 0; i < n; ++i) {
    std::string index = std::to_string(i);
    tools.Add(new SECUserTool(("Tool &" + index).c_str(), ("C:\\Tools\\t" + index + ".exe").c_str()));
  }
  ASSERT_TRUE(SECUserTool::WriteUserToolFile(path, tools));
  for (INT_PTR i = 0; i < tools.GetSize(); ++i) delete tools[i];
}

HMENU ToolsPopup(HMENU bar) {
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    HMENU sub = GetSubMenu(bar, i);
    if (sub && GetMenuState(sub, 54011, MF_BYCOMMAND) != static_cast<UINT>(-1)) return sub;
  }
  return HMENU();
}

std::vector<std::string> Items(HMENU menu) {
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    UINT id = GetMenuItemID(menu, i);
    if (id == 0) {
      items.push_back("-");
      continue;
    }
    char text[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    items.push_back(std::to_string(id) + " " + text);
  }
  return items;
}

class HostUserTools : public HostFrame {
 protected:
  void BeforeStart() override { WriteTools(toolCount); }
  void TearDown() override {
    zsh::SetShellLauncher(nullptr);
    zsh::ClearShellExecuteLog();
    zui::ClearMessageBoxes();
    HostFrame::TearDown();
  }
  std::vector<std::string> OpenToolsMenu() {
    HMENU popup = ToolsPopup(::GetMenu(Main()));
    EXPECT_TRUE(popup);
    SendMessageA(Main(), WM_INITMENUPOPUP, static_cast<WPARAM>(popup.v), 3);
    return Items(popup);
  }
  int toolCount = 10;
};

TEST_F(HostUserTools, TenToolsGiveASeparatorAndNineItemsThatRun) {
  ASSERT_EQ(10, frame->UserTools().GetSize());
  SECShortcutTable table;
  ASSERT_TRUE(app->LoadShortcuts(table));
  table.Add(FVIRTKEY | FCONTROL, 'T', 43045);
  app->SaveAndApplyShortcuts(table);

  std::vector<std::string> expected = {"54011 Add-in &Connections...", "54010 &Customize...", "54036 &Options...", "-"};
  for (int i = 0; i < 9; ++i)
    expected.push_back(std::to_string(43044 + i) + " Tool &" + std::to_string(i) + "\t" +
                       (i == 1 ? std::string(SECShortcutTable::HotKeyToText(MAKEWORD('T', HOTKEYF_CONTROL))) : ""));
  EXPECT_EQ(expected, OpenToolsMenu());
  // Opening again rebuilds the same end.
  EXPECT_EQ(expected, OpenToolsMenu());

  std::vector<std::vector<std::string>> started;
  zsh::SetShellLauncher([&](const std::vector<std::string>& argv, const std::string&) {
    started.push_back(argv);
    return true;
  });
  sandbox().writeFile("Tools/t8.exe", "");
  EXPECT_TRUE(hosttest::IsCommandEnabled(frame, 43052));
  SendMessageA(Main(), WM_COMMAND, 43052, 0);
  ASSERT_EQ(1u, started.size());
  EXPECT_EQ("C:\\Tools\\t8.exe", started[0][0]);

  std::string tip;
  EXPECT_TRUE(frame->ToolTipText(43045, tip));
  EXPECT_EQ("Tool 1 (" + std::string(SECShortcutTable::HotKeyToText(MAKEWORD('T', HOTKEYF_CONTROL))) + ")", tip);
}

TEST_F(HostUserTools, AToolThatCannotStartReportsIt) {
  zui::QueueMessageBoxAnswer(IDOK);
  SendMessageA(Main(), WM_COMMAND, 43044, 0);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(app->LoadString(13225), log[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), log[0].type & MB_ICONMASK);
}

class HostTwoUserTools : public HostUserTools {
 protected:
  void BeforeStart() override {
    toolCount = 2;
    HostUserTools::BeforeStart();
  }
};

TEST_F(HostTwoUserTools, OnlyExistingToolsAreEnabledAndNoToolsLeaveNoSeparator) {
  EXPECT_TRUE(hosttest::IsCommandEnabled(frame, 43045));
  EXPECT_FALSE(hosttest::IsCommandEnabled(frame, 43046));
  SendMessageA(Main(), WM_COMMAND, 43046, 0);  // nothing to run, nothing shown
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_EQ(6u, OpenToolsMenu().size());

  frame->FreeUserTools();
  EXPECT_EQ((std::vector<std::string>{"54011 Add-in &Connections...", "54010 &Customize...", "54036 &Options..."}),
            OpenToolsMenu());
  // Without its tool the id has its own string.
  std::string tip;
  EXPECT_TRUE(frame->ToolTipText(43044, tip));
  EXPECT_EQ("User Tool 1", tip);
}

}  // namespace
