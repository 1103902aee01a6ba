// What every debugger window add-in does when it connects: finding the
// server objects by name and registering its show-window command.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "addin/interfaces.h"
#include "com/server.h"
#include "cuehost/service.h"
#include "dbgfunc/commands.h"

namespace dbgwin {

// Releases a counted pointer and clears it.
template <class T>
void ReleaseObject(T*& p) {
  if (p) p->Release();
  p = nullptr;
}
// The same for each of them, in order.
template <class... T>
void ReleaseObjects(T*&... p) {
  (ReleaseObject(p), ...);
}

// The host's object of that name asked for iid; FALSE (out untouched or
// null) when the host has none or it lacks the interface.
bool LookupObject(zaddin::IApplication* app, const char* name, REFIID iid, void** out);

// The debug object's function of that name, called with in, succeeds (its
// answer dropped); FALSE without the object or the function.
bool NamedFunctionSucceeds(pilothub::IDebugCommon* common, const char* name, const VARIANT& in);

// The event command's named function "IsEnableEventSetRun" succeeds:
// events may be set while the target runs.
bool EventsSettableWhileRunning(zaddin::IApplication* app);

// AddCommand (text string textId, in the menu), then InsertMenu into the
// menu of string 11256 ("View" when empty), EntrySystemToolButton (tool
// bar 59401, tip string 17361) and SetCommandCategory (string 17364).
// FALSE when AddCommand is refused.
bool RegisterWindowCommand(zaddin::IApplication* app, LONG cookie, UINT textId, LONG command);

// On the first connection the tool-bar bitmaps of the show command
// (SetBitmapInfo), then the show command (RegisterWindowCommand).  FALSE
// when either is refused.
bool RegisterShowCommand(zaddin::IApplication* app, LONG cookie, bool first, UINT smallBitmap, UINT largeBitmap,
                         UINT textId, LONG command);

// A window command besides the show command: id and text string.
struct WindowCommand {
  LONG id;
  UINT textId;
};

// What a window add-in registers when it connects: on the first connection
// the tool-bar bitmaps of the show command (SetBitmapInfo), then the show
// command (RegisterWindowCommand), then the other commands out of the menu
// and their category.  FALSE when the bitmaps or the show command are
// refused.
bool RegisterWindowCommands(zaddin::IApplication* app, LONG cookie, bool first, UINT smallBitmap, UINT largeBitmap,
                            UINT showTextId, LONG showCommand, UINT categoryTextId,
                            const std::vector<WindowCommand>& commands);
// Several window commands under one category (windowCategoryTextId): on
// the first connection the bitmaps of them all, then each with AddCommand
// in the menu, InsertMenu and EntrySystemToolButton, their category, then
// the other commands out of the menu and their category.  FALSE when the
// bitmaps or a window command are refused.
bool RegisterWindowCommands(zaddin::IApplication* app, LONG cookie, bool first, UINT smallBitmap, UINT largeBitmap,
                            const std::vector<WindowCommand>& windows, UINT windowCategoryTextId, UINT categoryTextId,
                            const std::vector<WindowCommand>& commands);

// A new object of an add-in class, offered under name; out holds the
// counted interface.  FALSE when it cannot be made.
template <class T, class I>
bool MakeOfferedObject(std::string_view name, REFIID iid, I*& out) {
  out = nullptr;
  if (FAILED(T::CreateComObject(nullptr, iid, reinterpret_cast<void**>(&out))) || !out) return false;
  zaddin::OfferObject(name, out);
  return true;
}

// The add-in's own classes made known to in-process activation, so that
// its objects come from their class factories; cookies receive what
// RevokeAddinClasses takes back.
void RegisterAddinClasses(const zc::ServerInfo& server, std::initializer_list<const CLSID*> classes,
                          std::vector<DWORD>& cookies);
void RevokeAddinClasses(std::vector<DWORD>& cookies);
// An object offered by name as its IDispatch (nothing when it has none).
void OfferDispatch(std::string_view name, IUnknown* object);

// The add-in's font-and-colour object made from its table, offered as
// "FontColor"; FALSE when it cannot be made.
bool MakeOfferedFontColor(zaddin::FontColorConfig config, zaddin::IFontColor*& out);

// The Connect and Command objects every debugger window add-in declares in
// its own namespace.  The add-in defines ConnectShell, DisconnectShell,
// CCommand::Command, CCommand::CommandUI and HandleNotify, which the Command object's Notify
// hands every notification to.  With names, get_Object answers the objects
// offered under those names (OfferedObjectByName):
//   ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "Version", "FontColor", "Tunings");
#define ZELT_DBGWIN_ADDIN_SHELL_CLASSES(...)                                                                    \
  HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2);                                          \
  HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);                                     \
  void DisconnectShell();                                                                                       \
  using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;                 \
  class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {                                         \
   public:                                                                                                      \
    __VA_OPT__(HRESULT get_Object(BSTR progId, IDispatch** object)                                              \
                   override { return dbgwin::OfferedObjectByName(progId, {__VA_ARGS__}, object); })             \
                                                                                                                \
   protected:                                                                                                   \
    HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override { return HandleNotify(id, v1, v2); } \
    void Command(LONG id) override;                                                                             \
    void CommandUI(LONG id, LONG& flags, std::string& text) override;                                           \
  }

// A host object an add-in needs when it connects: its name, the interface
// asked for and the counted pointer that receives it.
struct HostObject {
  template <class T>
  HostObject(const char* objectName, REFIID objectIid, T** target)
      : name(objectName), iid(&objectIid), out(reinterpret_cast<void**>(target)) {}
  const char* name;
  const IID* iid;
  void** out;
};

// What every window add-in holds while it is connected: its state derives
// from it and adds its own.  Cue is the interface the add-in calls the
// script host's service through.
template <class Service, class Cue = IUnknown>
struct AddinCore {
  zaddin::IApplication* app = nullptr;  // not counted: the framework holds it
  LONG cookie = -1;
  Cue* cueService = nullptr;  // the script host's service
  Service* service = nullptr;
  zaddin::IFontColor* fontColor = nullptr;
  IDispatch* version = nullptr;

  // Holds the application and the connection's cookie, then finds the
  // host's objects in order; FALSE at the first one the host lacks (those
  // before it stay found).
  bool Attach(zaddin::IApplication* application, LONG connection, std::initializer_list<HostObject> objects) {
    app = application;
    cookie = connection;
    for (const HostObject& object : objects)
      if (!LookupObject(app, object.name, *object.iid, object.out)) return false;
    return true;
  }

  // The "Version" object the framework offers, counted; FALSE without one.
  bool KeepVersion() {
    version = zaddin::FindObject("Version");
    if (version) version->AddRef();
    return version != nullptr;
  }
  // What a window add-in offers when it connects, in this order: its
  // service (ServiceClass) as "Service", what before offers, the font
  // object made of font, the version kept, then what after offers.  FALSE
  // at the first that fails (what was made before it stays).
  template <class ServiceClass>
  bool OfferWindowObjects(zaddin::FontColorConfig font, const std::function<bool()>& before = nullptr,
                          const std::function<bool()>& after = nullptr) {
    if (!MakeOfferedObject<ServiceClass>("Service", zc::IidOf<Service>(), service) || (before && !before()))
      return false;
    if (!MakeOfferedFontColor(std::move(font), fontColor)) return false;
    KeepVersion();
    return !after || after();
  }
  // The script host's service asked of the host; FALSE when it has none.
  bool FindCueService() {
    return LookupObject(app, cuehost::kServiceObjectName, cuehost::IID_IService, reinterpret_cast<void**>(&cueService));
  }
  // Releases the script host's service, the service, the font object and
  // the version, and forgets the application.
  void ReleaseCore() {
    ReleaseObjects(cueService, service, fontColor, version);
    app = nullptr;
  }
};

// The font-and-colour settings of a window whose view redraws itself with
// them: ApplyFontAndColours on the view ViewOf answers, when there is one.
template <auto ViewOf>
zaddin::FontColorConfig ViewFontSettings(std::string windowKey, UINT windowNameId,
                                         std::vector<zaddin::ColorItem>* items) {
  return zaddin::FontColorConfig{std::move(windowKey), windowNameId, items, [] {
                                   if (auto* view = ViewOf()) view->ApplyFontAndColours();
                                 }};
}

// The class-table entry of an add-in's font-and-colour object ("FontColor",
// not aggregable), made from the add-in's settings.
template <zaddin::FontColorConfig (*Settings)()>
HRESULT CreateFontColorObject(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto object = zc::MakeObject<zaddin::CFontColor>(Settings());
  return object ? object->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
}
template <zaddin::FontColorConfig (*Settings)()>
zc::ClassEntry FontColorClassEntry(const CLSID& clsid) {
  zc::ClassEntry e;
  e.clsid = clsid;
  e.name = "FontColor";
  e.create = &CreateFontColorObject<Settings>;
  e.defaultInterface = &zaddin::IID_IFontColor;
  e.defaultInterfaceName = "IFontColor";
  return e;
}

// The ids of a window add-in's Connect, Command, Service and Version
// classes, and of its font-and-colour object when it has one.
struct AddinClassIds {
  CLSID connect;
  CLSID command;
  CLSID service;
  CLSID version;
  CLSID fontColor{};
};

// The server of a window add-in whose class table opens with its Connect,
// Command, Service and Version classes (free-threaded), followed by own.
// An add-in with a font-and-colour object made from FontSettings lists
// Connect, Command, Version, Service and that object. One table for each
// add-in (Connect is its own class), kept from the first call.
template <class Connect, class Command, class Service, zaddin::FontColorConfig (*FontSettings)() = nullptr>
ZC_HIDDEN zc::ServerInfo WindowServer(const char* library, const GUID& libid, const AddinClassIds& ids,
                                      std::initializer_list<zc::ClassEntry> own) {
  static const std::vector<zc::ClassEntry> classes = [&] {
    const zc::ClassEntry service = zc::ClassOf<Service>(ids.service, "Service").Threading("Both");
    const zc::ClassEntry version = zc::ClassOf<zaddin::CVersion>(ids.version, "Version").Threading("Both");
    std::vector<zc::ClassEntry> all{
        zc::ClassOf<Connect>(ids.connect, "Connect").Threading("Both"),
        zc::ClassOf<Command>(ids.command, "Command").Threading("Both"),
    };
    if constexpr (FontSettings == nullptr)
      all.insert(all.end(), {service, version});
    else
      all.insert(all.end(), {version, service, FontColorClassEntry<FontSettings>(ids.fontColor)});
    all.insert(all.end(), own.begin(), own.end());
    return all;
  }();
  zc::ServerInfo server;
  server.library = library;
  server.libid = libid;
  server.classes = classes.data();
  server.classCount = classes.size();
  server.counts = &zc::ThisModuleCounts();
  return server;
}

// The registry script of a class registered under a ProgID of its own:
// progId (which may use the script's variables, "Watch.%CLASS%") and
// progId.<version>, with the keys the standard script writes.
std::string ProgIdScript(const std::string& progId);

// ICommand::get_Object of a window add-in: the text after the first "."
// of progId compared without case with the offered names; the object
// offered under the matching name as IDispatch, or S_OK with null.
HRESULT OfferedObjectByName(BSTR progId, std::initializer_list<const char*> names, IDispatch** object);

}  // namespace dbgwin
