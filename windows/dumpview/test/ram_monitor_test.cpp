// The memory view's RAM monitor: starting at a block the server may move
// and ending it at the maximum address, the refusals, the collections and
// their marks, the timer's tick, the run-time display and trigger-mode
// commands, and the stop of all monitors with its question.
#include <gtest/gtest.h>

#include "../src/memorybar.h"
#include "dbgwin/protecterrdlg.h"
#include "dbgwin/rammonitorcleardlg.h"
#include "debuggerfakes/mdihost.h"
#include "dumpview_support.h"
#include "fake_ramtrace.h"
#include "testkit/dialogs.h"
#include "testkit/ui.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace dvtest {
namespace {

class MonitorTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ram_ = zc::MakeObject<MonitorRamtrace>();
    dumpview::Addin().ramtraceCommand = ram_.Get();
    target_->configInts["RamTrace/Rammonitor"] = 1;
  }
  void Place(DWORD top, int lines = 2) {
    MakeView(77, lines);
    view_->SetTopAddress(top, FALSE);
    target_->ClearCalls();
  }
  // Sets the next collection's bytes: value i + 1 and the same status each.
  void NextResult(std::size_t count, SHORT status) {
    ram_->bytes.clear();
    for (std::size_t i = 0; i < count; ++i) ram_->bytes.emplace_back(static_cast<BYTE>(i + 1), status);
  }
  // The text colour a cell of the monitor is drawn in.
  COLORREF CellColour(DWORD address) {
    COLORREF fore = 0, back = 0;
    view_->GetAccessColours(view_->GetRamMonitorAttribute(address, 1, 0), fore, back);
    return fore;
  }

  zc::ComPtr<zc::ComObject<MonitorRamtrace>> ram_;
};

TEST_F(MonitorTest, AStartTakesTheMovedBlockAndEndsAtTheMaximumAddress) {
  target_->maxAddress = 0x1030;
  ram_->moveTo = 0x1010;
  Place(0x1000);
  view_->SetRamMonitor(TRUE);
  ASSERT_TRUE(view_->m_bRamMonitor);
  EXPECT_TRUE(view_->m_bRunTimeDisplay);
  EXPECT_EQ(0x1010u, view_->m_nRangeStart);
  EXPECT_EQ(0x1010u, view_->m_nTopAddress);
  EXPECT_EQ(0x1030u, view_->m_nRangeEnd);  // 0x1010 + 64 - 1 lies past the maximum
  EXPECT_EQ(std::vector<std::string>{"Setup 0x1000"}, ram_->log);
  // A second start changes nothing.
  view_->SetRamMonitor(TRUE);
  EXPECT_EQ(1, ram_->Count("Setup"));

  // Off: the block goes back, the buffers empty, the ordinary dump is read.
  NextResult(4, 2);
  view_->FetchRamMonitor(4);
  target_->ClearCalls();
  view_->SetRamMonitor(FALSE);
  EXPECT_FALSE(view_->m_bRamMonitor);
  EXPECT_FALSE(view_->m_bRunTimeDisplay);
  EXPECT_EQ(1, ram_->Count("Clear 0x1010"));
  EXPECT_TRUE(view_->m_aMonitorAttr[0].empty());
  EXPECT_TRUE(view_->m_aMonitorData[0].empty());
  EXPECT_EQ(1, target_->Count("ReadMemoryArray"));
}

TEST_F(MonitorTest, AStartWithinTheMaximumKeepsTheWholeBlock) {
  Place(0x1000);
  view_->SetRamMonitor(TRUE);
  EXPECT_EQ(0x103Fu, view_->m_nRangeEnd);
  // A restart (after a load) starts again at the range start without
  // giving the block back.
  view_->SetTopAddress(0x1008, FALSE);
  view_->RestartRamMonitor();
  EXPECT_TRUE(view_->m_bRamMonitor);
  EXPECT_EQ(0x1000u, view_->m_nTopAddress);
  EXPECT_EQ(0, ram_->Count("Clear"));
  EXPECT_EQ(2, ram_->Count("Setup 0x1000"));
}

TEST_F(MonitorTest, RefusedStartsLeaveTheOrdinaryDump) {
  auto defines = zc::MakeObject<FakeTargetDefines>();
  defines->defines["dmadisable"] = "DMA_OFF";
  host_->SetObject("PilotHubLib.TargetCommand", static_cast<pilothub::ITargetCommand*>(defines.Get()));
  struct Case {
    const char* name;
    HRESULT setup;
    HRESULT sizeAnswer;
    std::uint32_t code;  // the error shown (0: none)
    const char* text;
  } cases[] = {
      {"refused for DMA", static_cast<HRESULT>(0x80043400), S_OK, 0xE10C3400u, "DMA_OFF"},
      {"refused otherwise", static_cast<HRESULT>(0x80042B05), S_OK, 0xE10C2B05u, "(null)"},
      {"no usable monitor", S_OK, S_FALSE, 0, ""},
  };
  Place(0x1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target_->errors.clear();
    ram_->log.clear();
    ram_->setupFailure = c.setup;
    ram_->sizeAnswer = c.sizeAnswer;
    view_->SetRunTimeDisplay(TRUE);
    view_->SetRamMonitor(TRUE);
    EXPECT_FALSE(view_->m_bRamMonitor);
    EXPECT_FALSE(view_->m_bRunTimeDisplay);
    if (c.code == 0) {
      EXPECT_TRUE(target_->errors.empty());
      EXPECT_EQ(0, ram_->Count("Setup"));
    } else {
      ASSERT_EQ(1u, target_->errors.size());
      EXPECT_EQ(c.code, target_->errors[0].code);
      EXPECT_EQ(c.text, target_->errors[0].text);
    }
  }
}

TEST_F(MonitorTest, AProtectedRangeOrAnUnusableAreaIsRefusedBeforeTheServerIsAsked) {
  target_->protections.push_back({0x1020, 0x1020, 2});
  Place(0x1000);
  int dialogs = 0;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      ++dialogs;
      ::EndDialog(dialog, IDOK);
    });
    view_->SetRamMonitor(TRUE);
  }
  EXPECT_EQ(1, dialogs);
  EXPECT_FALSE(view_->m_bRamMonitor);
  EXPECT_EQ(0, ram_->Count("Setup"));

  // Monitor types 2 and 3 need a start in mapped RAM that is no special area.
  target_->protections.clear();
  view_->m_nRamMonitorType = 2;
  zt::AnswerMessageBoxes({IDOK});
  view_->SetRamMonitor(TRUE);
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes[0].text.find("(0x1000)"));
  EXPECT_FALSE(view_->m_bRamMonitor);
  EXPECT_EQ(0, ram_->Count("Setup"));
}

TEST_F(MonitorTest, KeptMarksCombineTheStatusesOfAllCollections) {
  Place(0x1000);
  view_->SetRamMonitor(TRUE);
  for (BOOL keep : {TRUE, FALSE}) {
    SCOPED_TRACE(keep ? "keep marks" : "last collection only");
    view_->m_bKeepMarks = keep;
    view_->m_aMonitorAttr[0].clear();
    NextResult(64, 0x02);
    ASSERT_TRUE(view_->FetchRamMonitor(6));
    NextResult(64, 0x04);
    ASSERT_TRUE(view_->FetchRamMonitor(6));
    EXPECT_EQ(keep ? 0x06 : 0x04, view_->m_aMonitorAttr[0][5]);
    EXPECT_EQ(0x02, view_->m_aMonitorAttr[1][5] & 0x02);  // the previous collection
    EXPECT_EQ(keep ? view_->m_crFore[4] : view_->m_crFore[2], CellColour(0x1005));
  }
}

TEST_F(MonitorTest, AResultArrayIsIndexedFromItsLowerBound) {
  Place(0x1000);
  view_->SetRamMonitor(TRUE);
  ram_->lowerBound = 5;
  NextResult(64, 0x02);
  ASSERT_TRUE(view_->FetchRamMonitor(4));
  ASSERT_EQ(64u, view_->m_aMonitorData[0].size());
  EXPECT_EQ(1, view_->m_aMonitorData[0][0]);
  EXPECT_EQ(64, view_->m_aMonitorData[0][63]);
  EXPECT_EQ(64u, view_->m_aMonitorAttr[0].size());
}

TEST_F(MonitorTest, AFailedCollectionKeepsTheBuffersAndReportsTheRange) {
  Place(0x1000);
  view_->SetRamMonitor(TRUE);
  NextResult(64, 0x02);
  view_->FetchRamMonitor(4);
  const std::vector<BYTE> before = view_->m_aMonitorData[0];
  // An element that fails half-way: a system error, the buffers stay.
  NextResult(64, 0x04);
  ram_->failingElement = 10;
  zt::AnswerMessageBoxes({IDOK});
  view_->FetchRamMonitor(4);
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(before, view_->m_aMonitorData[0]);
  EXPECT_EQ(0x02, view_->m_aMonitorAttr[0][20]);
  ram_->failingElement = -1;
  ram_->log.clear();
  // A read-protection refusal switches the display off after its dialog.
  ram_->updateFailure = static_cast<HRESULT>(0x80042901);
  int dialogs = 0;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      ++dialogs;
      ::EndDialog(dialog, IDOK);
    });
    EXPECT_TRUE(view_->FetchRamMonitor(6));
  }
  EXPECT_EQ(1, dialogs);
  EXPECT_FALSE(view_->m_bRunTimeDisplay);
  EXPECT_EQ(0, ram_->Count("Result"));
  ASSERT_FALSE(target_->errors.empty());
  EXPECT_EQ(0xE10C2901u, target_->errors.back().code);
  EXPECT_EQ("00001000 - 0000103F", target_->errors.back().text);
  // Without a running monitor nothing is collected.
  view_->SetRamMonitor(FALSE);
  ram_->log.clear();
  EXPECT_FALSE(view_->FetchRamMonitor(6));
  EXPECT_TRUE(ram_->log.empty());
}

TEST_F(MonitorTest, TheTimerCollectsOnlyWhileVisibleAndRunning) {
  Place(0x1000);
  view_->m_nTriggerMode = 1;
  target_->running = true;
  view_->SetRunTimeDisplay(TRUE);
  view_->SetRamMonitor(TRUE);
  ASSERT_NE(0u, view_->m_nRefreshTimer);
  EXPECT_EQ(1, ram_->Count("Trace 2"));  // the start resumes the trace
  NextResult(64, 0x02);
  const UINT_PTR timer = view_->m_nRefreshTimer;

  ram_->log.clear();
  view_->OnTimer(timer);
  EXPECT_EQ((std::vector<std::string>{"Trace 4", "Trace 3", "Update 0x1000", "Result 0x1000", "Trace 2"}), ram_->log);

  // Another timer id, or a trace that is not ready, collects nothing.
  ram_->log.clear();
  view_->OnTimer(timer + 1);
  ram_->traceQuery = static_cast<HRESULT>(0x80004005);
  view_->OnTimer(timer);
  EXPECT_EQ(0, ram_->Count("Update"));
  ram_->traceQuery = S_OK;

  // Hidden: nothing.
  ram_->log.clear();
  view_->ShowWindow(SW_HIDE);
  view_->OnTimer(timer);
  EXPECT_EQ(0, ram_->Count("Update"));
  view_->ShowWindow(SW_SHOW);

  // Stopped, on a target with a RAM monitor: only the forced read is noted.
  target_->running = false;
  view_->m_bForceRead = FALSE;
  ram_->log.clear();
  view_->OnTimer(timer);
  EXPECT_TRUE(view_->m_bForceRead);
  EXPECT_EQ(0, ram_->Count("Update"));
  EXPECT_EQ(0, target_->Count("ReadMemoryArray"));
}

TEST_F(MonitorTest, TheRefreshCommandCollectsOnlyAManualMonitorWhileRunning) {
  Place(0x1000);
  view_->SetRamMonitor(TRUE);
  NextResult(64, 0x02);
  target_->running = true;
  ram_->log.clear();
  view_->SendMessage(WM_COMMAND, CDumpView::kRefreshCommand, 0);
  EXPECT_TRUE(ram_->log.empty());
  view_->m_bManualRefresh = TRUE;
  view_->SendMessage(WM_COMMAND, CDumpView::kRefreshCommand, 0);
  EXPECT_EQ((std::vector<std::string>{"Update 0x1000", "Result 0x1000"}), ram_->log);
}

TEST_F(MonitorTest, RunTimeDisplayCommandStartsTheMonitorAndLeavesTriggerModeFirst) {
  Place(0x1000);
  view_->m_nTriggerMode = 0;
  view_->SendMessage(WM_COMMAND, CDumpView::kRunTimeDisplayCommand, 0);
  EXPECT_TRUE(view_->m_bRamMonitor);
  EXPECT_TRUE(view_->m_bRunTimeDisplay);
  // The trigger-mode command keeps the display on and enters mode 1.
  host_->sent.clear();
  view_->SendMessage(WM_COMMAND, CDumpView::kTriggerModeCommand, 0);
  EXPECT_EQ(1, view_->m_nTriggerMode);
  EXPECT_TRUE(view_->m_bRamMonitor);
  ASSERT_FALSE(host_->sent.empty());
  EXPECT_EQ(0x2601, host_->sent.back().first);
  // In mode 1 the run-time display command only leaves trigger mode.
  view_->SendMessage(WM_COMMAND, CDumpView::kRunTimeDisplayCommand, 0);
  EXPECT_EQ(0, view_->m_nTriggerMode);
  EXPECT_TRUE(view_->m_bRamMonitor);
  // The next one stops the monitor.
  view_->SendMessage(WM_COMMAND, CDumpView::kRunTimeDisplayCommand, 0);
  EXPECT_FALSE(view_->m_bRamMonitor);
  EXPECT_FALSE(view_->m_bRunTimeDisplay);
  EXPECT_EQ(1, ram_->Count("Clear 0x1000"));
}

TEST_F(MonitorTest, TriggerModeStaysOffWhenTheDisplayCannotBeSwitchedOn) {
  target_->protections.push_back({0x1000, 0x1000, 1});
  Place(0x1000);
  view_->m_nTriggerMode = 0;
  zt::ModalHookScope hook([](HWND dialog) { ::EndDialog(dialog, IDOK); });
  view_->SendMessage(WM_COMMAND, CDumpView::kTriggerModeCommand, 0);
  EXPECT_EQ(0, view_->m_nTriggerMode);
  EXPECT_FALSE(view_->m_bRunTimeDisplay);
  EXPECT_FALSE(view_->m_bRamMonitor);
}

TEST_F(MonitorTest, ReadingWhileRunningChecksTheShownRowsWhenSwitchedOn) {
  target_->configInts["RamTrace/Rammonitor"] = 0;
  target_->configInts["Memory/AccessRun"] = 1;
  target_->protections.push_back({0x1004, 0x1004, 1});
  Place(0x1000, 1);
  int dialogs = 0;
  zt::ModalHookScope hook([&](HWND dialog) {
    ++dialogs;
    ::EndDialog(dialog, IDOK);
  });
  view_->ToggleRunTimeDisplay();
  EXPECT_EQ(1, dialogs);
  EXPECT_FALSE(view_->m_bRunTimeDisplay);
  target_->protections.clear();
  target_->running = true;
  view_->ToggleRunTimeDisplay();
  EXPECT_TRUE(view_->m_bRunTimeDisplay);
  EXPECT_NE(0u, view_->m_nRefreshTimer);
  EXPECT_FALSE(view_->m_bRamMonitor);
  EXPECT_TRUE(ram_->log.empty());
}

// --- all monitors of the add-in ---

class StopAllTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ASSERT_TRUE(mdi_.Create("DumpViewMonitorTest"));
  }
  void TearDown() override {
    for (int n = 0; n < dumpview::kWindowCount; ++n) dumpview::DestroyMemoryBar(n);
    mdi_.Destroy();
    MonitorTest::TearDown();
  }
  CDumpView* Window(int n, DWORD top) {
    if (!dumpview::CreateMemoryBar(n)) return nullptr;
    CDumpView* view = dumpview::Addin().bars[n]->GetView();
    view->SetTopAddress(top, FALSE);
    return view;
  }
  static VARIANT I2(SHORT value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
  }

  dbgfake::MdiHost mdi_;
};

TEST_F(StopAllTest, WithoutARunningMonitorNothingIsAsked) {
  ASSERT_NE(nullptr, Window(0, 0x1000));
  int dialogs = 0;
  zt::ModalHookScope hook([&](HWND dialog) {
    ++dialogs;
    ::EndDialog(dialog, IDCANCEL);
  });
  EXPECT_TRUE(dumpview::StopAllRamMonitors(TRUE));
  EXPECT_EQ(S_OK, dumpview::HandleNotify(0x2600, I2(0), I2(1)));
  EXPECT_EQ(0, dialogs);
}

TEST_F(StopAllTest, TheQuestionMayVetoAndCanBeDeclinedForTheRestOfTheProcess) {
  CDumpView* first = Window(0, 0x1000);
  CDumpView* second = Window(1, 0x2000);
  ASSERT_TRUE(first && second);
  first->m_nTriggerMode = 1;
  first->SetRamMonitor(TRUE);
  second->SetRamMonitor(TRUE);
  ASSERT_TRUE(first->m_bRamMonitor && second->m_bRamMonitor);

  // Cancel: the notification answers the veto and nothing stops.
  std::vector<bool> warningIcons;
  int answer = IDCANCEL;
  bool tick = false;
  zt::ModalHookScope hook([&](HWND dialog) {
    warningIcons.push_back(::SendMessage(::GetDlgItem(dialog, CRamMonitorClearDlg::kIconId), STM_GETICON, 0, 0) != 0);
    if (tick) ::SendMessage(::GetDlgItem(dialog, CRamMonitorClearDlg::kDoNotAskId), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(dialog, WM_COMMAND, answer, 0);
  });
  EXPECT_EQ(S_FALSE, dumpview::HandleNotify(0x2600, I2(0), I2(1)));
  EXPECT_TRUE(first->m_bRamMonitor && second->m_bRamMonitor);
  // Another window kind is no business of the memory windows.
  EXPECT_EQ(S_OK, dumpview::HandleNotify(0x2600, I2(3), I2(1)));
  EXPECT_EQ(1u, warningIcons.size());

  // OK with "do not ask again": both stop, trigger mode ends.
  answer = IDOK;
  tick = true;
  EXPECT_TRUE(dumpview::StopAllRamMonitors(TRUE));
  EXPECT_FALSE(first->m_bRamMonitor || second->m_bRamMonitor);
  EXPECT_EQ(0, first->m_nTriggerMode);
  EXPECT_FALSE(dumpview::Addin().askBeforeStop);
  EXPECT_EQ(1, ram_->Count("Clear 0x1000"));
  EXPECT_EQ(1, ram_->Count("Clear 0x2000"));

  // From now on the monitors stop without a question.
  first->SetRamMonitor(TRUE);
  EXPECT_EQ(S_OK, dumpview::HandleNotify(0x2600, I2(0), I2(1)));
  EXPECT_FALSE(first->m_bRamMonitor);
  EXPECT_EQ(2u, warningIcons.size());
  for (bool shown : warningIcons) EXPECT_TRUE(shown);
}

TEST_F(StopAllTest, StartingAMonitorAsksTheNamedWindowKindsFirst) {
  target_->configStrings["Memory/NoticeWindow"] = "0";
  CDumpView* first = Window(0, 0x1000);
  CDumpView* second = Window(1, 0x2000);
  ASSERT_TRUE(first && second);
  first->SetRamMonitor(TRUE);
  ASSERT_TRUE(first->m_bRamMonitor);
  // The host hands 0x2600 to the add-in: the question is cancelled, the
  // second window stays off.
  host_->answer = [](long id, const VARIANT& v1, const VARIANT& v2) {
    return id != 0x2600 || dumpview::HandleNotify(id, v1, v2) == S_OK;
  };
  zt::ModalHookScope hook([](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
  second->SetRamMonitor(TRUE);
  EXPECT_FALSE(second->m_bRamMonitor);
  EXPECT_TRUE(first->m_bRamMonitor);
  EXPECT_EQ(1, ram_->Count("Setup"));
}

TEST_F(StopAllTest, NotificationsCollectAndRestartTheVisibleMonitors) {
  CDumpView* view = Window(0, 0x1000);
  ASSERT_TRUE(view);
  ASSERT_TRUE(dumpview::WindowVisible(0));
  // The service's switch starts the monitor on a target that has one.
  ASSERT_EQ(S_OK, service_->put_AutoUpdate(0, VARIANT_TRUE));
  ASSERT_TRUE(view->m_bRamMonitor);
  NextResult(64, 0x02);
  target_->running = true;
  VARIANT none;
  VariantInit(&none);
  struct Case {
    LONG id;
    bool loading;
    std::vector<std::string> calls;
  } cases[] = {
      {0x2500, false, {"Update 0x1000", "Result 0x1000"}},
      {0x2011, false, {"Update 0x1000", "Result 0x1000"}},
      {0x2022, true, {}},
      {0x2801, false, {"Setup 0x1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    dumpview::Addin().loadInProgress = c.loading;
    ram_->log.clear();
    dumpview::HandleNotify(c.id, none, none);
    EXPECT_EQ(c.calls, ram_->log);
  }
  // The service leaves trigger mode and switches the monitor off.
  view->m_nTriggerMode = 1;
  ASSERT_EQ(S_OK, service_->put_AutoUpdate(0, VARIANT_FALSE));
  EXPECT_EQ(0, view->m_nTriggerMode);
  EXPECT_FALSE(view->m_bRamMonitor);
}

}  // namespace
}  // namespace dvtest
