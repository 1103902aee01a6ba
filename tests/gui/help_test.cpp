// Help as a person on a desktop without $BROWSER meets it: Contents, Index,
// Home Page and the help key open the installed help's start page through
// the desktop's opener; with nothing that can open a page a message names
// the page and what to set; the Help button of the "Build anyway?"
// question opens the help's page on building while the question stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

namespace fs = std::filesystem;

// A program that writes the words it was started with, one run a line, to
// a file beside it: the stand-in for the desktop's opener or a browser.
void WriteRecorder(const fs::path& program) {
  fs::create_directories(program.parent_path());
  std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << program.string() << ".log'\n";
  fs::permissions(program, fs::perms::owner_all);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const char kStartPage[] = "/Help/Zelt/index.htm";
const char kBuildPage[] = "/Help/Zelt/html/Guide_Build_Build.htm";

// A message box of the IDE whose text holds all the parts.
std::optional<Window> MessageSaying(const Tree& t, std::initializer_list<const char*> parts) {
  for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
    for (const Window& w : t.windows) {
      if (!w.visible || !t.isDescendant(box->hwnd, w.hwnd)) continue;
      bool all = true;
      for (const char* p : parts) all = all && w.text.find(p) != std::string::npos;
      if (all) return *box;
    }
  return std::nullopt;
}

// The desktop's opener xdg-open on PATH, BROWSER not set.
class GuiHelpOpener : public gui::GuiTest {
 protected:
  fs::path opener() const { return fs::path(root()) / "desktop" / "xdg-open"; }
  void Prepare() override {
    WriteRecorder(opener());
    extraEnv.push_back("PATH=" + opener().parent_path().string() + ":/usr/bin:/bin");
  }
  std::string opened() const { return ReadAll(opener().string() + ".log"); }
  bool openedTimes(int n, const std::string& what) {
    return waitUntil([&](const Tree&) { return Count(opened(), kStartPage) == n; }, what);
  }
};

TEST_F(GuiHelpOpener, ContentsIndexHomePageAndTheHelpKeyOpenTheStartPage) {
  ASSERT_TRUE(menu("Help>Contents"));
  ASSERT_TRUE(openedTimes(1, "the contents through the desktop's opener")) << opened() << output();
  EXPECT_EQ(opened().rfind("file://", 0), 0u) << opened();
  ASSERT_TRUE(menu("Help>Index"));
  ASSERT_TRUE(openedTimes(2, "the index through the desktop's opener")) << opened() << output();
  ASSERT_TRUE(menu("Help>Home Page"));
  ASSERT_TRUE(openedTimes(3, "the home page through the desktop's opener")) << opened() << output();
  key("F1");
  ASSERT_TRUE(openedTimes(4, "the help key's page")) << opened() << output();
  settle();
  EXPECT_FALSE(tree().find(Match().ofClass("#32770").topLevel())) << "no message";
  shot("help opened four times");
}

// Nothing on PATH can open a page and BROWSER is not set.
class GuiHelpNothingOpens : public gui::GuiTest {};

TEST_F(GuiHelpNothingOpens, TheMessageNamesThePageAndWhatToSet) {
  ASSERT_TRUE(menu("Help>Contents"));
  std::optional<Window> box;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        return (box = MessageSaying(t, {"index.htm", "BROWSER"})).has_value();
      },
      "the contents' message"))
      << tree().describe();
  shot("contents not shown");
  click(*waitWindow(Match().withText("OK").ofClass("Button").inside(*box)));
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(box->hwnd); }, "the message closed"));
  settle();
  EXPECT_FALSE(tree().find(Match().ofClass("#32770").topLevel())) << "one message for the contents";

  ASSERT_TRUE(menu("Help>Home Page"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        return (box = MessageSaying(t, {"index.htm", "BROWSER"})).has_value();
      },
      "the home page's message"))
      << tree().describe();
  EXPECT_TRUE(MessageSaying(tree(), {"The home page could not be opened."}).has_value());
  shot("home page not opened");
  click(*waitWindow(Match().withText("OK").ofClass("Button").inside(*box)));
}

// The "Build anyway?" question's Help button, with a browser set.
class GuiHelpBuildAnyway : public gui::NewProjectTest {
 protected:
  fs::path browser() const { return fs::path(root()) / "desktop" / "browse"; }
  void Prepare() override {
    WriteRecorder(browser());
    extraEnv.push_back("BROWSER=" + browser().string());
  }
};

TEST_F(GuiHelpBuildAnyway, TheQuestionsHelpButtonOpensTheHelpAndTheQuestionStays) {
  NewProject();
  // A second source: the project changed since its dependencies were read.
  NewSourceFile("extra");
  key("F7");
  std::optional<Window> question;
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return (question = MessageSaying(t, {"Build anyway?"})).has_value(); },
                        "the question whether to build anyway"))
      << tree().describe() << output();
  const Window box = *question;
  shot("build anyway");
  const auto help = waitWindow(Match().withText("Help").ofClass("Button").inside(box));
  ASSERT_TRUE(help) << tree().describe();
  click(*help);
  // The help's page on building, which tells what the question means; the
  // help's contents do not come over it.
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Count(ReadAll(browser().string() + ".log"), kBuildPage) == 1; },
                        "the help on building in the browser"))
      << ReadAll(browser().string() + ".log") << output();
  EXPECT_TRUE(tree().byHandle(box.hwnd)) << "the question stays";
  click(*waitWindow(Match().withText("Yes").ofClass("Button").inside(box)));
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(box.hwnd); }, "the question answered"));
  EXPECT_EQ(0, Count(ReadAll(browser().string() + ".log"), kStartPage)) << ReadAll(browser().string() + ".log");
  EXPECT_NE(
      std::string::npos,
      ReadAll(fs::path(ZELT_BIN) / ".." / "Help" / "Zelt" / "html" / "Guide_Build_Build.htm").find("Build anyway?"))
      << "the page explains the question";
  shot("after the question");
}

}  // namespace
