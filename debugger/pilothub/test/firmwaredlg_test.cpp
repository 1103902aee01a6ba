// The firmware-definition dialog and the definition file copied into the
// firmware folder.
#include <gtest/gtest.h>

#include "../src/firmwaredlg.h"
#include "manager_fixture.h"
#include "oleaut/bstr.h"
#include "testkit/shell.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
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

}  // namespace
}  // namespace phtest
