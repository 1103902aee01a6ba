// The current-PC window's template and document.
#include "textdesk/currentpc.h"

#include "textdesk/currentpcwnd.h"

#include "dbgcall.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "textdesk/sourceservice.h"

namespace call = textdesk::dbgcall;
using textdesk::Partners;

namespace {

constexpr const char* kPcSection = "CurrentPCWindow";

LONG ProfileInt(const char* key, LONG fallback) {
  IDispatch* m = Partners().manager.Get();
  LONG value = fallback;
  CComVariant profile(""), section(kPcSection), keyArg(key);
  if (!m || FAILED(call::Call(m, "GetProfileInt", {profile, section, keyArg, call::Long(fallback), call::Ref(&value)})))
    return fallback;
  return value;
}

// Writes the key when it differs from the profile; TRUE when written.
BOOL WriteProfileIntIfChanged(const char* key, LONG value, LONG fallback) {
  IDispatch* m = Partners().manager.Get();
  if (!m || ProfileInt(key, fallback) == value) return FALSE;
  CComVariant profile(""), section(kPcSection), keyArg(key);
  call::Call(m, "WriteProfileInt", {profile, section, keyArg, call::Long(value)});
  call::Call(m, "SetProfileModified", {call::Long(TRUE)});
  return TRUE;
}

CFrameWnd* FrameOfDocument(CDocument& doc) {
  POSITION pos = doc.GetFirstViewPosition();
  CView* view = pos ? doc.GetNextView(pos) : nullptr;
  return view ? view->GetParentFrame() : nullptr;
}

CCurrentPCWndMDI* PcFrameOf(CDocument& doc) { return dynamic_cast<CCurrentPCWndMDI*>(FrameOfDocument(doc)); }

// The profile's "Toolbar": whether the window's tool bar is shown.
BOOL ToolBarShown(CDocument& doc) {
  CCurrentPCWndMDI* frame = PcFrameOf(doc);
  return !frame || !frame->GetToolBar() || (frame->GetToolBar()->GetStyle() & WS_VISIBLE) != 0;
}

}  // namespace

// --- template ---

CCurrentPCDocument* CCurrentPCDocTemplate::FirstDocument() {
  POSITION pos = GetFirstDocPosition();
  return pos ? dynamic_cast<CCurrentPCDocument*>(GetNextDoc(pos)) : nullptr;
}

BOOL CCurrentPCDocTemplate::IsCurrentPCWindowVisible() {
  CCurrentPCDocument* doc = FirstDocument();
  return doc && doc->IsWindowVisible();
}

int CCurrentPCDocTemplate::CountVisibleWindows() {
  int count = 0;
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (auto* doc = dynamic_cast<CCurrentPCDocument*>(GetNextDoc(pos)); doc && doc->IsWindowVisible()) ++count;
  return count;
}

void CCurrentPCDocTemplate::SwitchToMixedIfSource() {
  CCurrentPCDocument* doc = FirstDocument();
  if (m_nDisplayItem != 0 || !doc || !doc->ShowsSource()) return;
  BSTR text = nullptr;
  const HRESULT hr =
      call::Call(Partners().executionCommand.Get(), "GetCurrentSourceFile", {call::Long(1), call::Ref(&text)});
  const bool named = SUCCEEDED(hr) && text && SysStringLen(text) > 0;
  SysFreeString(text);
  if (named) doc->SetDisplayItem(1);
}

CDocument* CCurrentPCDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CMixDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
  auto* pc = dynamic_cast<CCurrentPCDocument*>(doc);
  if (pc && !bMakeVisible && ProfileInt("Visible", 1) == 0) pc->HideWindow();
  return doc;
}

void CCurrentPCDocTemplate::CloseAllDocuments(BOOL bEndSession) {
  if (!bEndSession) {
    if (CCurrentPCDocument* doc = FirstDocument()) doc->HideWindow();
    return;
  }
  while (CCurrentPCDocument* doc = FirstDocument()) doc->CloseForGood();
  m_nDisplayItem = 0;
}

void CCurrentPCDocTemplate::ToggleWindow() {
  CCurrentPCDocument* doc = FirstDocument();
  if (!doc) {
    OpenDocumentFile(nullptr, TRUE);
    return;
  }
  if (!FrameOfDocument(*doc)) return;
  if (doc->IsWindowVisible())
    doc->HideWindow();
  else
    doc->ShowWindowAgain();
}

HRESULT CCurrentPCDocTemplate::ShowCurrentPCWindow(textdesk::CSourceHistoryList& history) {
  CCurrentPCDocument* doc = FirstDocument();
  if (!doc) doc = dynamic_cast<CCurrentPCDocument*>(OpenDocumentFile(nullptr, TRUE));
  if (!doc) return E_FAIL;
  IDispatch* execution = Partners().executionCommand.Get();
  LONG frame = 0;
  // The selected frame's address (the program counter for the top frame).
  HRESULT hr = call::Call(execution, "GetCurrentAddress", {call::Ref(&frame)});
  if (FAILED(hr)) return hr;
  DWORD pc = static_cast<DWORD>(frame);
  if (textdesk::IsDualIsaDevice()) {
    LONG reg = 0, bytes = 0;
    if (SUCCEEDED(
            call::Call(Partners().registerCommand.Get(), "GetPCRegister", {call::Ref(&reg), call::Ref(&bytes)})) &&
        (static_cast<DWORD>(reg) & ~1u) == (pc & ~1u))
      pc = static_cast<DWORD>(reg);
  }
  BSTR text = nullptr;
  hr = call::Call(execution, "GetCurrentSourceFile", {call::Long(1), call::Ref(&text)});
  const CString file(zo::AnsiFromBstr(text).c_str());
  SysFreeString(text);
  if (FAILED(hr)) return hr;
  CString path = file.IsEmpty() ? CString() : textdesk::ResolveSourcePath(file);
  LONG line = 1;
  if (!path.IsEmpty()) {
    hr = call::Call(execution, "GetCurrentLineNumber", {call::Ref(&line)});
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE) path.Empty();
  }
  LONG blockStart = -1;
  if (doc->ShowProgramCounter(path, line, blockStart, pc, 0, 6) == 0)
    history.Add(path, CString(), line, static_cast<DWORD>(blockStart), pc, 0);
  return S_OK;
}

void CCurrentPCDocTemplate::ShowHistoryEntry(const textdesk::SourceHistoryEntry& entry) {
  CCurrentPCDocument* doc = FirstDocument();
  if (!doc) return;
  LONG blockStart = static_cast<LONG>(entry.frameAddress);
  doc->ShowProgramCounter(entry.path, entry.line, blockStart, entry.address, 0, 6);
}

// --- document ---

IMPLEMENT_DYNCREATE(CCurrentPCDocument, CMixDocument)

CCurrentPCDocTemplate* CCurrentPCDocument::Template() const {
  return dynamic_cast<CCurrentPCDocTemplate*>(GetDocTemplate());
}

int CCurrentPCDocument::GetDisplayItem() const {
  if (!m_bHasSource) return 2;
  const CCurrentPCDocTemplate* t = Template();
  return t ? t->m_nDisplayItem : m_nOwnItem;
}

void CCurrentPCDocument::SetDisplayItemIfSource(int item) {
  if (!m_bHasSource) return;
  if (CCurrentPCDocTemplate* t = Template())
    t->m_nDisplayItem = item;
  else
    m_nOwnItem = item;
}

BOOL CCurrentPCDocument::IsIsaModeSelectable() const {
  return textdesk::IsDualIsaDevice() && (!m_bHasSource || GetDisplayItem() != 0);
}

LONG CCurrentPCDocument::SourceLineOfViewLine(LONG line) {
  return GetDisplayItem() == 0 ? line : CMixDocument::SourceLineOfViewLine(line);
}

LONG CCurrentPCDocument::ViewLineOfSourceLine(LONG line) {
  return GetDisplayItem() == 0 ? line : CMixDocument::ViewLineOfSourceLine(line);
}

BOOL CCurrentPCDocument::ContainsPosition(const CString& path, const CString& symbol, LONG item, LONG address) {
  if (GetDisplayItem() == 0) return CSourceDocument::ContainsPosition(path, symbol, item, address);
  return CMixDocument::ContainsPosition(path, symbol, item, address);
}

void CCurrentPCDocument::FindLinesOfPosition(LONG line, LONG address, std::vector<LONG>& lines) {
  if (GetDisplayItem() == 0)
    CSourceDocument::FindLinesOfPosition(line, address, lines);
  else
    CMixDocument::FindLinesOfPosition(line, address, lines);
}

BOOL CCurrentPCDocument::GetEventLines(DWORD event, SHORT& condition, std::vector<LONG>& startLines,
                                       std::vector<LONG>& endLines) {
  if (GetDisplayItem() == 0) return CSourceDocument::GetEventLines(event, condition, startLines, endLines);
  return CMixDocument::GetEventLines(event, condition, startLines, endLines);
}

BOOL CCurrentPCDocument::RefreshEventTags() {
  return GetDisplayItem() == 0 ? CSourceDocument::RefreshEventTags() : CMixDocument::RefreshEventTags();
}

LONG CCurrentPCDocument::ShowProgramCounter(const CString& path, LONG line, LONG& blockStart, DWORD pc, DWORD flags,
                                            int isa) {
  if (textdesk::IsDualIsaDevice() && path.IsEmpty() && (isa & 2) && !textdesk::IsProgramAddress(pc))
    isa = static_cast<int>(pc & 1);
  if (textdesk::IsDualIsaDevice() && isa >= 0 && isa <= 2) SetIsaMode(isa);
  const bool hadSource = !m_strFilePath.IsEmpty();
  const bool changed = !IsEmptyDocument() && hadSource != !path.IsEmpty();
  m_bHasSource = !path.IsEmpty();
  m_strShownPath = path;
  m_nShownLine = line;
  m_nShownPc = pc;
  const int item = GetDisplayItem();
  bool disassembled = false;
  if (changed || !ContainsPosition(path, CString(), blockStart, static_cast<LONG>(pc))) {
    if (item == 2) {
      DisassembleFrom(pc);
      disassembled = true;
    } else {
      // Opened at its first line: the go-to below places the line with the
      // stop's flags, a quarter down the window when it lies further.
      OpenMixed(path, 1, item == 1);
    }
  }
  // The caption and the Window menu follow what the window shows now.
  SetTitle(nullptr);
  if (!disassembled && item == 1) {
    GotoLine(line, flags);
    ShowPosition(blockStart, static_cast<LONG>(pc), static_cast<LONG>(flags), isa);
    UpdateFrameToolBars();
    return 0;
  }
  if (!changed || path.IsEmpty()) {
    if (item == 2) {
      blockStart = m_nStartAddress;
    } else {
      GotoLine(line, flags);
    }
  } else {
    GotoLine(line, flags);
  }
  UpdateFrameToolBars();
  return 0;
}

BOOL CCurrentPCDocument::IsDisplayItemEnabled(int item) {
  if (!textdesk::CanReadTargetNow()) return FALSE;
  // Leaving the disassembly reopens the shown source, which it has.
  return m_bHasSource || item == 2;
}

void CCurrentPCDocument::SetDisplayItem(int item) {
  if (!m_bHasSource) return;
  // The frame's tool bar follows the item however the change ends.
  struct FollowItem {
    CCurrentPCDocument* doc;
    ~FollowItem() { doc->UpdateFrameToolBars(); }
  } follow{this};
  const int current = GetDisplayItem();
  if (item == -1) item = (current + 1) % 3;
  if (item == current) return;
  if (item == 2) {
    SetDisplayItemIfSource(2);
    DisassembleFrom(m_nShownPc);
    return;
  }
  if (current == 2) {
    SetDisplayItemIfSource(item);
    OpenMixed(m_strShownPath, m_nShownLine, item == 1);
    GotoLine(m_nShownLine, 0);
    return;
  }
  if (current == 1 && item == 0) {
    // The inserted instruction and label lines go; the source stays.
    m_edit.SetReadOnly(FALSE);
    for (EditLine* line = m_edit.GetLine(1); line;) {
      EditLine* next = line->m_pNext;
      if (line->m_flags & LINE_CONTINUATION) {
        m_edit.Unlink(line);
        m_edit.FreeLine(line);
      }
      line = next;
    }
    EditLine* first = m_edit.GetLine(1);
    m_edit.m_lineCount = first ? m_edit.RenumberLines(first) : 0;
    m_edit.SetReadOnly(TRUE);
    m_edit.SetModified(FALSE);
    m_index.Reset(GetLineCount());
    m_items.RemoveAllItems();
    SetDisplayItemIfSource(0);
    ResyncViewLines();
    return;
  }
  SetDisplayItemIfSource(1);
  RefreshExpandedViews();
}

BOOL CCurrentPCDocument::IsWindowVisible() {
  CFrameWnd* frame = FrameOfDocument(*this);
  return frame && !m_bHidden && frame->IsWindowVisible();
}

void CCurrentPCDocument::HideWindow() {
  m_bHidden = TRUE;
  if (CCurrentPCWndMDI* pc = PcFrameOf(*this))
    pc->HideFrame();
  else if (CFrameWnd* frame = FrameOfDocument(*this))
    frame->ShowWindow(SW_HIDE);
}

void CCurrentPCDocument::ShowWindowAgain() {
  m_bHidden = FALSE;
  if (CCurrentPCWndMDI* pc = PcFrameOf(*this)) {
    pc->ToggleCurrentPCWindow();
  } else if (CFrameWnd* frame = FrameOfDocument(*this)) {
    frame->ShowWindow(SW_SHOW);
    frame->ActivateFrame();
  }
}

void CCurrentPCDocument::ActivateAndCheckFile() {
  if (IsWindowVisible()) CMixDocument::ActivateAndCheckFile();
}

void CCurrentPCDocument::CloseForGood() { CMixDocument::OnCloseDocument(); }

void CCurrentPCDocument::OnCloseDocument() {
  if (textdesk::IsTargetConnected()) {
    HideWindow();
    return;
  }
  CMixDocument::OnCloseDocument();
}

BOOL CCurrentPCDocument::SaveWindowState() {
  const BOOL visible = IsWindowVisible();
  const CCurrentPCDocTemplate* t = Template();
  const LONG item = visible ? (t ? t->m_nDisplayItem : m_nOwnItem) : 0;
  const LONG toolbar = visible ? (ToolBarShown(*this) ? 1 : 0) : 1;
  BOOL written = WriteProfileIntIfChanged("DisplayItem", item, 0);
  written |= WriteProfileIntIfChanged("Toolbar", toolbar, 0);
  written |= WriteProfileIntIfChanged("Visible", visible ? 1 : 0, 1);
  return written;
}

void CCurrentPCDocument::RestoreWindowState(const CString&) {
  const LONG item = ProfileInt("DisplayItem", 0);
  if (item < 0 || item > 2) return;
  if (CCurrentPCDocTemplate* t = Template())
    t->m_nDisplayItem = static_cast<int>(item);
  else
    m_nOwnItem = static_cast<int>(item);
  if (CCurrentPCWndMDI* frame = PcFrameOf(*this)) {
    frame->SetDisplayItemImage(static_cast<int>(item));
    if (CMixToolBar* bar = frame->GetToolBar()) frame->ShowControlBar(bar, ProfileInt("Toolbar", 0) != 0, FALSE);
  }
}
