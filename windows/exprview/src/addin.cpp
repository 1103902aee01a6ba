/*
 * Connects the watch window, the auto variable window and the evaluation dialog to the host
 * application. ConnectShell fills the shared AddinState with the debugger and script interfaces,
 * registers the commands and offers the service objects; DisconnectShell undoes this in a set
 * order. Menu commands reach the windows through the service objects, while host notifications
 * enter at HandleNotify, which saves, loads or clears state and passes most of them on to the auto
 * variable bar and the watches. The code reads the state through Addin() at the time of use and
 * tests its pointers for null in many places, because bars and watches come and go during a
 * session.
 */
#include "addin.h"

#include "cuehost/service.h"
#include "dbgwin/arrays.h"
#include "dbgwin/barservice.h"
#include "dbgwin/errors.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/windowservice.h"
#include "mfc/app.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "oleaut/safearray.h"
#include "symstore/evalobjects.h"
#include "watch/persistence.h"
#include "watch/rammonitor.h"
#include "window/autovar.h"
#include "window/evaldlg.h"
#include "window/notation.h"
#include "window/tabs.h"
#include "watch/watchmanager.h"
#include "win/text.h"

namespace exprview {

// Pairs the function that makes the bar with one that reads its pointer. Both look at Addin() when
// called, so this static pair stays usable after the bar has been destroyed and made again.
const dbgwin::BarAccess& WatchBar() {
  static const dbgwin::BarAccess access{[] { return GetWatchBar(); }, []() -> CAddinBar* { return Addin().watchBar; }};
  return access;
}

const dbgwin::BarAccess& AutoVarBar() {
  static const dbgwin::BarAccess access{[] { return GetAutoVarBar(); },
                                        []() -> CAddinBar* { return Addin().autoVarBar; }};
  return access;
}

namespace {

const std::vector<dbgwin::WindowCommand> kWindowCommands = {
    {kWatchCommand, 11029}, {kAutoVarCommand, 11019}, {kEvalCommand, 11021}};
const std::vector<dbgwin::WindowCommand> kItemCommands = {
    {38961, 17401}, {38962, 17402}, {38957, 17403}, {38959, 17404}, {38931, 17405}, {38946, 17406}, {39521, 17513},
    {38958, 17407}, {38960, 17408}, {38947, 17409}, {38948, 17410}, {38949, 17411}, {38950, 17412}, {39178, 17413}};

bool Flag(const VARIANT& v) { return dbgwin::NotifyFlag(v); }

// A 16-bit integer VARIANT (VT_I2, or VT_I4 within range) equal to n.
bool IsShort(const VARIANT& v, SHORT n) { return (v.vt == VT_I2 && v.iVal == n) || (v.vt == VT_I4 && v.lVal == n); }

// Makes the bar if needed and gives its pointer, or null when making it fails.
CAddinBar* Made(const dbgwin::BarAccess& access) { return access.make() ? access.bar() : nullptr; }

// The bar is handed over as a callable, so it is made only if GetBarFlag asks for it.
HRESULT GetToolBarShown(const dbgwin::BarAccess& access, VARIANT_BOOL* visible) {
  return dbgwin::GetBarFlag(
      visible, [&] { return Made(access); }, dbgwin::BarToolBarShown);
}

// The evaluator's extended interface ("SymStore.Evaluate"); null when missing.
zc::ComPtr<symstore::IEvaluate> Evaluator() {
  // The lookup's result is not tested; callers test the returned pointer instead.
  zc::ComPtr<symstore::IEvaluate> evaluate;
  dbgwin::LookupObject(Addin().app, "SymStore.Evaluate", symstore::IID_IEvaluate2,
                       reinterpret_cast<void**>(evaluate.GetAddressOf()));
  return evaluate;
}

void Redraw() {
  if (Addin().watches) Addin().watches->Redraw();
}

// The font-and-colour object changed: every window takes its font again.
void ApplyFontsAndRedraw() {
  // Fonts go first, so that the redraw already uses the new ones.
  if (Addin().watches) Addin().watches->ApplyFonts();
  Redraw();
}

}  // namespace

// The one state object of the module, built on the first call. The pointers in it start as null
// and linkDown as false.
AddinState& Addin() {
  static AddinState state;
  return state;
}

BOOL GetWatchBar() { return dbgwin::MakeBar(Addin().watchBar, kWatchBarId, nullptr); }
BOOL GetAutoVarBar() { return dbgwin::MakeBar(Addin().autoVarBar, kAutoVarBarId, nullptr); }

// Does both bars without asking which exist. DisconnectShell calls it before anything else is
// released.
void DestroyBars() {
  dbgwin::DestroyBar(Addin().watchBar, nullptr);
  dbgwin::DestroyBar(Addin().autoVarBar, nullptr);
}

// Only an exact S_OK counts, so S_FALSE and failures both mean not running, as does a missing
// execution command.
bool IsTargetRunning() { return Addin().execution && Addin().execution->IsStopped() == S_OK; }

// The memory command is a further interface of the manager and is asked for on each call. When the
// manager does not have it, nothing happens and nothing is reported.
void ClearTargetMemoryCache() {
  pilothub::IManager* manager = Addin().manager;
  if (!manager) return;
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  if (SUCCEEDED(
          manager->QueryInterface(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(memory.GetAddressOf()))) &&
      memory)
    memory->ClearMemoryCache();
}

// Gives -1 both without an execution command and after a failed call, but only the failed call is
// reported to the user.
LONG GetCurrentFrameLevel() {
  LONG level = -1;
  if (!Addin().execution) return -1;
  const HRESULT hr = Addin().execution->GetCurrentFrame(&level);
  if (FAILED(hr)) {
    ReportDebuggerError(hr);
    return -1;
  }
  return level;
}

// Without an execution command this returns false silently; a refused selection is reported first.
// Any success code counts as selected.
bool SelectFrameLevel(LONG level) {
  if (!Addin().execution) return false;
  const HRESULT hr = Addin().execution->SelectFrame(level);
  if (FAILED(hr)) ReportDebuggerError(hr);
  return SUCCEEDED(hr);
}

void ReportDebuggerError(HRESULT code) { dbgwin::ReportServerError(Addin().manager, code, kErrorBase); }

void ReportToScriptHost(const GUID& objectClass, const char* objectName, const std::string& text, std::uint32_t code) {
  dbgwin::ScriptMessage(Addin().cueService, objectClass, objectName, code, text);
}

// Sixteen indexes share a group in the low byte, counted from 1, and the component sits above the
// low 16 bits. Group 2 with index 2 gives 2 + 32 + 1 = 35, or 0x23, and so 0x4112A023. An index
// above 15 would run into the next group's codes.
std::uint32_t ScriptArgumentCode(int group, int index) {
  return 0x4000A000u + ((static_cast<std::uint32_t>(index + group * 16 + 1)) & 0xFFu) +
         (kScriptComponent & 0xFFFu) * 0x10000u;
}

// Keeps only the low 16 bits of the result and puts the component above them. E_FAIL, 0x80004005,
// becomes 0x41124005.
std::uint32_t ScriptResultCode(HRESULT hr) {
  return 0x40000000u + ((kScriptComponent * 0x10000u) & 0xFFFFFFFu) + (static_cast<std::uint32_t>(hr) & 0xFFFFu);
}

// The list is returned by reference and lives as long as the module, so FontColorSettings can hold
// a pointer to it. Its order matters: the item count is 3 or 5, so the two read-access entries
// must stay last.
std::vector<zaddin::ColorItem>& ColorItems() {
  static std::vector<zaddin::ColorItem> items = {
      {11296, "Text", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
      {11008, "WriteModify", 0x0000FF, zaddin::kAutoColor, 0x0000FF, zaddin::kAutoColor},
      {11449, "AutoUpdateW", 0x0000FF, zaddin::kAutoColor, 0x0000FF, zaddin::kAutoColor},
      {11453, "AutoUpdateR", 0xFF0000, zaddin::kAutoColor, 0xFF0000, zaddin::kAutoColor},
      {11454, "AutoUpdateRW", 0x00FF00, zaddin::kAutoColor, 0x00FF00, zaddin::kAutoColor},
  };
  return items;
}

zaddin::FontColorConfig FontColorSettings() {
  zaddin::FontColorConfig config{"ExprView", 17609, &ColorItems(), [] { ApplyFontsAndRedraw(); }};
  // The read-access colours exist only where the RAM monitor reports reads.
  config.itemCount = []() -> LONG {
    pilothub::IManager* manager = Addin().manager;
    // Without a debugger manager no colour items are offered at all.
    if (!manager) return 0;
    // The setting is read on each call, so a changed value is seen the next time the count is
    // asked for. When it is missing, the default 0 gives three items.
    return dbgwin::ConfigInt(manager, "RamTrace", "ReadAccess", 0) == 1 ? 5 : 3;
  };
  config.defaultFaceId = 11450;
  return config;
}

// Cases that break still reach the auto variable bar and the watches at the end. Cases that return
// keep the notification to themselves, and their result goes back to the sender.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  AddinState& state = Addin();
  switch (id) {
    case 0x200D: {
      WatchPersistence store(state.manager);
      if (!Flag(v1)) {
        // The base must be loaded before the two open flags are read from it. In this store window
        // 0 is the watch bar and window 1 the auto variable bar.
        store.LoadDefaultBase();
        if (store.GetWindowOpen(0) != 0) GetWatchBar();
        if (store.GetWindowOpen(1) != 0) GetAutoVarBar();
      } else {
        if (state.watchBar) {
          store.SaveItems();
          if (dbgwin::BarShown(state.watchBar)) state.watchBar->GetView()->SaveSettings();
        }
        // The watch bar is stored as open whenever it exists, even if it is not shown at the
        // moment.
        store.SetWindowOpen(0, state.watchBar ? 1 : 0);
        if (state.autoVarBar && dbgwin::BarShown(state.autoVarBar)) state.autoVarBar->SaveLayout();
        // An auto variable bar that is not shown is destroyed before the flag is written, so it is
        // stored as closed and is not made again at the next load.
        if (state.autoVarBar && !dbgwin::BarShown(state.autoVarBar)) dbgwin::DestroyBar(state.autoVarBar, nullptr);
        store.SetWindowOpen(1, state.autoVarBar ? 1 : 0);
        // Comes last, after the items and both flags have been put into the store.
        store.SaveDefaultBase();
      }
      return S_OK;
    }
    case 0x2800:
      if (state.autoVarBar) state.autoVarBar->ClearFrameLists(false);
      if (state.watchBar) {
        // The items must be saved before the pages are cleared, or the saved list would be empty.
        // The break afterwards lets the notification travel on.
        WatchPersistence(state.manager).SaveItems();
        state.watchBar->GetView()->ClearPages();
      }
      break;
    case 0x2801:
    case 0x2802:
      // The counterpart of the clearing in 0x2800; without a watch bar there is nothing to reload.
      if (state.watchBar) state.watchBar->GetView()->ReloadPages();
      break;
    case 0x2400:
      // A value that says nothing about the link leaves linkDown as it was. Only the change to a
      // suspended link redraws here.
      if (const auto down = dbgwin::LinkSuspended(v1)) {
        state.linkDown = *down;
        if (*down) Redraw();
      }
      break;
    case 0x2100:
      // Only 0 and 1 act on the notation page. The value 2, which put_Notation sends, matches
      // neither test and is just passed on.
      if (IsShort(v1, 0)) InsertNotationPage();
      if (IsShort(v1, 1)) ReleaseNotationPage();
      break;
    case 0x2600:
      if (IsShort(v1, 1)) {
        // Without watches there is nothing to give up, so the release counts as done. S_FALSE
        // tells the sender that the watches did not release the RAM trace.
        const bool released = !state.watches || state.watches->ReleaseRamTrace(Flag(v2));
        return released ? S_OK : S_FALSE;
      }
      break;
    default:
      break;
  }
  if (state.autoVarBar) state.autoVarBar->Notify(id, v1, v2);
  if (state.watches) state.watches->Notify(id, v1, v2);
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  state.linkDown = false;
  // Attach gets the addresses of the state's pointers, so everything below may use them. A missing
  // server or script service ends the connection with S_FALSE and not with an error code.
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.Manager", pilothub::IID_IManager, &state.manager},
                     {"PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand, &state.execution},
                     {"PilotHubLib.RamtraceCommand", pilothub::IID_IRamtraceCommand, &state.ramtrace}}) ||
      !state.FindCueService())
    return S_FALSE;
  if (!dbgwin::RegisterWindowCommands(app, cookie, first, 8266, 8267, kWindowCommands, 17364, 17370, kItemCommands))
    return S_FALSE;
  // Has to follow Attach, which supplies the manager.
  WatchErrorState::Instance().SetManager(state.manager);
  if (!dbgwin::MakeOfferedObject<CService>("Service", IID_IService, state.service) ||
      !dbgwin::MakeOfferedObject<CAutoVarService>("AutoVarService", IID_IAutoVarService, state.autoVarService) ||
      !dbgwin::MakeOfferedObject<CEvalService>("EvalService", IID_IEvalService, state.evalService) ||
      !dbgwin::MakeOfferedFontColor(FontColorSettings(), state.fontColor))
    return S_FALSE;
  if (!state.KeepVersion()) return S_FALSE;
  if (!dbgwin::MakeOfferedObject<CAutoVariableAuto>("AutoVariable", IID_IAutoVariable, state.autoVariableAuto) ||
      !dbgwin::MakeOfferedObject<CWatchAuto>("Watches", IID_IWatches, state.watchAuto))
    return S_FALSE;
  return S_OK;
}

// Takes things down from the windows inwards. The bars, the notation page, the watch manager and
// the RAM monitor go while the debugger interfaces are still held.
void DisconnectShell() {
  AddinState& state = Addin();
  DestroyBars();
  ReleaseNotationPage();
  WatchManager::Free();
  RamMonitor::Free();
  // The error state keeps a manager pointer of its own, so it is emptied before the manager is
  // released in the next step.
  WatchErrorState::Instance().SetManager(nullptr);
  dbgwin::ReleaseObjects(state.manager, state.execution, state.ramtrace, state.autoVarService, state.evalService,
                         state.autoVariableAuto, state.watchAuto);
  state.ReleaseCore();
  state.linkDown = false;
  FreeWatchModel();
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  AddinState& state = Addin();
  switch (id) {
    case kWatchCommand:
      if (state.service) {
        // The command is a toggle: it closes a shown window and opens it otherwise. The auto
        // variable command works in the same way.
        if (dbgwin::BarShown(state.watchBar))
          state.service->CloseWindow();
        else
          state.service->OpenWindow();
      }
      break;
    case kAutoVarCommand:
      if (state.autoVarService) {
        if (dbgwin::BarShown(state.autoVarBar))
          state.autoVarService->CloseWindow();
        else
          state.autoVarService->OpenWindow();
      }
      break;
    case kEvalCommand:
      // This one is no toggle, since the dialog is modal and OpenWindow returns only after it has
      // closed.
      if (state.evalService) state.evalService->OpenWindow(nullptr);
      break;
    default:
      break;
  }
}

// An id that is not one of the three window commands gets no flags. The evaluation command is
// enabled regardless of any state, and the text argument is left as it came.
void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  switch (id) {
    case kWatchCommand:
      flags = dbgwin::WindowCommandFlags(Addin().watchBar);
      break;
    case kAutoVarCommand:
      flags = dbgwin::WindowCommandFlags(Addin().autoVarBar);
      break;
    case kEvalCommand:
      flags = zaddin::CMDUI_ENABLE;
      break;
    default:
      flags = 0;
  }
}

// --- CService ---

HRESULT CService::get_Visible(VARIANT_BOOL* visible) { return GetToolBarShown(WatchBar(), visible); }
HRESULT CService::put_Visible(VARIANT_BOOL visible) { return dbgwin::ServicePutToolBarVisible(WatchBar(), visible); }

// Succeeds without adding anything while no watches exist. Unlike CWatchAuto::Add it does not make
// the watch bar first.
HRESULT CService::AddItem(BSTR expression) {
  if (Addin().watches) Addin().watches->AddItems(-1, {zo::AnsiFromBstr(expression)});
  return S_OK;
}

HRESULT CService::AddItems(VARIANT* list) {
  // Only a one-dimensional array of texts is a list.
  const VARIANT* held = list;
  // Script hosts often pass a variable as a reference to another VARIANT; one such level is
  // removed before the type is looked at.
  if (held && held->vt == (VT_BYREF | VT_VARIANT)) held = held->pvarVal;
  SAFEARRAY* array = nullptr;
  if (held && held->vt == (VT_ARRAY | VT_BSTR)) array = held->parray;
  if (held && held->vt == (VT_BYREF | VT_ARRAY | VT_BSTR) && held->pparray) array = *held->pparray;
  // The null test must come before SafeArrayGetDim. An array of VARIANTs fails here too, because
  // only arrays of BSTR set the pointer.
  if (!array || SafeArrayGetDim(array) != 1) return E_INVALIDARG;
  const std::vector<std::string> expressions = dbgwin::ReadNameArray(array);
  if (!expressions.empty() && Addin().watches) Addin().watches->AddItems(-1, expressions);
  return S_OK;
}

HRESULT CService::put_Notation(SHORT notation) {
  // Values outside 0 to 3 are not refused but replaced: 7 and -1 both become 1.
  if (notation > 3 || notation < 0) notation = 1;
  zc::ComPtr<symstore::IEvaluate> evaluate = Evaluator();
  if (!evaluate) return E_FAIL;
  evaluate->SetFloatFormat(notation);
  if (zaddin::IApplication* app = Addin().app) {
    VARIANT changed, none;
    VariantInit(&changed);
    VariantInit(&none);
    // Tells the add-ins that the notation has changed. ExprView's own HandleNotify neither inserts
    // nor releases its notation page for the value 2.
    changed.vt = VT_I2;
    changed.iVal = 2;
    LONG result = FALSE;
    app->CallNotify(0x2100, changed, none, 0, &result);
  }
  Redraw();
  return S_OK;
}

HRESULT CService::get_Notation(SHORT* notation) {
  if (!notation) return E_POINTER;
  zc::ComPtr<symstore::IEvaluate> evaluate = Evaluator();
  if (!evaluate) return E_FAIL;
  // Starts at -1, so the caller gets -1 with the error code if the evaluator fails without writing
  // a format.
  LONG format = -1;
  const HRESULT hr = evaluate->GetFloatFormat(&format);
  *notation = static_cast<SHORT>(format);
  return hr;
}

// --- CAutoVarService ---

HRESULT CAutoVarService::get_Visible(VARIANT_BOOL* visible) { return GetToolBarShown(AutoVarBar(), visible); }
HRESULT CAutoVarService::put_Visible(VARIANT_BOOL visible) {
  return dbgwin::ServicePutToolBarVisible(AutoVarBar(), visible);
}

// --- CEvalService ---

HRESULT CEvalService::OpenWindow(BSTR expression) {
  // The dialog works with the history it is given, and the list is taken back after it closes,
  // however the user ended it.
  CEvalDlg dialog(zo::AnsiFromBstr(expression), EvalHistory(), AfxGetMainWnd());
  dialog.DoModal();
  EvalHistory() = dialog.History();
  return S_OK;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_EXPRVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IAutoVarService, ZELT_EXPRVIEW_BAR_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IEvalService, ZELT_EXPRVIEW_EVALSERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IAutoVariable, ZELT_EXPRVIEW_AUTOVARIABLE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IWatches, ZELT_EXPRVIEW_WATCHES_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IWatch, ZELT_EXPRVIEW_WATCH_MEMBERS)

namespace {

// The two window services are registered as "Watch.<class>".
const std::string kWatchProgIdScript = dbgwin::ProgIdScript("Watch.%CLASS%");

// The table keeps the c_str() pointer of kWatchProgIdScript, so that string has to be defined
// above it and must live as long as the table.
const zc::ClassEntry kExprViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Apartment"),
    dbgwin::FontColorClassEntry<&FontColorSettings>(CLSID_FontColor),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CAutoVarService>(CLSID_AutoVarService, "AutoVarService")
        .Threading("Apartment")
        .Script(kWatchProgIdScript.c_str()),
    zc::ClassOf<CEvalService>(CLSID_EvalService, "EvalService")
        .Threading("Apartment")
        .Script(kWatchProgIdScript.c_str()),
    zc::ClassOf<CAutoVariableAuto>(CLSID_AutoVariable, "AutoVariable").Threading("Both"),
    zc::ClassOf<CWatchAuto>(CLSID_Watches, "Watches").Threading("Both"),
    zc::ClassOf<CWatchItemAuto>(CLSID_Watch, "Watch").Threading("Both"),
};

}  // namespace

// Built from the class table, so it must stay below it: objects of one source file are initialised
// in the order of their definitions.
const zc::ServerInfo kExprViewServer = zc::MakeServerInfo("ExprView", LIBID_ExprView, kExprViewClasses);

}  // namespace exprview
