// The watch add-in's automatic-variable window and evaluation dialog in a
// debug session on the simulator, as a person uses them: stopped in add,
// the automatic-variable window lists add's parameters with their values
// and the frame in its combo box; Evaluate... computes a typed expression
// and keeps it in its history for the next opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

constexpr int kEvAddBody = 6;  // return a + b;

const char kEvProgram[] =
    "int counter;\n"
    "int total;\n"
    "struct P { int x; int y; } pt;\n"
    "int add(int a, int b)\n"
    "{\n"
    "    return a + b + pt.y;\n"
    "}\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    int i;\n"
    "    for (i = 0; i < 100; i++) {\n"
    "        total = add(total, i);\n"
    "        counter++;\n"
    "    }\n"
    "    for (;;) ;\n"
    "}\n";

bool EvPane(const Tree& t, const std::string& text) {
  for (const Item& i : t.items)
    if (i.kind == "statuspane" && i.text == text) return true;
  return false;
}

// The source window of main.c (its title is its path).
const Window* EvSource(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && !w.topLevel() && w.text.find("main.c") != std::string::npos && w.text.rfind("CurrentPC", 0) != 0 &&
        w.rect.width() > 100 && w.rect.height() > 60)
      return &w;
  return nullptr;
}

std::vector<const Item*> EvLines(const Tree& t) {
  std::vector<const Item*> lines;
  const Window* w = EvSource(t);
  if (!w) return lines;
  for (const Item& i : t.items)
    if (i.kind == "editline" && t.isDescendant(w->hwnd, i.window)) lines.push_back(&i);
  return lines;
}

// The program counter's mark on a line (image 0 or 1 in gutter column 0).
bool EvPcOn(const Item& line) {
  return line.accel.find("0/0") != std::string::npos || line.accel.find("1/0") != std::string::npos;
}

// The visible tree window inside the bar whose caption starts with title.
const Window* EvTreeIn(const Tree& t, const std::string& title) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "SysTreeView32" && w.rect.width() > 60)
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (gui::Plain(a->text).rfind(title, 0) == 0) return &w;
  return nullptr;
}

// The rows of a tree window: name and value.
std::vector<std::pair<std::string, std::string>> EvRows(const Tree& t, const Window* w) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (!w) return rows;
  for (const Item& i : t.items)
    if (i.kind == "treerow" && i.window == w->hwnd) rows.emplace_back(i.text, i.accel);
  return rows;
}

std::string EvDescribe(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string text;
  for (const auto& [name, value] : rows) text += name + "=" + value + "; ";
  return text;
}

class GuiExprViewRoad : public gui::GuiTest {
 protected:
  GuiExprViewRoad() : workspace_(kEvProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }

  // Debug Mode, main.c opened from the file view, a breakpoint on add's
  // body and F5 to it.
  void StopInAdd() { StopAt(kEvAddBody); }
  void StopAt(int body) {
    ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          return EvPane(t, "STOP") && !t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel());
        },
        "the program written and stopped"))
        << output();
    const auto source = fileViewRow("main.c");
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
    std::optional<Item> line;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item* i : EvLines(t))
            if (i->index == body) line = *i;
          return line.has_value();
        },
        "add's body in main.c"));
    click(gui::Point{line->rect.left + 40, line->rect.center().y});
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item* i : EvLines(t))
            if (i->hot) return i->index == body;
          return false;
        },
        "the caret on add's body"));
    key("F9");
    settle();
    key("F5");
    ASSERT_TRUE(StoppedInAdd(body));
  }
  bool StoppedInAdd(int body = kEvAddBody) {
    return waitUntil(
        [body](const Tree& t) {
          if (!EvPane(t, "STOP")) return false;
          for (const Item* i : EvLines(t))
            if (EvPcOn(*i)) return i->index == body;
          return false;
        },
        "stopped in add");
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

// Stopped in add: a and b are the first rows, with the values of the call;
// the frame combo names the frames; at the next stop b shows the loop's
// next value.
TEST_F(GuiExprViewRoad, TheAutoVariableWindowListsTheParametersOfTheStoppedFunction) {
  StopInAdd();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Auto Variable"));
  // Rows of the window's 14-point font: room for the parameters and pt.
  ASSERT_TRUE(deepenBottomBar("Auto Variable", 120));
  std::vector<std::pair<std::string, std::string>> rows;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows = EvRows(t, EvTreeIn(t, "Auto Variable"));
        return rows.size() >= 2 && rows[0].first == "a" && rows[1].first == "b";
      },
      "a and b first in the automatic-variable window"))
      << EvDescribe(rows) << tree().describe();
  EXPECT_EQ("0", rows[0].second.substr(0, 1)) << EvDescribe(rows);
  EXPECT_EQ("0", rows[1].second.substr(0, 1)) << EvDescribe(rows);
  // The frame combo on the bar's tool bar lists the stopped frame.
  const Tree now = tree();
  const Window* bar = nullptr;
  for (const Window& w : now.windows)
    if (w.visible && gui::Plain(w.text) == "Auto Variable" && w.rect.width() > 60) bar = &w;
  ASSERT_TRUE(bar);
  const Window* combo = now.find(Match().ofClass("ComboBox").inside(*bar));
  ASSERT_TRUE(combo) << now.describe();
  EXPECT_NE(std::string::npos, combo->text.find("add")) << combo->text;
  shot("stopped in add");

  // The second call: b is the loop's 1, in the change colour.
  key("F5");
  ASSERT_TRUE(StoppedInAdd());
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows = EvRows(t, EvTreeIn(t, "Auto Variable"));
        return rows.size() >= 2 && rows[1].first == "b" && rows[1].second.rfind("1", 0) == 0;
      },
      "b 1 at the second stop"))
      << EvDescribe(rows);
  shot("second call");

  // The mentioned global structure follows the parameters; its button
  // expands it into its members.
  std::optional<Item> button;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = EvTreeIn(t, "Auto Variable");
        for (const Item& i : t.items)
          if (w && i.window == w->hwnd && i.kind == "treebutton" && i.text == "pt") button = i;
        return button.has_value();
      },
      "pt's button"))
      << EvDescribe(rows) << tree().describe();
  click(*button);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows = EvRows(t, EvTreeIn(t, "Auto Variable"));
        for (std::size_t i = 0; i + 2 < rows.size(); ++i)
          if (rows[i].first == "pt" && rows[i + 1].first == "(pt).x" && rows[i + 2].first == "(pt).y") return true;
        return false;
      },
      "pt expanded into x and y"))
      << EvDescribe(rows);
  shot("structure expanded");
}

// Evaluate... takes a typed expression, shows its value as a row and keeps
// the expression for the next opening.
TEST_F(GuiExprViewRoad, TheEvaluationDialogComputesATypedExpressionAndKeepsItsHistory) {
  StopInAdd();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Evaluate..."));
  const auto dialog = [](const Tree& t) { return t.find(Match().withText("Evaluate").ofClass("#32770").topLevel()); };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return dialog(t) != nullptr; }, "the evaluation dialog")) << output();
  shot("dialog open");
  type("b + 40");
  key("Return");
  std::vector<std::pair<std::string, std::string>> rows;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* d = dialog(t);
        if (!d) return false;
        const Window* result = t.find(Match().ofClass("SysTreeView32").inside(*d));
        rows = EvRows(t, result);
        return rows.size() == 1 && rows[0].first == "b + 40" && rows[0].second.rfind("40", 0) == 0;
      },
      "b + 40 evaluated"))
      << EvDescribe(rows) << tree().describe();
  shot("evaluated");
  key("Escape");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return dialog(t) == nullptr; }, "the dialog closed"));

  // Reopened: the history holds the expression.
  ASSERT_TRUE(menu("View>Evaluate..."));
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return dialog(t) != nullptr; }, "the dialog again"));
  const Window* combo = nullptr;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* d = dialog(t);
        combo = d ? t.find(Match().ofClass("ComboBox").inside(*d)) : nullptr;
        return combo != nullptr;
      },
      "the expression box"));
  const Tree now = tree();
  const Window* box = now.find(Match().ofClass("ComboBox").inside(*dialog(now)));
  ASSERT_TRUE(box);
  click(gui::Point{box->rect.right - 6, box->rect.top + 6});
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.text == "b + 40") return true;
        return false;
      },
      "b + 40 in the history list"))
      << tree().describe();
  shot("history");
  key("Escape");
  key("Escape");
}

// A structure of bit fields in the automatic-variable window: a word unit
// at the odd byte after a char, a field as wide as its unit in a later
// unit, two fields of one shape in different units and signed fields each
// show the value the program stored.
const char kEvBitProgram[] =
    "struct B {\n"
    "    signed char c;\n"
    "    signed int f : 15;\n"
    "    unsigned int w : 16;\n"
    "    unsigned int a : 3;\n"
    "    unsigned int pad : 13;\n"
    "    unsigned int e : 3;\n"
    "    signed int n : 6;\n"
    "} bits;\n"
    "int total;\n"
    "int add(int a, int b)\n"
    "{\n"
    "    return a + b + bits.f + bits.w + bits.a + bits.e + bits.n + bits.c;\n"
    "}\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    bits.c = -1;\n"
    "    bits.f = -1000;\n"
    "    bits.w = 0xBEEF;\n"
    "    bits.a = 5;\n"
    "    bits.e = 2;\n"
    "    bits.n = -17;\n"
    "    total = add(total, 1);\n"
    "    for (;;) ;\n"
    "}\n";
constexpr int kEvBitAddBody = 13;

class GuiExprViewBitFieldRoad : public GuiExprViewRoad {
 protected:
  GuiExprViewBitFieldRoad() {
    workspace_.Write("p/main.c", kEvBitProgram);
    built_ = workspace_.Build(ZELT_BIN);
  }
};

TEST_F(GuiExprViewBitFieldRoad, TheMembersOfABitFieldStructureShowTheirValues) {
  StopAt(kEvBitAddBody);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Auto Variable"));
  // Rows of the window's 14-point font: room for bits and its members.
  ASSERT_TRUE(deepenBottomBar("Auto Variable", 200));
  std::vector<std::pair<std::string, std::string>> rows;
  std::optional<Item> button;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = EvTreeIn(t, "Auto Variable");
        rows = EvRows(t, w);
        for (const Item& i : t.items)
          if (w && i.window == w->hwnd && i.kind == "treebutton" && i.text == "bits") button = i;
        return button.has_value();
      },
      "bits' button"))
      << EvDescribe(rows) << tree().describe();
  click(*button);
  const std::vector<std::string> members = {"c", "f", "w", "a", "pad", "e", "n"};
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows = EvRows(t, EvTreeIn(t, "Auto Variable"));
        std::size_t found = 0;
        for (const auto& row : rows)
          for (const std::string& m : members)
            if (row.first == "(bits)." + m) ++found;
        return found == members.size();
      },
      "bits expanded into its members"))
      << EvDescribe(rows);
  // The window's last rows brought into view.
  const Tree now = tree();
  const Window* window = EvTreeIn(now, "Auto Variable");
  ASSERT_TRUE(window);
  click(gui::Point{window->rect.left + 30, window->rect.top + 30});
  key("End");
  settle();
  shot("last members");
  for (int i = 0; i < 6; ++i) key("Up");
  settle();
  shot("first members");
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : rows) values[name] = value;
  // A value as the window writes it: "0y" and binary digits in groups of
  // eight (a bit field's default), or "0x" and hexadecimal digits.
  auto number = [&](const std::string& member) -> long {
    const std::string text = values["(bits)." + member];
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'y' && text[1] != 'x')) return -99999;
    const bool binary = text[1] == 'y';
    std::string digits;
    for (std::size_t i = 2; i < text.size() && (std::isxdigit(static_cast<unsigned char>(text[i])) || text[i] == ' ');
         ++i)
      if (text[i] != ' ') digits += text[i];
    return digits.empty() ? -99999 : std::stol(digits, nullptr, binary ? 2 : 16);
  };
  EXPECT_EQ(number("c"), 0xFF) << EvDescribe(rows);
  EXPECT_EQ(number("f"), -1000 & 0x7FFF) << EvDescribe(rows);
  EXPECT_EQ(number("w"), 0xBEEF) << EvDescribe(rows);
  EXPECT_EQ(number("a"), 5) << EvDescribe(rows);
  EXPECT_EQ(number("pad"), 0) << EvDescribe(rows);
  EXPECT_EQ(number("e"), 2) << EvDescribe(rows);
  EXPECT_EQ(number("n"), -17 & 0x3F) << EvDescribe(rows);
}

// Fields of one shape in two units, and signed fields, in one expression
// of the evaluation dialog: each is read from its own unit.
TEST_F(GuiExprViewBitFieldRoad, AnExpressionOfBitFieldsReadsEachFromItsUnit) {
  StopAt(kEvBitAddBody);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Evaluate..."));
  const auto dialog = [](const Tree& t) { return t.find(Match().withText("Evaluate").ofClass("#32770").topLevel()); };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return dialog(t) != nullptr; }, "the evaluation dialog")) << output();
  type("bits.a * 100 + bits.e * 10 + bits.n + bits.f");
  key("Return");
  std::vector<std::pair<std::string, std::string>> rows;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* d = dialog(t);
        if (!d) return false;
        rows = EvRows(t, t.find(Match().ofClass("SysTreeView32").inside(*d)));
        return rows.size() == 1 && !rows[0].second.empty();
      },
      "the expression evaluated"))
      << EvDescribe(rows) << tree().describe();
  shot("evaluated");
  // 5 * 100 + 2 * 10 - 17 - 1000
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].second.rfind("-497", 0), 0u) << EvDescribe(rows);
  key("Escape");
}

}  // namespace
