// Pictures of the views: the flow list with its current row, the data list
// in Hex, the operation message pane and the view list.
#include "appworld.h"
#include "gdi/raster.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"

namespace rltest {
namespace {

const std::string kGolden = RECORDLENS_GOLDEN_DIR;

class RlPictures : public RlLoggedApp {
 protected:
  void SetUp() override {
    // Rasterizing goes on before the base fixture sets up and off only after it has torn down, so
    // it covers the whole life of the application's windows.
    zgdi::SetRasterEnabled(true);
    RlLoggedApp::SetUp();
  }
  void TearDown() override {
    RlLoggedApp::TearDown();
    zgdi::SetRasterEnabled(false);
  }
  static zgdi::Image Snap(CWnd* window) {
    zgdi::Image image;
    // A failed snapshot is recorded without stopping the test, since a fatal assertion cannot be
    // used in a function that returns a value; the picture comparison still runs.
    EXPECT_TRUE(zui::SnapshotWindow(window->GetSafeHwnd(), &image));
    return image;
  }
  CComListView* OpenSized(int type, int width = 560) {
    CComListView* view = Open(type);
    // The size goes to the parent frame, whose whole area is pictured. A null view is passed on,
    // so the caller's cast and ASSERT_TRUE catch both a missing view and one of another type.
    if (view) view->GetParentFrame()->MoveWindow(0, 0, width, 180, TRUE);
    return view;
  }
};

TEST_F(RlPictures, TheFlowListWithItsCurrentRow) {
  Start("-log " + log);
  auto* flow = dynamic_cast<CIEListView*>(OpenSized(7));
  ASSERT_TRUE(flow);
  flow->SelectRow(1, 0, false);
  flow->UpdateWindow();
  EXPECT_TRUE(zt::MatchesGolden(Snap(flow->GetParentFrame()), kGolden, "flow_current_row.png"));
}

TEST_F(RlPictures, TheDataListInHex) {
  Start("-log " + log);
  auto* data = dynamic_cast<CDTListView*>(OpenSized(3, 720));
  ASSERT_TRUE(data);
  data->OnHex();
  data->SelectRow(2, 0, false);
  data->UpdateWindow();
  EXPECT_TRUE(zt::MatchesGolden(Snap(data->GetParentFrame()), kGolden, "data_hex.png"));
}

TEST_F(RlPictures, TheMessagePaneAndTheViewList) {
  // Written before Start, so that the settings are in place when the application comes up.
  sandbox().writeFile("run/recordlens.ini",
                      "[Settings]\r\nVIEW_LIST=ON\r\nOPE_MESSAGE=ON\r\nViewList_Width=220\r\nOpeMsg_Height=140\r\n");
  Start("-log " + log);
  app->db.addMessage("WARN, Memory counter is unavailable");
  // With no window given, the loop empties the thread's queue, so messages already posted are
  // handled before the layout and the pictures.
  MSG msg{};
  while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  Frame().MoveWindow(0, 0, 800, 600, TRUE);
  Frame().RecalcLayout();
  // A hidden pane ends the test here, before any picture is compared.
  ASSERT_TRUE(Frame().opeMsg.IsVisible());
  ASSERT_TRUE(Frame().viewList.IsVisible());
  Frame().UpdateWindow();
  EXPECT_TRUE(zt::MatchesGolden(Snap(&Frame().opeMsg), kGolden, "message_pane.png"));
  EXPECT_TRUE(zt::MatchesGolden(Snap(&Frame().viewList), kGolden, "view_list.png"));
}

}  // namespace
}  // namespace rltest
