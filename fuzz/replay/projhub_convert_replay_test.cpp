// Replays inputs of the older-file conversion fuzz target: each must be
// read to the end without a crash or a runaway count.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ProjHubConvertFuzzReplay, AwkwardOlderFilesAreReadToTheEnd) {
  const std::string inputs[] = {
      "",
      "[",
      "[SIGNATURE]\nTYPE=Zelt_WSP\n[PROJECT]\n=\nA=..\\..\\..\\..\\..\\..\\..\\..\nB=\\\\server\\share\n",
      "[SIGNATURE]\nTYPE=ZELT_PRJ\n",
      // Counts far beyond the entries the file holds.
      "[PROJECT]\nCOUNT=2147483647\nPROJECT1=f.ziw\nPROJECT99=\\\\x\nLinkProject=2147483647\n"
      "LinkProject0=a;b;c\nCurrentTarget=" +
          std::string(3000, 'T') + "\nCurrentProject=a\n",
      "[PROJECT]\nCOUNT=-5\nLinkProject=-1\n",
      std::string("[PROJECT]\nCOUNT=1\nPROJECT1=a\0b\n", 27),
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, Replay(input)) << input.substr(0, 40);
}

}  // namespace
