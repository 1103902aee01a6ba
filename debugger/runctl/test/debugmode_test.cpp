// Debug mode on and off: the start sequence with its wizard and warnings,
// connection failures, and the questions before leaving.
#include <gtest/gtest.h>

#include "doubles.h"
#include "oleaut/bstr.h"
#include "runctl/service.h"
#include "service_fixture.h"
#include "servicehost_fake.h"

namespace {

using runctl_test::EmptyValue;
using runctl_test::FakePartners;
using runctl_test::FakeServiceHost;
using runctl_test::RecordingTemplate;

using DebugModeTest = runctl_test::ServiceFixture;

TEST_F(DebugModeTest, EnteringConnectsAndLoadsTheProfilesProgram) {
  host_.ints["Program/LoadItem"] = 2;
  host_.maxAddress = 0xFFFF;
  EXPECT_EQ(service_.SetDebugMode(true), S_OK);
  const std::vector<std::string> expected = {"ClearDebugOutput",
                                             "ActivateDebugOutput",
                                             "ClearDebugOutput",
                                             "ConnectActiveProfile",
                                             "PutObjectUpperAddress(0xFFFF)",
                                             "PutObjectLowerAddress(0x0)",
                                             "PutObjectLoadMode(0x2)",
                                             "PutLoadStatus(0x1)",
                                             "Load(C:\\work\\t.abs)",
                                             "SetLoadFile(C:\\work\\t.abs)",
                                             "ReloadTriggerActions",
                                             "LoadProfile",
                                             "RestoreWindowLayout",
                                             "ActivateTab(Debugger)",
                                             "FireNotify(0x2071)"};
  EXPECT_EQ(host_.calls, expected);
  EXPECT_TRUE(service_.lastStartOk);
  EXPECT_FALSE(service_.connectPending);
}

TEST_F(DebugModeTest, TheManagersProfileNoticeDuringTheConnectLoadsNothingMore) {
  // The manager ends its connection with 0x2008 and a start request.
  host_.onConnect = [&] { service_.OnNotify(0x2008, runctl_test::BoolValue(true), EmptyValue()); };
  EXPECT_EQ(service_.SetDebugMode(true), S_OK);
  EXPECT_EQ(host_.Count("Load(C:\\work\\t.abs)"), 1u);
  EXPECT_EQ(host_.Count("FireNotify(0x2071)"), 1u);
  EXPECT_FALSE(service_.connectOnActivate) << "the profile was not activated for this period";
  EXPECT_TRUE(service_.lastStartOk);
}

TEST_F(DebugModeTest, UntitledProfileRunsTheWizard) {
  RecordingTemplate wizard;
  host_.wizard = &wizard;
  host_.untitled = true;
  host_.projectName = "C:\\work\\app\\app.prj";
  EXPECT_EQ(service_.SetDebugMode(true), S_OK);
  EXPECT_EQ(wizard.calls,
            (std::vector<std::string>{"Name=app", "Folder=C:\\work\\app", "AddToProject=app", "CreateFile(0)"}));
  EXPECT_FALSE(host_.Called("ConnectActiveProfile"));
  EXPECT_TRUE(host_.Called("FireNotify(0x2071)"));
  EXPECT_EQ(wizard.refs(), 1u) << "the template is released";
  // Nothing created, or nothing to create: not done.
  wizard.creates = false;
  EXPECT_EQ(service_.SetDebugMode(true), S_FALSE);
  wizard.calls.clear();
  wizard.kinds = 0;
  EXPECT_EQ(service_.SetDebugMode(true), S_FALSE);
  EXPECT_TRUE(wizard.calls.empty());
  host_.wizard = nullptr;
  EXPECT_EQ(service_.SetDebugMode(true), S_FALSE);
}

TEST_F(DebugModeTest, RefusedConnectionLeavesBuildMode) {
  host_.connectAnswer = S_FALSE;
  EXPECT_EQ(service_.SetDebugMode(true), S_FALSE);
  EXPECT_FALSE(host_.Called("FireNotify(0x2071)"));
  EXPECT_FALSE(host_.connected);
}

TEST_F(DebugModeTest, ConnectionErrorsAreShownOnce) {
  const struct {
    HRESULT hr;
    const char* dialog;  // on the host
    const char* system;  // on the partners
  } cases[] = {
      {static_cast<HRESULT>(0x80045012), "ConnectErrorDialog(0x80045012)", nullptr},
      {static_cast<HRESULT>(0x80070005), nullptr, "ShowSystemErrorMessage(0x80070005)"},
      {static_cast<HRESULT>(0x80041234), nullptr, nullptr},  // the manager showed it
  };
  for (const auto& c : cases) {
    host_.calls.clear();
    partners_.calls.clear();
    host_.connectAnswer = c.hr;
    EXPECT_EQ(service_.SetDebugMode(true), c.hr);
    EXPECT_EQ(host_.Starting("ConnectErrorDialog").size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
      EXPECT_TRUE(host_.Called(c.dialog));
    }
    EXPECT_EQ(partners_.calls.size(), c.system ? 1u : 0u);
    if (c.system) {
      EXPECT_EQ(partners_.calls[0], c.system);
    }
    EXPECT_FALSE(host_.Called("FireNotify(0x2071)"));
  }
}

TEST_F(DebugModeTest, DebugMonitorWarningOncePerProfile) {
  host_.strings["Connection/TargetType"] = "Debug Monitor(Vorn)";
  host_.monitorOk = false;
  EXPECT_EQ(service_.SetDebugMode(true), S_FALSE);
  EXPECT_EQ(host_.ints["Connection2/CheckDebugMonitor"], 1);
  EXPECT_FALSE(host_.Called("ConnectActiveProfile"));
  // Shown once: the next start does not ask.
  host_.calls.clear();
  EXPECT_EQ(service_.SetDebugMode(true), S_OK);
  EXPECT_FALSE(host_.Called("DebugMonitorWarning"));
  // "TargetType2" wins; the match is case-sensitive; the definition may
  // switch the warning off.
  host_.ints.erase("Connection2/CheckDebugMonitor");
  host_.strings["Connection/TargetType2"] = "debug monitor";
  host_.calls.clear();
  service_.SetDebugMode(true);
  EXPECT_FALSE(host_.Called("DebugMonitorWarning"));
  host_.strings["Connection/TargetType2"] = "DebugMonitor";
  partners_.config["DebugMonitor/ConnectCheck"] = 0;
  service_.SetDebugMode(true);
  EXPECT_FALSE(host_.Called("DebugMonitorWarning"));
  // The target type notification asks the same question and vetoes.
  partners_.config.clear();
  VARIANT type = EmptyValue();
  type.vt = VT_BSTR;
  type.bstrVal = zo::BstrFromAnsi("Vorn Debug Monitor");
  EXPECT_EQ(service_.OnNotify(0x2074, type, EmptyValue()), S_FALSE);
  EXPECT_EQ(service_.OnNotify(0x2074, type, EmptyValue()), S_OK) << "asked once per profile";
  VariantClear(&type);
}

TEST_F(DebugModeTest, ActivatedProfileLoadsWithoutQuestions) {
  host_.connected = true;       // the manager connected with the activation
  partners_.functionValue = 0;  // not mask-connected
  host_.fileTimes["C:\\work\\t.abs"] = 9;
  EXPECT_EQ(service_.OnNotify(0x2008, runctl_test::BoolValue(true), EmptyValue()), S_OK);
  EXPECT_TRUE(host_.Called("Load(C:\\work\\t.abs)"));
  EXPECT_TRUE(host_.Called("ShowToolBar"));
  EXPECT_FALSE(host_.Called("LoadConfirm"));
  EXPECT_FALSE(host_.Called("ActivateTab(Debugger)"));
  EXPECT_FALSE(host_.Called("ConnectActiveProfile"));
  EXPECT_TRUE(host_.Called("FireNotify(0x2071)"));
  EXPECT_FALSE(service_.connectOnActivate) << "kept only while mask-connected";
  // With a build needed and the question cancelled.
  host_.calls.clear();
  host_.ints["Program/LoadFileSyncBuilder"] = 1;
  host_.outputFile = "C:\\work\\out.abs";
  host_.buildNeeded = true;
  host_.buildChoice = IDCANCEL;
  EXPECT_EQ(service_.OnNotify(0x2008, runctl_test::BoolValue(true), EmptyValue()), S_FALSE);
  EXPECT_FALSE(service_.connectOnActivate);
  // The profile list without a start request only reads the stop script.
  host_.strings["Execution/StopScriptFile"] = "stop.cue";
  host_.calls.clear();
  EXPECT_EQ(service_.OnNotify(0x2008, EmptyValue(), EmptyValue()), S_OK);
  EXPECT_EQ(service_.stopScriptFile, "stop.cue");
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(DebugModeTest, RunInDebugModeReloadsAChangedProgram) {
  ASSERT_EQ(service_.SetDebugMode(true), S_OK);
  host_.fileTimes["C:\\work\\t.abs"] = 9;
  host_.calls.clear();
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_LT(host_.IndexOf("LoadConfirm"), host_.IndexOf("Load(C:\\work\\t.abs)"));
  EXPECT_EQ(host_.calls.back(), "Execute(0)");
  // The file's time is recorded when the load ends: no question after it.
  service_.OnNotify(0x2801, EmptyValue(), EmptyValue());
  host_.omfFile = "C:\\work\\t.abs";
  service_.OnNotify(0x2801, EmptyValue(), EmptyValue());
  host_.calls.clear();
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_FALSE(host_.Called("LoadConfirm"));
  // A failed reload runs nothing.
  host_.fileTimes["C:\\work\\t.abs"] = 10;
  host_.loadAnswer = E_FAIL;
  host_.calls.clear();
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_FALSE(host_.Called("Execute(0)"));
}

TEST_F(DebugModeTest, LeavingWhileRunning) {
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
    service_.loadFile = "t.abs";
    EXPECT_EQ(service_.SetDebugMode(false), c.result);
    EXPECT_EQ(host_.Count("Execute(13)") == 1, c.stopped);
    EXPECT_EQ(!host_.asked.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(host_.asked[0], 11271u);
    }
    if (c.result == S_OK) {
      EXPECT_EQ(host_.Starting("ResetSession").size(), 1u);
      EXPECT_EQ(host_.calls.back(), "CloseSession");
      EXPECT_EQ(service_.buildConfirmMode, 2);
      EXPECT_TRUE(service_.loadFile.empty());
    } else {
      EXPECT_TRUE(host_.connected) << "cancel keeps the session";
    }
  }
}

TEST_F(DebugModeTest, KavelPasswordConfirmationBeforeLeaving) {
  host_.connected = true;
  host_.infoItem1 = 0x690;
  partners_.word0 = 4;
  host_.ints["Connect/DisplayDialog"] = 1;
  host_.securityStatus = 0x04 | 0x08;
  host_.ints["Connect/CodeCount"] = 1;
  host_.strings["Connect/CodeData0"] = "32,64,96";
  host_.ints["Connect/Length"] = 0x10;
  host_.memory = {{0x10, 4}};
  host_.passwordAnswer = IDNO;
  EXPECT_EQ(service_.SetDebugMode(false), S_FALSE);
  EXPECT_TRUE(host_.Called("PasswordConfirm"));
  EXPECT_TRUE(host_.connected) << "No keeps debug mode";
  host_.passwordAnswer = IDYES;
  EXPECT_EQ(service_.SetDebugMode(false), S_OK);
  EXPECT_FALSE(host_.connected);
  // Another debug unit is not asked.
  host_.calls.clear();
  host_.connected = true;
  host_.infoItem1 = 0x691;
  EXPECT_EQ(service_.SetDebugMode(false), S_OK);
  EXPECT_FALSE(host_.Called("PasswordConfirm"));
}

TEST_F(DebugModeTest, LeavingDiscardsTheActivatedProfile) {
  host_.connected = true;
  service_.connectOnActivate = true;
  service_.hasDeferred = true;
  service_.loadConfirmRemembered = true;
  EXPECT_EQ(service_.SetDebugMode(false), S_OK);
  EXPECT_LT(host_.IndexOf("DiscardActiveProfile"), host_.IndexOf("ResetSession"));
  EXPECT_FALSE(service_.connectOnActivate);
  EXPECT_FALSE(service_.hasDeferred);
  EXPECT_FALSE(service_.loadConfirmRemembered);
}

TEST_F(DebugModeTest, QueryBeforeClosing) {
  EXPECT_TRUE(service_.QueryLeaveDebugMode(true));
  EXPECT_TRUE(host_.asked.empty());
  host_.connected = partners_.connected = partners_.running = true;
  host_.question = IDNO;
  EXPECT_FALSE(service_.QueryLeaveDebugMode(true));
  EXPECT_EQ(host_.asked.back(), 11272u);
  host_.question = IDYES;
  EXPECT_TRUE(service_.QueryLeaveDebugMode(true));
  EXPECT_EQ(host_.calls.back(), "Execute(13)");
  // Yes while the target is busy leaves it running.
  host_.calls.clear();
  service_.targetBusy = true;
  EXPECT_TRUE(service_.QueryLeaveDebugMode(true));
  EXPECT_TRUE(host_.calls.empty());
  // The workspace closes after the question; a script vetoes without one.
  service_.targetBusy = false;
  host_.asked.clear();
  host_.question = IDNO;
  EXPECT_EQ(service_.OnNotify(4110, EmptyValue(), EmptyValue()), S_FALSE);
  EXPECT_EQ(host_.asked, std::vector<UINT>{11272});
  host_.asked.clear();
  host_.scriptHostRunning = true;
  EXPECT_EQ(service_.OnNotify(4111, EmptyValue(), EmptyValue()), S_FALSE);
  EXPECT_TRUE(host_.asked.empty());
}

}  // namespace
