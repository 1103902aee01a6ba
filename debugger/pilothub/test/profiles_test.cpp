// The profile members: the profile list, working copies, the settings
// members and the window layout, with the host's workspace faked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dbglock/debuggerlock.h"
#include "manager_fixture.h"
#include "oleaut/bstr.h"
#include "win/pathmap.h"
#include "workspace_fake.h"

namespace phtest {
namespace {

constexpr HRESULT kUnreadable = static_cast<HRESULT>(0x80044400);

class Profiles : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    sandbox().setEnv("TEMP", "C:\\Temp");
    zw::SetDriveRoot('D', sandbox().native("D"));
    sandbox().writeFile("D/work/.keep", "");
    workspace_ = zc::MakeObject<FakeWorkspace>();
    host_->SetObject("Zelt.Workspace", workspace_.Get());
  }
  void TearDown() override {
    host_->SetObject("Zelt.Workspace", nullptr);
    ManagerTest::TearDown();
    zw::SetDriveRoot('D', "");
  }
  // A file on D: (rel below the drive's root, "/" separated).
  void WriteD(const std::string& rel, const std::string& text) { sandbox().writeFile("D/" + rel, text); }
  std::string ReadD(const std::string& rel) { return sandbox().readFile("D/" + rel); }
  bool ExistsD(const std::string& rel) { return sandbox().exists("D/" + rel); }
  static std::string ReadWin(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(zw::ToNative(path).c_str(), "rb");
    if (!f) return "<missing>";
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
  }

  HRESULT Add(const char* path, bool activate) { return imanager()->AddProfile(CComBSTR(path), activate); }
  LONG GetInt(const char* profile, const char* section, const char* key, LONG fallback) {
    LONG value = 0;
    EXPECT_EQ(imanager()->GetProfileInt(CComBSTR(profile), CComBSTR(section), CComBSTR(key), fallback, &value), S_OK);
    return value;
  }
  std::string GetString(const char* profile, const char* section, const char* key, const char* fallback = "") {
    BSTR value = nullptr;
    imanager()->GetProfileString(CComBSTR(profile), CComBSTR(section), CComBSTR(key), CComBSTR(fallback), &value);
    std::string text = zo::AnsiFromBstr(value);
    SysFreeString(value);
    return text;
  }
  HRESULT PutString(const char* profile, const char* section, const char* key, const std::string& value) {
    return imanager()->WriteProfileString(CComBSTR(profile), CComBSTR(section), CComBSTR(key), CComBSTR(value.c_str()));
  }
  pilothub::CProfileTable* Table(const char* path) { return manager().FindTable(path, false); }

  zc::ComPtr<FakeWorkspace> workspace_;
};

TEST_F(Profiles, WorkingCopiesArePrivateFilesUnderTheTemporaryFolder) {
  ASSERT_EQ(Add("D:\\work\\board1.zdp", false), S_OK);
  pilothub::CProfileTable* t = Table("D:\\work\\board1.zdp");
  ASSERT_NE(t, nullptr);
  const std::string prefix = "C:\\Temp\\Zelt\\board1_zdp_";
  ASSERT_EQ(t->TemporaryFile().compare(0, prefix.size(), prefix), 0) << t->TemporaryFile();
  EXPECT_EQ(t->TemporaryFile().size(), prefix.size() + 6);
  EXPECT_EQ(t->LayoutFile(), "D:\\work\\board1.zdw");
  EXPECT_EQ(t->TemporaryLayoutFile().rfind("C:\\Temp\\Zelt\\board1_zdw_", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(zw::ToNative(t->TemporaryFile()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(zw::ToNative("C:\\Temp\\Zelt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(workspace_->calls, std::vector<std::string>{"AddProfile |D:\\work\\board1.zdp|0"});
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2008});

  // A second profile of the same name gets its own copy.
  ASSERT_EQ(Add("D:\\other\\board1.zdp", false), S_OK);
  EXPECT_NE(Table("D:\\other\\board1.zdp")->TemporaryFile(), t->TemporaryFile());
}

TEST_F(Profiles, DefaultsStoredOnReadDifferBetweenTheMembersAndTheServer) {
  WriteD("work/a.zdp", "[Connection]\r\nConnectType=2\r\n");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  EXPECT_EQ(GetInt("D:\\work\\a.zdp", "Connection", "Baud", 20), 20);
  LONG seconds = 0;
  ASSERT_EQ(imanager()->get_Timeout(&seconds), S_OK);
  EXPECT_EQ(seconds, 20);
  ASSERT_EQ(PutString("D:\\work\\a.zdp", "Connection", "HostName", "h"), S_OK);
  ASSERT_EQ(manager().SaveAllProfiles(), S_OK);
  EXPECT_EQ(ReadD("work/a.zdp"),
            "[Connection]\r\nConnectType=2\r\nBaud=0x14\r\nTimeout=20\r\nHostName=h\r\n"
            "[Version]\r\nSignature=Orbel:ZDP:3.0\r\n");
}

TEST_F(Profiles, WritesToAnotherProfileReachItsCopyAndOnlyModifiedOnesAreCommitted) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  WriteD("work/b.zdp", "[S]\r\nB=1\r\n");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  ASSERT_EQ(Add("D:\\work\\b.zdp", false), S_OK);
  ASSERT_EQ(PutString("D:\\work\\b.zdp", "S", "B", "2"), S_OK);
  EXPECT_EQ(ReadWin(Table("D:\\work\\b.zdp")->TemporaryFile()), "[S]\r\nB=2\r\n");
  // Back on the active profile, with an empty name: nothing is marked.
  EXPECT_EQ(GetString("", "S", "A"), "1");
  ASSERT_EQ(PutString("", "S", "A", "9"), S_OK);
  EXPECT_FALSE(Table("D:\\work\\a.zdp")->IsModified());
  ASSERT_EQ(manager().SaveAllProfiles(), S_OK);
  EXPECT_EQ(ReadD("work/a.zdp"), "[S]\r\nA=1\r\n");
  EXPECT_EQ(ReadD("work/b.zdp"), "[S]\r\nB=2\r\n");
  EXPECT_FALSE(Table("D:\\work\\b.zdp")->IsModified());
  // The active profile marked by the caller is committed with its settings.
  ASSERT_EQ(imanager()->SetProfileModified(1), S_OK);
  ASSERT_EQ(manager().SaveAllProfiles(), S_OK);
  EXPECT_EQ(ReadD("work/a.zdp"), "[S]\r\nA=9\r\n[Version]\r\nSignature=Orbel:ZDP:3.0\r\n");
}

TEST_F(Profiles, AMissingFileCannotBeActivatedButStaysListedAndActive) {
  EXPECT_EQ(Add("D:\\work\\gone.zdp", true), kUnreadable);
  EXPECT_EQ(manager().ProfileList().size(), 1u);
  EXPECT_TRUE(Table("D:\\work\\gone.zdp")->active);
  EXPECT_EQ(imanager()->IsProfileUntitled(), S_OK);
  EXPECT_EQ(GetInt("", "Connection", "Timeout", 7), 7);
  EXPECT_EQ(PutString("", "S", "K", "v"), pilothub::kNotCarriedOut);
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{});
}

TEST_F(Profiles, WritingAnIntegerToTargetDeletesTheLayout) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  WriteD("work/a.zdw", "frames");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  const std::string copy = Table("D:\\work\\a.zdp")->TemporaryLayoutFile();
  EXPECT_EQ(ReadWin(copy), "frames");
  ASSERT_EQ(imanager()->WriteProfileInt(CComBSTR(""), CComBSTR("target"), CComBSTR("X"), 1), S_OK);
  EXPECT_FALSE(ExistsD("work/a.zdw"));
  EXPECT_EQ(ReadWin(copy), "<missing>");
  // Saving later does not count the missing layout as a failed commit.
  ASSERT_EQ(imanager()->SetProfileModified(1), S_OK);
  EXPECT_EQ(manager().SaveAllProfiles(), S_OK);
}

TEST_F(Profiles, RemovingTheActiveProfileActivatesTheNextAndAnswersItsResult) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  ASSERT_EQ(Add("D:\\work\\gone.zdp", false), S_OK);
  EXPECT_EQ(imanager()->RemoveProfile(CComBSTR("D:\\work\\a.zdp"), TRUE), kUnreadable);
  EXPECT_FALSE(ExistsD("work/a.zdp"));
  ASSERT_EQ(manager().ProfileList().size(), 1u);
  EXPECT_TRUE(Table("D:\\work\\gone.zdp")->active);

  WriteD("work/c.zdp", "[S]\r\nC=1\r\n");
  ASSERT_EQ(Add("D:\\work\\c.zdp", true), S_OK);
  EXPECT_EQ(imanager()->RemoveProfile(CComBSTR("D:\\work\\c.zdp"), FALSE), kUnreadable);
  EXPECT_TRUE(ExistsD("work/c.zdp"));
}

TEST_F(Profiles, RemovingTheLastProfileLeavesAnEmptySessionTable) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  ASSERT_EQ(imanager()->RemoveProfile(CComBSTR("D:\\work\\a.zdp"), FALSE), S_OK);
  EXPECT_TRUE(manager().ProfileList().empty());
  ASSERT_NE(manager().SessionTable(), nullptr);
  EXPECT_EQ(GetString("", "S", "A", "none"), "none");
  EXPECT_EQ(imanager()->IsProfileUntitled(), S_FALSE);
}

TEST_F(Profiles, ReleasingTheSessionLeavesOneEmptySessionTable) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  const std::string copy = Table("D:\\work\\a.zdp")->TemporaryFile();
  ASSERT_EQ(imanager()->ReleaseSession(), S_OK);
  EXPECT_TRUE(manager().ProfileList().empty());
  EXPECT_EQ(manager().LoadedTable(), nullptr);
  ASSERT_NE(manager().SessionTable(), nullptr);
  EXPECT_EQ(GetString("", "S", "A", "none"), "none");
  EXPECT_EQ(ReadWin(copy), "<missing>");
  // The session table takes writes whatever profile is named.
  ASSERT_EQ(PutString("D:\\work\\a.zdp", "S", "A", "2"), S_OK);
  EXPECT_EQ(GetString("", "S", "A"), "2");
}

TEST_F(Profiles, RelativePathsAreTakenFromTheProjectFolder) {
  workspace_->project = "D:\\w\\p\\p.zep";
  WriteD("w/p/sub/a.zdp", "[S]\r\nA=1\r\n");
  ASSERT_EQ(Add("sub\\a.zdp", true), S_OK);
  EXPECT_NE(Table("D:\\w\\p\\sub\\a.zdp"), nullptr);
  EXPECT_EQ(GetString("sub\\A.ZDP", "S", "A"), "1");
  EXPECT_EQ(Add("\\\\server\\a.zdp", false), S_OK);
  EXPECT_NE(Table("\\\\server\\a.zdp"), nullptr);
  EXPECT_EQ(Add("", false), E_INVALIDARG);
}

TEST_F(Profiles, ALongValueComesBackWhole) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  ASSERT_EQ(Add("D:\\work\\b.zdp", false), S_OK);
  WriteD("work/b.zdp", "");
  const std::string value(300000, 'x');
  ASSERT_EQ(PutString("", "S", "Long", value), S_OK);
  // Another profile's read stores this one to its working copy and back.
  GetString("D:\\work\\b.zdp", "S", "B");
  EXPECT_EQ(GetString("", "S", "Long"), value);
}

TEST_F(Profiles, ActivationSavesTheOldAndAnnouncesTheNew) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  WriteD("work/b.zdp", "[S]\r\nB=1\r\n");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  ASSERT_EQ(Add("D:\\work\\b.zdp", false), S_OK);
  host_->ClearNotifications();
  workspace_->calls.clear();
  ASSERT_EQ(imanager()->ActivateProfile(CComBSTR("D:\\work\\a.zdp")), S_OK);
  EXPECT_TRUE(host_->NotificationIds().empty());
  ASSERT_EQ(imanager()->ActivateProfile(CComBSTR("d:\\WORK\\b.zdp")), S_OK);
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2008});
  EXPECT_EQ(workspace_->calls, std::vector<std::string>{"ActivateProfile |d:\\WORK\\b.zdp"});
  EXPECT_FALSE(Table("D:\\work\\a.zdp")->active);
  EXPECT_EQ(GetString("", "S", "B"), "1");
  EXPECT_EQ(GetString("", "Version", "Signature"), "Orbel:ZDP:3.0");
  EXPECT_EQ(imanager()->ActivateProfile(CComBSTR("D:\\work\\none.zdp")), E_INVALIDARG);
}

TEST_F(Profiles, RenamingMovesTheFileAndItsCopies) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  WriteD("work/a.zdw", "frames");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  WriteD("work/taken.zdp", "");
  EXPECT_EQ(imanager()->RenameProfile(CComBSTR("D:\\work\\a.zdp"), CComBSTR("D:\\work\\taken.zdp")),
            static_cast<HRESULT>(0x80044300));
  ASSERT_EQ(imanager()->RenameProfile(CComBSTR("D:\\work\\a.zdp"), CComBSTR("D:\\work\\n.zdp")), S_OK);
  EXPECT_FALSE(ExistsD("work/a.zdp"));
  EXPECT_EQ(ReadD("work/n.zdp"), "[S]\r\nA=1\r\n");
  EXPECT_EQ(ReadD("work/n.zdw"), "frames");
  pilothub::CProfileTable* t = Table("D:\\work\\n.zdp");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ReadWin(t->TemporaryLayoutFile()), "frames");
  EXPECT_EQ(GetString("", "S", "A"), "1");
}

TEST_F(Profiles, WorkspaceProfilesAreListedAndTheActiveOneLoaded) {
  workspace_->project = "D:\\w\\p.zep";
  WriteD("w/a.zdp", "[S]\r\nA=1\r\n");
  WriteD("w/b.zdp", "[S]\r\nB=1\r\n");
  workspace_->profileList = "a.zdp;D:\\w\\b.zdp";
  workspace_->activeProfile = "a.zdp";
  ASSERT_EQ(imanager()->LoadWorkspaceProfiles(), S_OK);
  ASSERT_EQ(manager().ProfileList().size(), 2u);
  EXPECT_EQ(manager().LoadedTable(), Table("D:\\w\\a.zdp"));
  EXPECT_EQ(manager().SessionTable(), nullptr);
  EXPECT_EQ(workspace_->calls, (std::vector<std::string>{"RemoveProfile |a.zdp", "AddProfile |D:\\w\\a.zdp|1"}));
  EXPECT_EQ(GetString("", "S", "A"), "1");

  // A project whose active profile cannot be read falls back to another.
  ASSERT_EQ(imanager()->ReleaseSession(), S_OK);
  workspace_->calls.clear();
  workspace_->profileList = "D:\\w\\b.zdp;D:\\w\\gone.zdp";
  workspace_->activeProfile = "D:\\w\\gone.zdp";
  ASSERT_EQ(imanager()->LoadWorkspaceProfiles(), S_OK);
  EXPECT_EQ(manager().LoadedTable(), Table("D:\\w\\b.zdp"));
  EXPECT_EQ(workspace_->calls, std::vector<std::string>{"ActivateProfile |D:\\w\\b.zdp"});

  workspace_->profileList.clear();
  ASSERT_EQ(imanager()->LoadWorkspaceProfiles(), S_OK);
  EXPECT_EQ(manager().LoadedTable(), nullptr);
  EXPECT_NE(manager().SessionTable(), nullptr);
}

TEST_F(Profiles, CopyingGivesTheSessionAnUnlistedProfile) {
  ASSERT_EQ(imanager()->ReleaseSession(), S_OK);
  ASSERT_EQ(PutString("", "Connection", "ConnectType", "2"), S_OK);
  ASSERT_EQ(imanager()->CopyProfile(CComBSTR("D:\\work\\new.zdp")), S_OK);
  EXPECT_TRUE(manager().ProfileList().empty());
  ASSERT_NE(manager().SessionTable(), nullptr);
  EXPECT_EQ(manager().SessionTable()->FileName(), "D:\\work\\new.zdp");
  EXPECT_TRUE(manager().SessionTable()->IsModified());
  EXPECT_EQ(GetString("", "Connection", "ConnectType"), "2");
  // Discarding drops it again.
  ASSERT_EQ(imanager()->DiscardProfile(CComBSTR("D:\\work\\new.zdp")), S_OK);
  EXPECT_EQ(imanager()->IsProfileUntitled(), S_FALSE);
}

TEST_F(Profiles, TheLayoutIsSavedToTheCopyAndRestoredFromIt) {
  WriteD("work/a.zdp", "[S]\r\nA=1\r\n");
  WriteD("work/a.zdw", "frames");
  ASSERT_EQ(Add("D:\\work\\a.zdp", true), S_OK);
  host_->ClearNotifications();
  manager().SaveWindowLayout();
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x200D});
  const std::string copy = Table("D:\\work\\a.zdp")->TemporaryLayoutFile();
  EXPECT_EQ(ReadWin(copy), "layout");
  EXPECT_EQ(ReadD("work/a.zdw"), "layout") << "the companion holds the layout just saved";
  manager().RestoreLayoutOfCurrent();
  EXPECT_EQ(workspace_->loadedLayout, "layout");
  EXPECT_EQ(workspace_->profileExt, "zdp");
  workspace_->savedLayout = "second";
  manager().SaveWindowLayout();
  EXPECT_EQ(ReadD("work/a.zdw"), "second");
}

// A C++ caller by slot holds no lock of its own: the member takes the
// debugger lock as a call by name does.
TEST_F(Profiles, CallsBySlotRunUnderTheDebuggerLock) {
  ASSERT_EQ(zdbg::DebuggerLockLevels(), 0);
  ASSERT_EQ(Add("D:\\work\\board1.zdp", false), S_OK);
  EXPECT_GE(workspace_->lockLevels, 1);
  EXPECT_EQ(zdbg::DebuggerLockLevels(), 0) << "and lets it go";
}

// A new profile has no companion yet: its first layout save writes one
// that holds the layout, not the empty working copy.
TEST_F(Profiles, TheFirstLayoutSaveOfANewProfileWritesTheLayout) {
  WriteD("work/n.zdp", "[S]\r\nA=1\r\n");
  ASSERT_EQ(Add("D:\\work\\n.zdp", true), S_OK);
  ASSERT_FALSE(ExistsD("work/n.zdw"));
  manager().SaveWindowLayout();
  EXPECT_EQ(ReadD("work/n.zdw"), "layout");
}

}  // namespace
}  // namespace phtest
