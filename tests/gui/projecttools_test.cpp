// The project's and the tools' less-trodden dialogs on a new blank project
// made through File > New: the add-in connection sheet lists the connected
// add-ins, the simulator's options are on the Tools menu, the build
// settings take the project's own defaults and Escape is their Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "newproject.h"
#include "pictures.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiProjectTools : public gui::NewProjectTest {
 protected:
  // The rows of the list control inside the window.
  static std::vector<const Item*> Rows(const Tree& t, const Window& list) {
    std::vector<const Item*> rows;
    for (const Item* i : t.itemsOf(list.hwnd))
      if (i->kind == "row") rows.push_back(i);
    return rows;
  }
  // The entries of the menu now open.
  static std::vector<std::string> OpenMenu(const Tree& t) {
    std::vector<std::string> entries;
    for (const Item& i : t.items)
      if (i.kind == "menu") entries.push_back(gui::Plain(i.text));
    return entries;
  }
};

// Tools > Add-in Connections on the Global page lists every add-in the
// start connected, ticked; the Tools menu carries Simulator Options...
TEST_F(GuiProjectTools, TheConnectionSheetListsTheConnectedAddInsAndToolsHasTheSimulatorOptions) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_TRUE(menu("Tools>Add-in Connections..."));
  const auto sheet = waitWindow(Match().withText("Add-in Connections").ofClass("#32770").topLevel());
  ASSERT_TRUE(sheet) << tree().describe();
  const auto list = waitWindow(Match().withId(13300).inside(*sheet));
  ASSERT_TRUE(list) << tree().describe();
  // The rows shown (the list scrolls for the rest), each ticked: the
  // check box's state image is the second.
  ASSERT_TRUE(
      waitUntil([&](const Tree& t) { return Rows(t, *list).size() >= 5; }, "the connected add-ins on the Global page"))
      << tree().describe();
  const Tree shown = tree();  // the rows point into it
  for (const Item* r : Rows(shown, *list)) EXPECT_EQ(r->state & 0xF000u, 0x2000u) << "row " << r->index;
  shot("connections-global");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Add-in Connections").ofClass("#32770").topLevel()));

  const auto tools = waitItem("menubar", "Tools");
  ASSERT_TRUE(tools);
  click(*tools);
  std::vector<std::string> entries;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        entries = OpenMenu(t);
        return !entries.empty();
      },
      "the Tools menu"));
  shot("tools-menu");
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Simulator Options..."), entries.end())
      << ::testing::PrintToString(entries);
  key("Escape");
}

// Project > Build Settings on the new project: leaving the Compiler page
// with nothing changed is allowed; Escape closes the dialog as Cancel does.
TEST_F(GuiProjectTools, TheBuildSettingsTakeTheNewProjectsDefaultsAndEscapeIsCancel) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_TRUE(menu("Project>Build Settings...")) << tree().describe();
  const auto dialog = waitWindow(Match().withText("Build Settings").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << output();
  const auto tabs = waitWindow(Match().ofClass("SysTabControl32").inside(*dialog));
  ASSERT_TRUE(tabs);
  const auto tab = [&](const std::string& label) -> std::optional<Item> {
    const Tree shown = tree();  // the items point into it
    for (const Item* i : shown.itemsOf(tabs->hwnd))
      if (i->kind == "tab" && gui::Plain(i->text) == label) return *i;
    return std::nullopt;
  };
  // The project's own settings: its row in the dialog's tree.
  const auto project = waitItem("treeitem", "Hello.abs files");
  ASSERT_TRUE(project);
  click(*project);
  ASSERT_TRUE(waitUntil([&](const Tree&) { return tab("Compiler").has_value(); }, "the project's pages"))
      << tree().describe();
  const auto compiler = tab("Compiler");
  ASSERT_TRUE(compiler) << tree().describe();
  click(*compiler);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : t.itemsOf(tabs->hwnd))
          if (i->kind == "tab" && gui::Plain(i->text) == "Compiler") return i->hot;
        return false;
      },
      "the Compiler page"));
  shot("compiler-page");
  const auto linker = tab("Linker");
  ASSERT_TRUE(linker);
  click(*linker);
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : t.itemsOf(tabs->hwnd))
          if (i->kind == "tab" && gui::Plain(i->text) == "Linker") return i->hot;
        return false;
      },
      "the Linker page after the Compiler page"))
      << tree().describe();
  EXPECT_FALSE(
      tree().find(Match().ofClass("#32770").topLevel().withText("Build Settings").withId(0).startingWith("Choose")))
      << "no refusal";
  shot("linker-page");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel())) << tree().describe();
  shot("closed");
}

// Project > Export Makefile in the GNU form: the row names the file that
// form writes, beside the project, and `make` on it without CFG= builds the
// first configuration.
TEST_F(GuiProjectTools, TheGnuExportNamesItsFileAndMakeBuildsTheFirstConfiguration) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  TheGnuExportListsTheFirstConfiguration();
}

// Project > Project Dependencies with two projects: each offered project
// has a check box; a click on it sets the dependency, the box shows it, and
// the dialog opened again shows it set.
TEST_F(GuiProjectTools, TheDependenciesShowTheirChecks) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASecondProjectAndItsDependency();
}

// Project > Export Makefile with two projects: Select All selects both rows
// and checks neither; a click on the unchecked row's box then checks both,
// and OK writes both makefiles.
TEST_F(GuiProjectTools, SelectAllOfTheExportSelectsTheRowsForOneClickToCheckThemAll) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_NO_FATAL_FAILURE(ASecondProjectAndItsDependency());
  ASSERT_TRUE(menu("Project>Export Makefile..."));
  const auto exporting = dialog("Export Makefile");
  ASSERT_TRUE(exporting) << tree().describe();
  ASSERT_NO_FATAL_FAILURE(CheckEveryExportRow(*exporting));
  const std::vector<Item> shown = ExportRows(tree());
  ASSERT_EQ(shown.size(), 2u);
  // The makefiles the rows name, relative to the workspace's folder.
  std::vector<std::filesystem::path> makefiles;
  for (const Item& row : shown) {
    const size_t open = row.text.find('('), close = row.text.rfind(')');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos && close > open) << row.text;
    std::string relative = row.text.substr(open + 1, close - open - 1);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    makefiles.push_back((Folder() / relative).lexically_normal());
    std::filesystem::remove(makefiles.back());
  }
  PressIn(*exporting, "OK");
  ASSERT_TRUE(waitGone(Match().withText("Export Makefile").ofClass("#32770").topLevel())) << tree().describe();
  for (const auto& made : makefiles)
    EXPECT_TRUE(waitUntil([&](const Tree&) { return std::filesystem::exists(made); }, "the makefile written")) << made;
}

// File > New > Cue Script File makes hello.zis in the project's folder and
// opens it in the editor.
TEST_F(GuiProjectTools, ANewCueScriptOpensInTheEditor) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ANewCueScriptOpensAndOpensAgain();
}

}  // namespace
