// The line assemblers' shared text helpers.
#include <gtest/gtest.h>

#include <cstdint>

#include "mnemotext/text.h"

namespace mnemotext_test {

TEST(MnemoText, CharConstants) {
  // Text after the opening quote, the most characters allowed, whether it
  // reads, and the value it gives.
  const struct {
    const char* text;
    int maxChars;
    bool ok;
    std::uint32_t value;
  } cases[] = {
      {"a'", 2, true, 0x61},           // one character
      {"ab'", 2, true, 0x6162},        // the first in the higher byte
      {"abc'", 2, false, 0},           // one too many
      {"abcd'", 4, true, 0x61626364},  // four where four are allowed
      {"'''''", 2, true, 0x2727},      // two doubled quotes: two quote characters
      {"''x'", 2, true, 0x2778},       // a doubled quote, then a letter
      {"'", 2, false, 0},              // no character
      {"ab", 2, false, 0},             // not closed
      {"a'b", 2, false, 0},            // text after the closing quote
      {"a''", 2, false, 0},            // the doubled quote leaves it open
      {"", 2, false, 0},               // nothing
  };
  for (const auto& c : cases) {
    std::uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(c.ok, mnemo::ParseCharConstant(c.text, c.maxChars, &value)) << c.text;
    EXPECT_EQ(c.ok ? c.value : 0xDEADBEEF, value) << c.text;
  }
}

}  // namespace mnemotext_test
