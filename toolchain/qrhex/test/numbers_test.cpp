// The converter's option numbers: the notations it takes and message 113.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hexrun.h"

namespace {

// The value, or -1 when the text is refused with message 113.
long long Read(const std::string& text, bool suffix) {
  try {
    return qrhex::parseNumber(text, suffix);
  } catch (const qrhex::Fatal& f) {
    return f.number == 113 ? -1 : -2;
  }
}

TEST(QrhexNumbers, NotationsAndRefusals) {
  struct Case {
    std::string text;
    bool suffix;
    long long value;
  } cases[] = {
      {"0x1F", false, 0x1F},
      {"0y110", false, 6},
      {"017", false, 15},
      {"0", false, 0},
      {"4096", false, 4096},
      {"0FFH", true, 0xFF},
      {"777q", true, 511},
      {"12", true, 12},
      {"FFH", true, -1},  // a suffixed number begins with a digit
      {"0xFFFFFFFF", false, 0xFFFFFFFFll},
      {"0x100000000", false, -1},
      {"09", false, -1},
      {"", false, -1},
      // Over 100 characters is refused even when the value is small.
      {std::string(100, '0') + "1", false, -1},
      {std::string(99, '0') + "1", false, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text, c.suffix), c.value) << c.text << (c.suffix ? " -H" : "");
}

}  // namespace
