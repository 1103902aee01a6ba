
/*
 * Carries out the calls other components make on the output pane: showing and placing the window,
 * managing tabs, adding lines, and asking about or stepping through lines that can be jumped to.
 * The methods share one OutputWindow, find a pane there by its tab's name and answer S_FALSE when
 * there is nothing to act on. Calls that change tabs or text first check which thread owns the tab
 * window and rerun themselves there if it is another one. OutputLine and OutputMessage hang a
 * JumpTag on each line they add, and the tag queries and jump lists read those tags later. A
 * method that finds the window not ready returns S_OK and leaves its out arguments unwritten.
 */
#include <cstdio>
#include <mutex>
#include <string>

#include "kitbag/convert.h"
#include "mfc/ctlbar.h"
#include "mfc/frame.h"
#include "logpaneobjects.h"
#include "oleaut/bstr.h"
#include "outputwnd.h"
#include "pane.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "win/text.h"

namespace logpane {

namespace {

OutputWindow& Window() { return OutputWindow::Get(); }

// The pane of a registered tab (exact name).
SECEditCtrlCustom* RegisteredPane(BSTR tab) {
  // OutputLine, BeginOutput, SaveTab and OutputMessage look panes up this way; the line queries go
  // through PaneByLabel instead.
  TabRecord* record = Window().Find(zo::AnsiFromBstr(tab));
  return record ? record->pane : nullptr;
}

// The file-line tag of a line, or null (no pane, no line, no tag, a
// message tag).
JumpTag* FileLineTag(BSTR tab, LONG line) {
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(tab));
  JumpTag* tag = pane ? pane->Tag(line) : nullptr;
  // A module of -1 marks a file-line tag, as OutputLine sets it; OutputMessage stores a module
  // index there instead.
  return tag && tag->module == -1 ? tag : nullptr;
}

JumpTag* MessageTag(BSTR tab, LONG line) {
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(tab));
  JumpTag* tag = pane ? pane->Tag(line) : nullptr;
  return tag && tag->module != -1 ? tag : nullptr;
}

// Shared tail of the tag getters: the member pointer picks which LONG of the tag is returned. A
// null out pointer is reported before a missing tag, and *out is left alone unless the result is
// S_OK.
HRESULT Answer(LONG* out, JumpTag* tag, LONG JumpTag::*field) {
  if (!out) return E_POINTER;
  if (!tag) return S_FALSE;
  *out = tag->*field;
  return S_OK;
}

// A by-reference array argument: VT_BYREF | VT_ARRAY | type (the array
// goes through its pointer) or VT_BYREF | VT_VARIANT (the VARIANT it
// points at receives the array).
bool IsArrayOut(const VARIANT& argument) {
  if (argument.vt == (VT_BYREF | VT_VARIANT)) return argument.pvarVal != nullptr;
  return (argument.vt & VT_BYREF) && (argument.vt & VT_ARRAY) && argument.pparray;
}

// Hands the array to convert, which fills a by-reference SAFEARRAY argument. When the caller
// passed a VARIANT by reference, a temporary argument is built that points into that VARIANT, so
// convert needs to know only one form. Callers check the argument with IsArrayOut first, since the
// pointers are used here without a test.
template <class Array, class Convert>
void StoreArray(VARIANT argument, const Array& array, VARTYPE type, Convert convert) {
  if (argument.vt == (VT_BYREF | VT_VARIANT)) {
    VARIANT* target = argument.pvarVal;
    // Frees whatever the caller's VARIANT held and leaves it VT_EMPTY, which is also what the
    // caller finds if the conversion fails.
    VariantClear(target);
    VARIANT slot;
    VariantInit(&slot);
    slot.vt = VT_BYREF | VT_ARRAY | type;
    // The slot points at the target's own parray, so the new array lands there directly and only
    // the type remains to be set. The slot owns nothing and needs no clearing.
    slot.pparray = &target->parray;
    target->parray = nullptr;
    // The type is set last and only on success, so the VARIANT never claims an array it does not
    // have.
    if (convert(&slot, array)) target->vt = VT_ARRAY | type;
    return;
  }
  convert(&argument, array);
}

void StoreNumbers(VARIANT argument, const CDWordArray& array) {
  StoreArray(argument, array, VT_UI4, DWordArrayToSafeArray);
}

void StoreTexts(VARIANT argument, const CStringArray& array) {
  StoreArray(argument, array, VT_BSTR, StringArrayToSafeArray);
}

// The thread of the tab window, when it is not the calling one (0).
DWORD OtherWindowThread() {
  SEC2DTabWnd* tabs = Window().Tabs();
  // Without a tab window there is no thread to switch to, so 0 is returned and the caller carries
  // on in place.
  if (!tabs || !tabs->GetSafeHwnd()) return 0;
  const DWORD owner = ::GetWindowThreadProcessId(tabs->GetSafeHwnd(), nullptr);
  return owner == ::GetCurrentThreadId() ? 0 : owner;
}

// Runs a member on the window's thread (calls from a build worker).
template <class F>
HRESULT OnWindowThread(DWORD thread, F body) {
  HRESULT hr = S_FALSE;
  // The bodies passed in capture their arguments by reference and hr is read right after, so this
  // relies on CallOnThread returning only once the body has run. A call that could not be made
  // counts as S_FALSE.
  if (!zui::CallOnThread(thread, [&] { hr = body(); })) return S_FALSE;
  return hr;
}

}  // namespace

HRESULT CService::OpenWindow() {
  Window().OpenBar();
  return S_OK;
}

HRESULT CService::CloseWindow() {
  Window().CloseBar();
  return S_OK;
}

HRESULT CService::MoveWindow(SHORT x, SHORT y, SHORT width, SHORT height) {
  CControlBar* bar = Window().Bar();
  if (Window().Ready() && bar) bar->MoveWindow(x, y, width, height, TRUE);
  return S_OK;
}

HRESULT CService::get_Docking(VARIANT_BOOL* docked) {
  if (!docked) return E_POINTER;
  // Without a window *docked keeps the caller's value, though the result is still S_OK.
  if (Window().Ready() && Window().Bar()) *docked = Window().BarDocked() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CService::put_Docking(VARIANT_BOOL docked) {
  Window().SetBarDocked(docked != VARIANT_FALSE);
  return S_OK;
}

HRESULT CService::get_Zoomed(VARIANT_BOOL* zoomed) {
  if (!zoomed) return E_POINTER;
  CControlBar* bar = Window().Bar();
  // Only a floating bar can count as zoomed; a docked one gives VARIANT_FALSE whatever IsZoomed
  // says. get_Iconic follows the same rule.
  if (Window().Ready() && bar) *zoomed = bar->IsFloating() && bar->IsZoomed() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CService::get_Iconic(VARIANT_BOOL* iconic) {
  if (!iconic) return E_POINTER;
  CControlBar* bar = Window().Bar();
  if (Window().Ready() && bar) *iconic = bar->IsFloating() && bar->IsIconic() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CService::AddTab(LONG position, BSTR name, LONG owner) {
  // The method calls itself on the window's thread. There OtherWindowThread returns 0, so the
  // second pass falls through to the real work and does not switch again. The other methods that
  // start with this line work the same way.
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return AddTab(position, name, owner); });
  if (Window().Ready()) Window().AddTab(position, zo::AnsiFromBstr(name), owner);
  return S_OK;
}

HRESULT CService::RemoveTab(BSTR name, LONG owner) {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return RemoveTab(name, owner); });
  if (Window().Ready()) Window().RemoveTab(zo::AnsiFromBstr(name), owner);
  return S_OK;
}

HRESULT CService::ActivateTab(BSTR name) {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return ActivateTab(name); });
  if (!Window().Ready()) return S_OK;
  SEC2DTabWnd* tabs = Window().Tabs();
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(name));
  int index = -1;
  // A tab that is already selected is left alone, and FindTab fills in the index the message
  // needs.
  if (pane && pane != Window().SelectedPane() && tabs->FindTab(pane, index)) {
    // SendMessage returns after the tab window has handled the selection, so the redraw below,
    // which paints at once, shows the new tab.
    tabs->SendMessage(WM_TABSELECT, static_cast<WPARAM>(index), 0);
    tabs->RedrawWindow(nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
  }
  return S_OK;
}

// Adds one line to a tab, with a tag naming the file and line it refers to. S_FALSE can mean that
// the tab is unknown, but also that the line was added to a tab that is not selected.
HRESULT CService::OutputLine(BSTR tab, BSTR file, LONG line, LONG type, BSTR text, LONG owner) {
  if (DWORD thread = OtherWindowThread())
    return OnWindowThread(thread, [&] { return OutputLine(tab, file, line, type, text, owner); });
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = RegisteredPane(tab);
  if (!pane) return S_FALSE;
  const std::string fileName = zo::AnsiFromBstr(file);
  bool dropped = false;
  {
    // The lock covers both the append and the filling of the tag, so another holder of it never
    // sees the new line with a half-filled tag. It is released before the broadcast and the posted
    // message.
    std::lock_guard<std::recursive_mutex> hold(pane->m_lock);
    EditLine* added = pane->AppendOutput(zo::AnsiFromBstr(text), !fileName.empty(), &dropped);
    if (added) {
      JumpTag* tag = SECEditCtrlCustom::AttachTag(added, fileName.c_str());
      if (tag) {
        tag->owner = owner;
        tag->line = line;
        tag->type = type;
        tag->module = -1;
        // Types from kTypeError upwards and kTypeInfoPosition get a colour of their own; other
        // lines are left as appended.
        if (type >= kTypeError || type == kTypeInfoPosition) pane->ColourLine(added, type);
      }
    }
  }
  // Painted when the thread is idle or the display takes its next frame:
  // a stream of lines is drawn at the display's pace, not once a line.
  pane->Invalidate(FALSE);
  if (dropped) Window().BroadcastChanged();
  // The steps below are only for the tab on show. A line for a hidden tab is already stored and
  // tagged by now.
  if (!pane->IsSelectedTab()) return S_FALSE;
  pane->OutputArrived(false);
  pane->PostMessage(kPaneRepaintBar, kPaneRepaintBar, 0);
  return S_OK;
}

HRESULT CService::BeginOutput(BSTR tab, LONG keep1, LONG keep2) {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return BeginOutput(tab, keep1, keep2); });
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = RegisteredPane(tab);
  if (!pane) return S_FALSE;
  {
    std::lock_guard<std::recursive_mutex> hold(pane->m_lock);
    // The text is cleared only when both keep arguments are 0; a nonzero value in either one
    // leaves the earlier output standing.
    if (keep1 == 0 && keep2 == 0) pane->Clear();
  }
  pane->SyncScrollBars(FALSE);
  pane->PostMessage(kPaneOutputStarted, kPaneOutputStarted, 0);
  Window().BroadcastChanged();
  return S_OK;
}

HRESULT CService::ReservedMember(LONG, LONG, LONG, LONG) { return S_OK; }

HRESULT CService::GoToLine(BSTR tab, LONG line, LONG column) {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return GoToLine(tab, line, column); });
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(tab));
  // Lines count from 1: in a pane of 5 lines, 1 to 5 are accepted, while 0 and 6 give S_FALSE.
  if (!pane || line > pane->LineCount() || line < 1) return S_FALSE;
  pane->GoToLine(line, column, FALSE);
  pane->SetFocus();
  return S_OK;
}

HRESULT CService::SaveTab(BSTR tab, BSTR path) {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return SaveTab(tab, path); });
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = RegisteredPane(tab);
  if (!pane || !pane->GetEdit()) return S_FALSE;
  // WriteFile reports success as 0.
  return pane->GetEdit()->WriteFile(zo::AnsiFromBstr(path).c_str()) == 0 ? S_OK : S_FALSE;
}

// Adds a message line, with a prefix built from its code, and tags it with the module it came
// from. Both a registered tab and a module name are needed.
HRESULT CService::OutputMessage(BSTR tab, LONG reserved, LONG code, BSTR text, BSTR module) {
  if (DWORD thread = OtherWindowThread())
    return OnWindowThread(thread, [&] { return OutputMessage(tab, reserved, code, text, module); });
  if (!Window().Ready()) return S_OK;
  const std::string moduleName = zo::AnsiFromBstr(module);
  SECEditCtrlCustom* pane = RegisteredPane(tab);
  if (moduleName.empty() || !pane) return S_FALSE;
  std::string line;
  LONG type = kTypeUncoded;
  // A negative code means the message has none: the text goes in without a prefix, as
  // kTypeUncoded.
  if (code < 0) {
    line = zo::AnsiFromBstr(text);
  } else {
    static const char* const kForms[4] = {"I", "W", "E", "I"};
    static const LONG kTypes[4] = {kTypeInformation, kTypeWarning, kTypeError, kTypeError};
    // The code is not negative here, so bit 31 is clear and bits 29 and 30 give an index of 0 to
    // 3, which fits both tables. Code 0x20050012 has severity 1, so its line starts with
    // "W-005-0012:" and its type is kTypeWarning.
    const unsigned severity = (static_cast<DWORD>(code) >> 29) & 3;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%s-%03X-%04X:", kForms[severity], (static_cast<DWORD>(code) >> 16) & 0xFFF,
                  static_cast<DWORD>(code) & 0xFFFF);
    line = prefix + zo::AnsiFromBstr(text);
    type = kTypes[severity];
  }
  bool dropped = false;
  bool tagged = false;
  {
    std::lock_guard<std::recursive_mutex> hold(pane->m_lock);
    EditLine* added = pane->AppendOutput(line, true, &dropped);
    if (added) {
      JumpTag* tag = SECEditCtrlCustom::AttachTag(added, "");
      if (tag) {
        tag->code = code;
        tag->type = type;
        // MessageTag accepts a tag whose module is not -1, so this index is what sets the line
        // apart from a file line.
        tag->module = Window().ModuleIndex(moduleName);
        pane->ColourLine(added, type);
        tagged = true;
      }
    }
  }
  if (dropped) Window().BroadcastChanged();
  // The timer shows the new line: its region is redrawn then.
  pane->Invalidate(FALSE);
  // Setting a timer that is already running restarts it, so a burst of messages shares one timer.
  pane->SetTimer(kOutputTimer, 1, nullptr);
  return tagged ? S_OK : S_FALSE;
}

HRESULT CService::GetLineCount(BSTR tab, LONG* count) {
  if (!count) return E_POINTER;
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(tab));
  if (!pane) return S_FALSE;
  *count = pane->LineCount();
  return S_OK;
}

HRESULT CService::GetLineText(BSTR tab, LONG line, BSTR* text) {
  if (!text) return E_POINTER;
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(tab));
  // Line returns null for a number it has no line for, which spares a range check here.
  if (!pane || !pane->Line(line)) return S_FALSE;
  *text = zo::BstrFromAnsi(pane->LineText(line));
  return S_OK;
}

HRESULT CService::GetLineTagFile(BSTR tab, LONG line, BSTR* file) {
  if (!file) return E_POINTER;
  if (!Window().Ready()) return S_OK;
  JumpTag* tag = FileLineTag(tab, line);
  if (!tag) return S_FALSE;
  *file = zo::BstrFromAnsi(tag->file);
  return S_OK;
}

HRESULT CService::GetLineTagLine(BSTR tab, LONG line, LONG* value) {
  // Before the window is ready this returns S_OK with *value unwritten. After that, S_FALSE means
  // the line has no file-line tag; a message tag does not count. The owner and type getters below
  // behave alike.
  if (!Window().Ready()) return S_OK;
  return Answer(value, FileLineTag(tab, line), &JumpTag::line);
}

HRESULT CService::GetLineTagOwner(BSTR tab, LONG line, LONG* value) {
  if (!Window().Ready()) return S_OK;
  return Answer(value, FileLineTag(tab, line), &JumpTag::owner);
}

HRESULT CService::GetLineTagType(BSTR tab, LONG line, LONG* value) {
  if (!Window().Ready()) return S_OK;
  return Answer(value, FileLineTag(tab, line), &JumpTag::type);
}

HRESULT CService::GetLineMessageType(BSTR tab, LONG line, LONG* value) {
  if (!Window().Ready()) return S_OK;
  // This reads the same field as GetLineTagType but wants a message tag, so once the window is
  // ready at most one of the two has an answer for a given line.
  return Answer(value, MessageTag(tab, line), &JumpTag::type);
}

HRESULT CService::GetLineMessageCode(BSTR tab, LONG line, LONG* value) {
  if (!Window().Ready()) return S_OK;
  return Answer(value, MessageTag(tab, line), &JumpTag::code);
}

HRESULT CService::GetMarkedLine(BSTR tab, LONG* line) {
  if (!line) return E_POINTER;
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(tab));
  *line = pane ? pane->m_markedLine : 0;
  return pane ? S_OK : S_FALSE;
}

HRESULT CService::SetMarkedLine(BSTR tab, LONG line) {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return SetMarkedLine(tab, line); });
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().PaneByLabel(zo::AnsiFromBstr(tab));
  if (!pane) return S_FALSE;
  // The old mark goes before the new line is looked at. A line of 0 or less therefore just clears
  // the mark, and a line that cannot be jumped to returns S_FALSE with the old mark gone.
  pane->RemoveMarkedMarks();
  pane->m_markedLine = 0;
  HRESULT hr = S_OK;
  if (line > 0) {
    if (pane->IsJumpable(line))
      pane->MarkLine(line);
    else
      hr = S_FALSE;
  }
  pane->Invalidate(TRUE);
  return hr;
}

HRESULT CService::GetActiveTabName(BSTR* name) {
  if (!name) return E_POINTER;
  if (!Window().Ready()) return S_OK;
  int index = -1;
  std::string label;
  CWnd* pane = nullptr;
  // The order matters: GetActiveTab fills the index that GetTabInfo then looks up.
  if (!Window().Tabs()->GetActiveTab(index) || !Window().Tabs()->GetTabInfo(index, label, pane)) return S_FALSE;
  *name = zo::BstrFromAnsi(label);
  return S_OK;
}

HRESULT CService::GoToNextMessage() {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return GoToNextMessage(); });
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().SelectedPane();
  if (!pane) return S_FALSE;
  pane->StepMessage(true);
  return S_OK;
}

HRESULT CService::GoToPreviousMessage() {
  if (DWORD thread = OtherWindowThread()) return OnWindowThread(thread, [&] { return GoToPreviousMessage(); });
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().SelectedPane();
  if (!pane) return S_FALSE;
  pane->StepMessage(false);
  return S_OK;
}

HRESULT CService::HasJumpLines() {
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().SelectedPane();
  if (!pane) return S_FALSE;
  // The scan stops at the first line that can be jumped to; S_FALSE means it went through the
  // whole pane without finding one.
  for (int n = 1; n <= pane->LineCount(); ++n) {
    if (pane->IsJumpable(n)) return S_OK;
  }
  return S_FALSE;
}

// Fills three arrays from the selected pane, whatever tab name is passed, with one entry per line
// that can be jumped to.
HRESULT CService::GetJumpLines(BSTR, VARIANT paneLines, VARIANT files, VARIANT tagLines) {
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().SelectedPane();
  // All three arguments are checked before any is written, so a wrong one leaves the others
  // untouched.
  if (!pane || !IsArrayOut(paneLines) || !IsArrayOut(files) || !IsArrayOut(tagLines)) return S_FALSE;
  CDWordArray lines, tagNumbers;
  CStringArray names;
  for (int n = 1; n <= pane->LineCount(); ++n) {
    JumpTag* tag = pane->Tag(n);
    if (!SECEditCtrlCustom::IsJumpableTag(tag)) continue;
    const bool fileTag = tag->module == -1;
    lines.Add(static_cast<DWORD>(n));
    // A message line has no file, so it adds "" here and 0 below. That keeps the arrays the same
    // length, and entry i of each describes the same line.
    names.Add(fileTag ? tag->file : "");
    tagNumbers.Add(fileTag ? static_cast<DWORD>(tag->line) : 0);
  }
  StoreNumbers(paneLines, lines);
  StoreTexts(files, names);
  StoreNumbers(tagLines, tagNumbers);
  return S_OK;
}

HRESULT CService::GetJumpLinesOfFile(BSTR, VARIANT paneLines, VARIANT tagLines, BSTR file) {
  if (!Window().Ready()) return S_OK;
  SECEditCtrlCustom* pane = Window().SelectedPane();
  if (!pane || !IsArrayOut(paneLines) || !IsArrayOut(tagLines)) return S_FALSE;
  const std::string wanted = zo::AnsiFromBstr(file);
  CDWordArray lines, tagNumbers;
  for (int n = 1; n <= pane->LineCount(); ++n) {
    JumpTag* tag = pane->Tag(n);
    if (!SECEditCtrlCustom::IsJumpableTag(tag)) continue;
    const bool fileTag = tag->module == -1;
    // With a file name, only file-line tags for that file pass, compared without regard to case.
    // An empty name lets every jumpable line through, messages included.
    if (!wanted.empty() && (!fileTag || !zw::EqualNoCase(tag->file, wanted))) continue;
    lines.Add(static_cast<DWORD>(n));
    tagNumbers.Add(fileTag ? static_cast<DWORD>(tag->line) : 0);
  }
  StoreNumbers(paneLines, lines);
  StoreNumbers(tagLines, tagNumbers);
  return S_OK;
}

HRESULT CService::RegisterCustomEvent(LONG owner, BSTR extensions, LONG* eventId) {
  if (!eventId) return E_POINTER;
  UINT id = 0;
  // On failure the caller gets an id of 0 together with S_FALSE.
  if (!Window().CustomEvents().SetEventData(static_cast<DWORD>(owner), zo::AnsiFromBstr(extensions).c_str(), &id)) {
    *eventId = 0;
    return S_FALSE;
  }
  *eventId = static_cast<LONG>(id);
  return S_OK;
}

HRESULT CService::UnregisterCustomEvent(LONG owner) {
  // Events are removed by owner, not by the id that registration returned.
  Window().CustomEvents().DelEventData(static_cast<DWORD>(owner));
  return S_OK;
}

}  // namespace logpane
