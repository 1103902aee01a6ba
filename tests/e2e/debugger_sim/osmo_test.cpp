// OsmoView on the simulator: a program that carries the Osmo kernel's
// event symbol ("OsmoC_EVT") makes the debugger server connect the add-in
// from System/Target_Dependent (the Vorn processor definitions name it a
// conditional add-in); its RTOS popup joins the View menu with the Vorn
// kernel's nine commands and goes again with the session (simosmo.cpp).
#include <gtest/gtest.h>

#include <string>

#include "road.h"

namespace {

using namespace simroad;

constexpr const char* kKernelMain =
    "int OsmoC_EVT;\n"
    "int counter;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) counter++;\n"
    "}\n";

struct OsmoScript {
  static constexpr const char* kName = "osmo";
  static std::vector<std::string> Extra() { return {}; }
  static void Prepare(Road& road) { road.BuildWorkspace("w", kKernelMain); }
};

class OsmoViewOnSimulator : public RoadSuite<OsmoScript> {};

TEST_F(OsmoViewOnSimulator, AKernelProgramBringsTheRtosMenuForItsSession) {
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["connect.connected"], "1") << context_;
  EXPECT_EQ(t_["osmo.before.window"], "<none>") << context_;
  // Connected as a conditional add-in: the server's notice names its cookie.
  EXPECT_NE(t_["connect.notes"].find("0x2004"), std::string::npos) << context_;
  EXPECT_EQ(t_["osmo.window"], "RTOS") << context_;
  EXPECT_EQ(t_["osmo.menu"], "54150 54151 54152 54153 54156 54157 54160 54162 - 54163") << context_;
  // No kernel reader yet: every command is off.
  EXPECT_EQ(t_["osmo.cmdui54150"].substr(0, 3), "0x0") << context_;
  EXPECT_EQ(t_["osmo.cmdui54163"].substr(0, 3), "0x0") << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
  EXPECT_EQ(t_["osmo.after.window"], "<none>") << context_;
  EXPECT_EQ(t_["osmo.after.menu"], "<none>") << context_;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
}

}  // namespace
