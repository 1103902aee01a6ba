// Replays inputs through the memory-file fuzz target's entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace symstoretest {
namespace {

TEST(SymStoreFuzzReplay, MemoryFiles) {
  const std::string inputs[] = {
      std::string("\x00", 1) + ":10FFF800000102030405060708090A0B0C0D0E0F80\n",  // past the end of .h16
      std::string("\x05", 1) + "S3FFFFFFFFFE00\n",                               // count beyond the line
      std::string("\x03", 1) + "S107FFFE0102030407\nS9030000FC\n",
      std::string("\x04", 1) + "S206FFFFFF0102FF\n",
      std::string("\x02", 1) + ":02000004FFFFFC\n:10FFF8000102030405060708090A0B0C0D0E0F1079\n",
      std::string("\x01", 1) + ":02000002FFFFFE\n:10FFFF00000000000000000000000000000000F1\n",
      std::string("\x00", 1) + ":\n:0\n:00\n:FF\n",
      std::string("\x03", 1) + "S\nS1\nS1FF\nS9\n",
      std::string("\x00", 1) + std::string(5000, ':'),
      std::string("\x00", 1) + std::string("\0\0\0", 3),
      std::string("\x01", 1),
  };
  for (const std::string& in : inputs)
    EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()));
}

}  // namespace
}  // namespace symstoretest
