// The event window over the event tree: the rows it shows, the filter of
// the mode, the button rules, its commands through TriggerView's service
// and StopView's objects, its resizing and its look.
#include <functional>
#include <string>
#include <vector>

#include "eventdlg.h"
#include "gdi/gdi.h"
#include "oleaut/ccomvariant.h"
#include "scriptsite.h"
#include "testkit/golden.h"
#include "triggerview_support.h"
#include "ui/snapshot.h"
#include "warningdlg.h"
#include "win/syscolor.h"

namespace tvtest {
namespace {

using dbgfake::TableEvent;
using triggerview::CEventDlg;

// Each test seeds the fake event table with Event and Group, then opens the window through
// WithDialog, because the body of WithDialog sees the rows loaded at opening. The checks rely on
// two parallel lists of the tree: m_rowEvents[i] is the handle shown by the item m_rowItems[i].
class EventDialogTest : public TriggerViewTest {
 protected:
  void SetUp() override {
    TriggerViewTest::SetUp();
    // A failed connection ends SetUp here, and GoogleTest then skips the test body, so no window
    // is opened over a half-built service.
    ASSERT_EQ(S_OK, Connect());
    OfferStopView();
    events_->triggers = {{"Break", 1}, {"Trace", 2}, {"Timer", 3}};
    // With value 1 both connection buttons can be enabled; the button test switches to 3 and 0 to
    // take them away again.
    events_->configInts["Event/Connect"] = 1;
  }
  // Runs the window in a mode; body runs once it is open, then it ends.
  void WithDialog(const std::function<void(CEventDlg&)>& body, int mode = 0) {
    // The mode has to be set before RunModalDialog, since the window is already open when body
    // gets control. RunModalDialog returns only after the dialog has ended, so the local dialog
    // outlives everything the hook does with it.
    CEventDlg dialog(nullptr);
    dialog.m_mode = mode;
    bool ran = false;
    zt::ModalHookScope hook([&](HWND) {
      if (ran) return;  // a dialog the window opens answers itself
      // Set before body runs, not after it: a command sent by body may open a further dialog,
      // which enters this hook again while body is still on the stack.
      ran = true;
      body(dialog);
      // Reached even when an ASSERT in body fails, because that returns from body's lambda alone.
      // Without this call the modal loop would go on waiting for a user.
      dialog.EndDialog(IDCANCEL);
    });
    triggerview::RunModalDialog(dialog);
    // If the hook were never entered, all the checks in body would be skipped silently; this makes
    // such a run fail.
    EXPECT_TRUE(ran);
  }
  static bool Enabled(CEventDlg& d, UINT id) { return d.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
  // The order of the five values is the order of the expected vectors in the tests: entry, delete,
  // toggle, sequence, and/or. {true, false, true, false, false} therefore means that just entry
  // and toggle can be pressed.
  static std::vector<bool> Buttons(CEventDlg& d) {
    return {Enabled(d, CEventDlg::kEntry), Enabled(d, CEventDlg::kDelete), Enabled(d, CEventDlg::kToggle),
            Enabled(d, CEventDlg::kSequence), Enabled(d, CEventDlg::kAndOr)};
  }
  // Selects the top-level rows of the objects (members with member).
  static void Select(CEventDlg& d, const std::vector<DWORD>& refs, bool member = false) {
    // Starts from nothing, so the result doesn't depend on an earlier selection; an empty refs
    // leaves no event row selected. A handle without a matching row is passed over without an
    // error. With group 20 over 11 and 12, Select(d, {11}) finds nothing, as row 11 has a parent
    // and needs member set to true.
    d.m_tree.ClearSelection();
    bool first = true;
    for (DWORD h : refs)
      for (std::size_t i = 0; i < d.m_tree.m_rowItems.size(); ++i)
        if (d.m_tree.m_rowEvents[i] == h && (d.m_tree.GetParentItem(d.m_tree.m_rowItems[i]) != HTREEITEM()) == member) {
          // Only the first match goes through SelectItem, which moves the tree's current item; the
          // further rows are added with SetSelected, so that they extend the selection instead of
          // replacing it.
          if (first) d.m_tree.SelectItem(d.m_tree.m_rowItems[i]);
          d.m_tree.SetSelected(d.m_tree.m_rowItems[i], TRUE);
          first = false;
        }
    // The button states are read straight after a selection, so they are brought up to date here
    // by hand. The same call lets a test change a setting of the fake and see its effect by
    // selecting again.
    d.UpdateControls();
  }
  // The blank row stands outside m_rowItems and m_rowEvents, so Select can't reach it by a handle
  // and BlankItem has to supply it.
  static void SelectBlank(CEventDlg& d) {
    d.m_tree.ClearSelection();
    d.m_tree.SelectItem(d.m_tree.BlankItem());
    d.m_tree.SetSelected(d.m_tree.BlankItem(), TRUE);
    d.UpdateControls();
  }
  // The caption carries the handle, as in "(1) event 1", which lets the drawing test find a row by
  // its text. With top set to false the event goes straight into the events map and not through
  // Add: it can be looked up as a group member without being listed as a top row.
  void Event(DWORD h, SHORT trigger = 1, bool enabled = true, bool top = true) {
    TableEvent e = Point("(" + std::to_string(h) + ") event " + std::to_string(h), enabled);
    e.trigger = trigger;
    e.image = 2;
    if (top)
      events_->Add(h, e);
    else
      events_->events[h] = e;
  }
  // Makes the members too, so a test must not add them itself. The loop has to come before the
  // move below, which empties the list. Kind 4 gives "AND 20", 5 gives "OR 20", and another value,
  // 6 in these tests, gives "SEQ 20".
  void Group(DWORD h, LONG kind, std::vector<DWORD> members) {
    for (DWORD m : members) Event(m, 1, true, false);
    TableEvent g{kind, (kind == 4 ? "AND " : kind == 5 ? "OR " : "SEQ ") + std::to_string(h)};
    g.members = std::move(members);
    g.trigger = 1;
    g.image = 4;
    events_->Add(h, g);
  }
};

TEST_F(EventDialogTest, AnEmptyTableShowsOnlyTheUnselectedBlankRowAndOnlyTheEntryButton) {
  WithDialog([&](CEventDlg& d) {
    ASSERT_EQ(1u, d.m_tree.GetCount());
    HTREEITEM blank = d.m_tree.BlankItem();
    ASSERT_TRUE(blank);
    EXPECT_EQ(std::string(29, ' '), static_cast<const char*>(d.m_tree.GetItemText(blank)));
    // Both start at 0, so the -1 checked below can only have been written by GetItemImage.
    int image = 0, selected = 0;
    d.m_tree.GetItemImage(blank, image, selected);
    EXPECT_EQ(-1, image);
    EXPECT_FALSE(d.m_tree.IsSelected(blank));
    EXPECT_EQ((std::vector<bool>{true, false, true, false, false}), Buttons(d));
    EXPECT_FALSE(d.GetDlgItem(CEventDlg::kFilter)->IsWindowVisible()) << "mode 0 has no filter button";
  });
}

TEST_F(EventDialogTest, GroupMembersShowUnderTheirGroupOnlyAndDisabledTopRowsAreMarked) {
  Group(20, 4, {11, 12});
  Event(1, 1, false);
  // Member 11 is disabled on purpose: its row 1 must stay unmarked although the event is off,
  // while the disabled top event 1 in row 3 is marked.
  events_->events[11].enabled = false;
  WithDialog([&](CEventDlg& d) {
    // Lists the top rows alone, while m_rowEvents also holds the members directly after their
    // group. The indexes used below follow from that order: 0 is group 20, 1 and 2 are its
    // members, 3 is event 1.
    ASSERT_EQ((CTriggerView::IdArray{20, 1}), d.m_tree.m_allEvents);
    EXPECT_EQ((CTriggerView::IdArray{20, 11, 12, 1}), d.m_tree.m_rowEvents);
    EXPECT_EQ((CTriggerView::IdArray{20}), d.m_tree.m_andEvents);
    for (std::size_t i = 1; i <= 2; ++i)
      EXPECT_EQ(d.m_tree.m_rowItems[0], d.m_tree.GetParentItem(d.m_tree.m_rowItems[i]));
    EXPECT_TRUE(d.m_tree.IsItemDisabled(d.m_tree.m_rowItems[3]));
    EXPECT_FALSE(d.m_tree.IsItemDisabled(d.m_tree.m_rowItems[1])) << "members are never marked";
    EXPECT_TRUE(d.m_tree.IsSelected(d.m_tree.BlankItem())) << "nothing was selected before";
  });
}

TEST_F(EventDialogTest, TheModesTriggerListLetsNamesInItAndUnnamedTriggersThrough) {
  // The key 2 belongs to the mode passed to WithDialog at the end. Event 1 passes because Trace is
  // in the list, event 2 is hidden because Timer has a name that is not, and event 3 passes
  // because trigger 9 has no name to compare.
  WriteIni("[Triggers]\n2=Break,Trace\n");
  Event(1, 2);  // Trace
  Event(2, 3);  // Timer
  Event(3, 9);  // no name
  WithDialog(
      [&](CEventDlg& d) {
        EXPECT_EQ((CTriggerView::IdArray{1, 3}), d.m_tree.m_rowEvents);
        EXPECT_TRUE(d.GetDlgItem(CEventDlg::kFilter)->IsWindowVisible());
        // Sent as a message, so the command runs through the window's own message map and has
        // reloaded the rows by the time SendMessage returns.
        d.SendMessage(WM_COMMAND, CEventDlg::kFilter, 0);
        EXPECT_EQ((CTriggerView::IdArray{1, 2, 3}), d.m_tree.m_rowEvents) << "show all";
      },
      2);
}

// Settings are changed while the window stays open, and every change is followed by a new
// selection, which makes the window work out its buttons again. A plain event can start either
// connection, an AND group offers and/or alone, a sequence offers sequence alone, and a mix of
// event and group offers neither.
TEST_F(EventDialogTest, TheButtonsFollowTheSelectionTheRunStateAndTheConnectCapability) {
  Group(20, 4, {11, 12});
  Group(30, 6, {13, 14});
  Event(1);
  Event(2);
  WithDialog([&](CEventDlg& d) {
    //                      entry delete toggle sequence and/or
    Select(d, {1});
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true}), Buttons(d));
    Select(d, {20});
    EXPECT_EQ((std::vector<bool>{false, true, true, false, true}), Buttons(d));
    Select(d, {30});
    EXPECT_EQ((std::vector<bool>{false, true, true, true, false}), Buttons(d));
    Select(d, {1, 2});
    EXPECT_EQ((std::vector<bool>{false, true, true, true, true}), Buttons(d));
    Select(d, {1, 20});
    EXPECT_EQ((std::vector<bool>{false, true, true, false, false}), Buttons(d));
    SelectBlank(d);
    EXPECT_EQ((std::vector<bool>{true, false, true, false, false}), Buttons(d));
    // Value 3 leaves sequences but no AND or OR connection; 0, set further down, leaves neither.
    events_->configInts["Event/Connect"] = 3;
    Select(d, {1});
    EXPECT_FALSE(Enabled(d, CEventDlg::kAndOr));
    EXPECT_TRUE(Enabled(d, CEventDlg::kSequence));
    events_->configInts["Event/Connect"] = 0;
    Select(d, {1});
    EXPECT_FALSE(Enabled(d, CEventDlg::kAndOr));
    EXPECT_FALSE(Enabled(d, CEventDlg::kSequence));
    events_->configInts["Event/Connect"] = 1;
    events_->running = true;
    events_->settableWhileRunning = true;
    // Member 11 is listed as changeable as well, so its dead buttons further down come from its
    // place in a group and not from the run state.
    events_->changeableWhileRunning = {1, 11};
    Select(d, {1});
    EXPECT_EQ((std::vector<bool>{false, true, true, false, false}), Buttons(d));
    Select(d, {11}, true);
    EXPECT_EQ((std::vector<bool>{false, false, false, false, false}), Buttons(d)) << "a member counts as grouped";
    events_->settableWhileRunning = false;
    Select(d, {1});
    EXPECT_EQ((std::vector<bool>{false, false, false, false, false}), Buttons(d));
  });
}

TEST_F(EventDialogTest, EntryDeleteAndGroupCommandsGoThroughTheServiceToStopViewsDialogs) {
  Group(20, 4, {11, 12});
  // Sets the group's trigger apart from its members' 1; the expected AndOr call for group 20 has
  // this 2 after the member list.
  events_->events[20].trigger = 2;
  Event(1);
  Event(2);
  WithDialog([&](CEventDlg& d) {
    // The blank row stands for a new event, so its entry call carries handle 0, while the one for
    // event 1 carries 1. The connection calls work alike: a new connection begins with 0, as in
    // "AndOr 0 1,2 0 0 0", and the change of an existing group begins with its handle 20.
    SelectBlank(d);
    d.SendMessage(WM_COMMAND, CEventDlg::kEntry, 0);
    Select(d, {1});
    d.SendMessage(WM_COMMAND, CEventDlg::kEntry, 0);
    d.SendMessage(WM_COMMAND, CEventDlg::kSequence, 0);
    Select(d, {20});
    d.SendMessage(WM_COMMAND, 39483, 0);  // the OR choice on an AND group
    Select(d, {1, 2});
    d.SendMessage(WM_COMMAND, CEventDlg::kAndOr, 0);
    d.SendMessage(WM_COMMAND, CEventDlg::kSequence, 0);
    EXPECT_EQ((std::vector<std::string>{"Entry 0 0", "Entry 1 0", "Seq 0 1 [] -1 1 0", "AndOr 20 11,12 2 1 0",
                                        "AndOr 0 1,2 0 0 0", "Seq 0 1,2 [] -1 0 0"}),
              dialogs_->calls);
    Select(d, {2});
    d.SendMessage(WM_COMMAND, CEventDlg::kDelete, 0);
    EXPECT_TRUE(events_->Called("DeleteEvents 2"));
    // The rows are already reloaded when the command returns, and event 2 is gone from them.
    EXPECT_EQ((CTriggerView::IdArray{20, 11, 12, 1}), d.m_tree.m_rowEvents);
  });
}

TEST_F(EventDialogTest, TheEnableToggleCallsStopViewsEventEnableByNameAndReleasesShowTheWarning) {
  Group(20, 5, {11, 12});
  Event(1, 1, false);
  auto log = std::make_shared<vbstest::CallLog>();
  auto enabler = vbstest::MakeScriptedObject("EventEnable", log);
  // StopView's function is looked up under this name at the host, so the object must be in place
  // before the toggle is pressed.
  host_->SetObject("StopView.EventEnable", enabler.Get());
  std::vector<std::string> warnings;
  WithDialog([&](CEventDlg& d) {
    Select(d, {1});
    // The button is checked when the selection has no enabled event, so pressing it here must
    // enable event 1.
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), d.IsDlgButtonChecked(CEventDlg::kToggle)) << "none enabled";
    d.SendMessage(WM_COMMAND, CEventDlg::kToggle, 0);
    const std::vector<vbstest::Call> calls = log->Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("EventEnable", calls[0].member);
    EXPECT_EQ(VARIANT_TRUE, calls[0].values[1].boolVal) << "enabling";
    // Installed inside body and in force until body ends. Both release commands show a warning
    // box; the hook keeps its text and closes it, as the box would otherwise block SendMessage.
    zt::ModalHookScope warning([&](HWND box) {
      char text[256] = {};
      GetDlgItemTextA(box, 10097, text, sizeof text);
      warnings.push_back(text);
      EndDialog(box, IDOK);
    });
    Select(d, {11}, true);
    d.SendMessage(WM_COMMAND, 39322, 0);  // take out of OR
    Select(d, {20});
    d.SendMessage(WM_COMMAND, 39330, 0);  // dissolve the OR group
  });
  // Compares the last two recorded calls alone, whatever was recorded before them. Member 11 and
  // group 20 are switched off one after the other, each with its own warning.
  EXPECT_EQ((std::vector<std::string>{"EnableEvent 11 0", "EnableEvent 20 0"}),
            (std::vector<std::string>{events_->calls.end() - 2, events_->calls.end()}));
  EXPECT_EQ((std::vector<std::string>{"The events were taken out of the OR connection.",
                                      "The events were taken out of the OR connection."}),
            warnings);
  enabler->ForgetAnswers();
}

TEST_F(EventDialogTest, TheTreeGrowsWithTheDialogWhileTheButtonsKeepTheirPlaces) {
  WithDialog([&](CEventDlg& d) {
    CRect tree, button, window;
    d.m_tree.GetWindowRect(&tree);
    d.GetDlgItem(CEventDlg::kAndOr)->GetWindowRect(&button);
    d.GetWindowRect(&window);
    // SWP_NOMOVE and SWP_NOZORDER make the call ignore the zero position and the null window. As
    // the dialog's corner stays where it is, equal screen positions of the button before and after
    // mean an unchanged place in the dialog. The growths differ, 60 and 40, so exchanged axes
    // would be noticed.
    d.SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    CRect tree2, button2;
    d.m_tree.GetWindowRect(&tree2);
    d.GetDlgItem(CEventDlg::kAndOr)->GetWindowRect(&button2);
    EXPECT_EQ(tree.Width() + 60, tree2.Width());
    EXPECT_EQ(tree.Height() + 40, tree2.Height());
    EXPECT_EQ(button.TopLeft(), button2.TopLeft());
    EXPECT_EQ(button.Size(), button2.Size());
  });
}

TEST_F(EventDialogTest, TheWindowsPictureWithAnExpandedGroupADisabledEventAndTheBlankRow) {
  Group(20, 4, {11, 12});
  Event(1, 1, false);
  WithDialog([&](CEventDlg& d) {
    // The group is opened first, so that the selected member 12 is visible in the picture.
    d.m_tree.Expand(d.m_tree.m_rowItems[0], TVE_EXPAND);
    Select(d, {12}, true);
    // Invalidate only marks the window as dirty; UpdateWindow paints it at once, before the
    // snapshot is taken.
    d.Invalidate(TRUE);
    d.UpdateWindow();
    zgdi::Image image;
    ASSERT_TRUE(zui::SnapshotWindow(d.GetSafeHwnd(), &image));
    EXPECT_TRUE(zt::MatchesGolden(image, TRIGGERVIEW_GOLDEN_DIR, "eventwindow.png"));
  });
}

TEST_F(EventDialogTest, DisabledRowsAreDrawnGreyAndTheDropTargetHighlighted) {
  Event(1, 1, false);
  Event(2);
  WithDialog([&](CEventDlg& d) {
    // No event row may be selected, so that the colours read below come from the enabled state and
    // the drop target.
    Select(d, {});
    d.m_tree.ClearSelection();
    // Returns the text colour of the last drawing of a caption. The old recording is dropped first
    // and the repaint forced, so an earlier colour can't be found. A caption that isn't drawn
    // leaves CLR_INVALID, which fails the comparison.
    auto textColour = [&](const std::string& caption) {
      zgdi::ClearWindowRecording(d.m_tree.GetSafeHwnd());
      d.m_tree.Invalidate(TRUE);
      d.m_tree.UpdateWindow();
      COLORREF colour = CLR_INVALID;
      for (const zgdi::DrawOp& op : zgdi::WindowRecording(d.m_tree.GetSafeHwnd()))
        if (op.kind == zgdi::DrawOp::Text && op.text == caption) colour = op.textColor;
      return colour;
    };
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), textColour("(1) event 1"));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), textColour("(2) event 2"));
    d.m_tree.SelectDropTarget(d.m_tree.m_rowItems[1]);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), textColour("(2) event 2")) << "the drop target";
    d.m_tree.SelectDropTarget(HTREEITEM());
  });
}

TEST_F(EventDialogTest, ARefusedGroupChangeIsTriedAgainAfterTheBreakpointWindowFreedResources) {
  events_->pending = true;
  WithDialog([&](CEventDlg& d) {
    // The first attempt is refused and the second succeeds. With Once the function runs, the
    // breakpoint window is asked to release, and the function runs again: two calls and the result
    // S_OK.
    std::vector<HRESULT> answers{static_cast<HRESULT>(0x80049103), S_OK};
    std::size_t calls = 0;
    const auto result = d.RetryGroupChange(dbgwin::ResourceRetry::Once, [&] { return answers[calls++]; });
    EXPECT_EQ(S_OK, result.hr);
    EXPECT_EQ(2u, calls);
    EXPECT_EQ(std::vector<std::string>{"Release"}, stop_->calls);
    // Nothing is left to be freed now. The counter goes back to 0 so that the same refusal comes
    // first again, and this time it must not lead to a second attempt.
    events_->pending = false;
    calls = 0;
    const auto skipped = d.RetryGroupChange(dbgwin::ResourceRetry::SkipOrOnce, [&] { return answers[calls++]; });
    EXPECT_FALSE(skipped.stop) << "releasing cannot help: skipped without a message";
    EXPECT_EQ(1u, calls);
    EXPECT_TRUE(events_->shownErrors.empty());
  });
}

}  // namespace
}  // namespace tvtest
