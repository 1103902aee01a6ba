// The emulator status window over the target command doubles: value
// strings, explanations, refreshes, filters, the export, the layout, the
// alerts and release requests, the status-bar panes, the service and the
// EmulatorStatus object.
#include <gtest/gtest.h>

#include "../src/addin.h"
#include "../src/alerts.h"
#include "../src/statusdata.h"
#include "../src/statuswnd.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "debuggerfakes/fakeemulator.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/menuprobe.h"
#include "debuggerfakes/scripted.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "win/module.h"
#include "win/textfile.h"

namespace psvtest {
namespace {

using probestateview::Addin;
using probestateview::ParseStatusValue;

// A value has the form text:level:error:message, and -1 stands for a number that is absent. The
// numbers are read in C notation: in "x:0x1:010:7" the level 0x1 becomes 1 and the octal error 010
// becomes 8. A value without a colon gets level 3, which keeps it out of the list just as level 4
// does.
TEST(StatusValueTest, FieldsAreTextLevelErrorAndMessage) {
  struct Case {
    const char* value;
    const char* text;
    int level;
    LONG error, message;
    bool shown;
  } cases[] = {
      {"abc", "", 3, -1, -1, false},        // no colon: nothing shown
      {"ok:1", "ok", 1, -1, -1, true},      // a warning without numbers
      {"bad:", "bad", 0, -1, -1, true},     // an empty level reads 0
      {"t:2::5", "t", 2, -1, 5, true},      // no error, message 5
      {"x:0x1:010:7", "x", 1, 8, 7, true},  // C notation
      {"y:4:1:2", "y", 4, 1, 2, false},     // a level that is not shown
      {"z:warn", "z", 0, -1, -1, true},     // non-numeric text reads 0
  };
  for (const Case& c : cases) {
    const probestateview::StatusValue v = ParseStatusValue(c.value);
    // The value is streamed into every check so that a failure names the row of the table it came
    // from.
    EXPECT_EQ(c.text, v.text) << c.value;
    EXPECT_EQ(c.level, v.level) << c.value;
    EXPECT_EQ(c.error, v.error) << c.value;
    EXPECT_EQ(c.message, v.message) << c.value;
    EXPECT_EQ(c.shown, probestateview::Displayable("n", v)) << c.value;
  }
}

// Column widths and filters go to the profile as short texts. This covers reading them, writing
// them, and what incomplete texts do to the values already held.
TEST(StatusLayoutTest, StoredWidthsAndFilters) {
  int name = 1, value = 2;
  probestateview::ParseColumnWidthText("name:120, value:80", name, value);
  EXPECT_EQ(120, name);
  EXPECT_EQ(80, value);
  // A key without a number leaves the width as it was, so name stays 120 from the parse before;
  // value is not mentioned and does not matter here.
  probestateview::ParseColumnWidthText("name:", name, value);
  EXPECT_EQ(120, name);
  EXPECT_EQ("name:10,value:20", probestateview::ColumnWidthText(10, 20));
  bool filters[3] = {true, true, true};
  // The text has two entries for three filters. The third starts as true and ends as false, so a
  // missing entry counts as off and does not keep the old setting.
  probestateview::ParseFilterText("0,1", filters);
  EXPECT_FALSE(filters[0]);
  EXPECT_TRUE(filters[1]);
  EXPECT_FALSE(filters[2]);
  EXPECT_EQ("0,1,0", probestateview::FilterText(filters));
}

// Fixture that connects the add-in to doubles of the host, target, manager, script host and status
// bar. The add-in finds them by the names registered in SetUp, so a double has to be registered,
// or removed, before the code under test asks for it.
class StatusTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // The static initializer runs once per process, so the resource module is attached by the
    // first test and shared by the later ones. A failed load is remembered as well and fails the
    // setup of each following test.
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(PROBESTATEVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    ASSERT_TRUE(mdi_.Create("ProbeStateViewTest"));
    // The add-in state is global and outlives a test, so it starts from a fresh value here and is
    // reset again in TearDown.
    Addin() = probestateview::AddinState();
    target_ = zc::MakeObject<dbgfake::FakeEmulator>();
    manager_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    // Script file names are resolved against this folder and get their extension completed; the
    // Save test relies on both when "log" ends up as log.txt in the sandbox.
    cue_->scriptFolder = sandbox().native("") + "/";
    cue_->completeExtensions = true;
    statusBar_ = dbgfake::NewScripted();
    statusBar_->identities = {probestateview::kIidStatusBarEx};
    // The four pane calls share one handler that logs the member name followed by its arguments,
    // strings as text and anything else as a number, for example "AddPaneShare Pwr 16". The member
    // is captured by value because the loop variable is gone when the handler runs.
    for (const char* member : {"AddPaneShare", "DelPaneShare", "SetIconShare", "SetTipTextShare"})
      statusBar_->members[member] = [this, member](dbgfake::ScriptArgs& a) {
        std::string entry = member;
        for (VARIANT* v : a)
          entry += " " + (v->vt == VT_BSTR ? dbgfake::ScriptedObject::Text(*v)
                                           : std::to_string(dbgfake::ScriptedObject::Number(*v)));
        panes_.push_back(entry);
        return S_OK;
      };
    // One target object is registered under two names, each time cast to the interface that
    // belongs to the name, and the tests script both through target_.
    host_->SetObject("PilotHubLib.TargetCommand", static_cast<pilothub::ITargetCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.TargetKavelCommand", static_cast<pilothub::ITargetKavelCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(manager_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    host_->SetObject("Zelt.StatusBarEx", statusBar_.Get());
    // The first section names the icons for levels 0 to 2, "power" has two lines to join, and
    // "empty" is present without values to exercise the fallback.
    sandbox().writeFile("Explan.ini",
                        "[StatusBarIcon]\r\n0=IDI_EMU_SERIOUS\r\n1=IDI_EMU_WARNING\r\n2=IDI_EMU_INFO\r\n"
                        "[power]\r\n1=l1\r\n2=l2\r\n[empty]\r\n");
  }
  // Disconnecting comes first, while the main window, the doubles and the add-in state still
  // exist, since the add-in removes its panes through them. A test that has disconnected for good
  // sets connect_ to null to skip this.
  void TearDown() override {
    if (connect_) connect_->OnDisconnection();
    connect_ = nullptr;
    mdi_.Destroy();
    Addin() = probestateview::AddinState();
    zui::ClearMessageBoxes();
    zt::SandboxTest::TearDown();
  }
  // Connects (the window is made then), with the explanation file of the sandbox.
  probestateview::CProbeStateView* Connect(bool show = true) {
    // Each call makes new connection and command objects, so a test can disconnect, change
    // settings and connect again to see them take effect. Null comes back when the connection is
    // refused or no view was made.
    connect_ = zc::MakeObject<probestateview::CConnect>();
    command_ = zc::MakeObject<probestateview::CCommand>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    // The host is handed over as a raw interface pointer, so a reference is added for the call
    // beforehand.
    unknown->AddRef();
    if (connect_->OnConnection(unknown, VARIANT_TRUE, 3) != S_OK) return nullptr;
    probestateview::CProbeStateView* view = probestateview::Window::View();
    if (!view) return nullptr;
    // The path can be set only once the view exists, which is after the connection. The icon-name
    // flag is cleared with it so that names read earlier from another file do not stand in for
    // those of the sandbox.
    view->explanationPath = sandbox().native("Explan.ini");
    view->iconNamesRead = false;
    if (show) Addin().service->OpenWindow();
    return view;
  }
  // Replaces the whole item list of one selector. Selector 1 feeds the list, the export and the
  // checks; the pane tests pass 0 for the status-bar items.
  void Items(std::vector<dbgfake::FakeStatusItem> items, int selector = 1) {
    target_->items[selector] = std::move(items);
  }
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}) { return command_->OnNotify(id, v1, VARIANT{}); }
  // Sends a target-status code the way the host does, as a variant that refers to another variant
  // holding the number. The inner one is a local, which is enough because the notification is
  // handled before Notify returns.
  void Status(LONG code) {
    VARIANT value, ref;
    VariantInit(&value);
    VariantInit(&ref);
    value.vt = VT_I4;
    value.lVal = code;
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &value;
    Notify(0x2400, ref);
  }

  // Members are destroyed in reverse order, so the command object declared last goes before the
  // doubles it may still refer to.
  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeEmulator>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> manager_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<dbgfake::ScriptedObject> statusBar_;
  // Log of the status-bar calls in the order made; tests clear it to look at one step by itself.
  std::vector<std::string> panes_;
  zc::ComPtr<zc::ComObject<probestateview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<probestateview::CCommand>> command_;
};

TEST_F(StatusTest, ExplanationsJoinTheirSectionsValuesAndTheCyclesFollowTheSettings) {
  const std::string ini = sandbox().native("Explan.ini");
  // Every value of the section is followed by a line break, the last one included. A section that
  // is empty or does not exist yields its own name instead.
  EXPECT_EQ("l1\r\nl2\r\n", probestateview::ExplanationText(ini, "power"));
  EXPECT_EQ("empty", probestateview::ExplanationText(ini, "empty"));
  EXPECT_EQ("none", probestateview::ExplanationText(ini, "none"));
  EXPECT_EQ((std::vector<std::string>{"IDI_EMU_SERIOUS", "IDI_EMU_WARNING", "IDI_EMU_INFO"}),
            probestateview::StatusBarIconNames(ini));
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(500, view->refreshCycle);
  EXPECT_EQ(10000, view->checkCycle);
  connect_->OnDisconnection();
  // The cycles are picked up at connection time, hence the reconnects. The configured default
  // replaces the built-in 500, and the target's own error cycle replaces the check cycle of 10000.
  manager_->configInts["Emulator Status/DefaultUpdateCycle"] = 1000;
  target_->errorCycle = 300;
  view = Connect();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(1000, view->refreshCycle);
  EXPECT_EQ(300, view->checkCycle);
  connect_->OnDisconnection();
  // The cycle stored in the profile wins over the configured default: 200 is used although the
  // default is still 1000.
  manager_->profileInts["EmulatorStatus/RefreshCycle"] = 200;
  view = Connect();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(200, view->refreshCycle);
}

TEST_F(StatusTest, TheListShowsDisplayableItemsByFilterAndFollowsTheSelectedName) {
  // B has no colon and E has level 3, so neither is displayable whatever the filters say; the
  // three others cover levels 0, 1 and 2.
  Items({{"A", "on:0"}, {"B", "abc"}, {"C", "warm:1"}, {"D", "fine:2"}, {"E", "quiet:3"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  view->Refresh(true);
  EXPECT_EQ((std::vector<std::string>{"A", "C", "D"}), view->ShownNames());
  view->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  Items({{"Z", "new:2"}, {"C", "warm:1"}, {"A", "on:0"}});
  view->Refresh(true);
  EXPECT_EQ((std::vector<std::string>{"Z", "C", "A"}), view->ShownNames());
  EXPECT_EQ(1, view->GetNextItem(-1, LVNI_SELECTED));
  // Filtered out: nothing is selected.
  view->Command(39418);
  // Command 39418 switches level 1 off, which takes out C and leaves Z with level 2 and A with
  // level 0.
  EXPECT_EQ((std::vector<std::string>{"Z", "A"}), view->ShownNames());
  EXPECT_EQ(-1, view->GetNextItem(-1, LVNI_SELECTED));
}

TEST_F(StatusTest, WhileRunningUnchangedValuesLeaveTheListAndAFilterToggleRefreshes) {
  // The third field is false for A, which marks it as an item for the stopped target; B keeps the
  // default and is listed in both states.
  Items({{"A", "on:0", false}, {"B", "ok:2"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  view->Refresh(true);
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), view->ShownNames());
  manager_->running = true;
  const int before = view->refreshes;
  view->OnTimerTick(1);
  // The counter goes up only when the list is rebuilt. The timer tick finds the same values and
  // leaves the rows alone, so A is still listed even though the target now runs.
  EXPECT_EQ(before, view->refreshes);
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), view->ShownNames());
  // A toggle refreshes in any case; while running A (stopped-only) is left out.
  view->Command(39419);
  view->Command(39419);
  // Two toggles put the filter back where it was, yet each one rebuilds the list, hence plus two.
  // The rebuild also applies the running state, and A disappears.
  EXPECT_EQ(before + 2, view->refreshes);
  EXPECT_EQ((std::vector<std::string>{"B"}), view->ShownNames());
}

TEST_F(StatusTest, TheExportWritesEveryShownLevelAndLevelsAboveThreePadded) {
  Items({{"Power", "on:0"}, {"Clk", "10MHz:1"}, {"Mode", "normal:2"}, {"Gone", "x:3"}, {"Odd", "y:4"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  // Every filter is switched off to show that the export does not look at them.
  view->filters[0] = view->filters[1] = view->filters[2] = false;
  ASSERT_TRUE(view->ExportTo(sandbox().native("out.txt")));
  // Names are padded to the longest one, Power with five characters, plus a space, so "Clk" gets
  // three spaces. Level 3 is left out as in the list, but level 4 is written although the list
  // would not show it.
  EXPECT_EQ("Power on\r\nClk   10MHz\r\nMode  normal\r\nOdd   y\r\n", sandbox().readFile("out.txt"));
  Items({});
  // With nothing to write the export returns false before creating a file, so callers can tell an
  // empty export from a written one.
  EXPECT_FALSE(view->ExportTo(sandbox().native("none.txt")));
  EXPECT_FALSE(sandbox().exists("none.txt"));
}

TEST_F(StatusTest, PrintAndPreviewHandTheWholeExportToTheSourceEditor) {
  Items({{"Power", "on:0"}, {"Mode", "normal:2"}, {"Gone", "x:3"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  view->filters[0] = false;  // the filters do not apply to the export
  auto editor = dbgfake::NewScripted();
  std::vector<std::string> calls;
  for (const char* member : {"FilePrint", "FilePrintPreView"})
    editor->members[member] = [&calls, member](dbgfake::ScriptArgs& a) {
      // The file is read inside the call, so the result does not depend on the file still being
      // there after the command returns. The text read back has plain newlines where the export
      // wrote carriage returns too.
      std::string printed;
      zw::ReadTextFile(dbgfake::ScriptedObject::Text(*a[0]), printed);
      calls.push_back(std::string(member) + "|" + dbgfake::ScriptedObject::Text(*a[1]) + "|" + printed);
      return S_OK;
    };
  host_->SetObject("TextDesk.SourceService", editor.Get());
  view->Command(57607);
  view->Command(57609);
  const std::string title = zaddin::LoadAddinString(9039);
  EXPECT_EQ((std::vector<std::string>{"FilePrint|" + title + "|Power on\nMode  normal\n",
                                      "FilePrintPreView|" + title + "|Power on\nMode  normal\n"}),
            calls);
  // The editor's refusal is reported; a missing editor and an empty list print nothing and say nothing.
  editor->Answer("FilePrintPreView", static_cast<HRESULT>(0x80043A05));
  view->Command(57609);
  ASSERT_EQ(1u, manager_->errors.size());
  // The reported code keeps the low word of the editor's refusal: 3A05 from 0x80043A05 reappears
  // in 0xE1093A05.
  EXPECT_EQ(0xE1093A05u, manager_->errors[0].code);
  host_->SetObject("TextDesk.SourceService", nullptr);
  view->Command(57607);
  Items({});
  host_->SetObject("TextDesk.SourceService", editor.Get());
  view->Command(57607);
  // The refused preview was answered by the script and not by the logging handler, and the last
  // two prints never reached the editor, so the two successful calls remain the only entries.
  EXPECT_EQ(2u, calls.size());
  EXPECT_EQ(1u, manager_->errors.size());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(StatusTest, ARightClickOnTheListHeaderIsLeftToTheDefaultHandling) {
  Items({{"Power", "on:0"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  view->Refresh(true);
  dbgfake::ContextMenuProbe probe(view->GetSafeHwnd());
  // A click on the header opens no menu and the message travels on to the parent. The row click
  // below does open one and is not passed on, so the parent's count stays at 1.
  probe.ClickAt(probe.HeaderPoint());
  EXPECT_TRUE(probe.tracked.empty());
  EXPECT_EQ(1, probe.parentMessages);
  probe.ClickAt(probe.RowPoint(0));
  ASSERT_EQ(1u, probe.tracked.size());
  EXPECT_FALSE(probe.tracked[0].ids.empty());
  EXPECT_EQ(1, probe.parentMessages);
}

TEST_F(StatusTest, TheLayoutIsStoredOnlyWhileWindowStatesAreKept) {
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  // Notification 0x200D with true asks for the frames to be stored. With the setting at 0 neither
  // layout text may be written; count is used for the check because indexing the map would create
  // the entry.
  manager_->configInts["Window/SaveWindowState"] = 0;
  Notify(0x200D, CComVariant(VARIANT_TRUE, VT_BOOL));
  EXPECT_EQ(0u, manager_->profileStrings.count("DebuggerFrames/EmulatorStatusColumnWidth"));
  EXPECT_EQ(0u, manager_->profileStrings.count("DebuggerFrames/EmulatorStatusWindowProperty"));
  manager_->configInts["Window/SaveWindowState"] = 1;
  view->filters[1] = false;
  Notify(0x200D, CComVariant(VARIANT_TRUE, VT_BOOL));
  // The widths are the 200 each that the list starts with, and the switched-off middle filter is
  // stored as 0.
  EXPECT_EQ("name:200,value:200", manager_->profileStrings["DebuggerFrames/EmulatorStatusColumnWidth"]);
  EXPECT_EQ("1,0,1", manager_->profileStrings["DebuggerFrames/EmulatorStatusWindowProperty"]);
  EXPECT_EQ(1, manager_->profileInts["DebuggerFrames/EmulatorStatus"]);
}

TEST_F(StatusTest, FramesStoredWithTheWindowHiddenDestroyItAndStoreZero) {
  ASSERT_NE(nullptr, Connect(false));
  // Made at the connection, but not shown.
  EXPECT_NE(nullptr, Addin().bar);
  EXPECT_FALSE(probestateview::Window::Visible());
  // The stored value is preset to 1 so that the 0 read afterwards must have been written by the
  // notification.
  manager_->profileInts["DebuggerFrames/EmulatorStatus"] = 1;
  Notify(0x200D, CComVariant(VARIANT_TRUE, VT_BOOL));
  EXPECT_EQ(nullptr, Addin().bar);
  EXPECT_EQ(0, manager_->profileInts["DebuggerFrames/EmulatorStatus"]);
  // The same notification with false restores the frames. A stored 0 leaves the window unmade,
  // while a 1 makes it and shows it.
  Notify(0x200D, CComVariant(VARIANT_FALSE, VT_BOOL));
  EXPECT_EQ(nullptr, Addin().bar);
  // Frames that list it show it again.
  manager_->profileInts["DebuggerFrames/EmulatorStatus"] = 1;
  Notify(0x200D, CComVariant(VARIANT_FALSE, VT_BOOL));
  EXPECT_TRUE(probestateview::Window::Visible());
}

TEST_F(StatusTest, WithoutTheScriptHostTheAddinDoesNotConnect) {
  // SetUp registers the script host, so it is taken away again before connecting.
  host_->SetObject("CueHost.Service", nullptr);
  EXPECT_EQ(nullptr, Connect());
}

// --- alerts ---

TEST_F(StatusTest, SeriousItemsRaiseAnAlertOnlyWithAnErrorTextUntilSilenced) {
  // Level 0 with error number 3. The number alone is not enough: the first check finds no text for
  // it and raises nothing, and the same item alerts once the target can supply the text.
  Items({{"Pod", "broken:0:3"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  view->Check();
  EXPECT_EQ(nullptr, view->alert);  // no error text for 3
  target_->errorTexts[3] = "The pod failed.";
  view->Check();
  ASSERT_NE(nullptr, view->alert);
  HWND alert = view->alert->GetSafeHwnd();
  ASSERT_TRUE(alert);
  char text[64] = {};
  ::GetDlgItemTextA(alert, 10273, text, sizeof text);
  EXPECT_STREQ("The pod failed.", text);
  // Tick and OK: the same item warns no more.
  ::CheckDlgButton(alert, 10272, BST_CHECKED);
  ::SendMessageA(alert, WM_COMMAND, IDOK, 0);
  // Closing the dialog must also clear the view's pointer, because later checks use it to tell
  // whether an alert is open.
  EXPECT_EQ(nullptr, view->alert);
  view->Check();
  EXPECT_EQ(nullptr, view->alert);
}

// A level 1 item whose text reports a stop raises no alert of its own. It is kept as the pending
// request and waits for a target-status code to show it.
TEST_F(StatusTest, HaltAndStopWarningsWithAnErrorBecomeThePendingReleaseRequest) {
  target_->errorTexts[5] = "Stopped.";
  Items({{"Cpu", "CPU Stop:1"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  // Without an error number there is nothing to explain, so no request is recorded; with the 5
  // added, the next check fills in the name, the text and the error text.
  view->Check();
  EXPECT_TRUE(view->pending.empty());
  Items({{"Cpu", "CPU Stop:1:5"}});
  view->Check();
  EXPECT_EQ("Cpu", view->pending.name);
  EXPECT_EQ("CPU Stop", view->pending.text);
  EXPECT_EQ("Stopped.", view->pending.errorText);
  EXPECT_EQ(nullptr, view->alert);
}

TEST_F(StatusTest, ReleaseDialogsCloseByTheirCodesAndTheirRequestIsAnsweredOnce) {
  target_->errorTexts[5] = "Stopped.";
  target_->errorTexts[6] = "Halted.";
  Items({{"Cpu", "CPU Stop:1:5"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  // Codes 1 and 2 open and close the halt dialog and depend on the HaltRelease setting; codes 3
  // and 4 do the same for the stop dialog without it.
  Status(1);  // HaltRelease is 0: code 1 shows nothing
  EXPECT_EQ(nullptr, view->alert);
  Status(3);
  ASSERT_NE(nullptr, view->alert);
  char title[64] = {};
  ::GetWindowTextA(view->alert->GetSafeHwnd(), title, sizeof title);
  EXPECT_EQ(zaddin::LoadAddinString(17724), title);
  Status(2);  // without HaltRelease 1 code 2 leaves it open
  EXPECT_NE(nullptr, view->alert);
  Status(4);
  EXPECT_EQ(nullptr, view->alert);
  // Closing the dialog empties the request as well. If it stayed, the next dialog would show the
  // old "Stopped." text in place of the current one.
  EXPECT_TRUE(view->pending.empty());
  // The next dialog shows the request as it is now, not the first one.
  Items({{"Cpu", "CPU Halt:1:6"}});
  manager_->configInts["Execution/HaltRelease"] = 1;
  Status(1);
  ASSERT_NE(nullptr, view->alert);
  ::GetDlgItemTextA(view->alert->GetSafeHwnd(), 10273, title, sizeof title);
  EXPECT_STREQ("Halted.", title);
  // Release calls the target's named function and closes the dialog.
  ::SendMessageA(view->alert->GetSafeHwnd(), WM_COMMAND, 10563, 0);
  // The release button reaches the target exactly once, and the dialog is gone without a closing
  // code from the host.
  EXPECT_EQ(1, target_->Count("ReleaseCpuMode 0"));
  EXPECT_EQ(nullptr, view->alert);
  // The item is still listed, so the same code opens a new dialog after a release. With
  // HaltRelease now 1, code 2 closes it, unlike earlier in this test.
  Status(1);
  ASSERT_NE(nullptr, view->alert);
  Status(2);
  EXPECT_EQ(nullptr, view->alert);
}

TEST_F(StatusTest, NewMessagesAreReportedOnceUntilTheirNumberReturnsToNone) {
  target_->messages[5] = "Check the cable.";
  // The error field is left empty, so the 5 is the message number and the item leads to a message
  // report, not an alert.
  Items({{"Pod", "x:2::5"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  view->Refresh(true);
  view->Refresh(true);
  // Two refreshes with the same number give one report. The refresh without a number forgets it,
  // which lets the same message be reported a second time when it returns.
  ASSERT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(0x01090105u, manager_->errors[0].code);
  EXPECT_EQ("Check the cable.", manager_->errors[0].text);
  Items({{"Pod", "x:2"}});
  view->Refresh(true);
  Items({{"Pod", "x:2::5"}});
  view->Refresh(true);
  EXPECT_EQ(2u, manager_->errors.size());
}

TEST_F(StatusTest, ThePowerButtonWithThePowerOffReportsIt) {
  manager_->configStrings["Emulator Status/TargetPower"] = "Power";
  manager_->configStrings["Emulator Status/TargetPowerOn"] = "ON";
  Items({{"Power", "off:2", true, "power"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  // The name and the on-text are set on the view directly; the selected item counts as the power
  // item when its name matches, and its value is compared with the on-text.
  view->powerName = "Power";
  view->powerOnText = "ON";
  view->Refresh(true);
  view->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  std::string explanation;
  // The dialog is modal, so Command returns only after the hook has sent IDOK. The explanation is
  // copied out here because the dialog no longer exists afterwards.
  zt::ModalHookScope hook([&](HWND dialog) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog, 10313, text, sizeof text);
    explanation = text;
    ::SendMessageA(dialog, WM_COMMAND, 10679, 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->Command(39420);
  EXPECT_EQ("l1\r\nl2\r\n", explanation);
  ASSERT_EQ(1u, manager_->errors.size());
  // The item reads "off" and the on-text is "ON", so the button reports an error and does not
  // touch the hold state.
  EXPECT_EQ(0xE1092100u, manager_->errors[0].code);
  EXPECT_FALSE(Addin().hold);
}

TEST_F(StatusTest, ThePowerButtonInTheHoldStateEndsItEverywhere) {
  Items({{"Power", "ON:2", true, "power"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  // The name and the on-text differ from the item in case only, and the item is still recognised
  // as the power item being on.
  view->powerName = "power";
  view->powerOnText = "on";
  Status(6);
  EXPECT_TRUE(Addin().hold);
  view->Refresh(true);
  view->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  zt::ModalHookScope hook([&](HWND dialog) {
    ::SendMessageA(dialog, WM_COMMAND, 10679, 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  // Earlier notifications are dropped so that the single one expected below must come from the
  // power button.
  host_->ClearNotifications();
  view->Command(39420);
  ASSERT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(0x01020400u, manager_->errors[0].code);
  ASSERT_EQ(1u, host_->Notifications().size());
  EXPECT_EQ(0x2400, host_->Notifications()[0].id);
  // Code 6 set the hold flag and code 7 clears it; the flag follows these codes from the host.
  Status(7);
  EXPECT_FALSE(Addin().hold);
}

TEST_F(StatusTest, ThePropertiesChangeTheCycleAndStoreIt) {
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  bool shortEnabled = false;
  // Whether the shorter cycle can be chosen is noted before the last radio button, the one for
  // 1000, is picked and confirmed.
  zt::ModalHookScope hook([&](HWND dialog) {
    shortEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, 10267)) != FALSE;
    ::CheckRadioButton(dialog, 10267, 10269, 10269);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  // Connecting may already have sent cycles to the target, so the log is cleared to count only
  // what the dialog causes.
  target_->log.clear();
  view->Command(54002);
  EXPECT_TRUE(shortEnabled);
  EXPECT_EQ(1000, view->refreshCycle);
  // A new cycle goes to both target functions, into the view and into the profile, which is marked
  // as modified as well.
  EXPECT_EQ(1, target_->Count("UpdateEmulatorStatus 1000"));
  EXPECT_EQ(1, target_->Count("SetBrixStatusRequest 1000"));
  EXPECT_EQ(1000, manager_->profileInts["EmulatorStatus/RefreshCycle"]);
  EXPECT_EQ(1, manager_->profileModified);
  // A default cycle of 1000 leaves only 1000 to choose.
  view->defaultCycle = 1000;
  view->Command(54002);
  EXPECT_FALSE(shortEnabled);
}

// --- panes, service, script object ---

TEST_F(StatusTest, PanesCarryTheLevelIconAndTheTextAndFollowTheLevel) {
  Items({{"Pwr", "on:2"}}, 0);
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  panes_.clear();
  view->CreatePanes();
  const LONG info = static_cast<LONG>(::LoadIconA(zaddin::AddinResourceHandle(), "IDI_EMU_INFO").v);
  const LONG serious = static_cast<LONG>(::LoadIconA(zaddin::AddinResourceHandle(), "IDI_EMU_SERIOUS").v);
  // A failed load would give 0 and make the expected text below meaningless, so the icon is
  // checked first.
  ASSERT_NE(0, info);
  EXPECT_EQ((std::vector<std::string>{"AddPaneShare Pwr 16", "SetIconShare Pwr " + std::to_string(info),
                                      "SetTipTextShare Pwr on"}),
            panes_);
  panes_.clear();
  // Late did not exist when the panes were created. The update changes the icon and tip of Pwr but
  // adds no pane for it, and disconnecting later deletes just the one pane.
  Items({{"Pwr", "off:0"}, {"Late", "x:1"}}, 0);
  view->UpdatePanes();
  EXPECT_EQ((std::vector<std::string>{"SetIconShare Pwr " + std::to_string(serious), "SetTipTextShare Pwr off"}),
            panes_);
  panes_.clear();
  connect_->OnDisconnection();
  // The connection has ended already, so the pointer is cleared to keep TearDown from
  // disconnecting a second time.
  connect_ = nullptr;
  EXPECT_EQ((std::vector<std::string>{"DelPaneShare Pwr"}), panes_);
}

TEST_F(StatusTest, SaveWritesTheExportAndRefusesOtherExtensions) {
  Items({{"Power", "on:0"}});
  ASSERT_NE(nullptr, Connect());
  // The name without an extension is completed to log.txt; "x.log" carries a different one and is
  // refused with a message to the script host and no file.
  EXPECT_EQ(S_OK, Addin().automation->Save(CComBSTR("log")));
  EXPECT_EQ("Power on\r\n", sandbox().readFile("log.txt"));
  EXPECT_EQ(E_FAIL, Addin().automation->Save(CComBSTR("x.log")));
  ASSERT_EQ(1u, cue_->messages.size());
  EXPECT_EQ(0x4100A001u, cue_->messages[0].code);
  EXPECT_FALSE(sandbox().exists("x.log"));
}

TEST_F(StatusTest, MoveIsLimitedToTheDesktopAndVisibleIsTheToolBar) {
  ASSERT_NE(nullptr, Connect());
  // The window is undocked first, because the frame measured below is the floating parent of the
  // bar.
  Addin().service->put_Docking(VARIANT_FALSE);
  RECT desktop{};
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  EXPECT_EQ(S_OK, Addin().automation->Move(0, 0, desktop.right + 500, 100));
  CWnd* frame = Addin().bar->GetParent();
  ASSERT_TRUE(frame);
  CRect rect;
  frame->GetWindowRect(&rect);
  // A width of 500 beyond the desktop was asked for and is cut to the desktop's own width, yet the
  // call succeeds.
  EXPECT_EQ(desktop.right, rect.Width());
  VARIANT_BOOL visible = VARIANT_FALSE;
  Addin().automation->get_Visible(&visible);
  EXPECT_EQ(VARIANT_TRUE, visible);
  Addin().automation->put_Visible(VARIANT_FALSE);
  Addin().automation->get_Visible(&visible);
  EXPECT_EQ(VARIANT_FALSE, visible);
  // Visible switches the tool bar inside the window, so setting it to false leaves the window
  // itself on screen.
  EXPECT_TRUE(probestateview::Window::Visible());
}

TEST_F(StatusTest, TheListShowsTheThreeLevelIcons) {
  Items({{"Pod", "broken:0"}, {"Clock", "slow:1"}, {"Mode", "normal:2"}});
  probestateview::CProbeStateView* view = Connect();
  ASSERT_NE(nullptr, view);
  view->Refresh(true);
  // The size is fixed before the snapshot so that the image has the same dimensions as the stored
  // one in each run.
  view->SetWindowPos(nullptr, 0, 0, 300, 90, SWP_NOMOVE | SWP_NOZORDER);
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(view->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, PROBESTATEVIEW_GOLDEN_DIR, "status_list.png"));
}

}  // namespace
}  // namespace psvtest
