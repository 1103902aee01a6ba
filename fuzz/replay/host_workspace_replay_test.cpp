// Replays inputs of the workspace-file fuzz target: each must be read to
// the end without a crash, a hang or a runaway walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(HostWorkspaceFuzzReplay, AwkwardWorkspaceAndLayoutFilesAreReadToTheEnd) {
  const std::string inputs[] = {
      "",
      "[",
      "[PROJECT]\n=\n",
      "[PROJECT]\nA=..\\..\\..\\..\\..\\..\\..\\..\\..\\..\nB=\\\\server\\share\nC=D:\nD=\\\nE=.\\\\\\\n",
      "[PROJECT]\nF=" + std::string(5000, 'x') + "\n",
      std::string("[PROJECT]\nG=a\0b\n", 15),
      "[PROFILE]\nTYPE=,,,zdp,,zbp,\n",
      // A layout whose nodes name themselves and each other as children.
      "[WorkState_v1_1]\nptn_Child1=WorkState_v1_1\nptn_Child2=Frames\n"
      "[WorkState_v1_1.Frames]\nptn_Child1=..\nptn_Child2=\nptn_Child3=Frames\n"
      "[WorkState_v1_1.Frames.Frames]\nptn_Child1=Frames\n",
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, Replay(input)) << input.substr(0, 40);
}

}  // namespace
