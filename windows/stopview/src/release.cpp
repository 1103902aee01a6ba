#include "release.h"

#include "addin.h"
#include "breakmap.h"
#include "dbgwin/triggerview.h"
#include "mfc/gdi.h"
#include "options.h"

namespace stopview {

// --- CEventReleaseWnd ---

BEGIN_MESSAGE_MAP(CEventReleaseWnd, SECTreeCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CEventReleaseWnd::Refresh() {
  const std::vector<int> selected = m_hWnd ? SelectedRows() : std::vector<int>();
  if (m_hWnd) DeleteAllItems();
  m_rows.clear();
  for (std::size_t i = 0; i < m_holders.size(); ++i) {
    LONG image = ImageOf(m_holders[i]);
    if (!m_enabled[i] && Events()) {
      LONG disabled = image;
      if (SUCCEEDED(Events()->GetMarkerImage(image, 3, &disabled))) image = disabled;
    }
    HTREEITEM item = m_hWnd ? InsertItem(CaptionOf(m_holders[i]).c_str(), image, image) : HTREEITEM();
    m_rows.push_back(item);
    if (m_hWnd) SetItemDisabled(item, !m_enabled[i]);
  }
  bool first = true;
  for (int row : selected)
    if (row < static_cast<int>(m_rows.size())) {
      SetSelected(m_rows[static_cast<std::size_t>(row)], TRUE);
      if (first) EnsureVisible(m_rows[static_cast<std::size_t>(row)]);
      first = false;
    }
}

std::vector<int> CEventReleaseWnd::SelectedRows() const {
  std::vector<int> rows;
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (IsSelected(m_rows[i])) rows.push_back(static_cast<int>(i));
  return rows;
}

void CEventReleaseWnd::OnPaint() { PaintRowsOverTree(); }

// --- CEventRelease ---

CEventRelease::CEventRelease(CWnd* parent) : CDialog(IDD, parent) {}

void CEventRelease::ReadHolders() {
  m_list.m_holders.clear();
  m_list.m_enabled.clear();
  if (!Events()) return;
  SAFEARRAY* array = nullptr;
  VARIANT list = ArrayOut(&array);
  m_shortageKind = 0;
  const HRESULT hr = Events()->GetShortageCandidates(list, &m_shortageKind);
  HandleList holders;
  if (hr != S_OK || !TakeHandleArray(list, holders)) {
    if (array) SafeArrayDestroy(array);
    return;
  }
  for (DWORD h : holders) {
    bool requested = false;
    for (DWORD r : m_requested) requested = requested || r == h;
    if (requested) continue;
    m_list.m_holders.push_back(h);
    m_list.m_enabled.push_back(IsEnabled(h));
  }
}

INT_PTR CEventRelease::Run() {
  if (!Events()) return IDCANCEL;
  LONG action = 1;
  Events()->GetResourceShortageAction(&action);
  ReadHolders();
  if (action == 0) {
    // Released without asking: holder by holder until none is pending.
    if (m_list.m_holders.empty()) return IDCANCEL;
    for (DWORD holder : m_list.m_holders) {
      VARIANT one = OneHandle(holder);
      if (FAILED(Events()->SetEventsEnabled(one, FALSE))) return IDCANCEL;
      if (Events()->IsNoShortagePending() == S_FALSE) break;
    }
    return IDOK;
  }
  if (m_list.m_holders.empty()) return IDCANCEL;
  return RunModal(*this);
}

BOOL CEventRelease::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* place = GetDlgItem(10085)) {
    CRect rect;
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    place->ShowWindow(SW_HIDE);
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_SHOWSELALWAYS, rect, this, 10085 + 1000);
    m_list.SetListCtrlStyle(TVXS_MULTISEL);
    dbgwin::LoadEventImages(Events(), m_images, ILC_COLOR | ILC_MASK, RGB(255, 255, 255));
    m_list.SetImageList(&m_images, TVSIL_NORMAL);
  }
  if (auto* toggle = static_cast<CButton*>(GetDlgItem(10137)); toggle && m_toggleBitmap.LoadBitmap(8269)) {
    toggle->ModifyStyle(0, BS_BITMAP | BS_CENTER);
    toggle->SetBitmap(static_cast<HBITMAP>(m_toggleBitmap.GetSafeHandle().v));
  }
  m_list.Refresh();
  UpdateCheck();
  m_mode = 2;
  if (!m_list.m_holders.empty()) {
    const LONG kind = KindOf(m_list.m_holders.front());
    m_mode = kind == 0 || kind == 1 || kind == 3 ? static_cast<int>(kind) : 2;
  }
  SetWindowText(Text(m_mode == 2 ? 17479 : 17478).c_str());
  std::string word = Text(m_mode == 2 ? 11163 : 11164);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  CString message;
  if (m_shortageKind == 3 || m_shortageKind == 4)
    message = Text(17774).c_str();
  else
    message.Format(Text(11138).c_str(), word.c_str(), word.c_str(), word.c_str());
  SetDlgItemText(10084, message);
  const bool breakMap = m_mode == 0 && Events() && Events()->HasNoBreakMap() == 0;
  if (CWnd* map = GetDlgItem(10139)) map->ShowWindow(breakMap ? SW_SHOW : SW_HIDE);
  return TRUE;
}

void CEventRelease::UpdateCheck() {
  const std::vector<int> rows = m_list.SelectedRows();
  bool anyEnabled = false;
  for (int r : rows) anyEnabled = anyEnabled || m_list.m_enabled[static_cast<std::size_t>(r)];
  if (m_hWnd) CheckDlgButton(10137, !rows.empty() && !anyEnabled ? BST_CHECKED : BST_UNCHECKED);
}

void CEventRelease::ToggleSelected() {
  const std::vector<int> rows = m_list.SelectedRows();
  bool anyEnabled = false;
  for (int r : rows) anyEnabled = anyEnabled || m_list.m_enabled[static_cast<std::size_t>(r)];
  for (int r : rows) m_list.m_enabled[static_cast<std::size_t>(r)] = !anyEnabled;
  m_list.Refresh();
  UpdateCheck();
}

void CEventRelease::DeleteSelected() {
  const std::vector<int> rows = m_list.SelectedRows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const auto at = static_cast<std::size_t>(*it);
    m_list.m_removed.insert(m_list.m_removed.begin(), m_list.m_holders[at]);
    m_list.m_removedEnabled.insert(m_list.m_removedEnabled.begin(), m_list.m_enabled[at]);
    m_list.m_holders.erase(m_list.m_holders.begin() + static_cast<std::ptrdiff_t>(at));
    m_list.m_enabled.erase(m_list.m_enabled.begin() + static_cast<std::ptrdiff_t>(at));
  }
  m_list.Refresh();
  UpdateCheck();
}

BOOL CEventRelease::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case 10137:
        ToggleSelected();
        return TRUE;
      case 10138:
        DeleteSelected();
        return TRUE;
      case 10139:
        RunBreakMapDialog(this, true);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CEventRelease::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->code == TVN_SELCHANGED) UpdateCheck();
  return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CEventRelease::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerHelp(message, m_mode == 2 ? "html\\DBG_DLG_EventResource.htm" : "html\\DBG_DLG_BrkPntResource.htm"))
    return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

void CEventRelease::OnOK() {
  if (Events()) {
    if (!m_list.m_removed.empty()) {
      VARIANT removed = HandleArray(m_list.m_removed);
      if (removed.vt == VT_EMPTY) return CDialog::OnOK();
      const HRESULT hr = Events()->RemoveEventItems(removed);
      VariantClear(&removed);
      if (FAILED(hr)) ReportFailure(hr);
    }
    for (std::size_t i = 0; i < m_list.m_holders.size(); ++i) {
      VARIANT one = HandleArray({m_list.m_holders[i]});
      if (one.vt == VT_EMPTY) break;
      const HRESULT hr = Events()->SetEventsEnabled(one, m_list.m_enabled[i] ? TRUE : FALSE);
      VariantClear(&one);
      if (FAILED(hr)) ReportFailure(hr);
    }
  }
  CDialog::OnOK();
}

int RunEventRelease(CWnd* parent, const HandleList& requested, int mode) {
  CEventRelease dialog(parent);
  dialog.m_requested = requested;
  dialog.m_mode = mode;
  return static_cast<int>(dialog.Run());
}

// --- CEventEnable ---

HRESULT CEventEnable::EventEnable(VARIANT* events, VARIANT_BOOL enable) {
  HandleList handles;
  if (!events || !ReadHandles(*events, handles) || !Events()) return S_OK;
  for (DWORD handle : handles) {
    VARIANT one = OneHandle(handle);
    const HRESULT hr = Events()->SetEventsEnabled(one, enable != VARIANT_FALSE ? TRUE : FALSE);
    if (SUCCEEDED(hr)) continue;
    ReportFailure(hr);
    if ((static_cast<DWORD>(hr) & 0x7F0000u) != 0x40000u) continue;
    bool stop = false;
    while (Events()->IsNoShortagePending() == S_OK) {
      if (RunEventRelease(nullptr, handles, 2) != IDOK) {
        stop = true;
        break;
      }
      VARIANT again = OneHandle(handle);
      if (SUCCEEDED(Events()->SetEventsEnabled(again, TRUE))) break;
    }
    if (stop) break;
  }
  return S_OK;
}

}  // namespace stopview
