// The execution object on the emulator object talking to the pod emulator:
// what a Go from a break sends to the pod.
#include <gtest/gtest.h>

#include "mirrapod.h"
#include "runworld.h"

namespace {

// The requests of the two ids, in the order the pod received them.
std::vector<std::string> RunRequests(fxfake::MirraPod& pod) {
  std::vector<std::string> out;
  for (const std::string& line : pod.pod->log())
    if (line.rfind("0085 ", 0) == 0 || line.rfind("0080 ", 0) == 0 || line == "0080") out.push_back(line.substr(0, 4));
  return out;
}

TEST(ExecutionOnTheEmulator, GoFromABreakStepsOffItThenRuns) {
  runfake::RunWorld w;
  w.sandbox->writeFile("settings/TetherMirra.ini", "");
  fxfake::MirraPod pod;
  ASSERT_NO_FATAL_FAILURE(pod.Start());
  w.manager->word0 = 3;
  w.manager->config["Execution/DeleteSoftBreakBeforeStep"] = 1;
  w.manager->events[0x1000] = 7;
  w.manager->softBreaks.insert(7);
  w.partners.SetTarget(pod.object.get());
  ASSERT_EQ(w.execution->Initialize(), S_OK);
  pod.pod->cmd("clear");

  EXPECT_EQ(w.execution->Go(), S_OK);
  EXPECT_EQ(RunRequests(pod), (std::vector<std::string>{"0085", "0080"}));
  EXPECT_EQ(w.manager->Calls("SetEventsEnabled"),
            (std::vector<std::string>{"SetEventsEnabled 7 0", "SetEventsEnabled 7 1"}));
  w.partners.SetTarget(nullptr);
  pod.Stop();
}

}  // namespace
