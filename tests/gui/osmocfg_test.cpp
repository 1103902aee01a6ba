// OsmoCfgBridge on the user road: a QuorA project's configuration
// settings edited in their dialog (a command typed into a row, its stop
// check clicked, a generated file listed, which joins the project), and a
// build whose configuration step runs the configurator stand-in, its
// message line shown in the Build tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

// Project A of the workspace as a QuorA project with the configuration
// file a/main.cfg and the generated file a/gen.c.
class QuorAWorkspace : public gui::TestWorkspace {
 public:
  QuorAWorkspace() {
    Write("a/A.zbp",
          "[PROJECT]\r\nOutput=a.abs\r\nCPU=QuorA\r\nCPUFAMILY=QuorA\r\nTarget=Debug;Release;\r\nSOURCECOUNT=3\r\n"
          "SOURCE0=main.c\r\nSOURCE1=main.cfg\r\nSOURCE2=gen.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n"
          "[PROJECT!MACRO!Release]\r\nOUTPUT=.\\Release\r\n");
    Write("a/main.cfg", "TASK main\r\nTASK idle\r\nSTACK 256\r\n");
    Write("a/gen.c", "");
  }
};

std::string WindowsForm(const std::string& native) {
  std::string path = "Z:" + native;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class GuiOsmoCfg : public gui::GuiTest {
 protected:
  GuiOsmoCfg() {
    args.push_back(workspace.WindowsPath("ws.zws"));
    extraEnv.push_back("OSMOCFGEDITOR_LOG=" + (workspace.Folder() / "editor.log").string());
  }
  // The Build tab holds a line with the text (a question whether to build
  // with a linker command file that may be out of date is answered Build).
  bool buildLine(const std::string& part) {
    return waitUntil(
        [&](const Tree& t) {
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
            if (const Window* build = t.find(Match().withText("Build").ofClass("Button").inside(*box))) {
              click(*build);
              return false;
            }
          for (const Item& i : t.items)
            if (i.kind == "editline" && i.text.find(part) != std::string::npos) return true;
          return false;
        },
        "\"" + part + "\" in the Build tab");
  }
  std::optional<Window> dialog(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }
  // The row edits of the command list shown, top to bottom.
  std::vector<Window> rowEdits(const Window& box) {
    std::vector<Window> rows;
    const Tree t = tree();
    for (const Window* w : t.findAll(Match().withId(7929).ofClass("Edit").inside(box)))
      if (w->visible && w->rect.bottom > w->rect.top) rows.push_back(*w);
    std::sort(rows.begin(), rows.end(), [](const Window& a, const Window& b) { return a.rect.top < b.rect.top; });
    return rows;
  }
  bool focusAndType(const Window& box, const std::string& text) {
    if (!clickToFocus(box, "the box")) return false;
    type(text);
    return waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(box.hwnd);
          return now && now->text.find(text) != std::string::npos;
        },
        "\"" + text + "\" typed");
  }
  QuorAWorkspace workspace;
};

TEST_F(GuiOsmoCfg, TheConfigurationDialogEditsTheProjectsProfile) {
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  ASSERT_TRUE(menu("Project>OsmoCfg>Configuration Settings...")) << tree().describe();
  const auto box = dialog("Configuration Settings");
  ASSERT_TRUE(box) << output();
  std::vector<Window> rows = rowEdits(*box);
  ASSERT_GE(rows.size(), 3u) << tree().describe();
  ASSERT_TRUE(focusAndType(rows[0], "osmocfg main.cfg"));
  ASSERT_TRUE(focusAndType(rows[1], "checker main.cfg"));
  // The stop check of the first row: a click in the list's first pixels.
  const auto list = waitWindow(Match().withId(7932).inside(*box));
  ASSERT_TRUE(list);
  click(gui::Point{list->client.left + 5, (rows[0].rect.top + rows[0].rect.bottom) / 2});
  const auto files = waitWindow(Match().withId(7931).ofClass("Edit").inside(*box));
  ASSERT_TRUE(files);
  ASSERT_TRUE(focusAndType(*files, "gen.c"));
  key("Return");
  ASSERT_TRUE(focusAndType(*files, "tasks.h"));
  shot("configuration");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*box));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Configuration Settings").ofClass("#32770").topLevel())) << output();
  // The profile beside the project, and the new generated file made and
  // added to the project.
  const std::string profile = workspace.Read("a/A.ocg");
  EXPECT_NE(profile.find("0=\"osmocfg main.cfg\""), std::string::npos) << profile;
  EXPECT_NE(profile.find("1=\"checker main.cfg\""), std::string::npos) << profile;
  EXPECT_NE(profile.find("[ERRORCHECKS]"), std::string::npos) << profile;
  const size_t checks = profile.find("[ERRORCHECKS]");
  EXPECT_NE(profile.find("0=\"1\"", checks), std::string::npos) << profile;
  EXPECT_NE(profile.find("1=\"0\"", checks), std::string::npos) << profile;
  EXPECT_NE(profile.find("0=\"gen.c;tasks.h\""), std::string::npos) << profile;
  EXPECT_TRUE(std::filesystem::exists(workspace.Folder() / "a" / "tasks.h"));
  // The file view shows the project's files (opened when it is closed).
  if (!tree().item("treeitem", "main.c")) click(*waitItem("treebutton", "a.abs files"));
  EXPECT_TRUE(waitItem("treeitem", "tasks.h")) << tree().describe();
  shot("tasks-added");
}

TEST_F(GuiOsmoCfg, ABuildRunsTheConfiguratorAndShowsItsMessages) {
  const std::string tool = WindowsForm(std::string(OSMOCFG_STANDINS) + "/osmocfg");
  const std::string cfg = workspace.WindowsPath("a/main.cfg");
  // Values in double quotes, as the bridge writes them; the reader keeps
  // the quotes inside.
  workspace.Write("a/A.ocg", "[COMMANDS]\r\nLINECOUNT=\"2\"\r\n0=\"" + tool +
                                 " --out \"configuration read\" --exit 0\"\r\n1=\"" + tool + " --err \"" + cfg +
                                 ",3: osmocfg-Warning-W17: the idle task has no stack\" --exit 1\"\r\n"
                                 "[ERRORCHECKS]\r\nLINECOUNT=\"2\"\r\n0=\"1\"\r\n1=\"1\"\r\n"
                                 "[FILES]\r\nLINECOUNT=\"1\"\r\n0=\"gen.c\"\r\n");
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  key("F7");
  EXPECT_TRUE(buildLine("configuration read")) << output();
  EXPECT_TRUE(buildLine("osmocfg-Warning-W17: the idle task has no stack"));
  EXPECT_TRUE(buildLine("a.abs - 1 error(s)")) << "the failed check ends the build";
  shot("build");
}

// Stop Build while the configurator runs: the build service tells the
// bridge at once, which ends the configurator and fails the step.
TEST_F(GuiOsmoCfg, StopBuildEndsARunningConfigurator) {
  const std::string tool = WindowsForm(std::string(OSMOCFG_STANDINS) + "/osmocfg");
  const std::filesystem::path started = workspace.Folder() / "started";
  workspace.Write("a/A.ocg", "[COMMANDS]\r\nLINECOUNT=\"2\"\r\n0=\"" + tool + " --out \"configuring\" --started " +
                                 started.string() + " --hold\"\r\n1=\"" + tool +
                                 " --out \"never\"\"\r\n[ERRORCHECKS]\r\nLINECOUNT=\"2\"\r\n0=\"0\"\r\n1=\"0\"\r\n"
                                 "[FILES]\r\nLINECOUNT=\"1\"\r\n0=\"gen.c\"\r\n");
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  key("F7");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
          if (const Window* build = t.find(Match().withText("Build").ofClass("Button").inside(*box))) {
            click(*build);
            return false;
          }
        return std::filesystem::exists(started);
      },
      "the configurator started"))
      << output();
  shot("running");
  ASSERT_TRUE(menu("Build>Stop Build")) << tree().describe();
  EXPECT_TRUE(buildLine("The build was cancelled.")) << output();
  EXPECT_TRUE(buildLine("configuring")) << "its output until the cancel";
  const Tree t = tree();
  for (const Item& i : t.items) EXPECT_EQ(i.text.find("never"), std::string::npos) << "no later command";
  shot("cancelled");
}

// With the configurator editor chosen, a .cfg file opened from the file
// view starts the editor at line 1 with the quoted path.
TEST_F(GuiOsmoCfg, ACfgFileOpensInTheConfiguratorEditorWhenChosen) {
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  ASSERT_TRUE(menu("Project>OsmoCfg>Configurator Editor Settings...")) << tree().describe();
  const auto box = dialog("Configurator Editor Settings");
  ASSERT_TRUE(box) << output();
  const auto check = waitWindow(Match().withId(7926).inside(*box));
  ASSERT_TRUE(check);
  click(*check);
  const auto folder = waitWindow(Match().withId(7927).ofClass("Edit").inside(*box));
  ASSERT_TRUE(folder);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& tr) {
        const Window* now = tr.byHandle(folder->hwnd);
        return now && now->enabled;
      },
      "the folder enabled"));
  ASSERT_TRUE(focusAndType(*folder, WindowsForm(OSMOCFG_STANDINS)));
  shot("editor-settings");
  click(*waitWindow(Match().withText("OK").ofClass("Button").inside(*box)));
  ASSERT_TRUE(waitGone(Match().withText("Configurator Editor Settings").ofClass("#32770").topLevel())) << output();
  click(*waitItem("treebutton", "a.abs files"));
  const auto file = waitItem("treeitem", "main.cfg");
  ASSERT_TRUE(file) << tree().describe();
  doubleClick(file->rect.center());
  std::string line;
  EXPECT_TRUE(waitUntil(
      [&](const Tree&) {
        line = workspace.Read("editor.log");
        return !line.empty();
      },
      "the editor started"))
      << output();
  EXPECT_EQ(line, "/j1 " + workspace.WindowsPath("a/main.cfg") + "\n");
  shot("opened");
}

TEST_F(GuiOsmoCfg, NewConfigurationFilesShareTheProjectsOneOsmoCfgFolder) {
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  for (const std::string name : {"sys", "tasks"}) {
    ASSERT_TRUE(menu("File>New..."));
    const auto sheet = dialog("New");
    ASSERT_TRUE(sheet) << output();
    const auto filesTab = waitItem("tab", "Files");
    ASSERT_TRUE(filesTab) << tree().describe();
    click(*filesTab);
    const auto row = waitItem("row", "RTOS Configuration File");
    ASSERT_TRUE(row) << tree().describe();
    click(*row);
    for (const auto& [id, text] : {std::pair<int, std::string>{13315, name}, {13316, workspace.WindowsPath("a")}}) {
      const auto box = waitWindow(Match().withId(id).ofClass("Edit").inside(*sheet));
      ASSERT_TRUE(box);
      ASSERT_TRUE(clickToFocus(*box, "the box"));
      key("End");
      key("shift+Home");
      key("Delete");
      type(text);
      ASSERT_TRUE(waitUntil(
          [&](const Tree& t) {
            const Window* now = t.byHandle(box->hwnd);
            return now && now->text == text;
          },
          "\"" + text + "\" typed"));
    }
    shot("new-" + name);
    click(*waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet)));
    ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
    // The new file opens in an editor window (its title shortened in the
    // middle).
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const std::string end = "\\a\\" + name + ".cfg";
          for (const Window& w : t.windows)
            if (w.text.size() > end.size() && w.text.compare(w.text.size() - end.size(), end.size(), end) == 0)
              return true;
          return false;
        },
        name + ".cfg open"))
        << tree().describe() << output();
  }
  // Both files in the one folder the first of them made.
  if (!tree().item("treeitem", "main.c")) click(*waitItem("treebutton", "a.abs files"));
  ASSERT_TRUE(waitItem("treeitem", "OsmoCfg Files")) << tree().describe();
  if (!tree().item("treeitem", "sys.cfg")) click(*waitItem("treebutton", "OsmoCfg Files"));
  EXPECT_TRUE(waitItem("treeitem", "sys.cfg")) << tree().describe();
  EXPECT_TRUE(waitItem("treeitem", "tasks.cfg")) << tree().describe();
  std::vector<std::string> folders;
  for (const Item& i : tree().items)
    if (i.kind == "treeitem" && i.text.rfind("OsmoCfg Files", 0) == 0) folders.push_back(i.text);
  EXPECT_EQ(folders, std::vector<std::string>{"OsmoCfg Files"}) << tree().describe();
  const std::string project = workspace.Read("a/A.zbp");
  EXPECT_EQ(project.find("OsmoCfg Files No."), std::string::npos) << project;
  shot("one-folder");
}

}  // namespace
