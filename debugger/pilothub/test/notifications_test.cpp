// The manager's reactions to notifications and the session add-ins, with a
// host that connects add-ins and an object-file manager that knows some
// symbols.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "manager_fixture.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "debuggerfakes/omfsymbolstub.h"
#include "symstore/omfmodel.h"
#include "ui/apartment.h"
#include "win/pathmap.h"
#include "workspace_fake.h"

namespace phtest {
namespace {

// The public symbols of the loaded program.
std::set<std::string>& Symbols() {
  static std::set<std::string> names;
  return names;
}

class FakeSymbol;
const zo::DispatchTable& DispatchTableOf(FakeSymbol*);
class FakeSymbol : public zc::ComClass<FakeSymbol, dbgfake::OmfSymbolStub<FakeSymbol>> {
 public:
  HRESULT AttachByName(BSTR name) override;
};
HRESULT FakeSymbol::AttachByName(BSTR name) { return Symbols().count(zo::AnsiFromBstr(name)) ? S_OK : S_FALSE; }
const zo::DispatchTable& DispatchTableOf(FakeSymbol*) {
  static const zo::DispatchTable table("IOmfSymbol", symstore::IID_IOmfSymbol, {});
  return table;
}

using SymbolFactory = dbgfake::ObjectFactory<FakeSymbol>;

// The object-file manager's answer after a load.
class FakeOmf;
const zo::DispatchTable& DispatchTableOf(FakeOmf*);
class FakeOmf : public zc::ComClass<FakeOmf, zo::DispatchImpl<IDispatch, FakeOmf>> {
 public:
  std::vector<LONG> asked;
  VARIANT_BOOL answer = VARIANT_TRUE;
  HRESULT AskPicBase(VARIANT_BOOL useDefaults, VARIANT_BOOL* changed) {
    asked.push_back(useDefaults);
    *changed = answer;
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(FakeOmf*) {
  static const zo::DispatchTable table(
      "IOmf", IID_IDispatch,
      {zo::Method<&FakeOmf::AskPicBase, VT_BOOL, VT_BOOL | VT_BYREF>("AskPicBase", {"useDefaults", "changed"})});
  return table;
}

class Notifications : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // This host connects add-ins.
    addinHost_ = UseAddinHost();
    workspace_ = zc::MakeObject<FakeWorkspace>();
    addinHost_->SetObject("Zelt.Workspace", workspace_.Get());
    omf_ = zc::MakeObject<FakeOmf>();
    addinHost_->SetObject("SymStore.Omf", omf_.Get());
    sandbox().setEnv("TEMP", "C:\\Temp");
    WriteConfig("pilothub.ini",
                "[FunctionModule]\nVorn=A\n[Connect]\nAddinList=A, B,,C\nConditionalAddinList=K,L\n"
                "K=3:missing,0x5:present\nL=2\n");
    StartUp();
    a.AnswerAll(S_OK);
    a.ClearAll();
    CoInitialize(nullptr);
    auto factory = zc::MakeObject<SymbolFactory>();
    ASSERT_EQ(CoRegisterClassObject(symstore::CLSID_OmfSymbol, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                    &factoryCookie_),
              S_OK);
    Symbols().clear();
    host_->ClearNotifications();
  }
  void TearDown() override {
    CoRevokeClassObject(factoryCookie_);
    ManagerTest::TearDown();
    CoUninitialize();
  }
  // Whether module A's function objects of a kind saw an operation.
  bool Saw(const char* kind, const char* operation) {
    const std::vector<std::string> names = a.Of(kind).Names();
    return std::find(names.begin(), names.end(), operation) != names.end();
  }
  void WriteProfile() {
    sandbox().writeFile("work/a.zdp", "[S]\r\nA=1\r\n");
    ASSERT_EQ(imanager()->AddProfile(CComBSTR("C:\\work\\a.zdp"), TRUE), S_OK);
    ASSERT_FALSE(manager().CurrentTable()->IsModified());
    host_->ClearNotifications();
    workspace_->calls.clear();
    a.ClearAll();
  }

  zc::ComPtr<AddinHost> addinHost_;
  zc::ComPtr<FakeWorkspace> workspace_;
  zc::ComPtr<FakeOmf> omf_;
  DWORD factoryCookie_ = 0;
  TestModule a{"A"};
};

TEST_F(Notifications, ChangesMarkTheProfileUnlessTheyComeFromItsOwnLoad) {
  WriteProfile();
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x2030, CComVariant(LONG{2}), empty), S_OK);
  EXPECT_FALSE(manager().CurrentTable()->IsModified());
  EXPECT_FALSE(Saw("EventFunction", "OnDebugEvent"));
  EXPECT_EQ(imanager()->OnNotify(0x2050, CComVariant(LONG{3}), empty), S_OK);
  EXPECT_FALSE(manager().CurrentTable()->IsModified());
  EXPECT_EQ(imanager()->OnNotify(0x2030, CComVariant(LONG{1}), empty), S_OK);
  EXPECT_TRUE(manager().CurrentTable()->IsModified());
  EXPECT_TRUE(Saw("EventFunction", "OnDebugEvent"));
}

TEST_F(Notifications, TheEndOfALoadReloadsTheSettingsThatDoNotNeedTheTarget) {
  pilothub::Flags().loading = true;
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x2801, empty, empty), S_OK);
  EXPECT_FALSE(pilothub::Flags().loading);
  EXPECT_FALSE(pilothub::Flags().loadPending);
  EXPECT_EQ(pilothub::Flags().loadedProgramFlag, 1);
  EXPECT_EQ(omf_->asked, std::vector<LONG>{-1});
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2070, 0x200B}));
  EXPECT_TRUE(Saw("RegisterFunction", "LoadProfile"));
  EXPECT_FALSE(Saw("TargetFunction", "LoadProfile"));

  host_->ClearNotifications();
  EXPECT_EQ(imanager()->OnNotify(0x2800, empty, empty), S_OK);
  EXPECT_TRUE(pilothub::Flags().loading);
  EXPECT_EQ(pilothub::Flags().loadedProgramFlag, 0);
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2073});
}

// At exit the session, the definition and the modules go before the
// command objects are told, so no function object sees the exit.
TEST_F(Notifications, HostExitUnloadsTheModulesBeforeTheCommandObjectsAreTold) {
  WriteProfile();
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x1000, empty, empty), S_OK);
  const std::vector<std::string> module = a.Of("module").Names();
  EXPECT_NE(std::find(module.begin(), module.end(), "OnDisconnect"), module.end());
  EXPECT_FALSE(Saw("EventFunction", "OnDebugEvent"));
  EXPECT_EQ(manager().FindTable("C:\\work\\a.zdp", false), nullptr);
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2009});
}

TEST_F(Notifications, StartUpWithoutTheOutputWindowStopsThere) {
  host_->SetObject("LogPane.Service", nullptr);
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x100C, empty, empty), S_FALSE);
  EXPECT_FALSE(Saw("EventFunction", "OnDebugEvent"));
}

TEST_F(Notifications, ProfileKindChangesMoveTheLayout) {
  WriteProfile();
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x1015, CComVariant("zdp"), CComVariant("ZDP")), S_OK);
  EXPECT_TRUE(workspace_->calls.empty());
  EXPECT_FALSE(Saw("EventFunction", "OnDebugEvent"));
  EXPECT_EQ(imanager()->OnNotify(0x1015, CComVariant("zbp"), CComVariant("zdp")), S_OK);
  ASSERT_EQ(workspace_->calls.size(), 1u);
  EXPECT_EQ(workspace_->calls[0].rfind("SaveFrameState ", 0), 0u);
  EXPECT_EQ(imanager()->OnNotify(0x1015, CComVariant("zdp"), empty), S_OK);
  EXPECT_EQ(workspace_->calls.back().rfind("LoadFrameState ", 0), 0u);
}

TEST_F(Notifications, AProjectWithoutProfilesIsNotModified) {
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x1012, empty, empty), S_OK);
  EXPECT_FALSE(Saw("EventFunction", "OnDebugEvent"));
  WriteProfile();
  workspace_->profileList = "a.zdp";
  workspace_->project = "C:\\work\\p.zep";
  imanager()->SetProfileModified(1);
  EXPECT_EQ(imanager()->OnNotify(0x1012, empty, empty), S_FALSE);
  EXPECT_EQ(imanager()->OnNotify(0x1011, empty, empty), S_FALSE);
}

TEST_F(Notifications, SessionAddinsConnectInListOrder) {
  workspace_->profileExt = "zdp";
  manager().ConnectSessionAddins();
  const std::string folder = "C:\\Zelt\\System\\Target_Dependent\\";
  EXPECT_EQ(addinHost_->calls,
            (std::vector<std::string>{"Connect " + folder + "A.tlb 2", "Connect " + folder + "B.tlb 2",
                                      "Connect " + folder + ".tlb 2", "Connect " + folder + "C.tlb 2"}));
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x1015, 0x2002}));
  EXPECT_EQ(host_->Notifications()[0].firstType, VT_EMPTY);
  EXPECT_EQ(host_->Notifications()[0].secondType, VT_BSTR);
  EXPECT_EQ(manager().SessionAddins().size(), 4u);

  addinHost_->calls.clear();
  host_->ClearNotifications();
  EXPECT_EQ(imanager()->ResetSession(), S_OK);
  EXPECT_EQ(addinHost_->calls,
            (std::vector<std::string>{"Disconnect 100", "Disconnect 101", "Disconnect 102", "Disconnect 103"}));
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x200E, 0x2003, 0x1015}));
}

// A member called on another thread notifies the host, which sends the
// notification to the UI thread and waits there: the lock goes for that
// wait, so the add-ins that handle it can call the debugger.  On the UI
// thread the host calls the add-ins directly and the lock stays.
TEST_F(Notifications, NotificationsSentToTheUiThreadLetTheDebuggerLockGo) {
  workspace_->profileExt = "zdp";
  struct UiThread {
    UiThread() { zui::BecomeUiThread(); }
    ~UiThread() { zui::LeaveUiThread(); }
  } ui;
  manager().ConnectSessionAddins();
  host_->ClearNotifications();
  HRESULT reset = E_FAIL;
  std::thread worker([&] { reset = imanager()->ResetSession(); });
  worker.join();
  EXPECT_EQ(reset, S_OK);
  ASSERT_EQ(host_->NotificationIds(), (std::vector<long>{0x200E, 0x2003, 0x1015}));
  for (const dbgfake::Notification& n : host_->Notifications()) EXPECT_EQ(n.lockLevels, 0) << std::hex << n.id;

  manager().ConnectSessionAddins();
  host_->ClearNotifications();
  EXPECT_EQ(imanager()->ResetSession(), S_OK);
  ASSERT_FALSE(host_->Notifications().empty());
  for (const dbgfake::Notification& n : host_->Notifications()) EXPECT_GE(n.lockLevels, 1) << std::hex << n.id;
}

TEST_F(Notifications, ConditionalAddinsFollowTheSymbolsOfTheLoadedProgram) {
  VARIANT empty;
  VariantInit(&empty);
  Symbols() = {"present"};
  EXPECT_EQ(imanager()->OnNotify(0x2822, empty, empty), S_OK);

  EXPECT_EQ(addinHost_->calls, std::vector<std::string>{"Connect C:\\Zelt\\System\\Target_Dependent\\K.tlb 2"});
  const std::vector<dbgtest::Call> resources = a.Of("EventFunction").Calls();
  const auto set = std::find_if(resources.begin(), resources.end(),
                                [](const dbgtest::Call& c) { return c.name == "SetExtraEvents"; });
  ASSERT_NE(set, resources.end());
  EXPECT_EQ(set->args[0].lVal, 5);
  ASSERT_EQ(host_->NotificationIds(), std::vector<long>{0x2004});
  EXPECT_EQ(host_->Notifications()[0].firstType, VT_ARRAY | VT_UI4);
  EXPECT_EQ(host_->Notifications()[0].secondType, VT_I2);

  // The next program lacks the symbol: K goes, announced with its cookie.
  Symbols().clear();
  addinHost_->calls.clear();
  host_->ClearNotifications();
  a.ClearAll();
  EXPECT_EQ(imanager()->OnNotify(0x2822, empty, empty), S_OK);
  EXPECT_EQ(addinHost_->calls, std::vector<std::string>{"Disconnect 100"});
  ASSERT_EQ(host_->NotificationIds(), std::vector<long>{0x2005});
  EXPECT_EQ(host_->Notifications()[0].firstType, VT_UI4);
  EXPECT_EQ(host_->Notifications()[0].firstValue, 100u);
  EXPECT_TRUE(Saw("EventFunction", "SetExtraEvents"));
}

TEST_F(Notifications, TheSessionProfileIsAdoptedAsAListedOne) {
  ASSERT_EQ(imanager()->ReleaseSession(), S_OK);
  ASSERT_EQ(imanager()->CopyProfile(CComBSTR("C:\\work\\new.zdp")), S_OK);
  sandbox().writeFile("work/.keep", "");
  ASSERT_EQ(imanager()->WriteProfileString(CComBSTR(""), CComBSTR("S"), CComBSTR("K"), CComBSTR("v")), S_OK);
  host_->ClearNotifications();
  workspace_->calls.clear();
  a.ClearAll();
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x200A, empty, empty), S_OK);
  EXPECT_EQ(manager().SessionTable(), nullptr);
  ASSERT_EQ(manager().ProfileList().size(), 1u);
  EXPECT_EQ(manager().LoadedTable(), manager().ProfileList()[0].get());
  // The endian read first stores the defaults it looked for.
  EXPECT_EQ(sandbox().readFile("work/new.zdp"),
            "[S]\r\nK=v\r\n[Connection]\r\nEndian=-1\r\n[ConnectionTopdown]\r\nEndian=-1\r\n"
            "[Target]\r\nMaskConnectEndian=-1\r\n[Version]\r\nSignature=Orbel:ZDP:3.0\r\n");
  EXPECT_EQ(workspace_->calls, std::vector<std::string>{"AddProfile |C:\\work\\new.zdp|1"});
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2713, 0x1015, 0x2002, 0x2008}));
  EXPECT_FALSE(Saw("EventFunction", "OnDebugEvent"));
}

}  // namespace
}  // namespace phtest
