// The tool selection dialog: the found tools and the connected ones, the
// IDE's connect request from its button, and how it looks.
#include <gtest/gtest.h>

#include "dialog.h"
#include "fixture.h"
#include "gdi/raster.h"
#include "addin/appstub.h"
#include "idekit/debughelp.h"
#include "shell/htmlhelp.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "ui/commctrl.h"
#include "ui/queue.h"
#include "ui/snapshot.h"
#include "ui/zui.h"
#include "ui/messages.h"

namespace tbtest {
namespace {

// Asks the list view itself for its count, so the tests see what the dialog shows and not the
// add-in's own tables.
int Rows(HWND dialog, int list) {
  return static_cast<int>(SendMessageA(GetDlgItem(dialog, list), LVM_GETITEMCOUNT, 0, 0));
}

class ToolBridgeDialog : public BridgeTest {
 protected:
  // Drawing is switched on before the base makes the first window, and TearDown switches it off
  // only after the base has destroyed the windows.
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
  // Only the trace tool sends the connect packet. The chart tool has a description and a window
  // but no connection, so the dialog starts with one row in each list.
  Deliver(trace.hwnd, Golden("connect.hex", trace.hwnd));
  ASSERT_TRUE(Info().server().findClient(trace.hwnd));
  bool shown = false;
  // The hook runs while OnCommand further down is still inside the modal dialog. It must end the
  // dialog itself, or that call would not return.
  zt::ModalHookScope hook([&](HWND dialog) {
    shown = true;
    EXPECT_EQ(Rows(dialog, toolbridge::kFoundList), 1);
    EXPECT_EQ(Rows(dialog, toolbridge::kConnectedList), 1) << "a connected tool is listed only once";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, toolbridge::kConnectButton))) << "nothing selected";
    // Pending paint messages are handled first, so the snapshot shows the finished dialog. The
    // handles in the picture repeat from run to run because the fixture fixes where window values
    // start.
    zui::PumpUntilIdle();
    zgdi::Image image;
    EXPECT_TRUE(zui::SnapshotWindow(dialog, &image));
    EXPECT_TRUE(zt::MatchesGolden(image, TOOLBRIDGE_TESTDATA, "tool_selection.png"));

    LVITEMA select{};
    // LVM_SETITEMSTATE changes only the bits named in stateMask. The row is the message's wParam,
    // so the same structure serves for row 0 of both lists.
    select.stateMask = LVIS_SELECTED;
    select.state = LVIS_SELECTED;
    SendMessageA(GetDlgItem(dialog, toolbridge::kFoundList), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, toolbridge::kConnectButton)));
    SendMessageA(GetDlgItem(dialog, toolbridge::kConnectButton), BM_CLICK, 0, 0);
    ASSERT_EQ(chart.received.size(), 1u);
    // Sixteen bytes are the bare header: length, window, command and request number, four bytes
    // each. The command is therefore read at offset 8 and the number to echo at offset 12.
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
    // Row 0 of the connected list is the trace tool, which connected first.
    SendMessageA(GetDlgItem(dialog, toolbridge::kDisconnectButton), BM_CLICK, 0, 0);
    ASSERT_FALSE(trace.received.empty());
    EXPECT_EQ(Word(trace.received.back(), 8), 0x203u);
    // No answer from the tool has been delivered since the click, so the connection ends with the
    // request itself. The counts go from 0 and 2 back to 1 and 1.
    EXPECT_FALSE(Info().server().findClient(trace.hwnd));
    EXPECT_EQ(Rows(dialog, toolbridge::kFoundList), 1);
    EXPECT_EQ(Rows(dialog, toolbridge::kConnectedList), 1);
    EndDialog(dialog, IDCANCEL);
  });
  // The command opens the dialog and returns once the hook has ended it, so what follows sees the
  // state the dialog left behind.
  ASSERT_EQ(command_->OnCommand(0x9800), S_OK);
  // Without this check a dialog that did not open would pass, because the expectations in the hook
  // would not have run.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Info().server().findClient(chart.hwnd));
  ASSERT_EQ(chart.received.size(), 2u) << "then the version request";
  EXPECT_EQ(Word(chart.received[1], 8), 0x204u);
}

// A host that answers its help file's path, or fails the question.
class HelpHost : public zc::ComClass<HelpHost, zaddin::ApplicationStub> {
 public:
  HRESULT get_HelpFilePath(BSTR* path) override {
    // The failing answer leaves the caller's pointer untouched, so the caller has to go by the
    // result code.
    if (!answers) return E_FAIL;
    *path = zo::BstrFromAnsi(file);
    return S_OK;
  }
  bool answers = true;
  std::string file;
};

// A debugger page is shown from the file beside the host's help file; a
// host without a path still gets the page asked for.
TEST(DebugHelpPage, OpensThePageOfTheDebuggersHelpFileBesideTheHostsOne) {
  // With host false a null application is passed and the other fields play no part. The first row
  // turns Zelt.chm into Zelt_debug.chm, the second keeps Other.chm, and the rest leave nothing
  // before the "::".
  struct Case {
    bool host, answers;
    const char* file;
    const char* shown;
  };
  const Case cases[] = {
      {true, true, "C:\\Zelt\\Help\\Zelt.chm", "C:\\Zelt\\Help\\Zelt_debug.chm::\\html\\Page.htm"},
      {true, true, "D:\\Other.chm", "D:\\Other.chm::\\html\\Page.htm"},
      {true, true, "", "::\\html\\Page.htm"},
      {true, false, "C:\\Zelt\\Help\\Zelt.chm", "::\\html\\Page.htm"},
      {false, false, "", "::\\html\\Page.htm"},
  };
  for (const Case& c : cases) {
    auto host = zc::MakeObject<HelpHost>();
    host->answers = c.answers;
    host->file = c.file;
    // The log is shared by the whole process. Clearing it for each case makes the size of 1 below
    // count this call alone.
    zsh::ClearHtmlHelpLog();
    idekit::ShowDebugHelpPage(c.host ? static_cast<zaddin::IApplication*>(host.Get()) : nullptr, "Page.htm");
    const auto log = zsh::HtmlHelpLog();
    ASSERT_EQ(log.size(), 1u) << c.file;
    EXPECT_EQ(log[0].file, c.shown);
    EXPECT_EQ(log[0].command, UINT{HH_DISPLAY_TOPIC});
  }
}

TEST_F(ToolBridgeDialog, F1ShowsTheDialogsPage) {
  Connect();
  StartSession();
  zsh::ClearHtmlHelpLog();
  bool shown = false;
  zt::ModalHookScope hook([&](HWND dialog) {
    shown = true;
    HELPINFO info{};
    info.cbSize = sizeof info;
    // WM_HELP is what Windows sends for F1. It is sent and not posted, so the dialog has handled
    // it before EndDialog.
    SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EndDialog(dialog, IDCANCEL);
  });
  ASSERT_EQ(command_->OnCommand(0x9800), S_OK);
  ASSERT_TRUE(shown);
  const auto log = zsh::HtmlHelpLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].file, "::\\html\\EXTTOOL_DLG_Connect.htm") << "the test host's help path is empty";
}

}  // namespace
}  // namespace tbtest
