// Replays expression texts through the expression fuzz target's entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace evaltest {
namespace {

TEST(ExpressionFuzzReplay, Inputs) {
  const std::string inputs[] = {
      std::string("\x03", 1) + std::string(3000, '(') + "1" + std::string(3000, ')'),
      std::string("\x03", 1) + std::string(3000, '-') + "g",
      std::string("\x03", 1) + "T1",
      std::string("\x03", 1) + "\"main.c\":",
      std::string("\x03", 1) + "'",
      std::string("\x03", 1) + "\"",
      std::string("\x01", 1) + "bits.f" + std::string("\0", 1) + "9",
      std::string("\x03", 1) + "@@@@",
      std::string("\x03", 1) + "(struct B *)(struct B *)0",
      std::string("\x02", 1) + "$" + std::string(3000, 'A'),
      std::string("\x03", 1) + "fmtrdx(fmtmem(0, 10), 2)",
      std::string("\x03", 1) + "-2147483648 % -1 / -1",
      std::string("\x00", 1),
  };
  for (const std::string& in : inputs)
    EXPECT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()));
}

}  // namespace
}  // namespace evaltest
