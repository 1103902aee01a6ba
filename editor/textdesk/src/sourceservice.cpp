// The source service: its dispatch table, the window kinds, the opening
// routine with its window choice and positioning, line mapping, jumps and
// the saving and closing members the file view calls.
#include "textdesk/sourceservice.h"

#include <cctype>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "textdesk/debugoption.h"
#include "textdesk/doctemplates.h"
#include "textdesk/exteditor.h"
#include "textdesk/mixdoc.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourcepath.h"
#include "textdesk/sourceview.h"
#include "textdesk/textdoc.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

namespace textdesk {

// Each entry ties an automation name to a member and lists its argument types; VT_BYREF marks the
// arguments the member writes through a pointer. The types must agree with the member's signature.
// A readable and writable property takes two entries under one name, as WindowType does.
const zo::DispatchTable& DispatchTableOf(ISourceService*) {
  using S = ISourceService;
  static const zo::DispatchTable table(
      "ISourceService", IID_ISourceService,
      {
          zo::Method<&S::Test>("Test"),
          zo::Method<&S::OnCommand, VT_I4>("OnCommand", {"id"}),
          zo::Method<&S::QueryCmdUI, VT_I4, VT_I4 | VT_BYREF, VT_BSTR | VT_BYREF>("QueryCmdUI",
                                                                                  {"id", "flags", "text"}),
          zo::PropGet<&S::get_WindowType, VT_I2 | VT_BYREF>("WindowType", {"kind"}),
          zo::PropPut<&S::put_WindowType, VT_I2>("WindowType", {"kind"}),
          zo::PropGet<&S::get_WindowRecycle, VT_I2 | VT_BYREF>("WindowRecycle", {"mode"}),
          zo::PropPut<&S::put_WindowRecycle, VT_I2>("WindowRecycle", {"mode"}),
          zo::Method<&S::OpenSource, VT_I2, VT_BSTR, VT_BSTR, VT_I4, VT_I4>(
              "OpenSource", {"windowType", "path", "text", "line", "address"}),
          zo::PropGet<&S::get_ActiveLineAddress, VT_I4 | VT_BYREF>("ActiveLineAddress", {"address"}),
          zo::Method<&S::RealLine, VT_BSTR, VT_I4, VT_I4 | VT_BYREF>("RealLine", {"path", "line", "realLine"}),
          zo::Method<&S::Jump, VT_BSTR, VT_I4>("Jump", {"path", "line"}),
          zo::Method<&S::JumpRealLine, VT_BSTR, VT_I4>("JumpRealLine", {"path", "line"}),
          zo::Method<&S::Reserved, VT_I4, VT_I4>("Reserved", {"first", "second"}),
          zo::Method<&S::SaveAll>("SaveAll"),
          zo::Method<&S::CloseSourceWindows>("CloseSourceWindows"),
          zo::Method<&S::BrowseFunction, VT_BSTR, VT_BSTR>("BrowseFunction", {"module", "function"}),
          zo::Method<&S::BrowseLabel, VT_BSTR, VT_BSTR, VT_BSTR>("BrowseLabel", {"module", "function", "label"}),
          zo::Method<&S::GetSourceLineText, VT_BSTR, VT_I4, VT_I4, VT_BSTR | VT_BYREF>(
              "GetSourceLineText", {"path", "firstLine", "lastLine", "text"}),
          zo::PropGet<&S::get_CheckMachineCodeLength, VT_BOOL | VT_BYREF>("CheckMachineCodeLength", {"check"}),
          zo::Method<&S::GetRealLine, VT_BSTR, VT_I4, VT_I4 | VT_BYREF>("GetRealLine", {"path", "line", "realLine"}),
          zo::Method<&S::EnableOpenByPilotAgent, VT_DISPATCH, VT_BOOL | VT_BYREF>("EnableOpenByPilotAgent",
                                                                                  {"item", "enable"}),
          zo::Method<&S::OpenByPilotAgent, VT_DISPATCH>("OpenByPilotAgent", {"item"}),
          zo::Method<&S::FilePrint, VT_BSTR, VT_BSTR>("FilePrint", {"path", "title"}),
          zo::Method<&S::FilePrintPreView, VT_BSTR, VT_BSTR>("FilePrintPreView", {"path", "title"}),
          zo::PropGet<&S::get_ActiveFileName, VT_BSTR | VT_BYREF>("ActiveFileName", {"path"}),
          zo::PropGet<&S::get_ActiveLineNumber, VT_I4 | VT_BYREF>("ActiveLineNumber", {"line"}),
          zo::Method<&S::SaveSources>("SaveSources"),
          zo::Method<&S::CheckFileUpdates>("CheckFileUpdates"),
          zo::Method<&S::IsSourceFile, VT_BSTR, VT_BOOL | VT_BYREF>("IsSourceFile", {"path", "found"}),
          zo::Method<&S::SourceFilePathName, VT_BSTR, VT_BSTR | VT_BYREF>("SourceFilePathName", {"path", "fullPath"}),
          zo::PropGet<&S::get_GetDisasmCodeFromTarget, VT_BOOL | VT_BYREF>("GetDisasmCodeFromTarget", {"fromTarget"}),
          zo::Method<&S::ReadDisasmMemory, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>("ReadDisasmMemory",
                                                                                {"address", "count", "data"}),
      });
  return table;
}

namespace {

// The document of the active MDI child, when it is a source document.
CSourceDocument* ActiveSourceDocument() {
  // Every step may yield null: no MDI main frame, no active child, or a child whose document is of
  // another class. All of these give a null result.
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
  return child ? dynamic_cast<CSourceDocument*>(child->GetActiveDocument()) : nullptr;
}

SECStreamView* ActiveEditorView() { return CTextDocument::GetActiveView(); }

// The test of p[0] keeps p[1] from being read past the end of an empty string. A drive letter or a
// leading slash is enough, so "c:main.c" gets no folder put in front.
bool IsAbsolutePath(const CString& path) {
  const char* p = path;
  return (p[0] && p[1] == ':') || p[0] == '\\' || p[0] == '/';
}

// Saves the modified source documents; FALSE at a cancel or a failure.
BOOL SaveModifiedSources() {
  const BOOL prompt = ReadEditorOption(EDOPT_PROMPT_SAVE_FILE) != 0;
  for (CSourceDocument* doc : SourceDocumentsOf(DocTemplates().source)) {
    // A change can be recorded in the document or in its edit buffer, so a document is skipped
    // only when both are unmodified.
    if (!doc->IsModified() && !doc->m_edit.IsModified()) continue;
    if (prompt) {
      // The first refusal ends the loop; documents handled before it stay saved.
      if (!doc->SaveModified()) return FALSE;
    } else if (!doc->DoFileSave()) {
      return FALSE;
    }
    doc->SetFileTimeDate(doc->m_strFilePath);
  }
  return TRUE;
}

}  // namespace

// The result is a snapshot of plain pointers that the list does not own. Use it at once and do not
// keep it, because closing a document leaves its entry dangling. A null template gives an empty
// list.
std::vector<CSourceDocument*> SourceDocumentsOf(CDocTemplate* templ) {
  std::vector<CSourceDocument*> docs;
  if (!templ) return docs;
  POSITION pos = templ->GetFirstDocPosition();
  while (pos)
    if (auto* doc = dynamic_cast<CSourceDocument*>(templ->GetNextDoc(pos))) docs.push_back(doc);
  return docs;
}

// One instance for the process, built at the first call. It carries what the free functions and
// the service share: the current service, the names already warned about, the forced kind and the
// last chosen document.
SourceServiceState& ServiceState() {
  static SourceServiceState state;
  return state;
}

SourceServiceHooks& ServiceHooks() {
  static SourceServiceHooks hooks;
  return hooks;
}

// Comparing short paths makes a long name and its 8.3 form equal. Two empty results would also
// compare equal, so an empty short path for the first file answers FALSE.
BOOL IsSameFile(const CString& a, const CString& b) {
  if (a.IsEmpty() || b.IsEmpty()) return FALSE;
  const CString sa = GetShortPath(a), sb = GetShortPath(b);
  return !sa.IsEmpty() && sa.CompareNoCase(sb) == 0;
}

// Registers the object as the current service and hands out a query that captures this. The query
// must not outlive the object, which is why the destructor clears it.
CSourceService::CSourceService() {
  ServiceState().service = this;
  SourceQueries().realLine = [this](const CString& path, LONG line, LONG& realLine) {
    BSTR p = zo::BstrFromAnsi(static_cast<const char*>(path));
    RealLine(p, line, &realLine);
    SysFreeString(p);
    return TRUE;
  };
}

CSourceService::~CSourceService() {
  // A service created later has replaced both the pointer and the query; destroying the older one
  // must then leave them alone.
  if (ServiceState().service == this) {
    ServiceState().service = nullptr;
    SourceQueries().realLine = nullptr;
  }
}

HRESULT CSourceService::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_ISourceService ? S_OK : S_FALSE; }

HRESULT CSourceService::Test() {
  CWnd* main = AfxGetMainWnd();
  ::MessageBoxA(main ? main->GetSafeHwnd() : zui::QuestionOwner(), "This is CSourceService::Test()", nullptr, MB_OK);
  return S_OK;
}

HRESULT CSourceService::get_WindowType(SHORT* kind) {
  if (!kind) return E_POINTER;
  *kind = m_nWindowKind;
  return S_OK;
}

// Kind and template are changed together, so that ChooseDocument finds the template that belongs
// to the kind. The default kind is turned into a real one first and is not stored itself; every
// kind but the mixed one gets the source template.
HRESULT CSourceService::put_WindowType(SHORT kind) {
  if (kind == kKindDefault) kind = DefaultKind();
  m_nWindowKind = kind;
  m_pCurrentTemplate = kind == kKindMixed ? DocTemplates().mixed : DocTemplates().source;
  return S_OK;
}

// Without a target the answer is the source kind, whatever is forced or set. With one, a forced
// value of 1 or 2 is used directly as the kind number, and any other value leaves the choice to
// the browse setting.
SHORT CSourceService::DefaultKind() const {
  if (!IsTargetConnected()) return kKindSource;
  const int forced = ServiceState().forcedKind;
  if (forced == 1 || forced == 2) return static_cast<SHORT>(forced);
  return GetBrowseMix() ? kKindMixed : kKindSource;
}

// Two settings are folded into one number: a nonzero recycle option gives 0, and otherwise the
// function flag chooses between 1 and 2.
HRESULT CSourceService::get_WindowRecycle(SHORT* mode) {
  if (!mode) return E_POINTER;
  *mode = ReadEditorOption(EDOPT_WINDOW_RECYCLE) ? 0 : static_cast<SHORT>(1 + (GetWindowRecylceFunction() ? 1 : 0));
  return S_OK;
}

HRESULT CSourceService::put_WindowRecycle(SHORT mode) {
  if (mode < 0 || mode > 2) return S_FALSE;
  // The profile's writer keeps a stored value; the property writes it, or
  // the new mode would answer S_OK and change nothing.
  TheProFile().WriteWindowRecycle(mode == 0 ? 1 : 0);
  WriteEditorOption(EDOPT_WINDOW_RECYCLE, mode == 0 ? 1 : 0);
  // Mode 0 leaves the function flag as it was. Mode 2 stores option 0 and flag 1, which
  // get_WindowRecycle turns back into 1 + 1 = 2.
  if (mode != 0) SetWindowRecylceFunction(mode == 2 ? 1 : 0);
  return S_OK;
}

HRESULT CSourceService::OpenSource(SHORT windowType, BSTR path, BSTR text, LONG line, LONG address) {
  SHORT kind = windowType == kKindDefault ? DefaultKind() : windowType;
  WORD mode = 2;
  // On a dual-instruction-set device an odd address carries the mode in its low bit: 0x8001
  // becomes address 0x8000 with mode 1. The value -1 means no address and is odd too, so it has to
  // be excluded. The listed kinds keep the address as given.
  if (IsDualIsaDevice() && kind != kKindCurrent && kind != kKindSource && kind != kKindMixed && kind != kKindMixedToo &&
      address != -1 && (address & 1)) {
    address &= ~1;
    mode = 1;
  }
  if (kind == kKindMixedToo) kind = kKindMixed;
  const HRESULT hr = OpenRoutine(kind, AnsiText(path), AnsiText(text), line, address, 1, mode);
  // S_FALSE from OpenRoutine, meaning that nothing was shown, becomes S_OK here; the caller learns
  // only of real failures.
  return FAILED(hr) ? hr : S_OK;
}

// Settles what is to be shown before ChooseDocument picks the window. An external kind leaves
// early; otherwise the path is resolved, a missing path is looked up from the address, and a file
// that does not exist falls back to the address if there is one. S_FALSE means nothing was opened.
HRESULT CSourceService::OpenRoutine(SHORT kind, CString path, CString text, LONG line, LONG address, LONG flags,
                                    WORD mode) {
  if (kind == kKindExternalAsIs) return OpenInExternalEditor(path, line) ? S_OK : S_FALSE;
  // Resolving can empty path, and the warning further down still needs the name the caller gave.
  const CString given = path;
  if (kind == kKindSourceAsIs) {
    kind = kKindSource;
  } else {
    path = path.IsEmpty() ? CString() : ResolveSourcePath(path);
    if (kind == kKindExternal) return !path.IsEmpty() && OpenInExternalEditor(path, line) ? S_OK : S_FALSE;
  }
  if (path.IsEmpty() && text.IsEmpty() && address != -1 &&
      (kind == kKindCurrent || kind == kKindSource || kind == kKindMixed))
    kind = kKindAddress;
  // Only the source and mixed kinds replace the current kind. The others leave it, except that a
  // kind still at 0 is set to source so that a template is selected before ChooseDocument runs.
  if (kind == kKindSource || kind == kKindMixed)
    put_WindowType(kind);
  else if (m_nWindowKind == 0)
    put_WindowType(kKindSource);

  if (kind == kKindAddress) {
    path.Empty();
    text.Empty();
    line = 0;
  } else {
    // A function name takes precedence over a line number; ChooseDocument tests the line first, so
    // it has to be 0 for the name to be used.
    if (!text.IsEmpty()) line = 0;
    if (path.IsEmpty()) {
      zc::ComPtr<IDispatch> source;
      if (FAILED(CreateOmfObject(kClsidOmfSource, kIidOmfSource, reinterpret_cast<void**>(&source))) || !source)
        return E_NOINTERFACE;
      BSTR name = nullptr;
      IDispatch* other = nullptr;
      LONG found = 0;
      // With no address the chain ends at once and ok stays false, so a request that has neither a
      // path nor an address ends in S_FALSE below.
      bool ok = address != -1 && dbgcall::Call(source.Get(), "AttachByAddress", {dbgcall::Long(address)}) == S_OK &&
                SUCCEEDED(dbgcall::Call(source.Get(), "GetName", {dbgcall::Ref(&name)}));
      if (ok) {
        path = AnsiText(name);
        ok = dbgcall::Call(source.Get(), "GetLineOfAddress",
                           {dbgcall::Long(address), dbgcall::Ref(&found), dbgcall::Ref(&other)}) == S_OK;
      }
      SysFreeString(name);
      // The line may belong to another source object than the one attached. Its name then replaces
      // the path, and the reference received with it is released here.
      if (other) {
        BSTR otherName = nullptr;
        if (SUCCEEDED(dbgcall::Call(other, "GetName", {dbgcall::Ref(&otherName)}))) path = AnsiText(otherName);
        SysFreeString(otherName);
        other->Release();
      }
      if (!ok || path.IsEmpty()) {
        if (!given.IsEmpty()) ShowNotFoundWarning(given);
        return S_FALSE;
      }
      if (text.IsEmpty()) line = found;
      // A name that does not resolve is kept as the debugger gave it; the existence test below
      // decides what becomes of it.
      const CString resolved = ResolveSourcePath(path);
      if (!resolved.IsEmpty()) path = resolved;
    }
    // With an address, a missing file is no error: the path is emptied and ChooseDocument shows
    // the address in a mixed window. Without one there is nothing left to show.
    if (!path.IsEmpty() && !FileExists(path)) {
      if (address == -1) {
        ShowNotFoundWarning(path);
        return S_FALSE;
      }
      path.Empty();
    }
  }
  return ChooseDocument(path, text, line, -1, address, flags, mode) ? S_OK : S_FALSE;
}

// Picks a document in this order: one that already shows the position, a reusable one in recycle
// mode 0, an empty one, a new one. It then moves that document to the address, line or function.
// Null means no template or no document could be had.
CDocument* CSourceService::ChooseDocument(const CString& path, const CString& text, LONG line, LONG frameAddress,
                                          LONG address, LONG flags, WORD mode) {
  // For an address that is not a program address the low bit replaces the given mode, so 0x8001
  // gives mode 1 and 0x8000 gives mode 0.
  if (IsDualIsaDevice() && path.IsEmpty() && (mode & 2) && !IsProgramAddress(static_cast<DWORD>(address)))
    mode = static_cast<WORD>(address & 1);
  CDocTemplate* templ = path.IsEmpty() ? DocTemplates().mixed : m_pCurrentTemplate;
  if (!templ) templ = DocTemplates().source;
  if (!templ) return nullptr;
  // Both kinds may share one template; it is then treated as a source template and the steps for
  // mixed windows are left out.
  const bool mixedTemplate = templ == DocTemplates().mixed && templ != DocTemplates().source;
  SHORT m = 0;
  get_WindowRecycle(&m);
  // Without a target, windows are neither recycled nor told apart by function, whatever the
  // options say.
  if (!IsTargetConnected()) m = 1;
  // Only in mode 2 does the function name take part in the match; the other modes pass an empty
  // text.
  const CString match = m == 2 ? text : CString();
  auto shows = [&](CSourceDocument* doc) { return doc->ContainsPosition(path, match, frameAddress, address); };
  const char* openPath = path.IsEmpty() ? nullptr : static_cast<const char*>(path);

  CSourceDocument* doc = nullptr;
  const std::vector<CSourceDocument*> docs = SourceDocumentsOf(templ);
  if (docs.empty()) {
    doc = dynamic_cast<CSourceDocument*>(templ->OpenDocumentFile(openPath));
  } else {
    // A window that already shows the position is taken even when it has unsaved changes, as
    // nothing is loaded into it.
    for (CSourceDocument* d : docs)
      if (shows(d)) {
        doc = d;
        break;
      }
    if (!doc && m == 0) {
      // Recycling loads another file into the document, so one with unsaved changes in either
      // place must not be chosen.
      auto usable = [&](CSourceDocument* d) { return d && !d->m_edit.IsModified() && !d->IsModified(); };
      CSourceDocument* candidate = nullptr;
      CSourceDocument* active = ActiveSourceDocument();
      // The active document goes first, then one marked last active, then the first usable one. It
      // must belong to the chosen template, or a mixed window could be taken for a source request.
      if (active && active->GetDocTemplate() == templ && usable(active)) candidate = active;
      if (!candidate)
        for (CSourceDocument* d : docs)
          if (d->IsLastActive() && usable(d)) candidate = d;
      if (!candidate)
        for (CSourceDocument* d : docs)
          if (usable(d)) {
            candidate = d;
            break;
          }
      if (candidate) {
        // With an empty path nothing is loaded; ShowPosition below moves the recycled window to
        // the address.
        if (!path.IsEmpty()) candidate->LoadSource(path);
        doc = candidate;
      }
    }
    if (!doc)
      for (CSourceDocument* d : docs)
        if (d->IsEmptyDocument()) {
          doc = d;
          break;
        }
    if (!doc) {
      // In mode 0 this point is reached only when every open document of the template has unsaved
      // changes and none is empty.
      if (m == 0 && !path.IsEmpty()) {
        doc = dynamic_cast<CSourceDocument*>(templ->OpenDocumentFile(nullptr));
        if (doc) doc->LoadSource(path);
      } else {
        doc = dynamic_cast<CSourceDocument*>(templ->OpenDocumentFile(openPath));
      }
    }
  }
  if (!doc) return nullptr;
  // OpenMixedDocument reads its result from here, since OpenSource returns nothing but a status.
  ServiceState().lastChosen = doc;

  // A mixed window that shows no source yet reads the file first.
  auto readIntoMixed = [&] {
    auto* mix = mixedTemplate ? dynamic_cast<CMixDocument*>(doc) : nullptr;
    // The file has to be in the window before GotoLine or GotoFunction can find a place in it. A
    // window already showing a source is not read again.
    if (mix && (mix->IsEmptyDocument() || mix->IsAddressMode())) mix->OpenMixed(path, 1, TRUE);
  };
  if (path.IsEmpty()) {
    doc->ShowPosition(frameAddress, address, flags, mode);
  } else if (line > 0) {
    readIntoMixed();
    doc->GotoLine(line, static_cast<DWORD>(flags));
    // In a mixed window the address comes after the line and settles the final position.
    if (mixedTemplate && address != -1) doc->ShowPosition(frameAddress, address, flags, mode);
  } else if (!text.IsEmpty()) {
    readIntoMixed();
    doc->GotoFunction(text, static_cast<DWORD>(flags));
  }
  return doc;
}

HRESULT CSourceService::RealLine(BSTR path, LONG line, LONG* realLine) {
  if (!realLine) return E_POINTER;
  *realLine = line;
  const CString file = AnsiText(path);
  for (CSourceDocument* doc : SourceDocumentsOf(DocTemplates().source)) {
    if (!IsSameFile(doc->m_strFilePath, file)) continue;
    LONG mapped = line;
    if (doc->m_tags.MapLine(line, mapped)) *realLine = mapped;
    break;
  }
  return S_OK;
}

HRESULT CSourceService::Jump(BSTR path, LONG line) {
  return line == 0 ? OpenFileAtLine(AnsiText(path), 1, 1) : OpenFileAtLine(AnsiText(path), line, 3);
}

HRESULT CSourceService::JumpRealLine(BSTR path, LONG line) {
  LONG mapped = line;
  RealLine(path, line, &mapped);
  const HRESULT hr = OpenFileAtLine(AnsiText(path), mapped, 1);
  // A jump ends in the source: its window takes the keys and shows the
  // caret, also when it was the active window already.  The request comes
  // from another window (the output window's line under a double click),
  // so the focus moves once that window has finished with its input.
  if (hr == S_OK && !ReadEditorOption(EDOPT_OUTER_EDITOR_USED))
    if (SECStreamView* view = ActiveEditorView()) {
      // The timer procedure is a plain function and cannot capture, so the window waits in a
      // static; a second jump before the timer fires replaces the first. The timer kills itself,
      // so it runs once.
      static HWND jumped;
      jumped = view->GetSafeHwnd();
      ::SetTimer(HWND(), 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
        ::KillTimer(HWND(), timer);
        // The window may have been closed between the jump and the timer.
        if (::IsWindow(jumped)) ::SetFocus(jumped);
      });
    }
  return hr;
}

// Unlike OpenRoutine this does not search for the file: a relative name is completed with the
// default source folder only, and a file missing there gives the warning and S_FALSE.
HRESULT CSourceService::OpenFileAtLine(const CString& given, LONG line, LONG flags) {
  if (given.IsEmpty()) return S_FALSE;
  CString path = given;
  if (!IsAbsolutePath(path)) {
    std::string folder(static_cast<const char*>(GetDefaultSourceFolder()));
    if (!folder.empty()) {
      // Adds the separator only when needed: "C:\src" and "C:\src\" both lead to "C:\src\main.c".
      if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
      path = CString((folder + static_cast<const char*>(given)).c_str());
    }
  }
  if (!FileExists(path)) {
    ShowNotFoundWarning(path);
    return S_FALSE;
  }
  if (ReadEditorOption(EDOPT_OUTER_EDITOR_USED)) return OpenInExternalEditor(path, line) ? S_OK : S_FALSE;
  // ChooseDocument takes its template from the member, so the kind has to be switched for the
  // call. Both members are put back afterwards, or a jump would change the kind that later
  // openings use.
  const SHORT savedKind = m_nWindowKind;
  CDocTemplate* savedTemplate = m_pCurrentTemplate;
  put_WindowType(kKindSource);
  if (zaddin::IApplication* app = zaddin::State().app) app->put_ActiveDockWnd(0);
  CDocument* doc = ChooseDocument(path, CString(), line, -1, -1, flags, 6);
  m_nWindowKind = savedKind;
  m_pCurrentTemplate = savedTemplate;
  return doc ? S_OK : S_FALSE;
}

HRESULT CSourceService::get_ActiveLineAddress(LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  // A null view and a view of another class both end as null, so the caller gets S_FALSE with the
  // address already set to -1.
  auto* view = dynamic_cast<CSourceView*>(ActiveEditorView());
  if (!view) return S_FALSE;
  return view->GetItemAddress(address);
}

// A string is handed out in both cases, empty when there is no source view, and the caller has to
// free it even after S_FALSE.
HRESULT CSourceService::get_ActiveFileName(BSTR* path) {
  if (!path) return E_POINTER;
  auto* view = dynamic_cast<CSourceView*>(ActiveEditorView());
  CDocument* doc = view ? view->GetDocument() : nullptr;
  *path = zo::BstrFromAnsi(doc ? static_cast<const char*>(doc->GetPathName()) : "");
  return doc ? S_OK : S_FALSE;
}

HRESULT CSourceService::get_ActiveLineNumber(LONG* line) {
  if (!line) return E_POINTER;
  auto* view = dynamic_cast<CSourceView*>(ActiveEditorView());
  *line = view ? view->m_nCaretLine : 0;
  return view ? S_OK : S_FALSE;
}

HRESULT CSourceService::SaveAll() {
  // With the option off nothing is saved and the answer is still S_OK, so that the caller goes on.
  // SaveSources saves without asking the option.
  if (!ReadEditorOption(EDOPT_TOOL_BEFORE_SAVE)) return S_OK;
  return SaveModifiedSources() ? S_OK : S_FALSE;
}

HRESULT CSourceService::SaveSources() { return SaveModifiedSources() ? S_OK : S_FALSE; }

HRESULT CSourceService::CloseSourceWindows() {
  CloseTemplateDocuments(DocTemplates().source, FALSE);
  // When both kinds share one template its documents have just been closed, so the second pass is
  // left out.
  if (DocTemplates().mixed != DocTemplates().source) CloseTemplateDocuments(DocTemplates().mixed, FALSE);
  return S_OK;
}

HRESULT CSourceService::CheckFileUpdates() {
  CheckTemplateFiles(DocTemplates().source);
  return S_OK;
}

// S_OK says only that the question was answered; whether the file was found is in the out value.
HRESULT CSourceService::IsSourceFile(BSTR path, VARIANT_BOOL* found) {
  if (!found) return E_POINTER;
  CString full;
  *found = FindSourcePath(AnsiText(path), full) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CSourceService::SourceFilePathName(BSTR path, BSTR* fullPath) {
  if (!fullPath) return E_POINTER;
  const CString name = AnsiText(path);
  CString full = name;
  // A failed search may have written to full, so the name is put back; the caller then receives
  // its own name instead of an error.
  if (!FindSourcePath(name, full)) full = name;
  *fullPath = zo::BstrFromAnsi(static_cast<const char*>(full));
  return S_OK;
}

}  // namespace textdesk
