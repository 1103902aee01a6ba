// The script object: forwarding with the synchronous flag, failures
// reported to the script tab and the script host, the build log's file
// name rules, the build result and the active project's configurations.
#include "fixture.h"
#include "cuehost/service.h"
#include "shell.h"
#include "treedesk/service.h"

namespace crtest {
namespace {

using namespace compilerunner;

// The whole declaration goes in as one macro argument, because its commas sit inside the parameter
// list's parentheses. A member stubbed this way leaves its out parameters unwritten and returns a
// failure code, so an unexpected call to it does not look answered.
#define CR_FAKE_NOTIMPL(decl) \
  HRESULT decl override { return E_NOTIMPL; }

// The file view: the build members record whether the synchronous flag was
// set during the call and answer `answer`.
class FakeFileView : public Fake<treedesk::IService> {
 public:
  FakeFileView() : Fake<treedesk::IService>(treedesk::IID_IService) {}
  // Tests set this to S_FALSE to play a refusal. That value passes SUCCEEDED, so the script object
  // has to check more strictly than that to notice it.
  HRESULT answer = S_OK;
  LONG errorCode = 0;
  std::string errorText;
  std::vector<std::string> calls;
  std::vector<bool> syncSeen;
  // Both vectors grow together, so the same index in `calls` and `syncSeen` describes the same
  // call. The flag is read here, during the call, because its value after the script object
  // returns would not show what the file view saw.
  HRESULT Record(const std::string& call) {
    calls.push_back(call);
    syncSeen.push_back(State().synchronous);
    return answer;
  }
  HRESULT CompileFile(BSTR p, BSTR c, BSTR f) override { return Record("CompileFile " + Ansi(p) + Ansi(c) + Ansi(f)); }
  // The parts are joined without separators: project app, configuration Debug and mode 1 are
  // recorded as "Build appDebug1".
  HRESULT Build(BSTR p, BSTR c, LONG mode) override {
    return Record("Build " + Ansi(p) + Ansi(c) + std::to_string(mode));
  }
  HRESULT Rebuild(BSTR p, BSTR c) override { return Record("Rebuild " + Ansi(p) + Ansi(c)); }
  HRESULT StopBuild() override { return Record("StopBuild"); }
  HRESULT BuildAbsoluteProject(BSTR p, BSTR c) override { return Record("BuildAbsoluteProject " + Ansi(p) + Ansi(c)); }
  HRESULT get_ActiveConfiguration(BSTR* c) override {
    *c = zo::BstrFromAnsi("Debug");
    return Record("get_ActiveConfiguration");
  }
  HRESULT IsBuilding(VARIANT_BOOL* b) override {
    *b = VARIANT_TRUE;
    return Record("IsBuilding");
  }
  HRESULT AddConfiguration(BSTR p, BSTR c, BSTR n) override {
    return Record("AddConfiguration " + Ansi(p) + Ansi(c) + Ansi(n));
  }
  // The two error queries bypass Record. They stay out of `calls` and succeed even while `answer`
  // is S_FALSE, so the reason for a refusal can still be fetched.
  HRESULT get_LastErrorCode(LONG* code) override {
    *code = errorCode;
    return S_OK;
  }
  HRESULT get_LastErrorMessage(BSTR* text) override {
    *text = zo::BstrFromAnsi(errorText);
    return S_OK;
  }
  CR_FAKE_NOTIMPL(GetBuildFiles(BSTR, BSTR, VARIANT*))
  CR_FAKE_NOTIMPL(SetActiveConfiguration(BSTR))
  CR_FAKE_NOTIMPL(RemoveConfiguration(BSTR, BSTR))
  CR_FAKE_NOTIMPL(GetConfigurations(BSTR, VARIANT*))
  CR_FAKE_NOTIMPL(SetActiveProject(BSTR))
  CR_FAKE_NOTIMPL(AddProject(BSTR))
  CR_FAKE_NOTIMPL(RemoveProject(BSTR))
  CR_FAKE_NOTIMPL(AddLinkProject(BSTR, BSTR))
  CR_FAKE_NOTIMPL(RemoveLinkProject(BSTR, BSTR))
  CR_FAKE_NOTIMPL(GetProjects(VARIANT*))
  CR_FAKE_NOTIMPL(AddFile(BSTR, BSTR, BSTR))
  CR_FAKE_NOTIMPL(RemoveFile(BSTR, BSTR))
  CR_FAKE_NOTIMPL(AddFolder(BSTR, BSTR, BSTR, BSTR))
  CR_FAKE_NOTIMPL(RenameFolder(BSTR, BSTR, BSTR))
  CR_FAKE_NOTIMPL(GetTargetFile(BSTR, BSTR, BSTR*))
  CR_FAKE_NOTIMPL(get_BuildStatus(BSTR, BSTR, VARIANT_BOOL*))
  CR_FAKE_NOTIMPL(GetMemoryAreas(BSTR, BSTR, BSTR, VARIANT*))
  CR_FAKE_NOTIMPL(SetMemoryAreas(BSTR, BSTR, VARIANT))
  CR_FAKE_NOTIMPL(FindInclude(LONG, BSTR, BSTR, BSTR*))
  CR_FAKE_NOTIMPL(RemoveFolder(BSTR, BSTR))
  CR_FAKE_NOTIMPL(ReloadProject(BSTR))
  CR_FAKE_NOTIMPL(GetActiveCPUFamily(BSTR*))
  CR_FAKE_NOTIMPL(get_NewDialogOpen(LONG*))
  CR_FAKE_NOTIMPL(GetFileData(BSTR, BSTR, BSTR*))
  CR_FAKE_NOTIMPL(IsFileExcluded(BSTR, BSTR, BSTR, VARIANT_BOOL*))
  CR_FAKE_NOTIMPL(GetCPU(BSTR*))
  CR_FAKE_NOTIMPL(GetCPUName(BSTR*))
  CR_FAKE_NOTIMPL(ConfigurationExists(BSTR, BSTR))
  CR_FAKE_NOTIMPL(FindProject(BSTR, BSTR*))
  CR_FAKE_NOTIMPL(GetSelectedItem(LONG*, BSTR*))
  CR_FAKE_NOTIMPL(get_OpeningFiles(LONG*))
  CR_FAKE_NOTIMPL(GetMemoryModel(BSTR*))
  CR_FAKE_NOTIMPL(GetEndianType(BSTR, BSTR, LONG*))
  CR_FAKE_NOTIMPL(AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*))
  CR_FAKE_NOTIMPL(GetLinkCommandSections(BSTR, BSTR, LONG*))
  CR_FAKE_NOTIMPL(GetLinkCommandFile(BSTR, BSTR, BSTR*))
  CR_FAKE_NOTIMPL(ConnectBuildSettings(BSTR, LONG*))
  CR_FAKE_NOTIMPL(FindProjectFile(BSTR, VARIANT_BOOL*))
};

class FakeScriptHost : public Fake<cuehost::IService> {
 public:
  FakeScriptHost() : Fake<cuehost::IService>(cuehost::IID_IService) {}
  std::vector<std::string> messages;
  // A null or foreign class id is recorded as "?", and the code is printed as eight hex digits, so
  // one string comparison covers the class, the source, the code and the text.
  HRESULT AddMessage(const GUID* cls, BSTR source, BSTR text, BSTR, LONG, LONG code, VARIANT_BOOL) override {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    messages.push_back(std::string(cls && *cls == IID_IBuild ? "IBuild|" : "?|") + Ansi(source) + "|" + hex + "|" +
                       Ansi(text));
    return S_OK;
  }
  CR_FAKE_NOTIMPL(AddLogString(BSTR))
  CR_FAKE_NOTIMPL(get_ScriptState(SHORT*))
  CR_FAKE_NOTIMPL(GetLongValue(VARIANT, LONG*))
  CR_FAKE_NOTIMPL(ClearOutput())
  CR_FAKE_NOTIMPL(SaveOutput(BSTR))
  CR_FAKE_NOTIMPL(StopScript(LONG))
  CR_FAKE_NOTIMPL(Wait(ULONG))
  CR_FAKE_NOTIMPL(get_BeepOnEnd(SHORT*))
  CR_FAKE_NOTIMPL(put_BeepOnEnd(SHORT))
  CR_FAKE_NOTIMPL(RunScriptFile(BSTR))
  CR_FAKE_NOTIMPL(GetLogFilePath(BSTR, BSTR*))
  CR_FAKE_NOTIMPL(GetCueFilePath(BSTR, BSTR*))
  CR_FAKE_NOTIMPL(GetFullPathName(BSTR, BSTR*))
  CR_FAKE_NOTIMPL(GetErrorText(LONG, BSTR*))
};

#undef CR_FAKE_NOTIMPL

// The output window: messages and saved tabs recorded.
class MessageOutput : public FakeOutput {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> saved;
  HRESULT saveAnswer = S_OK;
  HRESULT OutputMessage(BSTR tab, LONG, LONG code, BSTR text, BSTR module) override {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    messages.push_back(Ansi(tab) + "|" + hex + "|" + Ansi(text) + "|" + Ansi(module));
    return S_OK;
  }
  // The attempt is recorded before the answer is given, so a save refused through `saveAnswer`
  // still shows up in `saved`.
  HRESULT SaveTab(BSTR tab, BSTR path) override {
    saved.push_back(Ansi(tab) + "|" + Ansi(path));
    return saveAnswer;
  }
  HRESULT AddTab(LONG, BSTR, LONG) override { return S_OK; }
};

// BuildTest has already configured the service with its own host and output. This fixture then
// connects the add-in to a second host, `app_`, whose named objects are the fakes the tests
// inspect. The file view is left out until a test calls Bind, so the unbound case can be tested
// too.
class BuildObjectTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    app_ = zc::MakeObject<BuildHost>();
    app_->SetObject("LogPane.Service", &messages_);
    app_->SetObject("ProjHub.Service", &project_);
    app_->SetObject("CueHost.Service", &script_);
    ASSERT_TRUE(
        SUCCEEDED(CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect_))));
    app_->AddRef();  // the connection takes over this reference
    ASSERT_EQ(connect_->OnConnection(static_cast<zaddin::IApplication*>(app_.Get()), VARIANT_TRUE, 7), S_OK);
    CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_));
    VARIANT empty;
    VariantInit(&empty);
    command_->OnNotify(4108, empty, empty);
    build_ = zc::MakeObject<CBuild>();
  }
  void TearDown() override {
    // The script object is released before the add-in disconnects. The connect and command objects
    // are held by raw pointers, so their references are given back by hand, and the base fixture,
    // set up first, is taken down last.
    build_ = nullptr;
    connect_->OnDisconnection();
    connect_->Release();
    command_->Release();
    app_ = nullptr;
    BuildTest::TearDown();
  }
  // Call this before the first forwarding member: the file view is looked up through the host on
  // first use.
  void Bind() { app_->SetObject("TreeDesk.Service", &fileView_); }
  // The string belongs to `held_` until the fixture is destroyed, so a test must not free it. When
  // the vector grows it moves the owning pointers, not the text, so several results can be used in
  // one call.
  BSTR B(const char* text) { return held_.emplace_back(zo::BstrFromAnsi(text)).get(); }

  struct Free {
    void operator()(OLECHAR* text) const { SysFreeString(text); }
  };
  std::vector<std::unique_ptr<OLECHAR, Free>> held_;
  zaddin::IConnect* connect_ = nullptr;
  zaddin::ICommand* command_ = nullptr;
  zc::ComPtr<zc::ComObject<BuildHost>> app_;
  zc::ComPtr<zc::ComObject<CBuild>> build_;
  // Separate from the inherited `output_`: the add-in gets this one from the host under the name
  // LogPane.Service, and the script object's reports are checked here.
  MessageOutput messages_;
  FakeScriptHost script_;
  FakeFileView fileView_;
};

TEST_F(BuildObjectTest, SyncMembersSetTheFlagAndForwardTheirArguments) {
  Bind();
  EXPECT_EQ(build_->Build(B("app"), B("Debug")), S_OK);
  EXPECT_EQ(build_->Rebuild(B("app"), B("Debug")), S_OK);
  EXPECT_EQ(build_->CompileFile(B("app"), B("Debug"), B("a.c")), S_OK);
  EXPECT_EQ(build_->BuildFromMakefile(B("app"), B("Debug")), S_OK);
  EXPECT_EQ(build_->AbortBuild(), S_OK);
  EXPECT_EQ(build_->AddConfiguration(B("app"), B("Rel"), B("Debug")), S_OK);
  VARIANT_BOOL building = 0;
  EXPECT_EQ(build_->get_Building(&building), S_OK);
  EXPECT_EQ(building, VARIANT_TRUE);
  // Some members forward under another name: BuildFromMakefile arrives as BuildAbsoluteProject,
  // AbortBuild as StopBuild and get_Building as IsBuilding.
  EXPECT_EQ(fileView_.calls, (std::vector<std::string>{"Build appDebug1", "Rebuild appDebug", "CompileFile appDebuga.c",
                                                       "BuildAbsoluteProject appDebug", "StopBuild",
                                                       "AddConfiguration appRelDebug", "IsBuilding"}));
  // The sync members' flag is consumed by the build service's request list;
  // the fake leaves it set, so only the first call can see it clear.
  EXPECT_EQ(fileView_.syncSeen[0], true);
  EXPECT_EQ(fileView_.syncSeen[3], true);
  // Clearing the flag by hand makes the next check meaningful: if AbortBuild set it, the second
  // StopBuild would record true.
  State().synchronous = false;
  build_->AbortBuild();
  EXPECT_FALSE(fileView_.syncSeen.back());
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(BuildObjectTest, AFailingBuildReportsTheFileViewsErrorAndClearsTheFlag) {
  Bind();
  fileView_.answer = S_FALSE;
  // The value reaches past 16 bits on purpose. The report keeps 4003 in its upper half and 2345 in
  // its lower one, giving 40032345; plain addition to 40030000 would have carried into the upper
  // half and given 40042345.
  fileView_.errorCode = 0x12345;
  fileView_.errorText = "The makefile cannot be made.";
  EXPECT_EQ(build_->Build(B("app"), B("Debug")), E_FAIL);
  // A refused build leaves no request list to consume the flag, so the member itself has to clear
  // it, or the setting would leak into a later build.
  EXPECT_FALSE(State().synchronous);
  EXPECT_EQ(messages_.messages,
            (std::vector<std::string>{"Script|40032345|The makefile cannot be made.|CompileRunner"}));
  EXPECT_EQ(script_.messages, (std::vector<std::string>{"IBuild|CompileRunner|40032345|The makefile cannot be made."}));
}

TEST_F(BuildObjectTest, WithoutTheFileViewEveryForwardingMemberFailsWithError4) {
  // Bind is not called here, so the host has no file view to offer. Each of the two calls below
  // must fail and leave its own report, which is why two messages are expected.
  EXPECT_EQ(build_->Build(B("app"), B("Debug")), E_FAIL);
  EXPECT_FALSE(State().synchronous);
  BSTR configuration = nullptr;
  EXPECT_EQ(build_->get_ActiveConfiguration(&configuration), E_FAIL);
  ASSERT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[0], "Script|40030004|" + ResourceText(5112) + "|CompileRunner");
  // If the resource text could not be loaded, the comparison above might match on two empty texts;
  // this check rules that out.
  EXPECT_FALSE(ResourceText(5112).empty());
}

TEST_F(BuildObjectTest, BuildSucceededFollowsTheLastResult) {
  Bind();
  VARIANT empty;
  VariantInit(&empty);
  VARIANT_BOOL ok = 0;
  command_->OnNotify(NOTIFY_BUILD_CANCELLED, empty, empty);
  EXPECT_EQ(build_->get_BuildSucceeded(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  command_->OnNotify(NOTIFY_BUILD_REQUESTS_DONE, empty, empty);
  EXPECT_EQ(build_->get_BuildSucceeded(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  // Once the file view refuses, the property fails with one report instead of handing out the
  // successful result noted just before.
  fileView_.answer = S_FALSE;
  fileView_.errorCode = 7;
  EXPECT_EQ(build_->get_BuildSucceeded(&ok), E_FAIL);
  EXPECT_EQ(messages_.messages.size(), 1u);
}

TEST_F(BuildObjectTest, SaveBuildLogAcceptsOnlyTextFiles) {
  struct Case {
    const char* path;
    HRESULT result;
    const char* saved;  // nullptr: nothing saved
    const char* code;   // nullptr: no report
  };
  // The extension is compared without regard to case and written back in lower case, so X.TXT is
  // saved as X.txt. A name without an extension gets .txt added, while x.log is refused before the
  // output window is asked to save.
  const Case cases[] = {
      {"C:\\logs\\x.log", E_FAIL, nullptr, "4003111E"},
      {"C:\\logs\\X.TXT", S_OK, "Build|C:\\logs\\X.txt", nullptr},
      {"C:\\logs\\x", S_OK, "Build|C:\\logs\\x.txt", nullptr},
      {"", E_FAIL, nullptr, "4003111F"},
  };
  for (const Case& c : cases) {
    messages_.messages.clear();
    messages_.saved.clear();
    EXPECT_EQ(build_->SaveBuildLog(B(c.path)), c.result) << c.path;
    EXPECT_EQ(messages_.saved.size(), c.saved ? 1u : 0u) << c.path;
    // The size check above does not stop the test when it fails, so the vector is tested again
    // before its first element is read.
    if (c.saved && !messages_.saved.empty()) {
      EXPECT_EQ(messages_.saved[0], c.saved);
    }
    ASSERT_EQ(messages_.messages.size(), c.code ? 1u : 0u) << c.path;
    if (c.code) {
      // The bars around the code make the search match the complete code field, not digits that
      // happen to occur in the message text.
      EXPECT_NE(messages_.messages[0].find(std::string("|") + c.code + "|"), std::string::npos) << c.path;
    }
  }
  messages_.messages.clear();
  // Here the name is acceptable and the output window itself refuses. S_FALSE from SaveTab must
  // count as a failure although it is a success code to SUCCEEDED.
  messages_.saveAnswer = S_FALSE;
  EXPECT_EQ(build_->SaveBuildLog(B("C:\\x.txt")), E_FAIL);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0], "Script|4003111F|" + ResourceText(4132) + "|CompileRunner");
}

TEST_F(BuildObjectTest, ConfigurationsOfTheActiveProject) {
  // The list is split at semicolons and empty parts are skipped: "Debug;;Release;" holds two
  // configurations, Debug at index 0 and Release at index 1.
  project_.answers = {{0, "app"}, {6, "Debug;;Release;"}};
  LONG count = -1;
  EXPECT_EQ(build_->get_ConfigurationCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  BSTR name = nullptr;
  EXPECT_EQ(build_->GetConfiguration(1, &name), S_OK);
  EXPECT_EQ(Ansi(name), "Release");
  SysFreeString(name);
  // Reset after the free so that the check below can show that a failing call leaves the out
  // parameter null. Index 2 is the first one past the end of the two names.
  name = nullptr;
  EXPECT_EQ(build_->GetConfiguration(2, &name), E_FAIL);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(build_->GetConfiguration(-1, &name), E_FAIL);
  project_.answers = {{0, "app"}, {6, ""}};
  EXPECT_EQ(build_->get_ConfigurationCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  // An index out of range fails quietly: unlike a refusal by the file view, it sends no report to
  // the script tab.
  EXPECT_TRUE(messages_.messages.empty());
}

}  // namespace
}  // namespace crtest
