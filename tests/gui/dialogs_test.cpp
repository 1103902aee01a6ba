// Modal dialogs and message boxes wait for the person: Help > About closes
// with a click on OK, File > New turns its pages with Ctrl+Tab and closes
// with Cancel, Tools > Options closes with Esc, Tab moves the focus, and the
// workspace's exit question takes the answer clicked: Cancel keeps the IDE,
// No ends it with no lock left behind.  The frame takes no input meanwhile.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "pictures.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

// The IDE's main frame (a message box may carry its caption too).
const Window* Frame(const Tree& t) { return t.find(Match().ofClass("Vantori IDE CLASS").topLevel()); }

class GuiDialogs : public gui::GuiTest {
 protected:
  std::optional<Window> dialog(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }
  std::optional<Window> button(const Window& in, const std::string& text) {
    return waitWindow(Match().withText(text).ofClass("Button").inside(in));
  }
  bool frameEnabled() {
    const Tree t = tree();
    const Window* f = Frame(t);
    return f && f->enabled;
  }
  bool frameActiveAgain() {
    return waitUntil(
        [](const Tree& t) {
          const Window* f = Frame(t);
          return f && f->enabled && f->active;
        },
        "the main frame enabled and active again");
  }
  static bool Focused(const Tree& t, const Window& w) {
    const Window* now = t.byHandle(w.hwnd);
    return now && now->focused;
  }
};

TEST_F(GuiDialogs, HelpAboutOpensAndClosesWithAClickOnOk) {
  ASSERT_TRUE(menu("Help>About Zelt..."));
  const auto about = dialog("About Zelt");
  ASSERT_TRUE(about) << output();
  EXPECT_FALSE(frameEnabled()) << "the frame takes no input while the dialog runs";
  shot("about");
  const auto ok = button(*about, "OK");
  ASSERT_TRUE(ok);
  click(*ok);
  EXPECT_TRUE(waitGone(Match().withText("About Zelt").topLevel()));
  EXPECT_TRUE(frameActiveAgain());
  shot("closed");
  EXPECT_EQ(output().find("left open"), std::string::npos) << output();
}

TEST_F(GuiDialogs, FileNewTurnsItsPagesWithCtrlTabAndCancelClosesIt) {
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet) << output();
  EXPECT_FALSE(frameEnabled());
  // The page shown is a child dialog titled as its tab.
  auto page = [&](const std::string& title) {
    return waitWindow(Match().withText(title).ofClass("#32770").inside(*sheet));
  };
  ASSERT_TRUE(page("Projects"));
  shot("projects");
  key("ctrl+Tab");
  ASSERT_TRUE(page("Files"));
  EXPECT_TRUE(waitGone(Match().withText("Projects").ofClass("#32770").inside(*sheet)));
  shot("files");
  const auto cancel = button(*sheet, "Cancel");
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel()));
  EXPECT_TRUE(frameActiveAgain());
}

TEST_F(GuiDialogs, ToolsOptionsOpensAndEscapeClosesIt) {
  ASSERT_TRUE(menu("Tools>Options..."));
  ASSERT_TRUE(dialog("Options")) << output();
  shot("options");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Options").ofClass("#32770").topLevel()));
  EXPECT_TRUE(frameActiveAgain());
}

// The Font and Color page's face list marks the chosen face's kind
// (TrueType or not) with its picture before the name.
TEST_F(GuiDialogs, TheFontListShowsTheFacesMark) {
  ASSERT_TRUE(menu("Tools>Options..."));
  const auto sheet = dialog("Options");
  ASSERT_TRUE(sheet) << output();
  const auto tab = waitItem("tab", "Font and Color");
  ASSERT_TRUE(tab) << tree().describe();
  click(*tab);
  const auto faces = waitWindow(Match().ofClass("ComboBox").withId(13329).inside(*sheet));
  ASSERT_TRUE(faces) << tree().describe();
  ASSERT_TRUE(waitState(*faces, &Window::visible, "the face list shown")) << tree().describe();
  settle();
  const gui::Rect mark{faces->rect.left + 2, faces->rect.top + 2, faces->rect.left + 22, faces->rect.bottom - 2};
  EXPECT_TRUE(gui::Pictured(pixelsIn(mark), mark)) << "the mark of " << faces->text << " at " << faces->rect;
  shot("font-and-color");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Options").ofClass("#32770").topLevel()));
}

TEST_F(GuiDialogs, TabAndShiftTabMoveTheFocusBetweenTheControls) {
  ASSERT_TRUE(menu("Tools>Customize..."));
  const auto sheet = dialog("Customize");
  ASSERT_TRUE(sheet) << output();
  // Alt and a label's mnemonic give its control the focus.
  const auto commands = waitWindow(Match().ofClass("ListBox").withId(13303).inside(*sheet));
  ASSERT_TRUE(commands);
  key("alt+o");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return Focused(t, *commands); }, "the commands list focused"));
  key("Tab");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.focused) return w.hwnd != commands->hwnd && t.isDescendant(sheet->hwnd, w.hwnd);
        return false;
      },
      "the focus on the next control"));
  shot("tabbed");
  key("shift+Tab");
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return Focused(t, *commands); }, "the focus back"));
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Customize").ofClass("#32770").topLevel()));
}

// The IDE on a workspace: leaving it asks whether to save it.
class GuiExitQuestion : public GuiDialogs {
 protected:
  // Its link lines name a project it no longer holds: the open rewrites
  // them, so the workspace has changed.
  GuiExitQuestion() {
    workspace.Write("ws.zws",
                    "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\n[Builder]\r\nLinkProject=1\r\n"
                    "LinkProject0=a.abs;gone.abs;\r\n");
    args.push_back(workspace.WindowsPath("ws.zws"));
  }
  std::optional<Window> askExit() {
    EXPECT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* f = Frame(t);
          return f && f->text == "ws - Zelt";
        },
        "the workspace open"));
    if (!menu("File>Exit")) return std::nullopt;
    const auto box = dialog("Zelt");
    if (box) {
      EXPECT_TRUE(waitWindow(Match().withText("The workspace has changed. Save the changes?").inside(*box)));
    }
    return box;
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiExitQuestion, AMessageBoxAnsweredWithAClickGivesThatAnswer) {
  auto box = askExit();
  ASSERT_TRUE(box) << output();
  EXPECT_FALSE(frameEnabled()) << "the frame waits for the answer";
  shot("asked");
  // Cancel: the IDE stays, on its workspace.
  auto cancel = button(*box, "Cancel");
  ASSERT_TRUE(cancel);
  click(*cancel);
  ASSERT_TRUE(waitGone(Match().withText("The workspace has changed. Save the changes?")));
  EXPECT_TRUE(frameActiveAgain());
  EXPECT_TRUE(running());
  EXPECT_EQ("ws - Zelt", Frame(tree()) ? Frame(tree())->text : std::string());
  EXPECT_FALSE(workspace.Locks().empty()) << "an open workspace holds its locks";
  // No: the IDE ends and lets its workspace go.
  box = askExit();
  ASSERT_TRUE(box);
  auto no = button(*box, "No");
  ASSERT_TRUE(no);
  shot("asked again");
  click(*no);
  EXPECT_EQ(0, waitExit()) << output();
  EXPECT_TRUE(workspace.Locks().empty()) << "a lock was left behind";
  EXPECT_EQ(output().find("without a queued answer"), std::string::npos) << output();
}

}  // namespace
