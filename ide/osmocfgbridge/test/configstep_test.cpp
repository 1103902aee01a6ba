// The configuration step: macros, message lines with jump tags, the
// step's answers and the commands run through batch files.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "configstep.h"
#include "testkit/sandbox.h"

namespace {

using osmocfg::COsmoCfgProfile;

// "$(tool)" finds "Tool", as the case of a name does not matter. The quoted "$(PROJDIR)" stays as
// written, the unknown "$(none)" turns into nothing and leaves the "x" behind it, and "$(open",
// which has no closing parenthesis, is copied unchanged.
TEST(OsmoCfgStep, MacrosExpandOutsideQuotesOnly) {
  const std::vector<std::string> names = {"PROJDIR", "Tool"}, values = {"C:\\Prj", "cfg.exe"};
  EXPECT_EQ(osmocfg::ExpandMacros("$(tool) $(PROJDIR)\\a \"$(PROJDIR)\" $(none)x $(open", names, values),
            "cfg.exe C:\\Prj\\a \"$(PROJDIR)\" x $(open");
}

TEST(OsmoCfgStep, MessageLinesCarryTheirFileAndLine) {
  const auto exists = [](const std::string& f) { return f == "C:\\p\\a.cfg"; };
  const struct {
    const char* text;
    bool tagged;
    const char* file;
    long line;
  } cases[] = {
      {"\"C:\\p\\a.cfg\",12: xx-Warning-W1: text", true, "C:\\p\\a.cfg", 12},
      {"C:\\p\\a.cfg 7 : xx-Error-E2: text", true, "C:\\p\\a.cfg", 7},
      {"\"C:\\p\\b.cfg\",12: xx-Warning-W1: text", false, "", 0},
      {"\"C:\\p\\a.cfg\",3: osmocfg-Fatal-F1: stop", true, "C:\\p\\main.cfg", 1},
      {"\"C:\\p\\a.cfg\",12: xx-Note-N1: text", false, "", 0},
      {"\"C:\\p\\a.cfg\",12: no second part", false, "", 0},
      {"alone: xx-Error-E1: text", false, "", 0},
      {"plain output", false, "", 0},
  };
  for (const auto& c : cases) {
    const osmocfg::MessageLine m = osmocfg::ParseMessageLine(c.text, "C:\\p\\main.cfg", exists);
    EXPECT_EQ(m.tagged, c.tagged) << c.text;
    // File and line are compared for tagged rows alone; the values in the other rows are
    // placeholders.
    if (c.tagged) {
      EXPECT_EQ(m.file, c.file) << c.text;
      EXPECT_EQ(m.line, c.line) << c.text;
    }
  }
}

class FakeStepHost : public osmocfg::StepHost {
 public:
  std::vector<std::string> ProjectFiles() override { return projectFiles; }
  std::vector<std::string> InputFiles() override { return inputs; }
  std::string FirstConfigFile() override { return "C:\\Prj\\main.cfg"; }
  void Macros(std::vector<std::string>& names, std::vector<std::string>& values) override {
    names = {"PROJDIR"};
    values = {"C:\\Prj"};
  }
  void AddBuildMessage(const std::string& file, long line, const std::string& text, long kind) override {
    messages.push_back(file + "|" + std::to_string(line) + "|" + text + "|" + std::to_string(kind));
  }
  std::string NotInProjectText() override { return "not in the project"; }
  // Cancelled from the start, or once the file `cancelWhen` exists.
  bool PumpAndCancelled() override { return cancelled || (!cancelWhen.empty() && std::filesystem::exists(cancelWhen)); }

  // By default the generated file belongs to the project and the configuration file is the one
  // input; a test overwrites these before it runs the step.
  std::vector<std::string> projectFiles = {"C:\\Prj\\gen.c"}, inputs = {"C:\\Prj\\main.cfg"}, messages;
  bool cancelled = false;
  std::string cancelWhen;
};

class OsmoCfgStepTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    sandbox().writeFile("Prj/main.cfg", "cfg");
    // The profile starts without commands, so a step has nothing to run until Commands adds some.
    sandbox().writeFile("Prj/p.ocg", "[FILES]\nLINECOUNT=\"1\"\n0=\"gen.c\"\n");
  }
  // Rewriting the profile also renews its file time. Since the profile counts as an input, a test
  // that depends on ages must set its age again afterwards.
  void Commands(const std::vector<std::pair<std::string, std::string>>& entries) {
    COsmoCfgProfile profile("C:\\Prj\\p.ocg");
    profile.WriteValue("COMMANDS", "LINECOUNT", std::to_string(entries.size()));
    profile.WriteValue("ERRORCHECKS", "LINECOUNT", std::to_string(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      profile.WriteValue("COMMANDS", std::to_string(i), entries[i].first);
      profile.WriteValue("ERRORCHECKS", std::to_string(i), entries[i].second);
    }
  }
  // Negative seconds move the file's time into the past, positive ones into the future; 100 puts
  // it 100 seconds ahead of now.
  void Age(const char* file, int seconds) {
    namespace fs = std::filesystem;
    fs::last_write_time(sandbox().native(file), fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }
  // Runs the step with a runner that records the commands and answers the
  // exit codes in order.
  osmocfg::StepAnswer Step(long mode, std::vector<long> codes) {
    // A new profile object for each step, opened on the file that Commands has written.
    COsmoCfgProfile profile("C:\\Prj\\p.ocg");
    size_t next = 0;
    return osmocfg::RunConfigurationStep(mode, profile, host,
                                         [&](const std::string&, const std::string& command, const std::string&,
                                             const std::string&, osmocfg::StepHost&) {
                                           ran.push_back(command);
                                           // Commands beyond the end of the list succeed with 0,
                                           // so an empty list means that every command succeeds.
                                           // `ran` keeps growing from step to step until a test
                                           // clears it.
                                           return next < codes.size() ? codes[next++] : 0L;
                                         });
  }
  FakeStepHost host;
  std::vector<std::string> ran;
};

TEST_F(OsmoCfgStepTest, QueryAnswersTheOutOfDateFilesAndModeZeroRunsOnlyWhenOneIs) {
  // gen.c does not exist yet, and a missing generated file counts as out of date.
  osmocfg::StepAnswer a = Step(2, {});
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.text, "C:\\Prj\\gen.c\n") << "missing";
  sandbox().writeFile("Prj/gen.c", "");
  Age("Prj/main.cfg", -100);
  Age("Prj/p.ocg", -100);
  Commands({{"cfg $(PROJDIR)", "1"}});
  // Commands has just written the profile anew, which undid the age set above. With both inputs at
  // -100 and gen.c at +100, the generated file is newer than each of them.
  Age("Prj/p.ocg", -100);
  Age("Prj/gen.c", 100);
  a = Step(0, {});
  EXPECT_EQ(a.code, 0);
  EXPECT_TRUE(ran.empty()) << "every generated file is newer than every input";
  // Mode 1 runs the commands even though nothing is out of date, with the macro expanded from the
  // host's values.
  a = Step(1, {});
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"cfg C:\\Prj"}));
}

TEST_F(OsmoCfgStepTest, AFailedCommandStopsTheStepOnlyWhenItsCheckIsOne) {
  Commands({{"first", "1"}, {"second", "0"}, {"", "1"}, {"third", "0"}});
  // The first command's exit code 1 meets the check "1": the step ends and "second" is never
  // handed to the runner.
  EXPECT_EQ(Step(1, {1}).code, -1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  ran.clear();
  // The empty command does not reach the runner and so uses up no code: "first" gets 0, "second"
  // and "third" get 1 each. Both of those have the check "0", so the step still answers 0.
  EXPECT_EQ(Step(1, {0, 1, 1}).code, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"})) << "the empty command is skipped";
}

TEST_F(OsmoCfgStepTest, AGeneratedFileOutsideTheProjectFailsTheStep) {
  // The profile generates gen.c, which this list lacks. The step then fails before its first
  // command, with one message that names no file or line.
  host.projectFiles = {"C:\\Prj\\other.c"};
  Commands({{"first", "1"}});
  const osmocfg::StepAnswer a = Step(1, {});
  EXPECT_EQ(a.code, -1);
  EXPECT_TRUE(a.notInProject);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(host.messages, (std::vector<std::string>{"|0|not in the project|16"}));
}

TEST_F(OsmoCfgStepTest, CommandsRunThroughBatchFilesThatAreGoneAfterwards) {
  // The file has to exist, or the warning line printed below would get no jump tag.
  sandbox().writeFile("Prj/a.cfg", "");
  Commands({{"echo plain line", "0"},
            {"echo \"C:\\Prj\\a.cfg\",12: xx-Warning-W1: careful 1>&2", "0"},
            {"exit 1", "1"},
            {"echo never", "0"}});
  COsmoCfgProfile profile("C:\\Prj\\p.ocg");
  EXPECT_EQ(osmocfg::RunConfigurationStep(1, profile, host).code, -1);
  EXPECT_EQ(host.messages, (std::vector<std::string>{
                               "|0|plain line|0",
                               "C:\\Prj\\a.cfg|12|\"C:\\Prj\\a.cfg\",12: xx-Warning-W1: careful|16",
                           }));
  for (const auto& entry : std::filesystem::directory_iterator(sandbox().native("Prj")))
    EXPECT_NE(entry.path().extension(), ".bat") << entry.path();
}

TEST_F(OsmoCfgStepTest, ACancelledBuildEndsTheCommand) {
  // The cancel is already set when the command starts. Both checks are "0", so the -1 below is
  // owed to the cancel and not to an exit code.
  host.cancelled = true;
  // A command that would run for minutes: the cancel seen while it runs
  // ends it.
  Commands({{"sleep 600", "0"}, {"echo never", "0"}});
  COsmoCfgProfile profile("C:\\Prj\\p.ocg");
  EXPECT_EQ(osmocfg::RunConfigurationStep(1, profile, host).code, -1);
  EXPECT_TRUE(host.messages.empty());
  for (const auto& entry : std::filesystem::directory_iterator(sandbox().native("Prj")))
    EXPECT_NE(entry.path().extension(), ".bat") << entry.path();
}

// The configurator the batch file started ends with it (the batch runs in
// a job of its own).
TEST_F(OsmoCfgStepTest, ACancelEndsTheProgramTheBatchStarted) {
  const std::string started = sandbox().native("started");
  // The same path is given to the program, which creates the file, and to the host, which cancels
  // once the file exists. The cancel therefore cannot come before the program is running.
  host.cancelWhen = started;
  Commands({{std::string(OSMOCFG_STANDINS) + "/osmocfg --started " + started + " --hold", "0"}});
  COsmoCfgProfile profile("C:\\Prj\\p.ocg");
  EXPECT_EQ(osmocfg::RunConfigurationStep(1, profile, host).code, -1);
  std::ifstream in(started);
  pid_t pid = 0;
  in >> pid;
  // Zero means that no process id could be read. Stopping here also keeps the calls below from
  // using kill with 0, which addresses the test's own process group.
  ASSERT_GT(pid, 0);
  bool gone = false;
  for (int waited = 0; !gone && waited < 60000; waited += 10) {
    // Signal 0 sends nothing and just tests whether the process exists. ESRCH says it is gone;
    // another error, such as a missing permission, would not prove that. The wait is limited to
    // about 60 seconds.
    gone = kill(pid, 0) != 0 && errno == ESRCH;
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone) << "the configurator outlived the cancel";
  // Keeps a surviving program from running on after the failed test.
  if (!gone) kill(pid, SIGKILL);
}

}  // namespace
