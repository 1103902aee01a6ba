/*
 * Connects the add-in to its host and keeps one module-wide AddinState that the trace window, the
 * commands and the script objects share. ConnectShell fills that state in a fixed order and
 * DisconnectShell takes it down again. In between, the trace window is opened from the stored
 * document template and found again through the first view of the trace document. Host
 * notifications come in through HandleNotify, which updates state and document first and then
 * wakes a waiting script call. The window may be missing at many of these points, so the code
 * checks for a null document or frame before using it.
 */
#include "addin.h"
#include "dbgwin/barservice.h"

#include <atomic>

#include "caps.h"
#include "cuehost/service.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/errors.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/profile.h"
#include "find.h"
#include "mfc/app.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "pilothub/results.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "oleaut/invoke.h"
#include "traceframe.h"
#include "tracedoc.h"
#include "traceview.h"
#include "win/text.h"

namespace histview {
namespace {

const std::vector<dbgwin::WindowCommand> kItemCommands = {{39401, 17446}, {39402, 17447}, {39403, 17448},
                                                          {39395, 17449}, {39397, 17450}, {39396, 17451},
                                                          {39393, 17452}, {39391, 17453}};

// The add-in's resource module as the framework's while its windows are made.
class HistResources : public zmfc::ResourceHandleScope {
 public:
  HistResources() : ResourceHandleScope(zaddin::AddinResourceHandle()) {}
};

// The type must match exactly: a VT_I2 holding 1 does not count as the long 1, because nothing is
// converted.
bool IsLong(const VARIANT& v, LONG n) { return v.vt == VT_I4 && v.lVal == n; }

// The parent of an MDI child is the MDI client window, which is the one that takes WM_MDIACTIVATE
// and WM_MDIDESTROY.
CWnd* MdiClient(CTraceFrame* frame) { return frame ? frame->GetParent() : nullptr; }

// The fallback stands for a failed property call as well as for a value that does not convert to a
// long. Callers pick one that means "absent" to them, such as -1 for an address.
LONG ItemLong(IDispatch* item, const char* name, LONG fallback = 0) {
  CComVariant v;
  if (FAILED(zo::Invoke(item, name, DISPATCH_PROPERTYGET, {}, &v)) || FAILED(VariantChangeType(&v, &v, 0, VT_I4)))
    return fallback;
  return v.lVal;
}

void Redraw() {
  if (CTraceDoc* doc = TemplateDocument()) doc->UpdateAllViews(nullptr, kHintFont);
}

}  // namespace

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
AddinState& Addin() {
  static AddinState state;
  return state;
}

// Starts from the template, whereas TraceFrame starts from state.traceDoc. Null before
// ConnectShell has made the template and after DisconnectShell has deleted it.
CTraceDoc* TemplateDocument() {
  CZeltBaseDocTemplate* tmpl = Addin().docTemplate;
  if (!tmpl) return nullptr;
  POSITION pos = tmpl->GetFirstDocPosition();
  return pos ? dynamic_cast<CTraceDoc*>(tmpl->GetNextDoc(pos)) : nullptr;
}

// A missing document, view or frame gives null, so callers need just one check.
CTraceFrame* TraceFrame() {
  CTraceDoc* doc = Addin().traceDoc;
  if (!doc) return nullptr;
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = pos ? doc->GetNextView(pos) : nullptr;
  return view ? dynamic_cast<CTraceFrame*>(view->GetParentFrame()) : nullptr;
}

void ReportDebuggerError(HRESULT code) {
  dbgwin::ReportServerError(dbgwin::ManagerOf(Addin().trace).Get(), code, kErrorBase);
}

// Returned by reference because FontColorSettings hands out the address of this one list; a copy
// would not follow later colour changes.
std::vector<zaddin::ColorItem>& ColorItems() {
  static std::vector<zaddin::ColorItem> items = {
      {11445, "Source", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
      {11446, "Disasm", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
      {11447, "RawData", 0xFF0000, zaddin::kAutoColor, 0xFF0000, zaddin::kAutoColor},
      {11448, "ValidData", 0x0000FF, zaddin::kAutoColor, 0x0000FF, zaddin::kAutoColor},
      {17531, "ExpectData", 0x0000FF, zaddin::kAutoColor, 0x0000FF, zaddin::kAutoColor},
  };
  return items;
}

zaddin::FontColorConfig FontColorSettings() {
  zaddin::FontColorConfig config{"HistView", kTemplateId, &ColorItems(), [] { Redraw(); }};
  config.applyAnswer = []() -> HRESULT {
    // S_FALSE tells the caller that no trace document was there to redraw.
    if (!TemplateDocument()) return S_FALSE;
    Redraw();
    return S_OK;
  };
  config.defaultFace = "FixedSys";
  config.defaultPoints = 14;
  return config;
}

HRESULT HandleTraceNotify(LONG id, const VARIANT& v1, const VARIANT& v2);

// The event is auto-reset: one signal releases one waiter, and it stays set until a wait takes it
// if nobody is waiting yet. The handle is null outside a connection.
void SignalTraceEvent() {
  if (Addin().traceEvent) ::SetEvent(Addin().traceEvent);
}

// The notification is handled before the event is set, so a woken call already sees the new
// counters and lock state.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  const HRESULT hr = HandleTraceNotify(id, v1, v2);
  // A script call waiting for the trace looks again.
  if (id == 0x2040 || id == 0x2400 || id == 0x2902) SignalTraceEvent();
  return hr;
}

HRESULT HandleTraceNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  AddinState& state = Addin();
  switch (id) {
    case 0x2009:
      // The session is over and its layout, which keeps the trace window,
      // saved: the window belongs to debug mode and goes with it.
      if (state.traceDoc && state.service) state.service->CloseWindow();
      break;
    // A visible trace window stays open on this notification.
    case 0x200E:
      if (state.traceDoc) {
        CTraceFrame* frame = TraceFrame();
        if (!frame || !frame->IsWindowVisible())
          if (state.service) state.service->CloseWindow();
      }
      break;
    // Applies only when v1 is the long kComponent. A v2 of 1 also drops the cached records, and
    // that comes before OnTraceChanged so that the document does not go on with old ones.
    case 0x2040:
      if (IsLong(v1, kComponent))
        if (CTraceDoc* doc = TemplateDocument()) {
          if (IsLong(v2, 1)) doc->ClearRecordCaches();
          doc->OnTraceChanged();
        }
      break;
    case 0x2400:
      // An empty result leaves the lock alone. True sets it and counts one more link loss; false
      // only clears it. The counter does not go down again here, so a waiter can compare it with
      // the value it saw earlier and notice a loss that is already over.
      if (const auto down = dbgwin::LinkSuspended(v1)) {
        state.traceLockRequest = *down;
        // The field is a plain LONG, so atomic_ref makes the increment atomic for a waiter on
        // another thread.
        if (*down) std::atomic_ref<LONG>(state.linkDownCount).fetch_add(1);
      }
      break;
    case 0x2902:
      std::atomic_ref<LONG>(state.scriptStopCount).fetch_add(1);
      break;
    default:
      break;
  }
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  // The first step that fails returns S_FALSE without undoing the earlier ones; what they stored
  // stays in the state, where DisconnectShell releases it.
  AddinState& state = Addin();
  state.traceLockRequest = false;
  state.eventWindowCall = false;
  state.traceAccess = true;
  // Auto-reset and initially not signalled. An event that is still there is kept, so connecting
  // again does not leak a handle.
  if (!state.traceEvent) state.traceEvent = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!state.Attach(app, cookie, {{"PilotHubLib.TraceCommand", pilothub::IID_ITraceCommand, &state.trace}}))
    return S_FALSE;
  if (!dbgwin::RegisterWindowCommands(app, cookie, first, 8264, 8265, 11196, kTraceCommand, 17375, kItemCommands))
    return S_FALSE;
  if (!dbgwin::MakeOfferedObject<CService>("Service", IID_IService, state.service) ||
      !dbgwin::MakeOfferedFontColor(FontColorSettings(), state.fontColor))
    return S_FALSE;
  if (!state.KeepVersion()) return S_FALSE;
  if (!dbgwin::MakeOfferedObject<CTraceAuto>("Trace", IID_ITrace, state.traceAuto) ||
      !dbgwin::MakeOfferedObject<CAddressMapsAuto>("AddressMaps", IID_IAddressMaps, state.addressMaps) ||
      !dbgwin::MakeOfferedObject<CPdPatternsAuto>("PdPatterns", IID_IPdPatterns, state.pdPatterns))
    return S_FALSE;
  if (!state.FindCueService()) return S_FALSE;
  // The find conditions read the trace's columns and the add-in's texts.
  FindEnv().columns = [] {
    std::vector<std::string> names;
    // The document is looked up on each call, not captured, so the hook also works while no trace
    // window exists and then gives an empty list.
    if (CTraceDoc* doc = Addin().traceDoc) doc->GetHeaderColumns(names);
    return names;
  };
  FindEnv().text = [](UINT id) { return zaddin::LoadAddinString(id); };
  {
    // The braces end the resource switch once the template is made and added, so that code running
    // later does not load its resources from the add-in.
    HistResources resources;
    auto* tmpl = new CZeltBaseDocTemplate(kTemplateId, RUNTIME_CLASS(CTraceDoc), RUNTIME_CLASS(CTraceFrame),
                                          RUNTIME_CLASS(CTraceView));
    CString name;
    // kComponent 273 is 0x111, so the name becomes "111001". It is kept in the state because
    // DisconnectShell removes the template from the host by this name.
    name.Format("%03X%03X", kComponent, 1);
    tmpl->SetTemplateName(name);
    if (CWinApp* winApp = AfxGetApp()) winApp->AddDocTemplate(tmpl);
    state.docTemplate = tmpl;
    state.templateName = static_cast<const char*>(name);
  }
  CComVariant message(zaddin::LoadAddinString(17615).c_str());
  // The result is ignored: a trace module that does not take the text does not stop the
  // connection.
  CallNamed(state.trace, "put_PCTraceMessage", message, nullptr);
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  // Must come before traceDoc is cleared, since CloseWindow finds the frame through it and does
  // nothing without a document.
  if (state.traceDoc && state.service) state.service->CloseWindow();
  state.traceDoc = nullptr;
  if (CZeltBaseDocTemplate* tmpl = state.docTemplate) {
    // The host is told while the application pointer is still held; ReleaseCore comes further
    // down.
    if (state.app) {
      CComBSTR name(state.templateName.c_str());
      LONG result = 0;
      state.app->RemoveDocumentTemplate(name, &result);
    }
    // The application's list must not keep a template that is deleted.
    if (CWinApp* winApp = AfxGetApp(); winApp && winApp->m_pDocManager) {
      CPtrList& list = winApp->m_pDocManager->m_templateList;
      if (POSITION at = list.Find(tmpl)) list.RemoveAt(at);
    }
    delete tmpl;
    state.docTemplate = nullptr;
  }
  // Resetting the whole environment drops both hooks that ConnectShell installed, so a find no
  // longer calls into the state being released.
  FindEnv() = FindEnvironment();
  dbgwin::ReleaseObjects(state.trace, state.traceAuto, state.addressMaps, state.pdPatterns);
  state.ReleaseCore();
  state.traceLockRequest = false;
  // With the handle cleared, SignalTraceEvent does nothing and the next ConnectShell creates a new
  // event.
  if (state.traceEvent) {
    ::CloseHandle(state.traceEvent);
    state.traceEvent = HANDLE();
  }
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id != kTraceCommand) return;
  AddinState& state = Addin();
  // Without a document the command opens the window; with one, the frame decides how to toggle.
  if (!state.traceDoc) {
    if (state.service) state.service->OpenWindow();
    return;
  }
  if (CTraceFrame* frame = TraceFrame()) frame->ToggleFromCommand();
}

// The command is enabled in each case. The check mark follows visibility, so a hidden window with
// a live document shows as unchecked.
void CCommand::CommandUI(LONG, LONG& flags, std::string&) {
  CTraceFrame* frame = Addin().traceDoc ? TraceFrame() : nullptr;
  flags = zaddin::CMDUI_ENABLE | (frame && frame->IsWindowVisible() ? zaddin::CMDUI_CHECK : zaddin::CMDUI_UNCHECK);
}

// --- CService ---

HRESULT CService::OpenWindow() {
  AddinState& state = Addin();
  // An existing window is activated and, if hidden, shown again; a second one is not made.
  if (state.traceDoc) {
    CTraceFrame* frame = TraceFrame();
    if (!frame) return E_FAIL;
    if (CWnd* client = MdiClient(frame)) client->SendMessage(WM_MDIACTIVATE, frame->m_hWnd.v, 0);
    if (!frame->IsWindowVisible()) frame->ShowWindow(SW_SHOW);
    return S_OK;
  }
  if (!state.docTemplate) return E_FAIL;
  // The scope has to span the call below, because the frame and view are created inside it from
  // the add-in's resources. The null path asks for a new document instead of a file.
  HistResources resources;
  state.docTemplate->OpenDocumentFile(nullptr, TRUE);
  return S_OK;
}

// No document counts as success, so closing twice does no harm.
HRESULT CService::CloseWindow() {
  if (!Addin().traceDoc) return S_OK;
  CTraceFrame* frame = TraceFrame();
  if (!frame) return E_FAIL;
  // An MDI child has to be destroyed through its client window, which keeps track of the active
  // child. DestroyWindow is for a frame without a parent.
  if (CWnd* client = MdiClient(frame))
    client->SendMessage(WM_MDIDESTROY, frame->m_hWnd.v, 0);
  else
    frame->DestroyWindow();
  return S_OK;
}

HRESULT CService::ShowWindow(SHORT nCmdShow) {
  CTraceFrame* frame = TraceFrame();
  if (!frame) return E_FAIL;
  frame->ShowWindow(nCmdShow);
  return S_OK;
}

HRESULT CService::MoveWindow(SHORT x, SHORT y, SHORT width, SHORT height) {
  CTraceFrame* frame = TraceFrame();
  if (!frame) return E_FAIL;
  frame->MoveWindow(x, y, width, height, TRUE);
  return S_OK;
}

// Docking is refused both ways: the value is set to false, but the call still returns E_FAIL.
HRESULT CService::get_Docking(VARIANT_BOOL* docked) {
  if (docked) *docked = VARIANT_FALSE;
  return E_FAIL;
}

HRESULT CService::put_Docking(VARIANT_BOOL) { return E_FAIL; }

// This is the visibility of the frame's tool bar, not of the trace window.
HRESULT CService::get_Visible(VARIANT_BOOL* visible) {
  if (!visible) return E_POINTER;
  CTraceFrame* frame = TraceFrame();
  if (!frame) return E_FAIL;
  *visible = dbgwin::Vb(frame->IsToolBarVisible());
  return S_OK;
}

HRESULT CService::put_Visible(VARIANT_BOOL visible) {
  CTraceFrame* frame = TraceFrame();
  if (!frame) return E_FAIL;
  return frame->ShowToolBar(visible != VARIANT_FALSE) ? S_OK : E_FAIL;
}

// The result is set to false before the frame is looked up, so it is defined even when E_FAIL is
// returned.
HRESULT CService::get_Zoomed(VARIANT_BOOL* zoomed) {
  if (!zoomed) return E_POINTER;
  *zoomed = VARIANT_FALSE;
  CTraceFrame* frame = TraceFrame();
  if (!frame) return E_FAIL;
  *zoomed = dbgwin::Vb(frame->IsZoomed());
  return S_OK;
}

HRESULT CService::get_Iconic(VARIANT_BOOL* iconic) {
  if (!iconic) return E_POINTER;
  *iconic = VARIANT_FALSE;
  CTraceFrame* frame = TraceFrame();
  if (!frame) return E_FAIL;
  *iconic = dbgwin::Vb(frame->IsIconic());
  return S_OK;
}

// With eventWindowCall set, no dialog opens and the call reports success. A dialog that was not
// confirmed gives S_FALSE here, but E_FAIL in OpenSrcdlgTraceTrigger.
HRESULT CService::OpenSrcdlgTraceMode() {
  if (Addin().eventWindowCall) return S_OK;
  return RunTraceModeDialog() ? S_OK : S_FALSE;
}

HRESULT CService::OpenSrcdlgTraceTrigger() {
  if (Addin().eventWindowCall) return S_OK;
  return RunTraceTriggerDialog() ? S_OK : E_FAIL;
}

// The value is kept in the state even with no document open; an open document is told at once.
HRESULT CService::put_TraceAccess(VARIANT_BOOL access) {
  Addin().traceAccess = access != VARIANT_FALSE;
  if (CTraceDoc* doc = Addin().traceDoc) doc->SetTraceAccess(access != VARIANT_FALSE);
  return S_OK;
}

HRESULT CService::get_TraceAccess(VARIANT_BOOL* access) {
  if (!access) return E_POINTER;
  *access = dbgwin::Vb(Addin().traceAccess);
  return S_OK;
}

// Decides whether an item may be entered, using the same attributes that EntryByPilotAgent can
// handle.
HRESULT CService::EnableEntryByPilotAgent(IDispatch* item, VARIANT_BOOL* result) {
  if (!IsOnChipDebugQuorAH()) return pilothub::kNotCarriedOut;
  if (!item) return S_OK;
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) {
    if (result) *result = VARIANT_FALSE;
    return E_NOINTERFACE;
  }
  if (!result) return E_POINTER;
  // The fallback makes an unreadable address look like -1. Such an item is refused through the
  // result, not through the HRESULT.
  if (ItemLong(object.Get(), "Address", -1) == -1) {
    *result = VARIANT_FALSE;
    return S_OK;
  }
  bool ok = ItemLong(object.Get(), "DataOk") != 0;
  if (ok) {
    // An unreadable attribute reads as 0 and therefore passes; an unreadable DataOk also reads as
    // 0, but refuses the item.
    const LONG attribute = ItemLong(object.Get(), "Attribute");
    ok = attribute == 0 || attribute == 3 || attribute == -1;
  }
  *result = dbgwin::Vb(ok);
  return S_OK;
}

HRESULT CService::EntryByPilotAgent(IDispatch* item) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) return E_NOINTERFACE;
  const LONG attribute = ItemLong(object.Get(), "Attribute");
  std::string name;
  LONG start = 0, size = 0;
  // Attribute -1 is an address range named by its formatted start address; 0 and 3 are variables
  // with a name and a size of their own.
  if (attribute == -1) {
    start = ItemLong(object.Get(), "Address");
    const LONG end = ItemLong(object.Get(), "EndAddress");
    if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace)) {
      BSTR text = nullptr;
      if (SUCCEEDED(manager->FormatAddress(start, &text)) && text) name = zo::AnsiFromBstr(text);
      SysFreeString(text);
    }
    // Both ends belong to the range: 0x1000 to 0x100F gives 16.
    size = end - start + 1;
  } else if (attribute == 0 || attribute == 3) {
    // Attribute 0 enters the address of the variable, so "buf" becomes "&buf"; attribute 3 keeps
    // the name as it is.
    name = (attribute == 0 ? "&" : "") + dbgwin::ItemText(object.Get(), "VariableName");
    size = ItemLong(object.Get(), "Size");
    start = ItemLong(object.Get(), "Address");
    if (start == -1) return pilothub::kRequestRefused;
  }
  // Other attributes arrive with an empty name and zeros; EnableEntryByPilotAgent answers false
  // for them.
  return RunPdRecAddressDialog(name, start, size);
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_HISTVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(ITrace, ZELT_HISTVIEW_TRACE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IAddressMaps, ZELT_HISTVIEW_ADDRESSMAPS_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IPdPatterns, ZELT_HISTVIEW_PDPATTERNS_MEMBERS)

namespace {

// A class needs an entry here to be part of the server. The font and colour entry takes
// FontColorSettings as a template argument, so it shares its configuration with the object made in
// ConnectShell.
const zc::ClassEntry kHistViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
    dbgwin::FontColorClassEntry<&FontColorSettings>(CLSID_FontColor),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CTraceAuto>(CLSID_Trace, "Trace").Threading("Both"),
    zc::ClassOf<CAddressMapsAuto>(CLSID_AddressMaps, "AddressMaps").Threading("Both"),
    zc::ClassOf<CPdPatternsAuto>(CLSID_PdPatterns, "PdPatterns").Threading("Both"),
};

}  // namespace

// The extern declaration in the header gives this const object external linkage, which the module
// source needs to refer to it.
const zc::ServerInfo kHistViewServer = zc::MakeServerInfo("HistView", LIBID_HistView, kHistViewClasses);

}  // namespace histview
