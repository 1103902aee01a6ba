// The common dialogs in the real IDE: File > Open... browses folders by
// double clicks and opens the typed name in the editor; File > Print
// Setup... chooses the PDF file through its Save As dialog and keeps it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "harness.h"

namespace {

using gui::Match;

class GuiCommonDialogs : public gui::GuiTest {
 protected:
  // A file below the program's home folder (where a dialog without a
  // folder of its own opens).
  void WriteHomeFile(const std::string& rel, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(root()) / "home" / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The dialog's control with that id.
  std::optional<gui::Window> Control(const gui::Window& dialog, long long id) {
    return waitWindow(Match().withId(id).inside(dialog));
  }
};

constexpr long long kNameBox = 0x480;   // edt1
constexpr long long kFileList = 0x460;  // lst1
constexpr long long kWhereBox = 0x483;  // edt4
constexpr long long kBrowse = 0x403;    // psh4

TEST_F(GuiCommonDialogs, OpenBrowsesByDoubleClickAndOpensTheTypedName) {
  WriteHomeFile("proj/sub/inner.c", "int inner;\n");
  WriteHomeFile("proj/top.c", "int top;\n");
  ASSERT_TRUE(menu("File>Open..."));
  const auto dialog = waitWindow(Match().withText("Open").topLevel());
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(Control(*dialog, kFileList));
  shot("open-dialog");

  const auto proj = waitItem("row", "proj");
  ASSERT_TRUE(proj);
  doubleClick(proj->rect.center());
  const auto sub = waitItem("row", "sub");
  ASSERT_TRUE(sub);
  shot("in-proj");
  doubleClick(sub->rect.center());
  ASSERT_TRUE(waitUntil([](const gui::Tree& t) { return t.item("row", "..") && !t.item("row", "sub"); },
                        "the list of folder sub"));
  shot("in-sub");

  // The name box is next after the list.
  key("Tab");
  ASSERT_TRUE(waitUntil(
      [&](const gui::Tree& t) {
        const gui::Window* name = t.find(Match().withId(kNameBox).inside(*dialog));
        return name && name->focused;
      },
      "the focus in the name box"));
  type("inner.c");
  ASSERT_TRUE(waitWindow(Match().withId(kNameBox).withText("inner.c").inside(*dialog)));
  shot("typed");
  key("Return");
  ASSERT_TRUE(waitGone(Match().withText("Open").topLevel()));
  // The editor shows the file: its window is titled with the file's path.
  ASSERT_TRUE(waitUntil(
      [](const gui::Tree& t) {
        for (const gui::Window& w : t.windows)
          if (w.visible && w.text.size() > 11 && w.text.compare(w.text.size() - 11, 11, "sub\\inner.c") == 0)
            return true;
        return false;
      },
      "an editor window for sub\\inner.c"));
  shot("opened");
}

TEST_F(GuiCommonDialogs, EscapeCancelsTheOpenDialog) {
  ASSERT_TRUE(menu("File>Open..."));
  ASSERT_TRUE(waitWindow(Match().withText("Open").topLevel()));
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Open").topLevel()));
  EXPECT_TRUE(mainFrame().enabled) << "the frame takes input again";
}

TEST_F(GuiCommonDialogs, PrintSetupChoosesThePdfFileAndKeepsIt) {
  ASSERT_TRUE(menu("File>Print Setup..."));
  const auto setup = waitWindow(Match().withText("Print Setup").topLevel());
  ASSERT_TRUE(setup);
  shot("print-setup");
  const auto browse = Control(*setup, kBrowse);
  ASSERT_TRUE(browse);
  click(*browse);
  const auto save = waitWindow(Match().withText("Print to PDF File").topLevel());
  ASSERT_TRUE(save);
  shot("file-chooser");
  type("listing");
  key("Return");
  ASSERT_TRUE(waitGone(Match().withText("Print to PDF File").topLevel()));
  ASSERT_TRUE(waitWindow(Match().withId(kWhereBox).withText("C:\\home\\listing.pdf").inside(*setup)));
  shot("file-chosen");
  const auto ok = waitWindow(Match().withText("OK").inside(*setup));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Print Setup").topLevel()));

  // The application keeps the printer's file for the next dialogs.
  ASSERT_TRUE(menu("File>Print Setup..."));
  const auto again = waitWindow(Match().withText("Print Setup").topLevel());
  ASSERT_TRUE(again);
  EXPECT_TRUE(waitWindow(Match().withId(kWhereBox).withText("C:\\home\\listing.pdf").inside(*again)));
  shot("kept");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().withText("Print Setup").topLevel()));
}

}  // namespace
