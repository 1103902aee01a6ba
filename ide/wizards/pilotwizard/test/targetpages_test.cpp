// The processor page of the wizard on a local (simulator) connection: the
// simulator's processors by the project's family, the connect its Next
// makes, and the page without the simulator library.
#include <gtest/gtest.h>

#include "conn/connpage.h"
#include "conn_fixture.h"
#include "conn_wizard_fake.h"
#include "kitbag/program.h"
#include "mfc/resscope.h"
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
