#include "memorycopy.h"

#include <cstdlib>
#include <optional>

#include "addin/addin.h"
#include "context.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "rangefields.h"
#include "ui/input.h"
#include "ui/messages.h"

using namespace dumpview;

namespace {

bool HasText(const CString& text) { return HasRangeText(text); }

std::optional<std::uint64_t> FieldNumber(const CString& text, bool& bad) { return EvaluatedRangeNumber(text, bad); }

}  // namespace

BEGIN_MESSAGE_MAP(CMemoryCopy, dbgwin::CAddinDialog)
ON_CONTROL_RANGE(EN_KILLFOCUS, 10002, 10004, OnKillFocusSource)
ON_CONTROL_RANGE(EN_KILLFOCUS, 10006, 10007, OnKillFocusDest)
ON_CONTROL_RANGE(EN_SETFOCUS, 10002, 10007, OnSetFocusField)
ON_BN_CLICKED(10008, OnModeCopy)
ON_BN_CLICKED(10009, OnModeFill)
END_MESSAGE_MAP()

CMemoryCopy::CMemoryCopy(CWnd* pParent) : CAddinDialog(IDD, pParent, "html\\DBG_DLG_MemoryCopyFill.htm") {}

CMemoryCopy::~CMemoryCopy() = default;

void CMemoryCopy::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kEnd, m_strEnd);
  DDX_Text(pDX, kSize, m_strSize);
  DDX_Text(pDX, kStart, m_strStart);
  DDX_Text(pDX, kDest, m_strDest);
  DDX_Text(pDX, kFillData, m_strFillData);
  DDX_Text(pDX, kDestEnd, m_strDestEnd);
  DDX_Radio(pDX, kCopyMode, m_nMode);
}

CString CMemoryCopy::FormatSize(std::uint64_t size) { return FormatRangeSize(size); }

BOOL CMemoryCopy::CheckSourceTexts(int which) {
  RangeFields fields{m_strStart, m_strEnd, m_strSize};
  const BOOL ok = CheckRangeFields(fields, which, &EvaluatedRangeNumber, TRUE);
  m_strStart = fields.start;
  m_strEnd = fields.end;
  m_strSize = fields.size;
  m_nStart = fields.first;
  if (fields.first != 0xFFFFFFFF) {
    m_nEnd = fields.last;
    m_nSize = fields.length;
  }
  return ok;
}

BOOL CMemoryCopy::CheckDestTexts(int which) {
  if (!HasText(m_strSize) || (!HasText(m_strDest) && !HasText(m_strDestEnd))) return TRUE;
  bool bad = false;
  auto first = FieldNumber(m_strDest, bad);
  auto last = FieldNumber(m_strDestEnd, bad);
  auto size = FieldNumber(m_strSize, bad);
  if (bad) return FALSE;
  if ((first && !RangeFits(*first, 1)) || (last && !RangeFits(*last, 1)) || (size && !RangeFits(0, *size)))
    return FALSE;
  if (last && *last == 0) last.reset();
  if (first && last && *last < *first) last.reset();
  if (size && *size == 0) size.reset();
  if (first) {
    if ((!last || which == 0) && !RangeFits(*first, size ? *size : 1)) return FALSE;
    if (!RangeFits(*first, size ? *size : *last - *first + 1)) return FALSE;
    if (!last && !size) return FALSE;
  } else {
    if (!last || !size || *size > *last + 1 || !RangeFits(*last - *size + 1, *size)) return FALSE;
  }
  if (which == 1) {
    if (last && size)
      first = *last - *size + 1;
    else
      last = *first + *size - 1;
  } else if (first) {
    if (size) last = *first + *size - 1;
  } else {
    first = *last - *size + 1;
  }
  if (*last > 0xFFFFFFFFull || *first > *last) return FALSE;
  m_nDestStart = static_cast<DWORD>(*first);
  m_nDestEnd = static_cast<DWORD>(*last);
  m_strDest = FormatAddressText(m_nDestStart);
  m_strDestEnd = FormatAddressText(m_nDestEnd);
  return TRUE;
}

UINT CMemoryCopy::CheckForOK(int which, int& focusField) {
  focusField = which == 1 ? kSize : which == 2 ? kEnd : kStart;
  if (!CheckSourceTexts(which)) return kRangeMessage;
  if (m_nStart == 0xFFFFFFFF) {
    focusField = kStart;
    return kRangeMessage;
  }
  if (m_nMode == 0) {
    focusField = kDest;
    bool bad = false;
    const auto dest = FieldNumber(m_strDest, bad);
    if (bad || !dest || !RangeFits(*dest, m_nSize)) return kRangeMessage;
    m_nDest = static_cast<DWORD>(*dest);
    return 0;
  }
  focusField = kFillData;
  CString text = m_strFillData;
  text.Trim();
  if (text.IsEmpty() || text.Find(',') >= 0 || text.Find('-') >= 0) return kFillMessage;
  bool bad = false;
  const auto value = FieldNumber(text, bad);
  if (bad || !value || static_cast<LONG>(*value) < 0) return kFillMessage;
  std::free(m_pFillData);
  m_pFillData = static_cast<BYTE*>(std::malloc(1));
  if (!m_pFillData) return kFillMessage;
  m_pFillData[0] = static_cast<BYTE>(*value);
  m_nFillDataLength = 1;
  return 0;
}

BOOL CMemoryCopy::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* start = GetDlgItem(kStart)) start->SetFocus();
  SetMode(m_nMode == 1);
  if (CheckSourceTexts(0)) UpdateData(FALSE);
  return FALSE;
}

void CMemoryCopy::SetMode(BOOL fill) {
  m_nMode = fill ? 1 : 0;
  for (UINT i = 0; i < 3; ++i)
    SetDlgItemText(10010 + i, zaddin::LoadAddinString(11000 + 2 * i + (fill ? 1 : 0)).c_str());
  if (CWnd* w = GetDlgItem(kFillData)) w->ShowWindow(fill ? SW_SHOW : SW_HIDE);
  if (CWnd* w = GetDlgItem(kDest)) w->ShowWindow(fill ? SW_HIDE : SW_SHOW);
  if (CWnd* w = GetDlgItem(kDestEnd)) w->ShowWindow(fill ? SW_HIDE : SW_SHOW);
}

void CMemoryCopy::OnModeCopy() { SetMode(FALSE); }

void CMemoryCopy::OnModeFill() { SetMode(TRUE); }

void CMemoryCopy::Refuse(UINT message, int field) {
  m_nErrorField = field;
  if (message) AfxMessageBox(zaddin::LoadAddinString(message).c_str(), MB_ICONINFORMATION);
  if (CWnd* w = GetDlgItem(field)) PostMessage(WM_NEXTDLGCTL, static_cast<WPARAM>(w->GetSafeHwnd().v), TRUE);
}

void CMemoryCopy::OnKillFocusSource(UINT id) {
  CWnd* focus = CWnd::GetFocus();
  const UINT to = focus ? focus->GetDlgCtrlID() : 0;
  if (to == IDCANCEL && GetKeyState(VK_TAB) >= 0) return;
  if (m_nErrorField != -1 && to != IDOK) {
    m_nErrorField = -1;
    return;
  }
  UpdateData(TRUE);
  if (!CheckSourceTexts(id == kEnd ? 2 : id == kSize ? 1 : 0)) {
    Refuse(0, static_cast<int>(id));
    return;
  }
  if (m_nMode == 0 && !CheckDestTexts(0)) {
    Refuse(0, kDest);
    return;
  }
  UpdateData(FALSE);
}

void CMemoryCopy::OnKillFocusDest(UINT id) {
  CWnd* focus = CWnd::GetFocus();
  const UINT to = focus ? focus->GetDlgCtrlID() : 0;
  if (to == IDCANCEL) return;
  if (m_nErrorField != -1 && to != IDOK) {
    m_nErrorField = -1;
    return;
  }
  UpdateData(TRUE);
  if (!CheckDestTexts(id == kDestEnd ? 1 : 0)) {
    Refuse(0, static_cast<int>(id));
    return;
  }
  UpdateData(FALSE);
}

void CMemoryCopy::OnSetFocusField(UINT id) {
  if (m_nErrorField == static_cast<int>(id)) m_nErrorField = -1;
  if (CWnd* w = GetDlgItem(id)) w->SendMessage(EM_SETSEL, 0, -1);
}

void CMemoryCopy::OnOK() {
  UpdateData(TRUE);
  CWnd* focus = CWnd::GetFocus();
  const UINT at = focus ? focus->GetDlgCtrlID() : 0;
  int field = kStart;
  const UINT message = CheckForOK(at == kSize ? 1 : at == kEnd ? 2 : 0, field);
  if (message) {
    Refuse(message, field);
    return;
  }
  EndDialog(IDOK);
}
