// The memory view's commands: units, enabling rules, refresh, the editor's
// edit commands and the context menu.
#include <gtest/gtest.h>

#include "dumpview_support.h"
#include "mfc/cmdtarget.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/zui.h"

namespace dvtest {
namespace {

class CommandTest : public ViewTest {
 protected:
  void Show(DWORD top) {
    MakeView(77, 4);
    view_->SetTopAddress(top, TRUE);
    target_->ClearCalls();
  }
  ProbeCmdUI State(UINT id) {
    ProbeCmdUI ui(id);
    ui.DoUpdate(view_, FALSE);
    return ui;
  }
};

TEST_F(CommandTest, AUnitSwitchAlignsAnOddTopOnlyOnTargetsThatNeedItAndEmptiesTheUndoList) {
  Show(0x1003);
  ASSERT_TRUE(view_->WriteValue(0x1003, 1, FALSE, FALSE));
  view_->SendMessage(WM_COMMAND, 38917, 0);
  EXPECT_EQ(1, view_->m_nUnitSize);
  EXPECT_EQ(0x1003u, view_->m_nTopAddress);
  EXPECT_EQ(0, view_->m_aUndoAddresses.GetSize());
  target_->targetInfoItem1 = 0x1000;
  view_->SendMessage(WM_COMMAND, 38918, 0);
  EXPECT_EQ(0x1000u, view_->m_nTopAddress);
  EXPECT_TRUE(State(38918).radio);
  EXPECT_FALSE(State(38916).radio);
}

TEST_F(CommandTest, EnablingFollowsTheRunStateAndTheViewsSwitches) {
  Show(0x1000);
  EXPECT_TRUE(State(38916).enabled);
  EXPECT_EQ(1, State(38920).check);
  EXPECT_TRUE(State(39513).enabled);
  EXPECT_FALSE(State(39561).enabled);   // read now: only while running
  EXPECT_FALSE(State(38951).enabled);   // clear marks: only while keeping marks
  EXPECT_FALSE(State(0xE12B).enabled);  // nothing to undo
  EXPECT_TRUE(State(0xE104).enabled);
  EXPECT_FALSE(State(0xE123).enabled);  // no editor open
  view_->m_bKeepMarks = TRUE;
  EXPECT_TRUE(State(39177).enabled);
  target_->running = true;
  EXPECT_FALSE(State(38916).enabled);
  EXPECT_FALSE(State(39513).enabled);
  EXPECT_FALSE(State(38951).enabled);
  EXPECT_FALSE(State(38921).enabled);
  EXPECT_TRUE(State(39561).enabled);
  view_->m_bAccessRun = TRUE;
  EXPECT_TRUE(State(38916).enabled);
  EXPECT_TRUE(State(39176).enabled);
  dumpview::Addin().targetBusy = true;
  EXPECT_FALSE(State(38921).enabled);
  EXPECT_FALSE(State(38919).enabled);
  EXPECT_FALSE(State(39582).enabled);
}

TEST_F(CommandTest, TheRunTimeDisplayIsOffWhileCoverageRunsWithATypeThreeMonitor) {
  Show(0x1000);
  view_->m_nRamMonitorType = 3;
  EXPECT_TRUE(State(39512).enabled);
  target_->running = true;
  EXPECT_TRUE(State(39512).enabled);  // no coverage object: nothing excludes it
  view_->m_bRunTimeDisplay = TRUE;
  EXPECT_EQ(1, State(39512).check);
  view_->m_nTriggerMode = 1;
  EXPECT_EQ(0, State(39512).check);
  EXPECT_EQ(1, State(39582).check);
  view_->m_bFrozen = TRUE;
  EXPECT_FALSE(State(39512).enabled);
}

TEST_F(CommandTest, RefreshClearsTheCacheAndRereadsUnlessRunningWithoutAccess) {
  Show(0x1000);
  view_->SendMessage(WM_COMMAND, 54000, 0);
  EXPECT_EQ(1, target_->Count("ClearMemoryCache"));
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx 0x1000"));
  target_->running = true;
  view_->m_bAccessRunRefresh = FALSE;
  target_->ClearCalls();
  view_->SendMessage(WM_COMMAND, 54000, 0);
  EXPECT_TRUE(target_->log.empty());
  EXPECT_FALSE(State(54000).enabled);
}

TEST_F(CommandTest, EditCommandsGoToAnOpenEditor) {
  Show(0x1000);
  view_->StartInPlaceEdit(FALSE, 0);
  ASSERT_TRUE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_TRUE(State(0xE12A).enabled);
  EXPECT_FALSE(State(0xE123).enabled);  // nothing selected
  view_->SendMessage(WM_COMMAND, 0xE12A, 0);
  EXPECT_TRUE(State(0xE123).enabled);
  view_->SendMessage(WM_COMMAND, 0xE120, 0);
  CString text;
  view_->m_wndEdit.GetWindowText(text);
  EXPECT_STREQ("", text);
}

TEST_F(CommandTest, TheContextMenuShowsTheKeysOfTheKeyCommandsAndOpensAtTheCentreFromTheKeyboard) {
  Show(0x1000);
  host_->keys[39176] = "Ctrl+G";
  host_->keys[38921] = "Wrong";
  host_->keys[38916] = "Ctrl+1";
  std::vector<zui::MenuNode> items;
  CPoint at(0, 0);
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int x, int y, HWND) -> UINT {
    items = zui::MenuTree(menu);
    at = CPoint(x, y);
    return 0;
  });
  view_->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(0xFFFF, 0xFFFF));
  zui::SetTrackPopupMenuHook(nullptr);
  auto text = [&](UINT id) {
    for (const zui::MenuNode& n : items)
      if (n.id == id) return n.text;
    return std::string("<none>");
  };
  EXPECT_EQ("&Start Address...\tCtrl+G", text(38921));
  EXPECT_EQ("&Byte\tCtrl+1", text(38916));
  EXPECT_EQ("&Word", text(38917));
  EXPECT_EQ("<none>", text(39512));  // no run-time reading and no RAM monitor
  EXPECT_EQ("<none>", text(39582));
  CRect client;
  view_->GetClientRect(&client);
  CPoint centre = client.CenterPoint();
  view_->ClientToScreen(&centre);
  EXPECT_EQ(centre, at);
}

}  // namespace
}  // namespace dvtest
