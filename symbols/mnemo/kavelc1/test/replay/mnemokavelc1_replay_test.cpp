// Replays inputs through MnemoKavelC1's fuzz target entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace mnemokavelc1_replay_test {

using namespace std::string_literals;  // literals keep their embedded zeros

TEST(MnemoKavelC1FuzzReplay, Inputs) {
  const std::string inputs[] = {
      "\x01\xe1\x12\0\x40\0\0\0LD A,(0x12)"s,
      "\x00\xd4\xfb\x10\0\0\0\0ADDC C,(IX-5)"s,
      "\x00\xe8\xd0\xfd\0\0\0\0JR M,$-0xffffffff+1"s,
      "\x00\0\0\0\0\0\0\0LD A,'''''''"s + std::string(300, ','),
      "\x10\xfe\x34\x12\0\0\0\0CALL 0y"s + std::string(40, '1'),
      "\x00\0\0\0\0\0\0\0SET ((((((((((((((((((((((((((((((((((((((((((.3"s,
      "\x01"s,
      ""s,
  };
  for (const std::string& in : inputs)
    EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size())) << in;
}

}  // namespace mnemokavelc1_replay_test
