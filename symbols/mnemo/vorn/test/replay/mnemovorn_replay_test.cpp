// Replays inputs through MnemoVorn's fuzz target entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace mnemovorn_replay_test {

using namespace std::string_literals;  // literals keep their embedded zeros

TEST(MnemoVornFuzzReplay, Inputs) {
  const std::string inputs[] = {
      "\x04\0\0\0\0\0\0\0LD XWA,(XIX+128)"s,
      "\x0c\xc1\x34\x12\x21\0\0\0LD A,(0x12)"s,
      "\x04\x83\x10\0\0\0\0\0DB \"ABCD\",\"x\",1"s,
      "\x02\xf7\0\x12\0\x34\0\0DB \""s + std::string(200, 'A') + "\"",
      "\x00\xc3\x03\xe0\xe1\x20\0\0LD A,(XIX+A:"s + std::string(90, '9'),
      "\x06\xe7\xe2\x1c\xfc\0\0\0DJNZ QA,$+0x7fffffff-0x80000000"s,
      "\x08\x1b\x45\x23\x01\0\0\0JP 0x12"s,
      "\x01\0\0\0\0\0\0\0DB "s + std::string(16 * 7, '"'),
      "\x05"s,
      ""s,
  };
  for (const std::string& in : inputs)
    EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size())) << in;
}

}  // namespace mnemovorn_replay_test
