// The add-in shell: the connection sequence, the start-up binding and the
// objects handed out by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "addin/doctemplate.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "service_support.h"
#include "textdesk/dbglink.h"
#include "textdesk/shell.h"
#include "textdesk/sourceprofile.h"

namespace textdesk_test {
namespace {

class ShellTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    command = zc::MakeObject<textdesk::CCommand>();
  }
  void TearDown() override {
    command = nullptr;
    ServiceTest::TearDown();
  }
  // A partner object under the host name, answering its interface.
  zc::ComPtr<ScriptedObject> Offer(const std::string& name, const char* iid) {
    auto object = NewScripted();
    object->identities = {zc::MakeGuid(iid)};
    object->Answer("IsNotConnected", S_FALSE);
    host_->objects[name] = object.Get();
    return object;
  }
  void OfferAll() {
    Offer("CueHost.Service", "{6A101A05-360A-11D4-B712-0040264E7AF5}");
    for (const auto& [name, object] : server.Named()) host_->objects[name] = object;
    Offer("SymStore.Evaluate", "{23F4BA37-E819-11D3-A11F-080090000179}");
    Offer("SymStore.Omf", "{23F4BA33-E819-11D3-A11F-080090000179}");
    Offer("TreeDesk.Service", "{A79900B1-424F-11D4-B79C-000001002264}");
  }
  HRESULT Notify(LONG id) {
    VARIANT none{};
    return command->OnNotify(id, none, none);
  }

  zc::ComPtr<zc::ComObject<textdesk::CCommand>> command;
  ScriptedServer server;
};

TEST_F(ShellTest, StartupBindingRegistersTheDebuggerCommandsInOrder) {
  OfferAll();
  CDocument* mixed = mixedTmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(Notify(4108), S_OK);
  const auto& p = textdesk::Partners();
  EXPECT_TRUE(p.cueHost && p.manager && p.executionCommand && p.registerCommand && p.eventCommand && p.memoryCommand &&
              p.performanceCommand && p.evaluate && p.omf && p.fileView);
  ASSERT_GE(host_->log.size(), 18u + 6u);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(host_->log[static_cast<std::size_t>(i)].substr(0, 8), "command ") << i;
  EXPECT_EQ(host_->log[0].substr(0, 13), "command 39510");
  EXPECT_EQ(host_->log[18],
            "category Source 39510 39146 39294 39181 39183 39104 39103 39105 39106 39107 39108 "
            "39109 39161 39148 39150 39147 39149 39151");
  EXPECT_EQ(host_->log[19].substr(0, 13), "command 39173");
  const std::vector<std::string> rest(host_->log.begin() + 20, host_->log.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"button 59398 0", "button 59398 39173", "button 59398 39421",
                                            "command 39421 Delete All Breakpoints", "command 39467 Up Frame",
                                            "command 39468 Down Frame", "command 39469 Current Frame",
                                            "command 39568 Browse Box", "command 39569 Browse Functions",
                                            "category Call Stack 39467 39468 39469 39146 39568 39569",
                                            "category Breakpoint 39173 39421", "keys 9099"}));
  // The source service runs these itself, so the host must hand them back.
  EXPECT_EQ(host_->routed, (std::set<LONG>{39421, 39467, 39468, 39469, 39568, 39569}));
  // The event reached the source service and through it the documents.
  auto& events = static_cast<CRecordingDocument*>(mixed)->events;
  EXPECT_EQ(std::count(events.begin(), events.end(), 4108), 1);
}

TEST_F(ShellTest, WithoutADebuggerTheOtherPartnersStillBind) {
  Offer("CueHost.Service", "{6A101A05-360A-11D4-B712-0040264E7AF5}");
  Offer("SymStore.Omf", "{23F4BA33-E819-11D3-A11F-080090000179}");
  Offer("TreeDesk.Service", "{A79900B1-424F-11D4-B79C-000001002264}");
  CDocument* mixed = mixedTmpl->OpenDocumentFile(nullptr);
  EXPECT_EQ(Notify(4108), S_OK);
  const auto& p = textdesk::Partners();
  EXPECT_TRUE(p.cueHost && p.omf && p.fileView);
  EXPECT_FALSE(p.manager || p.executionCommand || p.evaluate);
  EXPECT_TRUE(host_->log.empty());
  EXPECT_FALSE(textdesk::IsTargetConnected());
  auto& events = static_cast<CRecordingDocument*>(mixed)->events;
  EXPECT_EQ(std::count(events.begin(), events.end(), 4108), 1);
  // A partner without its interface stays unbound.
  textdesk::Partners().Clear();
  Offer("PilotHubLib.Manager", "{00000000-0000-0000-0000-000000000001}");
  Notify(4108);
  EXPECT_FALSE(textdesk::Partners().manager);
}

TEST_F(ShellTest, ObjectsByName) {
  auto object = [this](const char* name, HRESULT& hr) {
    BSTR text = zo::BstrFromAnsi(name);
    IDispatch* out = nullptr;
    hr = command->get_Object(text, &out);
    SysFreeString(text);
    zc::ComPtr<IDispatch> held;
    held.Attach(out);
    return held;
  };
  HRESULT hr = E_FAIL;
  auto service = object("textdesk.SOURCESERVICE", hr);
  EXPECT_EQ(hr, S_OK);
  ASSERT_TRUE(service);
  zc::ComPtr<textdesk::ISourceService> typed;
  EXPECT_EQ(service->QueryInterface(textdesk::IID_ISourceService, reinterpret_cast<void**>(&typed)), S_OK);
  EXPECT_EQ(static_cast<textdesk::CSourceService*>(typed.Get()), command->Service());
  EXPECT_TRUE(object("SourceService", hr));
  EXPECT_FALSE(object("TextDesk.Other", hr));
  EXPECT_EQ(hr, S_FALSE);
  auto ext = object("TextDesk.ExtEditor", hr);
  EXPECT_EQ(hr, S_FALSE);
  ASSERT_TRUE(ext);
  CComVariant use;
  EXPECT_EQ(zo::Invoke(ext.Get(), "UseExternalEditor", DISPATCH_PROPERTYGET, {}, &use), S_OK);
  EXPECT_EQ(use.boolVal, VARIANT_FALSE);
  // The Command object hands out both interfaces of its objects.
  zc::ComPtr<textdesk::ISourceService> delegated;
  EXPECT_EQ(static_cast<zaddin::ICommand*>(command.Get())
                ->QueryInterface(textdesk::IID_ISourceService, reinterpret_cast<void**>(&delegated)),
            S_OK);
  EXPECT_EQ(delegated.Get(), typed.Get());
}

TEST_F(ShellTest, ConnectionRegistersTheEditorAndMakesTheTemplates) {
  auto connect = zc::MakeObject<textdesk::CConnect>();
  host_->menuCaptions = "Customize\noption";
  zaddin::State().app = nullptr;  // the fixture's pointer holds no reference
  host_->AddRef();
  ASSERT_EQ(connect->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), VARIANT_TRUE, 7), S_OK);
  // The colours loaded at connection are those the source tags read.
  EXPECT_EQ(TheSourceProFile().m_aBackColor.GetSize(), TheSourceProFile().m_nColorCount);
  EXPECT_GT(TheSourceProFile().m_aBackColor.GetSize(), 20);
  EXPECT_EQ(host_->Entries("bitmap").size(), 6u);
  EXPECT_EQ(host_->Entries("bitmap")[0], "bitmap 8240 39173 39300 39201 39421 39576");
  EXPECT_EQ(host_->Entries("keys"), std::vector<std::string>{"keys 9037"});
  EXPECT_EQ(host_->Entries("show"),
            (std::vector<std::string>{"show Source Window 1", "show Browse 0", "show User Command 0"}));
  EXPECT_EQ(host_->Entries("combo"), std::vector<std::string>{"combo 39568"});
  // "Option" is there already (no case): no second pop-up, 39208 goes in.
  EXPECT_TRUE(host_->Entries("popup").empty());
  EXPECT_EQ(host_->Entries("menu Tools|Option"), std::vector<std::string>{"menu Tools|Option 1 1024 39208"});
  // The editor options (in that menu) and the window bar's and F4/F6's
  // commands run in the source service: the host hands them back.
  for (const char* entry : {"command 39208 Editor Options", "command 39203 Back", "command 39204 Forward"})
    EXPECT_EQ(std::count(host_->log.begin(), host_->log.end(), entry), 1) << entry;
  EXPECT_EQ(host_->routed, (std::set<LONG>{39203, 39204, 39208}));
  ASSERT_TRUE(DocTemplates().source && DocTemplates().mixed && DocTemplates().currentPc);
  EXPECT_EQ(std::string(static_cast<CZeltBaseDocTemplate*>(DocTemplates().source)->GetTemplateName()), "10F001");
  EXPECT_EQ(std::string(static_cast<CZeltBaseDocTemplate*>(DocTemplates().currentPc)->GetTemplateName()), "10F003");
  EXPECT_EQ(connect->OnDisconnection(), S_OK);

  // A refused bitmap registration fails the first connection.
  host_->answer = FALSE;
  host_->AddRef();
  EXPECT_EQ(connect->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), VARIANT_TRUE, 7), S_FALSE);
  zaddin::State().app = host_.Get();
}

TEST_F(ShellTest, TargetConnectionSwitchesTheTraceCommands) {
  Notify(0x2000);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"command 39300 New Mixed Window", "command 39576 Current PC Window",
                                                  "keys 11498", "menu View 0 1024 39576", "menu View 0 1024 39300",
                                                  "category View 39300 39576"}));
  host_->log.clear();
  Notify(0x2001);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"remove 39300", "remove 39576"}));
  host_->log.clear();
  Notify(0x2002);
  EXPECT_EQ(host_->Entries("button"),
            (std::vector<std::string>{"button 59401 39576", "button 59401 0", "button 59401 39510"}));
  EXPECT_TRUE(host_->Entries("create").empty());
}

TEST_F(ShellTest, ProfileMenusRegisterCommandsAndInsertOneLevelDeep) {
  UseProfile(
      "[DozeRURA]\n"
      "MenuCount=4\n"
      "MenuType0=-2\nMenuString0=Edit\\nHidden\nMenuCommand0=500\nMenuMethod0=1\n"
      "MenuType1=2\nMenuString1=Edit\\n-\nMenuCommand1=0\nMenuMethod1=0\n"
      "MenuType2=3\nMenuString2=Edit\\nFormat\nMenuCommand2=501\nMenuMethod2=0\n"
      "MenuType3=1\nMenuString3=Edit\\nMore\\nDeep\nMenuCommand3=502\nMenuMethod3=0\n");
  auto connect = zc::MakeObject<textdesk::CConnect>();
  zaddin::State().app = nullptr;
  host_->AddRef();
  ASSERT_EQ(connect->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), VARIANT_FALSE, 7), S_OK);
  EXPECT_TRUE(host_->Entries("bitmap").empty());  // not the first connection
  // Each entry in turn: its command, then its place in the menu.
  const std::vector<std::string> first(host_->log.begin(), host_->log.begin() + 5);
  EXPECT_EQ(first, (std::vector<std::string>{"command 500 Hidden", "menu Edit 2 3072 0", "command 501 Format",
                                             "menu Edit 3 1024 501", "command 502 Deep"}));
  EXPECT_EQ(host_->Entries("menu Edit").size(), 2u);
  connect->OnDisconnection();
  zaddin::State().app = host_.Get();
}

}  // namespace
}  // namespace textdesk_test
