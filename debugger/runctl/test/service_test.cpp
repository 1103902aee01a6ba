#include "runctl/service.h"

#include <gtest/gtest.h>

#include <functional>

#include "doubles.h"
#include "ui/msgbox.h"

namespace {

using runctl::ExecCommand;
using runctl_test::FakePartners;

class FakeServiceHost : public runctl::ServiceHost {
 public:
  bool connected = false;
  bool buildNeeded = false;
  bool sync = true;
  bool loadOk = true;
  int buildAnswer = IDYES;
  int question = IDYES;
  HRESULT connectAnswer = S_OK;
  HRESULT executeAnswer = S_OK;
  LONG updating = 0;  // get_OneStepUpdating's value
  DWORD clock = 0;
  std::vector<std::string> calls;
  std::vector<UINT> asked;

  bool DebuggerConnected() override { return connected; }
  HRESULT Execute(ExecCommand command, LONG) override {
    calls.push_back("Execute(" + std::to_string(static_cast<int>(command)) + ")");
    return executeAnswer;
  }
  HRESULT OneStepUpdating(VARIANT* value) override {
    value->vt = VT_UI4;
    value->ulVal = static_cast<ULONG>(updating);
    return S_OK;
  }
  DWORD Now() override { return clock; }
  void PumpMessages() override {
    clock += 50;
    if (onPump) onPump();
  }
  void FireNotify(LONG id) override { calls.push_back("FireNotify(" + std::to_string(id) + ")"); }
  HRESULT ConnectActiveProfile() override {
    calls.push_back("ConnectActiveProfile");
    if (SUCCEEDED(connectAnswer) && connectAnswer != S_FALSE) connected = true;
    return connectAnswer;
  }
  void ResetSession() override { calls.push_back("ResetSession"); }
  void CloseSession() override {
    calls.push_back("CloseSession");
    connected = false;
  }
  bool BuildNeeded() override { return buildNeeded; }
  int AskBuild() override {
    calls.push_back("AskBuild");
    return buildAnswer;
  }
  int Ask(UINT text) override {
    asked.push_back(text);
    return question;
  }
  HRESULT BuildProject() override {
    calls.push_back("BuildProject");
    return S_OK;
  }
  bool LoadProgram(bool initial) override {
    calls.push_back(initial ? "LoadProgram(1)" : "LoadProgram(0)");
    return loadOk;
  }
  bool SyncWithBuilder() override { return sync; }
  LONG StopBits() override { return 0; }
  bool HasScriptHost() override { return true; }
  HRESULT RunScriptFile(const std::string& file) override {
    calls.push_back("RunScriptFile(" + file + ")");
    return S_OK;
  }
  bool ScriptHostRunning() override { return scriptHostRunning; }
  void ShowMessage(UINT text, UINT caption) override {
    calls.push_back("ShowMessage(" + std::to_string(text) + "," + std::to_string(caption) + ")");
  }
  bool scriptHostRunning = false;
  std::function<void()> onPump;

  std::size_t Count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
};

const std::string kGo = "Execute(0)";
const std::string kStep = "Execute(2)";

class ServiceTest : public ::testing::Test {
 protected:
  VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
  }
  FakePartners partners_;
  FakeServiceHost host_;
  runctl::Service service_{partners_, host_};
};

TEST_F(ServiceTest, BusyRefusesExecutionCommands) {
  host_.connected = true;
  service_.busy = true;
  EXPECT_EQ(service_.Go(), runctl::kServiceBusy);
  EXPECT_EQ(service_.Reset(), runctl::kServiceBusy);
  EXPECT_EQ(service_.SetDebugMode(false), runctl::kServiceBusy);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(ServiceTest, StepWaitsForTheTraceUpdate) {
  host_.connected = true;
  host_.updating = 1;
  EXPECT_EQ(service_.Step(), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowErrorMessage(0xE10BFF00,0)");
  EXPECT_GE(host_.clock, 500u);
  EXPECT_EQ(host_.Count(kStep), 0u);
  // Go does not wait.
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_EQ(host_.calls.back(), kGo);
  host_.updating = 0;
  EXPECT_EQ(service_.Step(), S_OK);
  EXPECT_EQ(host_.calls.back(), kStep);
  EXPECT_EQ(host_.calls[host_.calls.size() - 2], "FireNotify(8213)") << "0x2015 before the command";
}

TEST_F(ServiceTest, GoInBuildModeBuildsThenStartsAndRunsOnce) {
  host_.buildNeeded = true;
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"AskBuild", "BuildProject"}));
  EXPECT_TRUE(service_.connectPending);
  EXPECT_TRUE(service_.hasDeferred);
  // A second Go while the build runs records Go again and starts nothing.
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_EQ(host_.Count("BuildProject"), 2u);
  host_.buildNeeded = false;
  service_.OnNotify(0x3101, Empty(), Empty());
  EXPECT_EQ(host_.Count("ConnectActiveProfile"), 1u);
  EXPECT_EQ(host_.Count("LoadProgram(1)"), 1u);
  EXPECT_EQ(host_.Count("FireNotify(8305)"), 1u);
  EXPECT_EQ(host_.Count(kGo), 1u);
  EXPECT_LT(std::find(host_.calls.begin(), host_.calls.end(), "FireNotify(8305)"),
            std::find(host_.calls.begin(), host_.calls.end(), kGo));
  EXPECT_FALSE(service_.hasDeferred);
}

TEST_F(ServiceTest, BuildCancelledDropsTheDeferredCommand) {
  host_.buildNeeded = true;
  service_.Go();
  service_.OnNotify(0x3102, Empty(), Empty());
  EXPECT_FALSE(service_.hasDeferred);
  EXPECT_FALSE(service_.connectPending);
  service_.OnNotify(0x3101, Empty(), Empty());
  EXPECT_EQ(host_.Count("ConnectActiveProfile"), 0u);
}

TEST_F(ServiceTest, StartFailuresDoNotRun) {
  // Cancelled build question.
  host_.buildNeeded = true;
  host_.buildAnswer = IDCANCEL;
  EXPECT_EQ(service_.Go(), S_FALSE);
  // Connection refused.
  host_.buildNeeded = false;
  host_.connectAnswer = S_FALSE;
  EXPECT_EQ(service_.Go(), S_FALSE);
  // Load failed after connection.
  host_.connectAnswer = S_OK;
  host_.loadOk = false;
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_EQ(host_.Count(kGo), 0u);
}

TEST_F(ServiceTest, ErrorsAreShownByTheDisplayRule) {
  host_.connected = true;
  host_.executeAnswer = static_cast<HRESULT>(0x80045123);
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowErrorMessage(0xE10B5123,0)");
  host_.executeAnswer = static_cast<HRESULT>(0x80070005);
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowSystemErrorMessage(0x80070005)");
}

TEST_F(ServiceTest, LeavingDebugModeWhileRunning) {
  const struct {
    int answer;
    LONG word0;
    HRESULT result;
    bool stopped;
    bool asked;
  } cases[] = {{IDCANCEL, 1, S_FALSE, false, true},
               {IDNO, 1, S_OK, false, true},
               {IDYES, 1, S_OK, true, true},
               {IDCANCEL, 2, S_OK, true, false}};
  for (const auto& c : cases) {
    host_.calls.clear();
    host_.asked.clear();
    host_.connected = partners_.connected = partners_.running = true;
    host_.question = c.answer;
    partners_.word0 = c.word0;
    service_.buildConfirmMode = 6;
    EXPECT_EQ(service_.SetDebugMode(false), c.result);
    EXPECT_EQ(host_.Count("Execute(13)") == 1, c.stopped);
    EXPECT_EQ(!host_.asked.empty(), c.asked);
    if (c.asked) EXPECT_EQ(host_.asked[0], 11271u);
    if (c.result == S_OK) {
      EXPECT_EQ(host_.calls.back(), "CloseSession");
      EXPECT_EQ(service_.buildConfirmMode, 2);
    } else {
      EXPECT_TRUE(host_.connected) << "cancel keeps the session";
    }
  }
}

TEST_F(ServiceTest, StopScriptKeepsTheServiceBusyUntilItEnds) {
  host_.connected = true;
  service_.stopScriptFile = "stop.cue";
  VARIANT runEnd = Empty();
  // Ended by the script-end notification.
  host_.scriptHostRunning = true;
  int pumps = 0;
  std::vector<HRESULT> goAnswers;
  host_.onPump = [&] {
    goAnswers.push_back(service_.Go());
    if (++pumps == 3) service_.OnNotify(0x2901, Empty(), Empty());
  };
  service_.OnNotify(0x2011, runEnd, Empty());
  EXPECT_EQ(host_.Count("RunScriptFile(stop.cue)"), 1u);
  EXPECT_EQ(goAnswers, std::vector<HRESULT>(3, runctl::kServiceBusy));
  EXPECT_FALSE(service_.busy);
  EXPECT_FALSE(service_.scriptRunning);
  // Ended because the script host reports no script, without 0x2901.
  pumps = 0;
  host_.onPump = [&] {
    if (++pumps == 2) host_.scriptHostRunning = false;
  };
  service_.OnNotify(0x2011, runEnd, Empty());
  EXPECT_EQ(pumps, 2);
  EXPECT_FALSE(service_.busy);
  // Bit 0 of the value skips the script.
  VARIANT skip = Empty();
  skip.vt = VT_I4;
  skip.lVal = 1;
  service_.OnNotify(0x2011, skip, Empty());
  EXPECT_EQ(host_.Count("RunScriptFile(stop.cue)"), 2u);
}

TEST_F(ServiceTest, ClosingVetoedWhileAScriptRuns) {
  host_.connected = true;
  host_.scriptHostRunning = true;
  EXPECT_EQ(service_.OnNotify(4110, Empty(), Empty()), S_FALSE);
  EXPECT_TRUE(host_.asked.empty());
  host_.scriptHostRunning = false;
  EXPECT_EQ(service_.OnNotify(4110, Empty(), Empty()), S_OK);
  VARIANT pod = Empty();
  pod.vt = VT_I4;
  pod.lVal = -3;
  service_.OnNotify(0x2720, pod, Empty());
  EXPECT_EQ(host_.calls.back(), "ShowMessage(17747,17736)");
}

TEST(StopFactorTest, LettersBlanksAndTips) {
  const auto none = runctl::MakeStopFactor(0);
  EXPECT_EQ(none.text, std::string(2 + 2 + 2 + 3 + 2 + 2 + 3, ' '));
  EXPECT_EQ(none.tips, std::vector<UINT>{17468});
  const auto se = runctl::MakeStopFactor(0x8 | 0x80);
  // G and WP clear between S and E; T and BE clear after it.
  EXPECT_EQ(se.text, "  S" + std::string(2 + 3, ' ') + " E" + std::string(2 + 3, ' '));
  EXPECT_EQ(se.tips, (std::vector<UINT>{11315, 11318}));
  const auto h = runctl::MakeStopFactor(0x4 | 0x800);
  EXPECT_EQ(h.text.substr(0, 1), "H");
  EXPECT_EQ(h.text.substr(h.text.size() - 2), " F");
}

}  // namespace
