// Debug Mode on a new project, which has no debugger profile yet: the
// debugger's settings wizard opens, a person walks it through the
// simulator by clicks, and Finish leaves a new profile in the project's
// folder, listed by the workspace, with the simulator connected and debug
// mode on.  Cancel on the processor page leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "debugsettings.h"
#include "harness.h"
#include "newproject.h"

namespace {

namespace fs = std::filesystem;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiPilotWizard : public gui::NewProjectDebugTest {
 protected:
  // The new project made through File > New and built, then Debug Mode:
  // the wizard's sheet.
  std::optional<Window> Sheet() {
    NewProject();
    if (HasFatalFailure()) return std::nullopt;
    std::string last;
    if (!build("Debug", &last)) {
      ADD_FAILURE() << "the build: " << last;
      return std::nullopt;
    }
    if (!menu("Debug>Debug Mode")) return std::nullopt;
    return WizardSheet();
  }
  std::optional<Window> Page(const Window& sheet, const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").inside(sheet));
  }
  void Press(const Window& sheet, const std::string& text) {
    const auto button = waitWindow(Match().withText(text).ofClass("Button").inside(sheet));
    ASSERT_TRUE(button) << text;
    click(*button);
  }
};

// The status bar's run pane says STOP, which it shows in debug mode only.
bool InDebugMode(const Tree& t) {
  for (const gui::Item& i : t.items)
    if (i.kind == "statuspane" && i.text == "STOP") return true;
  return false;
}

// The loaded program's start (the startup code at 0xFE0000) is the
// current line of the CurrentPC window.
bool StoppedAtStart(const Tree& t) {
  const Window* pc = t.find(Match().withText("CurrentPC"));
  if (!pc) return false;
  for (const gui::Item& i : t.items)
    if (i.kind == "editline" && i.hot && i.text == "FE0000 _startup:" && t.isDescendant(pc->hwnd, i.window))
      return true;
  return false;
}

TEST_F(GuiPilotWizard, DebugModeWithoutAProfileRunsTheWizardOnTheSimulator) {
  const auto sheet = Sheet();
  ASSERT_TRUE(sheet) << tree().describe() << output();
  // The connection page: the simulator, described as such, kind local.
  const auto connection = Page(*sheet, "Connection");
  ASSERT_TRUE(connection) << tree().describe();
  ASSERT_TRUE(waitWindow(Match().withId(10405).withText("Simulator").inside(*connection))) << tree().describe();
  ASSERT_TRUE(waitWindow(Match().withId(10406).startingWith("The debugger runs the program on the simulator")));
  shot("connection-page");
  Press(*sheet, "Next >");
  // The processor page lists the simulator's Vorn processors.
  const auto processor = Page(*sheet, "Processor");
  ASSERT_TRUE(processor) << tree().describe() << output();
  const auto list = waitWindow(Match().withId(10496).ofClass("ComboBox").inside(*processor));
  ASSERT_TRUE(list);
  click(*list);
  const auto vornD2 = waitItem("listitem", "VornD2");
  ASSERT_TRUE(vornD2) << tree().describe();
  click(*vornD2);
  ASSERT_TRUE(waitWindow(Match().withId(10496).withText("VornD2").inside(*processor)));
  // The title bar names the page shown.
  ASSERT_TRUE(waitUntil([&](const Tree&) { return xTitle(*sheet) == "Processor"; }, "the processor page's title"))
      << xTitle(*sheet);
  shot("processor-page");
  Press(*sheet, "Next >");
  // Connected: the summary shows the simulator's processor.
  const auto summary = Page(*sheet, "Target");
  ASSERT_TRUE(summary) << tree().describe() << output();
  ASSERT_TRUE(waitWindow(Match().withId(10045).withText("VornD2").inside(*summary))) << tree().describe();
  shot("target-page");
  Press(*sheet, "Next >");
  // The memory map: the target's default areas and the empty last row.
  const auto map = Page(*sheet, "Memory Mapping");
  ASSERT_TRUE(map) << tree().describe() << output();
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        int rows = 0;
        for (const gui::Item& i : t.items)
          if (i.kind == "row") ++rows;
        return rows >= 2;
      },
      "the map's rows"))
      << tree().describe();
  EXPECT_EQ(xTitle(*sheet), "Memory Mapping");
  shot("map-page");
  Press(*sheet, "Next >");
  // The load file: the builder's output.
  const auto file = Page(*sheet, "Program File");
  ASSERT_TRUE(file) << tree().describe() << output();
  shot("file-page");
  Press(*sheet, "Next >");
  // On to the last page, which finishes. Each page between gets one Next,
  // once the tree shows that page: a busy machine may show the page left
  // for a while, and a second Next there would skip one.
  std::string left = "Program File";
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::string title = xTitle(*sheet);
        if (title == left || !t.find(Match().withText(title).ofClass("#32770").inside(*sheet))) return false;
        const Window* finish = t.find(Match().withText("Finish").ofClass("Button").inside(*sheet));
        if (finish && finish->enabled) return true;
        if (const Window* next = t.find(Match().withText("Next >").ofClass("Button").inside(*sheet));
            next && next->enabled) {
          left = title;
          click(*next);
        }
        return false;
      },
      "the interrupt page's Finish"))
      << tree().describe() << output();
  shot("last-page");
  Press(*sheet, "Finish");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(sheet->hwnd) == nullptr; }, "the wizard closed"))
      << output();
  const fs::path profile = Folder() / "Hello.zdp";
  ASSERT_TRUE(waitUntil([&](const Tree&) { return fs::exists(profile); }, "the new profile")) << output();
  const std::string text = Read(profile);
  EXPECT_NE(std::string::npos, text.find("Signature=Orbel:ZDP:3.0")) << text;
  EXPECT_NE(std::string::npos, text.find("Processor=VornD2")) << text;
  EXPECT_TRUE(waitUntil(InDebugMode, "debug mode on")) << tree().describe() << output();

  // The program is loaded once the builder's question is answered.
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (const Window* build = t.find(Match().withText("Build").ofClass("#32770").topLevel()))
          if (const Window* no = t.find(Match().withText("No").ofClass("Button").inside(*build))) click(*no);
        return StoppedAtStart(t);
      },
      "the program loaded and stopped at its start"))
      << tree().describe() << output();
  shot("debug-mode");
  // The workspace lists the new profile with its project: closing the IDE
  // and saving writes it into the project's file.
  EXPECT_EQ(closeAnswering("Yes"), 0) << output();
  EXPECT_NE(Read(Folder() / "Hello.zpr").find("Hello.zdp"), std::string::npos) << Read(Folder() / "Hello.zpr");
}

TEST_F(GuiPilotWizard, CancelOnTheProcessorPageLeavesNothingBehind) {
  const auto sheet = Sheet();
  ASSERT_TRUE(sheet) << tree().describe() << output();
  ASSERT_TRUE(Page(*sheet, "Connection"));
  Press(*sheet, "Next >");
  ASSERT_TRUE(Page(*sheet, "Processor")) << tree().describe() << output();
  shot("processor-page");
  Press(*sheet, "Cancel");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(sheet->hwnd) == nullptr; }, "the wizard closed"));
  shot("after-cancel");
  EXPECT_FALSE(fs::exists(Folder() / "Hello.zdp"));
  EXPECT_FALSE(InDebugMode(tree()));
  // The IDE answers: its File menu opens.
  ASSERT_TRUE(menu("File"));
  ASSERT_TRUE(waitItem("menu", "New..."));
  key("Escape");
  key("Escape");
}

}  // namespace
