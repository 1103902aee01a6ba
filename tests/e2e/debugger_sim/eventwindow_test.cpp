// TriggerView on the simulator: the start list connects it in the real
// host, and in a session stopped at a break its command opens the event
// window, which lists no events (the break is the breakpoint window's)
// and offers only a new event (simeventwindow.cpp).  The simulator has no
// event points ([Event] EventNum=0): events and groups are proven on doubles.
#include <gtest/gtest.h>

#include "road.h"

namespace {

using namespace simroad;

struct EventWindowScript {
  static constexpr const char* kName = "eventwindow";
  static std::vector<std::string> Extra() { return {}; }
  static void Prepare(Road& road) { road.BuildWorkspace("w", kMain); }
};

class EventWindowOnSimulator : public RoadSuite<EventWindowScript> {};

TEST_F(EventWindowOnSimulator, TheEventWindowOpensWithOnlyTheBlankRow) {
  EXPECT_TRUE(session_->ended) << context_;
  ASSERT_EQ(t_["break1.stopped"], "1") << context_;
  EXPECT_EQ(t_["eventwindow.cmdui39324"].substr(0, 3), "0x1") << context_;
  EXPECT_EQ(t_["eventwindow.caption"], "Events") << context_;
  EXPECT_EQ(t_["eventwindow.rows"], "1") << context_;
  EXPECT_EQ(t_["eventwindow.first"], "[" + std::string(29, ' ') + "]") << context_;
  // New, delete, the toggle, sequence, AND/OR: the new-event button and
  // the toggle, which keeps its state while the target is stopped.
  EXPECT_EQ(t_["eventwindow.buttons"], "10100") << context_;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
}

}  // namespace
