// Leaving the IDE: at Exit a modified source asks "Save changes to ...?"
// before the workspace's question; No to both ends the program with no
// lock file left and the source as last saved, and the next start reopens
// the workspace with its editor.  Cancel keeps everything, and the source
// is asked about again at the next Exit.  A lock file left by a program
// that no longer runs does not stop the workspace from opening.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr const char* kSaveChanges = "Save changes to main.c?";
constexpr const char* kWorkspaceChanged = "The workspace has changed. Save the changes?";

// A workspace whose link lines name a project it no longer holds: the open
// rewrites them, so the workspace has changed and leaving asks to save it.
constexpr const char* kWorkspaceToRepair =
    "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\n[Builder]\r\nLinkProject=1\r\nLinkProject0=a.abs;gone.abs;"
    "\r\n";

class GuiExit : public gui::GuiTest {
 protected:
  GuiExit() {
    workspace.Write("ws.zws", kWorkspaceToRepair);
    args.push_back(workspace.WindowsPath("ws.zws"));
  }

  bool workspaceOpen() {
    return waitUntil(
        [](const Tree& t) {
          const Window* f = t.mainFrame();
          return f && f->text == "ws - Zelt";
        },
        "the workspace open");
  }
  // A visible window titled with a path that ends in \name (and "*" while
  // modified) that holds the focus.
  static bool EditorOn(const Tree& t, const std::string& name) {
    for (const Window& w : t.windows) {
      if (!w.visible || w.text.find("\\" + name) == std::string::npos) continue;
      for (const Window& f : t.windows)
        if (f.focused && t.isDescendant(w.hwnd, f.hwnd)) return true;
    }
    return false;
  }
  // Opens a source of the workspace through File > Open (Ctrl+O) and its
  // dialog; answers once its editor has the focus.
  bool openInEditor(const std::string& relative) {
    if (!workspaceOpen()) return false;
    key("ctrl+o");
    if (!waitWindow(Match().withText("Open").ofClass("#32770").topLevel())) return false;
    type(workspace.WindowsPath(relative));
    key("Return");
    const std::string name = relative.substr(relative.find_last_of('/') + 1);
    return waitUntil([&](const Tree& t) { return EditorOn(t, name); }, "an editor window on " + name + " focused");
  }
  // Waits for the message box showing text and presses its button.
  bool answer(const std::string& text, const std::string& button) {
    const auto box = waitWindow(Match().withText("Zelt").ofClass("#32770").topLevel());
    if (!box) return false;
    if (!waitWindow(Match().withText(text).inside(*box))) return false;
    shot("asked " + text.substr(0, 20));
    const auto pressed = waitWindow(Match().withText(button).ofClass("Button").inside(*box));
    if (!pressed) return false;
    click(*pressed);
    return waitGone(Match().withText(text));
  }
  // The editor holds a text starting with start (all of it copied), so the
  // keys typed before have been taken.
  bool holds(const std::string& start) {
    key("ctrl+a");
    key("ctrl+c");
    std::string text;
    const bool ok = waitUntil(
        [&](const Tree&) {
          text = clipboardText();
          return text.rfind(start, 0) == 0;
        },
        "the editor's text starting \"" + start + "\" on the clipboard");
    EXPECT_TRUE(ok) << "the clipboard holds \"" << text << "\"";
    return ok;
  }
  // The source on disk starts with start.
  bool onDisk(const std::string& relative, const std::string& start) {
    return waitUntil([&](const Tree&) { return workspace.Read(relative).rfind(start, 0) == 0; },
                     relative + " on disk starting \"" + start + "\"");
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiExit, NoToBothQuestionsLeavesNoLockAndTheNextStartReopensTheWorkspace) {
  ASSERT_TRUE(openInEditor("a/main.c")) << output();
  type("ab");
  key("ctrl+z");
  type("s");
  key("ctrl+s");
  ASSERT_TRUE(onDisk("a/main.c", "sint main(void) {"));
  // The title marks unsaved changes with "*".
  auto titled = [](bool modified) {
    return [modified](const Tree& t) {
      for (const Window& w : t.windows)
        if (w.visible && w.text.find("\\main.c") != std::string::npos)
          return (w.text.size() > 2 && w.text.compare(w.text.size() - 2, 2, " *") == 0) == modified;
      return false;
    };
  };
  EXPECT_TRUE(waitUntil(titled(false), "the title without \"*\" after the save"));
  type("u");  // not saved
  ASSERT_TRUE(holds("suint main(void) {"));
  EXPECT_TRUE(waitUntil(titled(true), "the title with \"*\""));
  shot("modified");
  EXPECT_FALSE(workspace.Locks().empty()) << "the open workspace keeps its locks";

  ASSERT_TRUE(menu("File>Exit"));
  ASSERT_TRUE(answer(kSaveChanges, "No"));
  ASSERT_TRUE(answer(kWorkspaceChanged, "No"));
  EXPECT_EQ(0, waitExit()) << output();
  EXPECT_TRUE(workspace.Locks().empty());
  EXPECT_EQ(0u, workspace.Read("a/main.c").rfind("sint main(void) {", 0)) << workspace.Read("a/main.c");

  // The next start opens the last workspace again, with its editor.
  args.clear();
  restart();
  ASSERT_TRUE(workspaceOpen()) << output();
  // An editor window is back, holding the source as saved (all of it copied).
  std::optional<Window> child;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* client = t.find(gui::Class("MDIClient"));
        if (!client) return false;
        for (const Window& w : t.windows)
          if (w.visible && w.parent == client->hwnd) child = w;
        return child.has_value();
      },
      "an editor window back in the workspace"));
  click(child->client.center());
  EXPECT_TRUE(holds("sint main(void) {"));
  EXPECT_FALSE(workspace.Locks().empty());
  // The recent files are kept too.
  ASSERT_TRUE(menu("File"));
  EXPECT_TRUE(waitItem("menu", "1 " + workspace.WindowsPath("a/main.c")));
  key("Escape");
  key("Escape");
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "menu") return false;
        return true;
      },
      "the menu closed"));
  shot("restarted");
}

TEST_F(GuiExit, CancelKeepsTheProgramAndTheSourceIsAskedAboutAgain) {
  ASSERT_TRUE(openInEditor("a/main.c")) << output();
  type("x");
  ASSERT_TRUE(holds("xint main(void) {"));
  // Cancel at the source's question.
  ASSERT_TRUE(menu("File>Exit"));
  ASSERT_TRUE(answer(kSaveChanges, "Cancel"));
  EXPECT_TRUE(running());
  // No to the source, Cancel at the workspace: the source is still changed.
  ASSERT_TRUE(menu("File>Exit"));
  ASSERT_TRUE(answer(kSaveChanges, "No"));
  ASSERT_TRUE(answer(kWorkspaceChanged, "Cancel"));
  EXPECT_TRUE(running());
  EXPECT_FALSE(workspace.Locks().empty());
  // Yes this time saves it; No leaves the workspace as it was.
  ASSERT_TRUE(menu("File>Exit"));
  ASSERT_TRUE(answer(kSaveChanges, "Yes"));
  ASSERT_TRUE(answer(kWorkspaceChanged, "No"));
  EXPECT_EQ(0, waitExit()) << output();
  EXPECT_EQ(0u, workspace.Read("a/main.c").rfind("xint main(void) {", 0)) << workspace.Read("a/main.c");
  EXPECT_TRUE(workspace.Locks().empty());
}

TEST_F(GuiExit, TheWindowManagersCloseAsksTheSameQuestions) {
  ASSERT_TRUE(openInEditor("a/main.c")) << output();
  type("y");
  ASSERT_TRUE(holds("yint main(void) {"));
  closeRequest(mainFrame());
  ASSERT_TRUE(answer(kSaveChanges, "No"));
  ASSERT_TRUE(answer(kWorkspaceChanged, "No"));
  EXPECT_EQ(0, waitExit()) << output();
  EXPECT_TRUE(workspace.Locks().empty());
}

// The workspace carries lock files of a program that ended on this computer.
class GuiStaleLock : public GuiExit {
 protected:
  GuiStaleLock() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // Far above any process id the system hands out.
    for (const char* lock : {"ws.zws.LOC", "a/A.zpr.LOC"}) workspace.WriteFile(lock, "2147483000 " + std::string(host));
  }
};

TEST_F(GuiStaleLock, DoesNotStopTheWorkspaceFromOpening) {
  ASSERT_TRUE(workspaceOpen()) << output();
  EXPECT_FALSE(tree().find(Match().withText("Workspace in Use").topLevel()));
  EXPECT_EQ(std::string::npos, workspace.Read("ws.zws.LOC").find("2147483000")) << "a fresh lock replaced it";
  shot("opened");
}

}  // namespace
