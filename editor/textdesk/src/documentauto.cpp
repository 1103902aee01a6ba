#include "textdesk/documentauto.h"

#include <cstdio>
#include <string>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "dbgwin/output.h"
#include "engine/editview.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "tagcalls.h"
#include "textdesk/currentpc.h"
#include "textdesk/dbglink.h"
#include "textdesk/mixdoc.h"
#include "textdesk/mixframe.h"
#include "textdesk/profile.h"
#include "textdesk/shell.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/textdoc.h"
#include "win/file.h"
#include "win/text.h"

namespace textdesk {

using dbgcall::Call;
using dbgcall::Ref;

namespace {

constexpr DWORD kNoDocument = 0x410FA001, kNoLine = 0x410FA011, kCannotSave = 0x410FA081,
                kNotConnectedFile = 0x4100A004;

// stringId 0: the script host's own text.
HRESULT Fail(const CLSID& source, const char* name, DWORD code, UINT stringId) {
  dbgwin::ScriptMessage(Partners().cueHost.Get(), source, name, code,
                        stringId ? std::string(static_cast<const char*>(TextDeskString(stringId))) : std::string());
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
  if (IsRelativeWithFolder(path)) {
    CString folder(HostFolder(&zaddin::IApplication::get_ProjectPath).c_str());
    if (!folder.IsEmpty() && folder.Right(1) != "\\") folder += "\\";
    full = folder + path;
  }
  zc::ComPtr<IDispatch> source = GetSourceObjectFor(full, false);
  if (!source) return FALSE;
  BSTR programPath = nullptr;
  if (FAILED(Call(source.Get(), "GetPath", {Ref(&programPath)})) || !programPath) {
    SysFreeString(programPath);
    return FALSE;
  }
  path = zo::TakeText(programPath);
  return TRUE;
}

BOOL CanOpenForReading(const CString& path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

BOOL ResolveReadablePath(CString& path) { return ResolveDocumentPath(path) && CanOpenForReading(path); }

// --- what the document objects share ---

namespace {

HRESULT MoveWindowOf(CDocument* doc, LONG x, LONG y, LONG width, LONG height) {
  CFrameWnd* frame = doc ? WindowOf(doc) : nullptr;
  if (frame) frame->MoveWindow(x, y, width, height, TRUE);
  return S_OK;
}

HRESULT ActivateWindowOf(CDocument* doc, VARIANT_BOOL on) {
  CFrameWnd* frame = doc ? WindowOf(doc) : nullptr;
  CMDIFrameWnd* main = MainFrame();
  if (!frame || !main) return S_OK;
  if (on)
    main->MDIActivate(frame);
  else if (main->MDIGetActive() == frame)
    main->MDINext();
  return S_OK;
}

HRESULT IsActiveWindowOf(CDocument* doc, VARIANT_BOOL* active) {
  if (!active) return E_POINTER;
  CMDIFrameWnd* main = MainFrame();
  CFrameWnd* frame = doc ? WindowOf(doc) : nullptr;
  *active = frame && main && main->MDIGetActive() == frame ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The line of a number, or of the first line holding a text; the caret
// goes there and an unmarked line gets a bookmark.
HRESULT SetBookmarkOf(CSourceDocument* doc, const VARIANT& lineOrText, const CLSID& source, const char* name) {
  if (!doc) return S_OK;
  const VARIANT& v = lineOrText.vt == (VT_VARIANT | VT_BYREF) && lineOrText.pvarVal ? *lineOrText.pvarVal : lineOrText;
  LONG line = 0;
  if (v.vt == VT_BSTR || v.vt == (VT_BSTR | VT_BYREF)) {
    BSTR text = v.vt == VT_BSTR ? v.bstrVal : (v.pbstrVal ? *v.pbstrVal : nullptr);
    const std::string wanted = zo::AnsiFromBstr(text);
    for (int n = 1; n <= doc->m_edit.m_lineCount && line == 0 && !wanted.empty(); ++n) {
      EditLine* rec = doc->m_edit.GetLine(n);
      if (rec && std::string(rec->m_pText, static_cast<std::size_t>(doc->m_edit.VisibleLength(rec))).find(wanted) !=
                     std::string::npos)
        line = n;
    }
  } else {
    CComVariant number;
    if (SUCCEEDED(VariantChangeType(&number, const_cast<VARIANT*>(&v), 0, VT_UI4)))
      line = static_cast<LONG>(number.ulVal);
  }
  EditLine* rec = line >= 1 && line <= doc->m_edit.m_lineCount ? doc->m_edit.GetLine(line) : nullptr;
  if (!rec) return Fail(source, name, kNoLine, 11421);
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

// The mixed document's save to a path the script host gives.
HRESULT SaveMixedTo(CMixDocument* doc, const char* member, BSTR file, const CLSID& source, const char* name) {
  std::string path;
  if (!dbgwin::ScriptFilePath(Partners().cueHost.Get(), member, zo::AnsiFromBstr(file), path))
    return Fail(source, name, kHostArgument, 0);
  if (!doc) return S_OK;
  return doc->SaveMixedFile(CString(path.c_str())) ? S_OK : Fail(source, name, kCannotSave, 11362);
}

HRESULT PutIsaWord(CMixDocument* doc, BSTR word) {
  if (!doc) return S_OK;
  const std::string text = zo::AnsiFromBstr(word);
  doc->SetIsaMode(zw::EqualNoCase(text, "ISA16") ? 1 : zw::EqualNoCase(text, "ISA32") ? 0 : 2);
  doc->UpdateAllViews(nullptr);
  return S_OK;
}

HRESULT GetIsaWord(CMixDocument* doc, BSTR* word) {
  if (!word) return E_POINTER;
  static const char* const kWords[] = {"ISA32", "ISA16", "Auto"};
  const WORD mode = doc ? doc->GetIsaMode() : 2;
  *word = doc ? zo::BstrFromAnsi(kWords[mode < 3 ? mode : 2]) : nullptr;
  return S_OK;
}

}  // namespace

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
  return MoveWindowOf(Bound(), x, y, width, height);
}

HRESULT CTextDocumentAuto::Save() {
  CSourceDocument* doc = Bound();
  if (!doc || !(doc->IsModified() || doc->m_edit.IsModified())) return S_OK;
  if (!doc->OnSaveDocument(doc->GetPathName())) return FailText(kCannotSave, 11362);
  doc->SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT CTextDocumentAuto::SetBookmark(VARIANT lineOrText) {
  return SetBookmarkOf(Bound(), lineOrText, CLSID_TextDocumentAuto, "TextDocument");
}

HRESULT CTextDocumentAuto::Activate(VARIANT_BOOL on) { return ActivateWindowOf(Bound(), on); }

HRESULT CTextDocumentAuto::get_Active(VARIANT_BOOL* active) { return IsActiveWindowOf(Bound(), active); }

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

// --- the window objects of a connected target ---

namespace {

HRESULT MixFail(DWORD code, UINT id = 0) { return Fail(CLSID_MixDocumentAuto, "MixDocument", code, id); }
HRESULT PcFail(DWORD code, UINT id = 0) { return Fail(CLSID_CurrentPCDocumentAuto, "CurrentPCDocument", code, id); }

}  // namespace

template <class Self, class Doc>
Doc* CTargetWindowAuto<Self, Doc>::Bound() {
  if (document_ && !IsOpen(document_)) document_ = nullptr;
  return document_;
}

template <class Self, class Doc>
HRESULT CTargetWindowAuto<Self, Doc>::Move(LONG x, LONG y, LONG width, LONG height) {
  if (!IsTargetConnected()) return Fail(Self::kClsid, Self::kName, kNotConnectedFile, 0);
  return MoveWindowOf(Bound(), x, y, width, height);
}

template <class Self, class Doc>
HRESULT CTargetWindowAuto<Self, Doc>::SaveData(BSTR file) {
  if (!IsTargetConnected()) return Fail(Self::kClsid, Self::kName, kNotConnectedFile, 0);
  return SaveMixedTo(Bound(), "GetOutputFilePath", file, Self::kClsid, Self::kName);
}

template <class Self, class Doc>
HRESULT CTargetWindowAuto<Self, Doc>::SaveScript(BSTR file) {
  if (!IsTargetConnected()) return Fail(Self::kClsid, Self::kName, kNotConnectedFile, 0);
  return SaveMixedTo(Bound(), "GetCueFilePath", file, Self::kClsid, Self::kName);
}

template <class Self, class Doc>
HRESULT CTargetWindowAuto<Self, Doc>::Activate(VARIANT_BOOL on) {
  if (!IsTargetConnected()) return Fail(Self::kClsid, Self::kName, kNotConnected, 0);
  return ActivateWindowOf(Bound(), on);
}

template <class Self, class Doc>
HRESULT CTargetWindowAuto<Self, Doc>::get_Active(VARIANT_BOOL* active) {
  if (!IsTargetConnected()) return Fail(Self::kClsid, Self::kName, kNotConnected, 0);
  return IsActiveWindowOf(Bound(), active);
}

template <class Self, class Doc>
HRESULT CTargetWindowAuto<Self, Doc>::put_InstructionSet(BSTR word) {
  if (!IsTargetConnected()) return Fail(Self::kClsid, Self::kName, kNotConnected, 0);
  return PutIsaWord(Bound(), word);
}

template <class Self, class Doc>
HRESULT CTargetWindowAuto<Self, Doc>::get_InstructionSet(BSTR* word) {
  if (word) *word = nullptr;
  if (!IsTargetConnected()) return Fail(Self::kClsid, Self::kName, kNotConnected, 0);
  return GetIsaWord(Bound(), word);
}

template class CTargetWindowAuto<CMixDocumentAuto, CMixDocument>;
template class CTargetWindowAuto<CCurrentPCDocumentAuto, CCurrentPCDocument>;

// --- MixDocument ---

HRESULT CMixDocumentAuto::Open() {
  if (!IsTargetConnected()) return MixFail(kNotConnectedFile);
  document_ = dynamic_cast<CMixDocument*>(OpenMixedDocument(m_strPath));
  return S_OK;
}

HRESULT CMixDocumentAuto::Close() {
  if (!IsTargetConnected()) return MixFail(kNotConnectedFile);
  if (CMixDocument* doc = Bound()) doc->OnCloseDocument();
  document_ = nullptr;
  return S_OK;
}

HRESULT CMixDocumentAuto::put_Address(VARIANT address) {
  if (!IsTargetConnected()) return MixFail(kNotConnected);
  CMixDocument* doc = Bound();
  if (!doc) return S_OK;
  LONG value = 0;
  IDispatch* cue = Partners().cueHost.Get();
  const VARIANT& v = address.vt == (VT_VARIANT | VT_BYREF) && address.pvarVal ? *address.pvarVal : address;
  if (!cue || Call(cue, "PutScriptValue", {v, Ref(&value)}) != S_OK || !doc->DisassembleFrom(static_cast<DWORD>(value)))
    return MixFail(kHostArgument);
  doc->RefreshAllTags();
  if (auto* frame = dynamic_cast<CMixChildWndMDI*>(WindowOf(doc))) frame->ShowAddressInCombo(static_cast<DWORD>(value));
  return S_OK;
}

HRESULT CMixDocumentAuto::get_Address(VARIANT* address) {
  if (!address) return E_POINTER;
  VariantInit(address);
  if (!IsTargetConnected()) return MixFail(kNotConnected);
  CMixDocument* doc = Bound();
  if (!doc) return S_OK;
  const auto start = static_cast<DWORD>(doc->m_nStartAddress);
  if (Partners().manager) {
    address->vt = VT_BSTR;
    address->bstrVal = zo::BstrFromAnsi(static_cast<const char*>(FormatTargetAddress(start)));
  } else {
    address->vt = VT_UI4;
    address->ulVal = start;
  }
  return S_OK;
}

HRESULT CMixDocumentAuto::put_Mixed(VARIANT_BOOL mixed) {
  if (!IsTargetConnected()) return MixFail(kNotConnected);
  CMixDocument* doc = Bound();
  if (!doc) return S_OK;
  const SHORT current = doc->IsMixedMode() ? VARIANT_TRUE : VARIANT_FALSE;
  if (static_cast<SHORT>(mixed) == current) return S_OK;
  POSITION pos = doc->GetFirstViewPosition();
  if (CView* view = pos ? doc->GetNextView(pos) : nullptr) view->SendMessage(WM_COMMAND, 39301, 0);
  return S_OK;
}

HRESULT CMixDocumentAuto::get_Mixed(VARIANT_BOOL* mixed) {
  if (!mixed) return E_POINTER;
  *mixed = VARIANT_FALSE;
  if (!IsTargetConnected()) return MixFail(kNotConnected);
  CMixDocument* doc = Bound();
  *mixed = doc && doc->IsMixedMode() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(CMixDocumentAuto*) {
  using C = CMixDocumentAuto;
  static const zo::DispatchTable table(
      "IMixDocument", IID_IDispatch,
      {
          zo::Method<&C::Open>("Open"),
          zo::Method<&C::Close>("Close"),
          zo::Method<&C::Move, VT_I4, VT_I4, VT_I4, VT_I4>("Move", {"x", "y", "width", "height"}),
          zo::Method<&C::SaveData, VT_BSTR>("SaveData", {"file"}),
          zo::Method<&C::Activate, VT_BOOL>("Activate", {"on"}),
          zo::PropGet<&C::get_Active, VT_BOOL | VT_BYREF>("Active"),
          zo::PropPut<&C::put_Address, VT_VARIANT>("Address"),
          zo::PropGet<&C::get_Address, VT_VARIANT | VT_BYREF>("Address"),
          zo::PropPut<&C::put_Mixed, VT_BOOL>("Mixed"),
          zo::PropGet<&C::get_Mixed, VT_BOOL | VT_BYREF>("Mixed"),
          zo::Method<&C::SaveScript, VT_BSTR>("SaveScript", {"file"}),
          zo::PropPut<&C::put_InstructionSet, VT_BSTR>("InstructionSet"),
          zo::PropGet<&C::get_InstructionSet, VT_BSTR | VT_BYREF>("InstructionSet"),
      });
  return table;
}

// --- CurrentPCDocument ---

namespace {

CCurrentPCDocument* FirstCurrentPcDocument() {
  CDocTemplate* templ = DocTemplates().currentPc;
  if (!templ) return nullptr;
  POSITION pos = templ->GetFirstDocPosition();
  return pos ? dynamic_cast<CCurrentPCDocument*>(templ->GetNextDoc(pos)) : nullptr;
}

}  // namespace

CCurrentPCDocumentAuto::CCurrentPCDocumentAuto() { document_ = FirstCurrentPcDocument(); }

HRESULT CCurrentPCDocumentAuto::Open() {
  if (!IsTargetConnected()) return PcFail(kNotConnectedFile);
  auto* templ = dynamic_cast<CCurrentPCDocTemplate*>(DocTemplates().currentPc);
  if (!Bound()) {
    document_ = FirstCurrentPcDocument();
    if (!document_ && templ) document_ = dynamic_cast<CCurrentPCDocument*>(templ->OpenDocumentFile(nullptr, TRUE));
  }
  if (document_ && templ && !templ->IsCurrentPCWindowVisible()) templ->ToggleWindow();
  return S_OK;
}

HRESULT CCurrentPCDocumentAuto::Close() {
  if (!IsTargetConnected()) return PcFail(kNotConnectedFile);
  auto* templ = dynamic_cast<CCurrentPCDocTemplate*>(DocTemplates().currentPc);
  if (Bound() && templ && templ->IsCurrentPCWindowVisible()) templ->ToggleWindow();
  document_ = nullptr;
  return S_OK;
}

HRESULT CCurrentPCDocumentAuto::SetBookmark(VARIANT lineOrText) {
  if (!IsTargetConnected()) return PcFail(kNotConnected);
  return SetBookmarkOf(Bound(), lineOrText, CLSID_CurrentPCDocumentAuto, "CurrentPCDocument");
}

HRESULT CCurrentPCDocumentAuto::put_ViewKind(BSTR word) {
  if (!IsTargetConnected()) return PcFail(kNotConnected);
  CCurrentPCDocument* doc = Bound();
  if (!doc) return S_OK;
  const std::string text = zo::AnsiFromBstr(word);
  doc->SetDisplayItem(zw::EqualNoCase(text, "Assembler") ? 2 : zw::EqualNoCase(text, "Mix") ? 1 : 0);
  return S_OK;
}

HRESULT CCurrentPCDocumentAuto::get_ViewKind(BSTR* word) {
  if (!word) return E_POINTER;
  *word = nullptr;
  if (!IsTargetConnected()) return PcFail(kNotConnected);
  CCurrentPCDocument* doc = Bound();
  if (!doc) return S_OK;
  const int item = doc->GetDisplayItem();
  *word = zo::BstrFromAnsi(item == 2 ? "Assembler" : item == 1 ? "Mix" : "Source");
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(CCurrentPCDocumentAuto*) {
  using C = CCurrentPCDocumentAuto;
  static const zo::DispatchTable table(
      "ICurrentPCDocument", IID_IDispatch,
      {
          zo::Method<&C::Open>("Open"),
          zo::Method<&C::Close>("Close"),
          zo::Method<&C::Move, VT_I4, VT_I4, VT_I4, VT_I4>("Move", {"x", "y", "width", "height"}),
          zo::Method<&C::SaveData, VT_BSTR>("SaveData", {"file"}),
          zo::Method<&C::Activate, VT_BOOL>("Activate", {"on"}),
          zo::PropGet<&C::get_Active, VT_BOOL | VT_BYREF>("Active"),
          zo::Method<&C::SetBookmark, VT_VARIANT>("SetBookmark", {"lineOrText"}),
          zo::PropPut<&C::put_ViewKind, VT_BSTR>("ViewKind"),
          zo::PropGet<&C::get_ViewKind, VT_BSTR | VT_BYREF>("ViewKind"),
          zo::Method<&C::SaveScript, VT_BSTR>("SaveScript", {"file"}),
          zo::PropPut<&C::put_InstructionSet, VT_BSTR>("InstructionSet"),
          zo::PropGet<&C::get_InstructionSet, VT_BSTR | VT_BYREF>("InstructionSet"),
      });
  return table;
}

// --- Documents ---

HRESULT CDocumentsAuto::TextDocument(BSTR path, IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  CString file(zo::AnsiFromBstr(path).c_str());
  ResolveDocumentPath(file);
  if (!CanOpenForReading(file)) return Fail(CLSID_Documents, "Documents", kNoDocument, 11420);
  auto object = zc::MakeObject<CTextDocumentAuto>();
  object->m_strPath = file;
  object->Bind(FindSourceDocument(file));
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

HRESULT CDocumentsAuto::MixDocument(VARIANT path, IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!IsTargetConnected()) return Fail(CLSID_Documents, "Documents", kNotConnected, 0);
  const VARIANT& v = path.vt == (VT_VARIANT | VT_BYREF) && path.pvarVal ? *path.pvarVal : path;
  CString file;
  if (v.vt == VT_BSTR)
    file = zo::AnsiFromBstr(v.bstrVal).c_str();
  else if (v.vt != VT_EMPTY && !(v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND))
    return Fail(CLSID_Documents, "Documents", kNoDocument, 11420);
  if (!file.IsEmpty() && !ResolveReadablePath(file)) return Fail(CLSID_Documents, "Documents", kNoDocument, 11420);
  auto object = zc::MakeObject<CMixDocumentAuto>();
  object->m_strPath = file;
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

HRESULT CDocumentsAuto::CurrentPCDocument(IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!IsTargetConnected()) return Fail(CLSID_Documents, "Documents", kNotConnected, 0);
  auto object = zc::MakeObject<CCurrentPCDocumentAuto>();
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
          zo::Method<&C::MixDocument, VT_VARIANT | zo::kOptional, VT_DISPATCH | VT_BYREF | zo::kRetval>(
              "MixDocument", {"path", "document"}),
          zo::Method<&C::CloseAll>("CloseAll"),
          zo::Method<&C::SaveAll>("SaveAll"),
          zo::PropGet<&C::get_Count, VT_I4 | VT_BYREF>("Count"),
          zo::Method<&C::CurrentPCDocument, VT_DISPATCH | VT_BYREF | zo::kRetval>("CurrentPCDocument", {"document"}),
      });
  return table;
}

}  // namespace textdesk
