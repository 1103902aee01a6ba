// The custom-build page inside the build-settings dialog: what a file's
// edits store, the checks on leaving, the macros, Clear and the dependency
// dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "custombuild.h"
#include "dialogfixture.h"
#include "shell/commdlg.h"
#include "ui/controls.h"
#include "ui/menu.h"

namespace {

using settingstest::TreeFilledDialog;

class CustomBuildPage : public settingstest::DialogTest {
 protected:
  void TearDown() override {
    zui::SetTrackPopupMenuHook(nullptr);
    settingstest::DialogTest::TearDown();
  }
  static settings::CpCustomBuild& Open(TreeFilledDialog& dialog, HTREEITEM item) {
    Select(dialog, item);
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_customBuild);
    zui::PumpUntilIdle();
    return dialog.GetSheet().m_customBuild;
  }
  static std::string Text(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return text.str();
  }
  settings::COneSource& Tool(TreeFilledDialog& dialog) {
    settings::COneProject* project = nullptr;
    settings::COneFolder* folder = nullptr;
    settings::COneSource* file = nullptr;
    dialog.GetProjectData()->FindNode(tool, project, folder, file);
    return *file;
  }
  std::string ToolValue(TreeFilledDialog& dialog, int id) {
    CString value;
    Tool(dialog).GetValue(id, "Debug", value);
    return value.str();
  }
  std::vector<std::string> ToolList(TreeFilledDialog& dialog, int id) {
    std::vector<CString> list;
    Tool(dialog).GetValueList(id, "Debug", list);
    std::vector<std::string> out;
    for (const CString& s : list) out.push_back(s.str());
    return out;
  }
  int ToolImage(TreeFilledDialog& dialog) {
    int image = 0, selected = 0;
    dialog.GetTree()->GetItemImage(tool, image, selected);
    return image;
  }
};

TEST_F(CustomBuildPage, LinesSplitAndJoin) {
  struct Case {
    const char* text;
    std::vector<CString> lines;
  };
  for (const Case& c :
       {Case{"", {}}, Case{"a", {"a"}}, Case{"a\r\n\r\nb\r\n", {"a", "b"}}, Case{"\r\n x \r\ny", {" x ", "y"}}}) {
    std::vector<CString> lines;
    EXPECT_EQ(settings::CpCustomBuild::SplitLines(c.text, lines), static_cast<int>(c.lines.size()));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  EXPECT_EQ(settings::CpCustomBuild::JoinLines({"a", "b"}), CString("a\r\nb"));
  EXPECT_EQ(settings::CpCustomBuild::JoinLines({}), CString(""));
}

TEST_F(CustomBuildPage, AFilesCommandsAndOutputsAreStoredWhenLeft) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, tool);
    EXPECT_EQ(Text(page.GetDlgItem(7580)), "tool.txt");
    EXPECT_EQ(Text(page.DescriptionEdit()), settingstest::KavelText(7966));
    EXPECT_EQ(Text(page.OutputsEdit()), "t.o");
    EXPECT_TRUE(page.GetDlgItem(7570)->IsWindowVisible());
    EXPECT_TRUE(page.GetDlgItem(7605)->IsWindowEnabled());
    const HWND tree = dialog.GetTree()->GetSafeHwnd();

    // Leaving the commands stores them without the blank line, and the
    // outputs although they were not touched.
    TypeAndLeave(page.CommandsEdit()->GetSafeHwnd(), "as x.s\r\n\r\nld x.o", tree);
    EXPECT_EQ(ToolValue(dialog, settings::kFvCBuildCommandCount), "2");
    EXPECT_EQ(ToolList(dialog, settings::kFvCBuildCommand), (std::vector<std::string>{"as x.s", "ld x.o"}));
    EXPECT_EQ(ToolValue(dialog, settings::kFvCBuildOutputCount), "1");
    EXPECT_EQ(ToolValue(dialog, settings::kFvCustomBuild), "1");

    TypeAndLeave(page.OutputsEdit()->GetSafeHwnd(), "", tree);
    EXPECT_EQ(ToolValue(dialog, settings::kFvCustomBuild), "");
    EXPECT_EQ(ToolValue(dialog, settings::kFvCBuildOutputCount), "0");
    TypeAndLeave(page.OutputsEdit()->GetSafeHwnd(), "1", tree);
    EXPECT_EQ(ToolValue(dialog, settings::kFvCustomBuild), "1");
    EXPECT_EQ(ToolList(dialog, settings::kFvCBuildOutput), std::vector<std::string>{"1"});

    TypeAndLeave(page.DescriptionEdit()->GetSafeHwnd(), "Assembling", tree);
    EXPECT_EQ(ToolValue(dialog, settings::kFvCBuildComment), "Assembling");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CustomBuildPage, CommandsWithoutOutputsKeepThePageNeitherSwitchesCustomBuildOff) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, tool);
    page.OutputsEdit()->SetWindowText("");
    page.CommandsEdit()->SetWindowText("as x.s");
    dialog.GetSheet().SetActivePage(0);
    EXPECT_EQ(dialog.GetSheet().GetActivePage(), &page);
    ASSERT_EQ(help->boxes.size(), 1u);
    EXPECT_EQ(help->boxes[0].text, settingstest::KavelText(7967));
    EXPECT_EQ(help->boxes[0].style, 48);
    EXPECT_EQ(help->boxes[0].helpId, 7967);
    EXPECT_EQ(::GetFocus(), page.OutputsEdit()->GetSafeHwnd());

    // The dialog's OK asks the same and stays open.
    dialog.PressOK();
    EXPECT_EQ(help->boxes.size(), 2u);
    EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
    EXPECT_EQ(::GetFocus(), page.OutputsEdit()->GetSafeHwnd());

    // Neither commands nor outputs: the file's custom build goes off and
    // its image shows a plain file again.
    page.CommandsEdit()->SetWindowText("");
    EXPECT_EQ(ToolImage(dialog), 20);
    EXPECT_TRUE(dialog.LinkActiveCheck(FALSE));
    EXPECT_EQ(ToolValue(dialog, settings::kFvCustomBuild), "");
    EXPECT_EQ(ToolImage(dialog), 8);
    EXPECT_EQ(help->boxes.size(), 2u);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CustomBuildPage, MacrosGoIntoTheLastEditLeftAndAreStoredAtOnce) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, tool);
    HWND commands = page.CommandsEdit()->GetSafeHwnd();
    ::SetWindowTextA(commands, "cc x.c");
    // No edit has lost the focus yet: nothing happens.
    page.SendMessage(WM_COMMAND, 32772, 0);
    EXPECT_EQ(Text(page.CommandsEdit()), "cc x.c");
    EXPECT_TRUE(ToolList(dialog, settings::kFvCBuildCommand).empty());

    ::SetFocus(commands);
    ::SetFocus(dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(page.GetLastEdit(), settings::CpCustomBuild::kCommands);
    ::SendMessageA(commands, EM_SETSEL, 3, 6);
    // Picked from the first menu button's menu.
    UINT picked = 0;
    zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND) -> UINT {
      picked = ::GetMenuItemID(menu, 0);
      return picked;
    });
    ASSERT_TRUE(page.MenuButton(0));
    EXPECT_EQ(page.MenuButton(0)->GetDlgCtrlID(), 32785);
    zui::ClickButton(page.MenuButton(0)->GetSafeHwnd());
    EXPECT_EQ(picked, 32772u);
    EXPECT_EQ(Text(page.CommandsEdit()), "cc $(IntDir)");
    EXPECT_EQ(ToolList(dialog, settings::kFvCBuildCommand), std::vector<std::string>{"cc $(IntDir)"});
    DWORD start = 0, end = 0;
    ::SendMessageA(commands, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 12u);
    EXPECT_EQ(end, 12u);

    struct Case {
      UINT command;
      const char* macro;
    };
    for (const Case& c :
         {Case{32773, "$(InputDir)"}, Case{32783, "$(OutDir)"}, Case{32784, "$(TmpDir)"}, Case{32776, "$(TargetDir)"},
          Case{32777, "$(ProjDir)"}, Case{32778, "$(WkspDir)"}, Case{32779, "$(InputName)"},
          Case{32780, "$(TargetName)"}, Case{32781, "$(ProjName)"}, Case{32782, "$(WkspName)"}})
      EXPECT_STREQ(settings::CustomBuildMacro(c.command), c.macro);
    EXPECT_EQ(settings::CustomBuildMacro(32785), nullptr);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CustomBuildPage, ClearEmptiesTheNodeOnYes) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, tool);
    help->answer = IDNO;
    zui::ClickButton(page.GetDlgItem(7605)->GetSafeHwnd());
    EXPECT_EQ(ToolValue(dialog, settings::kFvCustomBuild), "1");
    help->answer = IDYES;
    zui::ClickButton(page.GetDlgItem(7605)->GetSafeHwnd());
    ASSERT_EQ(help->boxes.size(), 2u);
    EXPECT_EQ(help->boxes[1].helpId, 7971);
    EXPECT_EQ(help->boxes[1].style, 52);
    for (int id = settings::kFvCustomBuild; id <= settings::kFvCBuildDependency; ++id)
      EXPECT_EQ(ToolValue(dialog, id), "") << id;
    EXPECT_EQ(Text(page.DescriptionEdit()), settingstest::KavelText(7966));
    EXPECT_EQ(Text(page.OutputsEdit()), "");
    EXPECT_FALSE(page.GetDlgItem(7605)->IsWindowEnabled());
    EXPECT_EQ(::GetFocus(), page.DescriptionEdit()->GetSafeHwnd());
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CustomBuildPage, TheDependencyDialogStoresItsLines) {
  store.sections["Debug!F3"] = {{"CustomBuild", "1"},
                                {"CBuildOutputCount", "1"},
                                {"CBuildOutput-0", "t.o"},
                                {"CBuildDependencyCount", "1"},
                                {"CBuildDependency-0", "in.txt"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, tool);
    std::vector<std::string> shown;
    // Cancel keeps the dependencies.
    zui::SetModalHook([&](HWND d) {
      auto* editor = page.Dependencies().GetEditor();
      for (int i = 0; i < editor->GetCount(); ++i) {
        CString line;
        editor->GetText(i, line);
        shown.push_back(line.str());
      }
      CString caption;
      editor->GetWindowText(caption);
      EXPECT_EQ(caption.str(), settingstest::KavelText(7958));
      EXPECT_TRUE(editor->GetStyle2() & LBE_BROWSE);
      editor->DeleteItem(0);
      zui::PressDialogButton(d, 7599);
    });
    zui::ClickButton(page.GetDlgItem(7570)->GetSafeHwnd());
    EXPECT_EQ(shown, (std::vector<std::string>{"in.txt", ""}));
    EXPECT_EQ(ToolValue(dialog, settings::kFvCBuildDependencyCount), "1");

    // Only the blank line, stored: "0" and no list.
    zui::SetModalHook([&](HWND d) {
      page.Dependencies().GetEditor()->DeleteItem(0);
      zui::PressDialogButton(d, 7598);
    });
    zui::ClickButton(page.GetDlgItem(7570)->GetSafeHwnd());
    EXPECT_EQ(ToolValue(dialog, settings::kFvCBuildDependencyCount), "0");
    EXPECT_TRUE(ToolList(dialog, settings::kFvCBuildDependency).empty());

    // A browsed file goes into the line being edited.
    zui::SetModalHook([&](HWND d) {
      auto* editor = page.Dependencies().GetEditor();
      editor->StartEditing(0, "x");
      zsh::QueueFileDialogAnswer({true, {"C:\\work\\app\\data.bin"}, 0, false});
      editor->OnBrowse();
      EXPECT_EQ(Text(editor->GetEditControl()), "C:\\work\\app\\data.bin");
      editor->StopEditing(TRUE);
      zui::PressDialogButton(d, 7598);
    });
    zui::ClickButton(page.GetDlgItem(7570)->GetSafeHwnd());
    EXPECT_EQ(ToolList(dialog, settings::kFvCBuildDependency), std::vector<std::string>{"C:\\work\\app\\data.bin"});
    zui::SetModalHook(nullptr);

    // The project: no Dependencies button, its own values.
    Select(dialog, app);
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_customBuild);
    zui::PumpUntilIdle();
    EXPECT_FALSE(page.GetDlgItem(7570)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(7605)->IsWindowEnabled());
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
