// VersionVault's add-in shell: the objects it offers, the provider client's
// start and the partners it binds once the host has started.
#include "addin/hostservice.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "vault.h"

namespace versionvault {

namespace {

// Connects the add-in to its host in two stages and describes its COM classes to the server.
// Connecting starts the provider client and creates the two offered objects; the partner services
// are bound later, when the startup notification arrives. Both stages keep their pointers in the
// one VaultShell, which disconnecting empties.
constexpr LONG kNotifyStartupDone = 4108;

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{34449EFE-6C26-11D4-B7E9-000001002264}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{34449F02-6C26-11D4-B7E9-000001002264}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{99995F79-6C27-11D4-B7E9-000001002264}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{99995F72-6C27-11D4-B7E9-000001002264}");
inline constexpr CLSID CLSID_Provider = zc::MakeGuid("{597E2914-0192-11D5-B8B8-000001002264}");
inline constexpr IID LIBID_VersionVault = zc::MakeGuid("{7DEA0651-6C26-11D4-B7E9-000001002264}");

}  // namespace

// The instance is built on the first call and shared by all later ones; its pointers start as
// null.
VaultShell& VaultShell::Get() {
  static VaultShell shell;
  return shell;
}

HRESULT ConnectShell(zaddin::IApplication*, bool, LONG) {
  CWnd* main = AfxGetMainWnd();
  // Without a main window the client starts with a null owner handle.
  CCmdScc::Get().Start(main ? main->GetSafeHwnd() : HWND());
  VaultShell& shell = VaultShell::Get();
  // Objects held from an earlier connect are dropped before the pointers are overwritten, so
  // connecting again does not leave them behind.
  zaddin::DropHeld(shell.provider);
  zaddin::DropHeld(shell.service);
  shell.provider = zaddin::MakeOffered<CProvider, IProvider>("Provider");
  shell.service = zaddin::MakeOffered<CService, IService>("Service");
  return shell.provider && shell.service ? S_OK : S_FALSE;
}

// Also drops the three partners that CommandNotify bound, not just the objects ConnectShell made.
void DisconnectShell() {
  VaultShell& shell = VaultShell::Get();
  zaddin::DropHeld(shell.project);
  zaddin::DropHeld(shell.service);
  zaddin::DropHeld(shell.provider);
  zaddin::DropHeld(shell.help);
  zaddin::DropHeld(shell.output);
}

namespace {

HRESULT CommandNotify(LONG id, const VARIANT&, const VARIANT&) {
  if (id != kNotifyStartupDone) return S_OK;
  VaultShell& shell = VaultShell::Get();
  // The project service is bound afresh on each startup notification, while help and output are
  // bound only if still null.
  zaddin::DropHeld(shell.project);
  shell.project = zaddin::BindHostObject<projhub::IService>("ProjHub.Service", projhub::IID_IService);
  if (!shell.help)
    shell.help = zaddin::BindHostObject<faulthelp::IService>("FaultHelp.Service", faulthelp::IID_IService);
  if (!shell.output)
    shell.output = zaddin::BindHostObject<logpane::IService>(logpane::kServiceObjectName, logpane::IID_IService);
  // The result is S_OK even when a bind gave null, so code using these pointers must allow for
  // that.
  return S_OK;
}

}  // namespace

// The extern declaration in the header gives this const object external linkage, which lets it
// serve as the template argument of CCommand.
const zaddin::CommandHooks kCommandHooks = {.notify = CommandNotify};

namespace {

// Pairs each class with its CLSID and name. Clients find a class by its CLSID, so a changed value
// cuts off existing registrations.
const zc::ClassEntry kVersionVaultClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"),    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
    zc::ClassOf<CProvider>(CLSID_Provider, "Provider"),
};

}  // namespace

const zc::ServerInfo kVersionVaultServer =
    zc::MakeServerInfo("VersionVault", LIBID_VersionVault, kVersionVaultClasses, "VersionVault Type Library");

}  // namespace versionvault
