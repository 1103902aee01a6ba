// The New dialog's kinds come from the wizard libraries of the template
// folder: the blank project on the Projects page, TextWizard's nine kinds
// and the RTOS configuration file on the Files page, the blank workspace on
// the Workspaces page.  A blank Vorn project of group VornH in a new
// workspace goes through the processor and finish pages; a new C file joins
// it; a blank workspace is made, opened and saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "pictures.h"

namespace {

namespace fs = std::filesystem;
using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiWizards : public gui::GuiTest {
 protected:
  std::optional<Window> dialog(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }
  std::optional<Window> page(const Window& sheet, const std::string& title) {
    return waitWindow(Match().withText(title).ofClass("#32770").inside(sheet));
  }
  std::optional<Window> button(const Window& in, const std::string& text) {
    return waitWindow(Match().withText(text).ofClass("Button").inside(in));
  }
  // Clicks the box until it has the focus, then replaces its text; when
  // the focus left the box before the text arrived (a click of the page
  // handled late), it is given again.
  bool retype(const Window& box, const std::string& text) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!clickToFocus(box, "the box")) return false;
      key("End");
      key("shift+Home");
      key("Delete");
      type(text);
      bool typed = false;
      if (!waitUntil(
              [&](const Tree& t) {
                const Window* now = t.byHandle(box.hwnd);
                typed = now && now->text == text;
                return typed || !now || !now->focused;
              },
              "\"" + text + "\" typed"))
        return false;
      if (typed) return true;
    }
    return false;
  }
  // A kind chosen, its name and folder typed, then OK.
  void NewItem(const Window& sheet, const std::string& kind, const std::string& name, const std::string& folder) {
    const auto row = waitItem("row", kind);
    ASSERT_TRUE(row) << tree().describe();
    click(*row);
    const auto nameBox = waitWindow(Match().withId(13315).ofClass("Edit").inside(sheet));
    ASSERT_TRUE(nameBox);
    ASSERT_TRUE(retype(*nameBox, name));
    const auto folderBox = waitWindow(Match().withId(13316).ofClass("Edit").inside(sheet));
    ASSERT_TRUE(folderBox);
    ASSERT_TRUE(retype(*folderBox, folder));
    const auto ok = button(sheet, "OK");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(waitState(*ok, &Window::enabled, "OK enabled"));
    shot("new-" + name);
    click(*ok);
  }
  // Each kind's row shows its wizard's picture before its name.
  void expectPictured(const std::vector<std::string>& kinds) {
    settle();
    const Tree t = tree();
    for (const std::string& kind : kinds) {
      const Item* row = t.item("row", kind);
      ASSERT_TRUE(row) << kind;
      const gui::Rect area = gui::ImageArea(row->rect);
      EXPECT_TRUE(gui::Pictured(pixelsIn(area), area)) << kind << " at " << row->rect;
    }
  }
  // A file of the folder whose name equals, without case.
  static bool Holds(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (strcasecmp(e.path().filename().string().c_str(), name.c_str()) == 0) return true;
    return false;
  }
};

TEST_F(GuiWizards, EachPageListsItsWizardsKinds) {
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet) << output();
  ASSERT_TRUE(page(*sheet, "Projects"));
  EXPECT_TRUE(waitItem("row", "Blank Project")) << tree().describe();
  expectPictured({"Blank Project"});
  shot("projects");
  key("ctrl+Tab");
  ASSERT_TRUE(page(*sheet, "Files"));
  const std::vector<std::string> files = {"C Source File",
                                          "C Header File",
                                          "Assembler Source File",
                                          "Macro Assembler Source File",
                                          "Assembler Include File",
                                          "Linker Command File",
                                          "Text File",
                                          "Cue Script File",
                                          "C++ Source File",
                                          "RTOS Configuration File"};
  for (const std::string& kind : files) EXPECT_TRUE(waitItem("row", kind)) << kind;
  expectPictured(files);
  shot("files");
  key("ctrl+shift+Tab");
  ASSERT_TRUE(page(*sheet, "Projects"));
  key("ctrl+shift+Tab");
  EXPECT_TRUE(waitItem("row", "Blank Workspace")) << tree().describe();
  expectPictured({"Blank Workspace"});
  shot("workspaces");
  const auto cancel = button(*sheet, "Cancel");
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel()));
}

// On every page the labels' keys reach their fields: Alt+F the folder,
// Alt+N the name (a typed character then lands there).
TEST_F(GuiWizards, TheFolderAndNameFieldsTakeTheirKeysOnEveryPage) {
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet) << output();
  for (const char* title : {"Projects", "Files", "Workspaces"}) {
    const auto tab = waitItem("tab", title);
    ASSERT_TRUE(tab) << title;
    click(*tab);
    // The page shown once its tab is chosen (the file and workspace pages
    // share one template, so not by its own text).
    std::optional<Window> shown;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Item* chosen = t.item("tab", title);
          shown.reset();
          if (const Window* w = t.find(Match().ofClass("#32770").inside(*sheet))) shown = *w;
          return chosen && chosen->hot && shown;
        },
        std::string("the ") + title + " page"));
    for (const auto& [chord, id] : {std::pair{"alt+f", 13316}, std::pair{"alt+n", 13315}}) {
      key(chord);
      EXPECT_TRUE(waitUntil(
          [&](const Tree& t) {
            const Window* field = t.find(Match().withId(id).ofClass("Edit").inside(*shown));
            return field && field->focused;
          },
          std::string(chord) + " on the " + title + " page"));
    }
    shot(std::string("keys-") + title);
  }
  const auto cancel = button(*sheet, "Cancel");
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel()));
}

TEST_F(GuiWizards, ABlankVornHProjectInANewWorkspaceThenACFileJoinsIt) {
  const fs::path folder = fs::path(root()) / "w" / "prog";
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet) << output();
  NewItem(*sheet, "Blank Project", "prog", "C:\\w\\prog");
  // The wizard: the processor page with the Vorn family and its groups.
  const auto wizard = dialog("Processor");
  ASSERT_TRUE(wizard) << tree().describe() << output();
  ASSERT_TRUE(waitWindow(Match().ofClass("ComboBox").withText("Vorn Family").inside(*wizard)));
  const auto group = waitWindow(Match().withId(7063).ofClass("ComboBox").inside(*wizard));
  ASSERT_TRUE(group);
  click(*group);
  const auto vornH = waitItem("listitem", "VornH");
  ASSERT_TRUE(vornH) << tree().describe();
  click(*vornH);
  ASSERT_TRUE(waitWindow(Match().withId(7063).ofClass("ComboBox").withText("VornH").inside(*wizard)));
  shot("processor-page");
  const auto next = button(*wizard, "Next >");
  ASSERT_TRUE(next);
  click(*next);
  // The finish page, titled so, lists what will be made.
  ASSERT_TRUE(waitUntil([&](const Tree&) { return xTitle(*wizard) == "Finish"; }, "the finish page's title"))
      << xTitle(*wizard);
  const std::vector<std::string> files = {"prog.ZBP", "prog.zpr", "prog.zws", "main.c", "Readme.txt"};
  for (const std::string& file : files) EXPECT_TRUE(waitItem("row", "C:\\w\\prog\\" + file)) << file;
  shot("finish-page");
  const auto finish = button(*wizard, "Finish");
  ASSERT_TRUE(finish);
  click(*finish);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(wizard->hwnd); }, "the wizard closed")) << output();
  ASSERT_TRUE(waitItem("treeitem", "prog.abs files")) << tree().describe() << output();
  for (const std::string& file : files) EXPECT_TRUE(fs::exists(folder / file)) << file;
  shot("project-made");

  // The makefile export lists the project with its check box drawn.
  ASSERT_TRUE(menu("Project>Export Makefile..."));
  const auto exporting = dialog("Export Makefile");
  ASSERT_TRUE(exporting) << tree().describe();
  std::optional<Item> projectRow;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "row" && i.text.rfind("prog", 0) == 0) projectRow = i;
        return projectRow.has_value();
      },
      "the project's row"))
      << tree().describe();
  settle();
  const gui::Rect box = gui::ImageArea(projectRow->rect, 16);
  EXPECT_TRUE(gui::Pictured(pixelsIn(box), box)) << "the check box at " << projectRow->rect;
  shot("makefile-export");
  const auto cancelExport = button(*exporting, "Cancel");
  ASSERT_TRUE(cancelExport);
  click(*cancelExport);
  ASSERT_TRUE(waitGone(Match().withText("Export Makefile").ofClass("#32770").topLevel()));

  // A C source file for the project through the Files page.
  ASSERT_TRUE(menu("File>New..."));
  const auto again = dialog("New");
  ASSERT_TRUE(again);
  const auto filesTab = waitItem("tab", "Files");
  ASSERT_TRUE(filesTab);
  click(*filesTab);
  ASSERT_TRUE(page(*again, "Files"));
  NewItem(*again, "C Source File", "extra", "C:\\w\\prog");
  ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
  ASSERT_TRUE(waitWindow(Match().startingWith("C:\\w\\prog\\extra.c"))) << tree().describe() << output();
  EXPECT_TRUE(fs::exists(folder / "extra.c"));
  // The project lists it: its folder is opened (again, while the file view
  // reloads the project) until the file shows.
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (t.item("treeitem", "extra.c")) return true;
        if (const Item* button = t.item("treebutton", "prog.abs files"); button && !t.item("treeitem", "main.c"))
          click(*button);
        return false;
      },
      "extra.c listed in the project"))
      << tree().describe();
  // Once, by its name: no second node, none labelled with the path.
  std::vector<std::string> rows;
  for (const Item& i : tree().items)
    if (i.kind == "treeitem" && i.text.size() >= 7 && i.text.compare(i.text.size() - 7, 7, "extra.c") == 0)
      rows.push_back(i.text);
  EXPECT_EQ(rows, std::vector<std::string>{"extra.c"}) << tree().describe();
  shot("file-added");

  // The node stands for the file: closed, a double click opens it again.
  ASSERT_TRUE(menu("File>Close"));
  ASSERT_TRUE(waitGone(Match().startingWith("C:\\w\\prog\\extra.c"))) << tree().describe();
  const auto node = waitItem("treeitem", "extra.c");
  ASSERT_TRUE(node);
  doubleClick(node->rect.center());
  EXPECT_TRUE(waitWindow(Match().startingWith("C:\\w\\prog\\extra.c"))) << tree().describe() << output();
  shot("file-reopened");
}

TEST_F(GuiWizards, ABlankWorkspaceIsMadeOpenedAndSaved) {
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet) << output();
  key("ctrl+shift+Tab");
  ASSERT_TRUE(waitItem("row", "Blank Workspace"));
  NewItem(*sheet, "Blank Workspace", "demo", "C:\\work\\");
  ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Holds(fs::path(root()) / "work", "demo.zws"); },
                        "C:\\work\\demo.zws written"))
      << output();
  // Opened: the file view shows it.
  EXPECT_TRUE(waitItem("treeitem", "Workspace 'demo': 0 project(s)")) << tree().describe();
  shot("workspace-made");
}

}  // namespace
