// The pod option page: voltage limits by hand and by spin, the I/O data
// text, the clock group of the light pod, the live question before a clock
// or mode change, and a running target.
#include "conn/podpage.h"

#include "conn/sheet.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kPodProfile = "C:\\Work\\Pod.zdp";

void LeaveVoltage(HWND page) { SendMessageA(page, WM_COMMAND, MAKEWPARAM(rc::IDC_POD_VOLTAGE, EN_KILLFOCUS), 0); }

double Shown(HWND page) { return std::strtod(DlgText(page, rc::IDC_POD_VOLTAGE).c_str(), nullptr); }
bool PodChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

class PodPageTest : public ConnTest {
 protected:
  void Stored(const std::string& key, const std::string& value) { host.Set(kPodProfile, "PodOption", key, value); }
  void LivePod() {
    host.debugMode = true;
    host.kavel[30] = {S_OK, 1};
    partners.targetSettings = {{8, 0}, {12, 0}, {14, 3300}};
  }
  FakePartners partners;
};

TEST_F(PodPageTest, ParsesIoDataTexts) {
  const struct {
    const char* text;
    int value;  // -1: refused
  } cases[] = {{"0x1F", 31},   {"31", 31},     {"017", 15},     {" 0x10 ", 16}, {"0x1G", -1}, {"", -1},
               {"0xFFFE", -2}, {"0xFFFF", -1}, {"0x10000", -1}, {"-1", -1},     {"1.5", -1}};
  for (const auto& c : cases) {
    const std::optional<SHORT> value = rc::ParseIoData(c.text);
    if (c.value == -1) {
      EXPECT_FALSE(value) << c.text;
    } else {
      ASSERT_TRUE(value) << c.text;
      EXPECT_EQ(*value, c.value) << c.text;
    }
  }
  EXPECT_EQ(rc::VoltageMillivolts(1.3), 1300);
  EXPECT_EQ(rc::VoltageMillivolts(4.9999), 4999);
}

TEST_F(PodPageTest, TypedVoltageIsHeldWithinLimits) {
  Stored("UseDefaultVoltage", "0");
  Stored("CurrentVoltage", "3300");
  rc::CSelectPodOption page(host, partners, kPodProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_DOUBLE_EQ(Shown(p), 3.3);
    const struct {
      const char* typed;
      double shown;
    } cases[] = {{"0.9", 1.3}, {"7", 5.0}, {"", 1.3}, {"2.5", 2.5}, {"5.0", 5.0}, {"1.3", 1.3}};
    for (const auto& c : cases) {
      SetDlgItemTextA(p, rc::IDC_POD_VOLTAGE, c.typed);
      LeaveVoltage(p);
      EXPECT_DOUBLE_EQ(Shown(p), c.shown) << c.typed;
    }
    SetDlgItemTextA(p, rc::IDC_POD_VOLTAGE, "2.5");
  });
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "CurrentVoltage"), "2500");
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "UseDefaultVoltage"), "0");
}

TEST_F(PodPageTest, SpinStaysWithinLimits) {
  Stored("UseDefaultVoltage", "0");
  Stored("CurrentVoltage", "1400");
  rc::CSelectPodOption page(host, partners, kPodProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    const HWND spin = GetDlgItem(p, rc::IDC_POD_VOLTAGESPIN);
    zui::SimulateSpin(spin, 1);
    EXPECT_DOUBLE_EQ(Shown(p), 1.3);
    zui::SimulateSpin(spin, 1);
    EXPECT_DOUBLE_EQ(Shown(p), 1.3);
    SetDlgItemTextA(p, rc::IDC_POD_VOLTAGE, "4.95");
    zui::SimulateSpin(spin, -1);
    EXPECT_DOUBLE_EQ(Shown(p), 5.0);
    zui::SimulateSpin(spin, -1);
    EXPECT_DOUBLE_EQ(Shown(p), 5.0);
  });
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "CurrentVoltage"), "5000");
}

TEST_F(PodPageTest, IoDataTextMustBeANumberThatFits) {
  Stored("IoData", "5");
  Stored("IoRegister", "P0");
  rc::CSelectPodOption page(host, partners, kPodProfile);
  RunSheet({&page}, [&](HWND sheet) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(DlgText(p, rc::IDC_POD_IOREGISTER), "P0");
    EXPECT_EQ(DlgText(p, rc::IDC_POD_IODATA), "0x5");
    for (const char* bad : {"0x1G", "0xFFFF", "0x12345"}) {
      SetDlgItemTextA(p, rc::IDC_POD_IODATA, bad);
      zui::PressDialogButton(sheet, IDOK);
      EXPECT_TRUE(IsWindow(sheet)) << bad;
      EXPECT_EQ(GetFocus(), GetDlgItem(p, rc::IDC_POD_IODATA)) << bad;
    }
    EXPECT_TRUE(host.writes.empty());
    SetDlgItemTextA(p, rc::IDC_POD_IODATA, "0x1F");
  });
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "IoData"), "31");
}

TEST_F(PodPageTest, HighIoDataRoundTripsThroughItsSignedForm) {
  Stored("IoData", "-32768");
  rc::CSelectPodOption page(host, partners, kPodProfile);
  RunSheet({&page}, [&](HWND) { EXPECT_EQ(DlgText(page.GetSafeHwnd(), rc::IDC_POD_IODATA), "0x8000"); });
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "IoData"), "-32768");
}

TEST_F(PodPageTest, NoIoDataHidesTheRegister) {
  Stored("IoData", "-1");
  rc::CSelectPodOption page(host, partners, kPodProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, rc::IDC_POD_IOREGISTER)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, rc::IDC_POD_IODATA)));
  });
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "IoData"), "-1");
}

TEST_F(PodPageTest, LightPodHasNoClockChoice) {
  host.Set(kPodProfile, "Target", "Model2", "mirrakavel/c light ice");
  Stored("Clock", "1");
  Stored("OperationMode", "1");
  rc::CSelectPodOption page(host, partners, kPodProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    for (int id : {rc::IDC_POD_CLOCKGROUP, rc::IDC_POD_CLOCK0, rc::IDC_POD_CLOCK1, rc::IDC_POD_CLOCK2})
      EXPECT_FALSE(ItemEnabled(p, id)) << id;
    Click(p, rc::IDC_POD_MODE2);
  });
  EXPECT_EQ(std::count(host.writes.begin(), host.writes.end(), "PodOption/Clock"), 0);
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "OperationMode"), "2");
}

TEST_F(PodPageTest, ClockAndModeChoicesFollowTheStoredCodes) {
  Stored("Clock", "2");
  Stored("OperationMode", "0");
  rc::CSelectPodOption page(host, partners, kPodProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_TRUE(PodChecked(p, rc::IDC_POD_CLOCK1));
    EXPECT_TRUE(PodChecked(p, rc::IDC_POD_CLOCK2));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_POD_CLOCK2));
    const HWND first = GetWindow(GetDlgItem(p, rc::IDC_POD_MODE2), GW_HWNDNEXT);
    EXPECT_TRUE(IsWindowEnabled(first));
    EXPECT_FALSE(IsWindowEnabled(GetWindow(first, GW_HWNDNEXT)));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_POD_VOLTAGE));  // default voltage
    Click(p, rc::IDC_POD_CLOCK0);
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_POD_CLOCK2));
    Click(p, rc::IDC_POD_MODE1);
    EXPECT_FALSE(IsWindowEnabled(first));
  });
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "Clock"), "0");
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "OperationMode"), "1");
  EXPECT_EQ(host.Key(kPodProfile, "PodOption", "UseDefaultVoltage"), "1");
  EXPECT_FALSE(host.Has(kPodProfile, "PodOption", "CurrentVoltage"));
}

TEST_F(PodPageTest, DecliningALiveClockChangeRestoresTheClock) {
  LivePod();
  rc::CSelectPodOption page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND sheet) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_TRUE(PodChecked(p, rc::IDC_POD_CLOCK0));
    EXPECT_DOUBLE_EQ(Shown(p), 3.3);
    Click(p, rc::IDC_POD_CLOCK1);
    zt::AnswerMessageBoxes({IDNO});
    zui::PressDialogButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(PodChecked(p, rc::IDC_POD_CLOCK0));
    EXPECT_FALSE(PodChecked(p, rc::IDC_POD_CLOCK1));
    EXPECT_TRUE(partners.calls.empty());
    Click(p, rc::IDC_POD_CLOCK1);
    zt::AnswerMessageBoxes({IDYES});
  });
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"SetTargetSetting8(1)", "SetTargetSetting12(0)", "SetTargetSetting10(0)",
                                      "SetTargetSetting14(3300)", "RunTargetOperation(2,-1)"}));
}

TEST_F(PodPageTest, FailedLiveWriteRestoresThePreviousSettings) {
  LivePod();
  partners.setTargetResults[14] = E_FAIL;
  rc::CSelectPodOption page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND sheet) {
    const HWND p = page.GetSafeHwnd();
    Click(p, rc::IDC_POD_MODE1);
    zt::AnswerMessageBoxes({IDYES, IDOK, IDOK});
    zui::PressDialogButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(PodChecked(p, rc::IDC_POD_MODE0));
    ended = true;
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  // The change, then the old settings written back with the operation.
  EXPECT_EQ(partners.calls, (std::vector<std::string>{
                                "SetTargetSetting8(0)", "SetTargetSetting12(1)", "SetTargetSetting10(1)",
                                "SetTargetSetting14(3300)", "SetTargetSetting8(0)", "SetTargetSetting12(0)",
                                "SetTargetSetting10(0)", "SetTargetSetting14(3300)", "RunTargetOperation(2,-1)"}));
  EXPECT_EQ(partners.targetSettings[12], 0);
}

TEST_F(PodPageTest, RunningTargetMakesThePageReadOnly) {
  LivePod();
  host.stopped = false;
  rc::CSelectPodOption page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    for (HWND child = GetWindow(p, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      EXPECT_FALSE(IsWindowEnabled(child));
  });
  EXPECT_TRUE(partners.calls.empty());
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(PodPageTest, SheetWithPartnersHoldsTheWorkingPage) {
  rc::ProfileSheetPages pages(host, partners, kPodProfile);
  EXPECT_NE(dynamic_cast<rc::CSelectPodOption*>(pages.podOption.get()), nullptr);
}

}  // namespace
}  // namespace conntest
