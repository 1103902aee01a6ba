// The flash ROM page, the external flash device dialog and the two
// password dialogs as they are drawn.
#include "conn/boardpassword.h"
#include "conn/c1dialogs.h"
#include "conn/extflashdlg.h"
#include "conn/flashpage.h"
#include "conn_paint_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

class IdleFlashTarget : public rc::FlashPasswordTarget {
 public:
  HRESULT PasswordCheck(SHORT& on) override { return on = 1, S_OK; }
  HRESULT GetFlashMode(LONG& mode) override { return mode = 2, S_OK; }
  HRESULT SetFlashMode(LONG) override { return S_OK; }
  HRESULT GetFlashSecurityStatus(SHORT& status) override { return status = 0, S_OK; }
  HRESULT SetFlashPassword(ULONG, ULONG, const std::vector<BYTE>*) override { return S_OK; }
  HRESULT EraseFlash() override { return S_OK; }
};

class IdleFlashUi : public rc::FlashPasswordUi {
 public:
  void Show(UINT) override {}
  bool Ask(UINT) override { return false; }
  bool ConfirmErase() override { return false; }
  INT_PTR RunPasswordDialog(rc::FlashPasswordSequence&) override { return IDCANCEL; }
};

class FlashPaintTest : public ConnPaintFixture {
 protected:
  void TearDown() override {
    rc::FreeExternalFlashList();
    ConnPaintFixture::TearDown();
  }
  void ShowDialog(CDialog& dialog, const char* name, const std::function<void(HWND)>& before = {}) {
    zt::ModalHookScope hook([&](HWND window) {
      if (before) before(window);
      EXPECT_TRUE(Matches(window, name));
      zui::PressDialogButton(window, IDCANCEL);
    });
    dialog.DoModal();
  }
  FakePartners partners;
};

// Live: internal flash written and compared, external flash in use with
// DEV1 in the 16-bit mode and options 1 and 3.
TEST_F(FlashPaintTest, FlashRomPage) {
  host.debugMode = true;
  host.AddArea("rom", "0x0000", "0x8000", "ifromc");
  host.AddArea("ext", "0x8000", "0x8000", "ufrom");
  partners.flash.devices = {FlashDevice("DEV1", "32", 3)};
  const std::string text = "0x8000 - 0xffff - ufrom";
  host.Set(host.activeProfile, "Program", "LoadFlashWrite", "1");
  host.Set(host.activeProfile, "Program", "LoadFlashCompare", "1");
  host.Set(host.activeProfile, "ExternalFlashROM", "Use", "1");
  host.Set(host.activeProfile, "ExternalFlashROM", "LastActiveProfile", text);
  host.Set(host.activeProfile, "ExternalFlashROM", text, "DEV1,0x2,1,,0x1,0x0,0x1");
  rc::CSelectFlashROM page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND sheet) { EXPECT_TRUE(Matches(sheet, "flash_page.png")); });
}

// Modifying DEV1: its values and the algorithm list of RomBurn.ini.
TEST_F(FlashPaintTest, ExternalFlashDeviceDialog) {
  partners.flash.devices = {FlashDevice("DEV1", "544", 2, 1, "8*4|2*32|7*64")};
  rc::LoadExternalFlashList(host, partners);
  rc::CExternalFlashAddModifyDialog dialog(host, partners, "DEV1");
  ShowDialog(dialog, "external_flash_device.png");
}

TEST_F(FlashPaintTest, C1PasswordDialog) {
  IdleFlashTarget target;
  IdleFlashUi ui;
  rc::FlashPasswordSequence sequence(host, target, ui);
  sequence.entry.firstText = "0x100";
  sequence.entry.secondText = "0x200";
  sequence.entry.codeText = "abcdefgh";
  sequence.entry.remember = 1;
  rc::CSelectBrixKavelC1PassDlg dialog(host, sequence);
  ShowDialog(dialog, "c1_password_dialog.png");
}

TEST_F(FlashPaintTest, BoardPasswordDialog) {
  rc::CalderCheck check;
  check.erase = [] {};
  rc::CCalderPasswordDialog dialog(host, check);
  ShowDialog(dialog, "board_password_dialog.png", [](HWND window) {
    SetDlgItemTextA(window, rc::IDC_CALDER_WORD0, "12345678");
    SetDlgItemTextA(window, rc::IDC_CALDER_WORD1, "9abcdef0");
  });
}

}  // namespace
}  // namespace conntest
