// The Auto Variable window after a step out: main's local that takes the
// callee's result is shown with its value at the return, where its register
// already holds it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "simsession.h"
#include "sourcemarks.h"

namespace {

using gui::AutoRows;
using gui::Tree;

class GuiAutoVariables : public gui::SimulatorSessionTest {};

TEST_F(GuiAutoVariables, AfterAStepOutTheCallersLocalShowsTheResult) {
  NewProject();
  AddingProgram();
  EnterSession();
  OpenMain();
  RunTo(kAddLine);
  key("shift+F11");
  StoppedOn(kAddCallLine);
  ASSERT_TRUE(menu("View>Auto Variable"));
  std::vector<std::pair<std::string, std::string>> rows;
  std::string total;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows = AutoRows(t);
        for (const auto& [name, value] : rows)
          if (name.rfind("total", 0) == 0) total = value;
        return !total.empty() && total.find("out of scope") == std::string::npos && total.rfind("1", 0) == 0;
      },
      "total 1 (not yet assigned) in the Auto Variable window"))
      << "total \"" << total << "\"\n"
      << tree().describe();
  shot("total after the step out");
}

}  // namespace
