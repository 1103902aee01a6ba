// The project's and the tools' less-trodden dialogs on a new blank project
// made through File > New: the add-in connection sheet lists the connected
// add-ins, the simulator's options are on the Tools menu, the build
// settings take the project's own defaults and Escape is their Cancel.
#include <gtest/gtest.h>

#include <algorithm>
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
  ASSERT_TRUE(menu("Project>Export Makefile..."));
  const auto exporting = dialog("Export Makefile");
  ASSERT_TRUE(exporting) << tree().describe();
  const auto rowText = [&](const Tree& t) -> std::string {
    for (const Item& i : t.items)
      if (i.kind == "row" && i.text.rfind("Hello", 0) == 0) return i.text;
    return "";
  };
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return rowText(t) == "Hello.abs (Hello.mak)"; }, "the project's row"))
      << rowText(tree());
  const auto gnu = waitWindow(Match().withText("GNU format").ofClass("Button").inside(*exporting));
  ASSERT_TRUE(gnu);
  click(*gnu);
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return rowText(t) == "Hello.abs (Hello.gnu.mak)"; }, "the GNU file named"))
      << rowText(tree());
  shot("gnu-export");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*exporting));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Export Makefile").ofClass("#32770").topLevel()));
  const std::filesystem::path made = Folder() / "Hello.gnu.mak";
  ASSERT_TRUE(waitUntil([&](const Tree&) { return std::filesystem::exists(made); }, "the GNU makefile")) << made;
  const std::string command = "cd '" + Folder().string() + "' && make -n -f Hello.gnu.mak 2>&1";
  std::string out;
  int status = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = pclose(pipe);
  }
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("No targets"), std::string::npos) << out;
  EXPECT_NE(out.find("Debug"), std::string::npos) << out;
}

// Project > Project Dependencies with two projects: each offered project
// has a check box; a click on it sets the dependency, the box shows it, and
// the dialog opened again shows it set.
TEST_F(GuiProjectTools, TheDependenciesShowTheirChecks) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet);
  // With a workspace open the dialog starts on its Files page.
  const auto projectsTab = waitItem("tab", "Projects");
  ASSERT_TRUE(projectsTab) << tree().describe();
  click(*projectsTab);
  const auto kind = waitItem("row", "Blank Project");
  ASSERT_TRUE(kind);
  click(*kind);
  const auto name = waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet));
  ASSERT_TRUE(name);
  ASSERT_TRUE(clickToFocus(*name, "the name box"));
  type("Lib");
  const auto add = waitWindow(Match().withId(13319).inside(*sheet));
  ASSERT_TRUE(add) << tree().describe();
  click(*add);
  shot("second-project");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
  const auto wizard = dialog("Processor");
  ASSERT_TRUE(wizard) << tree().describe();
  const auto next = waitWindow(Match().withText("Next >").ofClass("Button").inside(*wizard));
  ASSERT_TRUE(next);
  click(*next);
  const auto finish = waitWindow(Match().withText("Finish").ofClass("Button").inside(*wizard));
  ASSERT_TRUE(finish);
  click(*finish);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(wizard->hwnd); }, "the wizard closed")) << output();
  ASSERT_TRUE(waitItem("treeitem", "Lib.abs files")) << tree().describe() << output();

  const auto open = [&]() -> std::optional<Window> {
    if (!menu("Project>Project Dependencies...")) return std::nullopt;
    return dialog("Project Dependencies");
  };
  auto dependencies = open();
  ASSERT_TRUE(dependencies) << tree().describe();
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        row.reset();
        for (const Item& i : t.items)
          if (i.kind == "row" && (i.text == "Hello.abs" || i.text == "Lib.abs")) row = i;
        return row.has_value();
      },
      "the other project offered"))
      << tree().describe();
  settle();
  const gui::Rect box = gui::ImageArea(row->rect, 16);
  const std::string unchecked = pixelsIn(box);
  EXPECT_TRUE(gui::Pictured(unchecked, box)) << "a check box at " << row->rect;
  shot("dependencies-unchecked");
  click(box.center());
  EXPECT_TRUE(waitUntil([&](const Tree&) { return pixelsIn(box) != unchecked; }, "the box checked"));
  const std::string checked = pixelsIn(box);
  shot("dependencies-checked");
  const auto okDependencies = waitWindow(Match().withText("OK").ofClass("Button").inside(*dependencies));
  ASSERT_TRUE(okDependencies);
  click(*okDependencies);
  ASSERT_TRUE(waitGone(Match().withText("Project Dependencies").ofClass("#32770").topLevel()));

  dependencies = open();
  ASSERT_TRUE(dependencies);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "row" && i.text == row->text) return true;
        return false;
      },
      "the row again"));
  settle();
  EXPECT_EQ(pixelsIn(box), checked) << "the dependency shows as set";
  shot("dependencies-again");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Project Dependencies").ofClass("#32770").topLevel()));
}

// File > New > Cue Script File makes hello.zis in the project's folder and
// opens it in the editor.
TEST_F(GuiProjectTools, ANewCueScriptOpensInTheEditor) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet);
  const auto filesTab = waitItem("tab", "Files");
  ASSERT_TRUE(filesTab);
  click(*filesTab);
  const auto row = waitItem("row", "Cue Script File");
  ASSERT_TRUE(row) << tree().describe();
  click(*row);
  const auto name = waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet));
  ASSERT_TRUE(name);
  ASSERT_TRUE(clickToFocus(*name, "the name box"));
  type("hello");
  ASSERT_TRUE(waitWindow(Match().withId(13315).withText("hello").inside(*sheet)));
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
  EXPECT_TRUE(std::filesystem::exists(Folder() / "hello.zis"));
  const auto script = waitWindow(Match().startingWith("C:\\Hello\\hello.zis"));
  ASSERT_TRUE(script) << tree().describe() << output();
  shot("script-open");

  // Closed, then File > Open on it: it opens again (or the type is asked).
  std::optional<Item> close;
  for (const Item& i : tree().items)
    if (i.kind == "caption" && i.text == "close" && i.window == script->hwnd) close = i;
  ASSERT_TRUE(close) << tree().describe();
  click(*close);
  ASSERT_TRUE(waitGone(Match().startingWith("C:\\Hello\\hello.zis")));
  ASSERT_TRUE(menu("File>Open..."));
  const auto open = waitWindow(Match().withText("Open").ofClass("#32770").topLevel());
  ASSERT_TRUE(open) << tree().describe();
  const auto fileName = waitWindow(Match().withId(0x480).inside(*open));
  ASSERT_TRUE(fileName);
  ASSERT_TRUE(clickToFocus(*fileName, "the name box"));
  type("C:\\Hello\\hello.zis");
  key("Return");
  ASSERT_TRUE(waitGone(Match().withText("Open").ofClass("#32770").topLevel()));
  // Two programs take the type: the editor's entry, named apart, opens it.
  const auto question = waitWindow(Match().withText("hello.zis").ofClass("#32770").topLevel());
  ASSERT_TRUE(question) << tree().describe();
  const auto edit = waitItem("listitem", "Script Files to Edit (*.zis)");
  ASSERT_TRUE(edit) << tree().describe();
  click(*edit);
  shot("script-type");
  const auto okType = waitWindow(Match().withText("OK").ofClass("Button").inside(*question));
  ASSERT_TRUE(okType);
  click(*okType);
  EXPECT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\hello.zis"))) << tree().describe();
  shot("script-opened-again");
}

}  // namespace
