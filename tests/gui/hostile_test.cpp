// Files and events a person meets that are not what they should be, on
// both desktops: a workspace handed over with a program of its own beside
// it, a file of the workspace that is no settings file (empty, random, cut
// short, a FIFO, a device, a folder, missing), Alt+F4 over unsaved edits, a
// disk that fills before the workspace is saved, an IDE killed in a debug
// session.  Each is told by name, loses nothing and leaves the IDE usable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "harness.h"
#include "newproject.h"
#include "sourcemarks.h"

namespace {

namespace fs = std::filesystem;
using gui::BoxText;
using gui::Item;
using gui::Match;
using gui::Point;
using gui::Tree;
using gui::Window;

constexpr const char* kWorkspace = "C:\\Hello\\Hello.zws";
constexpr const char* kWorkspaceChanged = "The workspace has changed. Save the changes?";

// The names below a folder, relative to it.
std::set<std::string> NamesBelow(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied))
    names.insert(e.path().lexically_relative(folder).string());
  return names;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A blank project made through File > New, on the desktop the parameter
// names; the IDE then ended, saving it.
class GuiHostileBase : public gui::NewProjectDebugTest {
 protected:
  // The debugger side's servers only for the cases that debug.
  GuiHostileBase() { registerServers = false; }
  // The message box of that caption, once its text is there.
  std::optional<Window> box(const std::string& caption, std::string* text) {
    std::optional<Window> found;
    waitUntil(
        [&](const Tree& t) {
          for (const Window* w : t.findAll(Match().withText(caption).ofClass("#32770").topLevel())) {
            const std::string shown = BoxText(t, *w);
            if (shown.empty()) continue;
            found = *w;
            if (text) *text = shown;
            return true;
          }
          return false;
        },
        "a box titled " + caption);
    return found;
  }
  // Presses the button of that text in the box, and waits until it is gone.
  bool press(const Window& shown, const std::string& button) {
    const auto b = waitWindow(Match().withText(button).ofClass("Button").inside(shown));
    if (!b) return false;
    click(*b);
    return waitUntil([&](const Tree& t) { return t.byHandle(shown.hwnd) == nullptr; }, "the box answered");
  }
  // The project made and saved, the IDE ended by itself.
  void MakeProjectAndEnd() {
    MakeBlankProject();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, closeAnswering("Yes")) << output();
  }
  // Answers each question left on the way out until the program ends; its exit status.
  int closeAnsweringWhatIsLeft(const std::string& button) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (running() && std::chrono::steady_clock::now() < until) {
      const Tree t = tree();
      if (const Window* shown = t.find(Match().ofClass("#32770").topLevel()))
        if (const Window* b = t.find(Match().withText(button).ofClass("Button").inside(*shown))) click(*b);
    }
    return waitExit();
  }
  // The main frame enabled, titled as it begins, and its File menu opens.
  void ExpectUsable(const std::string& title) {
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* frame = t.mainFrame();
          return frame && frame->enabled && gui::Plain(frame->text).rfind(title, 0) == 0 &&
                 !t.find(Match().ofClass("#32770").topLevel());
        },
        "the frame titled " + title + " with no box"))
        << tree().describe();
    ASSERT_TRUE(menu("File"));
    EXPECT_TRUE(waitItem("menu", "New..."));
    key("Escape");
    key("Escape");
    EXPECT_TRUE(waitUntil([](const Tree& t) { return t.item("menu", "New...") == nullptr; }, "the menu closed"));
  }
};

class GuiHostileDesktops : public GuiHostileBase, public ::testing::WithParamInterface<bool> {
 protected:
  GuiHostileDesktops() { windowManager = GetParam(); }
};

// A workspace handed over with an "archiver" beside it and archive settings that name an archive: opening
// it runs the configured archiver's query as version control does, and the program is looked for in the
// installation and on PATH only.  None is installed: the Build tab says so, the query's failure is told, and
// the program beside the workspace never runs.
TEST_P(GuiHostileDesktops, AWorkspaceWithAProgramBesideItRunsNothingOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(MakeProjectAndEnd());
  const fs::path ran = Folder() / "RAN";
  gui::WriteBytes((Folder() / "Hello.zba").string(), "[Arcive]\r\nArcivePath=Z:\\any\\\r\n");
  for (const char* name : {"archiver", "archiver.exe"}) {
    gui::WriteBytes((Folder() / name).string(), "#!/bin/sh\necho \"$@\" >> '" + ran.string() + "'\n");
    ASSERT_EQ(::chmod((Folder() / name).c_str(), 0755), 0);
  }
  args = {kWorkspace};
  restart();
  std::string text;
  const auto told = box("Zelt", &text);
  ASSERT_TRUE(told) << tree().describe() << output();
  EXPECT_EQ(text, "The archiver command could not be started.");
  shot("the archiver not started");
  ASSERT_TRUE(press(*told, "OK"));
  const auto tab = waitItem("tab", "Build");
  ASSERT_TRUE(tab);
  click(*tab);
  // The Build tab's first line, once the tab shows.
  std::string shownLine;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* bar = t.find(Match().withText("Output").ofClass("ZmfcControlBar"));
        if (!bar) return false;
        for (const Item& i : t.items)
          if (i.kind == "editline" && t.isDescendant(bar->hwnd, i.window) &&
              i.text.find("Version control") != std::string::npos)
            shownLine = i.text;
        return !shownLine.empty();
      },
      "the Build tab's line naming the run"))
      << output();
  EXPECT_EQ(shownLine,
            "Version control: no program archiver in the installation's folders or on PATH; nothing was run.");
  shot("the Build tab names it");
  EXPECT_FALSE(fs::exists(ran)) << ReadBytes(ran);
  ExpectUsable("Hello - Zelt");
  EXPECT_EQ(0, closeAnswering("No")) << output();
  EXPECT_FALSE(fs::exists(ran)) << ReadBytes(ran);
}

// Alt+F4 with the focus in main.c's editor closes the IDE as its close box does: the unsaved edit is
// asked about first; Cancel keeps everything, No leaves the file as it was saved.
TEST_P(GuiHostileDesktops, AltF4OverAnUnsavedEditAsksToSaveIt) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  const fs::path source = Folder() / "main.c";
  const std::string saved = ReadBytes(source);
  std::optional<Item> line;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : gui::Lines(t, t.find(Match().startingWith("C:\\Hello\\main.c")))) line = *i;
        return line.has_value();
      },
      "main.c shown"));
  click(line->rect.center());
  type("x");
  const auto modified = [](const Tree& t) {
    const Window* w = t.find(Match().startingWith("C:\\Hello\\main.c"));
    return w && w->text.find('*') != std::string::npos;
  };
  ASSERT_TRUE(waitUntil(modified, "main.c changed"));
  shot("edited");
  key("alt+F4");
  std::string text;
  auto asked = box("Zelt", &text);
  ASSERT_TRUE(asked) << tree().describe();
  EXPECT_EQ(text, "Save changes to main.c?");
  shot("asked");
  ASSERT_TRUE(press(*asked, "Cancel"));
  EXPECT_TRUE(running());
  EXPECT_TRUE(waitUntil(modified, "main.c still changed in its window"));
  shot("cancelled");
  key("alt+F4");
  asked = box("Zelt", &text);
  ASSERT_TRUE(asked) << tree().describe();
  EXPECT_EQ(text, "Save changes to main.c?");
  ASSERT_TRUE(press(*asked, "No"));
  // What else is asked on the way out (the workspace) is answered No.
  EXPECT_EQ(0, closeAnsweringWhatIsLeft("No")) << output();
  EXPECT_EQ(ReadBytes(source), saved);
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiHostileDesktops, ::testing::Bool(), gui::DesktopName);

// A workspace on a disk that fills before it is saved: File > Save Workspace tells which file could not be
// written and why, Exit answered Yes to saving tells it again and keeps the IDE open with the workspace
// changed, and every file of the workspace stays as it was; once there is room the same Yes saves and ends.
class GuiFullDisk : public GuiHostileBase, public ::testing::WithParamInterface<bool> {
 protected:
  GuiFullDisk() { windowManager = GetParam(); }
  void Prepare() override {
    // The project's folder on a small file system of its own (root only: mounting it asks for that).
    fs::create_directories(Folder());
    mounted_ = ::mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=2m,mode=0755") == 0;
  }
  void TearDown() override {
    // Let go before the sandbox goes (a program still running keeps what it holds open).
    if (mounted_) ::umount2(Folder().c_str(), MNT_DETACH);
    GuiHostileBase::TearDown();
  }
  // Fills the file system up to its last byte.
  void Fill() {
    std::FILE* f = std::fopen((Folder() / "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    for (int size = 2048; size > 0; size /= 2) {
      std::FILE* g = std::fopen((Folder() / ("filler" + std::to_string(size))).c_str(), "wb");
      if (!g) break;
      const std::string piece(static_cast<std::size_t>(size), 'f');
      while (std::fwrite(piece.data(), 1, piece.size(), g) == piece.size() && std::fflush(g) == 0) {
      }
      std::fclose(g);
    }
  }
  bool mounted_ = false;
};

TEST_P(GuiFullDisk, ASaveThatFailsIsToldAndKeepsTheWorkspaceOpenAndChanged) {
  if (!mounted_) GTEST_SKIP() << "no file system can be mounted here (not root)";
  ASSERT_NO_FATAL_FAILURE(MakeBlankProject());
  // A change of the workspace: the other configuration chosen.
  ASSERT_TRUE(chooseRelease());
  std::map<std::string, std::string> before;
  for (const char* name : {"Hello.zws", "Hello.zwa", "Hello.zpr", "Hello.zpa", "Hello.ZBP"})
    before[name] = ReadBytes(Folder() / name);
  ASSERT_NO_FATAL_FAILURE(Fill());
  ASSERT_TRUE(menu("File>Save Workspace"));
  std::string text;
  auto told = box("Zelt", &text);
  ASSERT_TRUE(told) << tree().describe() << output();
  EXPECT_NE(text.find("There is not enough space on the disk. C:\\Hello\\Hello.z"), std::string::npos) << text;
  shot("save told");
  ASSERT_TRUE(press(*told, "OK"));
  // Exit: Yes to saving the changed workspace tells again, and the IDE stays.
  closeRequest(mainFrame());
  auto asked = box("Zelt", &text);
  ASSERT_TRUE(asked);
  EXPECT_EQ(text, kWorkspaceChanged);
  ASSERT_TRUE(press(*asked, "Yes"));
  told = box("Zelt", &text);
  ASSERT_TRUE(told) << tree().describe() << output();
  EXPECT_NE(text.find("There is not enough space on the disk. C:\\Hello\\Hello.z"), std::string::npos) << text;
  shot("exit told");
  ASSERT_TRUE(press(*told, "OK"));
  EXPECT_TRUE(running());
  ExpectUsable("Hello - Zelt");
  shot("still open");
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(Folder() / name), bytes) << name << " changed";
  // Room again: the same Yes saves and the IDE ends.
  for (const auto& e : fs::directory_iterator(Folder()))
    if (e.path().filename().string().rfind("filler", 0) == 0) fs::remove(e.path());
  closeRequest(mainFrame());
  asked = box("Zelt", &text);
  ASSERT_TRUE(asked);
  EXPECT_EQ(text, kWorkspaceChanged);
  ASSERT_TRUE(press(*asked, "Yes"));
  EXPECT_EQ(0, waitExit()) << output();
  EXPECT_NE(ReadBytes(Folder() / "Hello.zws").find("Composition=Release"), std::string::npos)
      << ReadBytes(Folder() / "Hello.zws");
  for (const char* name : {"Hello.zwa", "Hello.zpa"}) EXPECT_FALSE(ReadBytes(Folder() / name).empty()) << name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiFullDisk, ::testing::Bool(), gui::DesktopName);

// The IDE killed in a debug session: the profile the wizard made stays linked, so the next Debug Mode
// connects with it and asks nothing.
class GuiKilledInADebugSession : public GuiHostileBase, public ::testing::WithParamInterface<bool> {
 protected:
  GuiKilledInADebugSession() {
    windowManager = GetParam();
    registerServers = true;
  }
};

TEST_P(GuiKilledInADebugSession, TheNextDebugModeUsesTheSavedProfile) {
  ASSERT_NO_FATAL_FAILURE(MakeBlankProject());
  ASSERT_NO_FATAL_FAILURE(EnterSession());
  shot("in the session");
  ASSERT_TRUE(fs::exists(Folder() / "Hello.zdp"));
  // Killed as a crash or a person's kill -9 ends it: nothing is saved on the way.
  const long pid = xView(mainFrame()).pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  EXPECT_EQ(-1, waitExit()) << "ended by the signal";
  // A lock file of the killed session is stale: the workspace opens as usual.
  args = {kWorkspace};
  restart();
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return t.mainFrame() && gui::Plain(t.mainFrame()->text) == "Hello - Zelt"; },
                "the workspace open again"))
      << tree().describe();
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  std::string asked;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (gui::SettingsWizardIn(t)) asked = "the settings wizard";
        for (const Window* b : t.findAll(Match().ofClass("#32770").topLevel()))
          if (BoxText(t, *b).find("exists already") != std::string::npos) asked = BoxText(t, *b);
        return !asked.empty() || (!AnswerNoToTheBuilder(t) && gui::StoppedInDebugMode(t));
      },
      "the program written and stopped with the saved profile"))
      << tree().describe() << output();
  EXPECT_EQ(asked, "") << "asked again";
  shot("debugging again");
}

// A profile of the project's name on disk that the project does not list (the project file came from
// elsewhere, or lost the entry): Debug Mode offers it for use, and Yes debugs with it as it is.
TEST_P(GuiKilledInADebugSession, AnUnlistedProfileOfItsNameIsOfferedForUse) {
  ASSERT_NO_FATAL_FAILURE(MakeBlankProject());
  ASSERT_NO_FATAL_FAILURE(EnterSession());
  ASSERT_EQ(0, closeAnswering("Yes")) << output();
  const std::string profile = ReadBytes(Folder() / "Hello.zdp");
  ASSERT_FALSE(profile.empty());
  // The project file as it was before the profile was made: its build profile only.
  gui::WriteBytes((Folder() / "Hello.zpr").string(),
                  "[SIGNATURE]\r\nVERSION=Zelt Project 2.0\r\nTYPE=Zelt_PRJ\r\n[PROFILE]\r\nTYPE=ZBP\r\n"
                  "[PROFILE.ZBP]\r\nHello.ZBP=.\r\n");
  gui::WriteBytes((Folder() / "Hello.zpa").string(),
                  "[SIGNATURE]\r\nVERSION=Zelt Project 2.0\r\nTYPE=Zelt_ACT_PRJ\r\n");
  args = {kWorkspace};
  restart();
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  std::string text;
  const auto offered = box("Zelt", &text);
  ASSERT_TRUE(offered) << tree().describe() << output();
  EXPECT_EQ(text,
            "A debugger profile of that name exists already. Use it? (No makes it anew, and its settings are lost.)");
  shot("offered for use");
  ASSERT_TRUE(press(*offered, "Yes"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        return !gui::SettingsWizardIn(t) && !AnswerNoToTheBuilder(t) && gui::StoppedInDebugMode(t);
      },
      "the program written and stopped with the profile"))
      << tree().describe() << output();
  EXPECT_EQ(gui::SettingsWizardIn(tree()), nullptr);
  shot("debugging with it");
  EXPECT_NE(ReadBytes(Folder() / "Hello.zpr").find("Hello.zdp=."), std::string::npos) << "listed again";
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiKilledInADebugSession, ::testing::Bool(), gui::DesktopName);

// The files the IDE reads when it opens a workspace, each in turn made empty, random bytes, cut in half, a
// FIFO, /dev/zero, a folder, missing.  Each is told by its path and why (a missing project is looked for
// as the IDE always does; a missing window layout is one never saved), nothing is waited on, the IDE is
// usable after, nothing is made beside the file, and the file is left as it was.
struct TableFile {
  const char* name;   // below C:\Hello
  const char* told;   // the message before the path, "" when the path alone is told
  const char* title;  // how the frame's title begins afterwards
  bool debugProfile;  // made by a debug session first
};

// A table row in a test's name and messages by its file.
void PrintTo(const TableFile& file, std::ostream* out) { *out << file.name; }

const TableFile kTableFiles[] = {
    {"Hello.zws", "The workspace file was not found, or it is not a workspace.", "Zelt", false},
    {"Hello.zpr",
     "This file of the workspace cannot be used; its project is left out this time (the workspace keeps it):",
     "Hello - Zelt", false},
    {"Hello.ZBP",
     "This file of the workspace cannot be used; its project is left out this time (the workspace keeps it):",
     "Hello - Zelt", false},
    {"Hello.zdp", "This debugger profile cannot be used and is not loaded:", "Hello - Zelt", true},
    {"Hello.zop", "This window layout cannot be used; the windows take their default places:", "Hello - Zelt", false},
};

class GuiBadFileOfTheWorkspace : public GuiHostileBase,
                                 public ::testing::WithParamInterface<std::tuple<TableFile, bool>> {
 protected:
  GuiBadFileOfTheWorkspace() {
    windowManager = std::get<1>(GetParam());
    registerServers = std::get<0>(GetParam()).debugProfile;
  }
  // The kind made of the file; its reason as the box gives it ("" for none).
  std::string Make(const std::string& kind, const fs::path& file, const std::string& original) {
    std::error_code ec;
    fs::remove_all(file, ec);
    if (kind == "empty") {
      gui::WriteBytes(file.string(), "");
      return "It is empty.";
    }
    if (kind == "random") {
      std::mt19937 random(7);
      std::string bytes(1 << 20, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      gui::WriteBytes(file.string(), bytes);
      return "It is not a text file of settings.";
    }
    if (kind == "cut") {
      std::size_t half = original.size() / 2;
      while (half > 1 && original[half - 1] == '\n') --half;
      gui::WriteBytes(file.string(), original.substr(0, half));
      return "It ends in the middle of a line: it was cut short.";
    }
    if (kind == "fifo") {
      EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);
      return "It is a pipe or a device, not a file.";
    }
    if (kind == "zero") {
      EXPECT_EQ(::symlink("/dev/zero", file.c_str()), 0);
      return "It is a pipe or a device, not a file.";
    }
    if (kind == "folder") {
      fs::create_directories(file);
      return "It is a folder.";
    }
    return "The file was not found.";  // missing
  }
  // Whether the file is still what Make made of it.
  static bool StillThere(const std::string& kind, const fs::path& file, const std::string& made) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    const bool named = !ec && fs::exists(st);
    if (kind == "missing") return !named;
    if (kind == "fifo") return named && fs::is_fifo(st);
    if (kind == "zero") return named && fs::is_symlink(st);
    if (kind == "folder") return named && fs::is_directory(st) && fs::is_empty(file);
    return named && fs::is_regular_file(st) && ReadBytes(file) == made;
  }
};

TEST_P(GuiBadFileOfTheWorkspace, EachKindOfBadFileIsToldAndTheIdeGoesOn) {
  const TableFile& table = std::get<0>(GetParam());
  if (table.debugProfile) {
    // The profile made as a person makes it: a build, Debug Mode and the settings wizard, then Build Mode.
    MakeBlankProject();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(EnterSession());
    ASSERT_EQ(0, closeAnswering("Yes")) << output();
  } else {
    ASSERT_NO_FATAL_FAILURE(MakeProjectAndEnd());
  }
  const fs::path file = Folder() / table.name;
  ASSERT_TRUE(fs::exists(file)) << table.name << " was not made";
  const std::string original = ReadBytes(file);
  std::set<std::string> before = NamesBelow(Folder());
  const std::string path = std::string("C:\\Hello\\") + table.name;
  for (const std::string kind : {"empty", "random", "cut", "fifo", "zero", "folder", "missing"}) {
    SCOPED_TRACE(std::string(table.name) + " " + kind);
    const std::string reason = Make(kind, file, original);
    const bool regular = kind == "empty" || kind == "random" || kind == "cut";
    const std::string made = regular ? ReadBytes(file) : std::string();
    const auto started = std::chrono::steady_clock::now();
    args = {kWorkspace};
    restart();
    const bool project = std::string(table.name) == "Hello.zpr";
    const bool layout = std::string(table.name) == "Hello.zop";
    if (project && kind == "missing") {
      // The IDE looks for a project that is not there: cancelled, it leaves the workspace.
      const auto locate = waitWindow(Match().withText("Locate Project File").ofClass("#32770").topLevel());
      ASSERT_TRUE(locate) << tree().describe();
      shot(kind + " looked for");
      ASSERT_TRUE(press(*locate, "Cancel"));
    }
    if (layout && kind == "missing") {
      // A layout never saved is none to tell: the windows take their default places.
      ExpectUsable(table.title);
      shot(kind + " default layout");
    } else {
      std::string text;
      const auto told = box("Zelt", &text);
      ASSERT_TRUE(told) << tree().describe() << output();
      std::printf("%s %s told after %.2f s\n", table.name, kind.c_str(),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      if (project && kind == "missing")
        EXPECT_EQ(text, "The project file was not found and leaves the workspace: \"Hello.zpr\"");
      else if (std::string(table.name) == "Hello.zws" && kind == "missing")
        EXPECT_EQ(text, std::string(table.told) + " " + path);
      else
        EXPECT_EQ(text, std::string(table.told) + " " + path + " " + reason);
      shot(kind + " told");
      ASSERT_TRUE(press(*told, "OK"));
      ExpectUsable(table.title);
    }
    shot(kind + " usable");
    EXPECT_EQ(0, closeAnswering("No")) << output();
    if (layout && kind != "folder") {
      // The IDE's own state: at the end it saves the layout it has in its place, whole.
      EXPECT_EQ(ReadBytes(file).find("[Format Version]\r\nVersion=2.0\r\n") != std::string::npos, true)
          << "the layout saved anew";
    } else {
      EXPECT_TRUE(StillThere(kind, file, made)) << "the file was changed";
    }
    std::set<std::string> after = NamesBelow(Folder());
    if (kind == "missing") after.insert(table.name);
    EXPECT_EQ(after, before) << "made or taken beside it";
    std::error_code ec;
    fs::remove_all(file, ec);
    gui::WriteBytes(file.string(), original);
  }
}

std::string TableName(const ::testing::TestParamInfo<std::tuple<TableFile, bool>>& info) {
  std::string name = std::get<0>(info.param).name;
  for (char& c : name)
    if (c == '.') c = '_';
  return name + (std::get<1>(info.param) ? "_WithOpenbox" : "_Bare");
}

INSTANTIATE_TEST_SUITE_P(Table, GuiBadFileOfTheWorkspace,
                         ::testing::Combine(::testing::ValuesIn(kTableFiles), ::testing::Bool()), TableName);

}  // namespace
