/*
 * Connects the emulator status window to its debugger host and routes the host's notifications,
 * menu commands and script calls to it. ConnectShell fills the state shared through Addin(),
 * registers the commands, offers the service and script objects and makes the window hidden; the
 * other functions work on that state and DisconnectShell gives it up. Window functions reach the
 * bar and view through Window, most by way of dbgwin helpers. Show states asked for by script are
 * kept in the script object's pending record.
 */
#include "addin.h"

#include <strings.h>

#include <algorithm>

#include "cuehost/service.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "toolkit/mdiframe.h"

namespace probestateview {

namespace {

constexpr UINT kSmallBitmap = 8252, kLargeBitmap = 8253;

// Limits a script's 32-bit coordinate to what the window call takes. 40000 becomes 32767, where a
// plain cast would give -25536.
SHORT Clamp16(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }

}  // namespace

// The one state object is built on first use, so it doesn't depend on the order in which static
// objects are set up.
AddinState& Addin() {
  static AddinState state;
  return state;
}

// The cast relies on automation holding nothing but the CEmulatorStatusAuto that ConnectShell
// offers. Null means there is no such object yet.
dbgwin::PendingShowStates* Pending() {
  auto* automation = static_cast<CEmulatorStatusAuto*>(Addin().automation);
  return automation ? &automation->pending : nullptr;
}

// The first id hands KeepOpen two callbacks, one that saves the view's layout and one that opens
// the window. Other ids are ignored, and the answer is S_OK in every case.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  AddinState& state = Addin();
  if (id == 0x200D) {
    Window::KeepOpen(
        state.manager, {"EmulatorStatus"}, dbgwin::NotifyFlag(v1), [](CProbeStateView& view) { view.SaveLayout(); },
        [] { dbgwin::ServiceOpenWindow(Window::Access()); });
  } else if (id == 0x2400) {
    // The code comes referred to; a plain VT_I4 is no target status.
    if (v1.vt == VT_I4) return S_OK;
    // The code is dropped if there is no view or the variant refers to no number; a status never
    // creates the window.
    LONG code = 0;
    CProbeStateView* view = Window::View();
    if (view && dbgwin::ReferredLong(v1, code)) view->TargetStatus(code);
  }
  return S_OK;
}

// --- CConnect ---

namespace {

// A function and not a value, because the server table takes its address as a template argument
// while ConnectShell calls it. Its 17377 is also passed to RegisterWindowCommands.
zaddin::FontColorConfig FontSettings() { return Window::FontSettings("ProbeStateView", 17377); }

}  // namespace

// The steps run in order and the first that fails ends the connection with S_FALSE. That code
// passes SUCCEEDED, so a caller has to compare with S_OK.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand, &state.target},
                     {"PilotHubLib.TargetKavelCommand", pilothub::IID_ITargetKavelCommand, &state.kavel},
                     {"PilotHubLib.Manager", pilothub::IID_IManager, &state.manager}}))
    return S_FALSE;
  if (!dbgwin::RegisterWindowCommands(app, cookie, first, kSmallBitmap, kLargeBitmap, 11288, kWindowCommand, 17377,
                                      {{39417, 17458}, {39418, 17459}, {39419, 17460}, {39420, 17461}}))
    return S_FALSE;
  // The script object goes into state.automation, where Pending() looks for it. The cue service is
  // searched for only after the offer has succeeded.
  if (!state.OfferWindowObjects<CService>(FontSettings(),
                                          [&] {
                                            return dbgwin::MakeOfferedObject<CEmulatorStatusAuto>(
                                                "EmulatorStatus", IID_IEmulatorStatus, state.automation);
                                          }) ||
      !state.FindCueService())
    return S_FALSE;
  // Made now so that its panes and checks run, but shown only when asked
  // for: a window nobody opened takes no room from the others.
  if (!Window::Make()) return S_FALSE;
  dbgwin::HideBar(Addin().bar);
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  Window::Disconnect(state.target, state.kavel, state.manager, state.automation);
  // The state is static and outlives the connection, so the flag would otherwise carry over into
  // the next one.
  state.hold = false;
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kWindowCommand) Window::Toggle();
}

// Ids other than the window command get flags of 0, and the text is left unchanged.
void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  flags = id == kWindowCommand ? Window::CommandFlags() : 0;
}

// --- CService ---

HRESULT CService::ShowWindow(SHORT nCmdShow) {
  // Made() returns the bar only if it exists, so this call creates nothing. A docked bar is left
  // as it is, still with S_OK.
  if (CAddinBar* bar = Window::Made(); bar && bar->IsMDIChild()) bar->ShowMDIChildFrame(nCmdShow);
  return S_OK;
}

// --- CEmulatorStatusAuto ---

HRESULT CEmulatorStatusAuto::Open() { return dbgwin::ScriptOpen(Window::Access(), pending); }
HRESULT CEmulatorStatusAuto::Close() { return dbgwin::ServiceCloseWindow(Window::Access()); }
HRESULT CEmulatorStatusAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  return dbgwin::ServiceMoveWindow(Window::Access(), Clamp16(x), Clamp16(y), Clamp16(width), Clamp16(height));
}
// Without a window or view there is nothing to save, and the script gets S_OK with no file
// written. A path that can't be resolved and an export that fails have separate error numbers, and
// only the latter passes a text.
HRESULT CEmulatorStatusAuto::Save(BSTR file) {
  if (!Window::Made() || !Window::View()) return S_OK;
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(file), path))
    return dbgwin::ScriptFailure(Addin().cueService, CLSID_EmulatorStatus, "EmulatorStatus", 0x4100A001u);
  if (!Window::View()->ExportTo(path))
    return dbgwin::ScriptFailure(Addin().cueService, CLSID_EmulatorStatus, "EmulatorStatus", 0x4109A081u,
                                 zaddin::LoadAddinString(11362));
  return S_OK;
}
// Docking and Visible are forwarded to the service object, so both interfaces act alike.
// Addin().service has to be set by then.
HRESULT CEmulatorStatusAuto::put_Docking(VARIANT_BOOL on) { return Addin().service->put_Docking(on); }
HRESULT CEmulatorStatusAuto::get_Docking(VARIANT_BOOL* on) { return Addin().service->get_Docking(on); }
HRESULT CEmulatorStatusAuto::put_Visible(VARIANT_BOOL on) { return Addin().service->put_Visible(on); }
HRESULT CEmulatorStatusAuto::get_Visible(VARIANT_BOOL* on) { return Addin().service->get_Visible(on); }
// Maximized and Minimized share the pending record with Open, so a state asked for by script is
// known to all of them.
HRESULT CEmulatorStatusAuto::put_Maximized(VARIANT_BOOL on) {
  return dbgwin::ScriptPutZoomed(Window::Access(), pending, on);
}
HRESULT CEmulatorStatusAuto::get_Maximized(VARIANT_BOOL* on) {
  return dbgwin::ScriptGetZoomed(Window::Access(), pending, on);
}
HRESULT CEmulatorStatusAuto::put_Minimized(VARIANT_BOOL on) {
  return dbgwin::ScriptPutIconic(Window::Access(), pending, on);
}
HRESULT CEmulatorStatusAuto::get_Minimized(VARIANT_BOOL* on) {
  return dbgwin::ScriptGetIconic(Window::Access(), pending, on);
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_PROBESTATEVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IEmulatorStatus, ZELT_PROBESTATEVIEW_AUTO_MEMBERS)

const zc::ServerInfo kProbeStateViewServer = dbgwin::WindowServer<CConnect, CCommand, CService, &FontSettings>(
    "ProbeStateView", LIBID_ProbeStateView,
    {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version, CLSID_FontColor},
    {zc::ClassOf<CEmulatorStatusAuto>(CLSID_EmulatorStatus, "EmulatorStatus").Threading("Both")});

}  // namespace probestateview
