// The RTOS settings sheet's pages through the sheet, as the settings
// command shows it: first use creates the registry keys with their
// defaults, OK writes the values back, the Vorn page writes STOPMD.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include "framework.h"
#include "kernelcodes.h"
#include "mfc/resscope.h"
#include "proppages.h"
#include "shell.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "win/registry.h"

namespace ovtest {
namespace {

DWORD RegistryNumber(const char* path, const char* name, bool& found) {
  HKEY key = nullptr;
  DWORD value = 0, size = sizeof value, type = 0;
  found = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) == ERROR_SUCCESS &&
          RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
  if (key) RegCloseKey(key);
  return value;
}

class PropPagesTest : public KernelTest {
 protected:
  // Shows the sheet; act runs on each page as it is shown, then the sheet closes with the button.
  void Show(int button, const std::function<void(HWND)>& act = nullptr) {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    zt::ModalHookScope hook([&](HWND sheet) {
      if (act) act(sheet);
      ::SendMessageA(sheet, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    osmo::ShowRtosProperties(0);
  }
};

TEST_F(PropPagesTest, FirstUseCreatesTheKeysWithTheirDefaults) {
  osmo::Shell().env.kernelKind = osmo::kKernelQuor;
  bool found = false;
  RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", "number of mail", found);
  ASSERT_FALSE(found);
  // Every page is shown once, so each creates its key.
  Show(IDCANCEL, [](HWND sheet) {
    for (int page = 0; page < 3; ++page) ::SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
  });
  EXPECT_EQ(128u, RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", "number of mail", found));
  EXPECT_TRUE(found);
  EXPECT_EQ(1u, RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\Tracker", "ExeTracker", found));
  EXPECT_TRUE(found);
}

TEST_F(PropPagesTest, OkWritesTheDebuggerPagesValues) {
  osmo::Shell().env.kernelKind = osmo::kKernelVorn;
  Show(IDOK, [](HWND sheet) {
    HWND page = HWND(static_cast<std::uint32_t>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
    ::SetDlgItemTextA(page, 14079, "7");
    ::SetDlgItemTextA(page, 14080, "12");
  });
  bool found = false;
  EXPECT_EQ(7u, RegistryNumber("SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", "number of mail", found));
  EXPECT_EQ(7, osmo::MailCountSetting());
  EXPECT_EQ(7u, osmo::MailboxMessageLimit());
  osmo::MailCountSetting() = 128;
}

TEST_F(PropPagesTest, TheVornPageWritesTheKernelsStopOption) {
  osmo::Shell().env.kernelKind = osmo::kKernelVorn;
  program_->symbols["STOPMD"] = 0x1300;
  target_->Poke(0x1300, {5});
  Show(IDOK, [](HWND sheet) {
    ::SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
    HWND page = HWND(static_cast<std::uint32_t>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(page, 14074));  // 5: off
    ::CheckRadioButton(page, 14073, 14074, 14073);
  });
  EXPECT_EQ(0, target_->Byte(0x1300));  // 0: on
}

}  // namespace
}  // namespace ovtest
