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
// The same with the program built in the Release configuration.
struct TraceReleaseScript : TraceScript {
  static void Prepare(Road& road) { road.BuildWorkspace("w", kMain, "Release"); }
};

template <class Script>
class TraceWindowOnSimulatorT : public RoadSuite<Script> {
 protected:
  void ExpectTheWindowOpensHidesAndReopens() {
    const auto& session = *RoadSuite<Script>::session_;
    auto& t = this->t_;
    const std::string& context = this->context_;
    EXPECT_TRUE(session.ended) << context;
    // Connected: its service answers (the trace window is never docked).
    EXPECT_EQ(t["trace.docking"].substr(0, 10), "0x80004005") << context;
    EXPECT_EQ(t["trace.before"], "0") << context;
    EXPECT_EQ(t["connect.connected"], "1") << context;
    EXPECT_EQ(t["trace.closed.cmdui39390"].substr(0, 3), "0x5") << context;
    EXPECT_EQ(t["trace.open"], "1") << context;
    EXPECT_EQ(t["trace.open.cmdui39390"].substr(0, 3), "0x3") << context;
    EXPECT_EQ(t["trace.hidden"], "1 1") << context;
    EXPECT_EQ(t["trace.hidden.cmdui39390"].substr(0, 3), "0x5") << context;
    EXPECT_EQ(t["trace.again"], "1 1") << context;
    // The frame's tool bar is shown (VT_BOOL true).
    EXPECT_EQ(t["trace.toolbar"], "0x0 11 -1") << context;
    EXPECT_EQ(session.host.find("message box without a queued answer"), std::string::npos) << context;
  }
};

using TraceWindowOnSimulator = TraceWindowOnSimulatorT<TraceScript>;
using TraceWindowOnSimulatorRelease = TraceWindowOnSimulatorT<TraceReleaseScript>;

TEST_F(TraceWindowOnSimulator, TheWindowCommandOpensHidesAndReopensTheTraceWindow) {
  ExpectTheWindowOpensHidesAndReopens();
}

TEST_F(TraceWindowOnSimulatorRelease, AReleaseProgramsSessionOpensHidesAndReopensTheTraceWindow) {
  ExpectTheWindowOpensHidesAndReopens();
}

}  // namespace
