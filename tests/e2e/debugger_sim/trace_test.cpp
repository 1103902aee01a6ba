// HistView on the simulator: the start list connects it in the real host,
// and in a debug session its window command opens the trace window, hides
// it and shows the same window again (simtrace.cpp).  Trace records need a
// trace module of the simulator; the document is proven on doubles.
#include <gtest/gtest.h>

#include "road.h"

namespace {

using namespace simroad;

struct TraceScript {
  static constexpr const char* kName = "trace";
  static std::vector<std::string> Extra() { return {}; }
  static void Prepare(Road& road) { road.BuildWorkspace("w", kMain); }
};

class TraceWindowOnSimulator : public RoadSuite<TraceScript> {};

TEST_F(TraceWindowOnSimulator, TheWindowCommandOpensHidesAndReopensTheTraceWindow) {
  EXPECT_TRUE(session_->ended) << context_;
  // Connected: its service answers (the trace window is never docked).
  EXPECT_EQ(t_["trace.docking"].substr(0, 10), "0x80004005") << context_;
  EXPECT_EQ(t_["trace.before"], "0") << context_;
  EXPECT_EQ(t_["connect.connected"], "1") << context_;
  EXPECT_EQ(t_["trace.closed.cmdui39390"].substr(0, 3), "0x5") << context_;
  EXPECT_EQ(t_["trace.open"], "1") << context_;
  EXPECT_EQ(t_["trace.open.cmdui39390"].substr(0, 3), "0x3") << context_;
  EXPECT_EQ(t_["trace.hidden"], "1 1") << context_;
  EXPECT_EQ(t_["trace.hidden.cmdui39390"].substr(0, 3), "0x5") << context_;
  EXPECT_EQ(t_["trace.again"], "1 1") << context_;
  // The frame's tool bar is shown (VT_BOOL true).
  EXPECT_EQ(t_["trace.toolbar"], "0x0 11 -1") << context_;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
}

}  // namespace
