// The firmware-definition dialog and the definition file copied into the
// firmware folder.
#include <gtest/gtest.h>

#include "../src/firmwaredlg.h"
#include "manager_fixture.h"
#include "mfc/globals.h"
#include "oleaut/bstr.h"
#include "shell/htmlhelp.h"
#include "testkit/shell.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "win/pathmap.h"

namespace phtest {
namespace {

class FirmwareError : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    WriteConfig("pilothub.ini", "[ConfigFile]\nFirmwareFolder=Firmware\n");
    StartUp();
    BSTR folder = nullptr;
    imanager()->GetFirmwareFolder(&folder);
    firmware_ = zo::AnsiFromBstr(folder);
    SysFreeString(folder);
    sandbox().writeFile("defs/board.def", "definition");
    zui::ClearMessageBoxes();
  }
  // Shows the dialog, answers it with `button`, and keeps its message.
  HRESULT Show(const char* text, LONG flags, int button) {
    zt::ModalHookScope hook([&](HWND dialog) {
      char message[2048] = {};
      GetDlgItemTextA(dialog, 10344, message, sizeof message);
      shown_ = message;
      EndDialog(dialog, button);
    });
    return imanager()->ShowFirmwareError(CComBSTR(text), flags);
  }
  std::string Copied() {
    const std::string native = zw::ToNative(firmware_ + "\\board.def");
    FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return "<missing>";
    char buffer[64] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    return std::string(buffer, n);
  }

  std::string firmware_;
  std::string shown_;
};

// Two firmware dialogs made modeless from the component's resources.
struct CFirmDefErrDlgs {
  explicit CFirmDefErrDlgs(pilothub::CManager& manager)
      : first(manager, CString("Probe"), FALSE), second(manager, CString("Probe"), TRUE) {
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(pilothub::ResourceModule());
    first.Create(pilothub::CFirmDefErrDlg::IDD, nullptr);
    second.Create(pilothub::CFirmDefErrDlg::IDD, nullptr);
    AfxSetResourceHandle(previous);
  }
  ~CFirmDefErrDlgs() {
    first.DestroyWindow();
    second.DestroyWindow();
  }
  pilothub::CFirmDefErrDlg first, second;
};

TEST_F(FirmwareError, OkAndAChosenDefinitionCopyItIntoTheFirmwareFolder) {
  zt::AnswerFileDialog({"C:\\defs\\board.def"});
  EXPECT_EQ(Show("Probe", 0, IDOK), S_OK);
  EXPECT_EQ(Copied(), "definition");
  EXPECT_NE(shown_.find(pilothub::ResourceText(17750)), std::string::npos);
  EXPECT_NE(shown_.find(pilothub::ResourceText(17753)), std::string::npos);

  // The same file there already still counts as supplied.
  zt::AnswerFileDialog({"C:\\defs\\board.def"});
  EXPECT_EQ(Show("Probe", 0, IDOK), S_OK);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(FirmwareError, AFailedCopyIsToldAndAnswersFalse) {
  sandbox().writeFile("defs/board.def", "definition");
  zt::AnswerFileDialog({"C:\\defs\\board.def"});
  EXPECT_EQ(Show("Probe", 0, IDOK), S_OK);
  sandbox().writeFile("defs/board.def", "another definition");
  zt::AnswerFileDialog({"C:\\defs\\board.def"});
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(Show("Probe", 0, IDOK), S_FALSE);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(Copied(), "definition");
}

TEST_F(FirmwareError, CancellingTheDialogOrTheSelectionAnswersFalse) {
  EXPECT_EQ(Show("Probe", 0, IDCANCEL), S_FALSE);
  zt::AnswerFileDialog({});
  EXPECT_EQ(Show("Probe", 0, IDOK), S_FALSE);
  EXPECT_EQ(Copied(), "<missing>");
}

TEST_F(FirmwareError, TheOnChipEmulatorGetsItsCpuIdLine) {
  zt::AnswerFileDialog({});
  Show("OnChipDebugEmulator.Quor", 0, IDOK);
  char line[64];
  std::snprintf(line, sizeof line, pilothub::ResourceText(17622).c_str(), 0ul);
  EXPECT_NE(shown_.find(line), std::string::npos);
  EXPECT_EQ(shown_.find(pilothub::ResourceText(17751)), std::string::npos);
}

TEST_F(FirmwareError, TheDialogRunsModelessAndDisablesOnlyItself) {
  CFirmDefErrDlgs dialogs(manager());
  HWND window = dialogs.first.GetSafeHwnd(), other = dialogs.second.GetSafeHwnd();
  ASSERT_NE(window, HWND{});
  ASSERT_NE(other, HWND{});
  char message[2048] = {};
  GetDlgItemTextA(window, 10344, message, sizeof message);
  EXPECT_NE(std::string(message).find(pilothub::ResourceText(17750)), std::string::npos);
  EXPECT_NE(SendDlgItemMessageA(window, 10345, STM_GETICON, 0, 0), 0);

  dialogs.first.BeginModalState();
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_TRUE(IsWindowEnabled(other));
  dialogs.first.EndModalState();
  EXPECT_TRUE(IsWindowEnabled(window));

  zsh::ClearHtmlHelpLog();
  SendMessageA(window, WM_COMMAND, 9, 0);
  const auto help = zsh::HtmlHelpLog();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
  const std::string topic = "html\\Guide_Trouble_ConnectionFail.htm";
  ASSERT_GE(help[0].topic.size(), topic.size());
  EXPECT_EQ(help[0].topic.substr(help[0].topic.size() - topic.size()), topic);
}

}  // namespace
}  // namespace phtest
