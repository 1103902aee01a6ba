// The connection dialog: the chart tool windows of the settings' class,
// the selected one connected, and how it looks.
#include "cbfixture.h"
#include "gdi/raster.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "ui/commctrl.h"
#include "ui/queue.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "zipcdialog.h"

namespace cbtest {
namespace {

using namespace chartbridge;

int CbRows(HWND dialog) {
  return static_cast<int>(SendMessageA(GetDlgItem(dialog, kZipcWindowList), LVM_GETITEMCOUNT, 0, 0));
}

// The row travels in wParam and the column in iSubItem. The list view copies at most cchTextMax
// characters including the NUL, so a cell longer than 63 characters comes back cut.
std::string CbCell(HWND dialog, int row, int column) {
  char text[64] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(GetDlgItem(dialog, kZipcWindowList), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Drawing is switched on before the base SetUp and off after the base TearDown, so it covers the
// whole life of the windows. The fixed handle values must be chosen before the base SetUp as well,
// since the picture shows a handle.
class ChartBridgeDialog : public ChartBridgeTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    fixedWindowValues_ = true;
    ChartBridgeTest::SetUp();
  }
  void TearDown() override {
    ChartBridgeTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(ChartBridgeDialog, ListsTheChartWindowsAndConnectsTheSelectedOne) {
  CbChart& one = MakeChart("ZIPC_TEST", "Chart One");
  CbChart& two = MakeChart("ZIPC_TEST", "Chart Two");
  // Must not appear in the list, which is why two rows are expected from three windows.
  MakeChart("ZIPC_TEST_OTHER", "Other class");
  Connect();
  StartSession();
  // The checks inside the hook would be skipped silently if no dialog opened; this flag proves
  // that they ran.
  bool shown = false;
  // Runs while OnCommand is still inside the modal dialog, so it has to end by closing it. A
  // failed ASSERT leaves only this lambda and not the test.
  zt::ModalHookScope hook([&](HWND dialog) {
    shown = true;
    // Rows in the order of the search.
    ASSERT_EQ(CbRows(dialog), 2);
    // The search finds the newer window first, and row numbers follow this order: row 1 is Chart
    // One.
    ASSERT_EQ(Link().FoundWindows(), (std::vector<HWND>{two.hwnd, one.hwnd}));
    EXPECT_EQ(CbCell(dialog, 0, 0), "Chart Two");
    EXPECT_EQ(CbCell(dialog, 1, 0), "Chart One");
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%X", static_cast<unsigned>(one.hwnd));
    EXPECT_EQ(CbCell(dialog, 1, 1), handle);
    char cls[64] = {};
    GetWindowTextA(GetDlgItem(dialog, kZipcClassText), cls, sizeof cls);
    EXPECT_STREQ(cls, "ZIPC_TEST");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kZipcConnectButton))) << "nothing selected";
    LVITEMA select{};
    // stateMask names the bits that the message may change; without it the selected state would be
    // ignored.
    select.stateMask = LVIS_SELECTED;
    select.state = LVIS_SELECTED;
    // Selects the second row, so a dialog that simply took the first window would fail the checks
    // below.
    SendMessageA(GetDlgItem(dialog, kZipcWindowList), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kZipcConnectButton)));
    // Lets pending paint messages run, so the picture shows the selection and the enabled button.
    zui::PumpUntilIdle();
    zgdi::Image image;
    EXPECT_TRUE(zui::SnapshotWindow(dialog, &image));
    EXPECT_TRUE(zt::MatchesGolden(image, CHARTBRIDGE_TESTDATA, "connect_dialog.png"));
    // Comes last because it ends the dialog, after which its controls can no longer be asked.
    SendMessageA(GetDlgItem(dialog, kZipcConnectButton), BM_CLICK, 0, 0);
  });
  ASSERT_EQ(command_->OnCommand(ID_ZIPC_CONNECT), S_OK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(two.received.empty());
  ASSERT_EQ(one.received.size(), 1u);
  EXPECT_EQ(one.received[0], ZipcOwnRequest(0x1000, 1));
  // The test window sends no answer, so the link remains in the waiting state.
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTING);
  EXPECT_EQ(Link().ZipcWindow(), one.hwnd);
}

TEST_F(ChartBridgeDialog, WithoutWindowsOnlyCancelRemains) {
  Connect();
  StartSession();
  zt::ModalHookScope hook([&](HWND dialog) {
    EXPECT_EQ(CbRows(dialog), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kZipcConnectButton)));
    // Closes the dialog; with Connect disabled this is the way out that lets OnCommand return.
    SendMessageA(GetDlgItem(dialog, kZipcCancelButton), BM_CLICK, 0, 0);
  });
  ASSERT_EQ(command_->OnCommand(ID_ZIPC_CONNECT), S_OK);
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_IDEL);
}

}  // namespace
}  // namespace cbtest
