// The build-settings add-in as the host and the project service see it:
// connection with and without its partners, the objects it hands out,
// the dialog's OK and Cancel, and the two members of the Vorn service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "faulthelp.h"
#include "recordinghelp.h"
#include "objects.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "optdeck.h"
#include "res/res.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/dialog.h"
#include "win/module.h"

namespace {

using settingstest::RecordingHelp;
using settingstest::ShownBox;

HINSTANCE VornResources() {
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckRES.DLL");
  return module;
}

std::string ResourceText(UINT id) {
  std::string text;
  zres::LoadText(VornResources(), id, text);
  return text;
}

class OptDeckService : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(settings::kVornVariant);
    settings::SetResourceModule(VornResources());
    host = zc::MakeObject<dbgfake::FakeHost>();
    help = zc::MakeObject<RecordingHelp>();
    projhub::IService* project = nullptr;
    ASSERT_TRUE(SUCCEEDED(projhub::CService::CreateComObject(nullptr, zc::IidOf<projhub::IService>(),
                                                             reinterpret_cast<void**>(&project))));
    projectService.Attach(project);
    connect = zc::MakeObject<settings::CConnect>();
    command = zc::MakeObject<settings::CCommand>();
  }
  void TearDown() override {
    if (connected) connect->OnDisconnection();
    settings::SetResourceModule(HINSTANCE());
    settings::SetCurrentVariant(settings::kKavelVariant);
    zt::SandboxTest::TearDown();
  }
  HRESULT Connect() {
    IUnknown* app = nullptr;
    host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&app));
    const HRESULT hr = connect->OnConnection(app, VARIANT_TRUE, 1);
    connected = hr == S_OK;
    return hr;
  }
  void OfferPartners(bool withHelp) {
    host->SetObject("ProjHub.Service", projectService.Get());
    if (withHelp) host->SetObject("FaultHelp.Service", help.Get());
  }
  IDispatch* Object(const char* name, HRESULT* hr = nullptr) {
    BSTR text = zo::BstrFromAnsi(name);
    IDispatch* object = nullptr;
    const HRESULT answer = command->get_Object(text, &object);
    SysFreeString(text);
    if (hr) *hr = answer;
    return object;
  }

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<RecordingHelp>> help;
  zc::ComPtr<projhub::IService> projectService;
  zc::ComPtr<zc::ComObject<settings::CConnect>> connect;
  zc::ComPtr<zc::ComObject<settings::CCommand>> command;
  bool connected = false;
};

TEST_F(OptDeckService, ConnectsOnlyWithBothPartners) {
  OfferPartners(false);
  EXPECT_EQ(Connect(), S_FALSE);
  EXPECT_EQ(settings::ProjectService(), nullptr);
  OfferPartners(true);
  EXPECT_EQ(Connect(), S_OK);
  EXPECT_NE(settings::ProjectService(), nullptr);
  EXPECT_NE(settings::MessageHelpService(), nullptr);
}

TEST_F(OptDeckService, HandsOutServiceAndVersionByName) {
  OfferPartners(true);
  ASSERT_EQ(Connect(), S_OK);
  for (const char* name : {"optdeck.SERVICE", "Service", "OptDeck.Version"}) {
    IDispatch* object = Object(name);
    EXPECT_NE(object, nullptr) << name;
    if (object) object->Release();
  }
  HRESULT hr = E_FAIL;
  EXPECT_EQ(Object("OptDeck.Connect", &hr), nullptr);
  EXPECT_EQ(hr, S_OK);
}

// Each add-in's Version object, handed out by name or made by its class id,
// answers its own IVersion identity as well as the suite's.
TEST_F(OptDeckService, EachVersionObjectAnswersItsOwnInterfaceIdentity) {
  struct Case {
    const settings::AddinVariant* variant;
    const char* name;
    IID version;
  } cases[] = {
      {&settings::kKavelVariant, "OptDeckKavel.Version", zc::MakeGuid("{7C0A4A63-92D7-4315-8038-1139D89A4BE4}")},
      {&settings::kQuorVariant, "OptDeckQuor.Version", zc::MakeGuid("{C720EAD1-58AB-11D4-B7CA-77E35004F835}")},
      {&settings::kVornVariant, "OptDeck.Version", zc::MakeGuid("{C720EAD1-58AB-11D4-B7CA-000001002264}")},
  };
  OfferPartners(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::SetCurrentVariant(*c.variant);
    ASSERT_EQ(Connect(), S_OK);
    auto answers = [&](IUnknown* object) {
      for (const IID& iid : {c.version, zaddin::IID_IVersion}) {
        zaddin::IVersion* version = nullptr;
        ASSERT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(&version)), S_OK);
        LONG ms = 0, ls = 0;
        EXPECT_EQ(version->GetFileVersion(&ms, &ls), S_OK);
        EXPECT_EQ(ms, 0x00010000);
        version->Release();
      }
    };
    IDispatch* offered = Object(c.name);
    ASSERT_NE(offered, nullptr);
    answers(offered);
    offered->Release();
    const zc::ServerInfo& server = settings::VariantServerInfo(*c.variant);
    for (std::size_t i = 0; i < server.classCount; ++i) {
      if (server.classes[i].clsid != c.variant->clsidVersion) continue;
      IUnknown* made = nullptr;
      ASSERT_EQ(server.classes[i].create(nullptr, IID_IUnknown, reinterpret_cast<void**>(&made)), S_OK);
      answers(made);
      made->Release();
    }
    connect->OnDisconnection();
    connected = false;
  }
}

TEST_F(OptDeckService, LacksNbOptionThroughDispatch) {
  OfferPartners(true);
  ASSERT_EQ(Connect(), S_OK);
  IDispatch* service = Object("OptDeck.Service");
  ASSERT_NE(service, nullptr);
  struct Case {
    const char* options;
    VARIANT_BOOL lacks;
  } cases[] = {{"-O1 -Nb2", VARIANT_FALSE}, {"-nb", VARIANT_TRUE}, {"", VARIANT_TRUE}, {"x-Nby", VARIANT_FALSE}};
  for (const Case& c : cases) {
    CComVariant text(c.options), result;
    ASSERT_EQ(zo::Invoke(service, "LacksNbOption", DISPATCH_METHOD, {text}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, c.lacks) << c.options;
  }
  service->Release();
}

TEST_F(OptDeckService, ShowNotSupportedAsksTheMessageHelp) {
  OfferPartners(true);
  ASSERT_EQ(Connect(), S_OK);
  zc::ComPtr<zc::ComObject<settings::CService>> service = zc::MakeObject<settings::CService>();
  EXPECT_EQ(service->ShowNotSupported(), S_OK);
  ASSERT_EQ(help->boxes.size(), 1u);
  const ShownBox& box = help->boxes[0];
  EXPECT_EQ(box.caption, ResourceText(7490));
  EXPECT_EQ(box.text, ResourceText(7482));
  EXPECT_FALSE(box.text.empty());
  EXPECT_EQ(box.owner, 0);
  EXPECT_EQ(box.style, 0x4030);
  EXPECT_EQ(box.helpId, 7482);
}

TEST_F(OptDeckService, KavelServiceHasOnlyShowBuildSettings) {
  settings::SetCurrentVariant(settings::kKavelVariant);
  zc::ComPtr<zc::ComObject<settings::CService>> service = zc::MakeObject<settings::CService>();
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(service->LacksNbOption(nullptr, &result), E_NOTIMPL);
  const zo::DispatchTable& table = settings::DispatchTableOf(static_cast<settings::IService*>(nullptr));
  EXPECT_EQ(table.funcs().size(), 1u);
}

TEST_F(OptDeckService, ShowBuildSettingsAnswersByTheButton) {
  OfferPartners(true);
  ASSERT_EQ(Connect(), S_OK);
  zc::ComPtr<zc::ComObject<settings::CService>> service = zc::MakeObject<settings::CService>();
  {
    zt::ModalHookScope hook([](HWND dialog) {
      EXPECT_NE(settings::DialogProjectData(), nullptr);
      zui::PressDialogButton(dialog, IDOK);
    });
    EXPECT_EQ(service->ShowBuildSettings(), S_OK);
  }
  EXPECT_EQ(settings::DialogProjectData(), nullptr);
  {
    zt::ModalHookScope hook([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
    EXPECT_EQ(service->ShowBuildSettings(), S_FALSE);
  }
}

TEST(OptDeckModule, OnlyKavelReadsMemoryModelsAtLoad) {
  settings::LibraryNameNc0 = "kept";
  settings::SetCurrentVariant(settings::kQuorVariant);
  settings::LoadMemoryModelStrings();
  EXPECT_EQ(settings::LibraryNameNc0.str(), "kept");
  settings::SetCurrentVariant(settings::kVornVariant);
  settings::LoadMemoryModelStrings();
  EXPECT_EQ(settings::LibraryNameNc0.str(), "kept");
  settings::SetCurrentVariant(settings::kKavelVariant);
  settings::LoadMemoryModelStrings();
  EXPECT_NE(settings::LibraryNameNc0.str(), "kept");
  settings::LibraryNameNc0.Empty();
}

TEST(OptDeckModule, MakeAbsolutePath) {
  struct Case {
    const char* base;
    const char* path;
    const char* out;
  } cases[] = {
      {"C:\\work\\app\\app.zbp", "D:\\lib\\a.lib", "D:\\lib\\a.lib"},
      {"C:\\work\\app\\app.zbp", "\\\\server\\share\\x", "\\\\server\\share\\x"},
      {"C:\\work\\app\\app.zbp", "\\tools\\x.exe", "C:\\tools\\x.exe"},
      {"C:\\work\\app\\app.zbp", "..\\lib\\.\\a.lib", "C:\\work\\lib\\a.lib"},
      {"C:\\work\\app\\app.zbp", "obj\\", "C:\\work\\app\\obj\\"},
      {"C:\\work\\app\\app.zbp", "out/prog.abs", "C:\\work\\app\\out\\prog.abs"},
      // A native absolute path is absolute already.
      {"C:\\work\\app\\app.zbp", "/home/me/out/prog.abs", "/home/me/out/prog.abs"},
      {"/home/me/app/app.zbp", "/opt/lib/a.lib", "/opt/lib/a.lib"},
      {"/home/me/app/app.zbp", "obj\\prog.abs", "/home/me/app/obj/prog.abs"},
  };
  for (const Case& c : cases) {
    CString out;
    EXPECT_TRUE(settings::MakeAbsolutePath(c.base, c.path, out));
    EXPECT_EQ(out.str(), c.out) << c.path;
  }
}

}  // namespace
