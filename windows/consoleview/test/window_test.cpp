// The console window on the add-in shell: the menu command, the bar with
// its input box and worker, the text window's line list, the service,
// script and font objects and the notifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "addin.h"
#include "com/objbase.h"
#include "consolefakes.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "oleaut/bstr.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "testkit/shell.h"
#include "testkit/ui.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "ui/snapshot.h"
#include "win/textfile.h"
#include "worker.h"

namespace {

using consoleview::ConsoleLines;

// Lines are kept without their ends, but each end counts as two characters, since the text given
// out uses CR LF: 2 + 2 + 2 = 6 for the first append.
TEST(ConsoleLinesTest, LinesTotalsAndTheLimit) {
  ConsoleLines lines;
  ConsoleLines::Change change = lines.Append("ab\ncd");
  EXPECT_EQ(2u, lines.Lines().size());
  EXPECT_EQ(6u, lines.Total());
  EXPECT_EQ("ab\r\ncd", change.appended);
  EXPECT_FALSE(change.full);
  // The last line is still open, so new text continues it: "cd" becomes "cde", while the change
  // reports just the added part.
  change = lines.Append("e\n");
  EXPECT_EQ("e\r\n", change.appended);
  EXPECT_EQ("ab\r\ncde\r\n", lines.Joined());
  // Past 32768 characters the oldest lines go; the text starts at a line start.
  const std::string row(98, 'x');
  // A row has 99 characters and counts 101 with its end, so 400 rows make 40400 and pass the
  // limit. At a steady state each append drops one row, which the last change shows.
  for (int i = 0; i < 400; ++i) change = lines.Append(std::to_string(i % 10) + row + "\n");
  EXPECT_LE(lines.Total(), 32768u);
  EXPECT_GT(lines.Total(), 32768u - 200);
  // A first line of full length proves that whole lines are dropped and none is cut.
  EXPECT_EQ(99u, lines.Lines().front().size());
  EXPECT_EQ(1u, change.dropped);
  EXPECT_EQ(lines.Total(), lines.Joined().size());
  // Dropping every line that was there makes a full redraw.
  ConsoleLines small;
  // The append has 600 + 2 + 600 + 2 + 1 = 1205 characters. The first line goes with its end, and
  // the remaining 603 fit under this limit.
  small.SetLimit(1);
  change = small.Append(std::string(600, 'a') + "\n" + std::string(600, 'b') + "\nc");
  EXPECT_TRUE(change.full);
  EXPECT_EQ(std::string(600, 'b') + "\r\nc", small.Joined());
  small.Clear();
  EXPECT_EQ("", small.Joined());
  EXPECT_EQ(0u, small.Total());
}

// Drives the whole add-in as its host would: connection, menu command and notifications go through
// connect_ and command_, which find each other through the shared state in consoleview::Addin().
// The bar does not exist until something opens it.
class ConsoleWindowTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(consoletest::AttachResources());
    CoInitialize(nullptr);
    evalClass_ = std::make_unique<consoletest::EvalResultClass>();
    consoletest::World() = consoletest::EvalWorld();
    ASSERT_TRUE(mdi_.Create("ConsoleViewTest"));
    // The add-in's state is global. It is replaced before and after each test so that no bar or
    // service pointer of an earlier connection is seen.
    consoleview::Addin() = consoleview::AddinState();
    host_->acceptRegistrations = true;
    target_->addressFormat = "0x%08lx";
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  }
  void TearDown() override {
    // Tests that disconnect themselves clear the flag, so the add-in is not disconnected twice.
    // The bar has to go before the MDI frame is destroyed.
    if (connected_) connect_->OnDisconnection();
    mdi_.Destroy();
    consoleview::Addin() = consoleview::AddinState();
    evalClass_.reset();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  HRESULT Connect(bool first = true) {
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    // This reference goes to the add-in together with the pointer; nothing here releases it.
    unknown->AddRef();
    // Set before the call, so TearDown also disconnects after a connection that was refused.
    connected_ = true;
    return connect_->OnConnection(unknown, first ? VARIANT_TRUE : VARIANT_FALSE, 7);
  }
  consoleview::CConsoleViewBar* Bar() { return consoleview::Addin().bar; }
  // Needs an open window; Bar() is null before the first use and after a disconnection.
  std::string Text() { return Bar()->TextWindow()->Text().Joined(); }
  // Types the line into the input box and presses Enter; waits for the prompt.
  void Enter(const std::string& line) {
    Bar()->InputBox()->SetWindowText(line.c_str());
    MSG msg{};
    // The key goes straight to PreTranslateMessage and not through the queue, so the line has been
    // started when that call returns.
    msg.hwnd = Bar()->InputBox()->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    Bar()->PreTranslateMessage(&msg);
    while (Bar()->IsBusy()) {
      zt::PumpUntilIdle();
      // Busy is asked again because the pump may just have handled the worker's last message; an
      // endless wait after that would have nothing to wake it.
      if (Bar()->IsBusy()) MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLPOSTMESSAGE);
    }
    zt::PumpUntilIdle();
  }
  // Omitted arguments are zeroed variants, which means VT_EMPTY.
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  static VARIANT Bool(bool b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a plain C++ true, which is 1, would not compare equal to it.
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }

  std::unique_ptr<consoletest::EvalResultClass> evalClass_;
  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<consoletest::ConsoleTarget>> target_ = zc::MakeObject<consoletest::ConsoleTarget>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<consoleview::CConnect>> connect_ = zc::MakeObject<consoleview::CConnect>();
  zc::ComPtr<zc::ComObject<consoleview::CCommand>> command_ = zc::MakeObject<consoleview::CCommand>();
  bool connected_ = false;
};

TEST_F(ConsoleWindowTest, ConnectionRegistersTheCommandAndTheMenuCommandTogglesTheBar) {
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(std::vector<LONG>({54126}), host_->commands);
  ASSERT_EQ(1u, host_->bitmaps.size());
  EXPECT_EQ(13761, host_->bitmaps[0].small);
  EXPECT_EQ(nullptr, Bar()) << "the window is made on first use";
  LONG flags = 0;
  command_->QueryCmdUI(54126, &flags, nullptr);
  // The value 4 goes with a hidden or not yet made bar and 2 with a shown one; the 1 is there in
  // both states.
  EXPECT_EQ(1 | 4, flags);
  command_->OnCommand(54126);
  ASSERT_NE(nullptr, Bar());
  EXPECT_TRUE(dbgwin::BarShown(Bar()));
  command_->QueryCmdUI(54126, &flags, nullptr);
  EXPECT_EQ(1 | 2, flags);
  EXPECT_EQ("1> ", Text());
  // The second command hides the bar without destroying it; Bar() stays valid.
  command_->OnCommand(54126);
  EXPECT_FALSE(dbgwin::BarShown(Bar()));
  // Names of the objects without case; others give none.
  for (const char* name : {"ConsoleView.SERVICE", "x.consoleview", "ConsoleView.FONTCOLOR", "a.Version"}) {
    IDispatch* object = nullptr;
    EXPECT_EQ(S_OK, command_->get_Object(CComBSTR(name), &object));
    EXPECT_NE(nullptr, object) << name;
    // A found object comes with a reference that belongs to the caller.
    if (object) object->Release();
  }
  // Starts as a pointer that is not null, to prove that an unknown name writes null. The call
  // itself still succeeds.
  IDispatch* none = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("ConsoleView.Nothing"), &none));
  EXPECT_EQ(nullptr, none);
  // A later connection registers the command again, without the bitmaps.
  connect_->OnDisconnection();
  connected_ = false;
  EXPECT_EQ(nullptr, consoleview::Link());
  ASSERT_EQ(S_OK, Connect(false));
  EXPECT_EQ(std::vector<LONG>({54126, 54126}), host_->commands);
  EXPECT_EQ(1u, host_->bitmaps.size());
  // A refused command fails the connection.
  connect_->OnDisconnection();
  connected_ = false;
  // The host now refuses this one registration, and the connection reports S_FALSE, which is a
  // success code to the SUCCEEDED macro.
  host_->refusedRegistrations.insert("AddCommand 54126");
  EXPECT_EQ(S_FALSE, Connect(false));
}

TEST_F(ConsoleWindowTest, ALineRunsOnTheWorkerAndItsOutputComesBeforeThePrompt) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  target_->Poke(0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'});
  for (int i = 0; i < 3; ++i) {
    dbgfake::FakeRegisterEntry r;
    r.name = "R" + std::to_string(i);
    r.value = static_cast<std::uint32_t>(i);
    r.width = 8;
    target_->registerGroups[0].push_back(r);
  }
  Enter("dump 0,16");
  // The leading blanks stay in the echoed line but are stripped for running and for the history.
  Enter("   reg");
  Enter("nosuch");
  // Every line is echoed after its prompt, its output follows, and the number goes up even after a
  // failed command. The text ends with the next prompt and no line end.
  EXPECT_EQ(
      "1> dump 0,16\r\n"
      "0x00000000 : 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 ABCDEFGHIJKLMNOP\r\n"
      "2>    reg\r\n"
      "R0:0x00\tR1:0x01\tR2:0x02\t\r\n"
      "3> nosuch\r\n"
      "nosuch: unknown command. help lists the commands.\r\n4> ",
      Text());
  // The history, newest first, without leading blanks.
  CComboBox* box = Bar()->InputBox();
  ASSERT_EQ(3, box->GetCount());
  CString first;
  box->GetLBText(0, first);
  EXPECT_STREQ("nosuch", first);
  box->GetLBText(1, first);
  EXPECT_STREQ("reg", first);
  // An empty input box runs nothing and disables the button.
  Bar()->InputBox()->SetWindowText("");
  // Asks for the button's state the way the frame would, with an update request that carries a
  // test double in place of a real control.
  zmfc::TestCmdUI ui;
  ui.m_nID = consoleview::kExecuteCommand;
  Bar()->OnCmdMsg(consoleview::kExecuteCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  EXPECT_FALSE(ui.m_bEnabled);

  // The picture shows the text and the emptied input box from the steps above, so a change to
  // those lines also changes the stored image.
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(Bar()->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, CONSOLEVIEW_GOLDEN_DIR, "console_bar.png"));
}

TEST_F(ConsoleWindowTest, HistoryKeepsTheLastTenAndAStopRequestEndsADump) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  // Eleven different lines run against a limit of ten: "x0 = 1" drops out. History() has the
  // oldest line in front, while the box lists the newest first.
  for (int i = 0; i < 11; ++i) Enter("x" + std::to_string(i) + " = 1");
  ASSERT_EQ(10u, Bar()->History().size());
  EXPECT_EQ("x1 = 1", Bar()->History().front());
  CString newest;
  Bar()->InputBox()->GetLBText(0, newest);
  EXPECT_STREQ("x10 = 1", newest);
  // A stop request while the dump runs: the rows end, the notice comes before the prompt.
  target_->onCall = nullptr;
  auto& state = consoleview::Link()->Interpreter().State();
  bool requested = false;
  // The text so far ends with the open prompt, so what is cut off after it begins with the typed
  // line.
  std::string before = Text();
  // Called from within the target's memory read, while the dump is under way. The flag sends the
  // stop notification once, however many reads follow.
  target_->readHook = [&] {
    if (!requested) {
      requested = true;
      Notify(0x2500);
    }
  };
  Enter("dump 0,0x100");
  const std::string after = Text().substr(before.size());
  // Neither the echoed line nor the notice or the prompt has a colon, so the count equals the
  // number of rows: one of the sixteen asked for.
  EXPECT_EQ(1, std::count(after.begin(), after.end(), ':')) << after;
  EXPECT_NE(std::string::npos, after.find(zaddin::LoadAddinString(13795).substr(0, 6)));
  // The flag must be down again at the end, or the next command would stop at once.
  EXPECT_FALSE(state.interrupt);
}

TEST_F(ConsoleWindowTest, FramesSavingAndRestoringAndTheTargetStatus) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  command_->OnCommand(54126);  // hidden
  // With true the frame state is saved and the window destroyed; with false, further down, it is
  // restored.
  EXPECT_EQ(S_OK, Notify(0x200D, Bool(true)));
  EXPECT_EQ(nullptr, Bar());
  // The window was hidden and no open state was stored, so there is nothing to write. The next
  // save finds a stored 1 and has to turn it into 0.
  EXPECT_EQ(0, target_->profileWrites);
  target_->profileInts["DebuggerFrames/ConsoleView"] = 1;
  EXPECT_EQ(S_OK, Notify(0x200D, Bool(true)));
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/ConsoleView"]);
  target_->profileInts["DebuggerFrames/ConsoleView"] = 1;
  // The stored 1 makes the restore create the window again.
  Notify(0x200D, Bool(false));
  ASSERT_NE(nullptr, Bar());
  consoleview::Addin().service->OpenWindow();
  VARIANT status;
  VariantInit(&status);
  status.vt = VT_I4;
  status.lVal = 6;
  VARIANT ref;
  VariantInit(&ref);
  // The notification gets the status by reference, so changing status.lVal is enough for the
  // second call and ref need not be built again.
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &status;
  Notify(0x2400, ref);
  // A status of 6 suspends the interpreter and 7 lets it run again.
  EXPECT_TRUE(consoleview::Link()->Interpreter().State().suspend);
  status.lVal = 7;
  Notify(0x2400, ref);
  EXPECT_FALSE(consoleview::Link()->Interpreter().State().suspend);
  // The tool bar row is what the service calls visible.
  consoleview::IService* service = consoleview::Addin().service;
  VARIANT_BOOL visible = VARIANT_FALSE;
  service->get_Visible(&visible);
  EXPECT_EQ(VARIANT_TRUE, visible);
  service->put_Visible(VARIANT_FALSE);
  service->get_Visible(&visible);
  EXPECT_EQ(VARIANT_FALSE, visible);
  // Hiding through put_Visible takes away the tool bar row and leaves the bar itself on screen.
  EXPECT_TRUE(dbgwin::BarShown(Bar()));
  service->put_Visible(VARIANT_TRUE);
  // After go, the stop puts the focus back into the input box.
  Enter("go");
  EXPECT_TRUE(consoleview::Link()->Interpreter().State().goPending);
  // Moves the focus away first; otherwise the check after the notification would pass with the
  // focus where Enter left it.
  Bar()->TextWindow()->SetFocus();
  Notify(0x2011);
  EXPECT_FALSE(consoleview::Link()->Interpreter().State().goPending);
  EXPECT_EQ(Bar()->InputBox()->GetSafeHwnd(), ::GetFocus());
}

TEST_F(ConsoleWindowTest, FontDefaultsSaveLogAndPendingZoom) {
  ASSERT_EQ(S_OK, Connect());
  zaddin::IFontColor* font = consoleview::Addin().fontColor;
  LONG low = 0, high = 0;
  font->GetSizeMinMax(&low, &high);
  EXPECT_EQ(8, low);
  EXPECT_EQ(24, high);
  BSTR face = nullptr;
  VARIANT_BOOL fixed = VARIANT_FALSE;
  LONG points = 0;
  font->GetFontAndSize(&fixed, &face, &points);
  EXPECT_EQ("FixedSys", zo::AnsiFromBstr(face));
  SysFreeString(face);
  EXPECT_EQ(VARIANT_TRUE, fixed);
  font->SetFontAndSize(CComBSTR("Courier New"), 12);
  // A second object that loads its settings afresh proves that SetFontAndSize has stored them and
  // not just kept them in memory. Detach hands over the reference, so Release follows below.
  auto* reread = zc::MakeObject<consoleview::CConsoleFontColor>().Detach();
  reread->Load();
  EXPECT_EQ("Courier New", reread->Face());
  EXPECT_EQ(12, reread->Points());
  reread->Release();

  consoleview::IConsoleView* automation = consoleview::Addin().automation;
  // With no script folder set, the relative name cannot be placed: the call fails and one message
  // goes to the cue host.
  EXPECT_EQ(E_FAIL, automation->SaveLog(CComBSTR("x.log")));
  ASSERT_EQ(1u, cue_->messages.size());
  EXPECT_EQ(0x4100A001u, static_cast<std::uint32_t>(cue_->messages[0].code));
  // The log name is appended to this folder, and the closing slash is part of it.
  cue_->scriptFolder = sandbox().root() + "/";
  EXPECT_EQ(S_OK, automation->SaveLog(CComBSTR("out.txt")));
  EXPECT_EQ("1> ", sandbox().readFile("out.txt"));

  // A hidden MDI child records the zoom; the next open applies it.
  automation->put_Docking(VARIANT_FALSE);
  automation->CloseWindow();
  automation->put_Zoomed(VARIANT_TRUE);
  VARIANT_BOOL zoomed = VARIANT_FALSE;
  automation->get_Zoomed(&zoomed);
  EXPECT_EQ(VARIANT_TRUE, zoomed);
  automation->OpenWindow();
  EXPECT_TRUE(Bar()->IsMDIChildMaximized());
}

TEST_F(ConsoleWindowTest, SaveWritesLinesJoinedWithCrLf) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  // The text is added to the open prompt line. The last line is saved without a line end, just as
  // it stands.
  Bar()->TextWindow()->AppendText("a\nb");
  ASSERT_TRUE(Bar()->TextWindow()->SaveToFile(sandbox().root() + "/s.txt"));
  EXPECT_EQ("1> a\r\nb", sandbox().readFile("s.txt"));
  // Clearing the text window itself writes no new prompt, so the saved file is empty.
  Bar()->TextWindow()->Clear();
  ASSERT_TRUE(Bar()->TextWindow()->SaveToFile(sandbox().root() + "/e.txt"));
  EXPECT_EQ("", sandbox().readFile("e.txt"));
  // A missing folder is not created; the save returns false.
  EXPECT_FALSE(Bar()->TextWindow()->SaveToFile(sandbox().root() + "/no/such/dir/x.txt"));
}

TEST_F(ConsoleWindowTest, OutputWhileScrolledUpKeepsThePlaceAndTheSelection) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  consoleview::CConsoleViewWnd* text = Bar()->TextWindow();
  for (int i = 0; i < 200; ++i) text->AppendText("line " + std::to_string(i) + "\n");
  EXPECT_GT(text->GetFirstVisibleLine(), 100) << "the view follows the output";
  text->LineScroll(-text->GetFirstVisibleLine() + 3);
  // TRUE keeps SetSel from scrolling to the selection, which would undo the position just set.
  text->SetSel(10, 14, TRUE);
  text->AppendText("more\nand more\n");
  EXPECT_EQ(3, text->GetFirstVisibleLine());
  int start = 0, end = 0;
  text->GetSel(start, end);
  EXPECT_EQ(10, start);
  EXPECT_EQ(14, end);
  // Copy is enabled with a selection; cut never.
  text->SetFocus();
  zmfc::TestCmdUI copy, cut;
  Bar()->OnCmdMsg(57634, CN_UPDATE_COMMAND_UI, &copy, nullptr);
  Bar()->OnCmdMsg(57635, CN_UPDATE_COMMAND_UI, &cut, nullptr);
  EXPECT_TRUE(copy.m_bEnabled);
  EXPECT_FALSE(cut.m_bEnabled);
}

TEST_F(ConsoleWindowTest, ClearAsksAndSaveAsReportsAFileItCannotWrite) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  consoleview::CConsoleViewWnd* text = Bar()->TextWindow();
  text->AppendText("x\n");
  zui::ClearMessageBoxes();
  // The answer is queued before the command, because the box is asked and answered inside the
  // call.
  zui::QueueMessageBoxAnswer(IDNO);
  Bar()->OnCmdMsg(54130, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ("1> x\r\n", Text());
  zui::QueueMessageBoxAnswer(IDYES);
  Bar()->OnCmdMsg(54130, CN_COMMAND, nullptr, nullptr);
  // The menu command clears and then writes a prompt, which takes the next number, 2, although no
  // line was run.
  EXPECT_EQ("2> ", Text());
  ASSERT_EQ(2u, zui::MessageBoxLog().size());
  EXPECT_EQ(zaddin::LoadAddinString(13764), zui::MessageBoxLog()[0].text);

  const std::string bad = sandbox().root() + "/no/such/folder/log.txt";
  zt::AnswerFileDialog({bad});
  zui::QueueMessageBoxAnswer(IDOK);
  // Save As reports the failed write in a third box that names the file.
  Bar()->OnCmdMsg(57604, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(3u, zui::MessageBoxLog().size());
  EXPECT_NE(std::string::npos, zui::MessageBoxLog()[2].text.find("log.txt")) << zui::MessageBoxLog()[2].text;
  zt::AnswerFileDialog({sandbox().root() + "/log.txt"});
  Bar()->OnCmdMsg(57604, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ("2> ", sandbox().readFile("log.txt"));
  // The count is still three, so the successful save showed no box.
  EXPECT_EQ(3u, zui::MessageBoxLog().size());
}

// Print hands the text to the source editor's service; the editor's
// exception is told with its description, any other failure is dropped.
TEST_F(ConsoleWindowTest, PrintTellsTheEditorsExceptionByItsDescription) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  auto editor = dbgfake::NewScripted();
  // Captured by reference below, so changing it later changes what the second print call gets.
  HRESULT answer = DISP_E_EXCEPTION;
  std::string printed;
  // The editor gets the path of a text file. The double reads it during the call and so does not
  // depend on how long the file stays after it.
  editor->members["FilePrint"] = [&](dbgfake::ScriptArgs& a) {
    if (!a.empty() && a[0]->vt == VT_BSTR) zw::ReadTextFile(zo::AnsiFromBstr(a[0]->bstrVal), printed);
    return answer;
  };
  editor->exceptionText = "No printer is set up.";
  host_->SetObject("TextDesk.SourceService", static_cast<IDispatch*>(editor.Get()));
  Bar()->TextWindow()->AppendText("a\n");
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  Bar()->TextWindow()->Print(false);
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("No printer is set up.", zui::MessageBoxLog()[0].text);
  EXPECT_NE(std::string::npos, printed.find("1> a"));
  answer = E_OUTOFMEMORY;
  Bar()->TextWindow()->Print(false);
  EXPECT_EQ(1u, zui::MessageBoxLog().size()) << "other failures are dropped";
  // The function above refers to local variables of this test, while the host lives on into
  // TearDown. Taking the editor out keeps it from being called with those gone.
  host_->SetObject("TextDesk.SourceService", nullptr);
}

TEST_F(ConsoleWindowTest, AWorkerThatOutlivesDisconnectionFinishesOnItsOwn) {
  ASSERT_EQ(S_OK, Connect());
  command_->OnCommand(54126);
  // Both events are manual-reset, so once set they stay set, and a later wait on them passes at
  // once.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  target_->onCall = [&](const std::string&) {
    SetEvent(entered);
    WaitForSingleObject(release, INFINITE);
  };
  Bar()->InputBox()->SetWindowText("step 100");
  // Starts the line directly and not through Enter, which would wait for a worker that this test
  // holds back.
  Bar()->OnCmdMsg(consoleview::kExecuteCommand, CN_COMMAND, nullptr, nullptr);
  ASSERT_TRUE(Bar()->IsBusy());
  // From here on the worker is known to be inside the first step, so the disconnection falls in
  // the middle of a command.
  WaitForSingleObject(entered, INFINITE);
  // A weak pointer watches the link without keeping it alive; it expires when the worker lets go
  // of the last reference.
  std::weak_ptr<consoleview::ConsoleLink> link = consoleview::Link();
  connect_->OnDisconnection();
  connected_ = false;
  EXPECT_EQ(nullptr, consoleview::Addin().bar);
  EXPECT_FALSE(link.expired()) << "the worker still holds the link";
  SetEvent(release);
  // The interrupt flag raised at disconnection ends the steps; the worker
  // lets the link go and posts to no bar.
  while (!link.expired()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  zt::PumpUntilIdle();
  CloseHandle(release);
  CloseHandle(entered);
  // One call of the hundred requested: the interrupt was seen as soon as the held step returned.
  EXPECT_EQ(1u, target_->calls.size());
}

}  // namespace
