// The source-control provider client over the scripted provider library.
#include <sstream>

#include "oleaut/ccomvariant.h"
#include "sccprovider/script.h"
#include "ui/commctrl.h"
#include "ui/dialog.h"
#include "vault_fixture.h"
#include "win/profile.h"

namespace vaulttest {
namespace {

using versionvault::CCmdScc;
using versionvault::SccLists;
using versionvault::StringList;

// The client loads the same scripted library as the fixture, so results queued and statuses set
// through these function pointers reach it, and its calls can be read back here. This relies on
// both loads giving one module instance with shared state.
class VaultProviderTest : public VaultTest {
 protected:
  void SetUp() override {
    VaultTest::SetUp();
    Register(SCRIPTSCC_LIBRARY);
    library_ = LoadLibraryA(SCRIPTSCC_LIBRARY);
    ASSERT_TRUE(library_);
    reset_ = reinterpret_cast<msscci::ScriptSccResetFn>(GetProcAddress(library_, "ScriptSccReset"));
    queue_ = reinterpret_cast<msscci::ScriptSccQueueResultFn>(GetProcAddress(library_, "ScriptSccQueueResult"));
    status_ = reinterpret_cast<msscci::ScriptSccSetStatusFn>(GetProcAddress(library_, "ScriptSccSetStatus"));
    projPath_ = reinterpret_cast<msscci::ScriptSccSetProjPathFn>(GetProcAddress(library_, "ScriptSccSetProjPath"));
    calls_ = reinterpret_cast<msscci::ScriptSccCallsFn>(GetProcAddress(library_, "ScriptSccCalls"));
    reset_();
    provider_ = zc::MakeObject<versionvault::CProvider>();
  }
  void TearDown() override {
    // The client is a single object that outlives each test. It must let go of the provider before
    // FreeLibrary, or it could be left with pointers into an unloaded library.
    CCmdScc::Get().Reset();
    if (library_) FreeLibrary(library_);
    VaultTest::TearDown();
  }
  // Registration takes two steps: the common key names the provider's own key in ProviderRegKey,
  // and that key holds the library path in SCCServerPath. A second call overwrites both values,
  // which is how a test swaps the provider.
  void Register(const char* library) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\SourceCodeControlProvider", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                    nullptr);
    const std::string providerKey = "Software\\ScriptScc";
    // REG_SZ data includes its terminating zero, hence the size plus one.
    RegSetValueExA(key, "ProviderRegKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(providerKey.c_str()),
                   static_cast<DWORD>(providerKey.size() + 1));
    RegCloseKey(key);
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, providerKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    // Registered under its Windows name: "X.DLL" is the library X.so.
    std::string path = library;
    // The name has to contain ".so": if rfind finds nothing, replace throws std::out_of_range.
    path.replace(path.rfind(".so"), 3, ".DLL");
    RegSetValueExA(key, "SCCServerPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
  }
  void Start() {
    // Resetting first makes the client start anew, so a test must change the registration or the
    // Cooperate setting before it calls Start().
    CCmdScc::Get().Reset();
    CCmdScc::Get().Start(HWND());
  }
  // The recorded calls whose line starts with the function name.
  StringList Calls(const std::string& function) const {
    StringList out;
    std::istringstream in(calls_());
    for (std::string line; std::getline(in, line);)
      if (line.rfind(function + " ", 0) == 0 || line == function) out.push_back(line);
    return out;
  }
  static ListArg Names(const StringList& items) { return ListArg(items); }

  HMODULE library_{};
  msscci::ScriptSccResetFn reset_ = nullptr;
  msscci::ScriptSccQueueResultFn queue_ = nullptr;
  msscci::ScriptSccSetStatusFn status_ = nullptr;
  msscci::ScriptSccSetProjPathFn projPath_ = nullptr;
  msscci::ScriptSccCallsFn calls_ = nullptr;
  zc::ComPtr<zc::ComObject<versionvault::CProvider>> provider_;
};

TEST_F(VaultProviderTest, AProviderWithoutSetOptionLeavesTheClientInactive) {
  Register(SCRIPTSCC_NO_OPTION_LIBRARY);
  Start();
  // The flag starts as the opposite of the expected value, so the check fails if the call leaves
  // it unwritten.
  VARIANT_BOOL active = VARIANT_TRUE;
  EXPECT_EQ(provider_->get_IsActive(&active), S_OK);
  EXPECT_EQ(active, VARIANT_FALSE);
  CComBSTR text("x");
  ListArg a({"p"}), b({"x"}), c({"C:\\x\\a.c"});
  LONG statuses[1] = {};
  VARIANT out;
  out.vt = VT_BYREF | VT_I4;
  out.plVal = statuses;
  LONG status = 0;
  // An inactive client answers S_FALSE to every operation, which is a success code, so callers
  // that test only with FAILED() will not notice. The status query also sets its result to -1.
  const HRESULT answers[] = {provider_->RunSourceControl(),
                             provider_->OpenSourceControlProject(text.m_str, text.m_str, text.m_str, text.m_str),
                             provider_->BindSourceControlProject(text.m_str, text.m_str, text.m_str, text.m_str),
                             provider_->CloseSourceControlProject(),
                             provider_->QueryFileStatus(text.m_str, &status),
                             provider_->CheckOut(a.arg, b.arg, c.arg),
                             provider_->CheckIn(a.arg, b.arg, c.arg),
                             provider_->UndoCheckOut(a.arg, b.arg, c.arg),
                             provider_->AddFiles(a.arg, b.arg, c.arg),
                             provider_->QueryFilesStatus(a.arg, b.arg, c.arg, out)};
  for (HRESULT hr : answers) EXPECT_EQ(hr, S_FALSE);
  EXPECT_EQ(status, -1);
}

TEST_F(VaultProviderTest, WithoutCooperationTheClientIsActiveButHoldsNoContext) {
  // Cooperation off is a different state from a missing provider: the client reports itself
  // active, but SccInitialize is not called and IsConfigured is false. Queries then answer as they
  // do for an inactive client.
  PutDword("Cooperate", 0);
  Start();
  VARIANT_BOOL flag = VARIANT_FALSE;
  provider_->get_IsActive(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  provider_->get_IsConfigured(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);
  CComBSTR file("C:\\x\\a.c");
  LONG status = 0;
  EXPECT_EQ(provider_->QueryFileStatus(file.m_str, &status), S_FALSE);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(Calls("SccInitialize").empty());
}

TEST_F(VaultProviderTest, ASilentBindAnsweredCancelledIsRetriedOnceCreatingTheProject) {
  Start();
  CComBSTR user(""), project("P"), local("C:\\w"), aux("aux");
  // A queued result is used up by one call. The first open gets 2, and the retry finds the queue
  // empty and succeeds.
  queue_("SccOpenProject", 2);
  EXPECT_EQ(provider_->BindSourceControlProject(user.m_str, project.m_str, local.m_str, aux.m_str), S_OK);
  StringList opens = Calls("SccOpenProject");
  ASSERT_EQ(opens.size(), 2u);
  // The recorded line ends with the open flags: 2 on the silent attempt, 1 on the retry that may
  // create the project.
  EXPECT_EQ(opens[0].back(), '2');
  EXPECT_EQ(opens[1].back(), '1');
  // The open project is queried and closed through the project context.
  status_("C:\\w\\a.c", 0x1);
  CComBSTR file("C:\\w\\a.c");
  LONG status = 0;
  EXPECT_EQ(provider_->QueryFileStatus(file.m_str, &status), S_OK);
  EXPECT_EQ(status, 0x1);
  EXPECT_EQ(provider_->CloseSourceControlProject(), S_OK);
  // The first close has already ended the project, so the second finds none open and answers
  // S_FALSE.
  EXPECT_EQ(provider_->CloseSourceControlProject(), S_FALSE);
  // With both attempts refused the bind gives up. The total of four opens is the two from before
  // plus two here, so there is no third try.
  queue_("SccOpenProject", 2);
  queue_("SccOpenProject", 2);
  EXPECT_EQ(provider_->BindSourceControlProject(user.m_str, project.m_str, local.m_str, aux.m_str), S_FALSE);
  EXPECT_EQ(Calls("SccOpenProject").size(), 4u);
}

TEST_F(VaultProviderTest, FilesGoToTheProviderInBatchesOfTwoHundred) {
  Start();
  SccLists lists;
  // All files share project, aux path and folder, so they form a single group. 450 files make
  // batches of 200, 200 and 50, all between one open and one close of the project.
  for (int i = 0; i < 450; ++i) {
    lists.projects.push_back("P");
    lists.auxPaths.push_back("aux");
    lists.files.push_back("C:\\w\\f" + std::to_string(i) + ".c");
  }
  CCmdScc::Get().ExecuteGrouped(lists, versionvault::kSccCheckOut);
  StringList batches;
  // "SccCheckout " is 12 characters long, so the file count runs from position 12 to the next
  // blank.
  for (const std::string& call : Calls("SccCheckout")) batches.push_back(call.substr(12, call.find(' ', 12) - 12));
  EXPECT_EQ(batches, (StringList{"200", "200", "50"}));
  EXPECT_EQ(Calls("SccOpenProject").size(), 1u);
  EXPECT_EQ(Calls("SccCloseProject").size(), 1u);
}

TEST_F(VaultProviderTest, StatusesLandAtTheirPositionsAcrossGroupsAndRuns) {
  Start();
  // Files are grouped by folder only while they follow one another. The order X, X, Y, X gives
  // three opens, with X opened twice, instead of the last file being gathered into the first
  // group.
  status_("C:\\X\\a.c", 1);
  status_("C:\\X\\b.c", 2);
  status_("C:\\Y\\c.c", 3);
  status_("C:\\X\\d.c", 0x1001);
  ListArg projects({"P", "P", "P", "P"}), aux({"x", "x", "x", "x"});
  ListArg files({"C:\\X\\a.c", "C:\\X\\b.c", "C:\\Y\\c.c", "C:\\X\\d.c"});
  // The value -5 is not among the scripted statuses, so a position that was skipped would stand
  // out.
  LONG statuses[4] = {-5, -5, -5, -5};
  VARIANT out;
  // The variant points at the first element of a plain array and carries no length. The caller
  // must provide one LONG for each file.
  out.vt = VT_BYREF | VT_I4;
  out.plVal = statuses;
  EXPECT_EQ(provider_->QueryFilesStatus(projects.arg, aux.arg, files.arg, out), S_OK);
  EXPECT_EQ((std::vector<LONG>(statuses, statuses + 4)), (std::vector<LONG>{1, 2, 3, 0x1001}));
  const StringList opens = Calls("SccOpenProject");
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_NE(opens[0].find("C:\\X"), std::string::npos);
  EXPECT_NE(opens[1].find("C:\\Y"), std::string::npos);
  EXPECT_NE(opens[2].find("C:\\X"), std::string::npos);
  // Project names A, none, A: two runs of one file; the middle file gets 0.
  reset_();
  // The reset has cleared the scripted statuses along with the recorded calls, so they are set
  // again. b.c is scripted as 7 but comes back as 0, which shows that the provider is not asked
  // about a file without a project.
  status_("C:\\X\\a.c", 1);
  status_("C:\\X\\b.c", 7);
  status_("C:\\X\\d.c", 2);
  ListArg mixed({"A", "", "A"}), aux3({"x", "x", "x"}), three({"C:\\X\\a.c", "C:\\X\\b.c", "C:\\X\\d.c"});
  LONG three_status[3] = {-5, -5, -5};
  out.plVal = three_status;
  EXPECT_EQ(provider_->QueryFilesStatus(mixed.arg, aux3.arg, three.arg, out), S_OK);
  EXPECT_EQ((std::vector<LONG>(three_status, three_status + 3)), (std::vector<LONG>{1, 0, 2}));
  EXPECT_EQ(Calls("SccOpenProject").size(), 2u);
}

TEST_F(VaultProviderTest, TheFilterKeepsEachStatusForItsOperation) {
  Start();
  // The table shows how the bits combine. 0x1 alone is kept for check-out; adding 0x2 or 0x1000
  // moves the file to check-in and undo, adding 0x20 keeps it for nothing, and adding 0x40 offers
  // it for add, as 0 and -1 do. 0x4 without 0x1 is kept for nothing.
  struct Case {
    LONG status;
    int keptFor;  // 0 add, 1 check in / undo, 2 check out, -1 nothing
  } cases[] = {{0, 0}, {-1, 0}, {0x1, 2}, {0x21, -1}, {0x41, 0}, {0x3, 1}, {0x1001, 1}, {0x4, -1}};
  for (const Case& c : cases) {
    status_("C:\\w\\a.c", c.status);
    for (int kind = 0; kind < 3; ++kind) {
      // The filter removes entries from the lists it is given, so they are built anew for each
      // kind. It returns true even when nothing is left; false is kept for a failed query.
      SccLists lists;
      lists.projects = {"P"};
      lists.auxPaths = {"aux"};
      lists.files = {"C:\\w\\a.c"};
      ASSERT_TRUE(CCmdScc::Get().FilterByStatus(lists, kind));
      EXPECT_EQ(lists.size(), kind == c.keptFor ? 1u : 0u) << "status " << c.status << " kind " << kind;
    }
  }
  // A file without a project is offered for add only; a failed query
  // fails the filter.
  SccLists loose;
  loose.projects = {""};
  loose.auxPaths = {"C:\\w\\p.zpr"};
  loose.files = {"C:\\w\\b.c"};
  // Each call works on a copy, since the filter would otherwise empty the lists that the next
  // check needs.
  SccLists copy = loose;
  EXPECT_TRUE(CCmdScc::Get().FilterByStatus(copy, 2));
  EXPECT_EQ(copy.size(), 0u);
  copy = loose;
  EXPECT_TRUE(CCmdScc::Get().FilterByStatus(copy, 0));
  EXPECT_EQ(copy.size(), 1u);
  SccLists failing;
  failing.projects = {"P"};
  failing.auxPaths = {"aux"};
  failing.files = {"C:\\w\\a.c"};
  queue_("SccQueryInfo", 1);
  EXPECT_FALSE(CCmdScc::Get().FilterByStatus(failing, 2));
}

TEST_F(VaultProviderTest, CheckInShowsTheTickedFilesAndKeepsThemCheckedOutOnRequest) {
  Start();
  status_("C:\\w\\a.c", 0x3);
  status_("C:\\w\\b.c", 0x1);
  status_("C:\\w\\c.c", 0x1003);
  ListArg projects({"P", "P", "P"}), aux({"x", "x", "x"}), files({"C:\\w\\a.c", "C:\\w\\b.c", "C:\\w\\c.c"});
  int shown = -1;
  bool boxVisible = false;
  // The hook runs while CheckIn is inside its modal dialog, and it must press a button to close
  // it, or the call would not return.
  zt::ModalHookScope hook([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 5262);
    shown = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    boxVisible = IsWindowVisible(GetDlgItem(dialog, 5263)) != FALSE;
    CheckDlgButton(dialog, 5263, BST_CHECKED);
    // Untick the second entry (c.c).
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    // Positions count the filtered entries. b.c has been dropped, so c.c is at index 1 although it
    // is third in the input. The tick is held as the item's image, and image 0 is unticked.
    item.iItem = 1;
    item.iImage = 0;
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(provider_->CheckIn(projects.arg, aux.arg, files.arg), S_OK);
  EXPECT_EQ(shown, 2);  // b.c is not checked out
  EXPECT_TRUE(boxVisible);
  // Only a.c reaches the provider. The flags value 4096 is 0x1000 and goes with the ticked keep
  // box.
  EXPECT_EQ(Calls("SccCheckin"), (StringList{"SccCheckin 1 C:\\w\\a.c flags=4096"}));
}

TEST_F(VaultProviderTest, CheckOutHidesTheKeepBoxAndCancelDoesNothing) {
  Start();
  // Status 0x1 lets the file pass the check-out filter, so the dialog does open. The flag starts
  // as true, so it can turn false only if the hook has run.
  status_("C:\\w\\b.c", 0x1);
  ListArg projects({"P"}), aux({"x"}), files({"C:\\w\\b.c"});
  bool boxVisible = true;
  zt::ModalHookScope hook([&](HWND dialog) {
    boxVisible = IsWindowVisible(GetDlgItem(dialog, 5263)) != FALSE;
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(provider_->CheckOut(projects.arg, aux.arg, files.arg), S_FALSE);
  EXPECT_FALSE(boxVisible);
  EXPECT_TRUE(Calls("SccCheckout").empty());
}

TEST_F(VaultProviderTest, AnAddOfUnrecordedFilesAsksForTheProjectOnceAndRecordsThemAll) {
  Start();
  projPath_("$/Proj", "srv");
  const std::string settings = "C:\\w\\app.zpr";
  sandbox().writeFile("w/app.zpr", "");
  // For files not yet recorded the project name is empty and the aux path carries the project's
  // settings file, which is where the answers are written.
  ListArg projects({"", "", ""}), aux({settings, settings, settings});
  ListArg files({"C:\\w\\a.c", "C:\\w\\b.c", "C:\\w\\sub\\c.c"});
  zt::ModalHookScope hook([](HWND dialog) { zui::PressDialogButton(dialog, IDOK); });
  EXPECT_EQ(provider_->AddFiles(projects.arg, aux.arg, files.arg), S_OK);
  const StringList asked = Calls("SccGetProjPath");
  ASSERT_EQ(asked.size(), 1u);
  // The provider is asked with the settings file's base name, "app" for app.zpr. Its one answer
  // serves all three files, including the one in the subfolder.
  EXPECT_EQ(asked[0].rfind("SccGetProjPath app ", 0), 0u);
  EXPECT_EQ(Calls("SccAdd").size(), 3u);
  char value[64] = {};
  // Each file has its own section, named by its path relative to the settings file's folder:
  // C:\w\sub\c.c becomes sub\c.c. Name and aux path both come from the provider's answer.
  GetPrivateProfileStringA("sub\\c.c", "SCC_Project_Name", "", value, sizeof value, settings.c_str());
  EXPECT_STREQ(value, "$/Proj");
  GetPrivateProfileStringA("a.c", "SCC_Aux_Path", "", value, sizeof value, settings.c_str());
  EXPECT_STREQ(value, "srv");
}

}  // namespace
}  // namespace vaulttest
