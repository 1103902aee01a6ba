// SymStore's evaluator reads registers through the real debugger server on
// the simulator (simsymreg.cpp plays the session): at a break, "$PC" and
// "$PC$0" are the stop's program counter, and the stack pointer and status
// register are what the register command reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "road.h"

namespace {

using namespace simroad;

struct SymRegScript {
  static constexpr const char* kName = "symreg";
  static std::vector<std::string> Extra() { return {}; }
  static void Prepare(Road&) {}
};

class SymRegOnSimulator : public RoadSuite<SymRegScript> {};

TEST_F(SymRegOnSimulator, RegistersEvaluateToTheStopsValues) {
  ASSERT_TRUE(session_->ended) << context_;
  ASSERT_EQ(t_["break1.stopped"], "1") << context_;
  ASSERT_EQ(t_["break1.line"], std::to_string(kLineB)) << context_;
  const std::string pc = t_["symreg.pc"];
  ASSERT_NE(pc, "0") << context_;
  ASSERT_NE(pc, "-1") << context_;
  EXPECT_EQ(t_["symreg.eval.pc"], pc) << context_;
  EXPECT_EQ(t_["symreg.eval.pcbank"], pc) << context_;
  EXPECT_EQ(t_["symreg.eval.xsp"], t_["symreg.xsp"]) << context_;
  EXPECT_EQ(t_["symreg.eval.sr"], t_["symreg.sr"]) << context_;
  EXPECT_EQ(t_["symreg.eval.nope"].rfind("error ", 0), 0u) << "an unknown register fails" << context_;
}

}  // namespace
