// Replays the Vorn interpreter's fuzz corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "run_fuzz_body.h"

namespace {

TEST(IssVornReplay, Corpus) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZELT_ISSVORN_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(IssVornFuzzOne(bytes.data(), bytes.size())) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
