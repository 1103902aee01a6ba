// Starts of the real TimelineBrowse: two without arguments leave one
// instance (the second hands over to the first and ends); the file types
// are registered only with "reg", each with its own icon; the saved
// window placement is used only with six numbers and while sharing, and a
// "noshare" instance keeps no layout.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "testkit/piped.h"
#include "gdi/raster.h"
#include "testkit/sandbox.h"
#include "win/registry.h"
#include "timeline/ddeexec.h"
#include "ui/queue.h"

namespace timelinebrowse {
namespace {

BOOL TbReach(timeline::CDdeExecClient& client) {
  const ATOM app = ::GlobalAddAtomA("TimelineBrowse");
  const ATOM topic = ::GlobalAddAtomA("System");
  const BOOL found = client.Initiate(app, topic);
  ::GlobalDeleteAtom(app);
  ::GlobalDeleteAtom(topic);
  return found;
}

class BrowseStart : public zt::SandboxTest {
 protected:
  // One start that draws its picture and ends (no display): the picture.
  zgdi::Image RunOnce(const std::vector<std::string>& args) {
    const std::string png = sandbox().root() + "/start.png";
    std::remove(png.c_str());
    // The program sees the sandbox as drive C: too.
    zt::PipedProcess program("../root/bin/TimelineBrowse", args,
                             {{"ZELT_SNAPSHOT", png}, {"ZELT_DRIVES", "C=" + sandbox().root()}});
    const int status = program.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    zgdi::Image picture;
    EXPECT_TRUE(zgdi::ReadPng(png, &picture)) << "no picture";
    return picture;
  }
  static std::string ClassRoot(const std::string& key) {
    char value[512] = {};
    LONG size = sizeof value;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return "(none)";
    return value;
  }
  static std::string Setting(const char* name, const char* section = "Settings") {
    HKEY key{};
    const std::string path = std::string("Software\\Vantori\\Dararezidiziz\\TimelineSuite\\TimelineBrowse\\") + section;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "(none)";
    char value[512] = {};
    DWORD size = sizeof value, type = 0;
    const bool found =
        ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return found ? std::string(value) : std::string("(none)");
  }
  static void SetPlacement(const char* text) { SetSetting("WindowPlacement", text); }
  static void SetSetting(const char* name, const char* text) {
    HKEY key{};
    ASSERT_EQ(::RegCreateKeyA(HKEY_CURRENT_USER,
                              "Software\\Vantori\\Dararezidiziz\\TimelineSuite\\TimelineBrowse\\Settings", &key),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                     static_cast<DWORD>(std::strlen(text) + 1));
    ::RegCloseKey(key);
  }
};

TEST_F(BrowseStart, ASecondStartWithoutArgumentsLeavesOneInstance) {
  zt::PipedProcess first("../root/bin/TimelineBrowse", {});
  timeline::CDdeExecClient probe;
  bool up = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(up = TbReach(probe)) && std::chrono::steady_clock::now() < end)
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
  ASSERT_TRUE(up);
  probe.Terminate();
  zt::PipedProcess second("../root/bin/TimelineBrowse", {});
  const int status = second.wait();  // it ends by itself
  EXPECT_TRUE(WIFEXITED(status));
  // The first still answers, and alone.
  timeline::CDdeExecClient client;
  EXPECT_TRUE(TbReach(client));
  EXPECT_TRUE(client.Execute("[open(\"\")]"));
  client.Terminate();
  first.kill();
}

TEST_F(BrowseStart, TheFileTypesAreRegisteredOnlyWithRegEachWithItsIcon) {
  RunOnce({"/noshare"});
  for (const char* key : {"PyxoQuor.ZxkProfile", "PyxoQuor.Zxlfile", ".ZXP", ".ZXL"})
    EXPECT_EQ(ClassRoot(key), "(none)") << key;
  RunOnce({"/noshare", "/reg"});
  EXPECT_EQ(ClassRoot("PyxoQuor.ZxkProfile"), "Vantori Track Data Profile");
  EXPECT_EQ(ClassRoot("PyxoQuor.Zxlfile"), "Vantori Track Object List");
  EXPECT_EQ(ClassRoot(".ZXP"), "PyxoQuor.ZxkProfile");
  EXPECT_EQ(ClassRoot(".ZXL"), "PyxoQuor.Zxlfile");
  const std::string open = ClassRoot("PyxoQuor.ZxkProfile\\shell\\open\\command");
  EXPECT_NE(open.find("TimelineBrowse"), std::string::npos) << open;
  EXPECT_EQ(open.substr(open.size() - 5), " \"%1\"") << open;
  // Icon 1 for profiles, 2 for object lists: the resource module has both.
  const std::string profileIcon = ClassRoot("PyxoQuor.ZxkProfile\\DefaultIcon"),
                    listIcon = ClassRoot("PyxoQuor.Zxlfile\\DefaultIcon");
  EXPECT_EQ(profileIcon.substr(profileIcon.size() - 2), ",1") << profileIcon;
  EXPECT_EQ(listIcon.substr(listIcon.size() - 2), ",2") << listIcon;
}

TEST_F(BrowseStart, TheSavedPlacementCountsOnlyWithSixNumbersAndWhileSharing) {
  const zgdi::Image plain = RunOnce({"/noshare"});
  ASSERT_GT(plain.width, 0);
  ASSERT_NE(plain.width, 600);
  struct Case {
    const char* placement;
    std::vector<std::string> args;
    int width, height;
  };
  const Case cases[] = {
      {"0 1 10 20 610 420", {}, 600, 400},
      {"0 1 10 20 610", {}, plain.width, plain.height},                // five numbers: ignored
      {"0 1 10 20 610 420", {"/noshare"}, plain.width, plain.height},  // not read
  };
  for (const Case& c : cases) {
    SetPlacement(c.placement);
    const zgdi::Image picture = RunOnce(c.args);
    EXPECT_EQ(picture.width, c.width) << c.placement << (c.args.empty() ? "" : " noshare");
    EXPECT_EQ(picture.height, c.height) << c.placement << (c.args.empty() ? "" : " noshare");
  }
  // Closing a shared window kept its layout; a "noshare" one keeps none.
  ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\TimelineSuite\\TimelineBrowse");
  RunOnce({"/noshare"});
  EXPECT_EQ(Setting("SplitWidth"), "(none)");
  EXPECT_EQ(Setting("WindowPlacement"), "(none)");
  EXPECT_EQ(Setting("Bar59392", "BarSettings"), "(none)");
  RunOnce({});
  EXPECT_NE(Setting("WindowPlacement"), "(none)");
  EXPECT_NE(Setting("TreePosition"), "(none)");
  EXPECT_EQ(Setting("Bar59392", "BarSettings"), "1 59419");  // the tool bar, shown at the top
}

TEST_F(BrowseStart, AStartWithoutAPathReturnsToTheSavedTreePosition) {
  sandbox().writeFile("s/p.zxp",
                      "Zelt:OsmoQuor:1.0\nComment=set one\nObjectFileName=prog.abs\nZxlBaseName=a\n"
                      "DataDirectory=C:\\s\\data\nZxhFileName=reserved\nLastListNumber=1\n[ZxlList]\n"
                      "0=a00000.zxl,d00000_,0\n");
  sandbox().writeFile("s/data/a00000.zxl",
                      "Zelt:OsmoQuor:1.0\nSessionCode=S\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\n"
                      "Comment=list zero\nProject=C:\\s\\p.zxp\n[Objects]\n0 1 0 Main\n");
  // A list's tree path names it below its profile's item.
  for (const char* position : {"C:\\s\\p.zxp\\a00000.zxl", "C:\\s\\p.zxp", "C:\\s\\data"}) {
    SetSetting("TreePosition", position);
    RunOnce({});
    EXPECT_EQ(Setting("TreePosition"), position);  // shown, selected and saved again on closing
  }
  // Not sharing: neither read nor written.
  SetSetting("TreePosition", "C:\\s\\p.zxp");
  RunOnce({"/noshare", "C:\\s\\data"});
  EXPECT_EQ(Setting("TreePosition"), "C:\\s\\p.zxp");
}

}  // namespace
}  // namespace timelinebrowse
