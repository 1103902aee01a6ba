// The file properties dialog: its sheet, the common page by node kind, the
// file pages' tools and the function page.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kitbag/program.h"
#include "langtool.h"
#include "mfc/propsheet.h"
#include "projhub/fileitem.h"
#include "properties.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "viewfixture.h"

namespace {

using treedesk::CPPCommon;

class PropertiesTest : public tdtest::ViewFixture {
 protected:
  static HWND Page(HWND sheet) {
    return HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
  }
  static std::vector<std::string> List(HWND dialog, int id) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(dialog, id);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  std::vector<tdtest::ServiceCall> Puts(LONG code) {
    std::vector<tdtest::ServiceCall> out;
    for (const auto& call : service.CallsNamed("put_ProjectData"))
      if (call.code == code) out.push_back(call);
    return out;
  }
  void Show(HTREEITEM node) {
    int image = 0, selected = 0;
    view->GetItemImage(node, image, selected);
    view->contextNode = node;
    view->ShowProperties(image, selected);
  }
};

TEST_F(PropertiesTest, AnEmptiedFolderNameKeepsTheSheetOpen) {
  service.projectDataFor[{9, "Main"}] = "*.c";
  int refusals = 0;
  bool closed = false;
  zt::ModalHookScope hook([&](HWND sheet) {
    HWND page = Page(sheet);
    EXPECT_EQ(Text(page, CPPCommon::kValue), "Sources");
    EXPECT_EQ(Text(page, CPPCommon::kFilter), "*.c");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, IDOK))) << "a folder's sheet shows no buttons";
    // OK and the system menu's Close both refuse and bring the old name back.
    SetDlgItemTextA(page, CPPCommon::kValue, "");
    SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    refusals += IsWindow(sheet) && Text(page, CPPCommon::kValue) == "Sources";
    SetDlgItemTextA(page, CPPCommon::kValue, "");
    SendMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    refusals += IsWindow(sheet) && Text(page, CPPCommon::kValue) == "Sources";
    SetDlgItemTextA(page, CPPCommon::kValue, "  Code ");
    SetDlgItemTextA(page, CPPCommon::kFilter, "*.c;*.h");
    SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    closed = true;
  });
  Show(t.sources);
  EXPECT_TRUE(closed);
  EXPECT_EQ(refusals, 2);
  ASSERT_EQ(help.boxes.size(), 2u);
  EXPECT_EQ(help.boxes[0].text, "The folder needs a name.");
  // The trimmed name goes to the rename, the filter to the new name.
  EXPECT_EQ(view->NodeText(t.sources), "Code");
  const auto renames = Puts(11);
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0].value, "Code");
  const auto filters = Puts(9);
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].value, "*.c;*.h");
}

TEST_F(PropertiesTest, AProjectPreselectsItsInstalledFamily) {
  sandbox().writeFile("inst/bin/zelt.exe", "");
  sandbox().writeFile("inst/Config/Builder/Template/Vorn/Vorn.INI", "[SYSTEM]\nName=Vorn\nDisplayName=Vorn Family\n");
  sandbox().writeFile("inst/Config/Builder/Template/Quor/Quor.INI", "[SYSTEM]\nName=Quor\nDisplayName=Quor Family\n");
  KbgSetProgramPath("C:\\inst\\bin\\zelt.exe");
  service.keys["PROJECT/CPUFAMILY"] = "Vorn/H2";
  service.keys["PROJECT/TARGET_CPU"] = "V2";
  struct Case {
    int pick;  // -1: leave the preselection
    int button;
    bool stored;
    std::string family;
  } cases[] = {{-1, IDOK, true, "VORN"}, {0, IDOK, true, "QUOR"}, {0, IDCANCEL, false, ""}};
  for (const auto& c : cases) {
    service.calls.clear();
    std::string preselected;
    zt::ModalHookScope hook([&](HWND sheet) {
      HWND page = Page(sheet);
      HWND combo = GetDlgItem(page, CPPCommon::kFamilyCombo);
      preselected = ComboSelection(combo);
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, IDOK)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, CPPCommon::kFamily)));
      if (c.pick >= 0) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(c.pick), 0);
      zui::PressDialogButton(sheet, c.button);
    });
    Show(t.main);
    EXPECT_EQ(preselected, "Vorn Family");
    const auto puts = Puts(21);
    ASSERT_EQ(puts.size(), c.stored ? 1u : 0u);
    if (c.stored) {
      EXPECT_EQ(puts[0].value, c.family);
    }
  }
  KbgSetProgramPath(nullptr);
}

TEST_F(PropertiesTest, AMacroFilesPagesNameTheToolsThatProcessIt) {
  for (const char* program : {"tools/bin/qrexpand", "tools/bin/qrtrans"}) {
    sandbox().writeFile(program, "");
    std::filesystem::permissions(sandbox().native(program), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  treedesk::LangTools().Clear();
  treedesk::LangTools().Fill();
  service.itemPaths[tdtest::Token(t.utilAsm)] = "C:\\W\\boot.mac";
  service.projectDataFor[{1002, "Main"}] = "C:\\tools";
  service.projectDataFor[{6, "Main"}] = "Debug;Release";
  service.projectDataFor[{50, "Main"}] = "C:\\W\\Main.zbp";
  service.fileData[200] = "Lang Tool";
  service.fileData[201] = "boot.asm;boot.rel";
  service.fileData[202] = "";
  sandbox().writeFile("W/boot.asm", "");
  std::vector<std::vector<std::string>> tools, files;
  zt::ModalHookScope hook([&](HWND sheet) {
    for (int i = 1; i <= 3; ++i) {
      SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
      HWND page = Page(sheet);
      tools.push_back(List(page, 4441));
      files.push_back(List(page, 4442));
      if (i == 2) {
        EXPECT_FALSE(Text(page, 4433).empty()) << "the first output's time";
      }
    }
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, IDCANCEL))) << "a file's sheet shows no buttons";
    SendMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  Show(t.utilAsm);
  ASSERT_EQ(tools.size(), 3u);
  EXPECT_EQ(tools[0], std::vector<std::string>{"qrexpand"}) << "input";
  EXPECT_EQ(files[0], std::vector<std::string>{"C:\\W\\boot.mac"});
  EXPECT_EQ(tools[1], std::vector<std::string>{"qrtrans"}) << "output: the assembler of boot.asm";
  EXPECT_EQ(files[1], (std::vector<std::string>{"boot.asm", "boot.rel"}));
  EXPECT_EQ(tools[2], std::vector<std::string>{"qrexpand"}) << "dependencies";
  EXPECT_TRUE(files[2].empty());
  treedesk::LangTools().Clear();
}

TEST_F(PropertiesTest, ASheetWithoutButtonsIsOneButtonShorter) {
  int withButtons = 0, without = 0, button = 0;
  auto height = [](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return static_cast<int>(r.bottom - r.top);
  };
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      withButtons = height(sheet);
      button = height(GetDlgItem(sheet, IDOK));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_APPLY_NOW)));
      SendMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Show(t.main);
  }
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      without = height(sheet);
      SendMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Show(t.stdioH);
  }
  EXPECT_GT(button, 0);
  EXPECT_EQ(withButtons - without, button);
}

TEST_F(PropertiesTest, TheCommonPageByNodeKind) {
  service.projectDataFor[{52, ""}] = "ws";
  service.projectDataFor[{53, ""}] = "C:\\W\\";
  sandbox().writeFile("inc/stdio.h", "");
  struct Case {
    HTREEITEM node;
    std::string value, label;
    std::vector<int> hidden;
  } cases[] = {
      {t.root, "ws", "Workspace:", {CPPCommon::kFilter, CPPCommon::kFamilyCombo, CPPCommon::kTime}},
      {t.stdioH, "C:\\inc\\stdio.h", "File:", {CPPCommon::kFilter, CPPCommon::kFolder, CPPCommon::kFamilyCombo}},
  };
  for (const auto& c : cases) {
    std::string value, label, time, folder;
    std::vector<int> visible;
    zt::ModalHookScope hook([&](HWND sheet) {
      HWND page = Page(sheet);
      value = Text(page, CPPCommon::kValue);
      label = Text(page, CPPCommon::kFirstLabel);
      time = Text(page, CPPCommon::kTime);
      folder = Text(page, CPPCommon::kFolder);
      for (int id : c.hidden)
        if (IsWindowVisible(GetDlgItem(page, id))) visible.push_back(id);
      SendMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Show(c.node);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(label, c.label);
    EXPECT_TRUE(visible.empty()) << visible.front();
    if (c.node == t.root) {
      EXPECT_EQ(folder, "C:\\W\\");
    } else {
      EXPECT_FALSE(time.empty()) << "the file's time";
    }
  }
}

// The page reads the function's record: its name and type, the parameters
// joined by ", ", the source, its time and the line.
TEST_F(PropertiesTest, AFunctionShowsItsRecord) {
  sandbox().writeFile("W/main.c", "int main(void) { return 0; }\n");
  struct Case {
    std::vector<std::string> parameters;
    const char* joined;
  } cases[] = {{{}, ""},
               {{"int argc"}, "int argc"},
               {{"int argc", "char * argv"}, "int argc, char * argv"},
               {{"", "int v"}, "int v"}};
  for (const auto& c : cases) {
    projhub::CFunctionItemInfo record;
    record.m_place.m_path = "C:\\W\\main.c";
    record.m_place.m_line = 12;
    record.m_place.m_name = "main";
    record.m_place.m_type = "int";
    record.m_place.m_parameters = c.parameters;
    record.m_pData = &record.m_place;
    const HTREEITEM node =
        view->InsertItem("main(int argc)", treedesk::kNodeFunction, treedesk::kNodeFunction, t.mainC);
    view->SetItemData(node, reinterpret_cast<DWORD_PTR>(static_cast<projhub::CBuilderFileInfo*>(&record)));
    std::vector<std::string> shown;
    zt::ModalHookScope hook([&](HWND sheet) {
      HWND page = Page(sheet);
      using F = treedesk::CPPFuncCommon;
      for (int id : {F::kName, F::kType, F::kParameters, F::kSource, F::kLine}) shown.push_back(Text(page, id));
      EXPECT_FALSE(Text(page, F::kTime).empty());
      SendMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Show(node);
    EXPECT_EQ(shown, (std::vector<std::string>{"main", "int", c.joined, "C:\\W\\main.c", "12"})) << c.joined;
    view->SetItemData(node, 0);
    view->DeleteItem(node);
  }
}

TEST_F(PropertiesTest, ANodeWithoutPagesGetsThePlainDialog) {
  bool seen = false;
  zt::ModalHookScope hook([&](HWND dialog) {
    seen = true;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, treedesk::CDlgProperty::kNodeText)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, treedesk::CDlgProperty::kNoNodeText)));
    EndDialog(dialog, IDCANCEL);
  });
  Show(t.link);
  EXPECT_TRUE(seen);
  view->contextNode = t.root;
  EXPECT_TRUE(view->IsCommandEnabled(54002));
}

}  // namespace
