#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../src/profilefile.h"

namespace {

using pilothub::ProfileSettings;

std::string Written(const ProfileSettings& s) {
  std::string out;
  EXPECT_TRUE(s.Write(out));
  return out;
}

std::string Reread(std::string_view text) {
  ProfileSettings s;
  EXPECT_TRUE(s.Read(text));
  return Written(s);
}

TEST(ProfileFile, LinesAreRewrittenByTheFormatRules) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      // A blank before "=" belongs to the key; blanks after it are skipped.
      {"[S]\nKey =  v \n", "[S]\r\nKey =v \r\n"},
      // Comments, blank lines and empty values vanish.
      {"# c\n; c\n\n[S]\nA=\nB=1\n", "[S]\r\nB=1\r\n"},
      // A header without "]" is ignored: its entries join the section before.
      {"[S]\nA=1\n[T\nB=2\n", "[S]\r\nA=1\r\nB=2\r\n"},
      // Entries before the first header come back under "[.]".
      {"X=1\n[S]\nA=1\n", "[.]\r\nX=1\r\n[S]\r\nA=1\r\n"},
      // A repeated header continues its section; a repeated key keeps the later value.
      {"[S]\nA=1\n[T]\nB=2\n[S]\nA=3\nC=4\n", "[S]\r\nA=3\r\nC=4\r\n[T]\r\nB=2\r\n"},
      // CR ends a line's text; text after "]" is ignored; blanks inside names stay.
      {"  [S x]tail\r\n\tA=1\r\nB=2\rjunk\n", "[S x]\r\nA=1\r\nB=2\r\n"},
      // Lines without "=" are ignored; a section with no entries is not written.
      {"[S]\nnothing here\n[T]\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Reread(c.in), c.out) << c.in;
}

TEST(ProfileFile, KeysAndSectionsAreComparedExactly) {
  ProfileSettings s;
  ASSERT_TRUE(s.Read("[S]\nKey =v\n"));
  EXPECT_EQ(s.Find("S", "Key"), nullptr);
  ASSERT_NE(s.Find("S", "Key "), nullptr);
  EXPECT_EQ(*s.Find("S", "Key "), "v");
  EXPECT_EQ(s.Find("s", "Key "), nullptr);
}

TEST(ProfileFile, IntegersUseTheLibraryBaseDetection) {
  struct Case {
    const char* text;
    long value;
  } cases[] = {{"010", 8}, {"0x10", 16}, {"0X1f", 31}, {"-1", -1}, {"0xffffffff", -1}, {"abc", 0}, {"12abc", 12}};
  for (const Case& c : cases) EXPECT_EQ(pilothub::ParseSettingInt(c.text), c.value) << c.text;
}

TEST(ProfileFile, LongLinesReadUpToTheLimit) {
  const std::string value(300000, 'v');
  ProfileSettings s;
  ASSERT_TRUE(s.Read("[S]\nA=" + value + "\n"));
  ASSERT_NE(s.Find("S", "A"), nullptr);
  EXPECT_EQ(*s.Find("S", "A"), value);
  const std::string written = Written(s);
  EXPECT_EQ(written, "[S]\r\nA=" + value + "\r\n");

  ProfileSettings tooLong;
  EXPECT_FALSE(tooLong.Read("[S]\nA=" + std::string(ProfileSettings::kLineLimit, 'v') + "\n"));
  ProfileSettings big;
  big.Set("S", "A", std::string(ProfileSettings::kLineLimit, 'v'));
  std::string out;
  EXPECT_FALSE(big.Write(out));
}

TEST(ProfileFile, DeletedAndCopiedSections) {
  ProfileSettings s;
  s.Set(".", "Lead", "1");
  s.Set("A", "x", "1");
  s.Set("B", "y", "2");
  EXPECT_TRUE(s.DeleteSection("A"));
  EXPECT_FALSE(s.DeleteSection("A"));
  ProfileSettings copy;
  copy.CopySectionsFrom(s);
  EXPECT_EQ(Written(copy), "[B]\r\ny=2\r\n");
}

// The profiles in testdata/profiles are in the written form: reading and
// writing them gives the same bytes.
TEST(ProfileFile, GoldenProfilesRoundTrip) {
  const auto folder = std::filesystem::path(__FILE__).parent_path().parent_path() / "testdata" / "profiles";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".zdp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(Reread(bytes.str()), bytes.str()) << entry.path();
    ++seen;
  }
  EXPECT_GE(seen, 2);
}

}  // namespace
