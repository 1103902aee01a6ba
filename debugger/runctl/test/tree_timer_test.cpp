// Timer commands of the debugger tree: clearing and copying.
#include <gtest/gtest.h>

#include <memory>

#include "mfc/frame.h"
#include "shell/clipboard.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree/timercmds.h"
#include "tree_fake.h"

namespace {

using runctl::CDebugView;

class TreeTimerTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    partners.project = "C:\\w\\p.zbp";
    partners.active = "a.zdp";
    partners.debugMode = true;
    partners.timerEnabled = true;
    partners.strings = {{11312, "Timers"}, {11358, "Main"}, {11359, "Lap"}, {11480, "D1"},
                        {11481, "D6"},     {11482, "D4"},   {11483, "D5"}};
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view));
  }
  void TearDown() override {
    view.reset();
    parent.reset();
    zt::SandboxTest::TearDown();
  }
  void Build(int laps, bool details) {
    partners.lapTimers = laps;
    partners.config["Timer/ExpandLapTimer"] = details ? 1 : 0;
    view->RefreshTree(0);
    view->OnTimerFolderExpanding();
  }
  HTREEITEM Timer(DWORD data) { return view->FindItemByKind(data, view->FindItemByKind(runctl::kTimerFolder)); }
  void Select(std::initializer_list<HTREEITEM> items) {
    view->ClearSelection();
    for (HTREEITEM item : items) view->SetSelected(item, TRUE);
  }
  std::vector<std::string> Clears() {
    std::vector<std::string> out;
    for (const auto& c : partners.calls)
      if (c.rfind("ClearTimer", 0) == 0) out.push_back(c);
    return out;
  }

  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<CDebugView> view;
};

TEST_F(TreeTimerTest, ClearingTimers) {
  Build(2, true);
  HTREEITEM folder = view->FindItemByKind(runctl::kTimerFolder);
  HTREEITEM lap1 = Timer(11);
  HTREEITEM lap2 = Timer(12);
  struct Case {
    std::vector<HTREEITEM> selection;
    const char* clear;
  } cases[] = {
      {{view->GetChildItem(lap2)}, "ClearTimer(1,2)"},
      {{folder, lap1}, "ClearTimer(-1,1)"},
      {{Timer(10)}, "ClearTimer(0,1)"},
      {{lap1, lap2}, "ClearTimer(1,1)"},
  };
  for (const Case& c : cases) {
    view->ClearSelection();
    for (HTREEITEM item : c.selection) view->SetSelected(item, TRUE);
    partners.calls.clear();
    runctl::ClearSelectedTimer(*view, partners);
    EXPECT_EQ(Clears(), (std::vector<std::string>{c.clear}));
    // The refresh keeps the items: the next case finds them again.
    folder = view->FindItemByKind(runctl::kTimerFolder);
    lap1 = Timer(11);
    lap2 = Timer(12);
  }
}

TEST_F(TreeTimerTest, CopiedTexts) {
  Build(1, false);
  Select({view->FindItemByKind(runctl::kTimerFolder)});
  EXPECT_EQ(runctl::TimerCopyText(*view, partners), "Main = 1,234,567.8\r\n\r\nLap = 123,451\r\n");
  Select({Timer(10)});
  EXPECT_EQ(runctl::TimerCopyText(*view, partners), "Main = 1,234,567.8\r\n");

  Build(2, true);
  Select({Timer(12)});
  EXPECT_EQ(runctl::TimerCopyText(*view, partners),
            "Lap2 = 2,000\r\nD1 = 10,002\r\nD6 = 6,000\r\nD4 = 4,000\r\nD5 = 5,000\r\n");
  Select({view->GetNextSiblingItem(view->GetChildItem(Timer(12)))});
  EXPECT_EQ(runctl::TimerCopyText(*view, partners), "D6 = 6,000\r\n");
  Select({view->FindItemByKind(runctl::kBreakFolder)});
  EXPECT_EQ(runctl::TimerCopyText(*view, partners), "");
}

TEST_F(TreeTimerTest, CopyPutsTextOnTheClipboard) {
  Build(1, false);
  Select({Timer(10)});
  runctl::CopyTimerText(*view, partners);
  ASSERT_TRUE(OpenClipboard(HWND()));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(data);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "Main = 1,234,567.8\r\n");
  GlobalUnlock(data);
  CloseClipboard();
}

}  // namespace

namespace {

// A stop, a reset or Clear Timer refreshes the timer folder: with no lap
// timers it is rebuilt, and an open folder keeps showing the run timer's
// value, the new one.
TEST_F(TreeTimerTest, AnOpenFolderKeepsTheRunTimerValueAcrossRefreshes) {
  partners.mainValue = "100";
  Build(0, false);
  HTREEITEM folder = view->FindItemByKind(runctl::kTimerFolder);
  ASSERT_TRUE(folder);
  view->Expand(folder, TVE_EXPAND);
  ASSERT_TRUE(view->IsExpanded(folder));
  EXPECT_EQ(std::string(view->GetItemText(Timer(10))), "Main = 100");
  for (const char* value : {"250", "0", "7"}) {
    partners.mainValue = value;
    view->RefreshTree(2);
    folder = view->FindItemByKind(runctl::kTimerFolder);
    ASSERT_TRUE(Timer(10));
    EXPECT_EQ(std::string(view->GetItemText(Timer(10))), std::string("Main = ") + value);
    EXPECT_TRUE(view->IsExpanded(folder));
  }
  // A closed folder fills its values when it opens.
  view->Expand(folder, TVE_COLLAPSE);
  partners.mainValue = "9";
  view->RefreshTree(2);
  view->OnTimerFolderExpanding();
  EXPECT_EQ(std::string(view->GetItemText(Timer(10))), "Main = 9");
}

}  // namespace
