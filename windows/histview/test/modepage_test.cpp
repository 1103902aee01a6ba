// The trace settings helpers (failure report, delay limit, pages) and the
// trace mode page's upper half: read back, enabling and the writes of apply.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "mfc/resscope.h"
#include "modepage.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "tracesettings.h"
#include "ui/msgbox.h"

namespace hvtest {
namespace {

class ModePageTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    trace_->configStrings["Trace/RecordMode"] = "0,1,2,3,4,5,6";
    trace_->onEnter = [this](const std::string& member) {
      if (member.rfind("Set", 0) == 0) order_.push_back(member);
    };
    ASSERT_EQ(S_OK, Connect());
  }
  // Runs the page in a plain sheet; drive answers the button that ends it.
  void RunPage(const std::function<int(histview::CTraceModePage&)>& drive) {
    histview::CTraceModePage page;
    CPropertySheet sheet("Trace");
    sheet.AddPage(&page);
    bool ran = false;
    zt::ModalHookScope hook([&](HWND dialog) {
      if (ran || !page.m_hWnd || dialog != sheet.GetSafeHwnd()) return;
      ran = true;
      zui::PressDialogButton(dialog, drive(page));
    });
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    sheet.DoModal();
  }
  static bool On(histview::CTraceModePage& p, UINT id) {
    CWnd* w = p.GetDlgItem(static_cast<int>(id));
    return w && w->IsWindowEnabled();
  }
  static void ChooseMode(histview::CTraceModePage& p, LONG mode) {
    auto* combo = static_cast<CComboBox*>(p.GetDlgItem(histview::CTraceModePage::kMode));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (static_cast<LONG>(combo->GetItemData(i)) == mode) combo->SetCurSel(i);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(histview::CTraceModePage::kMode, CBN_SELCHANGE),
                  static_cast<LPARAM>(combo->GetSafeHwnd().v));
  }
  std::vector<std::string> order_;
};

TEST_F(ModePageTest, TheDelayLimitFollowsTheModeSixRuleAndThePagesTheTarget) {
  trace_->capacity = 1024;
  trace_->targetInfoWord0 = 4;
  EXPECT_EQ(64512, histview::TraceDelayLimit(1));
  trace_->targetInfoWord0 = 2;
  EXPECT_EQ(1024, histview::TraceDelayLimit(1));
  trace_->configInts["Trace/ModePage"] = 1;
  trace_->configInts["Trace/AddressGroup"] = 1;
  using P = histview::TracePage;
  EXPECT_EQ((std::vector<P>{P::KavelMode, P::Whole, P::Filter, P::AddressGroup}), histview::TraceSettingsPages());
}

TEST_F(ModePageTest, ServerCodesGoToTheManagerAndOthersToTheSystemBox) {
  histview::ReportTraceFailure(static_cast<HRESULT>(0x80042A05));
  ASSERT_EQ(1u, trace_->errors.size());
  EXPECT_EQ(0xE1112A05u, trace_->errors[0].code);
  zt::AnswerMessageBoxes({IDOK});
  histview::ReportTraceFailure(static_cast<HRESULT>(0x80040105));
  EXPECT_EQ(1u, trace_->errors.size());
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(ModePageTest, ModeSixWritesTheDelayCountAndModeFourWithSamplingTheCode) {
  trace_->configStrings["Trace/Sampling"] = "1,2,3";
  trace_->targetInfoWord0 = 4;
  RunPage([&](histview::CTraceModePage& p) {
    ChooseMode(p, 6);
    p.SetDlgItemInt(histview::CTraceModePage::kCount, 300, FALSE);
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetTraceModeAndSize", "SetProfileModified"}), order_);
  EXPECT_EQ(1, trace_->mode);
  EXPECT_EQ(3, trace_->triggerPosition);
  EXPECT_EQ(300, trace_->triggerDelay);
  order_.clear();
  RunPage([&](histview::CTraceModePage& p) {
    ChooseMode(p, 4);
    p.CheckDlgButton(histview::CTraceModePage::kSampling, BST_CHECKED);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(histview::CTraceModePage::kSampling, BN_CLICKED), 0);
    auto* codes = static_cast<CComboBox*>(p.GetDlgItem(histview::CTraceModePage::kSamplingCode));
    codes->SetCurSel(1);
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetTraceTrigger", "SetProfileModified"}), order_);
  EXPECT_EQ(2, trace_->mode);
}

// A typed count is limited to 1..maximum; the field shows what is applied.
TEST_F(ModePageTest, ATypedCountIsLimitedAndTheLimitedValueWrittenBack) {
  trace_->capacity = 1024;
  trace_->targetInfoWord0 = 2;  // the maximum is the capacity
  struct Case {
    const char* typed;
    const char* shown;
    LONG applied;
  };
  const Case cases[] = {
      {"0", "1", 1}, {"1", "1", 1}, {"300", "300", 300}, {"1024", "1024", 1024}, {"5000", "1024", 1024}};
  for (const Case& c : cases) {
    std::string shown;
    RunPage([&](histview::CTraceModePage& p) {
      ChooseMode(p, 6);
      p.SetDlgItemText(histview::CTraceModePage::kCount, c.typed);
      CString text;
      p.GetDlgItemText(histview::CTraceModePage::kCount, text);
      shown = text.GetString();
      return IDOK;
    });
    EXPECT_EQ(c.shown, shown) << c.typed;
    EXPECT_EQ(c.applied, trace_->triggerDelay) << c.typed;
  }
}

TEST_F(ModePageTest, ATraceModeAnsweringOneSkipsTheSecondCallAndAFailureKeepsThePage) {
  trace_->failures["SetTraceMode"] = S_FALSE;
  RunPage([&](histview::CTraceModePage& p) {
    ChooseMode(p, 3);
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetProfileModified"}), order_);
  order_.clear();
  trace_->failures["SetTraceMode"] = static_cast<HRESULT>(0x80042A05);
  bool applied = true;
  RunPage([&](histview::CTraceModePage& p) {
    ChooseMode(p, 5);
    applied = p.OnApply() != FALSE;
    return IDCANCEL;
  });
  EXPECT_FALSE(applied);
  ASSERT_FALSE(trace_->errors.empty());
  EXPECT_EQ(0xE1112A05u, trace_->errors.back().code);
}

TEST_F(ModePageTest, OnlyTheRecordingSizeChangedWritesItAndMarksTheProfile) {
  trace_->configStrings["Trace/RecordingSize"] = "8,16";
  LONG written = -1;
  trace_->namedCalls["get_RecordingSize"] = [](const VARIANT&, VARIANT* out) {
    out->vt = VT_UI4;
    out->ulVal = 8;
    return S_OK;
  };
  trace_->namedCalls["put_RecordingSize"] = [&](const VARIANT& in, VARIANT*) {
    written = static_cast<LONG>(in.ulVal);
    return S_OK;
  };
  RunPage([&](histview::CTraceModePage& p) {
    auto* sizes = static_cast<CComboBox*>(p.GetDlgItem(histview::CTraceModePage::kSize));
    EXPECT_EQ(2, sizes->GetCount());
    EXPECT_EQ(8u, sizes->GetItemData(sizes->GetCurSel()));
    sizes->SetCurSel(1);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(histview::CTraceModePage::kSize, CBN_SELCHANGE), 0);
    return IDOK;
  });
  EXPECT_EQ(16, written);
  EXPECT_EQ((std::vector<std::string>{"SetProfileModified"}), order_) << "no trace-kind call";
  // A refused size is reported and the page stays.
  trace_->namedCalls["put_RecordingSize"] = [](const VARIANT&, VARIANT*) { return static_cast<HRESULT>(0x80042A07); };
  bool applied = true;
  RunPage([&](histview::CTraceModePage& p) {
    auto* sizes = static_cast<CComboBox*>(p.GetDlgItem(histview::CTraceModePage::kSize));
    sizes->SetCurSel(1);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(histview::CTraceModePage::kSize, CBN_SELCHANGE), 0);
    applied = p.OnApply() != FALSE;
    return IDCANCEL;
  });
  EXPECT_FALSE(applied);
  EXPECT_EQ(0xE1112A07u, trace_->errors.back().code);
}

TEST_F(ModePageTest, TwoSamplingCodesLeaveSamplingOnlyToTheMiddleTriggerMode) {
  trace_->configStrings["Trace/Sampling"] = "1,2";
  RunPage([&](histview::CTraceModePage& p) {
    for (LONG mode : {3, 5}) {
      ChooseMode(p, mode);
      EXPECT_FALSE(On(p, histview::CTraceModePage::kSampling)) << mode;
    }
    ChooseMode(p, 4);
    EXPECT_TRUE(On(p, histview::CTraceModePage::kSampling));
    return IDCANCEL;
  });
}

// The record-mode and sampling boxes scroll to their widest entry: its text
// in the box's font plus a vertical scroll bar.
TEST_F(ModePageTest, TheModeAndSamplingBoxesReachTheirWidestEntry) {
  trace_->configStrings["Trace/Sampling"] = "1,20000";
  RunPage([&](histview::CTraceModePage& p) {
    for (UINT id : {histview::CTraceModePage::kMode, histview::CTraceModePage::kSamplingCode}) {
      auto* combo = static_cast<CComboBox*>(p.GetDlgItem(static_cast<int>(id)));
      EXPECT_GT(combo->GetCount(), 0) << id;
      CDC* dc = combo->GetDC();
      CFont* old = dc->SelectObject(combo->GetFont());
      int widest = 0;
      for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        widest = std::max<int>(widest, dc->GetTextExtent(text).cx);
      }
      dc->SelectObject(old);
      combo->ReleaseDC(dc);
      EXPECT_GT(widest, 0) << id;
      EXPECT_EQ(widest + ::GetSystemMetrics(SM_CXVSCROLL), combo->SendMessage(CB_GETHORIZONTALEXTENT)) << id;
    }
    return IDCANCEL;
  });
}

TEST_F(ModePageTest, WhileTheTargetRunsWithoutModeChangesEveryControlIsDisabled) {
  trace_->configStrings["Trace/Sampling"] = "1,2";
  trace_->running = true;
  RunPage([&](histview::CTraceModePage& p) {
    for (CWnd* child = p.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
      EXPECT_FALSE(child->IsWindowEnabled()) << child->GetDlgCtrlID();
    return IDCANCEL;
  });
  trace_->configInts["Trace/ModeChangeSetRun"] = 1;
  RunPage([&](histview::CTraceModePage& p) {
    EXPECT_TRUE(On(p, histview::CTraceModePage::kMode));
    EXPECT_FALSE(On(p, histview::CTraceModePage::kSampling));
    return IDCANCEL;
  });
}

}  // namespace
}  // namespace hvtest
