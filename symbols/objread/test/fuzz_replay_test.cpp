// Replays inputs through the name fuzz target's entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz_replay_test {

TEST(ObjReadFuzzReplay, NamesAndPaths) {
  // Counts too large for an int, deep pointer nesting and back references inside back references.
  // The explicit length 4 keeps the zero byte inside "_a\0b".
  const std::string inputs[] = {
      "_move.5Point.F2cii",
      "_f.F1PF1rcii",
      "_f.5S.F9WzzWzzWzz",
      "_f.5S.F1W00",
      "_f.F1PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPi",
      "_f.F1A99999999999999999999.i",
      "_f.F1Q9",
      "_f.F2147483647",
      "_f.5S.F9F9W00W00W00W00W00W00W00W00W00",
      "_.op",
      "_.opW00.5X.F0",
      "_x.999999999999A",
      std::string("_a\0b", 4),
      "\\\\..\\..\\\\.\\x",
      "C:",
      "/",
      std::string(3000, '.'),
      "",
  };
  // The bytes go in with their size, as a fuzzer passes them, so the empty input arrives with size
  // 0. Coming back at all is the real check.
  for (const std::string& in : inputs)
    EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size())) << in;
}

}  // namespace fuzz_replay_test
