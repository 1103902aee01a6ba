// The processor page of the wizard on a local (simulator) connection: the
// simulator's processors by the project's family, the connect its Next
// makes, and the page without the simulator library.
#include <gtest/gtest.h>

#include "conn/connpage.h"
#include "conn/targetpage.h"
#include "conn_fixture.h"
#include "conn_wizard_fake.h"
#include "kitbag/program.h"
#include "mfc/resscope.h"
#include "shell/commdlg.h"
#include "win/filesys.h"
#include "targetpages.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"
#include "wizardkit/wizardkit.h"

namespace {

using conntest::ComboItems;
using conntest::DlgText;
using conntest::ItemEnabled;

// The installation's program in Windows form: its System\Lib holds the
// simulator library.
std::string InstalledProgram() {
  std::string path = std::string("Z:") + ZELT_ROOT + "/bin/zelt.exe";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class ProcessorPageTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wizardkit::UseResourceLibrary(PILOTWIZARD_RES));
    host.Config("ConnectTarget", "Simulator.Vorn", "x,2,,0:0:0:0,20,2");
    host.enabledIds = {2};
    host.word0 = 2;
    calls.family = "Vorn";
    calls.processors = {"VornD2"};
    connection.SetWizard(&calls);
  }
  void TearDown() override {
    KbgSetProgramPath("");
    zt::SandboxTest::TearDown();
  }
  // Runs the connection and processor pages; act sees the sheet on the
  // processor page.
  void Run(const std::function<void(HWND sheet, HWND page)>& act) {
    zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
    pilotwizard::CSelectTargetMask mask(host, calls);
    CPropertySheet sheet("");
    sheet.SetWizardMode();
    sheet.AddPage(&connection);
    sheet.AddPage(&mask);
    zt::ModalHookScope hook([&](HWND dialog) {
      zui::PressDialogButton(dialog, ID_WIZNEXT);
      EXPECT_EQ(sheet.GetActiveIndex(), 1);
      act(dialog, mask.GetSafeHwnd());
      if (IsWindow(dialog)) zui::PressDialogButton(dialog, IDCANCEL);
    });
    sheet.DoModal();
  }

  conntest::FakeConnHost host;
  conntest::FakeWizardCalls calls;
  runctl::conn::CSelectConnection connection{host, ""};
};

TEST_F(ProcessorPageTest, TheSimulatorsProcessorsAreListedAndNextConnects) {
  KbgSetProgramPath(InstalledProgram().c_str());
  Run([&](HWND sheet, HWND page) {
    const std::vector<std::string> names = ComboItems(page, pilotwizard::IDC_MASK_PROCESSOR);
    EXPECT_NE(std::find(names.begin(), names.end(), "VornD2"), names.end()) << names.size();
    // The local connection did not connect: nothing chosen, no Next.
    EXPECT_TRUE(calls.calls.size() == 2u) << calls.calls.size();
    EXPECT_FALSE(ItemEnabled(sheet, ID_WIZNEXT));
    const LRESULT at = SendDlgItemMessageA(page, pilotwizard::IDC_MASK_PROCESSOR, CB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("VornD2"));
    zui::SimulateUserSelect(GetDlgItem(page, pilotwizard::IDC_MASK_PROCESSOR), static_cast<int>(at));
    EXPECT_TRUE(ItemEnabled(sheet, ID_WIZNEXT));
    zgdi::Image picture;
    EXPECT_TRUE(zui::SnapshotWindow(sheet, &picture));
    EXPECT_TRUE(zt::MatchesGolden(picture, PILOTWIZARD_GOLDEN, "processor-page.png"));
    zui::PressDialogButton(sheet, ID_WIZNEXT);
  });
  EXPECT_EQ(host.Key("", "Target", "Processor"), "VornD2");
  EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "Connect Simulator.Vorn 2 '' 0 0x00000000 20"),
            calls.calls.end());
  // The name is set again after connecting; Cancel on the page disconnects.
  const auto connect = std::find(calls.calls.begin(), calls.calls.end(), "Connect Simulator.Vorn 2 '' 0 0x00000000 20");
  ASSERT_NE(connect, calls.calls.end());
  EXPECT_EQ(*(connect + 1), "SetProcessorName VornD2");
  EXPECT_EQ(calls.calls.back(), "Disconnect");
}

TEST_F(ProcessorPageTest, WithoutTheSimulatorLibraryTheListIsEmpty) {
  KbgSetProgramPath("C:\\nowhere\\bin\\zelt.exe");
  Run([&](HWND sheet, HWND page) {
    EXPECT_TRUE(ComboItems(page, pilotwizard::IDC_MASK_PROCESSOR).empty());
    EXPECT_FALSE(ItemEnabled(sheet, ID_WIZNEXT));
  });
  EXPECT_FALSE(calls.connected);
}

}  // namespace

namespace {

class FirmwarePageTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wizardkit::UseResourceLibrary(PILOTWIZARD_RES));
    host.firmwareFolder = "C:\\inst\\fw\\Vorn";
    calls.connected = true;
    calls.podStatus = static_cast<SHORT>(0x8001);  // the pod must be updated
    calls.podTexts = {{{false, 1}, "VORN.M25"}, {{true, 0}, "1.0"}, {{false, 0}, "VORN.M25"}};
    runctl::conn::SetFirmwareUpdated(false);
  }
  conntest::FakeConnHost host;
  conntest::FakeWizardCalls calls;
};

TEST_F(FirmwarePageTest, AChosenFileIsCopiedAndTheUpdateOpensTheWay) {
  sandbox().writeFile("downloads/VORN.M25", "firmware");
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof before, before);
  zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
  pilotwizard::CSelectFirmware page(host, calls);
  CPropertySheet sheet("");
  sheet.SetWizardMode();
  sheet.AddPage(&page);
  zt::ModalHookScope hook([&](HWND dialog) {
    const HWND p = page.GetSafeHwnd();
    // No file version yet: no update, and Next is withdrawn.
    EXPECT_FALSE(ItemEnabled(p, pilotwizard::IDC_FW_UPDATE));
    EXPECT_FALSE(ItemEnabled(dialog, ID_WIZNEXT));
    zsh::QueueFileDialogAnswer({true, {"C:\\downloads\\VORN.M25"}});
    calls.podTexts[{true, 1}] = "2.0";  // the copy's version
    zui::ClickButton(GetDlgItem(p, pilotwizard::IDC_FW_CHOOSE));
    EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_FILEVERSION), "2.0");
    EXPECT_TRUE(ItemEnabled(p, pilotwizard::IDC_FW_UPDATE));
    zui::ClickButton(GetDlgItem(p, pilotwizard::IDC_FW_UPDATE));
    EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_PODVERSION), "2.0");
    EXPECT_TRUE(ItemEnabled(dialog, ID_WIZNEXT));
    EXPECT_FALSE(ItemEnabled(p, pilotwizard::IDC_FW_UPDATE));
    // A second choice starts where the first was made.
    zsh::QueueFileDialogAnswer({false, {}});
    zui::ClickButton(GetDlgItem(p, pilotwizard::IDC_FW_CHOOSE));
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_EQ(sandbox().readFile("inst/fw/Vorn/VORN.M25"), "firmware");
  EXPECT_TRUE(runctl::conn::FirmwareUpdated());
  EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "UpdateFirmware"), calls.calls.end());
  const auto dialogs = zsh::CommonDialogLog();
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[dialogs.size() - 2].defExt, "m25");
  EXPECT_EQ(dialogs.back().initialDir, "C:\\downloads");
  // The process's current folder is not changed around the dialogs.
  char after[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(before, after);
}

}  // namespace

namespace {

class PodPageTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wizardkit::UseResourceLibrary(PILOTWIZARD_RES));
    host.Config("ConnectTarget", "Usb.Vorn", "x,3,,0:0:0:0,20,1");
    host.enabledIds = {1};
    host.word0 = 3;
    host.usbNames = {"POD-A", "POD-B"};
    connection.SetWizard(&calls);
  }
  conntest::FakeConnHost host;
  conntest::FakeWizardCalls calls;
  runctl::conn::CSelectConnection connection{host, ""};
};

TEST_F(PodPageTest, TwoPodsAreChosenFromThenConnectedAndTheSummaryShowsTheTarget) {
  zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
  pilotwizard::CSelectTargetUniqname pods(host, calls);
  runctl::conn::CSelectTarget summary(host, "");
  summary.SetWizard(&calls);
  CPropertySheet sheet("");
  sheet.SetWizardMode();
  sheet.AddPage(&connection);
  sheet.AddPage(&pods);
  sheet.AddPage(&summary);
  zt::ModalHookScope hook([&](HWND dialog) {
    zui::PressDialogButton(dialog, ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    const HWND p = pods.GetSafeHwnd();
    EXPECT_EQ(ComboItems(p, pilotwizard::IDC_UNIQNAME_LIST), (std::vector<std::string>{"POD-A", "POD-B"}));
    EXPECT_FALSE(ItemEnabled(dialog, ID_WIZNEXT));
    EXPECT_FALSE(calls.connected);
    zui::SimulateUserSelect(GetDlgItem(p, pilotwizard::IDC_UNIQNAME_LIST), 1);
    EXPECT_TRUE(ItemEnabled(dialog, ID_WIZNEXT));
    zui::PressDialogButton(dialog, ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 2);
    // The summary shows what the connected target reports, read only.
    EXPECT_EQ(DlgText(summary.GetSafeHwnd(), 10045), "P1");
    EXPECT_EQ(DlgText(summary.GetSafeHwnd(), 10654), "POD-B");
    EXPECT_FALSE(ItemEnabled(summary.GetSafeHwnd(), 10045));
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_EQ(host.Key("", "Connection", "UsbUniqName"), "POD-B");
  EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "Connect Usb.Vorn 3 '' 0 0x00000000 20"),
            calls.calls.end());
  // Cancel on the summary disconnects.
  EXPECT_EQ(calls.calls.back(), "Disconnect");
}

TEST_F(PodPageTest, APowerSupplyTargetAsksBeforeGoingOnAndCancelEndsTheWizard) {
  host.usbNames = {"POD-A"};
  calls.defineValues["powersupply"] = "0x1";
  for (const int answer : {IDOK, IDCANCEL}) {
    calls.connected = false;
    zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
    runctl::conn::CSelectConnection first(host, "");
    first.SetWizard(&calls);
    runctl::conn::CSelectTarget summary(host, "");
    summary.SetWizard(&calls);
    pilotwizard::CSelectFpga after(host, calls);
    CPropertySheet sheet("");
    sheet.SetWizardMode();
    sheet.AddPage(&first);
    sheet.AddPage(&summary);
    sheet.AddPage(&after);
    calls.podStatus = 1;  // the FPGA page shows
    int reached = -1;
    zt::ModalHookScope hook([&](HWND dialog) {
      zui::PressDialogButton(dialog, ID_WIZNEXT);
      ASSERT_EQ(sheet.GetActiveIndex(), 1);
      zt::AnswerMessageBoxes({answer});
      zui::PressDialogButton(dialog, ID_WIZNEXT);
      reached = IsWindow(dialog) ? sheet.GetActiveIndex() : -1;
      if (IsWindow(dialog)) zui::PressDialogButton(dialog, IDCANCEL);
    });
    const INT_PTR end = sheet.DoModal();
    EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
    if (answer == IDOK) {
      EXPECT_EQ(reached, 2);
    } else {
      EXPECT_EQ(end, IDCANCEL);
      EXPECT_FALSE(calls.connected);
    }
  }
}

}  // namespace
