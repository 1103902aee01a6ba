// Connecting with the active profile and disconnecting, over the test
// factory and the recording module A as the target functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "addin/notifysend.h"
#include "manager_fixture.h"
#include "modules/fake_tethermaker.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/session.h"
#include "podemu_client.h"
#include "fakehost.h"
#include "simroad.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "testkit/shell.h"
#include "testkit/wait.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/comm.h"
#include "win/pathmap.h"
#include "win/registry.h"
#include "win/text.h"
#include "workspace_fake.h"

namespace phtest {
namespace {

// Drives connecting and disconnecting through imanager() and compares what comes out at the edges:
// return codes, host notifications, Debug page messages, profile settings and the calls that reach
// the factory. The base fixture scripts module A's answers and adds a profile as the active one; a
// test then changes an answer or a setting and connects. Derived fixtures bring their own profile
// and configuration, or load the real factory before the manager starts, which leaves maker_ null.
// What the target tells from other threads waits in this thread's message queue, so it counts as
// shown after Deliver() has run.
constexpr const char* kProfile = "D:\\work\\board1.zdp";
// Two of these values are expected to change in the profile when it connects: Timeout 0 becomes
// 20, and TargetType2 gains the CPU, "Simulator" becoming "Simulator.Vorn".
constexpr const char* kSimulatorProfile =
    "[Connection]\r\nTargetType2=Simulator\r\nConnectType=2\r\nTimeout=0\r\n"
    "[Target]\r\nType2=Simulator\r\nProcessor=P\r\n";

// Base of all the fixtures below. What has to be known before the manager starts, such as config_
// or a preloaded factory library, is set while the fixture is constructed, because SetUp() already
// uses it.
class Connection : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    sandbox().setEnv("TEMP", "C:\\Temp");
    // Puts drive D inside the sandbox, so the profile path "D:\work\board1.zdp" and the sandbox
    // file "D/work/board1.zdp" written below are the same file.
    zw::SetDriveRoot('D', sandbox().native("D"));
    workspace_ = zc::MakeObject<FakeWorkspace>();
    workspace_->profileExt = "zdp";
    host_->SetObject("Zelt.Workspace", workspace_.Get());
    // The test factory, unless a real one was loaded before the manager.
    if (auto state =
            reinterpret_cast<FakeMakerStateProc>(GetProcAddress(pilothub::FactoryLibrary(), "GetFakeMakerState"))) {
      // The state belongs to the library, not to the fixture, so it is set back to its defaults
      // here; otherwise the calls and answers of an earlier test in the same process would still
      // be in it.
      maker_ = state();
      *maker_ = FakeMakerState{};
      maker_->makeObject = true;
    }
    // Written before StartUp() so that the manager starts with these modules and with a derived
    // fixture's config_. A test that rewrites the file later has to call
    // LoadProcessorDefinition(true) for the new text to count.
    WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\nProcffffffffType2Opt0=A,B\n" + config_);
    StartUp();
    a.AnswerAll(S_OK);
    a.ClearAll();
    b.AnswerAll(S_OK);
    ScriptTarget("Simulator");
    sandbox().writeFile("D/work/board1.zdp", kSimulatorProfile);
    // The profile file and the scripted target functions have to be in place by now. The TRUE
    // makes this the profile that ConnectActiveProfile() uses.
    ASSERT_EQ(imanager()->AddProfile(CComBSTR(kProfile), TRUE), S_OK);
    // Starting up and adding the profile leave their own traces. They are dropped so that the
    // tests can compare whole lists of notifications, messages and boxes with those of one
    // connection.
    host_->ClearNotifications();
    output_->calls.clear();
    zui::ClearMessageBoxes();
  }
  // Module A's target functions as the given target type.
  // emptyListFirst: the first list of definitions is empty.
  void ScriptTarget(const char* typeString, bool emptyListFirst = false) {
    // Replies given for one method name are used up in the order of the On() calls, so the earlier
    // script is cleared first and the empty list has to be queued ahead of the real one. Clearing
    // also drops replies a test added itself; those must be added after this call.
    auto& target = a.Of("TargetFunction");
    target.Clear();
    // A default CComVariant is VT_EMPTY, so the first query gets no array at all rather than an
    // array without elements.
    if (emptyListFirst) target.On("GetEnableProcessorArray", dbgtest::Reply{S_OK, {CComVariant()}, {}});
    target.On("GetTargetTypeString", dbgtest::Reply{S_OK, {CComVariant(typeString)}, {}});
    target.On("GetConnectionType", dbgtest::Reply{S_OK, {CComVariant(LONG{2})}, {}});
    target.On("GetTargetInfoItem1", dbgtest::Reply{S_OK, {CComVariant(SHORT{-1})}, {}});
    target.On("GetTargetType", dbgtest::Reply{S_OK, {CComVariant(SHORT{2})}, {}});
    target.On("GetEnableProcessorArray", dbgtest::Reply{S_OK, {Texts({"P"})}, {}});
    target.On("GetProcessorName", dbgtest::Reply{S_OK, {CComVariant("P")}, {}});
  }
  // Disconnects while the scripted modules and the workspace object are still there. A test that
  // has already disconnected needs no special case, since a further Disconnect() answers S_OK and
  // notifies nobody. The drive mapping is set outside the fixture's objects, so it is undone by
  // hand.
  void TearDown() override {
    imanager()->Disconnect();
    host_->SetObject("Zelt.Workspace", nullptr);
    ManagerTest::TearDown();
    zw::SetDriveRoot('D', "");
  }
  // Builds the VT_ARRAY | VT_BSTR variant the module would return. The type and the array are set
  // by hand, and from then on the variant owns the array and destroys it when it is cleared.
  static CComVariant Texts(std::initializer_list<const char*> texts) {
    CComVariant v;
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    LONG i = 0;
    for (const char* t : texts) {
      // SafeArrayPutElement stores a copy of the string, so the local BSTR still has to be freed
      // in each round.
      BSTR b = zo::BstrFromAnsi(t);
      SafeArrayPutElement(v.parray, &i, b);
      SysFreeString(b);
      ++i;
    }
    return v;
  }
  std::string Setting(const char* section, const char* key) {
    BSTR value = nullptr;
    imanager()->GetProfileString(CComBSTR(""), CComBSTR(section), CComBSTR(key), CComBSTR("<none>"), &value);
    std::string text = zo::AnsiFromBstr(value);
    SysFreeString(value);
    return text;
  }
  std::vector<ULONG> MessageCodes() {
    std::vector<ULONG> codes;
    for (const OutputCall& c : output_->Messages()) codes.push_back(c.code);
    return codes;
  }
  // In the order of the manager's list; empty when the manager has no list.
  std::vector<std::string> LoadedModules() {
    std::vector<std::string> names;
    if (const auto* list = manager().Modules())
      for (std::size_t i = 0; i < list->GetSize(); ++i) names.push_back((*list)[i].name);
    return names;
  }
  // The host's part: named notifications posted to this thread go to the
  // add-in's Command object.
  std::vector<zaddin::NamedNotify> Deliver() {
    std::vector<zaddin::NamedNotify> seen;
    MSG msg;
    // The same number as lower and upper bound takes just the named notifications out of the queue
    // and leaves other messages alone. The loop drains the queue, so a second call sees what was
    // posted since the first.
    while (PeekMessageA(&msg, nullptr, zaddin::kNamedNotifyMessage, zaddin::kNamedNotifyMessage, PM_REMOVE)) {
      zaddin::NamedNotify n;
      if (!zaddin::TakeNamedNotify(msg.wParam, msg.lParam, n)) continue;
      VARIANT empty;
      VariantInit(&empty);
      // Forwarding depends on the receiver's name: a notification for "PilotHubLib" reaches
      // command_, one for "ExprView" alone is just recorded. OnNotify is what makes waiting target
      // messages appear on the Debug page.
      for (const std::string& name : n.names)
        if (name == "PilotHubLib") command_->OnNotify(n.id, n.value, empty);
      // The entry is recorded whether or not it was forwarded. Its value goes along unclearedly,
      // so a caller that works with the list calls VariantClear on the values.
      seen.push_back(n);
    }
    return seen;
  }

  // Extra configuration text, appended to the module section by SetUp(). It has to be filled in a
  // constructor, since by the time a test body runs the file is already written.
  std::string config_;
  zc::ComPtr<FakeWorkspace> workspace_;
  // Owned by the test factory's library. It stays null when the real factory was loaded, so the
  // tests of those fixtures must not use it.
  FakeMakerState* maker_ = nullptr;
  // The names match the modules listed under [FunctionModule] in the configuration that SetUp()
  // writes.
  TestModule a{"A"}, b{"B"};
};

TEST_F(Connection, TheActiveProfileConnectsTheSimulatorInOrder) {
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(maker_->targetKind, 2);
  EXPECT_EQ(maker_->channelKind, 2);
  EXPECT_EQ(maker_->connection, "Simulator");
  EXPECT_EQ(maker_->processorName, "P");
  // The profile's time-out of 0 is replaced by 20. The factory gets it as 20 and the communication
  // interface as 20 * 1000 = 20000.
  EXPECT_EQ(maker_->commTimeout, 20);
  EXPECT_EQ(maker_->calls, (std::vector<std::string>{"GetTetherObject", "SetCommTimeout 20000"}));
  EXPECT_EQ(Setting("Connection", "TargetType2"), "Simulator.Vorn");
  EXPECT_EQ(Setting("Connection", "ConnectType"), "2");
  EXPECT_EQ(Setting("Connection", "HostName"), "Simulator");
  EXPECT_EQ(Setting("Connection", "Timeout"), "20");
  EXPECT_EQ(Setting("Version", "Signature"), "Orbel:ZDP:3.0");
  // Module B comes in with the connection; the disconnection test below finds A alone again
  // afterwards.
  EXPECT_EQ(LoadedModules(), (std::vector<std::string>{"A", "B"}));

  // The order is part of the contract: another add-in sees these in just this sequence, so moving
  // a step of the connection changes this list.
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2000, 0x2072, 0x2072, 0x2713, 0x1015, 0x2002, 0x2008}));
  const auto& n = host_->Notifications();
  // The variant type is checked too, because a receiver may look at vt: the values of both 0x2072
  // notifications are VT_I2 and that of 0x2008 is VT_BOOL.
  EXPECT_EQ(n[1].firstType, VT_I2);
  EXPECT_EQ(n[2].firstType, VT_I2);
  EXPECT_EQ(n[6].firstType, VT_BOOL);
  EXPECT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x01020400}));

  const std::vector<std::string> module = a.Of("module").Names();
  EXPECT_NE(std::find(module.begin(), module.end(), "OnTargetConnect"), module.end());
  const std::vector<std::string> target = a.Of("TargetFunction").Names();
  // base() of the reverse iterator points one past the last call found, so the result is that
  // call's index plus one, and 0 for a name that was not called. With the calls {"X",
  // "LoadProfile", "X"}, "LoadProfile" gives 2 and "X" gives 3.
  const auto last = [&](const char* name) {
    return std::find(target.rbegin(), target.rend(), name).base() - target.begin();
  };
  // The profile's last load by the target functions comes after the set-up that follows the
  // connection, so what that set-up does is already done when the module loads it.
  EXPECT_LT(last("SetupTargetAfterConnect"), last("LoadProfile"));
  // Mind the sense of the answer: S_OK means that a connection exists and S_FALSE that there is
  // none, the reverse of what the name suggests.
  EXPECT_EQ(imanager()->IsNotConnected(), S_OK);
}

TEST_F(Connection, WithoutACommunicationInterfaceTheTimeoutIsStillWrittenBack) {
  // Without the interface the SetCommTimeout call drops out, but the default of 20 must still
  // replace the profile's 0.
  maker_->debugComm = false;
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(maker_->calls, std::vector<std::string>{"GetTetherObject"});
  EXPECT_EQ(Setting("Connection", "Timeout"), "20");
}

TEST_F(Connection, FactoryFailures) {
  maker_->makeObject = false;
  // Code -12 is treated apart from other failures: the user gets a box, and the attempt ends with
  // S_FALSE instead of an error.
  maker_->errorCode = -12;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(imanager()->ConnectActiveProfile(), S_FALSE);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);

  output_->calls.clear();
  maker_->errorCode = -5;
  // Other failures carry the code's magnitude in their low digits: -5 gives 0x80045000 + 5 as the
  // result and 0x41025000 + 5 on the Debug page.
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x80045005));
  // The failure shows as the debugger's error form of its code.
  EXPECT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x41025005}));
  // An ASSERT and not an EXPECT, since the next line indexes the second message.
  ASSERT_EQ(output_->Messages().size(), 2u);
  EXPECT_NE(output_->Messages()[1].text.find("Simulator"), std::string::npos);
}

TEST_F(Connection, AnotherTargetTypeIsAMismatch) {
  // The profile was added while the module still said "Simulator". Now the module says "Probe", so
  // the difference shows up during the connection. The message names the target's type first and
  // the profile's second.
  ScriptTarget("Probe");
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x8004F100));
  ASSERT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x01020200}));
  EXPECT_NE(output_->Messages()[1].text.find("Probe != Simulator"), std::string::npos);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
}

// A profile that names no target type (written by hand) connects, and the
// connection writes the target's type to it.
TEST_F(Connection, AProfileWithoutATargetTypeTakesTheTargets) {
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Target"), CComBSTR("Type2"), CComBSTR(""));
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(Setting("Target", "Type2"), "Simulator");
}

TEST_F(Connection, AVetoOfTheSessionStartDisconnects) {
  // The factory has already made its object when the host is asked, so a refusal has to undo work:
  // the object is deleted, and 0x2001, the notification of a disconnection, closes the list where
  // 0x2713 would follow otherwise.
  host_->SetNotifyAnswer(false);
  EXPECT_EQ(imanager()->ConnectActiveProfile(), S_FALSE);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
  EXPECT_EQ(maker_->calls.back(), "DeleteTetherObject");
  const std::vector<long> ids = host_->NotificationIds();
  EXPECT_EQ(ids, (std::vector<long>{0x2000, 0x2072, 0x2001}));
}

TEST_F(Connection, DisconnectingTellsTheModulesFirstAndASecondConnectionWorks) {
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  // Starts as true so that the check below also fails when the module is not called at all.
  bool deletedBefore = true;
  // The probe answers this disconnection only; TearDown's is answered plainly.
  a.Of("module").On("OnTargetDisconnect",
                    dbgtest::Reply{S_OK, {}, [&] { deletedBefore = maker_->calls.back() == "DeleteTetherObject"; }});
  // The probe above refers to a local variable. TearDown() disconnects after the test body has
  // returned, so that later call must find this plain answer and not the probe.
  a.Of("module").On("OnTargetDisconnect", S_OK);
  host_->ClearNotifications();
  ASSERT_EQ(imanager()->Disconnect(), S_OK);
  EXPECT_FALSE(deletedBefore);
  EXPECT_EQ(maker_->calls.back(), "DeleteTetherObject");
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2001});
  // Disconnecting unloads B, which the connection brought in, and keeps A, which was there from
  // the start.
  EXPECT_EQ(LoadedModules(), std::vector<std::string>{"A"});

  host_->ClearNotifications();
  // With no connection left the call still succeeds, but must not notify the host a second time.
  ASSERT_EQ(imanager()->Disconnect(), S_OK);
  EXPECT_TRUE(host_->NotificationIds().empty());

  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(imanager()->IsNotConnected(), S_OK);
}

TEST_F(Connection, TheSecurityCodeIsKeptProtectedAndGivenBackAtTheNextConnection) {
  maker_->security = true;
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  ASSERT_EQ(imanager()->WriteSecurityCode(CComBSTR("4711-secret")), S_OK);
  // The code is kept under SerialNumber. The search is for its first four characters, so a stored
  // text that merely hides the rest would fail as well.
  const std::string stored = Setting("Connection", "SerialNumber");
  EXPECT_EQ(stored.find("4711"), std::string::npos);
  EXPECT_FALSE(stored.empty());
  ASSERT_EQ(imanager()->Disconnect(), S_OK);
  // Emptied so that the code found after the next connection can only have come from the profile.
  maker_->securityCode.clear();
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(maker_->securityCode, "4711-secret");
  // The code reaches neither the Debug page nor the log.
  for (const OutputCall& c : output_->calls) EXPECT_EQ(c.text.find("4711"), std::string::npos);

  // A plain code of an older profile is still used; a refused one ends the start.
  imanager()->Disconnect();
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("SerialNumber"), CComBSTR("plain"));
  // The refusal has to be set before connecting. The code is still handed over, 0x2730 is among
  // the notifications, and the attempt ends with S_FALSE and without a connection.
  maker_->securityAnswer = -3;
  host_->ClearNotifications();
  EXPECT_EQ(imanager()->ConnectActiveProfile(), S_FALSE);
  EXPECT_EQ(maker_->securityCode, "plain");
  const std::vector<long> ids = host_->NotificationIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), 0x2730), ids.end());
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
}

TEST_F(Connection, TargetNotificationsGoToNamedAddinsOnThisThread) {
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  ASSERT_NE(maker_->notify, nullptr);
  // Each thread is joined before the next starts, so the two notifications are queued in a known
  // order and both are waiting when Deliver() runs.
  std::thread([&] { maker_->notify(0x2400, 5, 0); }).join();
  std::thread([&] { maker_->notify(0x2406, 9, 0); }).join();
  const std::vector<zaddin::NamedNotify> seen = Deliver();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].id, 0x2400);
  // The id decides who is addressed: 0x2400 goes to one add-in, 0x2406 to two, in a single
  // notification with both names.
  EXPECT_EQ(seen[0].names, std::vector<std::string>{"ExprView"});
  EXPECT_EQ(seen[0].value.vt, VT_I4);
  EXPECT_EQ(seen[0].value.lVal, 5);
  EXPECT_EQ(seen[1].names, (std::vector<std::string>{"PilotHubLib", "RunCtl"}));
  // The list is const and VariantClear needs a writable variant, so the loop works on copies. The
  // values are VT_I4 and hold no memory of their own.
  for (auto n : seen) VariantClear(&n.value);
}

TEST_F(Connection, TargetMessagesFromOtherThreadsAreShownOnThisThread) {
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  output_->calls.clear();
  std::thread([&] {
    // The text travels as a pointer inside a long. Both are string literals, so they are still
    // valid when this thread shows them after the sender has ended. The first code, 0xE1025005, is
    // shown as 0x41025005, while the second stays as it is.
    maker_->message(0x2304, 0xE1020000u | 0x5005, reinterpret_cast<long>("pod"));
    maker_->message(0x2302, 0x01020100, reinterpret_cast<long>("note"));
  }).join();
  // Nothing may appear from the sending thread itself; the Debug page is written when this thread
  // takes the messages from its queue.
  EXPECT_TRUE(output_->Messages().empty());
  Deliver();
  ASSERT_EQ(MessageCodes(), (std::vector<ULONG>{0x41025005, 0x01020100}));
  EXPECT_EQ(output_->Messages()[1].text, "note");
}

TEST_F(Connection, ASuppliedDefinitionRetriesTheConnection) {
  // The first query for the processor list comes back empty, which makes the manager ask for a
  // definition file; the second query finds "P".
  ScriptTarget("Simulator", true);
  sandbox().writeFile("defs/board.def", "definition");
  zt::AnswerFileDialog({"C:\\defs\\board.def"});
  // The file name and this hook have to be in place before connecting, because both dialogs come
  // up inside ConnectActiveProfile() and nobody is there to close them.
  zt::ModalHookScope hook([](HWND dialog) { EndDialog(dialog, IDOK); });
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  // The first target object is not reused: it is deleted and a second one made, and the time-out
  // is set on the second alone.
  EXPECT_EQ(maker_->calls, (std::vector<std::string>{"GetTetherObject", "ExtendedCommand MirraWriteLogOff",
                                                     "DeleteTetherObject", "GetTetherObject", "SetCommTimeout 20000"}));
}

TEST_F(Connection, FirmwareVersionChecks) {
  // A negative state means that the update is a must, 1 that it is offered and 0 that nothing is
  // to be done. With an offer, IDCANCEL gives up the connection and IDNO goes on without updating.
  // An empty pcVersion leaves nothing to update from, which ends the start without a box, unless
  // the state is 0.
  struct Case {
    SHORT state;
    const char* pcVersion;
    int answer;  // of the question, 0 when none is asked
    HRESULT result;
    std::size_t boxes;
  } cases[] = {
      {SHORT(0x8000), "2.0", 0, static_cast<HRESULT>(0x80042D00), 2},  // must update: told, updated, told again
      {1, "2.0", IDCANCEL, E_ABORT, 1},
      {1, "2.0", IDNO, S_OK, 1},
      {1, "", 0, static_cast<HRESULT>(0x80044100), 0},  // nothing on this PC to compare with
      {0, "", 0, S_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ScriptTarget("Simulator");
    auto& target = a.Of("TargetFunction");
    target.On("CheckFPGAVersion", dbgtest::Reply{S_OK, {CComVariant(c.state)}, {}});
    target.On("GetFPGAVersion", dbgtest::Reply{S_OK, {CComVariant(c.pcVersion)}, {}});
    // Where no question is expected the first answer is IDOK, for a box that only informs; the
    // second IDOK serves the further box of the first case.
    zt::AnswerMessageBoxes({c.answer ? c.answer : IDOK, IDOK});
    EXPECT_EQ(imanager()->ConnectActiveProfile(), c.result);
    EXPECT_EQ(zui::MessageBoxLog().size(), c.boxes);
    // The cases that succeed leave a connection behind, so each round ends with a disconnection.
    imanager()->Disconnect();
  }
}

TEST_F(Connection, TheInstallationsMaskAndTheDeviceEnableConnectionKinds) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n[EnableConnection]\nVornSIM=1,2\nOtherICE=3\n");
  manager().LoadProcessorDefinition(true);
  const auto enabled = [&](SHORT kind) {
    // 77 shows whether the output was written. For kind -1 the call answers S_OK and leaves it
    // alone, as the last check of this group finds.
    LONG value = 77;
    EXPECT_EQ(imanager()->EnableConnection(kind, &value), S_OK);
    return value;
  };
  EXPECT_EQ(enabled(2), 1);
  EXPECT_EQ(enabled(3), 0);  // another device's kind
  EXPECT_EQ(enabled(5), 0);  // no key lists it
  EXPECT_EQ(enabled(-1), 77);

  HKEY key{};
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vantori\\Dararezidiziz\\Zelt\\Debugger\\PilotHub\\", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Bit n of the mask stands for kind n, so 1 << 1 allows kind 1 alone. A kind must pass both
  // tests: 2 is in the device's list "1,2" but not in the mask and becomes 0.
  const DWORD mask = 1u << 1;
  ASSERT_EQ(RegSetValueExA(key, "ConnectionKindMask", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), sizeof mask),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The mask counts at once: the definitions are not loaded again between writing the registry and
  // asking.
  EXPECT_EQ(enabled(1), 1);
  EXPECT_EQ(enabled(2), 0);
  // With another device the list under VornSIM no longer applies, so kind 1 is refused even though
  // the mask still allows it.
  fileView_->device = "Other";
  EXPECT_EQ(enabled(1), 0);
}

// The same path as the base fixture's profile, but with a USB connection to a "Probe" target that
// remembers the pod name POD-9.
class UsbConnection : public Connection {
 protected:
  UsbConnection() { config_ = "[USBPID]\nProbe=0x654\n[Monitor]\nProbe=monitor.exe,pods,\n"; }
  void SetUp() override {
    Connection::SetUp();
    sandbox().writeFile("D/work/board1.zdp",
                        "[Connection]\r\nTargetType2=Probe\r\nConnectType=3\r\nUsbUniqName=POD-9\r\n"
                        "[Target]\r\nType2=Probe\r\nProcessor=P\r\n");
    ScriptTarget("Probe");
    // The base SetUp() has already added this path with the simulator's text. The session is
    // released first so that adding it again takes the rewritten file.
    ASSERT_EQ(imanager()->ReleaseSession(), S_OK);
    ASSERT_EQ(imanager()->AddProfile(CComBSTR(kProfile), TRUE), S_OK);
    host_->ClearNotifications();
  }
};

// A target kind whose definition asks for it takes the connection endian
// from the project's build options when the profile keeps none: big gives
// 0, little or neither 1.
class ProjectEndianConnection : public UsbConnection {
 protected:
  // Appends, because the base constructor has already put the USB sections into config_ and they
  // are needed here too.
  ProjectEndianConnection() { config_ += "[ConnectEndian]\nProbe=1\n"; }
};

TEST_F(ProjectEndianConnection, TheProjectsEndianIsTheConnections) {
  // Naming the type of the first pair is enough to fix the list's element type; the other braces
  // convert to it. The pairs are the project's value and the expected endian: 2 gives 0, 1 and 0
  // give 1.
  for (const auto& [project, endian] : {std::pair{2, 0}, {1, 1}, {0, 1}}) {
    fileView_->endianType = project;
    maker_->endian = endian;  // the target agrees: no box
    // -1 counts as no endian kept. It is written in each round so that a value left by the round
    // before cannot decide in place of the project.
    imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("Endian"), CComBSTR("-1"));
    ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK) << project;
    EXPECT_EQ(maker_->byteOrder, endian) << project;
    imanager()->Disconnect();
  }
}

TEST_F(UsbConnection, SeveralPodsWithoutTheRememberedNameAskTheUserAndSearchAgain) {
  maker_->deviceAnswers = {-1, -2, 1};  // the connection text's search, then the connection's
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  // Each of the three searches uses the remembered name, the last one too, after the user was
  // asked.
  EXPECT_EQ(maker_->podNames, (std::vector<std::string>{"POD-9", "POD-9", "POD-9"}));
  const std::vector<long> ids = host_->NotificationIds();
  ASSERT_FALSE(ids.empty());
  // The answer -2 makes the manager ask through 0x2720, with the search's answer as the first
  // value. The host agrees, so the search runs again and its 1 lets the connection go on.
  EXPECT_EQ(ids[0], 0x2720);
  EXPECT_EQ(static_cast<LONG>(host_->Notifications()[0].firstValue), -2);
  EXPECT_EQ(maker_->channelKind, 3);
  EXPECT_EQ(maker_->targetKind, 0);
  EXPECT_EQ(Setting("Connection", "UsbUniqName"), "POD-9");
}

TEST_F(UsbConnection, ARefusedPodChoiceEndsTheConnection) {
  maker_->deviceAnswers = {-1, -2};
  // The search says -2 and the host refuses, so the factory is not asked for an object. The
  // result, 0x80045000, has no factory code in its low digits.
  host_->SetNotifyAnswer(false);
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x80045000));
  EXPECT_EQ(maker_->calls, std::vector<std::string>{});
  // With -3 the attempt ends the same way although the host would now agree.
  maker_->deviceAnswers = {-1, -3};
  host_->SetNotifyAnswer(true);
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x80045000));
}

// Works on the log that a connection writes next to the profile in D:\work.
class ConnectionLog : public Connection {
 protected:
  std::string Log() {
    return sandbox().exists("D/work/dbg_connect.log") ? sandbox().readFile("D/work/dbg_connect.log") : "<none>";
  }
  // Rewrites the whole configuration with the given log setting, so the module lines are repeated,
  // and loads it again before connecting. The setting must be in force by then, since the
  // connection's own lines belong in the log.
  void Connect(const std::string& log) {
    WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\nProcffffffffType2Opt0=A,B\n[Connect]\nlog=" + log + "\n");
    manager().LoadProcessorDefinition(true);
    ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  }
};

TEST_F(ConnectionLog, LinesOfFourThreadsKeepTheirOrderAndClosingWaitsForThem) {
  Connect("GetLog");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        const std::string text = "t" + std::to_string(t) + " " + std::to_string(i);
        // The text gets a heap buffer of its own that is not freed here: with message 0x2303 the
        // buffer passes to the receiver, whereas the literals sent with 0x2302 in the test above
        // stay with the sender.
        char* owned = new char[text.size() + 1];
        std::copy(text.c_str(), text.c_str() + text.size() + 1, owned);
        maker_->message(0x2303, 0, reinterpret_cast<long>(owned));
      }
    });
  for (std::thread& t : threads) t.join();
  // Deliver() is not called before this, so the lines must reach the file without this thread's
  // message queue, and Disconnect() may not close the log while some are pending.
  ASSERT_EQ(imanager()->Disconnect(), S_OK);
  const std::string log = Log();
  for (int t = 0; t < 4; ++t) {
    // The search goes on from the last hit, so the lines of one thread must appear in their order,
    // while those of different threads may be mixed in any way.
    std::size_t at = 0;
    for (int i = 0; i < 50; ++i) {
      // The line end is part of the pattern, otherwise "t1 5" would also be found in "t1 50". The
      // colon ties the text to the end of the line's prefix.
      const std::size_t found = log.find(":t" + std::to_string(t) + " " + std::to_string(i) + "\r\n", at);
      ASSERT_NE(found, std::string::npos) << t << " " << i;
      at = found;
    }
  }
  EXPECT_EQ(log.compare(log.size() - 4, 4, "\r\n\r\n"), 0);
  // The Debug page's lines of the connection are in it too.
  EXPECT_NE(log.find(":I-102-0100:"), std::string::npos);
  // The message code appears in two parts: 0x01020400 is written as 102-0400.
  EXPECT_NE(log.find(":I-102-0400:"), std::string::npos);
}

TEST_F(ConnectionLog, TheLogSettingChoosesAppendingRecreatingOrNoLog) {
  // Upper and lower case do not matter, as "GetLog" in the test above shows. A number may follow,
  // also in hexadecimal: 1 appends, none or 0x2 starts a new file, and 4 writes no log, like
  // "nolog".
  struct Case {
    const char* setting;
    bool appends;
    bool written;
  } cases[] = {{"getlog1", true, true},
               {"getlog", false, true},
               {"getlog0x2", false, true},
               {"getlog4", false, false},
               {"nolog", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // Every round starts with the same old content, so what an earlier setting wrote cannot decide
    // a later one.
    sandbox().writeFile("D/work/dbg_connect.log", "old\r\n");
    Connect(c.setting);
    ASSERT_EQ(imanager()->WriteConnectLog(CComBSTR("line")), S_OK);
    imanager()->Disconnect();
    const std::string log = Log();
    // The old line stays in front in two cases, when the log was appended to and when it was not
    // touched at all. rfind from position 0 tests just the beginning of the text.
    EXPECT_EQ(log.rfind("old\r\n", 0) == 0, c.appends || !c.written);
    EXPECT_EQ(log.find(":line\r\n") != std::string::npos, c.written);
  }
}

TEST_F(Connection, PodNamesOfEveryProductIdOfTheTargetType) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n[USBPID]\nProbe=0x654, 0x655\n[USBType]\nProbe=2\n");
  manager().LoadProcessorDefinition(true);
  // Returns the names as plain strings. When the call leaves no string array in the variant, the
  // result is an empty list, which the failing cases rely on.
  const auto names = [&](const char* type, HRESULT expected) {
    CComVariant list;
    EXPECT_EQ(imanager()->GetUsbUniqNameArray(CComBSTR(type), &list), expected);
    std::vector<std::string> texts;
    if (list.vt != (VT_ARRAY | VT_BSTR)) return texts;
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    for (LONG i = lower; i <= upper; ++i) {
      BSTR text = nullptr;
      // SafeArrayGetElement hands out a copy of the string, so each one is freed after the
      // conversion.
      SafeArrayGetElement(list.parray, &i, &text);
      texts.push_back(zo::AnsiFromBstr(text));
      SysFreeString(text);
    }
    return texts;
  };
  maker_->pods[0x654] = {"POD-1"};
  maker_->pods[0x655] = {"POD-2", "POD-3"};
  EXPECT_EQ(names("Probe", S_OK), (std::vector<std::string>{"POD-1", "POD-2", "POD-3"}));
  // The factory gets the product id in decimal and then the type's USBType value: 0x654 is 1620
  // and 0x655 is 1621, each with 2. The ids are asked in the order of the list.
  EXPECT_EQ(maker_->uniqNameCalls, (std::vector<std::string>{"1620 2", "1621 2"}));
  // The last product id's answer decides; names found before it count.
  maker_->pods[0x655].clear();
  EXPECT_EQ(names("Probe", S_OK), std::vector<std::string>{"POD-1"});
  maker_->pods.clear();
  EXPECT_TRUE(names("Probe", static_cast<HRESULT>(0x8004FF00)).empty());
  maker_->uniqNameCalls.clear();
  // "Other" has no line under [USBPID], so the call fails without asking the factory.
  EXPECT_TRUE(names("Other", static_cast<HRESULT>(0x8004FF00)).empty());
  EXPECT_TRUE(maker_->uniqNameCalls.empty());
  EXPECT_EQ(imanager()->GetUsbUniqNameArray(CComBSTR("Probe"), nullptr), E_POINTER);
}

TEST_F(Connection, ADifferentTargetEndianIsToldInABoxAndOnTheDebugPage) {
  maker_->endian = 1;
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  output_->calls.clear();
  VARIANT empty;
  VariantInit(&empty);
  // The loaded profile's endian, 0 when none is kept.
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("Endian"), CComBSTR(""));
  zt::AnswerMessageBoxes({IDOK});
  // Notification 0x2712 repeats the comparison of the target's endian with the profile's, here 1
  // against 0.
  EXPECT_EQ(imanager()->OnNotify(0x2712, empty, empty), S_OK);
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type & (MB_ICONERROR | MB_SYSTEMMODAL), static_cast<UINT>(MB_ICONERROR | MB_SYSTEMMODAL));
  // The two inserted texts are not in the order of their numbers: 17739 fills the first place and
  // 17738 the second.
  const std::string expected = zw::Format(pilothub::ResourceText(17737).c_str(), pilothub::ResourceText(17739).c_str(),
                                          pilothub::ResourceText(17738).c_str());
  EXPECT_EQ(boxes[0].text, expected);
  ASSERT_EQ(output_->Messages().size(), 1u);
  EXPECT_EQ(output_->Messages()[0].code, 0x41020000u);
  EXPECT_EQ(output_->Messages()[0].kind, 2);
  // The box shows the whole text, the Debug page just its first line, cut at the first line break
  // of either kind.
  EXPECT_EQ(output_->Messages()[0].text, expected.substr(0, expected.find_first_of("\r\n")));

  zui::ClearMessageBoxes();
  output_->calls.clear();
  // Now both sides are 1, and the same notification must stay without a box and without a message.
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("Endian"), CComBSTR("1"));
  EXPECT_EQ(imanager()->OnNotify(0x2712, empty, empty), S_OK);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_TRUE(output_->Messages().empty());
}

TEST_F(Connection, TheEndOfAStandAloneConnectionIsToldOnce) {
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("StandAloneConnect"), CComBSTR("1"));
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_TRUE(manager().StandAlone());
  // At initialisation and when the session starts.
  std::vector<VARTYPE> told;
  // Only the number and the type of these notifications are compared; their place among the others
  // is not.
  for (const auto& n : host_->Notifications())
    if (n.id == 0x2403) told.push_back(n.firstType);
  EXPECT_EQ(told, (std::vector<VARTYPE>{VT_I2, VT_I2}));
  EXPECT_EQ(Setting("Connection", "StandAloneConnect"), "1");

  host_->ClearNotifications();
  VARIANT empty;
  VariantInit(&empty);
  // The first 0x2200 ends the stand-alone state and tells the host with 0x2403. The second finds
  // the state already ended and must stay silent.
  EXPECT_EQ(imanager()->OnNotify(0x2200, empty, empty), S_OK);
  EXPECT_FALSE(manager().StandAlone());
  ASSERT_EQ(host_->NotificationIds(), std::vector<long>{0x2403});
  EXPECT_EQ(host_->Notifications()[0].firstType, VT_I2);
  host_->ClearNotifications();
  EXPECT_EQ(imanager()->OnNotify(0x2200, empty, empty), S_OK);
  EXPECT_TRUE(host_->NotificationIds().empty());
}

TEST_F(Connection, TargetProgramVersionChecks) {
  // One row is one path through the version check. An update refused inside the pod (0x8004000C)
  // gives a second box and no message, while another failure such as 0x80040123 gives one box and
  // message 0xE1020123 with the same low digits. When an update is a must and this PC has no
  // version, the two name answers decide: equal names go on, different ones end with 0x80044100.
  struct Case {
    const char* name;
    SHORT state;
    const char* pcVersion;
    std::vector<const char*> names;  // the name queries' answers in turn
    int answer;                      // of the question, 0 when none is asked
    HRESULT update;                  // what the update request answers
    HRESULT result;
    std::size_t boxes;
    std::vector<ULONG> messages;
  } cases[] = {
      {"updated, going on", 1, "3.0", {"Prog", "Prog"}, IDYES, S_OK, S_OK, 1, {0x01020100, 0x01020400}},
      {"no update", 1, "3.0", {"Prog", "Prog"}, IDNO, E_FAIL, S_OK, 1, {0x01020100, 0x01020400}},
      {"cancelled", 1, "3.0", {"Prog", "Prog"}, IDCANCEL, S_OK, E_ABORT, 1, {0x01020100}},
      {"update failed in the pod",
       1,
       "3.0",
       {"Prog"},
       IDYES,
       static_cast<HRESULT>(0x8004000C),
       static_cast<HRESULT>(0x8004F100),
       2,
       {0x01020100}},
      {"update failed",
       1,
       "3.0",
       {"Prog"},
       IDYES,
       static_cast<HRESULT>(0x80040123),
       static_cast<HRESULT>(0x8004F100),
       1,
       {0x01020100, 0xE1020123}},
      {"nothing on this PC", 1, "", {"Prog"}, 0, S_OK, static_cast<HRESULT>(0x80044100), 0, {0x01020100, 0x01024100}},
      {"must update, same names", SHORT(0x8000), "", {"Prog", "Prog"}, 0, S_OK, S_OK, 0, {0x01020100, 0x01020400}},
      {"must update, other names",
       SHORT(0x8000),
       "",
       {"Prog", "Other"},
       0,
       S_OK,
       static_cast<HRESULT>(0x80044100),
       0,
       {0x01020100, 0x01024100}},
      {"must update from this PC", SHORT(0x8000), "3.0", {"Prog"}, 0, S_OK, S_OK, 1, {0x01020100, 0x01020400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptTarget("Simulator");
    auto& target = a.Of("TargetFunction");
    target.On("CheckFirmwareVersion", dbgtest::Reply{S_OK, {CComVariant(c.state)}, {}});
    target.On("GetFirmwareVersion", dbgtest::Reply{S_OK, {CComVariant(c.pcVersion)}, {}});
    // One reply is queued per name, so the first query gets the first name and the query after it
    // the second.
    for (const char* name : c.names) target.On("GetFirmwareName", dbgtest::Reply{S_OK, {CComVariant(name)}, {}});
    // In the "no update" row this answer is E_FAIL, so a request made in spite of IDNO would show.
    target.On("DownloadFirmware", c.update);
    output_->calls.clear();
    zui::ClearMessageBoxes();
    zt::AnswerMessageBoxes({c.answer ? c.answer : IDOK, IDOK});
    EXPECT_EQ(imanager()->ConnectActiveProfile(), c.result);
    const auto boxes = zui::MessageBoxLog();
    EXPECT_EQ(boxes.size(), c.boxes);
    if (c.boxes == 2) {
      EXPECT_EQ(boxes[1].text, pilothub::ResourceText(17779));
    }
    EXPECT_EQ(MessageCodes(), c.messages);
    const std::vector<std::string> calls = target.Names();
    const bool updated = std::find(calls.begin(), calls.end(), "DownloadFirmware") != calls.end();
    // An update is requested after IDYES, or without a question when the state is negative and
    // this PC has a version. SHORT(0x8000) is -32768, so the sign test picks the "must update"
    // rows.
    EXPECT_EQ(updated, c.answer == IDYES || (c.state < 0 && *c.pcVersion));
    imanager()->Disconnect();
  }
}

class TopDownConnection : public UsbConnection {
 protected:
  TopDownConnection() {
    // Replaces the base fixture's text instead of adding to it, so the USB and monitor lines are
    // repeated here.
    config_ = "[USBPID]\nProbe=0x654\n[Monitor]\nProbe=monitor.exe,pods,\n[ConnectTopdown]\nProbe=1\n";
  }
  // The target program's values in the order they are asked for: the
  // processor code (pod search), "connectusb", "powersupply", the
  // processor code again.
  void Values(const char* connectUsb, const char* powerSupply, HRESULT readUsb = S_OK) {
    // The four replies share one method name and are told apart by their order alone; a query
    // added or moved in the connection would shift them. Call this after ScriptTarget(), which
    // clears the queue.
    auto& target = a.Of("TargetFunction");
    target.On("GetTargetProgramDefineValue", dbgtest::Reply{S_OK, {CComVariant("")}, {}});
    target.On("GetTargetProgramDefineValue", dbgtest::Reply{readUsb, {CComVariant(connectUsb)}, {}});
    target.On("GetTargetProgramDefineValue", dbgtest::Reply{S_OK, {CComVariant(powerSupply)}, {}});
    target.On("GetTargetProgramDefineValue", dbgtest::Reply{S_OK, {CComVariant("")}, {}});
  }
  // 22 bytes in hexadecimal. Byte 9 holds the flags (07), bytes 10 to 13 the CPU id, byte 14 the
  // extra byte (AA) and byte 15 the count (02) used for the skip. The last byte, FF, is a filler
  // that the endian has to overwrite.
  static constexpr const char* kBlock = "00,10,00,00,00,00,00,00,00,07,12,34,56,78,AA,02,B0,B1,B2,B3,EE,FF";
};

TEST_F(TopDownConnection, TheBlockCarriesTheTopDownValueFlagsAndEndian) {
  // The same endian as in the profile, so no box comes up during the connection.
  maker_->endian = 1;
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("Endian"), CComBSTR("1"));
  // A power supply of "1" turns the flags from 07 into 07 | 08 = 0F. The endian's place is 14,
  // plus 1 for the extra byte, plus 2 + 2 * 2 for the counted part, which is 21, the last byte.
  Values(kBlock, "1");
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  // Power supply sets flag bit 3; flag bit 0 puts the endian after byte 14,
  // bit 1 skips 2 + 2 * 2 bytes more; bit 2 writes the endian there.
  EXPECT_EQ(maker_->block, (std::vector<int>{0x00, 0x10, 0,    0,    0,    0,    0,    0,    0,    0x0F, 0x12,
                                             0x34, 0x56, 0x78, 0xAA, 0x02, 0xB0, 0xB1, 0xB2, 0xB3, 0xEE, 0x01}));
  // Bytes 10 to 13 with the highest first: 12 34 56 78 gives 0x12345678.
  EXPECT_EQ(maker_->cpuId, 0x12345678);
  EXPECT_EQ(maker_->blockEndian, 1);
  // The target program answered the processor code with an empty value, so the product id from
  // [USBPID] is used.
  EXPECT_EQ(maker_->processorCode, 0x654);
  EXPECT_FALSE(manager().StandAlone());
}

TEST_F(TopDownConnection, AStandAloneConnectionDropsTheExtraByte) {
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("Endian"), CComBSTR("0"));
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("StandAloneConnect"), CComBSTR("1"));
  Values(kBlock, "0");
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  // Without AA the block has 21 bytes. Byte 1 goes from 10 to 0F, flag bit 0 is cleared (07
  // becomes 06), and the endian moves to 14 + 2 + 2 * 2 = 20. The power supply of "0" leaves bit 3
  // clear.
  EXPECT_EQ(maker_->block, (std::vector<int>{0x00, 0x0F, 0,    0,    0,    0,    0,    0,    0,    0x06, 0x12,
                                             0x34, 0x56, 0x78, 0x02, 0xB0, 0xB1, 0xB2, 0xB3, 0xEE, 0x00}));
  EXPECT_EQ(maker_->blockEndian, 0);
  EXPECT_TRUE(manager().StandAlone());
}

TEST_F(TopDownConnection, WithoutEndianFlagTheRecordsEndianIsMinusOne) {
  // Flags of 00 leave the 14 bytes as they are, and bytes 10 to 13, 00 00 01 02, give the CPU id
  // 0x0102.
  Values("00,10,00,00,00,00,00,00,00,00,00,00,01,02", "");
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(maker_->block.size(), 14u);
  EXPECT_EQ(maker_->cpuId, 0x0102);
  EXPECT_EQ(maker_->blockEndian, -1);
}

TEST_F(TopDownConnection, ABlockThatCannotBeBuiltStopsBeforeTheFactory) {
  // The first block has 13 bytes, one too few for the CPU id that ends at byte 13. The second has
  // 14, but its flags of 04 ask for the endian at byte 14, which is past the end. In the third the
  // value cannot be read at all.
  struct Case {
    const char* name;
    const char* connectUsb;
    HRESULT read;
  } cases[] = {
      {"too short", "00,10,00,00,00,00,00,00,00,00,00,00,01", S_OK},
      {"no room for the endian", "00,10,00,00,00,00,00,00,00,04,00,00,01,02", S_OK},
      {"not readable", "", E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptTarget("Probe");
    Values(c.connectUsb, "", c.read);
    output_->calls.clear();
    // The factory's list carries over from case to case, so it is emptied to show that this
    // attempt made no call.
    maker_->calls.clear();
    EXPECT_EQ(imanager()->ConnectActiveProfile(), S_FALSE);
    EXPECT_TRUE(maker_->calls.empty());
    ASSERT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x01020200}));
    EXPECT_NE(output_->Messages()[1].text.find("P"), std::string::npos);
  }
}

TEST_F(TopDownConnection, TheTargetEndianIsCheckedWhenTheTargetIsInitialised) {
  imanager()->WriteProfileString(CComBSTR(""), CComBSTR("Connection"), CComBSTR("Endian"), CComBSTR("0"));
  // The target says 1 and the profile 0. The difference is reported but does not stop the
  // connection, and each of the two checks needs an answer for its box.
  maker_->endian = 1;
  Values(kBlock, "0");
  zt::AnswerMessageBoxes({IDOK, IDOK});
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  // Once at initialisation, once more before the session starts.
  EXPECT_EQ(zui::MessageBoxLog().size(), 2u);
}

// The file view as both sides ask it: the local target object through its
// interface, the manager by name.
class DualFileView : public simroad::FakeTreeDesk {
 public:
  zc::ComPtr<FakeFileView> names;
  // Both dispatch methods go to the same object, because an id returned by GetIDsOfNames has a
  // meaning only for the object that gave it. Calls through the interface stay with FakeTreeDesk.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* text, UINT count, LCID lcid, DISPID* ids) override {
    return names->GetIDsOfNames(riid, text, count, lcid, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* error,
                 UINT* argument) override {
    return names->Invoke(id, riid, lcid, flags, params, result, error, argument);
  }
};

// The real factory makes the local target object, over the doubles of the
// simulator front; the target functions stay the recording module's.
class RealFactory : public Connection {
 protected:
  void SetUp() override {
    ASSERT_NE(realMaker_, nullptr);
    ASSERT_TRUE(front_);
    Connection::SetUp();
    // The real library has no GetFakeMakerState, so a null maker_ proves that the manager took the
    // library loaded by this fixture.
    ASSERT_EQ(maker_, nullptr);
    ASSERT_EQ(pilothub::FactoryLibrary(), realMaker_);
    view_ = zc::MakeObject<DualFileView>();
    // Requests by name still reach the fixture's own file view. The CPU is copied so that the
    // local target object and the manager see the same one.
    view_->names = fileView_;
    view_->cpu = fileView_->cpu;
    host_->SetObject("TreeDesk.Service", view_.Get());
  }
  void TearDown() override {
    Connection::TearDown();
    view_.Reset();
  }
  // The fixture is destroyed after TearDown(), so the library is released when the connection and
  // the file view are already gone.
  ~RealFactory() override {
    if (realMaker_) FreeLibrary(realMaker_);
  }
  // Loaded while the fixture is constructed, ahead of SetUp(), because the manager takes a factory
  // that is already present instead of the test one.
  HMODULE realMaker_ = LoadLibraryA(ZELT_TETHERMAKER);
  // A Vorn processor without a core list runs on the older engine.
  simroad::FakeLibrary front_{"SimulatorVorn.so"};
  zc::ComPtr<zc::ComObject<DualFileView>> view_;
};

TEST_F(RealFactory, TheActiveProfileConnectsTheLocalTargetObject) {
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK) << ::testing::PrintToString(front_->calls);
  EXPECT_EQ(front_->Count("Connect "), 1);
  EXPECT_EQ(imanager()->IsNotConnected(), S_OK);
  // The local object offers no communication interface: the time-out is
  // still written back.
  EXPECT_EQ(Setting("Connection", "Timeout"), "20");
  EXPECT_EQ(Setting("Connection", "TargetType2"), "Simulator.Vorn");
  EXPECT_EQ(Setting("Connection", "ConnectType"), "2");
  EXPECT_EQ(Setting("Connection", "HostName"), "Simulator");
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2000, 0x2072, 0x2072, 0x2713, 0x1015, 0x2002, 0x2008}));
  EXPECT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x01020400}));

  // The modules hear of the disconnection while the simulator is still there.
  int closedBefore = -1;
  // closedBefore starts at -1, so a probe that does not run is told from the expected 0, which
  // means that the simulator had not been closed yet. As the probe refers to a local variable, the
  // plain answer below is there for later disconnections.
  a.Of("module").On("OnTargetDisconnect",
                    dbgtest::Reply{S_OK, {}, [&] { closedBefore = front_->Count("DisConnect"); }});
  a.Of("module").On("OnTargetDisconnect", S_OK);
  host_->ClearNotifications();
  ASSERT_EQ(imanager()->Disconnect(), S_OK);
  EXPECT_EQ(closedBefore, 0);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2001});
  EXPECT_EQ(front_->Count("DisConnect"), 1);
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(imanager()->IsNotConnected(), S_OK);
}

TEST_F(RealFactory, AFailedLocalConnectionAnswersItsCode) {
  // The simulator refuses: the local object fails with -1.
  front_->results["Connect"] = -7;
  // The simulator's -7 does not come through: the local object reports -1, and that gives the 1 in
  // the low digit. The simulator is closed even though it refused.
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x80045001));
  EXPECT_EQ(front_->calls, (std::vector<std::string>{"Connect 0 0", "DisConnect"}));
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
  ASSERT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x41025001}));
  EXPECT_NE(output_->Messages()[1].text.find("Simulator"), std::string::npos);
  // The next attempt connects.
  front_->results.clear();
  EXPECT_EQ(imanager()->ConnectActiveProfile(), S_OK);
}

TEST_F(RealFactory, AMismatchOrAVetoDisconnectsTheLocalTargetObject) {
  ScriptTarget("Probe");
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x8004F100));
  ASSERT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x01020200}));
  EXPECT_NE(output_->Messages()[1].text.find("Probe != Simulator"), std::string::npos);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
  EXPECT_EQ(front_->Count("DisConnect"), 1);

  // The count of DisConnect calls is not reset between the two halves, which is why the veto below
  // brings it to 2.
  ScriptTarget("Simulator");
  host_->ClearNotifications();
  host_->SetNotifyAnswer(false);
  EXPECT_EQ(imanager()->ConnectActiveProfile(), S_FALSE);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
  EXPECT_EQ(front_->Count("DisConnect"), 2);
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2000, 0x2072, 0x2001}));
}

TEST_F(RealFactory, TheSimulatorsPrintsReachTheDebugPageOnThisThread) {
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  output_->calls.clear();
  front_.Fire(1, "from the engine", 7);
  // The print waits in the message queue like the messages of a real target, so the page stays
  // empty until it is delivered.
  EXPECT_TRUE(output_->Messages().empty());
  Deliver();
  ASSERT_EQ(output_->Messages().size(), 1u);
  EXPECT_EQ(output_->Messages()[0].text, "from the engine");
  EXPECT_EQ(output_->Messages()[0].kind, 0);
  EXPECT_EQ(output_->Messages()[0].code & 0xFFFFu, 7u);
}

// The real factory makes the emulator object, which talks to the pod
// emulator over TCP; the target functions stay the recording module's.
class RealEmulator : public Connection {
 protected:
  void SetUp() override {
    ASSERT_NE(realMaker_, nullptr);
    // The pod emulator has to be running before the profile is written, since its port becomes
    // part of HostName.
    ASSERT_TRUE(pod_->ready()) << pod_->diag;
    Connection::SetUp();
    ASSERT_EQ(maker_, nullptr);
    ASSERT_EQ(pilothub::FactoryLibrary(), realMaker_);
    sandbox().writeFile("D/work/pod.zdp", "[Connection]\r\nTargetType2=Pod\r\nConnectType=0\r\nHostName=127.0.0.1:" +
                                              std::to_string(pod_->port()) +
                                              "\r\nTimeout=0\r\n[Target]\r\nType2=Pod\r\nProcessor=P\r\n");
    // The base SetUp() has added its simulator profile as the active one. This one takes its
    // place, which the next line makes sure of by reading the type back.
    ASSERT_EQ(imanager()->AddProfile(CComBSTR("D:\\work\\pod.zdp"), TRUE), S_OK);
    ASSERT_EQ(Setting("Connection", "TargetType2"), "Pod");
    // Takes the place of the simulator answers from the base SetUp(); otherwise the type would not
    // match the profile and connecting would fail.
    ScriptTarget("Pod");
    host_->ClearNotifications();
    output_->calls.clear();
  }
  ~RealEmulator() override {
    if (realMaker_) FreeLibrary(realMaker_);
  }
  // The connection request's reply: firmware information of an emulator pod.
  void ReplyToConnect() { pod_->cmd("reply 8 0100000002000302100200004c09100000000034000020004c09040000000200"); }
  // The emulator logs each request with its command number first, so a line beginning with 0008 is
  // a connection request. The comparison yields a bool and adds 0 or 1.
  int ConnectRequests() {
    int n = 0;
    for (const std::string& line : pod_->log()) n += line.rfind("0008", 0) == 0;
    return n;
  }

  HMODULE realMaker_ = LoadLibraryA(ZELT_TETHERMAKER);
  // Held by pointer so that a test can end the emulator early and connect without it.
  std::unique_ptr<tethertest::PodEmu> pod_ = std::make_unique<tethertest::PodEmu>();
};

TEST_F(RealEmulator, TheActiveProfileConnectsThePodAndASecondConnectionWorks) {
  ReplyToConnect();
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(ConnectRequests(), 1);
  EXPECT_EQ(imanager()->IsNotConnected(), S_OK);
  EXPECT_EQ(Setting("Connection", "Timeout"), "20");
  EXPECT_EQ(Setting("Connection", "TargetType2"), "Pod") << "only the simulator's type gains the CPU";
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2000, 0x2072, 0x2072, 0x2713, 0x1015, 0x2002, 0x2008}));
  EXPECT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x01020400}));

  host_->ClearNotifications();
  ASSERT_EQ(imanager()->Disconnect(), S_OK);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2001});
  // A prepared reply serves one request, so the second connection needs its own.
  ReplyToConnect();
  ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
  EXPECT_EQ(ConnectRequests(), 2);
}

TEST_F(RealEmulator, ThePodsRefusalIsTheFactorysCode) {
  // Error 5: the debugger's error form of the code.
  pod_->cmd("reply 8 - 1 5");
  // The pod's error 5 gives the same result and message as the test factory's -5, and error 12
  // below the same box and S_FALSE as its -12.
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x80045005));
  EXPECT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x41025005}));
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);

  // Error 12: one box, and the attempt ends without an error.
  output_->calls.clear();
  zt::AnswerMessageBoxes({IDOK});
  pod_->cmd("reply 8 - 1 12");
  EXPECT_EQ(imanager()->ConnectActiveProfile(), S_FALSE);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);

  ReplyToConnect();
  EXPECT_EQ(imanager()->ConnectActiveProfile(), S_OK);
}

TEST_F(RealEmulator, WithoutThePodTheConnectionFails) {
  // The profile keeps the port that the emulator has just given up, so the connection fails with
  // code 1.
  pod_.reset();
  EXPECT_EQ(imanager()->ConnectActiveProfile(), static_cast<HRESULT>(0x80045001));
  EXPECT_EQ(MessageCodes(), (std::vector<ULONG>{0x01020100, 0x41025001}));
  EXPECT_EQ(imanager()->IsNotConnected(), S_FALSE);
}

// The real factory's emulator object on the pod emulator over a serial
// link in plain mode, whose link watch tells a communication disorder: a
// reply the pod never sends ends its command with an error and the disorder
// goes to the execution server; the pod's recovery packet is told too, and
// the pod's memory and the connection are as they were.
class SerialEmulator : public Connection {
 protected:
  void SetUp() override {
    ASSERT_NE(realMaker_, nullptr);
    ASSERT_TRUE(pod_.ready()) << pod_.diag;
    ASSERT_FALSE(pod_.pty().empty());
    // The profile names COM8. The name is tied to the emulator's pseudo terminal before anything
    // connects, and untied in TearDown() after the disconnection.
    zw::SetSerialPortDevice("COM8", pod_.pty());
    Connection::SetUp();
    ASSERT_EQ(pilothub::FactoryLibrary(), realMaker_);
    // Option: the serial settings word, a negative first field for the plain link.
    sandbox().writeFile("D/work/serial.zdp",
                        "[Connection]\r\nTargetType2=Pod\r\nConnectType=1\r\nPort=COM8\r\nBaud=38400\r\n"
                        "Option=" +
                            std::to_string(static_cast<std::int32_t>(0xF8000000u)) +
                            "\r\nTimeout=0\r\n[Target]\r\nType2=Pod\r\nProcessor=P\r\n");
    ASSERT_EQ(imanager()->AddProfile(CComBSTR("D:\\work\\serial.zdp"), TRUE), S_OK);
    ScriptTarget("Pod");
    host_->ClearNotifications();
    output_->calls.clear();
  }
  void TearDown() override {
    Connection::TearDown();
    zw::SetSerialPortDevice("COM8", "");
  }
  ~SerialEmulator() override {
    if (realMaker_) FreeLibrary(realMaker_);
  }
  // The active profile connected, the target object booted with 4-byte
  // addresses as the debug functions boot it.
  void ConnectAndBoot() {
    // A reply must be waiting before the call that sends its command: 8 and 6 for the connection,
    // 11 for Boot and 10 for GetCpuInfo.
    pod_.cmd("reply 8 0100000002000302100200004c09100000000034000020004c09040000000200");
    pod_.cmd("reply 6 - 1 5");  // a pod without link security: the link stays unscrambled
    ASSERT_EQ(imanager()->ConnectActiveProfile(), S_OK);
    CTetherObject* target = pilothub::SessionTarget();
    ASSERT_NE(target, nullptr);
    pod_.cmd("reply 11 " + std::string(92, '0'));
    // The success values differ: Boot answers 1, while GetCpuInfo and the memory calls answer 0.
    ASSERT_EQ(static_cast<CTetherProgram*>(target->GetInterface(kTetherProgram))->Boot(0), 1);
    pod_.cmd("reply 10 0001020304041000070200090a0202");
    ULONG width = 0;
    ASSERT_EQ(static_cast<CTetherInfo*>(target->GetInterface(kTetherInfo))->GetCpuInfo(0, &width), 0);
    ASSERT_NE(Memory(), nullptr);
  }
  // Asks the session each time instead of keeping the pointer, since a reconnection makes a new
  // target object. Null without a session.
  CTetherMemory* Memory() {
    CTetherObject* target = pilothub::SessionTarget();
    return target ? static_cast<CTetherMemory*>(target->GetInterface(kTetherMemory)) : nullptr;
  }
  // Four bytes at the address, or the command's error.
  int Read(ULONG address, std::vector<unsigned char>& bytes) {
    // The buffer is sized and zeroed first, so bytes left from an earlier read cannot pass for a
    // new answer. Needs a connected target, as Memory() is used unchecked. 0 is success and a
    // negative value an error.
    bytes.assign(4, 0);
    int length = 4, received = 0;
    return Memory()->ReadMemory(&address, &length, 0, bytes.data(), &received);
  }
  // Runs work on another thread while the layer's clock runs on, a second
  // at a step, until it ends; the disorder values told meanwhile go to told
  // (delivered on this thread once it has ended, as the host's queue would).
  bool WhileTheClockRuns(const std::function<void()>& work, std::vector<LONG>& told) {
    // The work blocks until the link answers or its time-out passes, and that time-out follows the
    // sandbox's clock. This thread therefore has to move the clock while another one waits.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    const bool ended = zt::WaitUntil([&] {
      sandbox().clock().advance(1000);
      return done.load();
    });
    while (!done) sandbox().clock().advance(1000);  // the link's time-outs end it in any case
    // The clock has to be kept running until the work is done, even after WaitUntil has given up;
    // with a standing clock join() could wait forever. The worker also refers to local variables,
    // so it must have ended before this returns.
    worker.join();
    for (LONG v : DisorderTold()) told.push_back(v);
    return ended;
  }
  int ReadWhileTheClockRuns(ULONG address, std::vector<unsigned char>& bytes, std::vector<LONG>& told) {
    // Starts at 1, which is neither the 0 of success nor a negative error.
    int result = 1;
    WhileTheClockRuns([&] { result = Read(address, bytes); }, told);
    return result;
  }
  // The disorder values told to the execution server since the last call.
  std::vector<LONG> DisorderTold() {
    std::vector<LONG> values;
    for (zaddin::NamedNotify& n : Deliver()) {
      // 0x2406 counts when "RunCtl" is among its receivers. A value that is not VT_I4 is reported
      // as -1, so it fails a comparison instead of being lost. Everything else that was waiting is
      // taken from the queue and dropped.
      if (n.id == 0x2406 && std::find(n.names.begin(), n.names.end(), "RunCtl") != n.names.end())
        values.push_back(n.value.vt == VT_I4 ? n.value.lVal : -1);
      VariantClear(&n.value);
    }
    return values;
  }

  HMODULE realMaker_ = LoadLibraryA(ZELT_TETHERMAKER);
  tethertest::PodEmu pod_{{"--pty", "plain"}};
};

TEST_F(SerialEmulator, AReplyThatNeverComesIsADisorderAndTheRecoveryLosesNothing) {
  // An ASSERT inside the helper only leaves the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(ConnectAndBoot());
  ULONG at = 0x1000;
  int length = 4;
  const unsigned char written[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  ASSERT_EQ(Memory()->WriteMemory(&at, &length, 0, written), 0);
  std::vector<unsigned char> bytes;
  ASSERT_EQ(Read(0x1000, bytes), 0);
  ASSERT_EQ(bytes, std::vector<unsigned char>(written, written + 4));
  // Empties the queue, so the values compared below come from the dropped reply alone.
  DisorderTold();

  // The pod drops its next reply: the read waits on the link's time-out,
  // which the layer's clock runs out.
  ASSERT_EQ(pod_.cmd("drop"), "ok");
  std::vector<LONG> told;
  // The read ends with an error instead of hanging, and the disorder is told once, with the value
  // 0. The recovery further down is told with 2.
  EXPECT_LT(ReadWhileTheClockRuns(0x1000, bytes, told), 0);
  EXPECT_EQ(told, std::vector<LONG>{0});

  // The pod's recovery packet ends the disorder's recovery.
  ASSERT_EQ(pod_.cmd("send 4 -"), "ok");
  told.clear();
  ASSERT_TRUE(zt::WaitUntil([&] {
    for (LONG v : DisorderTold()) told.push_back(v);
    return !told.empty();
  }));
  EXPECT_EQ(told, std::vector<LONG>{2});

  // The ready dialog's reconnection: the debug mode off and on again
  // connects anew, and the pod's memory holds what was written before.
  HRESULT off = E_FAIL;
  // Runs beside the moving clock as well, since closing the link may have to wait for its
  // time-outs.
  ASSERT_TRUE(WhileTheClockRuns([&] { off = imanager()->Disconnect(); }, told));
  EXPECT_EQ(off, S_OK);
  ASSERT_NO_FATAL_FAILURE(ConnectAndBoot());
  told.clear();
  EXPECT_EQ(ReadWhileTheClockRuns(0x1000, bytes, told), 0);
  // The bytes come from the pod's memory through a new target object, so they show that neither
  // the disorder nor the reconnection changed them.
  EXPECT_EQ(bytes, std::vector<unsigned char>(written, written + 4));
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(imanager()->IsNotConnected(), S_OK);
}

}  // namespace
}  // namespace phtest
