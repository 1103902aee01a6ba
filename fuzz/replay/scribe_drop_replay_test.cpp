// Replays inputs of the drop fuzz target: each must be dropped and undone
// without a crash or a broken line list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayDrop(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ScribeDropFuzzReplay, AwkwardDropsAreInsertedAndUndone) {
  const std::string inputs[] = {
      std::string("\x10\x00\x00\x00"
                  "x",
                  5),
      std::string("\x14\x07\x3F\xFF"
                  "ab\tc\r\n\r\nde\0"
                  "\r\r\n\n",
                  16),
      std::string("\x1C\x00\x22\x21"
                  "ab\r\ncd\0"
                  "1\r\n2\r\n3\r\n4",
                  18),
      std::string("\x12\x0A\x2B\x45"
                  "\x82\xA0x\n\x82\xA0y\0\x82",
                  12),
      std::string("\x30\xFF\xFF\xFF"
                  "",
                  4) +
          std::string("\0", 1) + std::string(17000, 'w'),
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayDrop(input)) << input.size();
}

}  // namespace
