// The source window on the real debugger server and the simulator: a
// breakpoint's tag, lines typed above it and saved (the server's event
// follows), and the file changed outside while the window is clean and
// while it is modified (simsource.cpp plays the user).
#include <gtest/gtest.h>

#include <string>

#include "road.h"

namespace {

using namespace simroad;

class SourceWindowOnSimulator : public zt::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    road_ = new Road();
    session_ = new Road::Session(road_->Run("source", "w", {"ZELT_E2E_SOURCE=C:\\w\\p\\main.c"}));
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
    delete road_;
    road_ = nullptr;
  }
  void SetUp() override {
    t_ = Transcript(session_->transcript);
    context_ = "\n--- transcript\n" + session_->transcript + "--- host (end)\n" +
               session_->host.substr(session_->host.size() > 3000 ? session_->host.size() - 3000 : 0);
  }
  // The marks on a line of a "line:image@layer,... line:..." list.
  static std::string MarksOn(const std::string& marks, int line) {
    const std::string key = std::to_string(line) + ":";
    std::size_t at = (" " + marks).find(" " + key);
    if (at == std::string::npos) return "";
    at += key.size();
    return marks.substr(at, marks.find(' ', at) - at);
  }

  static Road* road_;
  static Road::Session* session_;
  Transcript t_{""};
  std::string context_;
};

Road* SourceWindowOnSimulator::road_ = nullptr;
Road::Session* SourceWindowOnSimulator::session_ = nullptr;

TEST_F(SourceWindowOnSimulator, TheSessionRunsToItsEnd) {
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["open"], "0x0 1") << context_;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
}

// The breakpoint's tag follows the typed lines; the save hands the new line
// to the server, whose event then answers it.
TEST_F(SourceWindowOnSimulator, LinesTypedAboveABreakpointMoveItsTagAndTheSaveMovesItsEvent) {
  ASSERT_EQ(t_["break.add"], "0x0") << context_;
  EXPECT_NE(MarksOn(t_["marks.opened"], kLineB), "") << context_;
  EXPECT_EQ(MarksOn(t_["marks.typed"], kLineB), "") << context_;
  EXPECT_EQ(MarksOn(t_["marks.typed"], kLineB + 3), MarksOn(t_["marks.opened"], kLineB)) << context_;
  EXPECT_EQ(t_["save"], "0x0 0") << context_;
  EXPECT_EQ(t_["commit.lines"], "0x0 " + std::to_string(kLineB + 3) + " " + std::to_string(kLineB + 3)) << context_;
  // The loaded program has no code at the new line: the event stays, unassigned (kind 8), and
  // its tag stays on the line.
  EXPECT_EQ(t_["commit.kind"], "0x0 8") << context_;
  EXPECT_NE(MarksOn(t_["marks.saved"], kLineB + 3), "") << context_;
  EXPECT_EQ(MarksOn(t_["marks.saved"], kLineB), "") << context_;
  // The tag shows the server's picture of the event, after the tag images:
  // the same offset from the picture index before and after the change.
  const int opened = std::stoi(MarksOn(t_["marks.opened"], kLineB));
  const int saved = std::stoi(MarksOn(t_["marks.saved"], kLineB + 3));
  const int before = std::stoi(t_["picture.opened"]), after = std::stoi(t_["picture.saved"]);
  ASSERT_GE(before, 0) << context_;
  ASSERT_GE(after, 0) << context_;
  EXPECT_NE(before, after) << "a break and an unassigned event have pictures of their own";
  EXPECT_GT(opened - before, 0) << context_;
  EXPECT_EQ(opened - before, saved - after) << context_;
}

// With reloading on, a clean window takes the outside change silently; a
// modified one asks (0x10060003), keeps its text on No and does not ask
// again for the same file time.
TEST_F(SourceWindowOnSimulator, AFileChangedOutsideReloadsWhenCleanAndAsksOnceWhenModified) {
  ASSERT_EQ(t_["autoreload"], "0x0") << context_;
  ASSERT_EQ(t_["clean.changed"], "1") << context_;
  EXPECT_EQ(t_["clean.boxes"], "") << context_;
  const std::string reloaded = t_["clean.tail"];
  EXPECT_EQ(reloaded.substr(reloaded.find(' ') + 1), "int outside1;") << context_;
  ASSERT_EQ(t_["modified.changed"], "1") << context_;
  const std::string asked = t_["modified.boxes"];
  EXPECT_NE(asked.find("C:\\w\\p\\main.c"), std::string::npos) << context_;
  EXPECT_EQ(asked.find('|'), std::string::npos) << "one question: " << asked;
  EXPECT_EQ(t_["modified.tail"], reloaded) << context_;
  EXPECT_EQ(t_["modified.again"], "") << context_;
}

}  // namespace
