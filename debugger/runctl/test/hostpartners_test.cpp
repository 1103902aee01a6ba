// The add-in's binding of the host's objects: what it does without its
// partners and with the optional trigger-action object.
#include "../src/hostpartners.h"

#include <gtest/gtest.h>

#include "debuggerfakes/fakememory.h"
#include "doubles.h"

namespace {

using runctl_test::RecordingHost;
using runctl_test::RecordingTemplate;

TEST(HostPartnersTest, MissingPartnersAnswerQuietly) {
  auto host = zc::MakeObject<RecordingHost>();
  runctl::HostPartners partners(host.Get());
  EXPECT_FALSE(partners.Bind()) << "no workspace window service";
  EXPECT_FALSE(partners.DebuggerConnected());
  EXPECT_EQ(partners.ConnectActiveProfile(), S_FALSE);
  EXPECT_EQ(partners.ProfileInt("Program", "LoadFileSyncBuilder", 1), 1);
  EXPECT_TRUE(partners.ProfileString("Program", "LoadFile").empty());
  EXPECT_EQ(partners.StopBits(), 0);
  EXPECT_TRUE(partners.AllEvents().empty());
  EXPECT_FALSE(partners.StatementAddress("main.c", 1).has_value());
  EXPECT_FALSE(partners.AddRunPanes());
  EXPECT_EQ(partners.BuildProject(), S_FALSE) << "no file view: no build started";
  EXPECT_EQ(partners.FindProjectFile("main.c"), -1);
  EXPECT_TRUE(partners.SaveModifiedDocuments());
  LONG address = 0;
  EXPECT_FALSE(partners.ActiveSourceAddress(address));
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(partners.OneStepUpdating(&value), DISP_E_UNKNOWNNAME) << "not updating";
  unsigned long long time = 0;
  EXPECT_FALSE(partners.FileTime("/nonexistent/t.abs", time));
}

// A manager that only knows whether its profile has a file.
class ProfileManager : public zc::ComClass<ProfileManager, dbgfake::ManagerDefaults> {
 public:
  HRESULT untitled = S_FALSE;
  HRESULT IsProfileUntitled() override { return untitled; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

TEST(HostPartnersTest, AProfileWithoutAFileIsTheManagersAnswerOne) {
  auto host = zc::MakeObject<RecordingHost>();
  auto manager = zc::MakeObject<ProfileManager>();
  host->objects["PilotHubLib.Manager"] = manager.Get();
  runctl::HostPartners partners(host.Get());
  partners.Bind();
  EXPECT_TRUE(partners.ProfileUntitled());
  manager->untitled = S_OK;  // the active profile has its file
  EXPECT_FALSE(partners.ProfileUntitled());
  partners.Release();
}

TEST(HostPartnersTest, TriggerActionsOnlyWhenTheObjectExists) {
  auto host = zc::MakeObject<RecordingHost>();
  runctl::HostPartners partners(host.Get());
  partners.TriggerActions(true);  // absent: skipped
  RecordingTemplate trigger;
  host->objects["Trigger.TriggerAction"] = &trigger;
  partners.TriggerActions(true);
  partners.TriggerActions(false);
  EXPECT_EQ(trigger.calls, (std::vector<std::string>{"ReloadTriggerActions()", "ReleaseTriggerActions()"}));
  EXPECT_EQ(trigger.refs(), 1u);
}

TEST(HostPartnersTest, ProfileFileTypeUsesTheCookie) {
  auto host = zc::MakeObject<RecordingHost>();
  runctl::HostPartners partners(host.Get());
  partners.SetCookie(7);
  partners.ProfileFileType(true);
  partners.ProfileFileType(false);
  ASSERT_EQ(host->calls.size(), 2u);
  EXPECT_EQ(host->calls[0].rfind("AddOpenFileType(", 0), 0u);
  EXPECT_EQ(host->calls[0].substr(host->calls[0].size() - 5), ",2,7)");
  EXPECT_EQ(host->calls[1].substr(host->calls[1].size() - 3), ",7)");
}

}  // namespace
