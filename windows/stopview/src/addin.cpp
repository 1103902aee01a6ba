/*
 * Connects the stop view to its host and takes it down again, with the state shared through the
 * AddinState that Addin() returns. ConnectShell attaches to the host, adds the commands, registers
 * the classes and then creates and offers the service objects built from them. While connected,
 * CCommand passes the open command to the window service, and HandleNotify turns two notifications
 * into option page changes or a presence answer. DisconnectShell removes the shared commands,
 * releases the objects and revokes the classes last.
 */
#include "addin.h"

#include <strings.h>

#include "com/objbase.h"
#include "dbgwin/connect.h"
#include "dbgwin/notifyargs.h"
#include "events.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"

namespace stopview {

// The state is built on the first call and then lives until the process or library ends, so
// pointers held in it must be released explicitly by DisconnectShell.
AddinState& Addin() {
  static AddinState state;
  return state;
}

// Unknown ids and unexpected value types are ignored and still answer S_OK. The type is tested
// before iVal is read, because iVal has a meaning only for VT_I2.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  switch (id) {
    case 0x2100:
      // Only the 16-bit values 0 and 1 build or close the sheet's pages.
      if (v1.vt == VT_I2 && v1.iVal == 0) AddOptionPages();
      if (v1.vt == VT_I2 && v1.iVal == 1) DeleteOptionPages();
      break;
    case 0x2700:
      dbgwin::AnswerPresenceQuery(v1);
      break;
    default:
      break;
  }
  return S_OK;
}

namespace {

// The interface id must belong to I, since the cast hides a mismatch from the compiler. Success
// with a null pointer also counts as failure, so callers may use the object after true.
template <class I>
bool Make(const CLSID& clsid, REFIID iid, I*& out) {
  out = nullptr;
  return SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&out))) && out;
}

LONG Instance() { return static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle())); }

}  // namespace

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  // S_FALSE reports each refusal here, so a caller testing only with SUCCEEDED would take it for
  // success.
  AddinState& state = Addin();
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.EventCommand", pilothub::IID_IEventCommand, &state.events},
                     {"PilotHubLib.Manager", pilothub::IID_IManager, &state.manager}}))
    return S_FALSE;
  LONG result = FALSE;
  LONG open[] = {kOpenCommand};
  // The bitmaps are set only on the first connection. Both the HRESULT and the returned flag must
  // signal success.
  if (first && (FAILED(app->SetBitmapInfo(Instance(), 8246, 8247, open, 1, cookie, &result)) || !result))
    return S_FALSE;
  {
    CComBSTR text(Text(11136).c_str());
    // Reset so that a TRUE left by the bitmap call cannot pass for the answer of AddCommand.
    result = FALSE;
    if (FAILED(app->AddCommand(text, kOpenCommand, TRUE, cookie, &result)) || !result) return S_FALSE;
  }
  std::string menu = Text(11256);
  if (menu.empty()) menu = "View";
  CComBSTR menuPath(menu.c_str());
  // From here to the class registration the host calls are optional: their results are not
  // checked, and a refused menu or key binding does not stop the connection.
  app->InsertMenu(menuPath, 0, 1024, kOpenCommand, TRUE, cookie, &result);
  CComBSTR category(Text(17364).c_str());
  app->SetCommandCategory(category, open, 1, cookie, &result);
  app->AddKeyBinding(Instance(), 9032, cookie, &result);
  std::vector<LONG> ids;
  for (SharedCommand& row : state.shared) {
    // Only S_OK lets a row be registered; any other result, failures included, skips it. The flag
    // is what DisconnectShell later goes by.
    if (state.events->IsKindUnusable(row.kind) != S_OK) {
      row.registered = false;
      continue;
    }
    CComBSTR text(AfterNewline(Text(static_cast<UINT>(row.id))).c_str());
    app->AddCommand(text, row.id, TRUE, cookie, &result);
    row.registered = true;
    ids.push_back(row.id);
  }
  if (!ids.empty()) {
    CComBSTR shared(Text(17359).c_str());
    app->SetCommandCategory(shared, ids.data(), static_cast<LONG>(ids.size()), cookie, &result);
  }
  // Must come before the Make calls, which create these same classes through CoCreateInstance.
  dbgwin::RegisterAddinClasses(
      kStopViewServer, {&CLSID_Service, &CLSID_EventDialogService, &CLSID_EventEnable, &CLSID_Version, &CLSID_BreakMap},
      state.classCookies);
  if (!Make(CLSID_Service, IID_IService, state.service) ||
      !Make(CLSID_EventDialogService, IID_IEventDialogService, state.eventDialog) ||
      !Make(CLSID_EventEnable, IID_IEventEnable, state.eventEnable) ||
      !Make(CLSID_Version, IID_IDispatch, state.version) || !Make(CLSID_BreakMap, IID_IBreakMap, state.breakMap))
    return S_FALSE;
  // The objects the host finds by the text after the first "." (no case).
  dbgwin::OfferDispatch("Service", state.service);
  dbgwin::OfferDispatch("EventDialogService", state.eventDialog);
  dbgwin::OfferDispatch("EventEnable", state.eventEnable);
  dbgwin::OfferDispatch("Version", state.version);
  dbgwin::OfferDispatch("BreakMap", state.breakMap);
  if (!state.FindCueService()) return S_FALSE;
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  DeleteOptionPages();
  for (SharedCommand& row : state.shared) {
    // Needs the host pointer, so the loop runs ahead of the release calls below. Clearing the flag
    // keeps a second disconnect from removing the command again.
    if (!row.registered || !state.app) continue;
    LONG result = FALSE;
    state.app->RemoveCommand(row.id, state.cookie, &result);
    row.registered = false;
  }
  dbgwin::ReleaseObjects(state.manager, state.events, state.eventEnable, state.eventDialog, state.breakMap);
  state.ReleaseCore();
  dbgwin::RevokeAddinClasses(state.classCookies);
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kOpenCommand && Addin().service) Addin().service->OpenWindow();
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  if (id == kOpenCommand) flags = zaddin::CMDUI_ENABLE;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_STOPVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IEventDialogService, ZELT_STOPVIEW_EVENTDIALOG_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IEventEnable, ZELT_STOPVIEW_EVENTENABLE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IBreakMap, ZELT_STOPVIEW_BREAKMAP_MEMBERS)

namespace {

// The event dialog service keeps the ProgID the breakpoint window had
// before it was named StopView.
const std::string kEventDialogScript = dbgwin::ProgIdScript("BreakPoint.EventDialogService");

}  // namespace

// Stays below kEventDialogScript: objects in one source file are initialized in order, and this
// one takes a pointer into that string.
const zc::ServerInfo kStopViewServer = dbgwin::WindowServer<CConnect, CCommand, CService>(
    "StopView", LIBID_StopView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version},
    {zc::ClassOf<CBreakMapAuto>(CLSID_BreakMap, "BreakMap").Threading("Both"),
     zc::ClassOf<CEventEnable>(CLSID_EventEnable, "EventEnable").Threading("Both"),
     zc::ClassOf<CEventDialogService>(CLSID_EventDialogService, "EventDialogService")
         .Threading("Both")
         .Script(kEventDialogScript.c_str())});

}  // namespace stopview
