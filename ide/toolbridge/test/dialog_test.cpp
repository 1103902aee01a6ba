// The tool selection dialog: the found tools and the connected ones, the
// IDE's connect request from its button, and how it looks.
#include <gtest/gtest.h>

#include "dialog.h"
#include "fixture.h"
#include "gdi/raster.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "ui/commctrl.h"
#include "ui/queue.h"
#include "ui/snapshot.h"
#include "ui/zui.h"

namespace tbtest {
namespace {

int Rows(HWND dialog, int list) {
  return static_cast<int>(SendMessageA(GetDlgItem(dialog, list), LVM_GETITEMCOUNT, 0, 0));
}

class ToolBridgeDialog : public BridgeTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    BridgeTest::SetUp();
  }
  void TearDown() override {
    BridgeTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(ToolBridgeDialog, ListsFoundAndConnectedToolsAndConnectsTheSelectedOne) {
  Describe(0, "Chart tool", "ChartToolClass");
  Describe(1, "Trace tool", "TraceToolClass");
  LocalTool& chart = MakeTool("ChartToolClass");
  LocalTool& trace = MakeTool("TraceToolClass");
  Connect();
  StartSession();
  Deliver(trace.hwnd, Golden("connect.hex", trace.hwnd));
  ASSERT_TRUE(Info().server().findClient(trace.hwnd));
  bool shown = false;
  zt::ModalHookScope hook([&](HWND dialog) {
    shown = true;
    EXPECT_EQ(Rows(dialog, toolbridge::kFoundList), 1);
    EXPECT_EQ(Rows(dialog, toolbridge::kConnectedList), 1) << "a connected tool is listed only once";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, toolbridge::kConnectButton))) << "nothing selected";
    zui::PumpUntilIdle();
    zgdi::Image image;
    EXPECT_TRUE(zui::SnapshotWindow(dialog, &image));
    EXPECT_TRUE(zt::MatchesGolden(image, TOOLBRIDGE_TESTDATA, "tool_selection.png"));

    LVITEMA select{};
    select.stateMask = LVIS_SELECTED;
    select.state = LVIS_SELECTED;
    SendMessageA(GetDlgItem(dialog, toolbridge::kFoundList), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, toolbridge::kConnectButton)));
    SendMessageA(GetDlgItem(dialog, toolbridge::kConnectButton), BM_CLICK, 0, 0);
    ASSERT_EQ(chart.received.size(), 1u);
    EXPECT_EQ(chart.received[0].size(), 16u);
    EXPECT_EQ(Word(chart.received[0], 8), 0x202u);
    // The tool's answer connects it; the dialog refreshes.
    Deliver(chart.hwnd, Packet(chart.hwnd, 0x202, Word(chart.received[0], 12), {0}));
    zui::PumpUntilIdle();
    EXPECT_EQ(Rows(dialog, toolbridge::kFoundList), 0);
    EXPECT_EQ(Rows(dialog, toolbridge::kConnectedList), 2);

    // Disconnect of the first connected tool: the IDE's request, then the
    // tool is found again.
    SendMessageA(GetDlgItem(dialog, toolbridge::kConnectedList), LVM_SETITEMSTATE, 0,
                 reinterpret_cast<LPARAM>(&select));
    SendMessageA(GetDlgItem(dialog, toolbridge::kDisconnectButton), BM_CLICK, 0, 0);
    ASSERT_FALSE(trace.received.empty());
    EXPECT_EQ(Word(trace.received.back(), 8), 0x203u);
    EXPECT_FALSE(Info().server().findClient(trace.hwnd));
    EXPECT_EQ(Rows(dialog, toolbridge::kFoundList), 1);
    EXPECT_EQ(Rows(dialog, toolbridge::kConnectedList), 1);
    EndDialog(dialog, IDCANCEL);
  });
  ASSERT_EQ(command_->OnCommand(0x9800), S_OK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Info().server().findClient(chart.hwnd));
  ASSERT_EQ(chart.received.size(), 2u) << "then the version request";
  EXPECT_EQ(Word(chart.received[1], 8), 0x204u);
}

}  // namespace
}  // namespace tbtest
