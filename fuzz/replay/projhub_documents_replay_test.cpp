// Replays inputs of the project documents fuzz target: unclosed comments,
// quotes and brackets, joined lines, deep braces, and documents whose
// counts and lengths claim more than the file holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ProjHubDocumentsFuzzReplay, AwkwardInputsAreReadToTheEnd) {
  const std::string inputs[] = {
      "",
      "/*",
      "\"unclosed ; a = 1;",
      "[unclosed",
      "a = \\",
      "a = \\\r",
      std::string(5000, '}') + "SECTIONS" + std::string(5000, '{') + "a=1;",
      "a = 99999999999999999999999;",
      // A string length of 0xFFFFFFFF, a count of 0xFFFFFFFF after empty items.
      std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6),
      std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF", 8),
      std::string(200, '\0') + "\xFF\xFF\xFF\xFF",
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, Replay(input)) << input.substr(0, 40);
}

}  // namespace
