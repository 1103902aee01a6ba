// The trace mode and trace trigger dialogs behind the trace service: which
// choices the target offers, the recording pause, the sampling rules, the
// missing sampling code and the service's answers.
#include <functional>
#include <string>
#include <vector>

#include "support.h"
#include "testkit/dialogs.h"
#include "tracedlgs.h"
#include "ui/msgbox.h"

namespace hvtest {
namespace {

using histview::CTraceTriggerDialog;

// Keeps the order of the writes the trace double receives, which the tests compare with the
// expected sequence. The double starts out not running in these tests unless one sets the flag,
// and the add-in is already connected when a test body begins.
class TraceDialogTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    trace_->onEnter = [this](const std::string& member) {
      // Only members whose name starts with "Set" are kept; reads would make the expected lists
      // depend on how often a dialog queries the target.
      if (member.rfind("Set", 0) == 0) order_.push_back(member);
    };
    ASSERT_EQ(S_OK, Connect());
  }
  // Runs the service member while drive answers the dialog that opens.
  HRESULT Open(bool trigger, const std::function<int(HWND)>& drive) {
    bool ran = false;
    zt::ModalHookScope hook([&](HWND dialog) {
      // The hook may be entered again while drive is still running, for example for the error box
      // that a refused OK opens. The flag is therefore set before drive is called, and later
      // entries return without pressing anything.
      if (ran) return;
      ran = true;
      const int button = drive(dialog);
      // A drive that returns 0 has no button pressed for it here.
      if (button) zui::PressDialogButton(dialog, button);
    });
    const HRESULT hr = trigger ? Service()->OpenSrcdlgTraceTrigger() : Service()->OpenSrcdlgTraceMode();
    // Catches a service member that returns without opening a dialog, in which case the
    // expectations inside drive would never have been checked.
    EXPECT_TRUE(ran);
    return hr;
  }
  static bool On(HWND dialog, UINT id) { return ::IsWindowEnabled(::GetDlgItem(dialog, static_cast<int>(id))); }
  static void Click(HWND dialog, UINT id) { ::SendMessage(::GetDlgItem(dialog, static_cast<int>(id)), BM_CLICK, 0, 0); }
  std::vector<std::string> order_;
};

TEST_F(TraceDialogTest, TheRadiosFollowTheRecordModesOfTheTarget) {
  // The mode dialog's three radios stand for codes 0, 1 and 2, so the missing 1 disables the
  // second. The trigger dialog's four states use the codes from 3 on, so the missing 3 disables
  // only its first state.
  trace_->configStrings["Trace/RecordMode"] = "0,2,4,5,6";
  EXPECT_EQ(S_FALSE, Open(false,
                          [](HWND d) {
                            EXPECT_TRUE(On(d, histview::CTraceModeDialog::kFirst));
                            EXPECT_FALSE(On(d, histview::CTraceModeDialog::kSecond));
                            EXPECT_TRUE(On(d, histview::CTraceModeDialog::kThird));
                            return IDCANCEL;
                          }))
      << "cancel: S_FALSE";
  EXPECT_EQ(E_FAIL, Open(true,
                         [](HWND d) {
                           EXPECT_FALSE(On(d, CTraceTriggerDialog::kState1)) << "no code 3";
                           EXPECT_TRUE(On(d, CTraceTriggerDialog::kState2));
                           EXPECT_TRUE(On(d, CTraceTriggerDialog::kState3));
                           EXPECT_TRUE(On(d, CTraceTriggerDialog::kState4));
                           return IDCANCEL;
                         }))
      << "cancel: E_FAIL";
  trace_->configStrings["Trace/RecordMode"] = "3,4";
  Open(true, [](HWND d) {
    EXPECT_FALSE(On(d, CTraceTriggerDialog::kState3)) << "no code 5";
    return IDCANCEL;
  });
  // Three dialogs were cancelled up to here, and none of them wrote anything.
  EXPECT_TRUE(order_.empty());
  trace_->configStrings["Trace/RecordMode"] = "0,1,2";
  EXPECT_EQ(S_OK, Open(false, [](HWND d) {
              Click(d, histview::CTraceModeDialog::kThird);
              return IDOK;
            }));
  // The trace mode is written before the record mode, and the third radio arrives in the double as
  // stop mode 2.
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetRecordMode"}), order_);
  EXPECT_EQ(2, trace_->stopMode);
  // Any result but a failure of the trace mode goes on to the record mode.
  order_.clear();
  trace_->failures["SetTraceMode"] = S_FALSE;
  EXPECT_EQ(S_OK, Open(false, [](HWND d) {
              Click(d, histview::CTraceModeDialog::kSecond);
              return IDOK;
            }));
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetRecordMode"}), order_);
}

TEST_F(TraceDialogTest, RecordingPausesWhileTheTriggerDialogIsOpenOnARunningTarget) {
  trace_->configInts["Trace/SyncEvent"] = 1;
  trace_->running = true;
  trace_->recording = 1;
  // Both ways of closing the dialog must restore recording. The first write switches it off and
  // the last one switches it on again, so whatever OK writes lies between the two.
  for (int button : {IDOK, IDCANCEL}) {
    order_.clear();
    Open(true, [&](HWND) {
      EXPECT_EQ(0, trace_->recording);
      return button;
    });
    EXPECT_EQ(1, trace_->recording) << button;
    EXPECT_EQ("SetTraceRecording", order_.front());
    EXPECT_EQ("SetTraceRecording", order_.back());
  }
  trace_->running = false;
  order_.clear();
  Open(true, [](HWND) { return IDCANCEL; });
  EXPECT_TRUE(order_.empty()) << "a stopped target keeps recording alone";
}

TEST_F(TraceDialogTest, SamplingRulesAndAMissingSamplingCode) {
  trace_->configStrings["Trace/Sampling"] = "1,2";
  Open(true, [](HWND d) {
    // These three states rule sampling out; only the second state, clicked below, enables its
    // check box.
    for (UINT state : {CTraceTriggerDialog::kState1, CTraceTriggerDialog::kState3, CTraceTriggerDialog::kState4}) {
      Click(d, state);
      EXPECT_FALSE(On(d, CTraceTriggerDialog::kSampling)) << state;
    }
    Click(d, CTraceTriggerDialog::kState2);
    EXPECT_TRUE(On(d, CTraceTriggerDialog::kSampling));
    EXPECT_TRUE(On(d, CTraceTriggerDialog::kState4) && On(d, CTraceTriggerDialog::kState1));
    Click(d, CTraceTriggerDialog::kSampling);
    // The list of codes becomes available only once sampling itself is checked.
    EXPECT_TRUE(On(d, CTraceTriggerDialog::kSamplingCode));
    // No code chosen: the error is shown and the dialog stays.
    zui::PressDialogButton(d, IDOK);
    EXPECT_TRUE(::IsWindow(d));
    ::SendMessage(::GetDlgItem(d, CTraceTriggerDialog::kSamplingCode), CB_SETCURSEL, 1, 0);
    return IDOK;
  });
  // The one error comes from the first OK, pressed without a code; the second OK, after an entry
  // was selected, adds none.
  ASSERT_EQ(1u, trace_->errors.size());
  EXPECT_EQ(0xE1119123u, trace_->errors[0].code);
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetTraceTrigger"}), order_);
  EXPECT_EQ(2, trace_->mode);
  order_.clear();
  trace_->configStrings["Trace/Sampling"] = "";
  trace_->capacity = 100;
  Open(true, [](HWND d) {
    Click(d, CTraceTriggerDialog::kState4);
    EXPECT_TRUE(On(d, CTraceTriggerDialog::kCount));
    ::SetDlgItemInt(d, CTraceTriggerDialog::kCount, 500, FALSE);
    return IDOK;
  });
  // The fourth state writes position and delay through a different member than the sampling path
  // above. The 500 typed in is reduced to 100, the capacity set for this part.
  EXPECT_EQ((std::vector<std::string>{"SetTraceMode", "SetTraceModeAndSize"}), order_);
  EXPECT_EQ(3, trace_->triggerPosition);
  EXPECT_EQ(100, trace_->triggerDelay) << "kept within the delay limit";
}

TEST_F(TraceDialogTest, TheReentryFlagAnswersBothMembersAtOnce) {
  // The members are called directly because Open expects a dialog, and with the flag set none may
  // appear.
  histview::Addin().eventWindowCall = true;
  EXPECT_EQ(S_OK, Service()->OpenSrcdlgTraceMode());
  EXPECT_EQ(S_OK, Service()->OpenSrcdlgTraceTrigger());
  histview::Addin().eventWindowCall = false;
  EXPECT_TRUE(order_.empty());
}

}  // namespace
}  // namespace hvtest
