#include "memoryoption.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "addin/addin.h"
#include "addin/debugoption.h"
#include "context.h"
#include "dbgfunc/datainfo.h"
#include "dbgwin/arrays.h"
#include "dbgwin/errors.h"
#include "dbgwin/split.h"
#include "mfc/commdlg.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "rangefields.h"
#include "ui/commctrl.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "win/filesys.h"
#include "win/handles.h"
#include "win/textfile.h"

namespace dumpview {

namespace {

constexpr const char* kKindNames[] = {"Read", "Write", "Read/Write"};

std::unique_ptr<CMemoryOption>& OptionPage() {
  static std::unique_ptr<CMemoryOption> page;
  return page;
}

std::uint32_t& OptionPageToken() {
  static std::uint32_t token = 0;
  return token;
}

std::string& ImportFolder() {
  static std::string folder;
  return folder;
}

unsigned long long NumberOf(const CString& text) { return std::strtoull(text, nullptr, 0); }

// The end address of a range text's start and size (the whole space for
// "0x100000000").
std::uint64_t EndOf(const CString& start, const CString& size) { return NumberOf(start) + NumberOf(size) - 1; }

CString Trimmed(const CString& text) {
  CString t = text;
  t.Trim();
  return t;
}

}  // namespace

const char* ProtectKindName(int access) {
  const int kind = access & ~8;
  return kind >= 1 && kind <= 3 ? kKindNames[kind - 1] : kKindNames[0];
}

BOOL SplitProtectEntry(const CString& text, CString& start, CString& size, int& access) {
  const int first = text.Find(',');
  const int second = first < 0 ? -1 : text.Find(',', first + 1);
  if (second < 0) return FALSE;
  start = Trimmed(text.Left(first));
  size = Trimmed(text.Mid(first + 1, second - first - 1));
  access = static_cast<int>(std::strtoul(text.Mid(second + 1), nullptr, 0) & 0xFFFF);
  return TRUE;
}

int CompareProtectColumn(const CString& a, const CString& b, int column) {
  if (column == 3) return std::strcmp(a, b);
  const unsigned long long x = NumberOf(a), y = NumberOf(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

BOOL ImportProtectSections(const std::vector<std::string>& lines, std::vector<CString>& entries,
                           const std::vector<CString>& kept, const CString& fixedText) {
  BOOL found = FALSE;
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i++];
    if (line.empty() || line.find("MemoryProtect") == std::string::npos) continue;
    found = TRUE;
    for (; i < lines.size(); ++i) {
      const std::string& item = lines[i];
      if (item.find('[') != std::string::npos) {
        ++i;  // the section's end is not examined further
        break;
      }
      const std::size_t from = item.find_first_not_of(" \t");
      if (from != std::string::npos) entries.emplace_back(item.substr(from).c_str());
    }
    for (std::size_t k = entries.size(); k-- > 0;) {
      const CString& entry = entries[k];
      const int equals = entry.Find('=');
      if (entry.Find("MaxNum") >= 0 || equals < 0)
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
      else
        entries[k] = Trimmed(entry.Mid(equals + 1));
    }
    if (entries.empty())
      entries = kept;
    else if (!fixedText.IsEmpty())
      entries.insert(entries.begin(), fixedText);
  }
  return found;
}

void InsertMemoryOptionPage() {
  zaddin::IApplication* app = Addin().app;
  if (!app) return;
  DeleteMemoryOptionPage();
  {
    // The page keeps the module its template is found in: this add-in's.
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    OptionPage() = std::make_unique<CMemoryOption>();
  }
  OptionPageToken() = zw::TokenFromPointer(OptionPage().get());
  const HRESULT hr = zaddin::InsertDebugOptionPage(app, OptionPageToken());
  if (FAILED(hr)) {
    zc::ComPtr<pilothub::IManager> manager = Manager();
    dbgwin::ReportServerError(manager.Get(), hr, 0xE10C0000u, nullptr);
  }
}

void DeleteMemoryOptionPage() {
  if (OptionPageToken() != 0) zw::ReleasePointerToken(OptionPageToken());
  OptionPageToken() = 0;
  if (CMemoryOption* page = OptionPage().get(); page && page->m_hWnd) page->DestroyWindow();
  OptionPage().reset();
}

}  // namespace dumpview

using namespace dumpview;

// --- the entry dialog ---

BEGIN_MESSAGE_MAP(CMappingEntry, dbgwin::CAddinDialog)
ON_CONTROL_RANGE(EN_KILLFOCUS, 10002, 10004, OnKillFocusField)
ON_CONTROL_RANGE(EN_SETFOCUS, 10002, 10004, OnSetFocusField)
END_MESSAGE_MAP()

CMappingEntry::CMappingEntry(CWnd* pParent) : CAddinDialog(IDD, pParent, "html\\DBG_DLG_EntryProtectMem.htm") {}

void CMappingEntry::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kEnd, m_strEnd);
  DDX_Text(pDX, kSize, m_strSize);
  DDX_Text(pDX, kStart, m_strStart);
  DDX_CBStringExact(pDX, kAccess, m_strAccess);
}

BOOL CMappingEntry::CheckEntry(int mode) {
  RangeFields fields{m_strStart, m_strEnd, m_strSize};
  const BOOL ok = CheckRangeFields(fields, mode, &PlainRangeNumber, FALSE);
  m_nStart = fields.first;
  if (ok && fields.first != 0xFFFFFFFF) {
    m_nEnd = fields.last;
    m_nSize = fields.length;
    m_strStart = fields.start;
    m_strEnd = fields.end;
    m_strSize = fields.size;
  }
  return ok;
}

BOOL CMappingEntry::OnInitDialog() {
  if (CWnd* list = GetDlgItem(kAccess)) {
    for (const char* name : kKindNames) list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    const LRESULT found = list->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strAccess)));
    list->SendMessage(CB_SETCURSEL, found >= 0 ? static_cast<WPARAM>(found) : 0, 0);
    if (found < 0) m_strAccess = kKindNames[0];
  }
  CDialog::OnInitDialog();
  if (CWnd* start = GetDlgItem(kStart)) start->SetFocus();
  if (CheckEntry(0)) UpdateData(FALSE);
  return FALSE;
}

void CMappingEntry::OnSetFocusField(UINT id) {
  if (CWnd* w = GetDlgItem(id)) w->SendMessage(EM_SETSEL, 0, -1);
}

void CMappingEntry::OnKillFocusField(UINT id) {
  CWnd* focus = CWnd::GetFocus();
  const UINT to = focus ? focus->GetDlgCtrlID() : 0;
  if (m_nPendingField != -1 && to != IDOK) {
    m_nPendingField = -1;
    return;
  }
  if (to == IDCANCEL && GetKeyState(VK_TAB) >= 0) return;
  UpdateData(TRUE);
  if (!CheckEntry(id == kEnd ? 2 : id == kSize ? 1 : 0)) {
    m_nPendingField = static_cast<int>(id);
    if (CWnd* w = GetDlgItem(id)) PostMessage(WM_NEXTDLGCTL, static_cast<WPARAM>(w->GetSafeHwnd().v), TRUE);
    return;
  }
  UpdateData(FALSE);
}

void CMappingEntry::OnOK() {
  UpdateData(TRUE);
  CWnd* focus = CWnd::GetFocus();
  const UINT at = focus ? focus->GetDlgCtrlID() : 0;
  const BOOL ok = CheckEntry(at == kSize ? 1 : at == kEnd ? 2 : 0);
  if (!ok || m_nStart == 0xFFFFFFFF) {
    AfxMessageBox(zaddin::LoadAddinString(kRangeMessage).c_str(), MB_ICONINFORMATION);
    const UINT field = ok || (at != kStart && at != kSize && at != kEnd) ? static_cast<UINT>(kStart) : at;
    if (CWnd* w = GetDlgItem(field)) PostMessage(WM_NEXTDLGCTL, static_cast<WPARAM>(w->GetSafeHwnd().v), TRUE);
    return;
  }
  UpdateData(FALSE);
  EndDialog(IDOK);
}

// --- the page ---

BEGIN_MESSAGE_MAP(CMemoryOption, CPropertyPage)
ON_BN_CLICKED(10131, OnSetButton)
ON_BN_CLICKED(10132, OnDeleteButton)
ON_BN_CLICKED(10032, OnImportButton)
ON_NOTIFY(NM_DBLCLK, 10046, OnListDblClk)
ON_NOTIFY(LVN_KEYDOWN, 10046, OnListKeyDown)
ON_NOTIFY(LVN_COLUMNCLICK, 10046, OnListColumnClick)
ON_NOTIFY(LVN_ITEMCHANGED, 10046, OnListItemChanged)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMemoryOption::CMemoryOption() : CPropertyPage(IDD) { m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP); }

void CMemoryOption::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kList, m_wndList);
}

BOOL CMemoryOption::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_aColumns.clear();
  for (const std::string& title : dbgwin::SplitAt(zaddin::LoadAddinString(kColumnTitles), ';'))
    m_aColumns.emplace_back(title.c_str());
  CRect client;
  m_wndList.GetClientRect(&client);
  const int width = client.Width() / static_cast<int>(m_aColumns.size());
  for (std::size_t i = 0; i < m_aColumns.size(); ++i) {
    m_wndList.DeleteColumn(static_cast<int>(i));
    m_wndList.InsertColumn(static_cast<int>(i), m_aColumns[i], LVCFMT_LEFT, width);
  }
  ReadProtectList();
  FillList();
  UpdateButtons();
  return TRUE;
}

void CMemoryOption::ReadProtectList() {
  m_aEntries.clear();
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return;
  SAFEARRAY* handles = nullptr;
  VARIANT list = dbgwin::IdArrayRef(&handles);
  if (FAILED(memory->GetProtectInfoList(list)) || !handles) return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(handles, 1, &lower);
  SafeArrayGetUBound(handles, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    ULONG handle = 0;
    if (FAILED(SafeArrayGetElement(handles, &i, &handle))) continue;
    IUnknown* unknown = nullptr;
    if (FAILED(memory->GetProtectInfoInterface(handle, &unknown)) || !unknown) continue;
    zc::ComPtr<pilothub::IMemoryProtectInfo> info;
    unknown->QueryInterface(pilothub::IID_IMemoryProtectInfo, reinterpret_cast<void**>(info.GetAddressOf()));
    unknown->Release();
    if (!info) continue;
    BSTR start = nullptr, size = nullptr;
    SHORT access = 0;
    info->get_StartAddress(&start);
    info->get_EndAddress(&size);  // the range's size text
    info->get_Access(&access);
    char value[16];
    std::snprintf(value, sizeof value, "%d", access);
    m_aEntries.push_back(CString(zo::AnsiFromBstr(start).c_str()) + "," + zo::AnsiFromBstr(size).c_str() + "," + value);
    SysFreeString(start);
    SysFreeString(size);
  }
  SafeArrayDestroy(handles);
}

void CMemoryOption::FillList() {
  if (!m_wndList.m_hWnd) return;
  m_wndList.DeleteAllItems();
  m_nFixedRow = -1;
  for (std::size_t i = 0; i < m_aEntries.size(); ++i) {
    CString start, size;
    int access = 0;
    SplitProtectEntry(m_aEntries[i], start, size, access);
    const int row = m_wndList.InsertItem(static_cast<int>(i), start);
    m_wndList.SetItemData(row, i);
    const std::uint64_t first = NumberOf(start), last = EndOf(start, size);
    m_wndList.SetItemText(row, 1, FormatAddressText(static_cast<DWORD>(last)));
    m_wndList.SetItemText(row, 2, last >= first ? FormatRangeSize(last - first + 1) : CString());
    m_wndList.SetItemText(row, 3, ProtectKindName(access));
    if (access & 8) m_nFixedRow = static_cast<int>(i);
  }
  const int blank = m_wndList.InsertItem(static_cast<int>(m_aEntries.size()), "");
  m_wndList.SetItemData(blank, m_aEntries.size());
  SortList();
}

int CMemoryOption::CompareRows(LPARAM a, LPARAM b, LPARAM context) {
  const auto* page = reinterpret_cast<const CMemoryOption*>(context);
  const std::size_t count = page->m_aEntries.size();
  const std::size_t x = static_cast<std::size_t>(a), y = static_cast<std::size_t>(b);
  // The blank row stays last in both directions.
  if (x >= count || y >= count) return x >= count ? (y >= count ? 0 : 1) : -1;
  auto text = [&](std::size_t entry) {
    CString start, size;
    int access = 0;
    SplitProtectEntry(page->m_aEntries[entry], start, size, access);
    switch (page->m_nSortColumn) {
      case 1:
        return FormatAddressText(static_cast<DWORD>(EndOf(start, size)));
      case 2:
        return size;
      case 3:
        return CString(ProtectKindName(access));
      default:
        return start;
    }
  };
  const int order = CompareProtectColumn(text(x), text(y), page->m_nSortColumn);
  return page->m_bAscending ? order : -order;
}

void CMemoryOption::SortList() {
  if (m_wndList.m_hWnd) m_wndList.SortItems(&CMemoryOption::CompareRows, reinterpret_cast<DWORD_PTR>(this));
}

void CMemoryOption::OnColumn(int column) {
  if (column == m_nSortColumn) {
    m_bAscending = !m_bAscending;
  } else {
    m_nSortColumn = column;
    m_bAscending = TRUE;
  }
  SortList();
}

int CMemoryOption::EntryOfRow(int row) const { return row < 0 ? -1 : static_cast<int>(m_wndList.GetItemData(row)); }

void CMemoryOption::UpdateButtons() {
  if (!m_wndList.m_hWnd) return;
  const UINT selected = m_wndList.GetSelectedCount();
  POSITION pos = m_wndList.GetFirstSelectedItemPosition();
  const int first = pos ? m_wndList.GetNextSelectedItem(pos) : -1;
  const bool blank = first >= 0 && EntryOfRow(first) >= static_cast<int>(m_aEntries.size());
  if (CWnd* w = GetDlgItem(kDelete)) w->EnableWindow(selected >= 1 && !blank);
  if (CWnd* w = GetDlgItem(kSet)) w->EnableWindow(selected <= 1);
}

void CMemoryOption::OnSet() {
  if (m_wndList.GetSelectedCount() > 1) return;
  POSITION pos = m_wndList.GetFirstSelectedItemPosition();
  const int row = pos ? m_wndList.GetNextSelectedItem(pos) : -1;
  const int entry = EntryOfRow(row);
  if (entry >= 0 && entry == m_nFixedRow) {
    AfxMessageBox(zaddin::LoadAddinString(kFixedRangeMessage).c_str());
    return;
  }
  const bool range = entry >= 0 && entry < static_cast<int>(m_aEntries.size());
  CMappingEntry dialog(this);
  if (range) {
    dialog.m_strStart = m_wndList.GetItemText(row, 0);
    dialog.m_strEnd = m_wndList.GetItemText(row, 1);
    dialog.m_strSize = m_wndList.GetItemText(row, 2);
    dialog.m_strAccess = m_wndList.GetItemText(row, 3);
  }
  if (dialog.DoModal() == IDOK) {
    int kind = 1;
    for (int k = 0; k < 3; ++k)
      if (dialog.m_strAccess == kKindNames[k]) kind = k + 1;
    char access[8];
    std::snprintf(access, sizeof access, "%d", kind);
    const CString text = dialog.m_strStart + "," + dialog.m_strSize + "," + access;
    if (range)
      m_aEntries[static_cast<std::size_t>(entry)] = text;
    else
      m_aEntries.push_back(text);
  }
  m_bModified = TRUE;
  FillList();
  m_wndList.SetFocus();
}

void CMemoryOption::OnDelete() {
  std::vector<int> rows, entries;
  for (POSITION pos = m_wndList.GetFirstSelectedItemPosition(); pos;) {
    const int row = m_wndList.GetNextSelectedItem(pos);
    const int entry = EntryOfRow(row);
    if (entry < 0 || entry >= static_cast<int>(m_aEntries.size())) continue;
    rows.push_back(row);
    entries.push_back(entry);
  }
  if (entries.empty()) return;
  if (std::find(entries.begin(), entries.end(), m_nFixedRow) != entries.end()) {
    AfxMessageBox(zaddin::LoadAddinString(kFixedRangeMessage).c_str());
    return;
  }
  std::sort(entries.rbegin(), entries.rend());
  for (int entry : entries) m_aEntries.erase(m_aEntries.begin() + entry);
  m_bModified = TRUE;
  FillList();
  const int firstRow = rows.front();
  if (firstRow < m_wndList.GetItemCount()) m_wndList.SetItemState(firstRow, LVIS_SELECTED, LVIS_SELECTED);
  UpdateButtons();
}

void CMemoryOption::OnImport() {
  char current[MAX_PATH] = {};
  if (ImportFolder().empty() && GetCurrentDirectoryA(sizeof current, current)) ImportFolder() = current;
  SetCurrentDirectoryA(ImportFolder().c_str());
  CFileDialog dialog(TRUE, "zdp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                     zaddin::LoadAddinString(kImportFilter).c_str(), this);
  const std::string title = zaddin::LoadAddinString(kImportTitle);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.lpstrInitialDir = ImportFolder().c_str();
  const INT_PTR answer = dialog.DoModal();
  SetCurrentDirectoryA(ImportFolder().c_str());
  if (answer == IDOK) ImportFile(dialog.GetPathName());
}

void CMemoryOption::ImportFile(CString path) {
  path.MakeLower();
  m_wndList.DeleteAllItems();
  const CString fixedText =
      m_nFixedRow >= 0 && m_nFixedRow < static_cast<int>(m_aEntries.size()) ? m_aEntries[m_nFixedRow] : CString();
  const std::vector<CString> kept = m_aEntries;
  m_aEntries.clear();
  const int dot = path.ReverseFind('.');
  std::vector<std::string> lines;
  if (dot < 0 || path.Mid(dot + 1).CompareNoCase("zdp") != 0) {
    m_aEntries = kept;
  } else if (!zw::ReadTextLines(static_cast<LPCSTR>(path), lines)) {
    ShowSystemError(HRESULT_FROM_WIN32(GetLastError()));
    m_aEntries = kept;
  } else if (ImportProtectSections(lines, m_aEntries, kept, fixedText)) {
    m_bModified = TRUE;
  } else {
    m_aEntries = kept;
  }
  FillList();
}

BOOL CMemoryOption::OnApply() {
  if (!m_bModified) return CPropertyPage::OnApply();
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return FALSE;
  SAFEARRAY* handles = nullptr;
  VARIANT list = dbgwin::IdArrayRef(&handles);
  if (SUCCEEDED(memory->GetProtectInfoList(list)) && handles) {
    VARIANT remove;
    VariantInit(&remove);
    remove.vt = VT_ARRAY | VT_UI4;
    remove.parray = handles;
    const HRESULT removed = memory->DeleteMemoryProtect(remove);
    SafeArrayDestroy(handles);
    if (FAILED(removed)) return FALSE;
  }
  // A refused range is reported with its text; the page then stays open.
  BOOL all = TRUE;
  zc::ComPtr<pilothub::IManager> manager = Manager();
  for (const CString& entry : m_aEntries) {
    CString start, size;
    int access = 0;
    if (!SplitProtectEntry(entry, start, size, access)) continue;
    CComBSTR first(static_cast<LPCSTR>(start)), length(static_cast<LPCSTR>(size));
    const HRESULT hr = memory->AddMemoryProtect(first, length, access);
    if (FAILED(hr)) {
      all = FALSE;
      const CString range = FormatAddressText(static_cast<DWORD>(NumberOf(start))) + " - " +
                            FormatAddressText(static_cast<DWORD>(EndOf(start, size)));
      dbgwin::ReportServerError(manager.Get(), hr, 0xE10C0000u, range);
    }
  }
  if (!all) return FALSE;
  return CPropertyPage::OnApply();
}

void CMemoryOption::OnSetButton() { OnSet(); }
void CMemoryOption::OnDeleteButton() { OnDelete(); }
void CMemoryOption::OnImportButton() { OnImport(); }

void CMemoryOption::OnListDblClk(NMHDR*, LRESULT* pResult) {
  OnSet();
  *pResult = 0;
}

void CMemoryOption::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
  if (reinterpret_cast<NMLVKEYDOWN*>(pNMHDR)->wVKey == VK_DELETE) OnDelete();
  *pResult = 0;
}

void CMemoryOption::OnListColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  OnColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
  *pResult = 0;
}

void CMemoryOption::OnListItemChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

BOOL CMemoryOption::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_DbgOptMemory.htm");
  return TRUE;
}
