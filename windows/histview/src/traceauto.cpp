// "HistView.Trace": the trace window and the trace settings of the target
// for scripts, and the settings written back as script lines.

#include <algorithm>
#include <atomic>

#include "addin.h"
#include "caps.h"
#include "dbgwin/arrays.h"
#include "dbgwin/profile.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/values.h"
#include "pdmodel.h"
#include "scripting.h"
#include "traceframe.h"
#include "tracedoc.h"
#include "ui/apartment.h"
#include "ui/winuser.h"
#include "win/kernel.h"
#include "win/text.h"

namespace histview {
namespace {

const ScriptSource kTraceSource{CLSID_Trace, "Trace"};

// Indexed by the n of Report, which also forms the code: Report(14) gives 0x4111A00F with text
// 17598. Inserting an entry in the middle would shift the codes and texts of those behind it.
constexpr UINT kArgumentTexts[] = {11429, 11430, 11431, 11432, 11433, 11434, 11435, 11436,
                                   17569, 17570, 17571, 17572, 17573, 17597, 17598};

// In these tables the position of a name is the number exchanged with the target, so the order
// must not change: "Sampling" is written as mode 2, "Before" as position 2.
const char* const kModes[] = {"Free", "Triggered", "Sampling"};
const char* const kPositions[] = {"After", "Center", "Before", "Delay"};
const char* const kClocks[] = {"Cpu", "1ms", "1us", "50ns", "100ns"};
const char* const kItems[] = {"TagTimer", "External"};
const char* const kScopes[] = {"Operand", "GBus", "Register"};
// The empty entry keeps the numbers from 1: PC is 1, PD is 2 and PCPD is 3, both bits together.
// Searches start at 1, so an empty text from a script is not taken for a function.
const char* const kFunctions[] = {"", "PC", "PD", "PCPD"};
const char* const kMemories[] = {"", "mcu", "emulator"};
const char* const kReports[] = {"ReadWrite", "Read", "Write", "None"};

// Position of the name in the table, ignoring case, or -1 when none matches. from skips leading
// entries that a script may not choose.
template <std::size_t N>
int IndexOf(const char* const (&names)[N], BSTR value, int from = 0) {
  const std::string text = zo::AnsiFromBstr(value);
  for (int i = from; i < static_cast<int>(N); ++i)
    if (zw::EqualNoCase(text, names[i])) return i;
  return -1;
}

// The reverse of IndexOf. A number outside the table gives an empty text, so callers may pass on
// what the target answered without checking its range first.
template <std::size_t N>
BSTR NameOf(const char* const (&names)[N], int value) {
  return zo::BstrFromAnsi(value >= 0 && value < static_cast<int>(N) ? names[value] : "");
}

pilothub::ITraceCommand* Command() { return Addin().trace; }

// Without a trace command the answer is 0, which callers treat as mode Free; the setters for
// Triggered or Sampling then do nothing.
SHORT TraceMode() {
  SHORT mode = 0;
  if (pilothub::ITraceCommand* t = Command()) t->GetTraceKind(&mode);
  return mode;
}

bool Contains(const NumberList& list, DWORD v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A named call with a 32-bit answer.
bool NamedLong(const char* name, DWORD& value) {
  // The named call takes no argument, but the variant must still be initialised, since a VARIANT
  // starts with undefined contents.
  VARIANT none;
  VariantInit(&none);
  return PdNumber(name, none, value);
}

// Null without a document, without a frame, or while the frame is hidden. The show state
// properties use this to choose between acting on the window and remembering the wish.
CFrameWnd* ShownFrame() {
  if (!Addin().traceDoc) return nullptr;
  CFrameWnd* frame = reinterpret_cast<CFrameWnd*>(TraceFrame());
  return frame && frame->IsWindowVisible() ? frame : nullptr;
}

VARIANT_BOOL Vb(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

// n must be a valid index of kArgumentTexts; it is not checked here.
HRESULT CTraceAuto::Report(UINT n) { return ScriptReport(kTraceSource, 0x4111A001u + n, kArgumentTexts[n]); }
HRESULT CTraceAuto::Failure(HRESULT hr) { return ScriptFailureReport(kTraceSource, hr); }
// Setters that ask this return S_OK while locked and write nothing, so a script runs on without an
// error and the setting keeps its old value.
bool CTraceAuto::Locked() const { return IsTraceLocked(); }

// --- the window ---

HRESULT CTraceAuto::OpenWindow() {
  IService* service = Addin().service;
  if (!service) return E_FAIL;
  const HRESULT hr = service->OpenWindow();
  // A maximise or minimise asked for while the frame was hidden is applied after the opening, when
  // there is a window to apply it to.
  if (m_pendingShow == 6 || m_pendingShow == 3) service->ShowWindow(m_pendingShow);
  // 5 is the plain show state. Resetting it limits the remembered state to a single opening; the
  // next one starts without it.
  m_pendingShow = 5;
  return hr;
}

HRESULT CTraceAuto::CloseWindow() { return Addin().service ? Addin().service->CloseWindow() : E_FAIL; }

HRESULT CTraceAuto::MoveWindow(SHORT x, SHORT y, SHORT w, SHORT h) {
  return Addin().service ? Addin().service->MoveWindow(x, y, w, h) : E_FAIL;
}

// Starts an upload, or joins one already running, and returns only when it has ended. Locked or
// without a document it returns S_OK at once.
HRESULT CTraceAuto::Upload() {
  CTraceDoc* doc = Addin().traceDoc;
  if (Locked() || !doc) return S_OK;
  if (!doc->IsTraceBusy()) doc->OnUploadOrStop();
  // Messages are handled while the upload runs; a link that goes down, the
  // window closing or the script being stopped ends the wait.
  auto count = [](LONG& counter) { return std::atomic_ref<LONG>(counter).load(); };
  // The counters are noted after the start and later compared for a change, so link losses and
  // script stops from before this upload do not end the wait.
  const LONG linkDown = count(Addin().linkDownCount), stops = count(Addin().scriptStopCount);
  // The document is looked up anew in each round, because a handled message may close the window.
  // The pointer comparison must stay first: it keeps IsTraceBusy from being called on a document
  // that is gone.
  while (Addin().traceDoc == doc && doc->IsTraceBusy()) {
    if (count(Addin().linkDownCount) != linkDown || count(Addin().scriptStopCount) != stops)
      return ScriptReport(kTraceSource, kFileFailedCode, kFileFailedText);
    // Only the UI thread may pump here, since messages are delivered to the thread owning the
    // window. Another thread sleeps on the event and then goes back to test the loop's conditions
    // again.
    if (zui::UiThreadId() != 0 && ::GetCurrentThreadId() != zui::UiThreadId()) {
      // Off the UI thread the notifications come there: wait until one has.
      ::WaitForSingleObject(Addin().traceEvent, INFINITE);
      continue;
    }
    MSG msg;
    const BOOL got = ::GetMessageA(&msg, HWND(), 0, 0);
    // GetMessage gives 0 for WM_QUIT and -1 for an error. The quit is posted again with its exit
    // code, because this loop has consumed it and the outer message loop still has to see it.
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      return ScriptReport(kTraceSource, kFileFailedCode, kFileFailedText);
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  // The loop also ends when the document went away or was replaced; that counts as a failed
  // upload, not a finished one.
  if (Addin().traceDoc != doc) return ScriptReport(kTraceSource, kFileFailedCode, kFileFailedText);
  return S_OK;
}

HRESULT CTraceAuto::SaveText(BSTR file) {
  std::string path;
  if (!ResolveTextPath(file, path)) return ScriptBadArgument(kTraceSource);
  CTraceDoc* doc = Addin().traceDoc;
  // A path without a dot is refused with plain E_FAIL, as is a missing document; neither gets a
  // script report.
  if (!doc || path.find('.') == std::string::npos) return E_FAIL;
  if (!doc->SaveText(path.c_str(), FALSE)) return ScriptReport(kTraceSource, kFileFailedCode, kFileFailedText);
  return S_OK;
}

// With a document open, the document does the clearing, and a busy one is left alone. Without one
// the command clears the target's trace memory directly. put_Function ends with this call too.
HRESULT CTraceAuto::Clear() {
  if (Locked()) return S_OK;
  if (CTraceDoc* doc = Addin().traceDoc) {
    if (!doc->IsTraceBusy()) doc->OnClear();
  } else if (pilothub::ITraceCommand* t = Command()) {
    t->ClearTraceMemory();
  }
  return S_OK;
}

// Without a service the value is dropped and S_OK returned, whereas get_Docking answers E_FAIL
// then.
HRESULT CTraceAuto::put_Docking(VARIANT_BOOL value) {
  if (Addin().service) Addin().service->put_Docking(value);
  return S_OK;
}
HRESULT CTraceAuto::get_Docking(VARIANT_BOOL* value) {
  return Addin().service ? Addin().service->get_Docking(value) : E_FAIL;
}
HRESULT CTraceAuto::put_Visible(VARIANT_BOOL value) {
  return Addin().service ? Addin().service->put_Visible(value) : E_FAIL;
}
HRESULT CTraceAuto::get_Visible(VARIANT_BOOL* value) {
  return Addin().service ? Addin().service->get_Visible(value) : E_FAIL;
}

namespace {
// A maximise (3) or minimise (6) of the frame: kept for the next opening
// while the frame is not shown.
HRESULT PutShowState(SHORT& pending, SHORT state, VARIANT_BOOL value) {
  CFrameWnd* frame = ShownFrame();
  if (!frame) {
    // Both properties share the one pending value, so the last write before the opening decides;
    // writing False puts back 5, the plain show.
    pending = value ? state : 5;
    return S_OK;
  }
  // The frame is touched only when its state differs from the one asked for. Writing False to
  // Zoomed on a minimised frame thus does not restore it.
  const bool now = state == 3 ? frame->IsZoomed() : frame->IsIconic();
  if (!value && now) frame->ShowWindow(SW_RESTORE);
  if (value && !now) frame->ShowWindow(state == 3 ? SW_MAXIMIZE : SW_MINIMIZE);
  return S_OK;
}

HRESULT GetShowState(SHORT pending, SHORT state, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  IService* service = Addin().service;
  // The window answers while it is shown; otherwise the state kept for the next opening does, so a
  // script reads back what it has just written.
  if (ShownFrame() && service) return state == 3 ? service->get_Zoomed(value) : service->get_Iconic(value);
  *value = Vb(pending == state);
  return S_OK;
}
}  // namespace

HRESULT CTraceAuto::put_Zoomed(VARIANT_BOOL value) { return PutShowState(m_pendingShow, 3, value); }
HRESULT CTraceAuto::get_Zoomed(VARIANT_BOOL* value) { return GetShowState(m_pendingShow, 3, value); }
HRESULT CTraceAuto::put_Iconic(VARIANT_BOOL value) { return PutShowState(m_pendingShow, 6, value); }
HRESULT CTraceAuto::get_Iconic(VARIANT_BOOL* value) { return GetShowState(m_pendingShow, 6, value); }

// --- the document ---

HRESULT CTraceAuto::put_Recording(VARIANT_BOOL value) {
  // Recording can be switched only with the trace document open; otherwise the write is ignored
  // and S_OK returned.
  if (Locked() || !Addin().traceDoc || !Command()) return S_OK;
  const HRESULT hr = Command()->SetTraceRecording(value ? 1 : 0);
  // A failure is passed on twice: to the debugger's own report and, as the returned result, to the
  // script.
  if (FAILED(hr)) {
    ReportDebuggerError(hr);
    return Failure(hr);
  }
  return S_OK;
}

// Any obstacle, be it no document, no command or a failed call, reads as False rather than as an
// error.
HRESULT CTraceAuto::get_Recording(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = VARIANT_FALSE;
  LONG on = 0;
  if (Addin().traceDoc && Command() && SUCCEEDED(Command()->GetTraceRecording(&on))) *value = Vb(on != 0);
  return S_OK;
}

namespace {
HRESULT SetKinds(int which, VARIANT_BOOL value) {
  CTraceDoc* doc = Addin().traceDoc;
  if (!doc) return S_OK;
  // SetRowKinds takes all three flags at once, so the two not asked for are read first and written
  // back unchanged.
  BOOL kinds[3] = {doc->ShowSource(), doc->ShowDisasm(), doc->ShowRecords()};
  kinds[which] = value ? TRUE : FALSE;
  // At least one kind stays on. With only source rows shown, ShowSource = False gives 0,0,0 and
  // becomes 0,0,1: the records appear. Switching off records as the last kind leaves them on.
  if (!kinds[0] && !kinds[1] && !kinds[2]) kinds[2] = TRUE;
  doc->SetRowKinds(kinds[0], kinds[1], kinds[2]);
  return S_OK;
}
// which follows the order source 0, disassembly 1, records 2, as in SetKinds. Without a document
// each kind reads as False.
HRESULT GetKind(int which, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  CTraceDoc* doc = Addin().traceDoc;
  const BOOL kinds[3] = {doc && doc->ShowSource(), doc && doc->ShowDisasm(), doc && doc->ShowRecords()};
  *value = Vb(kinds[which] != FALSE);
  return S_OK;
}
}  // namespace

HRESULT CTraceAuto::put_ShowSource(VARIANT_BOOL value) { return SetKinds(0, value); }
HRESULT CTraceAuto::get_ShowSource(VARIANT_BOOL* value) { return GetKind(0, value); }
HRESULT CTraceAuto::put_ShowRecords(VARIANT_BOOL value) { return SetKinds(2, value); }
HRESULT CTraceAuto::get_ShowRecords(VARIANT_BOOL* value) { return GetKind(2, value); }
HRESULT CTraceAuto::put_ShowDisasm(VARIANT_BOOL value) { return SetKinds(1, value); }
HRESULT CTraceAuto::get_ShowDisasm(VARIANT_BOOL* value) { return GetKind(1, value); }

// --- the trace settings ---

HRESULT CTraceAuto::put_Mode(BSTR value) {
  if (Locked()) return S_OK;
  const int mode = IndexOf(kModes, value);
  if (mode < 0) return Report(0);
  if (mode == 1 && IsTriggerDisabled()) return S_OK;
  NumberList sampling;
  if (mode == 2 && !GetSamplingModes(sampling)) return Report(0);
  const HRESULT hr = Command() ? Command()->SetTraceMode(static_cast<SHORT>(mode)) : E_FAIL;
  return FAILED(hr) ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_Mode(BSTR* value) {
  if (!value) return E_POINTER;
  // Modes other than 1 and 2 read as "Free", including the 0 that stands in for a missing command.
  const SHORT mode = TraceMode();
  *value = NameOf(kModes, mode == 1 || mode == 2 ? mode : 0);
  return S_OK;
}

// The name is checked before the mode, so a wrong one is reported even in mode Free, where there
// is no position to write.
HRESULT CTraceAuto::put_Position(BSTR value) {
  if (Locked()) return S_OK;
  const int position = IndexOf(kPositions, value);
  if (position < 0) return Report(1);
  pilothub::ITraceCommand* t = Command();
  if (!t) return E_FAIL;
  HRESULT hr = S_OK;
  SHORT old = 0;
  LONG count = 0;
  switch (TraceMode()) {
    case 1:
      // The position and its count are written together, so the count is read first to survive the
      // change. Mind the call pairs, which do not match by name: Triggered reads with GetTraceMode
      // and writes with SetTraceModeAndSize.
      t->GetTraceMode(&old, &count);
      hr = t->SetTraceModeAndSize(position, count);
      break;
    case 2:
      // Sampling reads with GetTraceModeAndSize and writes with SetTraceTrigger; here the count
      // carried over is the sample length.
      t->GetTraceModeAndSize(&old, &count);
      hr = t->SetTraceTrigger(position, count);
      break;
    default:
      break;
  }
  return FAILED(hr) ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_Position(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  pilothub::ITraceCommand* t = Command();
  SHORT position = 0;
  LONG count = 0;
  const SHORT mode = TraceMode();
  // In mode Free the script gets a null string, which as a BSTR equals an empty one;
  // ExportSettings then writes no Position line.
  if (!t || (mode != 1 && mode != 2)) return S_OK;
  const HRESULT hr = mode == 1 ? t->GetTraceMode(&position, &count) : t->GetTraceModeAndSize(&position, &count);
  if (FAILED(hr)) return Failure(hr);
  *value = NameOf(kPositions, position >= 1 && position <= 3 ? position : 0);
  return S_OK;
}

// Has an effect only in mode Sampling. The present position is read first, because the write sets
// position and length together.
HRESULT CTraceAuto::put_SampleLength(LONG value) {
  if (Locked() || TraceMode() != 2 || !Command()) return S_OK;
  SHORT position = 0;
  LONG length = 0;
  Command()->GetTraceModeAndSize(&position, &length);
  // A failure is reported as a bad length with the text of entry 2, not with the debugger's own
  // result.
  if (FAILED(Command()->SetTraceTrigger(position, value))) return Report(2);
  return S_OK;
}

HRESULT CTraceAuto::get_SampleLength(LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  SHORT position = 0;
  // The call fills value directly; outside Sampling the 0 set above stays.
  if (TraceMode() == 2 && Command()) Command()->GetTraceModeAndSize(&position, value);
  return S_OK;
}

// Works only in mode Triggered, and also moves the position: 3 is "Delay", so setting a delay
// after Position = "Center" replaces the centre position.
HRESULT CTraceAuto::put_Delay(LONG value) {
  if (Locked() || TraceMode() != 1 || !Command()) return S_OK;
  SHORT position = 0;
  LONG delay = 0;
  Command()->GetTraceMode(&position, &delay);
  const HRESULT hr = Command()->SetTraceModeAndSize(3, value);
  return FAILED(hr) ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_Delay(LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  SHORT position = 0;
  // The count is returned whatever the position is; ExportSettings therefore asks for it only when
  // the position is "Delay".
  if (TraceMode() == 1 && Command()) Command()->GetTraceMode(&position, value);
  return S_OK;
}

HRESULT CTraceAuto::put_Clock(BSTR value) {
  if (Locked() || !Command()) return S_OK;
  SHORT item = 0;
  Command()->GetTraceSettingA(&item);
  // The clock belongs to item 0, "TagTimer". With "External" chosen the write is ignored before
  // the name is even looked at, so Item has to be set before Clock.
  if (item != 0) return S_OK;
  const int clock = IndexOf(kClocks, value);
  if (clock < 0) return Report(3);
  const HRESULT hr = Command()->SetTraceSettingB(static_cast<SHORT>(clock));
  return FAILED(hr) ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_Clock(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!Command()) return S_OK;
  SHORT item = 0, clock = 0;
  Command()->GetTraceSettingA(&item);
  // With "External" there is no clock to name and the result stays a null string.
  if (item != 0) return S_OK;
  const HRESULT hr = Command()->GetTraceSettingB(&clock);
  if (FAILED(hr)) return Failure(hr);
  *value = NameOf(kClocks, clock);
  return S_OK;
}

HRESULT CTraceAuto::put_Item(BSTR value) {
  if (Locked()) return S_OK;
  const int item = IndexOf(kItems, value);
  if (item < 0) return Report(4);
  NumberList items;
  // Only a name outside the table is an error. A known item that this target does not list is
  // skipped and S_OK returned.
  if (GetRecordingItems(items) && Contains(items, static_cast<DWORD>(item)) && Command()) {
    const HRESULT hr = Command()->SetTraceSettingA(static_cast<SHORT>(item));
    if (FAILED(hr)) return Failure(hr);
  }
  return S_OK;
}

HRESULT CTraceAuto::get_Item(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  SHORT item = 0;
  if (Command()) Command()->GetTraceSettingA(&item);
  *value = NameOf(kItems, item == 1 ? 1 : 0);
  return S_OK;
}

// OverWrite and EndBreak are two views of one stop mode: 0 neither, 1 EndBreak, 2 OverWrite.
// Writing False here stores 0 and so clears EndBreak as well.
HRESULT CTraceAuto::put_OverWrite(VARIANT_BOOL value) {
  if (Locked() || TraceMode() != 0 || !Command()) return S_OK;
  const HRESULT hr = Command()->SetRecordMode(value ? 2 : 0);
  return FAILED(hr) ? Failure(hr) : S_OK;
}

namespace {
// TRUE in mode Free when the stop mode is the one asked for.
HRESULT GetStopMode(SHORT wanted, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = VARIANT_FALSE;
  SHORT stop = 0;
  if (TraceMode() == 0 && Command() && SUCCEEDED(Command()->GetRecordMode(&stop))) *value = Vb(stop == wanted);
  return S_OK;
}
}  // namespace

HRESULT CTraceAuto::get_OverWrite(VARIANT_BOOL* value) { return GetStopMode(2, value); }

HRESULT CTraceAuto::put_EndBreak(VARIANT_BOOL value) {
  if (Locked() || TraceMode() != 0 || !Command()) return S_OK;
  SHORT stop = 0;
  Command()->GetRecordMode(&stop);
  // OverWrite takes precedence: while the stop mode is 2, EndBreak is left unwritten in both
  // directions, since storing 0 or 1 would switch overwriting off.
  if (stop == 2) return S_OK;
  const HRESULT hr = Command()->SetRecordMode(value ? 1 : 0);
  return FAILED(hr) ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_EndBreak(VARIANT_BOOL* value) { return GetStopMode(1, value); }

HRESULT CTraceAuto::SaveScript(BSTR file) {
  std::string path;
  if (!ResolveScriptPath(file, path)) return ScriptBadArgument(kTraceSource);
  if (!CTraceDoc::SaveScript(path.c_str())) return ScriptReport(kTraceSource, kFileFailedCode, kFileFailedText);
  return S_OK;
}

HRESULT CTraceAuto::put_PcCompleteData(VARIANT_BOOL value) {
  if (Locked() || !Command()) return S_OK;
  const HRESULT hr = Command()->SetTraceType(value ? 1 : 0);
  if (FAILED(hr)) return Failure(hr);
  // The new type is followed by the PD options being applied; a failure of either step goes to the
  // script, and the first one skips the second.
  const HRESULT sent = ApplyPdOptions();
  return FAILED(sent) ? Failure(sent) : S_OK;
}

HRESULT CTraceAuto::get_PcCompleteData(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  // Starts at 0, so without a command the property reads False.
  SHORT on = 0;
  if (Command()) Command()->GetTraceType(&on);
  *value = Vb(on == 1);
  return S_OK;
}

namespace {
// Asks the trace command for its target interface; the ComPtr releases it on return. When the
// interface is not available the kind stays 0, which ConnectionReport treats as unknown and does
// not refuse.
LONG ConnectionKind() {
  zc::ComPtr<pilothub::ITargetCommand> target;
  if (Addin().trace)
    Addin().trace->QueryInterface(pilothub::IID_ITargetCommand, reinterpret_cast<void**>(target.GetAddressOf()));
  LONG kind = 0;
  if (target) target->GetConnectionType(3, &kind);
  return kind;
}
// The report of a sub-object the connection does not offer (-1 when it
// does): address maps only on an emulator (3) or an unknown kind, PD
// patterns not on a monitor, the simulator or an emulator.
int ConnectionReport(bool pdPatterns) {
  // The results are indexes for Report. Kinds 1 and 2 refuse both sub-objects; kind 3 refuses only
  // PD patterns (10), kind 4 only address maps (11).
  switch (ConnectionKind()) {
    case 1:
      return 8;
    case 2:
      return 9;
    case 3:
      return pdPatterns ? 10 : -1;
    case 4:
      return pdPatterns ? -1 : 11;
    default:
      return -1;
  }
}
}  // namespace

HRESULT CTraceAuto::get_AddressMaps(IDispatch** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  // The connection is asked first, so the script learns that its kind of connection is the reason;
  // report 14 is left for a suitable connection without address maps.
  if (const int refused = ConnectionReport(false); refused >= 0) return Report(static_cast<UINT>(refused));
  if (!HasAddressMaps() || !Addin().addressMaps) return Report(14);
  // QueryInterface adds a reference, which the caller has to release.
  return Addin().addressMaps->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(value));
}

HRESULT CTraceAuto::put_Scope(BSTR value) {
  NumberList scopes;
  // A target without scopes ignores the write before the name is checked, so even an unknown name
  // gives S_OK there.
  if (Locked() || !GetScopes(scopes) || !Command()) return S_OK;
  const int scope = IndexOf(kScopes, value);
  if (scope < 0) return ScriptBadArgument(kTraceSource);
  const HRESULT hr = Command()->SelectAvailableStatus(static_cast<SHORT>(scope));
  return FAILED(hr) ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_Scope(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  NumberList scopes;
  if (!GetScopes(scopes) || !Command()) return S_OK;
  SHORT scope = 0;
  // Read through GetTraceSettingC but written through SelectAvailableStatus; put_Function and
  // get_Function use the same pair when the scope decides between PC and PD.
  const HRESULT hr = Command()->GetTraceSettingC(&scope);
  if (FAILED(hr)) return Failure(hr);
  *value = NameOf(kScopes, scope);
  return S_OK;
}

HRESULT CTraceAuto::get_PdPatterns(IDispatch** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (const int refused = ConnectionReport(true); refused >= 0) return Report(static_cast<UINT>(refused));
  NumberList levels;
  // Level 2 is PD in kFunctions: without it in the target's levels there is no PD trace for
  // patterns to apply to.
  if (!GetTraceLevels(levels) || !Contains(levels, 2) || !Addin().pdPatterns) return Report(13);
  return Addin().pdPatterns->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(value));
}

namespace {
// A named setting then "set_option_target"; the first failure.
HRESULT PutOption(const char* name, DWORD value) {
  DWORD detail = 0;
  const HRESULT hr = PdCall(name, zo::ULong(value), nullptr, &detail);
  // Success codes other than S_OK also stop here, before the options are applied. Callers must
  // therefore compare with S_OK and not use FAILED.
  if (hr != S_OK) return hr;
  return ApplyPdOptions();
}
}  // namespace

HRESULT CTraceAuto::put_PcBitData(SHORT value) {
  if (Locked()) return S_OK;
  // The sign is extended on the way: -1 travels as 0xFFFFFFFF, and get_PcBitData cuts it back to
  // -1.
  const HRESULT hr = PutOption("put_TpcMode", static_cast<DWORD>(value));
  return hr != S_OK ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_PcBitData(SHORT* value) {
  if (!value) return E_POINTER;
  *value = 0;
  DWORD mode = 0;
  // Unlike most getters here, a failed read is reported to the script instead of giving a default.
  if (!NamedLong("get_TpcMode", mode)) return Report(12);
  *value = static_cast<SHORT>(mode);
  return S_OK;
}

HRESULT CTraceAuto::put_PdCpuAccess(VARIANT_BOOL value) {
  if (Locked() || IsOnChipDebugQuorAH() || IsDmaSettingDisabled()) return S_OK;
  // The option runs opposite to the property: True is stored as 0 and False as 1. get_PdCpuAccess
  // turns it back by comparing with 0.
  const HRESULT hr = PutOption("put_CpuAndDmaTrace", value ? 0 : 1);
  return hr != S_OK ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_PdCpuAccess(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = VARIANT_FALSE;
  // Starts at 1, the stored form of False.
  DWORD access = 1;
  if (!IsOnChipDebugQuorAH() && NamedLong("get_CpuAndDmaTrace", access)) *value = Vb(access == 0);
  return S_OK;
}

HRESULT CTraceAuto::put_BreakPosition(LONG value) {
  if (Locked()) return S_OK;
  // Each result but S_OK is taken as a position out of place and reported as a bad argument. No
  // options are applied afterwards, unlike in PutOption.
  if (PdCall("put_BreakPosition", zo::ULong(static_cast<DWORD>(value))) != S_OK) return ScriptBadArgument(kTraceSource);
  return S_OK;
}

HRESULT CTraceAuto::get_BreakPosition(LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  DWORD position = 0;
  if (NamedLong("get_BreakPosition", position)) *value = static_cast<LONG>(position);
  return S_OK;
}

// Sets what is traced by one of two ways, depending on the target, and clears the trace after a
// successful change.
HRESULT CTraceAuto::put_Function(BSTR value) {
  if (Locked()) return S_OK;
  const int function = IndexOf(kFunctions, value, 1);
  if (function < 1) return ScriptBadArgument(kTraceSource);
  if (IsPcPdByScope()) {
    // Here the scope stands for the function, one lower: PC 1 becomes scope 0 and PD 2 becomes
    // scope 1. One scope cannot express both, so PCPD is refused.
    if (function == 3 || !Command()) return ScriptBadArgument(kTraceSource);
    const HRESULT hr = Command()->SelectAvailableStatus(static_cast<SHORT>(function - 1));
    if (FAILED(hr)) return Failure(hr);
    return Clear();
  }
  NumberList levels;
  if (!GetTraceLevels(levels)) return S_OK;
  // The number of the function is also its trace level, so a target listing only 1 and 2 refuses
  // PCPD.
  if (!Contains(levels, static_cast<DWORD>(function))) return ScriptBadArgument(kTraceSource);
  const HRESULT hr = PdCall("put_PcPdDistinction", zo::ULong(static_cast<DWORD>(function)));
  if (hr != S_OK) return Failure(hr);
  return Clear();
}

HRESULT CTraceAuto::get_Function(BSTR* value) {
  if (!value) return E_POINTER;
  LONG function = 0;
  if (IsPcPdByScope()) {
    SHORT scope = 0;
    if (Command()) Command()->GetTraceSettingC(&scope);
    // Undoes the shift of put_Function: scope 0 reads as 1, "PC". Without a command the scope
    // stays 0 and gives the same answer.
    function = scope + 1;
  } else {
    function = GetPcPdDistinction();
  }
  *value = NameOf(kFunctions, function >= 1 && function <= 3 ? static_cast<int>(function) : 0);
  return S_OK;
}

HRESULT CTraceAuto::put_ActiveMemory(BSTR value) {
  if (!IsOnChipDebugQuorAH() || Locked()) return S_OK;
  const int memory = IndexOf(kMemories, value, 1);
  // Stays false for an unknown name, for a memory the target lacks and for a failed write; all
  // three end as a bad argument.
  bool written = false;
  if (memory == 1 && HasBuiltinMcu()) written = PutTraceMcuMode(1);
  if (memory == 2 && HasTpcTpdOut()) written = PutTraceMcuMode(2);
  return written ? S_OK : ScriptBadArgument(kTraceSource);
}

HRESULT CTraceAuto::get_ActiveMemory(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!IsOnChipDebugQuorAH()) return S_OK;
  // Modes other than 1 and 2 are named by the empty entry.
  const LONG mode = GetTraceMcuMode();
  *value = NameOf(kMemories, mode == 1 || mode == 2 ? static_cast<int>(mode) : 0);
  return S_OK;
}

namespace {
// Shared by the CPU and DMA reports; name picks the option. The position in kReports is the value
// sent, so "None" goes out as 3.
HRESULT PutReport(CTraceAuto& self, const char* name, BSTR value) {
  (void)self;
  if (!IsOnChipDebugQuorAH() || IsTraceLocked()) return S_OK;
  const int report = IndexOf(kReports, value);
  if (report < 0) return ScriptBadArgument(kTraceSource);
  const HRESULT hr = PutOption(name, static_cast<DWORD>(report));
  return hr != S_OK ? ScriptFailureReport(kTraceSource, hr) : S_OK;
}
HRESULT GetReport(const char* name, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!IsOnChipDebugQuorAH()) return S_OK;
  DWORD report = 0;
  // A failed read counts as 0 and is shown as "ReadWrite".
  if (!NamedLong(name, report)) report = 0;
  *value = NameOf(kReports, static_cast<int>(report));
  return S_OK;
}
}  // namespace

HRESULT CTraceAuto::put_PdCpuReport(BSTR value) { return PutReport(*this, "put_PdCpuReport", value); }
HRESULT CTraceAuto::get_PdCpuReport(BSTR* value) { return GetReport("get_PdCpuReport", value); }
HRESULT CTraceAuto::put_PdDmaReport(BSTR value) { return PutReport(*this, "put_PdDmaReport", value); }
HRESULT CTraceAuto::get_PdDmaReport(BSTR* value) { return GetReport("get_PdDmaReport", value); }

HRESULT CTraceAuto::put_Radix(SHORT value) {
  // The radix is written even while the trace is locked.
  const HRESULT hr = Command() ? Command()->SetDisplayRadix(value) : E_FAIL;
  return FAILED(hr) ? Failure(hr) : S_OK;
}

HRESULT CTraceAuto::get_Radix(SHORT* value) {
  if (!value) return E_POINTER;
  *value = 0;
  return Command() ? Command()->GetDisplayRadix(value) : E_FAIL;
}

// --- the settings as script lines ---

void CTraceAuto::ExportSettings(std::string& text) {
  auto line = [&text](const char* name, const std::string& value) {
    // An empty value writes nothing, so no assignment without a right side can arise.
    if (!value.empty()) text += std::string("Trace.") + name + " = " + value + "\n";
  };
  auto quoted = [&line](const char* name, BSTR value) {
    const std::string v = zo::TakeText(value);
    if (!v.empty()) line(name, "\"" + v + "\"");
  };
  auto boolean = [&line](const char* name, VARIANT_BOOL value) { line(name, value ? "True" : "False"); };
  BSTR b = nullptr;
  VARIANT_BOOL flag = VARIANT_FALSE;
  LONG number = 0;
  SHORT small = 0;
  NumberList list;

  // Mode comes first: when the lines are run, Position, SampleLength and Delay are ignored unless
  // the mode they belong to is already set.
  get_Mode(&b);
  const std::string mode = zo::TakeText(b);
  if (!mode.empty()) line("Mode", "\"" + mode + "\"");
  b = nullptr;
  get_Position(&b);
  const std::string position = zo::TakeText(b);
  if (!position.empty()) line("Position", "\"" + position + "\"");
  // The mode text is kept from above for this test; in other modes get_SampleLength would give 0.
  if (mode == "Sampling") {
    get_SampleLength(&number);
    line("SampleLength", std::to_string(number));
  }
  if (position == "Delay") {
    get_Delay(&number);
    line("Delay", std::to_string(number));
  }
  // Item precedes Clock, since put_Clock only acts once the item is "TagTimer".
  if (GetRecordingItems(list)) {
    b = nullptr;
    get_Item(&b);
    quoted("Item", b);
  }
  // The list only serves to ask whether the target offers a setting; it is emptied so that no
  // entries of the previous question remain.
  list.clear();
  if (GetTagTimerClocks(list)) {
    b = nullptr;
    get_Clock(&b);
    quoted("Clock", b);
  }
  // OverWrite has to precede EndBreak: run the other way round, OverWrite = False would store stop
  // mode 0 and undo EndBreak = True.
  get_OverWrite(&flag);
  boolean("OverWrite", flag);
  if (HasEndBreak()) {
    get_EndBreak(&flag);
    boolean("EndBreak", flag);
  }
  list.clear();
  if (GetScopes(list)) {
    b = nullptr;
    get_Scope(&b);
    quoted("Scope", b);
  }
  // -1 marks a type that was not filled in, so a call that answers S_OK without giving one writes
  // no line.
  SHORT complete = -1;
  if (Command() && Command()->GetTraceType(&complete) == S_OK && complete != -1) {
    get_PcCompleteData(&flag);
    boolean("PcCompleteData", flag);
  }
  list.clear();
  if (GetTpcOutputs(list)) {
    get_PcBitData(&small);
    line("PcBitData", std::to_string(small));
  }
  if (HasAddressMaps()) {
    std::string maps;
    CAddressMapsAuto::ExportAddressMaps(maps);
    text += maps;
  }
  // Tests the PD bit: PD (2) and PCPD (3) pass, PC alone (1) does not.
  if (GetPcPdDistinction() & 2) {
    if (IsOnChipDebugQuorAH()) {
      b = nullptr;
      get_PdCpuReport(&b);
      quoted("PdCpuReport", b);
      b = nullptr;
      get_PdDmaReport(&b);
      quoted("PdDmaReport", b);
      get_PdCpuAccess(&flag);
      boolean("PdCpuAccess", flag);
    }
    text += PdScriptLines();
  }
  if (IsOnChipDebugQuorAH()) {
    b = nullptr;
    get_ActiveMemory(&b);
    quoted("ActiveMemory", b);
  }
  b = nullptr;
  // An unknown function comes back as an empty text, for which quoted writes no line.
  if (get_Function(&b) == S_OK)
    quoted("Function", b);
  else
    SysFreeString(b);
}

}  // namespace histview
