/*
 * Runs a docked call stack window in a debugger shell and lets scripts drive it. ConnectShell must
 * succeed first: it fills the shared state returned by Addin() with the shell's manager, execution
 * and event objects and offers the service and script objects, and DisconnectShell undoes this.
 * After that, notifications reach HandleNotify, which updates a visible view at once or marks a
 * hidden bar stale, so that the bar catches up when it is next shown. Script calls enter through
 * CCallStackAuto, which forwards window handling to the service, frame moves to the execution
 * object and text output to the view.
 */
#include "addin.h"

#include <cstdlib>

#include "cuehost/service.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/connect.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/windowservice.h"
#include "frameview.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"
#include "toolkit/mdiframe.h"

namespace frameview {
namespace {

// The id under which the window command is registered at connect; Command and CommandUI compare
// against the same constant, so it is changed only here.
constexpr LONG kOpenCommand = 38923;
constexpr std::uint32_t kMsgFileRefused = 0x4100A001;  // also a refused argument
constexpr std::uint32_t kMsgSaveFailed = 0x4107A081;

// Reports the message under the script object's class and always returns E_FAIL, so a refusing
// method can report and return in one statement.
HRESULT ScriptMessage(std::uint32_t code, const std::string& text = std::string()) {
  dbgwin::ScriptMessage(Addin().cueService, CLSID_CallStackAuto, "CallStack", code, text);
  return E_FAIL;
}

// A script count: missing 1; integers above 0.
bool CountArgument(const VARIANT& arg, LONG& count) {
  const VARIANT& v = dbgwin::Referred(arg);
  // An omitted optional argument arrives as VT_ERROR, so it counts as one step, as does an empty
  // variant.
  if (v.vt == VT_ERROR || v.vt == VT_EMPTY) {
    count = 1;
    return true;
  }
  LONG n = 0;
  // Zero, negative and non-integer values are refused and leave count untouched: 3 gives 3, while
  // 0 gives false.
  if (!dbgwin::IntegerArgument(v, n, false) || n <= 0) return false;
  count = n;
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCallStackBar, CAddinBar)

CCallStackBar::CCallStackBar() : ViewBar("html\\DBG_WIN_CallStk.htm") {}

BOOL CCallStackBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  // The bar window has to exist first: its client area sizes the view and it becomes the view's
  // parent. Children are laid out last, when the view is there to be placed.
  if (!Create(pFrame, nID)) return FALSE;
  SetWindowText(zaddin::LoadAddinString(9001).c_str());
  CRect rc;
  GetClientRect(&rc);
  if (!view_->CreateView(rc, this, 0xE900)) return FALSE;
  view_->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  LayoutChildren();
  return TRUE;
}

// The base class handles the message first, then a bar being shown takes its rows again if it
// missed a notification. The flag is dropped before the work, so one missed series costs one
// refresh. Old rows are cleared in any case, but new ones are read only with an execution object
// and while TargetRunning() is false.
LRESULT CCallStackBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ViewBar::WindowProc(message, wParam, lParam);
  if (message == WM_SHOWWINDOW && wParam && stale) {
    stale = false;
    view_->Clear();
    if (Addin().execution && !TargetRunning()) view_->Rebuild();
  }
  return result;
}

// Created on first use and kept for the life of the module; connecting and disconnecting refill
// this one object instead of replacing it.
AddinState& Addin() {
  static AddinState state;
  return state;
}

bool TargetRunning() { return Addin().execution && Addin().execution->IsStopped() == S_OK; }

dbgwin::PendingShowStates* ShowStates() {
  // The pointer was stored from an ICallStack*, so the cast goes back through that interface
  // before going down to the class; a direct cast could miss the base offset. Null stays null
  // through both casts.
  auto* automation = static_cast<CCallStackAuto*>(static_cast<ICallStack*>(Addin().callStackAuto));
  return automation ? &automation->showStates() : nullptr;
}

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  // Handled ahead of the visibility test, so a hidden bar takes part too. The flag may come as
  // VT_BOOL or VT_I4; a value of another type counts as false.
  if (id == 0x200D) {
    const bool save = v1.vt == VT_BOOL ? v1.boolVal != VARIANT_FALSE : (v1.vt == VT_I4 && v1.lVal != 0);
    Window::KeepOpen(Addin().manager, {.key = "CallStack", .whenStatesKept = true}, save,
                     [](CFrameView& view) { view.StoreState(); });
    return S_OK;
  }
  if (!Window::Visible()) {
    // The rows of a hidden bar stay what they were: they are taken again
    // when it shows.
    if (id == 0x2010 || id == 0x2011 || id == 0x200E || (id == 0x2012 && v2.vt != VT_EMPTY))
      if (CCallStackBar* bar = Window::Slot()) bar->stale = true;
    return S_OK;
  }
  CFrameView* view = Window::View();
  if (!view) return S_OK;
  switch (id) {
    case 0x2010:
      view->Clear();
      break;
    case 0x2011:
      view->Rebuild();
      break;
    case 0x2012:
      // An empty second value means only the selected frame moved, so the existing rows stay and
      // just the current row is selected; otherwise the rows are read again.
      if (v2.vt == VT_EMPTY)
        view->SelectCurrentRow();
      else
        view->Rebuild();
      break;
    case 0x2030:
      view->UpdateMarkers();
      break;
    case 0x2400:
      // A value from which no link state can be read leaves the stored state alone; the markers
      // are redrawn either way.
      if (const auto down = dbgwin::LinkSuspended(v1)) Addin().linkSuspended = *down;
      view->UpdateMarkers();
      break;
    default:
      break;
  }
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.Manager", pilothub::IID_IManager, &state.manager},
                     {"PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand, &state.execution},
                     {"PilotHubLib.EventCommand", pilothub::IID_IEventCommand, &state.events}}) ||
      !state.FindCueService())
    return S_FALSE;
  const LONG instance = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
  LONG result = FALSE;
  // The bitmap and its two command ids are handed over only on the first connect, whereas the
  // commands below are registered on each one. Both the HRESULT and the result flag must report
  // success.
  if (first) {
    LONG ids[] = {kOpenCommand, 39516};
    if (FAILED(app->SetBitmapInfo(instance, 8248, 8249, ids, 2, cookie, &result)) || !result) return S_FALSE;
  }
  if (!dbgwin::RegisterWindowCommand(app, cookie, 11010, kOpenCommand)) return S_FALSE;
  CComBSTR other(zaddin::LoadAddinString(17437).c_str()), windowCategory(zaddin::LoadAddinString(17372).c_str());
  app->AddCommand(other, 17437, FALSE, cookie, &result);
  LONG otherIds[] = {17437};
  app->SetCommandCategory(windowCategory, otherIds, 1, cookie, &result);
  // The callback fills this local by reference during OfferWindowObjects; it is stored in the
  // shared state only after the offer succeeded.
  ICallStack* callStack = nullptr;
  if (!state.OfferWindowObjects<CService>(Window::FontSettings("FrameView", 17372), nullptr, [&] {
        return dbgwin::MakeOfferedObject<CCallStackAuto>("CallStack", IID_ICallStack, callStack);
      }))
    return S_FALSE;
  state.callStackAuto = callStack;
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  Window::Disconnect(state.manager, state.execution, state.events, state.callStackAuto);
  // Reset so that a later connect does not start with the link state of the previous session.
  state.linkSuspended = false;
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kOpenCommand) Window::Toggle();
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  flags = id == kOpenCommand ? Window::CommandFlags() : 0;
}

// --- CService ---

HRESULT CService::get_ToolBar(VARIANT_BOOL* shown) {
  if (!shown) return E_POINTER;
  if (Window::Make()) *shown = dbgwin::Vb(dbgwin::BarToolBarShown(Addin().bar));
  return S_OK;
}

HRESULT CService::put_ToolBar(VARIANT_BOOL shown) {
  if (Window::Make()) dbgwin::SetBarToolBar(Addin().bar, shown != VARIANT_FALSE);
  return S_OK;
}

// --- CCallStackAuto ---

HRESULT CCallStackAuto::Open() {
  if (!Addin().service) return E_FAIL;
  const HRESULT hr = Addin().service->OpenWindow();
  // Zoomed or iconic states that a script set earlier are held in showStates_ and handed to the
  // bar once there is one.
  if (Addin().bar) showStates_.Take(Addin().bar);
  return hr;
}

// With no service there is nothing to close, so this succeeds, whereas Open fails.
HRESULT CCallStackAuto::Close() { return Addin().service ? Addin().service->CloseWindow() : S_OK; }

HRESULT CCallStackAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  return Addin().service ? Addin().service->MoveWindow(static_cast<SHORT>(x), static_cast<SHORT>(y),
                                                       static_cast<SHORT>(width), static_cast<SHORT>(height))
                         : S_OK;
}

HRESULT CCallStackAuto::SaveText(BSTR file) {
  if (!Window::Make() || !Window::View()) return S_OK;
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(file), path))
    return ScriptMessage(kMsgFileRefused);
  const HRESULT hr = Window::View()->SaveText(path);
  // The message's own E_FAIL is ignored here, so the script gets the view's error code.
  if (FAILED(hr)) ScriptMessage(kMsgSaveFailed, zaddin::LoadAddinString(11362));
  return hr;
}

HRESULT CCallStackAuto::Log() {
  if (Window::Make() && Window::View()) Window::View()->LogToScript();
  return S_OK;
}

namespace {

HRESULT MoveFrames(const VARIANT& count, HRESULT (pilothub::IExecutionCommand::*step)()) {
  LONG n = 0;
  if (!CountArgument(count, n)) return ScriptMessage(kMsgFileRefused);
  pilothub::IExecutionCommand* execution = Addin().execution;
  if (!execution) return E_FAIL;
  // A failed step ends the loop but not the call: asking for 100 frames on a shorter stack moves
  // as far as the steps succeed and returns S_OK.
  for (LONG i = 0; i < n; ++i)
    if (FAILED((execution->*step)())) break;
  return S_OK;
}

}  // namespace

// Script directions run opposite to the execution object's names: Up selects the lower frame and
// Down the upper one, in line with Current, which selects the top frame.
HRESULT CCallStackAuto::Up(VARIANT count) { return MoveFrames(count, &pilothub::IExecutionCommand::SelectLowerFrame); }

HRESULT CCallStackAuto::Down(VARIANT count) {
  return MoveFrames(count, &pilothub::IExecutionCommand::SelectUpperFrame);
}

HRESULT CCallStackAuto::Bottom() { return Addin().execution ? Addin().execution->SelectBottomFrame() : E_FAIL; }

HRESULT CCallStackAuto::Current() { return Addin().execution ? Addin().execution->SelectTopFrame() : E_FAIL; }

HRESULT CCallStackAuto::put_Docking(VARIANT_BOOL on) {
  return Addin().service ? Addin().service->put_Docking(on) : S_OK;
}

HRESULT CCallStackAuto::get_Docking(VARIANT_BOOL* on) {
  return Addin().service ? Addin().service->get_Docking(on) : S_OK;
}

HRESULT CCallStackAuto::put_ToolBar(VARIANT_BOOL on) {
  return Addin().service ? Addin().service->put_ToolBar(on) : S_OK;
}

HRESULT CCallStackAuto::get_ToolBar(VARIANT_BOOL* on) {
  return Addin().service ? Addin().service->get_ToolBar(on) : S_OK;
}

HRESULT CCallStackAuto::put_Zoomed(VARIANT_BOOL on) {
  return dbgwin::ScriptPutZoomed(Window::Access(), showStates_, on);
}

HRESULT CCallStackAuto::get_Zoomed(VARIANT_BOOL* on) {
  return dbgwin::ScriptGetZoomed(Window::Access(), showStates_, on);
}

HRESULT CCallStackAuto::put_Iconic(VARIANT_BOOL on) {
  return dbgwin::ScriptPutIconic(Window::Access(), showStates_, on);
}

HRESULT CCallStackAuto::get_Iconic(VARIANT_BOOL* on) {
  return dbgwin::ScriptGetIconic(Window::Access(), showStates_, on);
}

HRESULT CCallStackAuto::put_ValueForm(SHORT form) {
  // Script forms 2 and 3 are swapped in the view's numbering: 1 stays 1, 2 is stored as 3, and
  // anything else as 2. get_ValueForm applies the reverse, so 2 reads back as 2, while an unknown
  // 7 reads back as 3. Change both mappings together.
  if (Window::Make() && Window::View()) Window::View()->SetValueForm(form == 1 ? 1 : form == 2 ? 3 : 2);
  return S_OK;
}

HRESULT CCallStackAuto::get_ValueForm(SHORT* form) {
  if (!form) return E_POINTER;
  if (Window::Make() && Window::View()) {
    const int value = Window::View()->m_nValueForm;
    *form = static_cast<SHORT>(value == 1 ? 1 : value == 3 ? 2 : 3);
  }
  return S_OK;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_FRAMEVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(ICallStack, ZELT_FRAMEVIEW_CALLSTACK_MEMBERS)

const zc::ServerInfo kFrameViewServer = dbgwin::WindowServer<CConnect, CCommand, CService>(
    "FrameView", LIBID_FrameView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version},
    {zc::ClassOf<CCallStackAuto>(CLSID_CallStackAuto, "CallStack").Threading("Both")});

}  // namespace frameview
