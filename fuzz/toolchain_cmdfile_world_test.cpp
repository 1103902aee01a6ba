// The command-file fuzz target gives each input the folder as the first input
// found it: what an earlier input made there is gone, so a file the
// programs append to (qrtrans's message file, -e) cannot grow over a
// session and slow the inputs that read it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzzworld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string ReadWorldFile(const std::string& name) {
  std::ifstream in(fuzz::world().dir + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ToolchainCmdfileWorld, EachInputStartsFromTheFirstInputsFolder) {
  // qrtrans (first byte 0) on the command file as its source, its messages appended to err.txt.
  const std::string input = std::string(1, '\0') + "-e err.txt c.cmd\n";
  const auto run = [&] {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  };
  ASSERT_EQ(run(), 0);
  const std::string once = ReadWorldFile("err.txt");
  ASSERT_FALSE(once.empty()) << "qrtrans wrote no message to its message file";
  for (int i = 0; i < 3; ++i) ASSERT_EQ(run(), 0);
  EXPECT_EQ(ReadWorldFile("err.txt"), once);
  // A file an earlier input made is gone before the next one runs.
  std::ofstream(fuzz::world().dir + "/left.txt") << "made by an earlier input";
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(std::filesystem::exists(fuzz::world().dir + "/left.txt"));
}

}  // namespace
