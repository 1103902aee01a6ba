// The build options sheet: what OK and Cancel write and broadcast, and the
// tool folders page's check before saving and its typed folder.
#include "buildoptions.h"
#include "dirpage.h"
#include "finddialog.h"
#include "fixture.h"
#include "kitbag/settings.h"
#include "ui/dialog.h"
#include "win/registry.h"

namespace gptest {
namespace {

using greppane::CPropertyPageDir;

constexpr const char* kBuilderKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder";

HWND ShowPage(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return HWND(static_cast<DWORD>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
}

bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class BuildOptionsTest : public GrepTest {
 protected:
  void SetUp() override {
    GrepTest::SetUp();
    ASSERT_EQ(Connect(), S_OK);
  }
  std::vector<long> RunSheet(std::function<void(HWND)> drive) {
    host_->ClearNotifications();
    zt::ModalHookScope hook(std::move(drive));
    Command()->OnCommand(greppane::ID_BUILD_OPTIONS);
    return host_->NotificationIds();
  }
};

// OK and Cancel stand at the sheet's right edge, inside it: Cancel 10
// pixels in, OK 4 pixels to its left; Apply and Help are hidden.
TEST_F(BuildOptionsTest, OkAndCancelStandInsideTheSheetsRightEdge) {
  RunSheet([](HWND sheet) {
    RECT client{}, ok{}, cancel{};
    GetClientRect(sheet, &client);
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
    MapWindowPoints(HWND(), sheet, reinterpret_cast<POINT*>(&ok), 2);
    MapWindowPoints(HWND(), sheet, reinterpret_cast<POINT*>(&cancel), 2);
    EXPECT_EQ(cancel.right, client.right - 10);
    EXPECT_EQ(ok.right, cancel.left - 4);
    EXPECT_GE(ok.left, client.left);
    EXPECT_LE(cancel.bottom, client.bottom);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, IDOK)) && IsWindowVisible(GetDlgItem(sheet, IDCANCEL)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, 9)));
    zui::PressDialogButton(sheet, IDCANCEL);
  });
}

TEST_F(BuildOptionsTest, OkSendsTheChangedNotificationsAndCancelNothing) {
  EXPECT_EQ(RunSheet([](HWND sheet) { zui::PressDialogButton(sheet, IDOK); }), (std::vector<long>{12354}));
  EXPECT_EQ(greppane::ReadBuilderSwitch("BuildLog", 7), 1u);  // the page wrote its defaults

  EXPECT_EQ(RunSheet([](HWND sheet) {
              HWND view = ShowPage(sheet, 2);
              EXPECT_EQ(IsDlgButtonChecked(view, 4211), static_cast<UINT>(BST_CHECKED));
              zui::ClickButton(GetDlgItem(view, 4210));
              zui::PressDialogButton(sheet, IDCANCEL);
            }),
            std::vector<long>{});
  EXPECT_EQ(greppane::ReadBuilderSwitch("DependencyView", 7), 7u);  // never written

  EXPECT_EQ(RunSheet([](HWND sheet) {
              HWND view = ShowPage(sheet, 2);
              zui::ClickButton(GetDlgItem(view, 4210));
              zui::PressDialogButton(sheet, IDOK);
            }),
            (std::vector<long>{12354, 12355}));
  EXPECT_EQ(greppane::ReadBuilderSwitch("DependencyView", 7), 1u);

  EXPECT_EQ(RunSheet([](HWND sheet) {
              HWND view = ShowPage(sheet, 2);
              zui::ClickButton(GetDlgItem(view, 4211));
              zui::ClickButton(GetDlgItem(view, 4223));
              zui::PressDialogButton(sheet, IDOK);
            }),
            (std::vector<long>{12354, 12357, 12356}));
}

TEST_F(BuildOptionsTest, TheSheetHidesApplyAndHelp) {
  RunSheet([](HWND sheet) {
    HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
    if (apply) {
      EXPECT_FALSE(IsWindowVisible(apply));
    }
    zui::PressDialogButton(sheet, IDCANCEL);
  });
}

class DirPageTest : public GrepTest {
 protected:
  void SetUp() override {
    GrepTest::SetUp();
    ConnectWithHelp();
  }
  // A family "Vorn" with an EXE and a TMP section.
  std::vector<std::unique_ptr<CCpuFamily>> Families(const std::vector<std::string>& tmp) {
    std::string ini =
        "[SYSTEM]\nName=Vorn\nDirectorys=EXE;TMP\n[EXE]\nName=EXE\nFile=1\nFile0=C:\\bin\n[TMP]\nName=TMP\n";
    ini += "File=" + std::to_string(tmp.size()) + "\n";
    for (size_t i = 0; i < tmp.size(); ++i) ini += "File" + std::to_string(i) + "=" + tmp[i] + "\n";
    sandbox().writeFile("tpl/Vorn.ini", ini);
    std::vector<std::unique_ptr<CCpuFamily>> families;
    families.push_back(std::make_unique<CCpuFamily>("C:\\tpl\\Vorn.ini"));
    families.back()->Load();
    return families;
  }
  // Runs a sheet holding only the page.
  INT_PTR RunPage(CPropertyPageDir& page, std::function<void(HWND sheet, HWND page)> drive) {
    CPropertySheet sheet("Folders");
    sheet.AddPage(&page);
    zt::ModalHookScope hook([&](HWND h) { drive(h, ShowPage(h, 0)); });
    return sheet.DoModal();
  }
};

TEST_F(DirPageTest, AMissingTemporaryFolderIsShownOnceAndNothingIsSaved) {
  sandbox().writeFile("bin/.keep", "");
  CPropertyPageDir page(Families({"C:\\missing"}));
  HWND pageWindow = HWND();
  EXPECT_EQ(RunPage(page,
                    [&](HWND sheet, HWND p) {
                      pageWindow = p;
                      EXPECT_EQ(greppane::ComboText(p, CPropertyPageDir::IDC_SECTION), "TMP");
                      EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, CPropertyPageDir::IDC_SINGLE_FOLDER)));
                      EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, CPropertyPageDir::IDC_FOLDER_LIST)));
                      RECT list{}, browse{}, folder{}, remove{};
                      GetWindowRect(GetDlgItem(p, CPropertyPageDir::IDC_FOLDER_LIST), &list);
                      GetWindowRect(GetDlgItem(p, CPropertyPageDir::IDC_BROWSE_FOLDER), &browse);
                      GetWindowRect(GetDlgItem(p, CPropertyPageDir::IDC_SINGLE_FOLDER), &folder);
                      GetWindowRect(GetDlgItem(p, CPropertyPageDir::IDC_REMOVE_FOLDER), &remove);
                      EXPECT_EQ(browse.right, list.right);
                      EXPECT_EQ(browse.top, list.top);
                      EXPECT_EQ(folder.left, list.left);
                      EXPECT_EQ(folder.right, browse.left - 4);
                      EXPECT_EQ(remove.top, browse.bottom + 4);
                      zui::PressDialogButton(sheet, IDOK);
                      EXPECT_TRUE(IsWindow(sheet));  // refused
                      zui::PressDialogButton(sheet, IDCANCEL);
                    }),
            IDCANCEL);
  ASSERT_EQ(help_.boxes.size(), 1u);
  std::string expected = Text(4223);
  for (const char* arg : {"Vorn", "TMP", "C:\\missing"}) expected.replace(expected.find("%s"), 2, arg);
  EXPECT_EQ(help_.boxes[0].text, expected);
  EXPECT_EQ(help_.boxes[0].style, 48);
  EXPECT_EQ(help_.boxes[0].helpId, 4223);
  EXPECT_EQ(help_.boxes[0].owner, static_cast<LONG>(static_cast<DWORD>(pageWindow)));
  EXPECT_FALSE(KeyExists(std::string(kBuilderKey) + "\\Vorn"));
}

TEST_F(DirPageTest, AnEXESectionReportsEveryMissingFolder) {
  std::vector<std::unique_ptr<CCpuFamily>> families = Families({});
  families[0]->m_sections[0]->m_arrEntries.Add("C:\\gone2");
  CPropertyPageDir page(std::move(families));
  EXPECT_EQ(page.CheckFolders().size(), 2u);  // C:\bin and C:\gone2
}

TEST_F(DirPageTest, ATypedFolderFoundFurtherDownMovesToTheTop) {
  for (const char* f : {"a", "b", "c", "bin"}) sandbox().writeFile(std::string(f) + "/.keep", "");
  CPropertyPageDir page(Families({"C:\\a", "C:\\b", "C:\\c"}));
  EXPECT_EQ(RunPage(page,
                    [](HWND sheet, HWND p) {
                      SetDlgItemTextA(p, CPropertyPageDir::IDC_SINGLE_FOLDER, "C:\\c");
                      SendMessageA(p, WM_COMMAND, MAKEWPARAM(CPropertyPageDir::IDC_SINGLE_FOLDER, CBN_KILLFOCUS), 0);
                      zui::PressDialogButton(sheet, IDOK);
                    }),
            IDOK);
  const CStringArray& tmp = page.Families()[0]->m_sections[1]->m_arrEntries;
  ASSERT_EQ(tmp.GetSize(), 3);
  EXPECT_EQ(std::string(tmp[0]), "C:\\c");
  EXPECT_EQ(std::string(tmp[1]), "C:\\a");
  EXPECT_EQ(std::string(tmp[2]), "C:\\b");
  EXPECT_TRUE(KeyExists(std::string(kBuilderKey) + "\\Vorn\\TMP"));
  EXPECT_TRUE(help_.boxes.empty());
}

TEST_F(DirPageTest, AMultiFolderSectionShowsTheListWithAnEmptyRow) {
  sandbox().writeFile("bin/.keep", "");
  CPropertyPageDir page(Families({}));
  RunPage(page, [](HWND sheet, HWND p) {
    SendDlgItemMessageA(p, CPropertyPageDir::IDC_SECTION, CB_SETCURSEL, 0, 0);
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CPropertyPageDir::IDC_SECTION, CBN_SELCHANGE), 0);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, CPropertyPageDir::IDC_FOLDER_LIST)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, CPropertyPageDir::IDC_SINGLE_FOLDER)));
    EXPECT_EQ(SendDlgItemMessageA(p, CPropertyPageDir::IDC_FOLDER_LIST, LB_GETCOUNT, 0, 0), 2);
    zui::PressDialogButton(sheet, IDCANCEL);
  });
}

}  // namespace
}  // namespace gptest
