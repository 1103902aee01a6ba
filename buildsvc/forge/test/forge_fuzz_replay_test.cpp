// Replays the makefile fuzz target's corpus (fuzz/corpus/forge_makefile)
// and a fixed set of scrambled inputs through the target's entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int replayBytes(const std::string& bytes) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ForgeFuzzReplay, CorpusAndScrambledInputs) {
  namespace fs = std::filesystem;
  std::vector<std::string> inputs;
  for (const auto& e : fs::directory_iterator(FORGE_FUZZ_CORPUS)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    inputs.push_back(ss.str());
  }
  ASSERT_GE(inputs.size(), 4u);
  std::mt19937 gen(12345);
  // The corpus size is fixed before the loop because the loop appends to the same vector and would
  // otherwise never reach its end. Four files give 4 + 4 * 50 = 204 inputs.
  const std::size_t corpus = inputs.size();
  for (std::size_t i = 0; i < corpus; ++i) {
    for (int k = 0; k < 50; ++k) {
      std::string s = inputs[i];
      // Up to four bytes are overwritten, possibly the same one twice. An empty input is left
      // alone, since the modulo by its size would divide by zero.
      for (int flips = 0; flips < 4 && !s.empty(); ++flips) s[gen() % s.size()] = static_cast<char>(gen() % 256);
      inputs.push_back(s);
    }
  }
  for (const std::string& in : inputs) EXPECT_EQ(replayBytes(in), 0);
}

}  // namespace
