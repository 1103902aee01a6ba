/*
 * Connects the trigger window add-in to its host and holds the helpers that its other code shares.
 * ConnectShell fills the single AddinState with the host's event command and the add-in's own
 * objects, and DisconnectShell lets them go again. In between, the helpers reach the host's
 * manager through that event command, so they depend on a successful attach and fall back to
 * defaults without a manager. HandleNotify turns host notifications into state changes or
 * messages, and CCommand opens the window through the stored service.
 */
#include "addin.h"

#include "com/objbase.h"
#include "dbgwin/connect.h"
#include "dbgwin/errors.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/triggerview.h"
#include "eventitem.h"
#include "mfc/dialog.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "oleaut/safearray.h"
#include "warningdlg.h"
#include "win/module.h"

namespace triggerview {

// The state is built on the first call and shared by the whole library, so every caller gets a
// reference to the same object.
AddinState& Addin() {
  static AddinState state;
  return state;
}

// Returns the stored pointer without adding a reference. Callers must not release it, and should
// expect null while the add-in isn't attached.
pilothub::IEventCommand* Events() { return Addin().events; }

zc::ComPtr<pilothub::IManager> Manager() { return dbgwin::ManagerOf(Events()); }

// Gives the fallback both when there is no manager and when the read fails, so callers can't tell
// a missing setting from one that equals the fallback.
LONG ConfigInt(const char* section, const char* key, LONG fallback) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  LONG value = fallback;
  if (!manager) return fallback;
  CComBSTR s(section), k(key);
  if (FAILED(manager->GetConfigInt(s, k, fallback, &value))) return fallback;
  return value;
}

std::string Text(UINT id) { return zaddin::LoadAddinString(id); }

// The text stays null if there is no manager or the formatter supplies nothing. It is copied into
// the result before being freed, and SysFreeString accepts null.
std::string FormatValue(bool address, LONG value) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  BSTR text = nullptr;
  if (manager) {
    if (address)
      manager->FormatAddress(value, &text);
    else
      manager->FormatHex(value, &text);
  }
  std::string out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

// Just the exact value 1 turns this on; a setting of 2 counts as off.
bool IsRepeatSupported() { return ConfigInt("Event", "Repeat") == 1; }

// Codes in the server's range are reported through the manager, offset by kErrorBase; the rest are
// shown as system errors.
void ShowEventError(HRESULT hr) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  if (dbgwin::IsServerMessageCode(hr)) {
    dbgwin::ReportServerError(manager.Get(), hr, kErrorBase);
    return;
  }
  dbgwin::ShowSystemError(hr);
}

// Looks for an event point that is set and whose trigger equals the configured one. A missing
// event command or a failed id list also gives false, the same answer as finding no match.
bool HasDefaultReadTrigger() {
  pilothub::IEventCommand* events = Events();
  if (!events) return false;
  const LONG trigger = ConfigInt("DefaultTrigger", "Read Data", 0);
  std::vector<std::uint32_t> ids;
  if (!dbgwin::TakeIdList([&](VARIANT v) { return events->GetEventItems(v); }, ids)) return false;
  for (std::uint32_t id : ids) {
    // Reset for each id, so a level from the previous item can't carry over. The first two calls
    // are compared with S_OK because S_FALSE would pass SUCCEEDED, and the trigger is read only
    // once both hold.
    SHORT level = -1;
    if (events->IsEventPoint(id) == S_OK && events->IsItemSet(id) == S_OK &&
        SUCCEEDED(events->GetEventTrigger(id, &level)) && static_cast<LONG>(level) == trigger)
      return true;
  }
  return false;
}

void ShowEventWarning(SHORT type) {
  const UINT names[] = {11157, 11158, 11159};
  // Type 1 picks string 11158. A type outside 0 to 2 leaves the name empty instead of reading past
  // the array.
  const std::string name = type >= 0 && type <= 2 ? Text(names[type]) : std::string();
  // String 11186 is a format with one text argument.
  std::string text = Text(11186);
  // The marker is replaced by hand, first occurrence only, so a percent sign inside the name is
  // not treated as a format. Without a marker the text is shown unchanged.
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  CEventWarningDlg dialog(nullptr);
  dialog.m_text = text;
  RunModalDialog(dialog);
}

// Returns S_OK for every id, including those it ignores.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  AddinState& state = Addin();
  switch (id) {
    case 0x2030: {
      LONG handle = 0;
      if (dbgwin::ReferredLong(v2, handle)) state.latestEvent = static_cast<std::uint32_t>(handle);
      break;
    }
    case 0x2400:
      // The optional result is empty when the argument gives no link state, and the stored flag
      // then keeps its value.
      if (const auto down = dbgwin::LinkSuspended(v1)) state.suspended = *down ? 1 : 0;
      break;
    case 0x2601: {
      const VARIANT* held = &dbgwin::Referred(v1);
      LONG value = 0;
      // Other variant types leave the value at 0, so they raise no message.
      if (held->vt == VT_I2)
        value = held->iVal;
      else if (held->vt == VT_I4 || held->vt == VT_UI4)
        value = held->lVal;
      // The scan of the host's events runs only for value 1, since the first test cuts the
      // condition short.
      if (value == 1 && !HasDefaultReadTrigger()) AfxMessageBox(Text(17743).c_str(), MB_OK);
      break;
    }
    case 0x2700:
      dbgwin::AnswerPresenceQuery(v1);
      break;
    default:
      break;
  }
  return S_OK;
}

namespace {

template <class I>
bool Make(const CLSID& clsid, REFIID iid, I*& out) {
  // Cleared first so that a failed creation leaves null. On success the caller owns the reference.
  out = nullptr;
  return SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, iid,
                                    reinterpret_cast<void**>(&out))) &&
         out;
}

std::string ModuleEventIni() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path);
  std::string folder = path;
  const std::size_t slash = folder.find_last_of("\\/");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  return folder + "..\\Config\\Addins\\Event\\Event.ini";
}

}  // namespace

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  // A path that is already set survives a new connection.
  if (state.eventIni.empty()) state.eventIni = ModuleEventIni();
  if (!state.Attach(app, cookie, {{"PilotHubLib.EventCommand", pilothub::IID_IEventCommand, &state.events}}))
    return S_FALSE;
  // The show command (bitmaps on the first connection, menu, category),
  // then the commands the host's customisation lists under their own.
  if (!dbgwin::RegisterWindowCommands(app, cookie, first, 8254, 8255, 11167, kOpenCommand, 17369,
                                      {{39175, 17392},
                                       {39517, 17393},
                                       {39518, 17394},
                                       {39519, 17395},
                                       {39464, 17396},
                                       {39465, 17397},
                                       {39458, 17398},
                                       {39332, 17399},
                                       {39466, 17400}}))
    return S_FALSE;
  // The classes are registered before the creations below, which ask COM for three of them by id.
  // The cookies are kept for DisconnectShell to revoke.
  dbgwin::RegisterAddinClasses(kTriggerViewServer, {&CLSID_Service, &CLSID_Version, &CLSID_Events, &CLSID_Event},
                               state.classCookies);
  if (!Make(CLSID_Service, IID_IService, state.service) || !Make(CLSID_Version, IID_IDispatch, state.version) ||
      !Make(CLSID_Events, IID_IEvents, state.collection))
    return S_FALSE;
  // The objects the host finds by the text after the first "." (no case).
  dbgwin::OfferDispatch("Service", state.service);
  dbgwin::OfferDispatch("Version", state.version);
  dbgwin::OfferDispatch("Events", state.collection);
  if (!state.FindCueService()) return S_FALSE;
  state.multiDrop = 0;
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  // The event command and collection go first, then the core state, and the class registrations
  // last.
  dbgwin::ReleaseObjects(state.events, state.collection);
  state.ReleaseCore();
  dbgwin::RevokeAddinClasses(state.classCookies);
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kOpenCommand && Addin().service) Addin().service->OpenWindow();
}

// Other ids keep the flags they came with.
void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  if (id == kOpenCommand) flags = zaddin::CMDUI_ENABLE;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_TRIGGERVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IEvent, ZELT_TRIGGERVIEW_EVENT_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IEvents, ZELT_TRIGGERVIEW_EVENTS_MEMBERS)

const zc::ServerInfo kTriggerViewServer = dbgwin::WindowServer<CConnect, CCommand, CService>(
    "TriggerView", LIBID_TriggerView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version},
    {zc::ClassOf<CEventsAuto>(CLSID_Events, "Events").Threading("Both"),
     zc::ClassOf<CEventItemAuto>(CLSID_Event, "Event").Threading("Both")});

}  // namespace triggerview
