// The application's settings: line-style texts, grid sizes below 1, the
// defaults of missing values, the print options, and the I4 edition's name
// of the first category stored under the common one.
#include "timeline/settings.h"

#include <gtest/gtest.h>

#include "testkit/sandbox.h"
#include "win/registry.h"

namespace timeline {
namespace {

// The base set-up runs before the application is made and the application is reset before the base
// tear-down, so the sandbox stands for the whole life of the object that reads and writes the
// profile.
class Settings : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app = std::make_unique<CWinApp>("TimelineScope");
    // With a registry key set, the profile calls go to the registry and no longer to an INI file.
    app->SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
  }
  void TearDown() override {
    app.reset();
    zt::SandboxTest::TearDown();
  }
  std::unique_ptr<CWinApp> app;
};

TEST_F(Settings, LineStyleTextsGiveStyleAndColourOrTheDefault) {
  const struct {
    const char* text;
    bool parses;
    int style;
    COLORREF color;
  } cases[] = {{"2 ff", true, 2, 0x0000FF}, {"6 ff0000", true, 6, 0xFF0000},
               {"2", false, 0, 0},          {"", false, 0, 0},
               {"x y", false, 0, 0},        {"0 0", true, 0, 0}};
  for (const auto& c : cases) {
    // The starting colour and style match no case's expected values, so a parse that returns true
    // without filling the line fails the checks below.
    LineStyle line{0x123456, 5};
    EXPECT_EQ(ParseLineStyle(c.text, &line), c.parses) << c.text;
    if (c.parses) {
      EXPECT_EQ(line.style, c.style) << c.text;
      EXPECT_EQ(line.color, c.color) << c.text;
    }
  }
  app->WriteProfileString("ViewSettings\\LineStyles", "Scheduling", "2 ff");
  // A style without a colour does not parse, so this category falls back to its default line while
  // Scheduling keeps its stored one.
  app->WriteProfileString("ViewSettings\\LineStyles", "Unknown", "2");
  const ViewOptions o = ReadViewSettings(*app);
  EXPECT_EQ(o.lines[kLineScheduling].style, 2);
  // A COLORREF holds red in its low byte, so the hexadecimal "ff" is red and "ff0000" is blue.
  EXPECT_EQ(o.lines[kLineScheduling].color, RGB(255, 0, 0));
  EXPECT_EQ(o.lines[kLineUnknown].style, ViewOptions::DefaultLine(kLineUnknown).style);
  EXPECT_EQ(o.lines[kLineUnknown].color, ViewOptions::DefaultLine(kLineUnknown).color);
  EXPECT_EQ(FormatLineStyle(o.lines[kLineScheduling]), "2 ff");
}

TEST_F(Settings, AnEmptyRegistryGivesTheGridShownAndGridSizesBelowOneReadOne) {
  ViewOptions empty = ReadViewSettings(*app);
  EXPECT_TRUE(empty.showGrid);
  EXPECT_EQ(empty.gridX, 10);
  EXPECT_EQ(empty.gridY, 10);
  // A missing size reads as 10, a stored 0 as 1. The registry keeps -5 as 0xFFFFFFFB, which must
  // be compared as a signed number to end at 1.
  for (int value : {0, -5}) {
    app->WriteProfileInt("ViewSettings", "GridSize.x", value);
    app->WriteProfileInt("ViewSettings", "GridSize.y", value);
    const ViewOptions o = ReadViewSettings(*app);
    EXPECT_EQ(o.gridX, 1) << value;
    EXPECT_EQ(o.gridY, 1) << value;
  }
  const PrintOptions none = ReadPrintSettings(*app);
  EXPECT_EQ(none.printObjAll + none.printScaleAll + none.alignPageBreak, 0);
}

TEST_F(Settings, WrittenSettingsReadBackUnderTheCommonCategoryNames) {
  ViewOptions o = ViewOptions::Defaults();
  // The colour is written in lower-case hexadecimal without leading zeros: 0x00AB12 with style 3
  // becomes "3 ab12".
  o.lines[kLineSystemCall] = {0x00AB12, 3};
  o.showGrid = FALSE;
  o.gridX = 7;
  WriteViewSettings(*app, o);
  WritePrintSettings(*app, {1, 0, 1});
  EXPECT_EQ(app->GetProfileString("ViewSettings\\LineStyles", "System Call", ""), "3 ab12");
  // Getting the fallback "none" back proves that no value was stored under the I4 name; only the
  // name given by LineCategoryName depends on the edition.
  EXPECT_EQ(app->GetProfileString("ViewSettings\\LineStyles", "Service Call", "none"), "none");
  const ViewOptions back = ReadViewSettings(*app);
  EXPECT_EQ(back.lines[kLineSystemCall].color, 0x00AB12u);
  EXPECT_FALSE(back.showGrid);
  EXPECT_EQ(back.gridX, 7);
  const PrintOptions p = ReadPrintSettings(*app);
  EXPECT_EQ(p.printObjAll, 1);
  EXPECT_EQ(p.alignPageBreak, 1);
  EXPECT_STREQ(LineCategoryName(kLineSystemCall, kRtosQuorI4), "Service Call");
  EXPECT_STREQ(LineCategoryName(kLineSystemCall, kRtosQuor), "System Call");
  EXPECT_STREQ(LineCategoryName(kLineHandlerInterrupted), "Handler(Interrupted)");
}

}  // namespace
}  // namespace timeline
