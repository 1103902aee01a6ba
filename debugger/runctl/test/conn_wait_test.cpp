// The wait control page: shown only live on a wait-control target, the
// level to index mapping, and the live write.
#include "conn/waitpage.h"

#include "conn/sheet.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

class WaitPageTest : public ConnTest {
 protected:
  void WaitTarget() {
    host.item1 = 0x1000;
    host.word0 = 3;
  }
  FakePartners partners;
};

TEST_F(WaitPageTest, LevelsAndEntriesMap) {
  const struct {
    LONG level;
    int index;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {7, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(rc::WaitIndexOfLevel(c.level), c.index) << c.level;
  EXPECT_EQ(rc::WaitLevelOfIndex(0), 0);
  EXPECT_EQ(rc::WaitLevelOfIndex(1), 2);
  EXPECT_EQ(rc::WaitLevelOfIndex(2), 3);
}

TEST_F(WaitPageTest, OtherProfileShowsAnEmptyPageAndChangesNothing) {
  WaitTarget();
  host.debugMode = true;
  partners.levels["WaitControl"] = 2;
  rc::CSelectWait page(host, partners, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page.GetSafeHwnd(), rc::IDC_WAIT_LIST)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page.GetSafeHwnd(), rc::IDC_WAIT_LABEL)));
  });
  EXPECT_TRUE(partners.calls.empty());
  EXPECT_TRUE(host.writes.empty());
  EXPECT_FALSE(host.modified);
}

TEST_F(WaitPageTest, LevelOneShowsTheFirstEntryWhichWritesZero) {
  WaitTarget();
  host.debugMode = true;
  partners.levels["WaitControl"] = 1;
  rc::CSelectWait page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(ComboItems(p, rc::IDC_WAIT_LIST).size(), 3u);
    EXPECT_EQ(ComboSelection(p, rc::IDC_WAIT_LIST), 0);
  });
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetDebugLevel(WaitControl,0)"}));
  EXPECT_TRUE(host.modified);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(WaitPageTest, FailedWriteIsReportedAndStillMarksTheProfile) {
  WaitTarget();
  host.debugMode = true;
  partners.levels["WaitControl"] = 0;
  partners.setLevelResult = E_FAIL;
  rc::CSelectWait page(host, partners, host.activeProfile);
  zt::AnswerMessageBoxes({IDOK});
  RunSheet({&page}, [&](HWND) { SendDlgItemMessageA(page.GetSafeHwnd(), rc::IDC_WAIT_LIST, CB_SETCURSEL, 2, 0); });
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetDebugLevel(WaitControl,3)"}));
  EXPECT_TRUE(host.modified);
}

}  // namespace
}  // namespace conntest
