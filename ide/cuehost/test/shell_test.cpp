// The add-in shell: connection, binding at start-up, commands, the object
// lookup and the file dialog.
#include "fixture.h"
#include "oleaut/bstr.h"
#include "shell/commdlg.h"
#include "ui/msgbox.h"

using namespace cuehosttest;

class ShellTest : public CueHostTest {
 protected:
  void SetUp() override {
    CueHostTest::SetUp();
    // The connection makes its own partners.
    cuehost::Context().partners = cuehost::Partners{};
    zaddin::State().app = nullptr;
  }
  void TearDown() override {
    if (connect_) {
      connect_->OnDisconnection();
      connect_->Release();
    }
    if (command_) command_->Release();
    CueHostTest::TearDown();
  }
  HRESULT Connect(bool first = true) {
    cuehost::CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect_));
    host_->AddRef();
    return connect_->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), first ? VARIANT_TRUE : 0, 9);
  }
  zaddin::ICommand* Command() {
    if (!command_)
      cuehost::CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_));
    return command_;
  }
  HRESULT Notify(LONG id) {
    VARIANT empty;
    VariantInit(&empty);
    return Command()->OnNotify(id, empty, empty);
  }
  LONG CmdUI(LONG id) {
    LONG flags = -1;
    BSTR text = nullptr;
    Command()->QueryCmdUI(id, &flags, &text);
    SysFreeString(text);
    return flags;
  }
  std::pair<HRESULT, bool> Object(const char* name) {
    BSTR b = name ? zo::BstrFromAnsi(name) : nullptr;
    IDispatch* object = nullptr;
    const HRESULT hr = Command()->get_Object(b, &object);
    SysFreeString(b);
    const bool found = object != nullptr;
    if (object) object->Release();
    return {hr, found};
  }

  zaddin::IConnect* connect_ = nullptr;
  zaddin::ICommand* command_ = nullptr;
};

TEST_F(ShellTest, ConnectionRegistersCommandsMenuPaneAndFileType) {
  ASSERT_EQ(Connect(), S_OK);
  BSTR type = nullptr;
  connect_->QueryServerType(&type);
  EXPECT_EQ(zo::AnsiFromBstr(type), "COMPONENT");
  SysFreeString(type);
  EXPECT_EQ(host_->commands, (std::vector<std::pair<LONG, std::string>>{{54100, Text(13721)}, {54101, Text(13722)}}));
  // "Customize" is the second caption: one line break before it.
  EXPECT_EQ(host_->menuInserts, (std::vector<std::pair<LONG, LONG>>{{2, 0}, {3, 54100}, {4, 54101}}));
  EXPECT_EQ(statusBar_.added, std::vector<std::string>{"AutoExe"});
  EXPECT_EQ(statusBar_.texts.back(), "AutoExe= ");
  EXPECT_EQ(statusBar_.tips.back(), "AutoExe=Automation");
  EXPECT_EQ(host_->fileTypes, std::vector<std::string>{Text(13703)});
  EXPECT_EQ(cuehost::Context().cookie, 9);
  connect_->OnDisconnection();
  EXPECT_EQ(statusBar_.deleted, std::vector<std::string>{"AutoExe"});
  connect_->Release();
  connect_ = nullptr;
}

TEST_F(ShellTest, MenuPlaceWithoutTheCaptionAndRefusedRegistrations) {
  host_->menuCaptions = "One\nTwo";
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(host_->menuInserts, (std::vector<std::pair<LONG, LONG>>{{4, 0}, {5, 54100}, {6, 54101}}));
  connect_->OnDisconnection();
  connect_->Release();
  connect_ = nullptr;
  // A refusal: the host disconnects the add-in.
  host_->answer = FALSE;
  EXPECT_EQ(Connect(), S_FALSE);
  connect_->OnDisconnection();
  connect_->Release();
  connect_ = nullptr;
  host_->answer = TRUE;
  host_->SetObject("Zelt.StatusBarEx", nullptr);
  EXPECT_EQ(Connect(false), S_FALSE) << "no status bar";
}

TEST_F(ShellTest, StartupBindsPartnersAndTheScriptTab) {
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(Notify(cuehost::kNotifyStartupDone), S_FALSE) << "no file view";
  host_->SetObject("TreeDesk.Service", &files_);
  EXPECT_EQ(Notify(cuehost::kNotifyStartupDone), S_FALSE) << "no output window";
  host_->SetObject("LogPane.Service", &output_);
  host_->SetObject("SymStore.Evaluate", &evaluator_);
  host_->SetObject("PilotHubLib.Manager", &manager_);
  EXPECT_EQ(Notify(cuehost::kNotifyStartupDone), S_OK);
  EXPECT_EQ(output_.tabs, (std::vector<std::pair<LONG, std::string>>{{5, Text(13702)}}));
  const cuehost::Partners& partners = cuehost::Context().partners;
  EXPECT_EQ(partners.files, static_cast<treedesk::IService*>(&files_));
  EXPECT_EQ(partners.evaluator, static_cast<symstore::IEvaluate*>(&evaluator_));
  EXPECT_EQ(partners.manager, static_cast<pilothub::IManager*>(&manager_));
}

TEST_F(ShellTest, ObjectLookupByTheNameAfterTheDot) {
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(Object("x.service"), std::make_pair(S_OK, true));
  EXPECT_EQ(Object("cuehost.CUE"), std::make_pair(S_OK, true));
  EXPECT_EQ(Object("Version"), std::make_pair(S_OK, true));
  EXPECT_EQ(Object("x.Other"), std::make_pair(S_OK, false));
  EXPECT_EQ(Object(nullptr), std::make_pair(S_FALSE, false));
}

TEST_F(ShellTest, CommandStatesFollowTheRun) {
  EXPECT_EQ(CmdUI(54100), 1);
  EXPECT_EQ(CmdUI(54101), 0);
  EXPECT_EQ(CmdUI(1234), 1);
  cuehost::Context().state = cuehost::kScriptRunning;
  EXPECT_EQ(CmdUI(54100), 0);
  EXPECT_EQ(CmdUI(54101), 1);
  cuehost::Context().state = 0;
}

TEST_F(ShellTest, RunCommandAsksForAScriptFile) {
  ASSERT_EQ(Connect(), S_OK);
  cuehost::Context().partners.output = &output_;
  const std::string path = Script("w\\Run.ZIS", "Cue.AddLogString \"ran\"\n");
  Script("w\\run.txt", "");
  zt::AnswerMessageBoxes({IDOK, IDOK});
  zsh::QueueFileDialogAnswer({false, {}});
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\none.zis"}});
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\run.txt"}});
  for (int i = 0; i < 3; ++i) Command()->OnCommand(cuehost::ID_CUE_RUN_SCRIPT);
  EXPECT_TRUE(Broadcasts().empty());
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Invalid file name");
  EXPECT_EQ(boxes[1].text, "Invalid file extension");
  zsh::QueueFileDialogAnswer({true, {path}});
  endsBefore_ = host_->Count(cuehost::kNotifyScriptEnd);
  Command()->OnCommand(cuehost::ID_CUE_RUN_SCRIPT);
  PumpUntilEnd();
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"ran\n"});
}
