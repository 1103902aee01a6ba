// Replays inputs of the builtin-library fuzz target: libraries with broken
// headers, index lines and offsets are refused or read, never misread into
// a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayBuiltin(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string IndexLine(const std::string& name, unsigned long offset, const char* end) {
  std::string line = name;
  line.resize(1023, ' ');
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08lu", offset);
  return line + " ," + digits + end;
}

TEST(QrparseBuiltinFuzzReplay, AwkwardLibrariesAreRead) {
  const std::string body =
      "{,1\r\nBEGIN,sq\r\n\t40000,x,\"sq\",c,6,1\r\n\t,\"a\",6,1\r\n\tT1,6\r\n=,A,P1,T1\r\n"
      "END,sq\r\n},1\r\n";
  const std::string inputs[] = {
      "",
      "0000",
      "00000001\r\n",
      "99999999\r\n",
      "0000000x\r\n",
      // A well-formed library, and the same with its offset past the end,
      // inside the index, and not at a line start.
      "00000001\r\n" + IndexLine("sq", 1045, "\r\n") + body,
      "00000001\r\n" + IndexLine("sq", 999999, "\r\n") + body,
      "00000001\r\n" + IndexLine("sq", 12, "\r\n") + body,
      "00000001\r\n" + IndexLine("sq", 1047, "\r\n") + body,
      // Line ends that do not match the header's.
      "00000001\r\n" + IndexLine("sq", 1045, "\n") + body,
      // A text without its end: the reading stops at the end of the store.
      "00000001\r\n" + IndexLine("sq", 1045, "\r\n") + "{,1\r\nBEGIN,sq\r\n=,A,#1,T1\r\n",
      // An unknown record in the text.
      "00000001\r\n" + IndexLine("sq", 1045, "\r\n") + "{,1\r\nBOGUS,1\r\n},1\r\n",
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayBuiltin(input)) << input.size();
}

}  // namespace
