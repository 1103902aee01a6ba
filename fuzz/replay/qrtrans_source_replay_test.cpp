// Replays inputs of the assembler source fuzz target: each must be read to
// the end without a crash or a hang.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(QrtransSourceFuzzReplay, AwkwardLinesAreReadToTheEnd) {
  const std::string inputs[] = {
      "",
      "\x00",
      std::string("\x00 DB \"\\", 8),
      "\x00 DB '\\x",
      "\x00 DB '\\777'",
      "\x01 DB 0FFH,1E,1E+,0.E5,9999999999999999999999D",
      "\x00 DB 1." + std::string(120, '9'),
      "\x00 DB 1.5e2147483647,1.5e-2147483647",
      "\x00 FDATAX 1e99999999999L,1e-99999999999L,0x,0y2,08",
      "\x00$INCLUDE \"" + std::string(300, 'a'),
      "\x00 DB \"" + std::string(11000, 'a') + "\"",
      "\x00LAB: LD A,((((1)))),(2)) ; x\n ld (,),(\n:$::$$'",
      std::string("\x04 DB \x80\x01\x1A'", 8),
      "\x02 MODULE -a-b\n MODULE\n SYMBOL_T NZ\n END\n more",
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, Replay(input)) << input.substr(0, 40);
}

}  // namespace
