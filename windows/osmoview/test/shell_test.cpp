// The add-in shell over the host and debugger-server doubles: connection,
// commands, menu and tool bar, command states, events, load handling and
// the window framework's commands.
#include <gtest/gtest.h>

#include "addin.h"
#include "addin/addin.h"
#include "addin/interfaces.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "win/registry.h"
#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "framework.h"
#include "mfc/resscope.h"
#include "kernelcodes.h"
#include "links.h"
#include "objectlink.h"
#include "oleaut/safearray.h"
#include "ossrv.h"
#include "shell.h"
#include "support.h"
#include "ui/msgbox.h"

namespace ovtest {
namespace {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

// A kernel reader whose object set is built as the test says.
class StubKernel : public NullKernel {
 public:
  // These are static because the shell makes the reader itself through hooks.makeKernel, so a test
  // holds no instance to set up. They outlive a test, which is why SetUp puts them back.
  static int buildAnswer;
  static int invalidations;
  static bool throwOnBuild;
  int BuildObjectSet() override {
    // The throw comes before the answer is looked at, so buildAnswer has no effect while
    // throwOnBuild is set.
    if (throwOnBuild) throw std::bad_alloc();
    return buildAnswer;
  }
  void InvalidateObjectSet() override { ++invalidations; }
};
int StubKernel::buildAnswer = 1;
int StubKernel::invalidations = 0;
bool StubKernel::throwOnBuild = false;

class ShellTest : public zt::SandboxTest {
 protected:
  // Builds the surroundings the add-in looks up while connecting: a frame window, the debugger
  // server and the partner services under their program names. Nothing is connected yet, so a test
  // can still change symbols, profile strings, hooks or partners before it calls Connect.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    CoInitialize(nullptr);
    ASSERT_TRUE(AttachResources());
    ASSERT_TRUE(mdi_.Create("OsmoViewTest"));
    // The assignment replaces the whole shell state, hooks included, so the makeKernel hook has to
    // be set after it.
    osmo::Shell() = osmo::ShellState();
    osmo::Shell().hooks.makeKernel = [](DWORD) -> COSsrv* { return new StubKernel; };
    StubKernel::buildAnswer = 1;
    StubKernel::invalidations = 0;
    StubKernel::throwOnBuild = false;
    zui::ClearMessageBoxes();
    target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    // With S_OK the server counts as connected; a test sets S_FALSE to see the command states drop
    // to 0.
    target_->notConnectedAnswer = S_OK;
    target_->targetInfoWord0 = 1;
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    pane_ = zc::MakeObject<dbgfake::FakeLogPane>();
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    program_ = std::make_unique<FakeProgram>();
    trace_ = Scripted({pilothub::IID_ITraceCommand});
    events_ = Scripted({pilothub::IID_IEventCommand});
    events_->debugCommon = true;
    project_ = Scripted({zc::MakeGuid("{94C945B0-3E3E-11D4-95BB-0080451131D7}")});
    source_ = Scripted({zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}")});
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("PilotHubLib.TraceCommand", trace_.Get());
    host_->SetObject("PilotHubLib.EventCommand", events_.Get());
    host_->SetObject("ProjHub.Service", project_.Get());
    host_->SetObject("TextDesk.SourceService", source_.Get());
    host_->SetObject("LogPane.Service", static_cast<IDispatch*>(pane_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    // The symbol server shares program_, so a symbol added there before Connect decides the kernel
    // kind: OsmoC_EVT, for example, leads to kKernelVorn.
    host_->SetObject("SymStore.Omf", program_->omf.Get());
    connect_ = zc::MakeObject<osmo::CConnect>();
    command_ = zc::MakeObject<osmo::CCommand>();
  }
  // Undoes SetUp from the outside in: the connection and the two add-in objects go first, then the
  // windows, then the page classes and the shell state they used. OnDisconnection runs here only
  // for a connection still marked open.
  void TearDown() override {
    if (connected_) connect_->OnDisconnection();
    connect_ = nullptr;
    command_ = nullptr;
    mdi_.Destroy();
    osmo::ClearPageClasses();
    osmo::Shell() = osmo::ShellState();
    program_.reset();
    zui::ClearMessageBoxes();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // Gives a scripted object the interface ids it is to stand under. Its behaviour stays empty
  // until a test fills members by function name.
  static zc::ComPtr<ScriptedObject> Scripted(std::vector<GUID> ids) {
    auto object = dbgfake::NewScripted();
    object->identities = std::move(ids);
    return object;
  }
  HRESULT Connect(bool first = true) {
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    // One reference is added for the call and is not released here.
    unknown->AddRef();
    // The 3 is this add-in's cookie. It comes back in the bitmap registration, and the tool bar
    // notification must list it.
    const HRESULT hr = connect_->OnConnection(unknown, first ? VARIANT_TRUE : VARIANT_FALSE, 3);
    // The comparison is with S_OK exactly: a refused connection answers S_FALSE, which SUCCEEDED
    // would accept.
    connected_ = hr == S_OK;
    return hr;
  }
  // Returns the state bits of one command. They start at 0, so 0 also means that the command set
  // none, neither enabled nor unchecked. The text must stay null, as nothing here would free it.
  LONG Flags(LONG id) {
    LONG flags = 0;
    BSTR text = nullptr;
    command_->QueryCmdUI(id, &flags, &text);
    EXPECT_EQ(nullptr, text);
    return flags;
  }
  // The arguments are the call's own: freed after it.
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) {
    // The default arguments are zeroed variants, that is VT_EMPTY, so clearing them does nothing.
    // An array from Cookies is destroyed by the clearing, which lets a test pass it as a
    // temporary.
    const HRESULT hr = command_->OnNotify(id, v1, v2);
    VariantClear(&v1);
    VariantClear(&v2);
    return hr;
  }
  // Packs cookies into a zero-based array of VT_UI4: {5, 3} becomes element 0 = 5 and element 1 =
  // 3. The caller owns the array; Notify frees it.
  static VARIANT Cookies(std::vector<ULONG> values) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI4;
    v.parray = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
      SafeArrayPutElement(v.parray, &i, &values[static_cast<std::size_t>(i)]);
    return v;
  }
  static VARIANT I2(SHORT value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
  }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>> pane_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  std::unique_ptr<FakeProgram> program_;
  zc::ComPtr<ScriptedObject> trace_, events_, project_, source_;
  zc::ComPtr<zc::ComObject<osmo::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<osmo::CCommand>> command_;
  // Set by Connect and read by TearDown. A test that disconnects by itself must clear it, or the
  // add-in is disconnected twice.
  bool connected_ = false;
};

// Follows one first connection through what the host double recorded: commands, bitmaps, the
// popup, tool buttons, menu items and templates, and at the end what is taken back on
// disconnection.
TEST_F(ShellTest, AVornProgramRegistersNineCommandsTheBitmapsAndEightButtons) {
  program_->symbols["OsmoC_EVT"] = 0x4000;
  // The add-in's own caption is the third entry of the menu, index 2, and that is the position the
  // popup must get. Without such a caption the position is 7, as the Quor i4 test shows.
  host_->menuCaptions["&View"] = "File\nEdit\n" + zaddin::LoadAddinString(14270);
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(osmo::kKernelVorn, static_cast<int>(osmo::Shell().env.kernelKind));
  EXPECT_EQ((std::vector<LONG>{54150, 54151, 54152, 54153, 54156, 54157, 54160, 54162, 54163}), host_->commands);
  ASSERT_EQ(1u, host_->bitmaps.size());
  const auto& bitmap = host_->bitmaps[0];
  // The host takes the module as a LONG, so the handle is narrowed to 32 bits before the
  // comparison.
  EXPECT_EQ(static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle())), bitmap.module);
  EXPECT_EQ(14026, bitmap.small);
  EXPECT_EQ(14025, bitmap.large);
  EXPECT_EQ(15, bitmap.count);
  EXPECT_EQ(3, bitmap.cookie);
  // The order counts, and it is not numeric: 54161 comes right after 54158 and 54164 right after
  // 54159. These are the pairs that share a window on the Quor i4 kernel. The list holds more ids
  // than the nine commands registered for Vorn.
  EXPECT_EQ((std::vector<LONG>{54150, 54151, 54152, 54153, 54154, 54155, 54156, 54157, 54158, 54161, 54159, 54164,
                               54160, 54162, 54163}),
            bitmap.ids);
  ASSERT_EQ(1u, host_->popups.size());
  EXPECT_EQ(2, host_->popups[0].position);
  EXPECT_EQ(0x400, host_->popups[0].flags);
  // Nine commands give eight buttons because 54163 has none. The loop also checks that the
  // positions run from 0 to 7 without a gap.
  ASSERT_EQ(8u, host_->toolButtons.size());
  for (std::size_t i = 0; i < host_->toolButtons.size(); ++i) {
    EXPECT_EQ(static_cast<LONG>(i), host_->toolButtons[i].first);
    EXPECT_NE(54163, host_->toolButtons[i].second);
  }
  // The tracker's item is followed by a separator; the category has no "&".
  ASSERT_EQ(10u, host_->menuItems.size());
  // Nine commands and one separator make the ten items. Seven commands stand before 54162 in the
  // list above, so it has index 7 and the separator index 8.
  EXPECT_EQ(54162, host_->menuItems[7].id);
  EXPECT_EQ(0xC00, host_->menuItems[8].flags);
  EXPECT_EQ("&View\n&RTOS", host_->menuItems[0].path);
  ASSERT_EQ(1u, host_->categories.size());
  EXPECT_EQ("RTOS", host_->categories[0].first);
  // Eight templates named 113001 .. 113008; the memory pool is number 4.
  EXPECT_EQ(8u, osmo::Shell().templates.size());
  EXPECT_EQ("113001", osmo::Shell().templateNames.front());
  EXPECT_EQ("113008", osmo::Shell().templateNames.back());
  // The index is zero-based, so template number 4 is 3. The commands 54153 and 54155 lead to the
  // same template, while 54163 has no window and gets a negative answer.
  EXPECT_EQ(3, osmo::FindTemplateIndex(54153));
  EXPECT_EQ(3, osmo::FindTemplateIndex(54155));
  EXPECT_EQ(-2, osmo::FindTemplateIndex(54163));

  // Disconnected by hand so that the host's records can still be read afterwards. Clearing the
  // flag keeps TearDown from doing it again.
  connect_->OnDisconnection();
  connected_ = false;
  EXPECT_EQ(8u, host_->removedTemplates.size());
  EXPECT_EQ((std::vector<LONG>{osmo::kSystemToolBar}), host_->deletedToolBars);
}

TEST_F(ShellTest, AQuorI4ProgramsInitialiseAndExceptionCommandsOpenTheQuorWindows) {
  program_->symbols["_Osmo_Rlog"] = 0x4000;
  ASSERT_EQ(S_OK, Connect(false));
  EXPECT_TRUE(host_->bitmaps.empty());  // not the first connection
  // One command more than templates and buttons, as with Vorn: 12 against 11 here, 9 against 8
  // there.
  EXPECT_EQ(12u, host_->commands.size());
  EXPECT_EQ(7, host_->popups[0].position);  // the view menu has no caption of 14270
  EXPECT_EQ(11u, osmo::Shell().templates.size());
  EXPECT_EQ(7, osmo::FindTemplateIndex(54161));
  // Two commands may share one template, so a lookup by either id must give the same index.
  EXPECT_EQ(osmo::FindTemplateIndex(54158), osmo::FindTemplateIndex(54161));
  EXPECT_EQ(osmo::FindTemplateIndex(54159), osmo::FindTemplateIndex(54164));
  EXPECT_EQ(11u, host_->toolButtons.size());
}

TEST_F(ShellTest, AMissingPartnerFailsTheConnection) {
  // A null object takes one partner away; the others stay registered, so the failure can come only
  // from this one.
  host_->SetObject("LogPane.Service", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
  // Connect left connected_ false, so TearDown will not make this call. Disconnecting must also
  // work after a connection that was refused.
  connect_->OnDisconnection();
}

TEST_F(ShellTest, CommandStatesFollowConnectionKernelRunStateAndTracker) {
  program_->symbols["OsmoC_EVT"] = 0x4000;
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(0, Flags(54150));  // no kernel tables yet
  // The hook must be in place before the load notification 0x2070, which sets up the tracker and
  // builds the object set. Only then do the commands get a state.
  osmo::Shell().hooks.trackerSetUp = [] { return 1; };
  Notify(0x2070);
  EXPECT_EQ(1, osmo::Shell().kernelReady);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, Flags(54150));
  EXPECT_EQ(zaddin::CMDUI_ENABLE, Flags(54163));
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, Flags(54162));
  // A running target disables the windows' commands; their checks still
  // follow the windows.
  target_->running = true;
  // Only the enable bit goes. A plain 0 would mean that the command has no state at all, which is
  // a different case.
  EXPECT_EQ(zaddin::CMDUI_UNCHECK, Flags(54150));
  EXPECT_EQ(zaddin::CMDUI_UNCHECK, Flags(54162));
  EXPECT_EQ(zaddin::CMDUI_ENABLE, Flags(54163));
  target_->running = false;
  // Opened while the target is stopped, then looked at while it runs: the check must show although
  // the command is disabled.
  command_->OnCommand(54150);
  target_->running = true;
  EXPECT_EQ(zaddin::CMDUI_CHECK, Flags(54150));
  target_->running = false;
  command_->OnCommand(54150);
  // The simulator's Vorn tracker is off.
  target_->targetInfoWord0 = 2;
  // The target information is read again with the load, so the changed word takes effect only
  // after this notification.
  Notify(0x2070);
  EXPECT_EQ(0x10u, osmo::Shell().env.targetFlags);
  EXPECT_EQ(zaddin::CMDUI_UNCHECK, Flags(54162));
  // Without a usable tracker its command shows nothing more.
  osmo::Shell().trackerReady = 0;
  // Compare the state just before: a tracker that is merely off still reports an unchecked item,
  // an unusable one reports nothing.
  EXPECT_EQ(0, Flags(54162));
  target_->notConnectedAnswer = S_FALSE;
  EXPECT_EQ(0, Flags(54150));
}

TEST_F(ShellTest, TargetInformationWord0ByItsMeaning) {
  EXPECT_EQ(0x1u, osmo::TargetFlagsOfWord0(1));
  EXPECT_EQ(0x10u, osmo::TargetFlagsOfWord0(2));
  EXPECT_EQ(0x100u, osmo::TargetFlagsOfWord0(3));
  // From 1 to 3 the flag moves up one hex digit for each step. Carried on, that rule would give
  // 0x1000000 for 7, so 7 is a case of its own.
  EXPECT_EQ(0x1000u, osmo::TargetFlagsOfWord0(7));
}

// The same command opens and closes the window, so the test sends it several times and follows the
// window, its check mark and its document.
TEST_F(ShellTest, ACommandOpensItsWindowAndASecondClickClosesIt) {
  program_->symbols["OsmoC_EVT"] = 0x4000;
  ASSERT_EQ(S_OK, Connect());
  Notify(0x2070);
  command_->OnCommand(54150);
  EXPECT_TRUE(osmo::KernelWindowVisible(54150));
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_CHECK, Flags(54150));
  // The form's controls take the RTOS font.
  {
    CDocument* doc = osmo::Shell().documents[0];
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<ACBaseView*>(doc->GetNextView(pos));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->font.GetSafeHandle());
    CWnd* tabs = view->GetDlgItem(14064);
    ASSERT_TRUE(tabs);
    // WM_GETFONT returns the handle as a number. It must be the view's own font object, not merely
    // one that looks the same.
    EXPECT_EQ(view->font.GetSafeHandle().v, static_cast<std::uint32_t>(tabs->SendMessage(WM_GETFONT)));
  }
  command_->OnCommand(54150);
  EXPECT_FALSE(osmo::KernelWindowVisible(54150));
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, Flags(54150));
  // The document stays; the next open makes a new frame for it.
  CDocument* document = osmo::Shell().documents[0];
  command_->OnCommand(54150);
  EXPECT_TRUE(osmo::KernelWindowVisible(54150));
  EXPECT_EQ(document, osmo::Shell().documents[0]);
  // A stop re-reads the kernel; a load that finds no kernel closes every window.
  Notify(0x2011);
  // Exactly one: the earlier load and the opening and closing of the window must not have
  // invalidated the object set.
  EXPECT_EQ(1, StubKernel::invalidations);
  // The answer is static, so it also reaches a reader that the shell has already made.
  StubKernel::buildAnswer = 0;
  Notify(0x2070);
  EXPECT_EQ(0, osmo::Shell().kernelReady);
  EXPECT_FALSE(osmo::KernelWindowVisible(54150));
  EXPECT_EQ(0, Flags(54150));
  command_->OnCommand(12345);  // not an RTOS command: ignored
}

TEST_F(ShellTest, TheToolBarIsMadeOnlyForThisAddinsCookieAndFlagZero) {
  program_->symbols["OsmoC_EVT"] = 0x4000;
  ASSERT_EQ(S_OK, Connect());
  // Each of these two calls breaks one condition: the first list lacks cookie 3, the second has it
  // but carries flag 1. The third call meets both.
  Notify(0x2004, Cookies({5, 9}), I2(0));
  Notify(0x2004, Cookies({5, 3}), I2(1));
  EXPECT_TRUE(host_->createdToolBars.empty());
  Notify(0x2004, Cookies({5, 3}), I2(0));
  EXPECT_EQ((std::vector<LONG>{osmo::kSystemToolBar}), host_->createdToolBars);
}

TEST_F(ShellTest, AnAllocationFailureIsShownAndFailsTheCall) {
  program_->symbols["OsmoC_EVT"] = 0x4000;
  ASSERT_EQ(S_OK, Connect());
  // Set after Connect so that the failure happens in the load notification, not while connecting.
  StubKernel::throwOnBuild = true;
  zui::QueueMessageBoxAnswer(IDOK);
  // The exception has to end inside OnNotify and become an HRESULT, since a C++ exception must not
  // cross a COM call.
  EXPECT_EQ(E_OUTOFMEMORY, Notify(0x2070));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("Allocation failed.", zui::MessageBoxLog()[0].text);
}

TEST_F(ShellTest, TheSystemDownBreakFollowsTheProfileKey) {
  program_->symbols["_Osmo_Wlog"] = 0x4000;
  std::vector<LONG> breaks;
  // Gives the wanted function the id 7 and any other name 8; the id goes out through the second
  // argument.
  events_->members["GetFunctionIdByName"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], ScriptedObject::Text(*a[0]) == "SetBreakSysDownForRTOS" ? 7 : 8);
    return S_OK;
  };
  // Records the second argument, the address, whatever function id the call carries.
  events_->members["CallFunction"] = [&breaks](ScriptArgs& a) {
    breaks.push_back(ScriptedObject::Number(*a[1]));
    return S_OK;
  };
  events_->members["SetExtraEvents"] = [](ScriptArgs&) { return S_OK; };
  struct DownKernel : StubKernel {
    // The comma expression stores the address and then returns 0 for success.
    int GetSystemDownAddress(DWORD* a) override { return *a = 0x1234, 0; }
  };
  osmo::Shell().hooks.makeKernel = [](DWORD) -> COSsrv* { return new DownKernel; };
  // The value and the kernel hook are both in place before Connect; the break itself is set with
  // the load that follows.
  target_->profileStrings["RTOS/BrkSysDwn"] = "1";
  ASSERT_EQ(S_OK, Connect());
  Notify(0x2070);
  EXPECT_EQ((std::vector<LONG>{0x1234}), breaks);
  EXPECT_EQ(1, events_->CallCount("SetExtraEvents"));  // no tracker: the event resources go back
}

// Two pages of one group, to see the frame switch between them.
class TestPageA : public ACFormTabBase {
  // The pages are created through their runtime class, which needs this macro and a constructor
  // without arguments.
  DECLARE_DYNCREATE(TestPageA)
 public:
  TestPageA() : ACFormTabBase(14005) {}
  // Both pages name group 14030, the number they are registered under; that makes them tabs of one
  // frame.
  UINT GetPageGroupId() override { return 14030; }
};
IMPLEMENT_DYNCREATE(TestPageA, ACFormTabBase)
class TestPageC : public ACFormTabBase {
  DECLARE_DYNCREATE(TestPageC)
 public:
  TestPageC() : ACFormTabBase(14005) {}
  UINT GetPageGroupId() override { return 14030; }
};
IMPLEMENT_DYNCREATE(TestPageC, ACFormTabBase)

TEST_F(ShellTest, APageSwitchKeepsTheFrameSizeAndDestroysTheOldPage) {
  osmo::RegisterPageClass(14030, 0, 0, RUNTIME_CLASS(TestPageA));
  // Only pages 0 and 2 are registered, which leaves page 4 as a number without a class for the end
  // of the test.
  osmo::RegisterPageClass(14030, 0, 2, RUNTIME_CLASS(TestPageC));
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  auto* tmpl =
      new ACBaseDocTemplate(14005, RUNTIME_CLASS(ACBaseDoc), RUNTIME_CLASS(ACTaskListFrame), RUNTIME_CLASS(TestPageA));
  AfxGetApp()->AddDocTemplate(tmpl);
  CDocument* doc = tmpl->OpenOrActivate();
  ASSERT_TRUE(doc);
  POSITION pos = doc->GetFirstViewPosition();
  auto* first = dynamic_cast<TestPageA*>(doc->GetNextView(pos));
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->tabs.m_hWnd);
  CFrameWnd* frame = first->GetParentFrame();
  CRect before;
  frame->GetWindowRect(&before);
  // The handle is kept because the switch destroys the first view; its pointer must not be used
  // after that.
  HWND oldView = first->m_hWnd;
  osmo::SelectViewTab(frame, 2);
  auto* second = dynamic_cast<TestPageC*>(frame->GetActiveView());
  ASSERT_TRUE(second);
  EXPECT_EQ(1, second->switchedIn);
  EXPECT_EQ(2, static_cast<ACBaseFrame*>(frame)->currentPage());
  EXPECT_FALSE(::IsWindow(oldView));
  CRect after;
  frame->GetWindowRect(&after);
  // Only the size is compared, so a moved frame would pass.
  EXPECT_EQ(before.Size(), after.Size());
  // A page no class is registered for changes nothing.
  osmo::SelectViewTab(frame, 4);
  EXPECT_EQ(second, frame->GetActiveView());
  // The documents go first because they still refer to the template. It then has to leave the
  // manager's list before it is deleted, or MFC would delete it a second time.
  tmpl->CloseAndDeleteDocuments();
  CPtrList& list = AfxGetApp()->m_pDocManager->m_templateList;
  list.RemoveAt(list.Find(tmpl));
  delete tmpl;
}

TEST_F(ShellTest, TheMemoryWindowIsMarkedOnlyForARange) {
  program_->symbols["OsmoC_EVT"] = 0x4000;
  auto dump = Scripted(
      {zc::MakeGuid("{E89B5BC5-EACC-11D3-8DA1-00A0C960D5B5}"), zc::MakeGuid("{410502CE-6F0E-4C30-9B30-933B2F07D9F5}")});
  // The functions are stored in the object itself. A counted pointer captured there would make the
  // object hold itself and never be freed, so they capture a plain one.
  ScriptedObject* raw = dump.Get();
  dump->members["ClearMarkRange"] = [](ScriptArgs&) { return S_OK; };
  dump->members["SetMarkRange"] = [](ScriptArgs&) { return S_OK; };
  dump->members["WindowCount"] = [raw](ScriptArgs&) {
    raw->result->vt = VT_I2;
    raw->result->iVal = 2;
    return S_OK;
  };
  // Of the two windows counted above, 0 is open and 1 is closed.
  dump->members["WindowOpen"] = [raw](ScriptArgs& a) {
    raw->result->vt = VT_BOOL;
    raw->result->boolVal = ScriptedObject::Number(*a[0]) == 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  };
  dump->members["OpenWindow"] = [](ScriptArgs&) { return S_OK; };
  host_->SetObject("DumpView.Service", dump.Get());
  ASSERT_EQ(S_OK, Connect());
  // With -1 the function picks the window itself and skips the open window 0, so the answer is 1.
  // Both ends of the range are 0x200, so it is empty: old marks are cleared and none is set.
  EXPECT_EQ(1, osmo::ShowMemoryInDumpView(0x100, 0x200, 0x200, -1));  // the first closed window
  EXPECT_EQ(1, dump->CallCount("ClearMarkRange"));
  EXPECT_EQ(0, dump->CallCount("SetMarkRange"));
  // Window 0 is asked for by number, and 0x200 to 0x210 is a real range, so this time a mark is
  // set.
  EXPECT_EQ(0, osmo::ShowMemoryInDumpView(0x100, 0x200, 0x210, 0));
  EXPECT_EQ(1, dump->CallCount("SetMarkRange"));
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

TEST_F(ShellTest, TheRtosFontIsKeptInTheUsersRegistry) {
  program_->symbols["OsmoC_EVT"] = 0x4000;
  ASSERT_EQ(S_OK, Connect());
  IDispatch* object = nullptr;
  CComBSTR name("OsmoView.fontcolor");
  ASSERT_EQ(S_OK, command_->get_Object(name, &object));
  ASSERT_TRUE(object);
  zc::ComPtr<zaddin::IFontColor> font;
  // The query gives font a reference of its own, so the dispatch pointer can be released right
  // after it.
  ASSERT_EQ(S_OK, object->QueryInterface(zaddin::IID_IFontColor, reinterpret_cast<void**>(&font)));
  object->Release();
  BSTR text = nullptr;
  font->GetWindowName(&text);
  EXPECT_EQ("RTOS", zo::AnsiFromBstr(text));
  SysFreeString(text);
  // The colours start at -1, so 255 can only have come from the call.
  LONG count = -1, r = -1, g = -1, b = -1, low = 0, high = 0;
  font->GetItemCount(&count);
  EXPECT_EQ(0, count);
  EXPECT_EQ(E_UNEXPECTED, font->SetForeColor(1, 2, 3, 0));
  EXPECT_EQ(S_OK, font->GetBackColor(&r, &g, &b, 0));
  EXPECT_EQ((std::vector<LONG>{255, 255, 255}), (std::vector<LONG>{r, g, b}));
  EXPECT_EQ(S_FALSE, font->GetForeColor(&r, &g, &b, 1));
  font->GetSizeMinMax(&low, &high);
  EXPECT_EQ(8, low);
  EXPECT_EQ(24, high);
  VARIANT_BOOL fixed = VARIANT_FALSE;
  LONG points = 0;
  font->GetFontAndSize(&fixed, &text, &points);
  EXPECT_EQ(VARIANT_TRUE, fixed);
  EXPECT_EQ(zaddin::LoadAddinString(14292), zo::AnsiFromBstr(text));
  EXPECT_EQ(9, points);
  SysFreeString(text);

  CComBSTR face("Lucida Console");
  // The registry is read straight after this call, with no disconnection between, so the setting
  // must be written at once.
  font->SetFontAndSize(face, 11);
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\Font", 0,
                                         KEY_READ, &key));
  DWORD size = 0, type = 0, length = sizeof size;
  RegQueryValueExA(key, "FontSize", nullptr, &type, reinterpret_cast<LPBYTE>(&size), &length);
  RegCloseKey(key);
  EXPECT_EQ(11u, size);
}

}  // namespace
}  // namespace ovtest
