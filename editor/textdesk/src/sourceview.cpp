// The source window's view: positioning on lines and addresses, the
// functions it shows, position save and restore, the context commands'
// translation, and the save and undo commands of a source window.
#include "textdesk/sourceview.h"

#include "textdesk/editjump.h"

#include <algorithm>
#include <cstdint>

#include "dbgcall.h"
#include "addin/addin.h"
#include "com/stream.h"
#include "mfc/app.h"
#include "mfc/ole.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell/clipboard.h"
#include "mfc/resids.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/exteditor.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "ui/msgbox.h"
#include "ui/window.h"

IMPLEMENT_DYNCREATE(CSourceView, SECStreamView)

namespace {
constexpr UINT kCmdSaveSources = 54001;
constexpr UINT kCmdExternalEditor = 39251;
constexpr UINT kCmdNewWindow = 39213;
constexpr UINT kCmdRunAsScript = 39515;
const UINT kSelectLineMessage = SourceWindowSelectLineMessage();

// The tip of the last hit test: its key (column code and line), the tag
// text or expression computed then, and the data tip's line and the text
// that follows the expression.
struct TipState {
  int code = 0;
  int line = -1;
  CString text;
  CString following;
  LONG dataTipLine = 0;
  CString shown;
};
TipState& Tips() {
  static TipState tips;
  return tips;
}

int NoTip() {
  TipState& tips = Tips();
  tips.shown.Empty();
  return -1;
}
}  // namespace

UINT SourceWindowSelectLineMessage() {
  static const UINT message = ::RegisterWindowMessageA("SourceWindowSelectLine");
  return message;
}

BEGIN_MESSAGE_MAP(CSourceView, SECStreamView)
ON_WM_CONTEXTMENU()
ON_COMMAND_RANGE(39100, 39169, OnContextCommand)
ON_UPDATE_COMMAND_UI_RANGE(39100, 39169, OnUpdateContextCommand)
ON_COMMAND_RANGE(39173, 39175, OnMappedContextCommand)
ON_UPDATE_COMMAND_UI_RANGE(39173, 39175, OnUpdateMappedContextCommand)
ON_COMMAND_RANGE(39178, 39184, OnMappedContextCommand)
ON_UPDATE_COMMAND_UI_RANGE(39178, 39184, OnUpdateMappedContextCommand)
ON_COMMAND_RANGE(39510, 39510, OnMappedContextCommand)
ON_UPDATE_COMMAND_UI_RANGE(39510, 39510, OnUpdateMappedContextCommand)
ON_COMMAND(39201, OnBookmarks)
ON_UPDATE_COMMAND_UI(39201, OnUpdateBookmarks)
ON_REGISTERED_MESSAGE(kSelectLineMessage, OnSelectLineMessage)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSave)
ON_UPDATE_COMMAND_UI(kCmdSaveSources, OnUpdateSave)
ON_COMMAND(kCmdSaveSources, OnSaveSources)
ON_COMMAND(ID_EDIT_UNDO, OnUndoResync)
ON_COMMAND(ID_EDIT_REDO, OnRedoResync)
ON_MESSAGE(textdesk::kMsgEditJumpRequest, OnEditJumpRequest)
ON_WM_HELPINFO()
ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
ON_COMMAND(textdesk::kCmdIncludeJump, OnIncludeJump)
ON_COMMAND_RANGE(35849, 35850, OnOutputMessage)
ON_UPDATE_COMMAND_UI(textdesk::kCmdIncludeJump, OnUpdateIncludeJump)
ON_COMMAND(kCmdExternalEditor, OnSourceInExternalEditor)
ON_UPDATE_COMMAND_UI(kCmdExternalEditor, OnUpdateSourceInExternalEditor)
ON_COMMAND(kCmdNewWindow, OnNewWindow)
ON_COMMAND(kCmdRunAsScript, OnRunAsScript)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSourceView::CSourceView() = default;
CSourceView::~CSourceView() = default;

CSourceDocument* CSourceView::GetSourceDocument() const { return dynamic_cast<CSourceDocument*>(m_pDocument); }

void CSourceView::OnInitialUpdate() {
  SECStreamView::OnInitialUpdate();
  AfxEnableToolTips(this, this);
  // Two gutter columns: frame marks, then event marks.
  SetMarginScale(2, TRUE);
  // The gutter strips, once per buffer: the tag images, then the event
  // module's numbered badges right after them.
  SECEdit* edit = GetEdit();
  if (IDispatch* events = textdesk::Partners().eventCommand.Get(); events && edit && !edit->m_smallMarkImages) {
    const HINSTANCE module = zaddin::AddinResourceHandle();
    HBITMAP small = LoadBitmapA(module, MAKEINTRESOURCEA(0x2014));
    HBITMAP large = LoadBitmapA(module, MAKEINTRESOURCEA(0x2015));
    if (small && large) {
      SetMarkImages(small, large);
      // The event module's picture strips (its GetImageStrip) for the two sizes.
      LONG badges8 = 0, badges16 = 0;
      namespace call = textdesk::dbgcall;
      auto strip = [events](SHORT size, LONG& bitmap) {
        VARIANT sizeArg;
        sizeArg.vt = VT_I2;
        sizeArg.iVal = size;
        return SUCCEEDED(call::Call(events, "GetImageStrip", {sizeArg, call::Ref(&bitmap)}));
      };
      if (strip(8, badges8) && strip(16, badges16) && badges8 && badges16)
        SetMarkImages(HBITMAP(static_cast<DWORD>(badges8)), HBITMAP(static_cast<DWORD>(badges16)));
    }
  }
  ApplyColours();
  Invalidate();
}

void CSourceView::ApplyColours() {
  COLORREF fore = 0, back = 0;
  CSourceDocument::GetColourPair(0, fore, back);
  SetDefaultColors(fore, back, FALSE);
  CSourceDocument::GetColourPair(3, fore, back);
  SetMarginColorEx(back, FALSE);
  CSourceDocument::GetColourPair(5, fore, back);
  SetCommentColor(fore, FALSE);
  SetCommentBack(back, FALSE);
  CSourceDocument::GetColourPair(6, fore, back);
  SetNumberColors(fore, back, FALSE);
  CSourceDocument::GetColourPair(7, fore, back);
  SetStringColors(fore, back, FALSE);
  CSourceDocument::GetColourPair(22, fore, back);
  SetBraceColors(fore, back, FALSE);
  if (CSourceDocument* doc = GetSourceDocument()) doc->ApplyKeywordColours();
  OnColoursChanged();
  Invalidate();
}

CSourceView::DebugRange CSourceView::GetDebugRange() {
  DebugRange range;
  CString text;
  if (m_bSelection && GetSelectionInfo(&range.startColumn, &range.startLine, &range.endColumn, &range.endLine, text)) {
    range.kind = range.startLine == range.endLine ? 2 : 3;
    range.text = text;
  } else {
    range.kind = 1;
    range.startLine = range.endLine = m_nCaretLine;
    range.startColumn = range.endColumn = m_nCaretCol;
    GetWordAt(m_nCaretCol, m_nCaretLine, range.text);
  }
  BOOL inComment = FALSE, inString = FALSE;
  if ((IsInComment(range.startColumn, range.startLine, &inComment) && inComment) ||
      (IsColumnInString(range.startColumn, range.startLine, &inString) && inString))
    range.code = FALSE;
  return range;
}

zc::ComPtr<IDispatch> CSourceView::MakeDebugItem() {
  zc::ComPtr<IDispatch> item;
  if (FAILED(textdesk::CreateOmfObject(textdesk::kClsidDebugItem, textdesk::kIidDebuggerObject,
                                       reinterpret_cast<void**>(&item))) ||
      !item)
    return nullptr;
  if (!FillDebugItem(GetDebugRange(), item.Get())) return nullptr;
  return item;
}

BOOL CSourceView::FillDebugItem(const DebugRange& selected, IDispatch* item) {
  namespace call = textdesk::dbgcall;
  DebugRange range = selected;
  if (range.kind == 3) {
    // In text order, whichever way the selection was made.
    if (range.endLine < range.startLine || (range.endLine == range.startLine && range.endColumn < range.startColumn)) {
      std::swap(range.startLine, range.endLine);
      std::swap(range.startColumn, range.endColumn);
    }
    // A selection that ends at the start of a line (a whole line selected,
    // as Go To does) does not take that line.
    if (range.endColumn == 0 && range.endLine > range.startLine) {
      --range.endLine;
      if (SECEdit* edit = GetEdit())
        if (const EditLine* last = edit->GetLine(range.endLine)) {
          LONG length = last->m_length;
          while (length > 0 && (last->m_pText[length - 1] == '\n' || last->m_pText[length - 1] == '\r')) --length;
          range.endColumn = length;
        }
    }
  }
  CSourceDocument* doc = GetSourceDocument();
  const CComVariant path(doc ? static_cast<const char*>(doc->GetPathName()) : "");
  const CComVariant text(static_cast<const char*>(range.text));
  VARIANT notModified;
  notModified.vt = VT_BOOL;
  notModified.boolVal = doc && doc->m_edit.IsModified() ? VARIANT_FALSE : VARIANT_TRUE;
  const LONG cookie = zaddin::State().cookie;
  if (range.startLine == range.endLine) {
    VARIANT code;
    code.vt = VT_BOOL;
    code.boolVal = range.code ? VARIANT_TRUE : VARIANT_FALSE;
    call::Call(item, "SetSourceWindowData",
               {path, call::Long(range.startLine), text, code, notModified, call::Long(cookie)});
  } else {
    call::Call(item, "SetLineMultiData",
               {path, call::Long(range.startLine), call::Long(range.endLine), text, notModified, call::Long(cookie)});
  }
  return TRUE;
}

HRESULT CSourceView::GetItemAddress(LONG* address) {
  if (!address) return E_POINTER;
  auto item = MakeDebugItem();
  if (!item) return E_FAIL;
  CComVariant value;
  const HRESULT hr = zo::Invoke(item.Get(), "SourceLineAddress", DISPATCH_PROPERTYGET, {}, &value);
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4))) *address = value.lVal;
  return hr;
}

BOOL CSourceView::GetSourcePosition(CString& path, LONG& line) {
  CDocument* doc = GetDocument();
  path = doc ? doc->GetPathName() : CString();
  line = m_nCaretLine;
  return TRUE;
}

void CSourceView::GoToViewLine(LONG line, DWORD flags) {
  if (line < 1) line = 1;
  const int visible = std::max(1, GetVisibleLines());
  if (line < m_nTopLine || line > m_nTopLine + visible - 1)
    SetTopLine((flags & 1) ? line : std::max<int>(1, line - visible / 4), FALSE, FALSE);
  SetCaretLineColumn(line, 0, FALSE);
  if (flags & 2) {
    SelectLine(FALSE);
    // The caret stays on the line, at its start.
    if (SECEdit* edit = GetEdit()) {
      m_pCaretLine = edit->GetLine(line);
      m_nCaretLine = line;
      m_nCaretCol = 0;
    }
  }
  CWnd* main = AfxGetMainWnd();
  if (main && ::GetForegroundWindow() == main->GetSafeHwnd() && ::GetFocus() != GetSafeHwnd()) SetFocus();
  UpdateCaretPos();
  if (m_nPendingTop == 0) Invalidate();
}

BOOL CSourceView::GoToSourceLine(LONG line, DWORD flags) {
  SECEdit* edit = GetEdit();
  if (!edit || line < 1 || line > edit->m_lineCount) {
    ::MessageBeep(static_cast<UINT>(-1));
    return FALSE;
  }
  GoToViewLine(line, flags);
  return TRUE;
}

BOOL CSourceView::GoToAddress(DWORD address, DWORD flags) {
  CSourceDocument* doc = GetSourceDocument();
  auto source = doc ? doc->GetSourceObject() : nullptr;
  if (!source) return FALSE;
  LONG line = 0;
  IDispatch* other = nullptr;
  const HRESULT hr = textdesk::dbgcall::Call(source.Get(), "GetLineOfAddress",
                                             {textdesk::dbgcall::Long(static_cast<LONG>(address)),
                                              textdesk::dbgcall::Ref(&line), textdesk::dbgcall::Ref(&other)});
  if (other) other->Release();
  return SUCCEEDED(hr) && GoToSourceLine(line, flags);
}

namespace {

BOOL GoToBlockLine(CSourceView& view, const char* member, DWORD flags) {
  CSourceDocument* doc = view.GetSourceDocument();
  auto source = doc ? doc->GetSourceObject() : nullptr;
  if (!source) return FALSE;
  LONG line = 0;
  if (FAILED(textdesk::dbgcall::Call(source.Get(), member,
                                     {textdesk::dbgcall::Long(view.m_nCaretLine), textdesk::dbgcall::Ref(&line)})))
    return FALSE;
  return view.GoToSourceLine(line, flags);
}

}  // namespace

BOOL CSourceView::GoToNextCode(DWORD flags) { return GoToBlockLine(*this, "GetNextLine", flags); }

BOOL CSourceView::GoToPreviousCode(DWORD flags) { return GoToBlockLine(*this, "GetPreviousLine", flags); }

BOOL CSourceView::CanJumpToAddress() {
  CSourceDocument* doc = GetSourceDocument();
  return doc && doc->GetSourceObject() ? TRUE : FALSE;
}

LONG CSourceView::SavePosition() {
  m_nPendingTop = m_nTopLine;
  m_bRedraw = FALSE;
  return m_nPendingTop;
}

void CSourceView::RestorePosition() {
  m_bRedraw = TRUE;
  if (m_nPendingTop > 0) {
    SECEdit* edit = GetEdit();
    const int line = edit ? std::min<int>(m_nPendingTop, std::max<int>(1, edit->m_lineCount)) : 1;
    SetTopLine(line, FALSE, FALSE);
    SetCaretLineColumn(line, 0, FALSE);
  }
  Invalidate();
  m_nPendingTop = 0;
}

LONG CSourceView::TranslateCommand(LONG id) {
  switch (id) {
    case 39178:
      return 39134;
    case 39179:
      return 39138;
    case 39180:
      return 39141;
    case 39182:
      return 39139;
    case 39184:
      return 39136;
    default:
      return id;
  }
}

int CSourceView::TipHitTest(POINT point, TOOLINFOA* info) {
  TipState& tips = Tips();
  if (textdesk::IsTargetRunning() && !textdesk::CanReadWhileRunning()) return NoTip();
  int column = -10, line = -1;
  HitTest(point.x, point.y, &column, &line);
  if (line == -1 || column == -11 || column == -10 || column == -4 || column == -3) return NoTip();
  CSourceDocument* doc = GetSourceDocument();
  if (!doc) return NoTip();
  CString text;
  if (column < 0) {
    text = doc->m_tags.GetTagTip(column == -2 ? 1 : 0, line);
  } else {
    if (!textdesk::GetDisplayDataTips()) return NoTip();
    int startColumn = 0, startLine = 0, endColumn = 0, endLine = 0;
    CString selected;
    if (m_bSelection) {
      // A selection gives the expression only on its own single line.
      if (!GetSelectionInfo(&startColumn, &startLine, &endColumn, &endLine, selected) || startLine != line ||
          endLine != line || column < startColumn || column > endColumn)
        return NoTip();
      text = selected;
      tips.following.Empty();
    } else {
      CString following;
      GetWordAt(column, line, text, following);
      tips.following = following;
    }
    tips.dataTipLine = line;
  }
  const bool same = !text.IsEmpty() && text == tips.text;
  tips.code = column;
  tips.line = line;
  tips.text = text;
  if (!same) return NoTip();
  if (info) {
    info->uFlags = 0x80000001u;
    info->hwnd = GetSafeHwnd();
    info->uId = static_cast<UINT_PTR>(GetSafeHwnd().v);
    info->lpszText = LPSTR_TEXTCALLBACK;
  }
  return 1;
}

CString CSourceView::GetTipText() {
  TipState& tips = Tips();
  CSourceDocument* doc = GetSourceDocument();
  if (!doc) return CString();
  if (tips.code < 0) return doc->m_tags.GetTagTip(tips.code == -2 ? 1 : 0, tips.line);
  std::string shown(static_cast<const char*>(doc->GetDataTipText(tips.text, tips.following, tips.dataTipLine)));
  std::string doubled;
  for (char c : shown) {
    doubled += c;
    if (c == '&') doubled += '&';
  }
  tips.shown = CString(doubled.c_str());
  return tips.shown;
}

INT_PTR CSourceView::OnToolHitTest(CPoint point, TOOLINFO* pTI) { return TipHitTest(point, pTI); }

BOOL CSourceView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  if (info && info->hdr.code == TTN_NEEDTEXTA &&
      static_cast<std::uint32_t>(info->hdr.idFrom) == static_cast<std::uint32_t>(GetSafeHwnd().v)) {
    m_strTip = GetTipText();
    info->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(m_strTip));
    if (pResult) *pResult = 1;
    return TRUE;
  }
  return SECStreamView::OnNotify(wParam, lParam, pResult);
}

void CSourceView::OnDestroy() {
  AfxEnableToolTips(this, nullptr, FALSE);
  SECStreamView::OnDestroy();
}

BOOL CSourceView::DropDebugItems(COleDataObject* data, BOOL test, DWORD& effect) {
  static const UINT format = ::RegisterClipboardFormatA("Zelt Debugger");
  if (!data || !data->IsDataAvailable(static_cast<CLIPFORMAT>(format))) return FALSE;
  if (textdesk::IsTargetRunning() && !textdesk::CanReadWhileRunning()) return FALSE;
  FORMATETC wanted{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM medium{};
  if (!data->GetData(static_cast<CLIPFORMAT>(format), &medium, &wanted)) return FALSE;
  if (medium.tymed != TYMED_ISTREAM || !medium.pstm) {
    ReleaseStgMedium(&medium);
    return FALSE;
  }
  IStream* stream = medium.pstm;
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const ULONGLONG length = stat.cbSize.QuadPart;

  // The service by name, as other add-ins reach it.
  zc::ComPtr<IDispatch> service;
  if (zaddin::IApplication* app = zaddin::State().app) {
    BSTR name = zo::BstrFromAnsi(textdesk::kSourceServiceObjectName);
    IDispatch* object = nullptr;
    if (SUCCEEDED(app->get_Object(name, &object)) && object) {
      object->QueryInterface(textdesk::IID_ISourceService, reinterpret_cast<void**>(&service));
      object->Release();
    }
    SysFreeString(name);
  }
  CSourceDocument* doc = GetSourceDocument();
  const int kind = doc && doc->m_nMixed ? 2 : 1;
  textdesk::ServiceState().forcedKind = kind;
  if (service) {
    VARIANT value;
    value.vt = VT_I2;
    value.iVal = static_cast<SHORT>(kind);
    zo::Invoke(service.Get(), "WindowType", DISPATCH_PROPERTYPUT, {value}, nullptr);
  }
  BOOL result = TRUE;
  effect = DROPEFFECT_NONE;
  for (;;) {
    LARGE_INTEGER none{};
    ULARGE_INTEGER position{};
    if (FAILED(stream->Seek(none, STREAM_SEEK_CUR, &position)) || position.QuadPart >= length) break;
    zc::ComPtr<IDispatch> item;
    if (FAILED(textdesk::CreateOmfObject(textdesk::kClsidDebugItem, textdesk::kIidDebuggerObject,
                                         reinterpret_cast<void**>(&item))) ||
        !item)
      break;
    VARIANT streamArg;
    streamArg.vt = VT_UNKNOWN;
    streamArg.punkVal = stream;
    if (FAILED(
            textdesk::dbgcall::Call(item.Get(), "ReadStream", {streamArg, textdesk::dbgcall::Long(test ? 0 : 0xFFFF)})))
      break;
    CComVariant cookie;
    zo::Invoke(item.Get(), "Cookie", DISPATCH_PROPERTYGET, {}, &cookie);
    if (kind == 1 && SUCCEEDED(VariantChangeType(&cookie, &cookie, 0, VT_I4)) &&
        cookie.lVal == zaddin::State().cookie) {
      // An item dragged from a source window of this add-in.
      result = FALSE;
      effect = DROPEFFECT_NONE;
      break;
    }
    VARIANT_BOOL enable = VARIANT_FALSE;
    VARIANT itemArg;
    itemArg.vt = VT_DISPATCH;
    itemArg.pdispVal = item.Get();
    if (!service ||
        FAILED(textdesk::dbgcall::Call(service.Get(), "EnableOpenByPilotAgent",
                                       {itemArg, textdesk::dbgcall::BoolRef(&enable)})) ||
        enable == VARIANT_FALSE) {
      effect = DROPEFFECT_NONE;
      break;
    }
    effect = DROPEFFECT_COPY;
    if (!test) textdesk::dbgcall::Call(service.Get(), "OpenByPilotAgent", {itemArg});
  }
  textdesk::ServiceState().forcedKind = 0;
  ReleaseStgMedium(&medium);
  return result;
}

DWORD CSourceView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  DWORD effect = DROPEFFECT_NONE;
  if (DropDebugItems(data, TRUE, effect)) return effect;
  return SECStreamView::OnDragEnter(data, keyState, point);
}

DWORD CSourceView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  DWORD effect = DROPEFFECT_NONE;
  if (DropDebugItems(data, TRUE, effect)) return effect;
  return SECStreamView::OnDragOver(data, keyState, point);
}

BOOL CSourceView::OnDrop(COleDataObject* data, DWORD dropEffect, CPoint point) {
  DWORD effect = DROPEFFECT_NONE;
  if (DropDebugItems(data, FALSE, effect)) return effect != DROPEFFECT_NONE;
  CSourceDocument* doc = GetSourceDocument();
  if (doc && doc->m_nMixed) return FALSE;  // no text into disassembly
  return SECStreamView::OnDrop(data, dropEffect, point);
}

BOOL CSourceView::ShowsFunction(const CString& name) {
  CSourceDocument* doc = GetSourceDocument();
  if (!doc) return FALSE;
  const int first = m_nTopLine;
  const int last = first + std::max(1, GetVisibleLines()) - 1;
  for (int line = first; line <= last && line <= doc->m_edit.m_lineCount; ++line) {
    const LONG address = doc->AddressOfLine(line);
    if (address == -1) continue;
    auto function = textdesk::CreateFunctionObjectAt(static_cast<DWORD>(address));
    if (!function) continue;
    BSTR text = nullptr;
    const bool named = SUCCEEDED(textdesk::dbgcall::Call(function.Get(), "GetName", {textdesk::dbgcall::Ref(&text)})) &&
                       zo::AnsiFromBstr(text) == static_cast<const char*>(name);
    SysFreeString(text);
    if (named) return TRUE;
  }
  return FALSE;
}

LRESULT CSourceView::OnSelectLineMessage(WPARAM, LPARAM lParam) {
  SECEdit* edit = GetEdit();
  const int line = static_cast<int>(lParam);
  if (!edit || line < 1 || line > edit->m_lineCount) return 0;
  SetCaretLineColumn(line, 0, FALSE);
  SelectLine(FALSE);
  m_pCaretLine = edit->GetLine(line);
  m_nCaretLine = line;
  m_nCaretCol = 0;
  Invalidate();
  return 0;
}

void CSourceView::OnUpdateSave(CCmdUI* cmd) { cmd->Enable(ReadEditorOption(EDOPT_READ_ONLY) ? FALSE : TRUE); }

void CSourceView::OnSaveSources() {
  if (textdesk::CSourceService* service = textdesk::ServiceState().service) service->SaveSources();
}

void CSourceView::OnSourceInExternalEditor() {
  CDocument* doc = GetDocument();
  if (doc) OpenInExternalEditor(doc->GetPathName(), static_cast<int>(GetDebugRange().startLine));
}

void CSourceView::OnUpdateSourceInExternalEditor(CCmdUI* cmd) { cmd->Enable(!ReadEditorCommand().IsEmpty()); }

void CSourceView::OnNewWindow() {
  CDocument* doc = GetDocument();
  CDocTemplate* templ = doc ? doc->GetDocTemplate() : nullptr;
  if (!templ) return;
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* frame = templ->CreateNewFrame(doc, main ? main->MDIGetActive() : nullptr);
  if (frame) templ->InitialUpdateFrame(frame, doc, TRUE);
}

void CSourceView::OnRunAsScript() {
  CDocument* doc = GetDocument();
  IDispatch* cue = textdesk::Partners().cueHost.Get();
  if (!doc || !cue) return;
  const CComVariant path(static_cast<const char*>(doc->GetPathName()));
  textdesk::dbgcall::Call(cue, "RunScriptFile", {path});
}

void CSourceView::OnUndoResync() {
  OnEditUndoCmd();
  if (CSourceDocument* doc = GetSourceDocument()) {
    doc->RefreshFrameTags();
    doc->ResyncViewLines();
  }
  Invalidate();
}

void CSourceView::OnRedoResync() {
  OnEditRedoCmd();
  if (CSourceDocument* doc = GetSourceDocument()) {
    doc->RefreshFrameTags();
    doc->ResyncViewLines();
  }
  Invalidate();
}
