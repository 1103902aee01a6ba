// The layer's start on a display as the programs share it: whether a program
// shows its windows, and the picture it is asked for.
#include <gtest/gtest.h>

#include "testkit/sandbox.h"
#include "ui/displaystart.h"

namespace {

class UiDisplayStart : public zt::SandboxTest {};

TEST_F(UiDisplayStart, DisplayAndSnapshotFromTheEnvironment) {
  const struct {
    const char* display;
    const char* wanted;
    bool exitAfterStart, shows;
  } cases[] = {{":5", nullptr, false, true}, {":5", "1", false, true},    {":5", "0", false, false},
               {":5", nullptr, true, false}, {"", nullptr, false, false}, {nullptr, nullptr, false, false}};
  for (const auto& c : cases) {
    sandbox().setEnv("DISPLAY", c.display ? std::optional<std::string>(c.display) : std::nullopt);
    sandbox().setEnv("ZELT_DISPLAY", c.wanted ? std::optional<std::string>(c.wanted) : std::nullopt);
    EXPECT_EQ(zui::DisplayWanted(c.exitAfterStart), c.shows)
        << (c.display ? c.display : "(none)") << " " << (c.wanted ? c.wanted : "(none)") << " " << c.exitAfterStart;
  }
  sandbox().setEnv("ZELT_SNAPSHOT", std::nullopt);
  EXPECT_EQ(zui::SnapshotFile(), "");
  sandbox().setEnv("ZELT_SNAPSHOT", "/tmp/x.png");
  EXPECT_EQ(zui::SnapshotFile(), "/tmp/x.png");
}

}  // namespace
