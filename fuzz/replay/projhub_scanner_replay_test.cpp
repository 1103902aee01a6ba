// Replays inputs of the include scanner's fuzz target: files that include
// themselves many times, unclosed comments, quotes and brackets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ProjHubScannerFuzzReplay, AwkwardInputsEnd) {
  std::string selfIncludes;
  for (int i = 0; i < 20; ++i) selfIncludes += "#include \"x.h\"\ninclude \"m.inc\"\n#include \"a.c\"\n";
  const std::string inputs[] = {
      "",
      "/*",
      "#include \"",
      "#include <",
      "include \"\" ;",
      std::string(100000, '"') + "include",
      selfIncludes,
      "\"" + std::string(300, 'a') + ".lib\"\n\\x.lib\n\\\\srv\\y.lib\nC:z.lib\n",
      std::string("#include \"x.h\0\"\n", 17),
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, Replay(input)) << input.substr(0, 40);
}

}  // namespace
