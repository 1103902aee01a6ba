// Files and folders around a new project: File > Open starts in the
// workspace's folder and lists the files of its first type there; the build's temporary
// makefile does not stay in the project's folder once the workspace is
// closed; the trace window's Save As starts in the workspace's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"
#include "simsession.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr long long kFileTypes = 0x470;  // cmb1
constexpr long long kLookIn = 0x471;     // cmb2

class GuiFileFolders : public gui::NewProjectTest {};

TEST_F(GuiFileFolders, OpenStartsInTheWorkspacesFolderListingTheProject) {
  NewProject();
  ASSERT_TRUE(menu("File>Open..."));
  const auto dialog = waitWindow(Match().withText("Open").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  std::string where, types;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* look = t.find(Match().withId(kLookIn).inside(*dialog));
        const Window* kinds = t.find(Match().withId(kFileTypes).inside(*dialog));
        where = look ? look->text : "";
        types = kinds ? kinds->text : "";
        return where == "C:\\Hello" && t.item("row", "Hello.ZBP");
      },
      "C:\\Hello with the project listed"))
      << "look in \"" << where << "\", types \"" << types << "\"\n"
      << tree().describe();
  // The first type, whose pattern lists the project.
  EXPECT_EQ("Project Files (*.zbp)", types);
  EXPECT_FALSE(tree().item("row", "main.c")) << "only the type's files listed";
  shot("open in the workspace's folder");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Open").ofClass("#32770").topLevel()));
}

TEST_F(GuiFileFolders, TheTemporaryMakefileGoesWithTheWorkspace) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  CloseWorkspaceAnswering("No");
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(Folder())) files.push_back(e.path().filename().string());
  EXPECT_NE(std::find(files.begin(), files.end(), "Hello.ZBP"), files.end()) << ::testing::PrintToString(files);
  EXPECT_EQ(std::find(files.begin(), files.end(), "tempmake.mak"), files.end()) << ::testing::PrintToString(files);
}

class GuiFileFoldersSession : public gui::SimulatorSessionTest {};

TEST_F(GuiFileFoldersSession, TheTracesSaveAsStartsInTheWorkspacesFolder) {
  StartSession();
  ASSERT_TRUE(menu("View>Trace"));
  std::optional<Window> trace;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && gui::Plain(w.text).rfind("Trace", 0) == 0 && w.rect.width() > 80 && w.rect.height() > 80)
            trace = w;
        return trace.has_value();
      },
      "the trace window"))
      << tree().describe();
  rightClick(trace->client.center());
  const auto saveAs = waitItem("menu", "Save As...");
  ASSERT_TRUE(saveAs) << tree().describe();
  click(*saveAs);
  const auto dialog = waitWindow(Match().withText("Save As").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  std::string where;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* look = t.find(Match().withId(kLookIn).inside(*dialog));
        where = look ? look->text : "";
        return where == "C:\\Hello";
      },
      "the save dialog in C:\\Hello"))
      << "look in \"" << where << "\"";
  shot("the trace's save as");
  key("Escape");
}

}  // namespace
