// Texts taken apart at a separator: empty pieces, including one after a
// final separator, are kept, so that columns keep their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbgwin/split.h"

namespace {

TEST(SplitTest, EveryPieceBetweenSeparatorsIsKept) {
  struct Case {
    std::string text;
    char separator;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", ',', {""}},
      {"one", ',', {"one"}},
      {"a,,b,", ',', {"a", "", "b", ""}},
      {",", ',', {"", ""}},
      {"Name\tType\t", '\t', {"Name", "Type", ""}},
      {"a;b\nc", '\n', {"a;b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pieces, dbgwin::SplitAt(c.text, c.separator)) << c.text;
}

}  // namespace
