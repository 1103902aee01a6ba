// The execution service's notification table.
#include <gtest/gtest.h>

#include "doubles.h"
#include "oleaut/bstr.h"
#include "runctl/service.h"
#include "servicehost_fake.h"

namespace {

using runctl_test::BoolValue;
using runctl_test::EmptyValue;
using runctl_test::FakePartners;
using runctl_test::FakeServiceHost;
using runctl_test::LongValue;

class NotifyTest : public ::testing::Test {
 protected:
  HRESULT Notify(LONG id, VARIANT v1 = EmptyValue(), VARIANT v2 = EmptyValue()) {
    return service_.OnNotify(id, v1, v2);
  }
  FakePartners partners_;
  FakeServiceHost host_;
  runctl::Service service_{partners_, host_};
};

TEST_F(NotifyTest, StopScriptKeepsTheServiceBusyUntilItEnds) {
  host_.connected = true;
  service_.stopScriptFile = "stop.cue";
  // Ended by the script-end notification.
  host_.scriptHostRunning = true;
  int pumps = 0;
  std::vector<HRESULT> goAnswers;
  host_.onPump = [&] {
    goAnswers.push_back(service_.Go());
    if (++pumps == 3) Notify(0x2901);
  };
  Notify(0x2011);
  EXPECT_EQ(host_.Count("RunScriptFile(stop.cue)"), 1u);
  EXPECT_EQ(goAnswers, std::vector<HRESULT>(3, runctl::kServiceBusy));
  EXPECT_FALSE(service_.busy);
  EXPECT_FALSE(service_.scriptRunning);
  // Ended because the script host reports no script, without 0x2901.
  pumps = 0;
  host_.onPump = [&] {
    if (++pumps == 2) host_.scriptHostRunning = false;
  };
  Notify(0x2011);
  EXPECT_EQ(pumps, 2);
  EXPECT_FALSE(service_.busy);
  // Bit 0 of the value skips the script; a script already running is
  // reported instead.
  Notify(0x2011, LongValue(1));
  EXPECT_EQ(host_.Count("RunScriptFile(stop.cue)"), 2u);
  Notify(0x2900);
  Notify(0x2011);
  EXPECT_EQ(host_.Count("RunScriptFile(stop.cue)"), 2u);
  EXPECT_TRUE(host_.Called("ShowErrorMessage(0xE10BFF00,stop.cue)"));
  // A script that cannot start.
  Notify(0x2901);
  host_.scriptAnswer = E_FAIL;
  Notify(0x2011);
  EXPECT_TRUE(host_.Called("ShowErrorMessage(0xE10B4100,stop.cue)"));
  EXPECT_FALSE(service_.busy);
}

TEST_F(NotifyTest, MessagesAndVetoes) {
  host_.connected = true;
  host_.scriptHostRunning = true;
  EXPECT_EQ(Notify(4110), S_FALSE);
  EXPECT_EQ(Notify(4112), S_FALSE);
  EXPECT_TRUE(host_.asked.empty()) << "no question while a script runs";
  EXPECT_EQ(Notify(0x2720, LongValue(-3)), S_OK);
  EXPECT_EQ(host_.calls.back(), "ShowMessage(17747,17736)");
  // Several fitting pods: the pod-name dialog, whose Cancel refuses.
  EXPECT_EQ(Notify(0x2720, LongValue(-2)), S_OK);
  EXPECT_EQ(host_.calls.back(), "ShowPodNameDialog");
  host_.podNameOk = false;
  EXPECT_EQ(Notify(0x2720, LongValue(-2)), S_FALSE);
  EXPECT_EQ(Notify(0x2730), S_OK);
  EXPECT_EQ(host_.calls.back(), "ShowMessage(17777,17736)");
  EXPECT_EQ(Notify(0x2406, LongValue(2)), S_OK);
  EXPECT_EQ(host_.calls.back(), "CommunicationDisorder(2)");
  Notify(0x2406, LongValue(1));
  EXPECT_EQ(host_.calls.back(), "CommunicationDisorder(2)");
  Notify(0x2014);
  EXPECT_EQ(host_.calls.back(), "DisableActiveEvents");
  EXPECT_EQ(Notify(0x9999), S_OK);
}

TEST_F(NotifyTest, BuildEndsContinueOrDropTheStart) {
  host_.strings["Program/LoadFile"] = "t.abs";
  host_.ints["Program/LoadFileSyncBuilder"] = 1;
  host_.outputFile = "t.abs";
  host_.buildNeeded = true;
  service_.Go();
  ASSERT_TRUE(service_.hasDeferred);
  service_.connectOnActivate = true;
  EXPECT_EQ(Notify(0x3102), S_OK);
  EXPECT_FALSE(service_.hasDeferred);
  EXPECT_FALSE(service_.connectPending);
  EXPECT_TRUE(host_.Called("DiscardActiveProfile"));
  // A project that still needs a build after it: the question comes back
  // with its box ticked.
  service_.Go();
  service_.buildConfirmMode = 6;
  host_.buildChoice = IDNO;
  Notify(0x3101);
  EXPECT_EQ(service_.buildConfirmMode, 2) << "asked again, box preset";
  EXPECT_TRUE(host_.buildRememberShown);
}

TEST_F(NotifyTest, SecurityReleaseDialogs) {
  partners_.functionValue = 1;  // mask-connected
  host_.securityOk = true;
  EXPECT_EQ(Notify(0x2713), S_OK);
  EXPECT_EQ(host_.calls[0], "Security");
  EXPECT_EQ(host_.calls[1], "FireNotify(0x2711)");
  partners_.config["MaskConnect/ConnectType"] = 2;
  host_.securityOk = false;
  service_.connectOnActivate = true;
  EXPECT_EQ(Notify(0x2713), S_FALSE);
  EXPECT_EQ(host_.calls[2], "Security2");
  EXPECT_EQ(host_.calls[3], "DiscardActiveProfile");
  EXPECT_FALSE(service_.connectOnActivate);
  partners_.functionValue = 0;
  host_.calls.clear();
  EXPECT_EQ(Notify(0x2713), S_OK);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(NotifyTest, PowerEvents) {
  Notify(4120, LongValue(4));
  EXPECT_EQ(host_.calls.back(), "SetStealClock(0)");
  Notify(4120, LongValue(7));
  EXPECT_EQ(host_.calls.back(), "SetStealClock(1)");
  host_.stealClockAnswer = static_cast<HRESULT>(0x80045016);
  Notify(4120, LongValue(7));
  EXPECT_EQ(host_.calls.back(), "SuspendModeFlow(0x80045016)");
  host_.calls.clear();
  Notify(4120, LongValue(5));
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(NotifyTest, SessionStartPasswordsAndConnectionFailures) {
  host_.passwordCheck = 1;
  host_.flashPasswordReset = true;
  host_.connected = true;
  EXPECT_EQ(Notify(0x2072, LongValue(0)), S_FALSE);
  EXPECT_EQ(host_.Starting("put_LoadPending"), (std::vector<std::string>{"put_LoadPending(-1)", "put_LoadPending(0)"}));
  EXPECT_LT(host_.IndexOf("put_LoadPending(-1)"), host_.IndexOf("Execute(12)"));
  host_.flashPasswordReset = false;
  EXPECT_EQ(Notify(0x2072, LongValue(0)), S_OK);
  EXPECT_EQ(Notify(0x2072, LongValue(1)), S_OK) << "the board check has nothing to refuse here";
  // A failed connection after the session began leaves debug mode.
  host_.calls.clear();
  EXPECT_EQ(Notify(0x2712, LongValue(1), LongValue(0x00050003)), S_OK);
  EXPECT_EQ(host_.calls[0], "ShowConnectFailure(3,5)");
  EXPECT_EQ(host_.calls.back(), "CloseSession");
  service_.connectOnActivate = true;
  Notify(0x2712, LongValue(1), LongValue(0));
  EXPECT_EQ(host_.calls.back(), "DiscardActiveProfile");
  service_.connectOnActivate = true;
  Notify(0x2712, LongValue(0));
  EXPECT_FALSE(service_.connectOnActivate);
}

TEST_F(NotifyTest, ConnectionLoadsAndWorkspace) {
  Notify(0x2000);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"AddRunPanes", "SetRunPanes(<11321>|<11322>||)",
                                                   "ResetBreakpointQuestion", "ClearCodeStartAnswers"}));
  host_.calls.clear();
  Notify(0x2800);
  EXPECT_EQ(host_.calls.back(), "CheckCodeStartAddress(0,0)");
  service_.connectOnActivate = true;
  host_.calls.clear();
  Notify(0x2800);
  Notify(0x2810);
  EXPECT_TRUE(host_.calls.empty());
  Notify(0x2001);
  EXPECT_EQ(host_.calls.front(), "DiscardActiveProfile");
  EXPECT_FALSE(service_.connectOnActivate);
  Notify(4097);
  EXPECT_EQ(host_.calls.back(), "AddOpenFileType");
  Notify(4098);
  EXPECT_EQ(host_.calls.back(), "RemoveOpenFileType");
  // Closing the project leaves debug mode; a cancelled stop vetoes.
  host_.connected = partners_.connected = partners_.running = true;
  host_.question = IDCANCEL;
  EXPECT_EQ(Notify(4100), S_FALSE);
  host_.question = IDNO;
  EXPECT_EQ(Notify(4100), S_OK);
  EXPECT_FALSE(host_.connected);
}

TEST_F(NotifyTest, OpeningAProfileFile) {
  auto text = [](const char* s) {
    VARIANT v = EmptyValue();
    v.vt = VT_BSTR;
    v.bstrVal = zo::BstrFromAnsi(s);
    return v;
  };
  VARIANT path = text("C:\\work\\other"), kind = text("<17519>"), wrong = text("Text"), empty = text("");
  Notify(4101, path, wrong);
  EXPECT_TRUE(host_.Starting("ActivateProfile").empty()) << "not RunCtl's file";
  Notify(4101, empty, kind);
  EXPECT_TRUE(host_.Starting("ActivateProfile").empty());
  // The file joins the project's profiles first; the added file is the
  // one activated.
  std::vector<std::string> added;
  bool adds = false;
  service_.treeAddProfile = [&](const std::string& file, std::string& target) {
    added.push_back(file);
    target = "C:\\proj\\other.zdp";
    return adds;
  };
  host_.strings["Program/LoadFile"] = "t.abs";
  Notify(4101, path, kind);
  EXPECT_EQ(added, std::vector<std::string>{"C:\\work\\other.zdp"});
  EXPECT_TRUE(host_.Starting("ActivateProfile").empty()) << "a file that was not added is not activated";
  EXPECT_FALSE(host_.Called("ConnectActiveProfile"));
  adds = true;
  Notify(4101, path, kind);
  EXPECT_EQ(host_.Starting("ActivateProfile"), std::vector<std::string>{"ActivateProfile(C:\\proj\\other.zdp)"});
  EXPECT_TRUE(host_.Called("ConnectActiveProfile"));
  // In debug mode: asked first, and No keeps the session.
  host_.question = IDNO;
  VARIANT named = text("C:\\work\\b.zdp");
  Notify(4101, named, kind);
  EXPECT_EQ(host_.asked.back(), 11272u);
  EXPECT_FALSE(host_.Called("ActivateProfile(C:\\work\\b.zdp)"));
  for (VARIANT* v : {&path, &kind, &wrong, &empty, &named}) VariantClear(v);
}

TEST_F(NotifyTest, TreeRowsWaitForTheView) {
  Notify(0x2003);
  Notify(0x200C);
  EXPECT_FALSE(host_.Called("ReleaseTriggerActions"));
  service_.treeView = true;
  Notify(0x2000);
  EXPECT_TRUE(host_.Called("AddRunPanes"));
  host_.activeTab = "Files";
  Notify(0x2003);
  EXPECT_EQ(host_.calls.back(), "ReleaseTriggerActions");
  Notify(0x2001);
  EXPECT_EQ(host_.calls.back(), "ActivateTab(Files)");
  EXPECT_EQ(host_.calls[host_.calls.size() - 2], "ActivateTab(Debugger)");
}

}  // namespace
