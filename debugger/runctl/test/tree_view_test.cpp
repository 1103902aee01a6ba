// The debugger tree: items, texts and images, folder fills, timers and the
// remembered expansion states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "timertext.h"
#include "tree/debugview.h"
#include "tree_fake.h"
#include "ui/commctrl.h"

namespace {

using runctl::CDebugView;

constexpr char kActive[] = "C:\\w\\prof\\a.zdp";

class TreeViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    partners.project = "C:\\w\\p.zbp";
    partners.active = "prof\\a.zdp";
    partners.activePath = kActive;
    partners.strings[11328] = "Unknown";
    partners.strings[11358] = "Main";
    partners.strings[11359] = "Lap";
    partners.files[kActive] = {
        {"Target/Type2", "Simulator"}, {"Connection/ConnectType", "2"}, {"Target/Processor", "VornD2"}};
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view));
    CDebugView::baseImageCount = 15;
    CDebugView::profileFolderExpanded = 0;
  }
  void TearDown() override {
    view.reset();
    parent.reset();
    zt::SandboxTest::TearDown();
  }
  HTREEITEM Item(DWORD kind, HTREEITEM start = HTREEITEM()) { return view->FindItemByKind(kind, start); }
  std::string Text(HTREEITEM item) { return std::string(view->GetItemText(item)); }
  std::vector<std::string> ChildTexts(HTREEITEM item) {
    std::vector<std::string> out;
    for (HTREEITEM c = view->GetChildItem(item); c; c = view->GetNextSiblingItem(c)) out.push_back(Text(c));
    return out;
  }
  UINT Overlay(HTREEITEM item) { return view->GetItemState(item, TVIS_OVERLAYMASK); }

  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<CDebugView> view;
};

TEST(TreeProfilePath, RelativePathsTakeTheProjectFolder) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"prof\\a.zdp", "C:\\w\\prof\\a.zdp"},
      {"a.zdp", "C:\\w\\a.zdp"},
      {"\\\\srv\\s\\b.zdp", "\\\\srv\\s\\b.zdp"},
      {"D:\\x\\c.zdp", "D:\\x\\c.zdp"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(runctl::CompleteProfilePath(c.path, "C:\\w\\p.zbp"), c.expected) << c.path;
}

TEST_F(TreeViewTest, ProfileTextsAndImages) {
  struct Case {
    treefake::Partners::Settings settings;
    const char* text;
    int image;
  } cases[] = {
      {{{"Target/Type2", "Simulator"}, {"Connection/ConnectType", "2"}, {"Target/Processor", "VornD2"}}, "a:SIM_2", 4},
      {{{"Target/Type2", "DebugMonitor"},
        {"Connection/ConnectType", "1"},
        {"Connection/Port", "COM"},
        {"Connection/Baud", "9600"}},
       "a:SIO1(9600)",
       3},
      {{{"Target/Type2", "InCircuitEmulator"},
        {"Connection/ConnectType", "1"},
        {"Connection/Port", "COM3"},
        {"Connection/Baud", "19200"},
        {"Target/Processor", "Kx"}},
       "a:SIO3(19200)_Kx",
       2},
      {{{"Target/Type2", "OnChipDebugEmulatorX"},
        {"Connection/ConnectType", "0"},
        {"Connection/HostName", "h1"},
        {"Connection/StandAloneConnect", "1"}},
       "a:LAN_h1",
       14},
      {{{"Target/Type2", "OnChipDebugEmulator"}, {"Connection/ConnectType", "3"}}, "a:USB", 12},
      {{{"Target/Type2", "simulator"}, {"Connection/ConnectType", "7"}}, "a:", 4},
      {{{"Target/Type2", "Other"}, {"Connection/TargetType2", "Vorn Security"}}, "Unknown(a)", 11},
      {{}, "Unknown(a)", 0},
  };
  for (const Case& c : cases) {
    partners.files["C:\\x\\a.zdp"] = c.settings;
    int image = -1;
    EXPECT_EQ(view->MakeProfileItemText("C:\\x\\a.zdp", image), c.text);
    EXPECT_EQ(image, c.image) << c.text;
  }
}

TEST_F(TreeViewTest, WholeTreeShowsActiveProfileAndProfileFolder) {
  partners.list = " prof\\a.zdp ; \\\\srv\\s\\b.zdp;";
  view->RefreshTree(0);
  HTREEITEM active = Item(runctl::kActiveProfileItem);
  ASSERT_TRUE(active);
  EXPECT_EQ(view->GetRootItem(), active);
  EXPECT_EQ(Text(active), "a:SIM_2");
  EXPECT_EQ(view->ImageOf(active), 4);
  EXPECT_EQ(Overlay(active), INDEXTOOVERLAYMASK(1));
  EXPECT_EQ(view->ShownProfile(), kActive);
  EXPECT_TRUE(Item(runctl::kBreakFolder, active));
  EXPECT_TRUE(Item(runctl::kEventFolder, active));
  EXPECT_FALSE(Item(runctl::kTimerFolder));

  HTREEITEM profiles = Item(runctl::kProfileFolder);
  ASSERT_TRUE(profiles);
  EXPECT_FALSE(view->GetNextSiblingItem(profiles));
  EXPECT_EQ(ChildTexts(profiles), (std::vector<std::string>{"a:SIM_2", "Unknown(b)"}));
  HTREEITEM first = view->GetChildItem(profiles);
  EXPECT_EQ(Overlay(first), INDEXTOOVERLAYMASK(1));
  EXPECT_EQ(Overlay(view->GetNextSiblingItem(first)), 0u);

  // No active profile and no list: both go.
  partners.active.clear();
  partners.list.clear();
  view->RefreshTree(0);
  EXPECT_FALSE(view->GetRootItem());
  EXPECT_EQ(view->ShownProfile(), "");
}

TEST_F(TreeViewTest, EventFoldersFillFromTheEventCommand) {
  partners.events = {
      {101, {2, "bp1", 3, 0, {}}},
      {102, {5, "OR1", 4, 0, {103, 0, 104}}},
      {103, {2, "m1", 1, 1, {}}},
      {104, {2, "m2", 1, 0, {}}},
  };
  for (ULONG e = 110; e < 115; ++e) partners.events[e] = {static_cast<LONG>(e - 110 < 4 ? e - 110 : 8), "k", 0, 0, {}};
  partners.events[120] = {7, "ev", 2, 0, {}};
  partners.breakpoints = {101, 0, 102};
  partners.topLevel = {110, 111, 112, 113, 114, 120};
  view->RefreshTree(0);
  HTREEITEM breakFolder = Item(runctl::kBreakFolder);
  EXPECT_EQ(ChildTexts(breakFolder), (std::vector<std::string>{"bp1", "OR1"}));
  HTREEITEM bp = Item(101, breakFolder);
  EXPECT_EQ(view->ImageOf(bp), 18);
  HTREEITEM connection = Item(102, breakFolder);
  EXPECT_EQ(ChildTexts(connection), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(view->GetItemUserState(Item(103, connection)), runctl::kDisabledItemState);
  EXPECT_EQ(view->GetItemUserState(Item(104, connection)), 0u);
  // Kinds 0, 1, 3 and 8 stay out of the event folder.
  HTREEITEM eventFolder = Item(runctl::kEventFolder);
  std::vector<DWORD> shown;
  for (HTREEITEM c = view->GetChildItem(eventFolder); c; c = view->GetNextSiblingItem(c))
    shown.push_back(static_cast<DWORD>(view->GetItemData(c)));
  EXPECT_EQ(shown, (std::vector<DWORD>{112, 120}));
  EXPECT_EQ(view->TopFolderOf(Item(103, connection)), breakFolder);

  // An unreadable breakpoint list leaves the break folder empty and the
  // event folder as it was.
  partners.breakpointListResult = E_FAIL;
  partners.topLevel.clear();
  view->RefreshTree(1);
  EXPECT_FALSE(view->GetChildItem(breakFolder));
  EXPECT_EQ(ChildTexts(eventFolder).size(), 2u);
}

TEST(TreeTimerText, ThousandsSeparators) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1234567.8", "1,234,567.8"}, {"123", "123"}, {"1234", "1,234"}, {"12345us", "12,345us"},
               {"0.12345", "0.12345"},       {"", ""},       {"abc", "abc"},    {"123456789", "123,456,789"}};
  for (const Case& c : cases) EXPECT_EQ(runctl::WithThousandsSeparators(c.in), c.out) << c.in;
  // The tree shows the unit apart from the number.
  const Case shown[] = {{"486cycle", "T = 486 cycle"},
                        {"12345.5us", "T = 12,345.5 us"},
                        {"1234", "T = 1,234"},
                        {"", "T = "},
                        {"us", "T = us"}};
  for (const Case& c : shown) EXPECT_EQ(runctl::ShownTimerLine("T", c.in), c.out) << c.in;
}

TEST(TreeTimerText, LapDetailValues) {
  EXPECT_EQ(runctl::SplitLapDetailValues("0|a|b|c|d|e|f")[5], "f");
  for (const char* bad : {"1|a|b|c|d|e|f", "0|a|b", "", "x|a|b|c|d|e|f"}) {
    const auto values = runctl::SplitLapDetailValues(bad);
    for (const auto& v : values) EXPECT_EQ(v, "0") << bad;
  }
}

TEST_F(TreeViewTest, TimerFolderFillsWhenOpened) {
  partners.debugMode = true;
  partners.timerEnabled = true;
  partners.lapTimers = 1;
  view->RefreshTree(0);
  HTREEITEM timers = Item(runctl::kTimerFolder);
  ASSERT_TRUE(timers);
  // Collapsed: the items exist with empty texts.
  EXPECT_EQ(ChildTexts(timers), (std::vector<std::string>{"", ""}));
  view->OnTimerFolderExpanding();
  // One lap timer: no number in the labels.
  EXPECT_EQ(ChildTexts(timers), (std::vector<std::string>{"Main = 1,234,567.8", "Lap = 123,451"}));

  partners.lapTimers = 2;
  view->OnTimerFolderExpanding();
  EXPECT_EQ(ChildTexts(timers),
            (std::vector<std::string>{"Main   = 1,234,567.8", "Lap 1 = 123,451", "Lap 2 = 123,452"}));

  partners.timerEnabled = false;
  view->RefreshTree(2);
  EXPECT_FALSE(Item(runctl::kTimerFolder));
}

TEST_F(TreeViewTest, LapDetailLines) {
  partners.debugMode = true;
  partners.timerEnabled = true;
  partners.lapTimers = 1;
  partners.config["Timer/ExpandLapTimer"] = 1;
  partners.strings[11480] = "D1";
  partners.strings[11481] = "D6";
  partners.strings[11482] = "D4";
  partners.strings[11483] = "D5";
  view->RefreshTree(0);
  HTREEITEM lap = Item(11, Item(runctl::kTimerFolder));
  ASSERT_TRUE(lap);
  EXPECT_EQ(ChildTexts(lap), (std::vector<std::string>{"", "", "", ""}));
  view->OnTimerFolderExpanding();
  EXPECT_EQ(Text(lap), "Lap = 2,000");
  EXPECT_EQ(ChildTexts(lap), (std::vector<std::string>{"D1 = 10,001", "D6 = 6,000", "D4 = 4,000", "D5 = 5,000"}));
  // Cycle-only display drops the lines.
  partners.config["Timer/MachineCycleDisp"] = 2;
  partners.clock = 0;
  view->OnTimerFolderExpanding();
  EXPECT_EQ(Text(lap), "Lap = ");
  EXPECT_FALSE(view->GetChildItem(lap));
}

TEST_F(TreeViewTest, GroupStatesUseTheFirstDigit) {
  partners.events = {{1, {4, "Sequence12 x", 0, 0, {2}}}, {2, {2, "m", 0, 0, {}}}, {3, {6, "AND", 0, 0, {2}}}};
  partners.breakpoints = {1, 3};
  view->RefreshTree(0);
  HTREEITEM breakFolder = Item(runctl::kBreakFolder);
  view->Expand(Item(runctl::kActiveProfileItem), TVE_EXPAND);
  view->Expand(breakFolder, TVE_EXPAND);
  view->Expand(Item(1, breakFolder), TVE_EXPAND);
  EXPECT_TRUE(view->SaveGroupExpand(runctl::kBreakFolder));
  EXPECT_EQ(partners.files[kActive]["DebugView/BreakpointSequencial1Expand"], "1");
  EXPECT_EQ(partners.files[kActive]["DebugView/BreakpointAND0Expand"], "0");
  // Nothing changed: nothing written.
  EXPECT_FALSE(view->SaveGroupExpand(runctl::kBreakFolder));

  // After a refresh the saved state comes back.
  view->RefreshTree(1);
  EXPECT_TRUE(view->IsExpanded(Item(1, breakFolder)));
  EXPECT_TRUE(view->IsExpanded(breakFolder));
}

TEST_F(TreeViewTest, ForcedSaveRewritesTheSection) {
  partners.events = {{1, {4, "Sequence1", 0, 0, {2}}}, {2, {2, "m", 0, 0, {}}}};
  partners.breakpoints = {1};
  view->RefreshTree(0);
  partners.files[kActive]["DebugView/BreakpointOR7Expand"] = "1";  // a connection that went
  view->Expand(Item(runctl::kActiveProfileItem), TVE_EXPAND);
  EXPECT_TRUE(view->SaveTreeState(true));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetProfileModified", "DeleteProfileSection DebugView"}));
  auto& file = partners.files[kActive];
  EXPECT_EQ(file.count("DebugView/BreakpointOR7Expand"), 0u);
  EXPECT_EQ(file["DebugView/ActiveFolderProfileExpand"], "1");
  EXPECT_EQ(file["DebugView/BreakpointSequencial1Expand"], "0");
  EXPECT_EQ(file["DebugView/TimerFolderExpand"], "0");

  // Without SaveWindowState the profile is not marked; without a change
  // nothing is rewritten.
  partners.calls.clear();
  partners.config["Window/SaveWindowState"] = 0;
  view->Expand(Item(runctl::kActiveProfileItem), TVE_COLLAPSE);
  EXPECT_TRUE(view->SaveTreeState(true));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"DeleteProfileSection DebugView"}));
  partners.calls.clear();
  EXPECT_FALSE(view->SaveTreeState(true));
  EXPECT_TRUE(partners.calls.empty());
}

// A profile named before its first connection shows the unknown label; the
// connection writes the target's type and its profile-list notice with a
// start request names it; a notice without one leaves the label.
TEST_F(TreeViewTest, AConnectionsNoticeNamesTheTargetItLearned) {
  partners.files[kActive] = {};
  view->RefreshTree(0);
  ASSERT_EQ(Text(Item(runctl::kActiveProfileItem)), "Unknown(a)");
  partners.files[kActive] = {{"Target/Type2", "Simulator"}, {"Connection/ConnectType", "2"}};
  view->OnServiceNotify(0x2008, 0, false);
  EXPECT_EQ(Text(Item(runctl::kActiveProfileItem)), "Unknown(a)");
  view->OnServiceNotify(0x2008, -1, false);
  EXPECT_EQ(Text(Item(runctl::kActiveProfileItem)), "a:SIM");
  EXPECT_EQ(view->ImageOf(Item(runctl::kActiveProfileItem)), 4);
}

TEST_F(TreeViewTest, FolderStatesComeBackFromTheShownProfile) {
  partners.events = {{1, {2, "bp", 0, 0, {}}}};
  partners.breakpoints = {1};
  partners.files[kActive]["DebugView/BreakFolderPointExpand"] = "1";
  partners.files[kActive]["DebugView/ActiveFolderProfileExpand"] = "1";
  view->OnServiceNotify(0x2008, 0, false);
  EXPECT_TRUE(view->IsExpanded(Item(runctl::kActiveProfileItem)));
  EXPECT_TRUE(view->IsExpanded(Item(runctl::kBreakFolder)));
  // A connect saves the current states.
  view->Expand(Item(runctl::kBreakFolder), TVE_COLLAPSE);
  view->OnServiceNotify(0x2000, 0, false);
  EXPECT_EQ(partners.files[kActive]["DebugView/BreakFolderPointExpand"], "0");
}

TEST_F(TreeViewTest, ProfileFolderStateLivesInTheWorkspaceOptions) {
  partners.workspace = sandbox().root() + "/w/p.zbw";
  partners.list = "prof\\a.zdp";
  sandbox().writeFile("w/p.zbw", "");
  view->RefreshTree(0);
  HTREEITEM profiles = Item(runctl::kProfileFolder);
  view->Expand(profiles, TVE_EXPAND);
  EXPECT_TRUE(view->SaveProfileFolderExpand());
  EXPECT_FALSE(view->SaveProfileFolderExpand());
  EXPECT_NE(sandbox().readFile("w/p.zop").find("ProfileFolderExpand=1"), std::string::npos);
  // The profile itself holds nothing of it.
  EXPECT_EQ(partners.files[kActive].count("DebugView/ProfileFolderExpand"), 0u);

  // A fresh tree takes the state back.
  view->Expand(profiles, TVE_COLLAPSE);
  CDebugView::profileFolderExpanded = 0;
  EXPECT_TRUE(view->RestoreProfileFolderExpand(false));
  EXPECT_TRUE(view->IsExpanded(profiles));
  EXPECT_EQ(CDebugView::profileFolderExpanded, 1);

  // A workspace path that names a folder has no options file.
  for (const std::string& folder : {sandbox().root() + "/w", sandbox().root() + "/w/"}) {
    partners.workspace = folder;
    EXPECT_FALSE(view->SaveProfileFolderExpand()) << folder;
    EXPECT_FALSE(view->RestoreProfileFolderExpand(false)) << folder;
  }
  EXPECT_FALSE(sandbox().exists("w.zop"));
  EXPECT_FALSE(sandbox().exists("w/.zop"));
}

TEST_F(TreeViewTest, EventChangeRules) {
  partners.events = {{101, {2, "a", 0, 0, {}}}, {102, {2, "b", 0, 0, {}}}};
  partners.breakpoints = {101, 102};
  view->RefreshTree(0);
  EXPECT_FALSE(view->CanSetEvents(true));  // not in debug mode
  partners.debugMode = true;
  EXPECT_TRUE(view->CanSetEvents(true));
  partners.eventSensitive = 0;
  EXPECT_TRUE(view->CanSetEvents(true));
  EXPECT_FALSE(view->CanSetEvents(false));
  partners.eventSensitive = 1;
  partners.eventSetAnswer = S_FALSE;
  EXPECT_FALSE(view->CanSetEvents(false));

  EXPECT_FALSE(view->CanChangeSelectedEvents(true));  // nothing selected
  partners.changeable[101] = true;
  view->SetSelected(Item(101), TRUE);
  EXPECT_TRUE(view->CanChangeSelectedEvents(false));
  view->SetSelected(Item(102), TRUE);
  EXPECT_FALSE(view->CanChangeSelectedEvents(false));
  EXPECT_TRUE(view->CanChangeSelectedEvents(true));
  partners.stopped = false;
  EXPECT_FALSE(view->CanChangeSelectedEvents(true));
}

}  // namespace
