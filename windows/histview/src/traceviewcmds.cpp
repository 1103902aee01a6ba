// The trace view's commands: navigation, find, source jump, event entry,
// copy and drag of a line, export, print, the settings sheet and the
// context menu.
#include <algorithm>

#include "addin.h"
#include "caps.h"
#include "dbgwin/connect.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "dbgwin/savedialog.h"
#include "find.h"
#include "kitbag/pathutil.h"
#include "mfc/commdlg.h"
#include "mfc/app.h"
#include "mfc/menu.h"
#include "mfc/ole.h"
#include "shell/clipboard.h"
#include "mfc/resscope.h"
#include "mfc/waitcursor.h"
#include "modepage.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/values.h"
#include "pilothub/manager.h"
#include "traceframe.h"
#include "tracedoc.h"
#include "traceview.h"
#include "zelt/editjump.h"

namespace histview {

namespace {

// OnCmdMsg uses one set of conditions both to enable menu items and to refuse a command that is
// not possible at the moment; find requests and the context menu arrive through WindowProc. The
// row commands start from m_selLine, ask the document for that row's record and read the record's
// values from Addin().trace. Work that belongs to another window leaves through TcCall, a
// late-bound COM call by object and member name, and its failures end in ReportDispatchError.
// Navigation and find set m_selLine first and call MakeVisible afterwards, so that the repaint
// shows the new selection.
enum : UINT {
  kCmdPrevKind = 39401,
  kCmdNextKind = 39402,
  kCmdTrigger = 39403,
  kCmdNoAction = 39404,
  kCmdEntry = 39398,
  kCmdEntry2 = 39175,
  kCmdSource = 39560,
  kCmdSource2 = 39181,
  kCmdCopy = 57634,
  kCmdSaveAs = 57604,
  kCmdPrint = 57607,
  kCmdPreview = 57609,
};

// Callers learn of a failed lookup only from the empty pointer, which TcCall turns into
// DISP_E_UNKNOWNNAME.
zc::ComPtr<IDispatch> TcObject(const char* name) {
  zc::ComPtr<IDispatch> object;
  dbgwin::LookupObject(Addin().app, name, IID_IDispatch, reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

// A named method of another window's object; a missing object is a failure.
HRESULT TcCall(const char* object, const char* member, std::initializer_list<VARIANT> args) {
  zc::ComPtr<IDispatch> target = TcObject(object);
  if (!target) return DISP_E_UNKNOWNNAME;
  EXCEPINFO excep{};
  HRESULT hr = zo::Invoke(target.Get(), member, DISPATCH_METHOD, args, nullptr, &excep);
  // DISP_E_EXCEPTION only says that the server raised an error; the code worth reporting is inside
  // excep. It has to be read before the structure is cleared on the next line.
  if (hr == DISP_E_EXCEPTION) hr = dbgwin::ExceptionCode(excep);
  zo::ClearExcepInfo(&excep);
  return hr;
}

// The value is converted to a long, so a VT_BOOL true arrives as -1; callers compare with 0, not
// with 1. A failed read or conversion also gives 0, which makes an absent flag count as off in
// Find.
LONG TcProperty(IDispatch* jump, DISPID id) {
  CComVariant value;
  if (FAILED(zo::Invoke(jump, id, DISPATCH_PROPERTYGET, {}, &value))) return 0;
  CComVariant number;
  return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) ? number.lVal : 0;
}

// The record's four values with D preset to 4 (and A as given).
HRESULT TcTraceData(LONG record, LONG& a, LONG& b, LONG& c, SHORT& d) {
  // d is both input and output, so it must be set before the call. a is left alone, which lets
  // JumpToSource pass in -1 as its own default.
  d = 4;
  b = c = 0;
  return Addin().trace ? Addin().trace->GetTraceData(record, &a, &b, &c, &d) : E_FAIL;
}

// A debug item filled with the record's values; null when it cannot be made.
zc::ComPtr<IDispatch> TcRecordItem(LONG a, LONG b, LONG c, SHORT d) {
  zc::ComPtr<IDispatch> item = dbgwin::NewDebugItem();
  if (!item) return item;
  // An item that did not take its values is dropped, so callers need to test only the pointer.
  if (FAILED(dbgwin::CallItem(item.Get(), "SetTraceData",
                              {zo::Long(a), zo::Long(b), zo::Long(c), zo::Short(d), zo::Long(Addin().cookie)})))
    return zc::ComPtr<IDispatch>();
  return item;
}

}  // namespace

void CTraceView::ReportDispatchError(HRESULT code) {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  dbgwin::ReportServerError(manager.Get(), code, kErrorBase);
}

bool CTraceView::IsUsable() const {
  CTraceDoc* doc = TraceDocument();
  return doc && !doc->IsTraceBusy() && doc->GetTraceAccess();
}

// JumpToTrigger does not repeat the busy, filter and access tests made here; it relies on OnCmdMsg
// asking this first.
bool CTraceView::CanJumpToTrigger() const {
  CTraceDoc* doc = TraceDocument();
  return doc && !doc->IsTraceBusy() && doc->GetAnchorRecord() >= 0 && !doc->IsFilterOn() && doc->GetTraceAccess();
}

void CTraceView::JumpToTrigger() {
  CTraceDoc* doc = TraceDocument();
  if (!doc) return;
  // The row type searched for follows what is displayed: 0 when records are shown, 1 when they are
  // hidden but disassembly is shown, else 2. The anchor can so be found although its record line
  // is hidden.
  const int kind = doc->ShowRecords() ? 0 : doc->ShowDisasm() ? 1 : 2;
  const LONG line = doc->RowOfRecord(doc->GetAnchorRecord(), kind);
  if (line < 0) return;
  m_selLine = static_cast<int>(line);
  MakeVisible(m_selLine);
}

void CTraceView::MoveKindLine(bool forward) {
  CTraceDoc* doc = TraceDocument();
  // Without a selection m_selLine is -1, which serves a forward search as the position before row
  // 0. Backward there is nothing ahead of it, so the call ends.
  if (!doc || (m_selLine < 0 && !forward)) return;
  const LONG line = doc->FindSourceRow(m_selLine, forward ? TRUE : FALSE);
  if (line < 0) return;
  m_selLine = static_cast<int>(line);
  MakeVisible(m_selLine);
}

LRESULT CTraceView::Find(IDispatch* object, WPARAM mode) {
  CTraceDoc* doc = TraceDocument();
  if (!object || !doc) return 0;
  zc::ComPtr<IDispatch> jump;
  if (FAILED(object->QueryInterface(zelt::IID_IEditJump, reinterpret_cast<void**>(jump.GetAddressOf()))) || !jump)
    return 0;
  // A request that is not handled gives the same 0 as text that was not found.
  if (TcProperty(jump.Get(), 1) != 0 || mode != 1) return 0;
  CComVariant pattern;
  zo::Invoke(jump.Get(), DISPID(3), DISPATCH_PROPERTYGET, {}, &pattern);
  // If the property could not be read the variant is still empty, so bstrVal may be used only
  // after the type check.
  const std::string text = pattern.vt == VT_BSTR ? zo::AnsiFromBstr(pattern.bstrVal) : std::string();
  const bool matchCase = TcProperty(jump.Get(), 5) != 0, wholeWord = TcProperty(jump.Get(), 4) != 0;
  const bool forward = TcProperty(jump.Get(), 2) == 0;
  const int count = static_cast<int>(doc->GetRowCount());
  // The selected row is left out, so a repeated request moves on to the next match. With 10 rows
  // and row 4 selected the search starts at 5 forward or 3 backward; without a selection it starts
  // at 0 or 9. There is no wrap: forward from row 9 the start is 10 and the loop does not run.
  const int start = forward ? (m_selLine < 0 ? 0 : m_selLine + 1) : (m_selLine < 0 ? count - 1 : m_selLine - 1);
  for (int line = start; forward ? line < count : line >= 0; line += forward ? 1 : -1) {
    std::string row;
    // A row whose text cannot be read is passed over and does not end the search.
    if (doc->GetRowText(line, row) < 0) continue;
    if (FindInText(row, text, 0, true, matchCase, wholeWord) != -1) {
      m_selLine = line;
      MakeVisible(line);
      return 1;
    }
  }
  return 0;
}

bool CTraceView::CanEnterEvent() const {
  CTraceDoc* doc = TraceDocument();
  LONG record = -1;
  if (!doc || m_selLine < 0 || doc->GetRowInfo(m_selLine, &record) < 0 || record < 0 || !IsUsable()) return false;
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  // A missing manager counts as not stopped. In that state entry is allowed only if the event
  // interface exists and its IsEnableEventSetRun call succeeds.
  const bool stopped = manager && manager->IsStopped() != 0;
  if (!stopped) {
    zc::ComPtr<pilothub::IEventCommand> events = TraceEventCommand();
    CComVariant in;
    if (!events || FAILED(CallNamed(events.Get(), "IsEnableEventSetRun", in, nullptr))) return false;
  }
  LONG a = 0, b = 0, c = 0;
  SHORT d = 4;
  // Only S_OK enables the command; another success code such as S_FALSE does not, while EnterEvent
  // gives up on failure codes alone.
  return TcTraceData(record, a, b, c, d) == S_OK;
}

void CTraceView::EnterEvent() {
  CTraceDoc* doc = TraceDocument();
  LONG record = -1;
  if (!doc || m_selLine < 0 || doc->GetRowInfo(m_selLine, &record) < 0) return;
  LONG a = 0, b = 0, c = 0;
  SHORT d = 4;
  if (const HRESULT hr = TcTraceData(record, a, b, c, d); FAILED(hr)) return ReportDispatchError(hr);
  zc::ComPtr<IDispatch> item = TcRecordItem(a, b, c, d);
  if (!item) return;
  // arg borrows the pointer without an AddRef, so it must not be cleared with VariantClear. item
  // keeps the object alive until TcCall has returned.
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_DISPATCH;
  arg.pdispVal = item.Get();
  if (const HRESULT hr = TcCall("TriggerView.Service", "EntryByPilotAgent", {arg}); FAILED(hr)) ReportDispatchError(hr);
}

bool CTraceView::CanJumpToSource() const {
  CTraceDoc* doc = TraceDocument();
  LONG record = -1;
  if (!doc || m_selLine < 0 || doc->GetRowInfo(m_selLine, &record) < 0 || record < 0 || doc->IsTraceBusy() ||
      !doc->GetTraceAccess() || !Addin().trace)
    return false;
  BSTR path = nullptr;
  LONG line = 0;
  // The string is fetched only to learn whether the record has a source position, and is freed at
  // once. SysFreeString accepts null, so path needs no test after a failure.
  const HRESULT hr = Addin().trace->GetRecordString(record, &path, &line);
  SysFreeString(path);
  return SUCCEEDED(hr);
}

void CTraceView::JumpToSource() {
  CTraceDoc* doc = TraceDocument();
  LONG record = -1;
  if (!doc || m_selLine < 0 || doc->GetRowInfo(m_selLine, &record) < 0 || !Addin().trace) return;
  BSTR path = nullptr;
  LONG line = 0;
  if (FAILED(Addin().trace->GetRecordString(record, &path, &line))) return;
  const std::string file = zo::AnsiFromBstr(path);
  SysFreeString(path);
  // The result of TcTraceData is ignored below: if it fails without writing a, the source is still
  // opened at the line, with -1 as the last argument.
  LONG a = -1, b = 0, c = 0;
  SHORT d = 4;
  TcTraceData(record, a, b, c, d);
  CComVariant pathArg(file.c_str()), empty("");
  if (const HRESULT hr =
          TcCall("TextDesk.SourceService", "OpenSource", {zo::Short(5), pathArg, empty, zo::Long(line), zo::Long(a)});
      FAILED(hr))
    ReportDispatchError(hr);
}

// Prefers a data object that carries the debug item together with the text, and falls back to
// plain text when no such object can be made.
bool CTraceView::OfferLine(bool drag) {
  CTraceDoc* doc = TraceDocument();
  if (!doc || m_selLine < 0 || doc->IsTraceBusy()) return false;
  std::string text;
  LONG record = -1;
  if (doc->GetRowText(m_selLine, text) < 0) return false;
  const int kind = doc->GetRowInfo(m_selLine, &record);
  LONG a = 0, b = 0, c = 0;
  SHORT d = 4;
  zc::ComPtr<IDispatch> item;
  // When one of these conditions fails item stays null and the line is offered as text only, so
  // copying also works without live trace access.
  if (doc->GetTraceAccess() && kind >= 0 && record >= 0 && TcTraceData(record, a, b, c, d) == S_OK)
    item = TcRecordItem(a, b, c, d);
  if (item)
    if (zc::ComPtr<IDataObject> data = dbgwin::ItemDataObject(item.Get(), &text)) {
      if (drag)
        dbgwin::DragCopy(data.Get());
      else
        dbgwin::CopyToClipboard(data.Get());
      return true;
    }
  // The text alone.
  COleDataSource local;
  // DoDragDrop returns only when the drag is over, so a local source lives long enough. The
  // clipboard keeps its source after this function has returned, so that one must be on the heap,
  // where OLE's reference count ends its life.
  COleDataSource* source = drag ? &local : new COleDataSource;
  // One byte more than the text for the closing zero that marks the end of CF_TEXT data: "abc"
  // takes 4 bytes. Clipboard memory has to be movable.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block) {
    if (void* bytes = ::GlobalLock(block)) {
      std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(bytes));
      ::GlobalUnlock(block);
    }
    // The data source takes the block over, so it is not freed here.
    source->CacheGlobalData(CF_TEXT, block);
  }
  if (drag)
    source->DoDragDrop(DROPEFFECT_COPY);
  else
    source->SetClipboard();
  return true;
}

void CTraceView::Export() {
  CTraceDoc* doc = TraceDocument();
  if (!doc) return;
  const auto choice = dbgwin::AskSavePath(this, dbgwin::WindowCaption(GetParentFrame()), "csv", 11345);
  if (!choice) return;
  const std::string& path = choice->path;
  ::SetLastError(0);
  // SaveText tells only success or failure, so the reason is taken from the thread's last error.
  // That is zeroed just before, or a code left by some earlier call could be shown.
  if (!doc->SaveText(path.c_str(), choice->filter == 4 ? TRUE : FALSE)) {
    // The document writes nothing for an unknown extension or a failed file: say so.
    const DWORD code = ::GetLastError();
    char text[512] = {};
    if (code)
      ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                       nullptr);
    // text is still empty when there was no error code or the system has no message for it; the
    // user then sees the path, as in "trace.xyz could not be written."
    const std::string message = text[0] ? std::string(text) : path + " could not be written.";
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
}

// Printing is left to the source service, which gets the path of a temporary text file and a
// title. The inner block ends the wait cursor before that call.
void CTraceView::Print(bool preview) {
  CTraceDoc* doc = TraceDocument();
  if (!doc) return;
  const std::string path(KbgGetTemporaryFile());
  {
    CWaitCursor wait;
    doc->SaveText(path.c_str(), TRUE);
  }
  CComVariant file(path.c_str()), title(zaddin::LoadAddinString(9034).c_str());
  if (const HRESULT hr = TcCall("TextDesk.SourceService", preview ? "FilePrintPreView" : "FilePrint", {file, title});
      FAILED(hr))
    ReportDispatchError(hr);
}

// popup belongs to menu, so the caller must keep menu alive for as long as it uses popup, as
// WindowProc does.
bool CTraceView::BuildContextMenu(CMenu& menu, CMenu*& popup) {
  popup = nullptr;
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    if (!menu.LoadMenu(9035)) return false;
  }
  popup = menu.GetSubMenu(0);
  if (!popup) return false;
  CTraceDoc* doc = TraceDocument();
  const bool busy = doc && doc->IsTraceBusy();
  // One of the two items is taken out: 39406 remains while the trace is busy, 39393 otherwise.
  popup->RemoveMenu(busy ? 39393 : 39406, MF_BYCOMMAND);
  zaddin::IApplication* app = Addin().app;
  // A std::function, because the lambda has to call itself for nested menus.
  const std::function<void(CMenu&)> label = [&](CMenu& m) {
    for (UINT i = 0; i < m.GetMenuItemCount(); ++i) {
      if (CMenu* sub = m.GetSubMenu(static_cast<int>(i))) {
        label(*sub);
        continue;
      }
      const UINT id = m.GetMenuItemID(static_cast<int>(i));
      if (id == 0 || !app) continue;
      // Three items show the keys of another command number: 39398, for instance, is looked up as
      // 39175. The item keeps its own id, so choosing it still sends 39398.
      const UINT asked = id == 39394 ? 54003 : id == 39398 ? 39175 : id == 39560 ? 39181 : id;
      BSTR keys = nullptr;
      app->GetAccelKeyString(static_cast<LONG>(asked), &keys);
      const std::string accel = zo::AnsiFromBstr(keys);
      SysFreeString(keys);
      CString current;
      m.GetMenuString(i, current, MF_BYPOSITION);
      std::string text(current);
      const std::size_t tab = text.rfind('\t');
      // Whatever follows the last tab is replaced by the current keys: "Copy\tOld" with keys
      // "Ctrl+C" becomes "Copy\tCtrl+C". With no keys the loop below strips the tab again and
      // leaves "Copy".
      text = tab == std::string::npos ? text + "\t" : text.substr(0, tab + 1);
      text += accel;
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
      if (text != std::string(current)) m.ModifyMenu(i, MF_BYPOSITION | MF_STRING, id, text.c_str());
    }
  };
  label(*popup);
  return true;
}

BOOL CTraceView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CTraceDoc* doc = TraceDocument();
  // known tells a disabled command of this view from an id it does not handle; both return false,
  // but only the latter is passed to the base class.
  const auto enabled = [&](UINT id, bool& known) -> bool {
    known = true;
    switch (id) {
      case kCmdPrevKind:
      case kCmdNextKind:
        // From whatever row is selected (a record, its source or its
        // disassembly; without a selection Next from the top) to the source
        // row before or after it.
        return doc && IsUsable() && doc->FindSourceRow(m_selLine, id == kCmdNextKind ? TRUE : FALSE) >= 0;
      case kCmdTrigger:
        return CanJumpToTrigger();
      case kCmdNoAction:
        return doc && doc->ShowSource() && IsUsable();
      case kCmdEntry:
      case kCmdEntry2:
        return CanEnterEvent();
      case kCmdSource:
      case kCmdSource2:
        return CanJumpToSource();
      case kCmdCopy:
        return doc && m_selLine >= 0 && !doc->IsTraceBusy();
      case kCmdSaveAs:
        return doc && !doc->IsTraceBusy();
      case kCmdPrint:
      case kCmdPreview:
        // An empty listing can be saved but not printed.
        return doc && doc->GetRowCount() != 0 && !doc->IsTraceBusy();
      case kSettingsCommand:
        return doc && !IsTraceLocked() && !doc->IsTraceBusy() && doc->GetTraceAccess();
      default:
        known = false;
        return false;
    }
  };
  bool known = false;
  const bool on = enabled(nID, known);
  if (known && nCode == CN_UPDATE_COMMAND_UI) {
    if (auto* ui = static_cast<CCmdUI*>(pExtra)) ui->Enable(on ? TRUE : FALSE);
    return TRUE;
  }
  if (known && nCode == CN_COMMAND) {
    // The condition is tested again for the command itself, as the state may have changed since
    // the menu was drawn. A refused command still counts as handled and is not routed further.
    if (!on) return TRUE;
    switch (nID) {
      case kCmdPrevKind:
      case kCmdNextKind:
        MoveKindLine(nID == kCmdNextKind);
        break;
      case kCmdTrigger:
        JumpToTrigger();
        break;
      case kCmdEntry:
      case kCmdEntry2:
        EnterEvent();
        break;
      case kCmdSource:
      case kCmdSource2:
        JumpToSource();
        break;
      case kCmdCopy:
        CopyLine();
        break;
      case kCmdSaveAs:
        Export();
        break;
      case kCmdPrint:
      case kCmdPreview:
        Print(nID == kCmdPreview);
        break;
      case kSettingsCommand:
        RunSettings();
        break;
      default:
        break;
    }
    return TRUE;
  }
  return CTextScrollView32::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CTraceView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPaneMessage) return Find(reinterpret_cast<IDispatch*>(lParam), wParam);
  if (message == WM_SYSCOLORCHANGE) {
    MakeFontAndColors();
    return CTextScrollView32::WindowProc(message, wParam, lParam);
  }
  if (message == WM_CONTEXTMENU) {
    CMenu menu;
    CMenu* popup = nullptr;
    if (!BuildContextMenu(menu, popup)) return 0;
    // Screen coordinates are negative on a monitor left of or above the primary one, so each half
    // is read as signed: 0xFFF6 is -10, not 65526.
    CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // A menu opened from the keyboard comes with the point (-1, -1); a point outside the view is
    // replaced by the view's centre.
    if (!client.PtInRect(point)) point = client.CenterPoint();
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
    return 0;
  }
  return CTextScrollView32::WindowProc(message, wParam, lParam);
}

}  // namespace histview
