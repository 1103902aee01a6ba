// The settings sheet, the provider setup dialog and the add-in shell.
#include "debuggerfakes/fakehost.h"
#include "mfc/propsheet.h"
#include "oleaut/ccomvariant.h"
#include "ui/commctrl.h"
#include "ui/dialog.h"
#include "vault_fixture.h"
#include "win/profile.h"

namespace vaulttest {
namespace {

using versionvault::StringList;

std::string Ini(const std::string& file) {
  char value[260] = {};
  GetPrivateProfileStringA("Arcive", "ArcivePath", "<none>", value, sizeof value, file.c_str());
  return value;
}

// The active page of the sheet whose window the hook received.
HWND ActivePage(HWND sheet) {
  // Only a window that MFC already knows gives a sheet here. For any other, or when no page is
  // active, the result is a null handle.
  auto* wnd = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
  return wnd && wnd->GetActivePage() ? wnd->GetActivePage()->GetSafeHwnd() : HWND();
}

class VaultSettingsTest : public VaultTest {
 protected:
  void SetUp() override {
    VaultTest::SetUp();
    // The table answers by code: 52 gives the workspace name, 53 its file, 2 the project list with
    // a semicolon after each name, and 50 a project's file. The workspace entries are stored under
    // an empty project name.
    project_.answers[{52, ""}] = "ws";
    project_.answers[{53, ""}] = "C:\\w\\ws.zws";
    project_.answers[{2, ""}] = "A;B;";
    project_.answers[{50, "A"}] = "C:\\w\\A\\A.zpr";
    project_.answers[{50, "B"}] = "C:\\w\\B\\B.zpr";
    // Writing a placeholder creates the project folder, so that the settings files can be written
    // there.
    sandbox().writeFile("w/A/.keep", "");
    sandbox().writeFile("w/B/.keep", "");
    service_ = zc::MakeObject<versionvault::CService>();
  }
  zc::ComPtr<zc::ComObject<versionvault::CService>> service_;
};

TEST_F(VaultSettingsTest, OkWritesEverySettingsFileWithTheTypedPath) {
  std::vector<std::string> labels;
  zt::ModalHookScope hook([&](HWND sheet) {
    HWND page = ActivePage(sheet);
    HWND tree = GetDlgItem(page, 5200);
    // Tree handles travel as 32-bit values. Casting through uint32_t fills the upper half with
    // zeros when they are widened to a message parameter.
    HTREEITEM root = HTREEITEM(static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
    HTREEITEM a = HTREEITEM(static_cast<std::uint32_t>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(static_cast<std::uint32_t>(root)))));
    HTREEITEM b = HTREEITEM(static_cast<std::uint32_t>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(static_cast<std::uint32_t>(a)))));
    for (HTREEITEM item : {root, a, b}) {
      char text[64] = {};
      TVITEMA tv{};
      tv.mask = TVIF_TEXT;
      tv.hItem = item;
      tv.pszText = text;
      tv.cchTextMax = sizeof text;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
      labels.push_back(text);
    }
    // The path field belongs to the selected item, so B must be selected before its path is typed.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(static_cast<std::uint32_t>(b)));
    SetDlgItemTextA(page, 5201, "C:\\arc\\B");
    // Going to the workspace item keeps B's path.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(static_cast<std::uint32_t>(root)));
    char shown[64] = {};
    GetDlgItemTextA(page, 5201, shown, sizeof shown);
    EXPECT_STREQ(shown, "");
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ(service_->ShowSettings(), S_OK);
  EXPECT_EQ(labels, (StringList{"ws", "A", "B"}));
  EXPECT_EQ(Ini("C:\\w\\ws.ZWA"), "");
  EXPECT_EQ(Ini("C:\\w\\A\\A.ZBA"), "");
  EXPECT_EQ(Ini("C:\\w\\B\\B.ZBA"), "C:\\arc\\B");
  StringList commands;
  versionvault::ReadCommands(commands);
  EXPECT_EQ(commands, versionvault::LoadDefaultCommands());
}

TEST_F(VaultSettingsTest, DefaultThenCancelLeavesTheStoredCommands) {
  versionvault::WriteCommands({"a", "b", "c", "d", "e"});
  zt::ModalHookScope hook([&](HWND sheet) {
    auto* wnd = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
    ASSERT_TRUE(wnd);
    // A property page gets its window when it is first activated, so the commands page is made
    // active before its fields are read.
    wnd->SetActivePage(1);
    HWND page = ActivePage(sheet);
    char shown[64] = {};
    GetDlgItemTextA(page, 5205, shown, sizeof shown);
    EXPECT_STREQ(shown, "a");
    // The button fills the fields only. The stored commands stay "a" to "e" until OK, and Cancel
    // also writes no settings file.
    zui::PressDialogButton(page, 5204);
    GetDlgItemTextA(page, 5205, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), versionvault::VaultText(5210));
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(service_->ShowSettings(), S_OK);
  StringList commands;
  versionvault::ReadCommands(commands);
  EXPECT_EQ(commands, (StringList{"a", "b", "c", "d", "e"}));
  EXPECT_FALSE(sandbox().exists("w/ws.ZWA"));
}

TEST_F(VaultSettingsTest, SetupDialogEnablesByCooperationAndLogonAndStoresOnOk) {
  std::vector<bool> enabled;
  zt::ModalHookScope hook([&](HWND dialog) {
    const auto state = [&] {
      // Each call adds three values in this order, so the nine results read as three groups: only
      // the first control enabled by default, none without cooperation, and all three with logon
      // unticked.
      for (int id : {5207, 5208, 5209}) enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
    };
    state();  // defaults: cooperate and logon ticked
    CheckDlgButton(dialog, 21004, BST_UNCHECKED);
    // CheckDlgButton changes the box without notifying the dialog, so the click message is sent by
    // hand to make it update the other controls.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(21004, BN_CLICKED), 0);
    state();
    // No message follows this change. The notification for 5207 below has to work out all three
    // controls from both boxes.
    CheckDlgButton(dialog, 21004, BST_CHECKED);
    CheckDlgButton(dialog, 5207, BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5207, BN_CLICKED), 0);
    state();
    SetDlgItemTextA(dialog, 5208, "smith");
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(versionvault::ShowSetupDialog(), IDOK);
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, false, false, true, true, true}));
  const versionvault::ProviderSettings stored = versionvault::ReadProviderSettings();
  EXPECT_EQ(stored.logon, 0u);
  EXPECT_EQ(stored.user, "smith");
  // The running client takes over the new user at once, without a restart.
  EXPECT_EQ(versionvault::CCmdScc::Get().user(), "smith");
}

TEST_F(VaultSettingsTest, ConnectionSurvivesAMissingProviderAndOffersTheObjects) {
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  auto connect = zc::MakeObject<versionvault::CConnect>();
  auto command = zc::MakeObject<versionvault::CCommand>();
  host->AddRef();
  ASSERT_EQ(connect->OnConnection(host.Get(), VARIANT_TRUE, 3), S_OK);
  IDispatch* object = nullptr;
  // The case of "provider" does not matter in the lookup, whereas a name that is not known gives
  // S_OK with a null object, so callers must check the pointer as well as the result.
  CComBSTR lower("VersionVault.provider"), other("VersionVault.Other");
  EXPECT_EQ(command->get_Object(lower.m_str, &object), S_OK);
  ASSERT_TRUE(object);
  IUnknown* provider = nullptr;
  // The query adds a reference of its own, so the provider and the object are released separately.
  EXPECT_EQ(object->QueryInterface(versionvault::IID_IProvider, reinterpret_cast<void**>(&provider)), S_OK);
  VARIANT_BOOL active = VARIANT_TRUE;
  static_cast<versionvault::IProvider*>(provider)->get_IsActive(&active);
  EXPECT_EQ(active, VARIANT_FALSE);
  provider->Release();
  object->Release();
  object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(command->get_Object(other.m_str, &object), S_OK);
  EXPECT_EQ(object, nullptr);
  // Start-up binds the message-help service when the host has one.
  host->SetObject("FaultHelp.Service", nullptr);
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(command->OnNotify(4108, empty, empty), S_OK);
  EXPECT_EQ(connect->OnDisconnection(), S_OK);
  // Disconnecting has to clear the shell's service pointer, as the shell itself stays in place
  // afterwards.
  EXPECT_EQ(versionvault::VaultShell::Get().service, nullptr);
}

}  // namespace
}  // namespace vaulttest
