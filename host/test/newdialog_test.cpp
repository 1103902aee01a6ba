// The New dialog: template discovery, the pages' lists and controls, and
// what the chosen template object is given.
#include <filesystem>

#include "hostframe.h"
#include "gdi/raster.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "shell/commdlg.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"
#include "sheettest.h"
#include "ui/commctrl.h"
#include "win/registry.h"
#include "zelt/newdialog.h"

namespace {

using hosttest::HostWorkspaceFrame;
using namespace hosttest::sheet;

std::vector<std::string> ListItems(HWND page) {
  HWND list = GetDlgItem(page, 13314);
  std::vector<std::string> items;
  int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[128] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    items.emplace_back(text);
  }
  return items;
}

std::string Text(HWND page, int id) {
  char text[260] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
bool Checked(HWND page, int id) { return SendMessageA(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::string SavedFolder() {
  HKEY key;
  char value[261] = {};
  DWORD size = 260, type = 0;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, zelt::kPageNewKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  if (RegQueryValueExA(key, zelt::kPageNewFolder, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) !=
      ERROR_SUCCESS)
    value[0] = 0;
  RegCloseKey(key);
  return value;
}

class HostNew : public HostWorkspaceFrame {
 protected:
  void BeforeStart() override {
    namespace fs = std::filesystem;
    fs::path to = fs::path(sandbox().root()) / "inst" / "Config" / "Addins" / "Template";
    fs::create_directories(to);
    for (const char* ext : {".so", ".tlb"})
      fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (std::string("NewTemplates") + ext),
                    to / (std::string("NewTemplates") + ext));
    fs::create_directories(to / "folder.tlb");  // a folder is no library
  }
  void OpenWorkspace() {
    sandbox().writeFile("w/ws.zws", "[PROJECT]\r\nA=.\r\nB=.\\sub\r\n");
    sandbox().writeFile("w/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    sandbox().writeFile("w/sub/B.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  }
  void NewDialog(LONG pages, LONG active, std::function<void(HWND)> steps) {
    zui::SetModalHook([&](HWND sheet) { steps(sheet); });
    App()->FileNewDialog(pages, active);
    zui::SetModalHook({});
  }
  static int Tabs(HWND sheet) {
    return static_cast<int>(SendMessageA(GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), TCM_GETITEMCOUNT, 0, 0));
  }
  static bool OkEnabled(HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, IDOK)) != FALSE; }
  // What the class was given; the application only when asked for.
  static std::vector<std::string> Calls(const char* cls, bool withApplication = false) {
    std::vector<std::string> calls;
    for (const std::string& e : probe::EventsOf(std::string(cls) + ":")) {
      std::string call = e.substr(e.find(':') + 1);
      if (withApplication || call.rfind("application", 0) != 0) calls.push_back(call);
    }
    return calls;
  }
};

TEST_F(HostNew, FileNewOffersTheLibrarysKindsOnEveryPageAndStartsOnTheProjectPage) {
  int tabs = 0;
  std::vector<std::string> projectKinds, fileKinds;
  bool switchOn = true, switchEnabled = true, projectsEnabled = true, okWithoutName = true, okWithName = false;
  zui::SetModalHook([&](HWND sheet) {
    tabs = Tabs(sheet);
    HWND page = CurrentPage(sheet);
    projectKinds = ListItems(page);
    HWND file = ShowPage(sheet, 2);
    fileKinds = ListItems(file);
    switchOn = Checked(file, 13338);
    switchEnabled = Enabled(file, 13338);
    projectsEnabled = Enabled(file, 13324);
    okWithoutName = OkEnabled(sheet);
    SetDlgItemTextA(file, 13315, "main.c");
    okWithName = OkEnabled(sheet);
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageA(Main(), WM_COMMAND, 57600, 0);
  zui::SetModalHook({});
  EXPECT_EQ(3, tabs);
  EXPECT_EQ((std::vector<std::string>{"ProjectTemplate 0", "ProjectTemplate 1"}), projectKinds);
  EXPECT_EQ((std::vector<std::string>{"FileTemplate 0", "FileTemplate 1"}), fileKinds);
  EXPECT_FALSE(switchOn);
  EXPECT_FALSE(switchEnabled);
  EXPECT_FALSE(projectsEnabled);
  EXPECT_FALSE(okWithoutName);
  EXPECT_TRUE(okWithName);
  // Every page's class got the application, shown or not.
  for (const char* cls : {"WorkspaceTemplate", "ProjectTemplate", "FileTemplate", "OtherTemplate"})
    EXPECT_EQ(std::vector<std::string>{"application object"}, Calls(cls, true)) << cls;
}

TEST_F(HostNew, PageBitsEightShowOnlyTheOtherPage) {
  int tabs = 0;
  std::vector<std::string> kinds;
  NewDialog(8, 8, [&](HWND sheet) {
    tabs = Tabs(sheet);
    kinds = ListItems(CurrentPage(sheet));
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(1, tabs);
  EXPECT_EQ((std::vector<std::string>{"OtherTemplate 0", "OtherTemplate 1"}), kinds);
}

TEST_F(HostNew, TheWorkspacePageJoinsTheNameAndSavesTheFolderOnlyAfterTheClose) {
  OpenWorkspace();
  if (HasFatalFailure()) return;
  probe::Reset();
  std::string joined, afterBad;
  bool stayedWhileVetoed = false;
  std::string folderWhileVetoed;
  NewDialog(1, 1, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    SetDlgItemTextA(page, 13316, "C:\\Work\\");
    SetDlgItemTextA(page, 13315, "App");
    joined = Text(page, 13316);
    zui::QueueMessageBoxAnswer(IDOK);
    SetDlgItemTextA(page, 13315, "A;B");
    afterBad = Text(page, 13316);
    SetDlgItemTextA(page, 13315, "App");
    probe::SetAnswer("Lib.Notify.4110", S_FALSE);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
    stayedWhileVetoed = IsWindow(sheet) && Calls("WorkspaceTemplate").empty();
    folderWhileVetoed = SavedFolder();
    probe::SetAnswer("Lib.Notify.4110", S_OK);
    zui::QueueMessageBoxAnswer(IDNO);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ("C:\\Work\\App", joined);
  EXPECT_EQ("C:\\Work\\App", afterBad);
  auto boxes = zui::MessageBoxLog();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(app->LoadString(13257), boxes[0].text);
  EXPECT_TRUE(stayedWhileVetoed);
  EXPECT_EQ("<none>", folderWhileVetoed);
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
  EXPECT_EQ("C:\\Work\\App", SavedFolder());
  EXPECT_EQ((std::vector<std::string>{"put 1='App'", "put 2='C:\\Work\\App'", "create 0"}), Calls("WorkspaceTemplate"));
}

TEST_F(HostNew, TheProjectPageFollowsTheKindsFlagsAndHandsOverItsChoices) {
  // Without a workspace a kind that may only join one ticks neither.
  probe::SetAnswer("ProjectTemplate.Enable14.0", 0);
  bool newTicked = true, openTicked = true;
  NewDialog(2, 2, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    newTicked = Checked(page, 13318);
    openTicked = Checked(page, 13319);
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(newTicked);
  EXPECT_FALSE(openTicked);

  OpenWorkspace();
  if (HasFatalFailure()) return;
  probe::Reset();
  probe::SetAnswer("ProjectTemplate.Enable14.0", 0);
  std::string joined, browsed;
  bool independent = false, dependEnabled = true;
  NewDialog(2, 2, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    openTicked = Checked(page, 13319);
    newTicked = Checked(page, 13318);
    independent = Checked(page, 13320);
    dependEnabled = Enabled(page, 13322);
    SetDlgItemTextA(page, 13316, "C:\\Work\\");
    SetDlgItemTextA(page, 13315, "App");
    joined = Text(page, 13316);
    // Browsing keeps one backslash between the folder and the name.
    zsh::QueueFolderAnswer(std::string("C:\\Other"));
    Click(page, 13317);
    browsed = Text(page, 13316);
    zsh::QueueFolderAnswer(std::string("C:\\Work"));
    Click(page, 13317);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ("C:\\Other\\App", browsed);
  EXPECT_TRUE(openTicked);
  EXPECT_FALSE(newTicked);
  EXPECT_TRUE(independent);
  EXPECT_FALSE(dependEnabled);
  EXPECT_EQ("C:\\Work\\App", joined);
  EXPECT_TRUE(mgr->IsWorkspaceOpen());  // joining the open workspace keeps it
  EXPECT_EQ((std::vector<std::string>{"put 1='App'", "put 2='C:\\Work\\App'", "put 4=0", "put 5='A'", "put 6='A'",
                                      "put 3=byte 0", "create 0"}),
            Calls("ProjectTemplate"));
  EXPECT_EQ("C:\\Work\\App", SavedFolder());
}

TEST_F(HostNew, TheFilePageOffersTheWorkspacesProjects) {
  OpenWorkspace();
  if (HasFatalFailure()) return;
  probe::Reset();
  std::vector<std::string> projects;
  std::string folder, selected, afterPick, nameAfterPick;
  bool switchOn = false;
  NewDialog(4, 4, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    projects = Lines(page, 13324);
    selected = Text(page, 13324);
    folder = Text(page, 13316);
    switchOn = Checked(page, 13338) && Enabled(page, 13324);
    SetDlgItemTextA(page, 13315, "util.c");
    Pick(page, 13324, 1);
    afterPick = Text(page, 13316);
    nameAfterPick = Text(page, 13315);
    zui::SimulateListClick(GetDlgItem(page, 13314), 1);
    SendMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), projects);
  EXPECT_EQ("A", selected);
  EXPECT_EQ("C:\\w", folder);
  EXPECT_TRUE(switchOn);
  EXPECT_EQ(mgr->GetProjectFolder("B"), afterPick);
  EXPECT_EQ("util.c", nameAfterPick);
  EXPECT_EQ((std::vector<std::string>{"put 1='util.c'", "put 2='" + afterPick + "'", "put 7=byte 1", "put 3='B'",
                                      "create 1"}),
            Calls("FileTemplate"));
}

TEST_F(HostNew, TheInProjectVariantIsBoundToItsProject) {
  OpenWorkspace();
  if (HasFatalFailure()) return;
  std::vector<std::string> projects;
  std::string folder;
  bool listEnabled = true, switchEnabled = true, switchOn = false;
  zui::SetModalHook([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    projects = Lines(page, 13324);
    folder = Text(page, 13316);
    listEnabled = Enabled(page, 13324);
    switchEnabled = Enabled(page, 13338);
    switchOn = Checked(page, 13338);
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
  LONG values[3] = {4, 4, 1};
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(array, &i, &values[i]);
  VARIANT args;
  VariantInit(&args);
  args.vt = VT_ARRAY | VT_I4;
  args.parray = array;
  VARIANT out, error;
  VariantInit(&out);
  VariantInit(&error);
  App()->CallFunction(0, args, &out, &error);
  zui::SetModalHook({});
  VariantClear(&args);
  VariantClear(&out);
  VariantClear(&error);
  EXPECT_EQ(std::vector<std::string>{"B"}, projects);
  EXPECT_EQ("C:\\w\\sub", folder);
  EXPECT_FALSE(listEnabled);
  EXPECT_FALSE(switchEnabled);
  EXPECT_TRUE(switchOn);
}

TEST_F(HostNew, LooksOfTheProjectPage) {
  OpenWorkspace();
  if (HasFatalFailure()) return;
  NewDialog(7, 2, [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    SetDlgItemTextA(page, 13315, "App");
    zgdi::Image image;
    ASSERT_TRUE(zui::SnapshotWindow(sheet, &image));
    zgdi::SetRasterEnabled(false);
    EXPECT_TRUE(zt::MatchesGolden(image, ZELTHOST_GOLDEN_DIR, "newdialog_project.png"));
    SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
}

TEST(NewDialogRules, NamesFoldersAndJoining) {
  for (const char* bad : {"a\\b", "a:b", "a/b", "a,b", "a;b", "a*", "a?", "<a>", "a|b", "a\"b"})
    EXPECT_FALSE(zelt::IsValidItemName(bad)) << bad;
  EXPECT_TRUE(zelt::IsValidItemName("App 2.x"));
  EXPECT_TRUE(zelt::IsValidItemFolder("C:\\Work\\App"));
  EXPECT_FALSE(zelt::IsValidItemFolder("C:\\Work;App"));
  EXPECT_EQ("C:\\Work\\App", zelt::JoinFolderAndName("C:\\Work\\", "App"));
  EXPECT_EQ("C:\\Work\\App", zelt::JoinFolderAndName("C:\\Work", "  App"));
  EXPECT_EQ("C:\\Work\\App", zelt::JoinFolderAndName("C:\\Work\\\\", "App"));
}

}  // namespace
