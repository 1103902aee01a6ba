// The memory window's properties sheet: what its display page corrects
// and applies, the RAM-monitor page's layouts, step list and size spin,
// and what OK sends to the RAM monitor.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../src/memoryprops.h"
#include "dumpview_support.h"
#include "fake_ramtrace.h"
#include "testkit/dialogs.h"
#include "ui/commctrl.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace dvtest {
namespace {

HWND ShowPage(HWND sheet, int index) {
  ::SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return HWND(static_cast<DWORD>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
}

std::string ItemText(HWND page, int id) {
  char text[64] = {};
  ::GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

class PropertiesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ram_ = zc::MakeObject<MonitorRamtrace>();
    dumpview::Addin().ramtraceCommand = ram_.Get();
  }
  // Opens the sheet of a view at 0x1000 and lets drive work it; answers the page count.
  int RunSheet(const std::function<void(HWND sheet)>& drive) {
    int pages = 0;
    zt::ModalHookScope hook([&](HWND sheet) {
      pages = static_cast<int>(::SendMessageA(::GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), TCM_GETITEMCOUNT, 0, 0));
      drive(sheet);
    });
    view_->SendMessage(WM_COMMAND, CDumpView::kPropertiesCommand, 0);
    return pages;
  }
  void Place() {
    MakeView(77, 2);
    view_->SetTopAddress(0x1000, FALSE);
  }
  zc::ComPtr<zc::ComObject<MonitorRamtrace>> ram_;
};

TEST_F(PropertiesTest, TheIntervalIsKeptWithinItsRange) {
  target_->configInts["Memory/AccessRun"] = 1;
  Place();
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"0", "0.1"}, {"25", "20.0"}, {"2.5", "2.5"}, {"x", "0.1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(1, RunSheet([&](HWND sheet) {
                HWND page = ShowPage(sheet, 0);
                ::SetDlgItemTextA(page, CMemoryDisplayUpdatePage::kInterval, c.typed);
                zui::PressDialogButton(sheet, IDOK);
              }));
    EXPECT_EQ(c.stored, std::string(view_->m_strRefreshCycle));
  }
  // The spin stays inside 0.1..20.0 too.
  RunSheet([&](HWND sheet) {
    HWND page = ShowPage(sheet, 0);
    ::SetDlgItemTextA(page, CMemoryDisplayUpdatePage::kInterval, "19.9");
    HWND spin = ::GetDlgItem(page, CMemoryDisplayUpdatePage::kIntervalSpin);
    zui::SimulateSpin(spin, -1);
    EXPECT_EQ("20.0", ItemText(page, CMemoryDisplayUpdatePage::kInterval));
    zui::SimulateSpin(spin, -1);
    EXPECT_EQ("20.0", ItemText(page, CMemoryDisplayUpdatePage::kInterval));
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  EXPECT_EQ("0.1", std::string(view_->m_strRefreshCycle));  // Cancel changed nothing
}

TEST_F(PropertiesTest, DisplaySettingsAreAppliedOnOk) {
  target_->configInts["Memory/AccessRun"] = 1;
  Place();
  RunSheet([](HWND sheet) {
    HWND page = ShowPage(sheet, 0);
    ::SendMessageA(::GetDlgItem(page, CMemoryDisplayUpdatePage::kFormat), CB_SETCURSEL, 1, 0);
    zui::ClickButton(::GetDlgItem(page, CMemoryDisplayUpdatePage::kKeepMarks));
    zui::ClickButton(::GetDlgItem(page, CMemoryDisplayUpdatePage::kFixedWidth));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, CMemoryDisplayUpdatePage::kBytesPerLine)));
    ::SetDlgItemTextA(page, CMemoryDisplayUpdatePage::kBytesPerLine, "8");
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ(1, view_->m_nDisplayFormat);
  EXPECT_TRUE(view_->m_bKeepMarks);
  EXPECT_TRUE(view_->m_bFixedWidth);
  EXPECT_EQ(8, view_->m_nFixedBytesPerLine);
}

TEST_F(PropertiesTest, WithoutReadingWhileRunningOrAMonitorTheIntervalGroupIsOff) {
  Place();
  EXPECT_EQ(1, RunSheet([](HWND sheet) {
              HWND page = ShowPage(sheet, 0);
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, CMemoryDisplayUpdatePage::kManualRefresh)));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, CMemoryDisplayUpdatePage::kInterval)));
              zui::PressDialogButton(sheet, IDCANCEL);
            }));
  // A monitor without any allowed layout has no monitor page either.
  target_->configInts["RamTrace/Rammonitor"] = 1;
  view_->m_nRamMonitorType = 1;
  EXPECT_EQ(1, RunSheet([](HWND sheet) { zui::PressDialogButton(sheet, IDCANCEL); }));
}

class MonitorPageTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    target_->configInts["RamTrace/Rammonitor"] = 1;
    target_->configStrings["RamTrace/UserSelectPage"] = "1,2,4,8";
    ram_->totalSize = 4096;
    ram_->blockSize = 4096;  // the current size
    Place();
  }
};

TEST_F(MonitorPageTest, AStepCutsTheSizeAndOkSendsStepAndSize) {
  ram_->enableMask = 0xF;
  ram_->minSize = 256;
  view_->m_bRamMonitor = FALSE;
  EXPECT_EQ(2, RunSheet([](HWND sheet) {
              HWND page = ShowPage(sheet, 1);
              // Whole memory at step 1 is shown as such; the custom group is off.
              EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(page, CMemoryRammonitorPage::kWhole));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, CMemoryRammonitorPage::kSize)));
              zui::ClickButton(::GetDlgItem(page, CMemoryRammonitorPage::kCustom));
              EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, CMemoryRammonitorPage::kSize)));
              HWND list = ::GetDlgItem(page, CMemoryRammonitorPage::kStepList);
              ::SendMessageA(list, CB_SETCURSEL, 2, 0);  // step 4
              ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(CMemoryRammonitorPage::kStepList, CBN_SELCHANGE),
                             static_cast<LPARAM>(static_cast<DWORD>(list)));
              EXPECT_EQ("1024", ItemText(page, CMemoryRammonitorPage::kSize));
              // The spin moves by the minimum size and stays within 256..1024.
              HWND spin = ::GetDlgItem(page, CMemoryRammonitorPage::kSizeSpin);
              zui::SimulateSpin(spin, -1);
              EXPECT_EQ("1024", ItemText(page, CMemoryRammonitorPage::kSize));
              zui::SimulateSpin(spin, 1);
              EXPECT_EQ("768", ItemText(page, CMemoryRammonitorPage::kSize));
              for (int i = 0; i < 5; ++i) zui::SimulateSpin(spin, 1);
              EXPECT_EQ("256", ItemText(page, CMemoryRammonitorPage::kSize));
              ::SetDlgItemTextA(page, CMemoryRammonitorPage::kSize, "1024");
              zui::PressDialogButton(sheet, IDOK);
            }));
  EXPECT_EQ((std::vector<std::string>{"SetStep 4", "SetSize 1024"}), ram_->log);
  EXPECT_EQ(1, target_->profileModified);
}

TEST_F(MonitorPageTest, OkWithoutAChangeSendsNothing) {
  ram_->enableMask = 0xF;
  ram_->minSize = 256;
  EXPECT_EQ(2, RunSheet([](HWND sheet) {
              ShowPage(sheet, 1);
              zui::PressDialogButton(sheet, IDOK);
            }));
  EXPECT_TRUE(ram_->log.empty());
  EXPECT_EQ(0, target_->profileModified);
  // The quarter radio gives step 4 and a quarter of the memory, and a
  // running monitor starts again with it.
  view_->SetRamMonitor(TRUE);
  ASSERT_TRUE(view_->m_bRamMonitor);
  ram_->log.clear();
  RunSheet([](HWND sheet) {
    HWND page = ShowPage(sheet, 1);
    zui::ClickButton(::GetDlgItem(page, CMemoryRammonitorPage::kQuarter));
    zui::PressDialogButton(sheet, IDOK);
  });
  // (The stop of all monitors reaches the windows' places only; this view
  // has none, so only the restart shows.)
  EXPECT_EQ((std::vector<std::string>{"SetStep 4", "SetSize 1024", "Setup 0x1000"}), ram_->log);
  EXPECT_TRUE(view_->m_bRamMonitor);
}

TEST_F(MonitorPageTest, ManualRefreshSwitchesTheMonitorAndIsClearedWhenItCannotStart) {
  ram_->enableMask = 0xF;
  ram_->sizeAnswer = S_FALSE;  // no usable monitor: it cannot start
  RunSheet([](HWND sheet) {
    HWND page = ShowPage(sheet, 0);
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(page, CMemoryDisplayUpdatePage::kManualRefresh)));
    zui::ClickButton(::GetDlgItem(page, CMemoryDisplayUpdatePage::kManualRefresh));
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_FALSE(view_->m_bManualRefresh);
  EXPECT_FALSE(view_->m_bRamMonitor);
  ram_->sizeAnswer = S_OK;
  RunSheet([](HWND sheet) {
    HWND page = ShowPage(sheet, 0);
    zui::ClickButton(::GetDlgItem(page, CMemoryDisplayUpdatePage::kManualRefresh));
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_TRUE(view_->m_bManualRefresh);
  EXPECT_TRUE(view_->m_bRamMonitor);
}

}  // namespace
}  // namespace dvtest
