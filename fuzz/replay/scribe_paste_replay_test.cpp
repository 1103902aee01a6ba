// Replays inputs of the paste fuzz target: each must be pasted, edited and
// undone without a crash or a broken line list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayPaste(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ScribePasteFuzzReplay, AwkwardClipboardTextsArePastedAndUndone) {
  const std::string inputs[] = {
      std::string("\x00\x00", 2),
      std::string("\x00\x09"
                  "abc\0x\r\ny\r\n",
                  13),
      std::string("\x08\x11"
                  "ab\r\ncd\r\nef\0"
                  "12\r\n34\r\n56\r\n78",
                  28),
      std::string("\x3C\xFF"
                  "a\tb\r\n\tc\0\r\r\n\n\r",
                  15),
      std::string("\x75\x40"
                  "x\0",
                  4) +
          std::string(17000, 'w'),
      std::string("\x05\x21"
                  "\x82\xA0\r\nq\0\x82",
                  10),
      std::string("\x78\x07"
                  "line1\nline2\rline3\0\t\t\t\r\n",
                  26),
  };
  for (const std::string& input : inputs) EXPECT_EQ(0, ReplayPaste(input)) << input.size();
}

}  // namespace
