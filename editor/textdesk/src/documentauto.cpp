#include "textdesk/documentauto.h"

#include <cstdio>
#include <string>

#include "addin/addin.h"
#include "dbgcall.h"
#include "dbgwin/output.h"
#include "engine/editview.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "tagcalls.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "textdesk/shell.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/textdoc.h"
#include "win/file.h"

namespace textdesk {

using dbgcall::Call;
using dbgcall::Ref;

namespace {

constexpr DWORD kNoDocument = 0x410FA001, kNoLine = 0x410FA011, kCannotSave = 0x410FA081;

HRESULT Fail(const CLSID& source, const char* name, DWORD code, UINT stringId) {
  dbgwin::ScriptMessage(Partners().cueHost.Get(), source, name, code,
                        std::string(static_cast<const char*>(TextDeskString(stringId))));
  return E_FAIL;
}
HRESULT FailText(DWORD code, UINT stringId) { return Fail(CLSID_TextDocumentAuto, "TextDocument", code, stringId); }

bool IsRelativeWithFolder(const CString& path) {
  const char* p = path;
  return !(p[0] && p[1] == ':') && p[0] != '\\' && path.Find('\\') >= 0;
}

// Whether a document is still one of the open source, mixed or current-PC
// documents.
bool IsOpen(CDocument* doc) {
  const TextDeskTemplates& t = DocTemplates();
  for (CDocTemplate* templ : {t.source, t.mixed, t.currentPc})
    if (templ)
      for (CSourceDocument* open : SourceDocumentsOf(templ))
        if (open == doc) return true;
  return false;
}

CFrameWnd* WindowOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = pos ? doc->GetNextView(pos) : nullptr;
  return view ? view->GetParentFrame() : nullptr;
}

CMDIFrameWnd* MainFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

}  // namespace

BOOL ResolveDocumentPath(CString& path) {
  if (!IsTargetConnected()) return FindInProject(path);
  CString full = path;
  if (IsRelativeWithFolder(path))
    if (zaddin::IApplication* app = zaddin::State().app) {
      BSTR project = nullptr;
      if (SUCCEEDED(app->get_ProjectPath(&project)) && project) {
        CString folder(zo::AnsiFromBstr(project).c_str());
        if (!folder.IsEmpty() && folder.Right(1) != "\\") folder += "\\";
        full = folder + path;
      }
      SysFreeString(project);
    }
  zc::ComPtr<IDispatch> source = GetSourceObjectFor(full, false);
  if (!source) return FALSE;
  BSTR programPath = nullptr;
  if (FAILED(Call(source.Get(), "GetPath", {Ref(&programPath)})) || !programPath) {
    SysFreeString(programPath);
    return FALSE;
  }
  path = tagcalls::TakeText(programPath);
  return TRUE;
}

BOOL CanOpenForReading(const CString& path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

BOOL ResolveReadablePath(CString& path) { return ResolveDocumentPath(path) && CanOpenForReading(path); }

// --- TextDocument ---

CSourceDocument* CTextDocumentAuto::Bound() {
  if (document_ && !IsOpen(document_)) document_ = nullptr;  // closed meanwhile
  return document_;
}

HRESULT CTextDocumentAuto::Open() {
  document_ = OpenSourceDocument(m_strPath);
  return S_OK;
}

HRESULT CTextDocumentAuto::Close() {
  if (CSourceDocument* doc = Bound()) doc->OnCloseDocument();
  document_ = nullptr;
  return S_OK;
}

HRESULT CTextDocumentAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  CSourceDocument* doc = Bound();
  CFrameWnd* frame = doc ? WindowOf(doc) : nullptr;
  if (frame) frame->MoveWindow(x, y, width, height, TRUE);
  return S_OK;
}

HRESULT CTextDocumentAuto::Save() {
  CSourceDocument* doc = Bound();
  if (!doc || !(doc->IsModified() || doc->m_edit.IsModified())) return S_OK;
  if (!doc->OnSaveDocument(doc->GetPathName())) return FailText(kCannotSave, 11362);
  doc->SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT CTextDocumentAuto::SetBookmark(VARIANT lineOrText) {
  CSourceDocument* doc = Bound();
  if (!doc) return S_OK;
  const VARIANT& v = lineOrText.vt == (VT_VARIANT | VT_BYREF) && lineOrText.pvarVal ? *lineOrText.pvarVal : lineOrText;
  LONG line = 0;
  if (v.vt == VT_BSTR || v.vt == (VT_BSTR | VT_BYREF)) {
    BSTR text = v.vt == VT_BSTR ? v.bstrVal : (v.pbstrVal ? *v.pbstrVal : nullptr);
    const std::string wanted = text ? zo::AnsiFromBstr(text) : std::string();
    for (int n = 1; n <= doc->m_edit.m_lineCount && line == 0; ++n) {
      EditLine* rec = doc->m_edit.GetLine(n);
      if (rec && !wanted.empty() &&
          std::string(rec->m_pText, static_cast<std::size_t>(doc->m_edit.VisibleLength(rec))).find(wanted) !=
              std::string::npos)
        line = n;
    }
    if (line == 0) return FailText(kNoLine, 11421);
  } else {
    CComVariant number;
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&v), 0, VT_UI4))) return FailText(kNoLine, 11421);
    line = static_cast<LONG>(number.ulVal);
  }
  EditLine* rec = line >= 1 && line <= doc->m_edit.m_lineCount ? doc->m_edit.GetLine(line) : nullptr;
  if (!rec) return FailText(kNoLine, 11421);
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<SECEditView*>(doc->GetNextView(pos)) : nullptr;
  if (view) view->GoToLine(line, 0, FALSE);
  if (!(rec->m_flags & LINE_BOOKMARK)) {
    rec->m_flags |= LINE_BOOKMARK;
    ++doc->m_edit.m_bookmarkCount;
    if (view && view->GetSafeHwnd()) view->Invalidate(FALSE);
  }
  return S_OK;
}

HRESULT CTextDocumentAuto::Activate(VARIANT_BOOL on) {
  CSourceDocument* doc = Bound();
  CFrameWnd* frame = doc ? WindowOf(doc) : nullptr;
  CMDIFrameWnd* main = MainFrame();
  if (!frame || !main) return S_OK;
  if (on)
    main->MDIActivate(frame);
  else if (main->MDIGetActive() == frame)
    main->MDINext();
  return S_OK;
}

HRESULT CTextDocumentAuto::get_Active(VARIANT_BOOL* active) {
  if (!active) return E_POINTER;
  CSourceDocument* doc = Bound();
  CMDIFrameWnd* main = MainFrame();
  *active = doc && main && WindowOf(doc) && main->MDIGetActive() == WindowOf(doc) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(CTextDocumentAuto*) {
  using C = CTextDocumentAuto;
  static const zo::DispatchTable table(
      "ITextDocument", IID_IDispatch,
      {
          zo::Method<&C::Open>("Open"),
          zo::Method<&C::Close>("Close"),
          zo::Method<&C::Move, VT_I4, VT_I4, VT_I4, VT_I4>("Move", {"x", "y", "width", "height"}),
          zo::Method<&C::Save>("Save"),
          zo::Method<&C::SetBookmark, VT_VARIANT>("SetBookmark", {"lineOrText"}),
          zo::Method<&C::Activate, VT_BOOL>("Activate", {"on"}),
          zo::PropGet<&C::get_Active, VT_BOOL | VT_BYREF>("Active"),
      });
  return table;
}

// --- Documents ---

HRESULT CDocumentsAuto::TextDocument(BSTR path, IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  CString file(zo::AnsiFromBstr(path).c_str());
  ResolveDocumentPath(file);
  if (!CanOpenForReading(file))
    return Fail(CLSID_Documents, "Documents", kNoDocument, 11420);
  auto object = zc::MakeObject<CTextDocumentAuto>();
  object->m_strPath = file;
  object->Bind(FindSourceDocument(file));
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

HRESULT CDocumentsAuto::CloseAll() {
  const TextDeskTemplates& t = DocTemplates();
  for (CDocTemplate* templ : {t.source, t.mixed, t.currentPc})
    if (templ)
      for (CSourceDocument* doc : SourceDocumentsOf(templ)) doc->OnCloseDocument();
  return S_OK;
}

HRESULT CDocumentsAuto::SaveAll() {
  if (CSourceService* service = ServiceState().service) service->SaveSources();
  return S_OK;
}

HRESULT CDocumentsAuto::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  const TextDeskTemplates& t = DocTemplates();
  LONG n = 0;
  for (CDocTemplate* templ : {t.source, t.mixed, t.currentPc})
    if (templ) n += static_cast<LONG>(SourceDocumentsOf(templ).size());
  *count = n;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(CDocumentsAuto*) {
  using C = CDocumentsAuto;
  static const zo::DispatchTable table(
      "IDocuments", IID_IDispatch,
      {
          zo::Method<&C::TextDocument, VT_BSTR, VT_DISPATCH | VT_BYREF | zo::kRetval>("TextDocument",
                                                                                      {"path", "document"}),
          zo::Method<&C::CloseAll>("CloseAll"),
          zo::Method<&C::SaveAll>("SaveAll"),
          zo::PropGet<&C::get_Count, VT_I4 | VT_BYREF>("Count"),
      });
  return table;
}

}  // namespace textdesk
