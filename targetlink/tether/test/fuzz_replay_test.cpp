// Replays inputs through the reply fuzz target's entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tether_replay_test {

TEST(TetherFuzzReplay, ReplyStreams) {
  const std::string inputs[] = {
      std::string("\x00\x00", 2),
      std::string("\xff\x00\x00\x0c\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00", 14),  // empty connect reply
      std::string("\xff\x01\x00\x0d\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00", 15),
      std::string("\x24\x00\x00\x05\x00\x08\x00", 7),  // size too small
      std::string("\x3f\x00\xff\xff\x00\x08", 6),      // a body never finished
      std::string("\x07\x00\x00\x14\x00\x01\x7f\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 22),
      std::string(2, '\xff') + std::string(3000, '\x10'),
  };
  for (const std::string& in : inputs)
    EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()));
}

}  // namespace tether_replay_test
