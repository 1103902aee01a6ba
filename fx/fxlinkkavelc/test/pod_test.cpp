// The target-settings object on the emulator object talking to the pod
// emulator as a Kavel/C pod: the pod options of a profile as requests.
#include <gtest/gtest.h>

#include <cctype>

#include "kavelworld.h"
#include "mirrapod.h"

namespace kaveltest {
namespace {

TEST(KavelSettingsOnThePod, PodOptionsOfTheProfileReachThePodInOrder) {
  KavelWorld world;
  world.sandbox->writeFile("settings/TetherMirra.ini", "");
  fxfake::MirraPod pod;
  ASSERT_NO_FATAL_FAILURE(pod.Start(std::string(92, '0'), 0x680));
  world.SetConfig("Connect", "PodOption", "1");
  world.SetProfile("PodOption", "Clock", "1");
  world.SetProfile("PodOption", "OperationMode", "2");
  world.SetProfile("PodOption", "PortSetting", "1");
  world.SetProfile("PodOption", "UseDefaultVoltage", "0");
  world.SetProfile("PodOption", "CurrentVoltage", "2500");
  world.SetProfile("PodOption", "Disable", "0");
  fxlinkkavelc::CTargetFunctionKavelc object;
  fxlinkkavelc::ThePartners().SetTarget(pod.object.get());
  ASSERT_EQ(object.Initialize(), S_OK);
  pod.pod->cmd("clear");
  // The pod's disable word (read before each change) and the voltage it reads back.
  pod.pod->cmd("reply d3 0000");
  pod.pod->cmd("reply d3 0000");
  pod.pod->cmd("reply 11b 000009c4");
  const HRESULT loaded = object.LoadProfile();
  ASSERT_EQ(loaded, S_OK);
  std::vector<std::string> sent;
  for (std::string line : pod.pod->log()) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string id = line.substr(0, 4);
    if (id == "0120" || id == "0122" || id == "0124" || id == "011C") sent.push_back(id);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"0120", "0124", "0122", "011C"}));
  fxlinkkavelc::ThePartners().SetTarget(nullptr);
  pod.Stop();
}

}  // namespace
}  // namespace kaveltest
