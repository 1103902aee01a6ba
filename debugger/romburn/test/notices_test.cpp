// The RAM-download and Kavel/C1 notices and their registry values.
#include "burn_fixture.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/registry.h"

namespace burntest {
namespace {

// Sends notifications to a connected module and collects the notices that open. The hook is a
// member, so it answers notices for the whole test.
class Notices : public BurnTest {
 protected:
  void SetUp() override {
    BurnTest::SetUp();
    ASSERT_TRUE(Connect());
  }
  // Every notice shown: its dialog, answered with the box set or not.
  std::vector<HWND> shown;
  bool dontShowAgain = false;
  // Members are built in the order of their declaration, and the hook uses shown and
  // dontShowAgain. It has to stay below them. The check box is set before OK, because the choice
  // is stored when the notice closes.
  zt::ModalHookScope hook{[this](HWND dialog) {
    shown.push_back(dialog);
    if (dontShowAgain) ::SendMessageA(::GetDlgItem(dialog, 10564), BM_SETCHECK, BST_CHECKED, 0);
    zui::ClickButton(::GetDlgItem(dialog, IDOK));
  }};
  // Returns 99 when the key or the value is missing and 98 when the type is not REG_DWORD. Both
  // differ from the 0 and 1 the tests store, so "not stored" cannot pass for a choice.
  static DWORD Stored(const char* value) {
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, romburn::kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 99;
    DWORD data = 99, size = sizeof data, type = 0;
    const bool read =
        RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!read) return 99;  // not stored
    return type == REG_DWORD ? data : 98;
  }
};

// The notice opens for code 0 while no script runs and no 1 is stored. Closing it with the box
// clear stores nothing, so it comes again; with the box set it stores 1 and stays away.
TEST_F(Notices, TheRamNoticeStoresTheChoiceAndIsNotShownAgain) {
  Notify(0x2024, CComVariant(SHORT{0}));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(99u, Stored("ComfirmRamDownload"));  // the box was not set
  // Another value, or a running script: no notice.
  Notify(0x2024, CComVariant(SHORT{1}));
  Notify(cuehost::kNotifyScriptStart, CComVariant());
  Notify(0x2024, CComVariant(SHORT{0}));
  Notify(cuehost::kNotifyScriptEnd, CComVariant());
  EXPECT_EQ(1u, shown.size());
  dontShowAgain = true;
  Notify(0x2024, CComVariant(SHORT{0}));
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(1u, Stored("ComfirmRamDownload"));
  Notify(0x2024, CComVariant(SHORT{0}));
  EXPECT_EQ(2u, shown.size());
  // A stored 0 brings it back.
  HKEY key{};
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, romburn::kRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                           &key, nullptr));
  const DWORD zero = 0;
  // The module is not told of this change. The notice returns, so the value is read again from the
  // registry when a notification arrives.
  RegSetValueExA(key, "ComfirmRamDownload", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  RegCloseKey(key);
  Notify(0x2024, CComVariant(SHORT{0}));
  EXPECT_EQ(3u, shown.size());
}

// Codes 0 and 1 bring the notice and 2 does not. The family is given in capitals here and still
// matches. The choice has a value of its own and leaves the RAM notice's value unset.
TEST_F(Notices, TheKavelC1NoticeComesForWritesAndErasesOnAKavelC1TargetOnly) {
  Notify(0x2026, CComVariant(LONG{0}));
  EXPECT_TRUE(shown.empty());  // not a Kavel/C1 target
  debugger->family = "KAVELC1";
  Notify(0x2026, CComVariant(LONG{2}));
  EXPECT_TRUE(shown.empty());  // a verify
  Notify(0x2026, CComVariant(LONG{1}));
  ASSERT_EQ(1u, shown.size());
  dontShowAgain = true;
  Notify(0x2026, CComVariant(LONG{0}));
  EXPECT_EQ(1u, Stored("ComfirmKavelC1FlashOpe"));
  Notify(0x2026, CComVariant(LONG{0}));
  EXPECT_EQ(2u, shown.size());
  EXPECT_EQ(99u, Stored("ComfirmRamDownload"));
}

TEST_F(Notices, TheTextOfTheLastFlashReportIsKept) {
  Notify(0x2750, CComVariant("0x1234"));
  EXPECT_EQ("0x1234", romburn::Burn().lastFlashText);
  Notify(0x2003, CComVariant());
  EXPECT_TRUE(romburn::Burn().definitions.empty());
}

}  // namespace
}  // namespace burntest
