// Typing into the debugger's windows on a new Vorn project in a simulator
// session, as a person does: an expression into the watch page's blank
// row, digits over a register's value and over memory, lines into the
// console; the assemble window at the program counter, Go To in the
// source, and the Help menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "pictures.h"
#include "simsession.h"
#include "sourcemarks.h"

namespace {

using gui::Child;
using gui::EditorIn;
using gui::Item;
using gui::kBreakMark;
using gui::kPcMark;
using gui::Lines;
using gui::MapAddress;
using gui::MarkedLines;
using gui::Match;
using gui::PaneShows;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

// Whether the area shows the change colour (red).
bool RedIn(const std::string& pixels) {
  for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4)
    if (static_cast<unsigned char>(pixels[i]) > 200 && static_cast<unsigned char>(pixels[i + 1]) < 80 &&
        static_cast<unsigned char>(pixels[i + 2]) < 80)
      return true;
  return false;
}

class GuiEntry : public gui::SimulatorSessionTest {
 protected:
  // The register window's register, once shown.
  Item ShownRegister(const std::string& name) {
    std::optional<Item> reg;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          reg = gui::RegisterShown(t, name);
          return reg.has_value() && !t.item("menu", "Register");
        },
        "the register " + name))
        << tree().describe();
    return reg.value_or(Item{});
  }
};

// A click on Watch0's blank row and F2 open its editor; "counter" and
// Enter add the row with the counter's value, which F10 over the count
// changes in the change colour; a double click on the blank row opens the
// editor too.
TEST_F(GuiEntry, AnExpressionTypedIntoTheBlankWatchRowShowsItsValueAndItsChange) {
  NewProject();
  CountingProgram();
  EnterSession();
  OpenMain();
  RunTo(kCountLine);
  const auto selected = SelectTheBlankWatchRow();
  ASSERT_TRUE(selected) << tree().describe();
  const Window page = *selected;
  const auto blankRow = [&](const Tree& t) { return gui::BlankWatchRow(t, page.hwnd); };
  std::optional<Item> blank;
  key("F2");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return EditorIn(t, page.hwnd).has_value(); }, "the row's editor"))
      << tree().describe();
  type("counter");
  // The typed name shows in an editor that fills the name column (200
  // pixels wide).
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto editor = EditorIn(t, page.hwnd);
        return editor && editor->text == "counter";
      },
      "counter in the row's editor"))
      << tree().describe();
  {
    const Window editor = *EditorIn(tree(), page.hwnd);
    EXPECT_NEAR(page.client.left + 200, editor.rect.right, 2) << editor.rect;
  }
  shot("typing into the blank row");
  key("Return");
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = gui::WatchBarRow(t, "counter");
        return row && row->accel.rfind("0", 0) == 0;
      },
      "counter 0 in Watch0"))
      << tree().describe();
  shot("counter 0");

  key("F10");
  StoppedOn(kReturnLine);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = gui::WatchBarRow(t, "counter");
        return row && row->accel.rfind("1", 0) == 0 &&
               RedIn(pixelsIn(Rect{row->rect.left, row->rect.top, page.rect.right, row->rect.bottom}));
      },
      "counter 1 in the change colour"))
      << (row ? row->accel : std::string());
  shot("counter 1 in the change colour");

  blank = blankRow(tree());
  ASSERT_TRUE(blank);
  doubleClick(Point{blank->rect.left + 120, blank->rect.center().y});
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return EditorIn(t, page.hwnd).has_value(); }, "the editor again"));
  shot("a double click on the blank row");
  key("Escape");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !EditorIn(t, page.hwnd); }, "the editor closed"));
  EXPECT_TRUE(gui::WatchBarRow(tree(), "counter"));
  // A click on the blank row while it is selected opens the editor too; a
  // second expression typed there goes below the first.
  blank = blankRow(tree());
  ASSERT_TRUE(blank && blank->hot) << tree().describe();
  click(Point{blank->rect.left + 120, blank->rect.center().y});
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return EditorIn(t, page.hwnd).has_value(); }, "the editor by a click"));
  type("counter+1");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto second = gui::WatchBarRow(t, "counter+1");
        const auto first = gui::WatchBarRow(t, "counter");
        const auto last = blankRow(t);
        return first && second && last && second->accel.rfind("2", 0) == 0 && second->rect.top > first->rect.top &&
               last->rect.top > second->rect.top;
      },
      "counter+1 2 between counter and the blank row"))
      << tree().describe();
  // The page shows the three rows: it scrolls the new row into view or
  // has the room.
  {
    const Tree t = tree();
    const auto second = gui::WatchBarRow(t, "counter+1");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->rect.inside(page.client)) << second->rect << " in " << page.client;
    // Drawn: its black name where the blank row's selection was before.
    settle();
    const std::string row =
        pixelsIn(Rect{second->rect.left, second->rect.top, page.client.left + 200, second->rect.bottom});
    bool dark = false;
    for (std::size_t i = 0; i + 4 <= row.size(); i += 4)
      dark |= static_cast<unsigned char>(row[i]) < 60 && static_cast<unsigned char>(row[i + 1]) < 60 &&
              static_cast<unsigned char>(row[i + 2]) < 60;
    EXPECT_TRUE(dark) << "the new row drawn";
  }
  shot("a second expression");
}

// A click on the first hexadecimal digit of XWA's value opens its editor
// with the value selected; a second click there puts the caret on that
// digit: "1234" and Enter, the four digits stand where the click was, the
// rest is kept; Undo gives the old value back.
TEST_F(GuiEntry, DigitsTypedOverARegisterReplaceThoseFromTheClickAndUndoGivesTheOldValue) {
  StartSession();
  ASSERT_TRUE(menu("View>Register"));
  const Item xwa = ShownRegister("XWA");
  const std::string old = xwa.accel;
  ASSERT_EQ(10u, old.size()) << old;
  // The value fills its cell: a character a tenth of the cell's width
  // (the cell holds one more).
  const int cw = xwa.rect.width() / static_cast<int>(old.size() + 1);
  const Point digit{xwa.rect.left + 2 * cw + cw / 2, xwa.rect.center().y};
  click(digit);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return EditorIn(t, 0).has_value(); }, "the register's editor"));
  click(digit);
  settle();
  type("1234");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto editor = EditorIn(t, 0);
        return editor && editor->text == "0x1234" + old.substr(6);
      },
      "the digits over the old ones"))
      << (EditorIn(tree(), 0) ? EditorIn(tree(), 0)->text : std::string());
  shot("typed over XWA");
  key("Return");
  const std::string typed = "0x1234" + old.substr(6);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto reg = gui::RegisterShown(t, "XWA");
        return reg && reg->accel == typed && !EditorIn(t, 0);
      },
      "XWA written"))
      << gui::RegisterShown(tree(), "XWA")->accel;
  shot("XWA written");
  ASSERT_TRUE(menu("Edit>Undo"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto reg = gui::RegisterShown(t, "XWA");
        return reg && reg->accel == old;
      },
      "XWA's old value back"))
      << gui::RegisterShown(tree(), "XWA")->accel;
  shot("XWA undone");
}

// Digits typed on the memory window's caret overwrite its unit and go on
// to the next, a unit at a time; Esc writes nothing; the program counts on
// from what was typed, its change in the change colour.
TEST_F(GuiEntry, DigitsTypedIntoTheMemoryWindowOverwriteUnitAfterUnit) {
  NewProject();
  CountingProgram();
  EnterSession();
  OpenMain();
  RunTo(kCountLine);
  ASSERT_TRUE(menu("View>Memory"));
  std::optional<Window> box;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        box = gui::MemoryAddressBox(t);
        return box.has_value();
      },
      "the memory window's address box"))
      << tree().describe();
  // The box takes an expression: the counter's address.
  ASSERT_TRUE(clickToFocus(*box, "the address box"));
  type("&counter");
  key("Return");
  // The window starts at the address typed.
  long counterAt = -1;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "memoryunit" && (counterAt < 0 || static_cast<long>(i.id) < counterAt))
            counterAt = static_cast<long>(i.id);
        return counterAt >= 0;
      },
      "the memory at the counter"));

  const auto unit = [&](const Tree& t, long at) -> std::optional<Item> {
    for (const Item& i : t.items)
      if (i.kind == "memoryunit" && i.id == at) return i;
    return std::nullopt;
  };
  std::optional<Item> first;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        first = unit(t, counterAt);
        return first.has_value();
      },
      "the counter's bytes"))
      << tree().describe();
  click(first->rect.center());
  type("12");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto u = unit(t, counterAt);
        return u && u->text == "12" && !EditorIn(t, 0);
      },
      "the first byte written"))
      << tree().describe();
  type("34");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto u = unit(t, counterAt + 1);
        return u && u->text == "34" && !EditorIn(t, 0);
      },
      "the next byte written"))
      << tree().describe();
  shot("two bytes typed");
  // Esc in the editor writes nothing.
  const auto third = unit(tree(), counterAt + 2);
  ASSERT_TRUE(third);
  type("5");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return EditorIn(t, 0).has_value(); }, "the next byte's editor"));
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !EditorIn(t, 0); }, "the editor closed"));
  settle();
  ASSERT_TRUE(unit(tree(), counterAt + 2));
  EXPECT_EQ(third->text, unit(tree(), counterAt + 2)->text);
  // A double click opens the editor on the unit; a digit overtypes the
  // first of its two and Enter writes the unit.  (The inspection gives a
  // unit's bytes in capitals, the window draws them small.)
  const auto fourth = unit(tree(), counterAt + 3);
  ASSERT_TRUE(fourth && fourth->text.size() == 2) << tree().describe();
  std::string shownFourth = fourth->text;
  for (char& c : shownFourth) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  doubleClick(fourth->rect.center());
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto editor = EditorIn(t, 0);
        return editor && editor->text == shownFourth && editor->rect.contains(fourth->rect.center());
      },
      "the editor over the fourth byte"))
      << tree().describe();
  type("7");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto editor = EditorIn(t, 0);
        return editor && editor->text == "7" + shownFourth.substr(1);
      },
      "the digit over the first"))
      << tree().describe();
  shot("a digit typed over the fourth byte");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto u = unit(t, counterAt + 3);
        return u && u->text == "7" + fourth->text.substr(1) && !EditorIn(t, 0);
      },
      "the fourth byte written"))
      << tree().describe();
  // counter++ reads what was typed (low byte first); F10 steps over the
  // call before it, and the byte it changed is drawn in the change colour,
  // the byte it left alone is not.
  key("F10");
  StoppedOn(kReturnLine);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto u = unit(t, counterAt);
        const auto next = unit(t, counterAt + 1);
        return u && u->text == "13" && RedIn(pixelsIn(u->rect)) && next && !RedIn(pixelsIn(next->rect));
      },
      "the program's increment of the typed value in the change colour"))
      << tree().describe();
  shot("the program counted on");
}

// View > Assemble at a stop opens the list at the program counter, its
// instruction disassembled into the first row; the bar's buttons show
// pictures.
TEST_F(GuiEntry, TheAssembleWindowOpensAtTheProgramCounter) {
  StartSession();
  ASSERT_TRUE(menu("View>Register"));
  const long pc = std::stol(ShownRegister("PC").accel, nullptr, 16);
  ASSERT_TRUE(menu("View>Assemble"));
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "assemblerow" && i.index == 0) row = i;
        return row && static_cast<long>(row->id) == pc && !row->text.empty();
      },
      "the first row at the PC"))
      << tree().describe();
  EXPECT_NE(std::string::npos, row->text.find("LDL")) << row->text;  // the start-up's first instruction
  shot("the assemble window at the PC");
  // Esc leaves the row as it is; the commands are offered again.
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !EditorIn(t, 0); }, "the row's edit ended"));
  std::optional<Item> start;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 38921) start = i;
        return start.has_value();
      },
      "the start-address button"));
  settle();
  EXPECT_TRUE(gui::ShowsColour(pixelsIn(start->rect))) << "a picture on the button";
  shot("the assemble window's buttons");
}

// The tool bars of a session, and those of each debugger window opened
// from View (and closed again by the same command): every button shows its
// picture.
TEST_F(GuiEntry, EveryDebuggerWindowsToolBarShowsItsPictures) {
  StartSession();
  std::vector<std::uint32_t> seen;
  int checked = 0;
  const auto check = [&](const std::vector<Item>& buttons, const std::string& where) {
    settle();
    const Tree now = tree();
    const Window* frame = now.mainFrame();
    for (const Item& b : buttons) {
      const Window* bar = now.byHandle(b.window);
      if (!bar || !bar->visible || !b.rect.inside(bar->rect)) continue;
      EXPECT_TRUE(frame && b.rect.inside(frame->rect))
          << where << ": button " << b.id << " off the frame at " << b.rect;
      ++checked;
      EXPECT_TRUE(gui::Pictured(pixelsIn(b.rect), b.rect)) << where << ": button " << b.id << " at " << b.rect;
    }
    for (const Item& b : buttons) seen.push_back(b.window);
  };
  std::vector<Item> shown;
  for (const Item& i : tree().items)
    if (i.kind == "toolbutton") shown.push_back(i);
  check(shown, "the session");
  for (const char* view : {"Watch", "Register", "Memory", "Assemble", "Console", "Auto Variable", "Performance",
                           "Tuning", "Emulator Status", "Trace"}) {
    ASSERT_TRUE(menu(std::string("View>") + view));
    // The window's bar is there once its buttons stop changing.
    std::vector<Item> buttons;
    std::size_t before = 0;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          buttons.clear();
          for (const Item& i : t.items)
            if (i.kind == "toolbutton" && std::find(seen.begin(), seen.end(), i.window) == seen.end())
              buttons.push_back(i);
          const bool same = !buttons.empty() && buttons.size() == before;
          before = buttons.size();
          if (!same) settle();
          return same;
        },
        std::string("the tool bar of ") + view));
    check(buttons, view);
    shot(std::string("the tool bar of ") + view);
    // Closed by its close box (a docked bar's or a child window's), the
    // next window has the room.
    std::optional<Item> close;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if ((i.kind == "barclose" || (i.kind == "caption" && i.text == "close" && t.byHandle(i.window) &&
                                          !t.byHandle(i.window)->topLevel())) &&
                !buttons.empty() && t.isDescendant(i.window, buttons.front().window))
              close = i;
          return close.has_value();
        },
        std::string("the close box of ") + view))
        << tree().describe();
    click(*close);
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& b : buttons)
            if (const Window* bar = t.byHandle(b.window); bar && bar->visible) return false;
          return true;
        },
        std::string(view) + " closed"));
  }
  EXPECT_GT(checked, 40);
}

// The console's help lists its commands; after 200 lines of a dump the
// first line is back in sight with the wheel, and Page Up pages back.
TEST_F(GuiEntry, TheConsoleListsItsCommandsAndItsOutputScrollsBack) {
  StartSession();
  ASSERT_TRUE(menu("View>Console"));
  const auto text = [](const Tree& t) -> std::string {
    const Window* w = t.find(Match().ofClass("Edit").withId(0xE900));
    return w ? w->text : std::string();
  };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return text(t).rfind("1> ", 0) == 0; }, "the first prompt"));
  enterCommand("help");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return text(t).find("2> ") != std::string::npos; }, "help's output"));
  const std::string help = text(tree());
  for (const char* word : {"dump", "modify", "step", "go", "reg", "print", "_load", "help"})
    EXPECT_NE(std::string::npos, help.find("\r\n  " + std::string(word))) << word << " in\n" << help;
  shot("help");
  enterCommand("dump 0,3200");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return text(t).find("3> ") != std::string::npos; }, "the dump's end"));
  const Window console = *tree().find(Match().ofClass("Edit").withId(0xE900));
  const auto shownLines = [&](const Tree& t) {
    std::vector<int> lines;
    for (const Item* i : t.itemsOf(console.hwnd))
      if (i->kind == "textline") lines.push_back(i->index);
    return lines;
  };
  std::vector<int> shown = shownLines(tree());
  ASSERT_FALSE(shown.empty());
  ASSERT_GT(shown.front(), 200) << "the end in sight";
  shot("the end of the dump");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto lines = shownLines(t);
        if (!lines.empty() && lines.front() == 0) return true;
        wheel(console.client.center(), 5);
        settle();
        return false;
      },
      "the first line back in sight"))
      << tree().describe();
  const Tree top = tree();
  EXPECT_TRUE(top.item("textline", "1> help"));
  shot("the first line by the wheel");
  // The keys page through it from the end.
  click(console.client.center());
  key("ctrl+End");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return shownLines(t).front() > 200; }, "the end again"));
  const int end = shownLines(tree()).front();
  key("Prior");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto lines = shownLines(t);
        return !lines.empty() && lines.front() < end;
      },
      "a page back"));
  shot("a page back");
}

// Ctrl+G in the source window: the Jump page lists the editor's kinds, the
// line number first; 12 and Enter put the caret on line 12.
TEST_F(GuiEntry, GoToPutsTheCaretOnTheTypedLine) {
  StartSession();
  OpenMain();
  CaretTo(3);
  key("ctrl+g");
  const auto sheet = waitWindow(Match().withText("Find, Replace and Jump").topLevel());
  ASSERT_TRUE(sheet) << tree().describe();
  const auto list = waitWindow(Match().withId(13356).ofClass("ListBox").inside(*sheet));
  ASSERT_TRUE(list);
  std::vector<std::string> kinds;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        kinds.clear();
        for (const Item* i : t.itemsOf(list->hwnd))
          if (i->kind == "listitem") kinds.push_back(i->text);
        return kinds.size() == 4;
      },
      "the four kinds"))
      << tree().describe();
  EXPECT_EQ((std::vector<std::string>{"Line Number", "Address", "Bookmark", "Output Window Line"}), kinds);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* value = t.find(Match().withId(13357).ofClass("Edit").inside(*sheet));
        return value && value->focused && value->text == "3";
      },
      "the caret's line offered"))
      << tree().describe();
  shot("go to");
  type("12");
  key("Return");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == 12; }, "the caret on line 12"))
      << tree().describe();
  shot("on line 12");
}

// Help: About lists the installed packages and the connected add-ins;
// Contents and Home Page open the installed help's start page in the
// desktop's browser (a program that prints what it is given).
class GuiEntryHelp : public GuiEntry {
 protected:
  GuiEntryHelp() { extraEnv.push_back("BROWSER=echo"); }
};

TEST_F(GuiEntryHelp, AboutListsTheAddinsAndHelpOpensTheInstalledPages) {
  StartSession();
  ASSERT_TRUE(menu("Help>About Zelt..."));
  const auto about = dialog("About Zelt");
  ASSERT_TRUE(about) << tree().describe();
  const auto packages = waitWindow(Match().withId(13367).inside(*about));
  ASSERT_TRUE(packages);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : t.itemsOf(packages->hwnd))
          if (i->kind == "listitem" && i->text.rfind("Zelt V1.00", 0) == 0) return true;
        return false;
      },
      "the installed packages"))
      << tree().describe();
  const auto addins = waitItem("tab", "IDE Addins");
  ASSERT_TRUE(addins);
  click(*addins);
  std::vector<std::string> rows;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows.clear();
        for (const Item& i : t.items)
          if (i.kind == "row" && t.isDescendant(about->hwnd, i.window)) rows.push_back(i.text);
        return rows.size() >= 5;
      },
      "the connected add-ins"))
      << tree().describe();
  for (const char* name : {"ProjHub", "TreeDesk", "TextDesk"})
    EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), name))
        << name << " in " << ::testing::PrintToString(rows);
  shot("about: the add-ins");
  // The Tools tab: the versions the build's tools report.
  click(*waitItem("tab", "Tools"));
  std::string tools;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* info = t.find(Match().withId(13346).inside(*about));
        tools = info ? info->text : std::string();
        return !tools.empty();
      },
      "the tools' versions"))
      << tree().describe();
  // The build service's report: the compiler's passes, the assembler, the
  // linker, the converter and the librarian.
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* info = t.find(Match().withId(13346).inside(*about));
        tools = info ? info->text : std::string();
        return tools.find("Vorn C Compiler (32) Version") != std::string::npos;
      },
      "the compiler's version"))
      << tools;
  for (const char* tool : {"Parser", "Code Generator", "Assembler", "Linker", "Object Converter", "Librarian"})
    EXPECT_NE(std::string::npos, tools.find(tool)) << tool << " in\n" << tools;
  shot("about: the tools");
  click(*waitWindow(Match().withText("OK").ofClass("Button").inside(*about)));
  ASSERT_TRUE(waitGone(Match().withText("About Zelt").topLevel()));

  const std::string page = "/Help/Zelt/index.htm";
  const auto shownTimes = [&] {
    int n = 0;
    const std::string out = output();
    for (std::size_t at = out.find(page); at != std::string::npos; at = out.find(page, at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(menu("Help>Contents"));
  ASSERT_TRUE(waitUntil([&](const Tree&) { return shownTimes() == 1; }, "the contents in the browser")) << output();
  ASSERT_TRUE(menu("Help>Home Page"));
  ASSERT_TRUE(waitUntil([&](const Tree&) { return shownTimes() == 2; }, "the home page in the browser")) << output();
  EXPECT_NE(std::string::npos, output().find("file://")) << output();
  settle();
  EXPECT_FALSE(tree().find(Match().ofClass("#32770").topLevel())) << "no message";
  shot("after the help");
}

}  // namespace
