// The source service's events, the current-PC display and TextDesk's own
// commands.
#include "addin/addin.h"
#include "dbgcall.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "win/handles.h"
#include "oleaut/safearray.h"
#include "tagcalls.h"
#include "textdesk/browsebox.h"
#include "textdesk/currentpc.h"
#include "textdesk/mixdoc.h"
#include "textdesk/options.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceprofile.h"
#include "textdesk/sourceservice.h"

#include "textdesk/editjump.h"
#include "textdesk/textdoc.h"

namespace textdesk {
namespace {

using dbgcall::Call;
using dbgcall::Long;
using dbgcall::Ref;

// Turns numbered notifications and commands into work on the source, mixed and current-PC windows.
// OnNotify handles some events itself and passes many on through BroadcastNotify, which ends at
// the first nonzero answer. m_nStopState holds the stop display back until 0x200F and 0x2011 have
// both come, in either order; RunStopDisplay then updates the documents, the current-PC display
// and the browse box. OnCommand carries out commands, and QueryCmdUI reports their state as flag
// bits. BroadcastNotify and ShowCurrentPC put back the window kind and template they found.
enum : LONG {
  kCmdHistoryBack = 39203,
  kCmdHistoryForward = 39204,
  kCmdEditorOptions = 39208,
  kCmdNewMixed = 39300,
  kCmdDeleteAllBreaks = 39421,
  kCmdLowerFrame = 39467,
  kCmdUpperFrame = 39468,
  kCmdTopFrame = 39469,
  kCmdBrowseBox = 39568,
  kCmdBrowseMode = 39569,
  kCmdCurrentPc = 39576,
};

// A 16-bit value of a VARIANT (followed by reference); false when none.
bool ShortOf(const VARIANT& value, SHORT& out) {
  CComVariant v;
  const VARIANT* source = value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? value.pvarVal : &value;
  // VT_EMPTY is refused first because VariantChangeType would turn it into 0, and a missing value
  // would pass for a real one. On failure out keeps the caller's preset. A value such as 40000
  // does not fit VT_I2 and fails too, though LongOf accepts it.
  if (source->vt == VT_EMPTY || FAILED(VariantChangeType(&v, const_cast<VARIANT*>(source), 0, VT_I2))) return false;
  out = v.iVal;
  return true;
}

bool LongOf(const VARIANT& value, LONG& out) {
  CComVariant v;
  const VARIANT* source = value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? value.pvarVal : &value;
  if (source->vt == VT_EMPTY || FAILED(VariantChangeType(&v, const_cast<VARIANT*>(source), 0, VT_I4))) return false;
  out = v.lVal;
  return true;
}

CString TextOf(const VARIANT& value) {
  // Strings are read directly or through one reference, with no conversion, so a number or an
  // empty variant gives an empty text.
  const VARIANT* source = value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? value.pvarVal : &value;
  if (source->vt == VT_BSTR) return CString(zo::AnsiFromBstr(source->bstrVal).c_str());
  if (source->vt == (VT_BYREF | VT_BSTR) && source->pbstrVal)
    return CString(zo::AnsiFromBstr(*source->pbstrVal).c_str());
  return CString();
}

// Closes the source and mixed windows; modified ones stay open when kept.
void CloseWindows(bool keepModified) {
  for (CDocTemplate* templ : {DocTemplates().source, DocTemplates().mixed}) {
    if (!templ || (templ == DocTemplates().mixed && templ == DocTemplates().source)) continue;
    // Edits may be flagged on the document or on its edit buffer, so either flag counts as
    // modified.
    for (CSourceDocument* doc : SourceDocumentsOf(templ))
      if (!keepModified || (!doc->IsModified() && !doc->m_edit.IsModified())) doc->OnCloseDocument();
  }
}

// Registers the trigger commands of the triggers the target offers.
void RegisterTriggerCommands() {
  IDispatch* ev = Partners().eventCommand.Get();
  IDispatch* m = Partners().manager.Get();
  zaddin::IApplication* app = zaddin::State().app;
  if (!ev || !m || !app) return;
  tagcalls::HandleListArg names(VT_BSTR);
  if (FAILED(Call(ev, "GetTriggerNameList", {names.arg()}))) return;
  static const struct {
    const char* trigger;
    unsigned nameString;
    LONG command;
  } kTriggers[] = {{"Tuning", 17744, 39160}, {"Read data", 17745, 39166}};
  for (const CString& name : names.Texts()) {
    CComVariant section("DefaultTrigger"), key(static_cast<const char*>(name));
    // The value -2 marks a trigger without a usable setting. It is passed as the third argument
    // and is also the starting value, and a name that still has it is skipped.
    LONG value = -2;
    if (FAILED(Call(m, "GetConfigInt", {section, key, Long(-2), Ref(&value)})) || value == -2) continue;
    // Names are compared without regard to case, and a trigger missing from the table gets no
    // command.
    for (const auto& row : kTriggers)
      if (name.CompareNoCase(row.trigger) == 0) {
        BSTR caption = zo::BstrFromAnsi(static_cast<const char*>(TextDeskString(row.nameString)));
        LONG result = 0;
        app->AddCommand(caption, row.command, FALSE, zaddin::State().cookie, &result);
        SysFreeString(caption);
      }
  }
}

// The output window's marked line on its active tab: file and line.
bool MarkedJump(CString& file, LONG& line) {
  IDispatch* pane = textdesk::OutputService();
  if (!pane) return false;
  BSTR tab = nullptr;
  if (FAILED(Call(pane, "GetActiveTabName", {Ref(&tab)}))) {
    SysFreeString(tab);
    return false;
  }
  const CString tabName = zo::TakeText(tab);
  LONG marked = 0;
  BSTR name = nullptr;
  // The calls are chained, so a failed one stops the rest. The two tag queries must return S_OK
  // exactly: S_FALSE is a success code too, but here it means that there is no jump.
  const bool ok = SUCCEEDED(Call(pane, "GetMarkedLine", {tagcalls::Text(tabName), Ref(&marked)})) &&
                  Call(pane, "GetLineTagFile", {tagcalls::Text(tabName), Long(marked), Ref(&name)}) == S_OK &&
                  Call(pane, "GetLineTagLine", {tagcalls::Text(tabName), Long(marked), Ref(&line)}) == S_OK;
  file = zo::TakeText(name);
  return ok && !file.IsEmpty();
}

bool IsCurrentPcDocument(CDocument* doc) {
  // When the current-PC template is the same object as the source template, no document counts as
  // a current-PC one, and its windows are treated as ordinary.
  return doc && DocTemplates().currentPc && doc->GetDocTemplate() == DocTemplates().currentPc &&
         DocTemplates().currentPc != DocTemplates().source;
}

CMDIFrameWnd* MainFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

// The MDI children that are not current-PC windows.
int OrdinaryChildCount() {
  CMDIFrameWnd* main = MainFrame();
  if (!main || !main->m_hWndMDIClient) return 0;
  int n = 0;
  for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // FromHandlePermanent gives null for a window that has no lasting MFC object, so such children
    // of the client area are not counted.
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
    if (frame && !IsCurrentPcDocument(frame->GetActiveDocument())) ++n;
  }
  return n;
}

}  // namespace

LONG CSourceService::BroadcastNotify(LONG id, const VARIANT& value1, const VARIANT& value2) {
  const SHORT savedKind = m_nWindowKind;
  CDocTemplate* savedTemplate = m_pCurrentTemplate;
  LONG answer = 0;
  std::vector<CDocTemplate*> order;
  for (CDocTemplate* templ : {DocTemplates().currentPc, DocTemplates().source, DocTemplates().mixed}) {
    // One template may fill several of the three roles. Listing it once keeps its documents from
    // getting the same event twice.
    bool seen = !templ;
    for (CDocTemplate* t : order) seen = seen || t == templ;
    if (!seen) order.push_back(templ);
  }
  for (CDocTemplate* templ : order) {
    for (CSourceDocument* doc : SourceDocumentsOf(templ)) {
      // The first nonzero answer ends both loops, so documents later in the order do not see the
      // event.
      answer = doc->OnDebuggerNotify(id, value1, value2);
      if (answer != 0) break;
    }
    if (answer != 0) break;
  }
  // A document's handler may lead to another window kind or template being selected, so the values
  // from before the round are put back.
  m_nWindowKind = savedKind;
  m_pCurrentTemplate = savedTemplate;
  return answer;
}

HRESULT CSourceService::OnNotify(LONG id, const VARIANT& value1, const VARIANT& value2) {
  SourceServiceHooks& hooks = ServiceHooks();
  // A stop, a load or a new memory map may make memory read otherwise.
  if (id == 0x2011 || id == 0x2022 || id == 0x2801) ForgetReportedUnreadable();
  switch (id) {
    case 0x1005: {
      const CString path = TextOf(value1);
      // The warning is left out when the external editor is in use, since a document that did not
      // open here is then no sign of a missing file.
      if (!OpenSourceDocument(path) && !UseExternalEditorNow()) ShowNotFoundWarning(path);
      return S_OK;
    }
    case 0x1009:  // a combo box of a tool bar made, its selection or text entered
    case 0x100A:
    case 0x1017: {
      LONG control = 0, handle = 0;
      // Events from other combo boxes are ignored. The second value carries the box's window
      // handle as a 32-bit number.
      if (!LongOf(value1, control) || control != kCmdBrowseBox || !LongOf(value2, handle)) return S_OK;
      const HWND box(static_cast<DWORD>(handle));
      if (id == 0x1009)
        BrowseBox().AddBrowseBox(box);
      else
        BrowseBox().BrowseFromBox(box, id == 0x100A);
      return S_OK;
    }
    case 0x1014:
      HandleEditJumpNotify(value1);
      return S_OK;
    case 0x100E:
    case 0x100F:
    case 0x1010: {
      // All save questions come before any window is closed. If one is cancelled, S_FALSE goes
      // back and everything stays open.
      for (CSourceDocument* doc : SourceDocumentsOf(DocTemplates().source))
        if ((doc->IsModified() || doc->m_edit.IsModified()) && !doc->SaveModified()) return S_FALSE;
      // Windows are closed after a clear zero from the workspace flag. If the object or its
      // property cannot be read, open stays TRUE and they remain.
      BOOL open = TRUE;
      if (zaddin::IApplication* app = zaddin::State().app) {
        zc::ComPtr<IDispatch> workspace;
        BSTR name = zo::BstrFromAnsi("Zelt.Workspace");
        if (SUCCEEDED(app->get_Object(name, reinterpret_cast<IDispatch**>(&workspace))) && workspace) {
          CComVariant flag;
          if (SUCCEEDED(zo::Invoke(workspace.Get(), "OpenWorkspaceFlag", DISPATCH_PROPERTYGET, {}, &flag)) &&
              SUCCEEDED(VariantChangeType(&flag, &flag, 0, VT_I4)))
            open = flag.lVal != 0;
        }
        SysFreeString(name);
      }
      if (!open) CloseSourceWindows();
      return S_OK;
    }
    case 0x2000:
      if (hooks.traceCommands) hooks.traceCommands(true);
      BrowseBox().ClearBrowseBoxes();
      return S_OK;
    case 0x2001: {
      if (IDispatch* m = Partners().manager.Get()) {
        CComVariant profile(""), section("MixWindowProperty");
        Call(m, "DeleteProfileSection", {profile, section});
      }
      // The documents hear of the event first, because the mixed and current-PC ones are closed
      // right after it. A template shared with the source role is skipped, so source windows stay
      // open.
      BroadcastNotify(id, value1, value2);
      for (CDocTemplate* templ : {DocTemplates().mixed, DocTemplates().currentPc})
        if (templ && templ != DocTemplates().source)
          for (CSourceDocument* doc : SourceDocumentsOf(templ)) doc->OnCloseDocument();
      if (hooks.traceCommands) hooks.traceCommands(false);
      // Back at 0, the next stop display again waits for both of its events.
      m_nStopState = 0;
      return S_OK;
    }
    case 0x2002: {
      SHORT mode = 0;
      get_WindowRecycle(&mode);
      // Modified windows stay open: closing them here would lose edits.
      if (mode == 0) CloseWindows(true);
      RegisterTriggerCommands();
      return S_OK;
    }
    case 0x2009:
      m_history.RemoveAll();
      ServiceState().warnedFiles.clear();
      BroadcastNotify(id, value1, value2);
      return S_OK;
    case 0x200D: {
      SHORT v = -1;
      // The preset of -1 and the test for 0 mean that a missing or nonzero value changes nothing.
      if (ShortOf(value1, v) && v == 0) {
        BrowseBox().SetReady(true);
        CloseWindows(true);
      }
      return S_OK;
    }
    case 0x200E:
      BrowseBox().SetReady(false);
      return S_OK;
    case 0x200F: {
      SHORT v = -1;
      if (!ShortOf(value1, v) || v != 0) return S_OK;
      // The old state is read before it is overwritten. If 0x2011 came first, the state goes from
      // 0 to 1 and then 2, and the display runs here. If this event comes first, the state goes
      // from 0 to 2 and the display waits for 0x2011.
      const int before = m_nStopState;
      m_nStopState = 2;
      BroadcastNotify(id, value1, value2);
      if (before == 1) RunStopDisplay();
      return S_OK;
    }
    case 0x2010:
      BroadcastNotify(id, value1, value2);
      return S_OK;
    case 0x2011:
      if (m_nStopState == 2) {
        // The frame is read again before the display that relies on it, if bit 2 of the value is
        // set: 3 asks for it, 1 does not.
        if (value1.vt == VT_I4 && (value1.lVal & 2) && hooks.rereadCurrentFrame) hooks.rereadCurrentFrame();
        RunStopDisplay();
      } else {
        // The state records that the stop was seen, and the 0x200F case runs the display later.
        m_nStopState = 1;
      }
      return S_OK;
    case 0x2012:
      // The documents' frame tags follow the selected frame too.
      ShowCurrentPC(true);
      BroadcastNotify(id, value1, value2);
      return S_OK;
    case 0x2030: {
      LONG event = 0;
      // The event is stored before the broadcast, so documents that handle the broadcast can
      // already read it.
      if (LongOf(value2, event)) m_dwLastChangedEvent = static_cast<DWORD>(event);
      BroadcastNotify(id, value1, value2);
      return S_OK;
    }
    case 0x2100: {
      const VARIANT* v = value1.vt == (VT_BYREF | VT_VARIANT) && value1.pvarVal ? value1.pvarVal : &value1;
      // The type must be VT_I2 as it stands, with no conversion. A value of 0 calls the hook with
      // true and 1 calls it with false.
      if (v->vt == VT_I2 && (v->iVal == 0 || v->iVal == 1) && hooks.sourceOptionPage)
        hooks.sourceOptionPage(v->iVal == 0);
      return S_OK;
    }
    case 0x2400: {
      LONG v = 0;
      if (LongOf(value1, v)) {
        // Value 6 sets the busy state and 7 ends it, both before the broadcast, so the documents
        // meet the new state.
        if (v == 6) ServiceState().debuggerBusy = TRUE;
        if (v == 7) ServiceState().debuggerBusy = FALSE;
      }
      BroadcastNotify(id, value1, value2);
      return S_OK;
    }
    case 0x2700: {
      const VARIANT* v = value1.vt == (VT_BYREF | VT_VARIANT) && value1.pvarVal ? value1.pvarVal : &value1;
      // Element 0 of the array is the request and element 1 the place for the answer. Request 0 is
      // answered here with -1 and is not broadcast once its token has been read; anything else
      // goes on to the documents.
      if ((v->vt & VT_ARRAY) && v->parray) {
        LONG index = 0;
        CComVariant request;
        if (SUCCEEDED(SafeArrayGetElement(v->parray, &index, &request)) &&
            SUCCEEDED(VariantChangeType(&request, &request, 0, VT_I4)) && request.lVal == 0) {
          index = 1;
          CComVariant token;
          if (SUCCEEDED(SafeArrayGetElement(v->parray, &index, &token)) &&
              SUCCEEDED(VariantChangeType(&token, &token, 0, VT_UI4))) {
            // The answer's 16-bit variable travels as a handle-table token.
            if (auto* answer = static_cast<SHORT*>(zw::PointerFromToken(token.ulVal))) *answer = -1;
          }
          return S_OK;
        }
      }
      BroadcastNotify(id, value1, value2);
      return S_OK;
    }
    case 0x2800:
      put_WindowType(kKindSource);
      m_history.RemoveAll();
      BrowseBox().ClearBrowseBoxes();
      BroadcastNotify(id, value1, value2);
      return S_OK;
    case 0x2801:
      ServiceState().warnedFiles.clear();
      BrowseBox().LoadBrowseNames();
      BroadcastNotify(id, value1, value2);
      return S_OK;
    case 0x3003: {
      CString file;
      LONG line = 0;
      if (MarkedJump(file, line)) {
        const bool connected = IsTargetConnected() != FALSE;
        const DWORD outer = ReadEditorOption(EDOPT_OUTER_EDITOR_USED);
        // While the target is connected, the outer editor option is turned off for the jump alone,
        // so the line is shown in a window here. The earlier value is written back afterwards.
        if (connected && outer) WriteEditorOption(EDOPT_OUTER_EDITOR_USED, 0);
        BSTR path = zo::BstrFromAnsi(static_cast<const char*>(file));
        JumpRealLine(path, line);
        SysFreeString(path);
        if (connected && outer) WriteEditorOption(EDOPT_OUTER_EDITOR_USED, outer);
      }
      BroadcastNotify(id, value1, value2);
      return S_OK;
    }
    case 0x3200:
      TheSourceProFile().ReadDisabledExtensions();
      return S_OK;
    default:
      // Events without a case of their own still reach the documents, but their answer is dropped
      // and S_OK is returned.
      BroadcastNotify(id, value1, value2);
      return S_OK;
  }
}

// A new mixed window opened at a stop starts where the program stopped: the
// code there with the PC marked, its address box ready for another address.
void CSourceService::ShowCodeAtPc(CMixDocument& doc) {
  IDispatch* e = Partners().executionCommand.Get();
  if (!e || !IsTargetConnected() || !CanReadTargetNow()) return;
  LONG pc = -1;
  // An address of -1 means that the program counter is unknown, and the new window is then left as
  // it was opened.
  if (FAILED(Call(e, "GetCurrentAddress", {Ref(&pc)})) || pc == -1) return;
  // An empty document builds its block at the address.
  LONG blockStart = -1;
  doc.ShowPosition(blockStart, pc, 0, doc.GetIsaMode());
}

void CSourceService::RunStopDisplay() {
  VARIANT none;
  VariantInit(&none);
  // The documents get empty values because the display may be started by 0x200F, when the values
  // of the earlier 0x2011 are no longer at hand.
  BroadcastNotify(0x2011, none, none);
  if (ServiceHooks().refreshCurrentPc) ReportDebuggerError(ServiceHooks().refreshCurrentPc(), 0, 0);
  BrowseBox().RefillBrowseBoxes();
}

void CSourceService::ShowCurrentPC(bool) {
  const SHORT savedKind = m_nWindowKind;
  CDocTemplate* savedTemplate = m_pCurrentTemplate;
  // Each return after the first query goes through restore, because the window type is changed
  // further down and must not stay changed for the caller.
  auto restore = [&] {
    m_nWindowKind = savedKind;
    m_pCurrentTemplate = savedTemplate;
  };
  IDispatch* e = Partners().executionCommand.Get();
  if (!e) return;
  LONG pc = 0;
  HRESULT hr = Call(e, "GetCurrentAddress", {Ref(&pc)});
  if (FAILED(hr)) {
    ReportDebuggerError(hr, 0, 0);
    return restore();
  }
  if (IsDualIsaDevice())
    if (IDispatch* r = Partners().registerCommand.Get()) {
      LONG value = 0, bytes = 0;
      // The register is used if it names the same address apart from bit 0. With pc 0x1000, a
      // register value of 0x1001 is taken over with its low bit, while 0x2000 is ignored.
      if (SUCCEEDED(Call(r, "GetPCRegister", {Ref(&value), Ref(&bytes)})) && (value & ~1) == (pc & ~1)) pc = value;
    }
  BSTR name = nullptr;
  hr = Call(e, "GetCurrentSourceFile", {Long(1), Ref(&name)});
  if (FAILED(hr)) {
    SysFreeString(name);
    ReportDebuggerError(hr, 0, 0);
    return restore();
  }
  CString path = zo::TakeText(name);
  if (!path.IsEmpty()) path = ResolveSourcePath(path);
  CString text;
  LONG line = 0;
  if (!path.IsEmpty()) {
    SHORT mode = 0;
    get_WindowRecycle(&mode);
    // The function name is fetched for recycle mode 2 alone. In other modes text stays empty when
    // it is passed to ChooseDocument.
    if (mode == 2) {
      BSTR function = nullptr;
      hr = Call(e, "GetCurrentFunctionName", {Ref(&function)});
      text = zo::TakeText(function);
      if (FAILED(hr)) {
        ReportDebuggerError(hr, 0, 0);
        return restore();
      }
    }
    hr = Call(e, "GetCurrentLineNumber", {Ref(&line)});
    if (FAILED(hr)) {
      ReportDebuggerError(hr, 0, 0);
      return restore();
    }
    // S_FALSE is a success code that means there is no line here. The path is emptied, so the
    // document is chosen by address and not by file.
    if (hr == S_FALSE) path.Empty();
  }
  put_WindowType(kKindDefault);
  ChooseDocument(path, text, line, -1, pc, 0, 6);
  restore();
  BrowseBox().RefillBrowseBoxes();
}

int CSourceService::GetBreakEventList(std::vector<DWORD>& list, BOOL all) {
  // Clearing the list first means that a failed query leaves it empty, in agreement with the
  // returned 0.
  list.clear();
  IDispatch* ev = Partners().eventCommand.Get();
  if (!ev) return 0;
  tagcalls::HandleListArg events;
  if (FAILED(Call(ev, "GetEventItems", {events.arg()}))) return 0;
  for (DWORD event : events.Numbers()) {
    // Each test needs S_OK exactly, since S_FALSE would pass SUCCEEDED although the answer is no.
    // The || chain stops asking at the first yes.
    const bool isBreak = Call(ev, "IsSoftBreak", {tagcalls::Handle(event)}) == S_OK ||
                         Call(ev, "IsRSoftBreak", {tagcalls::Handle(event)}) == S_OK ||
                         Call(ev, "IsHardBreak", {tagcalls::Handle(event)}) == S_OK;
    if (isBreak || IsUnassignedEvent(static_cast<LONG>(event)) || all) list.push_back(event);
  }
  return static_cast<int>(list.size());
}

HRESULT CSourceService::OnCommand(LONG id) {
  switch (id) {
    case kCmdHistoryBack:
    case kCmdHistoryForward: {
      CMDIFrameWnd* main = MainFrame();
      if (!main) return S_OK;
      CMDIChildWnd* active = main->MDIGetActive();
      if (active && IsCurrentPcDocument(active->GetActiveDocument())) {
        // The current-PC window walks the positions it showed.
        SourceHistoryEntry entry;
        // A failed move shows nothing, but the command still counts as handled and the windows are
        // not switched.
        const BOOL moved = id == kCmdHistoryBack ? m_history.Back(entry) : m_history.Forward(entry);
        auto* templ = dynamic_cast<CCurrentPCDocTemplate*>(DocTemplates().currentPc);
        if (moved && templ) templ->ShowHistoryEntry(entry);
        return S_OK;
      }
      // Next or previous ordinary window, skipping current-PC windows.
      const int count = OrdinaryChildCount();
      // The limit ends the walk even if no ordinary window is reached: with none open, one step is
      // made. With two ordinary windows and a current-PC window between them, the first step lands
      // on that window and the second on the next ordinary one.
      for (int i = 0; i < count + 1; ++i) {
        if (id == kCmdHistoryBack)
          main->MDINext();
        else
          main->MDIPrev();
        CMDIChildWnd* now = main->MDIGetActive();
        if (!now || !IsCurrentPcDocument(now->GetActiveDocument())) break;
      }
      return S_OK;
    }
    case kCmdEditorOptions: {
      CMDIFrameWnd* main = MainFrame();
      CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
      auto* doc = child ? dynamic_cast<CSourceDocument*>(child->GetActiveDocument()) : nullptr;
      // With no source document active, the options open with an empty path.
      ShowEditorOptions(doc ? static_cast<const char*>(doc->m_strFilePath) : "");
      return S_OK;
    }
    case kCmdNewMixed:
      // The cast gives null if no mixed document was opened, and there is then nothing to
      // position.
      if (auto* mixed = dynamic_cast<CMixDocument*>(OpenMixedDocument(CString()))) ShowCodeAtPc(*mixed);
      return S_OK;
    case kCmdBrowseMode:
      BrowseBox().ToggleBrowseMode();
      return S_OK;
    case kCmdDeleteAllBreaks: {
      IDispatch* ev = Partners().eventCommand.Get();
      // A missing event service is returned as an error without a message, while a failed call is
      // both reported and returned.
      if (!ev) return E_NOINTERFACE;
      const HRESULT hr = Call(ev, "RemoveAllItems");
      ReportDebuggerError(hr, 0, 0);
      return hr;
    }
    case kCmdLowerFrame:
    case kCmdUpperFrame:
    case kCmdTopFrame: {
      IDispatch* e = Partners().executionCommand.Get();
      if (!e) return E_NOINTERFACE;
      const char* member = id == kCmdLowerFrame   ? "SelectLowerFrame"
                           : id == kCmdUpperFrame ? "SelectUpperFrame"
                                                  : "SelectTopFrame";
      // The three frame commands differ in the name of the member called. The windows are not
      // touched here; they follow when event 0x2012 arrives.
      const HRESULT hr = Call(e, member);
      ReportDebuggerError(hr, 0, 0);
      return hr;
    }
    case kCmdCurrentPc:
      if (ServiceHooks().toggleCurrentPc) ServiceHooks().toggleCurrentPc();
      return S_OK;
    default:
      return S_OK;
  }
}

HRESULT CSourceService::QueryCmdUI(LONG id, LONG* flags, BSTR*) {
  if (!flags) return E_POINTER;
  // Bits are added to what the caller passed in, and none are cleared. Bit 1 means that the
  // command can be used, and 2 or 4 tells which state a toggle is in.
  LONG& f = *flags;
  const BOOL connected = IsTargetConnected();
  switch (id) {
    case kCmdHistoryBack:
    case kCmdHistoryForward: {
      CMDIFrameWnd* main = MainFrame();
      CMDIChildWnd* active = main ? main->MDIGetActive() : nullptr;
      bool on = false;
      if (active && IsCurrentPcDocument(active->GetActiveDocument()))
        on = id == kCmdHistoryBack ? m_history.CanGoBack() : m_history.CanGoForward();
      else
        on = OrdinaryChildCount() > 1;
      if (on) f |= 1;
      break;
    }
    case kCmdEditorOptions:
      f |= 1;
      break;
    case kCmdNewMixed:
    case kCmdBrowseBox:
      if (connected) f |= 1;
      break;
    case kCmdBrowseMode:
      if (connected) f |= 1;
      f |= BrowseBox().mode() == CBrowseBox::kFunctions ? 2 : 4;
      break;
    case kCmdCurrentPc: {
      if (connected) f |= 1;
      const BOOL shown = ServiceHooks().isCurrentPcShown ? ServiceHooks().isCurrentPcShown() : FALSE;
      f |= shown ? 2 : 4;
      break;
    }
    case kCmdDeleteAllBreaks: {
      std::vector<DWORD> list;
      // TRUE makes the list hold every event, not just breaks, in line with a command that removes
      // all items. A running target keeps the command off.
      if (GetBreakEventList(list, TRUE) > 0 && !IsTargetRunning()) f |= 1;
      break;
    }
    case kCmdLowerFrame:
    case kCmdUpperFrame:
    case kCmdTopFrame: {
      IDispatch* e = Partners().executionCommand.Get();
      if (!connected || IsTargetRunning() || !e) break;
      LONG level = -1;
      if (FAILED(Call(e, "GetCurrentFrame", {Ref(&level)})) || level == -1) break;
      // Level 0 is the top of the stack, so going up or to the top is ruled out there and going
      // lower is still possible.
      if (level == 0 && id != kCmdLowerFrame) break;
      if (id == kCmdLowerFrame) {
        CComVariant levels;
        if (SUCCEEDED(Call(e, "GetCallStackInfoArray", {Ref(static_cast<VARIANT*>(&levels))})) &&
            (levels.vt & VT_ARRAY) && levels.parray) {
          LONG high = -1;
          SafeArrayGetUBound(levels.parray, 1, &high);
          // With levels numbered 0 to 3, level 3 has nothing below it and the command stays off.
          // If the call stack cannot be read, this test is skipped and the command is enabled.
          if (level == high) break;
        }
      }
      f |= 1;
      break;
    }
    default:
      break;
  }
  return S_OK;
}

}  // namespace textdesk
