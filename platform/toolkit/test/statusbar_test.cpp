// SECStatusBar: pane sets, added panes, shared panes, and what the bar
// shows for the current set.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "testkit/sandbox.h"
#include "toolkit/statusbar.h"

namespace {

constexpr UINT ID_LINE = 41001;
constexpr UINT ID_COL = 41002;
constexpr UINT ID_MODE = 41003;

bool StatusBarStrings(HINSTANCE, UINT id, std::string& text) {
  static const std::map<UINT, std::string> strings = {
      {ID_LINE, "Ln 00000"}, {ID_COL, "Col 000"}, {ID_MODE, "OVR"}, {ID_INDICATOR_CAPS, "CAP"}};
  auto it = strings.find(id);
  if (it == strings.end()) return false;
  text = it->second;
  return true;
}

const std::string kPad(100, ' ');

class ToolkitStatusBar : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zmfc::SetStringLoader(StatusBarStrings);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    hwnd = frame->m_hWnd;
    ASSERT_TRUE(bar.CreateEx(frame, 0x800, 0x50008200, 0xE801));
    EXPECT_EQ(bar.GetCurrentSet(), -1);
    // The frame's first set: the message pane alone, no shared panes.
    const UINT first[] = {0};
    ASSERT_TRUE(bar.SetIndicatorsEx(-1, first, 1, FALSE));
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    zmfc::SetStringLoader(keptLoader_);
    zt::SandboxTest::TearDown();
  }
  // The loader the library installed, put back for the cases after this one.
  const zmfc::StringLoader keptLoader_ = zmfc::GetStringLoader();
  // What the control shows in a part.
  std::string Shown(int part) {
    char text[512] = {};
    bar.SendMessage(SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::string Tip(int part) {
    char tip[256] = {};
    bar.SendMessage(SB_GETTIPTEXTA, MAKEWPARAM(part, sizeof tip), reinterpret_cast<LPARAM>(tip));
    return tip;
  }
  int Parts() { return static_cast<int>(bar.SendMessage(SB_GETPARTS, 0, 0)); }
  const SECStatusBar::PaneInfo& Pane(int set, int index) {
    return bar.GetSet(set)->panes.at(static_cast<size_t>(index));
  }

  CFrameWnd* frame = nullptr;
  HWND hwnd;
  SECStatusBar bar;
  const UINT editor[3] = {0, ID_LINE, ID_COL};
  const UINT debug[2] = {0, ID_MODE};
};

TEST_F(ToolkitStatusBar, SetsSwitchAndShowTextsSetWhileHidden) {
  ASSERT_TRUE(bar.SetIndicatorsEx(1, editor, 3));
  ASSERT_TRUE(bar.SetIndicatorsEx(2, debug, 2));
  EXPECT_EQ(bar.GetCurrentSet(), -1);  // defining does not switch
  EXPECT_EQ(Parts(), 1);

  ASSERT_TRUE(bar.RestorePane(1));
  EXPECT_EQ(bar.GetCurrentSet(), 1);
  EXPECT_EQ(Parts(), 3);
  EXPECT_EQ(Shown(1), "Ln 00000" + kPad);
  EXPECT_EQ(bar.GetItemID(2), ID_COL);

  // Set 2 is not current: its text is kept, the bar is not touched.
  ASSERT_TRUE(bar.SetPaneText(2, 1, "Running"));
  EXPECT_EQ(Shown(1), "Ln 00000" + kPad);
  ASSERT_TRUE(bar.SetPaneText(1, 1, "Ln 12"));
  EXPECT_EQ(Shown(1), "Ln 12" + kPad);

  ASSERT_TRUE(bar.RestorePane(2));
  EXPECT_EQ(Parts(), 2);
  EXPECT_EQ(Shown(1), "Running" + kPad);
  EXPECT_EQ(bar.GetItemID(1), ID_MODE);
  ASSERT_TRUE(bar.RestorePane(1));
  EXPECT_EQ(Shown(1), "Ln 12" + kPad);

  // Pane 0 is the message pane of every set: shown at once.
  bar.CStatusBar::SetPaneText(0, "Ready");
  ASSERT_TRUE(bar.RestorePane(2));
  EXPECT_EQ(Shown(0), "Ready");  // switching keeps the message
  ASSERT_TRUE(bar.SetPaneText(1, 0, "Building"));
  EXPECT_EQ(Shown(0), "Building" + kPad);

  EXPECT_FALSE(bar.RestorePane(7));
  EXPECT_EQ(bar.GetCurrentSet(), 2);
  EXPECT_FALSE(bar.SetPaneText(7, 1, "x"));
  EXPECT_FALSE(bar.SetPaneText(2, 2, "x"));  // past the set's panes

  // Redefining a set replaces it.
  ASSERT_TRUE(bar.SetIndicatorsEx(2, editor, 3));
  EXPECT_EQ(bar.GetSet(2)->panes.size(), 3u);
  EXPECT_EQ(Shown(1), "Ln 00000" + kPad);  // the current set was shown again
}

TEST_F(ToolkitStatusBar, AddedPanesComeFirstAndIndicatorsMoveRight) {
  ASSERT_TRUE(bar.SetIndicatorsEx(1, editor, 3));
  ASSERT_TRUE(bar.RestorePane(1));
  const int width0 = Pane(1, 0).width;
  const int rightLine = Pane(1, 1).right;

  ASSERT_TRUE(bar.AddPane(1, 40));
  ASSERT_TRUE(bar.AddPane(1, 30));
  const auto* set = bar.GetSet(1);
  ASSERT_EQ(set->panes.size(), 5u);
  EXPECT_EQ(set->panes[1].width, 40);
  EXPECT_EQ(set->panes[2].width, 30);
  EXPECT_EQ(set->panes[3].nID, ID_LINE);  // the indicators moved right
  EXPECT_EQ(set->panes[4].nID, ID_COL);
  EXPECT_EQ(set->panes[0].width, std::max(0, width0 - 70));
  EXPECT_EQ(set->panes[2].right, set->panes[1].right + 30);
  EXPECT_EQ(set->panes[3].right, rightLine);  // indicators keep their edges
  EXPECT_EQ(Tip(1), SECStatusBar::kNewPaneTip);
  EXPECT_EQ(Tip(2), "set your tip text");
  EXPECT_EQ(Parts(), 5);

  // Deleting: pane 0, past the end and the only pane are refused.
  struct Case {
    int set;
    int index;
    BOOL ok;
  };
  const UINT one[] = {0};
  ASSERT_TRUE(bar.SetIndicatorsEx(3, one, 1));
  const Case cases[] = {{1, 0, FALSE}, {1, 5, FALSE}, {3, 0, FALSE}, {9, 1, FALSE}, {1, 1, TRUE}};
  for (const Case& c : cases) EXPECT_EQ(bar.DelPane(c.set, c.index), c.ok) << c.set << "/" << c.index;
  EXPECT_EQ(bar.GetSet(1)->panes.size(), 4u);
  EXPECT_EQ(Pane(1, 1).width, 30);
  EXPECT_EQ(Parts(), 4);

  // Added later, a pane still goes after the added ones.
  ASSERT_TRUE(bar.AddPane(1, 20));
  EXPECT_EQ(Pane(1, 2).width, 20);
  EXPECT_EQ(Pane(1, 3).nID, ID_LINE);

  // An indicator of the set removed: the next added pane still lands
  // before the remaining indicator.
  ASSERT_TRUE(bar.DelPane(1, 3));
  ASSERT_TRUE(bar.AddPane(1, 10));
  EXPECT_EQ(Pane(1, 3).width, 10);
  EXPECT_EQ(Pane(1, 4).nID, ID_COL);
}

TEST_F(ToolkitStatusBar, SharedPanesEndEverySet) {
  ASSERT_TRUE(bar.SetIndicatorsEx(1, editor, 3));
  ASSERT_TRUE(bar.SetIndicatorsEx(2, debug, 2));
  ASSERT_TRUE(bar.RestorePane(1));

  ASSERT_TRUE(bar.AddPaneShare("Target", 60));
  EXPECT_FALSE(bar.AddPaneShare("Target", 10));  // a name once only
  EXPECT_EQ(bar.GetShareCount(), 1);
  for (int set : {-1, 1, 2}) {
    const auto& last = bar.GetSet(set)->panes.back();
    EXPECT_EQ(last.text, "Target") << set;
    EXPECT_EQ(last.tip, SECStatusBar::kSharePaneTip);
    EXPECT_EQ(last.width, 60);
  }
  EXPECT_EQ(Shown(3), "Target" + kPad);
  EXPECT_EQ(Tip(3), "this is share pane");

  // A set defined later gets the shared pane too; added panes stay before it.
  const UINT more[] = {0, ID_INDICATOR_CAPS};
  ASSERT_TRUE(bar.SetIndicatorsEx(4, more, 2));
  EXPECT_EQ(bar.GetSet(4)->panes.back().text, "Target");
  ASSERT_TRUE(bar.AddPane(2, 25));
  EXPECT_EQ(Pane(2, 1).width, 25);
  EXPECT_EQ(bar.GetSet(2)->panes.back().text, "Target");

  ASSERT_TRUE(bar.SetPaneTextShare("Target", "sim"));
  EXPECT_EQ(bar.GetSet(2)->panes.back().text, "sim");
  EXPECT_EQ(Shown(3), "sim" + kPad);
  ASSERT_TRUE(bar.SetPaneStyleShare("Target", SBPS_POPOUT));
  EXPECT_EQ(bar.GetSet(1)->panes.back().nStyle, static_cast<UINT>(SBPS_POPOUT));
  EXPECT_FALSE(bar.SetPaneTextShare("Other", "x"));
  EXPECT_FALSE(bar.DelPaneShare("Other"));

  // A text wider than the pane widens it in every set, the panes before it
  // giving the room; a shorter text later keeps the width.
  const int before = Pane(1, 1).right, right = bar.GetSet(1)->panes.back().right;
  const std::string wide(20, 'W');
  ASSERT_TRUE(bar.SetPaneTextShare("Target", wide.c_str()));
  const int grown = zmfc::PaneTextWidth(wide.c_str());
  ASSERT_GT(grown, 60);
  for (int set : {-1, 1, 2, 4}) EXPECT_EQ(bar.GetSet(set)->panes.back().width, grown) << set;
  EXPECT_EQ(Pane(1, 1).right, before - (grown - 60));
  EXPECT_EQ(bar.GetSet(1)->panes.back().right, right);
  ASSERT_TRUE(bar.SetPaneTextShare("Target", "s"));
  EXPECT_EQ(bar.GetSet(1)->panes.back().width, grown);

  ASSERT_TRUE(bar.DelPaneShare("Target"));
  EXPECT_EQ(bar.GetShareCount(), 0);
  EXPECT_EQ(bar.GetSet(1)->panes.size(), 3u);
  EXPECT_EQ(bar.GetSet(2)->panes.size(), 3u);  // its added pane stays
  EXPECT_EQ(Parts(), 3);
}

TEST_F(ToolkitStatusBar, StylesTipsAndIcons) {
  ASSERT_TRUE(bar.SetIndicatorsEx(1, editor, 3));
  ASSERT_TRUE(bar.RestorePane(1));
  EXPECT_FALSE(bar.SetPaneStyle(1, 0, SBPS_POPOUT));  // not the message pane
  ASSERT_TRUE(bar.SetPaneStyle(1, 1, SBPS_POPOUT));
  ASSERT_TRUE(bar.SetPaneStyle(1, 1, SBPS_DISABLED));
  EXPECT_EQ(bar.GetPaneStyle(1), static_cast<UINT>(SBPS_POPOUT | SBPS_DISABLED));  // bits add up
  ASSERT_TRUE(bar.SetPaneStyle(1, 1, 0));
  EXPECT_EQ(bar.GetPaneStyle(1), 0u);  // 0 clears

  ASSERT_TRUE(bar.SetTipText(1, 2, "column"));
  EXPECT_EQ(Tip(2), "column");
  HICON icon = ::LoadIconA(HINSTANCE(), IDI_APPLICATION);
  ASSERT_TRUE(bar.SetIcon(1, 2, icon));
  EXPECT_EQ(HICON(static_cast<std::uint32_t>(bar.SendMessage(SB_GETICON, 2, 0))), icon);
  // Switching away and back shows the stored icon and tip again.
  ASSERT_TRUE(bar.RestorePane(-1));
  ASSERT_TRUE(bar.RestorePane(1));
  EXPECT_EQ(HICON(static_cast<std::uint32_t>(bar.SendMessage(SB_GETICON, 2, 0))), icon);
  EXPECT_EQ(Tip(2), "column");
  ASSERT_TRUE(bar.SetIcon(1, 2, HICON()));
  EXPECT_FALSE(Pane(1, 2).bIcon);
  EXPECT_FALSE(bar.SetIcon(1, 3, icon));
}

}  // namespace
