// The configurator profile: values written quoted and read whole, the
// generated files resolved against the profile's folder, and the
// out-of-date test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ocgprofile.h"
#include "testkit/sandbox.h"

namespace {

using osmocfg::COsmoCfgProfile;

TEST(OsmoCfgPaths, NormaliseFoldsDotsAndKeepsTheRoot) {
  const struct {
    const char* path;
    const char* normal;
  } cases[] = {
      {"C:\\Prj\\..\\x.h", "C:\\x.h"},
      {"C:\\a\\.\\b\\\\c", "C:\\a\\b\\c"},
      {"C:\\..\\..\\a", "C:\\a"},
      {"\\\\s\\sh\\..\\z.h", "\\\\s\\z.h"},
      {"C:", "C:"},
      {"ab", "ab"},
      {"C:\\", "C:"},
  };
  for (const auto& c : cases) EXPECT_EQ(osmocfg::NormalisePath(c.path), c.normal) << c.path;
  EXPECT_EQ(osmocfg::SplitFileList(" a.c ;\"b;c.h\";; \"\" ;d"), (std::vector<std::string>{"a.c", "b;c.h", "d"}));
  EXPECT_EQ(COsmoCfgProfile::ProfilePathFor("C:\\Prj\\p.zpr"), "C:\\Prj\\p.ocg");
  EXPECT_EQ(COsmoCfgProfile::ProfilePathFor("C:\\Prj\\p"), "C:\\Prj\\p");
}

class OsmoCfgProfileTest : public zt::SandboxTest {};

TEST_F(OsmoCfgProfileTest, FilesResolveAgainstTheProfilesFolderAndDrive) {
  sandbox().writeFile("Prj/p.zpr", "");
  COsmoCfgProfile profile("C:\\Prj\\p.ocg");
  ASSERT_TRUE(profile.WriteValue("FILES", "LINECOUNT", "1"));
  ASSERT_TRUE(profile.WriteValue("FILES", "0", "a.c;\"b;c.h\";..\\x.h;\\y.h;\\\\s\\sh\\z.h"));
  EXPECT_EQ(profile.GetFiles(),
            (std::vector<std::string>{"C:\\Prj\\a.c", "C:\\Prj\\b;c.h", "C:\\x.h", "C:\\y.h", "\\\\s\\sh\\z.h"}));
  EXPECT_EQ(profile.GetFolder(), "C:\\Prj\\");
  EXPECT_EQ(profile.GetDrive(), "C:");
  // Every value is written in double quotes.
  EXPECT_NE(sandbox().readFile("Prj/p.ocg").find("LINECOUNT=\"1\""), std::string::npos)
      << sandbox().readFile("Prj/p.ocg");
}

TEST_F(OsmoCfgProfileTest, ListsAndLongValuesReadWhole) {
  sandbox().writeFile("Prj/p.ocg",
                      "[COMMANDS]\r\nLINECOUNT=\"3\"\r\n0=\"cfg $(PROJDIR)\"\r\n1=\"\"\r\n2=\"chk\"\r\n"
                      "[ERRORCHECKS]\nLINECOUNT=2\n0=1\n1=0\n");
  COsmoCfgProfile profile("C:\\Prj\\p.ocg");
  EXPECT_EQ(profile.ReadList("COMMANDS"), (std::vector<std::string>{"cfg $(PROJDIR)", "", "chk"}));
  EXPECT_EQ(profile.ReadList("ERRORCHECKS"), (std::vector<std::string>{"1", "0"}));
  EXPECT_TRUE(profile.ReadList("FILES").empty());
  const std::string longText(20000, 'x');
  ASSERT_TRUE(profile.WriteValue("FILES", "0", longText));
  EXPECT_EQ(profile.ReadValue("FILES", "0"), longText);
  ASSERT_TRUE(profile.DeleteSection("COMMANDS"));
  EXPECT_TRUE(profile.ReadList("COMMANDS").empty());
  // No profile path: empty reads, refused writes.
  COsmoCfgProfile none("");
  EXPECT_EQ(none.ReadValue("FILES", "0"), "");
  EXPECT_FALSE(none.WriteValue("FILES", "0", "a"));
}

TEST_F(OsmoCfgProfileTest, OutputsAreOutOfDateWhenMissingOrOlderThanAnInput) {
  namespace fs = std::filesystem;
  for (const char* f : {"Prj/out.c", "Prj/new.c", "Prj/in1.cfg", "Prj/in2.h"}) sandbox().writeFile(f, "x");
  const auto at = [&](const char* f, int seconds) {
    fs::last_write_time(sandbox().native(f), fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  };
  at("Prj/out.c", -100);
  at("Prj/new.c", 100);
  at("Prj/in1.cfg", 0);
  at("Prj/in2.h", 10);
  EXPECT_EQ(osmocfg::OutOfDateFiles({"C:\\Prj\\out.c", "C:\\Prj\\missing.c", "C:\\Prj\\new.c"},
                                    {"C:\\Prj\\in1.cfg", "C:\\Prj\\gone.h", "C:\\Prj\\in2.h"}),
            (std::vector<std::string>{"C:\\Prj\\out.c", "C:\\Prj\\out.c", "C:\\Prj\\missing.c"}));
}

}  // namespace
