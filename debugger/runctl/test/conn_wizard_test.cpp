// The connection pages as pages of the new-profile wizard: the connection
// page's Next (what it connects with, the USB pods, the host history, the
// identity check), and the pages that apply or are passed over.
#include "conn/boardpassword.h"
#include "conn/c1dialogs.h"
#include "conn/connpage.h"
#include "conn/filepage.h"
#include "conn/flashpage.h"
#include "conn/intpage.h"
#include "conn/mapimport.h"
#include "conn/maprules.h"
#include "conn/mappage.h"
#include "conn/movepage.h"
#include "conn/podpage.h"
#include "conn/targetpage.h"
#include "conn_fixture.h"
#include "debuggerfakes/fakememory.h"
#include "conn_partners_fake.h"
#include "conn_wizard_fake.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"
#include "win/registry.h"

namespace conntest {
namespace {

using runctl::conn::CConnectionPage;
using runctl::conn::CSelectConnection;

// The last page of a test wizard: it records that it was reached.
class EndPage : public CConnectionPage {
 public:
  EndPage(runctl::conn::ConnHost& host, runctl::conn::WizardCalls& calls) : CConnectionPage(host, "", 9109) {
    SetWizard(&calls);
  }
  int activations = 0;

 protected:
  void WizardInitPage() override {}
  bool WizardActivate() override {
    ++activations;
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return true;
  }
};

class WizardPagesTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    host.Config("ConnectTarget", "Usb.Quor1", "x,3,,0:0:0:0,30,1");
    host.Config("ConnectTarget", "Lan.Quor1", "x,0,,,,1");
    host.Config("ConnectTarget", "Serial.Quor1", "x,1,9600:19200,4:1:1:0,25,1");
    host.enabledIds = {1};
    host.word0 = 3;
    connection.SetWizard(&calls);
  }
  // Runs the wizard; act sees the sheet, then Cancel ends it.
  INT_PTR Run(const std::vector<CPropertyPage*>& pages, const std::function<void(HWND)>& act) {
    CPropertySheet sheet("");
    sheet.SetWizardMode();
    for (CPropertyPage* page : pages) sheet.AddPage(page);
    sheetWindow = &sheet;
    bool first = true;
    zt::ModalHookScope hook([&](HWND dialog) {
      if (!first) {
        // A message dialog over the wizard: OK.
        nestedTexts.push_back(DlgText(dialog, 10601));
        zui::PressDialogButton(dialog, IDOK);
        return;
      }
      first = false;
      act(dialog);
      if (IsWindow(dialog)) zui::PressDialogButton(dialog, IDCANCEL);
    });
    return sheet.DoModal();
  }
  void Choose(int index) { zui::SimulateUserSelect(GetDlgItem(connection.GetSafeHwnd(), 10405), index); }

  FakeConnHost host;
  FakeWizardCalls calls;
  CSelectConnection connection{host, ""};
  CPropertySheet* sheetWindow = nullptr;
  std::vector<std::string> nestedTexts;
};

// The Kavel target command's flash password calls, recorded.
class FakeKavel : public dbgfake::TargetKavelCommandDefaults {
 public:
  SHORT status = 0;
  LONG mode = 2;
  HRESULT enterAnswer = S_OK;
  std::vector<std::string> calls;
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = this;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT GetFlashStatus(SHORT* value) override {
    *value = status;
    return S_OK;
  }
  HRESULT GetFlashMode(SHORT* value) override {
    *value = static_cast<SHORT>(mode);
    return S_OK;
  }
  HRESULT SetFlashMode(LONG value) override {
    calls.push_back("SetFlashMode " + std::to_string(value));
    return value == 1 ? enterAnswer : S_OK;
  }
  HRESULT SetFlashPassword(LONG first, LONG second, VARIANT) override {
    calls.push_back("SetFlashPassword " + std::to_string(first) + " " + std::to_string(second));
    return S_OK;
  }
  HRESULT EraseFlash() override {
    calls.push_back("EraseFlash");
    return S_OK;
  }
};

TEST_F(WizardPagesTest, OneUsbPodConnectsAndIsWrittenTwoPodsLeaveTheChoiceToTheNextPage) {
  EndPage end(host, calls);
  host.usbNames = {"POD-A"};
  Run({&connection, &end}, [&](HWND sheet) {
    // The first connection is chosen, in its first kind.
    EXPECT_EQ(ComboSelection(connection.GetSafeHwnd(), 10405), 0);
    EXPECT_EQ(IsDlgButtonChecked(connection.GetSafeHwnd(), 10403), BST_CHECKED);
    EXPECT_TRUE(ItemEnabled(sheet, ID_WIZNEXT));
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
  });
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"Notify 0x2074 Usb.Quor1", "Call SetMaskConnectParameter",
                                                   "Connect Usb.Quor1 3 '' 0 0x00000000 30"}));
  EXPECT_EQ(host.Key("", "Connection", "UsbUniqName"), "POD-A");

  calls.calls.clear();
  calls.connected = false;
  host.usbNames = {"POD-A", "POD-B"};
  EndPage second(host, calls);
  CSelectConnection again(host, "");
  again.SetWizard(&calls);
  Run({&again, &second}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(second.activations, 1);
  });
  // The pod page connects once a pod is chosen.
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"Notify 0x2074 Usb.Quor1", "Call SetMaskConnectParameter"}));
}

TEST_F(WizardPagesTest, EqualPodNamesAVetoAndABadIdentityKeepTheUserOnThePage) {
  EndPage end(host, calls);
  host.usbNames = {"POD-A", "pod-a"};
  zt::AnswerMessageBoxes({IDOK});
  Run({&connection, &end}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 0);
    EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
    host.usbNames.clear();
    calls.veto = true;
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 0);
    calls.veto = false;
    calls.processors.clear();  // the target names no processor
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 0);
  });
  ASSERT_FALSE(calls.calls.empty());
  EXPECT_EQ(calls.calls.back(), "ShowFirmwareError Usb.Quor1 usb");
  EXPECT_EQ(std::count_if(calls.calls.begin(), calls.calls.end(),
                          [](const std::string& c) { return c.rfind("Connect ", 0) == 0; }),
            1);
}

TEST_F(WizardPagesTest, TheHostHistoryIsListedOnceAndAFullOneDropsItsLast) {
  HKEY key{};
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, runctl::conn::kLanIpListKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  const DWORD three = 3;
  RegSetValueExA(key, "List", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
  for (int i = 0; i < 3; ++i) {
    const std::string value = "host" + std::to_string(i);
    RegSetValueExA(key, ("Address" + std::to_string(i)).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
  }
  RegCloseKey(key);
  EndPage end(host, calls);
  Run({&connection, &end}, [&](HWND sheet) {
    const HWND p = connection.GetSafeHwnd();
    Choose(1);
    EXPECT_EQ(ComboItems(p, 10050), (std::vector<std::string>{"host0", "host1", "host2"}));
    // No host name: no Next.
    EXPECT_FALSE(ItemEnabled(sheet, ID_WIZNEXT));
    SetDlgItemTextA(p, 10050, "newhost");
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(10050, CBN_EDITCHANGE), 0);
    EXPECT_TRUE(ItemEnabled(sheet, ID_WIZNEXT));
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
    // Back: the page is shown again with the history once.
    zui::PressDialogButton(sheet, ID_WIZBACK);
    EXPECT_EQ(ComboItems(p, 10050), (std::vector<std::string>{"newhost", "host0", "host1"}));
  });
  EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "Connect Lan.Quor1 0 'newhost' 0 0x00000000 20"),
            calls.calls.end())
      << calls.calls.size();
  std::vector<std::string> stored;
  LONG maximum = runctl::conn::LoadLanIpList(stored);
  EXPECT_EQ(maximum, 3);
  EXPECT_EQ(stored, (std::vector<std::string>{"newhost", "host0", "host1"}));
}

TEST_F(WizardPagesTest, ASerialConnectionTakesTheRecordsLineDefaults) {
  EndPage end(host, calls);
  Run({&connection, &end}, [&](HWND sheet) {
    const HWND p = connection.GetSafeHwnd();
    Choose(2);
    zui::SimulateUserSelect(GetDlgItem(p, 10040), 0);
    if (ComboItems(p, 10040).empty()) {
      SendDlgItemMessageA(p, 10040, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("COM3"));
      zui::SimulateUserSelect(GetDlgItem(p, 10040), 0);
    }
    zui::PressDialogButton(sheet, ID_WIZNEXT);
  });
  // A=4 (+4 = 8), C=1 (-> 2), D=1, B=0; baud 9600; the record's time-out.
  ASSERT_FALSE(calls.calls.empty());
  EXPECT_NE(calls.calls.back().find("Connect Serial.Quor1 1 'COM"), std::string::npos) << calls.calls.back();
  EXPECT_NE(calls.calls.back().find(" 9600 0x08020100 25"), std::string::npos) << calls.calls.back();
}

TEST_F(WizardPagesTest, PagesThatDoNotApplyArePassedOver) {
  // Without pod options and flash areas the pod and flash pages refuse.
  FakePartners partners;
  runctl::conn::CSelectPodOption pod(host, partners, "");
  runctl::conn::CSelectFlashROM flash(host, partners, "");
  pod.SetWizard(&calls);
  flash.SetWizard(&calls);
  EndPage end(host, calls);
  host.usbNames = {"POD-A"};
  Run({&connection, &pod, &flash, &end}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
    EXPECT_EQ(sheetWindow->GetActiveIndex(), 3);
    // Back passes them over too.
    zui::PressDialogButton(sheet, ID_WIZBACK);
    EXPECT_EQ(sheetWindow->GetActiveIndex(), 0);
  });
  calls.podOptions = 1;
  EndPage after(host, calls);
  runctl::conn::CSelectPodOption shown(host, partners, "");
  shown.SetWizard(&calls);
  CSelectConnection first(host, "");
  first.SetWizard(&calls);
  Run({&first, &shown, &after}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheetWindow->GetActiveIndex(), 1);
  });
}

TEST_F(WizardPagesTest, AnAddedAreaJoinsTheAreaItContinuesOrThatContinuesIt) {
  host.areas = {FakeArea{0x10, "RAM", "0x01000", "0x01000", "eram"},
                FakeArea{0x11, "*SFR", "0x03000", "0x00100", "eram"},
                FakeArea{0x12, "HI", "0x08000", "0x01000", "eram"}};
  std::string message;
  using runctl::conn::MergeOrAddArea;
  // Where RAM ends: RAM grows under its own name.
  EXPECT_EQ(MergeOrAddArea(host, "NEW", 0x2000, 0x800, "eram", "0", message, true), S_OK);
  EXPECT_EQ(host.areas[0].name, "RAM");
  EXPECT_EQ(host.areas[0].start, "0x01000");
  EXPECT_EQ(host.areas[0].size, "0x01800");
  // Another option code: an area of its own.
  EXPECT_EQ(MergeOrAddArea(host, "OPT", 0x2800, 0x100, "eram", "1", message, true), S_OK);
  ASSERT_EQ(host.areas.size(), 4u);
  EXPECT_EQ(host.areas[3].name, "OPT");
  // Directly below HI: HI grows downward.
  EXPECT_EQ(MergeOrAddArea(host, "LOW", 0x7000, 0x1000, "eram", "0", message, true), S_OK);
  EXPECT_EQ(host.areas[2].name, "HI");
  EXPECT_EQ(host.areas[2].start, "0x07000");
  EXPECT_EQ(host.areas[2].size, "0x02000");
  // A "*" area never takes another.
  EXPECT_EQ(MergeOrAddArea(host, "AFTER", 0x3100, 0x100, "eram", "0", message, true), S_OK);
  ASSERT_EQ(host.areas.size(), 5u);
  EXPECT_EQ(host.areas[4].name, "AFTER");
  EXPECT_EQ(host.areas[1].size, "0x00100");
  // The execution server's import merges upward only.
  EXPECT_EQ(MergeOrAddArea(host, "UNDER", 0x6000, 0x1000, "eram", "0", message), S_OK);
  EXPECT_EQ(host.areas.size(), 6u);
}

TEST_F(WizardPagesTest, TheMapPageBuildsTheDefaultMapOnceAfterConnecting) {
  host.defaultAreas = {FakeArea{0, "UROM", "0xFE0000", "0x20000", "urom"}};
  calls.connected = true;
  runctl::conn::CSelectMapping mapping(host, "");
  mapping.SetWizard(&calls);
  EndPage end(host, calls);
  host.usbNames = {"POD-A"};
  Run({&connection, &mapping, &end}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 1);
    EXPECT_EQ(host.initializeCalls, 1);
    const HWND list = GetDlgItem(mapping.GetSafeHwnd(), runctl::conn::IDC_MAP_LIST);
    // The default area and the empty last row.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
    zui::PressDialogButton(sheet, ID_WIZBACK);
    EXPECT_EQ(host.initializeCalls, 1);  // shown again: not built again
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "CheckCodeStartAddress"), calls.calls.end());
    // Back disconnects and starts again at the first page; the next visit
    // builds the map of the new connection.
    ASSERT_TRUE(ItemEnabled(sheet, ID_WIZBACK));
    calls.calls.clear();
    zui::PressDialogButton(sheet, ID_WIZBACK);
    EXPECT_EQ(sheetWindow->GetActiveIndex(), 0);
    EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "Disconnect"), calls.calls.end());
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 1);
    EXPECT_EQ(host.initializeCalls, 2);
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "CheckCodeStartAddress"), calls.calls.end());
  });
}

TEST(WizardProfileMapImport, TheMapOfAProfileForTheSameProcessor) {
  using runctl::conn::ProfileMapText;
  using runctl::conn::ReadProfileMapText;
  const std::string profile =
      "[Target]\r\nProcessor=VornD2\r\n[MemoryMap]\r\nMaxNum=4\r\n0=0x1000, 0x100 ,eram,x,0,RAM, main\r\n\r\n"
      "1=,0x100,eram,0,0,NOSTART\r\n2=0x2000,0x100,urom,0,1\r\n3\r\n4=0x3000,0x10,eram,0,0,LATE\r\n";
  ProfileMapText map = ReadProfileMapText(profile, "VornD2");
  ASSERT_EQ(map.result, ProfileMapText::kMap);
  EXPECT_TRUE(map.replace);
  // The name is the rest of the line; an empty start leaves its line out;
  // a line without a value ends the map.
  ASSERT_EQ(map.areas.size(), 2u);
  EXPECT_EQ(map.areas[0].start, "0x1000");
  EXPECT_EQ(map.areas[0].size, "0x100");
  EXPECT_EQ(map.areas[0].name, "RAM, main");
  EXPECT_EQ(map.areas[1].option, "1");
  EXPECT_EQ(map.areas[1].name, "");
  EXPECT_EQ(ReadProfileMapText(profile, "QuorA1").result, ProfileMapText::kOtherProcessor);
  EXPECT_EQ(ReadProfileMapText(profile, "").result, ProfileMapText::kOtherProcessor);
  EXPECT_EQ(ReadProfileMapText("[Target]\nProcessor=VornD2\n", "VornD2").result, ProfileMapText::kNoMap);
  map = ReadProfileMapText("Processor=VornD2\n[MemoryMap]\nMaxNum=0\n0=0x0,0x1,eram,0,0,A\n", "VornD2");
  EXPECT_EQ(map.result, ProfileMapText::kMap);
  EXPECT_FALSE(map.replace);
  EXPECT_TRUE(map.areas.empty());
}

TEST_F(WizardPagesTest, ThePodPagesIoDataAndTheInterruptPagesMessagesInTheWizard) {
  FakePartners partners;
  partners.ioFlag = -1;  // the pod has I/O data
  calls.connected = true;
  calls.podOptions = 1;
  runctl::conn::CSelectPodOption pod(host, partners, "");
  runctl::conn::CSelectInterrupt interrupt(host, partners, "");
  pod.SetWizard(&calls);
  interrupt.SetWizard(&calls);
  Run({&pod, &interrupt}, [&](HWND sheet) {
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 0);
    const HWND p = pod.GetSafeHwnd();
    for (const auto& [text, next] : {std::pair{"0x1F", true}, std::pair{"0x1G", false}, std::pair{"7", true}}) {
      SetDlgItemTextA(p, runctl::conn::IDC_POD_IODATA, text);
      SendMessageA(p, WM_COMMAND, MAKEWPARAM(runctl::conn::IDC_POD_IODATA, EN_CHANGE), 0);
      EXPECT_EQ(ItemEnabled(sheet, ID_WIZNEXT), next) << text;
      EXPECT_EQ(ItemEnabled(sheet, ID_WIZBACK), next) << text;
    }
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 1);
    // The last page finishes; interrupts off take stepping with them.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, ID_WIZFINISH)));
    const HWND i = interrupt.GetSafeHwnd();
    CheckDlgButton(i, runctl::conn::IDC_INT_INTERRUPT, BST_CHECKED);
    CheckDlgButton(i, runctl::conn::IDC_INT_STEPINTERRUPT, BST_UNCHECKED);
    SendMessageA(i, WM_COMMAND, MAKEWPARAM(runctl::conn::IDC_INT_INTERRUPT, BN_CLICKED), 0);
    EXPECT_EQ(IsDlgButtonChecked(i, runctl::conn::IDC_INT_STEPINTERRUPT), BST_CHECKED);
  });
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(static_cast<ULONG>(host.errors.back().first), 0xE1043100u);
}

// The pod page's voltage limits and the interrupt page's level range as
// pages of the wizard.
TEST_F(WizardPagesTest, TheVoltageAndTheInterruptLevelStayWithinTheirLimitsInTheWizard) {
  FakePartners partners;
  calls.connected = true;
  calls.podOptions = 1;
  // Connected: the pod's own settings, 1.3 V.
  partners.targetSettings = {{8, 0}, {12, 0}, {14, 1300}};
  partners.notConnected = false;
  partners.interrupt = {{"EnableSetInterruptLevel", 1}, {"Interrupt", 1},          {"StepInterrupt", 1},
                        {"InterruptBreak", 1},          {"EnableSetInterrupt", 1}, {"TargetResetDisable", 1}};
  partners.iffWidth = 3;
  partners.iff = 5;
  partners.breakLevel = 2;
  runctl::conn::CSelectPodOption pod(host, partners, "");
  runctl::conn::CSelectInterrupt interrupt(host, partners, "");
  pod.SetWizard(&calls);
  interrupt.SetWizard(&calls);
  const auto voltage = [](HWND page) {
    return std::strtod(DlgText(page, runctl::conn::IDC_POD_VOLTAGE).c_str(), nullptr);
  };
  Run({&pod, &interrupt}, [&](HWND sheet) {
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 0);
    const HWND p = pod.GetSafeHwnd();
    EXPECT_DOUBLE_EQ(voltage(p), 1.3);
    zui::SimulateSpin(GetDlgItem(p, runctl::conn::IDC_POD_VOLTAGESPIN), 1);  // downwards
    EXPECT_DOUBLE_EQ(voltage(p), 1.3);
    for (const auto& [typed, shown] : {std::pair{"6", 5.0}, std::pair{"1", 1.3}, std::pair{"2.5", 2.5}}) {
      SetDlgItemTextA(p, runctl::conn::IDC_POD_VOLTAGE, typed);
      SendMessageA(p, WM_COMMAND, MAKEWPARAM(runctl::conn::IDC_POD_VOLTAGE, EN_KILLFOCUS), 0);
      EXPECT_DOUBLE_EQ(voltage(p), shown) << typed;
    }
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 1);
    // Three bits of IFF: levels 0 to 7.
    const HWND i = interrupt.GetSafeHwnd();
    EXPECT_EQ(interrupt.m_levelMaximum, 7);
    const HWND spin = GetDlgItem(i, runctl::conn::IDC_INT_LEVELSPIN);
    zui::SimulateSpin(spin, -100);
    EXPECT_EQ(DlgText(i, runctl::conn::IDC_INT_LEVEL), "7");
    zui::SimulateSpin(spin, 100);
    EXPECT_EQ(DlgText(i, runctl::conn::IDC_INT_LEVEL), "0");
    SetDlgItemTextA(i, runctl::conn::IDC_INT_LEVEL, "7");
    zui::PressDialogButton(sheet, ID_WIZFINISH);
  });
  EXPECT_EQ(partners.targetSettings[14], 2500);
  EXPECT_NE(std::find(partners.calls.begin(), partners.calls.end(), "SetInterruptBreak(1,7)"), partners.calls.end());
}

TEST_F(WizardPagesTest, TheMapJoinsTheProjectsLinkerAreasToTheDefaultMap) {
  host.defaultAreas = {FakeArea{0, "RAM", "0x01000", "0x01000", "eram"},
                       FakeArea{0, "ROM", "0xF0000", "0x10000", "erom"}};
  host.externalMemory = 1;  // HaveExternalMemory
  // "data" continues RAM, "code" lies directly below ROM, "vector" stands alone.
  calls.memoryAreas = {{"data", "0x2000", "0x800"}, {"code", "0xE8000", "0x8000"}, {"vector", "0x100", "0x10"}};
  calls.connected = true;
  runctl::conn::CSelectMapping mapping(host, "");
  mapping.SetWizard(&calls);
  Run({&mapping}, [&](HWND sheet) {
    const HWND list = GetDlgItem(mapping.GetSafeHwnd(), runctl::conn::IDC_MAP_LIST);
    // Three areas and the empty last row.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
    zgdi::Image picture;
    EXPECT_TRUE(zui::SnapshotWindow(sheet, &picture));
    EXPECT_TRUE(zt::MatchesGolden(picture, RUNCTL_CONN_GOLDEN_DIR, "wizard_mapping_page.png"));
  });
  ASSERT_EQ(host.areas.size(), 3u);
  EXPECT_EQ(host.areas[0].name, "RAM");
  EXPECT_EQ(host.areas[0].size, "0x01800");
  EXPECT_EQ(host.areas[1].name, "ROM");
  EXPECT_EQ(host.areas[1].start, "0xE8000");
  EXPECT_EQ(host.areas[2].name, "vector");
  EXPECT_EQ(host.areas[2].attribute, "erom");
}

// A linker command file imported on the wizard's map page: the default map
// again, then the file's areas only on a target with external memory, an
// area directly below a default one joining it.
TEST_F(WizardPagesTest, AnImportedLinkerFileJoinsTheMapOnlyWithExternalMemory) {
  sandbox().writeFile("Work/app.lcf", "MEMORY { code : ORIGIN = 0xE8000, LENGTH = 0x8000 }\n");
  host.defaultAreas = {FakeArea{0, "RAM", "0x01000", "0x01000", "eram"},
                       FakeArea{0, "ROM", "0xF0000", "0x10000", "erom"}};
  calls.connected = true;
  for (const LONG external : {0, 1}) {
    host.externalMemory = external;
    host.areas.clear();
    runctl::conn::CSelectMapping mapping(host, "");
    mapping.SetWizard(&calls);
    Run({&mapping}, [&](HWND) { mapping.ImportMemoryMap("C:\\Work\\app.lcf"); });
    ASSERT_EQ(host.areas.size(), 2u) << "external memory " << external;
    EXPECT_EQ(host.areas[1].name, "ROM");
    EXPECT_EQ(host.areas[1].start, external ? "0xE8000" : "0xF0000") << "external memory " << external;
    EXPECT_EQ(host.areas[1].size, external ? "0x18000" : "0x10000") << "external memory " << external;
  }
}

TEST_F(WizardPagesTest, TheBoardPasswordPageChecksTheTypedPasswordAgainstTheTarget) {
  calls.connected = true;
  runctl::conn::CSelectCalderPassword skipped(host, "");
  skipped.SetWizard(&calls);
  EndPage end(host, calls);
  Run({&skipped, &end}, [&](HWND) { EXPECT_EQ(sheetWindow->GetActiveIndex(), 1); });

  calls.defineLoaded = true;
  // A blank device: 12 bytes at 0xFFFEF4 and 4 at 0xFFFF00, all 0xFF.
  for (ULONG a = 0xFFFEF4; a < 0xFFFF04; ++a) calls.memory[a] = 0xFF;
  runctl::conn::CSelectCalderPassword page(host, "");
  page.SetWizard(&calls);
  EndPage after(host, calls);
  Run({&page, &after}, [&](HWND sheet) {
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 0);
    // The note is added once, whatever the visits.
    const std::string note = DlgText(page.GetSafeHwnd(), runctl::conn::IDC_CALDER_NOTE);
    EXPECT_NE(note.find("\r\n"), std::string::npos);
    SetDlgItemTextA(page.GetSafeHwnd(), runctl::conn::IDC_CALDER_WORD0, "12345678");
    SetDlgItemTextA(page.GetSafeHwnd(), runctl::conn::IDC_CALDER_WORD2, "9abcdef0");
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(after.activations, 1);
    zui::PressDialogButton(sheet, ID_WIZBACK);
    EXPECT_EQ(DlgText(page.GetSafeHwnd(), runctl::conn::IDC_CALDER_NOTE), note);
  });
  // A value with an empty second field reads as three fields but is no
  // password to check with, and nothing is stored in the clear.
  runctl::conn::PasswordWords words;
  runctl::conn::PasswordBytes bytes{};
  EXPECT_TRUE(runctl::conn::ReadRememberedPassword(host, "", words));
  EXPECT_EQ(words[1], "");
  EXPECT_FALSE(runctl::conn::ParsePasswordWords(words, bytes));
  EXPECT_EQ(host.Key("", "Connect", "jaggy").find("12345678"), std::string::npos);

  // A programmed device: the remembered password must match.
  calls.memory[0xFFFEF4] = 0x11;
  runctl::conn::CSelectCalderPassword again(host, "");
  again.SetWizard(&calls);
  EndPage last(host, calls);
  zt::AnswerMessageBoxes({IDOK});
  Run({&again, &last}, [&](HWND sheet) {
    SetDlgItemTextA(again.GetSafeHwnd(), runctl::conn::IDC_CALDER_WORD0, "1");
    SetDlgItemTextA(again.GetSafeHwnd(), runctl::conn::IDC_CALDER_WORD1, "2");
    SetDlgItemTextA(again.GetSafeHwnd(), runctl::conn::IDC_CALDER_WORD2, "3");
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(last.activations, 0);
  });
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "The password does not match the password of the device.");
  EXPECT_TRUE(runctl::conn::HasRememberedPassword(host, ""));
  EXPECT_EQ(host.Key("", "Connect", "jaggy").find(","), std::string::npos) << host.Key("", "Connect", "jaggy");
}

TEST_F(WizardPagesTest, TheFlashPasswordPageOnlyWhileTheTargetAsksForIt) {
  struct Case {
    LONG check, state;
    bool shown;
  } cases[] = {{0, 2, false}, {1, 1, false}, {1, 2, true}, {-1, 2, true}};
  calls.connected = true;
  for (const Case& c : cases) {
    calls.kavel = {{29, c.check}, {20, c.state}};
    runctl::conn::CSelectBrixKavelC1Password page(host, "");
    page.SetWizard(&calls);
    EndPage end(host, calls);
    Run({&page, &end}, [&](HWND) { EXPECT_EQ(sheetWindow->GetActiveIndex(), c.shown ? 0 : 1) << c.check; });
  }
}

TEST_F(WizardPagesTest, TheLoadFilePageSetsTheLoadModeByTheConnection) {
  FakePartners partners;
  calls.connected = true;
  runctl::conn::CSelectFile file(host, partners, "");
  file.SetWizard(&calls);
  host.usbNames = {"POD-A"};
  Run({&connection, &file}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheetWindow->GetActiveIndex(), 1);
    EXPECT_TRUE(ItemEnabled(sheet, ID_WIZBACK));
  });
  EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "SetObjectLoadMode 3"), calls.calls.end());
}

TEST_F(WizardPagesTest, TheFlashPasswordPageSendsThePasswordOnNext) {
  FakeKavel kavel;
  calls.kavelTarget = &kavel;
  calls.connected = true;
  calls.kavel = {{29, 1}, {20, 2}};
  for (const auto& [answer, passes] : {std::pair{S_OK, true}, std::pair{static_cast<HRESULT>(0x800400D0), false}}) {
    kavel.calls.clear();
    calls.calls.clear();
    nestedTexts.clear();
    kavel.enterAnswer = answer;
    runctl::conn::CSelectBrixKavelC1Password page(host, "");
    page.SetWizard(&calls);
    EndPage end(host, calls);
    Run({&page, &end}, [&](HWND sheet) {
      const HWND p = page.GetSafeHwnd();
      // Too short first: refused before anything is sent.
      SetDlgItemTextA(p, runctl::conn::IDC_PASS_FIRST, "0xF000");
      SetDlgItemTextA(p, runctl::conn::IDC_PASS_SECOND, "0xF010");
      SetDlgItemTextA(p, runctl::conn::IDC_PASS_CODE, "abc");
      zui::PressDialogButton(sheet, ID_WIZNEXT);
      EXPECT_EQ(sheetWindow->GetActiveIndex(), 0);
      EXPECT_TRUE(kavel.calls.empty());
      SetDlgItemTextA(p, runctl::conn::IDC_PASS_CODE, "abcdefgh");
      zui::PressDialogButton(sheet, ID_WIZNEXT);
      EXPECT_EQ(sheetWindow->GetActiveIndex(), passes ? 1 : 0);
    });
    const std::vector<std::string> sent = {"SetFlashPassword 61440 61456", "SetFlashMode 1"};
    if (passes) {
      EXPECT_EQ(kavel.calls, sent);
      EXPECT_EQ(host.Key("", "Connect", "DisplayDialog"), "1");
      EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "Reset"), calls.calls.end());
    } else {
      // A refused password resets the sequence before its message.
      EXPECT_EQ(kavel.calls, (std::vector<std::string>{sent[0], sent[1], "SetFlashMode 4", "SetFlashMode 2"}));
      EXPECT_EQ(nestedTexts.size(), 2u);  // the illegal code, then the failure
    }
  }
}

// The page's erase button acts at once: its question, then the password as
// typed and the erase; a cancelled question or a read-protection warning
// sends nothing.  The settings sheet's page has no erase button.
TEST_F(WizardPagesTest, TheFlashPasswordPagesEraseButtonErasesAtOnce) {
  FakeKavel kavel;
  calls.kavelTarget = &kavel;
  calls.connected = true;
  calls.kavel = {{29, 1}, {20, 2}};
  struct Case {
    SHORT status;
    int answer;  // of the question's message box
    std::vector<std::string> sent;
    std::size_t warnings;
  } cases[] = {
      {0, IDOK, {"SetFlashPassword 61440 61456", "EraseFlash"}, 0},
      {0, IDCANCEL, {}, 0},
      // Read protection asks by the warning dialog (OK here) instead.
      {2 | 4, IDOK, {"SetFlashPassword 61440 61456", "EraseFlash"}, 1},
  };
  for (const Case& c : cases) {
    kavel.calls.clear();
    kavel.status = c.status;
    nestedTexts.clear();
    zt::AnswerMessageBoxes({c.answer});
    runctl::conn::CSelectBrixKavelC1Password page(host, "");
    page.SetWizard(&calls);
    EndPage end(host, calls);
    Run({&page, &end}, [&](HWND) {
      const HWND p = page.GetSafeHwnd();
      ASSERT_TRUE(IsWindowVisible(GetDlgItem(p, runctl::conn::IDC_PASS_ERASE)));
      SetDlgItemTextA(p, runctl::conn::IDC_PASS_FIRST, "0xF000");
      SetDlgItemTextA(p, runctl::conn::IDC_PASS_SECOND, "0xF010");
      SetDlgItemTextA(p, runctl::conn::IDC_PASS_CODE, "abcdefgh");
      zui::PressDialogButton(p, runctl::conn::IDC_PASS_ERASE);
      EXPECT_EQ(sheetWindow->GetActiveIndex(), 0) << "the page stays";
    });
    EXPECT_EQ(kavel.calls, c.sent) << c.status << " " << c.answer;
    EXPECT_EQ(nestedTexts.size(), c.warnings) << c.status;
    EXPECT_EQ(zui::MessageBoxLog().size(), c.warnings ? 0u : 1u) << c.status;
  }
  runctl::conn::CSelectBrixKavelC1Password sheetPage(host, "");
  CPropertySheet sheet("");
  sheet.AddPage(&sheetPage);
  zt::ModalHookScope hook([&](HWND dialog) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheetPage.GetSafeHwnd(), runctl::conn::IDC_PASS_ERASE)));
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  sheet.DoModal();
}

TEST(WizardMapEntry, TheRangeIsCompletedFromTheTwoFieldsTheUserDidNotJustEdit) {
  FakeConnHost host;
  host.maxAddress = 0xFFFFFF;
  using runctl::conn::AreaRange;
  AreaRange sized{"0x1000", "", "0x100"};
  ASSERT_TRUE(runctl::conn::CompleteRange(host, sized, 1, "eram"));
  EXPECT_EQ(sized.endValue, 0x10FFu);
  // All three typed and at odds: the field edited last wins.
  AreaRange byEnd{"0x1000", "0x0FFF", "0x10"};
  ASSERT_TRUE(runctl::conn::CompleteRange(host, byEnd, 2, "eram"));
  EXPECT_EQ(byEnd.startValue, 0x0FF0u);
  AreaRange byStart{"0x1000", "0x0FFF", "0x10"};
  ASSERT_TRUE(runctl::conn::CompleteRange(host, byStart, 0, "eram"));
  EXPECT_EQ(byStart.endValue, 0x100Fu);
}

TEST(FlashAreaList, EntriesCompareWhole) {
  using runctl::conn::AddToAreaList;
  EXPECT_EQ(AddToAreaList("", "A"), "A");
  EXPECT_EQ(AddToAreaList("AB", "A"), "AB,A");
  EXPECT_EQ(AddToAreaList("AB,A", "A"), "AB,A");
  EXPECT_EQ(AddToAreaList("X,AB", "B"), "X,AB,B");
  EXPECT_EQ(AddToAreaList("X,AB", "AB"), "X,AB");
}

TEST_F(WizardPagesTest, TheFlashPageEmptiesItsSectionWithoutAnExternalFlashRom) {
  FakePartners partners;
  host.areas = {FakeArea{0x10, "ROM", "0x0", "0x8000", "ifromc"}};
  calls.connected = true;
  host.Set("", "ExternalFlashROM", "Use", "0");
  host.Set("", "ExternalFlashROM", "List", "A");
  runctl::conn::CSelectFlashROM flash(host, partners, "");
  flash.SetWizard(&calls);
  EndPage end(host, calls);
  Run({&flash, &end}, [&](HWND sheet) {
    EXPECT_EQ(sheetWindow->GetActiveIndex(), 0);
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
  });
  EXPECT_FALSE(host.Has("", "ExternalFlashROM", "List"));
  EXPECT_FALSE(host.Has("", "ExternalFlashROM", "Use"));
}

TEST_F(WizardPagesTest, TheFlashPageWritesEveryLoadSettingIntoTheNewProfile) {
  // The prepared profile holds none of the keys: every one is written, an
  // unchecked box as 0 too (the loader reads a missing compare as 1).
  FakePartners partners;
  host.areas = {FakeArea{0x10, "ROM", "0x0", "0x8000", "ifromc"}};
  calls.connected = true;
  runctl::conn::CSelectFlashROM flash(host, partners, "");
  flash.SetWizard(&calls);
  EndPage end(host, calls);
  Run({&flash, &end}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
  });
  for (const char* key : {"LoadFlashWrite", "LoadFlashCompare", "FlashEraseBeforeWrite"})
    EXPECT_TRUE(host.Has("", "Program", key)) << key;
  EXPECT_EQ(host.Key("", "Program", "LoadFlashCompare"), "0");
}

TEST_F(WizardPagesTest, ARefusedDebugLevelKeepsTheExecutionControlPage) {
  FakePartners partners;
  calls.connected = true;
  host.stopped = true;
  host.Config("DebugLevel", "EnableLevel", "0,1,2");
  partners.levels = {{"BrixLevel", 1}};
  partners.setLevelResult = static_cast<HRESULT>(0x80049C01);
  runctl::conn::CSelectMovingControl moving(host, partners, "");
  moving.SetWizard(&calls);
  EndPage end(host, calls);
  Run({&moving, &end}, [&](HWND sheet) {
    zt::AnswerMessageBoxes({IDOK, IDOK});
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 0) << "the level was refused: the page stays";
    partners.setLevelResult = S_OK;
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
  });
}

TEST_F(WizardPagesTest, ASecurityConnectionNeverReadsCodeFromTheTarget) {
  host.Config("ConnectTarget", "Security.Quor1", "x,2,,,,1");
  FakePartners partners;
  partners.memoryFunctions["GetMemoryReadDisasmFlag"] = 1;
  partners.memoryFunctions["SetMemoryReadDisasmFlag"] = 0;
  runctl::conn::CSelectMovingControl moving(host, partners, "");
  moving.SetWizard(&calls);
  EndPage end(host, calls);
  Run({&connection, &moving, &end}, [&](HWND sheet) {
    Choose(3);
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    ASSERT_EQ(sheetWindow->GetActiveIndex(), 1);
    EXPECT_EQ(IsDlgButtonChecked(moving.GetSafeHwnd(), runctl::conn::IDC_MOVE_CODEFROMTARGET), 0u);
    calls.connected = true;
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
  });
  EXPECT_NE(std::find(partners.calls.begin(), partners.calls.end(), "SetMemoryReadDisasmFlag(0)"),
            partners.calls.end());
}

TEST_F(WizardPagesTest, ThePodPageAppliesItsSettingsAndAsksThePodOnNext) {
  FakePartners partners;
  calls.connected = true;
  calls.podOptions = 1;
  host.stopped = true;
  host.kavel[30] = {S_OK, 1};
  partners.targetSettings = {{8, 1}, {12, 0}, {10, 0}, {14, -1800}};
  runctl::conn::CSelectPodOption pod(host, partners, "");
  pod.SetWizard(&calls);
  EndPage end(host, calls);
  Run({&pod, &end}, [&](HWND sheet) {
    // The pod is not ready: its values come back and the page stays.
    partners.operationAnswer = 1;
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 0);
    partners.calls.clear();
    partners.operationAnswer = 0;
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(end.activations, 1);
  });
  // No question: the wizard's page applies what it shows.
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"SetTargetSetting8(1)", "SetTargetSetting12(0)", "SetTargetSetting10(0)",
                                      "SetTargetSetting14(-1)", "ApplyTargetSettings", "RunTargetOperation(2,-1)"}));
}

TEST_F(WizardPagesTest, AFailedInterruptSettingKeepsTheLastPageButTheOthersAreApplied) {
  FakePartners partners;
  calls.connected = true;
  partners.notConnected = false;
  partners.interrupt = {{"EnableSetInterruptLevel", 1}, {"Interrupt", 1},          {"StepInterrupt", 1},
                        {"InterruptBreak", 1},          {"EnableSetInterrupt", 1}, {"TargetResetDisable", 1}};
  partners.iffWidth = 3;
  partners.setInterruptResult = E_FAIL;
  runctl::conn::CSelectInterrupt interrupt(host, partners, "");
  interrupt.SetWizard(&calls);
  bool stayed = false;
  Run({&interrupt}, [&](HWND sheet) {
    zt::AnswerMessageBoxes({IDOK, IDOK, IDOK});
    zui::PressDialogButton(sheet, ID_WIZFINISH);
    stayed = IsWindow(sheet) && IsWindowVisible(sheet);
  });
  EXPECT_TRUE(stayed) << "a setting the target refused keeps the page";
  for (const char* call : {"SetInterrupt(1)", "SetStepInterrupt(1)", "SetInterruptBreak(1,0)", "SetResetDisable(1)"})
    EXPECT_NE(std::find(partners.calls.begin(), partners.calls.end(), call), partners.calls.end()) << call;
}

}  // namespace
}  // namespace conntest
