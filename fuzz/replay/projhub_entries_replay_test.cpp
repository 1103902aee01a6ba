// Replays inputs of the older document reader's fuzz target: huge counts
// and lengths, wide texts, cut-off files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayEntries(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ProjHubEntriesFuzzReplay, AwkwardInputsEnd) {
  const std::string inputs[] = {
      "",
      std::string(1, '\xff'),
      std::string("\xff\xff\xff\xff\xff\xff\xff", 7),
      std::string("\xff\xfe\xff\xff\xff\xff\xff\xff\xff\x7f", 10),
      std::string(4096, '\0'),
      std::string(4096, '\xff'),
      std::string(200, '\x01'),
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayEntries(input)) << input.size();
}

}  // namespace
