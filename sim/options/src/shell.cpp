// The add-in shell: connection, the options command, the named objects and
// the notifications that drive the logger.
#include "internal.h"
#include "pages.h"
#include "oleaut/bstr.h"
#include "win/text.h"

namespace issoptions {

IssState& Iss() {
  static IssState state;
  return state;
}

zc::ComPtr<IDispatch> HostObject(const char* name) {
  zc::ComPtr<IDispatch> object;
  if (Iss().app) {
    IDispatch* raw = nullptr;
    if (SUCCEEDED(Iss().app->get_Object(CComBSTR(name), &raw)) && raw) object.Attach(raw);
  }
  return object;
}

HRESULT ConnectShell(zaddin::IApplication* app, bool, LONG cookie) {
  IssState& s = Iss();
  s.app = app;
  s.connected = s.projectOpen = s.running = false;
  CComBSTR name(zaddin::LoadAddinString(kCommandNameText).c_str());
  LONG added = 0;
  if (SUCCEEDED(app->AddCommand(name, kOptionsCommand, TRUE, cookie, &added)) && added) {
    CComBSTR menu(zaddin::LoadAddinString(kMenuText).c_str());
    LONG inserted = 0;
    if (SUCCEEDED(app->InsertMenu(menu, -1, 0, kOptionsCommand, FALSE, cookie, &inserted)) && inserted) {
      CComBSTR category(zaddin::LoadAddinString(kCategoryText).c_str());
      LONG ids[] = {kOptionsCommand};
      LONG set = 0;
      app->SetCommandCategory(category, ids, 1, cookie, &set);
    }
  }
  // Each object after the one before it; a failure ends the series.
  if (auto settings = zc::MakeObject<CIssSettings>()) {
    s.settings = settings;
    if (auto logger = zc::MakeObject<CSimulatorLogger>()) {
      s.logger = logger;
      if (auto version = zc::MakeObject<zaddin::CVersion>()) s.version = version;
    }
  }
  return S_OK;
}

void DisconnectShell() {
  IssState& s = Iss();
  s.settings.Reset();
  s.logger.Reset();
  s.version.Reset();
  SymbolLookup().Release();
  s.app = nullptr;
  s.connected = false;
}

namespace {

HRESULT CommandObject(BSTR bstrProgID, IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  std::string name = zo::AnsiFromBstr(bstrProgID);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  IUnknown* object = nullptr;
  if (zw::EqualNoCase(name, "IssSettings"))
    object = Iss().settings.Get();
  else if (zw::EqualNoCase(name, "SimulatorLogger"))
    object = Iss().logger.Get();
  else if (zw::EqualNoCase(name, "Version"))
    object = Iss().version.Get();
  else
    return S_OK;
  if (!object) return E_NOINTERFACE;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal)))) *pVal = nullptr;
  return S_OK;
}

HRESULT CommandNotify(LONG id, const VARIANT&, const VARIANT&) {
  IssState& s = Iss();
  auto* logger = static_cast<CSimulatorLogger*>(s.logger.Get());
  switch (id) {
    case 4099:
      s.projectOpen = true;
      break;
    case 4098:
    case 4100:
      s.projectOpen = false;
      break;
    case 0x2000:
      s.connected = true;
      if (logger) logger->LoadVariableList();
      break;
    case 0x200E:
      s.connected = false;
      if (logger) logger->SaveVariableList();
      break;
    case 0x2010:
      s.running = true;
      break;
    case 0x2011:
      s.running = false;
      break;
    case 0x2801:
      if (logger) {
        CComBSTR path(SymbolLookup().GetFileName().c_str());
        logger->ProgramLoaded(path);
      }
      break;
    default:
      break;
  }
  return S_OK;
}

void RunCommand(LONG id) {
  if (id == kOptionsCommand) ShowOptionSheet();
}

void CommandState(LONG id, LONG& flags, std::string&) {
  if (id == kOptionsCommand) flags = Iss().projectOpen && !Iss().running ? zaddin::CMDUI_ENABLE : 0;
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {CommandObject, CommandNotify, RunCommand, CommandState};

// ------------------------------------------------------------ dispatch

#define ZELT_ISSOPTIONS_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define ZELT_ISSOPTIONS_NAME_Method(name) #name
#define ZELT_ISSOPTIONS_NAME_PropGet(name) (#name + 4)
#define ZELT_ISSOPTIONS_NAME_PropPut(name) (#name + 4)
#define ZELT_ISSOPTIONS_SETTINGS_ENTRY(kind, name, params, vts) \
  zo::kind<&IIssSettings::name ZELT_ISSOPTIONS_COMMA vts>(ZELT_ISSOPTIONS_NAME_##kind(name)),
#define ZELT_ISSOPTIONS_LOGGER_ENTRY(kind, name, params, vts) \
  zo::kind<&ISimulatorLogger::name ZELT_ISSOPTIONS_COMMA vts>(ZELT_ISSOPTIONS_NAME_##kind(name)),

const zo::DispatchTable& DispatchTableOf(IIssSettings*) {
  static const zo::DispatchTable table("IIssSettings", IID_IIssSettings,
                                       {ZELT_ISSSETTINGS_MEMBERS(ZELT_ISSOPTIONS_SETTINGS_ENTRY)});
  return table;
}

const zo::DispatchTable& DispatchTableOf(ISimulatorLogger*) {
  static const zo::DispatchTable table("ISimulatorLogger", IID_ISimulatorLogger,
                                       {ZELT_SIMLOGGER_MEMBERS(ZELT_ISSOPTIONS_LOGGER_ENTRY)});
  return table;
}

#undef ZELT_ISSOPTIONS_COMMA
#undef ZELT_ISSOPTIONS_NAME_Method
#undef ZELT_ISSOPTIONS_NAME_PropGet
#undef ZELT_ISSOPTIONS_NAME_PropPut
#undef ZELT_ISSOPTIONS_SETTINGS_ENTRY
#undef ZELT_ISSOPTIONS_LOGGER_ENTRY

namespace {

const zc::ClassEntry kIssSettingsClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CIssSettings>(CLSID_IssSettings, "IssSettings"),
    zc::ClassOf<CSimulatorLogger>(CLSID_SimulatorLogger, "SimulatorLogger").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
};

}  // namespace

const zc::ServerInfo kIssSettingsServer =
    zc::MakeServerInfo("IssSettings", LIBID_IssSettings, kIssSettingsClasses, "IssSettings Type Library");

}  // namespace issoptions
