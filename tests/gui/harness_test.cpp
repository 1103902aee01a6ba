// The harness itself on the real program: the inspection's menu items,
// real clicks and keys, screenshots that show what the display shows.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

class GuiHarness : public gui::GuiTest {};

TEST_F(GuiHarness, AClickOnAMenuBarItemOpensItsMenuAndEscapeClosesIt) {
  auto file = waitItem("menubar", "File");
  ASSERT_TRUE(file);
  click(*file);
  auto open = waitItem("menu", "Open...");
  ASSERT_TRUE(open);
  shot("file-menu");
  key("Escape");
  EXPECT_TRUE(waitUntil([](const gui::Tree& t) { return t.item("menu", "Open...") == nullptr; }, "the menu to close"));
  shot("closed");
}

// A look after input sees the program past it: the program has reached
// the mark the harness put behind the input, so the menu a key closed is
// gone from the very first look.
TEST_F(GuiHarness, ALookAfterInputSeesTheProgramPastIt) {
  auto file = waitItem("menubar", "File");
  ASSERT_TRUE(file);
  click(*file);
  ASSERT_TRUE(waitItem("menu", "Open..."));
  key("Escape");
  const gui::Tree after = tree();
  EXPECT_EQ(after.input, static_cast<long long>(inputMarksSent()));
  EXPECT_EQ(after.item("menu", "Open..."), nullptr) << after.describe();
  type("x");
  EXPECT_EQ(tree().input, static_cast<long long>(inputMarksSent()));
}

// The check of how a program ended, over a program that ends wrongly on
// purpose in each way the check looks for.
class GuiHarnessEnding : public gui::GuiTest {
 protected:
  GuiHarnessEnding() {
    program = ZELT_ENDING_PEER;
    frameTitle = "Ending Peer";
  }
};

TEST_F(GuiHarnessEnding, TheEndOfEachRunIsCheckedAndAFaultNamed) {
  struct Case {
    const char* word;
    const char* finding;  // part of the one finding expected; null: none
  } cases[] = {
    {"", nullptr},
    {"status", "run 2 ended with status 3"},
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer runs once the program ends by itself.
    {"leak", "LeakSanitizer: detected memory leaks"},
#endif
    {"hang", "did not end within"},
  };
  const gui::Seconds started = deadline;
  int run = 0;
  for (const Case& c : cases) {
    if (run++ > 0) {
      args = {c.word};
      restart();
    }
    // A program that never ends is given a shorter bound.
    deadline = std::string(c.word) == "hang" ? gui::Seconds(10) : started;
    const std::vector<std::string> findings = endAndCheckRuns();
    deadline = started;
    if (!c.finding) {
      EXPECT_TRUE(findings.empty()) << c.word << ": " << ::testing::PrintToString(findings);
      continue;
    }
    bool named = false;
    for (const std::string& f : findings) named = named || f.find(c.finding) != std::string::npos;
    EXPECT_TRUE(named) << c.word << ": " << ::testing::PrintToString(findings);
  }
}

// The check of the message boxes' titles, on descriptions as the
// inspection gives them: a box titled with a module's name or nothing
// fails the test; one titled with the program's name, and a dialog that is
// not a box, pass.
gui::Tree BoxTree(unsigned hwnd, const std::string& title, const std::string& extraChild = "") {
  const std::string h = std::to_string(hwnd);
  std::string text =
      "zelt-inspect 1\nwindow hwnd=" + h + " parent=0 class=\"#32770\" text=\"" + title +
      "\" visible=1\nwindow hwnd=" + std::to_string(hwnd + 1) + " parent=" + h +
      " class=\"Static\" text=\"Build anyway?\" id=65535 visible=1\nwindow hwnd=" + std::to_string(hwnd + 2) +
      " parent=" + h + " class=\"Button\" text=\"Yes\" id=6 visible=1\n" + extraChild + "end\n";
  gui::Tree t;
  EXPECT_TRUE(gui::ParseTree(text, &t)) << text;
  return t;
}

TEST(GuiBoxTitles, BoxesTitledWithAModulesNameOrNothingFail) {
  static gui::Tree runCtl, untitled;
  runCtl = BoxTree(100, "RunCtl");
  untitled = BoxTree(200, "");
  EXPECT_NONFATAL_FAILURE(gui::CheckMessageBoxCaptions(runCtl), "a message box titled \"RunCtl\"");
  EXPECT_NONFATAL_FAILURE(gui::CheckMessageBoxCaptions(untitled), "a message box titled \"\"");
  // Each box once: the same box met again is not reported again.
  gui::CheckMessageBoxCaptions(runCtl);
  gui::CheckMessageBoxCaptions(BoxTree(300, "Zelt"));
  gui::CheckMessageBoxCaptions(
      BoxTree(400, "", "window hwnd=410 parent=400 class=\"Edit\" text=\"\" id=13315 visible=1\n"));
}

// The screenshot writer's files read back as the image they were written
// from, as the general PNG writer's do, whatever the image's size and
// colours; an image that is empty or not filled by its pixels gives none.
TEST(GuiScreenshots, AWrittenScreenshotReadsBackAsItsImage) {
  auto image = [](int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    zgdi::Image im;
    im.width = width;
    im.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) im.pixels.push_back(colour(x, y));
    return im;
  };
  std::uint32_t seed = 12345;
  auto noise = [&](int, int) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 4) & 0xFFFFFFu;
  };
  const struct {
    const char* what;
    zgdi::Image image;
  } cases[] = {
      {"one pixel", image(1, 1, [](int, int) { return 0x123456u; })},
      {"each channel apart", image(3, 1, [](int x, int) { return 0xFFu << (8 * x); })},
      {"an odd width", image(7, 5, [](int x, int y) { return static_cast<std::uint32_t>(x * 37 + y * 1000); })},
      {"a screen's worth of one colour", image(1600, 1000, [](int, int) { return 0x000000u; })},
      {"noise", image(97, 13, noise)},
      {"a byte above the colour", image(4, 4, [](int x, int y) { return 0xFF000000u | (x * 64u) << 8 | y * 64u; })},
  };
  const std::string folder = ::testing::TempDir() + "/gui-screenshots-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fast = folder + "/fast.png", general = folder + "/general.png";
    ASSERT_TRUE(gui::WriteScreenshot(c.image, fast));
    ASSERT_TRUE(zgdi::WritePng(c.image, general));
    zgdi::Image fastBack, generalBack;
    std::string error;
    ASSERT_TRUE(zgdi::ReadPng(fast, &fastBack, &error)) << error;
    ASSERT_TRUE(zgdi::ReadPng(general, &generalBack, &error)) << error;
    EXPECT_EQ(fastBack.width, c.image.width);
    EXPECT_EQ(fastBack.height, c.image.height);
    EXPECT_EQ(fastBack.pixels, generalBack.pixels);
    std::vector<std::uint32_t> colours;
    for (std::uint32_t p : c.image.pixels) colours.push_back(p & 0xFFFFFFu);
    EXPECT_EQ(fastBack.pixels, colours);
  }
  zgdi::Image unfilled = image(4, 4, [](int, int) { return 0u; });
  unfilled.pixels.pop_back();
  for (const zgdi::Image& bad : {zgdi::Image{}, unfilled}) {
    const std::string path = folder + "/bad.png";
    EXPECT_FALSE(gui::WriteScreenshot(bad, path));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
