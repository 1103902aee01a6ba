// The performance window add-in over the debugger doubles: connection,
// rows, commands, errors, the distribution display and its bar chart, the
// profile, the service's debug-item entry and the script objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "../src/addin.h"
#include "../src/charts.h"
#include "../src/dialogs.h"
#include "../src/window.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "debuggerfakes/debugitem.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeperformance.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/menuprobe.h"
#include "debuggerfakes/scripted.h"
#include "gdi/raster.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "vbscript/vbscript.h"
#include "com/stream.h"
#include "mfc/ole.h"
#include "win/module.h"
#include "shell/clipboard.h"
#include "win/globalmem.h"
#include "win/textfile.h"

namespace tvwindow {
namespace {

using timingview::Addin;

// A class of the process whose objects are scripted objects (the
// object-file manager's function and module objects).
class ScriptedClass {
 public:
  // Registers a factory for clsid in this process, so that code creating the class by its CLSID
  // gets a new scripted object that answers iid and was set up by fill. The registration lasts as
  // long as this object, which must therefore outlive the calls under test.
  ScriptedClass(const char* clsid, const char* iid, std::function<void(dbgfake::ScriptedObject&)> fill)
      : iid_(zc::MakeGuid(iid)), fill_(std::move(fill)) {
    factory_ = zc::MakeObject<Factory>();
    // Set before the registration, because CreateInstance fails without an owner.
    factory_->owner = this;
    CoRegisterClassObject(zc::MakeGuid(clsid), factory_.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
  }
  ~ScriptedClass() {
    CoRevokeClassObject(cookie_);
    // A client may still hold the factory after the revocation. With the owner cleared,
    // CreateInstance answers E_FAIL instead of reaching into a destroyed object.
    factory_->owner = nullptr;
  }

 private:
  class Factory : public zc::ComClass<Factory, IClassFactory> {
   public:
    ScriptedClass* owner = nullptr;
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
      if (!owner) return E_FAIL;
      auto object = dbgfake::NewScripted();
      // The identity must be in place before the QueryInterface below, which is asked for the
      // interface the caller wants.
      object->identities = {owner->iid_};
      owner->fill_(*object.Get());
      // The query gives the caller its own reference; the local one ends with this function.
      return object->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
  };
  GUID iid_;
  std::function<void(dbgfake::ScriptedObject&)> fill_;
  zc::ComPtr<zc::ComObject<Factory>> factory_;
  DWORD cookie_ = 0;
};

// Runs the add-in's own connection and command objects against doubles of the debugger. A command
// goes from the window to perf_, which logs it and notifies command_ through perf_->notify, and
// that updates the window. Tests read the outcome from perf_->log, manager_->errors (errors shown
// to the user) and cue_->messages (errors reported to scripts).
class TimingViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Runs once per process: the resource module is loaded and attached by the first test, and the
    // stored result serves the later ones. A failed attach thus fails them all at the assertion.
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(TIMINGVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    ASSERT_TRUE(mdi_.Create("TimingViewTest"));
    // The add-in state is global to the process. It is reset here and in TearDown, so that no
    // window or interface pointer of one test reaches the next.
    Addin() = timingview::AddinState();
    perf_ = zc::MakeObject<dbgfake::FakePerformance>();
    manager_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    manager_->addressFormat = "0x%04lX";
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    // The host must be complete before OnConnection, which looks for its services and fails
    // without "CueHost.Service".
    host_->acceptRegistrations = true;
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    cue_->scriptFolder = sandbox().native("") + "/";
    host_->SetObject("PilotHubLib.PerformanceCommand", static_cast<pilothub::IPerformanceCommand*>(perf_.Get()));
    host_->SetObject("PilotHubLib.TimerCommand", static_cast<pilothub::ITimerCommand*>(perf_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    // Balanced by the Release in TearDown.
    manager_->AddRef();
    // The lambda reads command_ when it is called, so it may be set before command_ exists as long
    // as nothing notifies in between.
    perf_->notify = [this](LONG id, VARIANT v1, VARIANT v2) { command_->OnNotify(id, v1, v2); };
    connect_ = zc::MakeObject<timingview::CConnect>();
    command_ = zc::MakeObject<timingview::CCommand>();
    Manage();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    // In these tests every OnConnection call is preceded by one AddRef on the pointer handed to
    // it.
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
  }
  void TearDown() override {
    // Disconnect while the frame window and the add-in state still exist; the frame goes next and
    // the state after it.
    connect_->OnDisconnection();
    connect_ = nullptr;
    mdi_.Destroy();
    Addin() = timingview::AddinState();
    // The callback captures this fixture, so it must not stay behind in the double.
    perf_->notify = nullptr;
    manager_->Release();
    // The message box log is shared by the tests. Those that count its entries rely on starting
    // with an empty one.
    zui::ClearMessageBoxes();
    zt::SandboxTest::TearDown();
  }
  // The performance command answers the manager of the doubles.
  void Manage() { perf_->manager = static_cast<pilothub::IManager*>(manager_.Get()); }
  // Opens the window through the service, as the debugger would. The view is null when no window
  // was made, so tests check it first. Sections added to the double beforehand are already in its
  // rows.
  timingview::CTimingView* Open() {
    Addin().service->OpenWindow();
    return timingview::Window::View();
  }
  timingview::IPerformances* Script() { return Addin().performances; }
  // Calls the command object directly, past the double's own notify. Arguments left out are zeroed
  // variants, that is VT_EMPTY.
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  static VARIANT I4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }
  // The codes of the messages sent to the script host, in the order they were reported.
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> codes;
    for (const auto& m : cue_->messages) codes.push_back(m.code);
    return codes;
  }

  dbgfake::MdiHost mdi_;
  dbgfake::FakePerformanceInfoClass infoClass_;
  zc::ComPtr<zc::ComObject<dbgfake::FakePerformance>> perf_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> manager_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<zc::ComObject<timingview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<timingview::CCommand>> command_;
};

TEST_F(TimingViewTest, WithoutSectionsTheListShowsTheTimerRowsAndTheEmptyRow) {
  perf_->timerTexts[0] = "1500us";
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  const auto rows = view->Rows();
  // Two timer rows and the empty row. lastRow is the index of that empty row, 2, and not the
  // number of rows.
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("(CPU Run Time)", rows[0][1]);
  EXPECT_EQ("1", rows[0][2]);
  EXPECT_EQ("1500us", rows[0][3]);
  EXPECT_EQ("100%", rows[0][5]);
  EXPECT_EQ("(Event Lap Time)", rows[1][1]);
  EXPECT_EQ(timingview::Row(9), rows[2]);
  EXPECT_EQ(2, view->lastRow);
  // The window command and its state.
  EXPECT_EQ(std::vector<LONG>({39428, 39184, 39430, 39432}), host_->commands);
}

TEST_F(TimingViewTest, WithBothTimerRowsHiddenTheFirstSectionIsRowZeroAndIsEdited) {
  perf_->AddSection(1, "", "", "", "main", 0);
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  // The flags alone do not change the list; Refresh(0) rebuilds the rows from them.
  // FirstSectionRow is then 0, and one section plus the empty row makes two items.
  view->showCpuRunTime = view->showEventLapTime = false;
  view->Refresh(0);
  ASSERT_EQ(2, view->GetItemCount());
  EXPECT_EQ("(0)", std::string(static_cast<LPCSTR>(view->GetItemText(0, 0))));
  view->SelectRows({0});
  std::string function;
  // Starts as TRUE, so the FALSE expected below can only come from the dialog's check box. The
  // section was added with 0 as its last argument.
  BOOL subModule = TRUE;
  // The hook runs while the modal dialog is up. It has to close the dialog itself, because the
  // SendMessage below returns only after the dialog has ended.
  zt::ModalHookScope hook([&](HWND dialog) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog, 10279, text, sizeof text);
    function = text;
    subModule = ::IsDlgButtonChecked(dialog, 10280) == BST_CHECKED;
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, 39430, 0);
  EXPECT_EQ("main", function);
  EXPECT_FALSE(subModule);
}

TEST_F(TimingViewTest, ServerFailuresGoToTheManagerOrTheSystemBox) {
  timingview::ShowError(static_cast<HRESULT>(0x80043A05));
  ASSERT_EQ(1u, manager_->errors.size());
  // The manager gets the low word of the HRESULT, 0x3A05, under the high word 0xE10D.
  EXPECT_EQ(0xE10D3A05u, manager_->errors[0].code);
  // Answers for the two boxes to come, queued beforehand since nobody is there to press a button.
  zt::AnswerMessageBoxes({IDOK, IDOK});
  timingview::ShowError(static_cast<HRESULT>(0x80040105));  // error number 1: the system's text
  timingview::ShowError(E_FAIL);
  EXPECT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(2u, zui::MessageBoxLog().size());
}

TEST_F(TimingViewTest, StoredColumnWidthsAreAppliedAndWrittenBackWhenChanged) {
  // The string names its columns, so their order is free: Max is column 7 but comes first here.
  // 0x50 is 80.
  manager_->profileStrings["DebuggerFrames/PerformanceColumnWidth"] = "Max:0x50,No:40";
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(80, view->GetColumnWidth(7));
  EXPECT_EQ(40, view->GetColumnWidth(0));
  // A column missing from the stored string keeps its default width.
  EXPECT_EQ(200, view->GetColumnWidth(1));
  // Notification 0x200D with TRUE asks the window to write its profile, with FALSE to read it.
  Notify(0x200D, CComVariant(VARIANT_TRUE, VT_BOOL));
  // The stored names come first, in their stored order and now in decimal; the columns that were
  // missing follow in column order.
  EXPECT_EQ(
      "Max:80,No:40,FunctionArea:200,Count:100,SamplingTotal:100,ExecutionTotal:100,Ratio:100,Average:100,Min:100",
      manager_->profileStrings["DebuggerFrames/PerformanceColumnWidth"]);
  EXPECT_EQ(1, manager_->profileModified);
  // The bar was shown: the frames list it.
  EXPECT_EQ(1, manager_->profileInts["DebuggerFrames/Performance"]);
}

TEST_F(TimingViewTest, AProfileWriteWithTheBarHiddenDestroysItAndStoresZero) {
  manager_->profileInts["DebuggerFrames/Performance"] = 1;
  ASSERT_NE(nullptr, Open());
  // Closing hides the bar. It is the profile write that follows which destroys it and stores 0.
  Addin().service->CloseWindow();
  Notify(0x200D, CComVariant(VARIANT_TRUE, VT_BOOL));
  EXPECT_EQ(nullptr, Addin().bar);
  EXPECT_EQ(0, manager_->profileInts["DebuggerFrames/Performance"]);
  // A profile read with 1 makes it again.
  manager_->profileInts["DebuggerFrames/Performance"] = 1;
  Notify(0x200D, CComVariant(VARIANT_FALSE, VT_BOOL));
  EXPECT_NE(nullptr, Addin().bar);
}

TEST_F(TimingViewTest, AStopReadsTheResultsUnlessItsFlagSaysOtherwise) {
  // A nonzero first argument of the stop notification 0x2011 keeps the window from reading the
  // results.
  Notify(0x2011, I4(1));
  EXPECT_EQ(0, perf_->Count("ReadMeasurement"));
  Notify(0x2011, I4(0));
  EXPECT_EQ(1, perf_->Count("ReadMeasurement"));
}

TEST_F(TimingViewTest, APendingDistributionIsShownAsABarChartAfterTheStop) {
  const std::uint32_t h = perf_->AddSection(1, "", "", "main.c", "main", 1);
  // The trailing " *" is cut off when the text becomes the title of the pending distribution.
  perf_->sections[0].texts[0] = "main.c:main *";
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  // Rows 0 and 1 are the timer rows, so row 2 is the first section.
  view->SelectRows({2});
  zt::AnswerMessageBoxes({});
  // One hook serves two dialogs in turn: step 0 fills in the distribution dialog, and the next
  // call confirms the warning. A count of 2 afterwards proves that both were shown.
  int step = 0;
  zt::ModalHookScope setup([&](HWND dialog) {
    if (step++ == 0) {  // the distribution dialog
      ::SetDlgItemTextA(dialog, 10281, "100");
      ::SetDlgItemTextA(dialog, 10282, "100");
      ::SetDlgItemTextA(dialog, 10283, "180");
    }
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // and the warning after it
  });
  view->SendMessage(WM_COMMAND, 39432, 0);
  EXPECT_EQ(2, step);
  // The title marks a distribution as started but not yet read; the next stop looks for it.
  EXPECT_EQ("main.c:main", view->pendingTitle);
  EXPECT_EQ(1, perf_->Count("StartDistribution " + std::to_string(h) + " 100 100 180"));
  EXPECT_FALSE(view->Enabled(39431));  // no deletion while a result is pending
  // With bounds 100 and 180 a class is 10 wide, so 30 passes fall in 110 to 119 and 10 in 150 to
  // 159. MinTime is the total, 40, which makes the bars 75% and 25%.
  perf_->sections[0].info->counts = {0, 30, 0, 0, 0, 10, 0, 0};
  perf_->sections[0].info->numbers["MinTime"] = 40;
  perf_->sections[0].info->numbers["Value1"] = 1234;
  perf_->sections[0].info->numbers["Value2"] = 1500;
  zgdi::Image image;
  bool snapped = false;
  std::string minimum;
  zt::ModalHookScope chart([&](HWND dialog) {
    char text[32] = {};
    ::GetDlgItemTextA(dialog, 10295, text, sizeof text);
    minimum = text;
    // The picture has to be taken here, as the dialog is gone once Notify returns.
    snapped = zui::SnapshotWindow(dialog, &image);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  // The chart is modal and runs inside this call, so everything the hook collected is ready on the
  // next line.
  Notify(0x2011, I4(0));
  EXPECT_TRUE(view->distributionShown);
  EXPECT_TRUE(view->pendingTitle.empty());
  EXPECT_EQ("1234 us", minimum);
  ASSERT_TRUE(snapped);
  EXPECT_TRUE(zt::MatchesGolden(image, TIMINGVIEW_GOLDEN_DIR, "bar_chart.png"));
}

TEST_F(TimingViewTest, AFailedDistributionReadBuildsNoChart) {
  perf_->AddSection(1, "", "", "", "main", 1);
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  // Setting the title stands for a distribution that has been started, without going through its
  // dialogs.
  view->pendingTitle = "main";
  perf_->failures["ReadDistribution"] = static_cast<HRESULT>(0x8004FF00);
  // A hook that fails the test as soon as a dialog opens.
  zt::ModalHookScope never([](HWND) { ADD_FAILURE() << "a chart was shown"; });
  Notify(0x2011, I4(0));
  EXPECT_FALSE(view->distributionShown);
  // The pending title is cleared after a failure too, so that the next stop does not try the same
  // result again.
  EXPECT_TRUE(view->pendingTitle.empty());
  ASSERT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(0xE10DFF00u, manager_->errors[0].code);
}

TEST_F(TimingViewTest, TheBarChartDrawsNoBarForTotalZeroAndAFullBarForOneClass) {
  timingview::Distribution d;
  d.upper = 80;
  // The count of class 3 is 5 in both rounds and only the total changes. A total of 0 gives 0% and
  // so no bar; a total of 5 gives 100%, a bar across the whole frame.
  for (int full = 0; full < 2; ++full) {
    d.total = full ? 5 : 0;
    d.classCount[3] = 5;
    timingview::CPerformanceBarChart chart(d);
    CRect frame;
    COLORREF inside = 0, barPixel = 0, start = 0;
    int top = 0;
    zt::ModalHookScope hook([&](HWND dialog) {
      zgdi::Image image;
      ASSERT_TRUE(zui::SnapshotWindow(dialog, &image));
      // frame, firstTop and pitch() are read while the dialog is shown, together with the snapshot
      // they have to match.
      frame = chart.frame;
      top = chart.firstTop + 3 * chart.pitch();
      // The snapshot holds the whole window: client points move by the frame.
      RECT outer{};
      ::GetWindowRect(dialog, &outer);
      POINT origin{0, 0};
      ::ClientToScreen(dialog, &origin);
      const int dx = origin.x - outer.left, dy = origin.y - outer.top;
      auto pixel = [&](int x, int y) {
        // Pixels lie row by row in one array, image.width to a row. The mask drops the top byte
        // and leaves the colour.
        return image.pixels[static_cast<std::size_t>((y + dy) * image.width + x + dx)] & 0xFFFFFF;
      };
      // A point near the lower right corner of the frame, outside the bar of class 3: it stays
      // white in both rounds.
      inside = pixel(frame.right - 3, frame.bottom - 3);
      // The two ends of the bar, just inside the frame. Both coloured means full width, both white
      // means that nothing was drawn.
      start = pixel(frame.left + 4, top + 2);
      barPixel = pixel(frame.right - 3, top + 2);
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    chart.DoModal();
    EXPECT_EQ(0xFFFFFFu, inside) << full;
    // Green and white have the same value in either byte order, so COLORREF and image pixels can
    // be compared directly.
    const COLORREF expected = full ? 0x00FF00u : 0xFFFFFFu;
    EXPECT_EQ(expected, start) << full;
    EXPECT_EQ(expected, barPixel) << full;
  }
}

TEST_F(TimingViewTest, TheDistributionDialogRefusesALowerBoundNotBelowTheUpperOne) {
  perf_->AddSection(1, "", "", "", "main", 1);
  timingview::CPerformanceRandomEntry dialog;
  dialog.handle = perf_->sections[0].handle;
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope hook([&](HWND d) {
    ::SetDlgItemTextA(d, 10281, "10");
    ::SetDlgItemTextA(d, 10282, "180");
    ::SetDlgItemTextA(d, 10283, "100");
    ::SendMessageA(d, WM_COMMAND, IDOK, 0);  // refused: the dialog stays
    ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  // The refused OK left the dialog open, so it is the Cancel sent after it that ends DoModal.
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(0, perf_->Count("StartDistribution"));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(zaddin::LoadAddinString(11354), zui::MessageBoxLog()[0].text);
}

TEST_F(TimingViewTest, DeleteClearAndCopyWorkOnTheSelectedSectionRows) {
  const std::uint32_t a = perf_->AddSection(0, "0x1", "0x2", "", "", 1);
  const std::uint32_t b = perf_->AddSection(1, "", "", "", "f", 1);
  perf_->sections[0].texts[0] = "0x1-0x2";
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  // Compared below are only the last five log entries, because opening the window has already
  // logged calls of its own.
  view->Command(39429);
  // The timers, then every section; the module's notification rebuilds the rows.
  EXPECT_EQ((std::vector<std::string>{"ClearTimer 0", "ClearTimer 1", "GetMeasureList",
                                      "ClearMeasureResults " + std::to_string(a) + " " + std::to_string(b),
                                      "GetMeasureList"}),
            std::vector<std::string>(perf_->log.end() - 5, perf_->log.end()));
  view->SelectRows({0, 2, 4});  // a timer row, the first section and the empty row
  EXPECT_TRUE(view->Enabled(57634));
  view->Command(57634);
  std::string copied;
  ASSERT_TRUE(OpenClipboard(nullptr));
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    // The handle still belongs to the clipboard: it is locked and read but not freed, and the text
    // is copied before the clipboard is closed.
    if (const char* p = static_cast<const char*>(GlobalLock(h))) copied = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  // Copied rows end in CR LF and keep their empty columns as tabs. The selected timer row is
  // copied like a section; the empty row is left out.
  EXPECT_EQ("\t(CPU Run Time)\t1\t0us\t\t100%\t\t\t\r\n(0)\t0x1-0x2\t\t\t\t\t\t\t\r\n", copied);
  // The selection is still rows 0, 2 and 4, and of these only the section in row 2 can be deleted.
  view->Command(39431);
  EXPECT_EQ(1, perf_->Count("RemoveMeasureItems " + std::to_string(a)));
  ASSERT_EQ(1u, perf_->sections.size());
  EXPECT_EQ(b, perf_->sections[0].handle);
}

TEST_F(TimingViewTest, AClickInTheColumnHeaderIsLeftToTheDefaultHandling) {
  perf_->AddSection(1, "", "", "", "f", 1);
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  dbgfake::ContextMenuProbe probe(view->GetSafeHwnd());
  probe.ClickAt(probe.HeaderPoint());
  // No menu was opened for the header, and the message went on to the parent instead.
  EXPECT_TRUE(probe.tracked.empty());
  EXPECT_EQ(1, probe.parentMessages);
  // On a row the window's own menu, at the point; from the keyboard at the centre.
  const POINT row = probe.RowPoint(2);
  probe.ClickAt(row);
  probe.Key();
  ASSERT_EQ(2u, probe.tracked.size());
  // Still 1: neither the click on the row nor the keyboard request was passed on.
  EXPECT_EQ(1, probe.parentMessages);
  EXPECT_NE(probe.tracked[0].ids.end(), std::find(probe.tracked[0].ids.begin(), probe.tracked[0].ids.end(), 39430u));
  POINT screen = row;
  ::ClientToScreen(view->GetSafeHwnd(), &screen);
  EXPECT_EQ(screen.x, probe.tracked[0].at.x);
  EXPECT_EQ(screen.y, probe.tracked[0].at.y);
  EXPECT_EQ(probe.ScreenCentre().x, probe.tracked[1].at.x);
  EXPECT_EQ(probe.ScreenCentre().y, probe.tracked[1].at.y);
}

// Debug items whose stream records are text lines "attribute address
// end-address file first-line last-line"; reading past the last record fails.
class TimingViewPasteTest : public TimingViewTest {
 protected:
  // Gives a scripted item a ReadStream that takes one text line from the stream, and six
  // properties that answer from the line read last. The lambdas share the field list, so a new
  // ReadStream replaces what the properties return.
  static void FillItem(dbgfake::ScriptedObject& item) {
    // A plain pointer on purpose: the lambdas are stored in the item itself, and a counted
    // reference would keep the item alive for good.
    dbgfake::ScriptedObject* raw = &item;
    auto fields = std::make_shared<std::vector<std::string>>();
    item.members["ReadStream"] = [fields](dbgfake::ScriptArgs& a) {
      if (a.size() != 2 || a[0]->vt != VT_UNKNOWN || !a[0]->punkVal) return E_INVALIDARG;
      zc::ComPtr<IStream> stream;
      a[0]->punkVal->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.GetAddressOf()));
      // The line is read byte by byte, so that the stream stops right behind the newline, where
      // the next item starts.
      std::string line;
      char c = 0;
      ULONG read = 0;
      while (stream && SUCCEEDED(stream->Read(&c, 1, &read)) && read == 1 && c != '\n') line += c;
      // At the end of the stream nothing is read, and this failure is what ends the paste.
      if (line.empty()) return E_FAIL;
      std::istringstream in(line);
      fields->clear();
      for (std::string field; in >> field;) fields->push_back(field);
      return fields->size() == 6 ? S_OK : E_FAIL;
    };
    const char* names[] = {"Attribute",  "Address",          "EndAddress",
                           "SourceFile", "SourceLineNumber", "EndSourceLineNumber"};
    for (std::size_t i = 0; i < std::size(names); ++i)
      item.members[names[i]] = [raw, fields, i](dbgfake::ScriptArgs&) {
        if (!raw->result || fields->size() <= i) return S_OK;
        // Index 3 is SourceFile, the one text among the six properties.
        if (i == 3) {
          raw->result->vt = VT_BSTR;
          raw->result->bstrVal = zo::BstrFromAnsi((*fields)[i].c_str());
        } else {
          raw->result->vt = VT_I4;
          // Base 0 takes decimal and 0x numbers alike, as the records mix both, and it also reads
          // -1.
          raw->result->lVal = static_cast<LONG>(std::stol((*fields)[i], nullptr, 0));
        }
        return S_OK;
      };
  }
  // The records on the clipboard in the debugger's format (as its only data).
  void PutRecords(COleDataSource& source, const std::string& records) {
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, zc::CreateMemoryStream(&stream));
    stream->Write(records.data(), static_cast<ULONG>(records.size()), nullptr);
    LARGE_INTEGER start{};
    // Writing leaves the position at the end of the stream; without the step back the first item
    // would find no record.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream;
    // Registering the same name again gives the same format number, so it matches the one the
    // window registers under that name.
    const CLIPFORMAT format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Zelt Debugger"));
    FORMATETC etc{format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    // The data source takes over the medium, and with it the reference to the stream, which is why
    // nothing is released here.
    source.CacheData(format, &medium, &etc);
    source.SetClipboard();
  }
  ScriptedClass items_{"{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}", "{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}", &FillItem};
};

TEST_F(TimingViewPasteTest, EveryPastedItemIsEnteredAndAFailureIsShownWithoutStoppingThePaste) {
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Emptied first, so that the disabled Paste command follows from the missing format and not from
  // what an earlier program or test left there.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(view->Enabled(57637));
  // Fails the second of the three records. The range after it must still be entered, which gives
  // two sections and one error.
  perf_->failures["AddSourceLineItem"] = static_cast<HRESULT>(0x80043A05);
  {
    COleDataSource source;
    PutRecords(source,
               "5 0x1000 0x10FF - 0 0\n"
               "2 0x100 -1 main.c 10 12\n"
               "5 0x2000 0x20FF - 0 0\n");
    EXPECT_TRUE(view->Enabled(57637));
    view->Command(57637);
    // The data source is a local object, so it is taken off the clipboard before the block
    // destroys it.
    OleSetClipboard(nullptr);
  }
  // Count matches the beginning of a log entry: the logged call goes on with a further argument
  // after the range.
  EXPECT_EQ(1, perf_->Count("AddMeasureItem 0x1000-0x10FF"));
  EXPECT_EQ(1, perf_->Count("AddSourceLineItem main.c 10 12"));
  EXPECT_EQ(1, perf_->Count("AddMeasureItem 0x2000-0x20FF"));
  ASSERT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(0xE10D3A05u, manager_->errors[0].code);
  EXPECT_EQ(2u, perf_->sections.size());
  // A record the item cannot read ends the paste there.
  perf_->log.clear();
  {
    COleDataSource source;
    // The first record has two fields instead of six, so ReadStream fails. The valid record behind
    // it must not be entered.
    PutRecords(source, "5 0x3000\n5 0x4000 0x40FF - 0 0\n");
    view->Command(57637);
    OleSetClipboard(nullptr);
  }
  EXPECT_EQ(0, perf_->Count("AddMeasureItem"));
}

TEST_F(TimingViewTest, PrintAndPreviewHandTheAlignedListAndTheBarTitleToTheSourceEditor) {
  perf_->AddSection(1, "", "", "", "main", 1);
  perf_->sections[0].texts = {"main", "12", "5us", "60us", "5us", "50%", "9us", "1us"};
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  view->showCpuRunTime = view->showEventLapTime = false;
  view->Refresh(0);
  auto editor = dbgfake::NewScripted();
  std::vector<std::string> calls;
  for (const char* member : {"FilePrint", "FilePrintPreView"})
    editor->members[member] = [&calls, member](dbgfake::ScriptArgs& a) {
      // The editor gets the path of a text file and a title. The file is read during the call,
      // while it is certain to be there.
      std::string printed;
      zw::ReadTextFile(dbgfake::ScriptedObject::Text(*a[0]), printed);
      calls.push_back(std::string(member) + "|" + dbgfake::ScriptedObject::Text(*a[1]) + "|" + printed);
      return S_OK;
    };
  host_->SetObject("TextDesk.SourceService", editor.Get());
  view->Command(57607);
  view->Command(57609);
  const std::string title = zaddin::LoadAddinString(9042);
  // Every column as wide as its longest text plus two blanks; the name
  // column left aligned, the others right aligned.
  const std::string text =
      "(0)  main  12  60us  5us  5us  50%  9us  1us  \n"
      "                                              \n";
  // Here the columns need 5, 6, 4, 6, 5, 5, 5, 5 and 5 characters with their two blanks, 46 in
  // all. The second line is the empty row, padded to the same 46.
  EXPECT_EQ((std::vector<std::string>{"FilePrint|" + title + "|" + text, "FilePrintPreView|" + title + "|" + text}),
            calls);
  // The editor's refusal is shown; without the editor nothing is.
  editor->Answer("FilePrint", static_cast<HRESULT>(0x80043A05));
  view->Command(57607);
  ASSERT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(0xE10D3A05u, manager_->errors[0].code);
  host_->SetObject("TextDesk.SourceService", nullptr);
  // With no editor registered the command ends quietly: the error count stays at 1 and no message
  // box appears.
  view->Command(57609);
  EXPECT_EQ(1u, manager_->errors.size());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(TimingViewTest, ListFilesAreSeparatedByTheirExtensionAndTheMenuShowsTheEditKeys) {
  perf_->AddSection(1, "", "", "", "f", 1);
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  view->showCpuRunTime = view->showEventLapTime = false;
  view->Refresh(0);
  ASSERT_EQ(S_OK, view->SaveListToFile(sandbox().native("l.CSV"), false));
  // The file has CR LF line ends, and the empty last row is written as well: eight separators for
  // nine columns.
  EXPECT_EQ("(0),f,,,,,,,\r\n,,,,,,,,\r\n", sandbox().readFile("l.CSV"));
  ASSERT_EQ(S_OK, view->SaveListToFile(sandbox().native("l.prn"), false));
  // The separator of .prn is one blank even without alignment, so "f" is followed by seven blanks
  // for the seven columns after it.
  EXPECT_EQ("(0) f       \r\n        \r\n", sandbox().readFile("l.prn"));
  EXPECT_EQ(E_INVALIDARG, view->SaveListToFile(sandbox().native("l.doc"), false));
  EXPECT_FALSE(sandbox().exists("l.doc"));
  // Two keys are defined, and the Delete item has to show that of the general edit command 57632,
  // not the one of its own id 39431.
  host_->keys[57632] = "Del";
  host_->keys[39431] = "Ctrl+D";
  HMENU popup;
  // The caller owns the returned menu and destroys it. popup is a submenu of it and goes with it.
  HMENU menu = view->LoadContextMenu(popup);
  ASSERT_TRUE(menu);
  char text[64] = {};
  ::GetMenuStringA(popup, 39431, text, sizeof text, MF_BYCOMMAND);
  ::DestroyMenu(menu);
  EXPECT_STREQ("&Delete\tDel", text);
}

TEST_F(TimingViewTest, ADoubleClickBelowTheRowsOpensTheEntryForANewSection) {
  perf_->AddSection(1, "", "", "", "f", 1);
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  // Both variables start with the opposite of what is expected, so the checks fail if the dialog
  // never opened.
  bool rangeEnabled = true;
  std::string function = "x";
  zt::ModalHookScope hook([&](HWND dialog) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog, 10279, text, sizeof text);
    function = text;
    rangeEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, 10004)) != FALSE;
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  CRect client;
  view->GetClientRect(&client);
  // A point four pixels above the lower edge, below the last item. The click first selects the
  // empty row, and that selection is what makes the entry a new one.
  view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, client.bottom - 4));
  EXPECT_EQ(std::vector<int>{view->lastRow}, view->SelectedRows());
  EXPECT_EQ("", function);
  EXPECT_FALSE(rangeEnabled);
}

TEST_F(TimingViewTest, ARangeEntryWithAnEmptyEndIsRefusedWithFocusOnTheEnd) {
  timingview::CPerformanceEntry entry;
  // In this dialog kind 1 is the range entry; the double's AddSection numbers differently and
  // takes 0 for a range.
  entry.kind = 1;
  entry.startExpr = "0x1000";
  zt::AnswerMessageBoxes({IDOK});
  HWND focused = HWND();
  HWND end = HWND();
  zt::ModalHookScope hook([&](HWND dialog) {
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    // Read before the dialog is cancelled, as the focus and the control handles mean nothing
    // afterwards.
    focused = ::GetFocus();
    end = ::GetDlgItem(dialog, 10002);
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(IDCANCEL, entry.DoModal());
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("illegal address expression.", zui::MessageBoxLog()[0].text);
  EXPECT_EQ(end, focused);
  EXPECT_EQ(0, perf_->Count("AddMeasureItem"));
}

TEST_F(TimingViewTest, ABoundThatDoesNotEvaluateTakesTheFocusBackUnlessCancelIsNext) {
  timingview::CPerformanceEntry entry;
  entry.kind = 1;
  entry.startExpr = "nowhere";
  HWND afterEnd = HWND(), afterCancel = HWND(), start = HWND(), cancel = HWND();
  zt::ModalHookScope hook([&](HWND dialog) {
    start = ::GetDlgItem(dialog, 10004);
    cancel = ::GetDlgItem(dialog, IDCANCEL);
    // Dispatches the messages that the focus change has posted, so that the focus read afterwards
    // is the final one.
    auto settle = [] {
      MSG m;
      while (::PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) ::DispatchMessageA(&m);
    };
    ::SetFocus(start);
    ::SetFocus(::GetDlgItem(dialog, 10002));
    settle();
    afterEnd = ::GetFocus();
    ::SetFocus(cancel);
    settle();
    afterCancel = ::GetFocus();
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  entry.DoModal();
  // The start bound does not evaluate, so moving on to the end field puts the focus back on the
  // start field.
  EXPECT_EQ(start, afterEnd);
  // Cancel is let through even though the bound is still wrong; otherwise the user could not leave
  // the dialog by that button.
  EXPECT_EQ(cancel, afterCancel);
  EXPECT_FALSE(entry.startOk);
}

TEST_F(TimingViewTest, ChangingTheUnitAsksFirstChangingOnlyTheRowsDoesNot) {
  timingview::CTimingView* view = Open();
  ASSERT_NE(nullptr, view);
  zt::AnswerMessageBoxes({});
  // Setting a check mark from code sends no notification, so the click message is sent by hand to
  // make the dialog take note of the change.
  zt::ModalHookScope rows([](HWND dialog) {
    ::CheckDlgButton(dialog, 10300, BST_UNCHECKED);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10300, BN_CLICKED), 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->Command(54002);
  EXPECT_FALSE(view->showEventLapTime);
  // What remains is the CPU row and the empty row.
  EXPECT_EQ(2, view->GetItemCount());
  EXPECT_EQ(0u, zui::MessageBoxLog().size());
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope unit([](HWND dialog) {
    ::CheckRadioButton(dialog, 10297, 10298, 10297);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10297, BN_CLICKED), 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->Command(54002);
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  // Mode 0 is the 100 ns unit, and it is set only after the message box has been confirmed with
  // OK.
  EXPECT_EQ(1, perf_->Count("SetMeasureMode 0"));
}

// --- the service ---

class TimingViewServiceTest : public TimingViewTest {
 protected:
  // A debug item with these properties (numbers by name, texts by name).
  zc::ComPtr<dbgfake::ScriptedObject> Item(std::map<std::string, LONG> numbers,
                                           std::map<std::string, std::string> texts = {}) {
    // Builds a debug item that answers the given properties. The identity is the interface the
    // service asks for; an object without it is turned away with E_NOINTERFACE.
    auto item = dbgfake::NewScripted();
    item->identities = {zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}")};
    // Plain pointer again, because the item owns the lambdas that use it. The values are captured
    // by copy, since the maps are gone when the lambdas run.
    dbgfake::ScriptedObject* raw = item.Get();
    for (const auto& [name, value] : numbers)
      item->members[name] = [raw, value](dbgfake::ScriptArgs&) {
        // A caller that wants no return value passes no result.
        if (raw->result) {
          raw->result->vt = VT_I4;
          raw->result->lVal = value;
        }
        return S_OK;
      };
    for (const auto& [name, value] : texts)
      item->members[name] = [raw, value](dbgfake::ScriptArgs&) {
        if (raw->result) {
          raw->result->vt = VT_BSTR;
          raw->result->bstrVal = zo::BstrFromAnsi(value.c_str());
        }
        return S_OK;
      };
    return item;
  }
  bool Enabled(IDispatch* item) {
    // Starts as TRUE, so that a FALSE must have been written by the service.
    VARIANT_BOOL enable = VARIANT_TRUE;
    EXPECT_EQ(S_OK, Addin().service->EnableEntryByPilotAgent(item, &enable));
    return enable != VARIANT_FALSE;
  }
};

TEST_F(TimingViewServiceTest, SourceAndAddressItemsNeedARangeToBeEntered) {
  const std::map<std::string, LONG> base = {{"OverloadFunction", 0}, {"Address", 0x100}, {"DataOk", 1}};
  auto lines = base;
  lines["Attribute"] = 2;
  lines["SourceLineNumber"] = 10;
  lines["EndSourceLineNumber"] = 10;
  // One line is not a range: 10 to 10 is refused, 10 to 12 accepted. The address range below
  // follows the same rule, with 0x100 to 0x100 refused.
  EXPECT_FALSE(Enabled(Item(lines).Get()));
  lines["EndSourceLineNumber"] = 12;
  EXPECT_TRUE(Enabled(Item(lines).Get()));
  auto range = base;
  range["Attribute"] = 4;
  range["EndAddress"] = 0x100;
  EXPECT_FALSE(Enabled(Item(range).Get()));
  range["EndAddress"] = 0x1FF;
  EXPECT_TRUE(Enabled(Item(range).Get()));
  auto function = base;
  function["Attribute"] = 1;
  EXPECT_TRUE(Enabled(Item(function).Get()));
  // DataOk 0 refuses even a function, which otherwise needs no range.
  function["DataOk"] = 0;
  EXPECT_FALSE(Enabled(Item(function).Get()));
  // Not a debug item at all.
  auto plain = dbgfake::NewScripted();
  VARIANT_BOOL enable = VARIANT_TRUE;
  EXPECT_EQ(E_NOINTERFACE, Addin().service->EnableEntryByPilotAgent(plain.Get(), &enable));
  EXPECT_EQ(VARIANT_FALSE, enable);
  EXPECT_EQ(E_NOINTERFACE, Addin().service->EntryByPilotAgent(plain.Get()));
}

TEST_F(TimingViewServiceTest, EntriesAddLinesFunctionsAndRangesAndACancelledChoiceAddsNothing) {
  auto lines =
      Item({{"Attribute", 2}, {"SourceLineNumber", 10}, {"EndSourceLineNumber", 12}}, {{"SourceFile", "main.c"}});
  EXPECT_EQ(S_OK, Addin().service->EntryByPilotAgent(lines.Get()));
  EXPECT_EQ(1, perf_->Count("AddSourceLineItem main.c 10 12 1"));
  auto range = Item({{"Attribute", 5}, {"Address", 0x1000}, {"EndAddress", 0x10FF}});
  EXPECT_EQ(S_OK, Addin().service->EntryByPilotAgent(range.Get()));
  EXPECT_EQ(1, perf_->Count("AddMeasureItem 0x1000-0x10FF 1"));
  // A nonzero OverloadFunction means that the name fits several functions, so the item's own
  // dialog is asked which one is meant.
  auto overloaded = Item({{"Attribute", 1}, {"OverloadFunction", -1}}, {{"FunctionName", "f"}});
  dbgfake::ScriptedObject* raw = overloaded.Get();
  overloaded->members["ShowFunctionDialog"] = [raw](dbgfake::ScriptArgs&) {  // cancelled
    if (raw->result) {
      raw->result->vt = VT_I4;
      raw->result->lVal = 1;
    }
    return S_OK;
  };
  // The range entered above also logged an AddMeasureItem, so the log is cleared before calls are
  // counted again.
  perf_->log.clear();
  // A cancelled choice is not an error: the call succeeds and nothing is added.
  EXPECT_EQ(S_OK, Addin().service->EntryByPilotAgent(overloaded.Get()));
  EXPECT_EQ(0, perf_->Count("AddMeasureItem"));
  auto function = Item({{"Attribute", 1}, {"OverloadFunction", 0}}, {{"FunctionName", "f"}, {"SourceFile", "g.c"}});
  EXPECT_EQ(S_OK, Addin().service->EntryByPilotAgent(function.Get()));
  EXPECT_EQ(1, perf_->Count("AddMeasureItem g.c:f 1"));
}

// --- the shell ---

TEST_F(TimingViewTest, ObjectsByNameAndTheScriptHostIsRequired) {
  IDispatch* object = nullptr;
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("TimingView.performances"), &object));
  ASSERT_NE(nullptr, object);
  object->Release();
  // Set to a non-null value that must not be used, so the check shows that an unknown name writes
  // null although it answers S_OK.
  object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("TimingView.Tunings"), &object));
  EXPECT_EQ(nullptr, object);
  // Without "CueHost.Service" the connection fails.
  connect_->OnDisconnection();
  host_->SetObject("CueHost.Service", nullptr);
  auto again = zc::MakeObject<timingview::CConnect>();
  IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
  unknown->AddRef();
  EXPECT_EQ(S_FALSE, again->OnConnection(unknown, VARIANT_FALSE, 4));
  again->OnDisconnection();
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  unknown->AddRef();
  // Connects again, so that TearDown has a live connection to end.
  ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_FALSE, 3));
}

TEST_F(TimingViewTest, ThePresenceQueryIsAnswered) {
  VARIANT_BOOL present = VARIANT_FALSE;
  // The query carries two variants: a number, and a reference to a BOOL into which the window
  // writes its answer.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  LONG i = 0;
  VARIANT zero = I4(0);
  SafeArrayPutElement(array, &i, &zero);
  i = 1;
  VARIANT answer;
  VariantInit(&answer);
  answer.vt = VT_BYREF | VT_BOOL;
  answer.pboolVal = &present;
  // The array stores a copy of the variant, but a by-reference variant copies only the pointer, so
  // the answer still lands in present.
  SafeArrayPutElement(array, &i, &answer);
  VARIANT v1;
  VariantInit(&v1);
  v1.vt = VT_ARRAY | VT_VARIANT;
  v1.parray = array;
  Notify(0x2700, v1);
  // v1 merely points at the array and is not cleared itself, so the array is destroyed once.
  SafeArrayDestroy(array);
  EXPECT_EQ(VARIANT_TRUE, present);
}

// --- the script objects ---

TEST_F(TimingViewTest, ScriptsAddRangesAndFindSectionsByNumber) {
  IDispatch* item = nullptr;
  ASSERT_EQ(S_OK, Script()->AddAtRange(I4(4096), I4(4351), &item));
  ASSERT_NE(nullptr, item);
  // The numbers are turned into address texts with the manager's format: 4096 is 0x1000 and 4351
  // is 0x10FF.
  EXPECT_EQ(1, perf_->Count("AddMeasureItem 0x1000-0x10FF 1"));
  zc::ComPtr<timingview::IPerformance> section;
  // The query holds a reference of its own, so item can be released before section is used.
  item->QueryInterface(timingview::IID_IPerformance, reinterpret_cast<void**>(section.GetAddressOf()));
  item->Release();
  ASSERT_TRUE(section);
  LONG handle = 0;
  section->get_Handle(&handle);
  EXPECT_EQ(perf_->sections[0].handle, static_cast<std::uint32_t>(handle));
  // A first bound that is no number; a section number no section has.
  EXPECT_EQ(E_FAIL, Script()->AddAtRange(CComVariant("zz"), I4(1), &item));
  EXPECT_EQ(E_FAIL, Script()->Item(99, &item));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410DA001u, 0x410DA004u}), Codes());
  ASSERT_EQ(S_OK, Script()->Item(0, &item));
  item->Release();
  LONG count = -1;
  Script()->get_Count(&count);
  // The two failed calls have added nothing.
  EXPECT_EQ(1, count);
}

TEST_F(TimingViewTest, AnAddThatReportsNoSectionBindsNoStaleHandle) {
  IDispatch* item = nullptr;
  ASSERT_EQ(S_OK, Script()->AddAtRange(I4(1), I4(2), &item));
  item->Release();
  // A new section's handle arrives through the notification, not from the add call. Without one,
  // the second call must fail rather than hand out the handle remembered from the first.
  perf_->notifyOnAdd = false;
  EXPECT_EQ(E_FAIL, Script()->AddAtRange(I4(3), I4(4), &item));
  EXPECT_EQ(nullptr, item);
  EXPECT_EQ((std::vector<std::uint32_t>{0x4100A001u}), Codes());
  // A removal's notification names no new section either.
  perf_->notifyOnAdd = true;
  Script()->DeleteAll();
  EXPECT_FALSE(Addin().lastHandleSet);
}

TEST_F(TimingViewTest, AFunctionTheProgramDoesNotHaveAndAServerRefusalAreReported) {
  auto evaluate = dbgfake::NewScripted();
  evaluate->identities = {zc::MakeGuid("{23F4BA37-E819-11D3-A11F-080090000179}")};
  // The name cannot be evaluated, so the function counts as unknown and the call fails before any
  // section is added.
  evaluate->Answer("EvaluateValue", E_FAIL);
  host_->SetObject("SymStore.Evaluate", evaluate.Get());
  IDispatch* item = nullptr;
  EXPECT_EQ(E_FAIL, Script()->AddAtFunction(CComBSTR("nosuch"), &item));
  perf_->failures["AddMeasureItem"] = static_cast<HRESULT>(0x80049300);
  cue_->errorTexts[0x80049300u] = "not listed";
  EXPECT_EQ(E_FAIL, Script()->AddAtRange(I4(1), I4(2), &item));
  // Script errors keep the low word of the HRESULT, 0x9300, under 0x410D, where the manager's
  // errors have 0xE10D. The text for the second one comes from the script host.
  EXPECT_EQ((std::vector<std::uint32_t>{0x410DA003u, 0x410D9300u}), Codes());
  EXPECT_EQ("not listed", cue_->messages[1].text);
  EXPECT_TRUE(perf_->sections.empty());
}

TEST_F(TimingViewTest, DeleteTakesOnlyPerformanceSections) {
  perf_->AddSection(0, "0x1", "0x2", "", "", 1);
  // An object that is no section; a section number is accepted instead of an object, as the second
  // call shows.
  auto other = dbgfake::NewScripted();
  EXPECT_EQ(E_FAIL, Script()->Delete(CComVariant(static_cast<IDispatch*>(other.Get()))));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410DA005u}), Codes());
  VARIANT number = I4(0);
  EXPECT_EQ(S_OK, Script()->Delete(number));
  EXPECT_TRUE(perf_->sections.empty());
}

TEST_F(TimingViewTest, TheUnitTheCountAndTheSectionFigures) {
  Script()->put_Unit(CComBSTR("100NS"));
  EXPECT_EQ(0, perf_->measureMode);
  Script()->put_Unit(CComBSTR("10us"));
  // "10us" is not refused but selects mode 1, and the unit then reads back as "1us".
  EXPECT_EQ(1, perf_->measureMode);
  BSTR unit = nullptr;
  Script()->get_Unit(&unit);
  EXPECT_EQ("1us", zo::AnsiFromBstr(unit));
  SysFreeString(unit);
  LONG count = -1;
  Script()->get_Count(&count);
  EXPECT_EQ(0, count);
  for (int i = 0; i < 4; ++i) perf_->AddSection(0, "0x1", "0x2", "", "", 1);
  // Index 7 holds the minimum as a text with its unit; the property returns the number in front,
  // 12.5.
  perf_->sections[3].texts[7] = "12.5us";
  // Result5 is the upper half of the pass count. With it nonzero the count no longer fits a LONG,
  // and get_Count answers the largest one.
  perf_->sections[3].info->numbers["Result5"] = 1;
  IDispatch* item = nullptr;
  ASSERT_EQ(S_OK, Script()->Item(3, &item));
  zc::ComPtr<timingview::IPerformance> section;
  item->QueryInterface(timingview::IID_IPerformance, reinterpret_cast<void**>(section.GetAddressOf()));
  item->Release();
  DOUBLE minimum = 0;
  section->get_Min(&minimum);
  EXPECT_DOUBLE_EQ(12.5, minimum);
  BSTR number = nullptr;
  section->get_Number(&number);
  EXPECT_EQ("3", zo::AnsiFromBstr(number));
  SysFreeString(number);
  LONG passes = 0;
  section->get_Count(&passes);
  EXPECT_EQ(0x7FFFFFFF, passes);
  section->put_SubModule(VARIANT_FALSE);
  // The setter writes through to the section's info object in the module, so there is no copy in
  // the script object to keep in step.
  EXPECT_EQ(0, perf_->sections[3].info->Number("SubModule"));
}

TEST_F(TimingViewTest, SaveScriptMakesTheHiddenWindowAndTheScriptRebuildsTheSections) {
  perf_->AddSection(0, "0x1000", "0x10FF", "", "", 0);
  perf_->AddSection(1, "", "", "main.c", "main", 1);
  ASSERT_EQ(nullptr, Addin().bar);
  // A bare file name is placed in the script host's script folder, which SetUp points at the
  // sandbox.
  ASSERT_EQ(S_OK, Script()->SaveScript(CComBSTR("perf.zis")));
  EXPECT_NE(nullptr, Addin().bar);
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("perf.zis"), text));
  EXPECT_EQ(E_FAIL, Script()->SaveScript(CComBSTR("perf.txt")));
  // Run through the script engine: the function comes from the
  // object-file manager, the bounds from the script host.
  cue_->expressions = {{"0x1000", 0x1000}, {"0x10FF", 0x10FF}};
  manager_->addressFormat = "0x%lX";
  auto evaluate = dbgfake::NewScripted();
  evaluate->identities = {zc::MakeGuid("{23F4BA37-E819-11D3-A11F-080090000179}")};
  // The function name evaluates to an object with a kind and an address; the function object
  // created below is then attached by address.
  evaluate->members["EvaluateValue"] = [](dbgfake::ScriptArgs& a) {
    auto result = dbgfake::NewScripted();
    result->AnswerLong("GetKind", 5);
    result->AnswerLong("GetAddress", 0x2000);
    dbgfake::ScriptedObject::PutObject(*a.back(), result.Get());
    return S_OK;
  };
  host_->SetObject("SymStore.Evaluate", evaluate.Get());
  // The registration lasts to the end of this test, so the class is there while the script runs.
  ScriptedClass functions("{4E762AF5-0386-11D4-A13A-080090000179}", "{4E762AF6-0386-11D4-A13A-080090000179}",
                          [](dbgfake::ScriptedObject& f) {
                            f.Answer("AttachByAddress", S_OK);
                            f.members["GetName"] = [](dbgfake::ScriptArgs& a) {
                              dbgfake::ScriptedObject::PutText(*a.back(), "main");
                              return S_OK;
                            };
                            f.members["GetModuleName"] = [](dbgfake::ScriptArgs& a) {
                              dbgfake::ScriptedObject::PutText(*a.back(), "main");
                              return S_OK;
                            };
                            // The function is not global but local to its module, so its source
                            // file is needed as well. The module object supplies "main.c", which
                            // gives back the "main.c:main" of the saved script.
                            f.Answer("IsGlobal", S_FALSE);
                            f.Answer("IsModuleLocal", S_OK);
                          });
  ScriptedClass modules("{1D7658B2-00BF-11D4-A138-080090000179}", "{1D7658B1-00BF-11D4-A138-080090000179}",
                        [](dbgfake::ScriptedObject& m) {
                          m.Answer("AttachByName", S_OK);
                          m.members["GetSourcePath"] = [](dbgfake::ScriptArgs& a) {
                            dbgfake::ScriptedObject::PutText(*a.back(), "main.c");
                            return S_OK;
                          };
                        });
  unsigned line = 0;
  std::string error;
  ASSERT_EQ(S_OK,
            vbs::RunText(std::u16string(text.begin(), text.end()), {u"Performances"}, Script(), 1000, &line, &error))
      << error << " at " << line;
  // Two and not four: the script starts with DeleteAll, so running it replaces the sections
  // already there.
  ASSERT_EQ(2u, perf_->sections.size());
  // The round trip: a script made from the rebuilt sections must equal the saved one, which covers
  // kind, names, bounds, order and SubModule together.
  EXPECT_EQ(text, timingview::CueScript(static_cast<pilothub::IPerformanceCommand*>(perf_.Get())));
}

}  // namespace
}  // namespace tvwindow
