// A debugger profile that a person opens from File > Open: a profile kept
// outside the project joins the project's profiles (copied into its
// folder), becomes the active one and starts Debug Mode on the simulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr long long kNameBox = 0x480;  // edt1

// The program's start in the CurrentPC window and STOP in the status bar.
bool ProfileStopped(const Tree& t) {
  if (!t.find(Match().withText("CurrentPC"))) return false;
  if (t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel())) return false;
  for (const gui::Item& i : t.items)
    if (i.kind == "statuspane" && i.text == "STOP") return true;
  return false;
}

// The message boxes (top-level dialogs with an OK button; the load's
// progress dialogs have Cancel alone), by their texts.
std::string Messages(const Tree& t) {
  std::string text;
  for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel())) {
    if (!t.find(Match().withText("OK").ofClass("Button").inside(*box))) continue;
    text += "[" + box->text + ":";
    for (const Window* part : t.findAll(Match().inside(*box))) text += " " + part->text;
    text += "]";
  }
  return text;
}

class GuiOpenProfile : public gui::GuiTest {
 protected:
  GuiOpenProfile() : workspace_("int counter;\n\nvoid main(void)\n{\n    for (;;) counter++;\n}\n") {
    built_ = workspace_.Build(ZELT_BIN);
    registerServers = true;
    // The board's profile kept in a folder of its own, as a person keeps
    // one for another project.
    std::filesystem::create_directories(workspace_.Folder() / "boards");
    std::filesystem::copy_file(workspace_.Folder() / "p" / "main.zdp", workspace_.Folder() / "boards" / "board.zdp");
    args = {workspace_.WindowsPath("ws.zws")};
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiOpenProfile, AProfileOpenedFromElsewhereJoinsTheProjectAndStartsDebugMode) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  const auto tab = waitItem("tab", "Debugger");
  ASSERT_TRUE(tab);
  click(*tab);
  ASSERT_TRUE(waitItem("treeitem", "main:SIM_2"));
  shot("before");

  ASSERT_TRUE(menu("File>Open..."));
  const auto dialog = waitWindow(Match().withText("Open").topLevel());
  ASSERT_TRUE(dialog);
  const auto name = waitWindow(Match().withId(kNameBox).inside(*dialog));
  ASSERT_TRUE(name);
  ASSERT_TRUE(clickToFocus(*name, "the file name box"));
  const std::string path = workspace_.WindowsPath("boards/board.zdp");
  type(path);
  ASSERT_TRUE(waitWindow(Match().withId(kNameBox).withText(path).inside(*dialog)));
  shot("open-dialog");
  key("Return");
  ASSERT_TRUE(waitGone(Match().withText("Open").topLevel()));

  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return ProfileStopped(t) || !Messages(t).empty(); }, "debug mode on the profile"))
      << output();
  EXPECT_EQ("", Messages(tree()));
  EXPECT_TRUE(ProfileStopped(tree()));
  // The copy in the project's folder is the project's active profile.
  EXPECT_TRUE(std::filesystem::exists(workspace_.Folder() / "p" / "board.zdp"));
  click(*tab);
  EXPECT_TRUE(waitItem("treeitem", "board:SIM_2")) << "the active profile is the opened one";
  shot("debugging-with-board");
}

// Add Profile on the debugger tree's profile folder asks for the file with
// one file type, the debugger profiles.
TEST_F(GuiOpenProfile, AddProfileOffersTheProfileTypeAlone) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  const auto tab = waitItem("tab", "Debugger");
  ASSERT_TRUE(tab);
  click(*tab);
  const auto folder = waitItem("treeitem", "Debugger Profiles");
  ASSERT_TRUE(folder) << tree().describe();
  rightClick(folder->rect.center());
  const auto add = waitItem("menu", "Add Profile...");
  ASSERT_TRUE(add) << tree().describe();
  shot("profile-folder-menu");
  click(*add);
  const auto dialog = waitWindow(Match().withText("Open").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  const auto types = waitWindow(Match().withId(0x470).withText("Debugger Profile (*.zdp)").inside(*dialog));
  ASSERT_TRUE(types) << tree().describe();
  click(*types);
  std::vector<std::string> offered;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        offered.clear();
        for (const gui::Item& i : t.items)
          if (i.kind == "listitem" && i.text.find("(*.") != std::string::npos) offered.push_back(i.text);
        return !offered.empty();
      },
      "the file types listed"))
      << tree().describe();
  EXPECT_EQ(offered, std::vector<std::string>{"Debugger Profile (*.zdp)"});
  shot("add-profile-types");
  key("Escape");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Open").topLevel()));
}

}  // namespace
