#include "conn/waitpage.h"

#include "conn/sheet.h"
#include "mfc/ddx.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_WAIT_ENTRY_FIRST = 17790;  // three entries

}  // namespace

int WaitIndexOfLevel(LONG level) { return level == 2 ? 1 : level == 3 ? 2 : 0; }

LONG WaitLevelOfIndex(int index) { return index == 1 ? 2 : index == 2 ? 3 : 0; }

CSelectWait::CSelectWait(ConnHost& host, PagePartners& partners, const std::string& profile)
    : CConnectionPage(host, profile, 9227, "html\\DBG_DLG_ConnectionWaitControl.htm"), partners_(partners) {}

void CSelectWait::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  if (shown_) DDX_CBIndex(pDX, IDC_WAIT_LIST, m_index);
}

void CSelectWait::InitPage() {
  shown_ = IsLive() && IsWaitControlTarget(host_);
  if (!shown_) {
    for (int id : {IDC_WAIT_LABEL, IDC_WAIT_LIST})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    return;
  }
  for (UINT i = 0; i < 3; ++i)
    SendDlgItemMessageA(m_hWnd, IDC_WAIT_LIST, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(ResourceText(IDS_WAIT_ENTRY_FIRST + i).c_str()));
  LONG level = 0;
  if (FAILED(partners_.GetDebugLevel("WaitControl", level))) level = 0;
  m_index = WaitIndexOfLevel(level);
  UpdateData(FALSE);
}

bool CSelectWait::ApplyPage() {
  UpdateData(TRUE);
  // A hidden list has nothing to apply.
  if (IsLive() && shown_) {
    const HRESULT hr = partners_.SetDebugLevel("WaitControl", WaitLevelOfIndex(m_index));
    if (FAILED(hr)) ShowCommandFailure(host_, hr);
    host_.SetProfileModified(true);
  }
  SetModified(FALSE);
  return true;
}

BOOL CSelectWait::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_WAIT_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
    SetModified(TRUE);
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

}  // namespace runctl::conn
