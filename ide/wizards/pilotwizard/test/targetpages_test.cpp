// The processor page of the wizard on a local (simulator) connection: the
// simulator's processors by the project's family, the connect its Next
// makes, and the page without the simulator library.
#include <gtest/gtest.h>

#include "conn/connpage.h"
#include "conn/targetpage.h"
#include "conn_fixture.h"
#include "conn_wizard_fake.h"
#include "debuggerfakes/fakememory.h"
#include "gdi/raster.h"
#include "kitbag/program.h"
#include "mfc/resscope.h"
#include "shell/commdlg.h"
#include "win/filesys.h"
#include "targetpages.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/snapshot.h"
#include "wizardkit/wizardkit.h"

namespace {

using conntest::ComboItems;
using conntest::DlgText;
using conntest::ItemEnabled;

// The installation's program in Windows form: its System\Lib holds the
// simulator library.
std::string InstalledProgram() {
  // A root of /a/b gives Z:\a\b\bin\zelt.exe once the loop below has turned the slashes, including
  // those that come from ZELT_ROOT.
  std::string path = std::string("Z:") + ZELT_ROOT + "/bin/zelt.exe";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Drives the processor page behind the connection page, with fakes for the host and the wizard
// calls. The connection page takes the host by reference, so host has to be declared before it:
// members are built in order and destroyed in reverse.
class ProcessorPageTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no page is built without its
    // resources.
    ASSERT_TRUE(wizardkit::UseResourceLibrary(PILOTWIZARD_RES));
    // The second field matches word0 and the last one matches the id in enabledIds, here 2 and 2.
    // PodPageTest pairs them in the same way with 3 and 1, so change them together.
    host.Config("ConnectTarget", "Simulator.Vorn", "x,2,,0:0:0:0,20,2");
    host.enabledIds = {2};
    host.word0 = 2;
    calls.family = "Vorn";
    calls.processors = {"VornD2"};
    connection.SetWizard(&calls);
  }
  void TearDown() override {
    // The program path is set through a free function and not held by the fixture, so a test's
    // path would otherwise reach the next test.
    KbgSetProgramPath("");
    zt::SandboxTest::TearDown();
  }
  // Runs the connection and processor pages; act sees the sheet on the
  // processor page.
  void Run(const std::function<void(HWND sheet, HWND page)>& act) {
    // Declared ahead of the pages and the sheet, so it holds while they are created and until they
    // are gone.
    zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
    pilotwizard::CSelectTargetMask mask(host, calls);
    CPropertySheet sheet("");
    sheet.SetWizardMode();
    sheet.AddPage(&connection);
    sheet.AddPage(&mask);
    // DoModal returns only when the sheet has closed, so the steps of a test run in this hook,
    // which must be in place before the call. The hook captures locals by reference and is used
    // only while they live.
    zt::ModalHookScope hook([&](HWND dialog) {
      zui::PressDialogButton(dialog, ID_WIZNEXT);
      EXPECT_EQ(sheet.GetActiveIndex(), 1);
      act(dialog, mask.GetSafeHwnd());
      // act may have closed the sheet itself; otherwise Cancel ends it here so that DoModal can
      // return.
      if (IsWindow(dialog)) zui::PressDialogButton(dialog, IDCANCEL);
    });
    sheet.DoModal();
  }

  conntest::FakeConnHost host;
  conntest::FakeWizardCalls calls;
  runctl::conn::CSelectConnection connection{host, ""};
};

TEST_F(ProcessorPageTest, TheSimulatorsProcessorsAreListedAndNextConnects) {
  // Set before Run, because the page's list depends on the program path: the next test changes
  // only that path and gets an empty list.
  KbgSetProgramPath(InstalledProgram().c_str());
  Run([&](HWND sheet, HWND page) {
    // The names come from the simulator library, so the test looks for the one it needs and does
    // not fix the whole list or its order.
    const std::vector<std::string> names = ComboItems(page, pilotwizard::IDC_MASK_PROCESSOR);
    EXPECT_NE(std::find(names.begin(), names.end(), "VornD2"), names.end()) << names.size();
    // The local connection did not connect: nothing chosen, no Next.
    EXPECT_TRUE(calls.calls.size() == 2u) << calls.calls.size();
    EXPECT_FALSE(ItemEnabled(sheet, ID_WIZNEXT));
    // A start of -1 searches from the first entry, and the exact form matches whole names, so a
    // longer name that begins with VornD2 is not taken.
    const LRESULT at = SendDlgItemMessageA(page, pilotwizard::IDC_MASK_PROCESSOR, CB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("VornD2"));
    // Acts as a user's choice would. A bare CB_SETCURSEL sends no CBN_SELCHANGE, so the page would
    // not be told of it.
    zui::SimulateUserSelect(GetDlgItem(page, pilotwizard::IDC_MASK_PROCESSOR), static_cast<int>(at));
    EXPECT_TRUE(ItemEnabled(sheet, ID_WIZNEXT));
    zgdi::Image picture;
    // Taken after the choice, so the golden picture shows VornD2 selected and Next enabled.
    EXPECT_TRUE(zui::SnapshotWindow(sheet, &picture));
    EXPECT_TRUE(zt::MatchesGolden(picture, PILOTWIZARD_GOLDEN, "processor-page.png"));
    zui::PressDialogButton(sheet, ID_WIZNEXT);
  });
  EXPECT_EQ(host.Key("", "Target", "Processor"), "VornD2");
  EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "Connect Simulator.Vorn 2 '' 0 0x00000000 20"),
            calls.calls.end());
  // The name is set again after connecting; Cancel on the page disconnects.
  const auto connect = std::find(calls.calls.begin(), calls.calls.end(), "Connect Simulator.Vorn 2 '' 0 0x00000000 20");
  // Stops the test before an end iterator could be advanced and read in the next check.
  ASSERT_NE(connect, calls.calls.end());
  // Compares the entry right behind the connect, so the order of the two calls is tested and not
  // just their presence.
  EXPECT_EQ(*(connect + 1), "SetProcessorName VornD2");
  EXPECT_EQ(calls.calls.back(), "Disconnect");
}

// Run still expects the processor page at index 1, so a missing library does not skip the page: it
// shows an empty list, keeps Next disabled and connects to nothing.
TEST_F(ProcessorPageTest, WithoutTheSimulatorLibraryTheListIsEmpty) {
  KbgSetProgramPath("C:\\nowhere\\bin\\zelt.exe");
  Run([&](HWND sheet, HWND page) {
    EXPECT_TRUE(ComboItems(page, pilotwizard::IDC_MASK_PROCESSOR).empty());
    EXPECT_FALSE(ItemEnabled(sheet, ID_WIZNEXT));
  });
  EXPECT_FALSE(calls.connected);
}

// The processor search lists the names holding the typed text in its
// controls 10651 and 10652, and F1 opens its own help topic.
TEST_F(ProcessorPageTest, TheProcessorSearchFiltersAsTypedAndAnswersHelp) {
  zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
  // The search dialog runs by itself, without a sheet. The three names are chosen so that "quora"
  // matches QUORA1 in spite of its case, while QUORB7 differs in the fifth letter and VornD2
  // altogether.
  pilotwizard::CProcessorFind find({"VornD2", "QUORA1", "QUORB7"}, &host);
  std::vector<std::string> listed;
  zt::ModalHookScope hook([&](HWND dialog) {
    // No button follows the text and the list is read at once, so the filter must have run by the
    // time this call returns.
    SetDlgItemTextA(dialog, 10651, "quora");
    const int n = static_cast<int>(SendDlgItemMessageA(dialog, 10652, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // LB_GETTEXT takes no buffer size, so the array must hold the longest listed name and its
      // terminator; the names here have six characters.
      char text[64] = {};
      SendDlgItemMessageA(dialog, 10652, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    HELPINFO info{};
    info.cbSize = sizeof info;
    // Sent and not posted, so the help request has been handled before the dialog is closed below.
    SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // Index 0 counts in the filtered list, where it is QUORA1; in the full list it would be
    // VornD2. The selection must therefore come after the filter.
    SendDlgItemMessageA(dialog, 10652, LB_SETCURSEL, 0, 0);
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(find.DoModal(), IDOK);
  EXPECT_EQ(listed, std::vector<std::string>{"QUORA1"});
  EXPECT_EQ(host.helpTopics, std::vector<std::string>{"html\\DBG_DLG_ConnectionFindProcessor.htm"});
  EXPECT_EQ(find.m_chosen, "QUORA1");
}

}  // namespace

namespace {

// Runs the firmware page without a connection page in front, so the connected state and the pod's
// answers are set by hand.
class FirmwarePageTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wizardkit::UseResourceLibrary(PILOTWIZARD_RES));
    // The C: drive lies in the sandbox: a file copied to this folder is read back below as
    // inst/fw/Vorn/VORN.M25.
    host.firmwareFolder = "C:\\inst\\fw\\Vorn";
    calls.connected = true;
    // As a SHORT, 0x8001 is the negative number -32767; the cast makes the conversion explicit.
    calls.podStatus = static_cast<SHORT>(0x8001);  // the pod must be updated
    // In the key, true asks for a version and false for a name; 1 means the file and 0 the pod.
    // {true, 1} is left out, so the page starts without a file version.
    calls.podTexts = {{{false, 1}, "VORN.M25"}, {{true, 0}, "1.0"}, {{false, 0}, "VORN.M25"}};
    // The flag lives outside the fixture, so an update made by an earlier test could otherwise
    // satisfy the check for it.
    runctl::conn::SetFirmwareUpdated(false);
  }
  conntest::FakeConnHost host;
  conntest::FakeWizardCalls calls;
};

TEST_F(FirmwarePageTest, AChosenFileIsCopiedAndTheUpdateOpensTheWay) {
  sandbox().writeFile("downloads/VORN.M25", "firmware");
  char before[MAX_PATH] = {};
  // Read before any dialog opens, because a Windows file dialog can change the current folder of
  // the process.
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
    // Queued before the click, because the file dialog opens and is answered inside ClickButton.
    zsh::QueueFileDialogAnswer({true, {"C:\\downloads\\VORN.M25"}});
    // Also set before the click: the page asks for the file version again once the file is chosen,
    // and the next check expects the new text.
    calls.podTexts[{true, 1}] = "2.0";  // the copy's version
    zui::ClickButton(GetDlgItem(p, pilotwizard::IDC_FW_CHOOSE));
    EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_FILEVERSION), "2.0");
    EXPECT_TRUE(ItemEnabled(p, pilotwizard::IDC_FW_UPDATE));
    zui::ClickButton(GetDlgItem(p, pilotwizard::IDC_FW_UPDATE));
    // The pod's version began as 1.0, so 2.0 here means the page read it again after the update.
    EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_PODVERSION), "2.0");
    EXPECT_TRUE(ItemEnabled(dialog, ID_WIZNEXT));
    EXPECT_FALSE(ItemEnabled(p, pilotwizard::IDC_FW_UPDATE));
    // A second choice starts where the first was made.
    zsh::QueueFileDialogAnswer({false, {}});
    // This dialog is cancelled and copies nothing; it is opened for the starting folder it leaves
    // in the dialog log.
    zui::ClickButton(GetDlgItem(p, pilotwizard::IDC_FW_CHOOSE));
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_EQ(sandbox().readFile("inst/fw/Vorn/VORN.M25"), "firmware");
  EXPECT_TRUE(runctl::conn::FirmwareUpdated());
  EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "UpdateFirmware"), calls.calls.end());
  const auto dialogs = zsh::CommonDialogLog();
  // Guards the indexing below. Counting from the end, the last entry is the cancelled choice and
  // the one before it the choice that was made.
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[dialogs.size() - 2].defExt, "m25");
  EXPECT_EQ(dialogs.back().initialDir, "C:\\downloads");
  // The process's current folder is not changed around the dialogs.
  char after[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(before, after);
}

// An update offered although the versions may match (status -2) keeps Next
// only when the pod holds the file's image by name; a side without a name
// shows the unknown text for its name and version, and two unknown names
// are not one image.
TEST_F(FirmwarePageTest, AnOfferedUpdateKeepsNextOnlyForTheSameKnownImage) {
  const std::string unknown = wizardkit::LoadWizardString(11052);
  // An empty text would let blank controls pass as "unknown" in the checks below.
  ASSERT_FALSE(unknown.empty());
  struct Case {
    const char* what;
    std::string fileName, podName;
    bool next;
  };
  // The third case is the one a plain comparison gets wrong: two empty names are equal, yet Next
  // must be disabled.
  const Case cases[] = {
      {"the same known name", "VORN.M25", "VORN.M25", true},
      {"other names", "VORN.M25", "OLD.M25", false},
      {"both names unknown", "", "", false},
      {"the pod's name unknown", "VORN.M25", "", false},
  };
  for (const Case& c : cases) {
    calls.podStatus = -2;
    // Replaces the whole map, so no text carries over from the case before. Both versions are
    // given even where a name is empty, which shows that the page hides a version when its name is
    // unknown.
    calls.podTexts = {{{false, 1}, c.fileName}, {{true, 1}, "2.0"}, {{false, 0}, c.podName}, {{true, 0}, "1.0"}};
    zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
    pilotwizard::CSelectFirmware page(host, calls);
    CPropertySheet sheet("");
    sheet.SetWizardMode();
    sheet.AddPage(&page);
    zt::ModalHookScope hook([&](HWND dialog) {
      const HWND p = page.GetSafeHwnd();
      EXPECT_EQ(ItemEnabled(dialog, ID_WIZNEXT), c.next) << c.what;
      EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_FILENAME), c.fileName.empty() ? unknown : c.fileName) << c.what;
      EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_PODNAME), c.podName.empty() ? unknown : c.podName) << c.what;
      EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_PODVERSION), c.podName.empty() ? unknown : "1.0") << c.what;
      EXPECT_EQ(DlgText(p, pilotwizard::IDC_FW_FILEVERSION), c.fileName.empty() ? unknown : "2.0") << c.what;
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    sheet.DoModal();
  }
}

// A last page to leave the page under test and come back.
class EndOfTest : public runctl::conn::CConnectionPage {
 public:
  EndOfTest(runctl::conn::ConnHost& host, runctl::conn::WizardCalls& calls) : CConnectionPage(host, "", 9221) {
    SetWizard(&calls);
  }

 protected:
  void WizardInitPage() override {}
  bool WizardActivate() override {
    // The wizard buttons belong to the sheet and keep the state the last page gave them, so they
    // are set at each activation. Back returns to the page under test, and Next lets this page
    // stand in front of it as well.
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return true;
  }
};

// The picture is made once, from the bitmap of the pod's state, at the
// picture's size; the posted focus goes to Update when it may be used,
// else to Choose.
TEST_F(FirmwarePageTest, ThePictureIsMadeOnceAndTheFocusGoesToTheButtonThatMayBeUsed) {
  calls.podStatus = 1;  // up to date
  calls.podTexts[{true, 1}] = "2.0";
  // The stretched copy is drawn in pixels.
  const bool raster = zgdi::RasterEnabled();
  // The raster setting is shared by the whole process, so the old value is put back after the
  // sheet has closed.
  zgdi::SetRasterEnabled(true);
  zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
  pilotwizard::CSelectFirmware page(host, calls);
  EndOfTest end(host, calls);
  CPropertySheet sheet("");
  sheet.SetWizardMode();
  sheet.AddPage(&page);
  sheet.AddPage(&end);
  zt::ModalHookScope hook([&](HWND dialog) {
    const HWND p = page.GetSafeHwnd();
    // The focus change is posted, so the queue has to be emptied before GetFocus can show it.
    zt::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), GetDlgItem(p, pilotwizard::IDC_FW_UPDATE));
    const HWND picture = GetDlgItem(p, pilotwizard::IDC_FW_PICTURE);
    const HBITMAP made = page.Picture();
    ASSERT_NE(made.v, 0u);
    // The control must show the very bitmap the page holds, so the handles are compared and not
    // the pixels.
    EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), static_cast<LRESULT>(made.v));
    RECT area{};
    GetClientRect(picture, &area);
    BITMAP size{};
    ASSERT_TRUE(GetObjectA(made, sizeof size, &size));
    // A client rectangle starts at 0,0, so its right and bottom are the width and height the
    // bitmap must have.
    EXPECT_EQ(size.bmWidth, area.right);
    EXPECT_EQ(size.bmHeight, area.bottom);
    zgdi::Image shown;
    EXPECT_TRUE(zui::SnapshotWindow(dialog, &shown));
    EXPECT_TRUE(zt::MatchesGolden(shown, PILOTWIZARD_GOLDEN, "firmware-page.png"));
    // Shown again without a file version: the same picture, the focus on
    // Choose.
    zui::PressDialogButton(dialog, ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    // Emptied while the page is hidden, so only a fresh reading on the way back can disable
    // Update.
    calls.podTexts[{true, 1}] = "";
    zui::PressDialogButton(dialog, ID_WIZBACK);
    ASSERT_EQ(sheet.GetActiveIndex(), 0);
    zt::PumpUntilIdle();
    // Going Back activates the existing page again, so p is still valid and an unchanged handle
    // proves that the picture was not made anew.
    EXPECT_EQ(page.Picture().v, made.v);
    EXPECT_FALSE(ItemEnabled(p, pilotwizard::IDC_FW_UPDATE));
    EXPECT_EQ(GetFocus(), GetDlgItem(p, pilotwizard::IDC_FW_CHOOSE));
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  sheet.DoModal();
  zgdi::SetRasterEnabled(raster);
}

}  // namespace

namespace {

// Two USB names make the choice of a pod necessary; the test that needs no choice cuts the list to
// one.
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
    // With two pods, Next on the connection page does not connect yet: it leads to the pod list,
    // and the connection waits for a choice there.
    zui::PressDialogButton(dialog, ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    const HWND p = pods.GetSafeHwnd();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(ComboItems(p, pilotwizard::IDC_UNIQNAME_LIST), (std::vector<std::string>{"POD-A", "POD-B"}));
    EXPECT_FALSE(ItemEnabled(dialog, ID_WIZNEXT));
    EXPECT_FALSE(calls.connected);
    // The index counts from 0, so 1 picks POD-B, the name expected on the summary and in the
    // profile.
    zui::SimulateUserSelect(GetDlgItem(p, pilotwizard::IDC_UNIQNAME_LIST), 1);
    EXPECT_TRUE(ItemEnabled(dialog, ID_WIZNEXT));
    zui::PressDialogButton(dialog, ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 2);
    // The summary shows what the connected target reports, read only.
    EXPECT_EQ(DlgText(summary.GetSafeHwnd(), 10045), "P1");
    EXPECT_EQ(DlgText(summary.GetSafeHwnd(), 10654), "POD-B");
    // A disabled control is what read only means here: the text is shown but cannot be changed.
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

// Goes through the same sheet twice, once for each answer to the question that Next on the summary
// asks.
TEST_F(PodPageTest, APowerSupplyTargetAsksBeforeGoingOnAndCancelEndsTheWizard) {
  // A single pod leaves nothing to choose, so this sheet has no pod page and the connection page
  // leads straight to the summary at index 1.
  host.usbNames = {"POD-A"};
  calls.defineValues["powersupply"] = "0x1";
  for (const int answer : {IDOK, IDCANCEL}) {
    // The fakes are shared by both rounds, so the second must not start with the first one's
    // connection; the pages and the sheet are built anew.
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
    // Stays -1 unless the sheet is still open after the answer, so a closed wizard cannot be taken
    // for a page index.
    int reached = -1;
    zt::ModalHookScope hook([&](HWND dialog) {
      zui::PressDialogButton(dialog, ID_WIZNEXT);
      ASSERT_EQ(sheet.GetActiveIndex(), 1);
      // Queued first, because the message box opens inside the press of Next.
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
      // The hook presses no Cancel once the window is gone, so this result comes from the answer
      // to the message box.
      EXPECT_EQ(end, IDCANCEL);
      EXPECT_FALSE(calls.connected);
    }
  }
}

}  // namespace

namespace {

// The manager's security-code calls, answered as told.
class SecurityManager : public zc::ComClass<SecurityManager, dbgfake::ManagerDefaults> {
 public:
  // Both answers can be changed while the sheet is open, which lets a test refuse a code and then
  // accept the same one.
  HRESULT checkAnswer = S_OK, writeAnswer = S_OK;
  std::vector<std::string> written;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Late-bound calls are refused, so the page has to reach the two security methods through the
  // interface itself.
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT CheckSecurityCode() override { return checkAnswer; }
  HRESULT WriteSecurityCode(BSTR code) override {
    // Recorded before the answer is given, so refused codes are in the list as well.
    written.push_back(zo::AnsiFromBstr(code));
    return writeAnswer;
  }
};

class SerialNumberPageTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wizardkit::UseResourceLibrary(PILOTWIZARD_RES));
    // The page follows a connection in the wizard; here the connected state is simply set.
    calls.connected = true;
  }
  // The page between two others; act sees the sheet on the page's left
  // side (index 0) after Next.
  void Run(const std::function<void(HWND sheet, HWND page, CPropertySheet& wizard)>& act) {
    zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
    // The page stands at index 1 between these two. The first gives a Next to enter it by, and the
    // last shows at index 2 when the page was passed over.
    EndOfTest before(host, calls), after(host, calls);
    // The page gets a plain interface pointer while the fixture's ComPtr keeps the object alive,
    // so its records can be read after the sheet has gone.
    pilotwizard::CSelectTargetSerialNumber page(host, calls, static_cast<pilothub::IManager*>(manager.Get()));
    CPropertySheet sheet("");
    sheet.SetWizardMode();
    sheet.AddPage(&before);
    sheet.AddPage(&page);
    sheet.AddPage(&after);
    zt::ModalHookScope hook([&](HWND dialog) {
      zui::PressDialogButton(dialog, ID_WIZNEXT);
      act(dialog, page.GetSafeHwnd(), sheet);
      if (IsWindow(dialog)) zui::PressDialogButton(dialog, IDCANCEL);
    });
    sheet.DoModal();
  }
  conntest::FakeConnHost host;
  conntest::FakeWizardCalls calls;
  zc::ComPtr<zc::ComObject<SecurityManager>> manager = zc::MakeObject<SecurityManager>();
};

TEST_F(SerialNumberPageTest, ATargetWithoutASecurityCodeNeverShowsThePage) {
  // Set before Run, as the check decides whether the page appears: Next goes from index 0 directly
  // to 2.
  manager->checkAnswer = E_FAIL;
  Run([&](HWND, HWND, CPropertySheet& sheet) { EXPECT_EQ(sheet.GetActiveIndex(), 2); });
  EXPECT_TRUE(manager->written.empty());
}

TEST_F(SerialNumberPageTest, NextWaitsForACodeAndARefusedOneKeepsThePage) {
  manager->writeAnswer = E_FAIL;
  Run([&](HWND sheet, HWND page, CPropertySheet& wizard) {
    ASSERT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_FALSE(ItemEnabled(sheet, ID_WIZNEXT));
    zui::SimulateUserType(GetDlgItem(page, pilotwizard::IDC_SERIALNUMBER_TEXT), "SN-42");
    EXPECT_TRUE(ItemEnabled(sheet, ID_WIZNEXT));
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_NE(std::find(calls.calls.begin(), calls.calls.end(), "Notify 0x2730 "), calls.calls.end());
    // The number goes into the profile only after the manager has accepted it, so a refused one
    // leaves no trace there.
    EXPECT_FALSE(host.Has("", "Connection", "SerialNumber"));
    // Taken: written to the profile and on to the next page.
    manager->writeAnswer = S_OK;
    // Nothing is typed again, so the page must have kept the refused text; that is why SN-42 is
    // recorded twice.
    zui::PressDialogButton(sheet, ID_WIZNEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 2);
  });
  EXPECT_EQ(manager->written, (std::vector<std::string>{"SN-42", "SN-42"}));
  EXPECT_EQ(host.Key("", "Connection", "SerialNumber"), "SN-42");
}

TEST_F(SerialNumberPageTest, CancelOnThePageDisconnects) {
  Run([&](HWND sheet, HWND, CPropertySheet& wizard) {
    ASSERT_EQ(wizard.GetActiveIndex(), 1);
    // The test closes the sheet itself, and Run's window check then skips its own Cancel.
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was
  // recorded.
  ASSERT_FALSE(calls.calls.empty());
  EXPECT_EQ(calls.calls.back(), "Disconnect");
}

}  // namespace
