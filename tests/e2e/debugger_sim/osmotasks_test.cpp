// OsmoView over the Vorn kernel fixture program on the simulator: C tasks
// and an assembler module with the kernel's tables (the counts as public
// EQU values, the definition and control areas as labels, the kernel
// version, the event entry and a vector).  The driver opens the task window
// after the load, runs to a break in main and stops (simosmotasks.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "road.h"

namespace {

using namespace simroad;

std::string OsmoFixtureText(const char* name) {
  std::ifstream in(std::string(ZELT_SOURCE_DIR) + "/windows/osmoview/testdata/vorn/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// main.c's line of the loop in main.
int OsmoBreakLine() {
  std::istringstream in(OsmoFixtureText("main.c"));
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.find("counter++") != std::string::npos) return number;
  }
  return 0;
}

struct OsmoTasksScript {
  static constexpr const char* kName = "osmotasks";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_OSMOLINE=" + std::to_string(OsmoBreakLine())}; }
  static void Prepare(Road& road) {
    road.BuildWorkspace("w", {{"main.c", OsmoFixtureText("main.c")}, {"kernel.asm", OsmoFixtureText("kernel.asm")}});
  }
};

class OsmoTasksOnSimulator : public RoadSuite<OsmoTasksScript> {};

TEST_F(OsmoTasksOnSimulator, TheTaskWindowListsTheFixturesTasksAtABreak) {
  ASSERT_NE(road_->Symbol("TCB"), 0u) << road_->build_;
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["connect.connected"], "1") << context_;
  EXPECT_NE(t_["osmotasks.cmdui54150"].substr(0, 3), "0x0") << context_;  // a reader: the command is on
  // The simulator has no capture target: the tracker stays off.
  EXPECT_EQ(t_["osmotasks.cmdui54162"].substr(0, 3), "0x0") << context_;
  EXPECT_EQ(t_["break.stopped"], "1") << context_;
  EXPECT_EQ(t_["break.line"], std::to_string(OsmoBreakLine())) << context_;
  EXPECT_EQ(t_["tasks.rows"], "3") << context_;
  const std::vector<std::string> rows = t_.All("tasks.row");
  ASSERT_EQ(rows.size(), 3u) << context_;
  // Named after their start routines; task 1 runs, task 2 is ready, task 3 dormant.
  EXPECT_NE(rows[0].find("task_idle|1|1|TTS_RUN"), std::string::npos) << context_;
  EXPECT_NE(rows[1].find("task_worker|2|2|TTS_RDY"), std::string::npos) << context_;
  EXPECT_NE(rows[2].find("task_logger|3|"), std::string::npos) << context_;
  EXPECT_NE(rows[2].find("TTS_DMT"), std::string::npos) << context_;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
}

TEST_F(OsmoTasksOnSimulator, TheInterruptListNamesTheVectorsHandler) {
  bool found = false;
  for (const std::string& row : t_.All("interrupts.row")) found = found || row.find("irq_timer") != std::string::npos;
  EXPECT_TRUE(found) << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
}

}  // namespace

namespace {

// A user's Cue script that connects and writes the kernel's core dump
// through OsmoView's CoreDump object (simcue.cpp runs it).
struct OsmoCoreDumpScript {
  static constexpr const char* kName = "cue";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_CUE=C:\\w\\dump.zis"}; }
  static void Prepare(Road& road) {
    OsmoTasksScript::Prepare(road);
    road.box().writeFile("w/dump.zis",
                         "Debugger.Connect\r\n"
                         "CoreDump.CoreDump\r\n"
                         "Cue.AddLogString \"cue.dumped: 1\"\r\n");
  }
};

class OsmoCoreDumpOnSimulator : public RoadSuite<OsmoCoreDumpScript> {};

TEST_F(OsmoCoreDumpOnSimulator, ACueScriptWritesOneLineAFixtureTask) {
  EXPECT_EQ(t_["cue.ended"], "1") << context_;
  EXPECT_EQ(t_["cue.dumped"], "1") << context_;
  // The host's current folder: the workspace's.
  fs::path dump;
  for (const auto& e : fs::recursive_directory_iterator(road_->box().root()))
    if (e.path().filename() == "OsmoDATA.txt") dump = e.path();
  ASSERT_FALSE(dump.empty()) << context_;
  EXPECT_EQ(dump.parent_path(), fs::path(road_->box().root()) / "w") << dump;
  std::ifstream in(dump, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string lines = text.str();
  EXPECT_EQ(0u, lines.find("_task_idle 1 1 TTS_RUN ")) << lines << context_;
  EXPECT_NE(std::string::npos, lines.find("\r\n_task_worker 2 2 TTS_RDY ")) << lines;
  EXPECT_NE(std::string::npos, lines.find("\r\n_task_logger 3 3 TTS_DMT ")) << lines;
  std::size_t count = 0;
  for (std::size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at + 2)) ++count;
  EXPECT_EQ(3u, count) << lines;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
}

}  // namespace
