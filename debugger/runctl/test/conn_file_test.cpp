// The program file page: following the build output, the load settings
// button by file kind, and the order of the live calls.
#include "conn/filepage.h"
#include "conn/sheet.h"

#include "conn_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kFileProfile = "C:\\Work\\File.zdp";

class FilePageTest : public ConnTest {
 protected:
  FakePartners partners;
};

TEST_F(FilePageTest, WithoutBuildOutputFollowingIsOffAndStoredAsZero) {
  host.Set(kFileProfile, "Program", "LoadFileSyncBuilder", "1");
  host.Set(kFileProfile, "Program", "LoadFile", "C:\\w\\a.abs");
  rc::CSelectFile page(host, partners, kFileProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FILE_SYNCBUILDER));
    EXPECT_EQ(IsDlgButtonChecked(p, rc::IDC_FILE_SYNCBUILDER), 0u);
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FILE_LOADFILE));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FILE_BROWSE));
  });
  EXPECT_EQ(host.Key(kFileProfile, "Program", "LoadFileSyncBuilder"), "0");
  EXPECT_EQ(host.Key(kFileProfile, "Program", "LoadFile"), "C:\\w\\a.abs");
  EXPECT_EQ(host.writes,
            (std::vector<std::string>{"Program/LoadFile", "Program/LoadFileSyncBuilder", "Program/PreloadScriptFile",
                                      "Program/PostloadScriptFile", "Program/ReloadScript"}));
}

TEST_F(FilePageTest, FollowingStoresTheCurrentOutputWhateverTheEditHeld) {
  // No "Program" section: following is on by default.
  partners.output = "C:\\w\\Debug\\first.abs";
  rc::CSelectFile page(host, partners, kFileProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(IsDlgButtonChecked(p, rc::IDC_FILE_SYNCBUILDER), 1u);
    EXPECT_EQ(DlgText(p, rc::IDC_FILE_LOADFILE), "C:\\w\\Debug\\first.abs");
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FILE_LOADFILE));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FILE_BROWSE));
    SetDlgItemTextA(p, rc::IDC_FILE_LOADFILE, "C:\\other.abs");
    partners.output = "C:\\w\\Release\\second.abs";
  });
  EXPECT_EQ(host.Key(kFileProfile, "Program", "LoadFile"), "C:\\w\\Release\\second.abs");
  EXPECT_EQ(host.Key(kFileProfile, "Program", "LoadFileSyncBuilder"), "1");
}

TEST_F(FilePageTest, TogglingFollowFillsAnEmptyPathAndSwitchesTheEdit) {
  partners.output = "C:\\w\\out.abs";
  host.Set(kFileProfile, "Program", "LoadFileSyncBuilder", "0");
  rc::CSelectFile page(host, partners, kFileProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FILE_LOADFILE));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FILE_LOADSETTINGS));  // empty path
    Click(p, rc::IDC_FILE_SYNCBUILDER);
    EXPECT_EQ(DlgText(p, rc::IDC_FILE_LOADFILE), "C:\\w\\out.abs");
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FILE_LOADFILE));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FILE_LOADSETTINGS));
    Click(p, rc::IDC_FILE_SYNCBUILDER);
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FILE_LOADFILE));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FILE_BROWSE));
  });
  EXPECT_EQ(host.Key(kFileProfile, "Program", "LoadFileSyncBuilder"), "0");
  EXPECT_EQ(host.Key(kFileProfile, "Program", "LoadFile"), "C:\\w\\out.abs");
}

TEST_F(FilePageTest, LoadSettingsButtonFollowsTheFileKind) {
  host.Set(kFileProfile, "Program", "LoadFileSyncBuilder", "0");
  rc::CSelectFile page(host, partners, kFileProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    const struct {
      const char* path;
      bool enabled;
    } cases[] = {{"x.S24", true}, {"x.elf", false}, {"prog.ABS", true}, {"m.h20", true}, {"noext", false}};
    for (const auto& c : cases) {
      SetDlgItemTextA(p, rc::IDC_FILE_LOADFILE, c.path);
      EXPECT_EQ(ItemEnabled(p, rc::IDC_FILE_LOADSETTINGS), c.enabled) << c.path;
    }
  });
}

TEST_F(FilePageTest, LoadSettingsAreStoredOnlyWhenConfirmed) {
  host.Set(kFileProfile, "Program", "LoadFileSyncBuilder", "0");
  host.Set(kFileProfile, "Program", "LoadFile", "C:\\w\\m.s24");
  rc::CSelectFile page(host, partners, kFileProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    partners.settingsAnswer = 1;
    Click(p, rc::IDC_FILE_LOADSETTINGS);
    partners.settingsAnswer = 0;
    Click(p, rc::IDC_FILE_LOADSETTINGS);
  });
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"GetLoadFileSettings(1)", "ShowLoadSettingsDialog(C:\\w\\m.s24)",
                                                      "GetLoadFileSettings(1)", "ShowLoadSettingsDialog(C:\\w\\m.s24)",
                                                      "SetLoadFileSettings(1)"}));
}

TEST_F(FilePageTest, LiveApplyCallsInOrderThenMarksTheProfile) {
  host.debugMode = true;
  partners.loadFile = "C:\\w\\live.abs";
  partners.preScript = "C:\\w\\pre.zis";
  partners.postScript = "C:\\w\\post.zis";
  partners.reload = 1;
  partners.watchModified = &host.modified;
  rc::CSelectFile page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(DlgText(p, rc::IDC_FILE_LOADFILE), "C:\\w\\live.abs");
    EXPECT_EQ(IsDlgButtonChecked(p, rc::IDC_FILE_RELOADSCRIPT), 1u);
  });
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"SetLoadFile(C:\\w\\live.abs)", "SetLoadFileSyncBuilder(0)",
                                      "SetLoadScriptFile(1,C:\\w\\pre.zis)", "SetLoadScriptFile(0,C:\\w\\post.zis)",
                                      "SetReloadScript(1,1)", "Service.SetLoadFile(C:\\w\\live.abs,0)"}));
  EXPECT_TRUE(host.modified);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(FilePageTest, UnopenedPageWritesNothing) {
  rc::CSelectFile page(host, partners, kFileProfile);
  rc::CSelectFile other(host, partners, kFileProfile);
  RunSheet({&page, &other}, [&](HWND) {});
  EXPECT_EQ(host.writes.size(), 5u);
}

TEST_F(FilePageTest, SheetWithPartnersHoldsTheWorkingPage) {
  rc::ProfileSheetPages pages(host, partners, kFileProfile);
  EXPECT_NE(dynamic_cast<rc::CSelectFile*>(pages.programFile.get()), nullptr);
  rc::ProfileSheetPages plain(host, kFileProfile);
  EXPECT_EQ(dynamic_cast<rc::CSelectFile*>(plain.programFile.get()), nullptr);
}

}  // namespace
}  // namespace conntest
