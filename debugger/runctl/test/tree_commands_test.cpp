// The debugger tree's commands on breakpoints and events, its clicks and
// its calls into the other windows.
#include <gtest/gtest.h>

#include <memory>

#include "../src/hostpartners.h"
#include "com/server.h"
#include "doubles.h"
#include "mfc/frame.h"
#include "oleaut/dispkit.h"
#include "runctl/service.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree/livetree.h"
#include "tree/treecmds.h"
#include "tree_fake.h"

namespace {

using runctl::CDebugView;

class TreeCommandTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    partners.project = "C:\\w\\p.zbp";
    partners.active = "a.zdp";
    partners.events = {{101, {2, "b1", 0, 0, {}}},     {102, {2, "b2", 0, 1, {}}}, {103, {2, "b3", 0, 0, {}}},
                       {104, {5, "OR1", 0, 0, {105}}}, {105, {2, "m", 0, 0, {}}},  {201, {2, "e1", 0, 0, {}}}};
    partners.breakpoints = {101, 102, 103, 104};
    partners.topLevel = {201};
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view));
    view->RefreshTree(0);
    view->Expand(view->GetRootItem(), TVE_EXPAND);
    view->Expand(Folder(runctl::kBreakFolder), TVE_EXPAND);
    view->Expand(Folder(runctl::kEventFolder), TVE_EXPAND);
    partners.onRemoved = [this] { view->RefreshTree(1); };
  }
  void TearDown() override {
    view.reset();
    parent.reset();
    zt::SandboxTest::TearDown();
  }
  HTREEITEM Folder(DWORD kind) { return view->FindItemByKind(kind); }
  HTREEITEM Event(ULONG e) { return view->FindItemByKind(e, view->GetRootItem()); }
  void Select(std::initializer_list<ULONG> events) {
    view->ClearSelection();
    for (ULONG e : events) view->SetSelected(Event(e), TRUE);
  }
  std::vector<DWORD> SelectedData() {
    std::vector<DWORD> out;
    for (HTREEITEM i = view->GetFirstSelectedItem(); i; i = view->GetNextSelectedItem(i))
      out.push_back(static_cast<DWORD>(view->GetItemData(i)));
    return out;
  }

  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<CDebugView> view;
  std::unique_ptr<runctl::TreeCommands> commands;
  runctl::TreeCommands& Commands() {
    if (!commands) commands = std::make_unique<runctl::TreeCommands>(*view, partners);
    return *commands;
  }
};

TEST_F(TreeCommandTest, DeleteAcrossFoldersDoesNothing) {
  Select({101, 201});
  Commands().OnCommand(39462);
  view->ClearSelection();
  Commands().OnCommand(57632);
  EXPECT_TRUE(partners.calls.empty());
}

TEST_F(TreeCommandTest, DeleteSelectsTheItemThatMovedUp) {
  Select({102});
  Commands().OnCommand(39452);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"RemoveEvents([102])"}));
  EXPECT_EQ(SelectedData(), (std::vector<DWORD>{103}));

  // The last items of a folder: the folder is selected.
  Select({201});
  Commands().OnCommand(57632);
  EXPECT_EQ(SelectedData(), (std::vector<DWORD>{runctl::kEventFolder}));

  // A failure is reported and the selection stays.
  partners.removeResult = static_cast<HRESULT>(0x80040301);
  Select({101, 103});
  Commands().OnCommand(39462);
  EXPECT_EQ(partners.failures, (std::vector<HRESULT>{static_cast<HRESULT>(0x80040301)}));
  EXPECT_EQ(SelectedData(), (std::vector<DWORD>{101, 103}));
}

TEST_F(TreeCommandTest, EnablingGoesThroughTheWindowInDebugMode) {
  Select({101, 103});
  Commands().OnCommand(39451);
  Commands().OnCommand(39446);
  partners.debugMode = true;
  Commands().OnCommand(39450);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"EnableEvents([101,103],0)", "EnableEvents([101,102,103,104],1)",
                                                      "StopView.EventEnable.EventEnable([101,103],true)"}));
  // Outside debug mode a failure follows the error rule; an empty list does nothing.
  partners.debugMode = false;
  partners.enableResult = static_cast<HRESULT>(0x80040301);
  Commands().OnCommand(39460);
  EXPECT_EQ(partners.failures.size(), 1u);
  view->ClearSelection();
  partners.calls.clear();
  Commands().OnCommand(39460);
  EXPECT_TRUE(partners.calls.empty());
}

TEST_F(TreeCommandTest, DispatchExceptionsFollowTheErrorRule) {
  partners.debugMode = true;
  partners.windowRaises = static_cast<HRESULT>(0x80049105);
  Commands().OnCommand(39444);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"StopView.Service.OpenEntryDialog(0)"}));
  EXPECT_EQ(partners.failures, (std::vector<HRESULT>{static_cast<HRESULT>(0x80049105)}));
  // Other failures of a call are ignored.
  partners.windowRaises = S_OK;
  partners.windowResult = DISP_E_UNKNOWNINTERFACE;
  Commands().OnCommand(39454);
  EXPECT_EQ(partners.failures.size(), 1u);
}

TEST_F(TreeCommandTest, DoubleClicks) {
  // Outside debug mode the break folder is the tree's own.
  EXPECT_FALSE(Commands().DoubleClick(Folder(runctl::kBreakFolder)));
  partners.debugMode = true;
  EXPECT_TRUE(Commands().DoubleClick(Folder(runctl::kBreakFolder)));
  EXPECT_TRUE(Commands().DoubleClick(Event(105)));  // a connection member: edit it
  partners.displayFile = "C:\\w\\m.c";
  partners.displayValue = 12;
  partners.displayStart = 0x400;
  EXPECT_TRUE(Commands().DoubleClick(Event(101)));
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"StopView.Service.OpenEntryDialog(0)", "StopView.Service.OpenEntryDialog(105)",
                                      "OpenSource(5,C:\\w\\m.c,12,1024)"}));
  EXPECT_FALSE(Commands().HandlingDoubleClick());
}

TEST_F(TreeCommandTest, ShowSourceByAddress) {
  Select({101});
  partners.displayValue = 0x1234;
  Commands().OnCommand(39453);
  partners.displayResult = S_FALSE;
  Commands().OnCommand(39181);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"OpenSource(6,,0,4660)"}));
}

TEST_F(TreeCommandTest, ImageClickToggles) {
  partners.changeable = {{101, true}, {102, true}, {105, true}};
  EXPECT_TRUE(Commands().ImageClick(Event(102)));  // disabled: enable it
  EXPECT_EQ(SelectedData(), (std::vector<DWORD>{102}));
  partners.debugMode = true;
  EXPECT_TRUE(Commands().ImageClick(Event(101)));
  EXPECT_TRUE(Commands().ImageClick(Event(105)));  // a member: no toggle
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"EnableEvents([102],1)", "StopView.EventEnable.EventEnable([101],false)"}));
  // An event that cannot change now: swallowed, selection untouched.
  EXPECT_FALSE(Commands().ImageClick(Event(103)));
  EXPECT_EQ(SelectedData(), (std::vector<DWORD>{101}));
}

TEST_F(TreeCommandTest, DefaultActionOpensTheWindows) {
  Select({101});
  Commands().OnCommand(54002);
  Select({201});
  Commands().OnCommand(54002);
  Select({101, 103});
  Commands().OnCommand(54002);
  view->ClearSelection();
  view->SetSelected(Folder(runctl::kEventFolder), TRUE);
  Commands().OnCommand(54002);
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"StopView.Service.OpenWindow()", "TriggerView.Service.OpenWindow()",
                                      "TriggerView.Service.OpenWindow()"}));
}

TEST_F(TreeCommandTest, WorkspaceWindowAndFiles) {
  partners.closeResult = E_FAIL;
  EXPECT_TRUE(Commands().OnCommand(43041));
  EXPECT_EQ(partners.failures, (std::vector<HRESULT>{E_FAIL}));
  Commands().OnCommand(43042);
  Commands().DropFiles({"a.zdp", "b.zdp"});
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"CloseWindow", "PutDocking 0", "Warning 17696"}));
  EXPECT_FALSE(Commands().OnCommand(1));
}

}  // namespace

namespace {

// A window's service as its dispatch table declares the entry test: a
// method of the item and an out flag.
class EntryWindow : public zc::ComClass<EntryWindow, zo::DispatchImpl<IDispatch, EntryWindow>> {
 public:
  HRESULT EnableEntryByPilotAgent(IDispatch* item, VARIANT_BOOL* enable) {
    ++asked;
    *enable = item && accept ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  bool accept = false;
  int asked = 0;
};

const zo::DispatchTable& DispatchTableOf(EntryWindow*) {
  static const zo::DispatchTable table(
      "IService", zc::MakeGuid("{6A0E5C21-3B7D-4F12-9E44-1C2B3D4E5F60}"),
      {zo::Method<&EntryWindow::EnableEntryByPilotAgent, VT_DISPATCH, VT_BOOL | VT_BYREF>("EnableEntryByPilotAgent")});
  return table;
}

// Through the host's object, as the tree asks a window while an item is
// dragged over it.
TEST_F(TreeCommandTest, TheWindowsEntryTestAnswersThroughItsOutFlag) {
  auto host = zc::MakeObject<runctl_test::RecordingHost>();
  runctl::HostPartners hostPartners(host.Get());
  runctl::Service service(hostPartners, hostPartners);
  auto window = zc::MakeObject<EntryWindow>();
  host->objects["TriggerView.Service"] = window.Get();
  runctl::LiveTreePartners live(host.Get(), hostPartners, service);
  runctl::TreeCommands commands(*view, live);
  IDispatch* item = window.Get();  // any object stands for the dragged item
  EXPECT_EQ(commands.DragOverItem(item, "TriggerView.Service"), 0);
  window->accept = true;
  EXPECT_EQ(commands.DragOverItem(item, "TriggerView.Service"), 1);
  EXPECT_EQ(window->asked, 2);
  EXPECT_EQ(commands.DragOverItem(item, "StopView.Service"), 0) << "no such window";
}

TEST_F(TreeCommandTest, DebugItemsFromOtherWindows) {
  IDispatch* item = reinterpret_cast<IDispatch*>(&partners);  // only passed on
  EXPECT_EQ(Commands().DropItem(item, "TriggerView.Service"), 0);
  partners.boolAnswers["EnableEntryByPilotAgent"] = true;
  Commands().BeginItemDrop("TriggerView.Service");
  EXPECT_EQ(Commands().DropItem(item, "TriggerView.Service"), 1);
  Commands().EndItemDrop("TriggerView.Service");
  Commands().BeginItemDrop("StopView.Service");
  EXPECT_EQ(Commands().DragOverItem(item, "StopView.Service"), 1);
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{
                "TriggerView.Service.EnableEntryByPilotAgent(item,false)", "TriggerView.Service.MultiDropData=(true)",
                "TriggerView.Service.EnableEntryByPilotAgent(item,true)", "TriggerView.Service.EntryByPilotAgent(item)",
                "TriggerView.Service.MultiDropData=(false)", "StopView.Service.EnableEntryByPilotAgent(item,true)"}));
}

}  // namespace

namespace {

LPARAM PointOf(runctl::CDebugView& view, HTREEITEM item) {
  RECT rect{};
  view.GetItemRect(item, &rect, TRUE);
  const int x = rect.left + 2;
  const int y = (rect.top + rect.bottom) / 2;
  return MAKELPARAM(x, y);
}

TEST_F(TreeCommandTest, WindowMessagesReachTheCommands) {
  partners.debugMode = true;
  view->SendMessage(WM_LBUTTONDBLCLK, 0, PointOf(*view, Folder(runctl::kBreakFolder)));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"StopView.Service.OpenEntryDialog(0)"}));
  partners.calls.clear();
  Select({101});
  view->SendMessage(WM_COMMAND, 39451, 0);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"StopView.EventEnable.EventEnable([101],false)"}));
}

}  // namespace
