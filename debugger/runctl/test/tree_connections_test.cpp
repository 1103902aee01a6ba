// Connections of breakpoints and events in the debugger tree: dialogs,
// adding members, releasing, and drops inside the tree.
#include <gtest/gtest.h>

#include <memory>

#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "tree/connections.h"
#include "tree/debugview.h"
#include "tree_fake.h"

namespace {

using runctl::CDebugView;

// Runs the tree's commands and connection code against the recording partners. A test picks tree
// items with Select or Drag, sends a command, a double-click or a drop, and then compares
// partners.calls with the expected text. The recorded connection calls do not change
// partners.events, so a second command in the same test still sees the members that SetUp gave.
class TreeConnectionTest : public zt::SandboxTest {
 protected:
  // The partners are filled before the tree is opened and refreshed, because RefreshTree builds
  // the items from their lists.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    partners.project = "C:\\w\\p.zbp";
    partners.active = "a.zdp";
    partners.debugMode = true;
    // Break folder: b1, b2, AND 110 {111, 112}, OR 120 {121}, OR 130 {131, 132}, SEQ 140 {141, 142, 143}.
    partners.events = {{101, {2, "b1", 0, 0, {}}},
                       {102, {2, "b2", 0, 0, {}}},
                       {103, {2, "b3", 0, 0, {}}},
                       {110, {4, "AND1", 0, 0, {111, 112}}},
                       {111, {2, "m", 0, 0, {}}},
                       {112, {2, "m", 0, 0, {}}},
                       {120, {5, "OR1", 0, 0, {121, 122}}},
                       {121, {2, "m", 0, 0, {}}},
                       {122, {2, "m", 0, 0, {}}},
                       {130, {5, "OR2", 0, 0, {131, 132}}},
                       {131, {2, "m", 0, 0, {}}},
                       {132, {2, "m", 0, 0, {}}},
                       {140, {6, "Sequence1", 0, 0, {141, 142, 143}}},
                       {141, {2, "s", 0, 0, {}}},
                       {142, {2, "s", 0, 0, {}}},
                       {143, {2, "s", 0, 0, {}}},
                       {201, {2, "e1", 0, 0, {}}}};
    // The connections stand in this list by their own numbers. Their members, such as 111 and 112,
    // are reached through GetConnectionMembers.
    partners.breakpoints = {101, 102, 103, 110, 120, 130, 140};
    partners.topLevel = {201};
    // The trigger 7 belongs to connection 130 alone, so a 7 in a recorded call shows that the
    // trigger was read back and passed on.
    partners.triggers[130] = 7;
    // The fake looks at whether a key is present, not at its value. Members such as 121 and the
    // connections themselves are left out here, so they answer S_FALSE until a test adds them.
    for (ULONG e : {101u, 102u, 103u, 111u, 141u, 142u, 143u}) partners.changeable[e] = true;
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view));
    view->RefreshTree(0);
    commands = std::make_unique<runctl::TreeCommands>(*view, partners);
    connections = std::make_unique<runctl::EventConnections>(*view, partners, *commands);
  }
  // Destroys in the reverse order of SetUp: connections was given the commands and the view,
  // commands was given the view, and the view was created inside the parent window.
  void TearDown() override {
    connections.reset();
    commands.reset();
    view.reset();
    parent.reset();
    zt::SandboxTest::TearDown();
  }
  // Tree items are found by their event number, which serves as the item's kind. The search starts
  // at the root, so members inside a connection are found as well.
  HTREEITEM Event(ULONG e) { return view->FindItemByKind(e, view->GetRootItem()); }
  void Select(std::initializer_list<ULONG> events) {
    // Without this, items from an earlier step of the same test would still be part of the
    // selection.
    view->ClearSelection();
    for (ULONG e : events) view->SetSelected(Event(e), TRUE);
  }
  // Stops just short of the drop. The target is written straight into the view, so no mouse moves
  // are needed, and the test then calls Drop or sends a drop menu command.
  void Drag(std::initializer_list<ULONG> events, HTREEITEM target) {
    Select(events);
    view->BeginDrag();
    view->dropTargetItem = target;
  }

  // Declared first and so destroyed last, since the view, the commands and the connections are all
  // made with a reference to it.
  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<CDebugView> view;
  std::unique_ptr<runctl::TreeCommands> commands;
  std::unique_ptr<runctl::EventConnections> connections;
};

// Three selected events are sent as one new member list, with 130's old members in front and its
// trigger 7 kept. A single event goes through AddConnectionMember instead.
TEST_F(TreeConnectionTest, AddingToTheSecondOrConnection) {
  Select({101, 102, 103});
  commands->OnCommand(39375);
  Select({101});
  commands->OnCommand(39375);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetConnectionMembers(130,[131,132,101,102,103],1,7,)",
                                                      "AddConnectionMember(130,101)"}));
}

TEST_F(TreeConnectionTest, SequenceDialogs) {
  // With no sequence chosen the dialog is opened for number 0 with just the selected events.
  // Command 39382 opens it for 140, with 101 put after the three members it already has.
  Select({101, 102});
  commands->OnCommand(10384);
  EXPECT_EQ(partners.calls.back(), "StopView.Service.OpenSeqSetDialog(0,[101,102],empty,-1,1)");
  Select({101});
  commands->OnCommand(39382);  // the first sequence
  EXPECT_EQ(partners.calls.back(), "StopView.Service.OpenSeqSetDialog(140,[141,142,143,101],empty,0,0)");
}

TEST_F(TreeConnectionTest, AndOrDialogModes) {
  // SetUp leaves the connections out of changeable, so they are added here for the commands to act
  // on them.
  partners.changeable[120] = partners.changeable[110] = partners.changeable[140] = true;
  Select({120});
  commands->OnCommand(10382);  // an OR connection opens in OR mode
  Select({110});
  commands->OnCommand(10382);
  // A plain event is passed as a single number, which the record shows as u101, while a connection
  // passes its member list.
  Select({101});
  commands->OnCommand(10383);
  // The mark separates the last command from the earlier ones. As it stays the last entry, the
  // command on the sequence recorded nothing.
  partners.calls.push_back("-");
  Select({140});
  commands->OnCommand(10382);  // a sequence: nothing
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"StopView.Service.OpenAndOrSetDialog(120,[121,122],0,1)",
                                                      "StopView.Service.OpenAndOrSetDialog(110,[111,112],0,0)",
                                                      "StopView.Service.OpenAndOrSetDialog(0,u101,0,1)", "-"}));
}

// A double-click on a connection opens its dialog: the AND/OR dialog for
// an AND or OR connection, the sequence dialog for a sequence.
TEST_F(TreeConnectionTest, DoubleClicksOnConnectionsOpenTheirDialogs) {
  partners.changeable[120] = partners.changeable[110] = partners.changeable[140] = true;
  // With nothing selected, the dialogs can be opened just from the item handed to DoubleClick.
  view->ClearSelection();
  EXPECT_TRUE(commands->DoubleClick(Event(120)));
  EXPECT_TRUE(commands->DoubleClick(Event(110)));
  EXPECT_TRUE(commands->DoubleClick(Event(140)));
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"StopView.Service.OpenAndOrSetDialog(120,[121,122],0,1)",
                                      "StopView.Service.OpenAndOrSetDialog(110,[111,112],0,0)",
                                      "StopView.Service.OpenSeqSetDialog(140,[141,142,143],empty,0,0)"}));
}

// Event 111 is in changeable and 121 is not. One command over both is expected to release the
// first and to show the warning dialog for the second.
TEST_F(TreeConnectionTest, ReleasingMembers) {
  view->ClearSelection();
  view->SetSelected(Event(111), TRUE);
  view->SetSelected(Event(121), TRUE);
  commands->OnCommand(39327);
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"ReleaseEvent(111)", "TriggerView.Service.OpenEventWarningDialog(0)"}));
}

TEST_F(TreeConnectionTest, DropsEndingTheDrag) {
  // Breakpoints onto the event folder's item.
  Drag({101}, Event(201));
  // The drop returns TRUE and ends the drag even though it leads to no partner call.
  EXPECT_TRUE(connections->Drop());
  EXPECT_FALSE(view->dragging);
  // Onto itself.
  Drag({101, 102}, Event(102));
  connections->Drop();
  // A sequence onto a member.
  Drag({140}, Event(111));
  connections->Drop();
  // Outside debug mode.
  partners.debugMode = false;
  Drag({101}, Event(110));
  connections->Drop();
  // Checks the four drops above together: none of them may have reached a partner or asked for the
  // menu.
  EXPECT_TRUE(partners.calls.empty());
  EXPECT_FALSE(connections->dropMenuWanted);
  // Onto a plain event: the drop menu while events may be set.
  partners.debugMode = true;
  Drag({101}, Event(102));
  connections->Drop();
  EXPECT_TRUE(connections->dropMenuWanted);
}

// Taking 111 out of a two-member connection would leave one member, so connection 110 itself is
// released. Connection 130 has three members at the time of its drop and is rewritten with the
// remaining two.
TEST_F(TreeConnectionTest, DropOnTheFolderTakesMembersOut) {
  Drag({111}, view->FindItemByKind(runctl::kBreakFolder));
  connections->Drop();
  Drag({131}, view->FindItemByKind(runctl::kBreakFolder));
  // Changed after the drag has begun. The expected list [132,133] shows that Drop reads the
  // members from the partners and not from the tree items.
  partners.events[130].members = {131, 132, 133};
  connections->Drop();
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"ReleaseEvent(110)", "SetConnectionMembers(130,[132,133],1,7,)"}));
}

TEST_F(TreeConnectionTest, DropOntoAConnection) {
  partners.changeable[110] = true;
  // 111 is already a member of 110, so the one call expected is for 101.
  Drag({101, 111}, Event(110));
  connections->Drop();
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"AddConnectionMember(110,101)"}));
}

// Dropping member 143 on 141 puts it in front of that item, giving 143, 141, 142, with the
// sequence's text "t" carried along. Events from outside open the dialog instead and are appended
// at the end, not placed at the drop target 142.
TEST_F(TreeConnectionTest, ReorderingInsideASequence) {
  Drag({143}, Event(141));
  connections->Drop();
  Drag({101, 103}, Event(142));
  connections->Drop();
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"SetConnectionMembers(140,[143,141,142],2,0,t)",
                                      "StopView.Service.OpenSeqSetDialog(140,[141,142,143,101,103],empty,0,0)"}));
}

TEST_F(TreeConnectionTest, ConnectByDropMenu) {
  // The drag is left open without a call to Drop, and each menu command below uses the same
  // dragged event and target.
  Drag({101}, Event(102));
  commands->OnCommand(39339);
  // From here on the partners report a breakpoint in the list, so the next two commands ask first.
  // Answer 0 drops the request and answer 1 lets it through.
  partners.containsBreakpoint = S_OK;
  partners.dialogAnswers["OpenBreakWarningDialog"] = 0;
  commands->OnCommand(39340);
  partners.dialogAnswers["OpenBreakWarningDialog"] = 1;
  commands->OnCommand(39341);
  // The answer is the last value in each dialog record, because the fake stores it before it
  // writes the text. Command 39341 puts the target first, giving [102,101], where 39339 put the
  // dragged event first.
  EXPECT_EQ(partners.calls, (std::vector<std::string>{
                                "AddConnection([101,102],0,0)", "StopView.Service.OpenBreakWarningDialog(1,[101],0)",
                                "StopView.Service.OpenBreakWarningDialog(2,[101],1)", "AddConnection([102,101],2,0)"}));
}

}  // namespace
