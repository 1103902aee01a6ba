// Text utilities and the scan progress line.
#include "projhub/textutils.h"

#include <gtest/gtest.h>

using namespace projhub;

namespace {

TEST(ProjTextUtils, LinkOptionsSectionsAndPaths) {
  struct Case {
    const char* options;
    BOOL found;
    const char* file;
  } cases[] = {
      {"-lxyz -lfmy.lcf", TRUE, "my.lcf"},
      {"-lf my.lcf -m", TRUE, "my.lcf"},
      {"-m -o x", FALSE, ""},
      {"-lf\"a b.lcf\"", TRUE, "a b.lcf"},
  };
  for (const Case& c : cases) {
    std::string options = c.options, file;
    EXPECT_EQ(ExtractLibraryOptions(options, file), c.found) << c.options;
    EXPECT_EQ(file, c.file) << c.options;
  }
  EXPECT_EQ(GetFourthOptionField("a,b,c,d"), "d");
  EXPECT_EQ(GetFourthOptionField("a,\"b,x\",c,d,e"), "d");
  EXPECT_EQ(GetFourthOptionField("a,b"), "");
  EXPECT_EQ(ToMakePathEscaped("C:\\my dir\\a.c"), "C:/my\\ dir/a.c");
  EXPECT_EQ(SectionConfigurationPart("Debug!src\\a.c"), "Debug");
  EXPECT_EQ(SectionFilePart("PROJECT!MACRO!Debug"), "Debug");
  EXPECT_TRUE(IsMacroSectionName("PROJECT!MACRO!Debug"));
  EXPECT_FALSE(IsMacroSectionName("project!macro!Debug"));
  EXPECT_TRUE(EndsWithBackslash("a\\"));
  EXPECT_FALSE(EndsWithBackslash(""));
}

}  // namespace
