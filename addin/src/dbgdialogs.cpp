#include "addin/dbgdialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "com/objbase.h"
#include "mfc/modstate.h"
#include "mfc/resscope.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilotagent/debugitem.h"
#include "shell/clipboard.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/window.h"

// ------------------------------------------------------- progress dialog

CProgressDialog::CProgressDialog(CWnd* pParent) : CProgressDialog(ProgressDialogLayout{}, pParent) {}

CProgressDialog::CProgressDialog(const ProgressDialogLayout& layout, CWnd* pParent) : layout_(layout) {
  if (!pParent) pParent = AfxGetMainWnd();
  parent_ = pParent ? pParent->GetSafeHwnd() : HWND();
}

CProgressDialog::~CProgressDialog() = default;

BOOL CProgressDialog::Create(LPCSTR text, int lower, int upper) {
  if (parent_ && ::IsWindow(parent_) && ::IsWindowEnabled(parent_)) {
    ::EnableWindow(parent_, FALSE);
    parentDisabled_ = TRUE;
  }
  BOOL made;
  {
    zmfc::ResourceHandleScope resources(layout_.resources ? layout_.resources : zaddin::AddinResourceHandle());
    made = CDialog::Create(layout_.templateId, parent_ ? CWnd::FromHandle(parent_) : nullptr);
  }
  if (!made) return FALSE;
  if (!layout_.caption.empty()) SetWindowText(layout_.caption.c_str());
  progress_.SubclassDlgItem(layout_.progressId, this);
  progress_.SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
  if (text) SetDlgItemText(layout_.textId, text);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(m_bCancelAllowed);
  ShowWindow(SW_SHOW);
  return TRUE;
}

void CProgressDialog::SetPos(int position) {
  if (progress_.GetSafeHwnd()) progress_.SendMessage(PBM_SETPOS, static_cast<WPARAM>(position));
}

BOOL CProgressDialog::CheckCancelButton() {
  if (!cancelled_) {
    MSG msg;
    while (::PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  return cancelled_;
}

void CProgressDialog::OnCancel() { cancelled_ = TRUE; }

void CProgressDialog::DestroyProgress() {
  zmfc::ResourceHandleScope resources(layout_.resources ? layout_.resources : zaddin::AddinResourceHandle());
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
  if (parentDisabled_ && parent_ && ::IsWindow(parent_)) ::EnableWindow(parent_, TRUE);
  parentDisabled_ = FALSE;
  if (GetSafeHwnd()) {
    if (::GetActiveWindow() == m_hWnd && parent_) ::SetActiveWindow(parent_);
    DestroyWindow();
  }
}

// ----------------------------------------------------------- drop target

namespace zaddin {

const CLSID kClsidDebuggerObject = pilotagent::CLSID_DebuggerObject;
const IID kIidDebuggerObject = pilotagent::IID_IDebuggerObject;

IStream* TakeDebuggerItemStream(COleDataObject* data, CLIPFORMAT format, STGMEDIUM& medium) {
  medium = STGMEDIUM{};
  FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  if (!data || !data->IsDataAvailable(format, &wanted) || !data->GetData(format, &medium, &wanted)) return nullptr;
  if (medium.tymed != TYMED_ISTREAM || !medium.pstm) {
    ReleaseStgMedium(&medium);
    return nullptr;
  }
  LARGE_INTEGER start{};
  medium.pstm->Seek(start, STREAM_SEEK_SET, nullptr);
  return medium.pstm;
}

}  // namespace zaddin

IMPLEMENT_DYNAMIC(CDebuggrDropTarget, COleDropTarget)

CDebuggrDropTarget::CDebuggrDropTarget()
    : m_cfFormat(static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(kFormatName))) {}

int CDebuggrDropTarget::Judge(CWnd* pWnd, COleDataObject* pDataObject, BOOL drop) {
  STGMEDIUM medium;
  IStream* stream = zaddin::TakeDebuggerItemStream(pDataObject, m_cfFormat, medium);
  if (!stream) return 0;
  // An item that cannot be made or read is no item: no effect.
  int answer = 0;
  IUnknown* object = nullptr;
  if (SUCCEEDED(CoCreateInstance(zaddin::kClsidDebuggerObject, nullptr, CLSCTX_ALL, zaddin::kIidDebuggerObject,
                                 reinterpret_cast<void**>(&object))) &&
      object) {
    IDispatch* item = nullptr;
    object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&item));
    if (item && SUCCEEDED(zo::Invoke(item, "ReadStream", DISPATCH_METHOD,
                                     {CComVariant(static_cast<IUnknown*>(stream)),
                                      CComVariant(drop ? VARIANT_TRUE : VARIANT_FALSE, VT_BOOL)}))) {
      const Callback& callback = drop ? m_pfnDrop : m_pfnDragOver;
      answer = callback ? callback(item, pWnd ? pWnd->GetSafeHwnd() : HWND()) : 1;
    }
    if (item) item->Release();
    object->Release();
  }
  ReleaseStgMedium(&medium);
  return answer;
}

DROPEFFECT CDebuggrDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint) {
  return static_cast<DROPEFFECT>(Judge(pWnd, pDataObject, FALSE));
}

DROPEFFECT CDebuggrDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint) {
  return static_cast<DROPEFFECT>(Judge(pWnd, pDataObject, FALSE));
}

BOOL CDebuggrDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT, CPoint) {
  return Judge(pWnd, pDataObject, TRUE);
}

DROPEFFECT CDebuggrDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}

void CDebuggrDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT CDebuggrDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

// -------------------------------------------------------- coverage ranges

namespace zaddin {

namespace {

constexpr UINT kFirstCheck = 10160;
constexpr UINT kFirstFrom = 10161;
constexpr UINT kFirstTo = 10163;
constexpr UINT kSecondCheck = 10165;
constexpr UINT kSecondFrom = 10166;
constexpr UINT kSecondTo = 10168;
constexpr UINT kRangeButton = 10170;
constexpr long kCountMax = 0x7FFFFFFF;
constexpr long kCountMin = -kCountMax - 1;

}  // namespace

bool ReadCoverageField(const char* text, long& value) {
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return false;
  // The counts are 32-bit: an overflowing number stops at the end of that range, as the run time's
  // conversion of a 32-bit long does.
  const long long read = std::strtoll(p, nullptr, 0);
  value = static_cast<long>(std::clamp<long long>(read, kCountMin, kCountMax));
  return true;
}

namespace {

// from at least lowest and below to (at most highest without a to).
void CorrectFrom(CoverageRange& r, long lowest, long highest) {
  long upper = r.hasTo ? r.to - 1 : highest;
  r.from = std::max(lowest, std::min(r.from, upper));
  r.hasFrom = true;
}

// to above from and at most highest.
void CorrectTo(CoverageRange& r, long highest) {
  long from = r.hasFrom ? r.from : 0;
  r.to = std::min(highest, std::max(r.hasTo ? r.to : 0, from + 1));
  r.hasTo = true;
}

}  // namespace

void CorrectFirstFrom(CoverageRange& r) { CorrectFrom(r, 1, 0x7FFFFFFE); }
void CorrectFirstTo(CoverageRange& r) { CorrectTo(r, kCountMax); }
void CorrectSecondFrom(CoverageRange& r) { CorrectFrom(r, 0, 99); }
void CorrectSecondTo(CoverageRange& r) { CorrectTo(r, 100); }

CoverageRange CCoverageRangeFields::Read(bool first) const {
  CoverageRange r;
  char text[64] = {};
  ::GetDlgItemTextA(dialog_->GetSafeHwnd(), static_cast<int>(first ? kFirstFrom : kSecondFrom), text, sizeof text);
  r.hasFrom = ReadCoverageField(text, r.from);
  text[0] = 0;
  ::GetDlgItemTextA(dialog_->GetSafeHwnd(), static_cast<int>(first ? kFirstTo : kSecondTo), text, sizeof text);
  r.hasTo = ReadCoverageField(text, r.to);
  return r;
}

void CCoverageRangeFields::Write(bool first, const CoverageRange& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(r.from));
  ::SetDlgItemTextA(dialog_->GetSafeHwnd(), static_cast<int>(first ? kFirstFrom : kSecondFrom), r.hasFrom ? text : "");
  std::snprintf(text, sizeof text, "%d", static_cast<int>(r.to));
  ::SetDlgItemTextA(dialog_->GetSafeHwnd(), static_cast<int>(first ? kFirstTo : kSecondTo), r.hasTo ? text : "");
}

void CCoverageRangeFields::Spin(UINT fieldId, int delta) {
  bool first = fieldId == kFirstFrom || fieldId == kFirstTo;
  bool from = fieldId == kFirstFrom || fieldId == kSecondFrom;
  CoverageRange r = Read(first);
  if (from) {
    r.from = (r.hasFrom ? r.from : 0) - delta;
    r.hasFrom = true;
    (first ? CorrectFirstFrom : CorrectSecondFrom)(r);
  } else {
    r.to = (r.hasTo ? r.to : 0) - delta;
    r.hasTo = true;
    (first ? CorrectFirstTo : CorrectSecondTo)(r);
  }
  Write(first, r);
}

void CCoverageRangeFields::KillFocus(UINT fieldId) {
  bool first = fieldId == kFirstFrom || fieldId == kFirstTo;
  bool from = fieldId == kFirstFrom || fieldId == kSecondFrom;
  CoverageRange r = Read(first);
  if (from ? !r.hasFrom : !r.hasTo) return;
  if (from)
    (first ? CorrectFirstFrom : CorrectSecondFrom)(r);
  else
    (first ? CorrectFirstTo : CorrectSecondTo)(r);
  Write(first, r);
}

void CCoverageRangeFields::UpdateEnabling() {
  HWND dialog = dialog_->GetSafeHwnd();
  bool first = ::IsDlgButtonChecked(dialog, static_cast<int>(kFirstCheck)) == BST_CHECKED;
  bool second = ::IsDlgButtonChecked(dialog, static_cast<int>(kSecondCheck)) == BST_CHECKED;
  for (UINT id = kFirstFrom; id <= kFirstFrom + 3; ++id)
    if (HWND control = ::GetDlgItem(dialog, static_cast<int>(id))) ::EnableWindow(control, first);
  for (UINT id = kSecondFrom; id <= kSecondFrom + 3; ++id)
    if (HWND control = ::GetDlgItem(dialog, static_cast<int>(id))) ::EnableWindow(control, second);
  if (HWND button = ::GetDlgItem(dialog, static_cast<int>(kRangeButton))) ::EnableWindow(button, first || second);
}

}  // namespace zaddin
