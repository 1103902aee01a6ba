// The execution service hands its notifications to the debugger tree,
// which refreshes and keeps its states by them.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "doubles.h"
#include "mfc/frame.h"
#include "runctl/service.h"
#include "servicehost_fake.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree_fake.h"

namespace {

using runctl_test::EmptyValue;
using runctl_test::LongValue;

class TreeNotifyTest : public zt::SandboxTest {
 protected:
  HRESULT Notify(LONG id, VARIANT v1 = EmptyValue()) { return service_.OnNotify(id, v1, EmptyValue()); }
  runctl_test::FakePartners partners_;
  runctl_test::FakeServiceHost host_;
  runctl::Service service_{partners_, host_};
};

TEST_F(TreeNotifyTest, QueriesRefusedWhileAScriptRunsInDebugMode) {
  std::vector<std::tuple<LONG, LONG, bool>> seen;
  service_.treeNotify = [&](LONG id, LONG value, bool refused) { seen.emplace_back(id, value, refused); };
  Notify(4110);
  host_.connected = true;
  host_.scriptHostRunning = true;
  Notify(4111);
  Notify(0x2400, LongValue(6));
  EXPECT_EQ(seen, (std::vector<std::tuple<LONG, LONG, bool>>{{4110, 0, false}, {4111, 0, true}, {0x2400, 6, false}}));
}

TEST_F(TreeNotifyTest, NotificationsDriveTheTree) {
  treefake::Partners tree;
  tree.project = "C:\\w\\p.zbp";
  tree.active = "a.zdp";
  tree.events = {{101, {2, "bp", 0, 0, {}}}};
  CFrameWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
  runctl::CDebugView view(tree);
  ASSERT_TRUE(view.CreateView(&parent, CRect(0, 0, 400, 300), 100));
  service_.treeNotify = [&](LONG id, LONG value, bool refused) { view.OnServiceNotify(id, value, refused); };

  Notify(0x2008);
  HTREEITEM breakFolder = view.FindItemByKind(runctl::kBreakFolder);
  ASSERT_TRUE(breakFolder);
  EXPECT_FALSE(view.GetChildItem(breakFolder));
  tree.breakpoints = {101};
  Notify(0x2403, LongValue(3));
  EXPECT_FALSE(view.GetChildItem(breakFolder));
  Notify(0x2403, LongValue(4));
  EXPECT_TRUE(view.GetChildItem(breakFolder));
  tree.breakpoints.clear();
  Notify(0x2030);
  EXPECT_FALSE(view.GetChildItem(breakFolder));

  // Timers come with the session and go when it ends.
  tree.debugMode = true;
  tree.timerEnabled = true;
  Notify(0x2051);
  EXPECT_TRUE(view.FindItemByKind(runctl::kTimerFolder));
  tree.debugMode = false;
  Notify(0x2001);
  EXPECT_FALSE(view.FindItemByKind(runctl::kTimerFolder));

  // Run end: events, the sheet's map pages and timers.
  Notify(0x2011);
  EXPECT_EQ(tree.calls.back(), "UpdateMappingPages");

  // The states are saved before closing unless the query is refused.
  view.Expand(view.GetRootItem(), TVE_EXPAND);
  host_.connected = true;
  host_.scriptHostRunning = true;
  Notify(4110);
  EXPECT_TRUE(tree.writes.empty());
  host_.scriptHostRunning = false;
  tree.debugMode = true;
  Notify(4110);
  EXPECT_EQ(tree.files["a.zdp"]["DebugView/ActiveFolderProfileExpand"], "1");
  view.DestroyWindow();
}

}  // namespace
