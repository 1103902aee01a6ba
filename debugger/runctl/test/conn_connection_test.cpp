// The connection page and its dialogs driven through the dialog manager:
// target kinds, baud rates, ports, line settings, host history, time-out
// and communication speed, live mode.
#include "conn/connpage.h"

#include "conn/codestart.h"
#include "conn/intpage.h"
#include "conn/maprules.h"
#include "conn/ocdspeed.h"
#include "conn_fixture.h"
#include "win/comm.h"

namespace conntest {
namespace {

using runctl::conn::CSelectConnection;
using runctl::conn::SerialIndexes;

constexpr const char* kOther = "C:\\Work\\Other.zdp";

class ConnectionPageTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    host.Config("ConnectTarget", "OnChipDebugEmulator.Quor1", "x,1:0,9600:115200:19200,3:1:0:2,30,1");
    host.Config("ConnectTarget", "Simulator.Quor1", "x,2,,,,0x2");
    host.Config("ConnectTarget", "NoIds.Quor1", "x,0,,,,");
    host.Config("ConnectTarget", "Disabled.Quor1", "x,0,,,,7");
    host.enabledIds = {1, 2};
  }
  void Profile(const std::string& key, const std::string& value) { host.Set(kOther, "Connection", key, value); }
};

TEST_F(ConnectionPageTest, TargetKindsBaudsAndKindButtons) {
  Profile("TargetType2", "OnChipDebugEmulator.Quor1");
  Profile("ConnectType", "1");
  Profile("Port", "COM7");
  Profile("Baud", "-1");
  CSelectConnection page(host, kOther);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(ComboItems(p, 10405), (std::vector<std::string>{"OnChipDebugEmulator", "Simulator"}));
    EXPECT_EQ(ComboSelection(p, 10405), 0);
    EXPECT_EQ(ComboItems(p, 10039), (std::vector<std::string>{"9600", "19200", "115200"}));
    EXPECT_EQ(DlgText(p, 10039), "9600");
    EXPECT_TRUE(ItemEnabled(p, 10048));
    EXPECT_TRUE(ItemEnabled(p, 10049));
    EXPECT_FALSE(ItemEnabled(p, 10404));
    EXPECT_FALSE(ItemEnabled(p, 10405));
    EXPECT_EQ(IsDlgButtonChecked(p, 10049), BST_CHECKED);
    EXPECT_TRUE(ItemEnabled(p, 10040));
    EXPECT_TRUE(ItemEnabled(p, 10022));
    EXPECT_FALSE(ItemEnabled(p, 10050));
    EXPECT_EQ(DlgText(p, 10040), "COM7");
    // Network: host enabled, port and baud not.
    Click(p, 10048);
    EXPECT_TRUE(ItemEnabled(p, 10050));
    EXPECT_FALSE(ItemEnabled(p, 10040));
    EXPECT_FALSE(ItemEnabled(p, 10039));
    Click(p, 10049);
    zui::SimulateUserSelect(GetDlgItem(p, 10039), 2);
  });
  EXPECT_EQ(host.Key(kOther, "Connection", "Baud"), "115200");
  EXPECT_EQ(host.Key(kOther, "Connection", "Port"), "COM7");
  EXPECT_EQ(host.Key(kOther, "Connection", "ConnectType"), "1");
  EXPECT_EQ(host.Key(kOther, "Connection", "TargetType2"), "OnChipDebugEmulator.Quor1");
  // No stored line settings: 8 data bits, no parity, one stop bit, setting 1.
  EXPECT_EQ(host.Key(kOther, "Connection", "Option"), std::to_string(0x08000001u));
}

TEST_F(ConnectionPageTest, StoredBaudStaysShownAndSimulatorGetsTheProjectCpu) {
  Profile("TargetType2", "OnChipDebugEmulator.Quor1");
  Profile("ConnectType", "1");
  Profile("Port", "COM7");
  Profile("Baud", "115200");
  CSelectConnection page(host, kOther);
  RunSheet({&page}, [&](HWND) { EXPECT_EQ(DlgText(page.GetSafeHwnd(), 10039), "115200"); });
  EXPECT_EQ(host.Key(kOther, "Connection", "Baud"), "115200");

  Profile("TargetType2", "simulator");
  Profile("ConnectType", "2");
  CSelectConnection simulator(host, kOther);
  RunSheet({&simulator}, [&](HWND) { EXPECT_EQ(ComboSelection(simulator.GetSafeHwnd(), 10405), 1); });
  EXPECT_EQ(host.Key(kOther, "Connection", "TargetType2"), "Simulator.Quor1");
}

TEST_F(ConnectionPageTest, MissingHostOrPortRefusesOkWithoutAMessage) {
  struct Case {
    const char* kind;
    const char* key;
  } cases[] = {{"0", "HostName"}, {"1", "Port"}};
  for (const Case& c : cases) {
    host.profiles.clear();
    host.writes.clear();
    Profile("TargetType2", "OnChipDebugEmulator.Quor1");
    Profile("ConnectType", c.kind);
    CSelectConnection page(host, kOther);
    bool stayed = false;
    RunSheet({&page}, [&](HWND sheet) {
      zui::PressDialogButton(sheet, IDOK);
      stayed = IsWindow(sheet) != FALSE;
      zui::PressDialogButton(sheet, IDCANCEL);
      ended = true;
    });
    EXPECT_TRUE(stayed) << c.key;
    EXPECT_FALSE(host.Has(kOther, "Connection", c.key)) << c.key;
    EXPECT_EQ(host.writes, std::vector<std::string>{"Connection/ConnectType"}) << c.key;
  }
}

TEST_F(ConnectionPageTest, PortsOfferOpenableDevicesAndTheStoredPort) {
  zw::SetSerialPortDevice("COM3", "/dev/null");
  Profile("TargetType2", "OnChipDebugEmulator.Quor1");
  Profile("ConnectType", "1");
  Profile("Port", "com200");
  CSelectConnection page(host, kOther);
  RunSheet({&page}, [&](HWND) {
    EXPECT_EQ(ComboItems(page.GetSafeHwnd(), 10040), (std::vector<std::string>{"COM3", "COM200"}));
    EXPECT_EQ(ComboSelection(page.GetSafeHwnd(), 10040), 1);
    zui::SimulateUserSelect(GetDlgItem(page.GetSafeHwnd(), 10040), 0);
  });
  zw::SetSerialPortDevice("COM3", "");
  EXPECT_EQ(host.Key(kOther, "Connection", "Port"), "COM3");
}

TEST(ConnOptionWord, DecodeAndEncode) {
  struct Case {
    ULONG stored;
    SerialIndexes indexes;
  } cases[] = {
      {0, {4, 0, 0, 1}},           {0x08020001, {4, 1, 0, 1}},  {0x07010201, {3, 2, 2, 1}},
      {0xFF000000, {-1, 0, 0, 0}}, {0x03000000, {-1, 0, 0, 0}}, {0x08000503, {4, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    const SerialIndexes s = runctl::conn::DecodeOptionWord(c.stored);
    EXPECT_EQ(s.dataBits, c.indexes.dataBits) << std::hex << c.stored;
    EXPECT_EQ(s.parity, c.indexes.parity) << std::hex << c.stored;
    EXPECT_EQ(s.stopBits, c.indexes.stopBits) << std::hex << c.stored;
    EXPECT_EQ(s.fourth, c.indexes.fourth) << std::hex << c.stored;
  }
  EXPECT_EQ(runctl::conn::EncodeOptionWord({4, 1, 0, 1}), 0x08020001u);
  EXPECT_EQ(runctl::conn::EncodeOptionWord({-1, 2, 1, 0}), 0xFF010100u);
}

TEST_F(ConnectionPageTest, SerialDetailsStartUnsetAndTakeTheDefaults) {
  Profile("TargetType2", "OnChipDebugEmulator.Quor1");
  Profile("ConnectType", "1");
  Profile("Port", "COM7");
  Profile("Option", std::to_string(0xFF000000u));
  CSelectConnection page(host, kOther);
  int shownDataBits = 0;
  nested = [&](HWND dialog) {
    shownDataBits = ComboSelection(dialog, 10024);
    Click(dialog, 10028);
    zui::PressDialogButton(dialog, IDOK);
  };
  RunSheet({&page}, [&](HWND) { Click(page.GetSafeHwnd(), 10022); });
  EXPECT_EQ(shownDataBits, -1);
  EXPECT_EQ(host.Key(kOther, "Connection", "Option"), std::to_string(0x07020002u));
}

TEST(ConnHistory, PushKeepsTheMaximumAndMovesReusedHosts) {
  std::vector<std::string> list = {"a", "b", "c"};
  runctl::conn::PushRecentHost(list, "B", 3);
  EXPECT_EQ(list, (std::vector<std::string>{"b", "a", "c"}));
  runctl::conn::PushRecentHost(list, "d", 3);
  EXPECT_EQ(list, (std::vector<std::string>{"d", "b", "a"}));
  runctl::conn::PushRecentHost(list, "", 3);
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(ConnectionPageTest, HostHistoryLivesInTheRegistry) {
  std::vector<std::string> list;
  EXPECT_EQ(runctl::conn::LoadLanIpList(list), 20);
  EXPECT_TRUE(list.empty());
  for (int i = 0; i < 20; ++i) list.push_back("host" + std::to_string(i));
  runctl::conn::SaveLanIpList(list, 20);

  Profile("TargetType2", "OnChipDebugEmulator.Quor1");
  Profile("ConnectType", "0");
  CSelectConnection page(host, kOther);
  RunSheet({&page}, [&](HWND) {
    EXPECT_EQ(ComboItems(page.GetSafeHwnd(), 10050).size(), 20u);
    zui::SimulateUserType(GetDlgItem(page.GetSafeHwnd(), 10050), "target.local");
  });
  EXPECT_EQ(host.Key(kOther, "Connection", "HostName"), "target.local");
  EXPECT_EQ(runctl::conn::LoadLanIpList(list), 20);
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front(), "target.local");
  EXPECT_EQ(list.back(), "host18");

  // Choosing an entry of the history moves it to the front.
  CSelectConnection again(host, kOther);
  RunSheet({&again}, [&](HWND) { zui::SimulateUserSelect(GetDlgItem(again.GetSafeHwnd(), 10050), 5); });
  EXPECT_EQ(host.Key(kOther, "Connection", "HostName"), "host4");
  runctl::conn::LoadLanIpList(list);
  EXPECT_EQ(list.front(), "host4");
  EXPECT_EQ(list.size(), 20u);
}

TEST(ConnTimeout, TypedValuesAreClamped) {
  struct Case {
    const char* text;
    LONG value;
  } cases[] = {{"0", 1}, {"-5", 1}, {"x", 1}, {"150", 100}, {"0x10", 16}, {"20", 20}, {"010", 8}};
  for (const Case& c : cases) EXPECT_EQ(runctl::conn::ClampTimeoutText(c.text), c.value) << c.text;
}

TEST_F(ConnectionPageTest, TimeoutDialogWithSpeeds) {
  host.Config("OcdComSpeed", "OnChipDebugEmulator.Quor1", "0x10::32:64:");
  Profile("TargetType2", "OnChipDebugEmulator.Quor1");
  Profile("ConnectType", "1");
  Profile("Port", "COM7");
  host.Set(kOther, "System", "OcdComSpeed", "999");  // not listed: the first
  CSelectConnection page(host, kOther);
  std::vector<std::string> speeds;
  int shown = -2;
  nested = [&](HWND dialog) {
    speeds = ComboItems(dialog, 10683);
    shown = ComboSelection(dialog, 10683);
    EXPECT_EQ(DlgText(dialog, 10274), "20");
    Click(dialog, 10028);  // default time-out of the target kind
    EXPECT_EQ(DlgText(dialog, 10274), "30");
    zui::SimulateUserSelect(GetDlgItem(dialog, 10683), 2);
    zui::SimulateUserType(GetDlgItem(dialog, 10274), "150");
    zui::PressDialogButton(dialog, IDOK);
  };
  RunSheet({&page}, [&](HWND) { Click(page.GetSafeHwnd(), 10023); });
  EXPECT_EQ(speeds, (std::vector<std::string>{"0x10", "32", "64"}));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(host.Key(kOther, "System", "OcdComSpeed"), "64");
  EXPECT_EQ(host.Key(kOther, "Connection", "Timeout"), "100");
}

TEST_F(ConnectionPageTest, TimeoutDialogWithoutSpeedsIsShorterAndWritesNoSpeed) {
  Profile("TargetType2", "Simulator.Quor1");
  Profile("ConnectType", "2");
  CSelectConnection page(host, kOther);
  bool speedEnabled = true;
  nested = [&](HWND dialog) {
    speedEnabled = ItemEnabled(dialog, 10683) || ItemEnabled(dialog, 10029);
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, IDOK), &rect);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    EXPECT_LT(frame.bottom, rect.top);  // the buttons are below the shortened frame
    zui::PressDialogButton(dialog, IDOK);
  };
  RunSheet({&page}, [&](HWND) { Click(page.GetSafeHwnd(), 10023); });
  EXPECT_FALSE(speedEnabled);
  EXPECT_FALSE(host.Has(kOther, "System", "OcdComSpeed"));
}

TEST(ConnSpeedList, ValuesAndSettings) {
  FakeConnHost host;
  host.Config("OcdComSpeed", "k", "010:0x20:3");
  const runctl::conn::OcdComSpeedList list = runctl::conn::GetOcdComSpeedList(host, "k");
  EXPECT_EQ(list.GetValue(0), 8);
  EXPECT_EQ(list.GetValue(1), 32);
  EXPECT_EQ(list.GetValue(3), -1);
  EXPECT_EQ(list.GetValue(-1), -1);
  EXPECT_EQ(list.IndexOfValue(3), 2);
  EXPECT_EQ(list.IndexOfValue(4), -1);
  EXPECT_EQ(list.ReadSetting(host, "p"), 8);
  list.WriteSetting(host, "p", -1);
  EXPECT_EQ(host.Key("p", "System", "OcdComSpeed"), "2");
  const runctl::conn::OcdComSpeedList none = runctl::conn::GetOcdComSpeedList(host, "missing");
  EXPECT_FALSE(none.HasValues());
  none.WriteSetting(host, "q", 5);
  EXPECT_FALSE(host.Has("q", "System", "OcdComSpeed"));
}

TEST_F(ConnectionPageTest, LiveModeOffersOnlyTheTimeout) {
  host.debugMode = true;
  host.timeout = 40;
  host.Set("", "Connection", "TargetType2", "OnChipDebugEmulator.Quor1");
  host.Set("", "Connection", "ConnectType", "1");
  CSelectConnection page(host, host.activeProfile);
  nested = [&](HWND dialog) {
    EXPECT_EQ(DlgText(dialog, 10274), "40");
    zui::SimulateUserType(GetDlgItem(dialog, 10274), "25");
    zt::AnswerMessageBoxes({IDOK});
    zui::PressDialogButton(dialog, IDOK);
  };
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    for (int id : {10048, 10049, 10050, 10040, 10039, 10022, 10405}) EXPECT_FALSE(ItemEnabled(p, id)) << id;
    EXPECT_TRUE(ItemEnabled(p, 10023));
    EXPECT_TRUE(ComboItems(p, 10040).empty());
    Click(p, 10023);
  });
  EXPECT_EQ(host.timeout, 25);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(ConnectionPageTest, QuorStandAloneMarksTheProfileModifiedWhenItChanges) {
  Profile("TargetType2", "OnChipDebugEmulator.Quor1");
  Profile("ConnectType", "0");
  Profile("HostName", "h");
  CSelectConnection page(host, kOther);
  RunSheet({&page}, [&](HWND) { EXPECT_TRUE(IsWindowVisible(GetDlgItem(page.GetSafeHwnd(), 10681))); });
  EXPECT_EQ(host.Key(kOther, "Connection", "StandAloneConnect"), "0");
  EXPECT_FALSE(host.modified);

  host.cpu = "Kavel9";
  host.writes.clear();
  CSelectConnection kavel(host, kOther);
  RunSheet({&kavel}, [&](HWND) { EXPECT_FALSE(IsWindowVisible(GetDlgItem(kavel.GetSafeHwnd(), 10681))); });
  for (const std::string& key : host.writes) EXPECT_NE(key, "Connection/StandAloneConnect");
}

// The Help button of each dialog shows that dialog's topic, once, and
// leaves the dialog open (Cancel still ends it).
TEST_F(ConnectionPageTest, HelpButtonsOfTheConnectionDialogsShowTheirTopics) {
  runctl::conn::CConnectErrDlg failed(host);
  runctl::conn::CBreakpointAllDisableConfirmDialog confirm(host);
  runctl::conn::CDialogKavelC1CodeStartAddress codeStart(host);
  runctl::conn::CMappingEntry entry(host);
  const std::pair<CDialog*, const char*> cases[] = {
      {&failed, "html\\Guide_Trouble_ConnectionFail.htm"},
      {&confirm, "html\\DBG_DLG_ConnectionDisableAllBreak.htm"},
      {&codeStart, "html\\DBG_DLG_StrAddress_Codearea.htm"},
      {&entry, "html\\DBG_DLG_EntryMapping.htm"},
  };
  for (const auto& [dialog, topic] : cases) {
    host.helpTopics.clear();
    bool open = false;
    zt::ModalHookScope hook([&](HWND window) {
      zui::PressDialogButton(window, IDHELP);
      open = IsWindow(window) != FALSE;
      zui::PressDialogButton(window, IDCANCEL);
    });
    EXPECT_EQ(dialog->DoModal(), IDCANCEL) << topic;
    EXPECT_TRUE(open) << topic;
    EXPECT_EQ(host.helpTopics, std::vector<std::string>{topic});
  }
}

}  // namespace
}  // namespace conntest
