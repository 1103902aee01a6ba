// The linker's option numbers: notations, and malformed told from too large.
#include <gtest/gtest.h>

#include <cstdint>

#include "qrbind/numbers.h"

namespace {

using qrbind::NumberStatus;

TEST(QrbindNumbers, NotationsAndStatuses) {
  struct Case {
    const char* text;
    bool suffix;
    NumberStatus status;
    std::uint32_t value;
  } cases[] = {
      {"0x10", false, NumberStatus::Ok, 16},
      {"0Y101", false, NumberStatus::Ok, 5},
      {"0777", false, NumberStatus::Ok, 511},
      {"65535", false, NumberStatus::Ok, 65535},
      {"1000h", true, NumberStatus::Ok, 0x1000},
      // With -H the digits need not begin with a decimal digit.
      {"FFH", true, NumberStatus::Ok, 0xFF},
      {"101B", true, NumberStatus::Ok, 5},
      {"12", true, NumberStatus::Ok, 12},
      {"12Z", true, NumberStatus::Malformed, 0},
      {"0x100000000", false, NumberStatus::Overflow, 0},
      {"4294967296", false, NumberStatus::Overflow, 0},
      {"0x100000000g", false, NumberStatus::Malformed, 0},
      {"08", false, NumberStatus::Malformed, 0},
      {"0x", false, NumberStatus::Malformed, 0},
      {"H", true, NumberStatus::Malformed, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t value = 7;
    EXPECT_EQ(qrbind::parseLinkNumber(c.text, c.suffix, value), c.status) << c.text;
    EXPECT_EQ(value, c.status == NumberStatus::Ok ? c.value : 7u) << c.text;
  }
}

}  // namespace
