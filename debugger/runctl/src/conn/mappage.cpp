#include "conn/mappage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "conn/codestart.h"
#include "conn/maprules.h"
#include "conn/ocdspeed.h"
#include "mfc/ddx.h"
#include "ui/commctrl.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_MAP_COLUMNS = 11125;
constexpr UINT IDS_MAP_OPTION_COLUMN = 17508;
constexpr UINT IDS_AREA_MESSAGE = 17552;

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

std::vector<std::string> SplitTrimmed(const std::string& text, char separator) {
  std::vector<std::string> parts = SplitAll(text, separator);
  for (std::string& part : parts) part = TrimBlanks(part);
  return parts;
}

std::string JoinLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? ", " : "") + fields[i];
  return line;
}

SavedArea ParseSavedLine(const std::string& line) {
  const std::vector<std::string> f = SplitTrimmed(line, ',');
  SavedArea a;
  a.start = f.size() > 0 ? f[0] : "";
  a.size = f.size() > 1 ? f[1] : "";
  a.attribute = f.size() > 2 ? f[2] : "";
  if (f.size() > 4) a.option = f[4];
  a.name = f.size() > 5 ? f[5] : UpperCase(a.attribute);
  return a;
}

std::string FormatAreaMessage(const std::string& name, const std::string& start, const std::string& size) {
  const ULONG last = static_cast<ULONG>(ParseCNumberLoose(start)) + static_cast<ULONG>(ParseCNumberLoose(size)) - 1;
  char end[16];
  std::snprintf(end, sizeof end, "0x%lx", static_cast<unsigned long>(last));
  return ReplaceAll(ReplaceAll(ResourceText(IDS_AREA_MESSAGE), "%1", name), "%2", start + "-" + end);
}

CSelectMapping::CSelectMapping(ConnHost& host, const std::string& profile)
    : CConnectionPage(host, profile, 9110, "html\\DBG_DLG_ConnectionMemoryMap.htm") {}

void CSelectMapping::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MAP_LIST, m_list);
}

std::string CSelectMapping::RowText(int row, int column) const { return m_list.GetItemText(row, column).str(); }

void CSelectMapping::InitPage() {
  m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  std::vector<std::string> titles = SplitTrimmed(ResourceText(IDS_MAP_COLUMNS), ';');
  titles.resize(5);
  optionColumn_ = IsOptionColumnSupported(host_);
  if (optionColumn_) titles.push_back(ResourceText(IDS_MAP_OPTION_COLUMN));
  CRect client;
  m_list.GetClientRect(&client);
  const int width = client.Width() / static_cast<int>(titles.size());
  for (size_t i = 0; i < titles.size(); ++i)
    m_list.InsertColumn(static_cast<int>(i), titles[i].c_str(), LVCFMT_LEFT, width);

  if (IsActive()) {
    RememberMap();
    if (IsMemoryMapLocked(host_)) {
      GetDlgItem(IDC_MAP_DELETE)->EnableWindow(FALSE);
      GetDlgItem(IDC_MAP_IMPORT)->EnableWindow(FALSE);
    }
    if (IsSimulatorConnection(host_)) {
      GetDlgItem(IDC_MAP_RESTORE)->EnableWindow(FALSE);
      GetDlgItem(IDC_MAP_IMPORT)->EnableWindow(FALSE);
    }
  } else {
    const LONG count = host_.GetProfileInt(Profile(), "MemoryMap", "MaxNum", 0);
    for (LONG i = 0; i < count; ++i) {
      const std::string line = host_.GetProfileString(Profile(), "MemoryMap", std::to_string(i), "");
      if (!line.empty()) saved_.push_back(line);
    }
    OnRestore();
  }
  if (!LiveAndStopped()) {
    const HWND list = m_list.GetSafeHwnd();
    const HWND label = ::GetWindow(list, GW_HWNDPREV);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (child != list && child != label) ::EnableWindow(child, FALSE);
  }
}

bool CSelectMapping::LiveAndStopped() { return IsConnected() && IsActive() && host_.TargetStopped(); }

void CSelectMapping::AddBlankRow() {
  const int row = m_list.GetItemCount();
  m_list.InsertItem(row, "");
  m_list.SetItemData(row, IsActive() ? 0 : static_cast<DWORD_PTR>(row));
  blankRow_ = row;
}

void CSelectMapping::RememberMap() {
  FillFromMap();
  saved_.clear();
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (row == blankRow_ || RowText(row, 0).rfind('*', 0) == 0) continue;
    saved_.push_back(JoinLine({RowText(row, 1), RowText(row, 3), RowText(row, 4), "0",
                               optionColumn_ ? OptionCode(RowText(row, 5)) : "0", RowText(row, 0)}));
  }
}

void CSelectMapping::FillFromMap() {
  m_list.DeleteAllItems();
  for (ULONG area : host_.MapAreas()) {
    const int row = m_list.GetItemCount();
    const std::string start = host_.MapAreaText(area, AreaText::Start);
    const std::string size = host_.MapAreaText(area, AreaText::Size);
    m_list.InsertItem(row, host_.MapAreaText(area, AreaText::Name).c_str());
    m_list.SetItemData(row, area);
    m_list.SetItemText(row, 1, start.c_str());
    m_list.SetItemText(row, 3, size.c_str());
    m_list.SetItemText(row, 2,
                       host_
                           .FormatAddress(static_cast<ULONG>(ParseCNumberLoose(start)) +
                                          static_cast<ULONG>(ParseCNumberLoose(size)) - 1)
                           .c_str());
    m_list.SetItemText(row, 4, host_.MapAreaText(area, AreaText::Attribute).c_str());
    if (optionColumn_) {
      const std::string text = OptionText(host_.MapAreaText(area, AreaText::Options));
      m_list.SetItemText(row, 5, text.empty() ? "--" : text.c_str());
    }
  }
  AddBlankRow();
  Sort();
}

int CSelectMapping::CompareAreaRows(LPARAM first, LPARAM second, LPARAM pageData) {
  CSelectMapping* page = reinterpret_cast<CSelectMapping*>(pageData);
  LVFINDINFO find{};
  find.flags = LVFI_PARAM;
  find.lParam = first;
  const int row1 = page->m_list.FindItem(&find);
  find.lParam = second;
  const int row2 = page->m_list.FindItem(&find);
  const LPARAM blank = static_cast<LPARAM>(page->m_list.GetItemData(page->blankRow_));
  if (first == blank) return 1;
  if (second == blank) return -1;
  const std::string a = page->RowText(row1, page->sortColumn_);
  const std::string b = page->RowText(row2, page->sortColumn_);
  int c = 0;
  switch (page->sortColumn_) {
    case 1:
    case 2:
    case 3: {
      const ULONG va = static_cast<ULONG>(std::strtoul(a.c_str(), nullptr, 0));
      const ULONG vb = static_cast<ULONG>(std::strtoul(b.c_str(), nullptr, 0));
      c = vb > va ? 1 : vb < va ? -1 : 0;
      break;
    }
    case 5:
      c = std::strcmp(OptionCode(b).c_str(), OptionCode(a).c_str());
      break;
    default:
      c = std::strcmp(b.c_str(), a.c_str());
      break;
  }
  if (page->ascending_) return c > 0 ? -1 : 1;
  return c;
}

void CSelectMapping::Sort() {
  m_list.SortItems(&CSelectMapping::CompareAreaRows, reinterpret_cast<DWORD_PTR>(this));
  // The blank row is last whatever the order.
  blankRow_ = m_list.GetItemCount() - 1;
}

std::vector<int> CSelectMapping::SelectedRows() const {
  std::vector<int> rows;
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

bool CSelectMapping::IsFixedRow(int row) {
  return row >= 0 && row != blankRow_ && RowText(row, 0).find('*') != std::string::npos;
}

bool CSelectMapping::CanDeleteSelection() {
  if (IsMemoryMapLocked(host_)) return false;
  const std::vector<int> rows = SelectedRows();
  if (!LiveAndStopped() || rows.empty() || rows.front() == blankRow_) return false;
  for (int row : rows)
    if (IsFixedRow(row)) return false;
  return true;
}

void CSelectMapping::EnableControls() {
  if (!IsActive() || !m_hWnd) return;
  const bool unlocked = !host_.MapLocked();
  GetDlgItem(IDC_MAP_RESTORE)->EnableWindow(unlocked);
  GetDlgItem(IDC_MAP_IMPORT)->EnableWindow(unlocked);
  GetDlgItem(IDC_MAP_DELETE)->EnableWindow(CanDeleteSelection());
  const std::vector<int> rows = SelectedRows();
  GetDlgItem(IDC_MAP_EDIT)->EnableWindow(unlocked && rows.size() <= 1 && (rows.empty() || !IsFixedRow(rows.front())));
}

void CSelectMapping::OnSelectionChanged() {
  GetDlgItem(IDC_MAP_DELETE)->EnableWindow(CanDeleteSelection());
  const std::vector<int> rows = SelectedRows();
  if (!(LiveAndStopped() && rows.size() <= 1)) {
    GetDlgItem(IDC_MAP_EDIT)->EnableWindow(FALSE);
    if (IsMemoryMapLocked(host_)) GetDlgItem(IDC_MAP_RESTORE)->EnableWindow(FALSE);
    return;
  }
  const std::string attribute = rows.empty() ? std::string() : RowText(rows.front(), 4);
  const bool edit = CanModifyArea(host_, attribute) && !(rows.size() == 1 && IsFixedRow(rows.front()));
  GetDlgItem(IDC_MAP_EDIT)->EnableWindow(edit);
  if (IsMemoryMapLocked(host_)) GetDlgItem(IDC_MAP_RESTORE)->EnableWindow(edit);
}

void CSelectMapping::SelectRow(int row) {
  const int count = m_list.GetItemCount();
  if (row > count - 1) row = count - 1;
  for (int i = 0; i < count; ++i) m_list.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CSelectMapping::OnEditArea() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() > 1) return;
  const int row = rows.empty() ? -1 : rows.front();
  if (IsActive()) {
    if (row < 0 || row == blankRow_) {
      CMappingEntry entry(host_, this);
      entry.DoModal();
    } else {
      const std::string attribute = RowText(row, 4);
      int startOnly = 0;
      if (!CanModifyArea(host_, attribute, &startOnly)) return;
      if (startOnly) {
        CodeAreaStartCheck(host_, this).Run(true);
      } else {
        CMappingEntry entry(host_, RowText(row, 0), RowText(row, 1), RowText(row, 2), RowText(row, 3), attribute,
                            optionColumn_ ? RowText(row, 5) : "0", static_cast<LONG>(m_list.GetItemData(row)), this);
        entry.DoModal();
      }
      m_list.SetFocus();
    }
    FillFromMap();
  } else {
    const bool existing = row >= 0 && row != blankRow_;
    if (existing && zw::EqualNoCase(RowText(row, 4), "Reserved")) return;
    CMappingEntry entry = existing ? CMappingEntry(host_, RowText(row, 0), RowText(row, 1), RowText(row, 2),
                                                   RowText(row, 3), RowText(row, 4), "0", -1, this)
                                   : CMappingEntry(host_, this);
    entry.m_listOnly = true;
    if (entry.DoModal() != IDOK) return;
    int target = row;
    if (!existing) {
      target = blankRow_;
      m_list.InsertItem(target, UpperCase(entry.m_attribute.str()).c_str());
      m_list.SetItemData(target, static_cast<DWORD_PTR>(m_list.GetItemCount() - 1));
      m_list.SetItemData(target + 1, static_cast<DWORD_PTR>(m_list.GetItemCount()));
      blankRow_ = target + 1;
    }
    m_list.SetItemText(target, 1, entry.m_range.start.c_str());
    m_list.SetItemText(target, 2, entry.m_range.end.c_str());
    m_list.SetItemText(target, 3, entry.m_range.size.c_str());
    m_list.SetItemText(target, 4, entry.m_attribute);
    Sort();
  }
  modified_ = true;
  SetModified(TRUE);
  SelectRow(row < 0 ? 0 : row);
}

void CSelectMapping::OnDeleteAreas() {
  std::vector<int> rows = SelectedRows();
  rows.erase(std::remove(rows.begin(), rows.end(), blankRow_), rows.end());
  if (rows.empty()) return;
  const int first = rows.front();
  if (IsActive()) {
    std::vector<ULONG> handles;
    for (int row : rows) handles.push_back(static_cast<ULONG>(m_list.GetItemData(row)));
    const HRESULT hr = host_.DeleteMapAreas(handles);
    if (FAILED(hr)) ShowCommandFailure(host_, hr);
    FillFromMap();
  } else {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_list.DeleteItem(*it);
    for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetItemData(row, static_cast<DWORD_PTR>(row));
    blankRow_ = m_list.GetItemCount() - 1;
  }
  modified_ = true;
  SetModified(TRUE);
  SelectRow(first);
}

void CSelectMapping::OnRestore() {
  if (IsActive()) {
    const bool kept = host_.LoadPending();
    bool closed = false;
    auto close = [&](bool fire) {
      if (closed) return;
      closed = true;
      host_.SetLoadPending(kept);
      if (fire && !kept) FireMemoryMapChanged(host_);
    };
    host_.SetLoadPending(true);
    HRESULT hr = host_.ClearMemoryMap();
    if (FAILED(hr)) {
      ShowCommandFailure(host_, hr);
      close(true);
      return;
    }
    bool hasStartOnly = false;
    SavedArea startOnly;
    std::string startOnlyMessage;
    for (size_t i = 0; i < saved_.size(); ++i) {
      const SavedArea a = ParseSavedLine(saved_[i]);
      // The last area's own notification redraws the map.
      if (i + 1 == saved_.size()) close(false);
      hr = host_.AddMapArea(a.name, a.start, a.size, a.attribute, a.option);
      const std::string message = FormatAreaMessage(a.name, a.start, a.size);
      if (FAILED(hr)) {
        ShowCommandFailure(host_, hr, message);
        close(true);
        break;
      }
      if (IsStartOnlyArea(host_, a.attribute)) {
        hasStartOnly = true;
        startOnly = a;
        startOnlyMessage = message;
      }
    }
    close(true);
    if (hasStartOnly) {
      ULONG area = 0;
      // The texts are in the map's C notation.
      hr = host_.FindMappingInfo(static_cast<ULONG>(ParseCNumberLoose(startOnly.start)),
                                 static_cast<ULONG>(ParseCNumberLoose(startOnly.size)), area);
      if (SUCCEEDED(hr))
        hr = host_.ModifyMapArea(area, startOnly.name, startOnly.start, startOnly.size, startOnly.attribute,
                                 startOnly.option);
      if (FAILED(hr)) ShowCommandFailure(host_, hr, startOnlyMessage);
    }
    sortColumn_ = 1;
    ascending_ = true;
    FillFromMap();
  } else {
    m_list.DeleteAllItems();
    for (const std::string& line : saved_) {
      const SavedArea a = ParseSavedLine(line);
      const int row = m_list.GetItemCount();
      m_list.InsertItem(row, a.name.c_str());
      m_list.SetItemData(row, static_cast<DWORD_PTR>(row));
      m_list.SetItemText(row, 1, a.start.c_str());
      m_list.SetItemText(row, 3, a.size.c_str());
      m_list.SetItemText(row, 2,
                         host_
                             .FormatAddress(static_cast<ULONG>(ParseCNumberLoose(a.start)) +
                                            static_cast<ULONG>(ParseCNumberLoose(a.size)) - 1)
                             .c_str());
      m_list.SetItemText(row, 4, a.attribute.c_str());
    }
    AddBlankRow();
    sortColumn_ = 1;
    ascending_ = true;
    Sort();
  }
  modified_ = false;
}

void CSelectMapping::OnCancel() {
  // A cancelled wizard drops its whole table.
  if (IsInitialised() && modified_ && !IsWizardPage()) OnRestore();
  CConnectionPage::OnCancel();
}

bool CSelectMapping::ApplyPage() {
  if (IsActive()) return true;
  std::vector<std::string> lines;
  for (int row = 0; row + 1 < m_list.GetItemCount(); ++row)
    lines.push_back(JoinLine({RowText(row, 1), RowText(row, 3), RowText(row, 4), "0", "0", RowText(row, 0)}));
  host_.DeleteProfileSection(Profile(), "MemoryMap");
  host_.WriteProfileInt(Profile(), "MemoryMap", "MaxNum", static_cast<LONG>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    host_.WriteProfileString(Profile(), "MemoryMap", std::to_string(i), lines[i]);
  return true;
}

BOOL CSelectMapping::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_MAP_LIST && IsInitialised()) {
    switch (header->code) {
      case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        if (column == sortColumn_) {
          ascending_ = !ascending_;
        } else {
          sortColumn_ = column;
          ascending_ = true;
        }
        Sort();
        return TRUE;
      }
      case LVN_ITEMCHANGED:
        OnSelectionChanged();
        return TRUE;
      case NM_DBLCLK: {
        const std::vector<int> rows = SelectedRows();
        if (LiveAndStopped() && rows.size() <= 1) {
          const int row = rows.empty() ? -1 : rows.front();
          if (CanModifyArea(host_, row < 0 ? std::string() : RowText(row, 4)) && !IsFixedRow(row)) OnEditArea();
        }
        return TRUE;
      }
      case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE && CanDeleteSelection()) OnDeleteAreas();
        return TRUE;
      default:
        break;
    }
  }
  return CConnectionPage::OnNotify(wParam, lParam, pResult);
}

BOOL CSelectMapping::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_MAP_RESTORE:
        OnRestore();
        return TRUE;
      case IDC_MAP_IMPORT:
        OnImport();
        return TRUE;
      case IDC_MAP_EDIT:
        OnEditArea();
        return TRUE;
      case IDC_MAP_DELETE:
        OnDeleteAreas();
        return TRUE;
      default:
        break;
    }
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

}  // namespace runctl::conn
