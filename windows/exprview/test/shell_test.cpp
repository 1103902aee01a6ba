// ExprView's add-in shell on the host and debugger-server doubles: what it
// asks for and registers when it connects, its objects by name, the window
// commands, the notation, the notifications and the item lists it hands to
// the watch manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addin.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/fakevariable.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "gdi/raster.h"
#include "shell/htmlhelp.h"
#include "shell/oledd.h"
#include "ui/imagedrag.h"
#include "window/clipboard.h"
#include "window/page.h"
#include "oleaut/bstr.h"
#include "model/variable.h"
#include "window/propsheet.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "testkit/sandbox.h"
#include "win/clock.h"
#include "win/module.h"
#include "mfc/propsheet.h"
#include "mfc/resscope.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/snapshot.h"
#include "win/registry.h"
#include "win/textfile.h"
#include "vbscript/vbscript.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "window/tabs.h"
#include "dbgwin/rammonitorcleardlg.h"
#include "testkit/dialogs.h"
#include "window/evaldlg.h"
#include "window/export.h"
#include "window/notation.h"
#include "window/page.h"

namespace evtest {
namespace {

// The watch manager's side of the link: what it was handed.
class RecordingLink : public exprview::WatchManagerLink {
 public:
  // One entry per AddItems call, at the same index as the page in pages.
  std::vector<std::vector<std::string>> added;
  std::vector<int> pages;
  std::vector<LONG> notified;
  int redraws = 0;
  // The answer of ReleaseRamTrace. False stands for a user who keeps the monitoring, which
  // OnNotify turns into S_FALSE.
  bool releaseAnswer = true;
  // The ask argument of each release call; an empty list means the link was not consulted at all.
  std::vector<bool> releases;
  void AddItems(int page, const std::vector<std::string>& expressions) override {
    pages.push_back(page);
    added.push_back(expressions);
  }
  void Notify(LONG id, const VARIANT&, const VARIANT&) override { notified.push_back(id); }
  void Redraw() override { ++redraws; }
  void ApplyFonts() override {}
  bool ReleaseRamTrace(bool ask) override {
    releases.push_back(ask);
    return releaseAnswer;
  }
};

VARIANT Short(SHORT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

// Runs the add-in's connect and command objects against a fake host that hands out the server
// objects by name. After Connect a RecordingLink takes the place of the watch manager, so tests
// see what the shell passes on without real pages. The add-in's global state is replaced by a
// fresh one before and after each test.
class ExprViewShellTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(EXPRVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    CoInitialize(nullptr);
    ASSERT_TRUE(mdi_.Create("ExprViewTest"));
    exprview::Addin() = exprview::AddinState();
    host_->acceptRegistrations = true;
    // The same fake is handed out as manager and as execution command, so a connected add-in holds
    // two references to one object. The disconnection test counts on that.
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.RamtraceCommand", static_cast<pilothub::IRamtraceCommand*>(ramtrace_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    host_->SetObject("SymStore.Evaluate", static_cast<symstore::IEvaluate*>(evaluate_.Get()));
  }
  void TearDown() override {
    // Disconnecting comes first because it needs the global state and the windows that the next
    // lines take away.
    if (connected_) Disconnect();
    mdi_.Destroy();
    exprview::Addin() = exprview::AddinState();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  HRESULT Connect(bool first = true, LONG cookie = 7) {
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    // Set before the call, so that TearDown also disconnects after a connection that failed.
    connected_ = true;
    const HRESULT hr = connect_->OnConnection(unknown, first ? VARIANT_TRUE : VARIANT_FALSE, cookie);
    // Installed after OnConnection, so the recorder sees only what happens once the add-in is
    // connected.
    exprview::Addin().watches = &link_;
    return hr;
  }
  void Disconnect() {
    connect_->OnDisconnection();
    connected_ = false;
  }
  // A value-initialized VARIANT has the type VT_EMPTY, so arguments left out arrive as empty.
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  LONG Flags(LONG id) {
    // Starts at a value that no test expects, so a query that writes nothing is noticed.
    LONG flags = -1;
    command_->QueryCmdUI(id, &flags, nullptr);
    return flags;
  }
  // The references an object holds beyond the test's own.
  template <class T>
  static ULONG Held(T* object) {
    // Release returns the count after undoing the AddRef, which is the count before both calls;
    // one of these references is the fixture's. The tests compare such values taken before and
    // after a step.
    object->AddRef();
    return object->Release() - 1;
  }
  // Read anew on each call, because connecting sets the pointer and disconnecting clears it.
  exprview::IService* Service() { return exprview::Addin().service; }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeEvaluate>> evaluate_ = zc::MakeObject<dbgfake::FakeEvaluate>();
  zc::ComPtr<zc::ComObject<exprview::CConnect>> connect_ = zc::MakeObject<exprview::CConnect>();
  zc::ComPtr<zc::ComObject<exprview::CCommand>> command_ = zc::MakeObject<exprview::CCommand>();
  RecordingLink link_;
  bool connected_ = false;
};

TEST_F(ExprViewShellTest, ConnectionAsksTheServerObjectsThenRegistersInOrder) {
  ASSERT_EQ(S_OK, Connect(true, 7));
  // The range below takes the first four names, so there must be at least four. Later lookups are
  // allowed and not compared.
  ASSERT_GE(host_->lookupNames.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{"PilotHubLib.Manager", "PilotHubLib.ExecutionCommand",
                                      "PilotHubLib.RamtraceCommand", "CueHost.Service"}),
            std::vector<std::string>(host_->lookupNames.begin(), host_->lookupNames.begin() + 4));
  // The handle goes through 32 unsigned bits into a LONG, so one with the top bit set appears as a
  // negative number in the registration text.
  const std::string instance =
      std::to_string(static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle())));
  std::vector<std::string> expected = {"SetBitmapInfo " + instance + " 8266 8267 38955,38945,38954 3 7"};
  const std::pair<LONG, const char*> windows[] = {
      {38955, "&Watch"}, {38945, "&Auto Variable"}, {38954, "&Evaluate..."}};
  // Each window command is registered completely, as command, menu entry and tool button, before
  // the next one starts. The trailing 7 is the cookie given to Connect.
  for (const auto& [id, text] : windows) {
    const std::string n = std::to_string(id);
    expected.push_back(std::string("AddCommand ") + text + " " + n + " 1 7");
    expected.push_back("InsertMenu View 0 1024 " + n + " 1 7");
    expected.push_back("EntrySystemToolButton 59401 Debug 0 0 " + n + " 7");
  }
  expected.push_back("SetCommandCategory Debug Windows 38955,38945,38954 3 7");
  const char* const items[] = {"Edit Expression 38961", "Edit Value 38962",   "Properties 38957", "RAM Trace 38959",
                               "Show Type 38931",       "Show Address 38946", "Show Scope 39521", "Value Logging 38958",
                               "Natural 38960",         "Binary 38947",       "Octal 38948",      "Decimal 38949",
                               "Hexadecimal 38950",     "Add to Watch 39178"};
  // Item commands differ from the window commands by a 0 where those have a 1, and they get
  // neither a menu entry nor a button.
  for (const char* item : items) expected.push_back(std::string("AddCommand ") + item + " 0 7");
  expected.push_back(
      "SetCommandCategory Watch Items "
      "38961,38962,38957,38959,38931,38946,39521,38958,38960,38947,38948,38949,38950,39178 14 7");
  EXPECT_EQ(expected, host_->registrations);

  // A later connection registers no bitmaps.
  Disconnect();
  host_->registrations.clear();
  ASSERT_EQ(S_OK, Connect(false, 8));
  ASSERT_FALSE(host_->registrations.empty());
  // The first entry is now the Watch command and not SetBitmapInfo, and it ends with the new
  // cookie 8.
  EXPECT_EQ("AddCommand &Watch 38955 1 8", host_->registrations.front());
}

TEST_F(ExprViewShellTest, RefusalsFailTheConnectionAndReleaseWhatWasTaken) {
  struct Case {
    const char* what;
    std::function<void(dbgfake::FakeHost&)> arrange;
    HRESULT expected;
  };
  // The script host, the bitmaps and the window commands are required, and losing one gives
  // S_FALSE. A refused item command is tolerated and the connection still returns S_OK.
  const Case cases[] = {
      {"no script host", [](dbgfake::FakeHost& h) { h.SetObject("CueHost.Service", nullptr); }, S_FALSE},
      {"bitmaps refused", [](dbgfake::FakeHost& h) { h.refusedRegistrations = {"SetBitmapInfo"}; }, S_FALSE},
      {"window command refused", [](dbgfake::FakeHost& h) { h.refusedRegistrations = {"AddCommand 38945"}; }, S_FALSE},
      {"item command refused", [](dbgfake::FakeHost& h) { h.refusedRegistrations = {"AddCommand 38961"}; }, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own host, so a refusal arranged for one does not reach the next.
    auto host = zc::MakeObject<dbgfake::FakeHost>();
    host->acceptRegistrations = true;
    host->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(target_.Get()));
    host->SetObject("PilotHubLib.RamtraceCommand", static_cast<pilothub::IRamtraceCommand*>(ramtrace_.Get()));
    host->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    c.arrange(*host);
    // Taken before connecting; after disconnecting, the counts must be the same again, whether the
    // connection succeeded or failed halfway.
    const ULONG managerHeld = Held(static_cast<pilothub::IManager*>(target_.Get()));
    const ULONG ramtraceHeld = Held(static_cast<pilothub::IRamtraceCommand*>(ramtrace_.Get()));
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host.Get());
    unknown->AddRef();
    // Calls the connect object directly and leaves connected_ false, since the loop disconnects by
    // itself and TearDown must not do so a second time.
    EXPECT_EQ(c.expected, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
    connect_->OnDisconnection();
    EXPECT_EQ(nullptr, exprview::Addin().manager);
    EXPECT_EQ(nullptr, exprview::Addin().service);
    EXPECT_EQ(managerHeld, Held(static_cast<pilothub::IManager*>(target_.Get())));
    EXPECT_EQ(ramtraceHeld, Held(static_cast<pilothub::IRamtraceCommand*>(ramtrace_.Get())));
  }
}

TEST_F(ExprViewShellTest, ObjectsByNameIgnoreCaseAndOthersAreNone) {
  ASSERT_EQ(S_OK, Connect());
  struct Case {
    const char* name;
    const IID* iid;
  };
  // A null iid marks a name that has no object. Such a name still gives S_OK, and the caller
  // learns of it from the null pointer.
  const Case cases[] = {{"exprview.WATCHES", &exprview::IID_IWatches},
                        {"ExprView.Service", &exprview::IID_IService},
                        {"ExprView.autovarservice", &exprview::IID_IAutoVarService},
                        {"ExprView.EvalService", &exprview::IID_IEvalService},
                        {"ExprView.FontColor", &zaddin::IID_IFontColor},
                        {"ExprView.Version", &zaddin::IID_IVersion},
                        {"ExprView.AutoVariable", &exprview::IID_IAutoVariable},
                        {"ExprView.Other", nullptr},
                        {"ExprView", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to a pointer that is not null, so the check for null proves that get_Object really
    // wrote it.
    IDispatch* object = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_OK, command_->get_Object(CComBSTR(c.name).m_str, &object));
    if (!c.iid) {
      EXPECT_EQ(nullptr, object);
      continue;
    }
    ASSERT_NE(nullptr, object);
    zc::ComPtr<IUnknown> typed;
    EXPECT_EQ(S_OK, object->QueryInterface(*c.iid, reinterpret_cast<void**>(typed.GetAddressOf())));
    // Releases the reference from get_Object; the one from QueryInterface belongs to typed and
    // goes with it.
    object->Release();
  }
}

TEST_F(ExprViewShellTest, WindowCommandsToggleTheBarsAndTheirMenuStates) {
  ASSERT_EQ(S_OK, Connect());
  // A window command reads 5 while its bar is closed and 3 while it is open. The evaluation
  // command has no such state and reads 1.
  EXPECT_EQ(5, Flags(38955));
  EXPECT_EQ(5, Flags(38945));
  EXPECT_EQ(1, Flags(38954));
  EXPECT_EQ(0, Flags(38961));
  EXPECT_EQ(nullptr, exprview::Addin().watchBar) << "asking the state makes no bar";

  command_->OnCommand(38955);
  ASSERT_NE(nullptr, exprview::Addin().watchBar);
  EXPECT_EQ(3, Flags(38955));
  EXPECT_EQ(5, Flags(38945));
  // The second command closes the bar, but the object stays and only its state goes back to 5.
  command_->OnCommand(38955);
  EXPECT_EQ(5, Flags(38955));
  EXPECT_NE(nullptr, exprview::Addin().watchBar) << "closing hides the bar";

  command_->OnCommand(38945);
  ASSERT_NE(nullptr, exprview::Addin().autoVarBar);
  EXPECT_EQ(3, Flags(38945));

  // The service's Visible is the child tool bar's state.
  VARIANT_BOOL docked = VARIANT_FALSE;
  EXPECT_EQ(S_OK, Service()->get_Docking(&docked));
  EXPECT_EQ(VARIANT_TRUE, docked);
  // The watch bar was already closed by the second command above, so this call repeats it and the
  // state stays 5.
  EXPECT_EQ(S_OK, Service()->CloseWindow());
  EXPECT_EQ(5, Flags(38955));
}

TEST_F(ExprViewShellTest, NotationIsClampedSetInTheEvaluatorAndAnnounced) {
  ASSERT_EQ(S_OK, Connect());
  // Values outside 0 to 3 become 1: both 7 and -2 are sent as 1. The 0 stands last on purpose, as
  // get_Notation below reads the state it leaves.
  const std::pair<SHORT, LONG> cases[] = {{7, 1}, {-2, 1}, {2, 2}, {3, 3}, {0, 0}};
  for (const auto& [given, sent] : cases) {
    SCOPED_TRACE(given);
    evaluate_->formatsSet.clear();
    host_->ClearNotifications();
    link_.redraws = 0;
    EXPECT_EQ(S_OK, Service()->put_Notation(given));
    EXPECT_EQ(std::vector<LONG>{sent}, evaluate_->formatsSet);
    ASSERT_EQ(1u, host_->Notifications().size());
    const dbgfake::Notification& n = host_->Notifications()[0];
    EXPECT_EQ(0x2100, n.id);
    EXPECT_EQ(VT_I2, n.firstType);
    // The same notification with 0 or 1 reports the option sheet being built or closed; 2 is the
    // announcement of a changed notation.
    EXPECT_EQ(2u, n.firstValue);
    EXPECT_EQ(VT_EMPTY, n.secondType);
    EXPECT_EQ(0, n.flag);
    EXPECT_EQ(1, link_.redraws);
  }
  SHORT notation = 5;
  EXPECT_EQ(S_OK, Service()->get_Notation(&notation));
  EXPECT_EQ(-1, notation) << "0 leaves the general form the evaluator reports as -1";
  Service()->put_Notation(3);
  Service()->get_Notation(&notation);
  EXPECT_EQ(3, notation);
}

TEST_F(ExprViewShellTest, TheItemSheetOffersContextHelpAndEachPageShowsItsTopic) {
  // Stands in for the object that is asked for the CPU name. Its answer "Vorn" turns up in the
  // help file name ZeltVorn.chm below.
  auto tree = dbgfake::NewScripted();
  tree->members["GetCPUName"] = [&](dbgfake::ScriptArgs&) {
    tree->result->vt = VT_BSTR;
    tree->result->bstrVal = zo::BstrFromAnsi("Vorn");
    return S_OK;
  };
  host_->SetObject("TreeDesk.Service", tree.Get());
  ASSERT_EQ(S_OK, Connect());
  // The log is global, so entries of earlier tests are dropped.
  zsh::ClearHtmlHelpLog();
  // Dialog templates are looked up in the add-in's resource module while this object lives.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());

  exprview::CWatchPropertySheet sheet("Properties", nullptr);
  exprview::CWatchArrayProperty elements;
  exprview::CWatchStructProperty members;
  exprview::CWatchProperty general(true);
  sheet.AddPage(&elements);
  sheet.AddPage(&members);
  sheet.AddPage(&general);
  LONG_PTR exStyle = 0;
  {
    // Runs while DoModal is in its message loop. It has to end with IDCANCEL, or DoModal would not
    // return.
    zt::ModalHookScope hook([&](HWND window) {
      exStyle = ::GetWindowLongPtrA(window, GWL_EXSTYLE);
      for (int page = 0; page < 3; ++page) {
        // A property page gets its window when it is first activated; without this step there
        // would be no window to send WM_HELP to.
        sheet.SetActivePage(page);
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = 1;
        ::SendMessageA(sheet.GetPage(page)->GetSafeHwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      }
      ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
  }
  EXPECT_NE(0, exStyle & WS_EX_CONTEXTHELP);
  std::vector<std::string> topics;
  for (const zsh::HtmlHelpCall& call : zsh::HtmlHelpLog()) topics.push_back(call.topic);
  EXPECT_EQ((std::vector<std::string>{"ZeltVorn.chm::\\html\\DBG_DLG_WatchArrayProp.htm",
                                      "ZeltVorn.chm::\\html\\DBG_DLG_WatchStructProp.htm",
                                      "ZeltVorn.chm::\\html\\DBG_DLG_WatchProp.htm"}),
            topics);
}

TEST_F(ExprViewShellTest, TheNotationPageGoesToItsPlaceInTheOptionSheetAndLeavesWithIt) {
  std::vector<SHORT> positions;
  auto sheet = dbgfake::NewScripted();
  sheet->members["InsertDebugOptionPage"] = [&positions](dbgfake::ScriptArgs& a) {
    // A call with other argument types is turned down and leaves positions empty, so the argument
    // types are checked along with the position.
    if (a.size() != 2 || a[0]->vt != VT_I4 || a[1]->vt != VT_I2) return DISP_E_TYPEMISMATCH;
    positions.push_back(a[1]->iVal);
    return S_OK;
  };
  host_->SetObject("RunCtl.DebugOption", sheet.Get());
  ASSERT_EQ(S_OK, Connect());
  VARIANT building, closed;
  // 0 reports that the sheet is being built and inserts the page; 1 reports that it is closed and
  // must not insert it a second time.
  building.vt = VT_I2;
  building.iVal = 0;
  closed.vt = VT_I2;
  closed.iVal = 1;
  EXPECT_EQ(S_OK, Notify(0x2100, building));
  EXPECT_EQ(std::vector<SHORT>{6}, positions);
  EXPECT_EQ(S_OK, Notify(0x2100, closed));
  EXPECT_EQ(std::vector<SHORT>{6}, positions);
}

TEST_F(ExprViewShellTest, TheNotationPageOpensOnTheEvaluatorsFormAndApplySetsAndAnnouncesIt) {
  ASSERT_EQ(S_OK, Connect());
  struct Case {
    LONG format;
    int index, pick;
    LONG set;
  };
  // 0 and 4 are no form of the combo: it opens at the general form, and
  // Apply without a change sets that.
  for (const Case c : {Case{0, 0, -1, 1}, Case{4, 0, -1, 1}, Case{3, 1, -1, 3}, Case{1, 0, 2, 2}}) {
    SCOPED_TRACE(c.format);
    // Set before the page exists, because the page takes its first selection from the evaluator.
    evaluate_->format = c.format;
    evaluate_->formatsSet.clear();
    host_->ClearNotifications();
    int shown = -1;
    {
      zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
      CPropertySheet sheet("Options");
      exprview::CNotationOptionPage page;
      sheet.AddPage(&page);
      zt::ModalHookScope hook([&](HWND dialog) {
        // The message returns the window of the page on show, and the combo is a child of that
        // page, not of the sheet.
        HWND shownPage = HWND(static_cast<DWORD>(::SendMessageA(dialog, PSM_GETCURRENTPAGEHWND, 0, 0)));
        HWND combo = ::GetDlgItem(shownPage, 10559);
        shown = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
        // A pick of -1 leaves the combo alone, and OK still applies. Format 0 thus opens at index
        // 0 and sets 1, while format 1 with pick 2 opens at index 0 and sets 2.
        if (c.pick >= 0) zui::SimulateUserSelect(combo, c.pick);
        zui::PressDialogButton(dialog, IDOK);
      });
      sheet.DoModal();
    }
    EXPECT_EQ(c.index, shown);
    EXPECT_EQ(std::vector<LONG>{c.set}, evaluate_->formatsSet);
    ASSERT_EQ(1u, host_->Notifications().size());
    EXPECT_EQ(0x2100, host_->Notifications()[0].id);
  }
}

TEST_F(ExprViewShellTest, NotificationsSetTheLinkFlagAndReachThePagesUnlessHandled) {
  ASSERT_EQ(S_OK, Connect());
  VARIANT status;
  VariantInit(&status);
  status.vt = VT_I4;
  status.lVal = 6;
  VARIANT byRef;
  VariantInit(&byRef);
  // The argument refers to status instead of holding a copy, so changing status.lVal below is
  // enough to send the next value. 6 marks the link as down and 7 as up again.
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &status;
  EXPECT_EQ(S_OK, Notify(0x2400, byRef));
  EXPECT_TRUE(exprview::Addin().linkDown);
  EXPECT_EQ(1, link_.redraws);
  status.lVal = 7;
  EXPECT_EQ(S_OK, Notify(0x2400, byRef));
  EXPECT_FALSE(exprview::Addin().linkDown);

  // Another window's RAM-monitor request is passed on; the watch window's
  // own is answered here.
  EXPECT_EQ(S_OK, Notify(0x2600, Short(2), Short(1)));
  EXPECT_TRUE(link_.releases.empty());
  link_.releaseAnswer = false;
  // The first argument names the window; 1 is the watch window's. The second becomes the ask flag,
  // seen as true in releases.
  EXPECT_EQ(S_FALSE, Notify(0x2600, Short(1), Short(1)));
  EXPECT_EQ(std::vector<bool>{true}, link_.releases);
  link_.releaseAnswer = true;
  EXPECT_EQ(S_OK, Notify(0x2600, Short(1), Short(0)));

  VARIANT restore;
  VariantInit(&restore);
  restore.vt = VT_BOOL;
  restore.boolVal = VARIANT_FALSE;
  EXPECT_EQ(S_OK, Notify(0x200D, restore));
  EXPECT_EQ(S_OK, Notify(0x2011));
  // The request addressed to window 1 and the 0x200D notice are handled in the shell and do not
  // appear. The request for window 2 does, as do the two link notices.
  EXPECT_EQ((std::vector<LONG>{0x2400, 0x2400, 0x2600, 0x2011}), link_.notified);
}

TEST_F(ExprViewShellTest, WindowStateIsStoredAndRestoredThroughTheProfile) {
  ASSERT_EQ(S_OK, Connect());
  target_->profileInts["DebuggerFrames/Watch"] = 1;
  target_->profileInts["DebuggerFrames/AutoVar"] = 0;
  VARIANT flag;
  VariantInit(&flag);
  flag.vt = VT_BOOL;
  // False with 0x200D restores the windows from the profile and true stores them. Restoring makes
  // only the bar whose entry is 1.
  flag.boolVal = VARIANT_FALSE;
  Notify(0x200D, flag);
  EXPECT_NE(nullptr, exprview::Addin().watchBar);
  EXPECT_EQ(nullptr, exprview::Addin().autoVarBar);

  // A hidden auto-variable bar is not kept.
  command_->OnCommand(38945);
  // The first command opened the bar and this one hides it, so it still exists when the state is
  // stored.
  command_->OnCommand(38945);
  ASSERT_NE(nullptr, exprview::Addin().autoVarBar);
  flag.boolVal = VARIANT_TRUE;
  Notify(0x200D, flag);
  EXPECT_EQ(nullptr, exprview::Addin().autoVarBar);
  EXPECT_EQ(1, target_->profileInts["DebuggerFrames/Watch"]);
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/AutoVar"]);
}

TEST_F(ExprViewShellTest, ItemListsReachTheWatchManagerOnlyAsArraysOfTexts) {
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(S_OK, Service()->AddItem(CComBSTR("count").m_str));

  auto texts = [](std::vector<const char*> names) {
    // The bound holds the element count first and then the lower bound 0. No names give an array
    // with no elements, which is a valid argument.
    SAFEARRAYBOUND bound{static_cast<ULONG>(names.size()), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
      CComBSTR text(names[static_cast<std::size_t>(i)]);
      // SafeArrayPutElement copies the string, so text may free its own at the end of each round.
      SafeArrayPutElement(array, &i, text.m_str);
    }
    return array;
  };
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = texts({"a", "s.b", "p->c"});
  EXPECT_EQ(S_OK, Service()->AddItems(&list));
  VariantClear(&list);

  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = texts({});
  // An empty list succeeds but does not reach the link: the five successful calls leave only four
  // entries in added.
  EXPECT_EQ(S_OK, Service()->AddItems(&list));
  VariantClear(&list);

  list.vt = VT_I4;
  list.lVal = 3;
  EXPECT_EQ(E_INVALIDARG, Service()->AddItems(&list));
  // The element type is right here; the array is refused for having two dimensions.
  SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = SafeArrayCreate(VT_BSTR, 2, square);
  EXPECT_EQ(E_INVALIDARG, Service()->AddItems(&list));
  VariantClear(&list);
  EXPECT_EQ(E_INVALIDARG, Service()->AddItems(nullptr));

  // Other windows call by name with the array as the argument.
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = texts({"total", "hits"});
  EXPECT_EQ(S_OK, zo::Invoke(Service(), "AddItems", DISPATCH_METHOD, {list}));
  VariantClear(&list);
  EXPECT_EQ(S_OK, zo::Invoke(Service(), "AddItem", DISPATCH_METHOD, {CComVariant("state")}));

  EXPECT_EQ((std::vector<std::vector<std::string>>{{"count"}, {"a", "s.b", "p->c"}, {"total", "hits"}, {"state"}}),
            link_.added);
  // The service names no page itself and passes -1 each time.
  EXPECT_EQ((std::vector<int>{-1, -1, -1, -1}), link_.pages);
}

TEST_F(ExprViewShellTest, FailuresGoToTheManagerOrTheScriptHostWithExprViewsCodes) {
  ASSERT_EQ(S_OK, Connect());
  // Both values fit 0x4112A001 plus sixteen times the first number plus the second: (0, 2) gives
  // A003 and (2, 0) gives A021.
  EXPECT_EQ(0x4112A003u, exprview::ScriptArgumentCode(0, 2));
  EXPECT_EQ(0x4112A021u, exprview::ScriptArgumentCode(2, 0));
  // The low sixteen bits of the result, 9123, are kept and the upper half is replaced.
  EXPECT_EQ(0x41129123u, exprview::ScriptResultCode(static_cast<HRESULT>(0x80049123)));

  exprview::ReportDebuggerError(static_cast<HRESULT>(0x80042A05));
  ASSERT_EQ(1u, target_->errors.size());
  // The manager also gets the low half, 2A05, unchanged under another upper half.
  EXPECT_EQ(0xE1122A05u, target_->errors[0].code);

  exprview::ReportToScriptHost(exprview::CLSID_Watches, "Watches", "bad radix", 0x4112A003u);
  ASSERT_EQ(1u, cue_->messages.size());
  EXPECT_EQ("Watches", cue_->messages[0].source);
  EXPECT_EQ("bad radix", cue_->messages[0].text);
  EXPECT_EQ(0x4112A003u, cue_->messages[0].code);
  EXPECT_EQ(-1, cue_->messages[0].output);
}

TEST_F(ExprViewShellTest, FontColorOffersTheReadColoursOnlyWhereReadsAreReported) {
  ASSERT_EQ(S_OK, Connect());
  zaddin::IFontColor* fontColor = exprview::Addin().fontColor;
  ASSERT_NE(nullptr, fontColor);
  LONG count = 0;
  fontColor->GetItemCount(&count);
  EXPECT_EQ(3, count);
  // Changed after connecting and still effective on the next call, so the setting is read each
  // time and not kept from the connection.
  target_->configInts["RamTrace/ReadAccess"] = 1;
  fontColor->GetItemCount(&count);
  EXPECT_EQ(5, count);
  LONG r = 0, g = 0, b = 0;
  fontColor->GetDefaultForeColor(&r, &g, &b, 3);
  EXPECT_EQ(0, r);
  EXPECT_EQ(0, g);
  EXPECT_EQ(255, b);
  VARIANT_BOOL fixed = VARIANT_TRUE;
  BSTR face = nullptr;
  LONG size = 0;
  fontColor->GetDefaultFontAndSize(&fixed, &face, &size);
  EXPECT_EQ("Courier New", zo::AnsiFromBstr(face));
  EXPECT_EQ(14, size);
  // The face name was allocated for the caller, who has to free it.
  SysFreeString(face);
}

TEST_F(ExprViewShellTest, RunStateAndFramesComeFromTheExecutionCommand) {
  ASSERT_EQ(S_OK, Connect());
  EXPECT_FALSE(exprview::IsTargetRunning());
  target_->running = true;
  EXPECT_TRUE(exprview::IsTargetRunning());
  target_->frames = {{"main", 3, 0x100, "main.c"}, {"start", 1, 0x10, "start.c"}};
  target_->currentFrame = 0;
  EXPECT_EQ(0, exprview::GetCurrentFrameLevel());
  EXPECT_TRUE(exprview::SelectFrameLevel(1));
  EXPECT_EQ(1, exprview::GetCurrentFrameLevel());
  // A refusal that is no debugger message is shown in a message box.
  zt::AnswerMessageBoxes({IDOK});
  // There are only the levels 0 and 1. The answer was queued beforehand, as the message box would
  // otherwise wait for a user.
  EXPECT_FALSE(exprview::SelectFrameLevel(5));
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_TRUE(target_->errors.empty());
}

TEST_F(ExprViewShellTest, TheModelsErrorStateReportsThroughTheManager) {
  ASSERT_EQ(S_OK, Connect());
  exprview::WatchErrorState& errors = exprview::WatchErrorState::Instance();
  // The error state is a singleton and may still hold what an earlier test noted.
  errors.Reset();
  errors.Note(static_cast<HRESULT>(0x80042901));
  EXPECT_TRUE(errors.IsNotReadable());
  errors.Note(S_OK);
  EXPECT_EQ(static_cast<HRESULT>(0x80042901), errors.Code()) << "success changes nothing";
  errors.Note(static_cast<HRESULT>(0x80043900));
  EXPECT_FALSE(errors.IsNotReadable());
  EXPECT_FALSE(errors.Positive());
  // The top bit is clear, so this is a success code in HRESULT terms, yet it is not S_OK. It is
  // noted and counts as positive.
  errors.Note(0x4FF2C);
  EXPECT_TRUE(errors.Positive());
  errors.ReportMessage();
  EXPECT_TRUE(target_->errors.empty()) << "no text, nothing reported";
  // ReportMessage needs a text: the same noted code was not reported a moment ago and is reported
  // now, with this text.
  errors.SetMessage("Adding items");
  errors.ReportMessage();
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0x81120100u, target_->errors[0].code);
  EXPECT_EQ("Adding items", target_->errors[0].text);
  errors.Reset();
  EXPECT_EQ(0, errors.Code());
  EXPECT_EQ("", errors.Message());
  EXPECT_FALSE(errors.Positive());
}

TEST_F(ExprViewShellTest, DisconnectionDestroysTheBarsAndWithdrawsTheObjects) {
  ASSERT_EQ(S_OK, Connect());
  // Counted while connected, so it includes the add-in's two references, as manager and as
  // execution command. Both must be gone after disconnecting.
  const ULONG held = Held(static_cast<pilothub::IManager*>(target_.Get()));
  command_->OnCommand(38955);
  command_->OnCommand(38945);
  ASSERT_TRUE(exprview::Addin().watchBar && exprview::Addin().autoVarBar);
  Disconnect();
  EXPECT_EQ(nullptr, exprview::Addin().watchBar);
  EXPECT_EQ(nullptr, exprview::Addin().autoVarBar);
  EXPECT_EQ(nullptr, exprview::Addin().service);
  EXPECT_EQ(nullptr, exprview::Addin().cueService);
  EXPECT_EQ(held - 2, Held(static_cast<pilothub::IManager*>(target_.Get())))
      << "the manager and the execution command are released";
  IDispatch* object = nullptr;
  // After disconnecting, the name is treated like an unknown one: S_OK with a null pointer.
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("ExprView.Watches").m_str, &object));
  EXPECT_EQ(nullptr, object);
}

// The default value of a class-root key ("" when missing).
std::string ClassKey(const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  char text[256] = {};
  // One byte less than the zeroed buffer, so the text stays terminated even when the stored value
  // has no terminator.
  DWORD size = sizeof text - 1;
  const LONG hr = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  return hr == ERROR_SUCCESS ? std::string(text) : std::string();
}

TEST_F(ExprViewShellTest, RegistrationNamesTheTenClassesWithTheirVersionedProgIds) {
  ASSERT_EQ(S_OK, zc::ServerRegister(exprview::kExprViewServer, &exprview::kExprViewServer));
  // Two classes are registered under Watch. although get_Object knows their objects as
  // ExprView.AutoVarService and ExprView.EvalService. The check after the loop makes sure that the
  // latter form is not registered for AutoVarService.
  const std::pair<const char*, CLSID> classes[] = {
      {"ExprView.Connect", exprview::CLSID_Connect},      {"ExprView.Command", exprview::CLSID_Command},
      {"ExprView.Service", exprview::CLSID_Service},      {"ExprView.FontColor", exprview::CLSID_FontColor},
      {"ExprView.Version", exprview::CLSID_Version},      {"Watch.AutoVarService", exprview::CLSID_AutoVarService},
      {"Watch.EvalService", exprview::CLSID_EvalService}, {"ExprView.AutoVariable", exprview::CLSID_AutoVariable},
      {"ExprView.Watches", exprview::CLSID_Watches},      {"ExprView.Watch", exprview::CLSID_Watch},
  };
  for (const auto& [progId, clsid] : classes) {
    SCOPED_TRACE(progId);
    const std::string id = zc::FormatGuid(clsid);
    EXPECT_EQ(id, ClassKey(std::string(progId) + "\\CLSID"));
    EXPECT_EQ(id, ClassKey(std::string(progId) + ".1\\CLSID"));
    EXPECT_EQ(std::string(progId) + ".1", ClassKey("CLSID\\" + id + "\\ProgID"));
  }
  EXPECT_EQ("", ClassKey("ExprView.AutoVarService\\CLSID"));
  // The font and colour class makes the add-in's object.
  zc::ComPtr<zaddin::IFontColor> fontColor;
  // The index is the place of the class in the server's table, so reordering that table breaks
  // this check.
  ASSERT_EQ(S_OK, exprview::kExprViewServer.classes[3].create(nullptr, zaddin::IID_IFontColor,
                                                              reinterpret_cast<void**>(fontColor.GetAddressOf())));
  BSTR name = nullptr;
  fontColor->GetItemName(4, &name);
  EXPECT_EQ("Auto update (read/write)", zo::AnsiFromBstr(name));
  SysFreeString(name);
}

// The watch bar: its tool bar as the processor definition wants it, ten
// pages, the periodic timer and the per-page counts.
class WatchBarTest : public ExprViewShellTest {
 protected:
  void SetUp() override {
    ExprViewShellTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    exprview::Addin().watches = nullptr;  // the real watch manager
  }
  void TearDown() override {
    // The bars go first because their pages show lists that belong to the watch manager; the
    // manager and the RAM monitor follow, and then the connection.
    exprview::DestroyBars();
    exprview::WatchManager::Free();
    exprview::RamMonitor::Free();
    ExprViewShellTest::TearDown();
  }
  // Like View, this needs an existing bar, so GetWatchBar has to be called before.
  CChildToolBar* Tools() { return exprview::Addin().watchBar->GetChildToolBar(); }
  exprview::CExprView* View() { return exprview::Addin().watchBar->GetView(); }
  dbgfake::FakeVariableClass vars_;
};

TEST_F(WatchBarTest, TheEvaluationDialogTakesItsLargeIconFromTheResources) {
  zgdi::Image color, mask;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      HICON icon(static_cast<std::uint32_t>(::SendMessageA(dialog, WM_GETICON, ICON_BIG, 0)));
      // The pictures are taken inside the hook, while the dialog and its icon still exist; the
      // sizes can then be checked after it has closed.
      EXPECT_TRUE(icon && zgdi::IconImages(icon, &color, &mask));
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    exprview::Addin().evalService->OpenWindow(CComBSTR(""));
  }
  EXPECT_EQ(32, color.width);
  EXPECT_EQ(32, color.height);
}

TEST_F(WatchBarTest, TheEvaluationDialogKeepsItsHistoryAndIgnoresBlanks) {
  // The history is global to the add-in, so it is set to a known list first.
  exprview::EvalHistory() = {"a", "b"};
  vars_.scripts["x"].texts = {{0, "9"}};
  std::vector<std::string> listed;
  std::size_t rows = 99;
  // Opens the dialog, lets drive act on it, then reads the history list and the number of result
  // rows before cancelling. Reading has to come before the cancel, since the controls vanish with
  // the dialog.
  auto run = [&](std::function<void(HWND dialog, HWND combo)> drive) {
    zt::ModalHookScope hook([&](HWND dialog) {
      HWND combo = ::GetDlgItem(dialog, exprview::kEvalCombo);
      drive(dialog, combo);
      listed.clear();
      const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[64] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        listed.push_back(text);
      }
      auto* dlg = static_cast<exprview::CEvalDlg*>(CWnd::FromHandle(dialog));
      rows = dlg->Result()->Page()->Items().size();
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    exprview::Addin().evalService->OpenWindow(CComBSTR(""));
  };
  run([](HWND dialog, HWND combo) {
    ::SetWindowTextA(combo, "   ");
    ::SendMessageA(dialog, WM_COMMAND, exprview::kEvalButton, 0);
  });
  // Blanks alone add neither a history entry nor a result row.
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), listed);
  EXPECT_EQ(0u, rows);
  run([](HWND dialog, HWND combo) {
    ::SetWindowTextA(combo, " x ");
    ::SendMessageA(dialog, WM_COMMAND, exprview::kEvalButton, 0);
  });
  // The text is trimmed from " x " to "x" and goes to the front of the history.
  EXPECT_EQ((std::vector<std::string>{"x", "a", "b"}), listed);
  EXPECT_EQ(1u, rows);
  // Opened again: the history of the last opening.
  run([](HWND, HWND) {});
  EXPECT_EQ((std::vector<std::string>{"x", "a", "b"}), listed);
  EXPECT_EQ((std::vector<std::string>{"x", "a", "b"}), exprview::EvalHistory());
}

TEST_F(WatchBarTest, TheToolBarKeepsTheButtonsTheTargetSupports) {
  struct Case {
    LONG accessRun, refresh;
    bool runButton, recordButton;
  };
  // The run button needs an AccessRun of 2, as 0 and 1 both remove it. The record button is there
  // with Refresh 0 and gone with 1.
  for (const Case c : {Case{2, 0, true, true}, Case{0, 0, false, true}, Case{1, 1, false, false}}) {
    target_->configInts["Memory/AccessRun"] = c.accessRun;
    target_->configInts["Watch/Refresh"] = c.refresh;
    // The buttons are chosen when the bar is made, so changed settings show only after the old bar
    // is gone.
    exprview::DestroyBars();
    exprview::WatchManager::Free();
    ASSERT_TRUE(exprview::GetWatchBar());
    EXPECT_EQ(c.runButton, Tools()->CommandToIndex(39562) >= 0) << c.accessRun;
    EXPECT_EQ(c.recordButton, Tools()->CommandToIndex(38958) >= 0) << c.refresh;
    // No separator is left at the end.
    EXPECT_NE(0u, Tools()->GetItemID(Tools()->GetCount() - 1));
  }
}

TEST_F(WatchBarTest, TenPagesSwitchAroundAndCountTheirItems) {
  ASSERT_TRUE(exprview::GetWatchBar());
  exprview::CExprView* view = View();
  ASSERT_EQ(10, view->GetItemCount());
  for (int i = 0; i < 10; ++i) ASSERT_NE(nullptr, view->PageAt(i));
  EXPECT_EQ(nullptr, view->PageAt(10));
  EXPECT_EQ(view->PageAt(0)->Page(), exprview::WatchManager::Get().GetCurrentList());
  // Stepping wraps at both ends: back from page 0 leads to 9, and on from 9 leads to 0.
  view->SwitchPage(-1);
  EXPECT_EQ(9, view->GetCurSel());
  view->SwitchPage(1);
  EXPECT_EQ(0, view->GetCurSel());
  view->SelectPage(9);
  view->SwitchPage(1);
  EXPECT_EQ(0, view->GetCurSel());
  EXPECT_TRUE(view->PageAt(0)->IsWindowVisible());
  EXPECT_FALSE(view->PageAt(9)->IsWindowVisible());

  EXPECT_EQ(0, view->ItemCount(-1));  // blank rows only
  view->SelectPage(3);
  exprview::Addin().watches = &exprview::WatchManager::Get();
  int page = -1;
  // With page -1 the item goes to the selected page, here 3, and that number is written back.
  ASSERT_NE(nullptr, exprview::WatchManager::Get().AddItemToPage("counter", page));
  EXPECT_EQ(3, page);
  view->PageAt(5)->Page()->AddItem("a", 0, exprview::ItemPosition::Tail());
  view->PageAt(5)->Page()->AddItem("b", 0, exprview::ItemPosition::Tail());
  EXPECT_EQ(1, view->ItemCount(3));
  EXPECT_EQ(3, view->ItemCount(-1));
  // A page number out of range counts the items of the ten pages together, as -1 does: one on page
  // 3 and two on page 5. LogPages is stricter and refuses 12 and -2.
  EXPECT_EQ(3, view->ItemCount(12));
  EXPECT_EQ(E_INVALIDARG, view->LogPages(12));
  EXPECT_EQ(E_INVALIDARG, view->LogPages(-2));
}

TEST_F(WatchBarTest, ThePeriodicTimerRaisesThePriorityOnlyWhileItRuns) {
  // A processor definition whose default cycle is 0 and nothing stored.
  target_->configInts["RamTrace/DefaultRefreshCycle"] = 0;
  target_->configInts["RamTrace/MinRefreshCycle"] = 0;
  ASSERT_TRUE(exprview::GetWatchBar());
  exprview::CWatchBar* bar = exprview::Addin().watchBar;
  const int before = GetThreadPriority(GetCurrentThread());
  ASSERT_EQ(0, exprview::RamMonitor::Get().GetCycle());
  // With a cycle of 0 nothing is started and the thread priority stays untouched.
  bar->StartPeriodicTimer();
  EXPECT_FALSE(bar->TimerRunning());
  EXPECT_EQ(before, GetThreadPriority(GetCurrentThread()));

  exprview::RamMonitor::Get().SetCycle(50);
  // 0x2010 starts the bar's timer and the monitor together, and 0x2011 stops both. The priority
  // found before must come back then, not just some normal value.
  exprview::WatchManager::Get().Notify(0x2010, VARIANT{}, VARIANT{});
  EXPECT_TRUE(bar->TimerRunning());
  EXPECT_TRUE(exprview::RamMonitor::Get().IsRunning());
  EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(GetCurrentThread()));
  exprview::WatchManager::Get().Notify(0x2011, VARIANT{}, VARIANT{});
  EXPECT_FALSE(bar->TimerRunning());
  EXPECT_FALSE(exprview::RamMonitor::Get().IsRunning());
  EXPECT_EQ(before, GetThreadPriority(GetCurrentThread()));
}

TEST_F(WatchBarTest, TheCaptionShowsTheFreeBlocksWhenTheServerGivesThem) {
  ASSERT_TRUE(exprview::GetWatchBar());
  CString caption;
  exprview::Addin().watchBar->GetWindowText(caption);
  EXPECT_EQ(zaddin::LoadAddinString(11475), std::string(caption));
  ramtrace_->freeBlocks = 6;
  ramtrace_->freeBlocksAnswer = S_OK;
  exprview::Addin().watchBar->UpdateCaption();
  exprview::Addin().watchBar->GetWindowText(caption);
  EXPECT_NE(std::string::npos, std::string(caption).find('6')) << std::string(caption);
}

TEST_F(WatchBarTest, TheRefreshCommandDropsTheMemoryCacheBeforeRereadingThePage) {
  ASSERT_TRUE(exprview::GetWatchBar());
  // Making the bar may already have called the target; only calls made by the command are to
  // count.
  target_->log.clear();
  exprview::Addin().watchBar->SendMessage(WM_COMMAND, 54000, 0);
  EXPECT_NE(target_->log.end(), std::find(target_->log.begin(), target_->log.end(), "ClearMemoryCache"));
}

// The watch bar as it is drawn: an expanded structure with its members, a
// changed value in the changed-value colour and a RAM-monitored item with
// its icon.
class WatchBarPicture : public WatchBarTest {
 protected:
  void SetUp() override {
    // Drawing is switched on before the base class makes the first window and switched off after
    // the last one is gone.
    zgdi::SetRasterEnabled(true);
    WatchBarTest::SetUp();
  }
  void TearDown() override {
    WatchBarTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(WatchBarPicture, AnExpandedStructureAChangedValueAndAMonitoredItem) {
  auto type = dbgfake::NewType(11, "struct S");
  type->members = {"x", "y"};
  vars_.scripts["s"].kind = 11;
  vars_.scripts["s"].type = type;
  vars_.scripts["(s).x"].texts = {{0, "1"}};
  vars_.scripts["(s).y"].texts = {{0, "2"}};
  vars_.scripts["changed"].texts = {{0, "45"}};
  // The changed mark reaches the item only through the Refresh further down, which picks up this
  // flag.
  vars_.scripts["changed"].changeFlags = {0x10};
  vars_.scripts["counter"].texts = {{0, "7"}};
  ASSERT_TRUE(exprview::GetWatchBar());
  exprview::CWatchBar* bar = exprview::Addin().watchBar;
  exprview::CWatchPage* page = View()->PageAt(0);
  exprview::PageManager* list = page->Page();
  exprview::VariableDecorator* s = list->AddItem("s", 0, exprview::ItemPosition::Tail());
  ASSERT_NE(nullptr, s);
  ASSERT_NE(nullptr, s->AsComposite());
  // Members are selected first, because ExpandMembers makes items for the selected ones.
  s->AsComposite()->SelectAll(true);
  ASSERT_TRUE(list->ExpandMembers(s));
  list->SetExpandState(1, s);
  exprview::VariableDecorator* changed = list->AddItem("changed", 0, exprview::ItemPosition::Tail());
  ASSERT_NE(nullptr, changed);
  changed->Refresh(exprview::kRefreshSample);
  exprview::VariableDecorator* counter = list->AddItem("counter", 0, exprview::ItemPosition::Tail());
  ASSERT_NE(nullptr, counter);
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(counter));

  // Tall enough for every row.
  bar->SetWindowPos(nullptr, 0, 0, 480, 300, SWP_NOMOVE | SWP_NOZORDER);
  // Adding and expanding may have scrolled the page; the picture has to start at the first row.
  page->SelectSetFirstVisible(page->GetRootItem());
  bar->Invalidate(TRUE);
  page->Invalidate(TRUE);
  bar->UpdateWindow();
  // Paint messages may still be queued after UpdateWindow. The snapshot waits for them so that it
  // is the same on each run.
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(bar->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, EXPRVIEW_GOLDEN_DIR, "watch_bar.png"));
}

// The script objects over the watch bar: page arguments, the numbered
// messages, detached items and the refresh cycle.
class WatchAutomationTest : public WatchBarTest {
 protected:
  exprview::CWatchAuto* Watches() { return static_cast<exprview::CWatchAuto*>(exprview::Addin().watchAuto); }
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> codes;
    for (const dbgfake::ScriptMessage& m : cue_->messages) codes.push_back(m.code);
    return codes;
  }
  // The form in which automation passes an optional argument that was left out; it is neither
  // VT_EMPTY nor a null.
  static VARIANT Missing() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
  }
  static VARIANT Long(LONG n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
  }
  exprview::PageManager* Page(int i) { return exprview::WatchManager::Get().GetPageList(i); }
};

TEST_F(WatchAutomationTest, PagesAreLenientForAddAndStrictForItemWithExprViewsMessageCodes) {
  exprview::CWatchAuto* watches = Watches();
  ASSERT_NE(nullptr, watches);
  CComBSTR x("x"), y("y"), arr("arr");
  IDispatch* item = nullptr;
  ASSERT_EQ(S_OK, watches->Add(x, Missing(), &item));
  ASSERT_NE(nullptr, item);
  item->Release();
  // Page 12 does not exist, and Add falls back to page 0, so x and y are both there. Item with the
  // same number fails instead.
  ASSERT_EQ(S_OK, watches->Add(y, Long(12), &item));
  item->Release();
  EXPECT_EQ(2u, Page(0)->Items().size());
  EXPECT_EQ(E_FAIL, watches->Item(x, Long(12), &item));
  // Only on page 3 and page 5: found on the lowest without a page.
  ASSERT_EQ(S_OK, watches->Add(CComBSTR("z"), Long(5), &item));
  item->Release();
  ASSERT_EQ(S_OK, watches->Add(CComBSTR("z"), Long(3), &item));
  item->Release();
  // z was put on page 5 first and on page 3 second, so finding page 3 shows that the page number
  // decides and not the order of adding.
  ASSERT_EQ(S_OK, watches->Item(CComBSTR("z"), Missing(), &item));
  // Goes through IWatch because the item object is reached from its dispatch interface only by way
  // of the class that implements it.
  auto* found = static_cast<exprview::CWatchItemAuto*>(static_cast<exprview::IWatch*>(item));
  EXPECT_EQ(Page(3), found->page);
  item->Release();
  // Here the first bound lies above the last. The next call gives a last bound without a first
  // one, and both are refused with the same code.
  EXPECT_EQ(E_FAIL, watches->AddAtArray(arr, Long(5), Long(2), Missing(), &item));
  EXPECT_EQ(E_FAIL, watches->AddAtArray(arr, Missing(), Long(2), Missing(), &item));
  FLOAT seconds = 0;
  // The cycle is kept in hundredths of a second: 0.125 s is 12.5, rounded up to 13, and reads back
  // as 0.13 s.
  ASSERT_EQ(S_OK, watches->put_RefreshCycle(0.125f));
  EXPECT_EQ(13, exprview::RamMonitor::Get().GetCycle());
  EXPECT_EQ(S_OK, watches->get_RefreshCycle(&seconds));
  EXPECT_FLOAT_EQ(0.13f, seconds);
  EXPECT_EQ(E_FAIL, watches->put_Logging(Long(0), VARIANT_TRUE));
  // The file's extension decides: .xyz is refused, and .CSV is taken in capitals too.
  EXPECT_EQ(E_FAIL, watches->put_LogFile(CComBSTR("a.xyz"), Missing()));
  EXPECT_EQ(S_OK, watches->put_LogFile(CComBSTR("a.CSV"), Missing()));
  // One code per failed call in the order above: Item, the two AddAtArray calls, put_Logging and
  // put_LogFile.
  EXPECT_EQ((std::vector<std::uint32_t>{0x4112A001, 0x4112A003, 0x4112A003, 0x4112A004, 0x4100A001}), Codes());
}

TEST_F(WatchAutomationTest, AddAtArrayShowsTheGivenElementsOrWithoutBoundsTheDefaultRange) {
  auto type = dbgfake::NewType(4, "int [20]");
  // Twenty elements, so the last index is 19 and the full range reads "0-19".
  type->upperBound = 19;
  for (const char* name : {"arr", "all"}) {
    vars_.scripts[name].kind = 4;
    vars_.scripts[name].type = type;
  }
  exprview::CWatchAuto* watches = Watches();
  IDispatch* item = nullptr;
  ASSERT_EQ(S_OK, watches->AddAtArray(CComBSTR("arr"), Long(2), Long(4), Long(1), &item));
  ASSERT_NE(nullptr, item);
  item->Release();
  ASSERT_EQ(S_OK, watches->AddAtArray(CComBSTR("all"), Missing(), Missing(), Long(1), &item));
  ASSERT_NE(nullptr, item);
  item->Release();
  ASSERT_EQ(2u, Page(1)->Items().size());
  exprview::CompositeVariable* arr = Page(1)->Items()[0]->AsComposite();
  exprview::CompositeVariable* all = Page(1)->Items()[1]->AsComposite();
  ASSERT_TRUE(arr && all);
  EXPECT_EQ("2-4", arr->GetSelectionText());
  // Elements 2 to 4 are a part of the array; the full range 0-19 does not count as a partial
  // selection.
  EXPECT_TRUE(arr->IsPartialSelection());
  EXPECT_EQ("0-19", all->GetSelectionText());
  EXPECT_FALSE(all->IsPartialSelection());
  // A scalar is no array.
  EXPECT_EQ(E_FAIL, watches->AddAtArray(CComBSTR("n"), Missing(), Missing(), Long(1), &item));
  EXPECT_EQ((std::vector<std::uint32_t>{0x4112A002}), Codes());
}

TEST_F(WatchAutomationTest, ADeletedItemObjectDoesNothingAndTheWrongPageIsRefused) {
  exprview::CWatchAuto* watches = Watches();
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(S_OK, watches->Add(CComBSTR("x"), Long(2), &dispatch));
  zc::ComPtr<exprview::IWatch> item;
  ASSERT_EQ(S_OK, dispatch->QueryInterface(exprview::IID_IWatch, reinterpret_cast<void**>(item.GetAddressOf())));
  dispatch->Release();
  // The item is on page 2, so naming page 4 fails and leaves it in place, as the radix change
  // after it shows. Delete(-1) takes it from wherever it is.
  EXPECT_EQ(E_FAIL, item->Delete(4));
  EXPECT_EQ((std::vector<std::uint32_t>{0x4112A004}), Codes());
  EXPECT_EQ(S_OK, item->put_Radix(16));
  EXPECT_EQ(16, Page(2)->Items()[0]->GetRadix());
  EXPECT_EQ(S_OK, item->Delete(-1));
  EXPECT_TRUE(Page(2)->Items().empty());
  // The script may keep its object after the item is gone. Setting then succeeds without effect,
  // and reading gives -1.
  EXPECT_EQ(S_OK, item->put_Radix(8));
  SHORT radix = -1;
  EXPECT_EQ(S_OK, item->get_Radix(&radix));
  EXPECT_EQ(-1, radix);
}

TEST_F(WatchAutomationTest, TreeLinesScriptsAndTextFilesOfThePages) {
  ASSERT_TRUE(exprview::GetWatchBar());
  exprview::CExprView* view = View();
  exprview::PageManager* page2 = Page(2);
  exprview::VariableDecorator* x = page2->AddItem("x", 16, exprview::ItemPosition::Tail());
  ASSERT_NE(nullptr, x);
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(x));
  page2->AddItem("q\"t", 0, exprview::ItemPosition::Tail());
  Page(0)->AddItem("abcde", 0, exprview::ItemPosition::Tail());
  exprview::CWatchPage* first = view->PageAt(0);
  const std::string line = exprview::FormatTreeLine(*first, first->GetRootItem());
  // The value text is taken from the page itself, so the expected line does not depend on what the
  // fake variable shows.
  std::string value = static_cast<const char*>(first->OnGetItemText(first->GetRootItem(), 1));
  // The value starts at column 40: four characters for the mark, five of name and 31 blanks.
  EXPECT_EQ("    abcde" + std::string(31, ' ') + value, line);

  const std::string script = sandbox().native("w.zis");
  ASSERT_EQ(S_OK, view->SaveScriptFile(script, 2));
  // Only page 2 is written, so abcde is missing. A quote in a name is doubled, radix 0 gives no
  // Radix line, and RamTrace appears only for the monitored item.
  EXPECT_EQ(
      "Dim w\r\nset w = Watches.Add(\"x\", 2)\r\nw.Radix = 16\r\nw.RamTrace = TRUE\r\n"
      "set w = Watches.Add(\"q\"\"t\", 2)\r\n",
      sandbox().readFile("w.zis"));
  EXPECT_EQ(E_INVALIDARG, view->SaveTextFile(sandbox().native("p.doc"), 0));
  EXPECT_FALSE(sandbox().exists("p.doc"));
  // A name ending in a dot gets the extension txt, whereas .doc above is refused before a file is
  // made.
  ASSERT_EQ(S_OK, view->SaveTextFile(sandbox().native("p."), 0));
  EXPECT_EQ("abcde\t" + value + "\r\n", sandbox().readFile("p.txt"));
  EXPECT_EQ(E_INVALIDARG, view->SaveScriptFile(sandbox().native("w.zis"), 12));
}

TEST_F(WatchAutomationTest, ASavedScriptRunBackRebuildsTheItemsWithTheirRadixAndMonitoring) {
  ASSERT_TRUE(exprview::GetWatchBar());
  exprview::VariableDecorator* x = Page(2)->AddItem("x", 16, exprview::ItemPosition::Tail());
  ASSERT_NE(nullptr, x);
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(x));
  ASSERT_NE(nullptr, Page(2)->AddItem("q\"t", 0, exprview::ItemPosition::Tail()));
  ASSERT_NE(nullptr, Page(4)->AddItem("y", 8, exprview::ItemPosition::Tail()));
  const std::string file = sandbox().native("all.zis");
  ASSERT_EQ(S_OK, View()->SaveScriptFile(file, -1));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(file, text));
  // The pages are emptied so that what is found afterwards can only come from the script.
  ASSERT_EQ(S_OK, Watches()->DeleteAll());
  ASSERT_TRUE(Page(2)->Items().empty());
  unsigned line = 0;
  std::string error;
  // The script text is widened character by character, which is enough for the plain ASCII written
  // here. The name Watches is bound to the add-in's own object.
  ASSERT_EQ(S_OK, vbs::RunText(std::u16string(text.begin(), text.end()), {u"Watches"},
                               static_cast<IDispatch*>(exprview::Addin().watchAuto), 1000, &line, &error))
      << error << " at " << line;
  ASSERT_EQ(2u, Page(2)->Items().size());
  ASSERT_EQ(1u, Page(4)->Items().size());
  std::string name;
  Page(2)->Items()[1]->GetEnteredText(name);
  EXPECT_EQ("q\"t", name);
  EXPECT_EQ(16, Page(2)->Items()[0]->GetRadix());
  EXPECT_TRUE(exprview::RamMonitor::Get().IsPeriodical(Page(2)->Items()[0]));
  EXPECT_FALSE(exprview::RamMonitor::Get().IsPeriodical(Page(2)->Items()[1]));
  EXPECT_EQ(8, Page(4)->Items()[0]->GetRadix());
  // The rebuilt pages write the same script.
  ASSERT_EQ(S_OK, View()->SaveScriptFile(sandbox().native("again.zis"), -1));
  // Comparing the two files also covers what the single checks leave out, such as the order of the
  // items.
  EXPECT_EQ(sandbox().readFile("all.zis"), sandbox().readFile("again.zis"));
}

TEST_F(WatchAutomationTest, TheReleaseAsksOnlyWhenToldAndNotAfterTheBoxWasTicked) {
  ASSERT_TRUE(exprview::GetWatchBar());
  // The fixture leaves this link null; the release notice needs the real manager to reach the
  // dialog and the monitor.
  exprview::Addin().watches = &exprview::WatchManager::Get();
  exprview::VariableDecorator* x = Page(0)->AddItem("x", 0, exprview::ItemPosition::Tail());
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(x));
  // The flag is global and may have been cleared by an earlier test.
  exprview::RamTraceAskAgain() = true;
  int asked = 0;
  int answer = IDCANCEL;
  bool tick = false;
  // Holds answer and tick by reference, so assigning them between the notices changes how the next
  // dialog is answered. asked shows whether a dialog came up at all.
  zt::ModalHookScope hook([&](HWND dialog) {
    ++asked;
    if (tick) ::SendMessage(::GetDlgItem(dialog, CRamMonitorClearDlg::kDoNotAskId), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(dialog, WM_COMMAND, answer, 0);
  });
  EXPECT_EQ(S_FALSE, Notify(0x2600, Short(1), Short(1)));
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(exprview::RamMonitor::Get().IsPeriodical(x));
  answer = IDOK;
  tick = true;
  EXPECT_EQ(S_OK, Notify(0x2600, Short(1), Short(1)));
  EXPECT_EQ(2, asked);
  EXPECT_FALSE(exprview::RamMonitor::Get().IsPeriodical(x));
  // The last release ended the monitoring, so it is set up again to give the next request
  // something to release.
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(x));
  EXPECT_EQ(S_OK, Notify(0x2600, Short(1), Short(1)));
  EXPECT_EQ(2, asked) << "no more questions";
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(x));
  // Asking is allowed again, so the missing dialog can only be due to the 0 in the request.
  exprview::RamTraceAskAgain() = true;
  EXPECT_EQ(S_OK, Notify(0x2600, Short(1), Short(0)));
  EXPECT_EQ(2, asked) << "ask 0 never asks";
  EXPECT_FALSE(exprview::RamMonitor::Get().IsPeriodical(x));
}

TEST(WatchNotation, TheComboOrderIsGeneralExponentFixed) {
  // Values without an entry of their own fall to index 0, and index 0 stands for notation 1. An
  // evaluator at 0 is therefore set to 1 when the page is applied unchanged.
  for (LONG n : {0L, 1L, 4L, -1L}) EXPECT_EQ(0, exprview::NotationIndex(n)) << n;
  EXPECT_EQ(1, exprview::NotationIndex(3));
  EXPECT_EQ(2, exprview::NotationIndex(2));
  EXPECT_EQ(1, exprview::NotationOfIndex(0));
  EXPECT_EQ(3, exprview::NotationOfIndex(1));
  EXPECT_EQ(2, exprview::NotationOfIndex(2));
}

TEST_F(WatchAutomationTest, PastedRecordsSkipAMissingMemberWithItsChildrenAndGoOn) {
  ASSERT_TRUE(exprview::GetWatchBar());
  auto type = dbgfake::NewType(11, "struct S");
  type->members = {"a", "b"};
  vars_.scripts["s"].kind = 11;
  vars_.scripts["s"].type = type;
  exprview::WatchRecordSet set;
  exprview::WatchRecord s{"s", 0, 1, {}};
  // S has only a and b, so this record has no place, and its child is dropped with it. The record
  // after it must still be pasted.
  s.children.push_back(exprview::WatchRecord{"gone", 0, 0, {exprview::WatchRecord{"gone.deeper", 0, 0, {}}}});
  s.children.push_back(exprview::WatchRecord{"(s).b", 16, 0, {}});
  set.rows = {s, exprview::WatchRecord{"counter", 16, 0, {}}};
  // One entry per row of the set, in the same order as rows.
  set.monitored = {0, 0};
  exprview::CWatchPage* page = View()->PageAt(0);
  // Counts the top rows s and counter, not the member pasted below s.
  EXPECT_EQ(2, page->PasteRecords(set, nullptr));
  ASSERT_EQ(2u, Page(0)->Items().size());
  exprview::CompositeVariable* pasted = Page(0)->Items()[0]->AsComposite();
  ASSERT_NE(nullptr, pasted);
  EXPECT_EQ(nullptr, pasted->Member(0)->item);
  ASSERT_NE(nullptr, pasted->Member(1)->item);
  // A member takes its parent's radix; the record's own is not used.
  EXPECT_EQ(0, pasted->Member(1)->item->GetRadix());
  EXPECT_EQ(1, Page(0)->Items()[0]->GetExpandState());
  EXPECT_EQ(16, Page(0)->Items()[1]->GetRadix());
}

TEST_F(WatchAutomationTest, PastedMonitoredRecordsAskTheNoticeWindowsFirstAndARefusalLeavesThemUnmonitored) {
  ASSERT_TRUE(exprview::GetWatchBar());
  target_->configStrings["Watch/NoticeWindow"] = "3";
  exprview::WatchRecordSet set;
  set.rows = {exprview::WatchRecord{"counter", 0, 0, {}}, exprview::WatchRecord{"total", 0, 0, {}}};
  set.monitored = {1, 1};
  exprview::CWatchPage* page = View()->PageAt(0);
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted);
    // Walks over a copy, because RemoveItem changes the page's own list during the loop.
    for (exprview::VariableDecorator* item : std::vector<exprview::VariableDecorator*>(Page(0)->Items()))
      Page(0)->RemoveItem(item);
    exprview::RamMonitor::Get().RemoveAllPeriodical();
    // The first round refuses and the second grants; the rows must appear in both, and only their
    // monitoring differs.
    host_->SetNotifyAnswer(granted);
    host_->ClearNotifications();
    EXPECT_EQ(2, page->PasteRecords(set, nullptr));
    ASSERT_EQ(2u, Page(0)->Items().size());
    int asked = 0;
    for (const dbgfake::Notification& n : host_->Notifications()) asked += n.id == 0x2600 ? 1 : 0;
    // Window 3 is asked once for each of the two monitored rows, also after the first refusal.
    EXPECT_EQ(2, asked);
    for (exprview::VariableDecorator* item : Page(0)->Items())
      EXPECT_EQ(granted, exprview::RamMonitor::Get().IsPeriodical(item));
  }
  host_->SetNotifyAnswer(true);
}

TEST_F(WatchAutomationTest, DraggedRowsMoveToTheEndOfAnotherPageAndStayOnTheirOwn) {
  ASSERT_TRUE(exprview::GetWatchBar());
  exprview::CWatchPage* from = View()->PageAt(0);
  exprview::CWatchPage* to = View()->PageAt(3);
  exprview::VariableDecorator* x = Page(0)->AddItem("x", 0, exprview::ItemPosition::Tail());
  Page(0)->AddItem("y", 0, exprview::ItemPosition::Tail());
  Page(3)->AddItem("z", 0, exprview::ItemPosition::Tail());
  exprview::DragState& drag = exprview::WatchDrag();
  // The global drag state is filled by hand, as a started drag would do it, so the drop methods
  // can be called directly.
  drag.source = from;
  drag.rows = {from->RowOf(x)};
  COleDataObject data;
  // Its own page with the target the dragged row: nothing to move.
  EXPECT_EQ(DROPEFFECT_NONE, from->DropEffect(data, 0, from->RowOf(x)));
  EXPECT_EQ(DROPEFFECT_MOVE, to->DropEffect(data, 0, HTREEITEM()));
  EXPECT_EQ(DROPEFFECT_COPY, to->DropEffect(data, MK_CONTROL, HTREEITEM()));
  // A null target row means the end of the page.
  ASSERT_TRUE(to->TakeDrop(data, DROPEFFECT_MOVE, HTREEITEM()));
  // The state holds handles of rows that have left their page, so it is cleared before the next
  // drag.
  drag = exprview::DragState{};
  ASSERT_EQ(2u, Page(3)->Items().size());
  // The item object itself has moved, not a copy of it, and its owner is now the list of page 3.
  EXPECT_EQ(x, Page(3)->Items()[1]);
  EXPECT_EQ(1u, Page(0)->Items().size());
  EXPECT_EQ(Page(3), x->GetOwner());
  // Dropped on the first row of a page: first.
  exprview::VariableDecorator* y = Page(0)->Items()[0];
  drag.source = from;
  drag.rows = {from->RowOf(y)};
  ASSERT_TRUE(to->TakeDrop(data, DROPEFFECT_MOVE, to->GetRootItem()));
  drag = exprview::DragState{};
  ASSERT_EQ(3u, Page(3)->Items().size());
  EXPECT_EQ(y, Page(3)->Items()[0]);
}

// A page's drag: the row's picture follows the pointer from where it was
// taken, the insert caret marks the top of the row the items would go in
// front of, and resting near the bottom scrolls a row at a time.
TEST_F(WatchAutomationTest, ADragCarriesTheRowsPictureMarksWhereItDropsAndScrollsNearTheEdge) {
  ASSERT_TRUE(exprview::GetWatchBar());
  zw::ManualClock clock;
  zw::SetClock(&clock);
  exprview::CWatchPage* page = View()->PageAt(0);
  std::vector<exprview::VariableDecorator*> items;
  // More rows than a page 260 pixels high can show, so there is something left to scroll to.
  for (int i = 0; i < 40; ++i)
    items.push_back(Page(0)->AddItem("v" + std::to_string(i), 0, exprview::ItemPosition::Tail()));
  page->SetWindowPos(nullptr, 0, 0, 320, 260, SWP_NOMOVE | SWP_NOZORDER);
  page->RedrawItems();
  page->SelectSetFirstVisible(page->RowOf(items[0]));
  page->UpdateWindow();
  CRect row0, row1, row2, client;
  ASSERT_TRUE(page->GetItemRect(page->RowOf(items[0]), &row0, FALSE));
  ASSERT_TRUE(page->GetItemRect(page->RowOf(items[1]), &row1, FALSE));
  ASSERT_TRUE(page->GetItemRect(page->RowOf(items[2]), &row2, FALSE));
  page->GetClientRect(&client);
  ASSERT_GT(client.Height(), row2.bottom + 30) << "the page shows some rows";

  // The drag from the first row, dropped on the third: in front of it.
  page->ClearSelection();
  page->SetCaretItem(page->RowOf(items[0]));
  page->SetSelected(page->RowOf(items[0]), TRUE);
  POINT drop{40, row2.top + 2};
  // The drag works with screen coordinates, while row rectangles are relative to the page.
  page->ClientToScreen(&drop);
  zui::ImageDrag atStart;
  // Takes the place of the OLE drag loop. The image state is read at its start, when the row's
  // picture must already be up, and the plan then drops on the third row.
  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    atStart = zui::ImageDragState();
    zsh::DragPlan plan;
    plan.steps = {zsh::DragStep{page->m_hWnd, drop, MK_LBUTTON}};
    return plan;
  });
  NMTREEVIEWA begin{};
  begin.hdr.hwndFrom = page->m_hWnd;
  begin.hdr.idFrom = static_cast<UINT_PTR>(page->GetDlgCtrlID());
  begin.hdr.code = TVN_BEGINDRAGA;
  begin.itemNew.hItem = page->RowOf(items[0]);
  // Seven and three pixels inside the row; the picture's hotspot must be the same offset, so that
  // it does not jump to the pointer.
  begin.ptDrag = POINT{row0.left + 7, row0.top + 3};
  // A tree control sends its notifications to its parent, so the message takes the same way here.
  page->GetParent()->SendMessage(WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));
  zsh::SetDragDropHook(nullptr);
  EXPECT_TRUE(atStart.dragging) << "the drag carries the row's picture";
  EXPECT_EQ(7, atStart.hotspot.x);
  EXPECT_EQ(3, atStart.hotspot.y);
  EXPECT_FALSE(zui::ImageDragState().dragging) << "ended with the drag";
  ASSERT_GE(Page(0)->Items().size(), 3u);
  // v0 was dropped in front of v2, which changes v0, v1, v2 to v1, v0, v2.
  EXPECT_EQ(items[1], Page(0)->Items()[0]);
  EXPECT_EQ(items[0], Page(0)->Items()[1]);
  EXPECT_EQ(items[2], Page(0)->Items()[2]);

  // The insert caret over the rows, from the drop target itself.
  exprview::DragState& drag = exprview::WatchDrag();
  drag.source = page;
  drag.rows = {page->RowOf(items[2])};
  COleDataObject data;
  exprview::CWatchPageDropTarget& target = page->DropTarget();
  // After the move the second row belongs to v0. The rectangles measured before still fit, because
  // they describe places on the page and not items.
  const HTREEITEM second = page->RowOf(Page(0)->Items()[1]);
  EXPECT_EQ(DROPEFFECT_MOVE, target.OnDragEnter(page, &data, 0, CPoint(40, row1.top + 2)));
  EXPECT_TRUE(target.CaretShown());
  EXPECT_EQ(row1.top, target.CaretY());
  POINT caret{-1, -1};
  ::GetCaretPos(&caret);
  EXPECT_EQ(0, caret.x);
  EXPECT_EQ(row1.top, caret.y);
  EXPECT_EQ(second, page->GetDropHilightItem());
  EXPECT_EQ(DROPEFFECT_MOVE, target.OnDragOver(page, &data, MK_LBUTTON, CPoint(40, row0.top + 2)));
  EXPECT_EQ(row0.top, target.CaretY());
  // Over the dragged row itself: nothing, no caret, no highlight.
  EXPECT_EQ(DROPEFFECT_NONE, target.OnDragOver(page, &data, MK_LBUTTON, CPoint(40, row2.top + 2)));
  EXPECT_FALSE(target.CaretShown());
  EXPECT_EQ(HTREEITEM(), page->GetDropHilightItem());

  // Near the bottom edge: a row a step, after the delay, then each
  // interval; Ctrl and Shift link.
  const CPoint edge(40, client.bottom - 3);
  const HTREEITEM top = page->GetFirstVisibleItem();
  EXPECT_EQ(DROPEFFECT_SCROLL | DROPEFFECT_MOVE, target.OnDragScroll(page, MK_LBUTTON, edge));
  // The first call only starts the delay, so the top row is still the same; 51 ms later the next
  // call scrolls by one row.
  EXPECT_EQ(top, page->GetFirstVisibleItem());
  clock.advance(51);
  EXPECT_EQ(DROPEFFECT_SCROLL | DROPEFFECT_LINK, target.OnDragScroll(page, MK_CONTROL | MK_SHIFT, edge));
  EXPECT_EQ(page->GetNextVisibleItem(top), page->GetFirstVisibleItem());
  EXPECT_FALSE(target.CaretShown());
  target.OnDragLeave(page);
  EXPECT_FALSE(target.CaretShown());
  drag = exprview::DragState{};
  // The real clock is put back before the manual one goes out of scope.
  zw::SetClock(nullptr);
}

TEST_F(WatchAutomationTest, TreeLinesMarkStructuresAndIndentTheirMembers) {
  ASSERT_TRUE(exprview::GetWatchBar());
  auto type = dbgfake::NewType(11, "struct S");
  type->members = {"a", "b"};
  vars_.scripts["s"].kind = 11;
  vars_.scripts["s"].type = type;
  // One character more than the column where values start, so padding cannot align this row and a
  // single blank has to separate name and value.
  const std::string longName(41, 'n');
  exprview::VariableDecorator* s = Page(1)->AddItem("s", 0, exprview::ItemPosition::Tail());
  Page(1)->AddItem(longName, 0, exprview::ItemPosition::Tail());
  exprview::CWatchPage* page = View()->PageAt(1);
  const std::string collapsed = exprview::RowsText(*page, 0);
  EXPECT_EQ(0u, collapsed.rfind("[+] s", 0)) << collapsed;
  // 41 characters of name: one blank before the value.
  const std::string value = static_cast<const char*>(page->OnGetItemText(page->RowOf(Page(1)->Items()[1]), 1));
  EXPECT_NE(std::string::npos, collapsed.find("    " + longName + " " + value + "\n")) << collapsed;
  ASSERT_TRUE(Page(1)->ExpandAll(s));
  // ExpandAll prepares the members in the list; the tree control has to be opened as well before
  // their rows are shown.
  page->Expand(page->RowOf(s), TVE_EXPAND);
  const std::string expanded = exprview::RowsText(*page, 0);
  EXPECT_EQ(0u, expanded.rfind("[-] s", 0)) << expanded;
  EXPECT_NE(std::string::npos, expanded.find("\n        (s).a")) << expanded;
  // Separated lines: name, separator, value, for every shown row.
  EXPECT_EQ(4, static_cast<int>(std::count(expanded.begin(), expanded.end(), '\n')));
}

}  // namespace
}  // namespace evtest
