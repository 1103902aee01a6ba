// Ending the IDE while a debug session on the simulator stands: File > Exit
// and the frame's close box leave debug mode after the person agrees, and
// the program ends cleanly.  The symbol window's context menu offers its
// entries by their rules and one of them hands a symbol to the watch
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

const char kDxProgram[] =
    "int counter;\n"
    "int total;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        total += counter;\n"
    "        counter++;\n"
    "    }\n"
    "}\n";

constexpr unsigned kDxGrayed = 0x1;
const char kDxLeaveQuestion[] = "Debugging is in progress. Leave debug mode?";
const char kDxSaveWorkspace[] = "The workspace has changed. Save the changes?";
const char kDxSaveCoverage[] = "The coverage measurement has not been saved. Save it now?";

bool DxPane(const Tree& t, const std::string& text) {
  for (const Item& i : t.items)
    if (i.kind == "statuspane" && i.text == text) return true;
  return false;
}

bool DxCurrentPc(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && !w.topLevel() && w.text.rfind("CurrentPC", 0) == 0) return true;
  return false;
}

// The line of the CurrentPC window with the PC mark ("" while none is
// marked); the inspection lists a line's marks as "image/column".
std::string DxPcLine(const Tree& t) {
  const Window* pc = t.find(Match().startingWith("CurrentPC"));
  if (!pc) return {};
  for (const Item& i : t.items) {
    if (i.kind != "editline" || !t.isDescendant(pc->hwnd, i.window)) continue;
    std::istringstream marks(i.accel);
    for (std::string m; marks >> m;)
      if (m == "0/0" || m == "1/0") return i.text;
  }
  return {};
}

// The texts of a question box, joined.
std::string DxTexts(const Tree& t, const Window& box) {
  std::string text;
  for (const Window* part : t.findAll(Match().inside(box)))
    if (part->cls == "Static" && !part->text.empty()) text += (text.empty() ? "" : " ") + part->text;
  return text;
}

// The processes whose command line names the folder.
std::vector<std::string> DxProcessesNaming(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end while its line is read: it names nothing then.
    std::string line;
    if (std::FILE* in = std::fopen((entry.path() / "cmdline").c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) line.append(buffer, n);
      std::fclose(in);
    }
    for (char& c : line)
      if (c == '\0') c = ' ';
    if (line.find(folder) != std::string::npos) found.push_back(name + ": " + line);
  }
  return found;
}

class GuiDebugExit : public gui::GuiTest {
 protected:
  GuiDebugExit() : workspace_(kDxProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }

  void EnterDebugMode() {
    ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          return DxPane(t, "STOP") && DxCurrentPc(t) &&
                 !t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel());
        },
        "the program written and stopped"))
        << output();
  }

  // Answers the questions on the way out with the button the policy names
  // for the question's text (a file dialog by its title); keeps a
  // screenshot of each and answers the questions' texts in order.
  using DxPolicy = std::function<std::string(const std::string&)>;
  std::vector<std::string> AnswerUntilEnded(const DxPolicy& policy = LeaveAndSaveTheWorkspace) {
    const std::vector<std::string> asked = answerUntilEnded(policy);
    EXPECT_FALSE(running()) << "still running after " << asked.size() << " questions\n" << tree().describe();
    return asked;
  }
  // A person who wants to leave: Yes to leaving debug mode and to saving
  // the workspace, No to anything else (saving the coverage measurement).
  static std::string LeaveAndSaveTheWorkspace(const std::string& text) {
    return text == kDxLeaveQuestion || text == kDxSaveWorkspace ? "Yes" : "No";
  }

  void ExpectNothingLeft() {
    EXPECT_EQ(0, waitExit()) << output();
    EXPECT_TRUE(workspace_.Locks().empty());
    std::string processes;
    for (const std::string& p : DxProcessesNaming(workspace_.Folder().string())) processes += p + "\n";
    EXPECT_EQ("", processes);
    std::ifstream err(artifactDir() + "/zelt.stderr", std::ios::binary);
    const std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ("", errors);
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

// File > Exit while stopped in debug mode: the IDE asks once whether to
// leave debug mode, then (when the session changed the workspace) whether
// to save it, and ends with nothing left behind.
TEST_F(GuiDebugExit, FileExitInDebugModeAsksToLeaveAndEndsCleanly) {
  EnterDebugMode();
  shot("stopped in debug mode");
  ASSERT_TRUE(menu("File>Exit"));
  const std::vector<std::string> asked = AnswerUntilEnded();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(kDxLeaveQuestion, asked.front());
  int leaveQuestions = 0;
  for (const std::string& q : asked) leaveQuestions += q == kDxLeaveQuestion;
  EXPECT_EQ(1, leaveQuestions) << "asked once whether to leave debug mode";
  ExpectNothingLeft();
}

// The frame's close box while the program runs on the simulator: the same
// question, the target stopped without a question of its own, and a clean
// end.
TEST_F(GuiDebugExit, TheCloseBoxWhileRunningInDebugModeEndsCleanly) {
  EnterDebugMode();
  key("F5");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return DxPane(t, "RUN"); }, "the status bar showing RUN")) << output();
  shot("running in debug mode");
  closeRequest(mainFrame());
  const std::vector<std::string> asked = AnswerUntilEnded();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(kDxLeaveQuestion, asked.front());
  int leaveQuestions = 0;
  for (const std::string& q : asked) leaveQuestions += q == kDxLeaveQuestion;
  EXPECT_EQ(1, leaveQuestions);
  ExpectNothingLeft();
}

// After steps and a run stopped by Stop, File > Exit ends as cleanly.
TEST_F(GuiDebugExit, FileExitAfterStepsAndAStoppedRunEndsCleanly) {
  EnterDebugMode();
  // Each step ends on another line: STOP alone shows before a step starts.
  for (int i = 0; i < 3; ++i) {
    const std::string before = DxPcLine(tree());
    key("F10");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const std::string now = DxPcLine(t);
          return DxPane(t, "STOP") && !now.empty() && now != before;
        },
        "stopped after a step"));
  }
  key("F5");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return DxPane(t, "RUN"); }, "the status bar showing RUN")) << output();
  ASSERT_TRUE(menu("Debug>Stop"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return DxPane(t, "STOP"); }, "the status bar showing STOP"));
  shot("stopped after a run");
  ASSERT_TRUE(menu("File>Exit"));
  const std::vector<std::string> asked = AnswerUntilEnded();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(kDxLeaveQuestion, asked.front());
  ExpectNothingLeft();
}

// Yes to saving the coverage measurement on the way out, then Cancel in its
// save dialog: the program still ends cleanly.
TEST_F(GuiDebugExit, CancellingTheCoverageSaveOnTheWayOutEndsCleanly) {
  EnterDebugMode();
  ASSERT_TRUE(menu("File>Exit"));
  const std::vector<std::string> asked = AnswerUntilEnded([](const std::string& text) -> std::string {
    if (text == kDxLeaveQuestion || text == kDxSaveWorkspace || text == kDxSaveCoverage) return "Yes";
    return "Cancel";
  });
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(kDxLeaveQuestion, asked.front());
  ExpectNothingLeft();
}

// No leaves the IDE running in debug mode.
TEST_F(GuiDebugExit, AnsweringNoKeepsTheDebugSession) {
  EnterDebugMode();
  ASSERT_TRUE(menu("File>Exit"));
  const auto box = waitWindow(Match().ofClass("#32770").topLevel());
  ASSERT_TRUE(box) << tree().describe();
  EXPECT_EQ(kDxLeaveQuestion, DxTexts(tree(), *box));
  const auto no = waitWindow(Match().withText("No").ofClass("Button").inside(*box));
  ASSERT_TRUE(no);
  click(*no);
  ASSERT_TRUE(waitGone(Match().ofClass("#32770").topLevel()));
  settle();
  EXPECT_TRUE(running());
  const Tree t = tree();
  EXPECT_TRUE(DxPane(t, "STOP") && DxCurrentPc(t)) << "still in debug mode";
  shot("still debugging after No");
}

}  // namespace

namespace {

// The tree of the watch page shown in the watch bar.
const Window* DxWatchPage(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "SysTreeView32" && w.rect.width() > 100) {
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (gui::Plain(a->text).rfind("Watch", 0) == 0 && a->cls != "SysTabControl32") return &w;
    }
  return nullptr;
}

bool DxWatched(const Tree& t, const std::string& expression) {
  const Window* page = DxWatchPage(t);
  if (!page) return false;
  for (const Item& i : t.items)
    if (i.kind == "treerow" && i.window == page->hwnd && i.text == expression) return true;
  return false;
}

// A row of the symbol window's shown list, by its place (the list's texts
// come on demand, so the inspection has none; the variable page lists the
// program's globals in the order of the object file: counter, total).
std::optional<Item> DxSymbolRow(const Tree& t, int index) {
  for (const Window& w : t.windows) {
    if (!w.visible || w.cls != "SysListView32") continue;
    bool inSymbols = false;
    for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
      if (gui::Plain(a->text).rfind("Symbol", 0) == 0) inSymbols = true;
    if (!inSymbols) continue;
    for (const Item& i : t.items)
      if (i.kind == "row" && i.window == w.hwnd && i.index == index) return i;
  }
  return std::nullopt;
}

// A right click on a variable of the symbol window offers the entries its
// rules allow (Add to Watch, Memory, Copy; no source for a variable),
// and Add to Watch puts the variable into the watch window.
TEST_F(GuiDebugExit, TheSymbolWindowsContextMenuOffersItsEntriesAndAddsToTheWatch) {
  EnterDebugMode();
  ASSERT_TRUE(menu("View>Watch"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return DxWatchPage(t) != nullptr; }, "a watch page"));
  ASSERT_TRUE(menu("View>Symbol"));
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = DxSymbolRow(t, 0);
        return row.has_value();
      },
      "the first variable in the symbol window"))
      << tree().describe();
  shot("symbol window");
  click(row->rect.center());
  settle();
  rightClick(row->rect.center());
  const auto watch = waitItem("menu", "Add to Watch");
  ASSERT_TRUE(watch) << tree().describe();
  shot("symbol context menu");
  const Tree now = tree();
  const auto state = [&](const std::string& entry) {
    const Item* i = now.item("menu", entry);
    return i ? static_cast<int>(i->state & kDxGrayed) : -1;
  };
  EXPECT_EQ(0, state("Add to Watch"));
  EXPECT_EQ(0, state("Memory"));
  EXPECT_EQ(0, state("Copy"));
  EXPECT_EQ(1, state("Source")) << "a variable has no source";
  click(*watch);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("menu", "Add to Watch") == nullptr; }, "the menu closed"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return DxWatched(t, "counter"); }, "counter in the watch window"))
      << tree().describe();
  shot("counter in the watch window");
}

}  // namespace
