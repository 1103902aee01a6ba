// Reading a typed address as a C number.
#include <gtest/gtest.h>

#include "addin/startaddress.h"

namespace {

TEST(StartAddressNumber, WholeTextsOfOneNumberOfAtMost32Bits) {
  struct Case {
    const char* text;
    bool ok;
    DWORD value;
  };
  const Case cases[] = {
      {"0x1000", true, 0x1000},     {"4096", true, 4096},        {"010000", true, 4096},
      {" 12 ", true, 12},           {"0XFFFFFFFF", true, 0xFFFFFFFF}, {"0", true, 0},
      {"12ab", false, 0},           {"", false, 0},              {"  \t", false, 0},
      {"0x100001000", false, 0},    {"4294967296", false, 0},    {"-1", false, 0},
      {"+5", false, 0},             {"0x", false, 0},            {"09", false, 0},
  };
  for (const Case& c : cases) {
    DWORD value = 0xDEAD;
    EXPECT_EQ(c.ok, zaddin::ReadAddressNumber(c.text, value) != FALSE) << '"' << c.text << '"';
    if (c.ok) EXPECT_EQ(c.value, value) << c.text;
  }
}

}  // namespace
