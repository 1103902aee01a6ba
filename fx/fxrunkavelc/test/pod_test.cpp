// The Kavel/C execution object on the emulator object talking to the pod
// emulator as a Kavel/C pod: what a Go from a break sends.
#include <gtest/gtest.h>

#include "executionkavelc.h"
#include "familyworld.h"
#include "mirrapod.h"

namespace {

// The step (0x85) and run (0x80) requests, in the order the pod got them.
std::vector<std::string> KavelRunRequests(fxfake::MirraPod& pod) {
  std::vector<std::string> out;
  for (const std::string& line : pod.pod->log())
    if (line.rfind("0085", 0) == 0 || line.rfind("0080", 0) == 0) out.push_back(line.substr(0, 4));
  return out;
}

TEST(KavelCOnThePod, GoFromAnEnabledSoftBreakRunsAlone) {
  familytest::FamilyWorld w;
  w.execution = std::make_unique<fxrunkavelc::CExecutionFunctionKavelC>(w.partners);
  w.sandbox->writeFile("settings/TetherMirra.ini", "");
  fxfake::MirraPod pod;
  ASSERT_NO_FATAL_FAILURE(pod.Start(std::string(92, '0'), 0x680));
  w.manager->word0 = 3;
  w.manager->config["Execution/DeleteSoftBreakBeforeStep"] = 1;
  w.manager->events[0x1000] = 7;
  w.manager->softBreaks.insert(7);
  w.partners.SetTarget(pod.object.get());
  ASSERT_EQ(w.execution->Initialize(), S_OK);
  pod.pod->cmd("clear");

  EXPECT_EQ(w.execution->Go(), S_OK);
  EXPECT_EQ(KavelRunRequests(pod), (std::vector<std::string>{"0080"}));
  EXPECT_TRUE(w.manager->Calls("SetEventsEnabled").empty());
  w.partners.SetTarget(nullptr);
  pod.Stop();
}

}  // namespace
