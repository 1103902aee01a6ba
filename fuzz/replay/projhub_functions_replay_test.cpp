// Replays inputs of the function scanner's fuzz target: deep nestings,
// unclosed literals, comments and directives, stray closers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayFunctions(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ProjHubFunctionsFuzzReplay, AwkwardInputsEnd) {
  const std::string inputs[] = {
      "",
      std::string(1000000, '{'),
      "int f() " + std::string(300000, '{') + std::string(400000, '}'),
      "a(" + std::string(100000, '(') + "x = {{{" + std::string(100000, ')'),
      "int x = " + std::string(50000, '}') + ";",
      "\"",
      "'",
      "[",
      "/*",
      "//",
      "\\",
      "#if",
      "#if\n#if",
      "#else",
      "#endif\n#endif",
      "enum",
      "__regbank x",
      "#pragma",
      "#pragma\n",
      "struct { int a, b; } x, y, z;",
      "a , , , b ( , , ) { , } ;",
      std::string("int f(\0) {}", 11),
      "\r\n\n\r\r\r\\\r\\\n",
      "9;;;;;;;;;;;;;",
      "3;t;n;-5;-99999999999;a;b;",
      "3;t;n;1;99999999999999999999;a;",
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayFunctions(input)) << input.substr(0, 40);
}

}  // namespace
