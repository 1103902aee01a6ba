// A new project's way into debug mode: Debug Mode on a project without a
// profile starts the debugger-settings wizard, which a person walks by
// clicks: the simulator (chosen already) on the connection page, the
// processor of the list, Next page by page and Finish write the profile,
// connect and load the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>

#include "debugwindows.h"
#include "harness.h"
#include "newproject.h"

namespace gui {

// The debugger-settings wizard's sheet: the top-level dialog with the
// wizard's buttons (none while it is not up).
inline const Window* SettingsWizardIn(const Tree& t) {
  for (const Window* w : t.findAll(Match().ofClass("#32770").topLevel()))
    if (t.find(Match().withText("Next >").ofClass("Button").inside(*w)) ||
        t.find(Match().withText("Finish").ofClass("Button").inside(*w)))
      return w;
  return nullptr;
}

// The new project made, built and in debug mode on the simulator: stopped,
// the current-PC window shown.
inline bool StoppedInDebugMode(const Tree& t) {
  if (!PaneShows(t, "STOP")) return false;
  for (const Window& w : t.windows)
    if (w.visible && !w.topLevel() && w.text.rfind("CurrentPC", 0) == 0) return true;
  return false;
}

class NewProjectDebugTest : public NewProjectTest {
 protected:
  NewProjectDebugTest() { registerServers = true; }

  // The wizard's sheet: the top-level dialog with the wizard's buttons.
  // The builder's question about out-of-date files is answered No (the
  // program was built).
  std::optional<Window> WizardSheet() {
    std::optional<Window> sheet;
    waitUntil(
        [&](const Tree& t) {
          if (AnswerNoToTheBuilder(t)) return false;
          if (const Window* w = SettingsWizardIn(t)) sheet = *w;
          return sheet.has_value();
        },
        "the settings wizard");
    return sheet;
  }
  bool AnswerNoToTheBuilder(const Tree& t) {
    if (const Window* build = t.find(Match().withText("Build").ofClass("#32770").topLevel()))
      if (const Window* no = t.find(Match().withText("No").ofClass("Button").inside(*build))) {
        click(*no);
        return true;
      }
    return false;
  }

  void WalkTheSettingsWizardOnTheSimulator() {
    const auto sheet = WizardSheet();
    ASSERT_TRUE(sheet) << tree().describe() << output();
    ASSERT_TRUE(waitWindow(Match().withId(10405).withText("Simulator").inside(*sheet))) << tree().describe();
    shot("settings wizard");
    const auto next = waitWindow(Match().withText("Next >").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(next);
    click(*next);
    // The processor page: VornD2, whose ROM at 0xFE0000 holds the blank
    // project's program.
    const auto list = waitWindow(Match().withId(10496).ofClass("ComboBox").inside(*sheet));
    ASSERT_TRUE(list) << tree().describe() << output();
    std::optional<Item> processor;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "listitem" && i.text == "VornD2") {
              processor = i;
              return true;
            }
          click(*list);
          settle();
          return false;
        },
        "the processor list dropped"))
        << tree().describe();
    click(*processor);
    ASSERT_TRUE(waitWindow(Match().withId(10496).withText(processor->text).inside(*sheet)));
    shot("processor chosen");
    // Page by page to the last, which finishes. Each page gets one Next,
    // once the tree shows it: a busy machine may show the page left for a
    // while, and a Next clicked there meets a page that has moved on.
    const auto shownPage = [&](const Tree& t) -> std::uint32_t {
      for (const Window& w : t.windows)
        if (w.parent == sheet->hwnd && w.cls == "#32770" && w.visible) return w.hwnd;
      return 0;
    };
    std::uint32_t left = 0;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const std::uint32_t page = shownPage(t);
          if (!page || page == left) return false;
          const Window* finish = t.find(Match().withText("Finish").ofClass("Button").inside(*sheet));
          if (finish && finish->visible && finish->enabled) return true;
          if (const Window* more = t.find(Match().withText("Next >").ofClass("Button").inside(*sheet));
              more && more->visible && more->enabled) {
            left = page;
            click(*more);
          }
          return false;
        },
        "the wizard's Finish"))
        << tree().describe() << output();
    shot("last page");
    const auto finish = waitWindow(Match().withText("Finish").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(finish);
    click(*finish);
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(sheet->hwnd) == nullptr; }, "the wizard closed"))
        << output();
  }
  // F5 on a project without a profile: the settings wizard, walked on the
  // simulator; the program is then written and run.
  void GoThroughTheSettingsWizard() {
    key("F5");
    WalkTheSettingsWizardOnTheSimulator();
  }
  // The project built, Debug Mode through the wizard, the program written
  // and stopped at its start with the current-PC window shown.
  void EnterSession() {
    std::string last;
    ASSERT_TRUE(build("Debug", &last)) << last;
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    WalkTheSettingsWizardOnTheSimulator();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitAnsweringTheBuilder(StoppedInDebugMode, "the program written and stopped"))
        << tree().describe() << output();
  }
  // The Debugger tab of the workspace window with the timer folder under
  // the active profile's item open: each folder opened by one click on its
  // button, unless it is open.
  void OpenTheTimerFolder() {
    const auto tab = waitItem("tab", "Debugger");
    ASSERT_TRUE(tab);
    click(*tab);
    for (const std::string& folder : {std::string(":SIM"), std::string("Timers")}) {
      const auto shown = [&](const Tree& t) -> std::optional<Item> {
        for (const Item& i : t.items)
          if (i.kind == "treebutton" && i.text.find(folder) != std::string::npos) return i;
        return std::nullopt;
      };
      constexpr unsigned kExpanded = 0x20;  // TVIS_EXPANDED
      std::optional<Item> button;
      ASSERT_TRUE(waitUntil([&](const Tree& t) { return (button = shown(t)).has_value(); }, "the button of " + folder))
          << tree().describe();
      if (!(button->state & kExpanded)) click(*button);
      ASSERT_TRUE(waitUntil(
          [&](const Tree& t) {
            const auto now = shown(t);
            return now && (now->state & kExpanded);
          },
          folder + " opened"));
    }
  }
  // The console's text, once it matches.
  bool consoleShows(const std::regex& pattern, const std::string& what) {
    return waitUntil(
        [&](const Tree& t) {
          for (const Window* w : t.findAll(Match().ofClass("Edit").withId(0xE900)))
            if (std::regex_search(w->text, pattern)) return true;
          return false;
        },
        what);
  }
  // The console at prompt n of a session stopped in a program with an
  // array `table`: an unknown name, the array's memory, full paths of
  // folders (the installation's own, with names longer than a column) and
  // their listing, each answered as a person expects.
  void ConsoleAnswersNamesArraysAndPaths(int n) {
    const auto at = [&n](const std::string& command, const std::string& answer) {
      const std::string pattern = std::to_string(n) + "> " + command + "\r\n" + answer + std::to_string(n + 1) + "> $";
      ++n;
      return std::regex(pattern);
    };
    enterCommand("print nosuchvar");
    ASSERT_TRUE(consoleShows(at("print nosuchvar", "Evaluation error/The symbol nosuchvar is unknown\\.\r\n"),
                             "the unknown symbol named"))
        << output();
    enterCommand("dump table");
    ASSERT_TRUE(consoleShows(at("dump table", "([0-9A-Fa-fx]+ : ([0-9a-f]{2} ){16}.*\r\n){4}"), "the array's memory"))
        << output();
    shot("print and dump");
    // A full path on the current drive, then a native one.
    enterCommand("_cd C:\\Hello");
    ASSERT_TRUE(consoleShows(at("_cd C:\\\\Hello", "C:\\\\Hello\r\n"), "the project folder"));
    enterCommand("_cd C:\\Hello\\Debug");
    ASSERT_TRUE(
        consoleShows(at("_cd C:\\\\Hello\\\\Debug", "C:\\\\Hello\\\\Debug\r\n"), "the full path on the current drive"))
        << output();
    const std::string bin = ZELT_BIN;
    enterCommand("_cd " + bin);
    ASSERT_TRUE(consoleShows(at("_cd [^\r\n]+", "Z:\\\\[^\r\n]*\\\\bin\r\n"), "the installation's program folder"))
        << output();
    enterCommand("_ls");
    // The listing's text is long: looked at without a pattern.
    std::string listing;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window* w : t.findAll(Match().ofClass("Edit").withId(0xE900))) listing = w->text;
          const std::string end = std::to_string(n + 1) + "> ";
          return listing.find(std::to_string(n) + "> _ls\r\n") != std::string::npos && listing.size() > end.size() &&
                 listing.compare(listing.size() - end.size(), end.size(), end) == 0;
        },
        "the listing"));
    for (const std::string name : {"ConsoleViewRES.res", "CompileRunnerRES.res", "ChartBridgeRES.res"}) {
      if (!std::filesystem::exists(std::filesystem::path(bin) / name)) continue;
      const std::size_t found = listing.find(name);
      ASSERT_NE(std::string::npos, found) << name << "\n" << listing;
      const char before = found > 0 ? listing[found - 1] : '\n', after = listing[found + name.size()];
      EXPECT_TRUE((before == ' ' || before == '\n') && (after == ' ' || after == '\r'))
          << name << " whole in the listing";
    }
    shot("full paths and the listing");
  }
  // Waits for the state, the builder's question answered No meanwhile.
  bool waitAnsweringTheBuilder(const std::function<bool(const Tree&)>& done, const std::string& what) {
    return waitUntil([&](const Tree& t) { return !AnswerNoToTheBuilder(t) && done(t); }, what);
  }

  // ---- a question on the way: owned by the frame, above it however the frame is clicked ----

  static constexpr const char* kOutOfDate = "These files are out of date. Build them now?";
  static constexpr long long kQuestionIcon = 10397;
  // The top-level dialog whose texts hold the question.
  static const Window* Asking(const Tree& t, const std::string& question) {
    for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
      if (BoxText(t, *box).find(question) != std::string::npos) return box;
    return nullptr;
  }
  // The question, waited for.
  std::optional<Window> question(const std::string& text) {
    std::optional<Window> box;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = Asking(t, text);
          if (w) box = *w;
          return box.has_value();
        },
        "the question \"" + text + "\""))
        << tree().describe() << output();
    return box;
  }
  // The box of a question: owned by the frame, centred on it, the frame
  // held meanwhile, transient for it under a manager.
  void ExpectOwnedByTheFrame(const Window& box) {
    const Window frame = mainFrame();
    EXPECT_EQ(frame.hwnd, box.owner) << "the question's owner";
    const Point c = box.rect.center(), f = frame.rect.center();
    EXPECT_LE(std::abs(c.x - f.x), 2) << box.rect << " on " << frame.rect;
    EXPECT_LE(std::abs(c.y - f.y), 2) << box.rect << " on " << frame.rect;
    EXPECT_FALSE(frame.enabled) << "the frame is held while its question is up";
    if (managed()) {
      EXPECT_EQ(frame.hwnd, xView(box).transientFor) << "transient for the frame";
    }
  }
  // A click on the frame beside the question, then on its File menu (and
  // Escape when it opens), as a person looks elsewhere before answering:
  // the question stays in front, the frame takes none of it, and the
  // question is the active window (again after the manager's Alt+Tab).
  void ClickTheFrameAndItsMenu(const Window& box) {
    const Window frame = mainFrame();
    const Tree now = tree();
    const Window* area = now.find(Class("MDIClient"));
    ASSERT_TRUE(area);
    const Point beside{area->rect.left + 60, area->rect.top + 60};
    ASSERT_FALSE(box.rect.contains(beside));
    click(beside);
    settle();
    std::optional<Item> file;
    for (const Item& i : tree().items)
      if (i.kind == "menubar" && Plain(i.text) == "File") file = i;
    ASSERT_TRUE(file) << tree().describe();
    click(file->rect.center());
    settle();
    shot("the frame and its File menu clicked");
    const bool menuOpened = tree().item("menu", "New...") != nullptr;
    EXPECT_FALSE(menuOpened) << "the frame's menu opened under its question";
    if (menuOpened) key("Escape");
    if (managed()) {
      // Above the frame on the X server, and the manager keeps it so.
      EXPECT_GT(xView(box).stacking, xView(frame).stacking) << "the question went behind the frame";
      managerSwitch();
      settle();
    }
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* active = t.active();
          return active && active->hwnd == box.hwnd;
        },
        "the question active"))
        << tree().describe();
    if (managed()) {
      EXPECT_GT(xView(box).stacking, xView(frame).stacking) << "the question behind the frame";
    }
    shot("the question in front again");
  }
  // Debug Mode after an edit: the out-of-date question, owned by the frame
  // with its icon drawn, answered Yes after a click on the frame and its
  // File menu.
  void AnswerTheOutOfDateQuestionAfterAClickOnTheFrame() {
    const auto box = question(kOutOfDate);
    ASSERT_TRUE(box);
    shot("the out-of-date question");
    ExpectOwnedByTheFrame(*box);
    // Its question icon is drawn (a blue question mark), not a blank square.
    const auto icon = waitWindow(Match().withId(kQuestionIcon).inside(*box));
    ASSERT_TRUE(icon);
    EXPECT_TRUE(waitUntil([&](const Tree&) { return ShowsColour(pixelsIn(icon->rect)); }, "the question's icon drawn"))
        << "the question's icon is blank";
    ClickTheFrameAndItsMenu(*box);
    if (HasFatalFailure()) return;
    const auto yes = waitWindow(Match().withText("Yes").ofClass("Button").inside(*box));
    ASSERT_TRUE(yes);
    click(*yes);
  }
};

}  // namespace gui
