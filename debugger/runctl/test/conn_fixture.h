// The connection pages' test fixture: a sandbox (registry, drive C:), the
// resource module as the framework's resources, and a fake host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conn_fake.h"
#include "mfc/propsheet.h"
#include "mfc/resscope.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "win/module.h"

namespace conntest {

inline HINSTANCE RunCtlResources() {
  static HINSTANCE module = LoadLibraryA(ZELT_RUNCTL_RES);
  return module;
}

inline std::string DlgText(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

inline std::vector<std::string> ComboItems(HWND dialog, int id) {
  std::vector<std::string> items;
  const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

inline int ComboSelection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

inline bool ItemEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

inline void Click(HWND dialog, int id) { zui::ClickButton(GetDlgItem(dialog, id)); }

class ConnTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(RunCtlResources());
  }

  // Runs a sheet of the pages; act sees the sheet, then OK is pressed
  // unless act set ended.
  INT_PTR RunSheet(const std::vector<CPropertyPage*>& pages, const std::function<void(HWND sheet)>& act) {
    CPropertySheet sheet("Test");
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    for (CPropertyPage* page : pages) sheet.AddPage(page);
    return RunModal(sheet, act);
  }
  INT_PTR RunModal(CPropertySheet& sheet, const std::function<void(HWND sheet)>& act) {
    bool first = true;
    zt::ModalHookScope hook([&](HWND dialog) {
      if (first) {
        first = false;
        ended = false;
        act(dialog);
        if (!ended && IsWindow(dialog)) zui::PressDialogButton(dialog, IDOK);
      } else if (nested) {
        nested(dialog);
      }
    });
    return sheet.DoModal();
  }

  zmfc::ResourceHandleScope resources{RunCtlResources()};
  FakeConnHost host;
  // The hook ended the sheet itself.
  bool ended = false;
  // Modal dialogs opened from a page.
  std::function<void(HWND dialog)> nested;
};

}  // namespace conntest
