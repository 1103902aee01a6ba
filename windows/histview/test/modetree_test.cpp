// The trace mode page's trigger-event tree over an event table: its
// buttons, context and drop menus, drops that change connections, the
// event window's dialogs with the re-entry flag, and the page's picture.
#include <functional>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "debuggerfakes/fakeevents.h"
#include "debuggerfakes/scripted.h"
#include "gdi/raster.h"
#include "mfc/resscope.h"
#include "modepage.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"

namespace hvtest {
namespace {

using dbgfake::TableEvent;
using histview::CTraceModePage;

// Fixture that opens the trace mode page in a real property sheet over a fake event table. A test
// fills events_, drives the page inside RunPage, and then compares the last entries of
// events_->calls with the change it expects. Dialogs the page asks for end up in the handlers set
// by SetUp, which write one line of text per call to dialogs_ instead of showing a window.
class ModeTreeTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    trace_->eventCommand = events_->GetControllingUnknown();
    trace_->configInts["Event/Connect"] = 1;
    // The recorded line is "Seq", then arguments 0, 1, 3 and 4; argument 2 is left out. A drop of
    // 1 and 3 onto 2 reads "Seq 0 2,1,3 -1 0".
    window_->members["OpenSeqSetDialog"] = [this](dbgfake::ScriptArgs& a) {
      // The trace dialogs asked for meanwhile answer at once.
      reentry_.push_back(histview::Addin().eventWindowCall);
      // Asked from inside the handler, so the answer is taken while the page is still waiting for
      // the sequence dialog and the flag stored just above still holds.
      reentryAnswers_.push_back(Service()->OpenSrcdlgTraceTrigger());
      std::string text = "Seq " + std::to_string(dbgfake::ScriptedObject::Number(*a[0])) + " " + Ids(*a[1]) + " " +
                         std::to_string(dbgfake::ScriptedObject::Number(*a[3])) + " " +
                         std::to_string(dbgfake::ScriptedObject::Number(*a[4]));
      dialogs_.push_back(text);
      return S_OK;
    };
    window_->members["OpenEventWarningDialog"] = [this](dbgfake::ScriptArgs& a) {
      dialogs_.push_back("Warning " + std::to_string(dbgfake::ScriptedObject::Number(*a[0])));
      return S_OK;
    };
    window_->members["OpenAndOrSetDialog"] = [this](dbgfake::ScriptArgs& a) {
      dialogs_.push_back("AndOr " + std::to_string(dbgfake::ScriptedObject::Number(*a[0])) + " " + Ids(*a[1]) + " " +
                         std::to_string(dbgfake::ScriptedObject::Number(*a[3])));
      return S_OK;
    };
    host_->SetObject("TriggerView.Service", window_.Get());
    // A fatal failure here skips the test body, but TearDown still runs and takes the window
    // object out of the host.
    ASSERT_EQ(S_OK, Connect());
  }
  void TearDown() override {
    // The handlers capture this, so the object leaves the host while the fixture is still alive.
    host_->SetObject("TriggerView.Service", nullptr);
    HistViewTest::TearDown();
  }
  // The ids of a VT_ARRAY|VT_UI4 argument (by reference or not), "1,2".
  static std::string Ids(const VARIANT& v) {
    // One level of reference to a VARIANT is followed first, then the array is read directly or
    // through pparray. With another type the list stays empty and the result is "", so a wrong
    // argument shows up as missing ids in the compared text.
    const VARIANT* held = v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
    std::vector<std::uint32_t> ids;
    if (held->vt == (VT_ARRAY | VT_UI4)) dbgwin::ReadIdArray(held->parray, ids);
    if (held->vt == (VT_BYREF | VT_ARRAY | VT_UI4)) dbgwin::ReadIdArray(*held->pparray, ids);
    std::string text;
    for (std::uint32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
  }
  // With top false the event goes into the table's map without Add, which is how a member of a
  // connection exists without a top-level row of its own. Trigger 1 puts it in the class the page
  // shows by default; the first test's event with trigger 7 stays hidden until the filter command.
  void Event(DWORD h, bool enabled = true, bool top = true) {
    TableEvent e{2, "event " + std::to_string(h)};
    e.trigger = 1;
    e.enabled = enabled;
    if (top)
      events_->Add(h, e);
    else
      events_->events[h] = e;
  }
  // Kind 4 is named AND, 5 OR, and other values Sequence. The members are written first, as
  // enabled events, so an event already stored under one of these ids is replaced.
  void Connection(DWORD h, LONG kind, std::vector<DWORD> members) {
    for (DWORD m : members) Event(m, true, false);
    TableEvent g{kind, (kind == 4 ? "AND " : kind == 5 ? "OR " : "Sequence ") + std::to_string(h)};
    g.trigger = 1;
    g.members = std::move(members);
    events_->Add(h, g);
  }
  // DoModal blocks until the sheet closes, so the test's steps run from the modal hook once both
  // sheet and page have windows. The final check on ran catches a sheet that never came up, where
  // the expectations in drive would otherwise be skipped unnoticed.
  void RunPage(const std::function<void(CTraceModePage&)>& drive) {
    CTraceModePage page;
    CPropertySheet sheet("Trace");
    sheet.AddPage(&page);
    bool ran = false;
    zt::ModalHookScope hook([&](HWND dialog) {
      if (ran || !page.m_hWnd || dialog != sheet.GetSafeHwnd()) return;
      // Set before drive is called, because drive can open menus and dialogs of its own, and a
      // hook call made meanwhile must not start the steps again.
      ran = true;
      drive(page);
      // An ASSERT that fails in drive returns from that lambda alone, so this line is still
      // reached and DoModal can end.
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    sheet.DoModal();
    EXPECT_TRUE(ran);
  }
  // A row is taken when its event id matches and its level is the one asked for: with member true
  // it must have a parent row, otherwise none. Select(p, {100}, true) thus finds the child row of
  // connection 40. An id without such a row is passed over without an error.
  static void Select(CTraceModePage& p, const std::vector<DWORD>& ids, bool member = false) {
    CModeTree& tree = p.m_tree;
    tree.ClearSelection();
    bool first = true;
    for (DWORD h : ids)
      for (std::size_t i = 0; i < tree.m_rowItems.size(); ++i)
        if (tree.m_rowEvents[i] == h && (tree.GetParentItem(tree.m_rowItems[i]) != HTREEITEM()) == member) {
          // The first match alone becomes the tree's current item; later matches are just marked
          // as selected, so the earlier ones are kept.
          if (first) tree.SelectItem(tree.m_rowItems[i]);
          tree.SetSelected(tree.m_rowItems[i], TRUE);
          first = false;
        }
    if (ids.empty()) tree.SelectItem(HTREEITEM());
    // Called directly, so the button states checked next belong to this selection whatever
    // notifications the tree sent on the way.
    p.UpdateTreeButtons();
  }
  // A control that the page does not have counts as off, just like a disabled one.
  static bool On(CTraceModePage& p, UINT id) {
    CWnd* w = p.GetDlgItem(static_cast<int>(id));
    return w && w->IsWindowEnabled();
  }
  // The command ids of a menu, sub-menus as "[...]".
  static std::string MenuIds(CMenu& menu) {
    std::string text;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
      // Sub-menus are walked recursively and a space follows every id and bracket, which is why
      // the expected texts end in a space, as in "[39483 ] ".
      if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) {
        text += "[" + MenuIds(*sub) + "] ";
        continue;
      }
      // Entries with id 0, such as separators, leave no trace in the text.
      if (const UINT id = menu.GetMenuItemID(static_cast<int>(i))) text += std::to_string(id) + " ";
    }
    return text;
  }
  static std::string ItemText(CMenu& menu, UINT id) {
    CString text;
    menu.GetMenuString(id, text, MF_BYCOMMAND);
    return std::string(text);
  }
  using CModeTree = histview::CModeEventTree;
  zc::ComPtr<zc::ComObject<dbgfake::FakeEventTable>> events_ = zc::MakeObject<dbgfake::FakeEventTable>();
  zc::ComPtr<zc::ComObject<dbgfake::ScriptedObject>> window_ = zc::MakeObject<dbgfake::ScriptedObject>();
  std::vector<std::string> dialogs_;
  // The re-entry flag as it stood at each OpenSeqSetDialog call, in step with reentryAnswers_.
  std::vector<bool> reentry_;
  std::vector<HRESULT> reentryAnswers_;
};

TEST_F(ModeTreeTest, TheTreeListsTheEventsOfTheViewModeWithDisabledRowsAndTheRootLast) {
  Event(1);
  Event(2, false);
  Connection(20, 4, {11, 12});
  TableEvent other{2, "other class"};
  other.trigger = 7;
  events_->Add(3, other);
  RunPage([&](CTraceModePage& p) {
    // Top-level rows come in the order they were added, and the members 11 and 12 follow their
    // connection 20. Other tests rely on this order when they index m_rowItems.
    EXPECT_EQ((CTraceModePage::Ids{1, 2, 20, 11, 12}), p.m_tree.m_rowEvents) << "class 7 belongs to view mode 3";
    EXPECT_EQ((CTraceModePage::Ids{20}), (CTraceModePage::Ids{p.m_tree.m_andEvents}));
    EXPECT_TRUE(p.m_tree.IsItemDisabled(p.m_tree.m_rowItems[1]));
    EXPECT_FALSE(p.m_tree.IsItemDisabled(p.m_tree.m_rowItems[0]));
    EXPECT_EQ(std::string(29, ' '), std::string(p.m_tree.GetItemText(p.m_tree.BlankItem())));
    p.SendMessage(WM_COMMAND, CTraceModePage::kFilter, 0);
    EXPECT_EQ(6u, p.m_tree.m_rowEvents.size()) << "the filter flag shows all";
  });
}

TEST_F(ModeTreeTest, ButtonsFollowTheSelectionTheCapabilityAndTheRunState) {
  Event(1);
  Event(2);
  Connection(20, 4, {11, 12});
  Connection(30, 6, {13, 14});
  RunPage([&](CTraceModePage& p) {
    Select(p, {});
    EXPECT_TRUE(On(p, CTraceModePage::kEntry));
    EXPECT_FALSE(On(p, CTraceModePage::kDelete));
    Select(p, {20});
    EXPECT_FALSE(On(p, CTraceModePage::kEntry));
    EXPECT_FALSE(On(p, CTraceModePage::kSequence));
    EXPECT_TRUE(On(p, CTraceModePage::kAndOr));
    Select(p, {30});
    EXPECT_FALSE(On(p, CTraceModePage::kAndOr));
    EXPECT_TRUE(On(p, CTraceModePage::kSequence));
    Select(p, {1, 20});
    EXPECT_FALSE(On(p, CTraceModePage::kAndOr));
    EXPECT_FALSE(On(p, CTraceModePage::kSequence));
    Select(p, {1, 2});
    EXPECT_TRUE(On(p, CTraceModePage::kAndOr));
    // The selection {1, 2} stays as it is and only the setting changes, so the buttons have to be
    // worked out again by hand on the next line.
    trace_->configInts["Event/Connect"] = 3;
    p.UpdateTreeButtons();
    EXPECT_FALSE(On(p, CTraceModePage::kAndOr)) << "capability 3";
    EXPECT_TRUE(On(p, CTraceModePage::kSequence));
    // Only the sequence entry is left in the drop menu.
    CMenu menu;
    CMenu* popup = nullptr;
    ASSERT_TRUE(p.BuildDropMenu(menu, popup));
    EXPECT_EQ("39341 ", MenuIds(*popup));
  });
}

TEST_F(ModeTreeTest, WhileRunningTheTreeIsDisabledUnlessModeChangesAreAllowed) {
  Event(1);
  Event(2);
  // Only event 1 may be changed during a run, which is what later separates the delete button for
  // rows 1 and 2.
  events_->changeableWhileRunning = {1};
  trace_->running = true;
  trace_->configInts["Trace/ModeChangeSetRun"] = 0;
  RunPage([&](CTraceModePage& p) {
    EXPECT_FALSE(p.m_tree.IsWindowEnabled());
    EXPECT_FALSE(On(p, CTraceModePage::kFilter));
    Select(p, {1});
    CMenu menu;
    CMenu* popup = nullptr;
    EXPECT_FALSE(p.BuildContextMenu(menu, popup));
  });
  // The event command knows "IsEnableEventSetRun": the tree may be edited.
  trace_->configInts.erase("Trace/ModeChangeSetRun");
  // The setting was erased rather than set to 1, so in this second run the page finds no value for
  // it and the tree is enabled although the trace is still running.
  RunPage([&](CTraceModePage& p) {
    EXPECT_TRUE(p.m_tree.IsWindowEnabled());
    Select(p, {1});
    EXPECT_TRUE(On(p, CTraceModePage::kDelete));
    EXPECT_FALSE(On(p, CTraceModePage::kEntry));
    Select(p, {2});
    EXPECT_FALSE(On(p, CTraceModePage::kDelete)) << "not changeable while running";
    CMenu menu;
    CMenu* popup = nullptr;
    ASSERT_TRUE(p.BuildContextMenu(menu, popup));
    // The build succeeds and yields a pop-up without entries, unlike the selection of two rows
    // below, where it returns false.
    EXPECT_EQ("", MenuIds(*popup)) << "restricted: only what the buttons allow";
    Select(p, {1, 2});
    CMenu several;
    EXPECT_FALSE(p.BuildContextMenu(several, popup)) << "a single selection only";
  });
}

TEST_F(ModeTreeTest, ContextMenusByTheSelection) {
  Event(1);
  Event(2);
  // Makes connections 40 to 48 with the separate member pairs 100,101 up to 116,117, one more
  // connection than the pop-up has room for.
  for (DWORD g = 0; g < 9; ++g) Connection(40 + g, 4, {100 + 2 * g, 101 + 2 * g});
  RunPage([&](CTraceModePage& p) {
    CMenu menu;
    CMenu* popup = nullptr;
    Select(p, {});
    ASSERT_TRUE(p.BuildContextMenu(menu, popup));
    EXPECT_EQ("39335 ", MenuIds(*popup));
    EXPECT_EQ("&New...", ItemText(*popup, 39335));

    CMenu single;
    Select(p, {1});
    ASSERT_TRUE(p.BuildContextMenu(single, popup));
    // Command 39335 serves two purposes: its text is "&New..." with nothing selected and
    // "&Edit..." on an event.
    EXPECT_EQ("&Edit...", ItemText(*popup, 39335));
    EXPECT_EQ("&Disable", ItemText(*popup, 39321));
    // Nine AND connections: the pop-up lists the first eight.
    EXPECT_EQ("39335 39321 39326 [39482 39366 39367 39368 39369 39370 39371 39372 39373 ] [39483 ] [39484 ] ",
              MenuIds(*popup));

    CMenu member;
    Select(p, {100}, true);
    ASSERT_TRUE(p.BuildContextMenu(member, popup));
    EXPECT_EQ("Take out of &AND", ItemText(*popup, 39327));

    CMenu connection;
    Select(p, {40});
    ASSERT_TRUE(p.BuildContextMenu(connection, popup));
    EXPECT_EQ("39478 39477 39328 39329 ", MenuIds(*popup));
    EXPECT_EQ("&Disable AND", ItemText(*popup, 39478));

    CMenu several;
    Select(p, {1, 40});
    ASSERT_TRUE(p.BuildContextMenu(several, popup));
    EXPECT_EQ("39321 39326 ", MenuIds(*popup)) << "a connection among the selection";
    EXPECT_EQ("De&lete All Selected", ItemText(*popup, 39326));
  });
}

TEST_F(ModeTreeTest, DropsChangeConnectionsAtOnce) {
  Event(1);
  Connection(20, 4, {11, 12});
  Connection(21, 5, {13, 14, 15});
  RunPage([&](CTraceModePage& p) {
    // The last-but-one member leaves: the connection is dissolved.
    p.m_tree.BeginDrag({11});
    // Target 0 stands for a drop on no event. Connection 20 has members 11 and 12, so taking out
    // 11 would leave a single one, and the call that follows switches off 20 itself.
    p.OnTreeDrop(0);
    EXPECT_EQ("EnableEvent 20 0", events_->calls.back());
    // Of three, two stay and the connection is rewritten.
    p.m_tree.BeginDrag({13});
    p.OnTreeDrop(0);
    // The text ends in a space because this connection has no condition; the sequence test further
    // down has "cond" in that place.
    EXPECT_EQ("SetEventConnection 21 14,15 1 1 ", events_->calls.back());
    // Onto a member of an AND: the dragged event joins it.
    p.m_tree.BeginDrag({1});
    p.OnTreeDrop(12);
    // The target 12 is a member row, yet the call names its connection, 20.
    EXPECT_EQ("AddEventToConnection 20 1", events_->calls.back());
  });
}

TEST_F(ModeTreeTest, TheDropMenuConnectsThroughTheTriggerChoiceAndASequenceDialogSetsTheReentryFlag) {
  Event(1);
  Event(2);
  Event(3);
  window_->AnswerLong("OpenTriggerSetDialog", 5);
  RunPage([&](CTraceModePage& p) {
    p.m_tree.BeginDrag({1});
    p.OnTreeDrop(2);  // the drop menu, dismissed by the menu loop
    // The command is sent directly since the menu was dismissed. The page still holds the target 2
    // and the dragged event 1, and the trigger choice 5 scripted above comes back as the third
    // value of the call.
    p.SendMessage(WM_COMMAND, 39339, 0);
    EXPECT_EQ("AddEventByType 1,2 0 5 ", events_->calls.back());
    p.m_tree.BeginDrag({1, 3});
    // No new drop comes before this command, so the target is still 2 from the first one and the
    // dialog gets 2 ahead of the dragged 1 and 3. The button below works from the selection
    // instead: it passes 1,3 and a last value of 1, not 0.
    p.SendMessage(WM_COMMAND, 39341, 0);
    Select(p, {1, 3});
    p.SendMessage(WM_COMMAND, CTraceModePage::kSequence, 0);
  });
  EXPECT_EQ((std::vector<std::string>{"Seq 0 2,1,3 -1 0", "Seq 0 1,3 -1 1"}), dialogs_);
  EXPECT_EQ((std::vector<bool>{true, true}), reentry_);
  EXPECT_EQ((std::vector<HRESULT>{S_OK, S_OK}), reentryAnswers_) << "the service answers from the flag";
  EXPECT_FALSE(histview::Addin().eventWindowCall) << "clear after the dialog";
}

TEST_F(ModeTreeTest, TakingOutOfAConnectionWarnsAndTheAndOrDialogGetsTheMembers) {
  Connection(21, 5, {13, 14, 15});
  RunPage([&](CTraceModePage& p) {
    Select(p, {13}, true);
    p.SendMessage(WM_COMMAND, 39322, 0);
    EXPECT_EQ("EnableEvent 13 0", events_->calls.back());
    Select(p, {21});
    p.SendMessage(WM_COMMAND, CTraceModePage::kAndOr, 0);
  });
  // The order matters: the warning belongs to taking out member 13, and the dialog for row 21
  // follows with the three members and a last value of 1.
  EXPECT_EQ((std::vector<std::string>{"Warning 1", "AndOr 21 13,14,15 1"}), dialogs_) << "an OR row forces OR";
}

TEST_F(ModeTreeTest, SequenceMembersDroppedOnAMemberMoveInFrontAndTheToggleAsksTheBreakpointWindow) {
  Connection(30, 6, {13, 14, 15});
  events_->events[30].hasSequenceInfo = true;
  // Given to the stored sequence so the test can see that reordering its members carries the
  // condition along.
  events_->events[30].condition = "cond";
  Event(1, false);
  Event(2, false);
  auto enabler = zc::MakeObject<dbgfake::ScriptedObject>();
  std::vector<std::string> toggles;
  enabler->members["EventEnable"] = [&](dbgfake::ScriptArgs& a) {
    toggles.push_back(Ids(*a[0]) + " " + std::to_string(a[1]->boolVal == VARIANT_TRUE));
    return S_OK;
  };
  host_->SetObject("StopView.EventEnable", enabler.Get());
  RunPage([&](CTraceModePage& p) {
    const std::size_t before = events_->calls.size();
    p.m_tree.BeginDrag({15});
    p.OnTreeDrop(30);
    // Compares the number of calls, since looking at the last entry could not show that nothing
    // was added.
    EXPECT_EQ(before, events_->calls.size()) << "on the sequence's own row nothing changes";
    p.m_tree.BeginDrag({15});
    p.OnTreeDrop(13);
    // The dragged 15 is placed before the member it was dropped on, so 13,14,15 becomes 15,13,14.
    EXPECT_EQ("SetEventConnection 30 15,13,14 2 1 cond", events_->calls.back());
    Select(p, {1, 2});
    EXPECT_EQ(0, p.m_toggleState) << "every selected event is disabled";
    p.SendMessage(WM_COMMAND, CTraceModePage::kToggle, 0);
  });
  EXPECT_EQ((std::vector<std::string>{"1,2 1"}), toggles) << "an all-disabled selection is enabled";
  // The handler writes to the local toggles by reference, so it must not stay registered past this
  // test.
  host_->SetObject("StopView.EventEnable", nullptr);
}

TEST_F(ModeTreeTest, ThePageWithAnExpandedAndConnectionAndADisabledEvent) {
  Event(1);
  Event(2, false);
  Connection(20, 4, {11, 12});
  RunPage([&](CTraceModePage& p) {
    // Row 2 is connection 20, after the events 1 and 2; expanding it brings the members 11 and 12
    // into the picture.
    p.m_tree.Expand(p.m_tree.m_rowItems[2], TVE_EXPAND);
    Select(p, {1});
    zgdi::SetRasterEnabled(true);
    zgdi::Image image;
    EXPECT_TRUE(zui::SnapshotWindow(p.GetSafeHwnd(), &image));
    EXPECT_TRUE(zt::MatchesGolden(image, HISTVIEW_GOLDEN_DIR, "trace_mode_page.png"));
    // The switch is global. The checks above do not end the lambda when they fail, so it is turned
    // off again in that case too.
    zgdi::SetRasterEnabled(false);
  });
}

}  // namespace
}  // namespace hvtest
