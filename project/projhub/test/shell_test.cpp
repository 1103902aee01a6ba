// The add-in shell: connection, the objects it offers, its notifications,
// the partners it binds and the script interface's error reports.
#include <gtest/gtest.h>

#include "compilerunner/service.h"
#include "fakes.h"
#include "../../test/providerfake.h"
#include "faulthelp/service.h"
#include "objects.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "shell.h"
#include "testkit/sandbox.h"
#include "treedesk/service.h"
#include "versionvault/provider.h"
#include "win/module.h"

using namespace projhub;
using namespace projhubtest;

namespace {

// The static loads the resource module once for the whole run, and it stays loaded for all tests.
HINSTANCE ProjHubResources() {
  static HINSTANCE module = LoadLibraryA(PROJHUB_RES_MODULE);
  return module;
}

class ShellTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Comes before any connection, because the texts looked up by number are read from this
    // module.
    SetResourceModule(ProjHubResources());
    app.objects["Zelt.Workspace"] = &workspace;
  }
  void TearDown() override {
    // The command goes first, then the connection is ended and released. A test may have called
    // OnDisconnection already, so a second call must do no harm.
    if (command) command->Release();
    if (connect) {
      connect->OnDisconnection();
      connect->Release();
    }
    // The project data is shared by all tests, so a filter set by a notification has to be
    // removed.
    GetProjectData().m_strFamilyFilter.clear();
    zt::SandboxTest::TearDown();
  }

  // Creates the connection and connects it to the fake host. The object is kept even when
  // OnConnection refuses, so a test can still question it and TearDown can release it.
  HRESULT Connect() {
    EXPECT_TRUE(
        SUCCEEDED(CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect))));
    app.AddRef();  // the connection takes over this reference
    return connect->OnConnection(&app, VARIANT_TRUE, 0);
  }
  // Made on first use and then shared by all notifications and queries of a test.
  zaddin::ICommand* Command() {
    if (!command) CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command));
    return command;
  }
  // The default value is an empty VARIANT. Each notification must be answered with S_OK, which is
  // checked here for all callers.
  void Notify(LONG id, VARIANT v1 = VARIANT{}) {
    VARIANT empty;
    VariantInit(&empty);
    EXPECT_EQ(Command()->OnNotify(id, v1, empty), S_OK);
  }
  // The object get_Object answers for the name; NULL for none.
  IDispatch* Object(const char* name) {
    // Starts as a value that is neither null nor an object, so a null answer must really have been
    // written.
    IDispatch* object = reinterpret_cast<IDispatch*>(1);
    BSTR text = zo::BstrFromAnsi(name);
    EXPECT_EQ(Command()->get_Object(text, &object), S_OK);
    SysFreeString(text);
    // The reference is given back at once. The returned pointer is therefore borrowed and can be
    // used just as long as something else holds the object.
    if (object) object->Release();
    return object;
  }
  // Every partner offered by the host.
  void OfferPartners() {
    app.objects["CompileRunner.Service"] = &build;
    app.objects["TreeDesk.Service"] = &fileView;
    app.objects["LogPane.Service"] = &output;
    app.objects["VersionVault.Provider"] = &provider;
    app.objects["FaultHelp.Service"] = &help;
    app.objects["CueHost.Service"] = &script;
  }
  // What was asked of the host after the connection.
  std::vector<std::string> AskedSinceConnect() {
    // The first entry is the workspace request made by Connect, so this needs a connection first.
    // The list is cut back to that entry, and the next call sees new requests alone.
    std::vector<std::string> names(app.asked.begin() + 1, app.asked.end());
    app.asked.resize(1);
    return names;
  }

  FakeApplication app;
  FakeWorkspace workspace;
  // Each fake partner is given the one interface it stands for, which lets a test offer an object
  // of the wrong kind.
  FakePartner build{compilerunner::IID_IService};
  FakePartner fileView{treedesk::IID_IService};
  FakeLogPane output;
  FakeProvider provider;
  FakePartner help{faulthelp::IID_IService};
  FakeCueHost script;
  zaddin::IConnect* connect = nullptr;
  zaddin::ICommand* command = nullptr;
};

TEST_F(ShellTest, ConnectionNeedsTheHostsWorkspaceObject) {
  app.objects.erase("Zelt.Workspace");
  EXPECT_EQ(Connect(), S_FALSE);
  BSTR type = nullptr;
  // A refused connection still leaves the object able to tell its server type.
  ASSERT_EQ(connect->QueryServerType(&type), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(type), "COMPONENT");
  SysFreeString(type);
}

TEST_F(ShellTest, ObjectsAreOfferedByTheirLastNamePart) {
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(app.asked.front(), "Zelt.Workspace");
  // The cast picks the interface part of the fake, whose address is the one the connection stores.
  EXPECT_EQ(GetProjectData().m_pWorkspace, static_cast<zelt::IWorkspace*>(&workspace));
  IDispatch* service = Object("projhub.SERVICE");
  ASSERT_NE(service, nullptr);
  // Case and the part before the dot do not matter, and the same object is returned each time.
  EXPECT_EQ(Object("Service"), service);
  IService* typed = nullptr;
  ASSERT_EQ(service->QueryInterface(IID_IService, reinterpret_cast<void**>(&typed)), S_OK);
  typed->Release();
  EXPECT_NE(Object("ProjHub.Project"), nullptr);
  EXPECT_NE(Object("ProjHub.Version"), nullptr);
  EXPECT_EQ(Object("ProjHub.Other"), nullptr);
}

TEST_F(ShellTest, StartUpBindsThePartnersInOrderAndRefreshesTwoOfThem) {
  OfferPartners();
  ASSERT_EQ(Connect(), S_OK);
  Notify(0x100C);
  EXPECT_EQ(AskedSinceConnect(),
            (std::vector<std::string>{"CompileRunner.Service", "TreeDesk.Service", "LogPane.Service",
                                      "VersionVault.Provider", "FaultHelp.Service", "CueHost.Service"}));
  for (IUnknown* partner : Shell().partners) EXPECT_NE(partner, nullptr);
  Notify(0x100C);
  // The second start-up keeps four partners and fetches these two again. The old reference must be
  // released then, or the counts below would be 2.
  EXPECT_EQ(AskedSinceConnect(), (std::vector<std::string>{"LogPane.Service", "FaultHelp.Service"}));
  // One reference each, also for the ones fetched again.
  EXPECT_EQ(output.Held(), 1);
  EXPECT_EQ(help.Held(), 1);

  // Disconnecting empties every slot and gives back the references, the workspace's included.
  connect->OnDisconnection();
  for (IUnknown* partner : Shell().partners) EXPECT_EQ(partner, nullptr);
  EXPECT_EQ(output.Held(), 0);
  EXPECT_EQ(build.Held(), 0);
  EXPECT_EQ(workspace.Held(), 0);
  EXPECT_EQ(GetProjectData().m_pWorkspace, nullptr);
}

TEST_F(ShellTest, AMissingOrWrongPartnerIsSkipped) {
  OfferPartners();
  app.objects.erase("TreeDesk.Service");
  FakePartner wrong{faulthelp::IID_IService};
  app.objects["CompileRunner.Service"] = &wrong;  // does not answer the build service's interface
  ASSERT_EQ(Connect(), S_OK);
  Notify(0x100C);
  EXPECT_EQ(Shell().partners[kBuildService], nullptr);
  EXPECT_EQ(Shell().partners[kFileView], nullptr);
  EXPECT_NE(Shell().partners[kOutput], nullptr);
  EXPECT_NE(Shell().partners[kScriptHost], nullptr);
  // The object was fetched but did not answer the needed interface, so its reference has to be
  // given back.
  EXPECT_EQ(wrong.Held(), 0);
  // Unbound ones are asked again at the next start-up notification.
  AskedSinceConnect();
  Notify(0x100C);
  EXPECT_EQ(AskedSinceConnect(), (std::vector<std::string>{"CompileRunner.Service", "TreeDesk.Service",
                                                           "LogPane.Service", "FaultHelp.Service"}));
}

TEST_F(ShellTest, ScriptErrorsGoToTheOutputWindowAndTheScriptHost) {
  OfferPartners();
  ASSERT_EQ(Connect(), S_OK);
  Notify(0x100C);
  const std::string text = LoadResourceText(5056);
  ASSERT_FALSE(text.empty());
  ReportProjectErrorById(0x1114, 5056);
  ASSERT_EQ(output.messages.size(), 1u);
  // The code 0x1114 is shown as 40041114, and the text is the one stored under 5056.
  EXPECT_EQ(output.messages[0], LoadResourceText(13702) + "|0|40041114|" + text + "|ProjHub");
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], "ProjHub|" + text + "|0|0|40041114|0");
  EXPECT_EQ(script.classes[0], IID_IProject);
  // Only the low 16 bits of the code count.
  ReportProjectError(0x40031103, "gone");
  EXPECT_EQ(output.messages[1], LoadResourceText(13702) + "|0|40041103|gone|ProjHub");
}

TEST_F(ShellTest, ScriptErrorsWithoutPartnersAreDropped) {
  // Without the start-up notification no partner is bound, so the report has nowhere to go and
  // must not fail.
  ASSERT_EQ(Connect(), S_OK);
  ReportProjectErrorById(0x1114, 5056);
  EXPECT_TRUE(output.messages.empty());
  EXPECT_TRUE(script.messages.empty());
}

TEST_F(ShellTest, NotificationsSetTheTargetFlagAndTheFamilyFilter) {
  ASSERT_EQ(Connect(), S_OK);
  Notify(0x2000);
  EXPECT_TRUE(Shell().targetConnected);
  Notify(0x2001);
  EXPECT_FALSE(Shell().targetConnected);

  VARIANT family;
  VariantInit(&family);
  family.vt = VT_BSTR;
  family.bstrVal = zo::BstrFromAnsi("Quor");
  Notify(0x3040, family);
  // Cleared before the check, so the filter must hold its own copy of the text.
  VariantClear(&family);
  EXPECT_EQ(GetProjectData().m_strFamilyFilter, "Quor");
  // A value that is no string leaves the filter; the end notification
  // clears the companion tree's table only.
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 3;
  Notify(0x3040, number);
  // Puts one entry into the table, so that the count of 0 after the next notification shows it was
  // emptied.
  GetProjectData().m_trees[0].Add(HTREEITEM(7u), "C:\\x.c");
  Notify(0x3041);
  EXPECT_EQ(GetProjectData().m_strFamilyFilter, "Quor");
  EXPECT_EQ(GetProjectData().m_trees[0].GetCount(), 0u);
  // Unknown notifications are never vetoed.
  Notify(0x4242);
}

}  // namespace
