// The add-in framework: the entry point that loads the add-in's resource
// library, the Connect and Command skeletons every add-in derives from,
// the Version object and the help chooser.
//
// An add-in writes
//
//   HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
//   void DisconnectShell();
//   using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;
//   class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> { ... };
//   const zc::ClassEntry kClasses[] = {
//       zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
//       zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
//       zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"), ...};
//   const zc::ServerInfo kServer = zc::MakeServerInfo("Name", LIBID_Name, kClasses);
//   ZELT_ADDIN_MODULE(kServer)
//
// The framework is a static library: each add-in keeps its own state.
#pragma once

#include <string>
#include <string_view>

#include "addin/interfaces.h"
#include "com/server.h"
#include "win/module.h"

namespace zaddin {

// The add-in's own module and its resource library (the module itself
// when "<path without extension>RES.DLL" could not be loaded).
HMODULE AddinModule();
HINSTANCE AddinResourceHandle();
// The entry point's work: process attach loads the resource library
// (FALSE: the library is not loaded); detach ends the module.
BOOL AddinProcessAttach(HINSTANCE self);
void AddinProcessDetach();
// Loads a string of the resource library ("" when it has none).
std::string LoadAddinString(UINT id);
// The menu text of a command that opens one of several numbered windows:
// the string id followed by the number of the window it opens, as the
// window's caption shows it ("&Memory[1]"); without one (-1) the string.
std::string NumberedWindowText(UINT id, int number);

// The connection state, held by the add-in's module.
struct AddinState {
  IApplication* app = nullptr;  // counted; set while connected
  LONG cookie = -1;             // never cleared
};
AddinState& State();

// The objects the add-in offers by name through ICommand::get_Object
// ("Service", "Version", "FontColor" and its own).  Offering keeps a
// reference; WithdrawObjects releases them all.
void OfferObject(std::string_view name, IDispatch* object);
IDispatch* FindObject(std::string_view name);  // no reference added
void WithdrawObjects();

// Notification id with empty values to the add-ins through the host;
// the host's answer (0 without an application).
inline LONG NotifyAddins(IApplication* app, LONG id) {
  LONG result = 0;
  if (!app) return result;
  VARIANT empty;
  VariantInit(&empty);
  app->CallNotify(id, empty, empty, 0, &result);
  return result;
}

// The Connect object.  OnConnection takes over the counted reference pUnk,
// asks it for IApplication (S_FALSE at once without it), keeps that and
// the cookie, offers a Version object, then runs ConnectAddin; anything but S_OK undoes the connection and
// answers S_FALSE.  OnDisconnection runs DisconnectAddin, then releases
// the offered objects and the application.
class ConnectBase : public zo::DispatchImpl<IConnect> {
 public:
  HRESULT OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) override;
  HRESULT OnDisconnection() override;
  HRESULT QueryServerType(BSTR* ppServerType) override;

 protected:
  ~ConnectBase() = default;
  // "ADDIN" or "COMPONENT".
  virtual const char* ServerType() const = 0;
  // Fetch partners, create own objects, register commands and menus.
  virtual HRESULT ConnectAddin(IApplication* app, bool first, LONG cookie) = 0;
  // Close windows and release partners.
  virtual void DisconnectAddin() {}
};

// How the host lists an add-in's server.
enum class ServerKind { Addin, Component };

inline void NothingToDisconnect() {}

// The Connect object of an add-in whose connection work is two functions of
// its own: Connect runs as ConnectAddin, Disconnect as DisconnectAddin.
template <ServerKind Kind, HRESULT (*Connect)(IApplication* app, bool first, LONG cookie),
          void (*Disconnect)() = NothingToDisconnect>
class ConnectOf : public zc::ComClass<ConnectOf<Kind, Connect, Disconnect>, ConnectBase> {
 protected:
  const char* ServerType() const override { return Kind == ServerKind::Addin ? "ADDIN" : "COMPONENT"; }
  HRESULT ConnectAddin(IApplication* app, bool first, LONG cookie) override { return Connect(app, first, cookie); }
  void DisconnectAddin() override { Disconnect(); }
};

// The offered object named by the text after the first "." of progId (no
// case), counted, in *object; S_OK, with null when none is offered.
HRESULT OfferedObject(BSTR progId, IDispatch** object);

// The Command object.  get_Object answers OfferedObject; OnCommand and
// QueryCmdUI hand the add-in's own ids to the hooks.
class CommandBase : public zo::DispatchImpl<ICommand> {
 public:
  HRESULT OnNotify(LONG lFunc, VARIANT v1, VARIANT v2) override;
  HRESULT get_Object(BSTR bstrProgID, IDispatch** pVal) override;
  HRESULT OnCommand(LONG nID) override;
  HRESULT QueryCmdUI(LONG nID, LONG* cmduif, BSTR* ppText) override;

 protected:
  ~CommandBase() = default;
  virtual HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2);
  virtual void Command(LONG id);
  // flags start at 0; text is set only with the 0x20 bit.
  virtual void CommandUI(LONG id, LONG& flags, std::string& text);
};

// The work of an add-in's Command object as functions of its own; where
// one is null, the Command object does its own work:
//
//   extern const zaddin::CommandHooks kCommandHooks;
//   using CCommand = zaddin::CommandOf<kCommandHooks>;
//   const zaddin::CommandHooks kCommandHooks = {.notify = Notify, .command = Command};
struct CommandHooks {
  HRESULT (*object)(BSTR name, IDispatch** object) = nullptr;  // get_Object
  HRESULT (*notify)(LONG id, const VARIANT& v1, const VARIANT& v2) = nullptr;
  void (*command)(LONG id) = nullptr;
  void (*commandUI)(LONG id, LONG& flags, std::string& text) = nullptr;
};

template <const CommandHooks& Hooks>
class CommandOf : public zc::ComClass<CommandOf<Hooks>, CommandBase> {
 public:
  HRESULT get_Object(BSTR name, IDispatch** object) override {
    return Hooks.object ? Hooks.object(name, object) : CommandBase::get_Object(name, object);
  }

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override {
    return Hooks.notify ? Hooks.notify(id, v1, v2) : CommandBase::Notify(id, v1, v2);
  }
  void Command(LONG id) override { Hooks.command ? Hooks.command(id) : CommandBase::Command(id); }
  void CommandUI(LONG id, LONG& flags, std::string& text) override {
    Hooks.commandUI ? Hooks.commandUI(id, flags, text) : CommandBase::CommandUI(id, flags, text);
  }
};

// Answer bits of QueryCmdUI.
enum : LONG {
  CMDUI_ENABLE = 0x01,
  CMDUI_CHECK = 0x02,
  CMDUI_UNCHECK = 0x04,
  CMDUI_RADIO = 0x08,
  CMDUI_UNRADIO = 0x10,
  CMDUI_TEXT = 0x20,
};

// The add-in's own version record: its product (or file) version's two
// words, 1.0 and 1 without one.
HRESULT AddinVersion(LONG* ms, LONG* ls, bool product);

// The Version object: the product version of the add-in's version record,
// 1.0.0.1 without one; an empty VersionInfo.
class CVersion : public zc::ComClass<CVersion, zo::DispatchImpl<IVersion>> {
 public:
  HRESULT GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) override;
  HRESULT get_VersionInfo(BSTR* pVal) override;
};

// A text member of a service called by name without arguments: the text
// it answers as its value, or, where the service declares the text as an
// out argument (the file view's GetCPU and GetCPUName), through that.
// "" when the call fails (and *answered, when given, false).
std::string CallTextMember(IDispatch* service, const char* member, bool* answered = nullptr);

// The help topic text for the active project's CPU family:
// "<family help file>::\" + topic, the topic alone for an unknown family,
// "" without the file view's service.
std::string GetCpuHelpPath(IDispatch* application, std::string_view topic);
// The prefix for a family name ("" when unknown).
std::string_view CpuHelpPrefix(std::string_view family);
// A help button's work: the topic in the help file of the active
// project's family, shown through HTML Help in the host's help file.
void ShowCpuHelp(std::string_view topic);

}  // namespace zaddin

#define ZELT_ADDIN_MODULE(serverInfo)                                                                 \
  ZC_SERVER_MODULE(serverInfo)                                                                        \
  extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) { \
    if (reason == DLL_PROCESS_ATTACH) return zaddin::AddinProcessAttach(h);                           \
    if (reason == DLL_PROCESS_DETACH) zaddin::AddinProcessDetach();                                   \
    return TRUE;                                                                                      \
  }
