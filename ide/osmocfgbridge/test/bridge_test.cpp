// The add-in's partners, its build requests and their answers, the project
// synchronisation after a refused step, a build cancel that ends a running
// command, and where a ".cfg" file opens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bridge.h"
#include "ocgprofile.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "settings.h"
#include "testkit/sandbox.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "wizardfakes.h"

namespace {

using wiztest::CallLog;
using wiztest::ScriptedObject;

// The ids the faked RegisterCustomEvent calls hand out. The tests send them back through Notify,
// as the IDE would when such an event fires.
constexpr LONG kRequest = 0x3106, kJump = 0x3107;

// Wires a command object to scripted partners that write their calls to one shared log. The
// scripted answers read `cpu_` and `files_` at the time of the call, so a test changes the CPU
// family or the file list by assigning the member, even after StartUp.
class OsmoCfgBridgeTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // The memory copies last as long as the process, so a value set by an earlier test would
    // otherwise be served here. TearDown clears them again for the tests that follow.
    osmocfg::ForgetSettings();
    sandbox().writeFile("Prj/main.cfg", "cfg");
    // Written before Commands writes the profile, which leaves this file older than one of its
    // inputs. The query in the build request test depends on that.
    sandbox().writeFile("Prj/gen.c", "");
    // Gives the family both through the out argument, when there is one, and as the return value,
    // so either way of asking gets `cpu_`.
    fileView_.On("GetActiveCPUFamily", [this](std::vector<VARIANT*>& args, VARIANT* result) {
      if (!args.empty()) wiztest::SetOutText(args[0], cpu_);
      if (result) {
        result->vt = VT_BSTR;
        result->bstrVal = zo::BstrFromAnsi(cpu_.c_str());
      }
      return S_OK;
    });
    // The code may arrive in another variant type, so it is converted to a long first. Code 0
    // answers "p", 12 the semicolon-separated file list and 50 the project file's path; another
    // code answers an empty text.
    project_.On("ProjectData", [this](std::vector<VARIANT*>& args, VARIANT* result) {
      CComVariant code;
      VariantChangeType(&code, args[0], 0, VT_I4);
      std::string text;
      if (code.lVal == 0) text = "p";
      if (code.lVal == 12) text = files_;
      if (code.lVal == 50) text = "C:\\Prj\\p.zpr";
      result->vt = VT_BSTR;
      result->bstrVal = zo::BstrFromAnsi(text.c_str());
      return S_OK;
    });
    // Two ids go out here, in the third and fourth arguments: the request id and 0x3105, under
    // which the tests expect the step's answer.
    project_.On("RegisterCustomEvent", [](std::vector<VARIANT*>& args, VARIANT*) {
      wiztest::SetOutLong(args[2], kRequest);
      wiztest::SetOutLong(args[3], 0x3105);
      return S_OK;
    });
    output_.On("RegisterCustomEvent", [](std::vector<VARIANT*>& args, VARIANT*) {
      wiztest::SetOutLong(args[2], kJump);
      return S_OK;
    });
    // As the output window declares it: the name through an out parameter.
    output_.On("GetActiveTabName", [](std::vector<VARIANT*>& args, VARIANT*) {
      // Exactly one by-reference string is accepted. A caller that passes no argument and expects
      // a return value gets an error instead of the name.
      if (args.size() != 1 || args[0]->vt != (VT_BYREF | VT_BSTR)) return DISP_E_BADPARAMCOUNT;
      *args[0]->pbstrVal = zo::BstrFromAnsi("Build");
      return S_OK;
    });
    output_.On("GetMarkedLine", [](std::vector<VARIANT*>& args, VARIANT*) {
      wiztest::SetOutLong(args[1], 4);
      return S_OK;
    });
    fileView_.On("OpeningFiles", [](std::vector<VARIANT*>&, VARIANT* result) {
      result->vt = VT_I4;
      result->lVal = 0;
      return S_OK;
    });
    sourceEditor_.Answer("UseExternalEditor", S_OK, false);
    build_.On("IsBuilding", [](std::vector<VARIANT*>& args, VARIANT*) {
      wiztest::SetOutLong(args[0], 0);
      return S_OK;
    });
    // Pairs each scripted object with the interface id it has to answer for.
    const std::pair<ScriptedObject*, const char*> interfaces[] = {
        {&fileView_, "{A79900B1-424F-11D4-B79C-000001002264}"},
        {&fileViewEditor_, "{079259D3-B6C7-4BB8-A19C-E54392596716}"},
        {&project_, "{94C945B0-3E3E-11D4-95BB-0080451131D7}"},
        {&build_, "{6F5DD550-3E3B-11D4-95BB-0080451131D7}"},
        {&output_, "{07683B30-3DEA-11D4-95BB-0080451131D7}"},
        {&source_, "{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}"},
        {&sourceEditor_, "{4CC9019F-87C5-4B54-9CA7-849C060399A7}"},
    };
    for (const auto& [object, iid] : interfaces) object->Implements(zc::MakeGuid(iid));
    app_.Offer("TreeDesk.Service", &fileView_);
    app_.Offer("TreeDesk.ExtEditor", &fileViewEditor_);
    app_.Offer("ProjHub.Service", &project_);
    app_.Offer("CompileRunner.Service", &build_);
    app_.Offer("LogPane.Service", &output_);
    app_.Offer("TextDesk.SourceService", &source_);
    app_.Offer("TextDesk.ExtEditor", &sourceEditor_);
    // The application and the cookie are in place before the command object is made and before
    // StartUp binds the partners. The cookie 5 comes back as the first argument of the logged
    // RegisterCustomEvent call.
    zaddin::State().app = &app_;
    zaddin::State().cookie = 5;
    ASSERT_EQ(osmocfg::CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_)),
              S_OK);
  }
  // The bridge state and the application pointer are process-wide and refer to members of this
  // fixture, so they are let go here, before those members are destroyed. `command_` is still null
  // when its creation failed in SetUp.
  void TearDown() override {
    osmocfg::ReleasePartners();
    osmocfg::Bridge() = osmocfg::BridgeState();
    zaddin::State().app = nullptr;
    if (command_) command_->Release();
    osmocfg::ForgetSettings();
    zt::SandboxTest::TearDown();
  }
  // Writes the profile that a build request reads: entry i of COMMANDS belongs to entry i of
  // ERRORCHECKS, both counted by LINECOUNT. FILES keeps a single line whatever `files` holds, so
  // two generated files are given as one text, "gen.c;new.c".
  void Commands(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& files = "gen.c") {
    osmocfg::COsmoCfgProfile profile("C:\\Prj\\p.ocg");
    profile.WriteValue("FILES", "LINECOUNT", "1");
    profile.WriteValue("FILES", "0", files);
    profile.WriteValue("COMMANDS", "LINECOUNT", std::to_string(entries.size()));
    profile.WriteValue("ERRORCHECKS", "LINECOUNT", std::to_string(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      profile.WriteValue("COMMANDS", std::to_string(i), entries[i].first);
      profile.WriteValue("ERRORCHECKS", std::to_string(i), entries[i].second);
    }
  }
  // A failed ASSERT leaves just this helper; the calling test goes on with its next statement.
  void Notify(LONG id, const VARIANT& first, const VARIANT& second) {
    ASSERT_EQ(command_->OnNotify(id, first, second), S_OK);
  }
  void StartUp() { Notify(osmocfg::kNotifyStartupDone, CComVariant(), CComVariant()); }
  // The log's lines that begin with the text.
  std::vector<std::string> Calls(const std::string& start) const {
    std::vector<std::string> out;
    for (const std::string& line : log_)
      if (line.rfind(start, 0) == 0) out.push_back(line);
    return out;
  }

  // Declared ahead of the scripted objects and the application, which hold its address; members
  // are destroyed in reverse order, so the log outlives them.
  CallLog log_;
  std::string cpu_ = "QuorA";
  std::string files_ = "C:\\Prj\\main.cfg;C:\\Prj\\gen.c";
  ScriptedObject fileView_{&log_, "files."}, fileViewEditor_{&log_}, project_{&log_, "project."},
      build_{&log_, "build."}, output_{&log_, "output."}, source_{&log_, "source."}, sourceEditor_{&log_};
  wiztest::FakeApp app_{&log_};
  zaddin::ICommand* command_ = nullptr;
};

TEST_F(OsmoCfgBridgeTest, PartnersBindInOrderUpToTheFirstMissingOne) {
  // A null offer makes the third partner unavailable. The two bound before it stay bound, and
  // those after it are not bound although the application offers them.
  app_.Offer("ProjHub.Service", nullptr);
  StartUp();
  const osmocfg::Partners& p = osmocfg::Bridge().partners;
  EXPECT_TRUE(p.fileView && p.fileViewEditor);
  EXPECT_FALSE(p.project || p.build || p.output || p.source || p.sourceEditor);
  EXPECT_EQ(osmocfg::Bridge().requestId, 0);
  EXPECT_TRUE(Calls("output.RegisterCustomEvent").empty());

  // A second start-up with the partner present completes the binding. The log is not cleared in
  // between, so the single project registration expected below also shows that the first start-up
  // made none.
  app_.Offer("ProjHub.Service", &project_);
  StartUp();
  EXPECT_TRUE(p.source && p.sourceEditor);
  // The zeros stand in the places of the out arguments, which the fake fills with 0x3106 and
  // 0x3105.
  EXPECT_EQ(Calls("project.RegisterCustomEvent"),
            (std::vector<std::string>{"project.RegisterCustomEvent(5, cfg, 0, 0)"}));
  EXPECT_EQ(osmocfg::Bridge().requestId, kRequest);
  EXPECT_EQ(osmocfg::Bridge().resultId, 0x3105);
  EXPECT_EQ(osmocfg::Bridge().jumpId, kJump);
}

TEST_F(OsmoCfgBridgeTest, ABuildRequestRunsTheStepOnlyForAQuorAProject) {
  StartUp();
  Commands({{"echo first", "1"}, {"exit 1", "1"}, {"echo never", "0"}});
  // Mode 1 runs the commands: the first prints "first", the second exits with 1 and its check is
  // "1", so the step ends with -1 and the third never runs.
  Notify(kRequest, CComVariant(LONG(1)), CComVariant("p"));
  EXPECT_EQ(Calls("CallNotify"), (std::vector<std::string>{"CallNotify(0x3105, -1, , 0)"})) << wiztest::Joined(log_);
  EXPECT_EQ(Calls("build.AddBuildMessage"), (std::vector<std::string>{"build.AddBuildMessage(, 0, first, 0)"}));

  log_.clear();
  // Mode 2 asks without running anything: the answer is 1 with the out-of-date files, each ended
  // by a newline.
  Notify(kRequest, CComVariant(LONG(2)), CComVariant("p"));
  EXPECT_EQ(Calls("CallNotify"), (std::vector<std::string>{"CallNotify(0x3105, 1, C:\\Prj\\gen.c\n, 0)"}))
      << "older than its inputs";

  log_.clear();
  // The family must match as a whole; "Quor", a mere prefix, gets no answer and causes no call to
  // the build service.
  cpu_ = "Quor";
  Notify(kRequest, CComVariant(LONG(1)), CComVariant("p"));
  EXPECT_TRUE(Calls("CallNotify").empty());
  EXPECT_TRUE(Calls("build.").empty());
}

TEST_F(OsmoCfgBridgeTest, GeneratedFilesOutsideTheProjectAreAddedWhenTheBuildEnds) {
  StartUp();
  // The project's list in `files_` has gen.c but not new.c, so the step is refused before its
  // command runs.
  Commands({{"echo never", "1"}}, "gen.c;new.c");
  Notify(kRequest, CComVariant(LONG(1)), CComVariant("p"));
  // Asserted rather than expected, because the next line reads element 0.
  ASSERT_EQ(Calls("build.AddBuildMessage").size(), 1u);
  EXPECT_NE(Calls("build.AddBuildMessage")[0].find(", 0, "), std::string::npos);
  EXPECT_EQ(Calls("CallNotify"), (std::vector<std::string>{"CallNotify(0x3105, -1, , 0)"}));
  // The refused step leaves the project's name here. The notification that the build requests are
  // done then brings the file list in step and clears the name, so a later build end does not
  // repeat the work.
  EXPECT_EQ(osmocfg::Bridge().pendingProject, "p");
  Notify(osmocfg::kNotifyBuildRequestsDone, CComVariant(), CComVariant());
  EXPECT_EQ(Calls("files.AddFile"), (std::vector<std::string>{"files.AddFile(p, , C:\\Prj\\new.c)"}));
  EXPECT_TRUE(std::filesystem::exists(sandbox().native("Prj/new.c"))) << "made empty";
  EXPECT_TRUE(Calls("files.RemoveFile").empty()) << "none removed";
  EXPECT_TRUE(osmocfg::Bridge().pendingProject.empty());
}

// A window whose message delivers the build cancel, as the build service
// does when the user stops the build while the step waits.
LRESULT CALLBACK CancelWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The posting test puts the command's pointer into lParam without taking a reference, so the
  // command must still be alive when the message is delivered.
  if (message == WM_USER + 1) {
    auto* command = reinterpret_cast<zaddin::ICommand*>(lParam);
    command->OnNotify(osmocfg::kNotifyBuildCancelled, CComVariant(), CComVariant());
    return 0;
  }
  return DefWindowProcA(wnd, message, wParam, lParam);
}

TEST_F(OsmoCfgBridgeTest, ABuildCancelWhileACommandRunsEndsItAndFailsTheStep) {
  StartUp();
  // Both checks are "0", so an exit code could not fail the step; the expected -1 can come from
  // the cancel alone.
  Commands({{"sleep 600", "0"}, {"echo never", "0"}});
  WNDCLASSA wc{};
  wc.lpfnWndProc = &CancelWindowProc;
  wc.lpszClassName = "OsmoCfgCancelTest";
  RegisterClassA(&wc);
  HWND wnd = CreateWindowExA(0, "OsmoCfgCancelTest", "", 0, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(wnd);
  // Waiting in the queue: the step's first slice delivers it.
  PostMessageA(wnd, WM_USER + 1, 0, reinterpret_cast<LPARAM>(command_));
  const auto start = std::chrono::steady_clock::now();
  Notify(kRequest, CComVariant(LONG(1)), CComVariant("p"));
  // The command would sleep for 600 seconds. Ending within 300 shows that it was cut short, with
  // ample room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(300));
  EXPECT_EQ(Calls("CallNotify"), (std::vector<std::string>{"CallNotify(0x3105, -1, , 0)"}));
  EXPECT_TRUE(Calls("build.AddBuildMessage").empty()) << wiztest::Joined(log_);
  EXPECT_FALSE(osmocfg::Bridge().cancelled) << "the next step starts afresh";
  DestroyWindow(wnd);
}

TEST_F(OsmoCfgBridgeTest, ACfgFileOpensInTheEditorTheTablesChoose) {
  StartUp();
  // Another CPU: the IDE's source editor, kind 7.
  cpu_ = "Vorn";
  Notify(osmocfg::kNotifyOpenFileAsType, CComVariant("C:\\Prj\\a.cfg"), CComVariant());
  EXPECT_EQ(Calls("source.OpenSource"), (std::vector<std::string>{"source.OpenSource(7, C:\\Prj\\a.cfg, , 1, -1)"}));

  // A jump from the output window when the table gives the source editor:
  // handed back with the tab's marked line.
  cpu_ = "QuorA";
  log_.clear();
  Notify(kJump, CComVariant("C:\\Prj\\a.cfg"), CComVariant(LONG(12)));
  // The 4 comes from the faked GetMarkedLine, not from the 12 that the jump carried.
  EXPECT_EQ(Calls("CallNotify"), (std::vector<std::string>{"CallNotify(0x3003, 4, , 0)"}));
  // "Build" is the name that GetActiveTabName returned through its out argument, so the tab is
  // looked up before its marked line.
  EXPECT_EQ(Calls("output.GetMarkedLine"), (std::vector<std::string>{"output.GetMarkedLine(Build, 0)"}));
  EXPECT_TRUE(Calls("source.").empty());

  // The configurator editor chosen, a QuorA project, a plain open: the
  // editor starts with the line and the quoted path.
  const std::string editor = OSMOCFG_STANDINS;
  std::string folder = "Z:" + editor;
  for (char& c : folder)
    if (c == '/') c = '\\';
  ASSERT_TRUE(osmocfg::SetEditByOsmoCfgEditor(true));
  ASSERT_TRUE(osmocfg::SetFolderOfOsmoCfgEditor(folder));
  const std::string record = sandbox().native("editor.log");
  // Set before the open, so that the editor process inherits it and knows where to record its
  // arguments.
  setenv("OSMOCFGEDITOR_LOG", record.c_str(), 1);
  log_.clear();
  Notify(osmocfg::kNotifyOpenFileAsType, CComVariant("C:\\Prj\\a.cfg"), CComVariant());
  std::string line;
  // The editor is a separate process and may write its record after Notify has returned. The loop
  // looks up to 3000 times, 10 ms apart, so about 30 seconds at most.
  for (int i = 0; i < 3000 && line.empty(); ++i) {
    std::ifstream in(record);
    std::getline(in, line);
    if (line.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  unsetenv("OSMOCFGEDITOR_LOG");
  // A plain open carries no line number and yields "/j1".
  EXPECT_EQ(line, "/j1 C:\\Prj\\a.cfg");
  EXPECT_TRUE(Calls("source.").empty());
}

TEST_F(OsmoCfgBridgeTest, TheCommandsNeedAQuorAProjectAndNoBuild) {
  StartUp();
  EXPECT_TRUE(osmocfg::CommandsEnabled());
  LONG flags = 0;
  ASSERT_EQ(command_->QueryCmdUI(osmocfg::kCmdConfigurationSettings, &flags, nullptr), S_OK);
  EXPECT_EQ(flags, 1);
  // A value that the command would not set itself, so an unchanged 0x22 proves that a foreign id's
  // flags are not touched.
  flags = 0x22;
  ASSERT_EQ(command_->QueryCmdUI(36612, &flags, nullptr), S_OK);
  EXPECT_EQ(flags, 0x22) << "another id is left as it was";
  cpu_ = "Quor";
  EXPECT_FALSE(osmocfg::CommandsEnabled());
  // The family is put back first, so the running build scripted next is the only reason left for
  // the commands to be disabled.
  cpu_ = "QuorA";
  build_.On("IsBuilding", [](std::vector<VARIANT*>& args, VARIANT*) {
    wiztest::SetOutLong(args[0], 1);
    return S_OK;
  });
  EXPECT_FALSE(osmocfg::CommandsEnabled());
}

}  // namespace
