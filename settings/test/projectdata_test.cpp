/*
 * Checks three text helpers of CProjectData on a default-constructed object, with no store or
 * dialog: splitting joined letter options, comparing two option texts regardless of order, and
 * reading a number.
 */
#include <gtest/gtest.h>

#include "optionlist.h"

using settings::CProjectData;

// In mode 0 a word such as -lnpx becomes one word per letter, with a bare -l in front unless -ls
// is there. An unknown letter leaves the word whole.
TEST(ProjectData, SplitLetterOptions) {
  struct Case {
    int mode;
    const char* in;
    const char* out;
  } cases[] = {
      {0, "-O -lnpx", "-O -l -ln -lp -lx"},
      {0, "-l -lh12w", "-l -lw -lh12"},
      {0, "-lx", "-l -lx"},
      {0, "-O -lhn", "-O -l -lhn"},
      {0, "-lq", "-lq"},
      {0, "-ls -lnx", "-ls -ln -lx"},
      {0, "-lnf list.lst -g", "-l -ln -lf list.lst -g"},
      {1, "-lam main.rel", "-la -lm main.rel"},
      {1, "-lx", "-lx"},
      {0, "", ""},
  };
  CProjectData data;
  for (const Case& c : cases) {
    CString text(c.in);
    data.SplitLetterOptions(c.mode, text, c.mode == 0 ? settings::kCompilerLetters : settings::kLinkerLetters);
    EXPECT_EQ(text.str(), c.out) << c.in;
  }
}

// Order and outer blanks do not count, but repeats do.
TEST(ProjectData, IsSameOptionSetComparesWholeWords) {
  CProjectData data;
  EXPECT_TRUE(data.IsSameOptionSet("-O2 -g", "-g -O2"));
  EXPECT_TRUE(data.IsSameOptionSet("-O -O2", "-O2 -O"));
  EXPECT_TRUE(data.IsSameOptionSet("  -g  ", "-g"));
  EXPECT_FALSE(data.IsSameOptionSet("-O -g", "-O2 -g"));
  EXPECT_FALSE(data.IsSameOptionSet("-g -g", "-g"));
  EXPECT_FALSE(data.IsSameOptionSet("-O", "-O2"));
}

TEST(ProjectData, ParseNumber) {
  CProjectData data;
  int n = 0;
  EXPECT_TRUE(data.ParseNumber(n, "  -12x"));
  EXPECT_EQ(n, -12);
  data.ParseNumber(n, "abc");
  EXPECT_EQ(n, 0);
  // Too large a number stops at the highest int.
  data.ParseNumber(n, "99999999999");
  EXPECT_EQ(n, 0x7fffffff);
}
