// Find next and Find previous on the chart: the search from the cursor,
// its wrap with a beep, "Not found." with the cursor kept, the direction
// following the command and the owner's row selected.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "timeline/finder.h"
#include "ui/msgbox.h"
#include "ui/zui.h"

namespace timeline::test {
namespace {

struct CriteriaFinder : ITrackFinder {
  FindCriteria criteria;
  int direction = 1;
  BOOL MatchEvent(const TrackEvent* e) override { return e && MatchFindCriteria(criteria, *e); }
  int GetDirection() const override { return direction; }
  void SetDirection(int d) override { direction = d; }
};

class ChartFind : public Chart {
 protected:
  void SetUp() override {
    Chart::SetUp();
    fake = std::make_unique<FakeDoc>();
    TrackObject* h = fake->Object(4, 40000, "Int");
    TrackObject* t = fake->Object(0, 1, "Main");
    fake->Event(t, 0, kEvTaskStatus, {1, 1});
    fake->Event(h, 5, kEvHandlerBegin, {40000, 4, 0});
    fake->Event(t, 6, kEvOther, {3});
    fake->Event(h, 9, kEvHandlerEnd, {40000, 4, 0});
    fake->Event(h, 20, kEvHandlerBegin, {40000, 4, 0});
    fake->Event(h, 24, kEvHandlerEnd, {40000, 4, 0});
    fake->Event(nullptr, 30, kEvOther, {8});
    CTrackObj* group = fake->Group(fake->All(), "Handlers", TRUE);
    handlerNode = fake->Ref(group, 4, 40000);
    fake->Relate();
    ASSERT_NE(MakeFrame(fake.get()), nullptr);
    finder.criteria.page = kFindHandler;
    main->m_pFinder = &finder;
  }
  void TearDown() override {
    if (main) main->m_pFinder = nullptr;
    Chart::TearDown();
  }
  void Find(bool next) { chart->SendMessage(WM_COMMAND, next ? kCmdFindNext : kCmdFindPrevious); }
  CriteriaFinder finder;
  CTrackObj* handlerNode = nullptr;
};

TEST_F(ChartFind, FindNextVisitsEveryHandlerBeginAndEndThenWrapsWithABeep) {
  chart->MoveCursor(0);
  const unsigned beeps = zui::BeepCount();
  for (int want : {5, 9, 20, 24}) {
    Find(true);
    EXPECT_EQ(chart->m_nCursor, want);
  }
  EXPECT_EQ(zui::BeepCount(), beeps);
  Find(true);
  EXPECT_EQ(chart->m_nCursor, 5);
  EXPECT_EQ(zui::BeepCount(), beeps + 1);
  // The owner's row (an id past 16 bits) is selected.
  TreeNode* selected = tree->GetSelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(reinterpret_cast<CTrackObj*>(tree->GetItemData(selected)), handlerNode);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(ChartFind, FindPreviousFromTheFirstEventWrapsToTheLastAndSetsLeft) {
  chart->MoveCursor(5);
  const unsigned beeps = zui::BeepCount();
  Find(false);
  EXPECT_EQ(chart->m_nCursor, 24);
  EXPECT_EQ(zui::BeepCount(), beeps + 1);
  EXPECT_EQ(finder.direction, 0);
  Find(false);
  EXPECT_EQ(chart->m_nCursor, 20);
  Find(true);
  EXPECT_EQ(finder.direction, 1);
  EXPECT_EQ(chart->m_nCursor, 24);
}

TEST_F(ChartFind, NoMatchSaysNotFoundAndKeepsTheCursor) {
  finder.criteria.page = kFindSysdwn;
  chart->MoveCursor(9);
  zui::QueueMessageBoxAnswer(IDOK);
  Find(true);
  EXPECT_EQ(chart->m_nCursor, 9);
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not found.");
  // Without a finder the commands are disabled and do nothing.
  main->m_pFinder = nullptr;
  zmfc::TestCmdUI ui;
  ui.m_nID = kCmdFindNext;
  ui.DoUpdate(chart, TRUE);
  EXPECT_FALSE(ui.m_bEnabled);
  Find(true);
  EXPECT_EQ(chart->m_nCursor, 9);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
}

}  // namespace
}  // namespace timeline::test
