// The communication-disorder dialogs: the error dialog and its "do not
// show" box, the ready dialog's reconnect, resume and disconnect, and the
// flags that keep a second dialog away.
#include "conn/comdisorder.h"

#include "conn_fixture.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

class RecordingDisorderPartners : public rc::DisorderPartners {
 public:
  std::vector<std::string> calls;
  HRESULT offResult = S_OK;
  std::function<void()> duringOn;
  HRESULT SetDebugMode(bool on) override {
    calls.push_back(on ? "DebugMode(on)" : "DebugMode(off)");
    if (on && duringOn) duringOn();
    return on ? S_OK : offResult;
  }
  void NotifyResumed() override { calls.push_back("Notify(0x2406,1)"); }
};

class ComDisorderTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    rc::DisorderState() = {};
  }
  void TearDown() override {
    rc::DisorderState() = {};
    ConnTest::TearDown();
  }
  // Each modal dialog the flow opens gets the next step; a dialog without
  // one is counted and pressed Cancel/OK.
  int RunDialogs(const std::function<void()>& run, std::vector<std::function<void(HWND)>> steps) {
    size_t next = 0;
    int shown = 0;
    zt::ModalHookScope hook([&](HWND dialog) {
      ++shown;
      if (next < steps.size()) steps[next++](dialog);
    });
    run();
    return shown;
  }
  std::vector<LONG> Logged() {
    std::vector<LONG> codes;
    for (const auto& e : host.errors) codes.push_back(e.first);
    return codes;
  }
  RecordingDisorderPartners partners;
};

TEST_F(ComDisorderTest, TheErrorDialogStaysAwayOnceItsBoxWasSet) {
  // Closed with the box clear, it comes again; with the box set, never.
  EXPECT_EQ(RunDialogs([&] { rc::ShowCommErrorDialog(host); }, {[](HWND d) { zui::PressDialogButton(d, IDOK); }}), 1);
  EXPECT_FALSE(rc::DisorderState().errorDialogOff);
  EXPECT_EQ(rc::DisorderState().errorDialog, nullptr);
  EXPECT_EQ(RunDialogs([&] { rc::ShowCommErrorDialog(host); }, {[](HWND d) {
                         Click(d, rc::IDC_COMMERR_DONTSHOW);
                         zui::PressDialogButton(d, IDOK);
                       }}),
            1);
  EXPECT_TRUE(rc::DisorderState().errorDialogOff);
  EXPECT_EQ(RunDialogs([&] { rc::ShowCommErrorDialog(host); }, {}), 0);
}

TEST_F(ComDisorderTest, AReadyNoticeClosesTheOpenErrorDialog) {
  // The error dialog's own loop would never end unless the notice ended it.
  RunDialogs([&] { rc::ShowCommErrorDialog(host); }, {[&](HWND error) {
                                                        // A second breakdown while it is open shows nothing more.
                                                        rc::ShowCommErrorDialog(host);
                                                        rc::ShowCommReadyDialog(host, partners, 3);
                                                        EXPECT_TRUE(IsWindow(error));
                                                      },
                                                      [](HWND ready) { Click(ready, rc::IDC_COMMREADY_OK); }});
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"Notify(0x2406,1)"}));
  EXPECT_EQ(rc::DisorderState().errorDialog, nullptr);
  EXPECT_FALSE(rc::DisorderState().errorDialogOff);  // ended, not closed with OK
}

TEST_F(ComDisorderTest, ReadyAnswersReconnectResumeOrDisconnect) {
  const struct {
    LONG kind;
    int button;
    std::vector<std::string> calls;
    std::vector<LONG> logged;
  } cases[] = {
      {2, rc::IDC_COMMREADY_OK, {"DebugMode(off)", "DebugMode(on)"}, {rc::kCommReconnecting, rc::kCommReconnected}},
      {3, rc::IDC_COMMREADY_OK, {"Notify(0x2406,1)"}, {}},
      {2, rc::IDC_COMMREADY_CANCEL, {"DebugMode(off)"}, {}},
      {3, rc::IDC_COMMREADY_CANCEL, {"DebugMode(off)"}, {}}};
  for (const auto& c : cases) {
    partners.calls.clear();
    host.errors.clear();
    bool reconnecting = false;
    partners.duringOn = [&] { reconnecting = rc::DisorderState().reconnecting; };
    EXPECT_EQ(
        RunDialogs([&] { rc::ShowCommReadyDialog(host, partners, c.kind); }, {[&](HWND d) { Click(d, c.button); }}), 1);
    EXPECT_EQ(partners.calls, c.calls) << c.kind << " " << c.button;
    EXPECT_EQ(Logged(), c.logged) << c.kind << " " << c.button;
    EXPECT_EQ(reconnecting, c.kind == 2 && c.button == rc::IDC_COMMREADY_OK);
    EXPECT_FALSE(rc::DisorderState().reconnecting);
    EXPECT_FALSE(rc::DisorderState().readyFlow);
  }
}

TEST_F(ComDisorderTest, AutoConfirmReconnectsSilentlyAndAFailedSwitchStops) {
  RunDialogs([&] { rc::ShowCommReadyDialog(host, partners, 3); }, {[](HWND d) {
               Click(d, rc::IDC_COMMREADY_AUTO);
               Click(d, rc::IDC_COMMREADY_OK);
             }});
  EXPECT_TRUE(rc::DisorderState().autoConfirm);
  partners.calls.clear();
  EXPECT_EQ(RunDialogs([&] { rc::ShowCommReadyDialog(host, partners, 2); }, {}), 0);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"DebugMode(off)", "DebugMode(on)"}));
  EXPECT_EQ(Logged(), (std::vector<LONG>{rc::kCommReconnecting, rc::kCommReconnected}));

  // A refused switch is shown and ends the reconnect.
  partners.calls.clear();
  host.errors.clear();
  partners.offResult = static_cast<HRESULT>(0x80040A05);
  rc::ShowCommReadyDialog(host, partners, 2);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"DebugMode(off)"}));
  EXPECT_EQ(Logged(), (std::vector<LONG>{static_cast<LONG>(0xE10B0A05)}));
}

TEST_F(ComDisorderTest, ASecondReadyNoticeDuringTheFlowIsDropped) {
  int inner = 0;
  RunDialogs([&] { rc::ShowCommReadyDialog(host, partners, 3); }, {[&](HWND d) {
               inner = RunDialogs([&] { rc::ShowCommReadyDialog(host, partners, 2); }, {});
               Click(d, rc::IDC_COMMREADY_OK);
             }});
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"Notify(0x2406,1)"}));
}

}  // namespace
}  // namespace conntest
