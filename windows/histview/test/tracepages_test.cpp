// The whole-trace, PC/PD, Kavel/C1 mode and Vorn PC/PD pages in a plain
// sheet over the trace double: what they read, enable and write.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "addin/addin.h"
#include "mfc/resscope.h"
#include "modepage.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "tracedoc.h"
#include "tracepages.h"
#include "traceview.h"
#include "ui/msgbox.h"

namespace hvtest {
namespace {

using histview::CTracePCPDPage;
using histview::CTraceWholePage;

// Runs single pages in a real property sheet and compares the writes that reach the trace double.
// Plain members are logged in order_, while properties reached by name go through namedCalls and
// show up in namedLog, so a test picks the log that matches the page.
class TracePagesTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    trace_->onEnter = [this](const std::string& member) {
      // SelectAvailableStatus changes the scope although its name lacks the "Set" prefix, so it is
      // admitted separately.
      if (member.rfind("Set", 0) == 0 || member == "SelectAvailableStatus") order_.push_back(member);
    };
    ASSERT_EQ(S_OK, Connect());
  }
  // Runs a page in a sheet; drive answers the button that ends it.
  template <class Page>
  void RunPage(Page& page, const std::function<int(Page&)>& drive) {
    CPropertySheet sheet("Trace");
    sheet.AddPage(&page);
    bool ran = false;
    zt::ModalHookScope hook([&](HWND dialog) {
      // The hook also sees other modal windows, such as a message box raised by the page. It waits
      // until the page has its window and the dialog is the sheet itself, and then drives it once.
      if (ran || !page.m_hWnd || dialog != sheet.GetSafeHwnd()) return;
      ran = true;
      zui::PressDialogButton(dialog, drive(page));
    });
    // Must stay in force until DoModal returns, so that the page's dialog template is looked up in
    // the add-in's resource module.
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    sheet.DoModal();
    EXPECT_TRUE(ran);
  }
  // A missing control counts as disabled, and Shown likewise treats it as hidden, so a false
  // result does not prove that the control exists.
  static bool On(CWnd& p, UINT id) {
    CWnd* w = p.GetDlgItem(static_cast<int>(id));
    return w && w->IsWindowEnabled();
  }
  static bool Shown(CWnd& p, UINT id) {
    CWnd* w = p.GetDlgItem(static_cast<int>(id));
    return w && w->IsWindowVisible();
  }
  // Selects by item data rather than by position. SetCurSel sends no notification, so the
  // selection change is sent to the page by hand; without it the page would not learn of the
  // choice. If no item carries the data, the selection stays but the notification still goes out.
  static void Choose(CWnd& p, UINT id, LONG data) {
    auto* combo = static_cast<CComboBox*>(p.GetDlgItem(static_cast<int>(id)));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (static_cast<LONG>(combo->GetItemData(i)) == data) combo->SetCurSel(i);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
  }
  static void Click(CWnd& p, UINT id) {
    ::SendMessage(p.GetDlgItem(static_cast<int>(id))->GetSafeHwnd(), BM_CLICK, 0, 0);
  }
  // The installed call succeeds and answers with the same value each time. A put does not change
  // what the matching get returns, and for a put the value given here has no bearing on the test.
  void Named(const std::string& name, LONG value) {
    trace_->namedCalls[name] = [value](const VARIANT&, VARIANT* out) {
      if (out) {
        out->vt = VT_UI4;
        out->ulVal = static_cast<ULONG>(value);
      }
      return S_OK;
    };
  }
  // Keeps only the writes, in call order; get_ calls and actions such as ClearAllPDRecSetting are
  // dropped.
  std::vector<std::string> Puts() const {
    std::vector<std::string> puts;
    for (const std::string& call : trace_->namedLog)
      if (call.rfind("put_", 0) == 0 || call.rfind("set_", 0) == 0) puts.push_back(call);
    return puts;
  }
  std::vector<std::string> order_;
};

TEST_F(TracePagesTest, KavelModePageWithoutItsOptionWritesOnlyTheRecordMode) {
  trace_->pcCompleteData = -1;
  histview::CTraceModePageOCDKavelC1 page;
  RunPage<histview::CTraceModePageOCDKavelC1>(page, [&](histview::CTraceModePageOCDKavelC1& p) {
    // With pcCompleteData at -1 these three controls are hidden, and the expected list below has
    // no write for them.
    for (UINT id : {10615u, 10609u, 10610u}) EXPECT_FALSE(Shown(p, id)) << id;
    Choose(p, histview::CTraceModePageOCDKavelC1::kMode, 2);
    return IDOK;
  });
  // The profile is marked as modified last, after the values themselves were written.
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetRecordMode", "SetProfileModified"}), order_);
  EXPECT_EQ(2, trace_->stopMode);
  order_.clear();
  // While the target runs, the mode list and its label are disabled, so OK has nothing to write
  // and does not even mark the profile.
  trace_->running = true;
  histview::CTraceModePageOCDKavelC1 running;
  RunPage<histview::CTraceModePageOCDKavelC1>(running, [&](histview::CTraceModePageOCDKavelC1& p) {
    EXPECT_FALSE(On(p, histview::CTraceModePageOCDKavelC1::kMode));
    EXPECT_FALSE(On(p, histview::CTraceModePageOCDKavelC1::kLabel));
    return IDOK;
  });
  EXPECT_TRUE(order_.empty()) << "nothing could change";
}

TEST_F(TracePagesTest, TheModePageReadsTheDelayedTriggerBack) {
  trace_->mode = 1;
  trace_->triggerPosition = 3;
  trace_->triggerDelay = 16;
  histview::CTraceModePage page;
  // The page has no window here; ReadBack is checked purely through the member variables it fills.
  page.ReadBack();
  // Trigger position 3 reads back as record mode 6 and takes the delay of 16 with it. Position 1
  // below gives record mode 4, and the count falls back to 1 although the double still holds a
  // delay of 16.
  EXPECT_EQ(6, page.m_recordMode);
  EXPECT_EQ(16, page.m_delayCount);
  trace_->triggerPosition = 1;
  page.ReadBack();
  EXPECT_EQ(4, page.m_recordMode);
  EXPECT_EQ(1, page.m_delayCount);
}

TEST_F(TracePagesTest, TheVornPageWritesTheFunctionOnlyAfterASelection) {
  trace_->scope = 0;
  histview::CTracePCPDVornPage page;
  // OK without touching the list must not write the scope, even though the list may show a current
  // value.
  RunPage<histview::CTracePCPDVornPage>(page, [](histview::CTracePCPDVornPage&) { return IDOK; });
  EXPECT_TRUE(order_.empty());
  histview::CTracePCPDVornPage chosen;
  RunPage<histview::CTracePCPDVornPage>(chosen, [](histview::CTracePCPDVornPage& p) {
    Choose(p, histview::CTracePCPDVornPage::kFunction, 1);
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"SelectAvailableStatus", "SetProfileModified"}), order_);
  EXPECT_EQ(1, trace_->scope);
}

TEST_F(TracePagesTest, TheWholePageWritesWhatChangedAndWhatTheRunStateAllows) {
  trace_->configStrings["Trace/Scope"] = "0,1";
  trace_->configStrings["Trace/RecordingItem"] = "0,1";
  histview::CTraceWholePage scope;
  RunPage<CTraceWholePage>(scope, [](CTraceWholePage& p) {
    Choose(p, CTraceWholePage::kScope, 1);
    return IDOK;
  });
  // On a stopped target, choosing a scope also writes the radix and the code byte option, although
  // neither was changed.
  EXPECT_EQ(
      (std::vector<std::string>{"SelectAvailableStatus", "SetDisplayRadix", "SetShowCodeBytes", "SetProfileModified"}),
      order_);
  order_.clear();
  trace_->running = true;
  // With 0 here, a running target locks the scope but leaves the display option usable. Only that
  // option is then written, without the radix that the stopped case included.
  trace_->configInts["Trace/ModeChangeSetRun"] = 0;
  histview::CTraceWholePage running;
  RunPage<CTraceWholePage>(running, [](CTraceWholePage& p) {
    EXPECT_FALSE(On(p, CTraceWholePage::kScope));
    EXPECT_TRUE(On(p, CTraceWholePage::kOption));
    Click(p, CTraceWholePage::kOption);
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"SetShowCodeBytes", "SetProfileModified"}), order_);
}

TEST_F(TracePagesTest, TheDisplayOptionRedrawsTheViewsAndARefusedRadixKeepsThePage) {
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  HintLog log;
  // The log joins the document before the page runs, so the hint that the option sends is caught.
  // The braces in the expectation below make a list with the single hint 6, not six entries.
  AttachHintLog(Doc(), log);
  histview::CTraceWholePage page;
  RunPage<CTraceWholePage>(page, [](CTraceWholePage& p) {
    Click(p, CTraceWholePage::kOption);
    return IDOK;
  });
  EXPECT_EQ(1, trace_->showCodeBytes);
  EXPECT_EQ((std::vector<LPARAM>{6}), log.Hints());
  trace_->failures["SetDisplayRadix"] = static_cast<HRESULT>(0x80042A10);
  histview::CTraceWholePage refused;
  bool applied = true;
  RunPage<CTraceWholePage>(refused, [&](CTraceWholePage& p) {
    Choose(p, CTraceWholePage::kRadix, 1);
    // OnApply is called directly so that its result can be read while the sheet is still open; the
    // sheet is then cancelled.
    applied = p.OnApply() != FALSE;
    return IDCANCEL;
  });
  EXPECT_FALSE(applied);
  ASSERT_FALSE(trace_->errors.empty());
  // The low word of the failure, 2A10, comes back in the reported code E1112A10.
  EXPECT_EQ(0xE1112A10u, trace_->errors.back().code);
  // The views hold a reference to the local log, so they must go before this function ends; the
  // detaching in TearDown would come too late.
  DetachHintLogs(Doc());
}

TEST_F(TracePagesTest, TheBuiltInMcuModeClearsThePdRecordingAtOnce) {
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  trace_->configInts["Trace/BuiltinMCU"] = 1;
  Named("get_DebugLevel", 3);
  Named("get_TraceMCUMode", 2);
  Named("ClearAllPDRecSetting", 0);
  histview::CTraceWholePage page;
  // The answer has to be queued before the page runs, because the box opens from within the click.
  zt::AnswerMessageBoxes({IDOK});
  RunPage<CTraceWholePage>(page, [](CTraceWholePage& p) {
    Click(p, CTraceWholePage::kMcuBuiltin);
    return IDCANCEL;
  });
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("The built-in MCU mode clears every PD recording setting.", zui::MessageBoxLog()[0].text);
  // Only the last entry is compared, since the reads that filled the page may precede it. The
  // clearing is already done when the sheet is cancelled, and cancelling does not undo it.
  EXPECT_EQ((std::vector<std::string>{"ClearAllPDRecSetting()"}),
            (std::vector<std::string>{trace_->namedLog.end() - 1, trace_->namedLog.end()}))
      << "kept although the sheet was cancelled";
  // A refused MCU mode reports its own code and keeps the page.
  trace_->namedCalls["put_TraceMCUMode"] = [](const VARIANT&, VARIANT*) { return static_cast<HRESULT>(0x80042A12); };
  histview::CTraceWholePage refused;
  bool applied = true;
  zt::AnswerMessageBoxes({IDOK});
  RunPage<CTraceWholePage>(refused, [&](CTraceWholePage& p) {
    Click(p, CTraceWholePage::kMcuBuiltin);
    applied = p.OnApply() != FALSE;
    return IDCANCEL;
  });
  EXPECT_FALSE(applied);
  ASSERT_FALSE(trace_->errors.empty());
  EXPECT_EQ(0xE1112A12u, trace_->errors.back().code);
  EXPECT_EQ(2, refused.m_mcuMode) << "read back from the target";
}

TEST_F(TracePagesTest, TheBuiltInMcuModeIsOfferedOnlyWhenTheDefinitionSaysSo) {
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  trace_->configInts["Trace/TPCTPDOut"] = 1;
  Named("get_DebugLevel", 3);
  Named("get_TraceMCUMode", 2);
  // -1: the key is missing.
  for (auto [builtin, offered] : {std::pair<int, bool>{-1, false}, {0, false}, {1, true}, {2, true}}) {
    // The settings persist from one turn to the next, so a missing key has to be erased
    // explicitly.
    if (builtin < 0)
      trace_->configInts.erase("Trace/BuiltinMCU");
    else
      trace_->configInts["Trace/BuiltinMCU"] = builtin;
    histview::CTraceWholePage page;
    // Starts as the opposite of the expected value, so a turn in which the page was never driven
    // cannot pass.
    bool enabled = !offered;
    RunPage<CTraceWholePage>(page, [&](CTraceWholePage& p) {
      enabled = ::IsWindowEnabled(::GetDlgItem(p.GetSafeHwnd(), CTraceWholePage::kMcuBuiltin)) != FALSE;
      return IDCANCEL;
    });
    EXPECT_EQ(offered, enabled) << builtin;
    // The same setting is asked for without a page, so the check box and the function must agree.
    EXPECT_EQ(offered, histview::HasBuiltinMcu()) << builtin;
  }
}

TEST_F(TracePagesTest, PcPdPageWritesByTheRunStateAndTheChangedControls) {
  Named("get_DebugLevel", 3);
  Named("get_PcPdDistinction", 3);
  Named("get_TraceMode", 0);
  Named("get_CpuAndDmaTrace", 1);
  Named("get_StlNonDisplay", 0);
  for (const char* put : {"put_StlNonDisplay", "put_PcPdDistinction", "put_TraceMode", "put_TpcMode",
                          "put_CpuAndDmaTrace", "set_option_target"})
    Named(put, 0);
  trace_->configInts["Trace/CpuAccess"] = 0xF;
  trace_->configInts["Trace/DmaAccess"] = 0xF;
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  POSITION at = Doc()->GetFirstViewPosition();
  auto* view = dynamic_cast<histview::CTraceView*>(Doc()->GetNextView(at));
  ASSERT_NE(nullptr, view);
  // The page is given the view because a changed suppression posts a command to that view's
  // window, which is checked below.
  CTracePCPDPage suppress(view);
  RunPage<CTracePCPDPage>(suppress, [](CTracePCPDPage& p) {
    // The index runs opposite to the flag: 1 from the target selects entry 0, and entry 0 is
    // written back as 1 in the second run below.
    EXPECT_EQ(0, p.m_dmaReport) << "get_CpuAndDmaTrace TRUE";
    Click(p, CTracePCPDPage::kSuppress);
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"put_StlNonDisplay(1)"}), Puts());
  MSG posted{};
  // The command is posted, not sent, so it is still in the queue. Removing it keeps it from being
  // dispatched in the later sheets.
  EXPECT_TRUE(::PeekMessage(&posted, view->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(39393u, LOWORD(posted.wParam));

  trace_->namedLog.clear();
  CTracePCPDPage mode(view);
  RunPage<CTracePCPDPage>(mode, [](CTracePCPDPage& p) {
    Click(p, CTracePCPDPage::kTraceMode1);
    return IDOK;
  });
  // Changing the trace mode writes the whole group, the distinction of 3 unchanged from the
  // target, and finishes with set_option_target. The suppression is absent because its box was not
  // touched.
  EXPECT_EQ((std::vector<std::string>{"put_TraceMode(1)", "put_PcPdDistinction(3)", "put_TpcMode(1)",
                                      "put_CpuAndDmaTrace(1)", "set_option_target()"}),
            Puts());

  // A refused suppression is reported and keeps the page.
  trace_->namedCalls["put_StlNonDisplay"] = [](const VARIANT&, VARIANT*) { return static_cast<HRESULT>(0x80042A11); };
  CTracePCPDPage refused(view);
  bool applied = true;
  RunPage<CTracePCPDPage>(refused, [&](CTracePCPDPage& p) {
    Click(p, CTracePCPDPage::kSuppress);
    applied = p.OnApply() != FALSE;
    return IDCANCEL;
  });
  EXPECT_FALSE(applied);
  ASSERT_FALSE(trace_->errors.empty());
  EXPECT_EQ(0xE1112A11u, trace_->errors.back().code);
  Named("put_StlNonDisplay", 0);

  trace_->namedLog.clear();
  trace_->running = true;
  CTracePCPDPage running(view);
  RunPage<CTracePCPDPage>(running, [](CTracePCPDPage& p) {
    // Marks the page as changed without a click. On a running target only the distinction is
    // written then; the trace mode and the reports are left out.
    p.m_modified = true;
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"put_PcPdDistinction(3)"}), Puts());
}

TEST_F(TracePagesTest, OnQuorTheDmaReportMustBeWrittenAndThePdButtonsFollowThePdBit) {
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  Named("get_TraceMCUMode", 1);
  // The value 1 lacks the bit of value 2 that the 3 in the previous test has, so both PD buttons
  // are disabled.
  Named("get_PcPdDistinction", 1);
  // put_PdCpuReport is known but put_PdDmaReport is deliberately left out, so the page gets as far
  // as the DMA report and fails there.
  for (const char* put : {"put_PcPdDistinction", "put_TraceMode", "put_TpcMode", "put_PdCpuReport"}) Named(put, 0);
  CTracePCPDPage page;
  RunPage<CTracePCPDPage>(page, [](CTracePCPDPage& p) {
    EXPECT_FALSE(On(p, CTracePCPDPage::kPdSettings));
    EXPECT_FALSE(On(p, CTracePCPDPage::kPdRecording));
    p.m_modified = true;
    EXPECT_FALSE(p.OnApply()) << "no module knows put_PdDmaReport";
    return IDCANCEL;
  });
  // Either an entry in the double's error list or a message box is enough; the check fails only if
  // both are empty.
  EXPECT_FALSE(trace_->errors.empty() && zui::MessageBoxLog().empty()) << "the failure is reported";
  // Without the CPU report the reports are done: the DMA report is not asked for.
  trace_->namedCalls.erase("put_PdCpuReport");
  Named("set_option_target", 0);
  trace_->namedLog.clear();
  CTracePCPDPage again;
  RunPage<CTracePCPDPage>(again, [](CTracePCPDPage& p) {
    p.m_modified = true;
    EXPECT_TRUE(p.OnApply());
    return IDCANCEL;
  });
  // Neither report appears in the list, and the sequence still runs on to set_option_target.
  EXPECT_EQ(
      (std::vector<std::string>{"put_TraceMode(0)", "put_PcPdDistinction(1)", "put_TpcMode(1)", "set_option_target()"}),
      Puts());
}

}  // namespace
}  // namespace hvtest
