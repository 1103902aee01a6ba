// The debugger option sheet: the page list, the notifications around the
// modal sheet, RunCtl's execution and reset pages.
#include <gtest/gtest.h>

#include "conn_fixture.h"
#include "oleaut/invoke.h"
#include "options/debugoption.h"
#include "options/optionpages.h"
#include "options/profilesheet.h"
#include "options_fakes.h"
#include "testkit/dialogs.h"
#include "win/handles.h"

namespace {

using runctl::options::PageList;
using runctl_test::RecordingOptionHost;

CPropertyPage* Fake(int n) { return reinterpret_cast<CPropertyPage*>(static_cast<std::uintptr_t>(0x1000 + n)); }

TEST(OptionPageListTest, InsertionsFindTheirPositions) {
  PageList list;
  list.Prepare();
  ASSERT_EQ(list.Pages().size(), 8u);
  // Two at 3: 3 and 4.  -1: the first free from 0.
  EXPECT_EQ(list.Insert(Fake(1), 3), S_OK);
  EXPECT_EQ(list.Insert(Fake(2), 3), S_OK);
  EXPECT_EQ(list.Insert(Fake(3), -1), S_OK);
  EXPECT_EQ(list.Pages()[3], Fake(1));
  EXPECT_EQ(list.Pages()[4], Fake(2));
  EXPECT_EQ(list.Pages()[0], Fake(3));
  // All taken from 7 on: appended.
  EXPECT_EQ(list.Insert(Fake(4), 7), S_OK);
  EXPECT_EQ(list.Insert(Fake(5), 7), S_OK);
  ASSERT_EQ(list.Pages().size(), 9u);
  EXPECT_EQ(list.Pages()[8], Fake(5));
  // Below -1 or not below the length: refused, nothing added.
  EXPECT_EQ(list.Insert(Fake(6), -2), E_INVALIDARG);
  EXPECT_EQ(list.Insert(Fake(6), 9), E_INVALIDARG);
  EXPECT_EQ(list.Pages().size(), 9u);
  // A new showing starts with eight empty entries.
  list.Prepare();
  EXPECT_EQ(list.Pages(), std::vector<CPropertyPage*>(8, nullptr));
}

class OptionSheetTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(conntest::RunCtlResources());
    option->Attach(&host);
  }
  // The list as the sheet is shown: which entries are RunCtl's pages.
  std::vector<std::string> ShownList() {
    std::vector<std::string> shown;
    zt::ModalHookScope hook([&](HWND sheet) {
      exStyle = GetWindowLongA(sheet, GWL_EXSTYLE);
      for (CPropertyPage* page : option->List().Pages())
        shown.push_back(!page ? "-" : page == &foreign ? "foreign" : "runctl");
      zui::PressDialogButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(option->ShowDebugOptionSheet(), S_OK);
    return shown;
  }

  zmfc::ResourceHandleScope resources{conntest::RunCtlResources()};
  RecordingOptionHost host;
  zc::ComPtr<zc::ComObject<runctl::options::CDebugOption>> option = zc::MakeObject<runctl::options::CDebugOption>();
  CPropertyPage foreign{9227};
  LONG exStyle = 0;
};

TEST_F(OptionSheetTest, OtherAddinsInsertDuringTheFirstNotification) {
  const std::uint32_t token = zw::TokenFromPointer(&foreign);
  host.onNotify = [&](const VARIANT& value) {
    if (value.iVal != 0) return;
    VARIANT page, position;
    VariantInit(&page);
    VariantInit(&position);
    page.vt = VT_I4;
    page.lVal = static_cast<LONG>(token);
    position.vt = VT_I2;
    position.iVal = 2;
    EXPECT_EQ(zo::Invoke(static_cast<runctl::options::IDebugOption*>(option.Get()), "InsertDebugOptionPage",
                         DISPATCH_METHOD, {page, position}),
              S_OK);
  };
  host.breakOnReset = 1;
  // The foreign page took 2 first: the execution page goes to 3.
  EXPECT_EQ(ShownList(), (std::vector<std::string>{"-", "-", "foreign", "runctl", "-", "-", "-", "runctl"}));
  EXPECT_EQ(host.Starting("Notify"), (std::vector<std::string>{"Notify(8448,2:0,0)", "Notify(8448,2:1,0)"}));
  EXPECT_TRUE(exStyle & WS_EX_CONTEXTHELP);
  // RunCtl's pages are gone from the list after the sheet; the others stay.
  EXPECT_EQ(option->List().Pages()[2], &foreign);
  EXPECT_EQ(option->List().Pages()[3], nullptr);
  zw::ReleasePointerToken(token);
}

TEST_F(OptionSheetTest, TheResetPageOnlyInDebugModeWithAResetAction) {
  struct Row {
    bool debug;
    LONG action;
    bool shown;
  } rows[] = {{false, 0, false}, {true, 0, true}, {true, 1, true}, {true, 2, false}, {true, -1, false}};
  for (const Row& row : rows) {
    host.debugMode = row.debug;
    host.breakOnReset = row.action;
    const std::vector<std::string> list = ShownList();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[2], "runctl");
    EXPECT_EQ(list[7], row.shown ? "runctl" : "-") << row.debug << " " << row.action;
  }
}

class OptionPageTest : public conntest::ConnTest {
 protected:
  RecordingOptionHost options;
};

TEST_F(OptionPageTest, ExecutionPageShowsTheSettings) {
  options.stepMode = 2;
  options.stopScript = "C:\\s\\stop.zis";
  options.mapErrorAction = 0;
  runctl::options::CExecuteOptionPage page(options);
  RunSheet({&page}, [&](HWND) {
    HWND p = page.m_hWnd;
    EXPECT_EQ(conntest::ComboSelection(p, runctl::options::IDC_EXECUTE_MODE), 2);
    EXPECT_TRUE(conntest::ItemEnabled(p, runctl::options::IDC_EXECUTE_MODE));
    EXPECT_EQ(conntest::DlgText(p, runctl::options::IDC_STOP_SCRIPT), "C:\\s\\stop.zis");
    EXPECT_EQ(IsDlgButtonChecked(p, runctl::options::IDC_MAP_ERROR_OFF), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(page.Modified());
  });
  // Unchanged: OK applies nothing.
  EXPECT_TRUE(options.Starting("Set").empty());

  // Without trace memory and map error action: list disabled, buttons hidden.
  options.traceSize = 0;
  options.mapErrorAction = -1;
  options.debugMode = false;
  options.profileInts["Execution/TraceControl"] = 1;
  runctl::options::CExecuteOptionPage other(options);
  RunSheet({&other}, [&](HWND) {
    HWND p = other.m_hWnd;
    EXPECT_EQ(conntest::ComboSelection(p, runctl::options::IDC_EXECUTE_MODE), 1);
    EXPECT_FALSE(conntest::ItemEnabled(p, runctl::options::IDC_EXECUTE_MODE));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, runctl::options::IDC_MAP_ERROR_ON)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, runctl::options::IDC_MAP_ERROR_OFF)));
  });
}

TEST_F(OptionPageTest, AMissingStopScriptKeepsTheSheetOpen) {
  runctl::options::CExecuteOptionPage page(options);
  bool stayed = false;
  RunSheet({&page}, [&](HWND sheet) {
    SetDlgItemTextA(page.m_hWnd, runctl::options::IDC_STOP_SCRIPT, "C:\\none.zis");
    SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(runctl::options::IDC_STOP_SCRIPT, EN_CHANGE), 0);
    zui::PressDialogButton(sheet, IDOK);
    stayed = IsWindow(sheet) != FALSE;
    zui::PressDialogButton(sheet, IDCANCEL);
    ended = true;
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(options.Starting("ShowErrorMessage"), std::vector<std::string>{"ShowErrorMessage(E10B4100,C:\\none.zis)"});
  EXPECT_TRUE(options.Starting("Write").empty());
  EXPECT_TRUE(options.Starting("SetProfileModified").empty());

  options.calls.clear();
  options.files.insert("C:\\there.zis");
  runctl::options::CExecuteOptionPage good(options);
  RunSheet({&good}, [&](HWND) {
    SetDlgItemTextA(good.m_hWnd, runctl::options::IDC_STOP_SCRIPT, "C:\\there.zis");
    SendMessageA(good.m_hWnd, WM_COMMAND, MAKEWPARAM(runctl::options::IDC_STOP_SCRIPT, EN_CHANGE), 0);
  });
  EXPECT_EQ(options.calls, (std::vector<std::string>{"SetStepMode(0)", "SetMapErrorAction(1)",
                                                     "Write(Execution/StopScriptFile=C:\\there.zis)",
                                                     "SetStopScriptFile(C:\\there.zis)", "SetProfileModified"}));
}

TEST_F(OptionPageTest, ResetPageAppliesBothActionsOrStaysOpen) {
  options.breakOnReset = 1;
  options.resetPinOutput = 0;
  runctl::options::CResetOptionPage page(options);
  RunSheet({&page}, [&](HWND) {
    EXPECT_EQ(conntest::ComboSelection(page.m_hWnd, runctl::options::IDC_RESET_ACTION), 1);
    SendDlgItemMessageA(page.m_hWnd, runctl::options::IDC_RESET_ACTION2, CB_SETCURSEL, 1, 0);
    SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(runctl::options::IDC_RESET_ACTION2, CBN_SELENDOK), 0);
  });
  EXPECT_EQ(options.Starting("Set"), (std::vector<std::string>{"SetBreakOnReset(1)", "SetResetPinOutput(1)"}));

  // No second action: its list is hidden; a failure is shown and the sheet stays.
  options.calls.clear();
  options.resetPinOutput = 5;
  options.setBreakOnResetResult = static_cast<HRESULT>(0x80040201);
  runctl::options::CResetOptionPage other(options);
  bool stayed = false;
  RunSheet({&other}, [&](HWND sheet) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(other.m_hWnd, runctl::options::IDC_RESET_ACTION2)));
    SendMessageA(other.m_hWnd, WM_COMMAND, MAKEWPARAM(runctl::options::IDC_RESET_ACTION, CBN_SELENDOK), 0);
    zui::PressDialogButton(sheet, IDOK);
    stayed = IsWindow(sheet) != FALSE;
    zui::PressDialogButton(sheet, IDCANCEL);
    ended = true;
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(options.calls, (std::vector<std::string>{"SetBreakOnReset(1)", "ShowFailure(80040201)"}));
}

TEST(ProfileSheetTest, TheOpenSheetIsTheCurrentOne) {
  EXPECT_EQ(runctl::options::CProfilePropertySheet::Current(), nullptr);
  {
    runctl::options::CProfilePropertySheet sheet;
    EXPECT_EQ(runctl::options::CProfilePropertySheet::Current(), &sheet);
    EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
    EXPECT_FALSE(sheet.m_psh.dwFlags & PSH_HASHELP);
  }
  EXPECT_EQ(runctl::options::CProfilePropertySheet::Current(), nullptr);
}

}  // namespace
