// The "Debugger" script object: counts, the stepping loop and its waits,
// the result rule, Connect and the small members.
#include <gtest/gtest.h>

#include "doubles.h"
#include "oleaut/invoke.h"
#include "runctl/service.h"
#include "script_fakes.h"
#include "servicehost_fake.h"

namespace {

using runctl_test::I4;
using runctl_test::Missing;

using runctl::script::CDebuggerAuto;
using runctl_test::RecordingDebuggerHost;
using runctl_test::RecordingService;

struct DebuggerFixture : ::testing::Test {
  DebuggerFixture() {
    service->host = &host;
    object->Attach(&host, service.Get());
  }
  IDispatch* Dispatch() { return static_cast<runctl::script::IDebugger2*>(object.Get()); }

  RecordingDebuggerHost host;
  zc::ComPtr<zc::ComObject<RecordingService>> service = zc::MakeObject<RecordingService>();
  zc::ComPtr<zc::ComObject<CDebuggerAuto>> object = zc::MakeObject<CDebuggerAuto>();
};

TEST(DebuggerCountTest, AcceptsIntegerTypesOfAtLeastOne) {
  struct Row {
    VARTYPE vt;
    LONGLONG value;
    bool ok;
    SHORT count;
  } rows[] = {
      {VT_I2, 3, true, 3},         {VT_I4, 1, true, 1},      {VT_UI1, 7, true, 7},
      {VT_I4, 0, false, 0},        {VT_I4, -1, false, 0},    {VT_BOOL, -1, false, 0},
      {VT_I4, 32767, true, 32767}, {VT_I4, 65537, false, 0}, {VT_UI4, 0x80000001, false, 0},
      {VT_R8, 1, false, 0},        {VT_BSTR, 0, false, 0},
  };
  for (const Row& row : rows) {
    VARIANT v;
    VariantInit(&v);
    v.vt = row.vt;
    if (row.vt == VT_I2)
      v.iVal = static_cast<SHORT>(row.value);
    else if (row.vt == VT_UI1)
      v.bVal = static_cast<BYTE>(row.value);
    else if (row.vt == VT_BOOL)
      v.boolVal = static_cast<VARIANT_BOOL>(row.value);
    else if (row.vt == VT_UI4)
      v.ulVal = static_cast<ULONG>(row.value);
    else if (row.vt == VT_R8)
      v.dblVal = 1.5;
    else if (row.vt == VT_BSTR)
      v.bstrVal = zo::BstrFromAnsi("a");
    else
      v.lVal = static_cast<LONG>(row.value);
    SHORT count = 0;
    EXPECT_EQ(runctl::script::TakeCount(v, count), row.ok) << row.vt << " " << row.value;
    if (row.ok) {
      EXPECT_EQ(count, row.count);
    }
    VariantClear(&v);
  }
  // A missing count is one; a reference counts by the referenced value.
  SHORT count = 0;
  EXPECT_TRUE(runctl::script::TakeCount(Missing(), count));
  EXPECT_EQ(count, 1);
  VARIANT inner = I4(4), ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  EXPECT_TRUE(runctl::script::TakeCount(ref, count));
  EXPECT_EQ(count, 4);
}

TEST_F(DebuggerFixture, StepsAsOftenAsCountedAndWaitsAfterEach) {
  service->runPolls = 2;
  EXPECT_EQ(zo::Invoke(Dispatch(), "Step", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(service->calls, std::vector<std::string>{"Step"});
  // Two rounds of idle work and messages while executing, then messages once more.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"OnIdle(0)", "OnIdle(1)", "Dispatch", "OnIdle(0)", "OnIdle(1)",
                                                  "Dispatch", "Dispatch"}));
  service->calls.clear();
  EXPECT_EQ(object->Step(I4(3)), S_OK);
  EXPECT_EQ(service->Count("Step"), 3u);
  EXPECT_EQ(host.executingPolls, 0);
}

TEST_F(DebuggerFixture, BadCountsStepNothing) {
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi("a");
  VARIANT real;
  VariantInit(&real);
  real.vt = VT_R8;
  real.dblVal = 1.5;
  for (const VARIANT& bad : {I4(0), I4(-1), text, real}) {
    host.messages.clear();
    EXPECT_EQ(object->Step(bad), E_FAIL);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].code, runctl::script::kBadArgument);
    EXPECT_FALSE(host.messages[0].hasText);
    EXPECT_EQ(host.messages[0].object, "Debugger");
  }
  EXPECT_TRUE(service->calls.empty());
  VariantClear(&text);
}

TEST_F(DebuggerFixture, WhileBusyEveryRunMemberSucceedsAndCallsNothing) {
  host.busy = true;
  service->debugMode = false;
  VARIANT none = Missing();
  for (const char* name :
       {"Go", "ResetGo", "Stop", "Step", "Stepi", "Next", "Nexti", "Skip", "Skipi", "Finish", "Wait", "Reset"})
    EXPECT_EQ(zo::Invoke(Dispatch(), name, DISPATCH_METHOD, {}), S_OK) << name;
  EXPECT_EQ(object->GoTo(none), S_OK);
  EXPECT_TRUE(service->calls.empty());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DebuggerFixture, DebugOnlyMembersRefuseBuildMode) {
  service->debugMode = false;
  for (const char* name : {"Skip", "Skipi", "Stop", "Finish", "Wait", "Reset"}) {
    host.messages.clear();
    EXPECT_EQ(zo::Invoke(Dispatch(), name, DISPATCH_METHOD, {}), E_FAIL) << name;
    ASSERT_EQ(host.messages.size(), 1u) << name;
    EXPECT_EQ(host.messages[0].code, runctl::script::kNeedsDebugMode);
  }
  EXPECT_TRUE(service->calls.empty());
  // Step does not test the mode itself: the service answers.
  EXPECT_EQ(object->Step(Missing()), S_OK);
  EXPECT_EQ(service->calls, std::vector<std::string>{"Step"});
}

TEST_F(DebuggerFixture, ScriptStopEndsTheLoopAfterTheCurrentStep) {
  service->runPolls = 1;
  int dispatches = 0;
  // The stop request arrives during the third step's wait.
  host.onDispatch = [&] {
    if (++dispatches == 5) host.stopRequested = true;
  };
  host.stopRequested = true;  // an old request is cleared first
  EXPECT_EQ(object->Step(I4(100)), S_OK);
  EXPECT_EQ(service->Count("Step"), 3u);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DebuggerFixture, FailuresBecomeMessagesWithTheScriptHostsText) {
  const HRESULT failure = static_cast<HRESULT>(0x80045123);
  service->results["Step"] = failure;
  host.errorTexts[failure] = "target lost";
  EXPECT_EQ(object->Step(I4(5)), E_FAIL);
  EXPECT_EQ(service->Count("Step"), 1u);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.messages[0].code), 0x410B5123u);
  EXPECT_EQ(host.messages[0].text, "target lost");
  // Without a text of its own: string 11363.  A positive answer other than
  // S_OK fails silently.
  host.errorTexts.clear();
  host.messages.clear();
  service->results["Go"] = failure;
  EXPECT_EQ(object->Go(), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "text 11363");
  host.messages.clear();
  service->results["Go"] = S_FALSE;
  EXPECT_EQ(object->Go(), E_FAIL);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DebuggerFixture, NextWaitsForTheStepOverAndNotifiesAfterEachStep) {
  host.stepOverPending = true;
  host.idleRounds = 1;
  host.onDispatch = [&] { host.stepOverPending = false; };
  EXPECT_EQ(object->Next(I4(2)), S_OK);
  EXPECT_EQ(service->Count("Next"), 2u);
  // The first wait loops once for the pending step over, even though stopped.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"OnIdle(0)", "Dispatch", "Dispatch", "Notify(8209,3:0,0)", "Dispatch",
                                                  "Notify(8209,3:0,0)"}));
}

TEST_F(DebuggerFixture, SkipDoesNotWait) {
  service->runPolls = 3;
  EXPECT_EQ(object->Skip(I4(2)), S_OK);
  EXPECT_EQ(service->Count("Skip"), 2u);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(DebuggerFixture, ResetGoNeedsItsFunction) {
  host.resetGoEnabled = false;
  EXPECT_EQ(object->ResetGo(), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.messages[0].code), 0x410BA003u);
  EXPECT_EQ(host.messages[0].text, "text 17671");
  EXPECT_TRUE(service->calls.empty());
}

TEST_F(DebuggerFixture, GoToRunsToTheEvaluatedAddressOrAnswersTheEvaluation) {
  host.evaluatedAddress = 0x1234;
  service->runPolls = 1;
  EXPECT_EQ(object->GoTo(I4(0)), S_OK);
  EXPECT_EQ(service->calls, std::vector<std::string>{"RunTo(4660)"});
  EXPECT_EQ(host.Count("Dispatch"), 2u);
  service->calls.clear();
  host.evaluateResult = DISP_E_TYPEMISMATCH;
  EXPECT_EQ(object->GoTo(I4(0)), DISP_E_TYPEMISMATCH);
  EXPECT_TRUE(service->calls.empty());
}

TEST_F(DebuggerFixture, ConnectOpensTheNamedProfileOfTheTree) {
  // Already in debug mode.
  EXPECT_EQ(object->Connect(Missing()), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.messages[0].code), 0x410BA002u);
  EXPECT_EQ(host.messages[0].text, "text 11393");
  service->debugMode = false;
  host.messages.clear();
  // A number is no profile name.
  EXPECT_EQ(object->Connect(I4(5)), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.messages[0].code), 0x410BA001u);
  EXPECT_TRUE(service->calls.empty());
  // "b" at tree index 1.
  host.profiles = "a.zdp ; b.zdp";
  service->foundIndex = 1;
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = zo::BstrFromAnsi("b");
  EXPECT_EQ(object->Connect(name), S_OK);
  EXPECT_EQ(service->calls, (std::vector<std::string>{"FindProfile(b)", "OpenProfile(b.zdp)", "DebugMode(TRUE)"}));
  // An index beyond the list and a name not found: nothing opened.
  service->debugMode = false;
  service->calls.clear();
  host.messages.clear();
  service->foundIndex = 2;
  EXPECT_EQ(object->Connect(name), E_FAIL);
  service->foundIndex = -1;
  EXPECT_EQ(object->Connect(name), E_FAIL);
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(service->calls, (std::vector<std::string>{"FindProfile(b)", "FindProfile(b)"}));
  VariantClear(&name);
  // Without a name: the active profile.
  service->calls.clear();
  EXPECT_EQ(zo::Invoke(Dispatch(), "Connect", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(service->calls, std::vector<std::string>{"DebugMode(TRUE)"});
}

TEST_F(DebuggerFixture, InterruptSaveLogAndTheSmallMembers) {
  VARIANT five = I4(5);
  EXPECT_EQ(zo::Invoke(Dispatch(), "Interrupt", DISPATCH_PROPERTYPUT, {five}), S_OK);
  EXPECT_EQ(host.calls.back(), "SetInterrupt(1)");
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(zo::Invoke(Dispatch(), "Interrupt", DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
  host.stepInterrupt = 2;
  VARIANT_BOOL on = 0;
  EXPECT_EQ(object->get_StepInterrupt(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  EXPECT_EQ(object->put_StepInterrupt(VARIANT_FALSE), S_OK);
  EXPECT_EQ(host.calls.back(), "SetStepInterrupt(0)");

  BSTR doc = zo::BstrFromAnsi("x.doc");
  EXPECT_EQ(object->SaveLog(doc), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].code, runctl::script::kBadArgument);
  SysFreeString(doc);
  BSTR txt = zo::BstrFromAnsi("run.txt");
  EXPECT_EQ(object->SaveLog(txt), S_OK);
  EXPECT_EQ(host.calls.back(), "SaveDebugOutput(/work/run.txt)");
  SysFreeString(txt);

  EXPECT_EQ(object->ClearLog(), S_OK);
  EXPECT_EQ(host.calls.back(), "ClearLog");
  EXPECT_EQ(object->get_DebugMode(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  EXPECT_EQ(object->Quit(), S_OK);
  EXPECT_EQ(service->calls.back(), "DebugMode(FALSE)");
  service->calls.clear();
  EXPECT_EQ(object->Quit(), S_OK);
  EXPECT_TRUE(service->calls.empty());

  const std::size_t before = host.calls.size();
  EXPECT_EQ(object->ChangeStandAloneMode(), S_OK);
  host.running = true;
  EXPECT_EQ(object->ChangeStandAloneMode(), S_OK);
  EXPECT_EQ(host.calls.size(), before);
  host.standAlone = true;
  EXPECT_EQ(object->ChangeStandAloneMode(), S_OK);
  EXPECT_EQ(host.calls.back(), "ShowSuspendModeDialog(0)");
}

// Over RunCtl's own service object and execution service: each step is one
// execution command.
TEST(DebuggerOverCoreTest, StepsReachTheExecutionService) {
  runctl_test::FakePartners partners;
  runctl_test::FakeServiceHost serviceHost;
  serviceHost.connected = true;
  runctl::Service core(partners, serviceHost);
  runctl::SetActiveService(&core);
  auto service = zc::MakeObject<runctl::CService>();
  RecordingDebuggerHost host;
  auto object = zc::MakeObject<CDebuggerAuto>();
  object->Attach(&host, service.Get());
  EXPECT_EQ(object->Step(I4(3)), S_OK);
  EXPECT_EQ(serviceHost.Count("Execute(2)"), 3u);
  EXPECT_EQ(object->Nexti(Missing()), S_OK);
  EXPECT_EQ(serviceHost.Count("Execute(5)"), 1u);
  runctl::SetActiveService(nullptr);
}

}  // namespace
