// The breakpoint dialog over its list: the rows the list shows, the
// button rules, the context menu and its add-to lists, the drops, delete
// and the enable toggle.
#include <string>
#include <vector>

#include "breakpointdlg.h"
#include "eventdlg.h"
#include "gdi/gdi.h"
#include "options.h"
#include "win/syscolor.h"
#include "mfc/gdi.h"
#include "mfc/menu.h"
#include "mfc/resscope.h"
#include "stopview_support.h"
#include "ui/dialog.h"
#include "ui/snapshot.h"
#include <filesystem>

namespace svtest {
namespace {

using dbgfake::TableEvent;

class BreakDialogTest : public StopViewTest {
 protected:
  void SetUp() override {
    StopViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
  }
  // Runs the dialog; body runs once it is open, then the dialog ends.
  void WithDialog(const std::function<void(stopview::CBreakPointDlg&)>& body) {
    stopview::CBreakPointDlg dialog(nullptr);
    zt::ModalHookScope hook([&](HWND) {
      body(dialog);
      dialog.EndDialog(IDCANCEL);
    });
    stopview::RunModal(dialog);
  }
  void Select(stopview::CBreakPointDlg& d, const std::vector<DWORD>& handles) {
    d.m_list.ClearSelection();
    bool first = true;
    for (DWORD h : handles)
      for (std::size_t i = 0; i < d.m_list.m_rowItems.size(); ++i)
        if (d.m_list.m_rowEvents[i] == h && !d.m_list.GetParentItem(d.m_list.m_rowItems[i])) {
          if (first) d.m_list.SelectItem(d.m_list.m_rowItems[i]);
          d.m_list.SetSelected(d.m_list.m_rowItems[i], TRUE);
          first = false;
        }
    d.UpdateButtons();
  }
  void Soft(DWORD h) { events_->Add(h, TableEvent{0, "(" + std::to_string(h) + ") soft"}); }
  void And(DWORD h, std::vector<DWORD> members) {
    for (DWORD m : members) events_->events[m] = TableEvent{2, "(" + std::to_string(m) + ") point"};
    TableEvent e{4, "AND1(" + std::to_string(h) + ")"};
    e.members = members;
    events_->Add(h, e);
  }
};

TEST_F(BreakDialogTest, TheListShowsGroupsWithMembersAndHidesTriggeredPointsUntilShowAll) {
  And(10, {11, 12, 13});
  Soft(20);
  TableEvent point{2, "(30) traced"};
  point.trigger = 10;
  events_->Add(30, point);
  TableEvent off{0, "(40) off"};
  off.enabled = false;
  events_->Add(40, off);
  WithDialog([&](stopview::CBreakPointDlg& d) {
    EXPECT_EQ((CTriggerView::IdArray{10, 11, 12, 13, 20, 40}), d.m_list.m_rowEvents);
    EXPECT_EQ((CTriggerView::IdArray{10}), d.m_andList);
    HTREEITEM group = d.m_list.m_rowItems[0];
    EXPECT_FALSE(d.m_list.IsExpanded(group));
    EXPECT_EQ(group, d.m_list.GetParentItem(d.m_list.m_rowItems[1]));
    EXPECT_TRUE(d.m_list.IsItemDisabled(d.m_list.m_rowItems[5]));
    EXPECT_FALSE(d.m_list.IsItemDisabled(d.m_list.m_rowItems[4]));
    EXPECT_EQ(std::string(29, ' '), std::string(d.m_list.GetItemText(d.m_list.BlankItem())));
    EXPECT_EQ(0, d.m_list.FindItemIndex(10));
    EXPECT_EQ(-1, d.m_list.FindItemIndex(20));
    EXPECT_EQ(6, d.m_list.FindRowIndex(d.m_list.BlankItem()));
    d.m_showAll = true;
    d.Refresh();
    EXPECT_EQ((CTriggerView::IdArray{10, 11, 12, 13, 20, 30, 40}), d.m_list.m_rowEvents);
  });
}

// With no events the list holds the blank row alone, unselected; the
// buttons that need a selected event are greyed, new stays.
TEST_F(BreakDialogTest, WithNoEventsNothingIsSelected) {
  WithDialog([&](stopview::CBreakPointDlg& d) {
    EXPECT_TRUE(d.m_list.m_rowItems.empty());
    ASSERT_TRUE(d.m_list.BlankItem());
    EXPECT_EQ(d.m_list.BlankItem(), d.m_list.GetRootItem());
    EXPECT_FALSE(d.m_list.GetNextSiblingItem(d.m_list.BlankItem()));
    EXPECT_FALSE(d.m_list.IsSelected(d.m_list.BlankItem()));
    EXPECT_FALSE(d.m_list.GetSelectedItem());
    EXPECT_TRUE(d.GetDlgItem(stopview::CBreakPointDlg::kNew)->IsWindowEnabled());
    for (UINT id :
         {stopview::CBreakPointDlg::kDelete, stopview::CBreakPointDlg::kAndOr, stopview::CBreakPointDlg::kSequence})
      EXPECT_FALSE(d.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
    // The last event deleted: the same.
    Soft(5);
    d.Refresh();
    Select(d, {5});
    ASSERT_TRUE(d.m_list.IsSelected(d.m_list.m_rowItems[0]));
    d.DeleteSelected();
    EXPECT_TRUE(d.m_list.m_rowItems.empty());
    EXPECT_FALSE(d.m_list.IsSelected(d.m_list.BlankItem()));
    EXPECT_FALSE(d.GetDlgItem(stopview::CBreakPointDlg::kDelete)->IsWindowEnabled());
  });
}

// Every row has the list's own record: a flag bit 0x20 of the node's state
// word beside the kit's bits, and two texts; a refresh makes new records.
TEST_F(BreakDialogTest, EveryRowHasARecordWithAFlagBitAndTwoTexts) {
  And(10, {11, 12});
  Soft(20);
  WithDialog([&](stopview::CBreakPointDlg& d) {
    std::vector<HTREEITEM> rows = d.m_list.m_rowItems;
    rows.push_back(d.m_list.BlankItem());
    for (HTREEITEM row : rows) {
      stopview::CStopViewNode* node = d.m_list.GetStopNode(row);
      ASSERT_TRUE(node);
      EXPECT_EQ(node, dynamic_cast<stopview::CStopViewNode*>(d.m_list.GetTreeNode(row)));
      EXPECT_EQ(row, node->GetItem());
      EXPECT_FALSE(node->GetStopFlag());
      EXPECT_TRUE(node->m_firstText.empty() && node->m_secondText.empty());
    }
    stopview::CStopViewNode* node = d.m_list.GetStopNode(rows[1]);
    node->SetFlag(0x01 | 0x40, TRUE);
    node->SetStopFlag(TRUE);
    EXPECT_EQ(0x61u, node->m_nFlags);
    EXPECT_TRUE(node->GetFlag(0x20));
    node->SetFlag(0x20, FALSE);
    EXPECT_FALSE(node->GetStopFlag());
    EXPECT_EQ(0x41u, node->m_nFlags) << "the other bits stay";
    node->SetStopFlag(TRUE);
    node->m_firstText = "first";
    node->m_secondText = "second";
    EXPECT_EQ("second", d.m_list.GetStopNode(rows[1])->m_secondText);
    d.Refresh();
    EXPECT_FALSE(d.m_list.GetStopNode(d.m_list.m_rowItems[1])->GetStopFlag());
    EXPECT_TRUE(d.m_list.GetStopNode(d.m_list.m_rowItems[1])->m_firstText.empty());
    // The kit's client-rectangle query answers the list's client rectangle.
    CRect inside, client;
    static_cast<SECTreeCtrl&>(d.m_list).GetInsideRect(&inside);
    d.m_list.GetClientRect(&client);
    EXPECT_EQ(inside, client);
  });
}

TEST_F(BreakDialogTest, TheDisabledLookIsDrawnGrey) {
  TableEvent off{0, "(40) off"};
  off.enabled = false;
  events_->Add(40, off);
  Soft(41);
  WithDialog([&](stopview::CBreakPointDlg& d) {
    d.m_list.ClearSelection();
    CClientDC dc(&d.m_list);
    d.m_list.DrawVisibleItems(&dc);
    std::vector<COLORREF> colours;
    std::vector<std::string> texts;
    for (const zgdi::DrawOp& op : zgdi::Recording(dc.m_hDC))
      if (op.kind == zgdi::DrawOp::Text && !op.text.empty() && op.text[0] == '(') {
        texts.push_back(op.text);
        colours.push_back(op.textColor);
      }
    ASSERT_EQ((std::vector<std::string>{"(40) off", "(41) soft"}), texts);
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), colours[0]);
    EXPECT_NE(::GetSysColor(COLOR_GRAYTEXT), colours[1]);
  });
}

struct ButtonCase {
  const char* what;
  std::vector<DWORD> selected;
  bool running, runAllowed;
  LONG connect;
  dbgwin::EventButtons expected;
};

TEST_F(BreakDialogTest, TheButtonsFollowTheSelectionTheRunStateAndTheConnectCapability) {
  And(10, {11, 12});
  Soft(20);
  TableEvent seq{6, "Sequence1(30)"};
  seq.members = {21, 22};
  events_->events[21] = TableEvent{2, "(21)"};
  events_->events[22] = TableEvent{2, "(22)"};
  events_->Add(30, seq);
  //                     new    del    and/or seq    toggle map
  const ButtonCase cases[] = {
      {"one AND", {10}, false, false, 1, {false, true, true, false, true, true}},
      {"AND and an event", {10, 20}, false, false, 1, {false, true, false, false, true, true}},
      {"one sequence", {30}, false, false, 1, {false, true, false, true, true, true}},
      {"one event", {20}, false, false, 1, {true, true, true, true, true, true}},
      {"the blank row", {}, false, false, 1, {true, false, false, false, true, true}},
      {"running, not allowed", {20}, true, false, 1, {false, false, false, false, false, false}},
      {"running, allowed", {20}, true, true, 1, {false, false, false, false, false, true}},
      {"Connect 3", {20}, false, false, 3, {true, true, false, true, true, true}},
      {"Connect 0", {20}, false, false, 0, {true, true, false, false, true, true}},
  };
  WithDialog([&](stopview::CBreakPointDlg& d) {
    for (const ButtonCase& c : cases) {
      events_->running = c.running;
      events_->settableWhileRunning = c.runAllowed;
      events_->configInts["Event/Connect"] = c.connect;
      if (c.selected.empty()) {
        d.m_list.ClearSelection();
        d.m_list.SelectItem(d.m_list.BlankItem());
        d.m_list.SetSelected(d.m_list.BlankItem(), TRUE);
        d.UpdateButtons();
      } else {
        Select(d, c.selected);
      }
      EXPECT_EQ(c.expected, d.m_buttons) << c.what;
      EXPECT_EQ(c.expected.remove, d.GetDlgItem(stopview::CBreakPointDlg::kDelete)->IsWindowEnabled() != FALSE)
          << c.what;
    }
    // Running without events set while running: no context menu at all.
    events_->running = true;
    events_->settableWhileRunning = false;
    CMenu menu;
    CMenu* popup = nullptr;
    EXPECT_FALSE(d.BuildContextMenu(menu, popup));
  });
}

TEST_F(BreakDialogTest, TheAddToListsOfferAtMostEightConnections) {
  Soft(1);
  for (DWORD h = 100; h < 110; ++h) And(h, {h * 10, h * 10 + 1});
  events_->configInts["Event/Connect"] = 1;
  WithDialog([&](stopview::CBreakPointDlg& d) {
    Select(d, {1});
    CMenu menu;
    CMenu* popup = nullptr;
    ASSERT_TRUE(d.BuildContextMenu(menu, popup));
    CMenu* add = nullptr;
    for (UINT i = 0; i < popup->GetMenuItemCount(); ++i) {
      CString text;
      popup->GetMenuString(i, text, MF_BYPOSITION);
      if (text == "Add to &AND") add = popup->GetSubMenu(static_cast<int>(i));
    }
    ASSERT_NE(nullptr, add);
    // The first item, a separator and eight connections.
    EXPECT_EQ(10u, add->GetMenuItemCount());
    EXPECT_EQ(39342u, add->GetMenuItemID(2));
    EXPECT_EQ(39349u, add->GetMenuItemID(9));
  });
}

TEST_F(BreakDialogTest, AddingToAListedSequenceOpensTheSequenceDialogWithTheEventsAppended) {
  events_->Add(20, TableEvent{2, "(20) point"});
  TableEvent seq{6, "Sequence1(30)"};
  seq.members = {21, 22};
  seq.hasSequenceInfo = true;
  seq.condition = "seq";
  events_->events[21] = TableEvent{2, "(21)"};
  events_->events[22] = TableEvent{2, "(22)"};
  events_->Add(30, seq);
  events_->configInts["Event/Connect"] = 1;
  stopview::CBreakPointDlg dialog(nullptr);
  int shown = 0;
  std::vector<DWORD> offered;
  zt::ModalHookScope hook([&](HWND window) {
    ++shown;
    if (shown == 1) {
      Select(dialog, {20});
      dialog.SendMessage(WM_COMMAND, 39358, 0);
      dialog.EndDialog(IDCANCEL);
      return;
    }
    // The sequence dialog: its steps, then OK.
    if (auto* sequence = dynamic_cast<stopview::CEventSeqSet*>(CWnd::FromHandle(window))) offered = sequence->m_members;
    ::SendMessageA(window, WM_COMMAND, IDOK, 0);
  });
  stopview::RunModal(dialog);
  EXPECT_EQ(2, shown);
  EXPECT_EQ((std::vector<DWORD>{21, 22, 20}), offered);
  EXPECT_TRUE(events_->Called("SetEventConnection 30 21,22,20 2 0 seq"));
}

TEST_F(BreakDialogTest, DeletingAndTogglingGoToTheServerAndTheListIsReadAgain) {
  Soft(1);
  Soft(2);
  WithDialog([&](stopview::CBreakPointDlg& d) {
    Select(d, {1, 2});
    d.ToggleSelectedEnable();
    EXPECT_TRUE(events_->Called("EnableEvents 1 0"));
    EXPECT_TRUE(events_->Called("EnableEvents 2 0"));
    EXPECT_TRUE(d.m_list.IsItemDisabled(d.m_list.m_rowItems[0]));
    EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(stopview::CBreakPointDlg::kToggle));
    d.ToggleSelectedEnable();
    EXPECT_TRUE(events_->Called("EnableEvents 1 1"));
    Select(d, {2});
    d.DeleteSelected();
    EXPECT_TRUE(events_->Called("DeleteEvents 2"));
    EXPECT_EQ((CTriggerView::IdArray{1}), d.m_list.m_rowEvents);
  });
}

TEST_F(BreakDialogTest, DropsOnItselfAndOfASequenceOntoAMemberReportNothing) {
  And(10, {11, 12});
  Soft(20);
  TableEvent seq{6, "Sequence1(30)"};
  seq.members = {21, 22};
  events_->events[21] = TableEvent{2, "(21)"};
  events_->events[22] = TableEvent{2, "(22)"};
  events_->Add(30, seq);
  events_->configInts["Event/Connect"] = 0;  // no combine popup shown
  WithDialog([&](stopview::CBreakPointDlg& d) {
    CTriggerView& list = d.m_list;
    auto rowOf = [&](DWORD h) {
      for (std::size_t i = 0; i < list.m_rowItems.size(); ++i)
        if (list.m_rowEvents[i] == h) return list.m_rowItems[i];
      return HTREEITEM();
    };
    d.m_dropTarget = 99;
    list.BeginDrag({20});
    list.DropAt(rowOf(20));
    EXPECT_EQ(99u, d.m_dropTarget) << "a drop on itself";
    list.BeginDrag({30});
    list.DropAt(rowOf(11));
    EXPECT_EQ(99u, d.m_dropTarget) << "a sequence onto a member";
    list.BeginDrag({20});
    list.DropAt(list.BlankItem());
    EXPECT_EQ(0u, d.m_dropTarget);
    EXPECT_FALSE(list.Dragging());
    // A member dropped on the blank row leaves its connection.
    list.BeginDrag({11});
    list.DropAt(list.BlankItem());
    EXPECT_TRUE(events_->Called("EnableEvent 11 0"));
  });
}

// A picture of the dialog with an expanded AND group and a disabled
// break, kept beside the tests (snapshots/stopview-dialog.png).
TEST_F(BreakDialogTest, ThePictureShowsAnExpandedGroupAndAGreyedBreak) {
  And(10, {11, 12, 13});
  events_->events[11].caption = "(11) counter == 5";
  events_->events[12].caption = "(12) flag == 1";
  events_->events[13].caption = "(13) main.c:40";
  events_->events[10].caption = "AND1((11)&(12)&(13))";
  TableEvent off{0, "(20) main.c:12 disabled"};
  off.enabled = false;
  events_->Add(20, off);
  Soft(21);
  events_->events[21].caption = "(21) main.c:18";
  WithDialog([&](stopview::CBreakPointDlg& d) {
    d.m_list.Expand(d.m_list.m_rowItems[0], TVE_EXPAND);
    d.m_list.ClearSelection();
    d.m_list.SelectItem(d.m_list.m_rowItems[5]);
    d.m_list.SetSelected(d.m_list.m_rowItems[5], TRUE);
    d.UpdateButtons();
    const std::string folder = zt::TestBinDir() + "/snapshots";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/stopview-dialog.png";
    ASSERT_TRUE(zui::WriteWindowPng(d.m_hWnd, path));
    zgdi::Image image;
    ASSERT_TRUE(zgdi::ReadPng(path, &image));
    EXPECT_GT(image.width, 100);
  });
}

}  // namespace
}  // namespace svtest

namespace svtest {
namespace {

using dbgfake::TableEvent;

// The event tree window as the trace window builds it: a category filter
// instead of the show-all switch, and its own drop report.
class TraceTree : public CTriggerView {
 public:
  explicit TraceTree(pilothub::IEventCommand* events) : events_(events) {}
  std::vector<std::uint32_t> drops;

 protected:
  zc::ComPtr<pilothub::IEventCommand> EventCommand() override { return zc::ComPtr<pilothub::IEventCommand>(events_); }
  void OnDropEvents(std::uint32_t target) override { drops.push_back(target); }

 private:
  pilothub::IEventCommand* events_;
};

TEST_F(StopViewTest, TheTraceTreeFiltersByTriggerCategoryUnlessShowAll) {
  ASSERT_EQ(S_OK, Connect());
  TableEvent traced{2, "(1) traced"};
  traced.trigger = 10;
  TableEvent other{2, "(2) other"};
  other.trigger = 4;
  events_->Add(1, traced);
  events_->Add(2, other);
  events_->Add(3, TableEvent{0, "(3) soft break"});
  TraceTree tree(static_cast<pilothub::IEventCommand*>(events_.Get()));
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), mdi_.frame(), 4000));
  tree.RefreshEvents(2, FALSE);
  EXPECT_EQ((CTriggerView::IdArray{1}), tree.m_rowEvents) << "soft breaks are not the trace window's";
  tree.RefreshEvents(2, TRUE);
  EXPECT_EQ((CTriggerView::IdArray{1, 2}), tree.m_rowEvents);
  tree.BeginDrag({2});
  tree.DropAt(HTREEITEM());
  EXPECT_EQ((std::vector<std::uint32_t>{0}), tree.drops) << "no drop target reports 0";
  tree.DestroyWindow();
}

}  // namespace
}  // namespace svtest

namespace svtest {
namespace {

// The combine popup after a drop keeps what "Connect" offers.
TEST_F(StopViewTest, TheCombinePopupFollowsTheConnectCapability) {
  ASSERT_EQ(S_OK, Connect());
  const struct {
    LONG connect;
    bool shown;
    std::vector<UINT> items;
  } cases[] = {{1, true, {39336, 39337, 39338}}, {3, true, {39338}}, {2, true, {39337, 39338}}, {0, false, {}}};
  for (const auto& c : cases) {
    CMenu menu;
    {
      zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
      ASSERT_TRUE(menu.LoadMenu(9032));
    }
    CMenu* popup = menu.GetSubMenu(7);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(c.shown, dbgwin::PrepareCombinePopup(*popup, {39336, 39337, 39338}, c.connect, "AND", "OR", "Seq"));
    std::vector<UINT> items;
    for (UINT i = 0; i < popup->GetMenuItemCount(); ++i) items.push_back(popup->GetMenuItemID(static_cast<int>(i)));
    EXPECT_EQ(c.items, items) << c.connect;
  }
  EXPECT_EQ(dbgwin::EventDrop::LeaveConnection, dbgwin::DecideEventDrop(0, false, -1, -1, true));
  EXPECT_EQ(dbgwin::EventDrop::Combine, dbgwin::DecideEventDrop(5, true, 0, -1, true));
  EXPECT_EQ(dbgwin::EventDrop::Nothing, dbgwin::DecideEventDrop(5, true, 0, -1, false));
  EXPECT_EQ(dbgwin::EventDrop::AddToConnection, dbgwin::DecideEventDrop(5, false, 2, 4, true));
  EXPECT_EQ(dbgwin::EventDrop::Nothing, dbgwin::DecideEventDrop(5, true, 4, -1, true));
}

}  // namespace
}  // namespace svtest
