// The Quor execution object on the emulator object talking to the pod
// emulator as a Quor pod: a Go is one run request, without a first step.
#include <gtest/gtest.h>

#include "executionquor.h"
#include "familyworld.h"
#include "mirrapod.h"

namespace {

TEST(QuorOnThePod, GoIsOneRunRequestInTheQuorRunMode) {
  familytest::FamilyWorld w;
  w.execution = std::make_unique<fxrunquor::CExecutionFunctionQuor>(w.partners);
  w.sandbox->writeFile("settings/TetherMirra.ini", "");
  fxfake::MirraPod pod;
  ASSERT_NO_FATAL_FAILURE(pod.Start(std::string(92, '0'), 0x1000));
  w.manager->word0 = 3;
  w.manager->pc = 0x00401001;
  w.partners.SetTarget(pod.object.get());
  ASSERT_EQ(w.execution->Initialize(), S_OK);
  pod.pod->cmd("clear");

  EXPECT_EQ(w.execution->Go(), S_OK);
  std::vector<std::string> runs;
  for (const std::string& line : pod.pod->log())
    if (line.rfind("0085", 0) == 0 || line.rfind("0080", 0) == 0) runs.push_back(line);
  EXPECT_EQ(runs, (std::vector<std::string>{"0080 20"}));
  w.partners.SetTarget(nullptr);
  pod.Stop();
}

}  // namespace
