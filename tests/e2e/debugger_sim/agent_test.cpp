// PilotAgent's debug item on the real debugger server, SymStore and the
// simulator (simagent.cpp plays the window): a line of the road's source
// resolves to the address the break there stops at, the break is found at
// the item and is enabled, and a word of the line is a variable that the
// watch window takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "road.h"

namespace {

using namespace simroad;

struct AgentScript {
  static constexpr const char* kName = "agent";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_SOURCE=C:\\w\\p\\main.c"}; }
  static void Prepare(Road&) {}
};

class AgentItemOnSimulator : public RoadSuite<AgentScript> {};

TEST_F(AgentItemOnSimulator, ALineItemHasTheAddressTheBreakThereStopsAt) {
  ASSERT_TRUE(session_->ended) << context_;
  ASSERT_EQ(t_["agent.item"], "1") << context_;
  EXPECT_EQ(t_["agent.fill"], "0x0") << context_;
  EXPECT_EQ(t_["agent.line.attribute"], "2") << context_;
  EXPECT_EQ(t_["agent.line.dataok"], "-1") << context_;
  EXPECT_EQ(t_["agent.line.sourcefile"], "C:\\w\\p\\main.c") << context_;
  ASSERT_EQ(t_["break1.stopped"], "1") << context_;
  EXPECT_EQ(t_["break1.line"], std::to_string(kLineB)) << context_;
  EXPECT_NE(t_["agent.line.address"], "0xFFFFFFFF") << context_;
  EXPECT_EQ(t_["agent.line.address"], t_["break1.pc"]) << context_;
  EXPECT_EQ(t_["agent.line.endaddress"], t_["break1.pc"]) << context_;
  EXPECT_EQ(t_["agent.line.size"], "1") << context_;
}

TEST_F(AgentItemOnSimulator, TheRoadsBreakIsTheOneBreakAtTheLineAndItIsEnabled) {
  EXPECT_EQ(t_["agent.before.breakset"], "0x1 0") << context_;
  EXPECT_EQ(t_["agent.before.breakenable"], "0x80049300 -1") << context_;
  EXPECT_EQ(t_["agent.after.breakset"], "0x0 1") << context_;
  EXPECT_EQ(t_["agent.after.breakenable"], "0x0 1") << context_;
}

TEST_F(AgentItemOnSimulator, AWordOfTheLineIsAVariableThatTheWatchWindowTakes) {
  EXPECT_EQ(t_["agent.word.fill"], "0x0") << context_;
  EXPECT_EQ(t_["agent.word.attribute"], "0") << context_;
  EXPECT_EQ(t_["agent.word.string"], "counter") << context_;
  EXPECT_EQ(t_["agent.word.address"], "0x" + Road::Hex(road_->Symbol("_counter"))) << context_;
  EXPECT_EQ(t_["agent.word.watchstate"], "1") << context_;
  EXPECT_EQ(t_["agent.word.watch"], "0x0") << context_;
}

TEST_F(AgentItemOnSimulator, ALinesCommandsSetASoftwareBreakAndShowTheLineInTheMemoryWindow) {
  EXPECT_EQ(t_["agent.cmd.fill"], "0x0") << context_;
  EXPECT_EQ(t_["agent.cmd.address"], t_["break1.pc"]) << context_;
  // No break yet: set one is enabled, disabling one is not.
  EXPECT_EQ(t_["agent.cmd.before"], "1 0") << context_;
  EXPECT_EQ(t_["agent.cmd.softbreak"], "0x0") << context_;
  EXPECT_EQ(t_["agent.cmd.after"], "0 1") << context_;
  EXPECT_EQ(t_["agent.cmd.breakset"], "0x0 1") << context_;
  EXPECT_EQ(t_["agent.cmd.memorystate"], "1") << context_;
  EXPECT_EQ(t_["agent.cmd.memory"], "0x0") << context_;
  const std::string shown = t_["agent.cmd.memory.address"];
  ASSERT_FALSE(shown.empty()) << context_;
  EXPECT_EQ(std::strtoul(shown.c_str(), nullptr, 16), std::strtoul(t_["agent.cmd.address"].c_str(), nullptr, 16))
      << context_;
}

}  // namespace
