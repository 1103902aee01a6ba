// Replays inputs of the option rewriter's fuzz target: unclosed and stray
// quotes, bare dashes, blanks only, long runs of options.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayOptions(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ProjHubOptionsFuzzReplay, AwkwardInputsEnd) {
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "-D X" + std::to_string(i) + " -O -g\"\" ";
  const std::string inputs[] = {
      "",      " ",       "-",     "- -",      "\"",       "-I\"", "-O\"2",
      "-lp\"", "-f\"a b", "-Zt\"", "\"\"\"\"", "-O -O -O", "-w-g", std::string(3, '\0') + "-D",
      "-D-",   "-ra\"x",  many,
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayOptions(input)) << input.substr(0, 40);
}

}  // namespace
